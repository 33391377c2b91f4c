/*
 * Accepts every call and records nothing, so callers can report balance events without asking
 * whether logging is on. RaNewGameBalanceMgr makes it when the switch is absent.
 */
#include "RaCGameBalanceNull.h"

int RaCGameBalanceNull::Init()
{
    return 1;
}

void RaCGameBalanceNull::Finish()
{
}

void RaCGameBalanceNull::BeginEntry(int32_t, int32_t)
{
}

void RaCGameBalanceNull::EndPeriod()
{
}

void RaCGameBalanceNull::StartTimer()
{
}

void RaCGameBalanceNull::StopTimer()
{
}

void RaCGameBalanceNull::CountItem(int32_t)
{
}

void RaCGameBalanceNull::AddDamage(int32_t)
{
}

void RaCGameBalanceNull::AddCount()
{
}

void RaCGameBalanceNull::Reset()
{
}

void RaCGameBalanceNull::WriteLog()
{
}
