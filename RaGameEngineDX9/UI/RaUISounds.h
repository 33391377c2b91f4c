// The UI sound table: the 29 sounds the windows play by index, made with the engine's sound
// manager when the UI manager starts and released when it finishes. A slot stays empty when the
// sound manager gives no sound for its file; playing an empty slot does nothing.
#pragma once

#include "RaUISoundNames.h"

class QxISoundMgr;

// Each slot from the sound manager (kept, not owned) by its file name.
void LoadUISounds(QxISoundMgr *soundMgr);
// Stops and releases every sound through the manager that made it, and empties the slots.
void UnloadUISounds();
// Stops the slot's sound and plays it again once; index 0 to 28.
void PlayUISound(int index);
// Whether the slot holds a sound.
bool HasUISound(int index);
