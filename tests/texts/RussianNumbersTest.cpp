#include "MessageTexts.h"
#include "RussianNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

// One rule for every noun after a number, the window's and the checker's.
TEST(RussianNumbers, NounsAgreeWithTheirNumbers)
{
    struct Row {
        int64_t n;
        const char* steps;
        const char* cells;
        const char* memoryCells;
        const char* cases;
        const char* machines;
        const char* every;
    };
    const Row table[] = {
        {0, "0 шагов", "0 клеток", "0 ячеек", "0 случаев", "0 машин", "каждые 0 шагов"},
        {1, "1 шаг", "1 клетка", "1 ячейка", "1 случай", "1 машина", "на каждом шаге"},
        {2, "2 шага", "2 клетки", "2 ячейки", "2 случая", "2 машины", "каждые 2 шага"},
        {5, "5 шагов", "5 клеток", "5 ячеек", "5 случаев", "5 машин", "каждые 5 шагов"},
        {11, "11 шагов", "11 клеток", "11 ячеек", "11 случаев", "11 машин", "каждые 11 шагов"},
        {21, "21 шаг", "21 клетка", "21 ячейка", "21 случай", "21 машина", "каждые 21 шаг"},
        {22, "22 шага", "22 клетки", "22 ячейки", "22 случая", "22 машины", "каждые 22 шага"},
        {25, "25 шагов", "25 клеток", "25 ячеек", "25 случаев", "25 машин", "каждые 25 шагов"},
        {101, "101 шаг", "101 клетка", "101 ячейка", "101 случай", "101 машина", "каждые 101 шаг"},
        {111, "111 шагов", "111 клеток", "111 ячеек", "111 случаев", "111 машин", "каждые 111 шагов"},
        {112, "112 шагов", "112 клеток", "112 ячеек", "112 случаев", "112 машин", "каждые 112 шагов"},
        {1004, "1004 шага", "1004 клетки", "1004 ячейки", "1004 случая", "1004 машины", "каждые 1004 шага"},
        {41943031, "41\u00A0943\u00A0031 шаг", "41\u00A0943\u00A0031 клетка", "41\u00A0943\u00A0031 ячейка",
         "41\u00A0943\u00A0031 случай", "41\u00A0943\u00A0031 машина", "каждые 41\u00A0943\u00A0031 шаг"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.n);
        EXPECT_EQ(CountOf(row.n, kStepNoun), row.steps);
        EXPECT_EQ(CountOf(row.n, kCellNoun), row.cells);
        EXPECT_EQ(CountOf(row.n, kMemoryCellNoun), row.memoryCells);
        EXPECT_EQ(CountOf(row.n, kCaseNoun), row.cases);
        EXPECT_EQ(CountOf(row.n, kMachineNoun), row.machines);
        EXPECT_EQ(EveryNSteps(row.n), row.every);
    }
}

TEST(RussianNumbers, DigitsGoInGroupsOfThreeFromFiveDigitsOn)
{
    const std::pair<int64_t, const char*> table[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1000"},
        {9999, "9999"},
        {10000, "10\u00A0000"},
        {123456, "123\u00A0456"},
        {1000000, "1\u00A0000\u00A0000"},
        {1000000001, "1\u00A0000\u00A0000\u00A0001"},
        {-12345, "-12\u00A0345"},
        {std::numeric_limits<int64_t>::max(), "9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0807"},
        {std::numeric_limits<int64_t>::min(), "-9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0808"},
    };
    for (const auto& [n, text] : table) {
        EXPECT_EQ(GroupDigits(n), text) << n;
        EXPECT_EQ(PlainDigits(std::string("шагов: ") + text + "."), "шагов: " + std::to_string(n) + ".") << n;
    }
    // Only a space between two digits goes.
    EXPECT_EQ(PlainDigits("1\u00A0шаг \u00A0 5\u00A0"), "1\u00A0шаг \u00A0 5\u00A0");
}

// The run's two messages with numbers, as the window shows them.
TEST(RussianNumbers, TheRunsMessagesGroupAndAgree)
{
    const std::pair<long long, const char*> periods[] = {
        {1, "на каждом шаге"},   {2, "каждые 2 шага"},     {5, "каждые 5 шагов"},
        {21, "каждые 21 шаг"},   {111, "каждые 111 шагов"}, {41943034, "каждые 41\u00A0943\u00A0034 шага"},
    };
    for (const auto& [period, every] : periods)
        EXPECT_EQ(FormatMessage(MessageId::MachineLoops, {12345, period}),
                  std::string("Машина зациклилась: начиная с шага 12\u00A0345, состояние ленты и машины повторяется ") +
                      every);
    EXPECT_EQ(FormatMessage(MessageId::StepLimitReached, {1000000001}),
              "Сделано шагов: 1\u00A0000\u00A0000\u00A0001, а программа не остановилась. Выполнение приостановлено");
    EXPECT_EQ(FormatMessage(MessageId::StepLimitReached, {1001}),
              "Сделано шагов: 1001, а программа не остановилась. Выполнение приостановлено");
}

}  // namespace
