// RaRECEIVER: the engine's table of the game's managers by their negative receiver ids. The
// managers live in every folder of the game library, so the library defines the table beside its
// class table and hands it to the core with RaSetReceivers at load (the core's tests give their
// own). A row finds its manager when a message comes; null means the manager does not exist.
#pragma once

#include "QxMESSAGE.h"

#include <cstdint>

class QxIObject;

struct RaRECEIVER
{
    int32_t nID;
    // The manager's handler as an engine object, or null while it does not exist.
    QxIObject *(*pfnFind)();
    // Instead of pfnFind, for a manager that takes the whole message: 0 while it does not exist,
    // else 1 with its answer in result.
    int (*pfnWholeMsg)(QxMESSAGE *msg, DWORD_PTR &result);
};

// The table, ended by a row of id 0; null until the library sets it.
extern const RaRECEIVER *g_pRaReceivers;
void RaSetReceivers(const RaRECEIVER *table);
