/*
 * Carries a control's subclass word through saving, loading and cloning, and changes properties
 * across a tree of controls. Write folds the word into the chunk's class id; on loading,
 * OnFallbackChunk takes such an id apart again, builds the object from the family's record and
 * hands the low half back through SetSubclassID. ApplyToMatching works on this control and then
 * passes the same request down to its children.
 */
#include "MControl.h"

#include "MClassRecord.h"
#include "Platform/Base/MbString.h"

MClassRecord MControl::s_Class("MControl", &MRectObject::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);

MControl::MControl() : m_dwSubclass(0)
{
}

const MClassRecord *MControl::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MControl::Write(MFileDescriptorStream *stream, uint32_t classId)
{
    const uint32_t own = GetClassID();
    // A high half is ORed into the record's id, not put in its place: 0x02010000 with the word
    // 0x00040007 gives 0x02050007. A low half alone replaces the low 16 bits: 0x02010003 with the
    // word 7 gives 0x02010007.
    if (m_dwSubclass >= 0x10000)
        classId = own | m_dwSubclass;
    else if (m_dwSubclass > 0)
        classId = (own & 0xffff0000u) | m_dwSubclass;
    return MRectObject::Write(stream, classId);
}

int32_t MControl::OnFallbackChunk(const MChunkHeader *header, MStream *stream)
{
    // Clearing the low half yields the family, so 0x02010007 is looked up as 0x02010000. If no
    // record has that id, nothing is read and the result is 0.
    const MClassRecord *family = MClassRecord::FindClassByID(header->classId & 0xffff0000u);
    if (!family)
        return 0;
    MIObject *out = nullptr;
    int32_t result = OnChildChunk(family, header, stream, &out);
    if (!out)
        return result;
    // An object that came back gets its subclass id even when its read reported an error.
    void *control = nullptr;
    if (out->QueryInterface(&MIID_PARENT, &control))
    {
        static_cast<MIBase2D *>(control)->SetSubclassID(header->classId);
        static_cast<MIBase2D *>(control)->Release();
    }
    out->Release();
    return result;
}

uint32_t MControl::GetSubclassID()
{
    return m_dwSubclass & 0xffffu;
}

void MControl::SetSubclassID(uint32_t id)
{
    m_dwSubclass = (m_dwSubclass & 0xffff0000u) | (id & 0xffffu);
}

void MControl::SetSubclassHigh(uint32_t id)
{
    m_dwSubclass = (m_dwSubclass & 0xffffu) | (id & 0xffff0000u);
}

bool MControl::Clone(MINode **out)
{
    if (!MRectObject::Clone(out))
        return false;
    if (MIObject *copy = MDynamicCast(*out, &MControl::s_Class))
        static_cast<MControl *>(static_cast<MObject *>(copy))->m_dwSubclass = m_dwSubclass;
    return true;
}

bool MControl::HitTestHandle(const POINT *, int32_t *)
{
    return false;
}

void MControl::ApplyToMatching(int32_t action, const void *value, int32_t matchKind, const void *match)
{
    bool matches = false;
    // A null match fits no control, yet the walk still reaches the children. The test is finished
    // before the action runs, so an action may overwrite the very property that was matched.
    if (match)
    {
        switch (matchKind)
        {
        case 0:
            matches = _mbsicmp(reinterpret_cast<const unsigned char *>(static_cast<const char *>(m_Name)),
                               static_cast<const unsigned char *>(match)) == 0;
            break;
        case 1:
            matches = GetClassID() == *static_cast<const uint32_t *>(match);
            break;
        case 2:
            // Only the low 16 bits are compared, so a wanted id above 0xffff matches nothing.
            matches = GetSubclassID() == *static_cast<const uint32_t *>(match);
            break;
        case 3:
            matches = GetControlID() == *static_cast<const int32_t *>(match);
            break;
        default:
            break;
        }
    }
    if (matches && value)
    {
        switch (action)
        {
        case 0:
            SetName(static_cast<const char *>(value));
            break;
        case 1:
            SetSubclassHigh(*static_cast<const uint32_t *>(value));
            break;
        case 2:
            SetSubclassID(*static_cast<const uint32_t *>(value));
            break;
        case 3:
            SetControlID(*static_cast<const int32_t *>(value));
            break;
        default:
            break;
        }
    }
    m_Children.ForEach([=](MIBase2D *child) { child->ApplyToMatching(action, value, matchKind, match); });
}
