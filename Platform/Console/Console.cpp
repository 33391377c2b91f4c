/*
 * Serves a line-mode console over plain file descriptors, with reads that another thread can end.
 * One ConsoleState, guarded by its mutex, holds the descriptors, the taken flag, the wake pipe and
 * the text read ahead. ReadConsoleA gives out text from there first; when no whole piece is ready
 * it polls the wake pipe and the input together, with the mutex released, so that
 * PlatformWakeConsoleRead can lock it and write its byte. WriteConsoleA uses only the descriptor
 * in its handle and touches no shared state.
 */
#include "Platform/Console/Console.h"
#include "Platform/Base/KernelHandle.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"
#include "Platform/Console/ConsoleTesting.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace
{
struct ConsoleState
{
    std::mutex lock;
    int inputFd = STDIN_FILENO;
    int outputFd = STDOUT_FILENO;
    bool allocated = false;
    int wakeRead = -1; // a pipe whose pending byte is the wake
    int wakeWrite = -1;
    std::string pending; // input read ahead of the line given out
};

ConsoleState &State()
{
    static ConsoleState state;
    return state;
}

// Made once; both ends stay open for the process's life.
bool EnsureWakePipe(ConsoleState &state)
{
    if (state.wakeRead >= 0)
        return true;
    int fds[2];
    // Neither end may block: DrainWake reads until the pipe is empty and must then get an error
    // instead of waiting, and a wake written to a full pipe must return while the mutex is held.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    state.wakeRead = fds[0];
    state.wakeWrite = fds[1];
    return true;
}

// Empties the pipe completely, so several wakes that no read has taken yet count as one. The
// caller holds the lock.
void DrainWake(ConsoleState &state)
{
    char bytes[64];
    if (state.wakeRead >= 0)
        while (read(state.wakeRead, bytes, sizeof(bytes)) > 0)
        {
        }
}

// The length of the next piece to give out: up to a line end, at most count; 0 while no whole
// line (or count characters) is read ahead.
size_t NextPiece(const std::string &pending, size_t count)
{
    const size_t end = pending.find('\n');
    // The line end itself must fit: with "ab\n" read ahead, a count of 3 gives all three
    // characters, while a count of 2 gives "ab" and leaves the line end for the next read.
    if (end != std::string::npos && end < count)
        return end + 1;
    return pending.size() >= count ? count : 0;
}
} // namespace

void PlatformSetConsoleFds(int inputFd, int outputFd)
{
    ConsoleState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.inputFd = inputFd >= 0 ? inputFd : STDIN_FILENO;
    state.outputFd = outputFd >= 0 ? outputFd : STDOUT_FILENO;
    state.pending.clear();
}

BOOL AllocConsole()
{
    ConsoleState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.allocated)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!EnsureWakePipe(state))
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    DrainWake(state);
    state.allocated = true;
    return TRUE;
}

BOOL FreeConsole()
{
    ConsoleState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.allocated)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DrainWake(state);
    state.allocated = false;
    return TRUE;
}

HANDLE GetStdHandle(DWORD stdHandle)
{
    ConsoleState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    switch (stdHandle)
    {
    case STD_INPUT_HANDLE:
        return PlatformHandle::Make(PlatformHandle::kFile, state.inputFd);
    case STD_OUTPUT_HANDLE:
        return PlatformHandle::Make(PlatformHandle::kFile, state.outputFd);
    case STD_ERROR_HANDLE:
        return PlatformHandle::Make(PlatformHandle::kFile, STDERR_FILENO);
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
}

void PlatformWakeConsoleRead()
{
    ConsoleState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!EnsureWakePipe(state))
        return;
    const char byte = 1;
    // A full pipe already holds a wake.
    (void)!write(state.wakeWrite, &byte, 1);
}

BOOL ReadConsoleA(HANDLE input, LPVOID buffer, DWORD count, LPDWORD read, LPVOID)
{
    if (read)
        *read = 0;
    ConsoleState &state = State();
    int fd;
    int wakeFd;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        fd = state.inputFd;
        if (PlatformHandle::FileDescriptor(input) != fd || !buffer || !EnsureWakePipe(state))
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        wakeFd = state.wakeRead;
    }
    // For a count of 0 NextPiece returns 0, which the loop below takes as nothing ready, so it
    // would wait for input without need.
    if (count == 0)
        return TRUE;
    for (;;)
    {
        {
            std::lock_guard<std::mutex> guard(state.lock);
            const size_t piece = NextPiece(state.pending, count);
            if (piece > 0)
            {
                std::memcpy(buffer, state.pending.data(), piece);
                state.pending.erase(0, piece);
                if (read)
                    *read = static_cast<DWORD>(piece);
                return TRUE;
            }
        }
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
        // The wake is looked at before the input. When both are ready, the input stays unread in
        // its descriptor for a later call.
        if (fds[0].revents & POLLIN)
        {
            std::lock_guard<std::mutex> guard(state.lock);
            DrainWake(state);
            SetLastError(ERROR_OPERATION_ABORTED);
            return FALSE;
        }
        // A hang-up or error without data must reach the read below, which reports it. If it were
        // passed over, poll would return at once each time and the loop would spin.
        if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char chunk[512];
        // The parameter named read hides the system call, hence the "::". A chunk may hold several
        // lines or part of one; pending keeps what is not given out.
        const ssize_t got = ::read(fd, chunk, sizeof(chunk));
        if (got < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
        std::lock_guard<std::mutex> guard(state.lock);
        if (got == 0)
        {
            // The last line may end without a line end.
            if (state.pending.empty())
            {
                SetLastError(ERROR_HANDLE_EOF);
                return FALSE;
            }
            // NextPiece found fewer than count characters, but the lock was free since then and
            // another reader may have added some, so the length is limited again.
            const size_t piece = state.pending.size() < count ? state.pending.size() : count;
            std::memcpy(buffer, state.pending.data(), piece);
            state.pending.erase(0, piece);
            if (read)
                *read = static_cast<DWORD>(piece);
            return TRUE;
        }
        state.pending.append(chunk, static_cast<size_t>(got));
    }
}

BOOL WriteConsoleA(HANDLE output, LPCVOID buffer, DWORD count, LPDWORD written, LPVOID)
{
    if (written)
        *written = 0;
    const int fd = PlatformHandle::FileDescriptor(output);
    if (fd < 0 || (!buffer && count))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const char *bytes = static_cast<const char *>(buffer);
    DWORD done = 0;
    while (done < count)
    {
        // A pipe or terminal may take only part: if 3 of 5 bytes go out, the next turn writes the
        // remaining 2 from bytes + 3.
        const ssize_t put = write(fd, bytes + done, count - done);
        if (put < 0)
        {
            if (errno == EINTR)
                continue;
            SetLastError(ERROR_WRITE_FAULT);
            if (written)
                *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(put);
    }
    if (written)
        *written = done;
    return TRUE;
}
