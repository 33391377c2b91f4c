/*
 * Shows a picture cut to the fraction value / maximum and keeps its direction of growth in a style
 * field instead of a member. The setters store what they are given without checking it, and Draw
 * decides on each call whether the pair can be shown. Only the value passes through the page
 * stream, so reading a page leaves the maximum as it was, 100 from the constructor unless SetMax
 * has changed it.
 */
#include "MProgressBar.h"

#include "MChunkHeader.h"
#include "MClassRecord.h"
#include "MDrawTarget.h"

#include <algorithm>

namespace
{
MObject *CreateProgressBar()
{
    return new MProgressBar;
}
} // namespace

MClassRecord MProgressBar::s_Class("MProgressBar", &MStatic::s_Class, CreateProgressBar, 0x02040000,
                                   MClassRecord::REGISTER_LATER);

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
    // The value's chunk goes first, then what MStatic writes; a failure in either gives -1,
    // otherwise the two sizes are added.
    const int32_t value = WriteChunk(stream, CHUNK_VALUE, &m_nValue, sizeof(m_nValue));
    if (value < 0)
        return -1;
    const int32_t rest = MStatic::WritePayload(stream);
    return rest < 0 ? -1 : value + rest;
}

void MProgressBar::Draw(MRenderer *renderer, const POINT *offset)
{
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
    // The test at the top makes the divisor positive and keeps f at or below 1; 25 of 100 gives
    // 0.25.
    const float f = static_cast<float>(m_nValue) / static_cast<float>(m_nMax);
    // Widths of page rectangles are taken in 64 bits, and a product is brought back into range.
    auto coord = [](float value) { return static_cast<int32_t>(std::clamp(value, -2147483648.0f, 2147483520.0f)); };
    const float width = static_cast<float>(int64_t(cut.right) - cut.left);
    const float height = static_cast<float>(int64_t(cut.bottom) - cut.top);
    switch (GetDirection())
    {
    // With a picture from 0 to 200 and f = 0.25, this keeps 0 to 50, while case 1 moves the left
    // edge to 200 - 50 = 150 and keeps the right one.
    case 0:
        cut.left = 0;
        cut.right = coord(static_cast<float>(cut.right) * f);
        break;
    case 1:
        cut.left = coord(static_cast<float>(cut.right) - width * f);
        break;
    case 2:
        cut.top = 0;
        cut.bottom = coord(static_cast<float>(cut.bottom) * f);
        break;
    default:
        cut.top = coord(static_cast<float>(cut.bottom) - height * f);
        break;
    }
    MDrawTarget(renderer).DrawImage(image, CoordAdd(m_Position.x, offset ? offset->x : 0),
                                    CoordAdd(m_Position.y, offset ? offset->y : 0), &cut);
    // Goes past MStatic::Draw, which would draw the whole image over the cut one.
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
    // Both bits are cleared first, or an earlier direction would mix with the new one: 1 set over
    // 2 would read as 3. Anything outside 1 to 3 leaves the field at 0.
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
