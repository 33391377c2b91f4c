// Test hooks of WinBase.h, implemented beside its calls: a clock that moves only when told to, and
// a sink that receives the debugger output instead of standard error. Only tests include this.
#pragma once

#include "Platform/Base/WinBase.h"

#include <cstdint>

// While the fake clock is on, the tick count and the performance counter read a clock that moves
// only when told to (so timing logic can be tested without waiting).
void PlatformUseFakeClock(bool on);
void PlatformAdvanceFakeClock(uint64_t nanoseconds);

// Text for the debugger goes to the sink instead of standard error; null restores standard error.
typedef void (*PlatformDebugSink)(const char *text, void *context);
void PlatformSetDebugSink(PlatformDebugSink sink, void *context);
// The sink in place (null: standard error), so that it can be put back.
void PlatformGetDebugSink(PlatformDebugSink *sink, void **context);
