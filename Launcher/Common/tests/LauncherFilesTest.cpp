// The names a cabinet may store, and the login tokens hidden from the process list.
#include "CommandArguments.h"
#include "PatchFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Covers both separators for each kind of bad component. Names that merely contain dots, such as
// "..a" or "b..", pass, because only a component that is exactly "." or ".." is refused.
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
        // Bytes and characters no Windows name holds; double-byte names are names.
        {"newdir\newfile.txt", false},
        {"new\x01", false},
        {"tab\tname", false},
        {"dir\x1f\\x", false},
        {"a<b", false},
        {"a>b", false},
        {"a\"b", false},
        {"dir|x\\y", false},
        {"a?b", false},
        {"data\\*.cfg", false},
        {"\xc7\xd1\xb1\xdb\\\xb1\xdb.txt", true}, // 한글\글.txt
        {"a b~!@#$%^&()[]{};',=+.txt", true},
        {"x\x7f", true},
    };
    // The folder length of 10 keeps these short names far from the path limit, so only their
    // characters and components decide. The failure message uses the log form, as some names hold
    // line feeds.
    for (const auto &c : cases)
        EXPECT_EQ(c.accepted, IsAcceptableCabinetName(c.name.c_str(), 10)) << CabinetNameForLog(c.name.c_str());
    // 10 + 249 = 259 is the longest total accepted; one more character makes 260.
    EXPECT_TRUE(IsAcceptableCabinetName(std::string(249, 'n').c_str(), 10));
    EXPECT_FALSE(IsAcceptableCabinetName(std::string(250, 'n').c_str(), 10)) << "past 259 characters";
}

TEST(LauncherFiles, CabinetNamesInTheLogKeepToOneLine)
{
    // The literal holds a line feed followed by "ewfile", hence "\x0a" directly before the "e".
    EXPECT_EQ("newdir\\x0aewfile.txt", CabinetNameForLog("newdir\newfile.txt"));
    // The input literal is split after \x01 because a hex escape would otherwise take in the
    // following "a". Backslashes, 0x7f and higher bytes pass unchanged.
    EXPECT_EQ("\\x01a\\x1f\\b\x7f\xc7\xd1", CabinetNameForLog("\x01"
                                                              "a\x1f\\b\x7f\xc7\xd1"));
    EXPECT_EQ("", CabinetNameForLog(nullptr));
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
        // The function writes into its arguments, so it gets a copy. The pointers stay valid
        // because storage is not resized after they are taken.
        std::vector<std::string> storage = c.arguments;
        std::vector<char *> argv;
        for (std::string &argument : storage)
            argv.push_back(argument.data());
        // Ends the list as main's argv does; it is not counted in the argc passed below.
        argv.push_back(nullptr);
        HideLoginTokens(static_cast<int>(c.arguments.size()), argv.data());
        // Whole strings are compared, so the blanks must match each argument's length: eight for
        // "p1|p2|p3".
        EXPECT_EQ(c.shown, storage) << c.arguments[0];
    }
}
