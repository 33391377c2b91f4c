// Test hook of the registry of class records, implemented beside it: a test that registers a
// record of its own takes it out again, so that the test run once more finds it unregistered, as a
// program starts. Only tests include this.
#pragma once

#include "ArCObject.h"

// Takes the record out of the registry; nothing when it is not registered.
void ClassForget(const ArCRuntimeClass *record);
