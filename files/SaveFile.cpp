#include "SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

constexpr std::string_view kSaving = ".saving-";

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The process whose temporary `name` is, or 0 when it is no temporary of `base`.
long SaverOf(const std::string& name, const std::string& base)
{
    const std::string prefix = base + std::string(kSaving);
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0')
        return 0;
    return std::strtol(digits.c_str(), nullptr, 10);
}

// The file a path names through its links: saving over a link writes the
// file it points to and leaves the link a link. A loop, or links too deep,
// is saved as the path itself.
std::string ThroughLinks(std::string path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size())
            return path;
        target.resize(static_cast<size_t>(n));
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

}  // namespace

std::string SaveLeftoverName(const std::string& path, long pid) { return path + std::string(kSaving) + std::to_string(pid); }

void RemoveSaveLeftovers(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string base = BaseOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long pid = SaverOf(name, base);
        if (pid == 0 || pid == self)
            continue;
        // A process that still runs may be renaming it this instant.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat info {};
        const std::string whole = folder + "/" + name;
        if (::lstat(whole.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(whole.c_str());
    }
    ::closedir(dir);
}

SaveOutcome ReplaceFile(const std::string& given, std::string_view bytes)
{
    SaveOutcome out;
    const std::string path = ThroughLinks(given);
    const auto fail = [&](int error) {
        out.Error = error != 0 ? error : EIO;
        return out;
    };
    const std::string folder = FolderOf(path);
    const std::string named = SaveLeftoverName(path, static_cast<long>(::getpid()));
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return fail(EISDIR);
    // A file the user has made read-only is not replaced behind its back.
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return fail(errno);
    RemoveSaveLeftovers(path);

    // Unnamed until complete: a kill while it is written leaves nothing. It
    // gets its name through /proc; without /proc, or where the file system
    // has no unnamed files, it is named from the start.
    bool unnamed = ::access("/proc/self/fd", X_OK) == 0;
    int fd = unnamed ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, exists ? 0600 : 0666) : -1;
    if (!unnamed || (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))) {
        unnamed = false;
        ::unlink(named.c_str());  // an earlier process of this number, long gone
        fd = ::open(named.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, exists ? 0600 : 0666);
    }
    if (fd < 0)
        return fail(errno);
    out.Began = true;
    const auto abandon = [&](int error) {
        ::close(fd);
        if (!unnamed)
            ::unlink(named.c_str());
        return fail(error);
    };
    if (!WriteAll(fd, bytes))
        return abandon(errno);
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0)
        return abandon(errno);
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        ::unlink(named.c_str());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return abandon(errno);
        unnamed = false;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(named.c_str());
        return fail(error);
    }
    if (::rename(named.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(named.c_str());
        return fail(error);
    }
    // The rename itself on the disk too.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return out;
}
