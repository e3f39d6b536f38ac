#pragma once

#include "TapeAlphabet.h"
#include "Tape.h"

#include <array>
#include <cstdint>
#include <string_view>

// The values that fix the machine for the whole program, one copy each.
constexpr int32_t kTapeLength = 999;
constexpr int32_t kLastTapeCell = kTapeLength - 1;
constexpr int32_t kStopMarkSlots = 100;
constexpr int32_t kStartHeadCell = 9;              // the cell numbered 10

// The tape's length as the machine files read it.
inline int32_t TapeLength = kTapeLength;
