// Paths a user may give the checker: what reads, and what is told of the
// rest; and report files that cannot be written.
#include "Exercise.h"
#include "InputFile.h"
#include "MachineFiles.h"
#include "ReportFile.h"
#include "FailingWrites.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class Paths : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("tm-paths-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Make(const std::string& name, const std::string& text = "abc")
    {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(Paths, EachKindOfPathIsReadOrToldApart)
{
    Make("file", "abc");
    Make("big", std::string(2048, 'x'));
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    fs::create_symlink("nothing", dir_ / "dangling");
    fs::create_symlink("loop", dir_ / "loop");
    fs::create_symlink("file", dir_ / "link");
    const struct {
        std::string path;
        FileProblem problem;
    } paths[] = {
        {"file", FileProblem::None},
        {"link", FileProblem::None},
        {"missing", FileProblem::Missing},
        {"missing/file", FileProblem::Missing},
        {"file/inside", FileProblem::Missing},  // a file where a folder should be
        {"dangling", FileProblem::DanglingLink},
        {"loop", FileProblem::LinkLoop},
        {"folder", FileProblem::Folder},
        {"pipe", FileProblem::NotRegular},  // opened without waiting for a writer
        {"/dev/zero", FileProblem::NotRegular},  // a device that never ends
        {"big", FileProblem::TooLarge},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        const FileReading r = ReadRegularFile(p.path[0] == '/' ? fs::path(p.path) : dir_ / p.path, 1024);
        EXPECT_EQ(r.Problem, p.problem);
        EXPECT_EQ(r.Bytes.has_value(), p.problem == FileProblem::None);
    }
    EXPECT_EQ(ReadRegularFile(dir_ / "file", 3).Bytes, "abc");  // the limit itself still reads
}

// The exercise is read as machine files are, with a limit of its own.
TEST_F(Paths, AnExerciseFileIsReadWithinItsLimit)
{
    const fs::path big = Make("big.toml");
    fs::resize_file(big, kMaxExerciseFileBytes + 1);  // sparse: nothing is written
    ExerciseError error;
    EXPECT_FALSE(ReadExerciseFile(big, error));
    EXPECT_EQ(error.ToString(), big.string() + ": не файл задания (больше 8 МБ)");

    fs::create_directory(dir_ / "work");
    EXPECT_FALSE(ReadExerciseFile(dir_ / "work", error));  // the arguments swapped
    EXPECT_EQ(error.ToString(), (dir_ / "work").string() + ": не файл задания (папка)");

    fs::resize_file(big, kMaxExerciseFileBytes);
    EXPECT_EQ(ReadExerciseFile(big, error).value_or("").size(), static_cast<size_t>(kMaxExerciseFileBytes));
}

// Root reads a closed file; the case folders run turing-check as nobody for it.
TEST_F(Paths, AClosedFileIsNoAccess)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const fs::path closed = Make("closed");
    fs::permissions(closed, fs::perms::none);
    EXPECT_EQ(ReadRegularFile(closed, 1024).Problem, FileProblem::NoAccess);
}

TEST(FileProblemText, SaysWhatIsWrongInRussian)
{
    const struct {
        FileProblem problem;
        const char* text;
    } texts[] = {
        {FileProblem::Missing, "не найден"},
        {FileProblem::DanglingLink, "ссылка на несуществующий файл"},
        {FileProblem::LinkLoop, "ссылки замкнуты в петлю"},
        {FileProblem::NoAccess, "нет доступа"},
        {FileProblem::Folder, "не файл машины (папка)"},
        {FileProblem::NotRegular, "не файл машины (канал или устройство)"},
        {FileProblem::TooLarge, "не файл машины (больше 64 МБ)"},
        {FileProblem::ReadFailed, "ошибка чтения"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(FileProblemText(t.problem, "машины", 64 * 1024 * 1024), t.text);
}

// A folder lists its *.vx0 files whatever else it holds; an argument that
// names nothing is an error of the command line.
TEST_F(Paths, FoldersListTheirMachinesAndBadArgumentsAreErrors)
{
    fs::create_directory(dir_ / "class");
    std::ofstream(dir_ / "class" / "b.vx0") << "x";
    std::ofstream(dir_ / "class" / "A.VX0") << "x";
    std::ofstream(dir_ / "class" / "notes.txt") << "x";
    fs::create_symlink("loop.vx0", dir_ / "class" / "loop.vx0");  // listed: its check says what it is
    fs::create_symlink("nothing", dir_ / "class" / "dangling.vx0");
    fs::create_directory(dir_ / "class" / "sub.vx0");
    fs::create_symlink("nothing", dir_ / "dangling.vx0");
    fs::create_symlink("loop.vx0", dir_ / "loop.vx0");
    const std::string d = dir_.string() + "/";

    const MachineFileList list = ListMachineFiles(
        {d + "class", d + "missing", d + "one.vx0", d + "dangling.vx0", d + "loop.vx0", d + "missing/x.vx0"});
    EXPECT_EQ(list.Files, (std::vector<std::string>{d + "class/A.VX0", d + "class/b.vx0", d + "class/dangling.vx0",
                                                    d + "class/loop.vx0"}));
    EXPECT_EQ(list.Errors, (std::vector<std::string>{d + "missing: не найден", d + "one.vx0: не найден",
                                                     d + "dangling.vx0: ссылка на несуществующий файл",
                                                     d + "loop.vx0: ссылки замкнуты в петлю",
                                                     d + "missing/x.vx0: не найден"}));
}

TEST_F(Paths, AReportThatCannotBeWrittenSaysWhy)
{
    EXPECT_EQ(WriteReportFile((dir_ / "report.xml").string(), "<x/>\n"), "");
    std::ifstream in(dir_ / "report.xml");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<x/>\n");

    fs::create_directory(dir_ / "folder");
    const struct {
        std::string path;
        const char* why;
    } failures[] = {
        {"/dev/full", "нет места на диске"},
        {(dir_ / "missing" / "report.xml").string(), "папка не найдена"},
        {(dir_ / "folder").string(), "это папка"},
    };
    for (const auto& f : failures)
        EXPECT_EQ(WriteReportFile(f.path, "<x/>\n"), f.why) << f.path;
}

// A report whose write fails (here past a file-size limit, as on a full
// disk) leaves the old report whole and nothing beside it.
TEST_F(Paths, AReportThatFailsToWriteKeepsTheOldOne)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the page writes no report files and its file system has no size limit";
#endif
    const std::string path = (dir_ / "report.html").string();
    EXPECT_EQ(WriteReportFile(path, "old"), "");
    std::string why;
    {
        FileSizeLimit limit(1000);
        why = WriteReportFile(path, std::string(5000, 'y'));
    }
    EXPECT_EQ(why, "файл слишком большой");
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
