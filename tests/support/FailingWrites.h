#pragma once

// Writes that fail, for the tests of every kind of saved file: a file-size
// limit (writes past it fail with EFBIG, for every user, root included), a
// folder that takes no new file, and a program run in a child process under
// either.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <set>
#include <string>
#include <vector>

// While it lives, this process may not make a file longer than `bytes`;
// SIGXFSZ is ignored, so that the write fails and says so rather than the
// process being ended.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// The unprivileged user that root becomes to meet a folder's rights.
constexpr uid_t kNobody = 65534;

// Root may write anywhere: for a while the process is "nobody", as far as
// the files can tell, and may become root again (its saved user stays root).
inline void BecomeNobody()
{
    EXPECT_EQ(setresgid(kNobody, kNobody, 0), 0);
    EXPECT_EQ(setresuid(kNobody, kNobody, 0), 0);
}

inline void BecomeRootAgain()
{
    EXPECT_EQ(setresuid(0, 0, 0), 0);
    EXPECT_EQ(setresgid(0, 0, 0), 0);
}

// A folder where nothing can be added or removed while its files stay
// writable, as a class folder of students' files. With inProcess, and as
// root, the process is "nobody" while it lives; a child process becomes
// nobody itself (RunChild).
class LockedFolder {
public:
    LockedFolder(const std::string& folder, const std::vector<std::string>& files, bool inProcess = true)
        : folder_(folder)
    {
        for (const std::string& file : files)
            chmod(file.c_str(), 0666);
        chmod(folder_.c_str(), 0555);
        if (inProcess && geteuid() == 0) {
            asRoot_ = true;
            BecomeNobody();
        }
    }
    LockedFolder(const std::string& folder, const std::string& file) : LockedFolder(folder, std::vector{file}) {}
    ~LockedFolder()
    {
        if (asRoot_)
            BecomeRootAgain();
        chmod(folder_.c_str(), 0755);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

private:
    std::string folder_;
    bool asRoot_ = false;
};

// Every name in a folder, hidden ones too: what a save left beside its file.
inline std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

// How a child process ran.
struct ChildRun {
    int ExitCode = -1;  // -1 when it did not end by itself
    std::string Stderr;
};

// What the child meets besides its arguments.
struct ChildLimits {
    rlim_t FileSize = RLIM_INFINITY;  // its file-size limit, SIGXFSZ ignored
    bool AsNobody = false;            // as root, the child runs as nobody
};

// Runs a program in a child process with the limits set in that process
// alone (the test's own output is not limited), and reads its error output.
inline ChildRun RunChild(const std::vector<std::string>& argv, const ChildLimits& limits = {})
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (limits.AsNobody && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                                                  setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(126);
        std::signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limits.FileSize;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        run.Stderr.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.ExitCode = WEXITSTATUS(status);
    return run;
}
