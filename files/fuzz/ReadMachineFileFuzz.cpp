// Any bytes: the reader never reads outside its data, never loops or
// allocates without bound, and whatever it accepts writes back to a file that
// reads the same and loads into a machine without throwing.
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineState.h"
#include "MemoryGrid.h"
#include "Messages.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class NullSink : public MessageSink {
public:
    void Show(MessageId, const MessageArgs&) override {}
};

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

    // Loading into a machine: table sizes up to the limit are the point, but
    // big ones are slow to build, so only small tables are applied here.
    if (file.StateCount <= 64) {
        // A machine's document with grids that show it, as the window's.
        static MachineState state;
        static MemoryGrid tape{1, 2, 0, 1};
        static MemoryGrid table{2, 2, 1, 1};
        static MemoryGrid memory{1, 2, 0, 1};
        static TapeView memoryTape = BindTape(memory);
        static const bool shown = [] {
            tape.ShowCells(state.TapeCells);
            table.ShowCells(state.TableCells);
            return true;
        }();
        (void)shown;
        state.MainTape = BindTape(tape);
        NullSink sink;
        MachineWindowParts parts;
        parts.MemoryTape = &memoryTape;
        ApplyMachineFile(file, state, tape, table, sink, parts);
    }
    return 0;
}
