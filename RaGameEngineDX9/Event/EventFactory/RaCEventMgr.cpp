#include "RaCEventMgr.h"

#include "RaCEventMgrTesting.h"
#include "RaEventClasses.h"
#include "RaTuneValue.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"

#include <cstring>

const KoCRTClass RaCEventMgr::rtClass = {"RaCEventMgr", 7, static_cast<int32_t>(sizeof(RaCEventMgr)),
                                         &QxCObject::rtClass};

namespace
{
// Holders made with the manager; more come from the holder pool's heap when needed.
const int HOLDER_COUNT = 100;

bool Ends(int result)
{
    return result == EVENT_DONE || result == EVENT_SUCCEEDED || result == EVENT_FAILED;
}

struct RaCONFLICT
{
    int nBlocking;
    int nWaiting;
};

// The conflict table: a new event of the waiting kind may have to wait for a live event of the
// blocking kind, as the live event's IsBlocking decides.
constexpr RaCONFLICT CONFLICTS[] = {
    {RaEventTypeID("RaCMySkillProcess"), RaEventTypeID("RaCDie")},
    {RaEventTypeID("RaCOtherSkillProcess"), RaEventTypeID("RaCDie")},
    {RaEventTypeID("RaCCharDisappear"), RaEventTypeID("RaCCharAppear")},
    {RaEventTypeID("RaCCharAppear"), RaEventTypeID("RaCCharDisappear")},
    {RaEventTypeID("RaCDie"), RaEventTypeID("RaCRevival")},
};

constexpr bool ConflictsNameClasses()
{
    for (const RaCONFLICT &conflict : CONFLICTS)
    {
        if (conflict.nBlocking < 0 || conflict.nWaiting < 0)
            return false;
    }
    return true;
}
static_assert(ConflictsNameClasses(), "every class of the conflict table is an event class");
} // namespace

RaCEventMgr::RaCEventMgr() : m_MsgPool(HOLDER_COUNT), m_dwSerial(1), m_bFinishing(0)
{
}

RaCEventMgr::~RaCEventMgr()
{
    // Events left by a manager that was not finished (or made after its Finish) end as at shutdown,
    // before the holders they refer to go with this object.
    m_bFinishing = 1;
    EndAll();
    m_FrameProcesses.DeleteAll();
}

const KoCRTClass *RaCEventMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCEventMgr::GetClassType()
{
    return 7;
}

int RaCEventMgr::Init()
{
    m_WaitingKinds.reset();
    for (const RaCONFLICT &conflict : CONFLICTS)
        m_WaitingKinds.set(static_cast<size_t>(conflict.nWaiting));
    QxCObject::Init();
    return 1;
}

void RaCEventMgr::Finish()
{
    m_bFinishing = 1;
    ClearTuneValues();
    EndAll();
}

DWORD_PTR RaCEventMgr::OnEngineMessage(QxMESSAGE *msg)
{
    if (!msg)
        return 0;
    if (msg->nType == MSG_EVENT_CODE)
        return RouteToEvent(msg);
    return CreateEvent(msg);
}

int RaCEventMgr::ReceiveWholeMsg(QxMESSAGE *msg, DWORD_PTR &result)
{
    RaCEventMgr *manager = GetSingletonPtr();
    if (!manager)
        return 0;
    result = manager->OnEngineMessage(msg);
    return 1;
}

inline void RaCEventMgr::CallStart(RaCEvent *event)
{
    event->m_bUpdating = 1;
    event->Start();
    event->m_bUpdating = 0;
}

inline int RaCEventMgr::CallUpdate(RaCEvent *event)
{
    event->m_bUpdating = 1;
    const int result = event->Update();
    event->m_bUpdating = 0;
    return result;
}

inline void RaCEventMgr::BeginEvent(RaCEvent *event)
{
    event->m_bWaiting = 0;
    if (!m_bFinishing)
    {
        CallStart(event);
        if (event->m_bEnded)
        {
            // Code 257 ended it from its Start: it never runs.
            event->Free();
            return;
        }
    }
    m_Running.AddTail(event);
}

DWORD_PTR RaCEventMgr::CreateEvent(QxMESSAGE *msg)
{
    RaEventMsgPtr held = m_MsgPool.Hold(*msg);
    if (!held)
        return 0;
    RaCEvent *event = m_Registry.CreateEvent(held);
    held.Reset();
    if (!event)
        return 0;
    // Ids run from 1 to 0xFFFFFFFF and round again; one still taken by a live event is passed over.
    do
        m_dwSerial = m_dwSerial == 0xFFFFFFFFu ? 1 : m_dwSerial + 1;
    while (!m_IdMap.Insert(m_dwSerial, event));
    const uint32_t id = m_dwSerial;
    event->m_dwID = id;
    event->m_bEnded = 0;

    const int kind = event->GetKind();
    if (kind >= 0 && kind < RA_EVENT_CLASS_COUNT && m_WaitingKinds.test(static_cast<size_t>(kind)) &&
        event->GetTargetID() != 0)
    {
        if (RaCEvent *blocker = FindBlocker(event))
        {
            event->m_bWaiting = 1;
            event->m_pBlocker = blocker;
            blocker->AddLinkedEvent(event);
            WaitEvent(event);
            blocker->OnLinked();
            return id;
        }
    }
    BeginEvent(event);
    return id;
}

DWORD_PTR RaCEventMgr::RouteToEvent(QxMESSAGE *msg)
{
    uint32_t id = 0;
    int32_t code = 0;
    intptr_t value = 0;
    if (msg->bParamNode)
    {
        // The node's data begins with the event id and the code.
        const auto *node = reinterpret_cast<const QxCParamNode *>(msg->dwValue1);
        if (!node || node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer || node->dwValue2 < 2 * sizeof(int32_t))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCEventMgr: message %d carries no event id and code\n", static_cast<int>(msg->nType));
            g_Log.LineSkip(1);
            return 0;
        }
        std::memcpy(&id, node->pBuffer, sizeof(id));
        std::memcpy(&code, node->pBuffer + sizeof(id), sizeof(code));
        value = static_cast<intptr_t>(msg->dwValue1);
    }
    else
    {
        id = static_cast<uint32_t>(msg->nParam);
        code = static_cast<int32_t>(msg->dwValue1);
        value = static_cast<intptr_t>(msg->dwValue2);
    }
    RaCEvent *event = m_IdMap.Find(id);
    if (!event)
        return 0;
    event->OnMessage(code, value);
    if (code != RAEVENT_CODE_END)
        return 1;
    // The event's OnMessage has finished it; the id goes now, so that nothing reaches it again.
    m_IdMap.Erase(id);
    if (event->m_bUpdating)
    {
        // Ended from inside its own Start or Update: freed when that call returns.
        event->m_bEnded = 1;
        return 1;
    }
    if (event->m_bWaiting)
    {
        m_Waiting.Remove(event);
        // Its blocker would otherwise release it again, freed, when it finishes.
        if (event->m_pBlocker)
            event->m_pBlocker->RemoveLinkedEvent(event);
        event->m_pBlocker = nullptr;
        event->m_bWaiting = 0;
    }
    else
    {
        m_Running.Remove(event);
    }
    event->Free();
    return 1;
}

void RaCEventMgr::StartEvent(RaCEvent *event)
{
    BeginEvent(event);
}

void RaCEventMgr::WaitEvent(RaCEvent *event)
{
    event->m_bWaiting = 1;
    m_Waiting.AddTail(event);
}

RaCEvent *RaCEventMgr::FindBlocker(RaCEvent *event)
{
    // Through the links, not the cursors: the running list's cursor may be in a walk.
    for (RaEventList *list : {&m_Waiting, &m_Running})
    {
        for (RaCEvent *live = list->m_pTail; live; live = live->m_pPrev)
        {
            if (live != event && live->IsBlocking(event))
                return live;
        }
    }
    return nullptr;
}

void RaCEventMgr::ReleaseWaitingEvent(RaCEvent *event)
{
    if (!event || !event->m_bWaiting)
        return;
    m_Waiting.Remove(event);
    event->m_pBlocker = nullptr;
    StartEvent(event);
}

inline void RaCEventMgr::EndCurrent(RaCEvent *event)
{
    // The cursor moves to the next event, or to none after the last; what the finishing appends
    // (released waiting events) is still reached by the walk.
    RaCEvent *tail = m_Running.m_pTail == event ? event->m_pPrev : m_Running.m_pTail;
    m_Running.RemoveCurrent();
    if (event->m_bEnded)
    {
        // Code 257 finished it during its call.
        event->m_bEnded = 0;
    }
    else
    {
        m_IdMap.Erase(event->m_dwID);
        event->Finish();
    }
    event->Free();
    if (m_Running.m_pCurrent || m_Running.m_pTail == tail)
        return;
    // The walk goes on after the old tail, while that is still in the list.
    RaCEvent *next = m_Running.m_pHead;
    if (tail)
    {
        next = nullptr;
        for (RaCEvent *live = m_Running.m_pHead; live; live = live->m_pNext)
        {
            if (live == tail)
            {
                next = live->m_pNext;
                break;
            }
        }
    }
    m_Running.m_pCurrent = next;
}

int RaCEventMgr::Update()
{
    m_Running.m_pCurrent = m_Running.m_pHead;
    while (RaCEvent *event = m_Running.m_pCurrent)
    {
        const int result = event->m_bEnded ? EVENT_DONE : CallUpdate(event);
        // The event's Update leaves the cursor on it (CancelOlderEvents puts it back there).
        m_Running.m_pCurrent = event;
        if (event->m_bEnded || Ends(result))
            EndCurrent(event);
        else
            m_Running.m_pCurrent = event->m_pNext;
    }
    for (RaCFrameProcess *process = m_FrameProcesses.m_pHead; process; process = process->m_pNext)
    {
        if (process->IsActive())
            process->Process();
    }
    return 1;
}

void RaCEventMgr::AddFrameProcess(RaCFrameProcess *process)
{
    m_FrameProcesses.AddTail(process);
}

void RaCEventMgr::CancelOlderEvents()
{
    RaCEvent *reference = m_Running.m_pCurrent;
    if (!reference)
        return;
    const uint32_t a = reference->m_dwID;
    m_Running.m_pCurrent = m_Running.m_pHead;
    while (RaCEvent *event = m_Running.m_pCurrent)
    {
        // Made before the reference, counting from the serial backwards round the wrap; the events
        // made since (ids up to the serial) stay.
        const uint32_t c = event->m_dwID;
        const uint32_t s = m_dwSerial;
        const bool older = event != reference && (s >= a ? (c < a || c > s) : (c < a && c > s));
        if (!older)
        {
            m_Running.m_pCurrent = event->m_pNext;
            continue;
        }
        event->m_bUpdating = 1;
        event->Cancel();
        event->Update();
        event->m_bUpdating = 0;
        m_Running.m_pCurrent = event;
        EndCurrent(event);
    }
    m_Running.m_pCurrent = reference;
}

void RaCEventMgr::EndAll()
{
    for (;;)
    {
        // Abandoning a blocker appends its waiting events to the running list, unstarted.
        RaEventList &list = m_Running.m_pHead ? m_Running : m_Waiting;
        RaCEvent *event = list.m_pHead;
        if (!event)
            break;
        list.Remove(event);
        if (event->m_bWaiting && event->m_pBlocker)
            event->m_pBlocker->RemoveLinkedEvent(event);
        event->m_pBlocker = nullptr;
        event->m_bWaiting = 0;
        m_IdMap.Erase(event->m_dwID);
        event->Abandon();
        event->Free();
    }
    m_IdMap.Clear();
}

RaCEvent *RaCEventMgr::FindEvent(uint32_t id) const
{
    return m_IdMap.Find(id);
}

uint32_t RaCEventMgr::GetSerial() const
{
    return m_dwSerial;
}

int RaCEventMgr::IsFinishing() const
{
    return m_bFinishing;
}

const RaEventList &RaCEventMgr::GetRunningList() const
{
    return m_Running;
}

const RaEventList &RaCEventMgr::GetWaitingList() const
{
    return m_Waiting;
}

const RaCEventMsgPool &RaCEventMgr::GetMsgPool() const
{
    return m_MsgPool;
}

RaCEventFactoryRegistry &RaCEventMgr::GetRegistry()
{
    return m_Registry;
}

void RaSetEventSerial(RaCEventMgr &manager, uint32_t serial)
{
    manager.m_dwSerial = serial;
}
