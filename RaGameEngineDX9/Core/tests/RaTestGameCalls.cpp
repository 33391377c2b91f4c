// The API's calls into later classes, as the core's tests fill them: empty, so every later
// object is absent, unless a test sets an entry (and clears it again).
#include "RaGameCalls.h"

RaGAMECALLS g_RaGameCalls = {};
