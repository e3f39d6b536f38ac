#pragma once

#include "Tape.h"

#include <string_view>

class MachineDocument;
class MessageSink;
class TapeAlphabet;

// The moves of tapes between the main tape, the tape memory and the memory
// window's own tape. The main tape and the memory are the document's; the
// window's tape is a working copy of the memory: it is filled from it and
// reaches it only when the window is hidden or the memory is restored while
// the window is shown. Every move that fills the memory marks it filled.

// The tape memory as a snapshot.
TapeSnapshot BufferSnapshot(const MachineDocument& document);

// "Запомнить ленту": the main tape becomes the memory; a shown window
// (memoryTape not null) is refilled from it, dropping what was typed there.
void SaveTapeToBuffer(MachineDocument& document, TapeView* shownMemoryTape);

// "Восстановить ленту": a shown window's tape becomes the memory first; then
// the memory replaces the main tape (an empty memory empties it), whose
// extent mainTape takes.
void RestoreTapeFromBuffer(MachineDocument& document, TapeView& mainTape, const TapeView* shownMemoryTape);

// "Посмотреть ленту в буфере" and loading a file: the window shows the memory.
void ShowBufferOnMemoryTape(const MachineDocument& document, TapeView& memoryTape);

// Hiding the window: what it shows becomes the memory.
void StoreMemoryTape(MachineDocument& document, const TapeView& memoryTape);

// A character typed on the memory window's tape. A character outside the
// alphabet is reported with the window's own message, typed being its text
// (UTF-8) for the box; the tape is then unchanged.
TapeKeyResult MemoryTapeKey(TapeView& memoryTape, char ch, const TapeAlphabet& alphabet, std::string_view typed,
                            MessageSink& sink);
