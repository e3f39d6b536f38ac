// Where the windows around the main window come up: beside it where the
// screen has room, whole on the screen, clear of each other; on the screens
// of a classroom's desktops, through the real windows.
#include "CheckResultsWindow.h"
#include "ShowOver.h"
#include "SpaceTimeWindow.h"
#include "StateDiagramWindow.h"
#include "UiTestSupport.h"
#include "Unit1Check.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QTableWidget>
#include <qpa/qplatformnativeinterface.h>

#include <gtest/gtest.h>

namespace {

const QString kExamples = QStringLiteral(TM_EXAMPLES_DIR);

// The main window of 505 x 390 with its frame, centred as the program puts it.
QRect CentredMain(const QRect& free)
{
    QRect main(0, 0, 505, 390);
    main.moveCenter(free.center());
    return main;
}

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

TEST(PlaceBeside, TakesTheFirstSideWithRoomAndShrinksOnlyWhenNoneHasIt)
{
    struct Case {
        const char* what;
        QRect free;
        QSize size;
        QSize minimum;
        QRect want;
    };
    const QRect wide(0, 0, 1920, 1080);  // the main window at 707..1211, 345..734
    const Case cases[] = {
        {"right of it, level with its top", wide, {640, 480}, {200, 100}, QRect(1212, 345, 640, 480)},
        {"right of it, moved up to stay on the screen", wide, {640, 900}, {200, 100}, QRect(1212, 180, 640, 900)},
        // 1600 x 1200: no side holds 640 x 505; the right keeps most of it.
        {"shrunk into the side that keeps most", QRect(0, 0, 1600, 1200), {640, 505}, {200, 100},
         QRect(1052, 405, 548, 505)},
        // A window too wide for the side and too high for above or below.
        {"below when too wide for a side", QRect(0, 0, 1600, 1200), {1200, 300}, {200, 100},
         QRect(400, 795, 1200, 300)},
        // 1366 x 768: beside the right edge at the width there is.
        {"shrunk into the right side", QRect(0, 0, 1366, 768), {665, 505}, {200, 100}, QRect(935, 189, 431, 505)},
        // A screen with no room beside at the minimum: over the main window, whole.
        {"over it when nothing fits", QRect(0, 0, 800, 600), {640, 480}, {400, 300}, QRect(80, 60, 640, 480)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect main = CentredMain(c.free);
        const QRect got = PlaceBeside(main, c.size, c.minimum, c.free);
        EXPECT_EQ(got, c.want) << Text(got) << " against " << Text(c.want);
        EXPECT_TRUE(c.free.contains(got));
    }
}

TEST(PlaceBeside, KeepsClearOfTheOtherWindowsWhileThereIsRoom)
{
    const QRect free(0, 0, 1920, 1080);
    const QRect main = CentredMain(free);
    const QRect first = PlaceBeside(main, {640, 480}, {200, 100}, free);
    const QRect second = PlaceBeside(main, {520, 480}, {200, 100}, free, {first});
    const QRect third = PlaceBeside(main, {640, 420}, {200, 100}, free, {first, second});
    EXPECT_EQ(first.left(), main.right() + 1);
    EXPECT_EQ(second.right(), main.left() - 1);
    EXPECT_FALSE(third.intersects(first));
    EXPECT_FALSE(third.intersects(second));
    EXPECT_FALSE(third.intersects(main));
    // With every side taken, a side is shared rather than the main window covered.
    const QRect fourth = PlaceBeside(main, {640, 420}, {200, 100}, free, {first, second, third, QRect(0, 0, 1920, 340)});
    EXPECT_FALSE(fourth.intersects(main));
}

// A screen too small for three windows beside the main window: the last
// finds the room that is clear where there is some, and else covers a part of
// one of the others, never one whole, nor its caption.
TEST(PlaceBeside, FindsClearRoomBesideAnotherWindowAndElseCoversTheLeast)
{
    const QRect free(0, 0, 1366, 768);
    const QRect main = CentredMain(free);  // 430..934, 189..578
    const QRect diagram = PlaceBeside(main, {640, 300}, {120, 80}, free);
    ASSERT_EQ(diagram, QRect(935, 189, 431, 300));
    // Right of the main window, below the diagram, 279 are left: enough for
    // a low window, which the old sides would have put over the diagram.
    const QRect low = PlaceBeside(main, {640, 250}, {200, 250}, free, {diagram, QRect(0, 0, 429, 768)});
    EXPECT_EQ(low, QRect(935, 489, 431, 250));

    const QRect spaceTime = PlaceBeside(main, {520, 480}, {200, 100}, free, {diagram});
    ASSERT_EQ(spaceTime.right(), main.left() - 1);
    const QList<QRect> others{diagram, spaceTime};
    const QRect results = PlaceBeside(main, {640, 480}, {300, 420}, free, others);
    EXPECT_TRUE(free.contains(results)) << Text(results);
    EXPECT_FALSE(results.intersects(main)) << Text(results);
    EXPECT_GE(results.height(), 420);
    for (const QRect& other : others) {
        EXPECT_NE(results.intersected(other), other) << Text(other);
        EXPECT_FALSE(results.intersects(QRect(other.topLeft(), QSize(other.width(), 30)))) << Text(other);
    }
}

// Switches the offscreen screen to the given size for the length of a test.
class ScreenOfSize {
public:
    explicit ScreenOfSize(QSize size)
    {
        App();
        native_ = QGuiApplication::platformNativeInterface();
        get_ = reinterpret_cast<Get>(native_->nativeResourceForIntegration("configuration"));
        set_ = reinterpret_cast<Set>(native_->nativeResourceForIntegration("setConfiguration"));
        if (get_ == nullptr || set_ == nullptr)
            return;
        saved_ = get_(native_);
        QJsonObject config = saved_;
        QJsonArray screens = config[QStringLiteral("screens")].toArray();
        QJsonObject screen = screens.at(0).toObject();
        screen[QStringLiteral("width")] = size.width();
        screen[QStringLiteral("height")] = size.height();
        screens[0] = screen;
        config[QStringLiteral("screens")] = screens;
        set_(config, native_);
        // The screen's new geometry comes as a window system event.
        QCoreApplication::processEvents();
    }
    ~ScreenOfSize()
    {
        if (set_ != nullptr)
            set_(saved_, native_);
        QCoreApplication::processEvents();
    }
    bool Works() const { return set_ != nullptr; }

private:
    using Get = QJsonObject (*)(QPlatformNativeInterface*);
    using Set = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    QPlatformNativeInterface* native_ = nullptr;
    Get get_ = nullptr;
    Set set_ = nullptr;
    QJsonObject saved_;
};

struct Screen {
    QSize Size;
    // Whether there is room for the three beside the main window without
    // covering one another; where there is not, they share a side.
    bool RoomForAll;
};

class WindowsBesideTheMainWindow : public ::testing::TestWithParam<Screen> {
protected:
    void TearDown() override { EndProgram(form); }

    void CheckAgainst(const QString& path)
    {
        auto* check = form->findChild<Form1Check*>(QStringLiteral("Form1Check"));
        ASSERT_TRUE(AnswerFileDialog("CheckOpenDialog", path, [&] { check->MCheckExercise->trigger(); }));
        ASSERT_TRUE(PumpUntil([&] { return !check->Checking() && check->Results->isVisible(); }, 20000));
    }

    RecordingSink sink;
    std::unique_ptr<TForm1> form;
};

TEST_P(WindowsBesideTheMainWindow, EachComesUpWholeBesideItAndClearOfTheOthers)
{
    App();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "sets the size of the offscreen platform's screen";
    ScreenOfSize screen(GetParam().Size);
    ASSERT_TRUE(screen.Works());
    ASSERT_TRUE(StartProgram(form, sink));
    const QRect free = form->screen()->availableGeometry();
    ASSERT_EQ(free.size(), GetParam().Size);

    ClickButton(form->ButtonOf(form->findChild<QAction*>(QStringLiteral("TBStateDiagram"))));
    ClickButton(form->ButtonOf(form->TBSpaceTime));
    CheckAgainst(kExamples + "/increment.toml");
    QCoreApplication::processEvents();

    const QRect main = form->frameGeometry();
    EXPECT_TRUE(free.contains(main));
    QList<QWidget*> windows;
    for (const char* name : {"StateDiagramWindow", "SpaceTimeWindow", "CheckResultsWindow"}) {
        auto* window = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(window, nullptr) << name;
        ASSERT_TRUE(window->isVisible()) << name;
        windows << window;
    }
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(free.contains(frame)) << Text(frame);
        EXPECT_FALSE(frame.intersects(main)) << Text(frame) << " and the main window at " << Text(main);
        EXPECT_GE(window->width(), window->minimumWidth());
        EXPECT_GE(window->height(), window->minimumHeight());
        for (QWidget* other : windows) {
            if (other == window)
                continue;
            const QRect their = other->frameGeometry();
            if (GetParam().RoomForAll) {
                EXPECT_FALSE(frame.intersects(their)) << other->objectName().toStdString();
            } else if (windows.indexOf(other) < windows.indexOf(window)) {
                // Where they must share the screen, each keeps the top of those
                // up before it, their captions and tool bars, in sight, and lies
                // over none of them whole.
                EXPECT_FALSE(frame.intersects(QRect(their.topLeft(), QSize(their.width(), 30))))
                    << Text(frame) << " over the top of " << other->objectName().toStdString() << " at " << Text(their);
                EXPECT_NE(frame.intersected(their), their) << other->objectName().toStdString();
            }
        }
    }
    // The check results show every case of the exercise, each row whole.
    auto* results = windows[2]->findChild<QTableWidget*>(QStringLiteral("CheckCases"));
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->rowCount(), 6);
    for (int row = 0; row < results->rowCount(); ++row) {
        const QRect cell = results->visualRect(results->model()->index(row, 0));
        EXPECT_TRUE(results->viewport()->rect().contains(cell)) << "case " << row << " at " << Text(cell);
    }

    // Shown again while it is up, a window stays where the user put it.
    QWidget* diagram = windows[0];
    const QPoint moved = diagram->pos() + QPoint(-10, 5);
    diagram->move(moved);
    ClickButton(form->ButtonOf(form->findChild<QAction*>(QStringLiteral("TBStateDiagram"))));
    EXPECT_EQ(diagram->pos(), moved);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowsBesideTheMainWindow,
                         ::testing::Values(Screen{{1600, 1200}, true}, Screen{{1600, 1000}, false},
                                           Screen{{1366, 768}, false}),
                         [](const auto& info) {
                             const QSize size = info.param.Size;
                             return std::to_string(size.width()) + "x" + std::to_string(size.height());
                         });

}  // namespace
