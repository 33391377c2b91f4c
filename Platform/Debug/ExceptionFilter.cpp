/*
 * Turns fault signals into Windows-style exception records, hands them to one process-wide filter
 * and acts on its answer. The first filter installs OnFaultSignal and stores the handlers it
 * displaces; on a signal the record and context are built on the handler's stack, the filter runs,
 * and the process ends, resumes or falls back to the stored handler. Installing also sets up the
 * park signal, so other threads can be stopped only after a filter has been set once. Install
 * state changes under a mutex, while the handlers themselves take no lock.
 */
#include "Platform/Debug/ExceptionFilter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
// Entry i here belongs to entry i of g_previous; install, removal and the fallback in
// OnFaultSignal all rely on that pairing.
const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
const int kFaultSignalCount = sizeof(kFaultSignals) / sizeof(kFaultSignals[0]);

// A fault this close to the stack pointer is the stack running into its guard area.
const DWORD64 kStackOverflowReach = 64 * 1024;
// Room for the filter, which formats, walks the stack and writes files.
const size_t kAltStackSize = 1024 * 1024;

// Guards g_installed and the exchange of handlers. A signal handler must not take it, because the
// interrupted thread might hold it.
std::mutex g_installLock;
// Atomic because OnFaultSignal loads it on whichever thread faulted, without the lock.
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
bool g_installed = false;
// Once true it stays true: removing the filter leaves the park handler in place.
bool g_parkInstalled = false;
struct sigaction g_previous[kFaultSignalCount];
// Threads that have entered ParkHandler. It never goes down, as a parked thread does not come
// back; PlatformParkThread waits for it to rise.
std::atomic<int> g_parkedThreads{0};

// The kernel's thread id, which tgkill and the entries of /proc/self/task use, unlike a pthread_t.
long CurrentTid()
{
    return syscall(SYS_gettid);
}

void ParkHandler(int, siginfo_t *, void *)
{
    // Counted before the wait begins: from here on the thread runs none of its interrupted code
    // again.
    g_parkedThreads.fetch_add(1);
    sigset_t all;
    sigfillset(&all);
    for (;;)
        sigsuspend(&all);
}

void OnFaultSignal(int sig, siginfo_t *info, void *uc)
{
    // The interrupted code may be between a system call and its look at errno, so the paths that
    // return put the old value back.
    int savedErrno = errno;
    EXCEPTION_RECORD record;
    CONTEXT context;
    PlatformExceptionFromSignal(sig, info, uc, &record, &context);
    EXCEPTION_POINTERS pointers{&record, &context};

    // This can be null while another thread is taking the filter away; the signal then goes on to
    // the earlier handler.
    LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    LONG answer = filter ? filter(&pointers) : EXCEPTION_CONTINUE_SEARCH;
    if (answer == EXCEPTION_CONTINUE_EXECUTION)
    {
        errno = savedErrno;
        return;
    }
    // _exit skips atexit handlers and static destructors, which could hang or fault in a damaged
    // process. A parent process sees only the low 8 bits of the code: 0xC0000005 arrives as status
    // 5.
    if (answer == EXCEPTION_EXECUTE_HANDLER)
        _exit(static_cast<int>(record.ExceptionCode));

    // Continue the search: the handler from before the filter gets the signal.
    for (int i = 0; i < kFaultSignalCount; ++i)
        if (kFaultSignals[i] == sig)
            sigaction(sig, &g_previous[i], nullptr);
    // A fault raised by an instruction happens again on return and then reaches that handler
    // with its own details; a sent signal (abort) and a breakpoint, which resumes after the trap
    // instruction, are sent again.
    if (info->si_code > 0 && sig != SIGTRAP)
    {
        errno = savedErrno;
        return;
    }
    // A signal is blocked while its own handler runs. Unblocking it lets the tgkill below deliver
    // it to this very thread, with the earlier handler already in place. The signal of abort, for
    // example, has a negative si_code and takes this path.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    syscall(SYS_tgkill, getpid(), CurrentTid(), sig);
    errno = savedErrno;
}

// A thread's alternate signal stack, with a guard page below it; given back when the thread ends.
struct SignalStack
{
    void *memory = nullptr;
    size_t size = 0;
    ~SignalStack()
    {
        if (!memory)
            return;
        // The kernel has to let go of the stack before it is unmapped. If it cannot be disabled,
        // the memory stays mapped rather than leaving the kernel a dangling address.
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        if (sigaltstack(&off, nullptr) == 0)
            munmap(memory, size);
    }
};
thread_local SignalStack t_signalStack;

void InstallHandlers()
{
    // The result may be ignored: without an alternate stack the handler runs on the normal one,
    // which still serves for faults other than a stack overflow.
    PlatformSetThreadSignalStack();
    struct sigaction action = {};
    action.sa_sigaction = OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Runs only while OnFaultSignal is not installed, which g_installed ensures; a second run
    // would store OnFaultSignal as its own predecessor.
    for (int i = 0; i < kFaultSignalCount; ++i)
        sigaction(kFaultSignals[i], &action, &g_previous[i]);

    if (!g_parkInstalled)
    {
        struct sigaction park = {};
        park.sa_sigaction = ParkHandler;
        park.sa_flags = SA_SIGINFO;
        // Keeps other handlers from running on a thread while it is parked.
        sigfillset(&park.sa_mask);
        sigaction(PlatformParkSignal(), &park, nullptr);
        g_parkInstalled = true;
    }
}

void RemoveHandlers()
{
    for (int i = 0; i < kFaultSignalCount; ++i)
        sigaction(kFaultSignals[i], &g_previous[i], nullptr);
}

// Parses a decimal number; -1 when the text is not one.
long ParseDecimal(const char *text)
{
    // An empty text would otherwise skip the loop and count as 0.
    if (!*text)
        return -1;
    long value = 0;
    for (; *text; ++text)
    {
        if (*text < '0' || *text > '9')
            return -1;
        value = value * 10 + (*text - '0');
    }
    return value;
}

void SleepMilliseconds(long ms)
{
    // ms must stay below 1000, since tv_nsec may not exceed 999999999. An interrupted nanosleep
    // leaves the remaining time in ts, so the loop sleeps only the rest.
    timespec ts{0, ms * 1000000L};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR)
    {
    }
}

#if defined(__x86_64__)
void ContextFromMachine(const mcontext_t &m, CONTEXT *c)
{
    c->Rax = m.gregs[REG_RAX];
    c->Rcx = m.gregs[REG_RCX];
    c->Rdx = m.gregs[REG_RDX];
    c->Rbx = m.gregs[REG_RBX];
    c->Rsp = m.gregs[REG_RSP];
    c->Rbp = m.gregs[REG_RBP];
    c->Rsi = m.gregs[REG_RSI];
    c->Rdi = m.gregs[REG_RDI];
    c->R8 = m.gregs[REG_R8];
    c->R9 = m.gregs[REG_R9];
    c->R10 = m.gregs[REG_R10];
    c->R11 = m.gregs[REG_R11];
    c->R12 = m.gregs[REG_R12];
    c->R13 = m.gregs[REG_R13];
    c->R14 = m.gregs[REG_R14];
    c->R15 = m.gregs[REG_R15];
    c->Rip = m.gregs[REG_RIP];
    c->EFlags = static_cast<DWORD>(m.gregs[REG_EFL]);
    // cs, gs, fs and a pad word, 16 bits each.
    DWORD64 seg = static_cast<DWORD64>(m.gregs[REG_CSGSFS]);
    // A value of 0x33, for example, gives SegCs 0x33 and zero for the other two.
    c->SegCs = static_cast<WORD>(seg & 0xffff);
    c->SegGs = static_cast<WORD>((seg >> 16) & 0xffff);
    c->SegFs = static_cast<WORD>((seg >> 32) & 0xffff);
}

// Page-fault error code bits: write access, instruction fetch.
ULONG_PTR AccessKind(const mcontext_t &m)
{
    // For example 0x6, a user-mode write to an unmapped page, gives 1, and 0x14, a user-mode
    // instruction fetch, gives 8.
    DWORD64 err = static_cast<DWORD64>(m.gregs[REG_ERR]);
    if (err & 0x10)
        return 8;
    return (err & 0x2) ? 1 : 0;
}
#elif defined(__aarch64__)
void ContextFromMachine(const mcontext_t &m, CONTEXT *c)
{
    // Registers 29 and 30 are the frame pointer and the link register, which have fields of their
    // own, so the loop stops at 28.
    for (int i = 0; i < 29; ++i)
        c->X[i] = m.regs[i];
    c->Fp = m.regs[29];
    c->Lr = m.regs[30];
    c->Sp = m.sp;
    c->Pc = m.pc;
    c->Cpsr = static_cast<DWORD>(m.pstate);
}

// The fault syndrome record the kernel stores after the registers.
ULONG_PTR AccessKind(const mcontext_t &m)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(m.__reserved);
    const unsigned char *end = p + sizeof(m.__reserved);
    while (p + 8 <= end)
    {
        uint32_t magic, size;
        std::memcpy(&magic, p, 4);
        std::memcpy(&size, p + 4, 4);
        // A zero magic ends the list. A size below the 8-byte header is refused too, since a size
        // of 0 would keep the loop on the same record forever.
        if (magic == 0 || size < 8)
            break;
        if (magic == 0x45535201 && size >= 16) // ESR_MAGIC
        {
            uint64_t esr;
            std::memcpy(&esr, p + 8, 8);
            // Bits 26 to 31 hold the exception class; 0x20 and 0x21 are instruction aborts. An esr
            // of 0x92000046 has class 0x24, a data abort, and bit 6 set, so the answer is 1, a
            // write.
            unsigned ec = static_cast<unsigned>(esr >> 26) & 0x3f;
            if (ec == 0x20 || ec == 0x21)
                return 8;
            return (esr & (1u << 6)) ? 1 : 0; // WnR
        }
        p += size;
    }
    return 0;
}
#else
void ContextFromMachine(const mcontext_t &, CONTEXT *)
{
}
ULONG_PTR AccessKind(const mcontext_t &)
{
    return 0;
}
#endif
} // namespace

// ---- the filter -----------------------------------------------------------------------------------

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    std::lock_guard<std::mutex> guard(g_installLock);
    // The filter is stored before the handlers go in, so the first signal they catch already finds
    // it. Replacing one filter by another leaves the handlers and g_previous untouched.
    LPTOP_LEVEL_EXCEPTION_FILTER previous = g_filter.exchange(filter);
    if (filter && !g_installed)
    {
        InstallHandlers();
        g_installed = true;
    }
    else if (!filter && g_installed)
    {
        RemoveHandlers();
        g_installed = false;
    }
    return previous;
}

BOOL PlatformSetThreadSignalStack()
{
    if (t_signalStack.memory)
        return TRUE;
    // With 4096-byte pages this maps 1052672 bytes. Stacks grow downwards, so the lowest page
    // becomes the guard and an overrun faults there instead of overwriting other memory.
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t size = kAltStackSize + page;
    void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return FALSE;
    mprotect(memory, page, PROT_NONE);
    stack_t ss{};
    ss.ss_sp = static_cast<char *>(memory) + page;
    ss.ss_size = kAltStackSize;
    ss.ss_flags = 0;
    if (sigaltstack(&ss, nullptr) != 0)
    {
        munmap(memory, size);
        return FALSE;
    }
    // Filled in only after success, so a failed call can be repeated and the destructor has
    // nothing to undo.
    t_signalStack.memory = memory;
    t_signalStack.size = size;
    return TRUE;
}

// It needs a frame of its own: if it were inlined, the frame and return address read below would
// belong to the caller's caller.
__attribute__((noinline)) void RtlCaptureContext(PCONTEXT context)
{
    if (!context)
        return;
    *context = CONTEXT{};
    ucontext_t uc;
    if (getcontext(&uc) == 0)
        ContextFromMachine(uc.uc_mcontext, context);
    // The caller's frame, not this function's: its return address, its frame pointer (saved
    // at our frame) and its stack pointer as it was before the call.
    void **frame = static_cast<void **>(__builtin_frame_address(0));
    DWORD64 pc = reinterpret_cast<DWORD64>(__builtin_return_address(0));
    DWORD64 fp = reinterpret_cast<DWORD64>(frame[0]);
    // On x86-64 the saved frame pointer and the return address take 16 bytes, so a frame at 0x7ff0
    // gives the caller's stack pointer 0x8000.
    DWORD64 sp = reinterpret_cast<DWORD64>(frame + 2);
#if defined(__x86_64__)
    context->Rip = pc;
    context->Rbp = fp;
    context->Rsp = sp;
#elif defined(__aarch64__)
    context->Pc = pc;
    context->Fp = fp;
    context->Sp = sp;
#else
    context->Pc = pc;
    context->Fp = fp;
    context->Sp = sp;
#endif
}

DWORD64 PlatformContextPc(const CONTEXT *c)
{
#if defined(__x86_64__)
    return c->Rip;
#else
    return c->Pc;
#endif
}

DWORD64 PlatformContextSp(const CONTEXT *c)
{
#if defined(__x86_64__)
    return c->Rsp;
#else
    return c->Sp;
#endif
}

DWORD64 PlatformContextFp(const CONTEXT *c)
{
#if defined(__x86_64__)
    return c->Rbp;
#else
    return c->Fp;
#endif
}

int PlatformContextRegisters(const CONTEXT *c, PlatformRegister *out, int max)
{
    // Large enough for the longest list: 21 registers on x86-64, 34 on aarch64. The full count is
    // returned even when max is smaller, so a caller can tell that its list was cut.
    PlatformRegister all[40];
    int n = 0;
#if defined(__x86_64__)
    const struct
    {
        const char *name;
        DWORD64 value;
    } list[] = {{"RAX", c->Rax}, {"RBX", c->Rbx}, {"RCX", c->Rcx},       {"RDX", c->Rdx},  {"RDI", c->Rdi},
                {"RSI", c->Rsi}, {"RIP", c->Rip}, {"RSP", c->Rsp},       {"RBP", c->Rbp},  {"R8", c->R8},
                {"R9", c->R9},   {"R10", c->R10}, {"R11", c->R11},       {"R12", c->R12},  {"R13", c->R13},
                {"R14", c->R14}, {"R15", c->R15}, {"EFLAGS", c->EFlags}, {"CS", c->SegCs}, {"FS", c->SegFs},
                {"GS", c->SegGs}};
    for (const auto &r : list)
        all[n++] = {r.name, r.value};
#elif defined(__aarch64__)
    static const char *const names[29] = {"X0",  "X1",  "X2",  "X3",  "X4",  "X5",  "X6",  "X7",  "X8",  "X9",
                                          "X10", "X11", "X12", "X13", "X14", "X15", "X16", "X17", "X18", "X19",
                                          "X20", "X21", "X22", "X23", "X24", "X25", "X26", "X27", "X28"};
    for (int i = 0; i < 29; ++i)
        all[n++] = {names[i], c->X[i]};
    all[n++] = {"FP", c->Fp};
    all[n++] = {"LR", c->Lr};
    all[n++] = {"SP", c->Sp};
    all[n++] = {"PC", c->Pc};
    all[n++] = {"CPSR", c->Cpsr};
#else
    all[n++] = {"PC", c->Pc};
    all[n++] = {"SP", c->Sp};
    all[n++] = {"FP", c->Fp};
#endif
    for (int i = 0; i < n && i < max; ++i)
        out[i] = all[i];
    return n;
}

void PlatformExceptionFromSignal(int sig, const void *siginfo, const void *ucontext, EXCEPTION_RECORD *record,
                                 CONTEXT *context)
{
    const siginfo_t *info = static_cast<const siginfo_t *>(siginfo);
    const ucontext_t *uc = static_cast<const ucontext_t *>(ucontext);
    *record = EXCEPTION_RECORD{};
    *context = CONTEXT{};
    if (uc)
        ContextFromMachine(uc->uc_mcontext, context);
    record->SignalNumber = sig;
    record->SignalCode = info ? info->si_code : 0;
    record->SignalAddress = info ? info->si_addr : nullptr;
    record->ExceptionAddress = reinterpret_cast<void *>(PlatformContextPc(context));

    DWORD64 fault = reinterpret_cast<DWORD64>(record->SignalAddress);
    int code = record->SignalCode;
    switch (sig)
    {
    case SIGSEGV: {
        DWORD64 sp = PlatformContextSp(context);
        // The smaller value is subtracted from the larger because both are unsigned. A fault 8
        // bytes below the stack pointer counts as an overflow; one at 0x10 is far from any usual
        // stack and becomes an access violation. A stack pointer of 0 means there is no context,
        // and a null fault address must not match it.
        DWORD64 distance = fault < sp ? sp - fault : fault - sp;
        if (sp != 0 && distance <= kStackOverflowReach)
        {
            record->ExceptionCode = EXCEPTION_STACK_OVERFLOW;
            break;
        }
        record->ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
        record->NumberParameters = 2;
        record->ExceptionInformation[0] = uc ? AccessKind(uc->uc_mcontext) : 0;
        record->ExceptionInformation[1] = static_cast<ULONG_PTR>(fault);
        break;
    }
    case SIGBUS:
        if (code == BUS_ADRALN)
            record->ExceptionCode = EXCEPTION_DATATYPE_MISALIGNMENT;
        else
        {
            // A mapped file that cannot deliver the page (cut short, device error).
            record->ExceptionCode = EXCEPTION_IN_PAGE_ERROR;
            record->NumberParameters = 2;
            record->ExceptionInformation[0] = uc ? AccessKind(uc->uc_mcontext) : 0;
            record->ExceptionInformation[1] = static_cast<ULONG_PTR>(fault);
        }
        break;
    case SIGFPE:
        switch (code)
        {
        case FPE_INTDIV:
            record->ExceptionCode = EXCEPTION_INT_DIVIDE_BY_ZERO;
            break;
        case FPE_INTOVF:
            record->ExceptionCode = EXCEPTION_INT_OVERFLOW;
            break;
        case FPE_FLTDIV:
            record->ExceptionCode = EXCEPTION_FLT_DIVIDE_BY_ZERO;
            break;
        case FPE_FLTOVF:
            record->ExceptionCode = EXCEPTION_FLT_OVERFLOW;
            break;
        case FPE_FLTUND:
            record->ExceptionCode = EXCEPTION_FLT_UNDERFLOW;
            break;
        case FPE_FLTRES:
            record->ExceptionCode = EXCEPTION_FLT_INEXACT_RESULT;
            break;
        case FPE_FLTSUB:
            record->ExceptionCode = EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
            break;
        // Takes FPE_FLTINV and any si_code not listed, such as that of a SIGFPE sent with kill.
        default:
            record->ExceptionCode = EXCEPTION_FLT_INVALID_OPERATION;
            break;
        }
        break;
    case SIGILL:
        record->ExceptionCode =
            (code == ILL_PRVOPC || code == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
        break;
    case SIGTRAP:
        record->ExceptionCode = code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
        break;
    default:
        // SIGABRT, signal 6, becomes 0xE0000006.
        record->ExceptionCode = EXCEPTION_SIGNAL_BASE + static_cast<DWORD>(sig);
        break;
    }
}

// ---- stopping the other threads -------------------------------------------------------------------

int PlatformParkSignal()
{
    return SIGRTMAX - 1;
}

int PlatformEnumThreads(DWORD *threadIds, int max)
{
    // Read with raw getdents64 calls into a stack buffer, because opendir allocates and this must
    // work inside a signal handler.
    int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int count = 0;
    alignas(8) char buffer[4096];
    for (;;)
    {
        long got = syscall(SYS_getdents64, fd, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        for (long pos = 0; pos < got;)
        {
            // struct linux_dirent64: inode, offset, record length, type, name.
            unsigned short length;
            std::memcpy(&length, buffer + pos + 16, sizeof(length));
            // The name follows 8 + 8 + 2 + 1 bytes of header. The entries "." and ".." parse to -1
            // and are skipped.
            long tid = ParseDecimal(buffer + pos + 19);
            if (tid > 0)
            {
                if (count < max)
                    threadIds[count] = static_cast<DWORD>(tid);
                ++count;
            }
            pos += length;
        }
    }
    close(fd);
    return count;
}

BOOL PlatformParkThread(DWORD threadId)
{
    if (!g_parkInstalled || static_cast<long>(threadId) == CurrentTid())
        return FALSE;
    // Read before the signal is sent; otherwise a thread that stops at once would already be
    // counted and the wait would miss it.
    int before = g_parkedThreads.load();
    if (syscall(SYS_tgkill, getpid(), static_cast<pid_t>(threadId), PlatformParkSignal()) != 0)
        return FALSE;
    // At least 1 ms for each of 200 rounds, so about a fifth of a second before giving up.
    for (int waited = 0; waited < 200; ++waited)
    {
        if (g_parkedThreads.load() > before)
            return TRUE;
        SleepMilliseconds(1);
    }
    return FALSE;
}

void PlatformParkCurrentThread()
{
    // pause returns whenever a signal handler has run, hence the loop.
    for (;;)
        pause();
}

void PlatformLimitReportTime(UINT seconds)
{
    // A process has one alarm, so a later call replaces the time set by an earlier one.
    alarm(seconds);
}
