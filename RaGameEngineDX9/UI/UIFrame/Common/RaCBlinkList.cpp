/*
 * Keeps the markers now blinking in a list of plain pointers, so that one per-frame call moves all
 * their animations on. A marker must be taken out before it is destroyed, or the next step would
 * use a dangling pointer.
 */
#include "RaCBlinkList.h"

#include "MIPlayer.h"
#include "MStatic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void RaCBlinkList::Set(MStatic *marker, bool on)
{
    MIPlayer *image = marker ? marker->GetImage() : nullptr;
    if (!image)
        return;
    marker->Show(on);
    const auto found = std::find(m_Markers.begin(), m_Markers.end(), marker);
    if (on)
    {
        if (found == m_Markers.end())
            m_Markers.push_back(marker);
        image->SetLoop(true);
        image->SetPlaying(1);
    }
    else
    {
        if (found != m_Markers.end())
            m_Markers.erase(found);
        image->SetPlaying(0);
    }
}

void RaCBlinkList::Stop()
{
    for (MStatic *marker : m_Markers)
        if (MIPlayer *image = marker->GetImage())
            image->SetPlaying(0);
    m_Markers.clear();
}

void RaCBlinkList::Forget()
{
    m_Markers.clear();
}

int RaCBlinkList::WholeMilliseconds(float seconds)
{
    // Truncated; a time beyond 32 bits is bounded.
    const float ms = seconds * 1000.0f;
    // 0.0169 s becomes 16.9 and then 16. The bound is the largest float below 2^31, so the cast
    // cannot overflow, and NaN is caught first because clamping would let it through.
    return std::isnan(ms) ? 0 : static_cast<int32_t>(std::clamp(ms, -2147483520.0f, 2147483520.0f));
}

void RaCBlinkList::Advance(float seconds)
{
    const int step = WholeMilliseconds(seconds);
    for (MStatic *marker : m_Markers)
        if (MIPlayer *image = marker->GetImage())
            image->Advance(step);
}

size_t RaCBlinkList::GetCount() const
{
    return m_Markers.size();
}
