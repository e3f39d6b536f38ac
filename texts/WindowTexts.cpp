#include "WindowTexts.h"

#include "MachineState.h"
#include "Tape.h"

std::array<std::string, 2> ExtentTexts(const TapeView& view)
{
    if (view.First == -1)
        return {"нет", "нет"};
    return {"мин " + std::to_string(view.First + 1), "макс " + std::to_string(view.Last + 1)};
}

std::array<std::string, 3> StatusBarTexts(const MachineState& state)
{
    const auto extent = ExtentTexts(state.MainTape);
    return {extent[0], extent[1], StepPanelText(state.StepCount)};
}

std::string StepPanelText(int64_t steps)
{
    return steps != 0 ? "шаг: " + std::to_string(steps) : std::string();
}

const char* RunOpenText() { return "Идет выполнение программы"; }

const char* UnnamedMachineText() { return "БезИмени"; }
