#include "MNodeCollection.h"

#include "MClassRecord.h"

#include <vector>

namespace
{
MINode *FindNode(MINode *node, bool (*test)(MINode *, void *), void *context, int32_t depth)
{
    if (test(node, context))
    {
        node->AddRef();
        return node;
    }
    if (depth >= MObject::MAX_READ_DEPTH)
        return nullptr;
    for (MPOSITION p = node->Begin(); p && p != node->End(); node->Next(p))
    {
        void *member = nullptr;
        if (!node->Get(p, &MIID_NODE, &member))
            continue;
        MINode *found = FindNode(static_cast<MINode *>(member), test, context, depth + 1);
        static_cast<MINode *>(member)->Release();
        if (found)
            return found;
    }
    return nullptr;
}

MObject *CreateNodeCollection()
{
    return new MNodeCollection;
}

void Unlink(MListEntry *entry)
{
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
}

void LinkBefore(MListEntry *entry, MListEntry *before)
{
    entry->next = before;
    entry->prev = before->prev;
    before->prev->next = entry;
    before->prev = entry;
}
} // namespace

MClassRecord MNodeCollection::s_Class("MNodeCollection", &MObject::s_Class, CreateNodeCollection, 0x01000200,
                                      MClassRecord::REGISTER_LATER);

MNodeCollection::MNodeCollection() : m_Head{&m_Head, &m_Head, nullptr}, m_nCount(0), m_Name("NodeCollection")
{
}

MNodeCollection::~MNodeCollection()
{
    while (m_Head.next != &m_Head)
        Remove(m_Head.next);
}

int32_t MNodeCollection::AddRef()
{
    return MObject::AddRef();
}

int32_t MNodeCollection::Release()
{
    return MObject::Release();
}

bool MNodeCollection::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MObject::QueryInterface(id, out))
        return true;
    if (id && (*id == MIID_LIST || *id == MIID_NODE))
        return Answer(static_cast<MINode *>(this), out);
    return false;
}

const MClassRecord *MNodeCollection::GetRuntimeClass() const
{
    return &s_Class;
}

MINode *MNodeCollection::Member(MPOSITION position)
{
    return static_cast<MINode *>(position->item);
}

template <typename Action> void MNodeCollection::ForEach(Action action)
{
    std::vector<MINode *> members;
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
    {
        members.push_back(Member(p));
        Member(p)->AddRef();
    }
    for (MINode *member : members)
    {
        action(member);
        member->Release();
    }
}

void MNodeCollection::Clear()
{
    // The ring is taken out first, so a member's Destroy cannot reach it.
    std::vector<MListEntry *> entries;
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
        entries.push_back(p);
    m_Head.next = m_Head.prev = &m_Head;
    m_nCount = 0;
    for (MListEntry *entry : entries)
    {
        MINode *member = Member(entry);
        member->SetParentRaw(nullptr);
        member->Destroy();
        member->Release();
        delete entry;
    }
}

int32_t MNodeCollection::GetCount()
{
    return m_nCount;
}

MPOSITION MNodeCollection::Begin()
{
    return m_Head.next;
}

MPOSITION MNodeCollection::End()
{
    return &m_Head;
}

bool MNodeCollection::Get(MPOSITION position, const MInterfaceID *id, void **out)
{
    if (!position || position == &m_Head)
        return false;
    return Member(position)->QueryInterface(id, out);
}

bool MNodeCollection::Next(MPOSITION &position)
{
    position = position->next;
    return position != &m_Head;
}

bool MNodeCollection::Prev(MPOSITION &position)
{
    position = position->prev;
    return position != &m_Head;
}

MPOSITION MNodeCollection::Insert(MPOSITION position, MIUnknown *object)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(&MIID_NODE, &found))
        return nullptr;
    auto *entry = new MListEntry{nullptr, nullptr, found}; // holds the reference QueryInterface added
    LinkBefore(entry, position ? position : &m_Head);
    ++m_nCount;
    static_cast<MINode *>(found)->SetParentRaw(this);
    return entry;
}

MPOSITION MNodeCollection::Remove(MPOSITION position)
{
    if (!position || position == &m_Head)
        return &m_Head;
    MPOSITION next = position->next;
    Unlink(position);
    --m_nCount;
    Member(position)->Release();
    delete position;
    return next;
}

MPOSITION MNodeCollection::Find(MIUnknown *object)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(&MIID_NODE, &found))
        return nullptr;
    static_cast<MINode *>(found)->Release();
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
        if (p->item == found)
            return p;
    return nullptr;
}

bool MNodeCollection::Destroy()
{
    return true;
}

MINode *MNodeCollection::GetParentRaw()
{
    return nullptr;
}

bool MNodeCollection::SetParentRaw(MINode *)
{
    return false;
}

bool MNodeCollection::Clone(MINode **)
{
    return false;
}

void MNodeCollection::Reorder(MIUnknown *member, int32_t kind)
{
    void *found = nullptr;
    if (!member || !member->QueryInterface(&MIID_NODE, &found))
        return;
    static_cast<MINode *>(found)->Release();
    std::vector<MListEntry *> matches;
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
        if (p->item == found)
            matches.push_back(p);
    for (MListEntry *entry : matches)
    {
        MListEntry *before;
        switch (kind)
        {
        case 0:
            before = m_Head.next;
            break;
        case 1:
            before = &m_Head;
            break;
        case 2:
            if (entry->next == &m_Head)
                continue;
            before = entry->next->next;
            break;
        case 3:
            if (entry->prev == &m_Head)
                continue;
            before = entry->prev;
            break;
        default:
            continue;
        }
        if (before == entry)
            continue;
        Unlink(entry);
        LinkBefore(entry, before);
    }
}

void MNodeCollection::GetName(MString *out)
{
    if (out)
        *out = m_Name;
}

void MNodeCollection::SetName(const char *)
{
}

int32_t MNodeCollection::GetControlID()
{
    return 0;
}

void MNodeCollection::SetControlID(int32_t)
{
}

void MNodeCollection::Bind(MIResources *resources)
{
    ForEach([resources](MINode *member) { member->Bind(resources); });
}

void MNodeCollection::ReplaceResource(MIResource *previous, MIResource *replacement)
{
    ForEach([=](MINode *member) { member->ReplaceResource(previous, replacement); });
}

bool MNodeCollection::UsesResource(MIResource *resource)
{
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
        if (Member(p)->UsesResource(resource))
            return true;
    return false;
}

void MNodeCollection::OnLoaded(MINode *nodes)
{
    ForEach([nodes](MINode *member) { member->OnLoaded(nodes); });
}

void MNodeCollection::ResetResources()
{
}

void MNodeCollection::BroadcastValue(int32_t value)
{
    ForEach([value](MINode *member) { member->BroadcastValue(value); });
}

void MNodeCollection::Tick(float elapsed)
{
    ForEach([elapsed](MINode *member) { member->Tick(elapsed); });
}

bool MNodeCollection::IsVisible()
{
    return true;
}

void MNodeCollection::Show(bool)
{
}

void MNodeCollection::Enable(bool)
{
}

bool MNodeCollection::IsEnabled()
{
    return true;
}

bool MNodeCollection::IsValid()
{
    return false;
}

void MNodeCollection::SetStyle(uint32_t, bool)
{
}

bool MNodeCollection::TestStyleValue(uint32_t, uint32_t)
{
    return false;
}

bool MNodeCollection::TestStyle(uint32_t)
{
    return false;
}

MINode *MFindNode(MINode *root, bool (*test)(MINode *node, void *context), void *context)
{
    return root && test ? FindNode(root, test, context, 0) : nullptr;
}
