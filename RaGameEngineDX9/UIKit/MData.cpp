/*
 * Keeps a collection of resources and a collection of nodes, and moves both to and from a chunk
 * stream. Reading creates one object per child chunk and files it by the interface it answers;
 * Bind has to come after that, since it does nothing until both collections exist. Writing puts
 * the resources ahead of the nodes. Attach, detach and the device events go to the resource
 * collection alone. The object owns one reference on each collection, and its getters lend their
 * pointers without adding one.
 */
#include "MData.h"

#include "MClassRecord.h"
#include "MFileDescriptorStream.h"

namespace
{
MObject *CreateData()
{
    return new MData;
}

// CreateObject finds these ids only among registered records; until the two classes are
// registered, the collections stay null.
const uint32_t RESOURCE_COLLECTION_ID = 0x01000100;
const uint32_t NODE_COLLECTION_ID = 0x01000200;

// The write of one more chunk into the running total; false when it failed.
bool WriteObject(MIUnknown *object, MFileDescriptorStream *stream, int32_t &total)
{
    void *found = nullptr;
    // An object without the object interface is skipped and counts as success, so it does not stop
    // the rest from being written.
    if (!object->QueryInterface(&MIID_OBJECT, &found))
        return true;
    auto *itf = static_cast<MIObject *>(found);
    int32_t written = itf->Write(stream, 0);
    itf->Release();
    if (written < 0)
        return false;
    total += written;
    return true;
}
} // namespace

MClassRecord MData::s_Class("MData", &MObject::s_Class, CreateData, 0x00100000, MClassRecord::REGISTER_LATER);

MData::MData() : m_pNodes(nullptr), m_pResources(nullptr)
{
}

MData::~MData()
{
    ReleaseCollections();
}

const MClassRecord *MData::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MData::OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream, MIObject **out)
{
    void *created = nullptr;
    if (!CreateObject(&record->classId, &MIID_OBJECT, &created))
        return -2;
    MIObject *child = static_cast<MIObject *>(created);
    MIObject *target = child;
    void *found = nullptr;
    // The order of these tests matters: GetResource asks the resource collection for MIID_RESOURCE
    // too, so a collection tested for that first could end up inserted as a single resource. The
    // child is filed before its payload is read.
    if (child->QueryInterface(&MIID_NODE, &found))
    {
        AddNode(static_cast<MINode *>(found));
        static_cast<MINode *>(found)->Release();
    }
    else if (child->QueryInterface(&MIID_RESOURCES, &found))
    {
        if (!m_pResources)
            m_pResources = static_cast<MIResources *>(found);
        else
        {
            // A second collection chunk reads into the first.
            static_cast<MIResources *>(found)->Release();
            // The new, still empty collection is dropped altogether. The query below adds a
            // reference to the existing one, so the caller receives a counted pointer in either
            // case.
            child->Release();
            void *existing = nullptr;
            if (!m_pResources->QueryInterface(&MIID_OBJECT, &existing))
                return -2;
            target = static_cast<MIObject *>(existing);
        }
    }
    else if (child->QueryInterface(&MIID_RESOURCE, &found))
    {
        EnsureCollections();
        if (m_pResources)
            m_pResources->Insert(m_pResources->End(), static_cast<MIResource *>(found));
        static_cast<MIResource *>(found)->Release();
    }
    *out = target;
    // The chunk's size includes its header, which has already been consumed, so only the remainder
    // is left for the payload.
    return target->Read(stream, static_cast<int32_t>(header->size - sizeof(MChunkHeader)));
}

int32_t MData::WritePayload(MFileDescriptorStream *stream)
{
    // The node collection itself gets no chunk: its members are written one after another,
    // directly under this object, and OnChildChunk appends them again in the same order.
    int32_t total = 0;
    if (m_pResources && !WriteObject(m_pResources, stream, total))
        return -1;
    if (m_pNodes)
    {
        MPOSITION end = m_pNodes->End();
        for (MPOSITION p = m_pNodes->Begin(); p != end; m_pNodes->Next(p))
        {
            void *node = nullptr;
            if (!m_pNodes->Get(p, &MIID_NULL, &node))
                continue;
            bool written = WriteObject(static_cast<MUnknown *>(node), stream, total);
            // Released before the result is tested, so a failed write does not leak the reference
            // that Get added.
            static_cast<MUnknown *>(node)->Release();
            if (!written)
                return -1;
        }
    }
    return total;
}

void MData::ReleaseCollections()
{
    // Nodes go before the resources they were bound to. Each member is set to null before Clear,
    // so a call that comes back here meanwhile finds no collection, and a second call does
    // nothing. Clear empties the collection even if someone else still holds a reference on it.
    if (MINode *nodes = m_pNodes)
    {
        m_pNodes = nullptr;
        nodes->Clear();
        nodes->Release();
    }
    if (MIResources *resources = m_pResources)
    {
        m_pResources = nullptr;
        resources->Clear();
        resources->Release();
    }
}

bool MData::CreateObject(const uint32_t *classId, const MInterfaceID *id, void **out)
{
    return MClassRecord::CreateObjectByID(classId, id, out);
}

// Each collection is made only when missing. A failed creation leaves its pointer null, so callers
// test it before use.
void MData::EnsureCollections()
{
    void *made = nullptr;
    if (!m_pResources && CreateObject(&RESOURCE_COLLECTION_ID, &MIID_RESOURCES, &made))
        m_pResources = static_cast<MIResources *>(made);
    if (!m_pNodes && CreateObject(&NODE_COLLECTION_ID, &MIID_NODE, &made))
        m_pNodes = static_cast<MINode *>(made);
}

MIResource *MData::GetResource()
{
    void *found = nullptr;
    if (!m_pResources || !m_pResources->QueryInterface(&MIID_RESOURCE, &found))
        return nullptr;
    auto *resource = static_cast<MIResource *>(found);
    // The pointer stays valid only as long as the collection does; callers must not release it.
    resource->Release(); // lent: the collection is held by this object
    return resource;
}

bool MData::AttachResources(MIUnknown *services, int32_t flag)
{
    MIResource *resource = GetResource();
    // Having no resources counts as success; only a refusal by the collection gives false.
    return !resource || resource->Attach(services, flag);
}

void MData::DetachResources()
{
    if (MIResource *resource = GetResource())
        resource->Detach();
}

void MData::OnLostDevice()
{
    if (MIResource *resource = GetResource())
        resource->OnLostDevice();
}

void MData::OnResetDevice()
{
    if (MIResource *resource = GetResource())
        resource->OnResetDevice();
}

void MData::Bind()
{
    BindNodes();
}

void MData::BindNodes()
{
    if (!m_pNodes || !m_pResources)
        return;
    // Bind comes first so that OnLoaded runs on nodes that have already been given the resources.
    // With either collection missing, neither call is made.
    m_pNodes->Bind(m_pResources);
    m_pNodes->OnLoaded(m_pNodes);
}

void MData::AddNode(MINode *node)
{
    // Makes only the node collection, unlike EnsureCollections, and does so even for a null node,
    // which is then not inserted.
    void *made = nullptr;
    if (!m_pNodes && CreateObject(&NODE_COLLECTION_ID, &MIID_NODE, &made))
        m_pNodes = static_cast<MINode *>(made);
    if (m_pNodes && node)
        m_pNodes->Insert(m_pNodes->End(), node);
}

MIResources *MData::GetResources()
{
    return m_pResources;
}

MINode *MData::GetResourceNodes()
{
    return m_pResources ? m_pResources->GetResourceNodes() : nullptr;
}

MINode *MData::GetNodes()
{
    return m_pNodes;
}

// Writes a data chunk from the parts passed in, leaving this object's own collections out of it. A
// node is written whole, as one chunk, and takes precedence over the list, whose members are
// written singly. Null parts are left out, so a chunk with no children is possible.
int32_t MData::WriteData(MFileDescriptorStream *stream, MIResources *resources, MINode *node, MIList *list)
{
    int32_t position;
    if (!BeginChunk(stream, &position))
        return -1;
    int32_t total = 0;
    if (resources && !WriteObject(resources, stream, total))
        return -1;
    if (node)
    {
        if (!WriteObject(node, stream, total))
            return -1;
    }
    else if (list)
    {
        for (MPOSITION p = list->Begin(); p != list->End(); list->Next(p))
        {
            void *member = nullptr;
            if (!list->Get(p, &MIID_NULL, &member))
                continue;
            bool written = WriteObject(static_cast<MUnknown *>(member), stream, total);
            static_cast<MUnknown *>(member)->Release();
            if (!written)
                return -1;
        }
    }
    // The result is what EndChunk reports; the running total serves only WriteObject.
    return EndChunk(stream, s_Class.classId, position);
}
