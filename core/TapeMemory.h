#pragma once

#include "Tape.h"

#include <string_view>

class MessageSink;

// The moves of tapes between the main tape, the tape memory (TapeBuffer) and
// the memory window's own tape. The window's tape is a working copy of the
// buffer: it is filled from the buffer and reaches the buffer only when the
// window is hidden or the buffer is restored while the window is shown.
// Every move that fills TapeBuffer sets BufferValid.

// "Запомнить ленту": the main tape becomes the buffer; a shown window
// (memoryTape not null) is refilled from it, dropping what was typed there.
void SaveTapeToBuffer(const TapeView& mainTape, TapeView* shownMemoryTape);

// "Восстановить ленту": a shown window's tape becomes the buffer first; then
// the buffer replaces the main tape (an empty buffer empties it).
void RestoreTapeFromBuffer(TapeView& mainTape, const TapeView* shownMemoryTape);

// "Посмотреть ленту в буфере" and loading a file: the window shows the buffer.
void ShowBufferOnMemoryTape(TapeView& memoryTape);

// Hiding the window: what it shows becomes the buffer.
void StoreMemoryTape(const TapeView& memoryTape);

// A character typed on the memory window's tape. A character outside the
// alphabet is reported with the window's own message, typed being its text
// (UTF-8) for the box; the tape is then unchanged.
TapeKeyResult MemoryTapeKey(TapeView& memoryTape, char ch, std::string_view typed, MessageSink& sink);
