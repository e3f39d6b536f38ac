#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

// Shows a window in front, centred over another when it comes up; a window
// already shown stays where the user left it. It comes up whole on the
// screen: on a small one, as at a scale of 200%, it moves in and, if it must,
// shrinks to the free area, never below its minimum size.
inline void ShowCentredOver(QWidget* window, QWidget* over)
{
    if (!window->isVisible() && over != nullptr) {
        const QRect frame = over->frameGeometry();
        // The window manager's frame, taken from the window below.
        const QRect client = over->geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        QSize size = window->size();
        const QScreen* screen = over->screen();
        const QRect free = screen != nullptr ? screen->availableGeometry() : QRect();
        if (free.isValid()) {
            const QSize room = free.marginsRemoved(margins).size();
            size = size.boundedTo(room).expandedTo(window->minimumSize());
            if (size != window->size())
                window->resize(size);
        }
        QRect place(QPoint(), size.grownBy(margins));
        place.moveCenter(frame.center());
        if (free.isValid()) {
            place.moveLeft(std::max(free.left(), std::min(place.left(), free.right() - place.width() + 1)));
            place.moveTop(std::max(free.top(), std::min(place.top(), free.bottom() - place.height() + 1)));
        }
        window->move(place.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}
