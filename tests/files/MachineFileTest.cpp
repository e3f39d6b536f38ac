#include "FileTestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::string kFreeMarks = Repeat("-1 ", 100);

// The bytes of a new machine saved at once.
std::string NewMachineFile()
{
    return "Vexmor 01 15 " + Cp1251("Условия задачи:") + " 12 " + Cp1251("Комментарии:") + " 0 0 0 0 0 0 9 " +
           kFreeMarks + "4 " + Repeat("!! ", 8);
}

// A file with ASCII memos; the parts that tests vary are arguments.
std::string File(const std::string& memos, const std::string& tapes, const std::string& rest)
{
    return "Vexmor 01 " + memos + tapes + "0 0 0 0 9 " + kFreeMarks + rest;
}

MachineFile Read(const std::string& bytes)
{
    auto reading = ReadMachineFile(bytes);
    if (!reading.File)
        ADD_FAILURE() << reading.Reason;
    return reading.File ? std::move(*reading.File) : MachineFile{};
}

TEST(MachineFileTest, NewMachineSavedAtOnce)
{
    TestMachine m;
    EXPECT_EQ(m.Save(), NewMachineFile());
}

TEST(MachineFileTest, SecondSaveAfterLoadingTheNewMachine)
{
    TestMachine m;
    ASSERT_TRUE(m.Load(NewMachineFile()));
    EXPECT_EQ(m.task, "Условия задачи:\r\n");
    EXPECT_EQ(m.comments, "Комментарии:\r\n");
    EXPECT_EQ(m.Save(), "Vexmor 01 17 " + Cp1251("Условия задачи:") + "\r\r\n 14 " + Cp1251("Комментарии:") +
                            "\r\r\n 0 0 0 0 0 0 9 " + kFreeMarks + "4 " + Repeat("!! ", 8));
    EXPECT_TRUE(m.sink.shown.empty());
}

struct MemoCase {
    const char* name;
    std::string memo;     // as the window gives it
    std::string written;  // length, text and blank as the file holds them
    std::string readBack;
};

TEST(MachineFileTest, MemoTextsWrittenAndReadBack)
{
    const std::vector<MemoCase> cases = {
        {"two lines", "ab\r\ncd", "6 ab\r\r\ncd ", "ab\r\ncd\r\n"},
        {"final line break", "ab\r\ncd\r\n", "8 ab\r\r\ncd\r\r\n ", "ab\r\ncd\r\n"},
        {"empty", "", "0  ", ""},
        {"no final line break", "abc", "3 abc ", "abc\r\n"},
        {"blanks kept", " a  b ", "6  a  b  ", " a  b \r\n"},
        {"empty lines", "\r\n\r\nx", "5 \r\r\n\r\r\nx ", "\r\n\r\nx\r\n"},
        {"line feeds alone", "ab\ncd\n", "8 ab\r\r\ncd\r\r\n ", "ab\r\ncd\r\n"},
        {"carriage returns alone", "ab\rcd", "6 ab\r\r\ncd ", "ab\r\ncd\r\n"},
        {"end-of-data byte left out", "a\x1A" "b", "2 ab ", "ab\r\n"},
        {"Russian text", "Дано: лента", "11 " + Cp1251("Дано: лента") + " ", "Дано: лента\r\n"},
    };
    for (const auto& c : cases) {
        MachineFile file;
        file.TaskText = c.memo;
        file.Cells.assign(2, "");
        const std::string bytes = WriteMachineFile(file);
        EXPECT_EQ(bytes.substr(10, c.written.size() + 3), c.written + "0  ") << c.name;
        EXPECT_EQ(Read(bytes).TaskText, c.readBack) << c.name;
    }
}

TEST(MachineFileTest, MemoLineBreaksInAFileReadAlike)
{
    // CR CR LF as written, CR LF, or LF alone: the reader drops every CR.
    for (const std::string breakBytes : {"\r\r\n", "\r\n", "\n"}) {
        const auto file = Read(File("6 ab" + breakBytes + "cd 0  ", "0 0 ", "1 !! !! "));
        EXPECT_EQ(file.TaskText, "ab\r\ncd\r\n");
        EXPECT_EQ(file.CommentText, "");
    }
    // A memo whose count ends on a line break reads no further.
    EXPECT_EQ(Read(File("4 ab\r\n 3 xyz ", "0 0 ", "1 !! !! ")).TaskText, "ab\r\n");
    // A memo text is read by count, so it may hold digits and minus signs.
    EXPECT_EQ(Read(File("5 -1 2  0  ", "0 0 ", "1 !! !! ")).TaskText, "-1 2 \r\n");
}

// A byte-order mark before the signature, as an editor saving UTF-8 puts it,
// reads as the file without it, in both revisions; a damaged file's offset
// still counts the mark's bytes, and a mark alone or one cut short is no machine.
TEST(MachineFileTest, AByteOrderMarkBeforeTheSignatureIsRead)
{
    MachineFile first;
    first.StateCount = 2;
    first.Cells = {"", "1>1", "", "0!0"};
    MachineFile second;
    second.Alphabet = *TapeAlphabet::FromText("a b _", "_");
    second.TaskText = "task";
    second.StateCount = 2;
    second.Cells = {"", "b>1", "", "a<1", "", ""};
    for (const std::string& bytes : {WriteMachineFile(first), WriteMachineFile(second)}) {
        SCOPED_TRACE(bytes.substr(0, 9));
        const MachineFileReading plain = ReadMachineFile(bytes);
        const MachineFileReading marked = ReadMachineFile("\xEF\xBB\xBF" + bytes);
        ASSERT_TRUE(plain.File);
        ASSERT_TRUE(marked.File) << marked.Reason;
        EXPECT_EQ(WriteMachineFile(*marked.File), WriteMachineFile(*plain.File));
        const std::string cut = bytes.substr(0, bytes.size() - 4);
        const MachineFileReading damaged = ReadMachineFile("\xEF\xBB\xBF" + cut);
        EXPECT_FALSE(damaged.File);
        EXPECT_EQ(damaged.Failure, ReadMachineFile(cut).Failure);
        EXPECT_EQ(damaged.Offset, ReadMachineFile(cut).Offset + 3);
    }
    for (const std::string bad : {"\xEF\xBB\xBF", "\xEF\xBBVexmor 01", "\xEF\xBB\xBF\xEF\xBB\xBFVexmor 01"})
        EXPECT_EQ(ReadMachineFile(bad).Failure, ReadFailure::BadSignature);
}

TEST(MachineFileTest, Tapes)
{
    MachineFile file;
    file.Cells.assign(2, "");
    EXPECT_EQ(WriteMachineFile(file).substr(10, 10), "0  0  0 0 ");

    file.MainTape.Symbols = {'1', '1'};
    file.MainTape.Positions = {9, 10};
    file.MainTape.Count = 2;
    file.Buffer.Symbols = {'0', '1', '1'};
    file.Buffer.Positions = {0, 500, 998};
    file.Buffer.Count = 3;
    const std::string bytes = WriteMachineFile(file);
    EXPECT_EQ(bytes.substr(10, 37), "0  0  2 11 9 10 3 011 0 500 998 0 0 0");

    const auto back = Read(bytes);
    EXPECT_EQ(back.MainTape.Symbols, file.MainTape.Symbols);
    EXPECT_EQ(back.MainTape.Positions, file.MainTape.Positions);
    EXPECT_EQ(back.Buffer.Symbols, file.Buffer.Symbols);
    EXPECT_EQ(back.Buffer.Positions, file.Buffer.Positions);
    EXPECT_EQ(back.Buffer.Count, 3);
}

TEST(MachineFileTest, SymbolsWordLongerThanItsCountUsesItsStart)
{
    const auto file = Read(File("0  0  ", "2 1101 9 10 1 7x 5 ", "1 !! !! "));
    EXPECT_EQ(file.MainTape.Symbols, (std::vector<char>{'1', '1'}));
    EXPECT_EQ(file.MainTape.Positions, (std::vector<int32_t>{9, 10}));
    EXPECT_EQ(file.Buffer.Symbols, std::vector<char>{'7'});
}

TEST(MachineFileTest, ButtonsStartCellAndStopMarks)
{
    MachineFile file;
    file.TapeButtons = {true, false, true, true};
    file.HeadCell = 998;
    file.StopMarks.Cols[0] = 2;
    file.StopMarks.Rows[0] = 1;
    file.StopMarks.Cols[99] = 5;
    file.StopMarks.Rows[99] = 2;
    file.StateCount = 1;
    file.Cells.assign(2, "");
    const std::string bytes = WriteMachineFile(file);
    EXPECT_EQ(bytes, "Vexmor 01 0  0  0 0 1 0 1 1 998 2 1 " + Repeat("-1 ", 98) + "5 2 1 !! !! ");

    const auto back = Read(bytes);
    EXPECT_EQ(back.TapeButtons, file.TapeButtons);
    EXPECT_EQ(back.HeadCell, 998);
    EXPECT_EQ(back.StopMarks.Cols, file.StopMarks.Cols);
    EXPECT_EQ(back.StopMarks.Rows[0], 1);
    EXPECT_EQ(back.StopMarks.Rows[99], 2);

    // Any number other than 0 enables a button.
    EXPECT_EQ(Read("Vexmor 01 0  0  0 0 -3 0 7 1 0 " + kFreeMarks + "1 !! !! ").TapeButtons,
              (std::array<bool, 4>{true, false, true, true}));
}

TEST(MachineFileTest, ProgramCellWords)
{
    MachineFile file;
    file.StateCount = 2;
    file.Cells = {"0>1", " <0", "", "\"!\"!1"};
    const std::string bytes = WriteMachineFile(file);
    EXPECT_EQ(bytes.substr(bytes.size() - 19), "2 0>1  <0 !! \"!\"!1 ");
    // The move-only text loses its blank on reading; it parses the same.
    EXPECT_EQ(Read(bytes).Cells, (std::vector<std::string>{"0>1", "<0", "", "\"!\"!1"}));

    // "!!" and anything after it is an empty cell; other words are kept for
    // the table to check.
    EXPECT_EQ(Read(File("0  0  ", "0 0 ", "2 !!x 1>9 abc !!!! ")).Cells,
              (std::vector<std::string>{"", "1>9", "abc", ""}));
}

TEST(MachineFileTest, StateCountsOfOneOrLessReadTwoWords)
{
    for (const std::string count : {"1", "0", "-5", "-2147483648"}) {
        const auto file = Read(File("0  0  ", "0 0 ", count + " 1>0 0<0 ignored"));
        EXPECT_EQ(file.StateCount, std::stoi(count));
        EXPECT_EQ(file.Cells, (std::vector<std::string>{"1>0", "0<0"})) << count;
    }
}

TEST(MachineFileTest, EndOfDataAndTrailingContent)
{
    const std::string good = NewMachineFile();
    // Whatever follows the last program cell is ignored, 0x1A or not.
    EXPECT_TRUE(ReadMachineFile(good + "garbage \x01\xFF").File);
    EXPECT_TRUE(ReadMachineFile(good + "\x1A" + "garbage").File);
    // The last word may end with the data.
    EXPECT_TRUE(ReadMachineFile(good.substr(0, good.size() - 1)).File);
    // CR anywhere is dropped before reading.
    std::string withCr;
    for (char c : good)
        withCr += c == ' ' ? std::string("\r \r") : std::string(1, c);
    EXPECT_TRUE(ReadMachineFile(withCr).File);
}

TEST(MachineFileTest, LargeMachineRoundTrip)
{
    MachineFile file;
    file.StateCount = kMaxFileStates;
    for (int i = 0; i < 2 * kMaxFileStates; ++i)
        file.Cells.push_back(i % 3 == 0 ? std::string() : "1>" + std::to_string(i / 2));
    for (int i = 0; i < 999; ++i) {
        file.MainTape.Symbols.push_back(i % 2 ? '1' : '0');
        file.MainTape.Positions.push_back(i);
    }
    file.MainTape.Count = 999;
    const std::string bytes = WriteMachineFile(file);
    const auto back = Read(bytes);
    EXPECT_EQ(back.Cells, file.Cells);
    EXPECT_EQ(back.MainTape.Positions, file.MainTape.Positions);
    EXPECT_EQ(WriteMachineFile(back), bytes);
}

}  // namespace
