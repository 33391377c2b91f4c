// The render messages between a game object and its render-side twin in the 3D scene library,
// sent through SendMsgToRdr (message, parameter, first value, second value): a character's (and
// those of the game's other objects that ask about a character's model), then the small scene
// objects', which mostly pass an engine message's values on to their twin. One table for both sides: the game sends
// these numbers and the twin answers them. Result words are set to 0 by the sender before the call; a message the twin
// does not know changes nothing.
#pragma once

enum VaRENDERMSG : int
{
    RDR_BOUNDS = 4,              // (0, VaBoundingVol* to fill, 0): world corners and sphere radius of the model
    RDR_MARK_POSITION = 5,       // (1 show / 0 hide, const VaVector3* position, 0): the battle mark over the model
    RDR_PICK = 6,                // (0, float* t, const VaVector3 ray[2] origin and direction): t > 0 on a hit
    RDR_LOAD = 14,               // (0, 0, 0): load the model
    RDR_RELEASE = 16,            // (0, 0, 0): release the model
    RDR_BATCH = 18,              // (1 opens / 0 closes, 0, 0): a batch of model changes
    RDR_SET_UP = 19,             // (kind, value, 0): model set-up
    RDR_STANCE = 20,             // (stance, 0, 0); the continue screen's movie sends (0, 0, 0) before its pose
    RDR_MOTION = 21,             // (motion, values passed through): play a motion (VaRENDERMOTION among them)
    RDR_STANCE_2 = 22,           // (stance, 0, 0): the player's avatar's own stance
    RDR_MOTION_2 = 23,           // (motion, values passed through): play a second-layer motion
    RDR_STOP = 24,               // (0, 0, 0): a motion was queued in the character's place; a walk stops
    RDR_VIEW_ENTERED = 25,       // (0, 0, 0): the character came into view
    RDR_FIND_PATH = 26,          // (0, int32_t* ok, const VaVector3* target): nonzero when a walk is accepted
    RDR_MOTION_MAP = 27,         // (5, const char* path, 0): the motion map's file
    RDR_WEAPON = 28,             // (weapon animation index, 0, 0)
    RDR_WEAPON_SET = 29,         // (weapon animation set index, 0, 0)
    RDR_PLACE = 30,              // (0, const VaVector3* position, 0)
    RDR_FACE_ANGLE = 31,         // (0, const float* angle about the vertical axis, 0): 0 faces +z
    RDR_TURN = 32,               // (0, parameter node of type 3 with the direction, 0)
    RDR_CAN_SIT = 34,            // (7 chair / 8 floor, int32_t* ok, const VaVector3* position or null)
    RDR_CHECK_POINT = 35,        // (0, const VaVector3* point, int32_t* ok): the point is a usable walk target
    RDR_CHECK_POINT_EX = 36,     // (value, const VaVector3* point, int32_t* ok): the same with a value
    RDR_POINT = 37,              // (0, VaVector3* target, int32_t* path index); answers nonzero while walking
    RDR_POINT_V = 38,            // (0, VaVector3* point, va_list* holding the int index); answers 0 for none
    RDR_MOTION_MAP_REFRESH = 42, // (on, value, 0)
    RDR_ITEM = 43,               // (operation, value, item block*): an item model put on, taken off or worn
    RDR_HAIR = 44,               // (operation, hair type, value)
    RDR_PASSED = 45,             // (values passed through from the character's engine message)
    RDR_MOVE_SPEED = 46,         // (1, 2, const float* factor)
    RDR_BONE = 49,               // (bone, VaMatrix4* to fill, 0): world matrix of the bone (2: the hands)
    RDR_MATERIAL = 50,           // (0, VaCMaterial*, 0)
    RDR_EXPRESSION = 51,         // (expression, value, 0)
    RDR_FACE_MODEL = 52,         // (face type, 2, 1 or 0): the continue screens pass the avatar's face on
    RDR_SKIN = 53,               // (skin type, 0, 0)
    RDR_GENDER_SHOWN = 55,       // (1, 0, 0)
    RDR_SWORD_TAIL_1 = 57,       // the weapon trail: engine messages 260 to 264 passed on as 57 to 61
    RDR_SWORD_TAIL_2 = 58,
    RDR_SWORD_TAIL_3 = 59,
    RDR_SWORD_TAIL_4 = 60,
    RDR_SWORD_TAIL_5 = 61,
    RDR_ITEM_TAIL = 62,     // the item trail: engine message 147 passed on
    RDR_MOVE_ARROW = 63,    // (0, values passed through): the movement arrow's engine message 98
    RDR_PASSED_AVATAR = 67, // (values passed through from the avatar's engine message)
    RDR_UI_AVATAR_1 = 68,   // the avatar drawn in the user interface: engine message 236 passed on
    RDR_UI_AVATAR_2 = 69,   // and 237
    RDR_SKYDOME = 76,       // the sky dome: engine message 79 passed on
    RDR_TEAM = 84,          // (0, 0, 0)
    RDR_PARAMETERS = 86,    // (0, 0, 0): the title's, mist's or logo's parameters changed; the twin reads them
    RDR_FRAME_BAR = 87,     // the frame bar: engine message 317 passed on
    RDR_CLEARED = 88,       // (0, 0, 0): the avatar's information was cleared
    RDR_TEXTS = 89,         // (0, 0, 0): the texts over the character (name, title, guild) changed
    RDR_HIT = 91,           // (0, 0, 0): a monster took damage from the player's avatar
    RDR_STATE_92 = 92,      // (0, 0, 0): a state notice of the player's avatar, passed on
    RDR_GENDER = 93,        // (gender, 0, 0)
    RDR_DANCE_MACHINE = 94, // the dance machine: engine message 344 passed on
    RDR_PREVIEW_HAIR = 95,  // (hair type, 0, 0): the hair shop's preview
};

// Motions the game plays with RDR_MOTION outside the motion state machine's queue.
enum VaRENDERMOTION : int
{
    RDR_MOTION_POSE = 104,    // the continue screen's movie: the avatar stands posed
    RDR_MOTION_DELETED = 117, // the continue screen: the character is being deleted
    RDR_MOTION_JOIN = 118,    // the continue screen: the player starts with the character
};
