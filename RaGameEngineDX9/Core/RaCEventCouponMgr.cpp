/*
 * A one-shot timer. ResetEventCoupon starts it, SetLimit gives its length, and Action adds each
 * frame's time until the limit is reached, then posts the message and stops.
 */
#include "RaCEventCouponMgr.h"

const KoCRTClass RaCEventCouponMgr::rtClass = {"RaCEventCouponMgr", 68, static_cast<int32_t>(sizeof(RaCEventCouponMgr)),
                                               nullptr};

namespace
{
enum
{
    UI_MANAGER = -7,
    MSG_EVENT_COUPON = 354
};
} // namespace

RaCEventCouponMgr::RaCEventCouponMgr() : m_fElapsed(0.0f), m_fLimit(0.0f), m_bRunning(0)
{
}

const KoCRTClass *RaCEventCouponMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCEventCouponMgr::GetClassType()
{
    return rtClass.m_nClassType;
}

int RaCEventCouponMgr::Init()
{
    m_fElapsed = 0.0f;
    m_bRunning = 0;
    return 1;
}

void RaCEventCouponMgr::Finish()
{
}

void RaCEventCouponMgr::Action(float elapsedSeconds)
{
    if (!m_bRunning)
        return;
    m_fElapsed += elapsedSeconds;
    // With a limit of 10, a frame that takes the sum from 9.9 to 10.1 fires. A limit still at 0
    // fires on the next frame, so SetLimit must come before it.
    if (m_fElapsed >= m_fLimit)
    {
        PostMsg(UI_MANAGER, MSG_EVENT_COUPON, 1, DWORD_PTR{0}, DWORD_PTR{0});
        m_bRunning = 0;
    }
}

void RaCEventCouponMgr::ResetEventCoupon()
{
    m_fElapsed = 0.0f;
    m_fLimit = 0.0f;
    m_bRunning = 1;
}

void RaCEventCouponMgr::SetLimit(float seconds)
{
    // Does not touch the elapsed time, so changing it during a countdown moves the end only.
    m_fLimit = seconds;
}

float RaCEventCouponMgr::GetLimit() const
{
    return m_fLimit;
}

float RaCEventCouponMgr::GetElapsed() const
{
    return m_fElapsed;
}

int RaCEventCouponMgr::IsRunning() const
{
    return m_bRunning;
}
