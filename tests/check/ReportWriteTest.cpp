// Every report file turing-check writes, for one machine and for a class,
// with writes that fail in the checker's own process: told on the error
// output with the reason, exit code 2, the old report byte for byte, and
// nothing left beside it.
#include "FailingWrites.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Report {
    const char* Option;
    const char* File;
    const char* What;  // as the message names it
};

constexpr Report kReports[] = {
    {"--junit", "report.xml", "отчёт JUnit"},
    {"--csv", "gradebook.csv", "ведомость CSV"},
    {"--gradescope", "results.json", "результаты Gradescope"},
    {"--html", "report.html", "отчёт HTML"},
};

const std::string kOld = "the old report\n";

class ReportWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("report-writes-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "in" / "class");
        fs::create_directories(dir_ / "out");
        // Readable by nobody too, who runs the checker as root's stand-in.
        fs::permissions(dir_, fs::perms(0755));
        const fs::path examples = TM_EXAMPLES_DIR;
        fs::copy_file(examples / "increment.toml", dir_ / "in" / "increment.toml");
        fs::copy_file(examples / "increment-model.vx0", dir_ / "in" / "one.vx0");
        fs::copy_file(examples / "increment-model.vx0", dir_ / "in" / "class" / "a.vx0");
        fs::copy_file(examples / "parity-model.vx0", dir_ / "in" / "class" / "b.vx0");
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
    }
    void TearDown() override
    {
        fs::permissions(dir_ / "out", fs::perms(0755));
        fs::remove_all(dir_);
    }

    std::string Out(const char* name) const { return (dir_ / "out" / name).string(); }
    std::string OutFolder() const { return (dir_ / "out").string(); }

    // The checker with the report asked for, over one machine or a class.
    std::vector<std::string> Command(const Report& report, bool classOfMachines) const
    {
        const std::string in = (dir_ / "in").string();
        return {TM_TURING_CHECK, report.Option, Out(report.File), in + "/increment.toml",
                classOfMachines ? in + "/class" : in + "/one.vx0"};
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path dir_;
};

// Each report is written when nothing fails, so that a failure below is the limit's.
TEST_F(ReportWrites, EveryReportIsWrittenWhenNothingFails)
{
    for (const bool classOfMachines : {false, true}) {
        for (const Report& report : kReports) {
            SCOPED_TRACE(std::string(report.Option) + (classOfMachines ? " for a class" : " for one machine"));
            Write(Out(report.File), kOld);
            const ChildRun run = RunChild(Command(report, classOfMachines));
            EXPECT_EQ(run.Stderr, "");
            EXPECT_NE(Read(Out(report.File)), kOld);
            EXPECT_GT(Read(Out(report.File)).size(), 64u);
            fs::remove(Out(report.File));
        }
    }
}

// Past a file-size limit, in a folder that takes new files (the report is
// replaced) and in one that does not (written where it stands, growing first).
TEST_F(ReportWrites, AReportThatFailsToBeWrittenIsToldAndKeepsTheOldOne)
{
    for (const bool locked : {false, true}) {
        for (const bool classOfMachines : {false, true}) {
            for (const Report& report : kReports) {
                SCOPED_TRACE(std::string(report.Option) + (classOfMachines ? " for a class" : " for one machine") +
                             (locked ? " in a locked folder" : ""));
                const std::string path = Out(report.File);
                Write(path, kOld);
                ChildRun run;
                {
                    std::optional<LockedFolder> lock;
                    if (locked)
                        lock.emplace(OutFolder(), std::vector{path}, false);
                    run = RunChild(Command(report, classOfMachines), ChildLimits{32, locked});
                }
                EXPECT_EQ(run.ExitCode, 2);
                EXPECT_EQ(run.Stderr, "turing-check: не удалось записать " + std::string(report.What) + " в " + path +
                                          ": файл слишком большой\n");
                EXPECT_EQ(Read(path), kOld);
                EXPECT_EQ(NamesIn(OutFolder()), std::set<std::string>{report.File});
                fs::remove(path);
            }
        }
    }
}

// A report in a folder that takes no new file, longer than the limit
// already: written over where it stands, it is cut, and that is said.
TEST_F(ReportWrites, AReportCutWhereItStandsIsToldAsDamaged)
{
    for (const Report& report : kReports) {
        SCOPED_TRACE(report.Option);
        const std::string path = Out(report.File);
        Write(path, std::string(100000, 'o'));
        ChildRun run;
        {
            LockedFolder lock(OutFolder(), std::vector{path}, false);
            run = RunChild(Command(report, true), ChildLimits{32, true});
        }
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Stderr, "turing-check: не удалось записать " + std::string(report.What) + " в " + path +
                                  ": файл слишком большой, файл записан не полностью и испорчен\n");
        EXPECT_EQ(NamesIn(OutFolder()), std::set<std::string>{report.File});
        fs::remove(path);
    }
}

// A folder that takes no new file: a report not there before is refused, and none is made.
TEST_F(ReportWrites, ALockedFolderTakesNoNewReport)
{
    for (const Report& report : kReports) {
        SCOPED_TRACE(report.Option);
        ChildRun run;
        {
            LockedFolder lock(OutFolder(), std::vector<std::string>{}, false);
            run = RunChild(Command(report, true), ChildLimits{RLIM_INFINITY, true});
        }
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Stderr, "turing-check: не удалось записать " + std::string(report.What) + " в " +
                                  Out(report.File) + ": нет доступа\n");
        EXPECT_TRUE(NamesIn(OutFolder()).empty());
    }
}

}  // namespace
