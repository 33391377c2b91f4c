#include "KoException.h"
#include "KoCallStackViewer.h"
#include "KoLogger3.h"

#include "Platform/Base/WinBase.h"

#include <cstdio>
#include <cstring>

volatile LONG KoException::s_bFirstRun = 1;
void *KoException::s_hExceptionProc = nullptr;
char *KoException::s_pExceptionDbgPath = nullptr;
char *KoException::s_ExceptionErrorMsg = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER KoException::s_pPrevExceptionHandler = nullptr;

namespace
{
// "비정상적인 에러가 발생하여 게임을 종료합니다." in the Korean code page (949).
const char kDefaultMessage[] = "\xBA\xF1\xC1\xA4\xBB\xF3\xC0\xFB\xC0\xCE \xBF\xA1\xB7\xAF\xB0\xA1 "
                               "\xB9\xDF\xBB\xFD\xC7\xCF\xBF\xA9 \xB0\xD4\xC0\xD3\xC0\xBB "
                               "\xC1\xBE\xB7\xE1\xC7\xD5\xB4\xCF\xB4\xD9.";

// A crash report that hangs (a stopped thread holding a lock the report needs) must not keep
// a dead program on the screen: after this many seconds the process is ended by SIGALRM.
const unsigned kReportTimeLimit = 30;

// The library's one crash handler; its destructor gives back the filter from before Init.
KoException s_Exception;

// The thread that reports the crash; 0 until a crash is reported.
volatile LONG g_reportThread = 0;

char *Copy(const char *text)
{
    if (!text)
        return nullptr;
    size_t length = std::strlen(text);
    char *copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}
} // namespace

KoException::KoException()
{
    s_bFirstRun = 1;
    s_hExceptionProc = nullptr;
    s_ExceptionErrorMsg = nullptr;
    s_pPrevExceptionHandler = nullptr;
}

KoException::~KoException()
{
    Finish();
}

void KoException::Init(void *process, char *debugPath, const char *message)
{
    s_hExceptionProc = process;
    delete[] s_pExceptionDbgPath;
    s_pExceptionDbgPath = Copy(debugPath);
    // What the crash needs is found now, while the process is still sound.
    KoCallStackViewer::PrepareDumping();
    LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(&KoException::ExceptionFilter);
    // Installing twice must not make the filter its own predecessor.
    if (previous != &KoException::ExceptionFilter)
        s_pPrevExceptionHandler = previous;
    SetMessage(message);
}

void KoException::SetMessage(const char *text)
{
    char *old = s_ExceptionErrorMsg;
    s_ExceptionErrorMsg = Copy(text);
    delete[] old;
}

void KoException::Finish()
{
    if (s_pPrevExceptionHandler)
    {
        SetUnhandledExceptionFilter(s_pPrevExceptionHandler);
        s_pPrevExceptionHandler = nullptr;
    }
    delete[] s_ExceptionErrorMsg;
    s_ExceptionErrorMsg = nullptr;
}

void KoException::SuspendThreads()
{
    DWORD ids[1024];
    int count = PlatformEnumThreads(ids, 1024);
    DWORD self = GetCurrentThreadId();
    for (int i = 0; i < count && i < 1024; ++i)
    {
        if (ids[i] == self)
            continue;
        g_Log.Print("Suspending Thread : %d\n", static_cast<int>(ids[i]));
        PlatformParkThread(ids[i]);
    }
}

const char *KoException::GetExceptionName(const EXCEPTION_RECORD *record)
{
    switch (record->ExceptionCode)
    {
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return "DATATYPE_MISALIGNMENT";
    case EXCEPTION_BREAKPOINT:
        return "BREAKPOINT";
    case EXCEPTION_SINGLE_STEP:
        return "SINGLE_STEP";
    case EXCEPTION_ACCESS_VIOLATION:
        return record->ExceptionInformation[0] ? "WRITE_ACCESS_VIOLATION" : "READ_ACCESS_VIOLATION";
    case EXCEPTION_IN_PAGE_ERROR:
        return "IN_PAGE_ERROR";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "ILLEGAL_INSTRUCTION";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION:
        return "NONCONTINUABLE_EXCEPTION";
    case EXCEPTION_INVALID_DISPOSITION:
        return "INVALID_DISPOSITION";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return "ARRAY_BOUNDS_EXCEEDED";
    case EXCEPTION_FLT_DENORMAL_OPERAND:
        return "FLOAT_DENORMAL_OPERAND";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        return "FLOAT_DIVIDE_BY_ZERO";
    case EXCEPTION_FLT_INEXACT_RESULT:
        return "FLOAT_INEXACT_RESULT";
    case EXCEPTION_FLT_INVALID_OPERATION:
        return "FLOAT_INVALID_OPERATION";
    case EXCEPTION_FLT_OVERFLOW:
        return "FLOAT_OVERFLOW";
    case EXCEPTION_FLT_STACK_CHECK:
        return "FLOAT_STACK_CHECK";
    case EXCEPTION_FLT_UNDERFLOW:
        return "FLOAT_UNDERFLOW";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "INT_DIVIDE_BY_ZERO";
    case EXCEPTION_INT_OVERFLOW:
        return "INT_OVERFLOW";
    case EXCEPTION_PRIV_INSTRUCTION:
        return "PRIV_INSTRUCTION";
    case EXCEPTION_STACK_OVERFLOW:
        return "STACK_OVERFLOW";
    default:
        return "EXCEPTION_UNKNOWN";
    }
}

LONG KoException::ExceptionFilter(EXCEPTION_POINTERS *exception)
{
    // Only the first crash is reported. The reporting thread is claimed before the flag drops, so
    // a later caller always finds it.
    const LONG self = static_cast<LONG>(GetCurrentThreadId());
    if (!s_bFirstRun || InterlockedCompareExchange(&g_reportThread, self, 0) != 0)
    {
        // Another thread that crashes meanwhile waits for the report to end the process: handing
        // its fault on would end the process by the signal and cut the report short. A crash of
        // the report itself goes to the filter from before.
        const LONG reporter = g_reportThread;
        if (reporter != 0 && reporter != self)
            PlatformParkCurrentThread();
        return s_pPrevExceptionHandler ? s_pPrevExceptionHandler(exception) : EXCEPTION_CONTINUE_SEARCH;
    }
    InterlockedExchange(&s_bFirstRun, 0);
    PlatformLimitReportTime(kReportTimeLimit);
    SuspendThreads();

    g_Log.Print("\n\n\n!!! EXCEPTION ERROR OCCURED !!!\n\n");
    const char *message = s_ExceptionErrorMsg ? s_ExceptionErrorMsg : kDefaultMessage;
    g_Log.Print("%s\n", message);

    const EXCEPTION_RECORD *record = exception->ExceptionRecord;
    char code[64], address[64], report[2048];
    std::snprintf(code, sizeof(code), "\r\nCode       : %X\r\n", static_cast<unsigned>(record->ExceptionCode));
    std::snprintf(address, sizeof(address), "Address    : %llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(record->ExceptionAddress)));
    std::snprintf(report, sizeof(report), "%s\r\n\r\nException : %s\r\n%s%s", message, GetExceptionName(record), code,
                  address);
    g_Log.Print("%s", code);
    g_Log.Print("%s\n", address);

    g_CallStackViewer.Init(s_hExceptionProc, nullptr);
    g_CallStackViewer.DumpingAndSendFile(exception, report);
    g_CallStackViewer.Finish();
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(-1));
    return EXCEPTION_EXECUTE_HANDLER;
}
