// Helpers of the console's tests: an engine with a script host, a recorded console and a 3D
// library double, and the terminal as a pair of pipes.
#pragma once

#include "RaCConsole.h"
#include "RaCConsoleContents.h"
#include "RaCoreTestUtil.h"

#include "QxCConCmdLine.h"
#include "TestSupport/SbNullVane3D3.h"

#include "Platform/Console/ConsoleTesting.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

// Keeps what the console commands ask of the 3D library.
class RaTestVane3D3 : public SbNullVane3D3
{
  public:
    void DumpTextures() override
    {
        ++m_nDumps;
    }
    void SetInfoColor(DWORD color) override
    {
        m_dwColor = color;
    }
    int m_nDumps = 0;
    DWORD m_dwColor = 0;
};

class RaConsoleTestEngine : public RaTestEngine
{
  public:
    // The engine records a console it creates; the tests make theirs by hand.
    void SetConsole(RaCConsole *console)
    {
        m_pGameConsole = console;
    }
    void SetLibrary(VaIVane3D3 *library)
    {
        m_pVane3D3 = library;
    }
    ~RaConsoleTestEngine() override
    {
        m_pVane3D3 = nullptr;
    }
};

// The terminal of the debug console: what the test types and what the console writes.
class RaTestTerminal
{
  public:
    RaTestTerminal()
    {
        EXPECT_EQ(0, pipe(m_In));
        EXPECT_EQ(0, pipe(m_Out));
        PlatformSetConsoleFds(m_In[0], m_Out[1]);
    }
    ~RaTestTerminal()
    {
        PlatformSetConsoleFds(-1, -1);
        for (int fd : {m_In[0], m_In[1], m_Out[0], m_Out[1]})
            close(fd);
    }
    void Type(const std::string &text)
    {
        ASSERT_EQ(static_cast<ssize_t>(text.size()), write(m_In[1], text.data(), text.size()));
    }
    // Reads the console's output until it ends with the text; the output read so far. A console
    // that writes nothing more fails after a long wait instead of hanging the tests.
    std::string ReadUntil(const std::string &end)
    {
        std::string text;
        while (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)
        {
            pollfd fd = {m_Out[0], POLLIN, 0};
            if (poll(&fd, 1, 20000) <= 0)
            {
                ADD_FAILURE() << "the console wrote no more after \"" << text << "\"";
                break;
            }
            char c;
            if (read(m_Out[0], &c, 1) != 1)
                break;
            text += c;
        }
        return text;
    }

  private:
    int m_In[2] = {-1, -1};
    int m_Out[2] = {-1, -1};
};

// The contents' lines, oldest first.
inline std::vector<std::string> ContentLines(RaCConsoleContents *contents)
{
    std::vector<std::string> lines;
    for (QxCConCmdLine *line = contents->GetCmdLineList().m_pHead; line; line = line->m_pNext)
        lines.push_back(line->m_pszText);
    return lines;
}
