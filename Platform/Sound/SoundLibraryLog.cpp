#include "Platform/Sound/SoundLibraryLog.h"
#include "Platform/Base/WinBase.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include <alsa/asoundlib.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
std::mutex g_lock;
// The texts already sent, so a complaint repeated by a second open says nothing new.
std::set<std::string> g_said;
constexpr size_t MAX_REMEMBERED = 256;
// OpenAL Soft's log: the memory file, how far it is read, the start of a line not yet ended, and
// the value ALSOFT_LOGFILE was given for it (taken back once OpenAL Soft has read it, so that no
// child process inherits a file name that means another file there).
int g_alLog = -1;
off_t g_alRead = 0;
std::string g_alPartial;
std::string g_alLogName;
PlatformSoundLogSink g_sink = nullptr;
void *g_sinkContext = nullptr;

// Under g_lock.
void Say(const std::string &line)
{
    if (line.empty() || g_said.count(line))
        return;
    if (g_said.size() < MAX_REMEMBERED)
        g_said.insert(line);
    if (g_sink)
        g_sink(line.c_str(), g_sinkContext);
    else
        OutputDebugStringA((line + "\n").c_str());
}

void AlsaError(const char *, int, const char *function, int err, const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format ? format : "", args);
    va_end(args);
    std::string line = "ALSA: ";
    if (function && function[0])
        line += std::string(function) + ": ";
    line += text;
    if (err)
        line += std::string(": ") + snd_strerror(err);
    std::lock_guard<std::mutex> guard(g_lock);
    Say(line);
}
} // namespace

void PlatformSoundRouteLibraryLogs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(AlsaError);
        if (std::getenv("ALSOFT_LOGFILE"))
            return;
        const int fd = memfd_create("openal-log", MFD_CLOEXEC);
        if (fd < 0)
            return;
        std::lock_guard<std::mutex> guard(g_lock);
        g_alLog = fd;
        g_alLogName = "/proc/self/fd/" + std::to_string(fd);
        setenv("ALSOFT_LOGFILE", g_alLogName.c_str(), 1);
    });
}

void PlatformSoundFlushLibraryLog()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_alLog < 0)
        return;
    if (!g_alLogName.empty())
    {
        const char *now = std::getenv("ALSOFT_LOGFILE");
        if (now && g_alLogName == now)
            unsetenv("ALSOFT_LOGFILE");
        g_alLogName.clear();
    }
    // OpenAL Soft buffers its log file and never flushes it.
    std::fflush(nullptr);
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = pread(g_alLog, buffer, sizeof(buffer), g_alRead);
        if (got <= 0)
            break;
        g_alRead += got;
        g_alPartial.append(buffer, static_cast<size_t>(got));
    }
    size_t start = 0;
    for (size_t end; (end = g_alPartial.find('\n', start)) != std::string::npos; start = end + 1)
    {
        std::string line = g_alPartial.substr(start, end - start);
        static const char prefix[] = "AL lib: ";
        if (line.compare(0, sizeof(prefix) - 1, prefix) == 0)
            line.erase(0, sizeof(prefix) - 1);
        Say("OpenAL: " + line);
    }
    g_alPartial.erase(0, start);
}

void PlatformSoundSetLibraryLogSink(PlatformSoundLogSink sink, void *context)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_sink = sink;
    g_sinkContext = context;
}
