#include "ToolsTestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

class ReplicationDialogTest : public ToolsWindowTest {
protected:
    void Fill(const Rows& rows)
    {
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                Table()->SetCell(static_cast<int>(c + 1), static_cast<int>(r + 1), rows[r][c]);
    }
    Rows Cells() const
    {
        Rows rows(2);
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c < Table()->ColCount(); ++c)
                rows[static_cast<size_t>(r - 1)].push_back(Table()->Cell(c, r));
        return rows;
    }
    // Opens the dialog from the table's menu on the cell, which becomes current.
    void Open(int col, int row)
    {
        ClickCell(Table(), col, row);
        ChooseFromTableMenu(col, row, form->N6);
        ASSERT_TRUE(Form4->isVisible());
    }
    void SetSample(const QString& text)
    {
        Form4->Edit1->selectAll();
        QTest::keyClick(Form4->Edit1, Qt::Key_Backspace);
        Type(Form4->Edit1, text);
    }
    // A click on the box's indicator, as the user toggles it.
    static void Toggle(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    void PressOK() { QTest::mouseClick(Form4->BOK, Qt::LeftButton); }
};

TEST_F(ReplicationDialogTest, ControlsAsTheDialogStarts)
{
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_EQ(Form4->windowTitle(), "Размножить и изменить команду");
    EXPECT_EQ(Form4->size(), QSize(330, 178));
    EXPECT_FALSE(Form4->isModal());
    struct Control {
        const char* name;
        QString caption;
        QRect geometry;
    };
    const std::vector<Control> controls = {
        {"Label1", "Команда в текущей ячейке:", {8, 16, 141, 13}},
        {"Edit1", "", {160, 8, 65, 21}},
        {"Label2", "Изменить только:", {160, 40, 92, 13}},
        {"BOK", "OK", {80, 144, 75, 25}},
        {"BCancel", "Отмена", {176, 144, 75, 25}},
        {"GroupBox1", "Размножить", {8, 40, 137, 73}},
        {"AllCol", "на весь столбец", {16, 16, 113, 17}},
        {"AllRow", "на всю строку", {16, 32, 113, 17}},
        {"AllTable", "на всю таблицу", {16, 48, 113, 17}},
        {"CSymb", "Символ, заносимый на ленту", {152, 56, 177, 17}},
        {"CRot", "Сдвиг каретки", {152, 72, 105, 17}},
        {"CStat", "Новое внутренее состояние", {152, 88, 169, 17}},
        {"CB1", "Если отсутствует команда, то копировать из образца", {8, 120, 305, 17}},
    };
    for (const Control& c : controls) {
        QWidget* w = Form4->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.geometry) << c.name;
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(w))
            caption = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            caption = button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            caption = group->title();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            caption = edit->text();
        EXPECT_EQ(caption, c.caption) << c.name;
    }
    EXPECT_TRUE(Form4->AllCol->isChecked());
    EXPECT_FALSE(Form4->AllRow->isChecked());
    EXPECT_FALSE(Form4->AllTable->isChecked());
    for (QCheckBox* box : {Form4->CSymb, Form4->CRot, Form4->CStat, Form4->CB1})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(Form4->BOK->isDefault() || Form4->BOK->autoDefault());
    EXPECT_FALSE(Form4->BCancel->isDefault() || Form4->BCancel->autoDefault());
}

TEST_F(ReplicationDialogTest, TabVisitsTheControlsInTheirOrder)
{
    Open(1, 1);
    QApplication::setActiveWindow(Form4);
    Form4->Edit1->setFocus();
    std::vector<std::string> visited;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"BOK", "BCancel", "AllCol", "CRot", "CSymb", "CStat", "CB1", "Edit1"}));
}

TEST_F(ReplicationDialogTest, OpensNonModalWithTheCellsStoredText)
{
    Fill({{"", "1 > 2", "", ""}, {"0<3", "", "junk", ""}});
    Open(2, 1);
    EXPECT_EQ(Form4->Edit1->text(), "1 > 2") << "shown as stored, not validated";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(CentredOver(Form4, form.get()));

    // OK parses the sample as 1>2 and writes the current column.
    PressOK();
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(Cells(), (Rows{{"", "1>2", "", ""}, {"0<3", "1>2", "junk", ""}}));
}

TEST_F(ReplicationDialogTest, OpeningAgainWhileShownLeavesTheDialogWhereItWasMoved)
{
    Fill({{"", "1 > 2", "0<3", ""}});
    Open(2, 1);
    const QPoint moved = Form4->pos() + QPoint(40, 30);
    Form4->move(moved);
    ReactivateWindowOf(Table());
    Open(3, 1);
    EXPECT_EQ(Form4->pos(), moved);
    EXPECT_EQ(Form4->Edit1->text(), "0<3");

    // Closed and opened again, it comes up centred once more.
    Form4->close();
    ReactivateWindowOf(Table());
    Open(2, 1);
    EXPECT_TRUE(CentredOver(Form4, form.get()));
}

struct SampleError {
    const char* sample;
    MessageId message;
};

class ReplicationSampleErrors : public ReplicationDialogTest, public testing::WithParamInterface<SampleError> {};

TEST_P(ReplicationSampleErrors, ReportedWithTheDialogStayingOpen)
{
    const Rows start = {{"0>1", "", "", ""}, {"", "1<2", "", ""}};
    Fill(start);
    Open(1, 1);
    SetSample(QString::fromUtf8(GetParam().sample));
    PressOK();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].Id, GetParam().message);
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_EQ(Cells(), start);
}

INSTANTIATE_TEST_SUITE_P(Samples, ReplicationSampleErrors,
                         testing::Values(SampleError{"", MessageId::SyntaxError},
                                         SampleError{"2>1", MessageId::SyntaxError},
                                         SampleError{"ж>1", MessageId::SyntaxError},
                                         SampleError{"0>4", MessageId::UndefinedState}));

TEST_F(ReplicationDialogTest, LastStateAcceptedAfterAnError)
{
    Open(1, 1);
    SetSample("0>4");
    PressOK();
    ASSERT_EQ(sink.shown.size(), 1u);
    SetSample("0>3");
    PressOK();
    EXPECT_EQ(sink.shown.size(), 1u);
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_EQ(Table()->Cell(1, 1), "0>3");
    EXPECT_EQ(Table()->Cell(1, 2), "0>3");
}

TEST_F(ReplicationDialogTest, ColumnWithOnlyTheNextStateAndWithoutCB1)
{
    const Rows start = {{"", "0<3", "", ""}, {"", "junk", "", ""}};
    Fill(start);
    Open(2, 2);
    SetSample("1>2");
    Toggle(Form4->CSymb);
    Toggle(Form4->CRot);
    PressOK();
    EXPECT_EQ(Cells(), (Rows{{"", "0<2", "", ""}, {"", "1>2", "", ""}}));

    // Again without CB1: the invalid cell stays as it was.
    Open(2, 2);
    Fill(start);
    SetSample("1>2");
    Toggle(Form4->CB1);
    EXPECT_FALSE(Form4->CSymb->isChecked()) << "the boxes kept their states";
    PressOK();
    EXPECT_EQ(Cells(), (Rows{{"", "0<2", "", ""}, {"", "junk", "", ""}}));
}

TEST_F(ReplicationDialogTest, RowAndTableScopes)
{
    Fill({{"0<3", "", "1!0", ""}, {"1>1", "", "", "0!2"}});
    Open(1, 2);
    SetSample("0>1");
    Toggle(Form4->AllRow);
    PressOK();
    EXPECT_EQ(Cells(), (Rows{{"0<3", "", "1!0", ""}, {"0>1", "0>1", "0>1", "0>1"}}));

    Open(3, 1);
    EXPECT_TRUE(Form4->AllRow->isChecked());
    SetSample("1<0");
    Toggle(Form4->AllTable);
    PressOK();
    EXPECT_EQ(Cells(), (Rows{{"1<0", "1<0", "1<0", "1<0"}, {"1<0", "1<0", "1<0", "1<0"}}));
}

TEST_F(ReplicationDialogTest, MoveOnlySampleBlanksTheSymbols)
{
    Fill({{"0<3", "", "", ""}, {"1>1", "", "", ""}});
    Open(1, 1);
    SetSample(">1");
    PressOK();
    EXPECT_EQ(Cells(), (Rows{{" >1", "", "", ""}, {" >1", "", "", ""}}));
}

TEST_F(ReplicationDialogTest, TheCellCurrentWhenOKIsPressedCounts)
{
    Fill({{"0<3", "", "", ""}, {"", "", "", ""}});
    Open(1, 1);
    SetSample("1!1");
    // The user goes back to the table and picks another cell first.
    ClickCell(Table(), 3, 2);
    PressOK();
    EXPECT_EQ(Cells(), (Rows{{"0<3", "", "1!1", ""}, {"", "", "1!1", ""}}));
}

TEST_F(ReplicationDialogTest, CancelCloseBoxEnterAndEscape)
{
    const Rows start = {{"0>1", "", "", ""}, {"", "", "", ""}};
    Fill(start);
    Open(1, 1);
    Toggle(Form4->AllRow);
    QTest::mouseClick(Form4->BCancel, Qt::LeftButton);
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_EQ(Cells(), start);

    Open(1, 1);
    EXPECT_TRUE(Form4->AllRow->isChecked()) << "kept between openings";
    // Enter and Esc press neither button.
    for (QWidget* w : std::vector<QWidget*>{Form4->Edit1, Form4->CSymb, Form4->BOK}) {
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Enter);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(Form4->isVisible()) << w->objectName().toStdString();
    }
    EXPECT_EQ(Cells(), start);
    EXPECT_TRUE(sink.shown.empty());

    Form4->close();
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_EQ(Cells(), start);
    Open(1, 2);
    EXPECT_TRUE(Form4->AllRow->isChecked());
    EXPECT_EQ(Form4->Edit1->text(), "") << "refilled from the cell at each opening";
}

}  // namespace
