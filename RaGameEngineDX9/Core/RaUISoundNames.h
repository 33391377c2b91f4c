// The file names of the 29 UI sounds, by the index under which the UI plays them. The UI manager
// loads them through the sound manager when it starts and releases them when it stops.
#pragma once

inline constexpr int RA_UI_SOUND_COUNT = 29;

extern const char *const g_UISoundNames[RA_UI_SOUND_COUNT];
