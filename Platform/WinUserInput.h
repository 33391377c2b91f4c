// Mouse settings of the Windows user interface.
#pragma once

#include "WinTypes.h"

// The longest time in milliseconds between the clicks of a double click; 500 until set.
UINT GetDoubleClickTime();
// 0 restores the default of 500.
BOOL SetDoubleClickTime(UINT milliseconds);
