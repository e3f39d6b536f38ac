#include "WindowTexts.h"

#include "TapeAlphabet.h"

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
const char* DrawnFormatText() { return "этот файл рисует окно диаграммы"; }

const char* TaskHeadingText() { return "Условия задачи:"; }

const char* CommentHeadingText() { return "Комментарии:"; }

const char* MemoNameText(bool task) { return task ? "Условие задачи" : "Комментарии"; }

std::string AlphabetProblemText(AlphabetProblem problem, const std::string& culprit)
{
    switch (problem) {
    case AlphabetProblem::None: return {};
    case AlphabetProblem::NoSymbols: return "В алфавите нет ни одного символа";
    case AlphabetProblem::TooManySymbols:
        return "В алфавите больше " + std::to_string(TapeAlphabet::kMaxSymbols) + " символов";
    case AlphabetProblem::NotOneCharacter: return "Символ «" + culprit + "» состоит не из одного знака";
    case AlphabetProblem::NotPrintable:
        return culprit.empty() ? std::string("В алфавите есть непечатаемый знак")
                               : "Знак «" + culprit + "» не может быть символом: он непечатаемый";
    case AlphabetProblem::Repeated: return "Символ «" + culprit + "» встречается в алфавите дважды";
    case AlphabetProblem::BlankNotSymbol:
        return "Пустой символ «" + culprit + "» должен быть одним из символов алфавита";
    case AlphabetProblem::BlankIsSpace:
        return "Пробел не может быть пустым символом: назовите пустым один из символов алфавита "
               "(например, «_») или оставьте поле пустым, если пустого символа нет";
    }
    return {};
}

std::string RowsGoQuestion(const std::string& symbols)
{
    return "Строки символов " + symbols + " удаляются из таблицы вместе с их командами. Продолжить?";
}

std::string CheckSummaryText(const std::string& title, int passed, size_t cases, bool checked)
{
    const std::string task = "Задание «" + title + "»: ";
    if (!checked)
        return task + "машина не проверена";
    return task + "пройдено " + std::to_string(passed) + " из " + std::to_string(cases);
}

const char* StopMarkDescription() { return "остановочная метка"; }
const char* CheckCasesName() { return "Случаи проверки"; }
const char* CheckTapesName() { return "Ленты случая"; }
const char* EmptyCellName() { return "пусто"; }
const char* DiffersDescription() { return "не совпадает"; }
const char* HeadDescription() { return "головка"; }
