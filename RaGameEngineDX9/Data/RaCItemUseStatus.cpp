/*
 * Runs the timed lock on item actions: SetUseStatus stores both flags and starts the timer, and
 * Action, called as time passes, clears them once more than 0.2 seconds have gone by.
 */
#include "RaCItemUseStatus.h"

namespace
{
constexpr float LOCK_SECONDS = 0.2f;
} // namespace

const KoCRTClass RaCItemUseStatus::rtClass = {"RaCItemUseStatus", 9, static_cast<int32_t>(sizeof(RaCItemUseStatus)),
                                              &QxCObject::rtClass};

RaCItemUseStatus::RaCItemUseStatus() : m_bUsing(0), m_bHold(0)
{
}

RaCItemUseStatus::~RaCItemUseStatus() = default;

const KoCRTClass *RaCItemUseStatus::GetRTClass() const
{
    return &rtClass;
}

int RaCItemUseStatus::GetClassType()
{
    return 9;
}

void RaCItemUseStatus::Action(float elapsedSeconds)
{
    QxCObject::Action(elapsedSeconds);
    // While held, the timer is not consulted, so the lock can outlast 0.2 seconds.
    if (m_bHold)
        return;
    if (m_Timer.GetTime() > LOCK_SECONDS)
    {
        m_Timer.Stop();
        m_Timer.Reset();
        SetUseStatus(0, 0);
    }
}

void RaCItemUseStatus::SetUseStatus(uint8_t bUsing, uint8_t bHold)
{
    m_bUsing = bUsing;
    m_bHold = bHold;
    if (!bHold && bUsing)
        m_Timer.Start();
}
