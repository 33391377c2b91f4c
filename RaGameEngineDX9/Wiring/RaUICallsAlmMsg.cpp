// The alarm-message manager's entries of the UI core's call table: each goes to the one manager.
#include "RaCAlmMsgMgr.h"
#include "RaUICallFills.h"

namespace
{
// Like the other wrappers here, this asks for the manager at each call and uses the result
// untested, so it relies on GetAlmMsgMgr giving one.
void BindFrames(RaCFrameRoot *root)
{
    GetAlmMsgMgr()->BindFrames(root);
}

void UnbindFrames()
{
    GetAlmMsgMgr()->UnbindFrames();
}

int AddAlmMsg(int type, int icon, const char *title, const char *text, const char *listText, int ms, int active,
              RaALMMSGCALLBACK owner, void *userData, int buttons)
{
    // The table passes the flag as an int; any value but zero counts as active, so 2 becomes true
    // just as 1 does.
    return GetAlmMsgMgr()->AddAlmMsg(type, icon, title, text, listText, ms, active != 0, owner, userData, buttons);
}

bool IsAlmMsgActive(int id)
{
    return GetAlmMsgMgr()->IsAlmMsgActive(id);
}

void MarkAlmMsgDone(int id, const char *listText)
{
    GetAlmMsgMgr()->MarkAlmMsgDone(id, listText);
}

void RemoveAlmMsg(int id)
{
    GetAlmMsgMgr()->RemoveAlmMsg(id);
}

const char *GetAlmMsgListText(int id)
{
    // An unknown id gives an empty string, so the caller never gets null from a failed lookup.
    // Otherwise the text is the message's own and not a copy made here: use or copy it before the
    // message is changed or removed.
    const RaSAlmMsg *message = GetAlmMsgMgr()->FindAlmMsg(id);
    return message ? message->listText.CStr() : "";
}

void Clear()
{
    GetAlmMsgMgr()->Clear();
}

void ShowAlmMsg(int type, int icon, const char *title, const char *text, int keep, int ms)
{
    GetAlmMsgMgr()->ShowAlmMsg(type, icon, title, text, keep != 0, ms);
}

int ShowItemAlmMsg(const char *text, int iconType, int iconIndex, int iconExtra, int ms)
{
    return GetAlmMsgMgr()->ShowItemAlmMsg(text, iconType, iconIndex, iconExtra, ms);
}

// The answer of the keys Y and N: the list's result is of no use to the key.
void AnswerQuestion(int answer)
{
    GetAlmMsgMgr()->Answer(answer);
}
} // namespace

// The table holds plain function pointers, which cannot carry an object, hence a free function for
// each manager method. Filling only stores addresses; the manager is not touched until an entry is
// called.
void FillAlmMsgCalls(RaUICALLS &calls)
{
    calls.pfnRaCAlmMsgMgrBindFrames = &BindFrames;
    calls.pfnRaCAlmMsgMgrUnbindFrames = &UnbindFrames;
    calls.pfnRaCAlmMsgMgrAddAlmMsg = &AddAlmMsg;
    calls.pfnRaCAlmMsgMgrIsAlmMsgActive = &IsAlmMsgActive;
    calls.pfnRaCAlmMsgMgrMarkAlmMsgDone = &MarkAlmMsgDone;
    calls.pfnRaCAlmMsgMgrRemoveAlmMsg = &RemoveAlmMsg;
    calls.pfnRaCAlmMsgMgrGetAlmMsgListText = &GetAlmMsgListText;
    calls.pfnRaCAlmMsgMgrClear = &Clear;
    calls.pfnRaCAlmMsgMgrShowAlmMsg = &ShowAlmMsg;
    calls.pfnRaCAlmMsgMgrShowItemAlmMsg = &ShowItemAlmMsg;
    calls.pfnRaCAlmMsgMgrAnswerQuestion = &AnswerQuestion;
}
