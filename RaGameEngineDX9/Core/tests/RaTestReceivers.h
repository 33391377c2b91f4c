// The core tests' receiver table: every manager id from -4 to -20 reaches the object a test puts
// into g_TestReceivers (null: the manager does not exist); -4 gets the whole message through
// g_pfnTestWholeMsg when a test sets it.
#pragma once

#include "RaReceivers.h"

extern QxIObject *g_TestReceivers[21]; // by minus the id
extern int (*g_pfnTestWholeMsg)(QxMESSAGE *msg, DWORD_PTR &result);
