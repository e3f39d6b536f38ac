#include "TapeMemory.h"

#include "Messages.h"
#include "ProgramValues.h"

void SaveTapeToBuffer(const TapeView& mainTape, TapeView* shownMemoryTape)
{
    CaptureTape(TapeBuffer, mainTape);
    BufferValid = true;
    if (shownMemoryTape != nullptr)
        RestoreTape(TapeBuffer, *shownMemoryTape);
}

void RestoreTapeFromBuffer(TapeView& mainTape, const TapeView* shownMemoryTape)
{
    if (shownMemoryTape != nullptr) {
        CaptureTape(TapeBuffer, *shownMemoryTape);
        BufferValid = true;
    }
    RestoreTape(TapeBuffer, mainTape);
}

void ShowBufferOnMemoryTape(TapeView& memoryTape) { RestoreTape(TapeBuffer, memoryTape); }

void StoreMemoryTape(const TapeView& memoryTape)
{
    CaptureTape(TapeBuffer, memoryTape);
    BufferValid = true;
}

TapeKeyResult MemoryTapeKey(TapeView& memoryTape, char ch, std::string_view typed, MessageSink& sink)
{
    const TapeKeyResult result = TapeKey(memoryTape, ch);
    if (result == NotInAlphabet)
        sink.Show(MessageId::SymbolNotInAlphabetMemory, std::string(typed));
    return result;
}
