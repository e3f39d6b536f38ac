#pragma once

#include "MachineFile.h"

#include <array>
#include <functional>
#include <string>

class MachineDocument;
class MessageSink;

// The file record of the machine's document: its texts, tape, memory and the
// memory buttons' states as the document holds them.
MachineFile CaptureMachineFile(const MachineDocument& document);

// How many bad program cells of one load are told one box each; the rest are
// counted and told in one box at the end, so a damaged file of a thousand
// bad cells does not hold the user in a thousand boxes.
constexpr int kLoadCellMessages = 3;

// Puts a file that has been read and checked into the document: alphabet,
// texts, tape, memory and its buttons, start cell, stop marks, the states,
// then each program cell checked with its messages (the first
// kLoadCellMessages a box each, the rest counted in one). The document
// starts a new history at the loaded machine. The one loader of .vx0 files.
void LoadMachineDocument(const MachineFile& file, MachineDocument& document, MessageSink& sink);

// Whether two records hold the same machine: task, comments, tape, buffer,
// start cell, the set of stop-marked cells and the program. The buffer
// buttons are left out: a run turns them off and gives them back.
bool SameMachine(const MachineFile& a, const MachineFile& b);
