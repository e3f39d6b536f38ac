#include "ToolsTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AboutTest : public testing::Test {
protected:
    void SetUp() override
    {
        main.resize(507, 390);
        main.move(100, 80);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }

    QApplication& app = App();
    QMainWindow main;
};

TEST_F(AboutTest, OneBoxCentredWithTheButtonFocusedAndNoCloseBox)
{
    TForm3 about;
    EXPECT_FALSE(about.isVisible());
    about.ShowAbout(&main);
    about.ShowAbout(&main);
    EXPECT_EQ(VisibleAboutBoxes(), 1);

    EXPECT_EQ(about.windowTitle(), "О программе");
    EXPECT_EQ(about.size(), QSize(220, 106));
    EXPECT_FALSE(about.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(CentredOver(&about, &main));

    auto* button = about.findChild<QPushButton*>("Button1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Закрыть");
    EXPECT_FALSE(about.findChild<QLabel*>("Label1")->text().isEmpty());
    EXPECT_FALSE(about.findChild<QLabel*>("Label2")->text().isEmpty());
    EXPECT_EQ(about.findChild<QLabel*>("Label1")->alignment(), Qt::AlignCenter);
    EXPECT_EQ(about.focusWidget(), button);
}

struct CloseKey {
    const char* name;
    Qt::Key key;
    bool closes;
};

class AboutKeys : public AboutTest, public testing::WithParamInterface<CloseKey> {};

TEST_P(AboutKeys, OnlyTheButtonClosesTheBox)
{
    TForm3 about;
    about.ShowAbout(&main);
    QTest::keyClick(about.Button1, GetParam().key);
    EXPECT_EQ(about.isVisible(), !GetParam().closes);
    // The box comes back unchanged.
    about.ShowAbout(&main);
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.Button1->text(), "Закрыть");
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutKeys,
                         testing::Values(CloseKey{"Enter", Qt::Key_Return, true}, CloseKey{"Space", Qt::Key_Space, true},
                                         CloseKey{"Escape", Qt::Key_Escape, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutTest, TheWindowManagersCloseLeavesTheBoxOpen)
{
    // A window manager that draws a close box all the same (openbox does),
    // or its close key, asks the window to close: the box has none, so it stays.
    TForm3 about;
    about.ShowAbout(&main);
    EXPECT_FALSE(about.close());
    EXPECT_TRUE(about.isVisible());
    QTest::mouseClick(about.Button1, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutTest, TheBackgroundIsTheButtonFace)
{
    TForm3 about;
    QPalette palette = about.palette();
    palette.setColor(QPalette::Button, QColor(200, 10, 10));
    palette.setColor(QPalette::Window, QColor(10, 10, 200));
    about.setPalette(palette);
    about.ShowAbout(&main);
    const QImage image = about.grab().toImage();
    EXPECT_EQ(image.pixelColor(4, 4), QColor(200, 10, 10)) << "a corner of the box, outside every control";
}

TEST_F(AboutTest, ClickCloseAndTheMainWindowStaysUsable)
{
    TForm3 about;
    about.ShowAbout(&main);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(about.Button1, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
