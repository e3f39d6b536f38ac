// The table's and the alphabet's controllers act on a document through their
// views alone: no window is made here.
#include "MachineDocument.h"
#include "MachineState.h"
#include "Unit1Edit.h"
#include "Unit1Table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Views that record what the controllers asked of them; each edit is
// committed on the document under its name, as the window does.
struct RecordingViews final : TableViews, AlphabetViews {
    explicit RecordingViews(MachineDocument& d) : document(d) {}

    int32_t CurrentState() const override { return state; }
    int32_t CurrentSymbol() const override { return symbol; }
    // Both overloads raise the one counter that CommitEdit lowers, so open comes back to 0 only
    // when each begun edit is committed.
    void BeginEdit(bool) override { ++open; }
    void BeginEdit() override { ++open; }
    void CommitEdit(EditName name) override
    {
        --open;
        // Commit's result decides whether the name is recorded, so an edit for which it returns
        // false closes without adding an action.
        if (document.Commit(EditNameText(name)))
            actions.push_back(EditNameText(name));
    }
    void StopMarkChanged() override { ++marksShown; }
    void ShowPasteItem(PasteItem item) override { pasteItem = item; }
    bool AskRowsGo(const std::string& symbols) override
    {
        // Recorded before the answer is given, so a test sees the question even when the answer is
        // no.
        asked.push_back(symbols);
        return answer;
    }
    void AlphabetChanged() override { ++alphabetsShown; }
    void OpenDialog(const TapeAlphabet& alphabet) override { dialogOn = alphabet.Codes(); }

    // The same document the controllers change; it is held by reference and must outlive the
    // views.
    MachineDocument& document;
    int32_t state = 0;
    int32_t symbol = 0;
    int open = 0;
    std::vector<std::string> actions;
    int marksShown = 0;
    PasteItem pasteItem = PasteItem::None;
    std::vector<std::string> asked;
    bool answer = true;
    int alphabetsShown = 0;
    std::string dialogOn;
};

struct Controllers : testing::Test {
    Controllers()
    {
        // Four states by two symbols, each text naming its own place: cell (2, 1) holds "1>2". A
        // pasted text therefore shows which cell it came from.
        for (int32_t q = 0; q < 4; ++q)
            for (int32_t y = 0; y < 2; ++y)
                document.SetCellText(q, y, std::to_string(y) + ">" + std::to_string(q));
        // Committed on the document directly, so views.actions stays empty, and the name marks the
        // undo step that tests can return to.
        document.Commit("set-up");
    }

    // Declaration order matters: members are built from top to bottom, and each one below takes
    // references to those above it.
    MachineDocument document;
    MachineState state{document};
    RecordingViews views{document};
    Form1Table table{document, views};
    Form1Alphabet alphabet{document, state, views};
};

// Each command of the table is one action under its name, at the cell the
// views say is current, and leaves no edit open.
TEST_F(Controllers, EachTableCommandIsOneActionAtTheViewsCell)
{
    struct Case {
        const char* name;
        std::function<void(Form1Table&)> command;
        std::function<bool(const MachineDocument&)> done;
    };
    // Each check is written for state 2 and symbol 1, counted from 0. The stop mark for that cell
    // is looked up as (3, 2), one more in each number. The column and row checks also need a cell
    // outside the cleared part to keep its text.
    const Case cases[] = {
        {"добавление столбца", [](Form1Table& t) { t.AddState(); },
         [](const MachineDocument& d) { return d.StateCount() == 5; }},
        {"удаление столбца", [](Form1Table& t) { t.RemoveState(); },
         [](const MachineDocument& d) { return d.StateCount() == 3; }},
        {"очистка таблицы", [](Form1Table& t) { t.ClearTable(); },
         [](const MachineDocument& d) { return d.Cell(0, 0).Text.empty() && d.Cell(3, 1).Text.empty(); }},
        {"очистка столбца", [](Form1Table& t) { t.ClearState(); },
         [](const MachineDocument& d) { return d.Cell(2, 0).Text.empty() && d.Cell(2, 1).Text.empty() && !d.Cell(1, 1).Text.empty(); }},
        {"очистка строки", [](Form1Table& t) { t.ClearSymbol(); },
         [](const MachineDocument& d) { return d.Cell(0, 1).Text.empty() && d.Cell(3, 1).Text.empty() && !d.Cell(2, 0).Text.empty(); }},
        {"остановочная метка", [](Form1Table& t) { t.ToggleStopMark(); },
         [](const MachineDocument& d) { return d.StopMarks().Find(3, 2) >= 0; }},
    };
    for (const Case& c : cases) {
        // Takes back the previous case, so each command starts from the four filled columns:
        // adding gives 5, and after the undo removing gives 3.
        while (document.CanUndo() && document.UndoText() != "set-up")
            document.Undo();
        views.actions.clear();
        views.state = 2;
        views.symbol = 1;
        c.command(table);
        EXPECT_TRUE(c.done(document)) << c.name;
        EXPECT_EQ(views.open, 0) << c.name;
        // The whole list is compared, so a command that committed twice would fail here.
        EXPECT_EQ(views.actions, std::vector<std::string>{c.name});
        EXPECT_EQ(document.UndoText(), c.name);
    }
    // The count is not reset between cases, so of the six commands only the stop mark's may report
    // a change.
    EXPECT_EQ(views.marksShown, 1);
}

TEST_F(Controllers, CopiedColumnOrRowIsPastedAtTheViewsCell)
{
    views.state = 1;
    table.CopyState();
    EXPECT_EQ(views.pasteItem, PasteItem::Column);
    EXPECT_TRUE(views.actions.empty());  // copying changes nothing
    // The current state moves between copy and paste: column 1 is the source and column 3 the
    // target, so cell (3, 0) goes from "0>3" to "0>1".
    views.state = 3;
    table.PasteState();
    EXPECT_EQ(document.Cell(3, 0).Text, "0>1");
    EXPECT_EQ(document.Cell(3, 1).Text, "1>1");

    views.symbol = 0;
    table.CopySymbol();
    EXPECT_EQ(views.pasteItem, PasteItem::Row);
    views.symbol = 1;
    table.PasteSymbol();
    EXPECT_EQ(document.Cell(0, 1).Text, "0>0");
    // Two pastes give two actions; neither copy adds one.
    EXPECT_EQ(views.actions.size(), 2u);
}

TEST_F(Controllers, AlphabetAsksBeforeRowsWithCommandsGo)
{
    const auto fewer = TapeAlphabet::FromText("0", "");
    ASSERT_TRUE(fewer);
    views.answer = false;
    // Going from "01" to "0" would drop the row of "1", which has commands in it. The answer no
    // must leave both the alphabet and the list of actions as they were.
    EXPECT_FALSE(alphabet.Apply(*fewer));
    EXPECT_EQ(views.asked, std::vector<std::string>{"«1»"});
    EXPECT_EQ(document.Alphabet().Codes(), "01");
    EXPECT_TRUE(views.actions.empty());

    views.answer = true;
    EXPECT_TRUE(alphabet.Apply(*fewer));
    EXPECT_EQ(document.SymbolCount(), 1);
    // Still one action in all, since the refused attempt recorded none.
    EXPECT_EQ(views.actions.size(), 1u);
    EXPECT_EQ(views.alphabetsShown, 1);

    // More symbols take nothing away: no question.
    views.asked.clear();
    EXPECT_TRUE(alphabet.Apply(*TapeAlphabet::FromText("0 1 2", "")));
    EXPECT_TRUE(views.asked.empty());
}

TEST_F(Controllers, AlphabetDialogOpensOnTheDocumentsAlphabetOnlyWhileNoStepsRun)
{
    // The flag is set by hand; no machine is run here.
    state.Running = true;
    alphabet.Edit();
    EXPECT_TRUE(views.dialogOn.empty());
    state.Running = false;
    alphabet.Edit();
    EXPECT_EQ(views.dialogOn, document.Alphabet().Codes());
}

}  // namespace
