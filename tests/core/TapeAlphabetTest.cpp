// The alphabet: which symbols it takes, the codes the machine holds them by,
// and the notation and the document over it.
#include "Command.h"
#include "MachineDocument.h"
#include "MachineDocumentCells.h"
#include "Messages.h"
#include "TapeAlphabet.h"

#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Refused {
    const char* name;
    std::string symbols;
    std::string blank;
    AlphabetProblem problem;
};

class RefusedAlphabet : public testing::TestWithParam<Refused> {};

TEST_P(RefusedAlphabet, SaysWhatIsWrong)
{
    const Refused& r = GetParam();
    AlphabetProblem problem = AlphabetProblem::None;
    EXPECT_FALSE(TapeAlphabet::FromText(r.symbols, r.blank, &problem));
    EXPECT_EQ(problem, r.problem);
}

std::string DistinctSymbols(int n)
{
    // Greek, then Cyrillic capitals, then Latin: n distinct characters.
    std::string s;
    for (int i = 0; i < n; ++i) {
        const char32_t cp = 0x391 + static_cast<char32_t>(i);
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Alphabets, RefusedAlphabet,
    testing::Values(Refused{"Empty", "", "", AlphabetProblem::NoSymbols},
                    Refused{"SpacesOnly", "   ", "", AlphabetProblem::NoSymbols},
                    Refused{"Repeated", "aba", "", AlphabetProblem::Repeated},
                    Refused{"TabIsNoSymbol", "a\tb", "", AlphabetProblem::NotPrintable},
                    Refused{"BrokenUtf8", "a\xD0", "", AlphabetProblem::NotPrintable},
                    Refused{"NoBreakSpace", "a\u00A0", "", AlphabetProblem::NotPrintable},
                    Refused{"BlankNotASymbol", "ab", "_", AlphabetProblem::BlankNotSymbol},
                    // Characters that draw nothing by themselves, or only on the one before them.
                    Refused{"ArabicLetterMark", "a\u061C", "", AlphabetProblem::NotPrintable},
                    Refused{"VariationSelector16", "a\uFE0F", "", AlphabetProblem::NotPrintable},
                    Refused{"VariationSelector17", "a\U000E0100", "", AlphabetProblem::NotPrintable},
                    Refused{"MongolianVowelSeparator", "a\u180E", "", AlphabetProblem::NotPrintable},
                    Refused{"MongolianFreeVariationSelector", "a\u180B", "", AlphabetProblem::NotPrintable},
                    Refused{"HangulFiller", "a\u3164", "", AlphabetProblem::NotPrintable},
                    Refused{"HangulChoseongFiller", "a\u115F", "", AlphabetProblem::NotPrintable},
                    Refused{"HalfwidthHangulFiller", "a\uFFA0", "", AlphabetProblem::NotPrintable},
                    Refused{"BrailleBlank", "a\u2800", "", AlphabetProblem::NotPrintable},
                    Refused{"CombiningArrowAbove", "a\u20D7", "", AlphabetProblem::NotPrintable},
                    Refused{"CombiningCyrillicTitlo", "a\u0483", "", AlphabetProblem::NotPrintable},
                    Refused{"CombiningAcute", "a\u0301", "", AlphabetProblem::NotPrintable},
                    Refused{"DevanagariSignVisarga", "a\u0903", "", AlphabetProblem::NotPrintable},
                    Refused{"EnclosingCircle", "a\u20DD", "", AlphabetProblem::NotPrintable},
                    Refused{"ZeroWidthJoiner", "a\u200D", "", AlphabetProblem::NotPrintable},
                    Refused{"SoftHyphen", "a\u00AD", "", AlphabetProblem::NotPrintable},
                    Refused{"LeftToRightIsolate", "a\u2066", "", AlphabetProblem::NotPrintable},
                    Refused{"InterlinearAnnotation", "a\uFFF9", "", AlphabetProblem::NotPrintable},
                    Refused{"TagLetter", "a\U000E0041", "", AlphabetProblem::NotPrintable},
                    Refused{"LineSeparator", "a\u2028", "", AlphabetProblem::NotPrintable},
                    Refused{"IdeographicSpace", "a\u3000", "", AlphabetProblem::NotPrintable},
                    Refused{"PrivateUse", "a\uE000", "", AlphabetProblem::NotPrintable},
                    Refused{"InvisibleBlank", "a\u115F", "\u115F", AlphabetProblem::NotPrintable},
                    Refused{"BlankOfTwoCharacters", "ab", "ab", AlphabetProblem::BlankNotSymbol},
                    // A space is no blank; it is not taken for "no blank" either.
                    Refused{"BlankIsASpace", "a b _", " ", AlphabetProblem::BlankIsSpace},
                    Refused{"BlankOfSpaces", "ab", "  ", AlphabetProblem::BlankIsSpace},
                    Refused{"TooMany", DistinctSymbols(TapeAlphabet::kMaxSymbols + 1), "",
                            AlphabetProblem::TooManySymbols}),
    [](const auto& info) { return std::string(info.param.name); });

// Visible characters of every kind stay symbols: letters of other scripts,
// signs, a box, an emoji, a character of its own that looks like a mark.
TEST(TapeAlphabet, VisibleCharactersOfEveryScriptAreSymbols)
{
    for (const char* symbol : {"\u03B1", "\u0416", "\u05D0", "\u0628", "\u0915", "\u6F22", "\uAC00", "\u25A1",
                               "\u2605", "\u2211", "\u00B4", "\u02C6", "\u3005", "\U0001F600", "\U0001D400", "#", "~"}) {
        AlphabetProblem problem = AlphabetProblem::None;
        EXPECT_TRUE(TapeAlphabet::FromText(std::string("a ") + symbol, "", &problem)) << symbol;
        EXPECT_EQ(problem, AlphabetProblem::None) << symbol;
    }
}

// Validity of UTF-8 without splitting the text: what SplitCharacters takes.
TEST(TapeAlphabet, Utf8IsCheckedInPlaceAsSplitCharactersChecksIt)
{
    for (const std::string& text : {std::string(), std::string("abc"), std::string("\u0416\U0001F600"), std::string("a\0b", 3),
                                   std::string("\xD0"), std::string("\xC0\x80"), std::string("\xED\xA0\x80"),
                                   std::string("\xF4\x90\x80\x80"), std::string("a\xFF"), std::string("\x80"),
                                   std::string("\xE2\x82"), std::string("\xE2\x82\xAC")})
        EXPECT_EQ(IsUtf8(text), SplitCharacters(text).has_value()) << text;
}

TEST(TapeAlphabet, TakesManySymbolsAndGivesEachItsOwnCode)
{
    const auto a = TapeAlphabet::FromText(DistinctSymbols(TapeAlphabet::kMaxSymbols), "");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Size(), TapeAlphabet::kMaxSymbols);
    for (int32_t i = 0; i < a->Size(); ++i) {
        EXPECT_EQ(a->IndexOfCode(a->Code(i)), i);
        EXPECT_NE(a->Code(i), '\0');
        EXPECT_NE(a->Code(i), ' ');
    }
}

TEST(TapeAlphabet, AsciiSymbolsAreTheirOwnBytesTheOthersFollowFrom0x80)
{
    const auto a = TapeAlphabet::FromText("λ a _ Ж", "_");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Codes(), std::string("\x80" "a_\x81"));
    EXPECT_EQ(a->Text(0), "λ");
    EXPECT_EQ(a->Blank(), 2);
    EXPECT_EQ(a->IndexOfCode('\0'), 2);  // an empty cell reads as the blank
    EXPECT_EQ(a->CellText('_'), "");     // and the blank shows as an empty cell
    EXPECT_EQ(a->CellText('\x81'), "Ж");
    EXPECT_EQ(a->Stored('_'), '\0');
    EXPECT_EQ(TapeAlphabet().IndexOfCode('\0'), 0);  // without a blank: the first symbol
    EXPECT_TRUE(TapeAlphabet().IsDefault());
    EXPECT_FALSE(TapeAlphabet::FromText("01", "0")->IsDefault());
}

// Commands over alphabets: text, the command read, its canonical text.
struct Notation {
    const char* alphabet;
    const char* blank;
    const char* text;
    bool valid;
    const char* canonical;
};

class NotationOverAlphabets : public testing::TestWithParam<Notation> {};

TEST_P(NotationOverAlphabets, ReadsAndWritesBack)
{
    const Notation& n = GetParam();
    const auto a = TapeAlphabet::FromText(n.alphabet, n.blank);
    ASSERT_TRUE(a);
    const auto command = ParseCommand(n.text, *a);
    ASSERT_EQ(command.has_value(), n.valid);
    if (!command)
        return;
    EXPECT_EQ(CanonicalText(*command, *a), n.canonical);
    EXPECT_EQ(ParseCommand(CanonicalText(*command, *a), *a), command);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NotationOverAlphabets,
    testing::Values(Notation{"λab", "λ", "λ>2", true, "λ>2"}, Notation{"λab", "λ", "\"λ\" < 3", true, "λ<3"},
                    Notation{"λab", "λ", "  b!+04 tail", true, "b!4"}, Notation{"λab", "λ", "c>1", false, ""},
                    Notation{"λab", "λ", "\"λ>1", false, ""}, Notation{"абв", "", "в<0", true, "в<0"},
                    Notation{"<\"!>", "", "\"<\"<1", true, "\"<\"<1"},
                    Notation{"<\"!>", "", "\"\"\"!2", true, "\"\"\"!2"},
                    Notation{"<\"!>", "", "!5", true, " !5"},  // a sign first is the move-only form
                    Notation{"<\"!>", "", "\"!\"", false, ""}, Notation{"01", "", "\"λ\">1", false, ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(DocumentAlphabet, RowsGoWithTheirSymbolsAndUndoBringsThemBack)
{
    MachineDocument d;
    RecordingSink sink;
    d.SetCellText(1, 0, "1>1");  // row "0"
    d.SetCellText(1, 1, "0<2");  // row "1"
    d.SetTapeSymbol(3, '1');
    d.SetTapeSymbol(4, '0');
    d.ToggleStopMark(1, 1);
    d.Commit("edit");

    // "1" goes, "λ" comes before "0", which is the blank now.
    const auto a = TapeAlphabet::FromText("λ0", "0");
    ASSERT_TRUE(a);
    EXPECT_TRUE(d.SymbolRowUsed(1));
    d.SetAlphabet(*a);
    d.Commit("alphabet");
    EXPECT_EQ(d.SymbolCount(), 2);
    EXPECT_EQ(d.Cell(1, 1).Text, "1>1");  // row "0" moved down one
    EXPECT_FALSE(d.Cell(1, 1).Command);   // it writes "1", gone: a cell to check
    EXPECT_TRUE(d.Cell(1, 0).Text.empty());
    EXPECT_EQ(d.Tape()[3], '\0');  // "1" went
    EXPECT_EQ(d.Tape()[4], '\0');  // "0" is the blank now: an empty cell
    EXPECT_EQ(d.StopMarks().UsedCount(), 0);
    d.CheckCell(1, 1, sink);
    EXPECT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::SyntaxError});

    d.Undo();  // the check
    d.Undo();  // the alphabet
    EXPECT_TRUE(d.Alphabet().IsDefault());
    EXPECT_EQ(d.Cell(1, 0).Text, "1>1");
    EXPECT_EQ(d.Cell(1, 1).Text, "0<2");
    EXPECT_TRUE(d.Cell(1, 1).Command);
    EXPECT_EQ(d.Tape()[3], '1');
    EXPECT_EQ(d.Tape()[4], '0');
    EXPECT_EQ(d.StopMarks().UsedCount(), 1);
    EXPECT_EQ(d.UndoText(), "edit");
    d.Redo();
    EXPECT_EQ(d.Alphabet(), *a);
    EXPECT_EQ(d.Cell(1, 1).Text, "1>1");
    EXPECT_FALSE(d.Changed() && !d.CanUndo());
}

TEST(DocumentAlphabet, CellsEditedBeforeTheChangeInOneActionUndoAsTheyWere)
{
    MachineDocument d;
    d.SetCellText(0, 0, "0>0");
    d.Commit("first");
    d.SetCellText(0, 0, "1>0");  // same action as the alphabet
    d.SetAlphabet(*TapeAlphabet::FromText("01x", ""));
    d.Commit("both");
    EXPECT_EQ(d.Cell(0, 0).Text, "1>0");
    d.Undo();
    EXPECT_TRUE(d.Alphabet().IsDefault());
    EXPECT_EQ(d.Cell(0, 0).Text, "0>0");
    EXPECT_FALSE(d.HasPending());
}

TEST(DocumentAlphabet, NewMachineHasTheDefaultAlphabet)
{
    MachineDocument d;
    d.SetAlphabet(*TapeAlphabet::FromText("ab", "b"));
    d.New();
    EXPECT_TRUE(d.Alphabet().IsDefault());
    const DocumentTableCells table(d);
    EXPECT_EQ(table.Rows(), 3);
    EXPECT_EQ(table.Text(0, 1), "0");
}

}  // namespace
