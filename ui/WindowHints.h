#pragma once

#include <QWidget>
#include <QWindow>

// Asks an X11 window manager to give a secondary window a title bar with no
// minimise and no maximise button, as the tool windows and dialogs of the
// classic desktop have. Many window managers read that from the Motif hints
// that Qt sets from the window flags; others (openbox) take buttons from the
// window type only, and drop both for a torn-off tool bar. Minimising such a
// window would also take its main window off the screen, since a window
// manager minimises a window together with the window it belongs to. Other
// platforms ignore the type.
inline void AskForNoMinimiseButton(QWidget* window)
{
    window->winId();  // the native window, so its type is there before it first shows
    QWindow* handle = window->windowHandle();
    if (handle == nullptr)
        return;
    constexpr int kToolbarWindowType = 0x8;  // Qt's X11 _NET_WM_WINDOW_TYPE_TOOLBAR
    handle->setProperty("_q_xcb_wm_window_type", kToolbarWindowType);
    // The type is written with the window's flags: setting them anew writes it.
    const Qt::WindowFlags flags = handle->flags();
    handle->setFlags(flags ^ Qt::MaximizeUsingFullscreenGeometryHint);
    handle->setFlags(flags);
}
