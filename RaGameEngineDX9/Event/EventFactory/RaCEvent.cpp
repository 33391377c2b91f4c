/*
 * Gives events their default behaviour: kind 0, no pool, no target, no blocking, and closing work
 * that drops the held messages and lets the waiting events go. AddLinkedEvent ties a blocked event
 * to its blocker, whose Finish or Abandon hands each link to the manager's ReleaseWaitingEvent.
 * While the manager is finishing, events released this way join its running list unstarted.
 */
#include "RaCEvent.h"

#include "RaCEventMgr.h"
#include "RaEventClasses.h"

#include "KoStr.h"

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
    // The messages go first, so an override that still needs them must read them before calling
    // this one.
    DropMessages();
    // Most events have no links: no call for them.
    if (m_pLinkedEvents)
        ReleaseLinkedEvents();
}

void RaCEvent::OnMessage(int code, intptr_t /*value*/)
{
    // The manager frees the event once this returns, or once the Start or Update around it does,
    // without a second Finish.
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
        // Out of the array before the release: the released event may end in its own Start and be
        // freed there.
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
        // A hole does not use up the index: with slots A, hole, C, index 1 drops to 0 at A and
        // returns C.
        if (linked && index-- == 0)
            return *linked;
    }
    return nullptr;
}
