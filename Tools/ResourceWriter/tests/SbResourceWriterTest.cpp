// The resource writer's menu templates, read back by the desktop layer's menu loader.
#include "SbResourceWriter.h"

#include "Platform/Desktop/WinMenu.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

namespace
{
const char *const kSource = R"(# two menus
101 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "Save &As ...", 4001
        MENUITEM SEPARATOR
        MENUITEM "&Exit", 4003, GRAYED
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&About ""this""", 4004, CHECKED
    END
END
102 MENU
BEGIN
    MENUITEM "한", 7
END
)";
} // namespace

TEST(SbResourceWriter, MenusBecomeTemplatesTheLoaderReads)
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    std::vector<SbResource> resources;
    std::string error;
    ASSERT_TRUE(SbParseResources(kSource, resources, error)) << error;
    ASSERT_EQ(2u, resources.size());
    EXPECT_EQ("#4", resources[0].type);
    EXPECT_EQ("#101", resources[0].name);
    // 102: header, one item (flags MF_END, id 7, U+D55C and its NUL).
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0x80, 0, 7, 0, 0x5C, 0xD5, 0, 0}), resources[1].data);

    HMENU menu = LoadMenuIndirectA(resources[0].data.data(), static_cast<DWORD>(resources[0].data.size()));
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(2, GetMenuItemCount(menu));
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_EQ(3, GetMenuItemCount(file));
    EXPECT_EQ(4001u, GetMenuItemID(file, 0));
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED), GetMenuState(menu, 4003, MF_BYCOMMAND));
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), GetMenuState(menu, 4004, MF_BYCOMMAND));
    EXPECT_TRUE(DestroyMenu(menu));

    ScratchDir dir;
    ASSERT_TRUE(SbWriteResources(resources, dir.File("libX.so.res"), error)) << error;
    EXPECT_EQ(std::string(resources[1].data.begin(), resources[1].data.end()),
              ReadWholeFile(dir.File("libX.so.res/#4/#102")));
}

TEST(SbResourceWriter, MistakesNameTheirLine)
{
    struct Case
    {
        const char *source;
        const char *message;
    } cases[] = {
        {"101 MENU\nBEGIN\n MENUITEM \"x\", 1\n", "line 2: BEGIN without END"},
        {"MENU 101\n", "line 1: expected \"<number> MENU\""},
        {"101 MENU\nBEGIN\n MENUITEM \"x\", 70000\nEND\n", "line 3: a command id"},
        {"101 MENU\nBEGIN\n MENUITEM \"x, 1\nEND\n", "line 3: a text without its closing quote"},
        {"101 MENU\nBEGIN\nEND\n", "line 1: a menu without items"},
        {"101 MENU\nBEGIN\n MENUITEM \"x\", 1, BOLD\nEND\n", "line 3: unknown option \"BOLD\""},
        {"101 MENU\nBEGIN\n POPUP \"p\"\n BEGIN\n END\nEND\n", "line 3: a popup without items"},
    };
    for (const Case &c : cases)
    {
        std::vector<SbResource> resources;
        std::string error;
        EXPECT_FALSE(SbParseResources(c.source, resources, error)) << c.source;
        EXPECT_EQ(0u, error.find(c.message)) << error;
    }
}
