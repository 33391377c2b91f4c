// KoLogger3: the process-wide text log, one instance g_Log shared by every library. A line goes
// to the log file (once opened), to the debugger output (always) and to the log window (while
// one exists). Structure comes from indentation (PrintS opens a step, PrintE closes it) and from
// the error tag of PrintErrTag; the first formatted line of a cycle is preceded by a banner and
// Close writes a footer.
#pragma once

#include "KoCriSec.h"
#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <cstdio>

// What the logger needs of its log window. The desktop window implements it and registers a
// factory with KoLogger3::SetLogWinFactory; without a factory Open makes no window object and
// the window output is simply dropped. Deleting the object destroys the window.
class KoLogWinSink
{
  public:
    virtual ~KoLogWinSink() = default;
    // Registers the class and creates the (hidden) frame window; 0 on failure.
    virtual int Create(HINSTANCE hInstance, LPCSTR className, LPCSTR title, WNDPROC wndProc) = 0;
    // Appends text at the caret; 0 without a window or for null text.
    virtual int SetText(LPCSTR text) = 0;
    // Shows (1) or hides (0) the frame window and updates it.
    virtual void ShowWindow(int showCommand) = 0;
};

typedef KoLogWinSink *(*KoLogWinFactory)();

class KoLogger3
{
  public:
    KoLogger3();
    ~KoLogger3();
    KoLogger3(const KoLogger3 &) = delete;
    KoLogger3 &operator=(const KoLogger3 &) = delete;

    // Opens the log file (truncated when truncate is nonzero, else appended) when path is not
    // null, then makes a new log window object. Returns 0 when the file cannot be opened or the
    // path does not fit the path field. A file open before is closed first.
    int Open(const char *path, int truncate);
    void Close();
    void Release();
    void Clear();
    // Copies the path of the last Open into buffer, always terminated (truncated to size - 1
    // characters). Returns the bytes stored with the NUL, 0 when nothing fits.
    int GetLogFilePath(char *buffer, int size);

    void SetHeader(const char *text);
    void SetFooter(const char *text);
    void SetIndentTab(const char *text);
    void EnableIndent(int enable);
    void Begin();
    void End();

    int CreateLogWin(HINSTANCE hInstance, LPCSTR className, LPCSTR title, WNDPROC wndProc);
    void ShowLogWin(int show);

    void Puts(const char *text);
    void LineSkip(int count);
    void PutIndent();
    // Formatted lines; the text carries its own line end. Text beyond 1,024 characters (512 for
    // PrintS and PrintE) is cut off.
    void Print(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void PrintS(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void PrintE(const char *format, ...) __attribute__((format(printf, 2, 3)));
    // "file(line): text " with no indent or line end; cut off at 255 characters.
    void PrintPos(const char *text, const char *file, long line);
    void PrintErrTag(const char *file, long line);
    void PrintDate();
    void PrintTime();
    void PrintHeader();
    void PrintFooter();

    static void SetLogWinFactory(KoLogWinFactory factory);

  private:
    enum
    {
        PRINT_BUFFER = 1024,
        STEP_BUFFER = 512,
        POS_BUFFER = 256,
    };
    void PrintLine(const char *text);
    void PrintStamp(int date);

    KoLogWinSink *m_pWin;
    char m_szPath[MAX_PATH];
    FILE *m_fp;
    char *m_pszHeader;
    char *m_pszFooter;
    int m_bHeaderPrinted;
    int m_bFooterPrinted;
    int m_bIndent;
    int32_t m_nIndentLevel;
    char *m_pszIndentTab;
    KoCriSec m_cs;

    static KoLogWinFactory ms_pfnWinFactory;
};

extern KoLogger3 g_Log;

// Kept for callers of the old debug hook; does nothing.
void koDebugOut(const char *text);
