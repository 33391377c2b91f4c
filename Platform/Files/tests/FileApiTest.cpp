/*
 * Runs the Windows-style file calls on real files in a scratch folder and checks results, last
 * errors and bytes on disk. Paths are often given with backslashes and in another case than on
 * disk, so name matching is tested along the way. What went through a handle is usually checked a
 * second time by path with the standard library, which does not depend on the calls under test.
 * The last tests need no folder: they convert calendar times to file times and back, and shift
 * them by the zone in TZ.
 */
#include "Platform/Files/FileApi.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Each test gets a fresh fixture with the same three files in Sub, so tests may delete or
// overwrite them freely. The mixed case of the names matters: tests ask for them in other
// spellings.
class FileApiTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_scratch.Write("Sub/Data.BIN", "12345");
        m_scratch.Write("Sub/b.txt", "b");
        m_scratch.Write("Sub/c.tx", "c");
    }
    // Must stay declared before m_dir, which is initialised from its path; members are built in
    // declaration order.
    ScratchDir m_scratch;
    const std::string m_dir = m_scratch.Path();
};

// Collects the names a pattern finds, sorted because a folder's listing order is not fixed. The
// sort is by byte, so capitals come before small letters. A search that cannot start gives an
// empty list, so a missing folder and a pattern without matches look the same here.
std::vector<std::string> Search(const std::string &pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    // Read before FindClose, which may change the last error. It shows that the loop ended because
    // the names ran out and not on some other failure.
    EXPECT_EQ(ERROR_NO_MORE_FILES, GetLastError());
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST_F(FileApiTest, AttributesSizeAndTimesOfSystemPaths)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // On disk this is Sub/Data.BIN; the call has to resolve both the backslashes and the different
    // case.
    ASSERT_TRUE(GetFileAttributesExA((m_dir + "\\sub\\data.bin").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), data.dwFileAttributes);
    EXPECT_EQ(5u, data.nFileSizeLow);
    EXPECT_EQ(0u, data.nFileSizeHigh);
    // Later than 2000-01-01 in 100-ns steps since 1601.
    const uint64_t written =
        (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // The two 32-bit halves are joined first, since neither alone can be compared as a time. A
    // Unix time passed on without moving its origin to 1601 would be far too small.
    EXPECT_GT(written, 125911584000000000ull);
    ASSERT_TRUE(GetFileAttributesExA((m_dir + "/SUB").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), data.dwFileAttributes);
    EXPECT_FALSE(GetFileAttributesExA((m_dir + "/missing").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(FileApiTest, SearchMatchesPatternsWithoutCase)
{
    // The pattern *.* also lists the folder's own "." and ".." entries.
    EXPECT_EQ((std::vector<std::string>{".", "..", "Data.BIN", "b.txt", "c.tx"}), Search(m_dir + "\\sub\\*.*"));
    // Finds b.txt despite the case, but not c.tx: the extension has to match whole.
    EXPECT_EQ((std::vector<std::string>{"b.txt"}), Search(m_dir + "/Sub/*.TXT"));
    // The ? takes exactly one character, here the first a of Data.
    EXPECT_EQ((std::vector<std::string>{"Data.BIN"}), Search(m_dir + "/Sub/d?ta.*"));
    EXPECT_TRUE(Search(m_dir + "/Sub/*.none").empty());
    EXPECT_TRUE(Search(m_dir + "/missing/*").empty());
}

TEST_F(FileApiTest, FoldersAndReplacingFiles)
{
    EXPECT_TRUE(CreateDirectoryA((m_dir + "\\New").c_str(), nullptr));
    // Differs from the folder just made only in case and a trailing separator, so it must count as
    // the same folder and not create a second one.
    EXPECT_FALSE(CreateDirectoryA((m_dir + "\\new\\").c_str(), nullptr));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    FILE *fp = PlatformFOpen((m_dir + "\\new\\x.bin").c_str(), "wb");
    ASSERT_NE(nullptr, fp);
    fputs("new", fp);
    // Closing writes out the buffered text; the move and the read below rely on it being in the
    // file.
    fclose(fp);
    // Without the replace flag an existing target stops the move. The source must survive this, as
    // the next call moves it again.
    EXPECT_FALSE(MoveFileExA((m_dir + "\\new\\x.bin").c_str(), (m_dir + "\\sub\\b.txt").c_str(), 0));
    EXPECT_TRUE(
        MoveFileExA((m_dir + "\\new\\x.bin").c_str(), (m_dir + "\\sub\\b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    std::ifstream in(m_dir + "/Sub/b.txt");
    std::string text;
    in >> text;
    EXPECT_EQ("new", text);
    EXPECT_TRUE(DeleteFileA((m_dir + "\\sub\\B.TXT").c_str()));
    EXPECT_FALSE(DeleteFileA((m_dir + "\\sub\\b.txt").c_str()));
    EXPECT_EQ(nullptr, PlatformFOpen((m_dir + "\\none\\x").c_str(), "rb"));
    // Data.BIN and c.tx are still inside, so the folder may not go.
    EXPECT_FALSE(RemoveDirectoryA((m_dir + "\\sub").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
    // Empty again, because x.bin was moved out above.
    EXPECT_TRUE(RemoveDirectoryA((m_dir + "\\NEW").c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/New"));
}

// Builds a tree with a folder link deep inside and a file link at its top, both leading to
// Outside, plus a link to Outside itself. Removal has to delete the links as entries; following
// one would destroy kept.txt.
TEST_F(FileApiTest, RemoveFolderTreeRemovesLinksWithoutFollowingThem)
{
    namespace fs = std::filesystem;
    m_scratch.Write("Outside/kept.txt", "kept");
    m_scratch.Write("Tree/a.txt", "a");
    m_scratch.Write("Tree/deep/er/b.txt", "b");
    fs::create_symlink(m_dir + "/Outside", m_dir + "/Tree/deep/folder-link");
    fs::create_symlink(m_dir + "/Outside/kept.txt", m_dir + "/Tree/file-link");
    fs::create_symlink(m_dir + "/Outside", m_dir + "/TreeLink");
    // A link given as the folder, with a trailing separator: the link goes, not what it leads to.
    EXPECT_TRUE(PlatformRemoveFolderTree((m_dir + "\\treelink\\").c_str()));
    // symlink_status looks at the link itself. A plain exists would follow it and report on the
    // target instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir + "/TreeLink")));
    EXPECT_TRUE(PlatformRemoveFolderTree((m_dir + "\\TREE\\").c_str()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir + "/Tree")));
    EXPECT_TRUE(fs::exists(m_dir + "/Outside/kept.txt"));
    // A folder that is already gone counts as success, so callers can repeat a removal.
    EXPECT_TRUE(PlatformRemoveFolderTree((m_dir + "\\missing").c_str())) << "nothing left of it";
    EXPECT_FALSE(PlatformRemoveFolderTree(""));
    EXPECT_FALSE(PlatformRemoveFolderTree(nullptr));
}

namespace
{
// Reads a handle's whole content from the start, wherever the file pointer stood, and leaves the
// pointer at the end. The handle must be open for reading. The small chunk forces several reads:
// ten bytes arrive as 7, then 3, then 0, and the zero count ends the loop.
std::string ReadAll(HANDLE file)
{
    LARGE_INTEGER start{};
    EXPECT_TRUE(SetFilePointerEx(file, start, nullptr, FILE_BEGIN));
    std::string text;
    char chunk[7];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0)
        text.append(chunk, got);
    return text;
}

// Reads by exact path through the standard library, so it shows what is on disk independently of
// the calls under test. A file that cannot be opened also reads as empty.
std::string ReadWhole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps only the nine read, write and run bits for user, group and others, so results compare
// directly with octal modes.
unsigned ModeOf(const std::string &path)
{
    return static_cast<unsigned>(std::filesystem::status(path).permissions()) & 0777u;
}
} // namespace

// Runs each disposition with and without an existing file. On "old data", a call that keeps the
// content gives "xyd data" after writing "xy", while one that empties the file gives just "xy".
TEST_F(FileApiTest, CreateFileDispositionsAndTheirLastErrors)
{
    const std::string path = m_dir + "/Sub/New.dat";
    struct Case
    {
        DWORD disposition;
        bool exists;
        bool opens;
        // Checked on success too: CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file but
        // report ERROR_ALREADY_EXISTS, which is how a caller learns that it was there.
        DWORD lastError;
        // Null where no file exists afterwards; for a refused open it holds the untouched content.
        const char *after; // the file's bytes after writing "xy" at the start
    };
    const Case cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, "xy"},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old data"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, "xy"},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "xy"},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "xyd data"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, "xy"},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "xyd data"},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, "xy"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? " on a file" : " on none"));
        // Clears what the previous case left, so the cases do not depend on their order.
        std::filesystem::remove(path);
        if (c.exists)
            std::ofstream(path, std::ios::binary) << "old data";
        // A marker value: a successful open has to set the last error to ERROR_SUCCESS, not merely
        // leave it alone.
        SetLastError(12345);
        HANDLE file = CreateFileA((m_dir + "\\SUB\\New.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(c.lastError, GetLastError());
        if (!c.opens)
        {
            EXPECT_EQ(INVALID_HANDLE_VALUE, file);
            if (c.after)
            {
                // A refused CREATE_NEW must not have touched the existing bytes.
                EXPECT_EQ(c.after, ReadWhole(path));
            }
            continue;
        }
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD wrote = 0;
        EXPECT_TRUE(WriteFile(file, "xy", 2, &wrote, nullptr));
        EXPECT_EQ(2u, wrote);
        // Compared through the open handle first, then by path once it is closed.
        EXPECT_EQ(c.after, ReadAll(file));
        EXPECT_TRUE(FlushFileBuffers(file));
        EXPECT_TRUE(CloseHandle(file));
        EXPECT_EQ(c.after, ReadWhole(path));
    }
}

TEST_F(FileApiTest, CreatedAndReplacedFilesAreTheUsersAlone)
{
    const std::string made = m_dir + "/made.dmp";
    HANDLE file = CreateFileA(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    EXPECT_EQ(0600u, ModeOf(made));

    const std::string open = m_dir + "/open.dmp";
    std::ofstream(open) << "x";
    // Starts readable by everyone, so the 0600 below proves that CREATE_ALWAYS also tightens a
    // file that already existed.
    std::filesystem::permissions(open, std::filesystem::perms(0644));
    file = CreateFileA(open.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    EXPECT_EQ(0600u, ModeOf(open));

    // Program files may be run by the user.
    for (const char *name : {"/new.exe", "/Old.EXE"})
    {
        const std::string program = m_dir + name;
        std::ofstream(program) << "x";
        std::filesystem::permissions(program, std::filesystem::perms(0644));
        file = CreateFileA(program.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        CloseHandle(file);
        // The run bit depends on the .exe ending in either case; other files in this test end at
        // 0600.
        EXPECT_EQ(0700u, ModeOf(program)) << name;
    }
}

// A share mode of 0 asks for the file alone, so such an open must fail as long as another handle
// exists, even one that itself allows shared reading.
TEST_F(FileApiTest, AnOpenWithoutSharingFailsWhileAnotherHandleHoldsTheFile)
{
    const std::string path = m_dir + "/Sub/Data.BIN";
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    // Neither opening nor replacing gets through, and the held file keeps its bytes.
    for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, TRUNCATE_EXISTING})
    {
        // Reset in each pass, or the error of the pass before could satisfy the check.
        SetLastError(0);
        EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr))
            << disposition;
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError()) << disposition;
    }
    // Two of the dispositions empty the file, so the sharing conflict has to be found before
    // anything is truncated.
    EXPECT_EQ("12345", ReadWhole(path));
    // Shared opens still go through; once every other handle is closed the exclusive one does.
    HANDLE shared = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, shared);
    CloseHandle(shared);
    CloseHandle(held);
    // Both earlier handles are closed by now; leaving either open would make this fail.
    HANDLE alone = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, alone);
    EXPECT_EQ("", ReadWhole(path));
    // A handle without sharing counts as a holder for the next one.
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    CloseHandle(alone);
}

TEST_F(FileApiTest, AppendingReparsePointsAndBadHandles)
{
    const std::string log = m_dir + "/log.txt";
    std::ofstream(log) << "first\n";
    HANDLE file = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER start{};
    // Moves the pointer to the start on purpose: an append-only handle must still write at the
    // end, giving "first" and then "second".
    SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
    DWORD wrote = 0;
    EXPECT_TRUE(WriteFile(file, "second\n", 7, &wrote, nullptr));
    // Open for appending only: reads fail.
    char byte;
    // Starts at a nonzero value to show that a failed read sets the count to 0.
    DWORD got = 5;
    EXPECT_FALSE(ReadFile(file, &byte, 1, &got, nullptr));
    EXPECT_EQ(0u, got);
    CloseHandle(file);
    EXPECT_EQ("first\nsecond\n", ReadWhole(log));

    // A symbolic link is not followed when the caller says so.
    std::filesystem::create_symlink(log, m_dir + "/link.txt");
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA((m_dir + "/link.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // CREATE_ALWAYS would have emptied the log had the link been followed.
    EXPECT_EQ("first\nsecond\n", ReadWhole(log));

    // Handles that are no files.
    for (HANDLE bad : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE})
    {
        EXPECT_FALSE(WriteFile(bad, "x", 1, &wrote, nullptr));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
        EXPECT_FALSE(ReadFile(bad, &byte, 1, &got, nullptr));
        EXPECT_FALSE(FlushFileBuffers(bad));
        EXPECT_FALSE(CloseHandle(bad));
    }
    // 99 is not one of the dispositions, so the call is refused as a bad parameter although the
    // file exists.
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA(log.c_str(), GENERIC_READ, 0, nullptr, 99, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

// A memory file must behave like one on disk for writing, seeking, reading and size.
TEST_F(FileApiTest, MemoryFilesSeekAndSize)
{
    HANDLE file = PlatformCreateMemoryFile("test");
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD wrote = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &wrote, nullptr));
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(10, size.QuadPart);
    LARGE_INTEGER back{};
    // Four back from the end of ten bytes lands on offset 6, leaving "6789" to read, which is less
    // than the buffer holds.
    back.QuadPart = -4;
    LARGE_INTEGER at{};
    ASSERT_TRUE(SetFilePointerEx(file, back, &at, FILE_END));
    EXPECT_EQ(6, at.QuadPart);
    char tail[8] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file, tail, sizeof(tail), &got, nullptr));
    EXPECT_EQ("6789", std::string(tail, got));
    // Reading at the end succeeds with a count of 0; it is not an error.
    ASSERT_TRUE(ReadFile(file, tail, sizeof(tail), &got, nullptr));
    EXPECT_EQ(0u, got); // the end of the file
    // The pointer is at 10, so this would lead to -90. Seeking before the start must fail.
    back.QuadPart = -100;
    EXPECT_FALSE(SetFilePointerEx(file, back, nullptr, FILE_CURRENT));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NEGATIVE_SEEK), GetLastError());
    EXPECT_EQ("0123456789", ReadAll(file));
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileApiTest, StreamsFlushAndTellTheirFileSize)
{
    // Append mode keeps the five bytes of Data.BIN, found here under another spelling.
    FILE *out = PlatformFOpen((m_dir + "\\sub\\DATA.bin").c_str(), "ab");
    ASSERT_NE(nullptr, out);
    fputs("678", out);
    ULONGLONG size = 0;
    ASSERT_TRUE(PlatformGetFileSize(out, &size));
    EXPECT_EQ(5u, size); // what is buffered is not counted
    EXPECT_TRUE(PlatformFlushFile(out));
    // After the flush the three buffered bytes count as well: 5 + 3 = 8.
    ASSERT_TRUE(PlatformGetFileSize(out, &size));
    EXPECT_EQ(8u, size);
    fclose(out);
    EXPECT_FALSE(PlatformFlushFile(nullptr));
    EXPECT_FALSE(PlatformGetFileSize(nullptr, &size));
}

namespace
{
// Fills in a time without checking ranges, so impossible dates can be built too. The day of the
// week stays 0, and the conversion back has to work out the real one.
SYSTEMTIME Calendar(int year, int month, int day, int hour, int minute, int second, int ms)
{
    SYSTEMTIME t = {};
    t.wYear = WORD(year);
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    t.wHour = WORD(hour);
    t.wMinute = WORD(minute);
    t.wSecond = WORD(second);
    t.wMilliseconds = WORD(ms);
    return t;
}

// Joins the halves into one count of 100-ns steps. The high half is widened before the shift, as
// shifting a 32-bit value by 32 is undefined.
uint64_t TicksOf(const FILETIME &t)
{
    return static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
}

// Calendar times and file times, both ways, and the local zone of TZ.
TEST(FileTimeTest, CalendarTimesAndFileTimesConvertBothWays)
{
    // The first row is the origin itself, tick 0, a Monday. The second is ten seconds after the
    // Unix origin, adding 10 * 10,000,000 ticks. The third is the last millisecond of a leap day
    // in a century year that does have one.
    const struct
    {
        SYSTEMTIME time;
        uint64_t ticks;
        int dayOfWeek;
    } cases[] = {
        {Calendar(1601, 1, 1, 0, 0, 0, 0), 0, 1},
        {Calendar(1970, 1, 1, 0, 0, 10, 0), 116444736000000000ull + 100000000ull, 4},
        {Calendar(2000, 2, 29, 23, 59, 59, 999), 125963423999990000ull, 2},
        {Calendar(2026, 12, 17, 9, 30, 0, 0), 116444736000000000ull + 1797499800ull * 10000000ull, 4},
    };
    for (const auto &c : cases)
    {
        FILETIME file = {};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &file)) << c.time.wYear;
        EXPECT_EQ(c.ticks, TicksOf(file)) << c.time.wYear;
        SYSTEMTIME back = {};
        ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
        EXPECT_EQ(c.time.wYear, back.wYear);
        EXPECT_EQ(c.time.wMonth, back.wMonth);
        EXPECT_EQ(c.time.wDay, back.wDay);
        EXPECT_EQ(c.time.wHour, back.wHour);
        EXPECT_EQ(c.time.wSecond, back.wSecond);
        EXPECT_EQ(c.time.wMilliseconds, back.wMilliseconds);
        EXPECT_EQ(c.dayOfWeek, back.wDayOfWeek) << c.time.wYear;
    }
    FILETIME file = {};
    // One broken rule each: no leap day in 2023, a date before the 1601 origin, month 13, hour 24,
    // day 0 and millisecond 1000.
    for (const SYSTEMTIME &bad :
         {Calendar(2023, 2, 29, 0, 0, 0, 0), Calendar(1600, 12, 31, 0, 0, 0, 0), Calendar(2024, 13, 1, 0, 0, 0, 0),
          Calendar(2024, 1, 1, 24, 0, 0, 0), Calendar(2024, 1, 0, 0, 0, 0, 0), Calendar(2024, 1, 1, 0, 0, 0, 1000)})
        EXPECT_FALSE(SystemTimeToFileTime(&bad, &file)) << bad.wYear << "-" << bad.wMonth << "-" << bad.wDay;
    // Only the top bit of the 64-bit count is set, which is past the largest signed value.
    const FILETIME huge = {0, 0x80000000u};
    SYSTEMTIME out = {};
    EXPECT_FALSE(FileTimeToSystemTime(&huge, &out));
}

TEST(FileTimeTest, LocalFileTimesFollowTheZoneOfTZ)
{
    const char *old = std::getenv("TZ");
    // Copied because the setenv calls below may invalidate the pointer from getenv.
    const std::string saved = old ? old : "";
    // A June date, so that the zone with a summer time rule is in its summer half.
    const SYSTEMTIME noon = Calendar(2026, 6, 1, 12, 0, 0, 0);
    FILETIME utc = {}, local = {};
    ASSERT_TRUE(SystemTimeToFileTime(&noon, &utc));
    const struct
    {
        const char *zone;
        // Hours to add to UTC. The sign is the reverse of the one in TZ, which counts westward:
        // "UTC-9" lies nine hours ahead, so noon becomes 21:00. The last zone has one hour plus
        // one for summer.
        int64_t hours;
    } zones[] = {{"UTC-9", 9}, {"UTC+5", -5}, {"UTC", 0}, {"CET-1CEST,M3.5.0,M10.5.0/3", 2}};
    for (const auto &z : zones)
    {
        setenv("TZ", z.zone, 1);
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        // One hour is 36,000,000,000 steps of 100 ns; the sum is signed because zones west of UTC
        // subtract.
        EXPECT_EQ(static_cast<int64_t>(TicksOf(utc)) + z.hours * 36000000000ll, static_cast<int64_t>(TicksOf(local)))
            << z.zone;
    }
    // TZ belongs to the whole process, so it is put back for later tests, and removed if it was
    // not set before.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library take up the restored zone at once.
    tzset();
}
} // namespace
