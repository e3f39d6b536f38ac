#include "SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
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

// Every byte written, at the file's position or, when `at` is given, from
// there on; a write that makes no progress fails with EIO.
bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> at = std::nullopt)
{
    while (!bytes.empty()) {
        const ssize_t n = at ? ::pwrite(fd, bytes.data(), bytes.size(), *at) : ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
        if (at)
            *at += n;
    }
    return true;
}

// This computer's name as it goes into a file name: letters, digits, '.',
// '-' and '_' only, and not too long for the name to fit beside the file's.
const std::string& ThisHost()
{
    static const std::string host = [] {
        char name[256] = {};
        std::string out;
        if (::gethostname(name, sizeof name - 1) == 0)
            out = name;
        for (char& c : out) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '.' || c == '-' || c == '_';
            if (!plain)
                c = '_';
        }
        out.resize(std::min<size_t>(out.size(), 64));
        return out.empty() ? std::string("localhost") : out;
    }();
    return host;
}

// A computer's name in 17 characters, for a file whose name leaves no room
// for the whole one.
std::string HostDigest(const std::string& host)
{
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char c : host) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "h";
    for (int shift = 60; shift >= 0; shift -= 4)
        out += kHex[(hash >> shift) & 15];
    return out;
}

bool IsThisHost(const std::string& token) { return token == ThisHost() || token == HostDigest(ThisHost()); }

long ProcessNumber(const std::string& digits)
{
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos ||
        digits[0] == '0')
        return 0;
    return std::strtol(digits.c_str(), nullptr, 10);
}

struct Saver {
    long Pid = 0;      // 0: `name` is no temporary of the file
    std::string Host;  // empty for the older name, which tells no computer
};

// Whose temporary `name` is: "BASE.saving-HOST-PID", or the older "BASE.saving-PID".
Saver SaverOf(const std::string& name, const std::string& base)
{
    const std::string prefix = base + std::string(kSaving);
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return {};
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.rfind('-');
    if (dash == std::string::npos)
        return {ProcessNumber(rest), {}};
    if (dash == 0)
        return {};
    const long pid = ProcessNumber(rest.substr(dash + 1));
    return pid == 0 ? Saver{} : Saver{pid, rest.substr(0, dash)};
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

std::string SaveLeftoverName(const std::string& path, long pid, const std::string& host)
{
    // A file name is at most 255 bytes: a long one gets the host's digest.
    constexpr size_t kMaxName = 255;
    const std::string tail = "-" + std::to_string(pid);
    const size_t plain = BaseOf(path).size() + kSaving.size() + host.size() + tail.size();
    return path + std::string(kSaving) + (plain <= kMaxName ? host : HostDigest(host)) + tail;
}

std::string SaveLeftoverName(const std::string& path, long pid) { return SaveLeftoverName(path, pid, ThisHost()); }

void RemoveSaveLeftovers(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string base = BaseOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const long self = static_cast<long>(::getpid());
    // A save on a folder shared over the network writes its temporary for
    // as long as the network takes; an hour unchanged is long gone.
    constexpr std::time_t kOldNameQuiet = 3600;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const Saver saver = SaverOf(name, base);
        if (saver.Pid == 0 || (saver.Pid == self && IsThisHost(saver.Host)))
            continue;
        // Another computer's process cannot be asked about from here.
        if (!saver.Host.empty() && !IsThisHost(saver.Host))
            continue;
        // A process that still runs may be renaming it this instant.
        if (::kill(static_cast<pid_t>(saver.Pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat info {};
        const std::string whole = folder + "/" + name;
        if (::lstat(whole.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (saver.Host.empty() && std::time(nullptr) - info.st_mtime < kOldNameQuiet)
            continue;
        ::unlink(whole.c_str());
    }
    ::closedir(dir);
}

namespace {

// A device or a pipe: its bytes go where it stands, and it has no old
// content to keep. A pipe with no reader is refused rather than waited on.
SaveOutcome WriteToDevice(const std::string& path, std::string_view bytes)
{
    SaveOutcome out;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        out.Error = errno;
        return out;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    out.Began = true;
    bool written = WriteAll(fd, bytes);
    int error = errno;
    // A device that keeps nothing (a pipe, a terminal) has nothing to sync.
    if (written && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
        written = false;
        error = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        out.Error = error != 0 ? error : EIO;
    return out;
}

// A file that stays where it is: it grows to the new length first, so that
// running out of room fails while the old bytes are all still there; only
// then are they written over.
SaveOutcome WriteInPlace(const std::string& path, std::string_view bytes)
{
    SaveOutcome out;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        out.Error = errno;
        return out;
    }
    const auto fail = [&](int error) {
        ::close(fd);
        out.Error = error != 0 ? error : EIO;
        return out;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(errno);
    out.Began = true;
    const auto old = static_cast<size_t>(info.st_size);
    if (bytes.size() > old) {
        if (!WriteAll(fd, bytes.substr(old), static_cast<off_t>(old)) || ::fsync(fd) != 0) {
            const int error = errno;
            // Back to the old length: the old bytes were not touched.
            if (::ftruncate(fd, static_cast<off_t>(old)) != 0 || ::fsync(fd) != 0)
                out.Cut = true;
            return fail(error);
        }
    }
    out.Cut = true;
    if (!WriteAll(fd, bytes.substr(0, std::min(old, bytes.size())), off_t{0}))
        return fail(errno);
    if (bytes.size() < old && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        out.Error = errno != 0 ? errno : EIO;
        return out;
    }
    out.Cut = false;
    return out;
}

}  // namespace

SaveOutcome ReplaceFile(const std::string& given, std::string_view bytes)
{
    SaveOutcome out;
    const auto fail = [&](int error) {
        out.Error = error != 0 ? error : EIO;
        return out;
    };
    // Renaming over a device would put a file in its place (as root, over
    // /dev/null); /dev/stdout links to a pipe that has no path of its own.
    struct stat target {};
    if (::stat(given.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
        if (::access(given.c_str(), W_OK) != 0)
            return fail(errno);
        return WriteToDevice(given, bytes);
    }
    const std::string path = ThroughLinks(given);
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
    if (fd < 0) {
        // A folder that lets its files be changed but nothing be added.
        if (exists && (errno == EACCES || errno == EPERM))
            return WriteInPlace(path, bytes);
        return fail(errno);
    }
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
