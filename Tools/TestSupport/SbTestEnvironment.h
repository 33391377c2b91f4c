// The user folders of a test program: before anything else of the program runs, HOME, the XDG data,
// config and cache folders and the runtime folder (where the named objects live) are pointed at a
// scratch folder of the program's own, made under /tmp and removed when the program ends. A test
// program, run by ctest or by hand, so never reads or writes the user's own files, and two test
// runs (or a test run beside a running game) never share a named mutex.
//
// A program started by a test program keeps the folders its parent gives it (SB_TEST_SCRATCH names
// the scratch folder to the children). Every sb_add_gtest, sb_add_xvfb_gtest and sb_add_fuzz
// program compiles SbTestEnvironment.cpp in; the GoogleTest programs also SbTestEnvironmentCheck.cpp,
// which fails a test that leaves any of these variables pointing elsewhere or the folders gone.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The scratch folder of the program ("" when the program runs under a test program's own).
const std::string &SbTestScratchRoot();
// The variables the program runs with and their scratch values, as set at its start.
const std::vector<std::pair<std::string, std::string>> &SbTestUserFolders();
