// RaCDebugConsole: the debug console, the terminal the game runs in. A thread of its own prints the
// prompt and reads lines; it never runs Lua: each line waits in a queue until the game thread's
// frame step runs it through the link (RunQueuedLines). Stop wakes the read and joins the thread at
// once. RaCConsole owns it; the link is not owned.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class RaCDebugConsoleLink;

class RaCDebugConsole
{
  public:
    enum
    {
        READ_MAX = 258,   // characters one read takes; a longer line comes in pieces
        PRINT_MAX = 262,  // characters of a printed text before its line end
        OUTPUT_SIZE = 264 // the printed text, its line end and terminator
    };

    RaCDebugConsole();
    ~RaCDebugConsole();
    RaCDebugConsole(const RaCDebugConsole &) = delete;
    RaCDebugConsole &operator=(const RaCDebugConsole &) = delete;

    // Starts the thread unless it runs.
    void Start();
    // Ends the thread without waiting for input and drops the lines it queued.
    void Stop();
    int IsRunning() const;
    void SetLink(RaCDebugConsoleLink *link);
    RaCDebugConsoleLink *GetLink() const;
    // Writes the formatted text and a line end to the terminal while the thread holds it.
    void Print(const char *format, ...) __attribute__((format(printf, 2, 3)));
    // Prompt "> " after status 1 (or 0), ">> " otherwise.
    void SetPromptMode(int status);
    // Runs the lines read so far through the link, on the caller's thread.
    void RunQueuedLines();

  private:
    void ThreadProc();

    std::mutex m_Lock; // the thread's start and end, and the queue
    std::thread m_Thread;
    std::atomic<int> m_bQuit;
    std::atomic<int> m_bRunning;
    std::atomic<int> m_nPromptMode;
    std::atomic<HANDLE> m_hOutput; // null while no thread holds the terminal
    std::deque<std::string> m_Lines;
    RaCDebugConsoleLink *m_pLink;
};
