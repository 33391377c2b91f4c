// What the recording program (SbRecordingProgram, see CMakeLists.txt) wrote of its run: the folder
// it ran in and its arguments, the program's own first.
#pragma once

#include "TestSupport/WholeFile.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

struct RecordedRun
{
    std::string folder;
    std::vector<std::string> arguments;
};

// The run recorded in the file; false when there is none (yet).
inline bool ReadRecordedRun(const std::string &file, RecordedRun &run)
{
    if (!std::filesystem::exists(file))
        return false;
    const std::string bytes = ReadWholeFile(file);
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t zero = bytes.find('\0'); zero != std::string::npos; zero = bytes.find('\0', start))
    {
        parts.push_back(bytes.substr(start, zero - start));
        start = zero + 1;
    }
    if (parts.empty())
        return false;
    run.folder = parts[0];
    run.arguments.assign(parts.begin() + 1, parts.end());
    return true;
}

// Waits up to the milliseconds for the record to appear.
inline bool WaitForRecordedRun(const std::string &file, RecordedRun &run, int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!ReadRecordedRun(file, run))
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
