#include "ShowOver.h"

#include <QApplication>
#include <QLayout>

#include <array>

QRect PlaceBeside(const QRect& main, QSize size, QSize minimum, const QRect& free, const QList<QRect>& occupied)
{
    minimum = minimum.boundedTo(size);
    enum Side { Right, Left, Below, Above };
    const std::array<QRect, 4> rooms{
        QRect(QPoint(main.right() + 1, free.top()), free.bottomRight()),
        QRect(free.topLeft(), QPoint(main.left() - 1, free.bottom())),
        QRect(QPoint(free.left(), main.bottom() + 1), free.bottomRight()),
        QRect(free.topLeft(), QPoint(free.right(), main.top() - 1)),
    };
    auto placeIn = [&](int side, QSize fitted) {
        const QRect& room = rooms[static_cast<size_t>(side)];
        QRect place(QPoint(), fitted);
        switch (side) {
        case Right: place.moveTopLeft(QPoint(room.left(), main.top())); break;
        case Left: place.moveTopRight(QPoint(room.right(), main.top())); break;
        case Below: place.moveTopLeft(QPoint(main.left(), room.top())); break;
        case Above: place.moveBottomLeft(QPoint(main.left(), room.bottom())); break;
        }
        return KeptOnScreen(place, room);
    };
    auto clear = [&](const QRect& place) {
        return std::none_of(occupied.begin(), occupied.end(), [&](const QRect& r) { return r.intersects(place); });
    };
    // First only the sides clear of the other windows, then any side.
    for (const bool mustBeClear : {true, false}) {
        QRect best;
        for (int side = Right; side <= Above; ++side) {
            const QRect& room = rooms[static_cast<size_t>(side)];
            if (!room.isValid())
                continue;
            const QSize fitted = size.boundedTo(room.size());
            if (fitted.width() < minimum.width() || fitted.height() < minimum.height())
                continue;
            const QRect place = placeIn(side, fitted);
            if (mustBeClear && !clear(place))
                continue;
            if (best.isNull() || qint64(fitted.width()) * fitted.height() > qint64(best.width()) * best.height())
                best = place;
            if (fitted == size)
                break;
        }
        if (!best.isNull())
            return best;
    }
    QRect place(QPoint(), size.boundedTo(free.size()).expandedTo(minimum));
    place.moveCenter(main.center());
    return KeptOnScreen(place, free);
}

void PlaceBesideMain(QWidget* window, QWidget* main)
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
    const QRect place = PlaceBeside(main->frameGeometry(), window->size().grownBy(margins),
                                    window->minimumSize().grownBy(margins), screen->availableGeometry(), occupied);
    const QSize size = place.size().shrunkBy(margins);
    if (size != window->size())
        window->resize(size);
    MoveFrameTo(window, place.topLeft(), margins);
}
