// The motion state tables of the character classes as data: each row is one transition (state,
// motion command, next state) of the state machine a character's constructor builds; a row whose
// command is 0 only makes the state exist (a state without transitions keeps the machine there,
// where a missing one would stop it). Every table starts in state 1.
#pragma once

#include <cstdint>

struct RaCharacterStateRow
{
    int32_t nState;
    int32_t nInput; // the motion command; 0: the state alone
    int32_t nOutput;
};

// Avatars (class types 29 to 32), monsters (33) and NPCs (34).
extern const RaCharacterStateRow g_AvatarStateRows[];
extern const int g_AvatarStateRowCount;
extern const RaCharacterStateRow g_MonsterStateRows[];
extern const int g_MonsterStateRowCount;
extern const RaCharacterStateRow g_NPCStateRows[];
extern const int g_NPCStateRowCount;
