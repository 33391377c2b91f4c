// RaSTARTUPCALL: the engine's start-up calls into classes of the game library's later folders - the
// data tables' loading, the UI manager's initialisation and the skill manager's two set-up calls.
// The core cannot name those classes, so the library defines the table beside the factory's kinds
// and hands it to the core with RaSetStartUpCalls at load (the core's tests give their own). A call
// without a row fails its start-up step as a failing call would.
#pragma once

#include <cstdint>

class RaCGameEngine;

// The calls, in the order the start-up makes them.
enum RASTARTUP_CALL
{
    RASTARTUP_END = 0, // ends the table
    RASTARTUP_ITEMDB,
    RASTARTUP_MONSTERDB,
    RASTARTUP_NPCDB,
    RASTARTUP_ENVDB,
    RASTARTUP_QUESTDB,
    RASTARTUP_GLINTPRODUCTDB,
    RASTARTUP_UIMGR_INIT,          // with the engine's 3D library, its sound manager and the flag 0
    RASTARTUP_SKILLMGR_SETVANE3D3, // with the engine's 3D library; the result is ignored
    RASTARTUP_SKILLMGR_DISKPLAYER, // the skill manager's InitDiskPlayer; the result is ignored
};

// Non-zero on success.
typedef int (*RaSTARTUPFN)(RaCGameEngine &engine);

struct RaSTARTUPCALL
{
    int32_t nCall; // RASTARTUP_CALL
    RaSTARTUPFN pfnCall;
};

// The table, ended by a row of RASTARTUP_END; null until the library sets it.
extern const RaSTARTUPCALL *g_pRaStartUpCalls;
void RaSetStartUpCalls(const RaSTARTUPCALL *table);
// The row's function for the call; null when the table has none.
RaSTARTUPFN RaFindStartUpCall(int call);
