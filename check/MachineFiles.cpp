#include "MachineFiles.h"

#include "Exercise.h"
#include "InputFile.h"
#include "MachineFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsMachineName(const fs::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".vx0";
}

std::string Problem(const std::string& arg, const std::error_code& ec)
{
    return arg + ": " + FileProblemText(ProblemOfOpenError(arg, ec.value()), "машины", kMaxMachineFileBytes);
}

// The *.vx0 entries of a folder; every call with an error code, since one
// entry (a link that loops) must not end the whole batch.
void ListFolder(const std::string& arg, MachineFileList& out)
{
    std::error_code ec;
    fs::directory_iterator it(arg, ec);
    std::vector<std::string> inFolder;
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (IsMachineName(it->path()) && !it->is_directory(entryError))
            inFolder.push_back(it->path().string());
    }
    if (ec) {
        out.Errors.push_back(Problem(arg, ec));
        return;
    }
    std::sort(inFolder.begin(), inFolder.end());
    out.Files.insert(out.Files.end(), inFolder.begin(), inFolder.end());
}

}  // namespace

MachineFileList ListMachineFiles(const std::vector<std::string>& args)
{
    MachineFileList out;
    for (const auto& arg : args) {
        std::error_code ec;
        const fs::file_status status = fs::status(arg, ec);
        if (status.type() == fs::file_type::not_found || (ec && status.type() == fs::file_type::none)) {
            // Nothing by that name, a link to nothing, a loop of links.
            out.Errors.push_back(Problem(arg, ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)));
        } else if (status.type() == fs::file_type::directory) {
            ListFolder(arg, out);
        } else {
            out.Files.push_back(arg);
        }
    }
    return out;
}
