/*
 * Holds three integers that go from -1 to 0 when Init runs and hands them out by index; no method
 * here writes them after that, and the event and frame hooks have empty bodies.
 */
#include "RaCGamePlayMgr.h"

const KoCRTClass RaCGamePlayMgr::rtClass = {"RaCGamePlayMgr", 67, static_cast<int32_t>(sizeof(RaCGamePlayMgr)),
                                            nullptr};

// Unset (-1) until Init, which the engine runs on everything it creates.
RaCGamePlayMgr::RaCGamePlayMgr() : m_nPlayValue1(-1), m_nPlayValue2(-1), m_nPlayValue3(-1)
{
}

const KoCRTClass *RaCGamePlayMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCGamePlayMgr::GetClassType()
{
    return rtClass.m_nClassType;
}

int RaCGamePlayMgr::Init()
{
    m_nPlayValue1 = 0;
    m_nPlayValue2 = 0;
    m_nPlayValue3 = 0;
    return 1;
}

void RaCGamePlayMgr::Finish()
{
}

void RaCGamePlayMgr::Action(float)
{
}

void RaCGamePlayMgr::OnPlayEvent()
{
}

void RaCGamePlayMgr::OnLeavePlay()
{
}

int RaCGamePlayMgr::GetPlayValue(int index) const
{
    switch (index)
    {
    case 0:
        return m_nPlayValue1;
    case 1:
        return m_nPlayValue2;
    case 2:
        return m_nPlayValue3;
    // An index outside 0 to 2 reads as 0, the same as a value Init has cleared.
    default:
        return 0;
    }
}
