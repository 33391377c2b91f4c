// The events that make characters come and go in the world, each playing its effect on the
// character: another player's character appears or leaves, a monster is born, an object is moved
// by a trigger.
#pragma once

#include "RaCCharAppear.h"
#include "RaCCharDisappear.h"
#include "RaCSpawn.h"
#include "RaCUpdatePosition.h"
