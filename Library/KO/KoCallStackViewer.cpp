/*
 * Turns a captured processor context into a readable call stack, and an exception into a dump.
 * symGetStackInfo yields one frame per call from m_Context and m_StackFrame, with m_bWalking
 * telling a fresh walk from one under way; the methods that show a stack load the context, clear
 * the flag and loop. A dump goes to a file, into the log, or to a file that is handed to the
 * reporter program. The paths for dump files and reporter come from buffers that PrepareDumping
 * fills. Source lines need a successful Init with a search path.
 */
#include "KoCallStackViewer.h"
#include "KoLogger3.h"

#include "Platform/Files/FileApi.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Base/SystemInfo.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"
#include "Platform/Base/WinNls.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

KoCallStackViewer g_CallStackViewer;
// Borrowed, not owned: ShowCallStack stores the caller's pointer when given an exception, and its
// other overloads set null.
EXCEPTION_POINTERS *KoCallStackViewer::ms_pException = nullptr;

namespace
{
// "디버깅 정보 초기화에 실패했습니다.\n" in the Korean code page (949).
const char kSymbolInitFailed[] = "\xB5\xF0\xB9\xF6\xB1\xEB \xC1\xA4\xBA\xB8 \xC3\xCA\xB1\xE2\xC8\xAD\xBF\xA1 "
                                 "\xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9.\n";

const char kReporterName[] = "FaultNote";

// Ready before a crash, read by the crash handler: fixed buffers, filled once.
char g_szDumpFolder[MAX_PATH * 4];
char g_szReporterPath[MAX_PATH * 4];
volatile int g_bDumpingPrepared = 0;
std::mutex g_prepareLock;

// Guards g_moduleBases. Each symEnumerateModule call appends to the list, so a second call records
// the same modules again.
std::mutex g_moduleListLock;
std::vector<DWORD64> g_moduleBases;

// Copies at most size - 1 characters and terminates the result: size 4 turns "abcdef" into "abc".
// A null out or a size below 1 is ignored, but text must not be null.
void CopyCut(char *out, int size, const char *text)
{
    if (!out || size <= 0)
        return;
    int i = 0;
    for (; text[i] && i + 1 < size; ++i)
        out[i] = text[i];
    out[i] = '\0';
}

// Returns a pointer into path, so it lives only as long as path does: "/lib/libc.so" gives
// "libc.so", and a text without a slash comes back whole.
const char *BaseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Appends to a bounded text; what does not fit is left out.
void Append(char *text, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
void Append(char *text, size_t size, const char *format, ...)
{
    // The text must already be terminated, as the new part starts at its end. With size 16 and 10
    // characters used, 6 bytes are left: 5 characters and the terminator.
    size_t used = std::strlen(text);
    if (used + 1 >= size)
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, size - used, format, args);
    va_end(args);
}

// Adds an argument to a command line, quoted so that the program's run-time splits it back
// into exactly that text.
void AppendArgument(std::string &line, const char *arg)
{
    if (!line.empty())
        line += ' ';
    // The quotes are added even around an empty argument, which would otherwise vanish and shift
    // the ones after it.
    line += '"';
    size_t slashes = 0;
    for (const char *p = arg; *p; ++p)
    {
        if (*p == '\\')
        {
            // Backslashes are counted and held back, because how they must be written depends on
            // the character that follows.
            ++slashes;
            continue;
        }
        // Before a quote, the held backslashes are doubled and one more escapes the quote itself,
        // so one backslash and a quote become three backslashes and a quote. Before other
        // characters they are written unchanged.
        line.append(*p == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        line += *p;
    }
    line.append(slashes * 2, '\\');
    line += '"';
}

// The format must take the path as %s and then the error as %d. The result is 0 so that a caller
// can return it directly as its own failure.
int Fail(char *text, int size, const char *format, const char *path, DWORD error)
{
    std::snprintf(text, static_cast<size_t>(size), format, path, static_cast<int>(error));
    return 0;
}
} // namespace

KoCallStackViewer::KoCallStackViewer()
    : m_hWnd(nullptr), m_hProcess(nullptr), m_bSymInit(0), m_StackFrame{}, m_bWalking(0),
      m_bDecoratedName(0), m_Context{}, m_hDbgHelp(nullptr)
{
}

KoCallStackViewer::~KoCallStackViewer()
{
    Finish();
}

int KoCallStackViewer::Init(void *process, char *searchPath)
{
    // Cleared first, so that symGetLine refuses to work if the open below fails. Without a search
    // path the result is 1 but this stays 0: frames then have function names and no source lines.
    m_bSymInit = 0;
    m_bDecoratedName = 0;
    // There is no desktop window to own the boxes.
    m_hWnd = nullptr;
    m_hProcess = process;
    // The debug-help service is part of the platform library, so there is nothing to load; only
    // the source lines need the modules' debug information read.
    if (!searchPath)
        return 1;
    // A repeated Init replaces the earlier handle, which must be closed before its value is
    // overwritten.
    if (m_hDbgHelp)
        PlatformSourceLinesClose(m_hDbgHelp);
    m_hDbgHelp = PlatformSourceLinesOpen(searchPath);
    if (!m_hDbgHelp)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s", kSymbolInitFailed);
        return 0;
    }
    m_bSymInit = 1;
    return 1;
}

int KoCallStackViewer::IsInitialized()
{
    return m_bSymInit;
}

int KoCallStackViewer::Finish()
{
    if (m_bSymInit)
        m_bSymInit = 0;
    if (m_hDbgHelp)
    {
        PlatformSourceLinesClose(m_hDbgHelp);
        // Nulled so that a second Finish, such as the destructor's after an explicit one, does not
        // close the handle twice.
        m_hDbgHelp = nullptr;
    }
    return 1;
}

void KoCallStackViewer::symEnumerateModule()
{
    PlatformEnumModules(
        [](const PlatformModule *module, void *) -> BOOL {
            std::printf("%08llX %s\n", static_cast<unsigned long long>(module->base), BaseName(module->path));
            std::lock_guard<std::mutex> guard(g_moduleListLock);
            g_moduleBases.push_back(module->base);
            return TRUE;
        },
        nullptr);
    std::fflush(stdout);
}

// Loads nothing: it searches the modules already in the process for one whose full path or file
// name equals moduleName, case included, and returns its base, or 0 when none matches.
DWORD64 KoCallStackViewer::symLoadSymbol(char *moduleName)
{
    if (!moduleName || !moduleName[0])
        return 0;
    // The callback captures nothing, so the wanted name and the result travel through the context
    // pointer.
    struct Search
    {
        const char *name;
        DWORD64 base;
    } search{moduleName, 0};
    PlatformEnumModules(
        [](const PlatformModule *module, void *context) -> BOOL {
            auto *s = static_cast<Search *>(context);
            if (std::strcmp(s->name, module->path) != 0 && std::strcmp(s->name, BaseName(module->path)) != 0)
                return TRUE;
            s->base = module->base;
            // FALSE asks the enumeration to stop, as the base is found.
            return FALSE;
        },
        &search);
    return search.base;
}

// On failure returns 0 and leaves displacement and text untouched, so the caller must clear them
// itself. The displacement pointer may be null.
int KoCallStackViewer::symGetSymbol(DWORD64 address, DWORD64 *displacement, char *text, int size)
{
    char raw[1024];
    DWORD64 offset = 0;
    if (!PlatformSymbolFromAddress(address, raw, sizeof(raw), &offset))
        return 0;
    char name[MAX_SYMBOL_NAME + 1];
    // The raw name serves when decorated names are asked for, and also as the fallback when it
    // cannot be undecorated.
    if (m_bDecoratedName || !UnDecorateSymbolName(raw, name, sizeof(name), UNDNAME_COMPLETE))
        CopyCut(name, sizeof(name), raw);
    CopyCut(text, size, name);
    if (displacement)
        *displacement = offset;
    return 1;
}

// Gives 0 until Init has opened the source-line service. As with symGetSymbol, nothing is written
// to the outputs on failure, and the displacement here counts from the line, not from the
// function.
int KoCallStackViewer::symGetLine(DWORD64 address, DWORD64 *displacement, DWORD *line, char *text, int size)
{
    if (!m_bSymInit || !m_hDbgHelp)
        return 0;
    char file[MAX_PATH * 4];
    DWORD number = 0;
    DWORD64 offset = 0;
    if (!PlatformSourceLineFromAddress(m_hDbgHelp, address, file, sizeof(file), &number, &offset))
        return 0;
    CopyCut(text, size, file);
    if (line)
        *line = number;
    if (displacement)
        *displacement = offset;
    return 1;
}

// Init resets this choice to 0, so it has to be made after Init.
void KoCallStackViewer::symSetDecoratedName(int decorated)
{
    m_bDecoratedName = decorated;
}

// Returns 1 for each frame and 0 at the end. The caller puts a context into m_Context first, for
// instance through symGetContext, then calls until 0. A null info steps over a frame without
// looking it up.
int KoCallStackViewer::symGetStackInfo(STACKINFO *info)
{
    bool first = !m_bWalking;
    bool stepped;
    if (first)
    {
        PlatformStackWalkStart(&m_Context, &m_StackFrame);
        m_bWalking = 1;
        stepped = true;
    }
    else
        stepped = PlatformStackWalkNext(&m_StackFrame) != FALSE;
    if (!stepped || m_StackFrame.pc == 0)
    {
        // Clearing the flag at the end makes the next call start a new walk from m_Context.
        m_bWalking = 0;
        return 0;
    }
    if (!info)
        return 1;
    info->dwAddress = m_StackFrame.pc;
    // A caller's address is where its call returns to; the call itself lies just before.
    DWORD64 lookup = first ? m_StackFrame.pc : m_StackFrame.pc - 1;
    DWORD64 displacement = 0;
    // The byte taken off for the lookup is added back, so the offset belongs to the real address.
    // With pc 0x1005 and a function at 0x1000, the lookup at 0x1004 finds 4, and 4 + 1 gives 5.
    if (symGetSymbol(lookup, &displacement, info->szFunction, sizeof(info->szFunction)))
        info->dwDisplacement = displacement + (m_StackFrame.pc - lookup);
    else
    {
        info->szFunction[0] = '\0';
        info->dwDisplacement = 0;
    }
    // Must come after dwDisplacement is stored, because it overwrites displacement with the offset
    // from the source line.
    if (!symGetLine(lookup, &displacement, &info->dwLineNo, info->szFileName, sizeof(info->szFileName)))
    {
        info->szFileName[0] = '\0';
        info->dwLineNo = 0;
    }
    return 1;
}

CONTEXT *KoCallStackViewer::symGetContext()
{
    return &m_Context;
}

void KoCallStackViewer::symShowStack(CONTEXT *context)
{
    if (!context)
        return;
    m_Context = *context;
    m_bWalking = 0;
    char text[16384] = "Address   Frame    Function      FileName : LineNo\n";
    STACKINFO info;
    // The depth limit ends the loop on a damaged stack whose frames never run out. It is tested
    // first, so no frame is fetched and then dropped.
    for (int depth = 0; depth < MAX_FRAMES && symGetStackInfo(&info); ++depth)
    {
        // m_StackFrame still describes the frame just returned, so its frame value belongs to this
        // row.
        Append(text, sizeof(text), "%08llX  %08llX  ", static_cast<unsigned long long>(info.dwAddress),
               static_cast<unsigned long long>(m_StackFrame.frame));
        if (info.szFunction[0])
            Append(text, sizeof(text), " %s+%llx ", info.szFunction,
                   static_cast<unsigned long long>(info.dwDisplacement));
        if (info.dwLineNo)
            Append(text, sizeof(text), "%s : %d\r\n", info.szFileName, static_cast<int>(info.dwLineNo));
        else
            Append(text, sizeof(text), "\r\n");
    }
    // At MAX_FRAMES the loop stops with the walk still open. Without this reset the next walk
    // would continue from there instead of starting at its own context.
    m_bWalking = 0;
    MessageBoxA(m_hWnd, text, "Stack Frame", MB_OK);
}

void KoCallStackViewer::ShowCallStack(EXCEPTION_POINTERS *exception)
{
    if (!exception || !exception->ContextRecord)
        return;
    ms_pException = exception;
    // The context is copied, so the walk and the register list work on this object's own record.
    m_Context = *exception->ContextRecord;
    ShowStackDialog();
}

void KoCallStackViewer::ShowCallStack(CONTEXT *context)
{
    if (!context)
        return;
    ms_pException = nullptr;
    m_Context = *context;
    ShowStackDialog();
}

void KoCallStackViewer::ShowCallStack()
{
    ms_pException = nullptr;
    RtlCaptureContext(&m_Context);
    ShowStackDialog();
}

// The stack dialog: the call-stack list, the register list and the selected frame's source
// line. No dialog toolkit is in the build yet, so the lists are shown in a box.
void KoCallStackViewer::ShowStackDialog()
{
    // One walk feeds both outputs: the log gets each frame with its source position where known,
    // while the box lists address, offset and function.
    g_Log.Print("\n\n\n*** Callstack Information ***\n\n");
    g_Log.Begin();
    char text[16384] = "Address           Offset     Function\r\n";
    char firstFile[MAX_PATH] = "";
    DWORD firstLine = 0;
    m_bWalking = 0;
    STACKINFO info;
    for (int depth = 0; depth < MAX_FRAMES && symGetStackInfo(&info); ++depth)
    {
        char address[32], displacement[32];
        std::snprintf(address, sizeof(address), "%08llX", static_cast<unsigned long long>(info.dwAddress));
        std::snprintf(displacement, sizeof(displacement), "(+%llx)",
                      static_cast<unsigned long long>(info.dwDisplacement));
        Append(text, sizeof(text), "%-17s %-10s %s\r\n", address, displacement, info.szFunction);
        if (info.dwLineNo)
        {
            char line[16];
            std::snprintf(line, sizeof(line), "%d", static_cast<int>(info.dwLineNo));
            g_Log.Print("0x%s %-8s  %-50s (%s: %s)\n", address, displacement, info.szFunction, info.szFileName, line);
        }
        else
            g_Log.Print("0x%s %-8s  %-50s\n", address, displacement, info.szFunction);
        // Only the top frame's source position is kept for the box. If its line is 0, the box ends
        // with the registers.
        if (depth == 0)
        {
            CopyCut(firstFile, sizeof(firstFile), info.szFileName);
            firstLine = info.dwLineNo;
        }
    }
    m_bWalking = 0;

    Append(text, sizeof(text), "\r\nRegister  Value\r\n");
    PlatformRegister registers[40];
    int count = PlatformContextRegisters(&m_Context, registers, 40);
    // The second bound keeps the loop inside the array even if count reports more registers than
    // it holds.
    for (int i = 0; i < count && i < 40; ++i)
        Append(text, sizeof(text), "%-9s %08llX\r\n", registers[i].name,
               static_cast<unsigned long long>(registers[i].value));
    g_Log.Print("\n*** End of Callstack Information ***\n\n");
    g_Log.End();

    if (firstLine)
        Append(text, sizeof(text), "\r\n%s\r\n%d\r\n", firstFile, static_cast<int>(firstLine));
    MessageBoxA(m_hWnd, text, "Stack Information", MB_OK);
}

// ---- dumps ------------------------------------------------------------------------------------------

void KoCallStackViewer::PrepareDumping()
{
    std::lock_guard<std::mutex> guard(g_prepareLock);
    CopyCut(g_szDumpFolder, sizeof(g_szDumpFolder), PlatformUserDataDir().c_str());
    // Without a user data folder, dumps go to the current one.
    if (!g_szDumpFolder[0])
        CopyCut(g_szDumpFolder, sizeof(g_szDumpFolder), ".");
    char program[MAX_PATH * 4] = "";
    GetModuleFileNameA(nullptr, program, sizeof(program));
    std::string folder(program);
    size_t slash = folder.rfind('/');
    // "/opt/app/run" gives the folder "/opt/app" and the reporter "/opt/app/FaultNote". If the
    // program's path is unknown it stays empty, has no slash, and the current folder is used.
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    CopyCut(g_szReporterPath, sizeof(g_szReporterPath), (folder + "/" + kReporterName).c_str());
    // Set last, once both buffers are filled, since the getters and WriteDumpFile skip the
    // preparation when they see it.
    g_bDumpingPrepared = 1;
}

const char *KoCallStackViewer::GetDumpFolder()
{
    // Prepares on first use if nobody has yet. The result points to a static buffer, which the
    // caller must not free.
    if (!g_bDumpingPrepared)
        PrepareDumping();
    return g_szDumpFolder;
}

const char *KoCallStackViewer::GetReporterPath()
{
    if (!g_bDumpingPrepared)
        PrepareDumping();
    return g_szReporterPath;
}

// Names, creates and writes the dump; path gets its full path and text the outcome. 1 or 0.
int KoCallStackViewer::WriteDumpFile(EXCEPTION_POINTERS *exception, const char *comment, char *path, int pathSize,
                                     char *text, int textSize)
{
    if (!g_bDumpingPrepared)
        PrepareDumping();
    char computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD computerSize = sizeof(computer);
    if (!GetComputerNameA(computer, &computerSize))
        CopyCut(computer, sizeof(computer), "unknown");
    SYSTEMTIME t;
    GetLocalTime(&t);
    char stamp[32];
    // Zero-padded fields give the stamp a fixed width, so stamps sort by time as plain text.
    std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d_%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    // All three pointers are needed, as the file name reads the exception record. Address 0x401000
    // on a computer called PC gives a name starting "00401000_PC_"; without a full exception the
    // address is left out and the dump is written with none.
    bool withException = exception && exception->ExceptionRecord && exception->ContextRecord;
    if (withException)
        std::snprintf(
            path, static_cast<size_t>(pathSize), "%s/%08llx_%s_%s.dmp", g_szDumpFolder,
            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(exception->ExceptionRecord->ExceptionAddress)),
            computer, stamp);
    else
        std::snprintf(path, static_cast<size_t>(pathSize), "%s/%s_%s.dmp", g_szDumpFolder, computer, stamp);

    // Files the program creates are the user's alone: a dump tells where the program's data lies.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail(text, textSize, "Failed to create dump file '%s' (error %d)", path, GetLastError());
    bool written = PlatformWriteDump(file, withException ? exception : nullptr, comment) != FALSE;
    // Read before CloseHandle, which may change the last error.
    DWORD error = GetLastError();
    // CloseHandle stands first because && would skip it after a failed write and leave the file
    // open. A failed close also counts as a failed dump.
    written = CloseHandle(file) && written;
    if (!written)
        return Fail(text, textSize, "Failed to save dump file to '%s' (error %d)", path, error);
    std::snprintf(text, static_cast<size_t>(textSize), "Saved dump file to '%s'", path);
    return 1;
}

int KoCallStackViewer::Dumping(EXCEPTION_POINTERS *exception)
{
    char path[MAX_PATH * 4];
    // The longest wording adds 39 characters around the path and up to 11 for the error number, so
    // 64 spare bytes also cover the terminator.
    char text[MAX_PATH * 4 + 64];
    int result = WriteDumpFile(exception, nullptr, path, sizeof(path), text, sizeof(text));
    g_Log.Print("%s\n", text);
    return result;
}

int KoCallStackViewer::DumpingToLog(EXCEPTION_POINTERS *exception)
{
    g_Log.Print("\nDumping file exporting...\n");
    // The dump is made in memory, never on disk.
    HANDLE dump = PlatformCreateMemoryFile("kfw");
    if (dump == INVALID_HANDLE_VALUE)
    {
        g_Log.Print("Dumping file exporting failed.\n");
        return 0;
    }
    bool written = PlatformWriteDump(dump, exception, nullptr) != FALSE;
    LARGE_INTEGER size{};
    // An unknown size is treated as 0, which takes the failure path below.
    if (!GetFileSizeEx(dump, &size))
        size.QuadPart = 0;
    g_Log.Print("Dumping size - %d\n", static_cast<int>(size.QuadPart));
    if (!written || size.QuadPart <= 0)
    {
        CloseHandle(dump);
        return 0;
    }
    g_Log.Print("Ok.\n");
    g_Log.LineSkip(100);
    char logPath[MAX_PATH] = "";
    // The path is fetched before the logger closes, and the logger closes before the file is
    // opened again, so that the dump follows the logger's own text.
    g_Log.GetLogFilePath(logPath, sizeof(logPath));
    g_Log.Close();

    // The dump (text, no memory contents) is appended to the log file after a separator line
    // and an end-of-text mark. A log file that cannot be written fails.
    HANDLE log = logPath[0] ? CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)
                            : INVALID_HANDLE_VALUE;
    bool appended = log != INVALID_HANDLE_VALUE;
    if (appended)
    {
        static const char kSeparator[] = "\r\n||||||||||||||||||||\r\n\x1A";
        DWORD count = 0;
        appended = WriteFile(log, kSeparator, sizeof(kSeparator) - 1, &count, nullptr);
        LARGE_INTEGER start{};
        // Writing left the dump's file position at its end; without going back to the start, the
        // loop would read nothing.
        appended = appended && SetFilePointerEx(dump, start, nullptr, FILE_BEGIN);
        char chunk[4096];
        LONGLONG copied = 0;
        while (appended && ReadFile(dump, chunk, sizeof(chunk), &count, nullptr) && count > 0)
        {
            // count goes in as the bytes read and comes back as the bytes written, so copied adds
            // up what reached the log. A dump of 10000 bytes passes as 4096, 4096 and 1808.
            appended = WriteFile(log, chunk, count, &count, nullptr);
            copied += count;
        }
        // Comparing the total with the dump's size catches short writes and a read that failed
        // midway, neither of which clears appended. The close comes first so that it runs in every
        // case.
        appended = CloseHandle(log) && appended && copied == size.QuadPart;
    }
    CloseHandle(dump);
    if (!appended)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Failed to append the dump to the log '%s'\n", logPath);
        return 0;
    }
    return 1;
}

// Stores message in the dump as its comment. The result tells only whether the dump was written; a
// reporter that fails to start is logged but does not change it.
int KoCallStackViewer::DumpingAndSendFile(EXCEPTION_POINTERS *exception, char *message)
{
    char path[MAX_PATH * 4];
    char text[MAX_PATH * 4 + 64];
    int result = WriteDumpFile(exception, message, path, sizeof(path), text, sizeof(text));
    if (result)
    {
        char logPath[MAX_PATH] = "";
        // As in DumpingToLog, the path is taken before the logger closes, and the log is closed
        // before the reporter is handed it.
        g_Log.GetLogFilePath(logPath, sizeof(logPath));
        g_Log.Close();
        Sleep(20);
        StartReporter(path, logPath);
    }
    g_Log.Print("%s\n", text);
    return result;
}

// Starts the crash reporter beside the program with the dump, the log file the logger opened
// and the version file; no shell comes between.
int KoCallStackViewer::StartReporter(const char *dumpPath, const char *logPath)
{
    // Relies on WriteDumpFile having run, as that makes sure g_szReporterPath is filled.
    std::string commandLine;
    AppendArgument(commandLine, g_szReporterPath);
    AppendArgument(commandLine, dumpPath);
    // Without a log an empty argument holds the place, so the version file stays third after the
    // program name. PlatformPath's temporary lives until the call ends, which keeps the c_str
    // pointer valid.
    AppendArgument(commandLine, logPath[0] ? PlatformPath(logPath).c_str() : "");
    AppendArgument(commandLine, "verinfo.pkg");
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // data() is passed because CreateProcessA takes the command line as a writable buffer.
    if (!CreateProcessA(g_szReporterPath, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Failed to start the crash reporter '%s' (error %d)\n", g_szReporterPath,
                    static_cast<int>(GetLastError()));
        return 0;
    }
    // Closing the handle does not end the reporter, which runs on by itself; its exit is not
    // waited for.
    CloseHandle(process.hProcess);
    return 1;
}
