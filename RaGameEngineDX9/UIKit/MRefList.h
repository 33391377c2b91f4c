// MRefList: the ring of list entries behind the kit's lists (MIList): a head entry, the entries
// around it and their count, with the list operations every kit list answers alike. Each entry's
// item is a Member interface on which the list holds one reference; the owner takes that reference
// when it links a member in, and Erase or the owner's clear gives it back. Leftover entries on
// destruction are freed without releasing their members (the owner decides what they owe).
#pragma once

#include "MINode.h"

#include <vector>

template <typename Member> class MRefList
{
  public:
    MRefList();
    ~MRefList();
    MRefList(const MRefList &) = delete;
    MRefList &operator=(const MRefList &) = delete;

    static Member *At(MPOSITION position);
    int32_t GetCount() const;
    MPOSITION Begin();
    MPOSITION End();
    bool Get(MPOSITION position, const MInterfaceID *id, void **out);
    bool Next(MPOSITION &position);
    bool Prev(MPOSITION &position);
    // Links member (whose reference the list takes over) in before position, or at the end when null.
    MPOSITION Link(MPOSITION position, Member *member);
    // Links in what object answers for id (that answer's reference is the list's); null when none.
    MPOSITION Insert(MPOSITION position, MIUnknown *object, const MInterfaceID *id);
    // Unlinks the entry and hands its member's reference to the caller; null for the head or none.
    Member *Take(MPOSITION position);
    // Unlinks and releases the member; the entry after it, or End for the head or none.
    MPOSITION Erase(MPOSITION position);
    // Empties the ring first and only then hands over the members, so that nothing a member does
    // while it goes can reach the ring; their references pass to the caller.
    std::vector<Member *> TakeAll();
    void ReleaseAll();
    // The entry holding what object answers for id; null when none.
    MPOSITION Find(MIUnknown *object, const MInterfaceID *id);
    template <typename Test> MPOSITION FindIf(Test test);
    // Moves entry to the front (kind 0), the back (1), one later (2) or one earlier (3).
    void Move(MPOSITION entry, int32_t kind);
    // Calls action on every member, in order; a member may leave the list meanwhile.
    template <typename Action> void ForEach(Action action);

  private:
    static void Unlink(MListEntry *entry);
    static void LinkBefore(MListEntry *entry, MListEntry *before);

    MListEntry m_Head;
    int32_t m_nCount;
};

template <typename Member> MRefList<Member>::MRefList() : m_Head{&m_Head, &m_Head, nullptr}, m_nCount(0)
{
}

template <typename Member> MRefList<Member>::~MRefList()
{
    TakeAll();
}

template <typename Member> Member *MRefList<Member>::At(MPOSITION position)
{
    return static_cast<Member *>(position->item);
}

template <typename Member> int32_t MRefList<Member>::GetCount() const
{
    return m_nCount;
}

template <typename Member> MPOSITION MRefList<Member>::Begin()
{
    return m_Head.next;
}

template <typename Member> MPOSITION MRefList<Member>::End()
{
    return &m_Head;
}

template <typename Member> bool MRefList<Member>::Get(MPOSITION position, const MInterfaceID *id, void **out)
{
    if (!position || position == &m_Head)
        return false;
    return At(position)->QueryInterface(id, out);
}

template <typename Member> bool MRefList<Member>::Next(MPOSITION &position)
{
    position = position->next;
    return position != &m_Head;
}

template <typename Member> bool MRefList<Member>::Prev(MPOSITION &position)
{
    position = position->prev;
    return position != &m_Head;
}

template <typename Member> MPOSITION MRefList<Member>::Link(MPOSITION position, Member *member)
{
    auto *entry = new MListEntry{nullptr, nullptr, member};
    LinkBefore(entry, position ? position : &m_Head);
    ++m_nCount;
    return entry;
}

template <typename Member>
MPOSITION MRefList<Member>::Insert(MPOSITION position, MIUnknown *object, const MInterfaceID *id)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(id, &found))
        return nullptr;
    return Link(position, static_cast<Member *>(found));
}

template <typename Member> Member *MRefList<Member>::Take(MPOSITION position)
{
    if (!position || position == &m_Head)
        return nullptr;
    Member *member = At(position);
    Unlink(position);
    delete position;
    --m_nCount;
    return member;
}

template <typename Member> MPOSITION MRefList<Member>::Erase(MPOSITION position)
{
    if (!position || position == &m_Head)
        return &m_Head;
    MPOSITION next = position->next;
    Take(position)->Release();
    return next;
}

template <typename Member> std::vector<Member *> MRefList<Member>::TakeAll()
{
    std::vector<MListEntry *> entries;
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
        entries.push_back(p);
    m_Head.next = m_Head.prev = &m_Head;
    m_nCount = 0;
    std::vector<Member *> members;
    for (MListEntry *entry : entries)
    {
        members.push_back(At(entry));
        delete entry;
    }
    return members;
}

template <typename Member> void MRefList<Member>::ReleaseAll()
{
    for (Member *member : TakeAll())
        member->Release();
}

template <typename Member> MPOSITION MRefList<Member>::Find(MIUnknown *object, const MInterfaceID *id)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(id, &found))
        return nullptr;
    static_cast<Member *>(found)->Release();
    return FindIf([found](Member *member) { return member == found; });
}

template <typename Member> template <typename Test> MPOSITION MRefList<Member>::FindIf(Test test)
{
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
        if (test(At(p)))
            return p;
    return nullptr;
}

template <typename Member> void MRefList<Member>::Move(MPOSITION entry, int32_t kind)
{
    MListEntry *before = nullptr;
    if (kind == 0)
        before = m_Head.next;
    else if (kind == 1)
        before = &m_Head;
    else if (kind == 2 && entry->next != &m_Head)
        before = entry->next->next;
    else if (kind == 3 && entry->prev != &m_Head)
        before = entry->prev;
    if (!before || before == entry)
        return;
    Unlink(entry);
    LinkBefore(entry, before);
}

template <typename Member> template <typename Action> void MRefList<Member>::ForEach(Action action)
{
    std::vector<Member *> members;
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
    {
        members.push_back(At(p));
        At(p)->AddRef();
    }
    for (Member *member : members)
    {
        action(member);
        member->Release();
    }
}

template <typename Member> void MRefList<Member>::Unlink(MListEntry *entry)
{
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
}

template <typename Member> void MRefList<Member>::LinkBefore(MListEntry *entry, MListEntry *before)
{
    entry->next = before;
    entry->prev = before->prev;
    before->prev->next = entry;
    before->prev = entry;
}
