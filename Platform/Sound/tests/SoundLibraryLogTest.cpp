// The sound libraries' complaints reach the debugger output, each text once, and not standard
// error. OpenAL Soft reads its log settings once a process, so its cases run in a fresh child.
#include "Platform/Sound/SoundLibraryLog.h"
#include "Platform/Sound/MilesSound.h"

#include "Platform/Base/WinBaseTesting.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace
{
// Held by Collect while it appends and by Seen while it copies, so a sink call on another thread
// cannot change the string in the middle of a read.
std::mutex s_seenLock;
// Nothing clears this, so it gathers the output of every case run in the same process. The ALSA
// cases stay apart by each opening PCM names of their own.
std::string s_seen;

// Appends the text exactly as it arrives, with no line end added, so a search for a name followed
// by "\n" also checks that the routed text brings its own.
void Collect(const char *text, void *)
{
    std::lock_guard<std::mutex> guard(s_seenLock);
    s_seen += text;
}

// Returns a copy made under the lock, so the caller can search it while more text arrives.
std::string Seen()
{
    std::lock_guard<std::mutex> guard(s_seenLock);
    return s_seen;
}

// Counts matches that do not overlap: "aa" in "aaaa" gives 2, since each search resumes after the
// last match. The part must not be empty, or the position would never advance and the loop would
// not end.
size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// In the child: false, with the reason on standard error, when the check fails.
bool Expect(bool ok, const char *what, const std::string &seen)
{
    if (!ok)
        std::fprintf(stderr, "%s; the debugger output was:\n%s\n", what, seen.c_str());
    return ok;
}
} // namespace

TEST(SoundLibraryLog, AlsaComplaintsGoToTheDebuggerOutputOnce)
{
    PlatformSetDebugSink(Collect, nullptr);
    PlatformSoundRouteLibraryLogs();
    testing::internal::CaptureStderr();
    // Both opens fail with the same text, so the count of 1 below shows that the repeat was
    // dropped.
    for (int i = 0; i < 2; ++i)
    {
        snd_pcm_t *pcm = nullptr;
        EXPECT_LT(snd_pcm_open(&pcm, "sb_no_such_pcm", SND_PCM_STREAM_PLAYBACK, 0), 0);
    }
    // This also ends the capture, so failures reported from here on reach the real standard error.
    const std::string raw = testing::internal::GetCapturedStderr();
    PlatformSetDebugSink(nullptr, nullptr);
    const std::string seen = Seen();
    EXPECT_EQ(1u, Count(seen, "Unknown PCM sb_no_such_pcm\n")) << seen;
    const size_t at = seen.find("Unknown PCM sb_no_such_pcm");
    // Fatal on failure, because the lines below use the position to look backwards for the start
    // of its line.
    ASSERT_NE(std::string::npos, at) << seen;
    // The prefix stands at the start of the line, not directly before "Unknown PCM". With a
    // newline at index 40 the six characters compared begin at 41; with no newline before it, they
    // begin at 0.
    const size_t lineStart = seen.rfind('\n', at);
    EXPECT_EQ(0, seen.compare(lineStart == std::string::npos ? 0 : lineStart + 1, 6, "ALSA: ")) << seen;
    EXPECT_EQ(std::string::npos, raw.find("sb_no_such_pcm")) << raw;
}

TEST(SoundLibraryLog, OpenAlLogGoesToTheDebuggerOutputOnce)
{
    // The threadsafe style starts the test program anew for the child instead of only forking, so
    // OpenAL Soft has not yet read its settings there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failures recorded by EXPECT macros in the child would not reach the parent, so the checks
    // gather in ok and come back as the exit code.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            // The information level, so that the log holds lines every open repeats.
            setenv("ALSOFT_LOGLEVEL", "3", 1);
            unsetenv("ALSOFT_LOGFILE");
            PlatformSetDebugSink(Collect, nullptr);
            bool ok = true;
            for (int i = 0; i < 2 && ok; ++i)
            {
                // The whole cycle runs twice, so the second open logs lines the first already
                // logged. A failed open ends the loop after its own close and shutdown.
                AIL_startup();
                HDIGDRIVER driver = AIL_open_digital_driver(22050, 16, 2, 0);
                ok = Expect(driver != nullptr, "no driver on the null output", Seen());
                AIL_close_digital_driver(driver);
                AIL_shutdown();
            }
            const std::string seen = Seen();
            ok = ok && Expect(Count(seen, "OpenAL: (II) alc_initconfig: Initializing library") == 1,
                              "the first line of the log is not there once", seen);
            ok = ok && Expect(Count(seen, "OpenAL: (II) GetConfigValue: Key sources not found\n") == 1,
                              "a line both opens log is not there once", seen);
            // (A device made again at the same address logs the same text, said once.)
            ok = ok && Expect(Count(seen, "alcOpenDevice: Created device") >= 1, "the open's own line", seen);
            ok = ok && Expect(Count(seen, "AL lib:") == 0, "the library's own prefix stays", seen);
            // The log file's name is taken back, so no child process gets it.
            ok = ok && Expect(std::getenv("ALSOFT_LOGFILE") == nullptr, "ALSOFT_LOGFILE is still set", seen);
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(SoundLibraryLog, LogFileOfTheUserIsKept)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The restarted child works out this path again for itself, and the parent uses it afterwards
    // to delete the file.
    const std::string file = testing::TempDir() + "sb_openal_user.log";
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("ALSOFT_LOGLEVEL", "3", 1);
            setenv("ALSOFT_LOGFILE", file.c_str(), 1);
            PlatformSetDebugSink(Collect, nullptr);
            HDIGDRIVER driver = AIL_open_digital_driver(22050, 16, 2, 0);
            AIL_close_digital_driver(driver);
            const std::string seen = Seen();
            const char *name = std::getenv("ALSOFT_LOGFILE");
            bool ok = Expect(driver != nullptr, "no driver on the null output", seen);
            ok = ok && Expect(name && file == name, "ALSOFT_LOGFILE was changed", seen);
            ok = ok && Expect(Count(seen, "OpenAL:") == 0, "the user's log came to the debugger output", seen);
            std::fflush(nullptr);
            FILE *log = std::fopen(file.c_str(), "r");
            char line[256] = {};
            ok = ok && Expect(log && std::fgets(line, sizeof(line), log) && std::string(line).find("AL lib:") == 0,
                              "the user's log file does not hold the log", seen);
            if (log)
                std::fclose(log);
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Runs in the parent once the child has exited, and also after a failed check, since
    // EXPECT_EXIT does not leave the test.
    std::remove(file.c_str());
}

namespace
{
// Kept apart from s_seen so the test can tell which of the two routes took a line.
std::string s_sunk;

// The context is a C string put before each line, so an ALSA complaint is stored as "sink: ALSA:
// ..." with a line end added here.
void Sink(const char *line, void *context)
{
    s_sunk += static_cast<const char *>(context);
    s_sunk += line;
    s_sunk += '\n';
}
} // namespace

TEST(SoundLibraryLog, ANamedSinkTakesTheLinesInsteadOfTheDebuggerOutput)
{
    // The debugger sink stays in place beside the named one, so a line sent to both would show up
    // in s_seen.
    PlatformSetDebugSink(Collect, nullptr);
    PlatformSoundRouteLibraryLogs();
    PlatformSoundSetLibraryLogSink(Sink, const_cast<char *>("sink: "));
    snd_pcm_t *pcm = nullptr;
    EXPECT_LT(snd_pcm_open(&pcm, "sb_sunk_pcm", SND_PCM_STREAM_PLAYBACK, 0), 0);
    // A null sink hands the lines back to the debugger output, which the next open proves.
    PlatformSoundSetLibraryLogSink(nullptr, nullptr);
    // A second name is needed: it gives a text not said before, and it shows which side of the
    // switch a line came from.
    EXPECT_LT(snd_pcm_open(&pcm, "sb_unsunk_pcm", SND_PCM_STREAM_PLAYBACK, 0), 0);
    PlatformSetDebugSink(nullptr, nullptr);
    const std::string seen = Seen();
    EXPECT_NE(std::string::npos, s_sunk.find("sink: ALSA: ")) << s_sunk;
    EXPECT_EQ(1u, Count(s_sunk, "Unknown PCM sb_sunk_pcm\n")) << s_sunk;
    EXPECT_EQ(std::string::npos, seen.find("sb_sunk_pcm")) << seen;
    EXPECT_EQ(std::string::npos, s_sunk.find("sb_unsunk_pcm")) << s_sunk;
    EXPECT_EQ(1u, Count(seen, "Unknown PCM sb_unsunk_pcm\n")) << seen;
}
