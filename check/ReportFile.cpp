#include "ReportFile.h"

#include "CheckTexts.h"

#ifndef __EMSCRIPTEN__
#include "SaveFile.h"
#endif

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

std::string WriteErrorText(int error)
{
    switch (error) {
    case ENOSPC: return "нет места на диске";
    case EDQUOT: return "превышена дисковая квота";
    case EACCES:
    case EPERM: return "нет доступа";
    case ENOENT:
    case ENOTDIR: return "папка не найдена";
    case EISDIR: return "это папка";
    case EROFS: return "диск только для чтения";
    case EFBIG: return "файл слишком большой";
    case EPIPE: return "вывод закрыт";
    case EIO: return "ошибка ввода-вывода";
    default: return "ошибка записи (код " + std::to_string(error) + ")";
    }
}

std::string WriteReportFile(const std::string& path, std::string_view text)
{
#ifndef __EMSCRIPTEN__
    // As every file the programs write: the old report stays whole until the
    // new one is complete; a device or a pipe (/dev/stdout) is written where
    // it stands.
    const SaveOutcome saved = ReplaceFile(path, text);
    if (saved.Error == 0)
        return {};
    if (saved.Cut)
        return WriteErrorText(saved.Error) + ReportCutText();
    return WriteErrorText(saved.Error);
#else
    // The page writes no report files and has no replacing save: its tests
    // write into Node's file system as it stands.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return WriteErrorText(errno);
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            const int error = put < 0 ? errno : EIO;
            ::close(fd);
            return WriteErrorText(error);
        }
        text.remove_prefix(static_cast<size_t>(put));
    }
    if (::close(fd) != 0)
        return WriteErrorText(errno);
    return {};
#endif
}
