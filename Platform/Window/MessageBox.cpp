/*
 * Answers a message box from the first source that can: a live script, then the installed
 * procedure, then the safe answer with the text printed to standard error. Script and procedure
 * are held as atomic pointers, so MessageBoxA reads them without a lock. A script registers itself
 * when constructed and takes itself out when destroyed; its own mutex guards its answers and its
 * record of boxes.
 */
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/MessageBoxTesting.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<PlatformScriptedMessageBoxes *> g_script{nullptr};
std::atomic<PlatformMessageBoxProc> g_messageBoxProc{nullptr};

const char *AnswerName(int answer)
{
    switch (answer)
    {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    case IDTRYAGAIN:
        return "Try Again";
    case IDCONTINUE:
        return "Continue";
    default:
        return "?";
    }
}
} // namespace

int PlatformMessageBoxSafeAnswer(UINT type)
{
    // The mask drops the icon and default-button bits: 0x24, a question with Yes and No, becomes 4
    // and answers IDNO.
    switch (type & MB_TYPEMASK)
    {
    case MB_OK:
        return IDOK;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

void PlatformSetMessageBoxProc(PlatformMessageBoxProc proc)
{
    g_messageBoxProc.store(proc);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (PlatformScriptedMessageBoxes *script = g_script.load())
        return script->Answer(owner, text, caption, type);
    PlatformMessageBoxProc proc = g_messageBoxProc.load();
    // 0 is no button's answer, so it stands both for a missing procedure and for a box that could
    // not be shown.
    int answer = proc ? proc(owner, text, caption, type) : 0;
    if (answer != 0)
        return answer;
    answer = PlatformMessageBoxSafeAnswer(type);
    std::fprintf(stderr, "[%s]\n%s\n[answered %s]\n", caption ? caption : "Error", text ? text : "",
                 AnswerName(answer));
    std::fflush(stderr);
    return answer;
}

PlatformScriptedMessageBoxes::PlatformScriptedMessageBoxes(std::initializer_list<int> answers) : m_answers(answers)
{
    g_script.store(this);
}

PlatformScriptedMessageBoxes::~PlatformScriptedMessageBoxes()
{
    // Clears the pointer only while it still names this script, so a newer one stays installed. A
    // failed exchange writes the pointer it found into its first argument, hence the local copy.
    PlatformScriptedMessageBoxes *self = this;
    g_script.compare_exchange_strong(self, nullptr);
}

void PlatformScriptedMessageBoxes::Add(int answer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers.push_back(answer);
}

std::vector<PlatformScriptedMessageBoxes::Shown> PlatformScriptedMessageBoxes::Boxes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown;
}

int PlatformScriptedMessageBoxes::Answer(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_shown.push_back({owner, text ? text : "", caption ? caption : "", type});
    return m_next < m_answers.size() ? m_answers[m_next++] : PlatformMessageBoxSafeAnswer(type);
}
