/*
 * Answers timeGetTime with GetTickCount, so both read one clock.
 */
#include "MMSystem.h"

#include "WinBase.h"

DWORD timeGetTime()
{
    return GetTickCount();
}
