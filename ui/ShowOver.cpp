#include "ShowOver.h"

#include <QApplication>
#include <QLayout>

#include <array>
#include <utility>

namespace {

enum Side { Right, Left, Below, Above };

// Which side of the main window a free rectangle lies on, the first of them
// in the order they are tried.
int SideOf(const QRect& room, const QRect& main)
{
    if (room.left() > main.right())
        return Right;
    if (room.right() < main.left())
        return Left;
    if (room.top() > main.bottom())
        return Below;
    return Above;
}

// A window of a size in a room on a side: level with the main window's top
// beside its right or left edge, in line with its left edge below or above
// it, moved only as far as the room needs.
QRect Anchored(int side, const QRect& room, const QRect& main, QSize size)
{
    QRect place(QPoint(), size);
    switch (side) {
    case Right: place.moveTopLeft(QPoint(room.left(), main.top())); break;
    case Left: place.moveTopRight(QPoint(room.right(), main.top())); break;
    case Below: place.moveTopLeft(QPoint(main.left(), room.top())); break;
    case Above: place.moveBottomLeft(QPoint(main.left(), room.bottom())); break;
    }
    return KeptOnScreen(place, room);
}

// The largest rectangles of the free area that meet none of the taken ones:
// each taken rectangle splits every free one it meets into the parts left,
// right, above and below it.
QList<QRect> EmptyRectangles(const QRect& free, const QList<QRect>& taken)
{
    QList<QRect> rooms{free};
    for (const QRect& t : taken) {
        QList<QRect> next;
        for (const QRect& r : rooms) {
            if (!r.intersects(t)) {
                next << r;
                continue;
            }
            for (const QRect& part : {QRect(r.topLeft(), QPoint(t.left() - 1, r.bottom())),
                                      QRect(QPoint(t.right() + 1, r.top()), r.bottomRight()),
                                      QRect(r.topLeft(), QPoint(r.right(), t.top() - 1)),
                                      QRect(QPoint(r.left(), t.bottom() + 1), r.bottomRight())})
                if (part.isValid())
                    next << part;
        }
        // A part inside another adds no place.
        rooms.clear();
        for (qsizetype i = 0; i < next.size(); ++i) {
            bool inside = false;
            for (qsizetype j = 0; j < next.size() && !inside; ++j)
                inside = j != i && next[j].contains(next[i]) && (next[i] != next[j] || j < i);
            if (!inside)
                rooms << next[i];
        }
    }
    return rooms;
}

qint64 Area(const QSize& s) { return qint64(s.width()) * s.height(); }

}  // namespace

QRect PlaceBeside(const QRect& main, QSize size, QSize minimum, const QRect& free, const QList<QRect>& occupied)
{
    minimum = minimum.boundedTo(size);
    auto fits = [&](QSize s) { return s.width() >= minimum.width() && s.height() >= minimum.height(); };

    // First a place clear of the main window and of every other: the whole
    // window where it fits, else the most of it, else the side tried first.
    QList<QRect> taken{main};
    taken << occupied;
    QRect best;
    int bestSide = 0;
    for (const QRect& room : EmptyRectangles(free, taken)) {
        const QSize fitted = size.boundedTo(room.size());
        if (!fits(fitted))
            continue;
        const int side = SideOf(room, main);
        const bool whole = fitted == size;
        const bool bestWhole = best.size() == size;
        if (best.isNull() || (whole && !bestWhole) ||
            (whole == bestWhole && (Area(fitted) > Area(best.size()) ||
                                    (Area(fitted) == Area(best.size()) && side < bestSide)))) {
            best = Anchored(side, room, main, fitted);
            bestSide = side;
        }
    }
    if (!best.isNull())
        return best;

    // No such place: a side of the main window still, covering as little of
    // the other windows as it can, no lower than it needs where that covers
    // less, and never their captions and tool bars where it can help it.
    const std::array<QRect, 4> rooms{
        QRect(QPoint(main.right() + 1, free.top()), free.bottomRight()),
        QRect(free.topLeft(), QPoint(main.left() - 1, free.bottom())),
        QRect(QPoint(free.left(), main.bottom() + 1), free.bottomRight()),
        QRect(free.topLeft(), QPoint(free.right(), main.top() - 1)),
    };
    constexpr int kTopBand = 60;
    auto covered = [&](const QRect& place) {
        qint64 area = 0;
        bool tops = false;
        for (const QRect& r : occupied) {
            area += Area(r.intersected(place).size());
            tops = tops || place.intersects(QRect(r.topLeft(), QSize(r.width(), std::min(r.height(), kTopBand))));
        }
        return std::pair(tops, area);
    };
    std::pair<bool, qint64> bestCovered;
    for (int side = Right; side <= Above; ++side) {
        const QRect& room = rooms[static_cast<size_t>(side)];
        if (!room.isValid())
            continue;
        const QSize fitted = size.boundedTo(room.size());
        if (!fits(fitted))
            continue;
        for (const QSize s : {fitted, QSize(fitted.width(), minimum.height())}) {
            const QRect anchored = Anchored(side, room, main, s);
            QList<QRect> places{anchored};
            // Next to each other window, on each of its sides.
            for (const QRect& r : occupied) {
                places << KeptOnScreen(anchored.translated(0, r.bottom() + 1 - anchored.top()), room)
                       << KeptOnScreen(anchored.translated(0, r.top() - 1 - anchored.bottom()), room)
                       << KeptOnScreen(anchored.translated(r.right() + 1 - anchored.left(), 0), room)
                       << KeptOnScreen(anchored.translated(r.left() - 1 - anchored.right(), 0), room);
            }
            for (const QRect& place : places) {
                const std::pair<bool, qint64> c = covered(place);
                if (best.isNull() || c < bestCovered || (c == bestCovered && Area(s) > Area(best.size()))) {
                    best = place;
                    bestCovered = c;
                }
            }
        }
    }
    if (!best.isNull())
        return best;

    QRect place(QPoint(), size.boundedTo(free.size()).expandedTo(minimum));
    place.moveCenter(main.center());
    return KeptOnScreen(place, free);
}

void PlaceBesideMain(QWidget* window, QWidget* main, QSize needed)
{
    if (window->isVisible() || main == nullptr)
        return;
    const QScreen* screen = main->screen();
    if (screen == nullptr)
        return;
    QList<QRect> occupied;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other != main && other->isVisible() && other->parentWidget() == main)
            occupied << other->frameGeometry();
    // The layout gives a window its minimum size when it first shows: now.
    if (QLayout* layout = window->layout())
        layout->activate();
    // The window's own frame is not known before it first shows: the main
    // window's stands in for it.
    const QMargins margins = FrameMarginsOf(main);
    const QRect free = screen->availableGeometry();
    needed = needed.expandedTo(window->minimumSize()).boundedTo(free.size().shrunkBy(margins));
    const QRect place = PlaceBeside(main->frameGeometry(), window->size().expandedTo(needed).grownBy(margins),
                                    needed.grownBy(margins), free, occupied);
    const QSize size = place.size().shrunkBy(margins);
    if (size != window->size())
        window->resize(size);
    MoveFrameTo(window, place.topLeft(), margins);
}
