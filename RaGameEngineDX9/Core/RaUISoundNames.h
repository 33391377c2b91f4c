// The file names of the 29 UI sounds, by the index under which the UI plays them. The UI manager
// loads them through the sound manager when it starts and releases them when it stops.
#pragma once

inline constexpr int RA_UI_SOUND_COUNT = 29;

// The sounds by the index the windows play them under, each named after its file in g_UISoundNames
// (the phone's keys 1 to 9 and 0 in that order).
enum RaUISound : int
{
    UI_SOUND_OPEN = 0,
    UI_SOUND_CLOSE = 1,
    UI_SOUND_OK = 2,
    UI_SOUND_CANCEL = 3,
    UI_SOUND_MINIMIZE = 4,
    UI_SOUND_EQUIP = 5,
    UI_SOUND_SELL = 6,
    UI_SOUND_ITEM_DROP = 7,
    UI_SOUND_ITEM_EAT = 8,
    UI_SOUND_PHONE_BELL = 9,
    UI_SOUND_PHONE_DIAL_1 = 10,
    UI_SOUND_PHONE_DIAL_2 = 11,
    UI_SOUND_PHONE_DIAL_3 = 12,
    UI_SOUND_PHONE_DIAL_4 = 13,
    UI_SOUND_PHONE_DIAL_5 = 14,
    UI_SOUND_PHONE_DIAL_6 = 15,
    UI_SOUND_PHONE_DIAL_7 = 16,
    UI_SOUND_PHONE_DIAL_8 = 17,
    UI_SOUND_PHONE_DIAL_9 = 18,
    UI_SOUND_PHONE_DIAL_0 = 19,
    UI_SOUND_CHEER = 20,
    UI_SOUND_BOO = 21,
    UI_SOUND_PAGE_UP = 22,
    UI_SOUND_PAGE_DOWN = 23,
    UI_SOUND_LEVEL_UP = 24,
    UI_SOUND_ITEM_MOVE = 25,
    UI_SOUND_ITEM_BOX = 26,
    UI_SOUND_EVENT_TRIGGER = 27,
    UI_SOUND_UPGRADE_FAIL = 28,
};
static_assert(UI_SOUND_UPGRADE_FAIL + 1 == RA_UI_SOUND_COUNT);

extern const char *const g_UISoundNames[RA_UI_SOUND_COUNT];
