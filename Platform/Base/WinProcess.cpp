/*
 * Starts, waits for, inspects and ends child processes through posix_spawn, waitid and kill.
 * CreateProcessA turns the command line into an argument list, spawns the child and wraps its pid
 * in a handle. Waits and exit-code queries look at the child through PeekChild, which leaves it
 * unreaped, and CloseHandle collects the status of a child that has ended, so the exit code has to
 * be read before the handle is closed. Waiting and closing also accept handles of synchronisation
 * objects, which are passed on to their own functions.
 */
#include "Platform/Base/KernelHandle.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"
#include "Platform/Files/FilePath.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{
// The Windows C run-time's splitting of a command line: 2n backslashes before a quote give n
// backslashes and the quote opens or closes a group; 2n+1 give n backslashes and a literal quote;
// inside a group, two quotes in a row give one literal quote.
std::vector<std::string> SplitCommandLine(const char *line)
{
    std::vector<std::string> args;
    const char *p = line;
    for (;;)
    {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string arg;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t')))
        {
            if (*p == '\\')
            {
                size_t slashes = 0;
                while (*p == '\\')
                    ++slashes, ++p;
                if (*p == '"')
                {
                    // Three backslashes and a quote give one backslash and a literal quote. Two
                    // and a quote give one backslash and leave the quote unread, so the next round
                    // opens or closes the group with it.
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2)
                        arg += *p++;
                }
                else
                    arg.append(slashes, '\\');
            }
            else if (*p == '"')
            {
                ++p;
                // Inside a group, "a""b" yields a"b: the second quote is taken as text and the
                // group stays open.
                if (quoted && *p == '"')
                    arg += *p++;
                else
                    quoted = !quoted;
            }
            else
                arg += *p++;
        }
        // Added even when empty, so a bare "" still counts as an argument. A group left open runs
        // to the end of the line.
        args.push_back(std::move(arg));
    }
    return args;
}

// waitid on a child without reaping it, so its status stays readable until the handle closes.
int PeekChild(pid_t pid, int options, siginfo_t *info)
{
    int result;
    // With WNOHANG, waitid also succeeds when the child has not ended. A si_pid still at 0 is how
    // the callers tell that case from an ended child.
    info->si_pid = 0;
    do
        result = waitid(P_PID, static_cast<id_t>(pid), info, WEXITED | WNOWAIT | options);
    while (result != 0 && errno == EINTR);
    return result;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}
} // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION processInformation)
{
    if (!processInformation || ((!applicationName || !applicationName[0]) && (!commandLine || !commandLine[0])))
        return Fail(ERROR_INVALID_PARAMETER);
    std::vector<std::string> args = SplitCommandLine(commandLine ? commandLine : "");
    // A command line of blanks alone passes the check above but splits into no arguments, leaving
    // no program to run.
    if (args.empty() && (!applicationName || !applicationName[0]))
        return Fail(ERROR_INVALID_PARAMETER);
    // The application name decides which file runs, while argv[0] still comes from the command
    // line when it has one.
    std::string program = PlatformPath(applicationName && applicationName[0] ? applicationName : args[0].c_str());
    if (args.empty())
        args.push_back(program);
    // These pointers lead into the strings of args, which must not change or go away before
    // posix_spawn returns.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    std::vector<char *> envp;
    if (environment)
    {
        // The block is a run of strings, each with its own terminator, ended by an empty one. For
        // "A=1", "B=2" the pointer moves 4 bytes twice and then meets the ending null.
        for (const char *e = static_cast<const char *>(environment); *e; e += envStrings.back().size() + 1)
            envStrings.emplace_back(e);
        // Pointers are taken only once the list is complete: growing the vector moves its strings
        // and would leave earlier pointers dangling.
        for (std::string &e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A blocked signal mask and ignored signals outlive exec. The child therefore starts with
    // nothing blocked and default handling, whatever the calling thread has set.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string folder = currentDirectory && currentDirectory[0] ? PlatformPath(currentDirectory) : std::string();
    // The folder changes in the child before the program is loaded; this process keeps its own
    // working directory.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so the result is translated and not errno.
    int error =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return Fail(PlatformErrorFromErrno(error));
    processInformation->hProcess = PlatformHandle::Make(PlatformHandle::kProcess, pid);
    processInformation->hThread = nullptr;
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

HANDLE GetCurrentProcess()
{
    // A pseudo-handle with no pid behind it. GetExitCodeProcess and TerminateProcess compare
    // against it before they ask for a process id.
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    if (PlatformHandle::KindOf(handle) == PlatformHandle::kSync)
        return PlatformWaitSync(handle, milliseconds);
    pid_t pid = PlatformHandle::ProcessId(handle);
    if (pid <= 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    siginfo_t info;
    if (milliseconds == INFINITE)
    {
        if (PeekChild(pid, 0, &info) != 0)
        {
            SetLastError(PlatformErrorFromErrno(errno));
            return WAIT_FAILED;
        }
        return WAIT_OBJECT_0;
    }
    // A bounded wait polls: a child's end cannot be waited for with a time-out otherwise.
    DWORD start = GetTickCount();
    for (;;)
    {
        if (PeekChild(pid, WNOHANG, &info) != 0)
        {
            SetLastError(PlatformErrorFromErrno(errno));
            return WAIT_FAILED;
        }
        // Looked at before the time, so a wait of 0 milliseconds still reports a child that has
        // already ended.
        if (info.si_pid == pid)
            return WAIT_OBJECT_0;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 milliseconds.
        DWORD waited = GetTickCount() - start;
        if (waited >= milliseconds)
            return WAIT_TIMEOUT;
        DWORD left = milliseconds - waited;
        // Sleeps at most 5 milliseconds, and less near the end: a wait of 12 is cut into about 5,
        // 5 and 2.
        Sleep(left < 5 ? left : 5);
    }
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    if (!exitCode)
        return Fail(ERROR_INVALID_PARAMETER);
    if (process == GetCurrentProcess())
    {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    pid_t pid = PlatformHandle::ProcessId(process);
    if (pid <= 0)
        return Fail(ERROR_INVALID_HANDLE);
    siginfo_t info;
    if (PeekChild(pid, WNOHANG, &info) != 0)
        return Fail(PlatformErrorFromErrno(errno));
    // A child ended by a signal reports 128 plus the signal number, as shells do: SIGKILL (9)
    // reads as 137.
    if (info.si_pid != pid)
        *exitCode = STILL_ACTIVE;
    else if (info.si_code == CLD_EXITED)
        *exitCode = static_cast<DWORD>(info.si_status);
    else
        *exitCode = 128 + static_cast<DWORD>(info.si_status);
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    // _exit ends the process at once, running no atexit handlers or static destructors and
    // flushing no stdio buffers.
    if (process == GetCurrentProcess())
        _exit(static_cast<int>(exitCode));
    pid_t pid = PlatformHandle::ProcessId(process);
    if (pid <= 0)
        return Fail(ERROR_INVALID_HANDLE);
    // PeekChild never reaps, so an ended child keeps its pid and the signal cannot reach a
    // stranger that was given the same number. Success means the signal was sent; a caller that
    // needs the process gone must still wait on the handle.
    if (kill(pid, SIGKILL) != 0)
        return Fail(PlatformErrorFromErrno(errno));
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    switch (PlatformHandle::KindOf(handle))
    {
    case PlatformHandle::kFile:
        // The descriptor is gone after close whatever it reports (EINTR included): never retried.
        if (close(PlatformHandle::FileDescriptor(handle)) != 0 && errno != EINTR)
            return Fail(PlatformErrorFromErrno(errno));
        return TRUE;
    case PlatformHandle::kProcess: {
        // A process that has ended is reaped now; one still running is left to run.
        int status;
        waitpid(PlatformHandle::ProcessId(handle), &status, WNOHANG);
        return TRUE;
    }
    case PlatformHandle::kSync:
        return PlatformCloseSync(handle);
    default:
        return Fail(ERROR_INVALID_HANDLE);
    }
}
