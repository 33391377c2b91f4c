// The plain records carried inside marshalled bodies: as list elements, fixed arrays and nested
// fields. Each travels as its memory image, so the layout below is the wire format: fields at
// their natural alignment but at most 4 bytes, padding included, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace SBMSG
{
#pragma pack(push, 4)

// A calendar day.
struct WIRE_DATE
{
    uint8_t day;
    uint8_t month;
    // Two single bytes come first, so the year falls on offset 2 without padding. A year of 2000
    // (0x07D0) travels as D0 07.
    uint16_t year;
};

// The target of an attack or skill. typeTarget is a one-bit kind code: 1, 2, 4 or 8 for kinds of
// characters and monsters, 16 and 32 for map positions (idTarget 0).
struct ATTACK_TARGET
{
    int32_t typeTarget;
    int32_t idTarget;
    int32_t posX;
    int32_t posY;
};

// Nine 8-byte and nine 4-byte values give 72 + 36 = 108 bytes. With the natural 8-byte alignment
// of int64_t the size would be rounded up to 112, so the record must stay inside the pack(4)
// region.
struct CHAR_EQUIP_INFO
{
    int64_t curEquipPart[9];
    int32_t bGlintPart[9];
};

// Two parallel arrays, not an array of pairs: dexLevel[1] is at offset 4 and dexExp[1] at 20.
struct CHAR_WEAPON_DEX_INFO
{
    int32_t dexLevel[4];
    int32_t dexExp[4];
};

struct WEAPON_DEX_INFO
{
    int32_t dexLevel;
    int32_t dexExp;
    int32_t dexExpMax;
};

// The reinforce slots clear themselves, so a new equipment record starts with empty slots.
struct _CHAR_BEITEM_LIST
{
    int64_t idBeItem;
    int32_t typeBeItem;
    // The initializer leaves the struct trivially copyable, so WQWriteRaw and WQReadRaw still
    // accept it. The two fields above have none and stay indeterminate in a plain local until they
    // are set.
    uint8_t reinforceslot[20] = {};
};

// This record and the next three share one layout, a type and a count in 8 bytes, but they are
// separate types, so a change to one must be repeated in the others if they are to stay alike.
struct _CHAR_COITEM_LIST
{
    int32_t typeCoItem;
    int32_t countCoItem;
};

struct _CHAR_QUESTITEM_LIST
{
    int32_t typeQuestItem;
    int32_t countQuestItem;
};

struct _CHAR_ENITEM_LIST
{
    int32_t typeEnItem;
    int32_t countEnItem;
};

struct _CHAR_GLINTITEM_LIST
{
    int32_t typeGlintItem;
    int32_t countGlintItem;
};

// Holds 8 + 4 * 4 + 20 = 44 bytes; 8-byte alignment would make it 48 and shift every list element
// after the first.
struct _CHAR_GLINTITEM_LIST2
{
    int64_t idGlintItem;
    int32_t typeGlintItem;
    int32_t countGlintItem;
    int32_t bUse;
    int32_t remainTimeInSecond;
    uint8_t reinforceslot[20] = {};
};

struct _CHAR_GLINTITEM_EFFECT_LIST
{
    uint8_t effectType[4];
    int32_t remainTimeInSecond;
};

struct _CHAR_GLINTITEM_EFFECT_INFO
{
    int32_t bShowIdTag;
    uint8_t bgTypeIdTag[4];
    int32_t bShowPicket;
    // Plain bytes from offset 12 to the end at 88. The array has no alignment of its own, so wider
    // values in it should be copied out, not read through a cast pointer.
    uint8_t contents[76];
};

struct RANKING_IN_PLAYING
{
    int32_t idChar;
    // The 13 units of 2 bytes end at offset 30, and two padding bytes bring point to 32. The whole
    // array travels, however short the text is.
    char16_t name[13];
    int32_t point;
    uint8_t pointParam[64];
};

struct ITEM_MON_DEAD
{
    int32_t idItemSil;
    int32_t idBootyBox;
    int32_t cntItem;
};

struct SALE_ITEM
{
    int32_t idType;
    // At offset 4 only because of pack(4); naturally it would sit at 8 and the record would take
    // 16 bytes. The address may therefore not be a multiple of 8, so copy the value instead of
    // keeping an int64_t pointer to it.
    int64_t price;
};

struct CHAR_BRIEF_INFO
{
    int32_t idChar;
    // Holds 34 units, not the 13 of the names in RANK_INFO and PC_INFO: 4 + 68 = 72, where phone
    // follows without padding.
    char16_t name[34];
    int32_t phone;
};

// The fields take only 7 bytes, but three padding bytes follow team and two follow cntBonus, so
// list elements are 12 bytes apart.
struct EP_TEAM_RESULT_INFO
{
    uint8_t team;
    int32_t point;
    uint8_t rank;
    uint8_t cntBonus;
};

struct ROOM_INFO
{
    uint8_t snRoom[4];
    uint8_t status;
    // status ends at 5 and a char16_t needs an even offset, so one padding byte comes first. The
    // 42 bytes of the title then run from 6 to 48.
    char16_t title[21];
    int32_t idEpisodeType;
    // From here to clearRate eight single bytes fill offsets 52 to 59, so the floats start at 60.
    // A ninth byte would push them to 64.
    uint8_t cntMaxUser;
    uint8_t cntCurrentUser;
    uint8_t cntTeam;
    uint8_t bPassWord;
    uint8_t bPK;
    uint8_t bLimitMilk;
    uint8_t bWaiting;
    uint8_t clearRate;
    float scheduleCalorieEnter;
    float scheduleCalorieConsume;
};

struct RANK_INFO
{
    int32_t idChar;
    char16_t name[13];
    // gender and grade fill the two bytes after the 26-byte name that are padding in
    // RANKING_IN_PLAYING, so value still lands on 32.
    uint8_t gender;
    uint8_t grade;
    int32_t value;
};

struct PC_INFO
{
    int32_t idChar;
    char16_t name[13];
    uint8_t gender;
    uint8_t grade;
    // Up to here the layout is that of RANK_INFO. weapon and idTeam take offsets 32 and 33, and
    // two padding bytes follow before phone at 36.
    uint8_t weapon;
    uint8_t idTeam;
    int32_t phone;
    int32_t idPromotion;
};

struct PLAYER_HP_INFO
{
    int32_t idChar;
    int32_t hpCur;
    int32_t hpMax;
    int32_t grade;
};

struct EVENT_INFO
{
    int32_t eventSN;
    WIRE_DATE startDay;
    WIRE_DATE endDay;
    // The three texts follow each other without gaps: 12 + 50 = 62, 62 + 514 = 576, 576 + 68 =
    // 644. Changing one length moves everything behind it.
    char16_t name[25];
    char16_t desc[257];
    char16_t imageFile[34];
};

// The 8-byte price between two 4-byte fields gives 4 + 8 + 4 = 16 bytes; natural alignment would
// pad it to 24.
struct SALE_SKILL
{
    int32_t idAtk;
    int64_t price;
    int32_t bBuy;
};

// Three padding bytes follow idStatus. val is at 4 here but at 8 in STATUS_CHANGE_EFFECT, where
// dur comes first, so neither record can be read as the other.
struct PASSIVE_EFFECT
{
    uint8_t idStatus;
    int32_t val;
};

struct STATUS_CHANGE_EFFECT
{
    uint8_t idStatus;
    int32_t dur;
    int32_t val;
};

// Matches the first 8 bytes of STATUS_CHANGE_EFFECT, without val.
struct _3RD_STCHG_EFFECT
{
    uint8_t idStatus;
    int32_t dur;
};

struct EPISODE_INFO
{
    int32_t epTypeId;
    float defaultCalorieEnter;
    float defaultCalorieConsume;
    float eventScheduleRate;
};

struct LOCKER_INFO
{
    int32_t lockerID;
    // Held as eight single bytes, so code that wants a number from them has to copy them into one.
    uint8_t expireTime[8];
};

struct SCSWarpInfo
{
    int32_t id;
    float x;
    float y;
};

// One padding byte follows status. The widest field has 2 bytes, so the size is not rounded up to
// 8 and list elements are 6 bytes apart.
struct EPISODE_GUIDE_INFO
{
    uint8_t status;
    uint16_t lobby;
    uint16_t episode;
};

struct QUEST_GUIDE_INFO
{
    uint16_t idQuest;
};

// Takes 4 + 8 + 4 + 4 = 20 bytes, against 24 with natural alignment.
struct GLINT_PRODUCT
{
    int32_t productID;
    int64_t productPrice;
    int32_t dp_option; // an SBMSG::BPDO display option
    uint8_t priceType[4];
};

struct GLINT_HISTORY
{
    int32_t eventDate;
    uint8_t kind[12];
    int32_t glint;
    char16_t usage[102];
};

struct GLINT_PRODUCT_HISTORY
{
    int32_t idPresent;
    int32_t idProduct;
    char16_t nameChar[13];
    int32_t eventDate;
};

// The first 40 bytes repeat GLINT_PRODUCT_HISTORY field for field, including the two padding bytes
// after nameChar; memo adds 204.
struct GLINT_PRODUCT_PRESENT_BOX
{
    int32_t idPresent;
    int32_t idProduct;
    char16_t nameChar[13];
    int32_t eventDate;
    char16_t memo[102];
};

// Has the offsets of GLINT_PRODUCT_PRESENT_BOX up to the end of memo, with idTease in the place of
// idPresent, and appends phone at 244.
struct GLINT_TEASE_HISTORY
{
    int32_t idTease;
    int32_t idProduct;
    char16_t nameChar[13];
    int32_t eventDate;
    char16_t memo[102];
    int32_t phone;
};

struct HAIR_INFO
{
    int32_t idHair;
    int64_t vell;
};

struct WEAPON_FRAME
{
    int32_t skillID;
    int32_t frame;
};

// The wire item reference: head holds the item type id in bits 0 to 23 and the item kind in bits
// 24 to 31; value is the amount, the serial or (in its low word) the count, by kind.
struct ITEM_REF
{
    // Both parts are signed, so the id needs sign extension from bit 23: 0x02000005 is kind 2 with
    // id 5, while 0x01FFFFFF is kind 1 with id -1.
    int32_t head;  // bits 0-23 item type id (signed 24-bit), bits 24-31 item kind (signed 8-bit)
    int64_t value; // money amount, serial, or count in the low word by kind
};

#pragma pack(pop)

// The sizes and offsets are the wire format.
#define SBMSG_CHECK_SIZE(rec, size) static_assert(sizeof(rec) == (size), #rec " size")
// The # operator puts the record and field names into the message, so a failed build tells which
// field moved.
#define SBMSG_CHECK_AT(rec, field, at) static_assert(offsetof(rec, field) == (at), #rec "::" #field " offset")

// The first field of each record has no offset check, since it lies at 0 in any standard-layout
// struct. The offsets matter beside the size because swapping two fields of equal width leaves the
// size as it was.
SBMSG_CHECK_SIZE(WIRE_DATE, 4);
SBMSG_CHECK_AT(WIRE_DATE, month, 1);
SBMSG_CHECK_AT(WIRE_DATE, year, 2);
SBMSG_CHECK_SIZE(ATTACK_TARGET, 16);
SBMSG_CHECK_AT(ATTACK_TARGET, idTarget, 4);
SBMSG_CHECK_AT(ATTACK_TARGET, posX, 8);
SBMSG_CHECK_AT(ATTACK_TARGET, posY, 12);
SBMSG_CHECK_SIZE(CHAR_EQUIP_INFO, 108);
SBMSG_CHECK_AT(CHAR_EQUIP_INFO, bGlintPart, 72);
SBMSG_CHECK_SIZE(CHAR_WEAPON_DEX_INFO, 32);
SBMSG_CHECK_AT(CHAR_WEAPON_DEX_INFO, dexExp, 16);
SBMSG_CHECK_SIZE(WEAPON_DEX_INFO, 12);
SBMSG_CHECK_AT(WEAPON_DEX_INFO, dexExp, 4);
SBMSG_CHECK_AT(WEAPON_DEX_INFO, dexExpMax, 8);
SBMSG_CHECK_SIZE(_CHAR_BEITEM_LIST, 32);
SBMSG_CHECK_AT(_CHAR_BEITEM_LIST, typeBeItem, 8);
SBMSG_CHECK_AT(_CHAR_BEITEM_LIST, reinforceslot, 12);
SBMSG_CHECK_SIZE(_CHAR_COITEM_LIST, 8);
SBMSG_CHECK_AT(_CHAR_COITEM_LIST, countCoItem, 4);
SBMSG_CHECK_SIZE(_CHAR_QUESTITEM_LIST, 8);
SBMSG_CHECK_AT(_CHAR_QUESTITEM_LIST, countQuestItem, 4);
SBMSG_CHECK_SIZE(_CHAR_ENITEM_LIST, 8);
SBMSG_CHECK_AT(_CHAR_ENITEM_LIST, countEnItem, 4);
SBMSG_CHECK_SIZE(_CHAR_GLINTITEM_LIST, 8);
SBMSG_CHECK_AT(_CHAR_GLINTITEM_LIST, countGlintItem, 4);
SBMSG_CHECK_SIZE(_CHAR_GLINTITEM_LIST2, 44);
SBMSG_CHECK_AT(_CHAR_GLINTITEM_LIST2, typeGlintItem, 8);
SBMSG_CHECK_AT(_CHAR_GLINTITEM_LIST2, countGlintItem, 12);
SBMSG_CHECK_AT(_CHAR_GLINTITEM_LIST2, bUse, 16);
SBMSG_CHECK_AT(_CHAR_GLINTITEM_LIST2, remainTimeInSecond, 20);
SBMSG_CHECK_AT(_CHAR_GLINTITEM_LIST2, reinforceslot, 24);
SBMSG_CHECK_SIZE(_CHAR_GLINTITEM_EFFECT_LIST, 8);
SBMSG_CHECK_AT(_CHAR_GLINTITEM_EFFECT_LIST, remainTimeInSecond, 4);
SBMSG_CHECK_SIZE(_CHAR_GLINTITEM_EFFECT_INFO, 88);
SBMSG_CHECK_AT(_CHAR_GLINTITEM_EFFECT_INFO, bgTypeIdTag, 4);
SBMSG_CHECK_AT(_CHAR_GLINTITEM_EFFECT_INFO, bShowPicket, 8);
SBMSG_CHECK_AT(_CHAR_GLINTITEM_EFFECT_INFO, contents, 12);
SBMSG_CHECK_SIZE(RANKING_IN_PLAYING, 100);
SBMSG_CHECK_AT(RANKING_IN_PLAYING, name, 4);
SBMSG_CHECK_AT(RANKING_IN_PLAYING, point, 32);
SBMSG_CHECK_AT(RANKING_IN_PLAYING, pointParam, 36);
SBMSG_CHECK_SIZE(ITEM_MON_DEAD, 12);
SBMSG_CHECK_AT(ITEM_MON_DEAD, idBootyBox, 4);
SBMSG_CHECK_AT(ITEM_MON_DEAD, cntItem, 8);
SBMSG_CHECK_SIZE(SALE_ITEM, 12);
SBMSG_CHECK_AT(SALE_ITEM, price, 4);
SBMSG_CHECK_SIZE(CHAR_BRIEF_INFO, 76);
SBMSG_CHECK_AT(CHAR_BRIEF_INFO, name, 4);
SBMSG_CHECK_AT(CHAR_BRIEF_INFO, phone, 72);
SBMSG_CHECK_SIZE(EP_TEAM_RESULT_INFO, 12);
SBMSG_CHECK_AT(EP_TEAM_RESULT_INFO, point, 4);
SBMSG_CHECK_AT(EP_TEAM_RESULT_INFO, rank, 8);
SBMSG_CHECK_AT(EP_TEAM_RESULT_INFO, cntBonus, 9);
SBMSG_CHECK_SIZE(ROOM_INFO, 68);
SBMSG_CHECK_AT(ROOM_INFO, status, 4);
SBMSG_CHECK_AT(ROOM_INFO, title, 6);
SBMSG_CHECK_AT(ROOM_INFO, idEpisodeType, 48);
SBMSG_CHECK_AT(ROOM_INFO, cntMaxUser, 52);
SBMSG_CHECK_AT(ROOM_INFO, cntCurrentUser, 53);
SBMSG_CHECK_AT(ROOM_INFO, cntTeam, 54);
SBMSG_CHECK_AT(ROOM_INFO, bPassWord, 55);
SBMSG_CHECK_AT(ROOM_INFO, bPK, 56);
SBMSG_CHECK_AT(ROOM_INFO, bLimitMilk, 57);
SBMSG_CHECK_AT(ROOM_INFO, bWaiting, 58);
SBMSG_CHECK_AT(ROOM_INFO, clearRate, 59);
SBMSG_CHECK_AT(ROOM_INFO, scheduleCalorieEnter, 60);
SBMSG_CHECK_AT(ROOM_INFO, scheduleCalorieConsume, 64);
SBMSG_CHECK_SIZE(RANK_INFO, 36);
SBMSG_CHECK_AT(RANK_INFO, name, 4);
SBMSG_CHECK_AT(RANK_INFO, gender, 30);
SBMSG_CHECK_AT(RANK_INFO, grade, 31);
SBMSG_CHECK_AT(RANK_INFO, value, 32);
SBMSG_CHECK_SIZE(PC_INFO, 44);
SBMSG_CHECK_AT(PC_INFO, name, 4);
SBMSG_CHECK_AT(PC_INFO, gender, 30);
SBMSG_CHECK_AT(PC_INFO, grade, 31);
SBMSG_CHECK_AT(PC_INFO, weapon, 32);
SBMSG_CHECK_AT(PC_INFO, idTeam, 33);
SBMSG_CHECK_AT(PC_INFO, phone, 36);
SBMSG_CHECK_AT(PC_INFO, idPromotion, 40);
SBMSG_CHECK_SIZE(PLAYER_HP_INFO, 16);
SBMSG_CHECK_AT(PLAYER_HP_INFO, hpCur, 4);
SBMSG_CHECK_AT(PLAYER_HP_INFO, hpMax, 8);
SBMSG_CHECK_AT(PLAYER_HP_INFO, grade, 12);
SBMSG_CHECK_SIZE(EVENT_INFO, 644);
SBMSG_CHECK_AT(EVENT_INFO, startDay, 4);
SBMSG_CHECK_AT(EVENT_INFO, endDay, 8);
SBMSG_CHECK_AT(EVENT_INFO, name, 12);
SBMSG_CHECK_AT(EVENT_INFO, desc, 62);
SBMSG_CHECK_AT(EVENT_INFO, imageFile, 576);
SBMSG_CHECK_SIZE(SALE_SKILL, 16);
SBMSG_CHECK_AT(SALE_SKILL, price, 4);
SBMSG_CHECK_AT(SALE_SKILL, bBuy, 12);
SBMSG_CHECK_SIZE(PASSIVE_EFFECT, 8);
SBMSG_CHECK_AT(PASSIVE_EFFECT, val, 4);
SBMSG_CHECK_SIZE(STATUS_CHANGE_EFFECT, 12);
SBMSG_CHECK_AT(STATUS_CHANGE_EFFECT, dur, 4);
SBMSG_CHECK_AT(STATUS_CHANGE_EFFECT, val, 8);
SBMSG_CHECK_SIZE(_3RD_STCHG_EFFECT, 8);
SBMSG_CHECK_AT(_3RD_STCHG_EFFECT, dur, 4);
SBMSG_CHECK_SIZE(EPISODE_INFO, 16);
SBMSG_CHECK_AT(EPISODE_INFO, defaultCalorieEnter, 4);
SBMSG_CHECK_AT(EPISODE_INFO, defaultCalorieConsume, 8);
SBMSG_CHECK_AT(EPISODE_INFO, eventScheduleRate, 12);
SBMSG_CHECK_SIZE(LOCKER_INFO, 12);
SBMSG_CHECK_AT(LOCKER_INFO, expireTime, 4);
SBMSG_CHECK_SIZE(SCSWarpInfo, 12);
SBMSG_CHECK_AT(SCSWarpInfo, x, 4);
SBMSG_CHECK_AT(SCSWarpInfo, y, 8);
// This record and QUEST_GUIDE_INFO are the only ones whose size is not a multiple of 4, as their
// widest field has 2 bytes.
SBMSG_CHECK_SIZE(EPISODE_GUIDE_INFO, 6);
SBMSG_CHECK_AT(EPISODE_GUIDE_INFO, lobby, 2);
SBMSG_CHECK_AT(EPISODE_GUIDE_INFO, episode, 4);
SBMSG_CHECK_SIZE(QUEST_GUIDE_INFO, 2);
SBMSG_CHECK_SIZE(GLINT_PRODUCT, 20);
SBMSG_CHECK_AT(GLINT_PRODUCT, productPrice, 4);
SBMSG_CHECK_AT(GLINT_PRODUCT, dp_option, 12);
SBMSG_CHECK_AT(GLINT_PRODUCT, priceType, 16);
SBMSG_CHECK_SIZE(GLINT_HISTORY, 224);
SBMSG_CHECK_AT(GLINT_HISTORY, kind, 4);
SBMSG_CHECK_AT(GLINT_HISTORY, glint, 16);
SBMSG_CHECK_AT(GLINT_HISTORY, usage, 20);
SBMSG_CHECK_SIZE(GLINT_PRODUCT_HISTORY, 40);
SBMSG_CHECK_AT(GLINT_PRODUCT_HISTORY, idProduct, 4);
SBMSG_CHECK_AT(GLINT_PRODUCT_HISTORY, nameChar, 8);
SBMSG_CHECK_AT(GLINT_PRODUCT_HISTORY, eventDate, 36);
SBMSG_CHECK_SIZE(GLINT_PRODUCT_PRESENT_BOX, 244);
SBMSG_CHECK_AT(GLINT_PRODUCT_PRESENT_BOX, nameChar, 8);
SBMSG_CHECK_AT(GLINT_PRODUCT_PRESENT_BOX, eventDate, 36);
SBMSG_CHECK_AT(GLINT_PRODUCT_PRESENT_BOX, memo, 40);
SBMSG_CHECK_SIZE(GLINT_TEASE_HISTORY, 248);
SBMSG_CHECK_AT(GLINT_TEASE_HISTORY, nameChar, 8);
SBMSG_CHECK_AT(GLINT_TEASE_HISTORY, eventDate, 36);
SBMSG_CHECK_AT(GLINT_TEASE_HISTORY, memo, 40);
SBMSG_CHECK_AT(GLINT_TEASE_HISTORY, phone, 244);
SBMSG_CHECK_SIZE(HAIR_INFO, 12);
SBMSG_CHECK_AT(HAIR_INFO, vell, 4);
SBMSG_CHECK_SIZE(WEAPON_FRAME, 8);
SBMSG_CHECK_AT(WEAPON_FRAME, frame, 4);
// Without pack(4) the size would be 16 and value would sit at 8, so both checks would stop the
// build.
SBMSG_CHECK_SIZE(ITEM_REF, 12);
SBMSG_CHECK_AT(ITEM_REF, value, 4);

#undef SBMSG_CHECK_SIZE
#undef SBMSG_CHECK_AT
} // namespace SBMSG
