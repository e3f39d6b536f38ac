// Writes the example machines and the machines of the checker's tests with
// the program's own file writer: make-examples EXAMPLES_DIR TEST_CASES_DIR.
// The files are committed; run this again after changing a machine here.
#include "MachineFile.h"
#include "ProgramValues.h"


#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A machine: its task text and its commands by (state, symbol).
struct Machine {
    std::string task;
    int states;
    std::map<std::pair<int, char>, std::string> commands;  // (Qn, '0'/'1') -> command text
    std::string tape;   // the main tape as saved, from cell 10
};

void Write(const fs::path& path, const Machine& m)
{
    MachineFile f;
    f.TaskText = "Условия задачи:\n" + m.task + "\n";
    f.CommentText = "Комментарии:\n";
    for (size_t i = 0; i < m.tape.size(); ++i)
        if (m.tape[i] != '_') {
            f.MainTape.Symbols.push_back(m.tape[i]);
            f.MainTape.Positions.push_back(kStartHeadCell + static_cast<int32_t>(i));
        }
    f.MainTape.Count = static_cast<int32_t>(f.MainTape.Symbols.size());
    f.HeadCell = kStartHeadCell;
    f.StateCount = m.states;
    for (char symbol : {'0', '1'})
        for (int q = 0; q < m.states; ++q) {
            auto it = m.commands.find({q, symbol});
            f.Cells.push_back(it == m.commands.end() ? std::string() : it->second);
        }
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << WriteMachineFile(f);
    std::cout << path.string() << "\n";
}

// Adds one to a binary number; the head starts on its last digit.
const Machine kIncrement{"Прибавить единицу к двоичному числу. Каретка стоит на последней (младшей) цифре.",
                         2,
                         {{{1, '0'}, "1!0"}, {{1, '1'}, "0<1"}},
                         ""};

// Copies a block of ones: 1..1 becomes 1..1_1..1.
const Machine kCopyOnes{"Скопировать блок единиц: справа от блока через одну пустую клетку записать такой же блок. "
                        "Каретка стоит на первой единице.",
                        6,
                        {{{1, '1'}, "0>2"},
                         {{2, '1'}, "1>2"},
                         {{2, '0'}, " >3"},
                         {{3, '1'}, "1>3"},
                         {{3, '0'}, "1<4"},
                         {{4, '1'}, "1<4"},
                         {{4, '0'}, " <5"},
                         {{5, '1'}, "1<5"},
                         {{5, '0'}, "1>1"}},
                        ""};

// Erases a block of ones and writes 1 after it when it held an odd number, 0 when even.
const Machine kParity{"Определить чётность числа единиц в блоке: стереть блок и в клетке за ним записать 1, если "
                      "единиц нечётное число, и 0, если чётное. Каретка стоит на первой единице.",
                      3,
                      {{{1, '1'}, " >2"}, {{1, '0'}, "0!0"}, {{2, '1'}, " >1"}, {{2, '0'}, "1!0"}},
                      ""};

// Adds two unary numbers separated by one empty cell.
const Machine kUnaryAdd{"Сложить два числа в унарной записи: блоки единиц разделены одной пустой клеткой; "
                        "в итоге должен остаться один блок. Каретка стоит на первой клетке первого блока.",
                        4,
                        {{{1, '1'}, "1>1"}, {{1, '0'}, "1>2"}, {{2, '1'}, "1>2"}, {{2, '0'}, " <3"}, {{3, '1'}, " !0"}},
                        ""};

// A machine over an alphabet of its own: commands by (Qn, symbol), the
// symbols as UTF-8 texts.
struct AnyMachine {
    std::string task;
    std::string symbols;  // as the alphabet's dialog takes them
    std::string blank;
    int states;
    std::map<std::pair<int, std::string>, std::string> commands;
};

void Write(const fs::path& path, const AnyMachine& m)
{
    const auto alphabet = TapeAlphabet::FromText(m.symbols, m.blank);
    if (!alphabet)
        throw std::runtime_error("no alphabet: " + m.symbols);
    MachineFile f;
    f.Alphabet = *alphabet;
    f.TaskText = "Условия задачи:\n" + m.task + "\n";
    f.CommentText = "Комментарии:\n";
    f.HeadCell = kStartHeadCell;
    f.StateCount = m.states;
    for (const std::string& symbol : alphabet->Symbols())
        for (int q = 0; q < m.states; ++q) {
            auto it = m.commands.find({q, symbol});
            f.Cells.push_back(it == m.commands.end() ? std::string() : it->second);
        }
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << WriteMachineFile(f);
    std::cout << path.string() << "\n";
}

// Replaces every a of a word by b; the head starts on the first letter.
const AnyMachine kReplace{"Заменить в слове из букв a и b каждую букву a на b. Каретка стоит на первой букве.",
                          "a b _",
                          "_",
                          2,
                          {{{1, "a"}, "b>1"}, {{1, "b"}, "b>1"}}};

// Tells whether a word of a and b is a palindrome: erases it and leaves Д
// (yes) or Н (no). Takes the first letter, checks it against the last, and
// goes on with the word between; a mismatch erases the rest leftwards.
const AnyMachine kPalindrome{"Определить, является ли слово из букв a и b палиндромом: стереть слово и оставить "
                             "на ленте Д, если является, и Н, если нет. Каретка стоит на первой букве.",
                             "a b _ Д Н",
                             "_",
                             8,
                             {{{1, "a"}, "_>2"},
                              {{1, "b"}, "_>4"},
                              {{1, "_"}, "Д!0"},
                              {{2, "a"}, "a>2"},
                              {{2, "b"}, "b>2"},
                              {{2, "_"}, "_<3"},
                              {{3, "a"}, "_<6"},
                              {{3, "b"}, "_<7"},
                              {{3, "_"}, "Д!0"},
                              {{4, "a"}, "a>4"},
                              {{4, "b"}, "b>4"},
                              {{4, "_"}, "_<5"},
                              {{5, "b"}, "_<6"},
                              {{5, "a"}, "_<7"},
                              {{5, "_"}, "Д!0"},
                              {{6, "a"}, "a<6"},
                              {{6, "b"}, "b<6"},
                              {{6, "_"}, "_>1"},
                              {{7, "a"}, "_<7"},
                              {{7, "b"}, "_<7"},
                              {{7, "_"}, "Н!0"}}};

// Adds one to a decimal number; the head starts on its last digit.
AnyMachine DecimalIncrement()
{
    AnyMachine m{"Прибавить единицу к десятичному числу. Каретка стоит на последней (младшей) цифре.",
                 "0 1 2 3 4 5 6 7 8 9 _",
                 "_",
                 2,
                 {}};
    for (char d = '0'; d < '9'; ++d)
        m.commands[{1, std::string(1, d)}] = std::string(1, static_cast<char>(d + 1)) + "!0";
    m.commands[{1, "9"}] = "0<1";
    m.commands[{1, "_"}] = "1!0";
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make-examples EXAMPLES_DIR TEST_CASES_DIR\n";
        return 2;
    }
    const fs::path examples = argv[1];
    const fs::path cases = argv[2];

    Write(examples / "increment-model.vx0", kIncrement);
    Write(examples / "copy-ones-model.vx0", kCopyOnes);
    Write(examples / "parity-model.vx0", kParity);
    Write(examples / "unary-add-model.vx0", kUnaryAdd);
    Write(examples / "replace-ab-model.vx0", kReplace);
    Write(examples / "palindrome-model.vx0", kPalindrome);
    Write(examples / "decimal-increment-model.vx0", DecimalIncrement());

    // A class's work on the increment: a right one, one that forgets the
    // carry, one that never stops, one that runs off the tape.
    const fs::path work = cases / "increment-class" / "work";
    Write(work / "a-right.vx0", kIncrement);
    Write(work / "b-no-carry.vx0", {"Прибавить единицу.", 2, {{{1, '0'}, "1!0"}, {{1, '1'}, "1!0"}}, ""});
    Write(work / "c-never-stops.vx0", {"Прибавить единицу.", 2, {{{1, '0'}, "1!1"}, {{1, '1'}, "0!1"}}, ""});
    Write(work / "d-runs-left.vx0", {"Прибавить единицу.", 2, {{{1, '0'}, "0<1"}, {{1, '1'}, "0<1"}}, ""});
    std::ofstream(work / "e-damaged.vx0", std::ios::binary) << "Vexmor 01 5 abc";
    std::cout << (work / "e-damaged.vx0").string() << "\n";
    // A binary counter left of a sentinel 1: it counts for ever without a
    // configuration ever coming back, so only a step limit ends it.
    Write(cases / "run-step-limit" / "counter.vx0",
          {"Считать без конца.", 3, {{{1, '0'}, "1>2"}, {{1, '1'}, "0<1"}, {{2, '0'}, "0>2"}, {{2, '1'}, "1<1"}}, ""});
    // A machine with a tape of its own, for `run` without --tape.
    Write(cases / "run-own-tape" / "increment-with-tape.vx0", {kIncrement.task, 2, kIncrement.commands, "1"});
    // A machine without a command: it leaves its input as it found it.
    Write(cases / "empty-is-zero-ends" / "no-commands.vx0", {"Ничего не делать.", 2, {}, ""});
    // Erases the empty cell under the head for ever: the configuration after
    // the first step comes back after every step.
    Write(cases / "run-loop-first-step" / "erase-in-place.vx0", {"Стирать на месте.", 2, {{{1, '0'}, " !1"}}, ""});
    // Loops of a reference and of two students: to and fro over two cells
    // from the first step; the same a cell further on, with the same period;
    // to and fro over three cells, with another.
    const fs::path loops = cases / "generated-loop";
    Write(loops / "two-cells.vx0",
          {"Ходить туда и обратно.", 3, {{{1, '0'}, "0>2"}, {{1, '1'}, "1>2"}, {{2, '0'}, "0<1"}, {{2, '1'}, "1<1"}}, ""});
    Write(loops / "two-cells-later.vx0",
          {"Ходить туда и обратно.",
           4,
           {{{1, '0'}, "0>3"}, {{1, '1'}, "1>3"}, {{3, '0'}, "0>2"}, {{3, '1'}, "1>2"}, {{2, '0'}, "0<3"}, {{2, '1'}, "1<3"}},
           ""});
    Write(loops / "three-cells.vx0",
          {"Ходить туда и обратно.",
           5,
           {{{1, '0'}, "0>2"}, {{1, '1'}, "1>2"}, {{2, '0'}, "0>3"}, {{2, '1'}, "1>3"}, {{3, '0'}, "0<4"},
            {{3, '1'}, "1<4"}, {{4, '0'}, "0<1"}, {{4, '1'}, "1<1"}},
           ""});

    // The usual mistakes over other alphabets, one class per example: each
    // machine fails some case, and a machine over "0", "1" is told apart.
    const fs::path letters = cases / "alphabet-class" / "work";
    AnyMachine stopsAtB = kReplace;
    stopsAtB.commands.erase({1, "b"});
    Write(letters / "replace-stops-at-b.vx0", stopsAtB);
    AnyMachine swaps = kReplace;
    swaps.commands[{1, "b"}] = "a>1";
    Write(letters / "replace-swaps.vx0", swaps);
    AnyMachine endsOnly = kPalindrome;
    endsOnly.commands[{6, "a"}] = "_<6";
    endsOnly.commands[{6, "b"}] = "_<6";
    endsOnly.commands[{6, "_"}] = "Д!0";
    Write(letters / "palindrome-ends-only.vx0", endsOnly);
    // Takes the first letter without erasing it: the word never shrinks.
    AnyMachine keeps = kPalindrome;
    keeps.commands[{1, "a"}] = "a>2";
    keeps.commands[{1, "b"}] = "b>4";
    Write(letters / "palindrome-keeps-letters.vx0", keeps);
    AnyMachine noCarry = DecimalIncrement();
    noCarry.commands[{1, "9"}] = "0!0";
    Write(letters / "decimal-no-carry.vx0", noCarry);
    AnyMachine noNewDigit = DecimalIncrement();
    noNewDigit.commands.erase({1, "_"});
    Write(letters / "decimal-no-new-digit.vx0", noNewDigit);

    // Copies over letters for --similar: the palindrome with its states
    // renumbered, its symbols in another order, another character for the
    // blank, a marker it never uses; and programs that differ from it.
    const fs::path copies = cases / "similar-letters" / "work";
    Write(copies / "p01-model.vx0", kPalindrome);
    AnyMachine renumbered = kPalindrome;
    renumbered.states = 9;
    renumbered.commands.clear();
    const int newNumber[] = {0, 1, 5, 8, 2, 7, 3, 4};  // Q1 stays the start
    for (const auto& [at, text] : kPalindrome.commands) {
        std::string command = text;
        command.back() = static_cast<char>('0' + newNumber[command.back() - '0']);
        renumbered.commands[{newNumber[at.first], at.second}] = command;
    }
    renumbered.commands[{6, "a"}] = "Н!0";  // Q6: no run reaches it
    Write(copies / "p02-renumbered.vx0", renumbered);
    AnyMachine reordered = kPalindrome;
    reordered.symbols = "Н Д _ b a";
    Write(copies / "p03-symbols-reordered.vx0", reordered);
    AnyMachine otherBlank = kPalindrome;
    otherBlank.symbols = "a b □ Д Н";
    otherBlank.blank = "□";
    otherBlank.commands.clear();
    for (const auto& [at, text] : kPalindrome.commands) {
        const std::string symbol = at.second == "_" ? "□" : at.second;
        otherBlank.commands[{at.first, symbol}] = text[0] == '_' ? "□" + text.substr(1) : text;
    }
    Write(copies / "p04-blank-as-box.vx0", otherBlank);
    AnyMachine marker = kPalindrome;
    marker.symbols = "a b _ Д Н X";
    Write(copies / "p05-unused-marker.vx0", marker);
    Write(copies / "p07-ends-only.vx0", endsOnly);
    Write(copies / "p08-keeps-letters.vx0", keeps);
    // One answer written wrong, and a renumbered copy of that.
    AnyMachine wrongAnswer = kPalindrome;
    wrongAnswer.commands[{7, "_"}] = "Д!0";
    Write(copies / "p09-wrong-answer.vx0", wrongAnswer);
    AnyMachine wrongRenumbered = wrongAnswer;
    wrongRenumbered.commands.clear();
    for (const auto& [at, text] : wrongAnswer.commands) {
        std::string command = text;
        command.back() = static_cast<char>('0' + newNumber[command.back() - '0']);
        wrongRenumbered.commands[{newNumber[at.first], at.second}] = command;
    }
    wrongRenumbered.states = 9;
    Write(copies / "p10-wrong-answer-renumbered.vx0", wrongRenumbered);
    // Programs with nothing in common with it: every letter to b, and an
    // answer without looking at the word.
    Write(copies / "p11-replace.vx0", kReplace);
    // A right palindrome that writes its answer a cell to the right of where
    // the model writes it: a rule must accept it as the written cases do.
    AnyMachine answerRight = kPalindrome;
    answerRight.states = 10;
    for (const int q : {1, 3, 5})
        answerRight.commands[{q, "_"}] = "_>8";
    answerRight.commands[{7, "_"}] = "_>9";
    answerRight.commands[{8, "_"}] = "Д!0";
    answerRight.commands[{9, "_"}] = "Н!0";
    Write(cases / "generated-anywhere" / "work" / "answer-a-cell-right.vx0", answerRight);
    Write(copies / "p12-always-yes.vx0", {kPalindrome.task, "a b _ Д Н", "_", 2,
                                          {{{1, "a"}, "Д!0"}, {{1, "b"}, "Д!0"}, {{1, "_"}, "Д!0"}}});

    // One class's work made with several tools, checked by one exercise: the
    // window's files here, the other tools' beside them in the case folders.
    Write(cases / "mixed-tools-increment" / "work" / "a-window.vx0", kIncrement);
    const fs::path mixed = cases / "mixed-tools-replace-ab" / "work";
    Write(mixed / "a-window.vx0", kReplace);
    // Crosses each a off as X on the way right and makes the X's b on the
    // way back: a marker of its own, beside the exercise's symbols.
    const AnyMachine crosses{kReplace.task,
                             "_ X b a",
                             "_",
                             3,
                             {{{1, "a"}, "X>1"},
                              {{1, "b"}, "b>1"},
                              {{1, "_"}, "_<2"},
                              {{2, "X"}, "b<2"},
                              {{2, "b"}, "b<2"},
                              {{2, "_"}, "_>0"}}};
    Write(mixed / "g-window-marker.vx0", crosses);
    // The same with a marker beyond ASCII that it forgets to take back.
    AnyMachine leaves = crosses;
    leaves.symbols = "a b _ ✗";
    leaves.commands.erase({1, "a"});
    leaves.commands.erase({2, "X"});
    leaves.commands[{1, "a"}] = "✗>1";
    leaves.commands[{2, "✗"}] = "✗<2";
    Write(mixed / "h-window-marker-left.vx0", leaves);
    return 0;
}
