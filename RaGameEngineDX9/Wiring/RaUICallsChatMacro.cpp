// The chat macros' and the picket's entries of the UI core's call table: the macro manager's rows
// reach the one manager (nothing, or an empty macro, while the macro page is not loaded); the macro
// frame's Enter and Tab, the picket button's state and the editor's opening reach the frame the
// caller found by its class; Esc on the macro frame hides it.
#include "RaCChatMacroFrame.h"
#include "RaCChatMacroMgr.h"
#include "RaCPicketBtnFrame.h"
#include "RaCPicketEditFrame.h"
#include "RaUICallFills.h"

#include <string>

namespace
{
typedef RaCChatMacroMgr Mgr;

template <auto Operation> void OnMgr()
{
    if (Mgr *manager = Mgr::GetSingletonPtr())
        (manager->*Operation)();
}

// The in-game control sends the text at once; it stays here until the next macro is asked.
const char *GetChatMacro(int index)
{
    static std::string s_Text;
    const Mgr *manager = Mgr::GetSingletonPtr();
    s_Text = manager ? manager->GetMacroText(index) : std::string();
    return s_Text.c_str();
}

void SetPicketShownState(RaCFrameCommon *frame, int shown)
{
    if (auto *button = As<RaCPicketBtnFrame>(frame))
        button->SetAvailable(shown != 0);
}

void OpenPicketEditor(RaCFrameCommon *frame, int forceShow)
{
    if (auto *editor = As<RaCPicketEditFrame>(frame))
        editor->Open(forceShow != 0);
}

// Esc closes the macro frame by hiding it.
bool Close(RaCFrameCommon *frame)
{
    auto *macros = As<RaCChatMacroFrame>(frame);
    if (!macros)
        return false;
    macros->Hide();
    return true;
}
} // namespace

void FillChatMacroCalls(RaUICALLS &calls)
{
    calls.pfnRaCChatMacroMgrLoadChatMacros = &OnMgr<&Mgr::LoadChatMacros>;
    calls.pfnRaCChatMacroMgrSaveChatMacros = &OnMgr<&Mgr::SaveChatMacros>;
    calls.pfnRaCChatMacroMgrGetChatMacro = &GetChatMacro;
    calls.pfnRaCChatMacroFrameApply = &OnFrame<RaCChatMacroFrame, &RaCChatMacroFrame::FocusNext>;
    calls.pfnRaCPicketBtnFrameSetShownState = &SetPicketShownState;
    calls.pfnRaCPicketEditFrameOpen = &OpenPicketEditor;
    AddGameWindowClose(calls, &Close);
}
