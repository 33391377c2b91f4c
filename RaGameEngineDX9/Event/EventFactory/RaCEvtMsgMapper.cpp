#include "RaCEvtMsgMapper.h"

#include "RaCEvent.h"

#include "KoLogger3.h"

#include <algorithm>

namespace
{
// The widest range of numbers the entries are indexed over; the game's run from 24 to 364.
const int64_t MAX_INDEX_SPAN = 4096;

// "이벤트 팩토리에서 생성할 수 있는 이벤트가 전혀 없습니다!!" in the system code page (CP949).
const char NO_REGISTRATION[] = "\xC0\xCC\xBA\xA5\xC6\xAE \xC6\xD1\xC5\xE4\xB8\xAE\xBF\xA1\xBC\xAD \xBB\xFD\xBC\xBA"
                               "\xC7\xD2 \xBC\xF6 \xC0\xD6\xB4\xC2 \xC0\xCC\xBA\xA5\xC6\xAE\xB0\xA1 \xC0\xFC\xC7\xF4 "
                               "\xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9!!";
} // namespace

RaCEvtMsgMapper::~RaCEvtMsgMapper()
{
    Clear();
}

int RaCEvtMsgMapper::Register(int kind, RaCEvent *(*create)(), void (*free)(RaCEvent *), int (*key)(const QxMESSAGE *),
                              std::span<const int32_t> numbers)
{
    RaEVENTREG reg{kind, create, free, key, {}};
    for (int32_t number : numbers)
    {
        if (number == -1)
            break;
        reg.msgs.push_back(number);
    }
    if (reg.msgs.empty())
        return 0;
    m_RegList.push_back(std::move(reg));
    return 1;
}

void RaCEvtMsgMapper::Build()
{
    Clear();
    if (m_RegList.empty())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print(NO_REGISTRATION);
        g_Log.LineSkip(1);
        return;
    }
    m_Regs = m_RegList;
    // One entry per distinct number, sorted.
    for (const RaEVENTREG &reg : m_Regs)
    {
        for (int32_t number : reg.msgs)
        {
            const bool seen = std::any_of(m_Entries.begin(), m_Entries.end(),
                                          [number](const RaEVENTMSGENTRY &entry) { return entry.nMsg == number; });
            if (!seen)
                m_Entries.push_back(RaEVENTMSGENTRY{number, {}, {}, {}});
        }
    }
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const RaEVENTMSGENTRY &a, const RaEVENTMSGENTRY &b) { return a.nMsg < b.nMsg; });
    // Each registration's node in the entries of its numbers, chained in its order of numbers.
    for (const RaEVENTREG &reg : m_Regs)
    {
        RaEVENTMSGENTRY *previous = nullptr;
        for (int32_t number : reg.msgs)
        {
            RaEVENTMSGENTRY *entry = FindEntry(number);
            entry->nodes.push_back(RaEVENTREGNODE{&reg, previous, nullptr});
            if (previous)
            {
                for (RaEVENTREGNODE &node : previous->nodes)
                    if (node.pReg == &reg && !node.pNext)
                        node.pNext = entry;
            }
            previous = entry;
        }
    }
    for (RaEVENTMSGENTRY &entry : m_Entries)
    {
        if (entry.nodes.size() == 1 && entry.nodes[0].pReg->msgs.size() == 1)
            entry.pOnly = entry.nodes[0].pReg;
    }
    const int64_t span = int64_t(m_Entries.back().nMsg) - m_Entries.front().nMsg + 1;
    if (span <= MAX_INDEX_SPAN)
    {
        m_nFirst = m_Entries.front().nMsg;
        m_Index.assign(static_cast<size_t>(span), -1);
        for (size_t i = 0; i < m_Entries.size(); ++i)
            m_Index[static_cast<size_t>(m_Entries[i].nMsg - m_nFirst)] = static_cast<int32_t>(i);
    }
}

void RaCEvtMsgMapper::Clear()
{
    m_Index.clear();
    m_nFirst = 0;
    m_Entries.clear();
    m_Regs.clear();
}

void RaCEvtMsgMapper::ClearRegistrations()
{
    Clear();
    m_RegList.clear();
}

RaEVENTMSGENTRY *RaCEvtMsgMapper::SearchEntry(int number)
{
    auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), number,
                                  [](const RaEVENTMSGENTRY &entry, int value) { return entry.nMsg < value; });
    return found != m_Entries.end() && found->nMsg == number ? &*found : nullptr;
}

RaCEvent *RaCEvtMsgMapper::CreateEvent(RaEventMsgPtr msg, int &status)
{
    const QxMESSAGE *copy = msg.GetMsg();
    RaEVENTMSGENTRY *entry = copy ? FindEntry(copy->nType) : nullptr;
    if (!entry)
    {
        status = STATUS_NO_ENTRY;
        return nullptr;
    }
    status = STATUS_TAKEN;
    // A number that only a one-number registration names: the message completes its chain at once,
    // and keeping it in the entry only to take it out again would leave the entry as it is now,
    // empty (only a full match and its chains' takings fill and empty an entry, and no other
    // registration's chain passes through this one).
    if (const RaEVENTREG *only = entry->pOnly)
    {
        if (only->pfnKey(copy) < 0)
        {
            status = STATUS_REFUSED;
            return nullptr;
        }
        RaCEvent *event = only->pfnCreate ? only->pfnCreate() : nullptr;
        if (event)
        {
            event->SetMessageCount(1);
            event->SetMessage(0, std::move(msg));
        }
        return event;
    }
    RaEVENTMSGENTRY *first = nullptr;
    const RaEVENTREG *reg = Match(*entry, msg, first, status);
    if (!reg)
        return nullptr;
    RaCEvent *event = reg->pfnCreate ? reg->pfnCreate() : nullptr;
    if (event)
        event->SetMessageCount(static_cast<int>(reg->msgs.size()));
    // The chain's messages are taken even when the pool gave no event, so that no entry keeps them.
    const int key = reg->pfnKey(copy);
    int slot = 0;
    for (RaEVENTMSGENTRY *link = first; link; ++slot)
    {
        RaEventMsgPtr taken = TakeMessage(*link, key, reg);
        if (event)
            event->SetMessage(slot, std::move(taken));
        const RaEVENTREGNODE *node = FindNode(*link, reg);
        link = node ? node->pNext : nullptr;
    }
    return event;
}

const RaEVENTREG *RaCEvtMsgMapper::Match(RaEVENTMSGENTRY &entry, const RaEventMsgPtr &msg, RaEVENTMSGENTRY *&first,
                                         int &status)
{
    const QxMESSAGE *copy = msg.GetMsg();
    bool accepted = false;
    for (const RaEVENTREGNODE &node : entry.nodes)
    {
        const int key = node.pReg->pfnKey(copy);
        if (key >= 0)
        {
            entry.keys.push_back(key);
            accepted = true;
        }
    }
    if (!accepted)
    {
        status = STATUS_REFUSED;
        return nullptr;
    }
    entry.held.push_back(msg);
    for (const RaEVENTREGNODE &node : entry.nodes)
    {
        const int key = node.pReg->pfnKey(copy);
        if (key < 0)
            continue;
        if (!ChainHasKey(node.pPrev, node.pReg, key, false) || !ChainHasKey(node.pNext, node.pReg, key, true))
            continue;
        // The chain's first entry.
        RaEVENTMSGENTRY *start = &entry;
        for (const RaEVENTREGNODE *at = &node; at && at->pPrev;)
        {
            start = at->pPrev;
            at = FindNode(*start, node.pReg);
        }
        first = start;
        return node.pReg;
    }
    return nullptr;
}

const RaEVENTREGNODE *RaCEvtMsgMapper::FindNode(const RaEVENTMSGENTRY &entry, const RaEVENTREG *reg)
{
    for (const RaEVENTREGNODE &node : entry.nodes)
        if (node.pReg == reg)
            return &node;
    return nullptr;
}

bool RaCEvtMsgMapper::HasKey(const RaEVENTMSGENTRY &entry, int key)
{
    return std::find(entry.keys.begin(), entry.keys.end(), key) != entry.keys.end();
}

// Whether every entry of the registration's chain from this one on, towards its end or its start,
// holds a message of the key; true at the end of the chain.
bool RaCEvtMsgMapper::ChainHasKey(const RaEVENTMSGENTRY *entry, const RaEVENTREG *reg, int key, bool forward)
{
    while (entry)
    {
        if (!HasKey(*entry, key))
            return false;
        const RaEVENTREGNODE *node = FindNode(*entry, reg);
        if (!node)
            return false;
        entry = forward ? node->pNext : node->pPrev;
    }
    return true;
}

RaEventMsgPtr RaCEvtMsgMapper::TakeMessage(RaEVENTMSGENTRY &entry, int key, const RaEVENTREG *reg)
{
    auto found = std::find_if(entry.held.begin(), entry.held.end(),
                              [&](const RaEventMsgPtr &held) { return reg->pfnKey(held.GetMsg()) == key; });
    if (found == entry.held.end())
        return RaEventMsgPtr();
    RaEventMsgPtr taken = std::move(*found);
    entry.held.erase(found);
    for (const RaEVENTREGNODE &node : entry.nodes)
    {
        const int nodeKey = node.pReg->pfnKey(taken.GetMsg());
        entry.keys.erase(std::remove(entry.keys.begin(), entry.keys.end(), nodeKey), entry.keys.end());
    }
    return taken;
}

int RaCEvtMsgMapper::GetEntryCount() const
{
    return static_cast<int>(m_Entries.size());
}

const RaEVENTMSGENTRY &RaCEvtMsgMapper::GetEntry(int index) const
{
    return m_Entries[index];
}

int RaCEvtMsgMapper::GetRegistrationCount() const
{
    return static_cast<int>(m_RegList.size());
}
