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

// The event classes that engine messages to the event manager make, in the order in which their
// pools are made and their registrations entered: the engine message number and the class's type
// id. Every number makes one class; the other five classes are bases or single static objects.
struct RaEVENTREGROW
{
    int nMsg;
    int nKind;
};

inline constexpr int RA_EVENT_REG_COUNT = 70;

// clang-format off
inline constexpr RaEVENTREGROW RA_EVENT_REGISTRATIONS[RA_EVENT_REG_COUNT] = {
    {24, RaEventTypeID("RaCInitEvent")},
    {75, RaEventTypeID("RaCPicking")},
    {151, RaEventTypeID("RaCPosCorrectNTF")},
    {153, RaEventTypeID("RaCOtherMove")},
    {98, RaEventTypeID("RaCMyMove")},
    {342, RaEventTypeID("RaCMyGoEvent")},
    {103, RaEventTypeID("RaCMyStop")},
    {154, RaEventTypeID("RaCDie")},
    {112, RaEventTypeID("RaCRevival")},
    {95, RaEventTypeID("RaCSpawn")},
    {90, RaEventTypeID("RaCUpdatePosition")},
    {157, RaEventTypeID("RaCCharAppear")},
    {158, RaEventTypeID("RaCCharDisappear")},
    {160, RaEventTypeID("RaCUseItemResult")},
    {330, RaEventTypeID("RaCGlintItemShopEvent")},
    {331, RaEventTypeID("RaCGlintItemEffectEvent")},
    {339, RaEventTypeID("RaCAuctionEvent")},
    {340, RaEventTypeID("RaCLockerEvent")},
    {159, RaEventTypeID("RaCUpdateGaugeInfo")},
    {185, RaEventTypeID("RaCUpdateItem")},
    {186, RaEventTypeID("RaCUpdateCharState")},
    {189, RaEventTypeID("RaCTimeInfoEvent")},
    {190, RaEventTypeID("RaCCharStateEvent")},
    {155, RaEventTypeID("RaCMyCharInfoNTF")},
    {156, RaEventTypeID("RaCFieldLoadingStart")},
    {143, RaEventTypeID("RaCReceiveChatMsg")},
    {144, RaEventTypeID("RaCSendChatMsg")},
    {343, RaEventTypeID("RaCShowOtherCharInfoEvent")},
    {134, RaEventTypeID("RaCMySkillProcess")},
    {135, RaEventTypeID("RaCOtherSkillProcess")},
    {165, RaEventTypeID("RaCWarpANS")},
    {166, RaEventTypeID("RaCWarpResultNTF")},
    {167, RaEventTypeID("RaCTriggerActionNTF")},
    {168, RaEventTypeID("RaCDestroyObject")},
    {86, RaEventTypeID("RaCPlayedRTMovie")},
    {163, RaEventTypeID("RaCNPCInfoEvent")},
    {161, RaEventTypeID("RaCTradeWithNPC")},
    {162, RaEventTypeID("RaCNPCDialogEvent")},
    {171, RaEventTypeID("RaCEpisodeInfo")},
    {188, RaEventTypeID("RaCRankingInfoEvent")},
    {172, RaEventTypeID("RaCEpisodeResult")},
    {169, RaEventTypeID("RaCFieldInfoDone")},
    {174, RaEventTypeID("RaCLobbyEvent")},
    {176, RaEventTypeID("RaCWaitRoomEvent")},
    {178, RaEventTypeID("RaCAttractionJoinEvent")},
    {179, RaEventTypeID("RaCTradeEvent")},
    {180, RaEventTypeID("RaCLoginEvent")},
    {184, RaEventTypeID("RaCReturnLogin")},
    {209, RaEventTypeID("RaCServerDisconnected")},
    {181, RaEventTypeID("RaCQuestEvent")},
    {182, RaEventTypeID("RaCGradeUpEvent")},
    {183, RaEventTypeID("RaCSchoolEvent")},
    {170, RaEventTypeID("RaCSchoolInfo")},
    {191, RaEventTypeID("RaCCharacterEffectEvent")},
    {193, RaEventTypeID("RaCJoinCMSEvent")},
    {194, RaEventTypeID("RaCFriendEvent")},
    {195, RaEventTypeID("RaCPhoneEvent")},
    {196, RaEventTypeID("RaCMemoEvent")},
    {197, RaEventTypeID("RaCNameCardEvent")},
    {203, RaEventTypeID("RaCGuildEvent")},
    {192, RaEventTypeID("RaCTitleEvent")},
    {198, RaEventTypeID("RaCEnchantBeItemEvent")},
    {199, RaEventTypeID("RaCNewspaperEvent")},
    {200, RaEventTypeID("RaCEscapeEvent")},
    {201, RaEventTypeID("RaCObjectEvent")},
    {204, RaEventTypeID("RaCAOIEvent")},
    {349, RaEventTypeID("RaCMyBoxNumAssign")},
    {351, RaEventTypeID("RaCNPCEventCoupon")},
    {205, RaEventTypeID("RaCItemInfoEvent")},
    {364, RaEventTypeID("RaCHFieldEvent")},
};
// clang-format on

// Every row names a class of the table above, and no number twice.
constexpr bool RaEventRegistrationsAreWhole()
{
    for (int i = 0; i < RA_EVENT_REG_COUNT; ++i)
    {
        if (RA_EVENT_REGISTRATIONS[i].nKind < 0)
            return false;
        for (int j = 0; j < i; ++j)
            if (RA_EVENT_REGISTRATIONS[j].nMsg == RA_EVENT_REGISTRATIONS[i].nMsg)
                return false;
    }
    return true;
}
static_assert(RaEventRegistrationsAreWhole());
