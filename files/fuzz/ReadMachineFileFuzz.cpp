// Any bytes: the reader never reads outside its data, never loops or
// allocates without bound, and whatever it accepts writes back to a file that
// reads the same and loads into a document without throwing.
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineDocument.h"
#include "Messages.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void Broken(const char* what)
{
    fprintf(stderr, "invariant broken: %s\n", what);
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto reading = ReadMachineFile(bytes);
    if (!reading.File) {
        if (reading.Reason.empty())
            Broken("rejected without a reason");
        return 0;
    }
    const MachineFile& file = *reading.File;
    if (!IsValidSnapshot(file.MainTape) || !IsValidSnapshot(file.Buffer))
        Broken("snapshot breaks its rule");
    if (file.HeadCell < 0 || file.HeadCell >= TapeLength)
        Broken("start cell off the tape");
    if (file.Cells.size() != static_cast<size_t>(file.Alphabet.Size()) * MachineFile::ColumnsOf(file.StateCount))
        Broken("cell count");

    const std::string written = WriteMachineFile(file);
    auto again = ReadMachineFile(written);
    if (!again.File)
        Broken("a written file does not read back");
    if (WriteMachineFile(*again.File) != written)
        Broken("a written file reads back differently");

    // Loading into a document, as every way in loads a file: table sizes up
    // to the limit are the point, but big ones are slow to build, so only
    // small tables are loaded here. The loaded machine starts its
    // history unchanged, in the file's shape.
    if (file.StateCount <= 64) {
        static MachineDocument document;
        SilentSink sink;
        LoadMachineDocument(file, document, sink);
        if (document.Changed())
            Broken("a loaded machine starts changed");
        const MachineFile loaded = CaptureMachineFile(document);
        if (loaded.StateCount != MachineFile::ColumnsOf(file.StateCount) || loaded.HeadCell != file.HeadCell)
            Broken("the loaded machine's shape");
    }
    return 0;
}
