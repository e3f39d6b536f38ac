#pragma once

// The table of run cases (tests/exec/cases/run-cases.json) and what each of
// its commands must leave, for every front end that runs it: the step engine
// with the page's host, and the window.

#include "MachineDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace run_cases {

using Json = nlohmann::json;

inline Json Cases(const char* path)
{
    std::ifstream in(path);
    return Json::parse(in);
}

// The written stretch of the document's tape, '.' for an empty cell within it.
inline std::string TapeText(const MachineDocument& d)
{
    const std::string& t = d.Tape();
    const auto first = t.find_first_not_of('\0');
    if (first == std::string::npos)
        return "";
    const auto last = t.find_last_not_of('\0');
    std::string out;
    for (size_t i = first; i <= last; ++i)
        out += t[i] == '\0' ? std::string(".") : d.Alphabet().CellText(t[i]);
    return out;
}

// A front end sets a case's machine up as its user would, then gives its
// commands; Shown is what it told since the last command.
class Front {
public:
    virtual ~Front() = default;
    virtual void Do(const std::string& command) = 0;
    virtual std::vector<std::string> TakeShown() = 0;
    virtual int64_t StepCount() const = 0;
    virtual int32_t Head() const = 0;
    virtual bool Open() const = 0;
    virtual const MachineDocument& Document() const = 0;
};

template <typename Make>
void RunEveryCase(const char* path, Make make)
{
    const Json cases = Cases(path);
    ASSERT_FALSE(cases["cases"].empty());
    for (const Json& c : cases["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        std::unique_ptr<Front> front = make(c);
        front->TakeShown();
        int n = 0;
        for (const Json& step : c["do"]) {
            const std::string command = step["command"];
            SCOPED_TRACE("command " + std::to_string(++n) + ": " + command);
            front->Do(command);
            const std::vector<std::string> shown = front->TakeShown();
            if (step.contains("messages")) {
                EXPECT_EQ(shown, step["messages"].get<std::vector<std::string>>());
            }
            if (step.contains("steps")) {
                EXPECT_EQ(front->StepCount(), step["steps"].get<int64_t>());
            }
            if (step.contains("head")) {
                EXPECT_EQ(front->Head(), step["head"].get<int32_t>());
            }
            if (step.contains("tape")) {
                EXPECT_EQ(TapeText(front->Document()), step["tape"].get<std::string>());
            }
            if (step.contains("open")) {
                EXPECT_EQ(front->Open(), step["open"].get<bool>());
            }
            for (const Json& cell : step.value("cells", Json::array()))
                EXPECT_EQ(front->Document().Cell(cell[0], cell[1]).Text, cell[2].get<std::string>())
                    << "cell Q" << cell[0] << "/" << cell[1];
        }
    }
}

}  // namespace run_cases
