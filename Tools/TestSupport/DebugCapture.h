// Collects everything written to the debugger output (OutputDebugStringA, so also the log's
// lines) while it lives, instead of standard error. One at a time: it owns the process's debug
// sink and gives it back to standard error when it goes. Safe to write from several threads.
#pragma once

#include <mutex>
#include <string>

class DebugCapture
{
  public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    std::string Text() const;
    void Reset();

  private:
    static void Sink(const char *text, void *context);

    mutable std::mutex m_lock;
    std::string m_text;
};
