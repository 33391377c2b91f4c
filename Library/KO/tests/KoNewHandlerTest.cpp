/*
 * Checks that koNewHandler is installed as the new handler and that a direct call shows one
 * message box, logs the failure and throws std::bad_alloc.
 */
#include "KoLogger3.h"
#include "KoNewHandler.h"

#include "Platform/Window/MessageBox.h"
#include "Platform/Window/MessageBoxTesting.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <new>
#include <regex>

TEST(KoNewHandler, IsInstalledAndFailsTheAllocation)
{
    EXPECT_EQ(&koNewHandler, std::get_new_handler());

    DebugCapture debug;
    g_Log.Print("start\n"); // the banner goes out before the first error tag
    debug.Reset();
    // Has to exist before the handler runs, since it records the box that is checked below.
    PlatformScriptedMessageBoxes boxes;
    EXPECT_THROW(koNewHandler(), std::bad_alloc);
    const std::string text = "Not enough memory is available to complete this operation.\r\n";
    auto shown = boxes.Boxes();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Error|" + text + "|64", shown[0].caption + "|" + shown[0].text + "|" + std::to_string(shown[0].type));
    // The source line is matched as any digits, so edits to the handler's file do not break the
    // test.
    EXPECT_TRUE(std::regex_search(debug.Text(), std::regex("KoNewHandler\\.cpp\\(\\d+\\): ERROR: Memory Allocation "
                                                           "Failed!!!  0 bytes\n" +
                                                           text + "\n$")))
        << debug.Text();
    g_Log.Release();
}
