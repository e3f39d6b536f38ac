/*
 * Pins down what a class check reports about its machines: run-length tapes and generated case
 * names first, then the terminal brief, the CSV gradebook and the Gradescope JSON. The earlier
 * tests fill CaseResult and MachineResult by hand and look for expected pieces in the text that
 * comes back; the last one runs programs over the increment exercise and feeds their results to a
 * report. A MachineResult filled by hand needs Passed and Failed set beside its Cases. Cells are
 * counted from zero in the structures and from one in the text, so index 100 prints as 101.
 */
#include "ClassReport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ClassReportTest, RunLengthFormKeepsShortRunsAndCountsLongOnes)
{
    // A run of up to three equal symbols is written out; from four on it becomes symbol×count, set
    // off from its neighbours by spaces. An empty cell shows as _, so five of them between 10 and
    // 01 give 10 _×5 01.
    const struct {
        std::string symbols, shown;
    } table[] = {
        {"", "пустая лента"},
        {"1011", "1011"},
        {"111", "111"},
        {"1111", "1×4"},
        {std::string(234, '1') + "0" + std::string(12, '1'), "1×234 0 1×12"},
        {"10" + std::string(5, ' ') + "01", "10 _×5 01"},
        {" 1 ", "_1_"},
    };
    for (const auto& row : table)
        EXPECT_EQ(RunLengthText(row.symbols), row.shown) << row.symbols;
}

TEST(ClassReportTest, CutsInTheMiddleByCharactersNotBytes)
{
    // The limit counts the ellipsis too: 5 leaves two characters on each side of it, and with 6
    // the odd one goes to the tail.
    EXPECT_EQ(CutMiddle("0123456789", 10), "0123456789");
    EXPECT_EQ(CutMiddle("0123456789", 5), "01…89");
    // Cyrillic letters take two bytes each; a cut never splits one.
    EXPECT_EQ(CutMiddle("абвгдежзик", 6), "аб…зик");
}

TEST(ClassReportTest, GeneratedNamesAreShortAndTellCasesApart)
{
    // Both tapes hold 401 symbols and differ in the middle alone; the run counts, 200 and 200
    // against 200 and 199, keep the names apart. Start index 9 adds nothing to a name, while 299
    // is spelled out as cell 300.
    const std::string a = std::string(200, '1') + "0" + std::string(200, '1');
    const std::string b = std::string(200, '1') + "00" + std::string(199, '1');
    EXPECT_EQ(GeneratedCaseName(a, 9, 7), "эталон 7: 1×200 0 1×200");
    EXPECT_EQ(GeneratedCaseName(b, 299, 8), "эталон 8: 1×200 00 1×199 с клетки 300");
    std::string mixed;
    // This puts a 1 at each third place, 100100…, so no run reaches four symbols. Run lengths save
    // nothing here, and the name has to be cut.
    for (int i = 0; i < 300; ++i)
        mixed += (i * 7 % 3 == 0) ? '1' : '0';
    const std::string name = GeneratedCaseName(mixed, 9, 12);
    EXPECT_LE(name.size(), 80u);
    EXPECT_NE(name.find("…"), std::string::npos);
    EXPECT_EQ(name.rfind("эталон 12: ", 0), 0u);
}

// A failed case over a long stretch of tape, as CheckCase fills it.
CaseResult LongCase(const std::vector<int32_t>& differ, int32_t from = 100, int32_t len = 700)
{
    CaseResult r;
    r.Name = "длинная";
    r.Input = std::string(static_cast<size_t>(len), '1');
    r.InputFrom = from;
    r.TapeChecked = true;
    r.Tape.From = from;
    r.Tape.Expected = std::string(static_cast<size_t>(len), '1');
    r.Tape.Actual = r.Tape.Expected;
    // The entries of differ are offsets from the first compared cell and must lie below len, as
    // they index the string. With from = 100, offset 350 is index 450, printed as cell 451.
    for (int32_t d : differ)
        r.Tape.Actual[static_cast<size_t>(d)] = '0';
    r.Tape.Differ = differ;
    r.Tape.Equal = differ.empty();
    r.Head = from + len / 2;
    return r;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// In characters: a line of a report must fit a terminal.
size_t LongestLine(const std::string& text)
{
    size_t longest = 0, from = 0;
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so leaving those out counts
    // characters instead of bytes.
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        longest = std::max(longest, static_cast<size_t>(std::count_if(text.begin() + static_cast<long>(from),
                                                                        text.begin() + static_cast<long>(nl),
                                                                        [](char ch) { return (ch & 0xC0) != 0x80; })));
    return longest;
}

TEST(ClassReportTest, ALongTapeShowsWindowsAroundItsDifferencesWithCellNumbers)
{
    // A difference is shown with eight cells on either side, clipped to the compared range: cell
    // 101 gives 101–109. The surroundings of 451 and 453 overlap, so they share one window, from
    // 451 − 8 = 443 to 453 + 8 = 461.
    const std::string text = CaseTapeLines(LongCase({0, 350, 352, 699}), "");
    EXPECT_LE(LongestLine(text), 100u) << text;
    // Cells 101, 451 and 453 (together), 800: three windows, numbered as the tape header numbers them.
    EXPECT_EQ(Count(text, "ожидалось:"), 3u) << text;
    EXPECT_NE(text.find("клетки 101–109:"), std::string::npos) << text;
    EXPECT_NE(text.find("клетки 443–461:"), std::string::npos) << text;
    EXPECT_NE(text.find("клетки 792–800:"), std::string::npos) << text;
    EXPECT_NE(text.find("клетки 101–800 (всего: 700, отличаются: 4"), std::string::npos) << text;
    EXPECT_NE(text.find("вход с клетки 101: 1×700"), std::string::npos) << text;
}

TEST(ClassReportTest, ManyDifferencesAreCountedPastTheLastWindow)
{
    // Every second cell differs, 350 in all, so the surroundings would join into one stretch of
    // 700 cells. The report must still keep to its line width and stop after three windows.
    std::vector<int32_t> every;
    for (int32_t i = 0; i < 700; i += 2)
        every.push_back(i);
    const std::string text = CaseTapeLines(LongCase(every), "");
    EXPECT_LE(LongestLine(text), 100u);
    EXPECT_EQ(Count(text, "ожидалось:"), 3u);
    EXPECT_NE(text.find("… ещё отличающихся клеток дальше: "), std::string::npos) << text;
}

TEST(ClassReportTest, ALongTapeWithoutDifferencesIsShownAroundTheHead)
{
    CaseResult r = LongCase({});
    // The case fails by its ending while its tapes agree, so there is no difference to centre on.
    // The head is at index 100 + 350 = 450, cell 451, and the 80 cells shown run from 40 before it
    // to 39 after it.
    r.Reasons = {"ожидался останов"};
    const std::string text = CaseTapeLines(r, "");
    EXPECT_NE(text.find("показан отрезок у головки"), std::string::npos) << text;
    EXPECT_NE(text.find("клетки 411–490:"), std::string::npos) << text;
}

TEST(ClassReportTest, AFailingMachineShowsItsFirstFailuresAndCountsTheRest)
{
    MachineResult m;
    m.Name = "ученик.vx0";
    // Case 1 passes and the other five fail; the last one loops and the rest halt. The endings in
    // the heading count passed cases too, hence five halts.
    for (int i = 0; i < 6; ++i) {
        CaseResult r;
        r.Name = "случай " + std::to_string(i + 1);
        r.Passed = i == 0;
        r.End = i == 5 ? Ending::Loop : Ending::Halt;
        if (!r.Passed)
            r.Reasons = {"лента не совпадает"};
        m.Cases.push_back(r);
    }
    m.Passed = 1;
    m.Failed = 5;
    // A limit of 3 lists cases 2, 3 and 4 and leaves 5 − 3 = 2 for the closing count. A limit of 5
    // leaves no rest, and that line disappears.
    const std::string brief = MachineBrief(m, 3);
    EXPECT_EQ(brief.substr(0, brief.find('\n')),
              "ученик.vx0: НЕ ЗАЧТЕНО, пройдено 1 из 6, не пройдено 5 (останов: 5, зацикливание: 1)");
    EXPECT_EQ(Count(brief, "НЕ ПРОЙДЕН"), 3u);
    EXPECT_NE(brief.find("«случай 4»"), std::string::npos);
    EXPECT_EQ(brief.find("«случай 5»"), std::string::npos);
    EXPECT_NE(brief.find("… и ещё не пройдено случаев: 2"), std::string::npos);
    EXPECT_EQ(Count(MachineBrief(m, 0), "НЕ ПРОЙДЕН"), 0u);
    EXPECT_EQ(MachineBrief(m, 5).find("и ещё"), std::string::npos);
}

}  // namespace

#include "ReportCsv.h"

namespace {

TEST(CsvReportTest, FieldsAreQuotedAsRfc4180Says)
{
    // A comma, quote, CR or LF puts the field in quotes; a tab alone does not. The apostrophe
    // depends on the first character alone and goes inside the quotes when a field needs both. A
    // byte that is not valid UTF-8 becomes U+FFFD, six of them for the six letters.
    const struct {
        std::string text, field;
    } table[] = {
        {"work/a.vx0", "work/a.vx0"},
        {"Иванов, Пётр.vx0", "\"Иванов, Пётр.vx0\""},
        {"say \"hi\".vx0", "\"say \"\"hi\"\".vx0\""},
        {"two\nlines.vx0", "\"two\nlines.vx0\""},
        {"cr\r.vx0", "\"cr\r.vx0\""},
        // "Иванов" in Windows-1251, as an old archive may name a file: the gradebook stays UTF-8.
        {"\xC8\xE2\xE0\xED\xEE\xE2.vx0", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.vx0"},
        {"", ""},
        // What begins as a formula stays text behind an apostrophe (OWASP, CSV injection).
        {"=HYPERLINK(\"http://evil.example\",\"5\").vx0", "\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"5\"\").vx0\""},
        {"=1+2", "'=1+2"},
        {"+7.vx0", "'+7.vx0"},
        {"-draft.vx0", "'-draft.vx0"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd.vx0", "'\tcmd.vx0"},
        {"\rcmd.vx0", "\"'\rcmd.vx0\""},
        {"a=b-c.vx0", "a=b-c.vx0"},
        {"'quoted", "'quoted"},
    };
    for (const auto& row : table)
        EXPECT_EQ(CsvField(row.text), row.field) << row.text;
}

TEST(CsvReportTest, ARowPerMachineWithEndingsVerdictAndScore)
{
    CsvReport csv;
    MachineResult m;
    m.Name = "a,b.vx0";
    for (Ending e : {Ending::Halt, Ending::Halt, Ending::Loop}) {
        CaseResult r;
        r.End = e;
        r.Passed = e == Ending::Halt;
        m.Cases.push_back(r);
    }
    // Two passed cases of three give the score 2/3, printed as 0.6667.
    m.Passed = 2;
    m.Failed = 1;
    csv.Add(m);
    MachineResult damaged;
    damaged.Name = "d.vx0";
    damaged.Damaged = true;
    damaged.Problem = "Неверный формат файла";
    csv.Add(damaged);
    MachineResult refused = damaged;
    refused.Name = "c.vx0";
    refused.Problem = "алфавит машины «a b»";
    refused.ProblemKind = MachineProblem::AlphabetDiffers;
    csv.Add(refused);
    const std::string& text = csv.Text();
    ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    // The header starts after the three bytes of the byte order mark and runs through its CRLF, so
    // this is the offset of the first data row.
    const size_t second = text.find("\r\n") + 2;
    EXPECT_EQ(text.substr(3, second - 3),
              "файл,пройдено,не пройдено,останов,выход за пределы ленты,зацикливание,предел шагов,результат,балл,причина\r\n");
    // «результат» takes one of three values; why a machine was not checked has a column of its own.
    EXPECT_EQ(text.substr(second), "\"a,b.vx0\",2,1,2,0,1,0,не зачтено,0.6667,\r\n"
                                   "d.vx0,0,0,0,0,0,0,не проверено,0.0000,Неверный формат файла\r\n"
                                   "c.vx0,0,0,0,0,0,0,не проверено,0.0000,алфавит машины «a b»\r\n");
}

}  // namespace

#include "ProgramValues.h"
#include "ReportGradescope.h"

#include <nlohmann/json.hpp>

namespace {

// A submission is one student's: one machine is graded, the output says
// which, and the score is never more than the exercise's.
TEST(GradescopeReportTest, OneMachineOfASubmissionIsGraded)
{
    const ExerciseReading reading = LoadExercise(std::filesystem::path(TM_EXAMPLES_DIR) / "increment.toml");
    ASSERT_TRUE(reading.Exercise) << reading.Error.ToString();
    const Exercise& ex = *reading.Exercise;
    // Entries 1 and 3 are the commands of state 1. "1!0" writes 1 and halts, "0<1" writes 0 and
    // carries to the left, which makes a binary increment; the draft has "1!0" twice and never
    // carries.
    auto program = [](const char* zero, const char* one) {
        CheckProgram p;
        p.StateCount = 2;
        p.Cells = {"", zero, "", one};
        return p;
    };
    const MachineResult right = CheckProgramCases(ex, program("1!0", "0<1"), "работа/increment.vx0");
    const MachineResult copy = CheckProgramCases(ex, program("1!0", "0<1"), "работа/копия.vx0");
    const MachineResult draft = CheckProgramCases(ex, program("1!0", "1!0"), "работа/черновик.vx0");
    MachineResult damaged;
    damaged.Name = "работа/испорчен.vx0";
    damaged.Damaged = true;
    damaged.Problem = "Неверный формат файла";
    // The scores 6 and 2 in the table rest on these counts, so a changed exercise stops the test
    // here.
    ASSERT_EQ(right.Passed, 6);
    ASSERT_EQ(draft.Passed, 2);

    // A file named in the set-up wins even with a worse result, and matches by its last path part
    // or its full path. Without a match the machine with more passes is graded; of two with 6 the
    // first added is expected, and a damaged file yields to one that reads.
    const struct {
        const char* what;
        std::vector<MachineResult> submission;
        std::string named;
        double score;
        std::string graded;  // the file whose cases are the tests
        std::string said;    // in the output
    } rows[] = {
        {"the only machine", {draft}, "", 2, "работа/черновик.vx0", "Оценена машина «работа/черновик.vx0»."},
        {"a right machine and a copy of it", {right, copy}, "", 6, "работа/increment.vx0",
         "В работе машин: 2; оценена одна, лучшая: «работа/increment.vx0». Не оценены: «работа/копия.vx0» (пройдено 6 из 6)."},
        {"a wrong draft before the right machine", {draft, right}, "", 6, "работа/increment.vx0",
         "оценена одна, лучшая: «работа/increment.vx0». Не оценены: «работа/черновик.vx0» (пройдено 2 из 6)."},
        {"a file that does not read beside the right one", {damaged, right}, "", 6, "работа/increment.vx0",
         "Не оценены: «работа/испорчен.vx0» (не проверена: Неверный формат файла)."},
        {"the file the set-up names, though another is better", {right, draft}, "черновик.vx0", 2,
         "работа/черновик.vx0", "Оценена машина «работа/черновик.vx0»: её файл назван в настройке автопроверки."},
        {"the set-up names a path", {right, draft}, "работа/increment.vx0", 6, "работа/increment.vx0",
         "её файл назван в настройке автопроверки"},
        {"a name that only ends like the file is not it", {right, draft}, "vx0", 6, "работа/increment.vx0",
         "В работе нет файла «vx0», названного в настройке автопроверки. В работе машин: 2; оценена одна, лучшая"},
        {"the file the set-up names is missing", {draft}, "increment.vx0", 2, "работа/черновик.vx0",
         "В работе нет файла «increment.vx0», названного в настройке автопроверки. Оценена машина «работа/черновик.vx0»."},
        {"only a file that does not read", {damaged}, "", 0, "", "Оценена машина «работа/испорчен.vx0»."},
    };
    for (const auto& row : rows) {
        GradescopeReport report(ex, row.named);
        for (const MachineResult& m : row.submission)
            report.Add(m);
        const auto json = nlohmann::json::parse(report.Text());
        EXPECT_EQ(json["score"].get<double>(), row.score) << row.what;
        const std::string output = json["output"].get<std::string>();
        EXPECT_NE(output.find(row.said), std::string::npos) << row.what << "\n" << output;
        // The maximum stays 6 whatever was submitted: for a file that does not read, the single
        // test carries all of it.
        double most = 0;
        for (const auto& test : json["tests"])
            most += test["max_score"].get<double>();
        EXPECT_EQ(most, 6) << row.what;
        if (!row.graded.empty()) {
            ASSERT_EQ(json["tests"].size(), 6u) << row.what;
            // The tests are the graded machine's, named by their cases alone.
            EXPECT_EQ(json["tests"][0]["name"], ex.Cases[0].Name) << row.what;
            // The result of the search is used directly, so graded has to name a machine of the
            // same row.
            const MachineResult& graded = *std::find_if(row.submission.begin(), row.submission.end(),
                                                        [&](const MachineResult& m) { return m.Name == row.graded; });
            for (size_t i = 0; i < 6; ++i)
                EXPECT_EQ(json["tests"][i]["status"], graded.Cases[i].Passed ? "passed" : "failed") << row.what << i;
        } else {
            ASSERT_EQ(json["tests"].size(), 1u) << row.what;
            EXPECT_EQ(json["tests"][0]["name"], "чтение файла машины");
        }
    }
}

}  // namespace
