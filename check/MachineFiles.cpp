#include "MachineFiles.h"

#include "Exercise.h"
#include "ForeignMachine.h"
#include "MachineFile.h"
#include "MachineFormat.h"
#include "InputFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The files of the registry's readable formats by their names; of a format
// whose extension other files share (notes in .txt), only a file that reads so.
bool IsMachineName(const fs::path& path)
{
    for (const MachineFormat* format : MachineFormats()) {
        if (!format->Reads() || !format->TakesName(path.filename().string()))
            continue;
        if (!format->SharesExtension())
            return true;
        const FileReading head = ReadRegularFile(path, kMaxForeignFileBytes);
        return head.Bytes && format->LooksLike(*head.Bytes);
    }
    return false;
}

std::string Problem(const std::string& arg, const std::error_code& ec)
{
    return arg + ": " + FileProblemText(ProblemOfOpenError(arg, ec.value()), "машины", kMaxMachineFileBytes);
}

// The *.vx0 entries of a folder in name order, then, when recursive, those
// of its subfolders but hidden ones (.git, a teacher's .github), each in name
// order; every call with an error code, since one entry (a link that loops)
// must not end the whole batch. A link to a folder is not followed, so a
// link back up cannot loop.
void ListFolder(const std::string& arg, bool recursive, MachineFileList& out)
{
    std::error_code ec;
    fs::directory_iterator it(arg, ec);
    std::vector<std::string> inFolder;
    std::vector<std::string> below;
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        const bool link = it->is_symlink(entryError);
        if (it->is_directory(entryError)) {
            if (recursive && !link && it->path().filename().string().front() != '.')
                below.push_back(it->path().string());
        } else if (IsMachineName(it->path())) {
            inFolder.push_back(it->path().string());
        }
    }
    if (ec) {
        out.Errors.push_back(Problem(arg, ec));
        return;
    }
    std::sort(inFolder.begin(), inFolder.end());
    std::sort(below.begin(), below.end());
    out.Files.insert(out.Files.end(), inFolder.begin(), inFolder.end());
    for (const auto& folder : below)
        ListFolder(folder, recursive, out);
}

}  // namespace

MachineFileList ListMachineFiles(const std::vector<std::string>& args, bool recursive)
{
    MachineFileList out;
    for (const auto& arg : args) {
        std::error_code ec;
        const fs::file_status status = fs::status(arg, ec);
        if (status.type() == fs::file_type::not_found || (ec && status.type() == fs::file_type::none)) {
            // Nothing by that name, a link to nothing, a loop of links.
            out.Errors.push_back(Problem(arg, ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)));
        } else if (status.type() == fs::file_type::directory) {
            ListFolder(arg, recursive, out);
        } else {
            out.Files.push_back(arg);
        }
    }
    return out;
}
