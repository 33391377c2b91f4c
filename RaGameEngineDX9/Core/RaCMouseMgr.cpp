/*
 * Turns engine messages into cursor messages for the render side and keeps two character ids, one
 * selected and one hovered. MessageProc routes each message; highlight requests go to
 * ChangeSelectMon or ChangeMouseOverMon, which compare the new id with the stored one, then switch
 * the old character off and the new one on through SendHighlight. The two ids are kept from naming
 * the same character, so a hover change cannot switch off the selection's highlight.
 */
#include "RaCMouseMgr.h"

#include "KoLogger3.h"
#include "QxIGameEngine.h"

const KoCRTClass RaCMouseMgr::rtClass = {"RaCMouseMgr", 13, static_cast<int32_t>(sizeof(RaCMouseMgr)),
                                         &QxCObject::rtClass};

namespace
{
enum
{
    MSG_CREATED = 18,
    MSG_MAP_LOADED = 76,
    MSG_MAP_ALREADY_LOADED = 78,
    MSG_FORWARD = 98,
    MSG_CURSOR = 265,
    MSG_CURSOR_VALUES = 267,
    MSG_HIGHLIGHT = 269,

    KIND_MOVE_ARROW = 37,
    MOUSE_MGR_ID = -9,

    RDR_CURSOR = 2000,
    RDR_CURSOR_VALUES = 2001,
    RDR_MAP_LOADED = 2002,
    RDR_MAP_ALREADY_LOADED = 2003
};
} // namespace

RaCMouseMgr::RaCMouseMgr() : m_nForwardTarget(0), m_nSelectID(0), m_nMouseOverID(0)
{
}

const KoCRTClass *RaCMouseMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCMouseMgr::GetClassType()
{
    return 13;
}

DWORD_PTR RaCMouseMgr::MessageProc(int, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_CREATED:
        if (param == KIND_MOVE_ARROW)
            m_nForwardTarget = static_cast<int32_t>(value1);
        break;
    case MSG_MAP_LOADED:
        SendMsgToRdr(RDR_MAP_LOADED, 0, 0, 0);
        break;
    case MSG_MAP_ALREADY_LOADED:
        SendMsgToRdr(RDR_MAP_ALREADY_LOADED, 0, 0, 0);
        break;
    case MSG_FORWARD:
        // Only value1 travels on; until a message 18 with kind 37 has stored a target, the message
        // is dropped.
        if (m_nForwardTarget != 0)
            SendMsg(m_nForwardTarget, MSG_FORWARD, 0, value1, DWORD_PTR{0});
        break;
    case MSG_CURSOR:
        SendMsgToRdr(RDR_CURSOR, param, value1, value2);
        break;
    case MSG_CURSOR_VALUES:
        SendMsgToRdr(RDR_CURSOR_VALUES, param, value1, value2);
        break;
    case MSG_HIGHLIGHT:
        if (value1 != 0)
            ChangeSelectMon(param);
        else
            ChangeMouseOverMon(param);
        break;
    default:
        break;
    }
    return 0;
}

// With 5 selected and 7 hovered, a click on 7 sends 5 the pair (0, 0) and 7 the pair (1, 1), then
// zeroes the hover id; otherwise the next hover change would send 7 an off message.
void RaCMouseMgr::ChangeSelectMon(int id)
{
    if (id == m_nSelectID)
        return;
    if (m_nSelectID != 0)
        SendHighlight(m_nSelectID, 0, 0);
    m_nSelectID = id;
    if (m_nSelectID != 0)
        SendHighlight(m_nSelectID, 1, 1);
    // The new selection is no longer merely hovered; it keeps its stronger highlight.
    if (m_nSelectID == m_nMouseOverID)
        m_nMouseOverID = 0;
}

void RaCMouseMgr::ChangeMouseOverMon(int id)
{
    if (id == m_nMouseOverID)
        return;
    if (m_nMouseOverID != 0)
    {
        SendHighlight(m_nMouseOverID, 0, 0);
        m_nMouseOverID = 0;
    }
    // Hovering over the selected character leaves the hover id at 0, so no (1, 0) is sent after
    // its (1, 1).
    if (id != 0 && id != m_nSelectID)
    {
        m_nMouseOverID = id;
        SendHighlight(m_nMouseOverID, 1, 0);
    }
}

void RaCMouseMgr::SendHighlight(int receiver, int highlighted, int selected)
{
    if (!m_pGameEngine)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCMouseMgr(%d): no engine for message %d\n", m_nID, MSG_HIGHLIGHT);
        return;
    }
    m_pGameEngine->SendMsg(MOUSE_MGR_ID, receiver, MSG_HIGHLIGHT, highlighted, DWORD_PTR(selected), DWORD_PTR{0});
}

int RaCMouseMgr::GetForwardTarget() const
{
    return m_nForwardTarget;
}

int RaCMouseMgr::GetSelectID() const
{
    return m_nSelectID;
}

int RaCMouseMgr::GetMouseOverID() const
{
    return m_nMouseOverID;
}
