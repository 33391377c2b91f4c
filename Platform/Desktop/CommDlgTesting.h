// Test hook of CommDlg.h, implemented beside GetSaveFileNameA: save dialogs answered by a script
// instead of the desktop. Only tests include this.
#pragma once

#include "Platform/Desktop/CommDlg.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

// While it lives, every save dialog is recorded and answered with the next scripted answer: a
// path (then given the default extension as the dialog would) or a cancel; cancelled once the
// script has run out.
class PlatformScriptedFileDialogs
{
  public:
    struct Shown
    {
        HWND owner;
        std::string filter; // the filter's pairs joined with '|'
        std::string defaultExtension;
        DWORD flags;
        DWORD maxFile;
    };

    PlatformScriptedFileDialogs();
    ~PlatformScriptedFileDialogs();
    PlatformScriptedFileDialogs(const PlatformScriptedFileDialogs &) = delete;
    PlatformScriptedFileDialogs &operator=(const PlatformScriptedFileDialogs &) = delete;

    void AddPath(const std::string &path);
    void AddCancel();
    std::vector<Shown> Dialogs() const;

    // The answer for one dialog: a path or nothing (cancel).
    std::optional<std::string> Answer(const OPENFILENAMEA &ofn);

  private:
    mutable std::mutex m_lock;
    std::vector<std::optional<std::string>> m_answers;
    size_t m_next = 0;
    std::vector<Shown> m_shown;
};
