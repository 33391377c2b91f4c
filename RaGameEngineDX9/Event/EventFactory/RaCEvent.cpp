#include "RaCEvent.h"

#include "RaCEventMgr.h"
#include "RaEventClasses.h"

#include "KoStr.h"

RaCEvent::RaCEvent()
    : m_dwID(0), m_nMsgCount(0), m_pMsgs(nullptr), m_bWaiting(0), m_pBlocker(nullptr), m_bUpdating(0), m_bEnded(0)
{
}

RaCEvent::~RaCEvent() = default;

int RaCEvent::GetKind()
{
    return 0;
}

KoStr *RaCEvent::GetName(KoStr *name)
{
    if (name)
        *name = RaEventClassName(0);
    return name;
}

RaCEvent *RaCEvent::New()
{
    return nullptr;
}

void RaCEvent::Free()
{
}

int RaCEvent::ShrinkPool()
{
    return 0;
}

void RaCEvent::Start()
{
}

void RaCEvent::Finish()
{
    DropMessages();
    ReleaseLinkedEvents();
}

void RaCEvent::OnMessage(int code, intptr_t /*value*/)
{
    if (code == RAEVENT_CODE_END)
        Finish();
}

int RaCEvent::GetTargetID()
{
    return 0;
}

int RaCEvent::IsBlocking(RaCEvent * /*event*/)
{
    return 0;
}

void RaCEvent::AddLinkedEvent(RaCEvent *event)
{
    if (!m_pLinkedEvents)
        m_pLinkedEvents = std::make_unique<KoArray<RaCEvent *>>(1, 5);
    m_pLinkedEvents->Add(event);
}

void RaCEvent::OnLinked()
{
}

void RaCEvent::Cancel()
{
}

void RaCEvent::Abandon()
{
    DropMessages();
    ReleaseLinkedEvents();
}

QxMESSAGE RaCEvent::GetMessage(int number) const
{
    for (int slot = 0; slot < m_nMsgCount; ++slot)
    {
        const QxMESSAGE *msg = m_pMsgs[slot].GetMsg();
        if (msg && msg->nType == number)
        {
            QxMESSAGE copy = *msg;
            copy.Clear();
            return copy;
        }
    }
    return QxMESSAGE{};
}

void RaCEvent::ReleaseLinkedEvents()
{
    if (!m_pLinkedEvents)
        return;
    RaCEventMgr *manager = RaCEventMgr::GetSingletonPtr();
    KoArray<RaCEvent *> &links = *m_pLinkedEvents;
    // Released one by one from the front: a release may end events that change this array.
    for (int index = 0; index <= links.m_nLast; ++index)
    {
        RaCEvent **linked = links.GetAt(index);
        if (!linked)
            continue;
        RaCEvent *event = *linked;
        links.Remove(index);
        if (event->m_pBlocker == this)
            event->m_pBlocker = nullptr;
        if (manager)
            manager->ReleaseWaitingEvent(event);
    }
    links.Clear();
}

void RaCEvent::RemoveLinkedEvent(RaCEvent *event)
{
    const int index = m_pLinkedEvents ? m_pLinkedEvents->Find(event) : -1;
    if (index >= 0)
        m_pLinkedEvents->Remove(index);
}

int RaCEvent::GetLinkedEventCount() const
{
    return m_pLinkedEvents ? static_cast<int>(m_pLinkedEvents->m_nCount) : 0;
}

RaCEvent *RaCEvent::GetLinkedEventAt(int index) const
{
    if (!m_pLinkedEvents || index < 0)
        return nullptr;
    // Removed links leave holes: the index counts the links that are there.
    for (int slot = 0; slot <= m_pLinkedEvents->m_nLast; ++slot)
    {
        RaCEvent **linked = m_pLinkedEvents->GetAt(slot);
        if (linked && index-- == 0)
            return *linked;
    }
    return nullptr;
}

void RaCEvent::SetMessageCount(int count)
{
    DropMessages();
    m_pManyMsgs.reset();
    if (count < 0)
        count = 0;
    m_nMsgCount = count;
    if (count == 0)
        m_pMsgs = nullptr;
    else if (count == 1)
        m_pMsgs = &m_OneMsg;
    else
    {
        m_pManyMsgs = std::make_unique<RaEventMsgPtr[]>(count);
        m_pMsgs = m_pManyMsgs.get();
    }
}

int RaCEvent::SetMessage(int slot, RaEventMsgPtr msg)
{
    if (slot < 0 || slot >= m_nMsgCount)
        return 0;
    m_pMsgs[slot] = std::move(msg);
    return 1;
}

int RaCEvent::GetMessageCount() const
{
    return m_nMsgCount;
}

const RaEventMsgPtr *RaCEvent::GetMessageAt(int slot) const
{
    return slot >= 0 && slot < m_nMsgCount ? &m_pMsgs[slot] : nullptr;
}

// The array becomes empty.
void RaCEvent::DropMessages()
{
    for (int slot = 0; slot < m_nMsgCount; ++slot)
        m_pMsgs[slot].Reset();
    m_pManyMsgs.reset();
    m_pMsgs = nullptr;
    m_nMsgCount = 0;
}

uint32_t RaCEvent::GetID() const
{
    return m_dwID;
}

int RaCEvent::IsWaiting() const
{
    return m_bWaiting;
}
