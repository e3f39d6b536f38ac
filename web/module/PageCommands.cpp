// The page's commands and the names of its history's actions, from the
// tables the window is made from: the page builds its buttons and keys
// from this answer.
#include "Commands.h"
#include "EditNames.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using Json = nlohmann::json;

// Qt's portable key text as the page's keys are written (aria-keyshortcuts).
Json PageKeys(const char* keys)
{
    Json list = Json::array();
    for (std::string key : CommandKeys(keys)) {
        if (key.rfind("Ctrl+", 0) == 0)
            key = "Control+" + key.substr(5);
        list.push_back(key);
    }
    return list;
}

std::string Words(CommandWord word) { return CommandWordText(word); }

}  // namespace

extern "C" {

// Every command the page offers: its element's id, its caption, its hint,
// its keys (the window's first, then the page's own), and what decides
// whether it may be given (the run command's name, the need's name).
EMSCRIPTEN_KEEPALIVE const char* tm_commands()
{
    static std::string answer;
    if (!answer.empty())
        return answer.c_str();
    Json commands = Json::array();
    for (const CommandRow& row : CommandRows()) {
        if ((row.Front & kPage) == 0)
            continue;
        Json keys = PageKeys(row.Keys);
        for (const Json& key : PageKeys(row.PageKeys))
            keys.push_back(key);
        const CommandWord hint = row.Hint != CommandWord::None     ? row.Hint
                                 : row.Spoken != CommandWord::None ? row.Spoken
                                 : row.PageText != CommandWord::None ? row.PageText
                                                                     : row.Text;
        commands.push_back({{"name", row.Name},
                            {"text", Words(row.PageText != CommandWord::None ? row.PageText : row.Text)},
                            {"hint", Words(hint)},
                            {"keys", keys},
                            {"run", row.Run ? Json(RunCommandName(*row.Run)) : Json()},
                            {"need", CommandNeedName(row.Need)}});
    }
    answer = Json{{"commands", commands}}.dump();
    return answer.c_str();
}

// The names of the history's actions by their keys ("clear": "очистка ленты").
EMSCRIPTEN_KEEPALIVE const char* tm_edit_names()
{
    static std::string answer;
    if (!answer.empty())
        return answer.c_str();
    Json names = Json::object();
    for (int i = 0; i < kEditNameCount; ++i)
        names[EditNameKey(static_cast<EditName>(i))] = EditNameText(static_cast<EditName>(i));
    answer = names.dump();
    return answer.c_str();
}

}  // extern "C"
