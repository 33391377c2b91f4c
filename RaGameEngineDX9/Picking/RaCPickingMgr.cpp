#include "RaCPickingMgr.h"

#include "QxMESSAGE.h"
#include "RaGameAPI.h"

#include "KoLogger3.h"
#include "VaPicking.h"

#include <algorithm>
#include <cstring>

const KoCRTClass RaCPickingMgr::rtClass = {"RaCPickingMgr", 10, static_cast<int32_t>(sizeof(RaCPickingMgr)),
                                           &QxCObject::rtClass};

namespace
{
enum
{
    TARGET_EVENT_MGR = -4,

    CATEGORY_UI = 0,
    CATEGORY_PRINT_MESSAGE = 1,

    CLASS_GROUND = 36,

    MODIFIER_CONTROL = 1,

    ACTION_NONE = 0,
    ACTION_LBUTTON_DOWN = 1
};

// The mouse action of each button message, 4 to 12: left, right and middle down, up and double
// click.
const int32_t BUTTON_ACTIONS[] = {1, 2, 5, 3, 4, 6, 7, 8, 9};

const float FAR_DISTANCE = 1e10f;
// The repeat interval per unit from my avatar to the ground point: on the press, then while
// repeating; never above the rest interval of a second.
const float PRESS_INTERVAL_PER_UNIT = 0.1f;
const float REPEAT_INTERVAL_PER_UNIT = 0.15f;
const float MAX_REPEAT_INTERVAL = 1.0f;
const float STILL_INTERVAL = 0.5f;

// "피킹메니저에 등록되지 않은 객체를 제거하려는 시도\n" (the system code page)
const char NOT_REGISTERED[] = "\xC7\xC7\xC5\xB7\xB8\xDE\xB4\xCF\xC0\xFA\xBF\xA1 \xB5\xEE\xB7\xCF\xB5\xC7\xC1\xF6 "
                              "\xBE\xCA\xC0\xBA \xB0\xB4\xC3\xBC\xB8\xA6 \xC1\xA6\xB0\xC5\xC7\xCF\xB7\xC1\xB4\xC2 "
                              "\xBD\xC3\xB5\xB5\n";

// The interval that follows a pick of the ground: the farther the point, the rarer the walk is
// sent again.
float IntervalToGround(const PICKING_INFO &info, float perUnit)
{
    VaVector3 offset(info.vHit[0], info.vHit[1], info.vHit[2]);
    offset -= GetMyAvatarPosition();
    return std::min(offset.GetLength() * perUnit, MAX_REPEAT_INTERVAL);
}
} // namespace

RaCPickingMgr::RaCPickingMgr()
    : m_nMouseX(0), m_nMouseY(0), m_vRayOrigin(0.0f, 0.0f, -100.0f), m_vRayDirection(0.0f, 0.0f, 1.0f),
      m_nPickMode(PICK_MODE_NORMAL), m_bRepeat(0), m_fRepeatTimer(0.0f), m_fRepeatInterval(MAX_REPEAT_INTERVAL)
{
    SetPickMode(PICK_MODE_NORMAL);
}

const KoCRTClass *RaCPickingMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCPickingMgr::GetClassType()
{
    return 10;
}

DWORD_PTR RaCPickingMgr::MessageProc(int, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg != QXMSG_MOUSEMOVE && (msg < QXMSG_LBUTTONDOWN || msg > QXMSG_MBUTTONDBLCLK))
        return 0; // the wheel and everything else
    m_nMouseX = param;
    m_nMouseY = static_cast<int32_t>(value1);
    PICKING_INFO info = PickUnderMouse();
    // The action is the message's own: a pickable's answer in that word (the UI manager's) must
    // not make a move a press.
    info.nMouseAction = msg == QXMSG_MOUSEMOVE ? ACTION_NONE : BUTTON_ACTIONS[msg - QXMSG_LBUTTONDOWN];
    info.nModifiers = msg == QXMSG_MOUSEMOVE ? 0 : static_cast<int32_t>(value2);
    SendPickingInfo(info);
    if (msg == QXMSG_LBUTTONDOWN && info.nClassType == CLASS_GROUND && !(info.nModifiers & MODIFIER_CONTROL))
    {
        // The avatar walks toward the ground while the button stays down.
        m_bRepeat = 1;
        m_fRepeatTimer = 0.0f;
        m_fRepeatInterval = IntervalToGround(info, PRESS_INTERVAL_PER_UNIT);
    }
    else if (msg == QXMSG_LBUTTONUP)
    {
        m_bRepeat = 0;
        m_fRepeatTimer = 0.0f;
        m_fRepeatInterval = STILL_INTERVAL;
    }
    return 0;
}

void RaCPickingMgr::Action(float elapsedSeconds)
{
    m_fRepeatTimer += elapsedSeconds;
    if (m_fRepeatTimer < m_fRepeatInterval)
        return;
    PICKING_INFO info = PickUnderMouse();
    info.nModifiers = 0;
    if (info.nClassType == CLASS_GROUND && m_bRepeat)
    {
        // As if the left button went down again: the walk follows the mouse over the ground.
        info.nMouseAction = ACTION_LBUTTON_DOWN;
        m_fRepeatInterval = IntervalToGround(info, REPEAT_INTERVAL_PER_UNIT);
    }
    else
    {
        // Only a report of what lies under the still pointer, never a press (over a window the UI
        // manager's answer fills the action's word), and marked as no move.
        info.nMouseAction = ACTION_NONE;
        info.nModifiers = PICKING_STILL_REPORT;
        m_fRepeatInterval = STILL_INTERVAL;
    }
    SendPickingInfo(info);
    m_fRepeatTimer = 0.0f;
}

void RaCPickingMgr::RegisterPickObject(RaIPick *pick)
{
    if (!pick)
        return;
    const int category = pick->GetCategory();
    if (category < 0 || category >= CATEGORY_COUNT)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCPickingMgr::RegisterPickObject : no pick category %d\n\n", category);
        return;
    }
    m_PickLists[category].push_back(pick);
}

void RaCPickingMgr::UnregisterPickObject(RaIPick *pick)
{
    const int category = pick ? pick->GetCategory() : -1;
    if (category >= 0 && category < CATEGORY_COUNT)
    {
        std::vector<RaIPick *> &list = m_PickLists[category];
        const auto it = std::find(list.begin(), list.end(), pick);
        if (it != list.end())
        {
            list.erase(it);
            return;
        }
    }
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print(NOT_REGISTERED);
    g_Log.Print("\n");
}

void RaCPickingMgr::SetPickMode(int mode)
{
    m_nPickMode = mode;
    // Print messages register but are never picked.
    if (mode == PICK_MODE_NORMAL)
        m_CategoryOrder = {0, 2, 3, 4, 5, 6};
    else if (mode == PICK_MODE_GROUND)
        m_CategoryOrder = {0, 6};
    else
        m_CategoryOrder.clear();
}

void RaCPickingMgr::Pick(PICKING_INFO &result)
{
    PICKING_INFO best = {};
    best.fDistance = FAR_DISTANCE;
    for (const uint8_t category : m_CategoryOrder)
    {
        const std::vector<RaIPick *> &list = m_PickLists[category];
        bool hit = false;
        // By index: a pickable's answer may not change the list, but the walk stays in bounds if it
        // does.
        for (size_t i = 0; i < list.size(); ++i)
        {
            PICKING_INFO info = {};
            const int answer = category == CATEGORY_UI || category == CATEGORY_PRINT_MESSAGE
                                   ? list[i]->Pick(PICKING_PRECISION_SCREEN, m_nMouseX, m_nMouseY, info)
                                   : list[i]->Pick(PICKING_PRECISION_EXACT, m_vRayOrigin, m_vRayDirection, info);
            if (!answer && !info.bPicked)
                continue;
            info.bPicked = 1;
            hit = true;
            if (best.fDistance > info.fDistance)
                best = info;
        }
        if (!hit)
            continue;
        if (category == CATEGORY_UI)
        {
            // Anything under a UI window wins.
            result = best;
            return;
        }
        if (best.fDistance < result.fDistance || !result.bPicked)
            result = best;
    }
    if (!result.bPicked)
        result = {};
}

void RaCPickingMgr::CalcPickingRay()
{
    // Until a renderer has handed the math library its matrices the last ray stays.
    vaCalPickingRay(m_nMouseX, m_nMouseY, m_vRayOrigin, m_vRayDirection, 1);
    m_vRayDirection.Normalize();
}

PICKING_INFO RaCPickingMgr::PickUnderMouse()
{
    CalcPickingRay();
    PICKING_INFO info = {};
    Pick(info);
    return info;
}

void RaCPickingMgr::SendPickingInfo(const PICKING_INFO &info)
{
    QxCParamNode *node = NewParam();
    if (!node)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCPickingMgr : no parameter node for message %d\n\n", static_cast<int>(MSG_PICKING));
        return;
    }
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[sizeof(PICKING_INFO)];
    std::memcpy(node->pBuffer, &info, sizeof(PICKING_INFO));
    node->dwValue2 = sizeof(PICKING_INFO);
    ::SendMsg(GetID(), TARGET_EVENT_MGR, MSG_PICKING, 0, node, 0);
}
