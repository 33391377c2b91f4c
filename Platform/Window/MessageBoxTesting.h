// Test hook of MessageBox.h, implemented beside MessageBoxA: boxes answered by a script instead of
// the desktop or standard error. Only tests include this.
#pragma once

#include "Platform/Window/MessageBox.h"

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

// While it lives, every box is recorded and answered with the next scripted answer, or with the
// safe answer once the script has run out.
class PlatformScriptedMessageBoxes
{
  public:
    struct Shown
    {
        HWND owner;
        std::string text;
        std::string caption;
        UINT type;
    };

    PlatformScriptedMessageBoxes(std::initializer_list<int> answers = {});
    ~PlatformScriptedMessageBoxes();
    PlatformScriptedMessageBoxes(const PlatformScriptedMessageBoxes &) = delete;
    PlatformScriptedMessageBoxes &operator=(const PlatformScriptedMessageBoxes &) = delete;

    void Add(int answer);
    std::vector<Shown> Boxes() const;

    int Answer(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

  private:
    mutable std::mutex m_lock;
    std::vector<int> m_answers;
    size_t m_next = 0;
    std::vector<Shown> m_shown;
};
