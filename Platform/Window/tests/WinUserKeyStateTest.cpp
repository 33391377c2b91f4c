// The key state a thread's key messages leave behind, and the menus and accelerator tables that
// windows do not have.
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>

namespace
{
LPARAM KeyParam(UINT scan, bool up, bool extended = false)
{
    DWORD flags = scan | (extended ? KF_EXTENDED : 0) | (up ? KF_REPEAT | KF_UP : 0);
    return MAKELPARAM(1, flags);
}

// Posts a key message to the thread and takes it from the queue, as a message loop would.
void Take(UINT message, WPARAM key, LPARAM lParam)
{
    ASSERT_TRUE(PostMessageA(nullptr, message, key, lParam));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

bool Down(int key)
{
    return GetKeyState(key) < 0;
}

bool Toggled(int key)
{
    return (GetKeyState(key) & 1) != 0;
}

class KeyState : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    }
};
} // namespace

TEST_F(KeyState, KeysAreDownAndToggledAsTheirMessagesAreTaken)
{
    const int key = 'Q';
    const bool toggledBefore = Toggled(key);
    ASSERT_TRUE(PostMessageA(nullptr, WM_KEYDOWN, key, KeyParam(0x10, false)));
    MSG msg;
    // Only taking the message changes the state.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(Down(key));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(Down(key));
    EXPECT_EQ(SHORT(0xFF80 | (toggledBefore ? 0 : 1)), GetKeyState(key));
    // Held down: a repeat does not toggle again.
    Take(WM_KEYDOWN, key, KeyParam(0x10, false) | (LPARAM(KF_REPEAT) << 16));
    EXPECT_EQ(!toggledBefore, Toggled(key));
    Take(WM_KEYUP, key, KeyParam(0x10, true));
    EXPECT_FALSE(Down(key));
    EXPECT_EQ(!toggledBefore, Toggled(key));
    Take(WM_SYSKEYDOWN, key, KeyParam(0x10, false));
    EXPECT_TRUE(Down(key));
    EXPECT_EQ(toggledBefore, Toggled(key));
    Take(WM_SYSKEYUP, key, KeyParam(0x10, true));
    EXPECT_FALSE(Down(key));

    // Other messages leave the keys alone; another thread has keys of its own.
    Take(WM_KEYDOWN, 'W', KeyParam(0x11, false));
    Take(WM_CHAR, 'W', 1);
    EXPECT_TRUE(Down('W'));
    SHORT elsewhere = 1;
    std::thread([&] { elsewhere = GetKeyState('W'); }).join();
    EXPECT_EQ(0, elsewhere);
    Take(WM_KEYUP, 'W', KeyParam(0x11, true));
    EXPECT_EQ(0, GetKeyState(-1));
    EXPECT_EQ(0, GetKeyState(0x100));
}

TEST_F(KeyState, ThePairedKeysTrackTheirSides)
{
    // Both sides of each pair up first, whatever the thread's earlier key messages held down.
    for (const auto &[key, scan, extended] :
         {std::tuple{VK_SHIFT, 0x2AU, false}, std::tuple{VK_SHIFT, 0x36U, false}, std::tuple{VK_CONTROL, 0x1DU, false},
          std::tuple{VK_CONTROL, 0x1DU, true}, std::tuple{VK_MENU, 0x38U, false}, std::tuple{VK_MENU, 0x38U, true}})
        ASSERT_NO_FATAL_FAILURE(Take(WM_KEYUP, key, KeyParam(scan, true, extended)));
    for (int key : {VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU, VK_LMENU, VK_RMENU})
        ASSERT_FALSE(Down(key)) << key;

    // The right Shift by its scan code, the left one by any other.
    Take(WM_KEYDOWN, VK_SHIFT, KeyParam(0x36, false));
    EXPECT_TRUE(Down(VK_SHIFT));
    EXPECT_TRUE(Down(VK_RSHIFT));
    EXPECT_FALSE(Down(VK_LSHIFT));
    Take(WM_KEYDOWN, VK_SHIFT, KeyParam(0x2A, false));
    EXPECT_TRUE(Down(VK_LSHIFT));
    Take(WM_KEYUP, VK_SHIFT, KeyParam(0x36, true));
    EXPECT_FALSE(Down(VK_RSHIFT));
    EXPECT_TRUE(Down(VK_SHIFT)); // the left one is still held
    Take(WM_KEYUP, VK_SHIFT, KeyParam(0x2A, true));
    EXPECT_FALSE(Down(VK_SHIFT));
    EXPECT_FALSE(Down(VK_LSHIFT));

    // Ctrl and Alt: the extended key is the right one.
    Take(WM_KEYDOWN, VK_CONTROL, KeyParam(0x1D, false, true));
    EXPECT_TRUE(Down(VK_RCONTROL));
    EXPECT_FALSE(Down(VK_LCONTROL));
    EXPECT_TRUE(Down(VK_CONTROL));
    Take(WM_KEYUP, VK_CONTROL, KeyParam(0x1D, true, true));
    EXPECT_FALSE(Down(VK_CONTROL));
    Take(WM_SYSKEYDOWN, VK_MENU, KeyParam(0x38, false));
    EXPECT_TRUE(Down(VK_LMENU));
    EXPECT_TRUE(Down(VK_MENU));
    Take(WM_SYSKEYUP, VK_MENU, KeyParam(0x38, true));
    EXPECT_FALSE(Down(VK_MENU));
}

TEST_F(KeyState, WindowsHaveNoMenusOrAcceleratorTables)
{
    EXPECT_EQ(nullptr, GetMenu(nullptr));
    EXPECT_FALSE(DestroyMenu(nullptr));
    EXPECT_EQ(nullptr, LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(101)));
}
