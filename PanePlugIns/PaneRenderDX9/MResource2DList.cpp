/*
 * Keeps 2D resources in order and treats them as one resource. Loading makes each child chunk into
 * an object, checks that it answers the 2D id, reads it and appends it; saving writes the members
 * back in the same order after the base payload. Attach, detach and the device loss and reset
 * calls are passed on to the members one by one. Duration and bounds are worked out from the
 * members when asked, so a changed list needs no notice. Drawing here does nothing; CreatePlayer
 * hands the list to a player.
 */
#include "MResource2DList.h"

#include "MHelpers.h"
#include "MChunkHeader.h"
#include "MClassRecord.h"
#include "MListPlayer.h"

#include <algorithm>
#include <new>

namespace
{
MObject *CreateResource2DList()
{
    return new MResource2DList;
}
} // namespace

MClassRecord MResource2DList::s_Class("MResource2DList", &MResource2D::s_Class, CreateResource2DList, 0x01010100,
                                      MClassRecord::REGISTER_LATER);

MResource2DList::MResource2DList()
{
}

MResource2DList::~MResource2DList()
{
    // Gives back the references the list holds on its members.
    Clear();
}

int32_t MResource2DList::AddRef()
{
    return MResource2D::AddRef();
}

int32_t MResource2DList::Release()
{
    return MResource2D::Release();
}

bool MResource2DList::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MResource2D::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_LIST)
        return Answer(static_cast<MIList *>(this), out);
    return false;
}

const MClassRecord *MResource2DList::GetRuntimeClass() const
{
    return &s_Class;
}

const MInterfaceID *MResource2DList::GetRendererID()
{
    return &MIID_RENDERER_2D;
}

int32_t MResource2DList::OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream,
                                      MIObject **out)
{
    // Both refusals return -2 and leave the caller's pointer unset; only a child that passes the
    // test goes out.
    MIObject *child = nullptr;
    if (!CreateInstance(record, &child))
        return -2;
    void *found = nullptr;
    if (!child->QueryInterface(&MIID_RESOURCE2D, &found))
    {
        // Not a 2D resource: handled as a resource handles it, never appended.
        child->Release();
        return -2;
    }
    // The query was only a test, so its reference is returned at once; the child lives on by the
    // one from its creation.
    static_cast<MIResource2D *>(found)->Release();
    *out = child;
    // The chunk size counts its own header, so the child is told only the bytes after it. The
    // caller already has the child at this point, even when the read fails, but the list takes it
    // only after a good read.
    const int32_t result = child->Read(stream, static_cast<int32_t>(header->size - sizeof(MChunkHeader)));
    if (result >= 0)
        Insert(End(), child);
    return result;
}

int32_t MResource2DList::WritePayload(MFileDescriptorStream *stream)
{
    int32_t total = MResource2D::WritePayload(stream);
    if (total < 0)
        return -1;
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
    {
        void *found = nullptr;
        // A member that cannot be written as an object is skipped and adds nothing to the total.
        if (!m_List.At(p)->QueryInterface(&MIID_OBJECT, &found))
            continue;
        MIObject *member = static_cast<MIObject *>(found);
        const int32_t written = member->Write(stream, 0);
        member->Release();
        // One failed member fails the whole list; what was written before it stays in the stream.
        if (written < 0)
            return -1;
        total += written;
    }
    return total;
}

void MResource2DList::OnLoaded()
{
    Total();
}

void MResource2DList::Total()
{
    // Starts from zero because Insert and Clear do not keep the sum up to date. Members of 100 and
    // 250 give 350.
    m_nTotal = 0;
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
        m_nTotal += m_List.At(p)->GetDuration();
}

bool MResource2DList::Attach(MIUnknown *services, int32_t flag)
{
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
        m_List.At(p)->Attach(services, flag);
    return true;
}

void MResource2DList::Detach()
{
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
        m_List.At(p)->Detach();
}

void MResource2DList::OnLostDevice()
{
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
        m_List.At(p)->OnLostDevice();
}

void MResource2DList::OnResetDevice()
{
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
        m_List.At(p)->OnResetDevice();
}

bool MResource2DList::CreatePlayer(const MPlayRange *range, void **out)
{
    // An empty list has nothing to play and is refused with the out pointer untouched; when memory
    // runs out it is set to null instead.
    if (!out || !range || m_List.GetCount() == 0)
        return false;
    MListPlayer *player = new (std::nothrow) MListPlayer(this, range);
    *out = player ? static_cast<MIPlayer *>(player) : nullptr;
    return player != nullptr;
}

int32_t MResource2DList::GetFrameCount()
{
    return m_List.GetCount();
}

void MResource2DList::Draw(MRenderer *, const POINT *, const RECT *)
{
}

bool MResource2DList::HitTest(const POINT *)
{
    return false;
}

int32_t MResource2DList::GetDuration()
{
    Total();
    return m_nTotal;
}

void MResource2DList::SetDuration(int32_t)
{
}

void MResource2DList::GetBounds(RECT *out)
{
    if (!out)
        return;
    RECT bounds = {0, 0, 0, 0};
    bool first = true;
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
    {
        RECT member = {0, 0, 0, 0};
        m_List.At(p)->GetBounds(&member);
        // The first member replaces the starting rectangle. Joining it to the zeros would pull the
        // point (0, 0) into the bounds. Members {10, 10, 50, 50} and {30, 5, 80, 40} give {10, 5,
        // 80, 50}; an empty list keeps the zeros.
        if (first)
            bounds = member;
        else
            bounds = {std::min(bounds.left, member.left), std::min(bounds.top, member.top),
                      std::max(bounds.right, member.right), std::max(bounds.bottom, member.bottom)};
        first = false;
    }
    *out = {MCoordSub(bounds.left, m_ptOrigin.x), MCoordSub(bounds.top, m_ptOrigin.y),
            MCoordSub(bounds.right, m_ptOrigin.x), MCoordSub(bounds.bottom, m_ptOrigin.y)};
}

void MResource2DList::Clear()
{
    m_List.ReleaseAll();
}

MPOSITION MResource2DList::Insert(MPOSITION position, MIUnknown *object)
{
    return m_List.Insert(position, object, &MIID_RESOURCE2D);
}

MPOSITION MResource2DList::Find(MIUnknown *object)
{
    return m_List.Find(object, &MIID_RESOURCE2D);
}

MIResource2D *MResource2DList::MemberAt(int32_t index)
{
    if (index < 0 || index >= m_List.GetCount())
        return nullptr;
    // The list has no index, so the walk takes as many steps as the index; the check above keeps
    // it from running past the last member.
    MPOSITION p = m_List.Begin();
    for (int32_t i = 0; i < index; ++i)
        p = p->next;
    return m_List.At(p);
}
