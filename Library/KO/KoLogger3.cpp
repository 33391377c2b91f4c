/*
 * Writes log text to up to three outputs through Puts, where the file, the debugger output and the
 * optional window meet. Formatted lines pass through PrintLine, which adds the banner once, the
 * indentation and a file flush. Most state is guarded by one lock that methods take again while
 * already holding it, so it has to be re-entrant. Open attaches the file and the window, Close
 * writes the footer and detaches them, and Release also frees the texts and resets the flags for a
 * new cycle.
 */
#include "KoLogger3.h"

#include "Platform/Files/FilePath.h"
#include "Platform/Base/WinError.h"
#include "Platform/Base/WinNls.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

// Constructed before any other static object of the library, which may log while it starts.
__attribute__((init_priority(101))) KoLogger3 g_Log;

KoLogWinFactory KoLogger3::ms_pfnWinFactory = nullptr;

namespace
{
// The banner's first line: the library's name, version and year.
const char *const kBannerLine = "KO utility library 3.0 (2006)\n";
const char *const kDefaultIndent = "  ";

char *CopyText(const char *text)
{
    return text ? strdup(text) : nullptr;
}
} // namespace

void koDebugOut(const char * /*text*/)
{
}

KoLogger3::KoLogger3()
{
    m_szPath[0] = '\0';
    Clear();
}

KoLogger3::~KoLogger3()
{
    Release();
}

void KoLogger3::SetLogWinFactory(KoLogWinFactory factory)
{
    ms_pfnWinFactory = factory;
}

int KoLogger3::Open(const char *path, int truncate)
{
    KoCSMan guard(m_cs);
    if (path)
    {
        size_t length = std::strlen(path);
        // The terminator needs a place too, so the longest accepted path is one character shorter
        // than the field.
        if (length >= sizeof(m_szPath))
            return 0;
        // A log left read-only by an earlier run must not stop this one.
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        FILE *fp = std::fopen(PlatformPath(path).c_str(), truncate ? "w" : "a");
        if (!fp)
        {
            SetLastError(PlatformErrorFromErrno(errno));
            return 0;
        }
        // The old file is closed only once the new one is open, so a failed Open leaves the
        // current log running.
        if (m_fp)
            std::fclose(m_fp);
        m_fp = fp;
        std::memcpy(m_szPath, path, length + 1);
    }
    // Reached with a null path as well: the window object is replaced while the file stays as it
    // was.
    delete m_pWin;
    m_pWin = ms_pfnWinFactory ? ms_pfnWinFactory() : nullptr;
    return 1;
}

void KoLogger3::Close()
{
    // The footer goes out while the file and window are still attached. Its flag keeps a second
    // Close from writing it again.
    KoCSMan guard(m_cs);
    if (!m_bFooterPrinted)
        PrintFooter();
    if (m_fp)
    {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    delete m_pWin;
    m_pWin = nullptr;
}

void KoLogger3::Release()
{
    KoCSMan guard(m_cs);
    Close();
    std::free(m_pszHeader);
    std::free(m_pszFooter);
    delete m_pWin;
    std::free(m_pszIndentTab);
    Clear();
}

// Drops the pointers without freeing them, so Release must free first. m_szPath is left alone, so
// GetLogFilePath still answers after a Release; the constructor empties it itself.
void KoLogger3::Clear()
{
    KoCSMan guard(m_cs);
    m_pWin = nullptr;
    m_fp = nullptr;
    m_pszHeader = nullptr;
    m_pszFooter = nullptr;
    m_bHeaderPrinted = 0;
    m_bFooterPrinted = 0;
    m_bIndent = 1;
    m_nIndentLevel = 0;
    m_pszIndentTab = nullptr;
}

int KoLogger3::GetLogFilePath(char *buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    KoCSMan guard(m_cs);
    size_t length = std::strlen(m_szPath);
    // For the path "a.log" a size of 100 gives 6, the whole text with its NUL; a size of 4 gives
    // 4, storing "a.l" and the NUL.
    size_t count = static_cast<size_t>(size) < length + 1 ? static_cast<size_t>(size) : length + 1;
    std::memcpy(buffer, m_szPath, count - 1);
    buffer[count - 1] = '\0';
    return static_cast<int>(count);
}

// The text is copied, so the caller may free its own; null removes it. It appears only if set
// before the banner is printed.
void KoLogger3::SetHeader(const char *text)
{
    KoCSMan guard(m_cs);
    std::free(m_pszHeader);
    m_pszHeader = CopyText(text);
}

void KoLogger3::SetFooter(const char *text)
{
    KoCSMan guard(m_cs);
    std::free(m_pszFooter);
    m_pszFooter = CopyText(text);
}

void KoLogger3::SetIndentTab(const char *text)
{
    KoCSMan guard(m_cs);
    std::free(m_pszIndentTab);
    m_pszIndentTab = CopyText(text);
}

void KoLogger3::EnableIndent(int enable)
{
    KoCSMan guard(m_cs);
    m_bIndent = enable;
}

void KoLogger3::Begin()
{
    KoCSMan guard(m_cs);
    ++m_nIndentLevel;
}

void KoLogger3::End()
{
    KoCSMan guard(m_cs);
    // An unmatched End stops at 0; a negative level would swallow the indentation of later Begin
    // calls.
    if (m_nIndentLevel > 0)
        --m_nIndentLevel;
}

int KoLogger3::CreateLogWin(HINSTANCE hInstance, LPCSTR className, LPCSTR title, WNDPROC wndProc)
{
    // The window object comes from Open, so a factory must be registered and Open called before
    // this can succeed.
    if (!m_pWin)
        return 0;
    return m_pWin->Create(hInstance, className, title, wndProc);
}

void KoLogger3::ShowLogWin(int show)
{
    if (m_pWin)
        m_pWin->ShowWindow(show ? 1 : 0);
}

void KoLogger3::Puts(const char *text)
{
    if (!text)
        return;
    KoCSMan guard(m_cs);
    if (m_fp)
        std::fputs(text, m_fp);
    OutputDebugStringA(text);
    if (m_pWin)
        m_pWin->SetText(text);
}

void KoLogger3::LineSkip(int count)
{
    for (int i = 0; i < count; ++i)
        Puts("\n");
}

void KoLogger3::PutIndent()
{
    KoCSMan guard(m_cs);
    if (!m_bIndent)
        return;
    const char *tab = m_pszIndentTab ? m_pszIndentTab : kDefaultIndent;
    for (int32_t i = 0; i < m_nIndentLevel; ++i)
        Puts(tab);
}

// The banner, the indent, the text and the flush go out under one lock, so a line stays whole
// when several threads log.
void KoLogger3::PrintLine(const char *text)
{
    KoCSMan guard(m_cs);
    // PrintHeader writes through Puts and PrintStamp, not through PrintLine, so it cannot re-enter
    // this test before its flag is set.
    if (!m_bHeaderPrinted)
        PrintHeader();
    PutIndent();
    Puts(text);
    if (m_fp)
        std::fflush(m_fp);
}

void KoLogger3::Print(const char *format, ...)
{
    // Formatting into a local buffer happens before the lock is taken, so threads neither share
    // the text nor wait for each other's formatting.
    char text[PRINT_BUFFER + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    PrintLine(text);
}

void KoLogger3::PrintS(const char *format, ...)
{
    char text[STEP_BUFFER + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    KoCSMan guard(m_cs);
    // The line is printed before the level rises and PrintE lowers it before printing, so both
    // stand at the same depth. From level 0, PrintS prints at column 0, a Print inside gets two
    // spaces by default, and PrintE is back at column 0.
    PrintLine(text);
    Begin();
}

void KoLogger3::PrintE(const char *format, ...)
{
    char text[STEP_BUFFER + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    KoCSMan guard(m_cs);
    End();
    PrintLine(text);
}

void KoLogger3::PrintPos(const char *text, const char *file, long line)
{
    char tag[POS_BUFFER];
    std::snprintf(tag, sizeof(tag), "%s(%ld): %s ", file ? file : "", line, text ? text : "");
    // Goes straight to Puts, so the tag brings neither banner, indentation nor flush; a following
    // Print continues on the same line.
    Puts(tag);
}

void KoLogger3::PrintErrTag(const char *file, long line)
{
    PrintPos("ERROR:", file, line);
}

void KoLogger3::PrintDate()
{
    PrintStamp(1);
}

void KoLogger3::PrintTime()
{
    PrintStamp(0);
}

// The current date (long form) or time in the system locale's format, after the indent.
void KoLogger3::PrintStamp(int date)
{
    char text[256];
    int ok = date ? GetDateFormatA(LOCALE_SYSTEM_DEFAULT, DATE_LONGDATE, nullptr, nullptr, text, sizeof(text))
                  : GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, nullptr, nullptr, text, sizeof(text));
    // When the system call fails the buffer is emptied, so Puts never sees unset characters.
    if (!ok)
        text[0] = '\0';
    KoCSMan guard(m_cs);
    PutIndent();
    Puts(text);
}

void KoLogger3::PrintHeader()
{
    KoCSMan guard(m_cs);
    Puts("\n");
    Puts(kBannerLine);
    Puts("KoLogger3 started on logging process.\n\n");
    if (m_pszHeader)
        Puts(m_pszHeader);
    PrintDate();
    Puts("\n");
    PrintTime();
    Puts("\n\n");
    m_bHeaderPrinted = 1;
}

void KoLogger3::PrintFooter()
{
    KoCSMan guard(m_cs);
    // Puts the closing time at column 0 whatever steps are still open. Indentation then stays off
    // until EnableIndent or Clear turns it on.
    m_bIndent = 0;
    Puts("\n\n");
    if (m_pszFooter)
        Puts(m_pszFooter);
    PrintTime();
    Puts("\nLogging Finished.\n");
    Puts("\n\n");
    m_bFooterPrinted = 1;
}
