// ConsoleTesting: the test hook of the console. Tests give the console a pipe for its input and
// another for its output instead of the process's standard streams.
#pragma once

// The descriptors the console reads and writes from here on; -1 gives back standard input or
// output. Input that was read ahead and not given out yet is dropped.
void PlatformSetConsoleFds(int inputFd, int outputFd);
