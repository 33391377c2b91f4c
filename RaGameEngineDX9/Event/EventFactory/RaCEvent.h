// RaCEvent: the base of the game's events. An event is a pooled object that does the game-side
// work one engine message to the event manager (-4) asks for, over one frame or several: the
// manager gives it an id, starts it (or lets it wait for the event that blocks it), calls its
// Update once a frame until it reports an end, finishes it and frees it back to its class's pool.
// It holds references to the engine messages that made it; the events that wait for it are linked
// to it and released when it finishes. The families override the operations they need; every
// pooled class takes its kind, name and pool from RaCPooledEvent.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaEventMsgPtr.h"

#include "KoArray.h"
#include "KoLnkList.h"

#include <cstdint>
#include <memory>
#include <utility>

class KoStr;

// The answer of Update: 0, 2 and 3 end the event alike; 1 and any value above 3 keep it running.
enum RAEVENTRESULT
{
    EVENT_DONE = 0,
    EVENT_RUNNING = 1,
    EVENT_SUCCEEDED = 2,
    EVENT_FAILED = 3
};

// The code that ends an event at once when it comes with message 256.
inline constexpr int RAEVENT_CODE_END = 257;

class RaCEvent : public KoLnkNode<RaCEvent>, public RaCAccessGameDetails
{
  public:
    RaCEvent();
    ~RaCEvent() override;
    RaCEvent(const RaCEvent &) = delete;
    RaCEvent &operator=(const RaCEvent &) = delete;

    virtual int GetKind();                            // the class's type id; 0 here
    virtual KoStr *GetName(KoStr *name);              // the class's name into the string, which it returns
    virtual RaCEvent *New();                          // a new event of the class from its pool; null here
    virtual void Free();                              // destroys the event into its class's pool; nothing here
    virtual int ShrinkPool();                         // the class's pool gives back its empty blocks; 0 here
    virtual void Start();                             // once, when the manager starts the event
    virtual void Finish();                            // once, when it ends: the messages go, the waiting are released
    virtual int Update() = 0;                         // one step a frame: an RAEVENTRESULT
    virtual void OnMessage(int code, intptr_t value); // message 256's code and value; 257 finishes
    virtual int GetTargetID();                        // the object the event concerns; nonzero lets it wait
    virtual int IsBlocking(RaCEvent *event);          // nonzero when the new event must wait for this one
    virtual void AddLinkedEvent(RaCEvent *event);     // the event waits for this one
    virtual void OnLinked();                          // an event has just been linked and put to wait
    virtual void Cancel();                            // CancelOlderEvents ends the event
    // At shutdown, instead of Finish: give back what the event owns (its received message, its
    // messages) without the closing work of Finish (no forwarding, no requests). The base drops
    // the messages and releases the waiting events.
    virtual void Abandon();

    // A copy of the first held message with the number; all zeros when none has it.
    QxMESSAGE GetMessage(int number) const;
    // The manager's ReleaseWaitingEvent for every linked event in link order; the links are then
    // emptied.
    void ReleaseLinkedEvents();
    // Takes the event out of the linked events, when it is there.
    void RemoveLinkedEvent(RaCEvent *event);
    int GetLinkedEventCount() const;
    // The linked event at the index, in link order; null outside the links.
    RaCEvent *GetLinkedEventAt(int index) const;

    // Room for count message references, every reference held before dropped.
    void SetMessageCount(int count);
    // 0 for a slot outside the count.
    int SetMessage(int slot, RaEventMsgPtr msg);
    int GetMessageCount() const;
    const RaEventMsgPtr *GetMessageAt(int slot) const;
    void DropMessages();

    uint32_t GetID() const;
    int IsWaiting() const;

  private:
    friend class RaCEventMgr;

    uint32_t m_dwID; // given by the manager; 0 before
    int32_t m_nMsgCount;
    RaEventMsgPtr *m_pMsgs; // m_OneMsg for one message, m_pManyMsgs for more
    int32_t m_bWaiting;
    // Made by the first link (capacity 1, growing by 5): most events never have one, and an array
    // with its lock would be built and torn down with every event.
    std::unique_ptr<KoArray<RaCEvent *>> m_pLinkedEvents;
    // The manager's marks: the event whose wait it is in, whether its Update runs now, and whether
    // code 257 ended it during that Update (it is freed when the Update returns).
    RaCEvent *m_pBlocker;
    int32_t m_bUpdating;
    int32_t m_bEnded;
    RaEventMsgPtr m_OneMsg;
    std::unique_ptr<RaEventMsgPtr[]> m_pManyMsgs;
};

// Inline: the manager makes, fills, empties and destroys an event for every message it takes.

inline RaCEvent::RaCEvent()
    : m_dwID(0), m_nMsgCount(0), m_pMsgs(nullptr), m_bWaiting(0), m_pBlocker(nullptr), m_bUpdating(0), m_bEnded(0)
{
}

inline RaCEvent::~RaCEvent() = default;

inline void RaCEvent::SetMessageCount(int count)
{
    DropMessages();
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

inline int RaCEvent::SetMessage(int slot, RaEventMsgPtr msg)
{
    if (slot < 0 || slot >= m_nMsgCount)
        return 0;
    m_pMsgs[slot] = std::move(msg);
    return 1;
}

inline int RaCEvent::GetMessageCount() const
{
    return m_nMsgCount;
}

inline const RaEventMsgPtr *RaCEvent::GetMessageAt(int slot) const
{
    return slot >= 0 && slot < m_nMsgCount ? &m_pMsgs[slot] : nullptr;
}

// The array becomes empty.
inline void RaCEvent::DropMessages()
{
    for (int slot = 0; slot < m_nMsgCount; ++slot)
        m_pMsgs[slot].Reset();
    m_pManyMsgs.reset();
    m_pMsgs = nullptr;
    m_nMsgCount = 0;
}

inline uint32_t RaCEvent::GetID() const
{
    return m_dwID;
}

inline int RaCEvent::IsWaiting() const
{
    return m_bWaiting;
}

// The manager's lists: a walk from the head ends when the last element goes; only the frame
// thread reaches them, so they count plainly.
typedef KoLnkList<RaCEvent, KoLnkCursorToNone, KoLnkCountPlain> RaEventList;
