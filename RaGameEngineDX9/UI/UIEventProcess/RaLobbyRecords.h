// The records the lobby and waiting-room processes build from the server's messages and hand to the
// user list and the lobby's room data, which copy them. Names and titles are narrow text of the
// system code page, converted within their wire fields.
#pragma once

#include <cstdint>

// A user of the lobby or the waiting room, from a wire PC_INFO.
struct RaROOMUSER
{
    int32_t idChar;
    char szName[65]; // at most 64 bytes
    int32_t nTeam;
    int32_t nWeapon;
    int32_t nGrade;
    int32_t bReady;  // 0 until the user says ready
    int32_t bShown;  // 1 from the start
    int32_t nGender; // the list's gender picture is nGender - 1
};

// A room of the lobby page (from a wire ROOM_INFO) or the waiting room the player is in (from
// MSG_WAIT_ROOM_INFO_NTF). The password is the protocol's own clear text: the holder keeps it only
// while the player is in the room and never logs it. The room data keeps at most 8 bytes of it.
struct RaROOMRECORD
{
    uint32_t snRoom;
    char szTitle[41];    // at most 40 bytes
    char szPassword[41]; // at most 40 bytes
    int32_t idEpisodeType;
    int32_t bSecret; // 1 when the room has a password
    int32_t cntTeam;
    int32_t clearRate; // percent
    int32_t nStatus;   // 1 open for joining; 2 when the lobby does not offer the room's episode
    int32_t cntMaxUser;
    int32_t cntCurrentUser;
    int32_t bWaiting;
    int32_t nLevelGap; // the episode's level minus the player's
    float fCalorieEnter;
    float fCalorieConsume;
};

// Zeroes bytes that held a password; the stores are not optimised away.
void RaWipeSecret(void *bytes, unsigned long size);
