#include "HelpWindow.h"
#include "ToolsTestSupport.h"
#include "Unit1Run.h"

#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>

namespace {

class ToolsMenuTest : public ToolsWindowTest {
protected:
    // Opens the "?" menu of the menu bar and clicks the item, as the user does.
    void ChooseFromHelpMenu(QAction* item)
    {
        ReactivateWindowOf(form.get());
        QMenuBar* bar = form->Menus;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->N1->menuAction()).center());
        ASSERT_TRUE(form->N1->isVisible()) << "the menu opened";
        QTest::mouseClick(form->N1, Qt::LeftButton, {}, form->N1->actionGeometry(item).center());
        EXPECT_FALSE(form->N1->isVisible());
    }
};

TEST_F(ToolsMenuTest, TheSecondaryWindowsAreMadeInOrderAndHidden)
{
    ASSERT_NE(Form2, nullptr);
    ASSERT_NE(Form3, nullptr);
    ASSERT_NE(Form4, nullptr);
    EXPECT_EQ(Form1, form.get());
    const QObjectList& made = form->children();
    const auto at = [&](QObject* o) { return made.indexOf(o); };
    EXPECT_LT(at(Form2), at(Form3));
    EXPECT_LT(at(Form3), at(Form4));
    for (QWidget* w : std::vector<QWidget*>{Form2, Form3, Form4})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

TEST_F(ToolsMenuTest, AboutChosenTwiceGivesOneBox)
{
    ChooseFromHelpMenu(form->N2);
    ChooseFromHelpMenu(form->N2);
    EXPECT_EQ(VisibleAboutBoxes(), 1);
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_TRUE(CentredOver(Form3, form.get()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the main window stays usable";

    // The main window goes on taking input while the box is open.
    TypeOnTape(Tape(), 4, '1');
    EXPECT_EQ(Tape()->Cell(4, 1), "1");

    QTest::mouseClick(Form3->Button1, Qt::LeftButton);
    EXPECT_FALSE(Form3->isVisible());
    ChooseFromHelpMenu(form->N2);
    EXPECT_EQ(VisibleAboutBoxes(), 1);
}

TEST_F(ToolsMenuTest, HelpOpensAtItsContents)
{
    ChooseFromHelpMenu(form->N7);
    HelpWindow* help = TheHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->Browser()->toPlainText().startsWith("Машина Тьюринга"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Содержание"));
    EXPECT_EQ(ApplicationHelpFile(), "Vexmor01.hlp");
}

TEST_F(ToolsMenuTest, HelpOpensWithARunOpen)
{
    Table()->SetCell(2, 1, "0>1");  // Q1 on "0": go right for ever
    Click(form->TBTrace);
    ASSERT_TRUE(form->Run->Running());
    ChooseFromHelpMenu(form->N7);
    ASSERT_NE(TheHelpWindow(), nullptr);
    EXPECT_TRUE(TheHelpWindow()->isVisible());
    EXPECT_TRUE(form->Run->Running()) << "help leaves the run alone";
}

}  // namespace
