// Collects what the process writes to standard error while it lives, as a terminal of the given
// locale (the variable LC_ALL) would get it: the debugger output's echo, which carries the log's
// lines, goes there instead of to any sink in place. The sink, LC_ALL and standard error are given
// back when it goes. One at a time, on the test's thread.
#pragma once

#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/ScratchDir.h"

#include <string>

class StderrCapture
{
  public:
    explicit StderrCapture(const char *lcAll);
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // What was written so far.
    std::string Text() const;

  private:
    ScratchDir m_dir;
    std::string m_path;
    int m_nSaved;
    bool m_bHadLcAll;
    std::string m_strLcAll;
    PlatformDebugSink m_pSink;
    void *m_pContext;
};
