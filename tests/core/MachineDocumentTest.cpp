#include "MachineDocument.h"
#include "MachineDocumentCells.h"
#include "MemoryGrid.h"
#include "ProgramTable.h"
#include "ProgramValues.h"
#include "RecordingSink.h"
#include "Replication.h"
#include "TableClipboard.h"
#include "TableEditing.h"
#include "Tape.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Everything a document holds, as one value to compare.
struct Image {
    std::string Alphabet;
    int32_t States = 0;
    std::vector<ProgramCell> Cells;
    StopMarks Marks;
    std::string Tape;
    int32_t Start = 0;
    std::string Task;
    std::string Comment;
    BufferContent Buffer;
    std::array<bool, 4> Buttons{};
    friend bool operator==(const Image&, const Image&) = default;
};

Image ImageOf(const MachineDocument& d)
{
    Image image{d.Alphabet().SymbolsText() + "|" + std::to_string(d.Alphabet().Blank()), d.StateCount(), {}, d.StopMarks(), d.Tape(), d.StartCell(),
                d.Text(DocumentText::Task), d.Text(DocumentText::Comment), d.Buffer(), d.BufferButtons()};
    for (int32_t s = 0; s < d.StateCount(); ++s)
        for (int32_t y = 0; y < d.SymbolCount(); ++y)
            image.Cells.push_back(d.Cell(s, y));
    return image;
}

// A small machine with something in every part: three commands (one of
// them in Q3, the last state), a mark, a tape, both texts and a memory.
void Fill(MachineDocument& d)
{
    RecordingSink sink;
    d.SetCellText(0, 0, "1>1");
    d.SetCellText(1, 1, "0<0");
    d.SetCellText(3, 0, " !2");
    for (auto [s, y] : {std::pair{0, 0}, {1, 1}, {3, 0}})
        d.CheckCell(s, y, sink);
    d.ToggleStopMark(1, 1);
    d.SetTapeSymbol(9, '1');
    d.SetTapeSymbol(10, '0');
    d.SetText(DocumentText::Task, "Прибавить единицу");
    d.SetText(DocumentText::Comment, "Q0 идёт вправо");
    d.SetBuffer({true, {'1'}, {4}});
    d.SetBufferButtons({true, true, true, true});
    d.StartHistory();
}

// The document seen through grids, as the window's table and tape see it.
struct Views {
    explicit Views(MachineDocument& d)
        : TableCells(d), TapeCells(d), Table(2, TapeAlphabet().Size() + 1, 1, 1), Tape(kTapeLength, 2, 0, 1)
    {
        Table.ShowCells(TableCells);
        Tape.ShowCells(TapeCells);
        MainTape = TapeView{9, 10, &Tape};
    }
    DocumentTableCells TableCells;
    DocumentTapeCells TapeCells;
    MemoryGrid Table;
    MemoryGrid Tape;
    ::TapeView MainTape;
};

struct EditCase {
    const char* Name;
    std::function<void(MachineDocument&, Views&)> Edit;
};

class DocumentEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(DocumentEditTest, UndoGivesTheMachineBeforeAndRedoTheMachineAfter)
{
    MachineDocument d;
    Fill(d);
    Views views(d);
    const Image before = ImageOf(d);

    GetParam().Edit(d, views);
    ASSERT_TRUE(d.Commit(GetParam().Name)) << "the edit changed nothing";
    const Image after = ImageOf(d);
    ASSERT_NE(before, after);
    EXPECT_TRUE(d.Changed());
    EXPECT_EQ(d.UndoText(), GetParam().Name);

    d.Undo();
    EXPECT_EQ(ImageOf(d), before);
    EXPECT_FALSE(d.Changed()) << "back at the machine as loaded";
    EXPECT_EQ(d.RedoText(), GetParam().Name);
    d.Redo();
    EXPECT_EQ(ImageOf(d), after);
    d.Undo();
    d.Redo();
    EXPECT_EQ(ImageOf(d), after);

    // The grids show the document as it stands.
    for (int32_t s = 0; s < d.StateCount(); ++s)
        for (int32_t y = 0; y < d.SymbolCount(); ++y)
            ASSERT_EQ(views.Table.Cell(s + 1, y + 1), d.Cell(s, y).Text);
    ASSERT_EQ(views.Table.ColCount(), d.StateCount() + 1);
    for (int32_t c = 0; c < d.TapeLength(); ++c)
        ASSERT_EQ(views.Tape.Cell(c, 1), d.Tape()[static_cast<size_t>(c)] ? std::string(1, d.Tape()[c]) : "");
}

RecordingSink quiet;

const EditCase kEdits[] = {
    {"ввод команды", [](MachineDocument& d, Views&) { d.SetCellText(2, 1, "1 > 3"); }},
    {"проверка команды",
     [](MachineDocument& d, Views&) {
         d.SetCellText(2, 1, "1 > 3");
         d.CheckCell(2, 1, quiet);
     }},
    {"ошибочная команда снята вместе с меткой",
     [](MachineDocument& d, Views&) {
         d.SetCellText(1, 1, "0<9");
         d.CheckCell(1, 1, quiet);
     }},
    {"добавление столбца", [](MachineDocument& d, Views&) { d.SetStateCount(d.StateCount() + 1); }},
    {"удаление столбца", [](MachineDocument& d, Views&) { d.SetStateCount(d.StateCount() - 1); }},
    {"удаление трёх столбцов", [](MachineDocument& d, Views&) { d.SetStateCount(1); }},
    {"очистка таблицы", [](MachineDocument& d, Views&) { d.ClearTable(); }},
    {"очистка столбца", [](MachineDocument& d, Views&) { d.ClearState(0); }},
    {"очистка строки", [](MachineDocument& d, Views&) { d.ClearSymbol(0); }},
    {"вставка столбца",
     [](MachineDocument& d, Views&) {
         TableClipboardData clip;
         CopyColumn(clip, d, 0);
         PasteColumn(clip, d, 2);
     }},
    {"вставка строки",
     [](MachineDocument& d, Views&) {
         TableClipboardData clip;
         CopyRow(clip, d, 0);
         PasteRow(clip, d, 1);
     }},
    {"размножение команды",
     [](MachineDocument& d, Views&) {
         ReplicationOptions options;
         options.AllCol = false;
         options.AllTable = true;
         ReplicateCommand(d, 1, 0, "0>2", options, quiet);
     }},
    {"метка остановки", [](MachineDocument& d, Views&) { d.ToggleStopMark(0, 0); }},
    {"метка снята", [](MachineDocument& d, Views&) { d.ToggleStopMark(1, 1); }},
    {"ввод на ленте",
     [](MachineDocument& d, Views& v) {
         v.Tape.Select(12, 1);
         TapeKey(v.MainTape, '1', d.Alphabet());
     }},
    {"стирание на ленте",
     [](MachineDocument& d, Views& v) {
         v.Tape.Select(9, 1);
         TapeKey(v.MainTape, ' ', d.Alphabet());
     }},
    {"очистка ленты", [](MachineDocument&, Views& v) { NumberTapeCells(v.Tape); }},
    {"восстановление ленты",
     [](MachineDocument& d, Views& v) {
         TapeSnapshot snapshot;
         snapshot.Symbols = {'0', '0'};
         snapshot.Positions = {3, 5};
         snapshot.Count = 2;
         RestoreTape(snapshot, v.MainTape);
         d.SetBufferButtons({true, false, true, true});
     }},
    {"запоминание ленты", [](MachineDocument& d, Views&) { d.SetBuffer({true, {'1', '0'}, {9, 10}}); }},
    {"начальная ячейка", [](MachineDocument& d, Views&) { d.SetStartCell(20); }},
    {"условие задачи", [](MachineDocument& d, Views&) { d.SetText(DocumentText::Task, "Другое условие"); }},
    {"комментарий", [](MachineDocument& d, Views&) { d.SetText(DocumentText::Comment, ""); }},
    {"новая машина по заданию",
     [](MachineDocument& d, Views&) {
         d.ClearTable();
         d.SetStateCount(2);
         d.SetCellText(0, 1, "1>1");
         d.ClearTape();
         d.SetText(DocumentText::Task, "Задание");
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, DocumentEditTest, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return "Edit" + std::to_string(info.index); });

// History ------------------------------------------------------------------------

TEST(DocumentHistoryTest, CellsOfRemovedStatesComeBackWithTheirColumns)
{
    MachineDocument d;
    Fill(d);
    const Image before = ImageOf(d);
    d.SetStateCount(1);
    d.SetStateCount(6);
    d.Commit("столбцы");
    EXPECT_EQ(d.StateCount(), 6);
    EXPECT_TRUE(d.Cell(3, 0).Text.empty());
    d.Undo();
    EXPECT_EQ(ImageOf(d), before);
}

TEST(DocumentHistoryTest, TypingInATextIsOneActionUntilSomethingElseIsDone)
{
    MachineDocument d;
    for (const char* text : {"П", "Пр", "При"}) {
        d.SetText(DocumentText::Task, text);
        d.Commit("ввод текста", 1);
    }
    d.SetTapeSymbol(0, '1');
    d.Commit("ввод на ленте");
    d.SetText(DocumentText::Task, "Прив");
    d.Commit("ввод текста", 1);
    EXPECT_EQ(d.History().Count(), 3u);
    d.Undo();
    EXPECT_EQ(d.Text(DocumentText::Task), "При");
    d.Undo();
    d.Undo();
    EXPECT_EQ(d.Text(DocumentText::Task), "");
    EXPECT_FALSE(d.CanUndo());
}

TEST(DocumentHistoryTest, TypingGoesOnAfterSavingAsANewAction)
{
    MachineDocument d;
    d.SetText(DocumentText::Task, "А");
    d.Commit("ввод текста", 1);
    d.MarkSaved("выполнение программы");
    d.SetText(DocumentText::Task, "АБ");
    d.Commit("ввод текста", 1);
    EXPECT_TRUE(d.Changed());
    d.Undo();
    EXPECT_EQ(d.Text(DocumentText::Task), "А");
    EXPECT_FALSE(d.Changed()) << "the saved text must not be merged away";
}

TEST(DocumentHistoryTest, ChangedFollowsTheSavedPlaceInTheHistory)
{
    MachineDocument d;
    EXPECT_FALSE(d.Changed());
    d.SetTapeSymbol(0, '1');
    EXPECT_TRUE(d.Changed()) << "an edit not yet committed counts";
    d.Commit("ввод на ленте");
    d.MarkSaved("выполнение программы");
    EXPECT_FALSE(d.Changed());
    d.SetTapeSymbol(1, '1');
    d.Commit("ввод на ленте");
    EXPECT_TRUE(d.Changed());
    d.Undo();
    EXPECT_FALSE(d.Changed());
    d.Undo();
    EXPECT_TRUE(d.Changed());
    d.Redo();
    EXPECT_FALSE(d.Changed());
    // A new branch from before the save never reaches the saved machine.
    d.Undo();
    d.SetTapeSymbol(2, '0');
    d.Commit("ввод на ленте");
    d.Undo();
    EXPECT_TRUE(d.Changed());
}

TEST(DocumentHistoryTest, UncommittedChangesAreUndoneFirst)
{
    MachineDocument d;
    d.SetCellText(0, 0, "1>");
    EXPECT_TRUE(d.CanUndo());
    EXPECT_FALSE(d.CanRedo());
    d.Undo();
    EXPECT_EQ(d.Cell(0, 0).Text, "");
    d.Redo();
    EXPECT_EQ(d.Cell(0, 0).Text, "1>");
    EXPECT_FALSE(d.Cell(0, 0).Checked());
}

TEST(DocumentHistoryTest, ARunIsNoEditAndWhatItLeftIsOneAction)
{
    MachineDocument d;
    d.SetTapeSymbol(9, '1');
    d.Commit("ввод на ленте");
    const std::string edited = d.Tape();

    // A run that ends with Return leaves nothing on the history.
    d.OpenRun();
    EXPECT_FALSE(d.CanUndo());
    d.SetTapeSymbol(10, '1');
    d.SetStartCell(11);
    EXPECT_FALSE(d.Commit("ввод на ленте")) << "an edit inside a run joins it";
    d.SetTapeSymbol(10, '\0');
    d.SetStartCell(kStartHeadCell);
    d.CloseRun("выполнение программы");
    EXPECT_EQ(d.History().Count(), 1u);

    // A run closed by a new edit: its result is one action, and undoing the
    // edit before it gives the tape as that edit left it.
    d.OpenRun();
    d.SetTapeSymbol(10, '1');
    d.SetTapeSymbol(11, '1');
    d.CloseRun("выполнение программы");
    d.SetTapeSymbol(0, '0');
    d.Commit("ввод на ленте");
    EXPECT_EQ(d.History().Count(), 3u);
    d.Undo();
    EXPECT_EQ(d.UndoText(), "выполнение программы");
    d.Undo();
    EXPECT_EQ(d.Tape(), edited);
    d.Undo();
    EXPECT_EQ(d.Tape(), std::string(kTapeLength, '\0'));
}

TEST(DocumentHistoryTest, HoldsAThousandActionsAndForgetsTheOldest)
{
    MachineDocument d;
    for (int i = 0; i < 1005; ++i) {
        d.SetTapeSymbol(i % kTapeLength, i % 2 ? '1' : '0');
        d.Commit("ввод на ленте");
    }
    EXPECT_EQ(d.History().Count(), UndoStack::kDefaultLimit);
    int undone = 0;
    while (d.CanUndo()) {
        d.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 1000);
    EXPECT_EQ(d.Tape()[4], '0') << "the five oldest actions are forgotten and stay done";
    EXPECT_EQ(d.Tape()[5], '\0');
    EXPECT_TRUE(d.Changed()) << "the new machine can no longer be reached";
}

TEST(DocumentHistoryTest, LoadingStartsANewHistory)
{
    MachineDocument d;
    d.SetTapeSymbol(0, '1');
    d.Commit("ввод на ленте");
    d.BeginLoad();
    d.SetStateCount(9);
    d.SetCellText(8, 1, "0>8");
    d.StartHistory();
    EXPECT_FALSE(d.CanUndo());
    EXPECT_FALSE(d.Changed());
    d.New();
    EXPECT_EQ(d.StateCount(), 4);
    EXPECT_FALSE(d.CanUndo());
}

TEST(DocumentViewsTest, WatchersHearWhatChanged)
{
    MachineDocument d;
    std::vector<DocumentChange::Kind> heard;
    const int id = d.Watch([&](const DocumentChange& c) { heard.push_back(c.What); });
    d.SetCellText(1, 0, "1>1");
    d.SetCellText(1, 0, "1>1");  // the same text is no change
    d.SetTapeSymbol(3, '0');
    d.SetStartCell(3);
    d.ToggleStopMark(1, 0);
    d.SetText(DocumentText::Comment, "к");
    d.SetStateCount(5);
    d.Unwatch(id);
    d.SetStateCount(6);
    EXPECT_EQ(heard, (std::vector{DocumentChange::Cell, DocumentChange::TapeCell, DocumentChange::Start,
                                  DocumentChange::Marks, DocumentChange::Text, DocumentChange::States}));
}

TEST(DocumentViewsTest, TheTableGridShowsHeadersAndCommandsOfTheDocument)
{
    MachineDocument d;
    DocumentTableCells cells(d);
    MemoryGrid table(2, TapeAlphabet().Size() + 1, 1, 1);
    table.ShowCells(cells);
    EXPECT_EQ(table.ColCount(), 5);
    EXPECT_EQ(table.Cell(0, 0), "A/Q");
    EXPECT_EQ(table.Cell(0, 2), "1");
    EXPECT_EQ(table.Cell(4, 0), "Q3");
    table.SetCell(2, 1, "0 > 1");
    EXPECT_EQ(d.Cell(1, 0).Text, "0 > 1");
    ASSERT_TRUE(d.CommandAt(1, 0));
    EXPECT_EQ(d.CommandAt(1, 0)->NextState, 1);
    EXPECT_FALSE(d.Cell(1, 0).Checked());
    RecordingSink sink;
    d.CheckCell(1, 0, sink);
    EXPECT_EQ(table.Cell(2, 1), "0>1");
    EXPECT_TRUE(d.Cell(1, 0).Checked());
    const uint64_t revision = table.Revision();
    d.Undo();
    EXPECT_EQ(table.Cell(2, 1), "");
    EXPECT_GT(table.Revision(), revision) << "an undo is a change the grid hears of";
}

// The stack itself ----------------------------------------------------------------

struct Counter : UndoCommand {
    Counter(int& value, int by, std::string name) : value_(value), by_(by), name_(std::move(name)) { value_ += by_; }
    void Undo() override { value_ -= by_; }
    void Redo() override { value_ += by_; }
    std::string Text() const override { return name_; }
    int& value_;
    int by_;
    std::string name_;
};

// Two machines in one process, each with its own alphabet: each reads, checks
// and shows its commands in its own symbols, whatever the other holds.
TEST(DocumentAlphabetTest, TwoMachinesKeepTheirOwnAlphabets)
{
    MachineDocument binary;
    MachineDocument greek;
    greek.SetAlphabet(*TapeAlphabet::Make({"α", "β", "λ"}, 2));
    const struct {
        MachineDocument& document;
        const char* typed;
        const char* checked;
        const char* shown;
    } machines[] = {
        {binary, "1 > 2", "1>2", "1 > Q2"},
        {greek, "β < 3", "β<3", "β < Q3"},
        {greek, "λ ! 1", "λ!1", "λ ! Q1"},
    };
    for (const auto& m : machines) {
        m.document.SetCellText(1, 0, m.typed);
        EXPECT_FALSE(m.document.Cell(1, 0).Checked()) << m.typed;
        RecordingSink sink;
        m.document.CheckCell(1, 0, sink);
        EXPECT_TRUE(sink.shown.empty()) << m.typed;
        EXPECT_EQ(m.document.Cell(1, 0).Text, m.checked);
        EXPECT_TRUE(m.document.Cell(1, 0).Checked()) << m.checked << " is the canonical text in its own alphabet";
        const auto look = LookOfCommandCell(m.document, 2, 1, -1, -1, m.document.StopMarks());
        ASSERT_TRUE(look) << m.checked;
        EXPECT_EQ(look->Text, m.shown);
    }
    // A text in the other machine's symbols is no command here.
    binary.SetCellText(2, 0, "β<3");
    EXPECT_FALSE(binary.CommandAt(2, 0));
    greek.SetCellText(2, 0, "1>2");
    EXPECT_FALSE(greek.CommandAt(2, 0));
    // Each machine's tape takes its own symbols.
    TapeView binaryTape{-1, -1, nullptr};
    TapeView greekTape{-1, -1, nullptr};
    EXPECT_EQ(TapeKeyAt(binary, binaryTape, 9, '1'), TapeChanged);
    EXPECT_EQ(TapeKeyAt(greek, greekTape, 9, greek.Alphabet().Code(1)), TapeChanged);
    EXPECT_EQ(TapeKeyAt(greek, greekTape, 10, '1'), NotInAlphabet);
}

TEST(UndoStackTest, APushDropsWhatCouldBeRedone)
{
    int value = 0;
    UndoStack stack(3);
    for (int by : {1, 10, 100})
        stack.PushDone(std::make_unique<Counter>(value, by, "плюс " + std::to_string(by)));
    stack.Undo();
    stack.Undo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(stack.RedoText(), "плюс 10");
    stack.PushDone(std::make_unique<Counter>(value, 5, "плюс 5"));
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.Count(), 2u);
    EXPECT_EQ(stack.UndoText(), "плюс 5");
    for (int by : {7, 9})
        stack.PushDone(std::make_unique<Counter>(value, by, "плюс"));
    EXPECT_EQ(stack.Count(), 3u) << "the limit drops the oldest";
    while (stack.CanUndo())
        stack.Undo();
    EXPECT_EQ(value, 1) << "the forgotten action stays done";
}

// Each action keeps its own serial through undo, redo and the limit; an
// action pushed in the place of dropped ones gets a new one.
TEST(UndoStackTest, AnActionKeepsItsSerial)
{
    int value = 0;
    UndoStack stack(2);
    EXPECT_EQ(stack.UndoSerial(), 0u);
    stack.PushDone(std::make_unique<Counter>(value, 1, "a"));
    const uint64_t a = stack.UndoSerial();
    stack.PushDone(std::make_unique<Counter>(value, 2, "b"));
    const uint64_t b = stack.UndoSerial();
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    stack.Undo();
    EXPECT_EQ(stack.UndoSerial(), a);
    EXPECT_EQ(stack.RedoSerial(), b);
    stack.PushDone(std::make_unique<Counter>(value, 3, "c"));
    const uint64_t c = stack.UndoSerial();
    EXPECT_NE(c, b) << "a dropped action's serial is not given again";
    stack.PushDone(std::make_unique<Counter>(value, 4, "d"));
    stack.Undo();
    EXPECT_EQ(stack.UndoSerial(), c) << "the limit drops the oldest, not the serials of the rest";
    stack.Clear();
    EXPECT_EQ(stack.UndoSerial(), 0u);
    EXPECT_EQ(stack.RedoSerial(), 0u);
}

}  // namespace
