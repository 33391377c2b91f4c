// The names a cabinet may store, and the login tokens hidden from the process list.
#include "CommandArguments.h"
#include "PatchFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LauncherFiles, CabinetNamesStayBelowTheirFolder)
{
    const struct
    {
        std::string name;
        bool accepted;
    } cases[] = {
        {"Sorbeting.exe", true},
        {"data\\ui.cfg", true},
        {"Models\\Avatar.IRD\\body\\a.tga", true},
        {"a/b", true},
        {"..a\\b..", true},
        {".hidden", true},
        {"", false},
        {"..", false},
        {"..\\x", false},
        {"../x", false},
        {"a\\..\\..\\x", false},
        {"a/../x", false},
        {"\\x", false},
        {"/x", false},
        {"x\\", false},
        {"x/", false},
        {"C:x", false},
        {".", false},
        {"sub\\dir\\.", false},
        {"sub/dir/.", false},
        {"a\\.\\b", false},
        {"a\\\\b", false},
        {"a//b", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.accepted, IsAcceptableCabinetName(c.name.c_str(), 10)) << c.name;
    EXPECT_TRUE(IsAcceptableCabinetName(std::string(249, 'n').c_str(), 10));
    EXPECT_FALSE(IsAcceptableCabinetName(std::string(250, 'n').c_str(), 10)) << "past 259 characters";
}

TEST(LauncherFiles, LoginTokensAreBlankedWhereverTheArgumentsHoldThem)
{
    const struct
    {
        std::vector<std::string> arguments;
        std::vector<std::string> shown;
    } cases[] = {
        // Started by a program path with the tokens after it (as the updater restarts).
        {{"/g/Sorbeting.exe", "p1|p2|p3"}, {"/g/Sorbeting.exe", "        "}},
        // The tokens as the whole command line: the first argument holds them.
        {{"p1|p2|p3"}, {"        "}},
        {{"DZUpdater.exe", "TOKEN", "Sorbeting.cab", "p1|p2"}, {"DZUpdater.exe", "     ", "             ", "     "}},
        {{"./Sorbeting.exe"}, {"./Sorbeting.exe"}},
    };
    for (const auto &c : cases)
    {
        std::vector<std::string> storage = c.arguments;
        std::vector<char *> argv;
        for (std::string &argument : storage)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        HideLoginTokens(static_cast<int>(c.arguments.size()), argv.data());
        EXPECT_EQ(c.shown, storage) << c.arguments[0];
    }
}
