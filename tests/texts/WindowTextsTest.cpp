#include "WindowTexts.h"

#include "MachineState.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowTexts, StatusBarAndCaption)
{
    MachineState state;
    state.MainTape.First = 0;
    state.MainTape.Last = 998;
    state.StepCount = 1;
    EXPECT_EQ(StatusBarTexts(state), (std::array<std::string, 3>{"мин 1", "макс 999", "шаг: 1"}));
    state.MainTape.First = state.MainTape.Last = 4;
    state.StepCount = 0;
    EXPECT_EQ(StatusBarTexts(state), (std::array<std::string, 3>{"мин 5", "макс 5", ""}));
    state.MainTape.First = state.MainTape.Last = -1;
    EXPECT_EQ(StatusBarTexts(state), (std::array<std::string, 3>{"нет", "нет", ""}));
    EXPECT_EQ(StepPanelText(int64_t{1} << 33), "шаг: 8589934592");
    EXPECT_STREQ(RunOpenText(), "Идет выполнение программы");
    EXPECT_STREQ(UnnamedMachineText(), "БезИмени");
    EXPECT_STREQ(DrawnFormatText(), "этот файл рисует окно диаграммы");
}

TEST(WindowTexts, CheckSummarySaysWhenTheMachineWasNotChecked)
{
    EXPECT_EQ(CheckSummaryText("Инкремент", 2, 6, true), "Задание «Инкремент»: пройдено 2 из 6");
    EXPECT_EQ(CheckSummaryText("Инкремент", 0, 6, false), "Задание «Инкремент»: машина не проверена");
}

}  // namespace
