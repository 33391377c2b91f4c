// Structured exceptions as far as the system's crash handling needs them: the exception codes,
// the exception record, the thread context and the process's unhandled-exception filter.
//
// On Linux a hardware fault arrives as a signal. Once a filter is set, the fault signals
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT) are caught, on the thread's alternate
// signal stack where it has one (so a stack overflow is caught too), and turned into an
// exception record and a context for the filter. The filter's answer is honoured as on
// Windows: EXCEPTION_EXECUTE_HANDLER ends the process with the exception code,
// EXCEPTION_CONTINUE_SEARCH hands the signal to whatever handled it before the filter was set
// (by default the process is killed by the signal), and EXCEPTION_CONTINUE_EXECUTION resumes the
// thread (the context cannot be changed).
#pragma once

#include "Platform/Base/WinTypes.h"

// ---- exception codes (the Windows values) --------------------------------------------------------

#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_SINGLE_STEP 0x80000004u
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_NONCONTINUABLE_EXCEPTION 0xC0000025u
#define EXCEPTION_INVALID_DISPOSITION 0xC0000026u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_STACK_CHECK 0xC0000092u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu

// A signal without a Windows counterpart (SIGABRT: abort, an uncaught C++ exception) is
// reported with a code of the application range: this base plus the signal number.
#define EXCEPTION_SIGNAL_BASE 0xE0000000u

#define EXCEPTION_MAXIMUM_PARAMETERS 15

#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

typedef struct _EXCEPTION_RECORD
{
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    struct _EXCEPTION_RECORD *ExceptionRecord;
    void *ExceptionAddress; // the faulting instruction
    DWORD NumberParameters;
    // For an access violation and an in-page error: [0] 0 read, 1 write, 8 execute; [1] the
    // address that could not be reached.
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
    // Linux: the signal behind the exception, its si_code and si_addr.
    int SignalNumber;
    int SignalCode;
    void *SignalAddress;
} EXCEPTION_RECORD, *PEXCEPTION_RECORD;

// The integer registers of the interrupted thread, named as in the Windows context of the
// same machine.
typedef struct _CONTEXT
{
#if defined(__x86_64__)
    WORD SegCs;
    WORD SegFs;
    WORD SegGs;
    DWORD EFlags;
    DWORD64 Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
    DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
    DWORD64 Rip;
#elif defined(__aarch64__)
    DWORD Cpsr;
    DWORD64 X[29];
    DWORD64 Fp, Lr, Sp, Pc;
#else
    DWORD64 Pc, Sp, Fp;
#endif
} CONTEXT, *PCONTEXT;

typedef struct _EXCEPTION_POINTERS
{
    PEXCEPTION_RECORD ExceptionRecord;
    PCONTEXT ContextRecord;
} EXCEPTION_POINTERS, *PEXCEPTION_POINTERS;

typedef LONG (*LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS *exceptionInfo);

// Sets the filter and returns the one it replaces. The first filter installs the signal
// handlers and gives the calling thread an alternate signal stack; a null filter gives the
// signals back to their former handlers.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

// Gives the calling thread an alternate signal stack of its own (freed when the thread ends), so
// that the filter sees a stack overflow of this thread too. A thread without one that runs out
// of stack is ended by the signal, unreported. Code that starts threads calls it first thing in
// the new thread. TRUE when the thread has one.
BOOL PlatformSetThreadSignalStack();

// The caller's context at the point of the call.
void RtlCaptureContext(PCONTEXT context);

// ---- helpers of our own for code that reads a context --------------------------------------------

DWORD64 PlatformContextPc(const CONTEXT *context);
DWORD64 PlatformContextSp(const CONTEXT *context);
DWORD64 PlatformContextFp(const CONTEXT *context);

struct PlatformRegister
{
    const char *name;
    DWORD64 value;
};
// Fills at most max registers of the context in a fixed order; returns how many there are.
int PlatformContextRegisters(const CONTEXT *context, PlatformRegister *registers, int max);

// Builds the exception record and the context from a signal as the handler receives it.
void PlatformExceptionFromSignal(int signal, const void *siginfo, const void *ucontext, EXCEPTION_RECORD *record,
                                 CONTEXT *context);

// ---- stopping the other threads in a crash -------------------------------------------------------

// The ids of this process's threads, at most max of them; returns the number found (which may
// be more than max). Async-signal-safe.
int PlatformEnumThreads(DWORD *threadIds, int max);

// Stops a thread of this process for good: it waits in a signal handler (on the real-time signal
// PlatformParkSignal(), reserved for this) until the process ends. Meant for a crash, after which
// the process ends anyway; there is no resume. Returns TRUE once the thread has stopped, FALSE
// when no filter was ever set, the thread is gone or it did not stop within a short wait (it
// blocks the signal). Async-signal-safe.
BOOL PlatformParkThread(DWORD threadId);
int PlatformParkSignal();
// Waits in the calling thread until the process ends. Async-signal-safe.
[[noreturn]] void PlatformParkCurrentThread();
// Ends the process (as killed by SIGALRM) when this many seconds pass before it ends otherwise:
// a crash report stuck on a lock held by a stopped thread must not keep a dead game running.
// 0 clears it. Async-signal-safe.
void PlatformLimitReportTime(UINT seconds);
