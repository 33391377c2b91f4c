#include "KoLogger3.h"
#include "KoNewHandler.h"
#include "KoTestUtil.h"

#include "Platform/MessageBoxHook.h"

#include <gtest/gtest.h>

#include <new>
#include <regex>

TEST(KoNewHandler, IsInstalledAndFailsTheAllocation)
{
    EXPECT_EQ(&koNewHandler, std::get_new_handler());

    DebugCapture debug;
    g_Log.Print("start\n"); // the banner goes out before the first error tag
    debug.Reset();
    static std::string box;
    PlatformSetMessageBoxProc([](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        box = std::string(caption) + "|" + text + "|" + std::to_string(type);
        return IDOK;
    });
    EXPECT_THROW(koNewHandler(), std::bad_alloc);
    PlatformSetMessageBoxProc(nullptr);
    const std::string text = "Not enough memory is available to complete this operation.\r\n";
    EXPECT_EQ("Error|" + text + "|64", box);
    EXPECT_TRUE(std::regex_search(debug.Text(), std::regex("KoNewHandler\\.cpp\\(\\d+\\): ERROR: Memory Allocation "
                                                           "Failed!!!  0 bytes\n" +
                                                           text + "\n$")))
        << debug.Text();
    g_Log.Release();
}
