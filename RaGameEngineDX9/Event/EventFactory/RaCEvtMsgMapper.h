// RaCEvtMsgMapper: turns the event registrations into a table sorted by engine message number and
// makes the event a message completes. A registration names the class's create and free functions,
// a key function and the message numbers the event needs; each number has an entry that holds the
// messages arrived for it until a registration's whole chain of numbers has a message of the same
// key. Every registration of the game names one number with a key function that takes every
// message, so each message to the event manager makes at most one event, holding that message.
#pragma once

#include "RaEventMsgPtr.h"

#include <cstdint>
#include <span>
#include <vector>

class RaCEvent;
struct RaEVENTMSGENTRY;

// One registration: the class's type id, its create and free functions, the key function (below 0:
// the registration does not take the message) and the message numbers, in chain order.
struct RaEVENTREG
{
    int32_t nKind;
    RaCEvent *(*pfnCreate)();
    void (*pfnFree)(RaCEvent *event);
    int (*pfnKey)(const QxMESSAGE *msg);
    std::vector<int32_t> msgs;
};

// A registration's place in the entry of one of its numbers, with the entries of the numbers it
// names before and after this one (null at the ends of its chain).
struct RaEVENTREGNODE
{
    const RaEVENTREG *pReg;
    RaEVENTMSGENTRY *pPrev;
    RaEVENTMSGENTRY *pNext;
};

// One message number: the keys of the messages arrived for it, those messages in arrival order and
// the registrations that name it, in registration order; and the registration when it is the only
// one naming the number and names no other (the short way of CreateEvent).
struct RaEVENTMSGENTRY
{
    int32_t nMsg;
    std::vector<int> keys;
    std::vector<RaEventMsgPtr> held;
    std::vector<RaEVENTREGNODE> nodes;
    const RaEVENTREG *pOnly = nullptr;
};

class RaCEvtMsgMapper
{
  public:
    // What CreateEvent found: no entry for the number, no registration that takes the message, or a
    // registration that took it.
    enum
    {
        STATUS_NO_ENTRY = 0,
        STATUS_REFUSED = 1,
        STATUS_TAKEN = 2
    };

    RaCEvtMsgMapper() = default;
    ~RaCEvtMsgMapper();
    RaCEvtMsgMapper(const RaCEvtMsgMapper &) = delete;
    RaCEvtMsgMapper &operator=(const RaCEvtMsgMapper &) = delete;

    // Appends a registration of the numbers before the first -1 (or the end); nothing (0) when
    // there is no number, else 1.
    int Register(int kind, RaCEvent *(*create)(), void (*free)(RaCEvent *), int (*key)(const QxMESSAGE *),
                 std::span<const int32_t> numbers);
    // The table from the registrations as they stand; logged and empty without any.
    void Build();
    // The table and its held messages go; the registrations stay.
    void Clear();
    // The registrations go too.
    void ClearRegistrations();
    // The event the message completes, or null, with what was found in status.
    RaCEvent *CreateEvent(RaEventMsgPtr msg, int &status);
    // Null for a number without an entry.
    RaEVENTMSGENTRY *FindEntry(int number);

    int GetEntryCount() const;
    const RaEVENTMSGENTRY &GetEntry(int index) const;
    int GetRegistrationCount() const;

  private:
    // FindEntry through the sorted entries.
    RaEVENTMSGENTRY *SearchEntry(int number);
    // The registration that the message completes (and the first entry of its chain), or null;
    // status 1 when no registration takes the message.
    const RaEVENTREG *Match(RaEVENTMSGENTRY &entry, const RaEventMsgPtr &msg, RaEVENTMSGENTRY *&first, int &status);
    static const RaEVENTREGNODE *FindNode(const RaEVENTMSGENTRY &entry, const RaEVENTREG *reg);
    static bool HasKey(const RaEVENTMSGENTRY &entry, int key);
    static bool ChainHasKey(const RaEVENTMSGENTRY *entry, const RaEVENTREG *reg, int key, bool forward);
    static RaEventMsgPtr TakeMessage(RaEVENTMSGENTRY &entry, int key, const RaEVENTREG *reg);

    std::vector<RaEVENTREG> m_RegList;      // in registration order
    std::vector<RaEVENTREG> m_Regs;         // the copies the table was built from
    std::vector<RaEVENTMSGENTRY> m_Entries; // by number, ascending
    // Every number from the lowest entry's to the highest's: the index of its entry, or -1. Without
    // it (numbers spread too wide for a table) the entries are searched.
    std::vector<int32_t> m_Index;
    int32_t m_nFirst = 0;
};

// Inline: the manager finds an entry for every message it takes.
inline RaEVENTMSGENTRY *RaCEvtMsgMapper::FindEntry(int number)
{
    if (m_Index.empty())
        return SearchEntry(number);
    const uint64_t at = uint64_t(int64_t(number) - m_nFirst);
    if (at >= m_Index.size())
        return nullptr;
    const int32_t index = m_Index[static_cast<size_t>(at)];
    return index >= 0 ? &m_Entries[static_cast<size_t>(index)] : nullptr;
}
