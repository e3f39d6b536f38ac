// Machines over any alphabet in files: the first revision for "0", "1"
// without a blank, the second for every other, each read back to the same
// machine and written again to the same bytes.
#include "FileTestSupport.h"
#include "FileText.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineFileBridge.h"

#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Row {
    const char* name;
    std::string symbols;
    std::string blank;
    std::string signature;

    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
};

class AlphabetFileTest : public testing::TestWithParam<Row> {};

std::string ThirtySix()
{
    std::string s = "0123456789";
    for (char c = 'a'; c <= 'z'; ++c)
        s += c;
    return s;
}

// A machine that uses every symbol: on the tape, in the memory, written by
// a command of each row, and a mark on the last row.
void Fill(MachineDocument& d)
{
    const TapeAlphabet& a = d.Alphabet();
    d.SetStateCount(3);
    for (int32_t i = 0; i < a.Size(); ++i) {
        d.SetTapeSymbol(20 + i, a.Code(i));
        const Command c{a.Code((i + 1) % a.Size()), "<>!"[i % 3], i % 3};
        d.SetCellText(1, i, CanonicalText(c, a));
    }
    d.SetCellText(2, 0, " >1");
    d.ToggleStopMark(1, a.Size() - 1);
    BufferContent buffer{true, {a.Code(a.Size() - 1)}, {5}};
    d.SetBuffer(buffer);
    d.SetText(DocumentText::Task, "Задача");
}

TEST_P(AlphabetFileTest, SavedAndOpenedAsTheSameMachine)
{
    const Row& row = GetParam();
    const auto alphabet = TapeAlphabet::FromText(row.symbols, row.blank);
    ASSERT_TRUE(alphabet);
    MachineDocument d;
    d.SetAlphabet(*alphabet);
    Fill(d);
    const std::string bytes = WriteMachineFile(CaptureMachineFile(d));
    EXPECT_EQ(bytes.substr(0, 10), row.signature + " ");

    const MachineFileReading reading = ReadMachineFile(bytes);
    ASSERT_TRUE(reading.File) << reading.Reason;
    MachineDocument back;
    RecordingSink sink;
    LoadMachineDocument(*reading.File, back, sink);
    EXPECT_TRUE(sink.Ids().empty());
    EXPECT_EQ(back.Alphabet(), d.Alphabet());
    EXPECT_EQ(back.Tape(), d.Tape());
    EXPECT_EQ(back.Buffer(), d.Buffer());
    EXPECT_EQ(back.StopMarks(), d.StopMarks());
    EXPECT_EQ(back.Text(DocumentText::Task), "Задача\n");
    for (int32_t s = 0; s < d.StateCount(); ++s)
        for (int32_t y = 0; y < d.SymbolCount(); ++y)
            EXPECT_EQ(back.Cell(s, y).Text, d.Cell(s, y).Text) << s << "," << y;
    // The memo comes back with a line break after it, as in every revision.
    MachineDocument again;
    LoadMachineDocument(*ReadMachineFile(WriteMachineFile(CaptureMachineFile(back))).File, again, sink);
    EXPECT_EQ(WriteMachineFile(CaptureMachineFile(again)), WriteMachineFile(CaptureMachineFile(back)));
}

INSTANTIATE_TEST_SUITE_P(Alphabets, AlphabetFileTest,
                         testing::Values(Row{"Default", "01", "", "Vexmor 01"},
                                         Row{"LettersWithBlank", "ab_", "_", "Vexmor 02"},
                                         Row{"DigitsWithBlank", "0123456789λ", "λ", "Vexmor 02"},
                                         Row{"NotationSigns", "<\"!>", "", "Vexmor 02"},
                                         Row{"ThirtySix", ThirtySix(), "", "Vexmor 02"},
                                         Row{"Cyrillic", "абвгд□", "□", "Vexmor 02"},
                                         Row{"DefaultSymbolsWithABlank", "01", "0", "Vexmor 02"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlphabetFile, SecondRevisionIsWrittenAsDescribed)
{
    MachineDocument d;
    d.SetAlphabet(*TapeAlphabet::FromText("λab", "λ"));
    d.SetText(DocumentText::Task, "А");
    d.SetTapeSymbol(9, d.Alphabet().CodeOfText("a"));
    d.SetTapeSymbol(10, d.Alphabet().CodeOfText("λ"));  // the blank: nothing written
    d.SetStateCount(1);
    d.SetCellText(0, 1, "λ>0");
    const std::string bytes = WriteMachineFile(CaptureMachineFile(d));
    std::string marks;
    for (int i = 0; i < 100; ++i)
        marks += "-1 ";
    EXPECT_EQ(bytes, "Vexmor 02 3 λ a b 0 2 \xD0\x90 0  1 a 9 0 0 0 0 0 9 " + marks + "1 !! λ>0 !! ");
}

// Files a reader must refuse, each with the reason it gives.
struct Bad {
    const char* name;
    std::string bytes;
    ReadFailure failure;

    friend void PrintTo(const Bad& b, std::ostream* os) { *os << b.name; }
};

class DamagedSecondRevision : public testing::TestWithParam<Bad> {};

TEST_P(DamagedSecondRevision, IsRefused)
{
    const MachineFileReading reading = ReadMachineFile(GetParam().bytes);
    EXPECT_FALSE(reading.File);
    EXPECT_EQ(reading.Failure, GetParam().failure) << reading.Reason;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSecondRevision,
    testing::Values(Bad{"UnknownRevision", "Vexmor 03 0  0  0 0 ", ReadFailure::BadSignature},
                    Bad{"NoSymbols", "Vexmor 02 0 -1 0  0  ", ReadFailure::BadAlphabet},
                    Bad{"TooManySymbols", "Vexmor 02 1000 ", ReadFailure::BadAlphabet},
                    Bad{"RepeatedSymbol", "Vexmor 02 2 a a -1 0  0  ", ReadFailure::BadAlphabet},
                    Bad{"WordOfTwoCharacters", "Vexmor 02 2 a bc -1 0  0  ", ReadFailure::BadAlphabet},
                    Bad{"VariationSelector", "Vexmor 02 2 a \xEF\xB8\x8F -1 0  0  ", ReadFailure::BadAlphabet},
                    Bad{"HangulFiller", "Vexmor 02 2 a \xE3\x85\xA4 -1 0  0  ", ReadFailure::BadAlphabet},
                    Bad{"CombiningMarkAlone", "Vexmor 02 2 a \xD2\x83 -1 0  0  ", ReadFailure::BadAlphabet},
                    Bad{"BlankOutside", "Vexmor 02 2 a b 2 0  0  ", ReadFailure::BadAlphabet},
                    Bad{"ForeignLetterOnTape", "Vexmor 02 2 a b -1 0  0  1 \xD0\x96 3 ", ReadFailure::BadSymbol},
                    Bad{"ShortTapeWord", "Vexmor 02 2 a b -1 0  0  2 a 3 4 ", ReadFailure::ShortSymbols},
                    Bad{"EndsInTheAlphabet", "Vexmor 02 3 a b", ReadFailure::DataEnded}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileText, Windows1251GoesToUtf8AndBack)
{
    const std::string all = [] {
        std::string s;
        for (int b = 1; b < 256; ++b)
            s += static_cast<char>(b);
        return s;
    }();
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    EXPECT_EQ(Utf8ToCp1251("λ"), "?");
    // A broken sequence takes no byte after it along: the line break stays.
    EXPECT_EQ(Utf8ToCp1251("a\xF4\xB0\r\nb"), "a??\r\nb");
    EXPECT_EQ(Utf8ToCp1251("\xD0"), "?");
}

// A file's broken text reads as it always has: a malformed sequence whole
// (an overlong form, a surrogate) is one '?', a stray byte or a sequence cut
// short costs itself alone, and both conversions agree.
TEST(FileText, AMalformedSequenceIsOneQuestionMark)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\xC0\xAF" "b", "a?b"},          // overlong '/'
        {"a\xE0\x80\xAF" "b", "a?b"},      // overlong, three bytes
        {"a\xED\xA0\x80" "b", "a?b"},      // a surrogate
        {"a\xF4\x90\x80\x80" "b", "a?b"},  // above U+10FFFF
        {"a\x80\x80" "b", "a??b"},         // stray continuations
        {"a\xE2\x96" "\nb", "a??\nb"},     // cut short by a line break
        {"a\xD0\x94" "b", "aДb"},
    };
    for (const auto& [bytes, read] : cases) {
        EXPECT_EQ(WellFormedUtf8(bytes), read) << bytes;
        EXPECT_EQ(Utf8ToCp1251(bytes), Utf8ToCp1251(read)) << bytes;
    }
}

// The texts of each revision: the second keeps every character (it is
// UTF-8), the first every byte of Windows-1251, and a character that the
// first cannot hold is named before the writer makes it '?'.
TEST(AlphabetFile, EachRevisionKeepsWhatItsTextsCanHold)
{
    std::string marks;
    for (int i = 0; i < 100; ++i)
        marks += "-1 ";
    const std::string wide = "Задача 😀 ∑ ≠ 漢字";
    struct Row {
        const char* name;
        std::string symbols, blank;
        std::string written;  // the task as the file holds it
        std::string lost;     // what UnsavableCharacter names
    };
    const std::vector<Row> rows = {
        {"second revision", "ab_", "_", wide, ""},
        {"second revision over 0 and 1 with a blank", "01_", "_", wide, ""},
        {"first revision", "01", "", Cp1251("Задача") + " ? ? ? ??", "😀"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MachineDocument d;
        d.SetAlphabet(*TapeAlphabet::FromText(row.symbols, row.blank));
        d.SetText(DocumentText::Task, wide);
        d.SetText(DocumentText::Comment, "≠");
        const MachineFile file = CaptureMachineFile(d);
        EXPECT_EQ(UnsavableCharacter(file), row.lost);
        const std::string bytes = WriteMachineFile(file);
        EXPECT_NE(bytes.find(" " + std::to_string(row.written.size()) + " " + row.written + " "), std::string::npos)
            << bytes.substr(0, 60);
        const MachineFileReading reading = ReadMachineFile(bytes);
        ASSERT_TRUE(reading.File) << reading.Reason;
        if (row.lost.empty()) {
            EXPECT_EQ(reading.File->TaskText, wide + "\r\n");
            EXPECT_EQ(reading.File->CommentText, "≠\r\n");
            EXPECT_EQ(WriteMachineFile(*reading.File), WriteMachineFile(*ReadMachineFile(WriteMachineFile(*reading.File)).File));
        } else {
            EXPECT_EQ(reading.File->TaskText, "Задача ? ? ? ??\r\n");
            EXPECT_EQ(UnsavableCharacter(*reading.File), "");
        }
    }

    // Every byte of a first-revision memo but the line breaks and 0x1A comes
    // back byte for byte, through the UTF-8 the machine holds it in.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != 0x1A)
            all += static_cast<char>(b);
    const std::string first = "Vexmor 01 " + std::to_string(all.size()) + " " + all + " 0  0 0 0 0 0 0 9 " + marks + "1 !! !! ";
    MachineFileReading reading = ReadMachineFile(first);
    ASSERT_TRUE(reading.File) << reading.Reason;
    EXPECT_EQ(UnsavableCharacter(*reading.File), "");
    MachineFile again = std::move(*reading.File);
    again.TaskText.resize(again.TaskText.size() - 2);  // without the line break reading adds
    EXPECT_EQ(WriteMachineFile(again), first);
    // A broken sequence of the second revision still reads as '?'.
    const MachineFileReading broken =
        ReadMachineFile("Vexmor 02 2 a b -1 5 a\xFF\xE2\x88" "b 0  0 0 0 0 0 0 9 " + marks + "1 !! !! ");
    ASSERT_TRUE(broken.File) << broken.Reason;
    EXPECT_EQ(broken.File->TaskText, "a???b\r\n");
}

// Found by the fuzzer: a memo of the second revision with a broken UTF-8
// sequence before its line break is written and read back the same.
TEST(AlphabetFile, ABrokenMemoReadsBackAsWritten)
{
    std::string marks;
    for (int i = 0; i < 100; ++i)
        marks += "-1 ";
    const std::string bytes = "Vexmor 02 2 a b -1 6 \xD0\x97" "ab\xF4\xB0 0  0 0 0 0 0 0 9 " + marks + "1 !! !! ";
    const MachineFileReading first = ReadMachineFile(bytes);
    ASSERT_TRUE(first.File) << first.Reason;
    const std::string written = WriteMachineFile(*first.File);
    const MachineFileReading again = ReadMachineFile(written);
    ASSERT_TRUE(again.File) << again.Reason;
    EXPECT_EQ(WriteMachineFile(*again.File), written);
}

}  // namespace

namespace {

// The fuzzer's seed of the second revision is a file that reads whole.
TEST(AlphabetFile, TheFuzzersSeedReads)
{
    std::ifstream in(TM_FUZZ_SEEDS_DIR "/second-revision.vx0", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const MachineFileReading reading = ReadMachineFile(bytes);
    ASSERT_TRUE(reading.File) << reading.Reason;
    EXPECT_EQ(reading.File->Alphabet.SymbolsText(), "λ a \" !");
    EXPECT_EQ(reading.File->TaskText, "Задача\r\n");
    EXPECT_EQ(reading.File->Cells.size(), 8u);
    EXPECT_EQ(reading.File->Cells[6], "\"\"\">1");
    // The same with a byte-order mark, so the fuzzer starts past one too.
    std::ifstream marked(TM_FUZZ_SEEDS_DIR "/byte-order-mark.vx0", std::ios::binary);
    const std::string markedBytes((std::istreambuf_iterator<char>(marked)), std::istreambuf_iterator<char>());
    EXPECT_EQ(markedBytes, "\xEF\xBB\xBF" + bytes);
    EXPECT_TRUE(ReadMachineFile(markedBytes).File);
}

}  // namespace
