// What the patch client hands the game launcher: the login tokens of command lines, the "args"
// file, the launcher's command line and the presence event's name, as tables.
#include "PatchLaunch.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

TEST(PatchLaunch, LoginTokensOfCommandLines)
{
    struct Case
    {
        const char *line;
        const char *program;
        const char *id;
        const char *timestamp;
        const char *fingerprint;
    };
    const Case cases[] = {
        {"C:\\Game\\SobetingPatchClientV2.exe", "C:\\Game\\SobetingPatchClientV2.exe", "", "", ""},
        {"p1|p2|p3", "/g/Sorbeting.exe", "/idp1", "/timestampp2", "/fingerprintp3"},
        {"p1|p2", "/g/Sorbeting.exe", "/idp1", "/timestampp2", "/fingerprint"},
        {"p1|p2|p3|p4", "/g/Sorbeting.exe", "/idp1", "/timestampp2", "/fingerprintp3"},
        {"||p1|||p2||", "/g/Sorbeting.exe", "/idp1", "/timestampp2", "/fingerprint"},
        {"|", "/g/Sorbeting.exe", "/id", "/timestamp", "/fingerprint"},
        // The program's own word is not part of the first piece: by its whole path, by its file's
        // name in any case and either separator, and quoted.
        {"/g/Sorbeting.exe p1|p2|p3", "/g/Sorbeting.exe", "/idp1", "/timestampp2", "/fingerprintp3"},
        {"./sorbeting.EXE  p1|p2|p3", "/g/Sorbeting.exe", "/idp1", "/timestampp2", "/fingerprintp3"},
        {"c:\\game\\SobetingPatchClientV2.exe p1|p2|p3", "C:\\GAME\\SobetingPatchClientV2.exe", "/idp1", "/timestampp2",
         "/fingerprintp3"},
        {"\"/my games/Sorbeting.exe\" p1|p2|p3", "/my games/Sorbeting.exe", "/idp1", "/timestampp2", "/fingerprintp3"},
        {"/my games/Sorbeting.exe p1|p2|p3", "/my games/Sorbeting.exe", "/idp1", "/timestampp2", "/fingerprintp3"},
        // Another program's word stays in the first piece, as do blanks inside pieces.
        {"other.exe p1|p2|p3", "/g/Sorbeting.exe", "/idother.exe p1", "/timestampp2", "/fingerprintp3"},
        {"/g/Sorbeting.exe a b|c d|e", "/g/Sorbeting.exe", "/ida b", "/timestampc d", "/fingerprinte"},
        {"", "/g/Sorbeting.exe", "", "", ""},
    };
    for (const Case &c : cases)
    {
        std::string id, timestamp, fingerprint;
        SplitLoginTokens(c.line, c.program, id, timestamp, fingerprint);
        EXPECT_EQ(c.id, id) << c.line;
        EXPECT_EQ(c.timestamp, timestamp) << c.line;
        EXPECT_EQ(c.fingerprint, fingerprint) << c.line;
    }
    std::string id = "kept";
    SplitLoginTokens(nullptr, "", id, id, id);
    EXPECT_EQ("kept", id);
}

TEST(PatchLaunch, LauncherCommandLineAndPresenceEvent)
{
    EXPECT_EQ("_L.exe TOKEN    args", LauncherCommandLine("TOKEN", "", "", "", "args"));
    EXPECT_EQ("_L.exe TOKEN /idp1 /timestampp2 /fingerprintp3 ",
              LauncherCommandLine("TOKEN", "/idp1", "/timestampp2", "/fingerprintp3", ""));
    struct Case
    {
        const char *program;
        const char *event;
    };
    const Case cases[] = {
        {"C:\\Games\\Play\\SobetingPatchClientV2.exe", "C:_Games_Play__L.exe"},
        {"/g/Play/Sorbeting.exe", "_g_Play__L.exe"},
        {"C:\\Sorbeting.exe", "C:__L.exe"},
        {"Sorbeting.exe", "__L.exe"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.event, PresenceEventName(c.program)) << c.program;
    EXPECT_EQ("/g/Play", ProgramFolderOf("/g/Play/Sorbeting.exe"));
    EXPECT_EQ("/g/Play/args", ProgramFileBeside("/g/Play/Sorbeting.exe", "args"));
    EXPECT_EQ("args", ProgramFileBeside("Sorbeting.exe", "args"));
}

TEST(PatchLaunch, ArgsFileReadAsText)
{
    ScratchDir dir;
    const std::string program = dir.Path() + "/Sorbeting.exe";
    EXPECT_EQ("", ReadLauncherArgs(program)) << "no file";
    struct Case
    {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"-a -b", "-a -b"},
        {"one\r\ntwo\r\n", "one\ntwo\n"},
        {"cr\ralone", "cr\ralone"},
        {"end\x1A"
         "after",
         "end"},
        {std::string("zero\0after", 10), "zero"},
        {std::string(2000, 'a'), std::string(1024, 'a')},
        // 1024 bytes as read: line breaks count once.
        {std::string(1023, 'b') + "\r\nc", std::string(1023, 'b') + "\n"},
        {"", ""},
    };
    for (const Case &c : cases)
    {
        dir.Write("args", c.bytes);
        EXPECT_EQ(c.text, ReadLauncherArgs(program)) << c.bytes.substr(0, 40);
    }
    // A program path whose "args" does not fit 259 characters reads nothing.
    EXPECT_EQ("", ReadLauncherArgs(dir.Path() + "/" + std::string(260, 'x') + "/Sorbeting.exe"));
}
