/*
 * Shows timed notices as popups and keeps those with list text in a queue of entries, each of
 * which may carry an owner callback. A new notice goes through AddAlmMsg, which shows the popup,
 * trims and extends the queue, opens or refreshes the list, lights the button and ends by stacking
 * the visible popups. Callbacks can re-enter the manager at nearly any point, so operations that
 * may run them hold a Busy guard, and removed entries wait in m_Dropped until the outermost guard
 * ends. BindFrames has to run before anything is visible; without frames, messages are still
 * queued.
 */
#include "RaCAlmMsgMgr.h"
#include "RaControlAs.h"

#include "RaCAlmMsgBtnFrame.h"
#include "RaCAlmMsgT1Frame.h"
#include "RaCAlmMsgT2Frame.h"
#include "RaCAlmMsgT3Frame.h"
#include "RaCAlmMsgT4Frame.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaUISounds.h"

#include "MClassRecord.h"

#include <algorithm>

int RaSAlmMsg::s_nNextId = RaSAlmMsg::FIRST_ID;

// Ids rise by one with each message made, 1001, then 1002, and FindAlmMsg depends on that order. A
// null text becomes an empty one.
RaSAlmMsg::RaSAlmMsg(int type, int icon, const char *text, bool active, RaALMMSGCALLBACK callback, void *userData,
                     int buttons)
    : nId(s_nNextId++), nType(type), nIcon(icon), nSeen(SEEN_NEW), listText(text ? text : ""), bActive(active),
      pCallback(callback), pUserData(userData), nButtons(buttons)
{
}

// The callback receives the address of the entry's own text, so it can rewrite what the list
// displays.
bool RaSAlmMsg::Ask(int code)
{
    return pCallback ? pCallback(code, &listText, pUserData) : false;
}

// The change is one-way: once code 7 has answered false, bActive stays false and the owner is not
// asked again. Without a callback the stored flag stands as it is.
bool RaSAlmMsg::IsActive()
{
    if (bActive && pCallback)
        bActive = Ask(CODE_ACTIVE);
    return bActive;
}

bool RaSAlmMsg::NeedsAttention()
{
    return nSeen == SEEN_NEW || IsActive();
}

void RaSAlmMsg::Destroy()
{
    bActive = Ask(CODE_DESTROY);
    pUserData = nullptr;
}

namespace
{
POINT PositionOf(MIBase2D *node)
{
    POINT at = {};
    node->GetPosition(&at);
    return at;
}

int32_t WidthOf(MIBase2D *node)
{
    RECT rect = {};
    node->GetRect(&rect);
    return rect.right - rect.left;
}

int32_t HeightOf(MIBase2D *node)
{
    RECT rect = {};
    node->GetRect(&rect);
    return rect.bottom - rect.top;
}

void MoveTo(MIBase2D *node, int32_t x, int32_t y)
{
    const POINT at = {x, y};
    node->SetPosition(&at);
}
} // namespace

RaCAlmMsgMgr::Busy::Busy(RaCAlmMsgMgr &manager) : m_Manager(manager)
{
    ++m_Manager.m_nBusy;
}

// Guards nest. A RemoveAlmMsg called from a callback takes m_nBusy from 1 to 2 and back to 1,
// which flushes nothing; only the outer guard's step to 0 destroys the entry, after its last use.
RaCAlmMsgMgr::Busy::~Busy()
{
    if (--m_Manager.m_nBusy == 0)
        m_Manager.FlushDropped();
}

RaCAlmMsgMgr::RaCAlmMsgMgr()
    : m_pT1(nullptr), m_pT2(nullptr), m_pT3(nullptr), m_pT4(nullptr), m_pBtn(nullptr),
      m_bSlotsKnown(false), m_Slots{0, 0, 0}, m_nBusy(0)
{
}

RaCAlmMsgMgr::~RaCAlmMsgMgr()
{
    // The frames are forgotten first, so that an owner reacting to code 9 cannot reach them
    // through the manager. The guard below then flushes at the end of this body, while the members
    // still exist.
    UnbindFrames();
    Busy busy(*this);
    while (!m_Queue.empty())
    {
        RaSAlmMsg *message = m_Queue.back();
        m_Queue.pop_back();
        m_Dropped.push_back(message);
    }
}

RaCAlmMsgMgr *GetAlmMsgMgr()
{
    static RaCAlmMsgMgr s_Manager;
    return &s_Manager;
}

void RaCAlmMsgMgr::BindFrames(RaCFrameRoot *root)
{
    // A null root leaves the earlier frame pointers in place.
    if (!root)
        return;
    m_pT1 = RaRootFrameById<RaCAlmMsgT1Frame>(root);
    m_pT2 = RaRootFrameById<RaCAlmMsgT2Frame>(root);
    m_pT3 = RaRootFrameById<RaCAlmMsgT3Frame>(root);
    m_pT4 = RaRootFrameById<RaCAlmMsgT4Frame>(root);
    m_pBtn = RaRootFrameById<RaCAlmMsgBtnFrame>(root);
    // The popups' slots are the page's positions of the frames just loaded, not of an earlier page.
    m_bSlotsKnown = false;
    Layout();
}

void RaCAlmMsgMgr::UnbindFrames()
{
    m_pT1 = nullptr;
    m_pT2 = nullptr;
    m_pT3 = nullptr;
    m_pT4 = nullptr;
    m_pBtn = nullptr;
}

int RaCAlmMsgMgr::AddAlmMsg(int type, int icon, const char *title, const char *text, const char *listText, int ms,
                            bool active, RaALMMSGCALLBACK callback, void *userData, int buttons)
{
    Busy busy(*this);
    if (type == RaSAlmMsg::TYPE_TITLED && m_pT1)
        m_pT1->Show(title ? title : "", text ? text : "", ms);
    else if (type == RaSAlmMsg::TYPE_PLAIN && m_pT2)
        m_pT2->Show(text ? text : "", ms);
    // Without list text nothing is queued, and the 0 returned cannot be mistaken for an id, since
    // those start at 1001.
    if (!listText || !*listText)
    {
        // The popup shown still takes its slot.
        Arrange();
        return 0;
    }
    // Room is made before the insertion: with 20 entries the oldest goes, leaving 19, and the new
    // one makes 20 again.
    while (m_Queue.size() >= MAX_QUEUED)
    {
        RaSAlmMsg *oldest = m_Queue.back();
        m_Queue.pop_back();
        Drop(oldest);
    }
    auto *message = new RaSAlmMsg(type, icon, listText, active, callback, userData, buttons);
    // The id is copied because the callback run by IsActive may remove this very message; later
    // steps look it up again by id.
    const int id = message->nId;
    m_Queue.push_front(message);
    if (m_pT3 && m_pBtn)
    {
        const bool isActive = message->IsActive();
        // A time of 0 queues the message and lights the button but doesn't open the list.
        if ((isActive || type == RaSAlmMsg::TYPE_LIST) && ms != 0)
        {
            PlayUISound(UI_SOUND_OK);
            m_pT3->SetAutoHide(ms);
            ShowList(true);
            if (isActive && FindAlmMsg(id))
                m_pT3->Select(id);
        }
        if (m_pT3 && IsListShown())
            m_pT3->Refresh();
        if (m_pBtn)
        {
            m_pBtn->SetLight(true);
            m_pBtn->BlinkFor(BLINK_MS);
        }
    }
    Arrange();
    return id;
}

int RaCAlmMsgMgr::ShowAlmMsg(int type, int icon, const char *title, const char *text, bool keep, int ms)
{
    const std::string safeTitle = title ? title : "";
    const std::string safeText = text ? text : "";
    std::string listText;
    // A title "A" with text "B" gives "* A *<br>B". Without keep the list text stays empty, so
    // AddAlmMsg shows the popup only and returns 0.
    if (keep)
        listText = safeTitle.empty() ? safeText : "* " + safeTitle + " *<br>" + safeText;
    return AddAlmMsg(type, icon, safeTitle.c_str(), safeText.c_str(), listText.c_str(), ms, false, nullptr, nullptr, 0);
}

int RaCAlmMsgMgr::ShowItemAlmMsg(const char *text, int iconType, int iconIndex, int iconExtra, int ms)
{
    if (m_pT4)
        m_pT4->Show(text ? text : "", ms, iconType, iconIndex, iconExtra);
    Arrange();
    return 1;
}

// The binary search holds only because new entries go to the front with rising ids. With 1005,
// 1003, 1002 queued, asking for 1004 stops at 1003, which differs, so the result is null.
RaSAlmMsg *RaCAlmMsgMgr::FindAlmMsg(int id)
{
    // Ids fall from front to back: the first entry whose id is not above the one asked for.
    const auto at = std::lower_bound(m_Queue.begin(), m_Queue.end(), id,
                                     [](const RaSAlmMsg *message, int wanted) { return message->nId > wanted; });
    return at != m_Queue.end() && (*at)->nId == id ? *at : nullptr;
}

int RaCAlmMsgMgr::FindPosition(int id) const
{
    for (size_t i = 0; i < m_Queue.size(); ++i)
        if (m_Queue[i]->nId == id)
            return static_cast<int>(i);
    return -1;
}

bool RaCAlmMsgMgr::IsAlmMsgActive(int id)
{
    Busy busy(*this);
    RaSAlmMsg *message = FindAlmMsg(id);
    return message && message->IsActive();
}

void RaCAlmMsgMgr::MarkAlmMsgDone(int id, const char *listText)
{
    Busy busy(*this);
    // Its owner is not asked: the owner marks it after it has taken the answer itself.
    RaSAlmMsg *message = FindAlmMsg(id);
    if (!message || !message->bActive)
        return;
    // The entry stays queued as a plain record; a null or empty text keeps the old wording.
    message->bActive = false;
    if (listText && *listText)
        message->listText = listText;
    RefreshShownList();
}

void RaCAlmMsgMgr::RemoveAlmMsg(int id)
{
    Busy busy(*this);
    const int position = FindPosition(id);
    if (position < 0)
        return;
    RaSAlmMsg *message = m_Queue[static_cast<size_t>(position)];
    // The entry leaves the queue before Drop, which may destroy it at once and run its owner's
    // callback.
    m_Queue.erase(m_Queue.begin() + position);
    Drop(message);
    RefreshShownList();
}

void RaCAlmMsgMgr::Drop(RaSAlmMsg *message)
{
    m_Dropped.push_back(message);
    if (m_nBusy == 0)
        FlushDropped();
}

void RaCAlmMsgMgr::FlushDropped()
{
    // Code 9 may ask for more removals; they join the list and go in the same loop.
    ++m_nBusy;
    while (!m_Dropped.empty())
    {
        RaSAlmMsg *message = m_Dropped.back();
        m_Dropped.pop_back();
        message->Destroy();
        delete message;
    }
    --m_nBusy;
}

void RaCAlmMsgMgr::RefreshShownList()
{
    if (m_pT3 && IsListShown())
        m_pT3->Refresh();
}

void RaCAlmMsgMgr::ShowList(bool show)
{
    // A list without its button is neither opened nor closed.
    if (m_pT3 && !m_pBtn)
        return;
    Busy busy(*this);
    if (!show && m_pBtn)
    {
        m_pBtn->SetLight(false);
        // Closing the list leaves the light on while an entry is unseen or active. Counting can
        // run owner callbacks, so m_pT3 is tested afresh below.
        if (CountNeedingAttention() > 0)
            m_pBtn->SetLight(true);
    }
    if (m_pT3)
        m_pT3->Show(show);
    Arrange();
}

bool RaCAlmMsgMgr::IsListShown()
{
    return m_pT3 && m_pT3->IsVisible();
}

void RaCAlmMsgMgr::SetChatShown(bool show)
{
    if (m_pBtn)
        m_pBtn->Show(show);
    // Hiding the chat also closes the list; showing it again does not reopen the list.
    if (!show)
        ShowList(false);
    Arrange();
}

bool RaCAlmMsgMgr::Answer(int answer)
{
    if (!IsListShown())
        return false;
    Busy busy(*this);
    m_pT3->Answer(answer);
    return true;
}

// Only the frames are hidden; the queued messages remain.
void RaCAlmMsgMgr::HideAll()
{
    if (m_pT1)
        m_pT1->Hide();
    if (m_pT2)
        m_pT2->Hide();
    if (m_pT4)
        m_pT4->Hide();
    if (IsListShown())
        ShowList(false);
    Arrange();
}

void RaCAlmMsgMgr::Clear()
{
    // Under this guard the entries are only collected, so code 9 goes out after the queue is empty
    // and the light is off.
    Busy busy(*this);
    if (IsListShown())
        ShowList(false);
    while (!m_Queue.empty())
    {
        RaSAlmMsg *message = m_Queue.front();
        m_Queue.pop_front();
        Drop(message);
    }
    if (m_pBtn)
        m_pBtn->SetLight(false);
}

int RaCAlmMsgMgr::CountNeedingAttention()
{
    Busy busy(*this);
    int count = 0;
    // By index: a callback may take entries out of the queue.
    for (size_t i = 0; i < m_Queue.size(); ++i)
        if (m_Queue[i]->NeedsAttention())
            ++count;
    return count;
}

int32_t RaCAlmMsgMgr::GetGameDetail(int index)
{
    return ::GetGameDetail(index);
}

void RaCAlmMsgMgr::Layout()
{
    // These sizes stand if the configuration call leaves them unwritten.
    unsigned long width = 1024, height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    RaCCustomFrame *popups[3] = {m_pT1, m_pT2, m_pT4};
    for (int i = 0; i < 3; ++i)
        if (popups[i])
        {
            // The y values are read only until all three popups have been seen together, because
            // Arrange moves popups between slots and a later reading would record a stacked
            // position.
            if (!m_bSlotsKnown)
                m_Slots[i] = PositionOf(popups[i]).y;
            MoveTo(popups[i], (w - WidthOf(popups[i])) / 2, PositionOf(popups[i]).y);
        }
    if (m_pT1 && m_pT2 && m_pT4)
        m_bSlotsKnown = true;
    if (m_pT3)
    {
        // Both old positions are read before their frames move, so the button keeps its offset
        // from the list. On a 1024 by 768 screen a list of 300 by 200 lands at x 383 and y 563.
        const POINT list = PositionOf(m_pT3);
        const int32_t x = (w - WidthOf(m_pT3)) / 2 + 21;
        const int32_t y = h - HeightOf(m_pT3) - 5;
        MoveTo(m_pT3, x, y);
        if (m_pBtn)
        {
            const POINT button = PositionOf(m_pBtn);
            MoveTo(m_pBtn, x + (button.x - list.x), y + (button.y - list.y));
        }
    }
    Arrange();
}

// Visible popups fill the slots from the top in the order T1, T2, T4. With slots 100, 160 and 220
// and T2 hidden, T1 goes to 100 and T4 to 160. Call it after any change of visibility, or gaps
// remain.
void RaCAlmMsgMgr::Arrange()
{
    if (!m_pT1 || !m_pT2 || !m_pT4 || !m_bSlotsKnown)
        return;
    int32_t slots[3] = {m_Slots[0], m_Slots[1], m_Slots[2]};
    std::sort(slots, slots + 3);
    int next = 0;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (RaCCustomFrame *popup : {static_cast<RaCCustomFrame *>(m_pT1), static_cast<RaCCustomFrame *>(m_pT2),
                                  static_cast<RaCCustomFrame *>(m_pT4)})
        if (popup->IsVisible())
            MoveTo(popup, PositionOf(popup).x, slots[next++]);
}

const std::deque<RaSAlmMsg *> &RaCAlmMsgMgr::GetQueue() const
{
    return m_Queue;
}

RaCAlmMsgT1Frame *RaCAlmMsgMgr::GetT1() const
{
    return m_pT1;
}

RaCAlmMsgT2Frame *RaCAlmMsgMgr::GetT2() const
{
    return m_pT2;
}

RaCAlmMsgT3Frame *RaCAlmMsgMgr::GetT3() const
{
    return m_pT3;
}

RaCAlmMsgT4Frame *RaCAlmMsgMgr::GetT4() const
{
    return m_pT4;
}

RaCAlmMsgBtnFrame *RaCAlmMsgMgr::GetButton() const
{
    return m_pBtn;
}
