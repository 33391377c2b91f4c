// The game's event classes in the order that numbers them: an event class's type id is its
// position here and its name the text beside it. One table, so the ids never depend on the order
// in which the library's sources are initialised; the event classes take their ids from it.
#pragma once

#include <string_view>

inline constexpr int RA_EVENT_CLASS_COUNT = 75;

inline constexpr const char *RA_EVENT_CLASS_NAMES[RA_EVENT_CLASS_COUNT] = {
    "RaCEvent",                  // 0
    "RaCSkillProcess",           // 1
    "RaCMySkillProcess",         // 2
    "RaCOtherSkillProcess",      // 3
    "RaCJoinCMSEvent",           // 4
    "RaCFriendEvent",            // 5
    "RaCPhoneEvent",             // 6
    "RaCMemoEvent",              // 7
    "RaCNameCardEvent",          // 8
    "RaCNewspaperEvent",         // 9
    "RaCGuildEvent",             // 10
    "RaCEffectEvent",            // 11
    "RaCDie",                    // 12
    "RaCRevival",                // 13
    "RaCSpawn",                  // 14
    "RaCUpdatePosition",         // 15
    "RaCCharAppear",             // 16
    "RaCCharDisappear",          // 17
    "RaCEpisodeInfo",            // 18
    "RaCRankingInfoEvent",       // 19
    "RaCEpisodeResult",          // 20
    "RaCAttractionJoinEvent",    // 21
    "RaCMyBoxNumAssign",         // 22
    "RaCUseItemResult",          // 23
    "RaCGlintItemShopEvent",     // 24
    "RaCGlintItemEffectEvent",   // 25
    "RaCAuctionEvent",           // 26
    "RaCUpdateGaugeInfo",        // 27
    "RaCUpdateItem",             // 28
    "RaCUpdateCharState",        // 29
    "RaCTimeInfoEvent",          // 30
    "RaCCharStateEvent",         // 31
    "RaCCharacterEffectEvent",   // 32
    "RaCTitleEvent",             // 33
    "RaCEnchantBeItemEvent",     // 34
    "RaCEscapeEvent",            // 35
    "RaCAOIEvent",               // 36
    "RaCLockerEvent",            // 37
    "RaCItemInfoEvent",          // 38
    "RaCHFieldEvent",            // 39
    "RaCLoadMapEvent",           // 40
    "RaCFieldLoadingStart",      // 41
    "RaCFieldInfoDone",          // 42
    "RaCLobbyEvent",             // 43
    "RaCWaitRoomEvent",          // 44
    "RaCLoginEvent",             // 45
    "RaCReturnLogin",            // 46
    "RaCServerDisconnected",     // 47
    "RaCPosCorrectNTF",          // 48
    "RaCOtherMove",              // 49
    "RaCMyMove",                 // 50
    "RaCMyGoEvent",              // 51
    "RaCMyStop",                 // 52
    "RaCNPCInfoEvent",           // 53
    "RaCTradeWithNPC",           // 54
    "RaCNPCDialogEvent",         // 55
    "RaCNPCEventCoupon",         // 56
    "RaCObjectEvent",            // 57
    "RaCQuestEvent",             // 58
    "RaCGradeUpEvent",           // 59
    "RaCInitEvent",              // 60
    "RaCPicking",                // 61
    "RaCMyCharInfoNTF",          // 62
    "RaCReceiveChatMsg",         // 63
    "RaCSendChatMsg",            // 64
    "RaCMyAvatarCreateEvent",    // 65
    "RaCShowOtherCharInfoEvent", // 66
    "RaCSchoolEvent",            // 67
    "RaCSchoolInfo",             // 68
    "RaCTradeEvent",             // 69
    "RaCTriggerActionNTF",       // 70
    "RaCDestroyObject",          // 71
    "RaCPlayedRTMovie",          // 72
    "RaCWarpANS",                // 73
    "RaCWarpResultNTF",          // 74
};

// The type id of the event class of that name; -1 for a name that is not an event class.
constexpr int RaEventTypeID(std::string_view className)
{
    for (int id = 0; id < RA_EVENT_CLASS_COUNT; ++id)
    {
        if (className == RA_EVENT_CLASS_NAMES[id])
            return id;
    }
    return -1;
}

// The name of the event class with that type id; null outside the table.
constexpr const char *RaEventClassName(int typeId)
{
    return typeId >= 0 && typeId < RA_EVENT_CLASS_COUNT ? RA_EVENT_CLASS_NAMES[typeId] : nullptr;
}
