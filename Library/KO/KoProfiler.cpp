/*
 * Measures named code sections against one shared timer and writes a sorted report. StartProfiling
 * opens a run, AddCounter then gives out numbers, and StartCounter and StopCounter bracket the
 * timed code. Outside a run these calls do nothing, so they can stay in place in the measured
 * code. The totals outlive StopProfiling and are there for PrintCounters until a new run zeroes
 * them.
 */
#include "KoProfiler.h"
#include "KoLogger3.h"

#include "Platform/Base/WinNls.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

KoProfiler g_Profiler;

KoProfiler::KoProfiler() : m_bProfiling(0)
{
}

int KoProfiler::Init(unsigned int /*reserved*/)
{
    m_bProfiling = 0;
    m_Counters.Create(2, 500);
    return 1;
}

// Ends a run that is still open before it releases the counters. It prints nothing, so a report
// has to be made earlier.
int KoProfiler::Finish()
{
    if (m_bProfiling)
        StopProfiling();
    m_Counters.Free();
    return 1;
}

// Names are not looked up: adding the same name twice makes two counters. A null name is stored as
// an empty one.
unsigned int KoProfiler::AddCounter(const char *name)
{
    if (!m_bProfiling)
        return 0;
    Counter counter;
    counter.m_strName = name ? name : "";
    m_Counters.Add(counter);
    return static_cast<unsigned int>(m_Counters.m_nCount - 1);
}

// Counter numbers come from AddCounter; a number that never did is ignored rather than used to
// write outside the array.
KoProfiler::Counter *KoProfiler::CounterAt(unsigned int counter)
{
    // Widening counter to a signed 64-bit value keeps the comparison signed; an m_nLast of -1 then
    // rejects every number, 0 included.
    if (!m_bProfiling || static_cast<int64_t>(counter) > m_Counters.m_nLast)
        return nullptr;
    return &m_Counters.m_pItems[counter];
}

// Holds one start time per counter, so starts do not nest: starts at 1.0 and 1.5 with a stop at
// 2.0 add 0.5 seconds and two calls.
void KoProfiler::StartCounter(unsigned int counter)
{
    if (Counter *c = CounterAt(counter))
    {
        c->m_fStart = m_Timer.GetTime();
        ++c->m_nCalls;
    }
}

void KoProfiler::StopCounter(unsigned int counter)
{
    if (Counter *c = CounterAt(counter))
        c->m_fTotal += m_Timer.GetTime() - c->m_fStart;
}

void KoProfiler::StartProfiling()
{
    m_bProfiling = 1;
    for (int i = 0; i < m_Counters.m_nCount; ++i)
    {
        m_Counters.m_pItems[i].m_fTotal = 0.0f;
        m_Counters.m_pItems[i].m_nCalls = 0;
    }
    m_Timer.Reset();
    m_Timer.Start();
}

void KoProfiler::StopProfiling()
{
    m_bProfiling = 0;
    m_Timer.Stop();
}

namespace
{
// Writes one report line to the file and to the log.
void __attribute__((format(printf, 2, 3))) Report(FILE *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures the line. It uses up its argument list, so it gets the copy and
    // the second pass gets the original.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);
    std::fputs(line.c_str(), file);
    // Passed as an argument, not as the format, so a percent sign in a counter's name is printed
    // as it is.
    g_Log.Print("%s", line.c_str());
}
} // namespace

// Appends to the file, keeping earlier reports. If the file cannot be opened, nothing goes to the
// log either.
void KoProfiler::PrintCounters()
{
    FILE *file = std::fopen("profileLog.txt", "a+");
    if (!file)
        return;

    // Largest total first; among equal totals the later counter goes first.
    const int count = m_Counters.m_nCount;
    std::vector<int> order;
    order.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
    {
        const float total = m_Counters.m_pItems[i].m_fTotal;
        auto at = order.begin();
        // Stops at the first total that is not larger. Totals 3, 5, 5 give the order 2, 1, 0.
        while (at != order.end() && m_Counters.m_pItems[*at].m_fTotal > total)
            ++at;
        order.insert(at, i);
    }

    // The C run-time's _strdate and _strtime forms.
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[16];
    char time[16];
    // The remainders keep every field to two digits, so the text is 8 characters long and fits the
    // array.
    std::snprintf(date, sizeof(date), "%02u/%02u/%02u", now.wMonth % 100u, now.wDay % 100u, now.wYear % 100u);
    std::snprintf(time, sizeof(time), "%02u:%02u:%02u", now.wHour % 100u, now.wMinute % 100u, now.wSecond % 100u);

    const std::string slashes38(38, '/'), slashes45(45, '/'), slashes39(39, '/'), slashes46(46, '/');
    Report(file, "\n\n%s PROFILE START %s\n\n", slashes38.c_str(), slashes45.c_str());
    Report(file, "[ %s ", date);
    Report(file, "%s ]\n\n", time);
    Report(file, "Profiling time : %f\n\n", static_cast<double>(m_Timer.GetElapsedTime()));
    // The 8 letters of "function" and the 42 blanks match the 50-character name column of the rows
    // below.
    Report(file, "function%42s\tno.calls\ttotal time\tAverage\n\n", " ");
    for (int index : order)
    {
        const Counter &c = m_Counters.m_pItems[index];
        const float average = c.m_nCalls ? c.m_fTotal / static_cast<float>(c.m_nCalls) : 0.0f;
        Report(file, "%-50s\t%d\t\t%10f\t%f\n", c.m_strName.CStr(), c.m_nCalls, static_cast<double>(c.m_fTotal),
               static_cast<double>(average));
    }
    Report(file, "\n%s PROFILE END %s\n", slashes39.c_str(), slashes46.c_str());
    std::fclose(file);
}
