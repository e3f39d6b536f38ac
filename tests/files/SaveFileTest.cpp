// Replacing a file on disk: the new bytes or the old file, the permissions
// kept, and no temporary left beside it, not even by a save that was killed.
#include "SaveFile.h"

#include "FailingWrites.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("save-file-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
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
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }
    // A process that has ended: what a save killed at any instant leaves as its number.
    static long DeadProcess()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return static_cast<long>(child);
    }

    fs::path dir_;
};

TEST_F(SaveFile, ANewFileAndAReplacedOneHoldTheBytesAndNothingIsLeftBeside)
{
    const std::string path = Path("m.vx0");
    SaveOutcome out = ReplaceFile(path, "first");
    EXPECT_EQ(out.Error, 0);
    EXPECT_EQ(Read(path), "first");
    ::chmod(path.c_str(), 0640);
    out = ReplaceFile(path, std::string(100000, 'x'));
    EXPECT_EQ(out.Error, 0);
    EXPECT_EQ(Read(path), std::string(100000, 'x'));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);  // the file's permissions stay
    EXPECT_EQ(Names(), std::set<std::string>{"m.vx0"});
}

// Saving through a link writes the file it points to, as it would be edited
// in place: the link stays, and so does a chain of them.
TEST_F(SaveFile, ALinkIsSavedThroughToItsFile)
{
    fs::create_directories(dir_ / "real");
    Write(Path("real/m.vx0"), "old");
    fs::create_symlink("real/m.vx0", dir_ / "near.vx0");
    fs::create_symlink(dir_ / "near.vx0", dir_ / "far.vx0");
    ASSERT_EQ(ReplaceFile(Path("far.vx0"), "new").Error, 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "far.vx0"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "near.vx0"));
    EXPECT_EQ(Read(Path("real/m.vx0")), "new");
    EXPECT_EQ(Names(), (std::set<std::string>{"far.vx0", "near.vx0", "real"}));
    // A link to nothing yet makes the file it names.
    fs::create_symlink("real/new.vx0", dir_ / "ahead.vx0");
    ASSERT_EQ(ReplaceFile(Path("ahead.vx0"), "made").Error, 0);
    EXPECT_EQ(Read(Path("real/new.vx0")), "made");
    EXPECT_TRUE(fs::is_symlink(dir_ / "ahead.vx0"));
}

// A save killed after its temporary got its name and before the rename
// leaves a whole copy named SaveLeftoverName(file, its process); the next
// save of that file removes it. A live process's temporary may be renamed
// this instant and stays, and so does every other file.
TEST_F(SaveFile, ALeftoverOfAKilledSaveIsRemovedByTheNextSave)
{
    const std::string path = Path("m.vx0");
    Write(path, "old");
    const long dead = DeadProcess();
    const std::string leftover = SaveLeftoverName(path, dead);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(leftover.rfind(path + ".saving-", 0), 0u) << leftover;
    EXPECT_EQ(leftover.substr(leftover.size() - std::to_string(dead).size() - 1), "-" + std::to_string(dead));
    if (std::string(host).find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_") ==
        std::string::npos && host[0] != '\0') {
        EXPECT_EQ(leftover, SaveLeftoverName(path, dead, host));
    }
    Write(leftover, "a whole copy");
    const std::string live = SaveLeftoverName(path, static_cast<long>(::getppid()));
    Write(live, "being renamed");
    const std::string otherFile = SaveLeftoverName(Path("other.vx0"), dead);
    Write(otherFile, "another file's");
    for (const char* name : {"m.vx0.backup", "m.vx0.saving-", "m.vx0.saving-12x", "m.vx0.saving-007", "m.vx0.AbCdEf"})
        Write(Path(name), "the user's");
    fs::create_directory(SaveLeftoverName(path, DeadProcess()));  // not a file

    ASSERT_EQ(ReplaceFile(path, "new").Error, 0);
    EXPECT_EQ(Read(path), "new");
    std::set<std::string> names = Names();
    EXPECT_EQ(names.count(fs::path(leftover).filename().string()), 0u);
    EXPECT_EQ(names.count(fs::path(live).filename().string()), 1u);
    EXPECT_EQ(names.count(fs::path(otherFile).filename().string()), 1u);
    for (const char* name : {"m.vx0.backup", "m.vx0.saving-", "m.vx0.saving-12x", "m.vx0.saving-007", "m.vx0.AbCdEf"})
        EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_EQ(names.size(), 9u);
}

// A folder shared by several computers (a class share over NFS): a process
// number means something only on its own computer, so another computer's
// temporary stays, whatever its number, while this one's of a process that
// is gone goes. A temporary of the older name, which tells no computer, goes
// only once it has not changed for an hour.
TEST_F(SaveFile, OnlyThisComputersLeftoversOfEndedSavesAreRemoved)
{
    const std::string path = Path("m.vx0");
    Write(path, "old");
    const long dead = DeadProcess();
    const std::string mine = SaveLeftoverName(path, dead);
    const std::string others = SaveLeftoverName(path, dead, "another-computer.example");
    const std::string othersLive = SaveLeftoverName(path, static_cast<long>(::getpid()), "another-computer");
    const std::string oldFresh = path + ".saving-" + std::to_string(dead);
    const std::string oldStale = path + ".saving-" + std::to_string(DeadProcess());
    for (const std::string& name : {mine, others, othersLive, oldFresh, oldStale})
        Write(name, "a whole copy");
    const timespec twoHoursAgo[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, oldStale.c_str(), twoHoursAgo, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, others.c_str(), twoHoursAgo, 0), 0);

    ASSERT_EQ(ReplaceFile(path, "new").Error, 0);
    const auto name = [](const std::string& p) { return fs::path(p).filename().string(); };
    EXPECT_EQ(Names(), (std::set<std::string>{"m.vx0", name(others), name(othersLive), name(oldFresh)}));
    EXPECT_EQ(Read(others), "a whole copy");
}

// A long file name leaves no room for the computer's whole name beside it:
// the temporary takes a digest of it, and is still told from another's.
TEST_F(SaveFile, ALongFileNameIsSavedAndItsLeftoversToldApart)
{
    const std::string path = Path(std::string(218, 'n') + ".vx0");  // 222 bytes
    Write(path, "old");
    const long dead = DeadProcess();
    const std::string mine = SaveLeftoverName(path, dead);
    const std::string others = SaveLeftoverName(path, dead, "another-computer.example");
    EXPECT_LE(fs::path(mine).filename().string().size(), 255u);
    EXPECT_NE(fs::path(mine).filename(), fs::path(others).filename());
    Write(mine, "a whole copy");
    Write(others, "a whole copy");
    ASSERT_EQ(ReplaceFile(path, "new").Error, 0);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Names(), (std::set<std::string>{fs::path(path).filename().string(), fs::path(others).filename().string()}));
}

// Saves killed at every instant of their course, from the first byte to the
// rename: the file is always the old one or the new one, whole, and the next
// save leaves it alone in its folder.
TEST_F(SaveFile, AKillAtAnyInstantLeavesTheOldOrTheNewFileAndTheNextSaveNothingElse)
{
    const std::string path = Path("m.vx0");
    const std::string old(1 << 20, 'o');
    const std::string fresh(1 << 20, 'n');
    Write(path, old);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;)
                ReplaceFile(path, fresh);
        }
        ::usleep(static_cast<useconds_t>(200 + 97 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = Read(path);
        EXPECT_TRUE(now == old || now == fresh) << "round " << round << ": " << now.size() << " bytes";
        ASSERT_EQ(ReplaceFile(path, old).Error, 0);
        EXPECT_EQ(Names(), std::set<std::string>{"m.vx0"}) << "round " << round;
    }
}

// A write that fails keeps the old file whole and leaves nothing beside it;
// a folder that is not there is told before anything is written.
TEST_F(SaveFile, AFailedSaveKeepsTheOldFileAndLeavesNothing)
{
    const std::string path = Path("m.vx0");
    Write(path, "old");
    {
        SaveOutcome out;
        {
            FileSizeLimit limit(1000);
            out = ReplaceFile(path, std::string(5000, 'y'));
        }
        EXPECT_EQ(out.Error, EFBIG);
        EXPECT_TRUE(out.Began);
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"m.vx0"});

    const SaveOutcome missing = ReplaceFile(Path("missing/m.vx0"), "x");
    EXPECT_EQ(missing.Error, ENOENT);
    EXPECT_FALSE(missing.Began);
    const SaveOutcome folder = ReplaceFile(dir_.string(), "x");
    EXPECT_EQ(folder.Error, EISDIR);
}

// A file made read-only is refused as it is, with nothing written beside it
// (root may write any file, so there the refusal cannot be seen).
TEST_F(SaveFile, AReadOnlyFileIsNotReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file";
    const std::string path = Path("m.vx0");
    Write(path, "old");
    ::chmod(path.c_str(), 0444);
    const SaveOutcome out = ReplaceFile(path, "new");
    EXPECT_EQ(out.Error, EACCES);
    EXPECT_FALSE(out.Began);
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"m.vx0"});
}

// A device or a pipe is written where it stands: a rename over it would put
// a file in its place (as root, in place of /dev/null). A pipe that nobody
// reads is refused at once rather than waited on.
TEST_F(SaveFile, ADeviceOrAPipeIsWrittenWhereItStands)
{
    EXPECT_EQ(ReplaceFile("/dev/null", "nothing").Error, 0);
    const SaveOutcome full = ReplaceFile("/dev/full", "nothing");
    EXPECT_EQ(full.Error, ENOSPC);
    EXPECT_FALSE(full.Cut);
    for (const char* device : {"/dev/null", "/dev/full"}) {
        struct stat info {};
        ASSERT_EQ(::stat(device, &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << device;
    }

    const std::string pipe = Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_EQ(ReplaceFile(pipe, "unread").Error, ENXIO);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(ReplaceFile(pipe, "read").Error, 0);
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 4);
    EXPECT_EQ(std::string(got), "read");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(Names(), std::set<std::string>{"pipe"});
}

// In a folder that takes no new file, a file that may be written is written
// where it stands: it grows first, so a size limit leaves the old bytes
// whole; one that already stands past the limit is cut, and says so.
TEST_F(SaveFile, AFileInALockedFolderIsWrittenWhereItStands)
{
    const std::string path = Path("m.vx0");
    const auto saveLocked = [&](const std::string& bytes, rlim_t limit) {
        LockedFolder locked(dir_.string(), path);
        FileSizeLimit size(limit);
        return ReplaceFile(path, bytes);
    };
    Write(path, "old");
    SaveOutcome out = saveLocked(std::string(3000, 'n'), RLIM_INFINITY);
    EXPECT_EQ(out.Error, 0);
    EXPECT_EQ(Read(path), std::string(3000, 'n'));
    out = saveLocked("short", RLIM_INFINITY);
    EXPECT_EQ(out.Error, 0);
    EXPECT_EQ(Read(path), "short");

    out = saveLocked(std::string(3000, 'g'), 1000);
    EXPECT_EQ(out.Error, EFBIG);
    EXPECT_FALSE(out.Cut);
    EXPECT_EQ(Read(path), "short");

    Write(path, std::string(5000, 'o'));
    out = saveLocked(std::string(3000, 'c'), 1000);
    EXPECT_EQ(out.Error, EFBIG);
    EXPECT_TRUE(out.Cut);
    EXPECT_EQ(Names(), std::set<std::string>{"m.vx0"});

    // A new file cannot be made there at all.
    out = [&] {
        LockedFolder locked(dir_.string(), std::vector<std::string>{});
        return ReplaceFile(Path("new.vx0"), "x");
    }();
    EXPECT_EQ(out.Error, EACCES);
    EXPECT_EQ(Names(), std::set<std::string>{"m.vx0"});
}

}  // namespace
