// The command table's own consistency: every placed command exists, every
// window command has a place, no key reaches two commands, every run
// command has a control; and the names of the history's actions are one each.
#include "Commands.h"
#include "EditNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(CommandTable, EveryNameIsOneCommandAndEveryPlacedNameIsACommandOfItsFront)
{
    std::set<std::string> names;
    for (const CommandRow& row : CommandRows())
        EXPECT_TRUE(names.insert(row.Name).second) << row.Name << " twice";
    std::set<std::string> placed;
    for (const CommandItem& item : CommandItems()) {
        if (item.Line)
            continue;
        const CommandRow* row = FindCommand(item.Name);
        ASSERT_NE(row, nullptr) << item.Name;
        // Every place is the window's: the page lays out its own.
        EXPECT_TRUE(row->Front & kWindow) << item.Name << " is placed in the window but not offered there";
        placed.insert(item.Name);
    }
    for (const CommandRow& row : CommandRows())
        if (row.Front & kWindow) {
            EXPECT_TRUE(placed.count(row.Name)) << row.Name << " has no place in the window";
        }
    for (const CommandMenu& menu : CommandMenus())
        EXPECT_TRUE(std::any_of(CommandItems().begin(), CommandItems().end(),
                                [&](const CommandItem& item) { return item.Place == menu.Place && !item.Line; }))
            << menu.Name << " is empty";
}

TEST(CommandTable, EveryCommandSaysWhatItIs)
{
    for (const CommandItem& item : CommandItems()) {
        if (item.Line || item.Place == CommandPlace::ToolBar)
            continue;
        // A menu item shows its caption.
        EXPECT_STRNE(CommandWordText(FindCommand(item.Name)->Text), "") << item.Name;
    }
    for (const CommandRow& row : CommandRows()) {
        // A button is said by its hint or, without one, by its spoken name; the page's has a caption.
        const bool button = std::any_of(CommandItems().begin(), CommandItems().end(), [&](const CommandItem& item) {
            return !item.Line && item.Place == CommandPlace::ToolBar && std::string(item.Name) == row.Name;
        });
        if (button) {
            EXPECT_TRUE(row.Hint != CommandWord::None || row.Spoken != CommandWord::None) << row.Name;
        }
        if (row.Front & kPage) {
            EXPECT_TRUE(row.Text != CommandWord::None || row.PageText != CommandWord::None) << row.Name;
        }
    }
}

TEST(CommandTable, NoKeyReachesTwoCommands)
{
    // The window: its keys over the whole window, and the table's while it
    // has the focus (which the window's reach too). Items hidden at start
    // share a key: one of them is shown at a time.
    std::map<std::string, std::string> window, table;
    for (const CommandRow& row : CommandRows()) {
        if ((row.Front & kWindow) == 0 || (row.Flags & kMenuKeys))
            continue;
        for (const std::string& key : CommandKeys(row.Keys)) {
            auto& keys = (row.Flags & kTableKeys) ? table : window;
            const auto [at, fresh] = keys.emplace(key, row.Name);
            const CommandRow* other = FindCommand(at->second.c_str());
            EXPECT_TRUE(fresh || ((row.Flags & kHiddenAtStart) && (other->Flags & kHiddenAtStart)))
                << key << ": " << row.Name << " and " << at->second;
        }
    }
    for (const auto& [key, name] : table)
        EXPECT_FALSE(window.count(key)) << key << ": " << name << " and " << window[key];
    // The page: each button's keys, the window's and its own.
    std::map<std::string, std::string> page;
    for (const CommandRow& row : CommandRows()) {
        if ((row.Front & kPage) == 0)
            continue;
        std::vector<std::string> keys = CommandKeys(row.Keys);
        for (const std::string& key : CommandKeys(row.PageKeys))
            keys.push_back(key);
        for (const std::string& key : keys) {
            const auto [at, fresh] = page.emplace(key, row.Name);
            EXPECT_TRUE(fresh) << key << ": " << row.Name << " and " << at->second;
        }
    }
}

TEST(CommandTable, EveryRunCommandHasAControlInTheWindow)
{
    std::set<RunCommand> controlled;
    for (const CommandRow& row : CommandRows())
        if (row.Run && (row.Front & kWindow))
            controlled.insert(*row.Run);
    for (int c = 0; c < kRunCommandCount; ++c)
        EXPECT_TRUE(controlled.count(static_cast<RunCommand>(c))) << RunCommandName(static_cast<RunCommand>(c));
}

TEST(EditNames, EachActionHasANameAndAKeyOfItsOwn)
{
    std::set<std::string> texts, keys;
    for (int i = 0; i < kEditNameCount; ++i) {
        const auto name = static_cast<EditName>(i);
        EXPECT_STRNE(EditNameText(name), "") << i;
        EXPECT_TRUE(texts.insert(EditNameText(name)).second) << EditNameText(name);
        EXPECT_TRUE(keys.insert(EditNameKey(name)).second) << EditNameKey(name);
    }
}

}  // namespace
