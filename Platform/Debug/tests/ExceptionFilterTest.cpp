/*
 * Exercises the signal-to-exception layer from two sides: hand-built signal data goes straight
 * into the translation, and real SIGTRAPs are raised to see which handler answers. The table test
 * raises no signal at all, while the filter tests share g_answer, which picks the filter's reply,
 * and the counters that record who was called. Tests that end or cripple a process run inside
 * EXPECT_EXIT, so the effect stays in a child and the outcome comes back as an exit code. The
 * remaining tests check the context, register and thread listings, two of them also with an array
 * too short for the full list.
 */
#include "Platform/Debug/ExceptionFilter.h"
#include "Platform/Base/WinBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include <ucontext.h>
#include <unistd.h>

namespace
{
// One row of the table: the fault as the kernel would report it, then the record it must turn
// into. The kind is compared only on x86-64 and only when parameters are expected, so rows without
// parameters leave it 0.
struct SignalCase
{
    int signal;
    int code;
    DWORD64 fault;     // si_addr
    // Bit 1 marks a write, bit 2 an access from user mode and bit 4 an instruction fetch. So 0x4
    // is a read (kind 0), 0x6 a write (kind 1) and 0x14 a fetch (kind 8).
    DWORD64 errorBits; // x86-64 page-fault error code
    DWORD expectedCode;
    DWORD expectedParameters;
    ULONG_PTR expectedKind; // ExceptionInformation[0] when there are parameters
};

const DWORD64 kStackPointer = 0x7ffc00100000ull;
const DWORD64 kPc = 0x401234ull;

// Builds the kernel's side of a signal on the stack and passes it through
// PlatformExceptionFromSignal. The record comes back by value and the registers through context;
// info and uc are gone after the return.
EXCEPTION_RECORD RecordFor(const SignalCase &c, CONTEXT *context)
{
    siginfo_t info;
    std::memset(&info, 0, sizeof(info));
    info.si_signo = c.signal;
    info.si_code = c.code;
    info.si_addr = reinterpret_cast<void *>(c.fault);
    ucontext_t uc;
    std::memset(&uc, 0, sizeof(uc));
#if defined(__x86_64__)
    uc.uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(kStackPointer);
    uc.uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(kPc);
    // Only this branch has error bits to hand over; the ARM branch sets just the two registers,
    // and the parameter checks in the table test are compiled for x86-64 alone.
    uc.uc_mcontext.gregs[REG_ERR] = static_cast<greg_t>(c.errorBits);
#elif defined(__aarch64__)
    uc.uc_mcontext.sp = kStackPointer;
    uc.uc_mcontext.pc = kPc;
#endif
    EXCEPTION_RECORD record;
    PlatformExceptionFromSignal(c.signal, &info, &uc, &record, context);
    return record;
}
} // namespace

TEST(ExceptionFilter, SignalsBecomeTheWindowsExceptions)
{
    const SignalCase cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0x0, 0x4, EXCEPTION_ACCESS_VIOLATION, 2, 0},
        {SIGSEGV, SEGV_MAPERR, 0x10, 0x6, EXCEPTION_ACCESS_VIOLATION, 2, 1},
        {SIGSEGV, SEGV_ACCERR, kPc, 0x14, EXCEPTION_ACCESS_VIOLATION, 2, 8},
        // Just below the stack pointer, and a large frame just above it: the guard area.
        {SIGSEGV, SEGV_MAPERR, kStackPointer - 8, 0x6, EXCEPTION_STACK_OVERFLOW, 0, 0},
        {SIGSEGV, SEGV_ACCERR, kStackPointer + 4096, 0x6, EXCEPTION_STACK_OVERFLOW, 0, 0},
        {SIGBUS, BUS_ADRALN, 0x1001, 0, EXCEPTION_DATATYPE_MISALIGNMENT, 0, 0},
        {SIGBUS, BUS_ADRERR, 0x7f0000001000ull, 0x4, EXCEPTION_IN_PAGE_ERROR, 2, 0},
        {SIGFPE, FPE_INTDIV, kPc, 0, EXCEPTION_INT_DIVIDE_BY_ZERO, 0, 0},
        {SIGFPE, FPE_INTOVF, kPc, 0, EXCEPTION_INT_OVERFLOW, 0, 0},
        {SIGFPE, FPE_FLTDIV, kPc, 0, EXCEPTION_FLT_DIVIDE_BY_ZERO, 0, 0},
        {SIGFPE, FPE_FLTOVF, kPc, 0, EXCEPTION_FLT_OVERFLOW, 0, 0},
        {SIGFPE, FPE_FLTUND, kPc, 0, EXCEPTION_FLT_UNDERFLOW, 0, 0},
        {SIGFPE, FPE_FLTRES, kPc, 0, EXCEPTION_FLT_INEXACT_RESULT, 0, 0},
        {SIGFPE, FPE_FLTINV, kPc, 0, EXCEPTION_FLT_INVALID_OPERATION, 0, 0},
        {SIGFPE, FPE_FLTSUB, kPc, 0, EXCEPTION_ARRAY_BOUNDS_EXCEEDED, 0, 0},
        {SIGILL, ILL_ILLOPC, kPc, 0, EXCEPTION_ILLEGAL_INSTRUCTION, 0, 0},
        {SIGILL, ILL_PRVOPC, kPc, 0, EXCEPTION_PRIV_INSTRUCTION, 0, 0},
        {SIGTRAP, TRAP_TRACE, kPc, 0, EXCEPTION_SINGLE_STEP, 0, 0},
        {SIGTRAP, 0x80 /* SI_KERNEL: int3 */, 0, 0, EXCEPTION_BREAKPOINT, 0, 0},
        {SIGTRAP, SI_TKILL, 0, 0, EXCEPTION_BREAKPOINT, 0, 0},
        {SIGABRT, SI_TKILL, 0, 0, EXCEPTION_SIGNAL_BASE + SIGABRT, 0, 0},
    };
    for (const SignalCase &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << " code " << c.code << " fault " << std::hex
                                        << c.fault);
        CONTEXT context;
        EXCEPTION_RECORD r = RecordFor(c, &context);
        EXPECT_EQ(c.expectedCode, r.ExceptionCode);
        EXPECT_EQ(reinterpret_cast<void *>(kPc), r.ExceptionAddress);
        EXPECT_EQ(c.signal, r.SignalNumber);
        EXPECT_EQ(c.code, r.SignalCode);
        EXPECT_EQ(reinterpret_cast<void *>(c.fault), r.SignalAddress);
        // Ends the test on a mismatch, unlike the checks above: with a wrong count the array
        // entries read next would mean nothing.
        ASSERT_EQ(c.expectedParameters, r.NumberParameters);
#if defined(__x86_64__)
        if (c.expectedParameters)
        {
            EXPECT_EQ(c.expectedKind, r.ExceptionInformation[0]);
            EXPECT_EQ(c.fault, r.ExceptionInformation[1]);
        }
#endif
        EXPECT_EQ(kStackPointer, PlatformContextSp(&context));
        EXPECT_EQ(kPc, PlatformContextPc(&context));
    }
}

TEST(ExceptionFilter, RegistersAreListedByName)
{
    CONTEXT c{};
#if defined(__x86_64__)
    c.Rax = 0x1111;
    c.Rip = 0x2222;
    c.R15 = 0x3333;
    const char *names[] = {"RAX", "RIP", "R15"};
#elif defined(__aarch64__)
    c.X[0] = 0x1111;
    c.Pc = 0x2222;
    c.Lr = 0x3333;
    const char *names[] = {"X0", "PC", "LR"};
#endif
    // Entry k belongs to names[k]. Three distinct values show up a register listed under another
    // one's name.
    const DWORD64 values[] = {0x1111, 0x2222, 0x3333};
    PlatformRegister regs[64];
    int n = PlatformContextRegisters(&c, regs, 64);
    ASSERT_GT(n, 16);
    for (int k = 0; k < 3; ++k)
    {
        bool found = false;
        for (int i = 0; i < n; ++i)
            if (std::strcmp(regs[i].name, names[k]) == 0)
            {
                EXPECT_EQ(values[k], regs[i].value) << names[k];
                found = true;
            }
        EXPECT_TRUE(found) << names[k];
    }
    // A short array gets the first entries and the full count.
    PlatformRegister few[2];
    EXPECT_EQ(n, PlatformContextRegisters(&c, few, 2));
    EXPECT_STREQ(regs[1].name, few[1].name);
}

namespace
{
std::atomic<int> g_filterCalls{0};
std::atomic<DWORD> g_filterCode{0};
std::atomic<int> g_previousHandlerCalls{0};
std::atomic<LONG> g_answer{EXCEPTION_CONTINUE_EXECUTION};

// Runs while the signal is being handled, so it touches nothing but atomics. The test sets
// g_answer before it raises and reads the counts afterwards.
LONG RecordingFilter(EXCEPTION_POINTERS *ep)
{
    g_filterCalls.fetch_add(1);
    g_filterCode.store(ep->ExceptionRecord->ExceptionCode);
    return g_answer.load();
}

// A second address is what lets the test tell which filter SetUnhandledExceptionFilter hands back.
LONG OtherFilter(EXCEPTION_POINTERS *)
{
    return EXCEPTION_CONTINUE_SEARCH;
}

void PreviousTrapHandler(int)
{
    g_previousHandlerCalls.fetch_add(1);
}
} // namespace

TEST(ExceptionFilter, FilterAnswersAreHonoured)
{
    g_filterCalls = 0;
    g_previousHandlerCalls = 0;
    struct sigaction mine = {};
    struct sigaction saved = {};
    mine.sa_handler = PreviousTrapHandler;
    sigemptyset(&mine.sa_mask);
    // Must come before the first SetUnhandledExceptionFilter: this is the former handler that the
    // later steps expect to be called. The old action is kept in saved and put back at the end, so
    // later tests do not inherit this one.
    ASSERT_EQ(0, sigaction(SIGTRAP, &mine, &saved));

    EXPECT_EQ(nullptr, SetUnhandledExceptionFilter(RecordingFilter));
    EXPECT_EQ(RecordingFilter, SetUnhandledExceptionFilter(OtherFilter));
    EXPECT_EQ(OtherFilter, SetUnhandledExceptionFilter(RecordingFilter));

    // Continue execution: the thread goes on after the breakpoint.
    g_answer = EXCEPTION_CONTINUE_EXECUTION;
    // raise returns after the handler has run on this same thread, so the counters can be read at
    // once without waiting.
    raise(SIGTRAP);
    EXPECT_EQ(1, g_filterCalls.load());
    EXPECT_EQ(EXCEPTION_BREAKPOINT, g_filterCode.load());
    EXPECT_EQ(0, g_previousHandlerCalls.load());

    // Continue the search: the handler from before gets the signal.
    g_answer = EXCEPTION_CONTINUE_SEARCH;
    raise(SIGTRAP);
    EXPECT_EQ(2, g_filterCalls.load());
    EXPECT_EQ(1, g_previousHandlerCalls.load());

    // Removing the filter gives every signal back to its former handler.
    EXPECT_EQ(RecordingFilter, SetUnhandledExceptionFilter(nullptr));
    raise(SIGTRAP);
    EXPECT_EQ(2, g_filterCalls.load());
    EXPECT_EQ(2, g_previousHandlerCalls.load());
    sigaction(SIGTRAP, &saved, nullptr);
}

TEST(ExceptionFilterDeathTest, ExecuteHandlerEndsTheProcessWithTheCode)
{
    // The child reaches 99 only if raise returns, which would mean the process survived its
    // filter. An exit status keeps the low eight bits: EXCEPTION_BREAKPOINT is 0x80000003, so 3 is
    // expected.
    EXPECT_EXIT(
        {
            g_answer = EXCEPTION_EXECUTE_HANDLER;
            SetUnhandledExceptionFilter(RecordingFilter);
            raise(SIGTRAP);
            _exit(99);
        },
        testing::ExitedWithCode(static_cast<int>(EXCEPTION_BREAKPOINT & 0xff)), "");
}

TEST(ExceptionFilter, CaptureContextNamesTheCaller)
{
    CONTEXT c;
    RtlCaptureContext(&c);
    // This is the address the test body itself returns to. A capture that described a frame one
    // level too far out would report it.
    DWORD64 here = reinterpret_cast<DWORD64>(__builtin_return_address(0));
    EXPECT_NE(0u, PlatformContextPc(&c));
    EXPECT_NE(here, PlatformContextPc(&c));
    // The stack pointer and the frame pointer lie within this thread's stack, near a local.
    int local = 0;
    DWORD64 mine = reinterpret_cast<DWORD64>(&local);
    // Both addresses are unsigned, so the smaller is taken from the larger; the other way round
    // would wrap to a huge number. The limit is 1 MiB.
    EXPECT_LT(PlatformContextSp(&c) > mine ? PlatformContextSp(&c) - mine : mine - PlatformContextSp(&c), 1u << 20);
    EXPECT_GT(PlatformContextFp(&c), PlatformContextSp(&c) - 64);
}

TEST(ExceptionFilter, ThreadsAreListed)
{
    std::atomic<bool> stop{false};
    std::atomic<DWORD> otherId{0};
    std::thread other([&] {
        otherId = GetCurrentThreadId();
        while (!stop)
            usleep(1000);
    });
    // Without this wait the enumeration could run before the thread has started and published its
    // id.
    while (otherId.load() == 0)
        usleep(1000);
    DWORD ids[256];
    int n = PlatformEnumThreads(ids, 256);
    ASSERT_GE(n, 2);
    bool self = false, found = false;
    // n counts threads beyond the array too, so the second bound keeps the reads inside ids.
    for (int i = 0; i < n && i < 256; ++i)
    {
        self = self || ids[i] == GetCurrentThreadId();
        found = found || ids[i] == otherId.load();
    }
    EXPECT_TRUE(self);
    EXPECT_TRUE(found);
    // A short array still gets the full count.
    DWORD one[1];
    EXPECT_EQ(n, PlatformEnumThreads(one, 1));
    stop = true;
    other.join();
}

TEST(ExceptionFilterDeathTest, ParkedThreadStopsForGood)
{
    // The exit code tells the outcomes apart: 2 when parking is refused, 3 when the worker still
    // ticks afterwards, 0 on success. The worker adds a tick roughly every 200 microseconds, so
    // the 50 ms wait leaves room for up to about 250 of them. It is detached because a parked
    // thread would never finish for a join, and its counters are static because its lambda
    // captures nothing.
    EXPECT_EXIT(
        {
            EXPECT_FALSE(PlatformParkThread(GetCurrentThreadId()));
            SetUnhandledExceptionFilter(OtherFilter);
            static std::atomic<long> ticks{0};
            static std::atomic<DWORD> id{0};
            std::thread worker([] {
                id = GetCurrentThreadId();
                for (;;)
                {
                    ticks.fetch_add(1);
                    usleep(200);
                }
            });
            worker.detach();
            while (id.load() == 0 || ticks.load() < 3)
                usleep(1000);
            if (!PlatformParkThread(id.load()))
                _exit(2);
            long after = ticks.load();
            usleep(50000);
            _exit(ticks.load() == after ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
