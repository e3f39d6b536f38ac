#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <algorithm>

// The window manager's frame around a window, taken from a window already
// shown: a window about to show for the first time has no frame yet.
inline QMargins FrameMarginsOf(const QWidget* shown)
{
    const QRect frame = shown->frameGeometry();
    const QRect client = shown->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// A place moved just far enough to lie whole within the free area, where it fits.
inline QRect KeptOnScreen(QRect place, const QRect& free)
{
    place.moveLeft(std::max(free.left(), std::min(place.left(), free.right() - place.width() + 1)));
    place.moveTop(std::max(free.top(), std::min(place.top(), free.bottom() - place.height() + 1)));
    return place;
}

// Moves a window's frame to a place. A window made already but never shown
// has no frame yet, and Qt would take the place as its client area's: the
// frame's margins as they are expected go in front.
inline void MoveFrameTo(QWidget* window, QPoint place, const QMargins& expected)
{
    if (window->testAttribute(Qt::WA_WState_Created) && window->frameGeometry() == window->geometry())
        place += QPoint(expected.left(), expected.top());
    window->move(place);
}

// Shows a window in front, centred over another when it comes up; a window
// already shown stays where the user left it. It comes up whole on the
// screen: on a small one, as at a scale of 200%, it moves in and, if it must,
// shrinks to the free area, never below its minimum size.
inline void ShowCentredOver(QWidget* window, QWidget* over)
{
    if (!window->isVisible() && over != nullptr) {
        const QMargins margins = FrameMarginsOf(over);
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
        place.moveCenter(over->frameGeometry().center());
        if (free.isValid())
            place = KeptOnScreen(place, free);
        MoveFrameTo(window, place.topLeft(), margins);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// Where a window goes beside the main window: frame rectangles, all of them.
// The first side (right, left, below, above) that holds the whole window
// clear of the main window and of the occupied places; when none does, the
// place clear of them all that keeps the most of it, the window shrunk to
// that room but never below its minimum. Beside the right or left edge it
// stands level with the main window's top, below or above it in line with
// its left edge, as far as the room allows. When no place is clear, a side
// of the main window where the window, at its minimum where that helps,
// covers the least of the occupied places; when not even that fits, centred
// over the main window and whole on the screen, as ShowCentredOver places a
// window.
QRect PlaceBeside(const QRect& main, QSize size, QSize minimum, const QRect& free,
                  const QList<QRect>& occupied = {});

// Places a window beside the main window as PlaceBeside says, when it is about
// to come up, clear of the main window's other windows on the screen where it
// can be; a window already shown stays where the user left it. Showing it is
// left to the caller. `needed` is the size below which the window would not
// show its content (its minimum size where it is smaller): it is not shrunk
// below it where the screen holds it, and grows to it.
void PlaceBesideMain(QWidget* window, QWidget* main, QSize needed = {});
