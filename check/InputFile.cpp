#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

FileProblem ProblemOfOpenError(const std::filesystem::path& path, int error)
{
    switch (error) {
    case 0: return FileProblem::None;
    case ENOENT:
    case ENOTDIR: {
        struct stat link {};
        return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) ? FileProblem::DanglingLink
                                                                          : FileProblem::Missing;
    }
    case ELOOP: return FileProblem::LinkLoop;
    case EACCES:
    case EPERM: return FileProblem::NoAccess;
    case EISDIR: return FileProblem::Folder;
    case ENXIO:
    case ENODEV: return FileProblem::NotRegular;  // a socket, or a device without a driver
    default: return FileProblem::ReadFailed;
    }
}

FileReading ReadRegularFile(const std::filesystem::path& path, int64_t maxBytes)
{
    FileReading out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.Problem = ProblemOfOpenError(path, errno);
        return out;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        out.Problem = FileProblem::ReadFailed;
    } else if (S_ISDIR(info.st_mode)) {
        out.Problem = FileProblem::Folder;
    } else if (!S_ISREG(info.st_mode)) {
        out.Problem = FileProblem::NotRegular;
    } else if (info.st_size > maxBytes) {
        out.Problem = FileProblem::TooLarge;
    } else {
        // The size may change while the file is read; the limit holds anyway.
        std::string bytes;
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
            if (static_cast<int64_t>(bytes.size()) + got > maxBytes)
                break;
            bytes.append(buffer, static_cast<size_t>(got));
        }
        if (got == 0)
            out.Bytes = std::move(bytes);
        else
            out.Problem = got > 0 ? FileProblem::TooLarge : FileProblem::ReadFailed;
    }
    ::close(fd);
    return out;
}

std::string FileProblemText(FileProblem problem, const std::string& of, int64_t maxBytes)
{
    const std::string notA = "не файл " + of + " (";
    switch (problem) {
    case FileProblem::None: return "";
    case FileProblem::Missing: return "не найден";
    case FileProblem::DanglingLink: return "ссылка на несуществующий файл";
    case FileProblem::LinkLoop: return "ссылки замкнуты в петлю";
    case FileProblem::NoAccess: return "нет доступа";
    case FileProblem::Folder: return notA + "папка)";
    case FileProblem::NotRegular: return notA + "канал или устройство)";
    case FileProblem::TooLarge: return notA + "больше " + std::to_string(maxBytes / (1024 * 1024)) + " МБ)";
    case FileProblem::ReadFailed: return "ошибка чтения";
    }
    return "";
}
