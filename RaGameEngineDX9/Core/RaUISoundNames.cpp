/*
 * Holds the constant table that turns a UI sound index into a wave file name, a RaUISound value
 * serving directly as the subscript.
 */
#include "RaUISoundNames.h"

// Order is the only tie to RaUISound: UI_SOUND_PHONE_DIAL_0 is 19 and so picks
// "etc_phone1_dialing_0.wav", after key 9 at 18. A name too many fails to compile, but one too few
// leaves a null pointer at the end. The header's extern declaration gives this const array
// external linkage.
const char *const g_UISoundNames[RA_UI_SOUND_COUNT] = {
    "etc_interface_open.wav",     // 0
    "etc_interface_close.wav",    // 1
    "etc_interface_ok.wav",       // 2
    "etc_interface_cancel.wav",   // 3
    "etc_interface_minimize.wav", // 4
    "etc_interface_equip.wav",    // 5
    "etc_interface_sell.wav",     // 6
    "etc_item_drop.wav",          // 7
    "etc_item_eat.wav",           // 8
    "etc_phone1_bell.wav",        // 9
    "etc_phone1_dialing_1.wav",   // 10
    "etc_phone1_dialing_2.wav",   // 11
    "etc_phone1_dialing_3.wav",   // 12
    "etc_phone1_dialing_4.wav",   // 13
    "etc_phone1_dialing_5.wav",   // 14
    "etc_phone1_dialing_6.wav",   // 15
    "etc_phone1_dialing_7.wav",   // 16
    "etc_phone1_dialing_8.wav",   // 17
    "etc_phone1_dialing_9.wav",   // 18
    "etc_phone1_dialing_0.wav",   // 19
    "episode_cheer.wav",          // 20
    "episode_boo.wav",            // 21
    "etc_webboard_pageup.wav",    // 22
    "etc_webboard_pagedown.wav",  // 23
    "etc_levelup.wav",            // 24
    "etc_interface_itemmove.wav", // 25
    "etc_interface_itembox.wav",  // 26
    "etc_event_trigger1.wav",     // 27
    "etc_weaponup_fail2.wav",     // 28
};
