/*
 * Holds a page's resources in m_List and passes attach, detach and device notices on to them.
 * Reading creates a member, fills it and hands it to Insert, which turns away duplicates and sends
 * nodes to m_pNodes instead. The lookups all go through FindFirst, which pairs a test with an
 * interface query. The free functions at the end compare resources by identity and drop one from a
 * collection when few references remain. Clear also gives up the node collection, so code using
 * m_pNodes has to allow for null.
 */
#include "MResourceCollection.h"

#include "MClassRecord.h"
#include "MNodeCollection.h"
#include "Platform/Base/MbString.h"

namespace
{
MObject *CreateResourceCollection()
{
    return new MResourceCollection;
}

// Compares by multibyte character and ignores case, so "Icon" and "ICON" are the same name.
bool SameName(MIResource *resource, const char *name)
{
    MString own;
    resource->GetName(&own);
    return _mbsicmp(reinterpret_cast<const unsigned char *>(static_cast<const char *>(own)),
                    reinterpret_cast<const unsigned char *>(name)) == 0;
}
} // namespace

MClassRecord MResourceCollection::s_Class("MResourceCollection", &MResource::s_Class, CreateResourceCollection,
                                          0x01000100, MClassRecord::REGISTER_LATER);

uint32_t MGetClassID(MIUnknown *object)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(&MIID_OBJECT, &found))
        return 0;
    auto *itf = static_cast<MIObject *>(found);
    uint32_t classId = itf->GetClassID();
    // The class id is copied out first because this gives back the reference the query added.
    itf->Release();
    return classId;
}

MResourceCollection::MResourceCollection() : m_pNodes(new MNodeCollection)
{
    m_Name = "Resources";
}

MResourceCollection::~MResourceCollection()
{
    Clear();
}

int32_t MResourceCollection::AddRef()
{
    return MResource::AddRef();
}

int32_t MResourceCollection::Release()
{
    return MResource::Release();
}

bool MResourceCollection::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MResource::QueryInterface(id, out))
        return true;
    if (id && (*id == MIID_LIST || *id == MIID_RESOURCES))
        return Answer(static_cast<MIResources *>(this), out);
    return false;
}

const MClassRecord *MResourceCollection::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MResourceCollection::OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream,
                                          MIObject **out)
{
    MIObject *child = nullptr;
    if (!CreateInstance(record, &child))
        return -2;
    *out = child;
    // The name arrives with the payload, so the child must be read before Insert can check it for
    // duplicates. A failed read returns its negative result and leaves the child out of the list,
    // though out already points to it.
    int32_t result = child->Read(stream, static_cast<int32_t>(header->size - sizeof(MChunkHeader)));
    if (result >= 0)
        Insert(End(), child);
    return result;
}

int32_t MResourceCollection::WritePayload(MFileDescriptorStream *stream)
{
    int32_t total = MResource::WritePayload(stream);
    if (total < 0)
        return -1;
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
    {
        void *found = nullptr;
        // A member without an object interface cannot be written and is passed over without
        // failing the save.
        if (!m_List.At(p)->QueryInterface(&MIID_OBJECT, &found))
            continue;
        auto *member = static_cast<MIObject *>(found);
        int32_t written = member->Write(stream, 0);
        member->Release();
        if (written < 0)
            return -1;
        total += written;
    }
    return total;
}

bool MResourceCollection::Attach(MIUnknown *services, int32_t flag)
{
    bool all = true;
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
        if (!m_List.At(p)->Attach(services, flag))
            all = false;
    // Nodes are bound after the whole list has been attached, even when some member failed.
    if (m_pNodes)
        m_pNodes->Bind(this);
    return all;
}

void MResourceCollection::Detach()
{
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
        m_List.At(p)->Detach();
}

void MResourceCollection::OnLostDevice()
{
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
        m_List.At(p)->OnLostDevice();
}

void MResourceCollection::OnResetDevice()
{
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
        m_List.At(p)->OnResetDevice();
}

void MResourceCollection::Clear()
{
    m_List.ReleaseAll();
    if (MINode *nodes = m_pNodes)
    {
        // The field is emptied before the nodes are cleared and released, so nothing reaching this
        // collection meanwhile finds a node collection that is going away.
        m_pNodes = nullptr;
        nodes->Clear();
        nodes->Release();
    }
}

// Tries object as a resource first, then as a node. A resource is linked at position, while a node
// goes to the end of the node collection whatever position says. The position returned for a node
// therefore belongs to that other list and must not be used with this one. Null comes back for a
// null object, a duplicate, or an object that is neither.
MPOSITION MResourceCollection::Insert(MPOSITION position, MIUnknown *object)
{
    if (!object)
        return nullptr;
    void *found = nullptr;
    if (object->QueryInterface(&MIID_RESOURCE, &found))
    {
        auto *resource = static_cast<MIResource *>(found);
        MString name;
        resource->GetName(&name);
        void *existing = nullptr;
        if (FindByClassAndName(name, MGetClassID(resource), &MIID_NULL, &existing))
        {
            // The lookup added a reference to the member it found, and the query above added one
            // to the newcomer; both go back before the refusal.
            static_cast<MUnknown *>(existing)->Release();
            resource->Release();
            return nullptr;
        }
        return m_List.Link(position, resource); // holds the reference QueryInterface added
    }
    if (object->QueryInterface(&MIID_NODE, &found))
    {
        auto *node = static_cast<MINode *>(found);
        if (!m_pNodes)
            m_pNodes = new MNodeCollection;
        MPOSITION inserted = m_pNodes->Insert(m_pNodes->End(), node);
        // The query's reference is given back here, unlike the resource's, which the list keeps.
        node->Release();
        return inserted;
    }
    return nullptr;
}

MPOSITION MResourceCollection::Find(MIUnknown *object)
{
    return m_List.Find(object, &MIID_RESOURCE);
}

bool MResourceCollection::GetAt(MPOSITION position, MIResource **out)
{
    if (!position || position == m_List.End() || !out)
        return false;
    // The caller gets a reference of its own and must release it.
    m_List.At(position)->AddRef();
    *out = m_List.At(position);
    return true;
}

template <typename Test> bool MResourceCollection::FindFirst(Test test, const MInterfaceID *id, void **out)
{
    // The interface query is part of the condition: a member that passes test but does not answer
    // id is skipped and the search goes on. The successful query also fills out and leaves the
    // caller holding a reference.
    return m_List.FindIf([&](MIResource *member) { return test(member) && member->QueryInterface(id, out); }) !=
           nullptr;
}

bool MResourceCollection::FindByName(const char *name, const MInterfaceID *id, void **out)
{
    if (!name)
        return false;
    return FindFirst([name](MIResource *member) { return SameName(member, name); }, id, out);
}

bool MResourceCollection::FindByClassAndName(const char *name, uint32_t classId, const MInterfaceID *id, void **out)
{
    if (!name)
        return false;
    return FindFirst(
        [name, classId](MIResource *member) { return MGetClassID(member) == classId && SameName(member, name); }, id,
        out);
}

bool MResourceCollection::FindByInterface(const MInterfaceID *id, void **out)
{
    // The test lets everything through, so the query for id alone decides.
    return FindFirst([](MIResource *) { return true; }, id, out);
}

bool MResourceCollection::FindByClass(uint32_t classId, const MInterfaceID *id, void **out)
{
    return FindFirst([classId](MIResource *member) { return MGetClassID(member) == classId; }, id, out);
}

MINode *MResourceCollection::GetResourceNodes()
{
    // Borrowed: no reference is added, and the result is null between Clear and the next node
    // inserted.
    return m_pNodes;
}

bool MSameResource(MIUnknown *a, MIUnknown *b)
{
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    void *first = nullptr, *second = nullptr;
    bool same = false;
    if (a->QueryInterface(&MIID_RESOURCE, &first))
    {
        if (b->QueryInterface(&MIID_RESOURCE, &second))
        {
            // Different interfaces of one object can have different addresses, so both sides are
            // compared as the same interface.
            same = first == second;
            static_cast<MIResource *>(second)->Release();
        }
        static_cast<MIResource *>(first)->Release();
    }
    return same;
}

void MGiveBack(MIUnknown *resource, MIResources *resources, int32_t threshold)
{
    void *found = nullptr;
    if (!resource || !resource->QueryInterface(&MIID_RESOURCE, &found))
        return;
    // With a threshold of 2, a resource held by the collection and one user reports 2 here and is
    // removed; a second user makes it 3 and it stays. The caller should still hold its own
    // reference, since resource is used again below.
    if (static_cast<MIResource *>(found)->Release() <= threshold && resources)
    {
        if (MPOSITION position = resources->Find(resource))
            resources->Remove(position);
    }
}
