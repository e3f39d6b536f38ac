// Any bytes, as a file of one format (TM_FUZZ_FORMAT): the reader never
// reads outside its data, never loops or allocates without bound; what it
// accepts is deterministic, maps onto our table or says why not, and writes
// back to a file that reads again.
#include "ForeignFormat.h"
#include "MachineDocument.h"
#include "MachineMapping.h"
#include "Messages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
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
    const ForeignFormat* format = ForeignFormatById(TM_FUZZ_FORMAT);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ForeignReading reading = format->Read(bytes);
    if (!reading.Machine) {
        if (reading.Error.Text.empty())
            Broken("refused without a reason");
        return 0;
    }
    const ForeignMachine& m = *reading.Machine;
    std::set<std::pair<std::string, std::string>> pairs;
    for (const ForeignTransition& t : m.Transitions) {
        if (!pairs.insert({t.From, t.Read}).second)
            Broken("two transitions for one state and symbol");
        if (!m.FindState(t.From) || !m.FindState(t.To))
            Broken("a transition names an unknown state");
    }
    if (!m.FindState(m.Start))
        Broken("unknown start state");
    const ImportMapping mapped = MapForeignMachine(m, format->Name(), "");
    if (!mapped.Machine && mapped.Error.empty())
        Broken("not mapped, without a reason");
    // The one way in: read as the registry reads it and loaded into a document.
    MachineOpening opening = format->ReadMachine("fuzz." + format->Extension(), bytes);
    if (opening.Opened() != mapped.Machine.has_value())
        Broken("the registry's reading differs from the reader's");
    if (opening.Load) {
        static MachineDocument document;
        SilentSink sink;
        opening.Load(document, sink);
        if (document.Changed())
            Broken("an imported machine starts changed");
    }
    const ForeignWriting written = format->Write(m);
    if (written.Ok() && !format->Read(written.Bytes).Machine)
        Broken("a written file does not read back");
    return 0;
}
