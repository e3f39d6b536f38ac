#include "TapeMemory.h"

#include "MachineDocument.h"
#include "Messages.h"

namespace {

void FillBuffer(MachineDocument& document, const TapeSnapshot& snapshot)
{
    document.SetBuffer({true, snapshot.Symbols, snapshot.Positions});
}

}  // namespace

TapeSnapshot BufferSnapshot(const MachineDocument& document)
{
    TapeSnapshot snapshot;
    snapshot.Symbols = document.Buffer().Symbols;
    snapshot.Positions = document.Buffer().Positions;
    snapshot.Count = static_cast<int32_t>(snapshot.Symbols.size());
    return snapshot;
}

void SaveTapeToBuffer(MachineDocument& document, TapeView* shownMemoryTape)
{
    TapeSnapshot tape;
    CaptureTape(tape, document);
    FillBuffer(document, tape);
    if (shownMemoryTape != nullptr)
        RestoreTape(tape, *shownMemoryTape);
}

void RestoreTapeFromBuffer(MachineDocument& document, TapeView& mainTape, const TapeView* shownMemoryTape)
{
    if (shownMemoryTape != nullptr)
        StoreMemoryTape(document, *shownMemoryTape);
    RestoreTape(BufferSnapshot(document), document, mainTape);
}

void ShowBufferOnMemoryTape(const MachineDocument& document, TapeView& memoryTape)
{
    RestoreTape(BufferSnapshot(document), memoryTape);
}

void StoreMemoryTape(MachineDocument& document, const TapeView& memoryTape)
{
    TapeSnapshot tape;
    CaptureTape(tape, memoryTape);
    FillBuffer(document, tape);
}

TapeKeyResult MemoryTapeKey(TapeView& memoryTape, char ch, const TapeAlphabet& alphabet, std::string_view typed,
                            MessageSink& sink)
{
    const TapeKeyResult result = TapeKey(memoryTape, ch, alphabet);
    if (result == NotInAlphabet)
        sink.Show(MessageId::SymbolNotInAlphabetMemory, std::string(typed));
    return result;
}
