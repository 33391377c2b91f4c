// The chat window's entries of the UI core's call table: each reaches the one chat window (built on
// first use); a log's rows take its index, and an index outside the five logs shows none.
#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaUICallFills.h"

namespace
{
RaCChatWindow *Window()
{
    return GetChatWindow();
}

// Null outside 0 to 4, and while the chat manager is being built (its refreshes come here).
RaCChatLog *Log(int index)
{
    RaCChatMgr *manager = GetChatMgr();
    return manager ? manager->GetLog(index) : nullptr;
}
} // namespace

void FillChatWindowCalls(RaUICALLS &calls)
{
    // Shown with no controller current (a field shown, the UI modes' end): controller 0 first.
    calls.pfnRaCChatWindowSetVisible = [](bool show) {
        if (show && !Window()->GetController())
            Window()->SelectController(0);
        Window()->EnableChat(show);
    };
    calls.pfnRaCChatWindowLockChatWindowSize = [](int lock) { Window()->LockChatWindowSize(lock != 0); };
    calls.pfnRaCChatWindowSetFrameRoot = [](RaCFrameRoot *root) { Window()->SetFrameRoot(root); };
    calls.pfnRaCChatWindowSelectFirstLog = [] { Window()->Activate(); };
    calls.pfnRaCChatWindowReselectLog = [] { Window()->ReselectLog(); };
    calls.pfnRaCChatWindowSendChat = [](const char *text) { Window()->Send(text); };
    calls.pfnRaCChatWindowHasInputFocus = [] { return Window()->HasInputFocus() ? 1 : 0; };
    calls.pfnRaCChatWindowToggle = [] { Window()->ToggleKeepInput(); };
    calls.pfnRaCChatWindowGetFocusFlag = [] { return Window()->GetKeepInput() ? 1 : 0; };
    calls.pfnRaCChatWindowSetFocusFlag = [](int on) { Window()->SetKeepInput(on != 0); };
    calls.pfnRaCChatWindowSetInputFocus = [](int on) { Window()->SetInputFocus(on != 0); };
    calls.pfnRaCChatWindowIsDefaultBodyShown = [] { return Window()->IsChatActive() ? 1 : 0; };
    calls.pfnRaCChatWindowIsVisible = [] { return Window()->IsChatShown() ? 1 : 0; };
    // Log() answers null outside 0 to 4: no log shown.
    calls.pfnRaCChatWindowShowLog = [](int index) { Window()->ShowLog(Log(index)); };
    calls.pfnRaCChatWindowSelectLog = [](int index) { Window()->SelectLog(index); };
    calls.pfnRaCChatWindowGetLogIndex = [] { return Window()->GetShownLogIndex(); };
    calls.pfnRaCChatWindowNextLog = [](int back) { Window()->CycleLog(back == 0); };
    calls.pfnRaCChatWindowReset = [] { Window()->Release(); };
    // The chat logs' rows.
    calls.pfnRaCChatWindowFindWrapPoint = [](const char *text) { return Window()->FindWrapPoint(text); };
    calls.pfnRaCChatWindowRefreshLog = [](int index) { Window()->RefreshLog(Log(index)); };
    calls.pfnRaCChatWindowSessionEnded = [](int index) { Window()->SessionEnded(Log(index)); };
    calls.pfnRaCChatWindowSetButtonState = [](int index, int enabled) {
        Window()->SetButtonState(index, enabled != 0);
    };
}
