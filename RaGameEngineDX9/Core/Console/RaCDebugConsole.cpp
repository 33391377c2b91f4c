/*
 * Reads terminal lines on a thread of its own and hands them to the game thread through m_Lines.
 * m_Lock covers that queue and the thread object, while the flags, prompt mode and output handle
 * are atomics read without it. Start and Stop can be repeated in turn.
 */
#include "RaCDebugConsole.h"
#include "RaCDebugConsoleLink.h"

#include "KoLogger3.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Console/Console.h"
#include "Platform/Debug/ExceptionFilter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

RaCDebugConsole::RaCDebugConsole() : m_bQuit(0), m_bRunning(0), m_nPromptMode(1), m_hOutput(nullptr), m_pLink(nullptr)
{
}

RaCDebugConsole::~RaCDebugConsole()
{
    Stop();
}

void RaCDebugConsole::Start()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_bRunning)
        return;
    // A thread that ended on its own (its input closed) is collected first.
    if (m_Thread.joinable())
        m_Thread.join();
    m_bQuit = 0;
    // Set before the thread exists, so a second Start returns at once; the thread clears it as its
    // last act.
    m_bRunning = 1;
    m_Thread = std::thread(&RaCDebugConsole::ThreadProc, this);
}

void RaCDebugConsole::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Thread.joinable())
            return;
        m_bQuit = 1;
    }
    // The quit flag is already set when the read wakes. The join runs without m_Lock, because the
    // thread takes that lock to queue a line and would otherwise never finish.
    PlatformWakeConsoleRead();
    m_Thread.join();
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Lines.clear();
    m_bQuit = 0;
}

int RaCDebugConsole::IsRunning() const
{
    return m_bRunning;
}

void RaCDebugConsole::SetLink(RaCDebugConsoleLink *link)
{
    m_pLink = link;
}

RaCDebugConsoleLink *RaCDebugConsole::GetLink() const
{
    return m_pLink;
}

void RaCDebugConsole::Print(const char *format, ...)
{
    char text[OUTPUT_SIZE];
    va_list args;
    va_start(args, format);
    // Writes at most 262 characters and a terminator, which leaves one byte of the 264 for the
    // line end.
    const int written = std::vsnprintf(text, PRINT_MAX + 1, format, args);
    va_end(args);
    if (written < 0)
        text[0] = 0;
    std::strcat(text, "\n");
    const HANDLE output = m_hOutput;
    DWORD put = 0;
    if (output)
        WriteConsoleA(output, text, static_cast<DWORD>(std::strlen(text)), &put, nullptr);
}

void RaCDebugConsole::SetPromptMode(int status)
{
    m_nPromptMode = status == 1 ? 1 : 2;
}

void RaCDebugConsole::RunQueuedLines()
{
    // The queue is swapped out so that lines run without the lock; a line that leads to Stop takes
    // it itself.
    std::deque<std::string> lines;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        lines.swap(m_Lines);
    }
    for (const std::string &line : lines)
        if (m_pLink)
            m_pLink->RunLine(line.c_str());
}

void RaCDebugConsole::ThreadProc()
{
    PlatformSetThreadSignalStack();
    AllocConsole();
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    m_hOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    char line[READ_MAX + 1];
    while (!m_bQuit)
    {
        const char *prompt = m_nPromptMode == 1 ? "> " : ">> ";
        DWORD count = 0;
        WriteConsoleA(m_hOutput, prompt, static_cast<DWORD>(std::strlen(prompt)), &count, nullptr);
        std::memset(line, 0, sizeof(line));
        if (!ReadConsoleA(input, line, READ_MAX, &count, nullptr))
        {
            // An aborted read is Stop's wake-up and is not logged.
            if (GetLastError() != ERROR_OPERATION_ABORTED)
                g_Log.Print("RaCDebugConsole: the console's input has ended\n");
            break;
        }
        if (count == 0)
            continue;
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_bQuit)
            m_Lines.emplace_back(line, count);
    }
    // Cleared before the terminal is released, so later Print calls write nothing.
    m_hOutput = nullptr;
    FreeConsole();
    m_bRunning = 0;
}
