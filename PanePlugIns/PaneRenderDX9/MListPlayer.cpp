/*
 * Plays the members of a list one after another, each as a frame shown for its own duration.
 * Advance gathers time in m_nTime and moves m_nFrame, and Follow then fetches the member that
 * drawing, hit tests and bounds use. The range's end is exclusive; stepping past either end wraps
 * around or stays at that end, and tells the callback.
 */
#include "MListPlayer.h"

#include "MHelpers.h"
#include "MPlayerCallback.h"
#include "MResource2DList.h"

#include <algorithm>

MListPlayer::MListPlayer(MResource2DList *list, const MPlayRange *range) : m_pList(list), m_Range(*range)
{
    static_cast<MIResource2D *>(m_pList)->AddRef();
    // The end is cut to the list's length before the start is clamped against it: for 4 frames, a
    // range with first 0, start 9 and end 10 becomes end 4 and start 3. range itself must not be
    // null.
    m_Range.end = std::min(m_Range.end, m_pList->GetFrameCount());
    m_Range.start = std::max(std::min(m_Range.start, m_Range.end - 1), m_Range.first);
    m_nFrame = m_Range.start;
    Follow();
}

MListPlayer::~MListPlayer()
{
    if (m_pCurrent)
        m_pCurrent->Release();
    static_cast<MIResource2D *>(m_pList)->Release();
}

int32_t MListPlayer::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MListPlayer::Release()
{
    return MUnknown::Release();
}

bool MListPlayer::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_PLAYER)
        return Answer(static_cast<MIPlayer *>(this), out);
    return false;
}

MIResource2D *MListPlayer::GetResource()
{
    MIResource2D *resource = m_pList;
    resource->AddRef();
    return resource;
}

void MListPlayer::SetCallback(MIUnknown *callback)
{
    m_pCallback = callback;
}

void MListPlayer::SetRange(const MPlayRange *range)
{
    // Kept as given; the member follows at the next frame change.
    if (range)
        m_Range = *range;
}

void MListPlayer::SetFrame(int32_t frame)
{
    // first wins over the end, so an empty range gives first rather than an index before it.
    m_nFrame = std::max(std::min(frame, m_Range.end - 1), m_Range.first);
    Follow();
}

int32_t MListPlayer::GetFrame()
{
    return m_nFrame;
}

int32_t MListPlayer::GetEndFrame()
{
    return m_Range.end;
}

void MListPlayer::SetLoop(bool loop)
{
    m_Range.loop = loop ? 1 : 0;
}

void MListPlayer::SetPlaying(int32_t state)
{
    m_nState = state;
}

void MListPlayer::Reserved11()
{
}

void MListPlayer::Advance(int32_t ms)
{
    if (m_nState != 1)
        return;
    const bool forward = ms > 0;
    // Time is gathered as a positive amount in both directions; the sign of ms only picks the way
    // to step.
    m_nTime += forward ? ms : -ms;
    // A member without a positive duration holds the animation where it is.
    int32_t duration = 0;
    while (m_pCurrent && (duration = m_pCurrent->GetDuration()) > 0 && duration <= m_nTime)
    {
        // Time left over carries to the next member: from zero, 250 ms over members of 100 ms each
        // moves two frames and keeps 50 ms.
        m_nTime -= duration;
        const int32_t last = m_Range.end > 0 ? m_Range.end - 1 : 0;
        if (forward && ++m_nFrame >= m_Range.end)
        {
            m_nFrame = Looping() ? m_Range.first : last;
            Notify();
        }
        else if (!forward && --m_nFrame < m_Range.first)
        {
            m_nFrame = Looping() ? last : m_Range.first;
            Notify();
        }
        Follow();
    }
}

void MListPlayer::Draw(MRenderer *renderer, const POINT *position, const RECT *source)
{
    if (!m_pCurrent || !position)
        return;
    const POINT at = {MCoordSub(position->x, m_pList->GetOrigin().x), MCoordSub(position->y, m_pList->GetOrigin().y)};
    m_pCurrent->Draw(renderer, &at, source);
}

bool MListPlayer::HitTest(const POINT *pt)
{
    if (!m_pCurrent || !pt)
        return false;
    const POINT at = {MCoordSub(pt->x, m_pList->GetOrigin().x), MCoordSub(pt->y, m_pList->GetOrigin().y)};
    return m_pCurrent->HitTest(&at);
}

void MListPlayer::GetBounds(RECT *out)
{
    if (!out)
        return;
    *out = {0, 0, 0, 0};
    if (!m_pCurrent)
        return;
    m_pCurrent->GetBounds(out);
    // Draw shifts the member by the list's origin, so its bounds move by the same amount.
    const POINT &origin = m_pList->GetOrigin();
    *out = {MCoordSub(out->left, origin.x), MCoordSub(out->top, origin.y), MCoordSub(out->right, origin.x),
            MCoordSub(out->bottom, origin.y)};
}

void MListPlayer::Follow()
{
    MIResource2D *member = m_pList->MemberAt(m_nFrame);
    // The new member gets its reference before the old one is released, since both can be the same
    // object. A frame without a member leaves m_pCurrent null, and nothing is drawn.
    if (member)
        member->AddRef();
    if (m_pCurrent)
        m_pCurrent->Release();
    m_pCurrent = member;
}

void MListPlayer::Notify()
{
    // The kit's callbacks take the call in their slot 3; the player holds no reference on it.
    if (m_pCallback)
        static_cast<MPlayerCallback *>(m_pCallback)->OnPlayerEvent();
}
