// Helpers shared by the library's tests: capturing the debugger output, a scratch folder, a fixed
// local time, reading a whole file.
#pragma once

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinNls.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

// Collects everything written to the debugger output while it lives.
class DebugCapture
{
  public:
    DebugCapture()
    {
        PlatformSetDebugSink(&DebugCapture::Sink, this);
    }
    ~DebugCapture()
    {
        PlatformSetDebugSink(nullptr, nullptr);
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }
    void Reset()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_text.clear();
    }

  private:
    static void Sink(const char *text, void *context)
    {
        auto *self = static_cast<DebugCapture *>(context);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_text += text;
    }
    std::mutex m_lock;
    std::string m_text;
};

// A fresh folder, removed with everything in it at the end.
class ScratchDir
{
  public:
    ScratchDir()
    {
        char pattern[] = "/tmp/ko_test_XXXXXX";
        const char *made = mkdtemp(pattern);
        m_path = made ? made : "/tmp";
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const std::string &name) const
    {
        return m_path + "/" + name;
    }
    const std::string &Path() const
    {
        return m_path;
    }

  private:
    std::string m_path;
};

// Sunday, 5 March 2006, 15:04:05 local time, while it lives.
class FixedLocalTime
{
  public:
    FixedLocalTime()
    {
        SYSTEMTIME t{};
        t.wYear = 2006;
        t.wMonth = 3;
        t.wDay = 5;
        t.wHour = 15;
        t.wMinute = 4;
        t.wSecond = 5;
        PlatformSetFakeLocalTime(&t);
    }
    ~FixedLocalTime()
    {
        PlatformSetFakeLocalTime(nullptr);
    }
};

inline std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
