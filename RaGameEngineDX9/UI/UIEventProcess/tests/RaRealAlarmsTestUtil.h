// The real alarm-message manager behind the alarm rows of the screen-call table, in place of the
// tests' double, while an RaRealAlarms lives; the manager's list and button are bound on the root
// given, so that the processes' questions are opened, answered, timed out and trimmed by the
// manager itself. Make it after the harness; it empties the list and puts the rows back.
#pragma once

#include "RaCAlmMsgBtnFrame.h"
#include "RaCAlmMsgMgr.h"
#include "RaCAlmMsgT3Frame.h"
#include "RaCFrameRoot.h"
#include "RaUICalls.h"

#include "TestSupport/DebugCapture.h"

class RaRealAlarms
{
  public:
    explicit RaRealAlarms(RaCFrameRoot *root)
        : m_pAdd(g_RaUICalls.pfnRaCAlmMsgMgrAddAlmMsg), m_pActive(g_RaUICalls.pfnRaCAlmMsgMgrIsAlmMsgActive),
          m_pDone(g_RaUICalls.pfnRaCAlmMsgMgrMarkAlmMsgDone), m_pRemove(g_RaUICalls.pfnRaCAlmMsgMgrRemoveAlmMsg),
          m_pText(g_RaUICalls.pfnRaCAlmMsgMgrGetAlmMsgListText)
    {
        RaUICALLS &calls = g_RaUICalls;
        calls.pfnRaCAlmMsgMgrAddAlmMsg = [](int type, int icon, const char *title, const char *text,
                                            const char *listText, int ms, int active, RaALMMSGCALLBACK owner,
                                            void *userData, int buttons) {
            return GetAlmMsgMgr()->AddAlmMsg(type, icon, title, text, listText, ms, active != 0, owner, userData,
                                             buttons);
        };
        calls.pfnRaCAlmMsgMgrIsAlmMsgActive = [](int id) { return GetAlmMsgMgr()->IsAlmMsgActive(id); };
        calls.pfnRaCAlmMsgMgrMarkAlmMsgDone = [](int id, const char *text) {
            GetAlmMsgMgr()->MarkAlmMsgDone(id, text);
        };
        calls.pfnRaCAlmMsgMgrRemoveAlmMsg = [](int id) { GetAlmMsgMgr()->RemoveAlmMsg(id); };
        calls.pfnRaCAlmMsgMgrGetAlmMsgListText = [](int id) -> const char * {
            const RaSAlmMsg *message = GetAlmMsgMgr()->FindAlmMsg(id);
            return message ? message->listText.CStr() : "";
        };
        // The frames have no controls: their set-up logs each one it lacks.
        DebugCapture quiet;
        m_pList = Add(root, new RaCAlmMsgT3Frame);
        m_pButton = Add(root, new RaCAlmMsgBtnFrame);
        GetAlmMsgMgr()->Clear();
        GetAlmMsgMgr()->BindFrames(root);
    }
    ~RaRealAlarms()
    {
        GetAlmMsgMgr()->Clear();
        GetAlmMsgMgr()->UnbindFrames();
        RaUICALLS &calls = g_RaUICalls;
        calls.pfnRaCAlmMsgMgrAddAlmMsg = m_pAdd;
        calls.pfnRaCAlmMsgMgrIsAlmMsgActive = m_pActive;
        calls.pfnRaCAlmMsgMgrMarkAlmMsgDone = m_pDone;
        calls.pfnRaCAlmMsgMgrRemoveAlmMsg = m_pRemove;
        calls.pfnRaCAlmMsgMgrGetAlmMsgListText = m_pText;
    }
    RaRealAlarms(const RaRealAlarms &) = delete;
    RaRealAlarms &operator=(const RaRealAlarms &) = delete;

    RaCAlmMsgT3Frame *List() const
    {
        return m_pList;
    }
    // The id of the newest entry, 0 for none.
    static int Newest()
    {
        const auto &queue = GetAlmMsgMgr()->GetQueue();
        return queue.empty() ? 0 : queue.front()->nId;
    }

  private:
    template <class T> static T *Add(RaCFrameRoot *root, T *frame)
    {
        MIBase2D *node = static_cast<MIBase2D *>(frame);
        MIBase2D *parent = static_cast<MIBase2D *>(root);
        MPOSITION at = nullptr;
        parent->InsertChild(&at, parent->End(), node);
        node->Release();
        frame->InitFrame();
        return frame;
    }

    decltype(RaUICALLS::pfnRaCAlmMsgMgrAddAlmMsg) m_pAdd;
    decltype(RaUICALLS::pfnRaCAlmMsgMgrIsAlmMsgActive) m_pActive;
    decltype(RaUICALLS::pfnRaCAlmMsgMgrMarkAlmMsgDone) m_pDone;
    decltype(RaUICALLS::pfnRaCAlmMsgMgrRemoveAlmMsg) m_pRemove;
    decltype(RaUICALLS::pfnRaCAlmMsgMgrGetAlmMsgListText) m_pText;
    RaCAlmMsgT3Frame *m_pList;
    RaCAlmMsgBtnFrame *m_pButton;
};
