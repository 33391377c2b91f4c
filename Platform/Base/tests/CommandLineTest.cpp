#include "Platform/Base/CommandLine.h"
#include "Platform/Base/CommandLineTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(CommandLine, IsTheProgramsOwnArgumentsUntilSet)
{
    PlatformForgetCommandLine(); // as the program starts, should the test run again
    // The test program runs with its arguments; the line starts with the program.
    const std::string own = GetCommandLineA();
    EXPECT_NE(std::string::npos, own.find("Platform_tests")) << own;

    char program[] = "SobetingHost", registry[] = "Sobeting.cfr", ip[] = "/ip", host[] = "host:10000";
    char *argv[] = {program, registry, ip, host, nullptr};
    PlatformSetCommandLine(4, argv);
    EXPECT_STREQ("SobetingHost Sobeting.cfr /ip host:10000", GetCommandLineA());
    PlatformSetCommandLineText("game -noser");
    EXPECT_STREQ("game -noser", GetCommandLineA());
    PlatformSetCommandLineText(nullptr);
    EXPECT_STREQ("", GetCommandLineA());
}
} // namespace
