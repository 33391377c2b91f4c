/*
 * Shows a value as a share of a maximum by drawing only part of the bar's image. Draw turns value
 * and maximum into a fraction and cuts the rectangle along the direction, which is kept in the
 * style bits and not in a field. The value has a chunk of its own, written ahead of what MStatic
 * writes; the maximum gets none here.
 */
#include "MProgressBar.h"

#include "MChunkHeader.h"
#include "MClassRecord.h"

namespace
{
MObject *CreateProgressBar()
{
    return new MProgressBar;
}
} // namespace

MClassRecord MProgressBar::s_Class("MProgressBar", &MStatic::s_Class, CreateProgressBar, 0x02040000,
                                   MClassRecord::REGISTER_LATER);

// Value and maximum start equal, so a new bar draws full.
MProgressBar::MProgressBar() : m_nValue(100), m_nMax(100)
{
}

int32_t MProgressBar::AddRef()
{
    return MStatic::AddRef();
}

int32_t MProgressBar::Release()
{
    return MStatic::Release();
}

bool MProgressBar::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MStatic::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_PROGRESS)
        return Answer(static_cast<MIProgress *>(this), out);
    return false;
}

const MClassRecord *MProgressBar::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MProgressBar::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    if (header->classId != CHUNK_VALUE)
        return MStatic::OnUnknownChunk(header, stream);
    return ReadProperty(header, stream, &m_nValue, sizeof(m_nValue));
}

int32_t MProgressBar::WritePayload(MFileDescriptorStream *stream)
{
    const int32_t value = WriteChunk(stream, CHUNK_VALUE, &m_nValue, sizeof(m_nValue));
    if (value < 0)
        return -1;
    // Returns the bytes of both parts together, or -1 as soon as either fails.
    const int32_t rest = MStatic::WritePayload(stream);
    return rest < 0 ? -1 : value + rest;
}

void MProgressBar::Draw(MRenderer *renderer, const POINT *offset)
{
    // A value above the maximum draws nothing, not even the children; the second test also keeps
    // the division below from a zero maximum.
    if (m_nValue > m_nMax || m_nMax <= 0)
        return;
    MIPlayer *image = GetImage();
    if (!image)
    {
        MStatic::Draw(renderer, offset);
        return;
    }
    RECT cut = {0, 0, 0, 0};
    GetRect(&cut);
    // With value 25 and maximum 100, f is 0.25; the examples below use it on a rectangle 200 wide
    // and 40 high starting at 0, 0.
    const float f = static_cast<float>(m_nValue) / static_cast<float>(m_nMax);
    switch (GetDirection())
    {
    // Grows rightwards from 0: right becomes 50.
    case 0:
        cut.left = 0;
        cut.right = static_cast<int32_t>(static_cast<float>(cut.right) * f);
        break;
    // Grows leftwards from a fixed right edge: left becomes 200 - 200 * 0.25 = 150.
    case 1:
        cut.left = static_cast<int32_t>(static_cast<float>(cut.right) - static_cast<float>(cut.right - cut.left) * f);
        break;
    // Grows downwards from 0: bottom becomes 10.
    case 2:
        cut.top = 0;
        cut.bottom = static_cast<int32_t>(static_cast<float>(cut.bottom) * f);
        break;
    // Grows upwards from a fixed bottom edge: top becomes 40 - 40 * 0.25 = 30.
    default:
        cut.top = static_cast<int32_t>(static_cast<float>(cut.bottom) - static_cast<float>(cut.bottom - cut.top) * f);
        break;
    }
    const POINT at = {CoordAdd(m_Position.x, offset ? offset->x : 0), CoordAdd(m_Position.y, offset ? offset->y : 0)};
    image->Draw(renderer, &at, &cut);
    // Calls MBase2D directly, since MStatic::Draw is the path for a bar without an image.
    MBase2D::Draw(renderer, offset);
}

int32_t MProgressBar::GetValue()
{
    return m_nValue;
}

void MProgressBar::SetValue(int32_t value)
{
    m_nValue = value;
}

int32_t MProgressBar::GetMax()
{
    return m_nMax;
}

void MProgressBar::SetMax(int32_t max)
{
    m_nMax = max;
}

void MProgressBar::SetDirection(uint32_t direction)
{
    // The old bits must go first: setting direction 2 over direction 1 would otherwise leave both
    // bits on, which reads as 3. Zero and anything above 3 leave the field clear, which is
    // direction 0.
    SetStyle(STYLE_DIRECTION, false);
    if (direction >= 1 && direction <= 3)
        SetStyle(direction << 20, true);
}

uint32_t MProgressBar::GetDirection()
{
    for (uint32_t d = 1; d <= 3; ++d)
        if (TestStyleValue(STYLE_DIRECTION, d << 20))
            return d;
    return 0;
}
