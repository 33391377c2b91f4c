/*
 * Chooses between the recording and the silent balance manager, and implements the recording one.
 * BeginEntry opens an entry for a field, and the timer, item, damage and count calls add to the
 * newest entry, doing nothing when there is none. EndPeriod formats all entries as text, appends
 * them to the log and empties the state for the next period.
 */
#include "RaCGameBalanceLogger.h"
#include "RaCGameBalanceNull.h"

#include "KoLogger3.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinNls.h"
#include "Platform/Files/FileApi.h"

#include <cstdio>
#include <cstring>
#include <new>

QxIObject *RaNewGameBalanceMgr()
{
    const char *line = GetCommandLineA();
    // A plain substring search over the whole command line, so the switch also counts inside a
    // longer word. Either allocation gives null when memory runs out.
    if (line && std::strstr(line, "-logbalance"))
        return new (std::nothrow) RaCGameBalanceLogger;
    return new (std::nothrow) RaCGameBalanceNull;
}

RaCGameBalanceLogger::RaCGameBalanceLogger() : m_nPeriodKey(-1), m_dTimerStart(0.0), m_dPeriodStart(0.0)
{
}

int RaCGameBalanceLogger::Init()
{
    Reset();
    return 1;
}

void RaCGameBalanceLogger::Finish()
{
}

double RaCGameBalanceLogger::Now()
{
    // Milliseconds to seconds: 1500 ticks give 1.5. The 32-bit tick count wraps after about 49.7
    // days, so a later reading can be the smaller one.
    return static_cast<double>(GetTickCount()) / 1000.0;
}

std::string RaCGameBalanceLogger::LogPath()
{
    return PlatformUserDataDir() + "/sobetingbalancelog.txt";
}

void RaCGameBalanceLogger::BeginEntry(int32_t key, int32_t field)
{
    m_nPeriodKey = key;
    // A timer still running is dropped, and its time goes to neither the old entry nor the new
    // one.
    m_dTimerStart = 0.0;
    // Set by the first entry only, so the total covers all fields of the period.
    if (m_dPeriodStart == 0.0)
        m_dPeriodStart = Now();
    SYSTEMTIME now;
    GetLocalTime(&now);
    RaSBalanceEntry entry;
    entry.stamp.Format("%02d/%02d/%02d %02d:%02d:%02d", now.wMonth, now.wDay, now.wYear % 100, now.wHour, now.wMinute,
                       now.wSecond);
    entry.field = field;
    entry.skillTime = 0.0f;
    entry.damage = 0;
    entry.count = 0;
    m_Entries.push_back(entry);
}

void RaCGameBalanceLogger::EndPeriod()
{
    // Must come before Reset, which clears the key and entries that WriteLog reads.
    WriteLog();
    Reset();
}

void RaCGameBalanceLogger::StartTimer()
{
    m_dTimerStart = Now();
}

void RaCGameBalanceLogger::StopTimer()
{
    if (m_Entries.empty() || m_dTimerStart == 0.0)
        return;
    const double spent = Now() - m_dTimerStart;
    // Drops a negative span, as after a wrap of the tick count. Spans add up: 1.5 and 2.0 seconds
    // give 3.5 for the entry.
    if (spent > 0.0)
        m_Entries.back().skillTime += static_cast<float>(spent);
    m_dTimerStart = 0.0;
}

void RaCGameBalanceLogger::CountItem(int32_t item)
{
    // The map creates a missing item with 0, so its first use counts as 1.
    if (!m_Entries.empty())
        ++m_Entries.back().items[item];
}

void RaCGameBalanceLogger::AddDamage(int32_t amount)
{
    if (!m_Entries.empty() && amount > 0)
        m_Entries.back().damage += amount;
}

void RaCGameBalanceLogger::AddCount()
{
    if (!m_Entries.empty())
        ++m_Entries.back().count;
}

void RaCGameBalanceLogger::Reset()
{
    m_nPeriodKey = -1;
    m_dTimerStart = 0.0;
    m_dPeriodStart = 0.0;
    m_Entries.clear();
}

void RaCGameBalanceLogger::WriteLog()
{
    // Nothing is cleared in this method, so a second call before Reset appends the same entries
    // again.
    if (m_nPeriodKey == -1)
        return;
    std::string text;
    char part[256];
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        const RaSBalanceEntry &entry = m_Entries[i];
        text += entry.stamp.CStr();
        std::snprintf(part, sizeof(part), "\t%d\t%d\t%d\t", static_cast<int>(i + 1), m_nPeriodKey, entry.field);
        text += part;
        // Only the last line carries the period's length: with three entries, the first two print
        // 0.00.
        const double total = i + 1 == count ? Now() - m_dPeriodStart : 0.0;
        std::snprintf(part, sizeof(part), "%.2f\t%.1f\t%d\t%d\t", total, static_cast<double>(entry.skillTime),
                      entry.damage, entry.count);
        text += part;
        for (const auto &item : entry.items)
        {
            // Item 12 used 3 times prints as 12(3).
            std::snprintf(part, sizeof(part), "%d(%d)", item.first, item.second);
            text += part;
        }
        text += "\n";
    }
    // Appended, never through a symbolic link, and created for the user alone.
    const std::string path = LogPath();
    // FILE_APPEND_DATA without general write access puts the data at the file's end, and
    // OPEN_ALWAYS creates the file when it does not exist.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGameBalanceLogger::WriteLog: cannot open %s\n", path.c_str());
        return;
    }
    DWORD written = 0;
    // A partial write is logged as a failure too.
    if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written != text.size())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGameBalanceLogger::WriteLog: cannot write %s\n", path.c_str());
    }
    CloseHandle(file);
}

const std::vector<RaSBalanceEntry> &RaCGameBalanceLogger::GetEntries() const
{
    return m_Entries;
}

int RaCGameBalanceLogger::GetPeriodKey() const
{
    return m_nPeriodKey;
}
