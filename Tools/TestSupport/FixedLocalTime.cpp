/*
 * Gives the platform layer a fake local time and takes it back with null.
 */
#include "TestSupport/FixedLocalTime.h"

#include "Platform/Base/WinNlsTesting.h"

FixedLocalTime::FixedLocalTime()
{
    // The day of the week stays 0, which is Sunday and fits the date.
    SYSTEMTIME t{};
    t.wYear = 2006;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = 15;
    t.wMinute = 4;
    t.wSecond = 5;
    PlatformSetFakeLocalTime(&t);
}

FixedLocalTime::~FixedLocalTime()
{
    PlatformSetFakeLocalTime(nullptr);
}
