// Test hooks of the sound manager, implemented beside its cross-fade: how the fade thread sleeps
// between its steps and how it is started, so a test can step a fade without waiting. Only tests
// include this.
#pragma once

#include "QxCSoundMgrMiles.h"

// The starter returns 0 when no thread could be made. Null brings back Sleep and a detached
// thread.
typedef void (*QxFadeSleepProc)(DWORD milliseconds);
typedef int (*QxFadeThreadStarter)(void (*run)(void *argument), void *argument);
void QxSetFadeHooks(QxFadeSleepProc sleep, QxFadeThreadStarter starter);
