#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Why a file named by the user could not be read.
enum class FileProblem {
    None,
    Missing,       // nothing by that name
    DanglingLink,  // a link to nothing
    LinkLoop,      // links that lead round to themselves
    NoAccess,
    Folder,
    NotRegular,  // a pipe, a device or a socket
    TooLarge,
    ReadFailed,
};

struct FileReading {
    std::optional<std::string> Bytes;
    FileProblem Problem = FileProblem::None;
};

// The whole of a regular file of at most maxBytes. The file is opened
// without waiting and read only when it is a regular file: a pipe would
// hold the reader for ever and a device would never end.
FileReading ReadRegularFile(const std::filesystem::path& path, int64_t maxBytes);

// What is wrong, in Russian, as a phrase to follow a file's name: "не найден",
// "нет доступа", "не файл машины (папка)"... `of` names what the file should
// have been ("машины", "задания"); maxBytes is the limit of a file too large.
std::string FileProblemText(FileProblem problem, const std::string& of, int64_t maxBytes);

// Why nothing can be read at path (FileProblem::None when something can),
// told by the error of a failed open.
FileProblem ProblemOfOpenError(const std::filesystem::path& path, int error);
