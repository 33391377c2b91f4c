// KoCallStackViewer: walks call stacks, names their functions and source lines, shows them, and
// writes crash dumps. The library keeps one, g_CallStackViewer, used by the crash handler.
//
// Dumps are text files of our own (exception, registers, call stack with function names,
// modules; never memory contents) made with owner-only permissions in the user's data folder.
#pragma once

#include "Platform/Debug/DebugHelp.h"
#include "Platform/Debug/ExceptionFilter.h"
#include "Platform/Base/WinDef.h"

#include <cstdint>

class KoCallStackViewer
{
  public:
    // One frame of a stack walk.
    struct STACKINFO
    {
        DWORD64 dwAddress;
        DWORD64 dwDisplacement;
        char szFunction[256];
        char szFileName[MAX_PATH];
        DWORD dwLineNo;
    };

    enum
    {
        MAX_SYMBOL_NAME = 233, // longest function name handed out
        MAX_FRAMES = 50,       // frames shown of one stack
    };

    KoCallStackViewer();
    ~KoCallStackViewer();
    KoCallStackViewer(const KoCallStackViewer &) = delete;
    KoCallStackViewer &operator=(const KoCallStackViewer &) = delete;

    // Without a search path only the dump and the stack walk are ready; with one (which may be
    // empty) the source lines of the loaded modules are read too, looking for separate debug
    // files in the path's folders as well. Returns 1, or 0 when the debug information cannot be
    // read.
    int Init(void *process, char *searchPath);
    int IsInitialized();
    int Finish();

    // Writes "base name" of every loaded module to the standard output and remembers the bases.
    void symEnumerateModule();
    // The base address of the loaded module of that file name (or path), 0 when none is loaded.
    DWORD64 symLoadSymbol(char *moduleName);
    // The function at an address, plain C++ unless decorated names are set; 1 or 0.
    int symGetSymbol(DWORD64 address, DWORD64 *displacement, char *text, int size);
    // The source line and file at an address (needs Init with a search path); 1 or 0.
    int symGetLine(DWORD64 address, DWORD64 *displacement, DWORD *line, char *text, int size);
    void symSetDecoratedName(int decorated);
    void symShowStack(CONTEXT *context);
    // One step of a walk over the saved context: 1 with the frame filled in, 0 (and the walk
    // reset) at its end.
    int symGetStackInfo(STACKINFO *info);
    CONTEXT *symGetContext();

    void ShowCallStack(EXCEPTION_POINTERS *exception);
    void ShowCallStack(CONTEXT *context);
    void ShowCallStack();

    int Dumping(EXCEPTION_POINTERS *exception);
    int DumpingToLog(EXCEPTION_POINTERS *exception);
    int DumpingAndSendFile(EXCEPTION_POINTERS *exception, char *message);

    // Finds the dump folder (the user's data folder) and the crash reporter beside the program
    // ahead of a crash, while that can still allocate; each call looks again. Dumping does it
    // itself when it was never done.
    static void PrepareDumping();
    // The folder dumps go to and the crash reporter's path.
    static const char *GetDumpFolder();
    static const char *GetReporterPath();

  private:
    int WriteDumpFile(EXCEPTION_POINTERS *exception, const char *comment, char *path, int pathSize, char *text,
                      int textSize);
    void ShowStackDialog();
    int StartReporter(const char *dumpPath, const char *logPath);

    HWND m_hWnd;
    void *m_hProcess;
    int m_bSymInit;
    PlatformStackFrame m_StackFrame;
    int m_bWalking;
    int m_bDecoratedName;
    CONTEXT m_Context;
    PlatformSourceLines *m_hDbgHelp;

    static EXCEPTION_POINTERS *ms_pException;
};

extern KoCallStackViewer g_CallStackViewer;
