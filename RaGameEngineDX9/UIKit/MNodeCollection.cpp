/*
 * Keeps child nodes in a reference list and acts as a node itself, so collections can nest and one
 * search can walk the whole tree. Page-wide calls such as Bind, Tick and OnLoaded are passed to
 * the members, while calls that concern a single control, such as style and visibility, do nothing
 * or give a fixed answer. Insert and Clear keep the members' parent pointers in step with the
 * list.
 */
#include "MNodeCollection.h"

#include "MClassRecord.h"

#include <vector>

namespace
{
// Tests the node before its members and goes one level down per call. A match gets a new reference
// here, which passes up through the recursion to the first caller.
MINode *FindNode(MINode *node, bool (*test)(MINode *, void *), void *context, int32_t depth)
{
    if (test(node, context))
    {
        node->AddRef();
        return node;
    }
    // The root has depth 0, so with a limit of 64 a node at depth 64 is still tested but its
    // members are not.
    if (depth >= MObject::MAX_READ_DEPTH)
        return nullptr;
    for (MPOSITION p = node->Begin(); p && p != node->End(); node->Next(p))
    {
        void *member = nullptr;
        if (!node->Get(p, &MIID_NODE, &member))
            continue;
        MINode *found = FindNode(static_cast<MINode *>(member), test, context, depth + 1);
        // Gives back the reference from Get. A found node holds its own, so this is right even
        // when found is this very member.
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
} // namespace

MClassRecord MNodeCollection::s_Class("MNodeCollection", &MObject::s_Class, CreateNodeCollection, 0x01000200,
                                      MClassRecord::REGISTER_LATER);

MNodeCollection::MNodeCollection() : m_Name("NodeCollection")
{
}

MNodeCollection::~MNodeCollection()
{
    // Begin is asked for anew each round, because Erase removes the entry it gave.
    while (m_List.Begin() != m_List.End())
        m_List.Erase(m_List.Begin());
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
    // Both ids are answered with the same MINode pointer.
    if (id && (*id == MIID_LIST || *id == MIID_NODE))
        return Answer(static_cast<MINode *>(this), out);
    return false;
}

const MClassRecord *MNodeCollection::GetRuntimeClass() const
{
    return &s_Class;
}

void MNodeCollection::Clear()
{
    // The ring is taken out first, so a member's Destroy cannot reach it.
    for (MINode *member : m_List.TakeAll())
    {
        // The parent is cleared before Destroy, so the member no longer points at this collection
        // while it is torn down. Release then drops the reference the list held.
        member->SetParentRaw(nullptr);
        member->Destroy();
        member->Release();
    }
}

MPOSITION MNodeCollection::Insert(MPOSITION position, MIUnknown *object)
{
    MPOSITION entry = m_List.Insert(position, object, &MIID_NODE);
    // A refused insert gives a null entry and leaves the object's parent as it was.
    if (entry)
        MRefList<MINode>::At(entry)->SetParentRaw(this);
    return entry;
}

MPOSITION MNodeCollection::Find(MIUnknown *object)
{
    return m_List.Find(object, &MIID_NODE);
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
    // The pointer serves only for comparison with the stored items from here on, so its reference
    // can go at once.
    static_cast<MINode *>(found)->Release();
    // Entries are gathered first because Move relinks them, which would upset a walk along the
    // next pointers. A node listed twice gives two matches, and both are moved.
    std::vector<MListEntry *> matches;
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
        if (p->item == found)
            matches.push_back(p);
    for (MListEntry *entry : matches)
        m_List.Move(entry, kind);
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
    m_List.ForEach([resources](MINode *member) { member->Bind(resources); });
}

void MNodeCollection::ReplaceResource(MIResource *previous, MIResource *replacement)
{
    m_List.ForEach([=](MINode *member) { member->ReplaceResource(previous, replacement); });
}

bool MNodeCollection::UsesResource(MIResource *resource)
{
    return m_List.FindIf([resource](MINode *member) { return member->UsesResource(resource); }) != nullptr;
}

void MNodeCollection::OnLoaded(MINode *nodes)
{
    m_List.ForEach([nodes](MINode *member) { member->OnLoaded(nodes); });
}

void MNodeCollection::ResetResources()
{
}

void MNodeCollection::BroadcastValue(int32_t value)
{
    m_List.ForEach([value](MINode *member) { member->BroadcastValue(value); });
}

void MNodeCollection::Tick(float elapsed)
{
    m_List.ForEach([elapsed](MINode *member) { member->Tick(elapsed); });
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
