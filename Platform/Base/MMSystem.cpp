/*
 * Gives the multimedia time by passing on GetTickCount's value unchanged.
 */
#include "Platform/Base/MMSystem.h"

#include "Platform/Base/WinBase.h"

DWORD timeGetTime()
{
    return GetTickCount();
}
