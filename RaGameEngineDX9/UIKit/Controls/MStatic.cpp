/*
 * Shows one image and holds one sound reference, both described by name and tied to resources
 * through Bind. GetImage decides the behaviour: while it returns a player, the drawing, bounds,
 * hit test and ticking use it, and otherwise the base control does the work. In a page the image
 * is a child chunk known by its class, and the sound is a chunk with an id of its own;
 * WritePayload writes both ahead of the base's part, leaving out a reference without a name.
 */
#include "MStatic.h"

#include "MClassRecord.h"
#include "MDrawTarget.h"
#include "MIResource2D.h"
#include "MRenderer.h"

namespace
{
MObject *CreateStatic()
{
    return new MStatic;
}
} // namespace

MClassRecord MStatic::s_Class("MStatic", &MControl::s_Class, CreateStatic, 0x02010000, MClassRecord::REGISTER_LATER);

MStatic::MStatic() = default;

int32_t MStatic::AddRef()
{
    return MControl::AddRef();
}

int32_t MStatic::Release()
{
    return MControl::Release();
}

bool MStatic::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MControl::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_STATIC)
        return Answer(static_cast<MIStatic *>(this), out);
    return false;
}

const MClassRecord *MStatic::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MStatic::OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream, MIObject **out)
{
    int32_t result = MControl::OnChildChunk(record, header, stream, out);
    // Only -2 from the base leaves the chunk open to this class; any other result, success or
    // failure, is passed on as it is.
    if (result != -2 || !record || !record->IsKindOf(&MResource2DInfo::s_Class))
        return result;
    // Read into a local first, so a failed read leaves the present image untouched.
    MResource2DInfo read;
    // The size in the header counts the header itself, which has already been read, so it is taken
    // off.
    result = static_cast<MIObject &>(read).Read(stream, static_cast<int32_t>(header->size - sizeof(MChunkHeader)));
    if (result >= 0)
        m_Image.Assign(read);
    return result;
}

int32_t MStatic::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    if (header->classId != CHUNK_SOUND)
        return MControl::OnUnknownChunk(header, stream);
    MResourceInfo read;
    const int32_t result =
        static_cast<MIObject &>(read).ReadChildren(stream, static_cast<int32_t>(header->size - sizeof(MChunkHeader)));
    if (result >= 0)
        m_Sound.Assign(read);
    return result;
}

int32_t MStatic::WriteReference(MFileDescriptorStream *stream, MResourceInfo &reference, uint32_t classId)
{
    // A reference without a name adds no chunk and counts as 0 bytes, not as a failure.
    if (reference.m_Name.GetLength() == 0)
        return 0;
    return static_cast<MIObject &>(reference).Write(stream, classId);
}

int32_t MStatic::WritePayload(MFileDescriptorStream *stream)
{
    const int32_t image = WriteReference(stream, m_Image, 0);
    if (image < 0)
        return -1;
    // Written under CHUNK_SOUND, the id by which OnUnknownChunk knows it when the page is read
    // back.
    const int32_t sound = WriteReference(stream, m_Sound, CHUNK_SOUND);
    if (sound < 0)
        return -1;
    const int32_t rest = MControl::WritePayload(stream);
    if (rest < 0)
        return -1;
    return image + sound + rest;
}

void MStatic::DropResources(MIResources *resources)
{
    m_Image.Unbind(resources);
    MControl::DropResources(resources);
}

MIPlayer *MStatic::GetImage()
{
    return m_Image.GetPlayer();
}

void MStatic::Draw(MRenderer *renderer, const POINT *offset)
{
    MIPlayer *image = GetImage();
    if (!image)
    {
        MControl::Draw(renderer, offset);
        return;
    }
    // The null rectangle asks for the whole image; MProgressBar passes its cut here instead.
    MDrawTarget(renderer).DrawImage(image, CoordAdd(m_Position.x, offset ? offset->x : 0),
                                    CoordAdd(m_Position.y, offset ? offset->y : 0), nullptr);
    // Skips MControl::Draw, which serves only a control without an image.
    MBase2D::Draw(renderer, offset);
}

bool MStatic::HitTest(const POINT *pt)
{
    MIPlayer *image = GetImage();
    if (!image)
        return MControl::HitTest(pt);
    // The image tests points from its own origin: a point at (110, 60) on a control at (100, 50)
    // is tested as (10, 10).
    const POINT local = {CoordSub(pt->x, m_Position.x), CoordSub(pt->y, m_Position.y)};
    return image->HitTest(&local);
}

void MStatic::GetRect(RECT *out)
{
    // The image's bounds replace the control's own rectangle, and MProgressBar::Draw starts its
    // cut from them.
    if (MIPlayer *image = GetImage())
        image->GetBounds(out);
    else
        MControl::GetRect(out);
}

void MStatic::Tick(float elapsed)
{
    // The player advances in whole units, so the cast drops the fraction: 16.7 counts as 16.
    if (MIPlayer *image = GetImage())
        image->Advance(static_cast<int32_t>(elapsed));
    MControl::Tick(elapsed);
}

bool MStatic::HitTestHandle(const POINT *pt, int32_t *code)
{
    // While there is an image no handle can be hit, in keeping with GetPropertyInfo, where width
    // and height then belong to the image.
    return !GetImage() && MControl::HitTestHandle(pt, code);
}

bool MStatic::Clone(MINode **out)
{
    if (!MControl::Clone(out))
        return false;
    // The base makes the new node; the cast confirms that it is an MStatic before the image and
    // sound references are copied into it.
    if (MIObject *copy = MDynamicCast(*out, &MStatic::s_Class))
    {
        auto *other = static_cast<MStatic *>(static_cast<MObject *>(copy));
        other->m_Image.Assign(m_Image);
        other->m_Sound.Assign(m_Sound);
    }
    return true;
}

void MStatic::Bind(MIResources *resources)
{
    m_Image.Bind(resources);
    m_Sound.Bind(resources);
    MControl::Bind(resources);
}

void MStatic::ReplaceResource(MIResource *previous, MIResource *replacement)
{
    m_Image.ReplaceResource(previous, replacement);
    m_Sound.ReplaceResource(previous, replacement);
    MControl::ReplaceResource(previous, replacement);
}

bool MStatic::UsesResource(MIResource *resource)
{
    return m_Image.UsesResource(resource) || m_Sound.UsesResource(resource) || MControl::UsesResource(resource);
}

void MStatic::ResetResources()
{
    m_Image.Reset();
    MControl::ResetResources();
}

bool MStatic::GetPropertyInfo(int32_t index, MString *name, int32_t *type, int32_t *flags)
{
    if (!MControl::GetPropertyInfo(index, name, type, flags))
        return false;
    // Width and height come from the image while there is one.
    if (flags && (index == 3 || index == 4) && GetImage())
        *flags = 1;
    return true;
}

void MStatic::GetImageInfo(MResource2DInfo *out)
{
    if (!out)
        return;
    // Hands out the description alone, field by field; the player stays with m_Image.
    out->m_nClassID = m_Image.m_nClassID;
    out->m_Name = m_Image.m_Name;
    out->m_Range = m_Image.m_Range;
}

void MStatic::SetImageInfo(const MResource2DInfo *info)
{
    // A null info is ignored and does not clear the image.
    if (info)
        m_Image.Assign(*info);
}

MResourceInfo *MStatic::GetSoundInfo()
{
    // Points at the member itself, so it lasts no longer than the control, and a change made
    // through it changes the control's sound.
    return &m_Sound;
}

void MStatic::SetSoundInfo(const MResourceInfo *info)
{
    if (info)
        m_Sound.Assign(*info);
}
