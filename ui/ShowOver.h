#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

// Shows a window in front, centred over another when it comes up; a window
// already shown stays where the user left it.
inline void ShowCentredOver(QWidget* window, QWidget* over)
{
    if (!window->isVisible() && over != nullptr) {
        const QRect frame = over->frameGeometry();
        window->move(frame.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    window->show();
    window->raise();
    window->activateWindow();
}
