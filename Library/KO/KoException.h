// KoException: the process's crash handler. Init installs ExceptionFilter as the unhandled-
// exception filter; on the first crash it stops the other threads, logs the exception, writes a
// dump, starts the crash reporter and ends the process with exit code -1 (255). Another thread
// that crashes meanwhile waits for that end; a crash of the report itself goes to the filter from
// before. The program that uses the library installs it; no library does.
#pragma once

#include "Platform/Debug/ExceptionFilter.h"
#include "Platform/Base/WinTypes.h"

class KoException
{
  public:
    KoException();
    ~KoException();
    KoException(const KoException &) = delete;
    KoException &operator=(const KoException &) = delete;

    void Init(void *process, char *debugPath, const char *message);
    // Replaces the message logged for a crash; null gives back the default one.
    void SetMessage(const char *text);
    void Finish();

    static void SuspendThreads();
    static LONG ExceptionFilter(EXCEPTION_POINTERS *exception);
    // The name of an exception as logged: "READ_ACCESS_VIOLATION", "STACK_OVERFLOW"...
    static const char *GetExceptionName(const EXCEPTION_RECORD *record);

    static volatile LONG s_bFirstRun;
    static void *s_hExceptionProc;
    static char *s_pExceptionDbgPath;
    static char *s_ExceptionErrorMsg;
    static LPTOP_LEVEL_EXCEPTION_FILTER s_pPrevExceptionHandler;
};
