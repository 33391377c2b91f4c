// The role values of the skill library: whose position, motion or material an entry of a skill
// means. The game tests them only through the five functions below and writes its own tag (0x100,
// 0x200, 0x400) and target flags (the low six bits) back into a role it was given, so the bits of
// our own lie above those six and the functions never look at them.
#pragma once

#include <cstdint>

enum : uint16_t
{
    RSROLE_ACTOR = 0x0100,        // the one who performs the skill
    RSROLE_TARGET = 0x0200,       // the main target
    RSROLE_OTHER = 0x0400,        // every other target, expanded by the game's bridge
    RSROLE_WORLD = 0x0800,        // a place in the world, at the actor
    RSROLE_ACTIVEOBJECT = 0x1000, // the object shows its head-up information when hit
    RSROLE_ALL = RSROLE_ACTOR | RSROLE_TARGET | RSROLE_OTHER | RSROLE_WORLD | RSROLE_ACTIVEOBJECT,
};

int IsActor(uint16_t role);
int IsTarget(uint16_t role);
int IsWorld(uint16_t role);
int IsOther(uint16_t role);
bool IsActiveObject(uint16_t role);
