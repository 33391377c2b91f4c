// The player's own avatar in an engine that records the engine and render messages, with the real
// hot keys, event coupon manager, inventory and locker, item, skill, reward, title and text tables
// written by the tests, recorders in the table of calls into later classes and received messages
// made with the protocol's classes: its set-up from the login answer and the character
// information, the UI object slots, the stat record's server updates, the HP, charge points,
// special gauge, potions and state values.
#include "RaCMyAvatar.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCEventCouponMgr.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaIGameBalanceMgr.h"
#include "RaSkillTestUtil.h"
#include "RaSvrEventClasses.h"

#include "DecryptManager.h"
#include "Platform/Base/WinBaseTesting.h"
#include "SbTableWriter.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
// Keeps neither value1 nor value2, since a pointer passed in them need not outlive the call.
struct Rdr
{
    int msg;
    int param;
    int itemType; // render 43: the item model's type
};

// Adds a record of render messages to the base engine. SendMsgToRdr is const, so the record has to
// be mutable. It keeps growing until a test clears it, which is why some tests empty m_Rdr before
// the step they watch.
class MyAvatarEngine : public RaSkillTestEngine
{
  public:
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        // value2 is read as an item model for message 43 with value1 0 and a pointer present. In
        // other messages it can be something else and must not be dereferenced, so they get type
        // 0.
        const int itemType =
            msg == 43 && value1 == 0 && value2 ? reinterpret_cast<const RaSItemModelInfo *>(value2)->nItemType : 0;
        m_Rdr.push_back({msg, param, itemType});
        return 0;
    }
    // Filters by message number and keeps the order of arrival: message 51 with param 7 becomes
    // the text 51/7.
    std::vector<std::string> Trace(std::vector<int> only) const
    {
        std::vector<std::string> out;
        for (const Rdr &r : m_Rdr)
            if (std::find(only.begin(), only.end(), r.msg) != only.end())
                out.push_back(std::to_string(r.msg) + "/" + std::to_string(r.param));
        return out;
    }
    mutable std::vector<Rdr> m_Rdr;
};

// The damage the avatar reports to the game-balance statistics.
class BalanceRecorder : public RaIGameBalanceMgr
{
  public:
    void BeginEntry(int32_t, int32_t) override
    {
    }
    void EndPeriod() override
    {
    }
    void StartTimer() override
    {
    }
    void StopTimer() override
    {
    }
    void CountItem(int32_t) override
    {
    }
    // Appends the amount as given, so a test sees both the order and the size of the reports; the
    // other overrides are empty and leave no trace.
    void AddDamage(int32_t amount) override
    {
        m_Damage.push_back(amount);
    }
    void AddCount() override
    {
    }
    void Reset() override
    {
    }
    void WriteLog() override
    {
    }
    std::vector<int32_t> m_Damage;
};

// Opens protected parts of the avatar to the tests. The using lines expose the live members, so a
// test can change them as well as read them, without the avatar's own checks.
class TestMyAvatar : public RaCMyAvatar
{
  public:
    using RaCMyAvatar::m_HPRecovery;
    using RaCMyAvatar::m_PassiveStatEffects;
    using RaCMyAvatar::m_StatEffects;
    using RaCMyAvatar::m_UsingGlintEffects;
    using RaCMyAvatar::m_UsingGlintParts;
    int CanAttack() const
    {
        return m_CanAttack;
    }
    int CanMove() const
    {
        return m_CanMove;
    }
    int NoCentre() const
    {
        return m_bNoCentre;
    }
    // Writes the charge points directly, without the gauge reset, the game detail and the help
    // page that go with UpdateCP, so a test can choose its starting value.
    void SetCP(int cp)
    {
        m_AvatarInfo.chargePoint = cp;
    }
    void SetRewardType(int type)
    {
        SetSpRewardType(type);
    }
};

// A received message's body starts out as the wire's zeros.
template <class T> void Zero(T &message)
{
    // The assignment goes through the Body base class, so the parts of the message outside the
    // body keep what the constructor gave them.
    static_cast<typename T::Traits::Body &>(message) = typename T::Traits::Body{};
}

// The recorders in the table of calls into later classes.
struct Calls
{
    // Holds the slots as they stand now: a second set replaces the pointer and a clear removes the
    // key, so an empty map means that nothing is published.
    std::map<int, const void *> slots;
    std::vector<int> cleared;
    std::vector<std::string> chat;
    int statChecks = 0;
    std::vector<int32_t> shopFlags;
};
// The call table takes plain function pointers, whose lambdas can't capture the fixture, so the
// recorders reach the running test's Calls through this global. It is set in SetUp and null again
// after TearDown.
Calls *g_Calls = nullptr;

// The 32-bit fields of the stat record, without the padding before the skill lists.
constexpr size_t SCALAR_BYTES = offsetof(RaMYAVATARINFO, dexInfo) + sizeof(RaMYAVATARINFO::dexInfo);

// Turns the written rows into a plain table and loads it under the file name that belongs to the
// table number. A failed ASSERT returns from this helper alone: SetUp goes on, although the test
// is already marked as failed.
void LoadTable(int table, SbTableWriter &w)
{
    const std::string plain = w.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
}

// Skills 501 (level 2) and 502 (level 3) of weapon category 2, 601 of category 4, 700 without a
// description; belongings 100 (a hat), 110 (a sword of category 2) and 160 (a costume of slot 6); special reward 6
// (attack +3); titles 7 (active while equipped) and 9; texts of the red lines.
class RaCMyAvatarTest : public ::testing::Test
{
  protected:
    // The order counts. The recorders come first because the avatar's Init already publishes UI
    // slots, the tables have to be there before a message looks up skills, items or titles, and
    // the other managers join the engine before the avatar does.
    void SetUp() override
    {
        g_Calls = &m_Calls;
        g_RaGameCalls.pfnSetUIObjectSlot = [](int slot, int, const void *p) { g_Calls->slots[slot] = p; };
        g_RaGameCalls.pfnClearUIObjectSlot = [](int slot) {
            g_Calls->slots.erase(slot);
            g_Calls->cleared.push_back(slot);
        };
        // Appends the colour as text, so one string comparison covers both the wording and the red
        // of a line.
        g_RaGameCalls.pfnAddChatMsgToAllLogs = [](const char *text, DWORD color) {
            g_Calls->chat.push_back(std::string(text) + (color == 0xFF0000 ? " (red)" : ""));
        };
        g_RaGameCalls.pfnCheckStatConditions = [] { ++g_Calls->statChecks; };
        // The flags arrive as a pointer to seven values, so they are copied during the call; a
        // later call replaces them.
        g_RaGameCalls.pfnSetGlintShopFlags = [](const int32_t flags[7]) {
            g_Calls->shopFlags.assign(flags, flags + 7);
        };

        g_RaCItemDB.Reload();
        SbTableWriter commons, params, belongings, rewards;
        // The first number is the description id that the skill rows point to, the last the weapon
        // category: 50 stands for category 2 and 60 for category 4.
        commons.AddInt(50).AddCharString("blade").AddWordString(u"b").AddWordString(u"").AddInt(0).AddInt(2).EndRow();
        commons.AddInt(60).AddCharString("spirit").AddWordString(u"s").AddWordString(u"").AddInt(0).AddInt(4).EndRow();
        // Rows of skill id, description id and level. Skill 700 names description 99, which has no
        // row, so no weapon category can be found for it and it stays out of the skill lists.
        for (auto [skill, desc, level] : {std::tuple{501, 50, 2}, {502, 50, 3}, {601, 60, 1}, {700, 99, 1}})
        {
            params.AddInt(skill).AddInt(desc);
            for (int value : {0, 0, 0, level, 0, 0, 0})
                params.AddInt(value);
            params.AddFloat(1.0f).AddWordString(u"").AddInt(1).EndRow();
        }
        // The mask has the bit of the slot that an item fits: 0x4 is 1 << 2 for the sword, and
        // 0x40 is 1 << 6 for the costume.
        for (auto [id, mask, category, type] : {std::tuple{100, 0x1, 0, 0}, {110, 0x4, 2, 21}, {160, 0x40, 0, 0}})
        {
            belongings.AddInt(id).AddCharString("item").AddWordString(u"item").AddWordString(u"");
            for (int value : {0, 0, mask, 7, category, 0, 0, 0, type, 0, 0, 5, 0})
                belongings.AddInt(value);
            belongings.EndRow();
        }
        SbTableWriter consumables, quests, enchants, glints;
        consumables.AddInt(300).AddCharString("c").AddWordString(u"c").AddWordString(u"").AddWordString(u"");
        consumables.AddInt(0).AddInt(0).AddInt(0).AddInt(0).EndRow();
        quests.AddInt(400).AddCharString("q").AddWordString(u"q").AddWordString(u"").EndRow();
        enchants.AddInt(500).AddCharString("e").AddWordString(u"e").AddWordString(u"").AddWordString(u"");
        enchants.AddInt(0).AddInt(0).AddInt(0).EndRow();
        glints.AddInt(1050).AddCharString("g").AddWordString(u"g").AddWordString(u"");
        for (int value : {0, 0, 0, 0, 0, 0, 0, 0, 10001, 0, 0})
            glints.AddInt(value);
        glints.EndRow();
        LoadTable(RaCItemDB::TABLE_CONSUMABLES, consumables);
        LoadTable(RaCItemDB::TABLE_QUEST_ITEMS, quests);
        LoadTable(RaCItemDB::TABLE_ENCHANT_ITEMS, enchants);
        LoadTable(RaCItemDB::TABLE_GLINT_ITEMS, glints);
        // Reward 6 has type 2 and value 3. The character information brings the id and the
        // remaining time but not the value, so the avatar has to take the 3 from this row.
        rewards.AddInt(6).AddInt(2).AddInt(3).AddInt(10).AddWordString(u"r").EndRow();
        LoadTable(RaCItemDB::TABLE_SKL_COMMONS, commons);
        LoadTable(RaCItemDB::TABLE_SKILL_PARAMS, params);
        LoadTable(RaCItemDB::TABLE_BELONGINGS, belongings);
        LoadTable(RaCItemDB::TABLE_SPECIAL_REWARDS, rewards);

        SbTableWriter titles;
        // The last column is 1 for title 7, whose active bit counts while it is equipped, and 0
        // for title 9, which is active without being worn.
        titles.AddInt(7).AddWordString(u"Hero").AddWordString(u"").AddWordString(u"").AddInt(1).EndRow();
        titles.AddInt(9).AddWordString(u"Nine").AddWordString(u"").AddWordString(u"").AddInt(0).EndRow();
        const std::string plain = titles.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, m_Info.LoadRows(RaCAvatarInfoMgr::TABLE_TITLE, bytes,
                                     RaCAvatarInfoMgr::GetFileName(RaCAvatarInfoMgr::TABLE_TITLE)));

        SbTableWriter texts;
        // The skill results and weapon names sit in the second text column, the two patterns in
        // the first. $1 and $2 are filled in by the avatar, so 7201 with Ari and 21 gives the line
        // Ari reached 21.
        for (auto [id, first, second] : {std::tuple{7134, u"", u"learned"},
                                         {7135, u"", u"no points"},
                                         {7136, u"", u"no grade"},
                                         {7137, u"", u"no money"},
                                         {7139, u"", u"failed"},
                                         {7140, u"", u"Blade"},
                                         {7141, u"", u"Glorb"},
                                         {7144, u"$1 dexterity $2", u""},
                                         {7201, u"$1 reached $2", u""}})
            texts.AddInt(id).AddWordString(u"").AddWordString(first).AddWordString(second).EndRow();
        const std::string textPlain = texts.GetPlain();
        DecryptManager textBytes;
        ASSERT_EQ(1, textBytes.ReadPlainData(textPlain.data(), static_cast<uint32_t>(textPlain.size())));
        g_LocaleString.Clear();
        ASSERT_EQ(1, g_LocaleString.LoadTable(textBytes, 0, "_L.clt"));

        // The fixture hands these objects to the engine and deletes none of them itself; its own
        // pointers are there to reach them in the tests.
        m_HotKeys = new RaCHotKeyMgr;
        m_Engine.Add(m_HotKeys);
        m_Coupons = new RaCEventCouponMgr;
        m_Engine.Add(m_Coupons);
        m_Balance = new BalanceRecorder;
        m_Engine.Add(m_Balance);
        m_pAvatar = new TestMyAvatar;
        m_Engine.Add(m_pAvatar);
        m_pAvatar->Init();
    }
    void TearDown() override
    {
        // The table is emptied before g_Calls becomes null, so a recorder can't be called through
        // it without its Calls.
        g_RaGameCalls = RaGAMECALLS{};
        g_Calls = nullptr;
        g_LocaleString.Clear();
        g_RaCItemDB.Reload();
        // Game details 10 and 6 outlive the avatar: the reward test sets the first and UpdateCP
        // the second. Resetting them here, with the clock, also works when a test stopped at an
        // ASSERT.
        SetGameDetail(10, 0);
        SetGameDetail(6, 0);
        PlatformUseFakeClock(false);
    }
    DWORD_PTR Msg(int msg, int param, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0)
    {
        return m_pAvatar->MessageProc(-4, msg, param, value1, value2);
    }
    // The message is converted to its base RaCSvrEventBase before it becomes a number. A number
    // carries no type, so the receiver can do no pointer adjustment, and the address has to be
    // that of the base part already.
    template <class T> DWORD_PTR Server(int msg, const T &message, int param = 0, DWORD_PTR value2 = 0)
    {
        return Msg(msg, param, reinterpret_cast<DWORD_PTR>(static_cast<const RaCSvrEventBase *>(&message)), value2);
    }
    // A full character: every list, a premium part in use, the hot keys of four weapon categories,
    // quests {0, 7, 0, 9, 3}, title 7 remembered, HP 80 of 100.
    void FillCharacter(RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF &info)
    {
        SBMSG::CHAR_PLAY_INFO &p = info.playinfo;
        p.idChar = 4242;
        std::memcpy(p.name, u"Mina", sizeof(u"Mina"));
        p.gender = 2;
        p.phone = 77;
        p.hpCur = 80;
        p.hpMax = 100;
        p.moneyHand = 5000;
        p.atk = 11;
        p.evasion = 12;
        p.chargePoint = 2;
        p.level = 9;
        p.grade = 3;
        p.typeFace = 4;
        // The set-up closes the gaps and keeps the order of the other ids, so the record ends up
        // with {7, 9, 3, 0, 0}.
        const int32_t quests[5] = {0, 7, 0, 9, 3};
        std::memcpy(p.idQuests, quests, sizeof(quests));
        p.titleGetVec[0] = 0x80 | 0x02; // titles 7 and 1
        p.titleActiveVec[0] = 0x80;     // 7, active only while equipped
        // Title n is bit n % 8 of byte n / 8, so 0x02 in byte 1 is title 8 + 1 = 9, just as 0x80
        // in byte 0 is title 7.
        p.titleActiveVec[1] = 0x02;     // 9
        p.equipedTitle = 7;
        // The array counts from weapon category 1, so index 1 belongs to category 2: level 3 with
        // 980 of 1000 experience.
        p.dexInfo[1] = {3, 980, 1000};
        // Skill 501 goes to list 1 for category 2 and 601 to list 3 for category 4; 700 is dropped
        // for want of a description.
        p.vecSkillList.assign({501, 601, 700});
        // Slots name their item by serial, so an item with this serial has to be in vecBeItem
        // below for the sword to be worn.
        p.equipInfo.curEquipPart[2] = 0x100000002LL; // the sword
        p.equipInfo.curEquipPart[5] = 0x100000002LL; // the same serial twice is worn once
        p.hot_itemCate[0] = 3;
        p.hot_itemSN[0] = 300;
        // The value tells its page and key, page * 1000 + i: key 9 of page 3 must show 3008.
        // Mixed-up pages or an index that is off by one become visible this way.
        for (int i = 0; i < 9; ++i)
        {
            p.hot_skillBlade[i] = 1000 + i;
            p.hot_skillGlorb[i] = 2000 + i;
            p.hot_skillMura[i] = 3000 + i;
            p.hot_skillSpirit[i] = 4000 + i;
        }
        SBMSG::_CHAR_BEITEM_LIST sword{};
        sword.idBeItem = 0x100000002LL;
        sword.typeBeItem = 110;
        info.vecBeItem.push_back(sword);
        info.vecCoItem.push_back({300, 4});
        info.vecQuestItem.push_back({400, 1});
        info.vecEnItem.push_back({500, 2});
        SBMSG::_CHAR_GLINTITEM_LIST2 wing{};
        // The upper 32 bits of the serial are 7 and the lower ones 9; the part in use is checked
        // for both halves.
        wing.idGlintItem = 0x700000009LL;
        // The type is packed: the top byte 105 is the inventory page, and the lower 24 bits give
        // 1050, the id in the item table.
        wing.typeGlintItem = (105 << 24) | 1050;
        wing.countGlintItem = 1;
        wing.bUse = 1;
        wing.remainTimeInSecond = 90;
        info.vecGlintItem2.push_back(wing);
        SBMSG::_CHAR_GLINTITEM_EFFECT_LIST effect{};
        // effectType is an array in the message, so the number's bytes are copied in rather than
        // assigned.
        const int32_t type = 4200;
        std::memcpy(effect.effectType, &type, sizeof(type));
        effect.remainTimeInSecond = 30;
        info.vecGlintItemEffect.push_back(effect);
        info.bGlintPresent = 1;
        info.bHistoryGlint = 1;
        info.idQuestReward = 6;
        info.remainQuestRewardSecond = 120;
        // A limit above 0 sets the avatar's coupon flag, which GetEventCouponStats returns as 1.
        info.limitInvalidCouponInput = 3;
    }

    Calls m_Calls;
    MyAvatarEngine m_Engine;
    RaCAvatarInfoMgr m_Info;
    RaCHotKeyMgr *m_HotKeys = nullptr;
    RaCEventCouponMgr *m_Coupons = nullptr;
    BalanceRecorder *m_Balance = nullptr;
    TestMyAvatar *m_pAvatar = nullptr;
};

// The answer's values are spread out: the level goes to the display record and the money to the
// inventory, and neither may show up in the stat record. HP stays at 0 of 0, as this message does
// not supply it.
TEST_F(RaCMyAvatarTest, ALoginAnswerKeepsOnlyThePhoneAndNoHP)
{
    RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS login;
    Zero(login);
    login.infoChar.idChar = 31;
    login.infoChar.phone = 5551234;
    login.infoChar.gender = 1;
    login.infoChar.moneyHand = 900;
    login.infoChar.level = 12;
    login.infoChar.equipTypeInfo.curEquipPartType[2] = 110; // not a costume slot: not worn
    login.infoChar.equipTypeInfo.curEquipPartType[6] = 160;
    m_Engine.m_Rdr.clear();
    std::memcpy(login.infoChar.name, u"Ari", sizeof(u"Ari"));
    // The two trailing spaces have to be cut off, as the name is read back as Sun.
    std::memcpy(login.worldName, u"Sun  ", sizeof(u"Sun  "));
    ASSERT_EQ(0, Server(21, login));

    const RaMYAVATARINFO &info = m_pAvatar->GetAvatarInfo();
    // Starts from a default record and sets the one expected field. Comparing all bytes up to
    // SCALAR_BYTES also catches a value that strayed into another field, such as the money.
    RaMYAVATARINFO expected;
    expected.phone = 5551234;
    EXPECT_EQ(0, std::memcmp(&expected, &info, SCALAR_BYTES));
    int hp = -1, maxHP = -1;
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(0, hp);
    EXPECT_EQ(0, maxHP);
    EXPECT_EQ(31, m_pAvatar->GetServerID());
    EXPECT_STREQ("Sun", m_pAvatar->GetWorldName());
    EXPECT_STREQ("Ari", m_pAvatar->GetName());
    EXPECT_EQ(12, m_pAvatar->GetAvatarDispInfo().nLevel);
    EXPECT_EQ(900, m_pAvatar->GetInventory().GetMoney());
    EXPECT_EQ(1, m_pAvatar->NoCentre());
    // Only the costume is dressed on the model.
    std::vector<int> models;
    // Message 43 with param 1 is counted as an item put on the model; the sword in slot 2 must not
    // appear among them.
    for (const Rdr &r : m_Engine.m_Rdr)
        if (r.msg == 43 && r.param == 1)
            models.push_back(r.itemType);
    EXPECT_EQ(std::vector<int>{160}, models);
}

// The world name has 21 bytes: a long name is cut at 20, never inside a double-byte character; the
// other wire texts keep to their buffers too.
TEST_F(RaCMyAvatarTest, WireTextsKeepWithinTheirBuffers)
{
    m_pAvatar->SetWorldName("abcdefghijklmnopqrstuvwxyz");
    EXPECT_STREQ("abcdefghijklmnopqrst", m_pAvatar->GetWorldName());
    // Nineteen letters leave one byte free but the next character needs two, so it is dropped
    // whole and the name ends at 19 bytes.
    m_pAvatar->SetWorldName("abcdefghijklmnopqrs\xB0\xA1z"); // "가" across the limit
    EXPECT_STREQ("abcdefghijklmnopqrs", m_pAvatar->GetWorldName());

    RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS trust;

    Zero(trust);
    trust.infoChar.gender = 2;
    for (char16_t &c : trust.worldName)
        c = u'\uAC00'; // eleven characters of two bytes, no terminator
    Server(21, trust);
    // Eleven characters of two bytes make 22 bytes; ten of them fit, which gives 20.
    EXPECT_EQ(20u, std::strlen(m_pAvatar->GetWorldName()));

    // The guild name (13 units) and the picket (38 units) of the character information, with no
    // terminator: 24 and 72 bytes at most.
    RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF info;
    Zero(info);
    info.playinfo.gender = 1;
    for (char16_t &c : info.playinfo.guildName)
        c = u'\uAC00';
    // The field is filled as bytes of little-endian UTF-16, so U+AC00 is written as 0x00, 0xAC.
    // The bound i + 1 keeps the second byte inside the array even for an odd size.
    for (size_t i = 0; i + 1 < sizeof(info.infoGlintItemEffect.contents); i += 2)
    {
        info.infoGlintItemEffect.contents[i] = 0x00;
        info.infoGlintItemEffect.contents[i + 1] = 0xAC;
    }
    info.infoGlintItemEffect.bShowPicket = 1;
    Server(21, info);
    // 24 bytes are twelve of the 13 characters and 72 bytes are 36 of the 38, so both cuts fall
    // between double-byte characters.
    EXPECT_EQ(24u, std::strlen(m_pAvatar->GetAvatarDispInfo().szGuildName));
    EXPECT_EQ(72u, std::strlen(m_pAvatar->GetGlintItemEffectInfo().szPicket));
    EXPECT_EQ(1, m_pAvatar->GetGlintItemEffectInfo().bPicketShow);
}

// Follows the values of FillCharacter to their places in the stat record, display record,
// inventory, hot keys, titles and coupon flag. A second message then checks that a new set-up
// replaces the old data.
TEST_F(RaCMyAvatarTest, TheCharacterInformationBuildsTheWholeCharacter)
{
    RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF info;
    Zero(info);
    FillCharacter(info);
    Server(21, info);

    const RaMYAVATARINFO &a = m_pAvatar->GetAvatarInfo();
    EXPECT_EQ(4242, m_pAvatar->GetServerID());
    EXPECT_EQ(77, a.phone);
    EXPECT_EQ(11, a.atk);
    EXPECT_EQ(12, a.evasion);
    EXPECT_EQ(2, a.chargePoint);
    EXPECT_EQ((std::vector<int32_t>{7, 9, 3, 0, 0}), std::vector<int32_t>(a.idQuests, a.idQuests + 5));
    ASSERT_EQ(1u, a.skillLists[1].size());
    EXPECT_EQ(501, a.skillLists[1][0].itemType);
    // count holds the skill's level, 2 for skill 501 in the parameter table, not a number of
    // pieces.
    EXPECT_EQ(2, a.skillLists[1][0].count);
    ASSERT_EQ(1u, a.skillLists[3].size());
    EXPECT_EQ(6, a.spRewardId);
    EXPECT_FLOAT_EQ(120.0f, a.spRewardRemain);
    EXPECT_EQ(3, a.spRewardValue);
    EXPECT_EQ(9, m_pAvatar->GetAvatarDispInfo().nLevel);
    EXPECT_EQ(4, m_pAvatar->GetAvatarDispInfo().nFaceType);
    EXPECT_STREQ("Mina", m_pAvatar->GetName());

    int hp = 0, maxHP = 0;
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(80, hp);
    EXPECT_EQ(100, maxHP);
    // The recovery record keeps its own float copy of HP. It must agree with the whole number, or
    // the next regeneration step would start from a wrong value.
    EXPECT_FLOAT_EQ(80.0f, m_pAvatar->m_HPRecovery.m_fHP);

    RaCItemInventory &inventory = m_pAvatar->GetInventory();
    EXPECT_EQ(5000, inventory.GetMoney());
    EXPECT_EQ(1, inventory.GetItemNum(2));
    EXPECT_EQ(1, inventory.GetItemNum(3));
    EXPECT_EQ(1, inventory.GetItemNum(4));
    EXPECT_EQ(1, inventory.GetItemNum(5));
    // An ASSERT, because the next line asks for the entry at index 0 and uses the pointer at once.
    ASSERT_EQ(1, inventory.GetItemNum(105));
    EXPECT_EQ(1050, inventory.GetItemInfo(105, 0)->itemType);
    const RaITEMINFO *sword = inventory.GetEquipSlotList()[2].pItemInfo;
    ASSERT_NE(nullptr, sword);
    EXPECT_EQ(110, sword->itemType);

    ASSERT_EQ(1, m_pAvatar->m_UsingGlintParts.m_nCount);
    const RAUSINGBIPARTINFO *part = m_pAvatar->m_UsingGlintParts.GetAt(0);
    EXPECT_EQ(9, part->serial.low);
    EXPECT_EQ(7, part->serial.high);
    EXPECT_FLOAT_EQ(90.0f, part->remainTime);
    ASSERT_EQ(1, m_pAvatar->m_UsingGlintEffects.m_nCount);
    EXPECT_EQ(4200, m_pAvatar->m_UsingGlintEffects.GetAt(0)->effectType);

    // Pages 1 to 4 stand for the weapon categories, and keys count from 1: key 1 holds i = 0 and
    // key 9 holds i = 8.
    for (int page = 1; page <= 4; ++page)
    {
        const RaITEMINFO *first = m_HotKeys->GetSkillHotKey(page, 1);
        ASSERT_NE(nullptr, first) << page;
        EXPECT_EQ(page * 1000, first->itemType) << page;
        EXPECT_EQ(page * 1000 + 8, m_HotKeys->GetSkillHotKey(page, 9)->itemType) << page;
    }
    EXPECT_EQ(1, m_pAvatar->GetEventCouponStats());

    // The remembered title is worn after the set-up; title 7 counts as active only then, and is.
    EXPECT_STREQ("Hero", m_pAvatar->GetTitle());
    EXPECT_EQ(7, m_pAvatar->GetTitleInfo().equipped);
    EXPECT_EQ(1, m_pAvatar->GetTitleInfo().activated);
    EXPECT_EQ(1, IsTitleBitSet(m_pAvatar->GetTitleInfo().active, 7));
    EXPECT_EQ(1, IsTitleBitSet(m_pAvatar->GetTitleInfo().active, 9));
    EXPECT_EQ(1, IsTitleBitSet(m_pAvatar->GetTitleInfo().owned, 7));
    EXPECT_EQ((std::vector<int32_t>{1, 0, 0, 1, 1, 1, 1}), m_Calls.shopFlags);

    // Without a coupon limit the coupon countdown starts again with the waiting time.
    RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF again;
    Zero(again);
    FillCharacter(again);
    // With limit 0 the coupon flag is cleared, and the coupon manager starts from the 45 seconds
    // given below.
    again.limitInvalidCouponInput = 0;
    again.remainCouponInputSecond = 45;
    Server(21, again);
    EXPECT_EQ(0, m_pAvatar->GetEventCouponStats());
    EXPECT_FLOAT_EQ(45.0f, m_Coupons->GetLimit());
    // Still one part after the second message, so the list is rebuilt and not added to.
    EXPECT_EQ(1, m_pAvatar->m_UsingGlintParts.m_nCount);
}

// Init publishes eight slots, and the character information adds 3, 5, 6, 7 and 8. The pointers
// checked here lead into the avatar itself, so Finish has to clear the slots before the avatar
// goes away, or the user interface would be left with dangling pointers.
TEST_F(RaCMyAvatarTest, TheSlotsArePublishedAtTheSetUpAndAllClearedAtFinish)
{
    std::vector<int> published;
    // A map runs through its keys in rising order, so the slot numbers can be compared without
    // sorting.
    for (const auto &[slot, pointer] : m_Calls.slots)
        published.push_back(slot);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4, 11, 12, 13, 14}), published);
    EXPECT_EQ(&m_pAvatar->GetLocker(), m_Calls.slots[2]);
    EXPECT_EQ(&m_pAvatar->GetAvatarInfo().spRewardId, m_Calls.slots[13]);

    RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF info;

    Zero(info);
    FillCharacter(info);
    Server(21, info);
    published.clear();
    for (const auto &[slot, pointer] : m_Calls.slots)
        published.push_back(slot);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14}), published);
    EXPECT_EQ(&m_pAvatar->GetAvatarInfo(), m_Calls.slots[7]);
    EXPECT_EQ(&m_pAvatar->GetAvatarDispInfo(), m_Calls.slots[6]);

    m_pAvatar->Finish();
    EXPECT_TRUE(m_Calls.slots.empty()); // the locker's slot too
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 0}),
              std::vector<int32_t>(m_pAvatar->GetAvatarInfo().idQuests, m_pAvatar->GetAvatarInfo().idQuests + 5));
}

TEST_F(RaCMyAvatarTest, ClearInfoKeepsThePassiveEffectsAndTheCouponFlag)
{
    m_pAvatar->m_PassiveStatEffects.push_back({4, 100, -1.0f});
    m_pAvatar->m_StatEffects.push_back({5, 100, 3.0f});
    m_pAvatar->SetEventCouponStats(1);
    m_pAvatar->AppendQuest(0, 8);
    m_pAvatar->SetSpRewardInfo(6, 10.0f, 3);
    m_pAvatar->ClearInfo();
    EXPECT_EQ(1u, m_pAvatar->m_PassiveStatEffects.size());
    EXPECT_TRUE(m_pAvatar->m_StatEffects.empty());
    EXPECT_EQ(1, m_pAvatar->GetEventCouponStats());
    EXPECT_EQ(0, m_pAvatar->GetAvatarInfo().idQuests[0]);
    EXPECT_EQ(0, m_pAvatar->GetAvatarInfo().spRewardId);
    EXPECT_EQ(-1, m_pAvatar->GetInteraction().route.goId);

    // Message 365 empties the passive effects before a new set-up.
    EXPECT_EQ(0, Msg(365, 0));
    EXPECT_TRUE(m_pAvatar->m_PassiveStatEffects.empty());
}

TEST_F(RaCMyAvatarTest, AnUnknownMessageReachesTheBaseUnchanged)
{
    m_Engine.m_Rdr.clear();
    Msg(131, 7, 3, 4); // the avatar base turns an expression into render message 51
    EXPECT_EQ((std::vector<std::string>{"51/7"}), m_Engine.Trace({51}));
}

// The messages go to one avatar in turn, so later checks rest on earlier ones: level 20 comes from
// the state message and has to survive the first level-up.
TEST_F(RaCMyAvatarTest, StatMessagesUpdateTheRecords)
{
    m_pAvatar->SetHPInfo(50, 60);
    RaCSvrEvent_MSG_GAME_SET_STATE_NTF state;
    Zero(state);
    state.grade = 4;
    state.level = 20;
    state.hpMax = 300;
    state.pow = 5;
    state.flee = 33;
    state.atk = 44;
    state.crit = 6;
    EXPECT_EQ(0, Server(186, state));
    // Refers to the record inside the avatar, so it shows the changes of the later messages
    // without being fetched again.
    const RaMYAVATARINFO &a = m_pAvatar->GetAvatarInfo();
    EXPECT_EQ(33, a.evasion);
    EXPECT_EQ(44, a.atk);
    EXPECT_EQ(5, a.pow);
    EXPECT_EQ(6, a.crit);
    EXPECT_EQ(4, m_pAvatar->GetAvatarDispInfo().nGrade);
    EXPECT_EQ(20, m_pAvatar->GetAvatarDispInfo().nLevel);
    EXPECT_EQ(1, m_Calls.statChecks);
    int hp = 0, maxHP = 0;
    m_pAvatar->GetHPInfo(hp, maxHP);
    // The maximum goes from 60 to 300 while the current HP keeps its 50.
    EXPECT_EQ(50, hp);
    EXPECT_EQ(300, maxHP);

    // One level-up changes level and skill points, the other only the experience.
    RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF lv;
    Zero(lv);
    // A level that must not be taken over: this message changes exp and expMax, while level 20 and
    // the 0 skill points stay.
    lv.level = 99;
    lv.exp = 10;
    lv.expMax = 200;
    lv.skillPoint = 5;
    Server(172, lv);
    EXPECT_EQ(10, a.exp);
    EXPECT_EQ(200, a.expMax);
    EXPECT_EQ(20, m_pAvatar->GetAvatarDispInfo().nLevel);
    EXPECT_EQ(0, a.skillPoint);
    RaCSvrEvent_MSG_GAME_HUNT_CHAR_LV_UP_NTF hunt;
    Zero(hunt);
    hunt.level = 21;
    hunt.exp = 11;
    hunt.expMax = 300;
    hunt.skillPoint = 5;
    // The red line of the next message names the avatar, so the name has to be set first. The
    // level-up before it wrote no line, which leaves one in the record.
    m_pAvatar->SetName(u"Ari", 3);
    Server(364, hunt);
    EXPECT_EQ(11, a.exp);
    EXPECT_EQ(300, a.expMax);
    EXPECT_EQ(21, m_pAvatar->GetAvatarDispInfo().nLevel);
    EXPECT_EQ(5, a.skillPoint);
    EXPECT_EQ((std::vector<std::string>{"Ari reached 21 (red)"}), m_Calls.chat);
}

// The gain goes to entry category - 1 and is held at its maximum: 980 + 50 ends at 1000, and 980 +
// 10 gives 990. A gain of 0 or below leaves 980 as it is, and so do the categories 0 and 5.
TEST_F(RaCMyAvatarTest, WeaponDexterityGrowsWithinItsMaximum)
{
    const struct
    {
        int category, gain;
        RaDEXINFO expected;
    } cases[] = {
        {2, 50, {3, 1000, 1000}}, {2, 10, {3, 990, 1000}}, {2, 0, {3, 980, 1000}},
        {2, -5, {3, 980, 1000}},  {0, 50, {3, 980, 1000}}, {5, 50, {3, 980, 1000}},
    };
    for (const auto &c : cases)
    {
        // Fresh records in each round, so the gains do not add up from case to case.
        RaMYAVATARINFO info;
        RaAVATARINFO disp{};
        info.dexInfo[1] = {3, 980, 1000};
        RaCSvrEvent_MSG_GAME_ATTACK_ANS attack;
        Zero(attack);
        attack.cateWeapon = c.category;
        attack.addDexExp = c.gain;
        // Works on the records passed in and needs no avatar, so a case starts from exactly the
        // values set above.
        ApplyAvatarInfoMessage(&attack, info, disp);
        EXPECT_EQ(c.expected.dexExp, info.dexInfo[1].dexExp) << c.category << " " << c.gain;
        EXPECT_EQ(c.expected.dexExpMax, info.dexInfo[1].dexExpMax);
    }

    // The dexterity level-up through the avatar: the record and a red line naming the weapon.
    RaCSvrEvent_MSG_GAME_CHAR_DEX_LV_UP_NTF up;
    Zero(up);
    up.cateWeapon = 2;
    up.dexInfo = {4, 0, 2000};
    Server(186, up);
    EXPECT_EQ(4, m_pAvatar->GetAvatarInfo().dexInfo[1].dexLevel);
    EXPECT_EQ(2000, m_pAvatar->GetAvatarInfo().dexInfo[1].dexExpMax);
    // Category 7 has no weapon name; the line is still written, with an empty text in place of $1.
    up.cateWeapon = 7;
    Server(186, up);
    EXPECT_EQ((std::vector<std::string>{"Glorb dexterity 4 (red)", " dexterity 4 (red)"}), m_Calls.chat);
}

TEST_F(RaCMyAvatarTest, SkillsAreLearnedAndLevelledUp)
{
    m_pAvatar->GetInventory().SetMoney(1000);
    RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_ANS acquire;
    Zero(acquire);
    acquire.result = SBMSG::RC_SUCCEED;
    // Of the two skills just 501 enters a list, as 700 has no description, while the total price
    // is taken in full: 1000 - 300 = 700.
    acquire.vecIdAtk.assign({501, 700});
    acquire.totalPrice = 300;
    Server(186, acquire);
    EXPECT_EQ(700, m_pAvatar->GetInventory().GetMoney());
    const RaMYAVATARINFO &a = m_pAvatar->GetAvatarInfo();
    ASSERT_EQ(1u, a.skillLists[1].size());

    // The temporary vector ends with this statement, so the id has to be copied into the hot key.
    // Key 1 of page 2 starts with 501 to show later that it follows the level-up to 502.
    m_HotKeys->SetSkillHotKeys(2, 1, 1, std::vector<int32_t>{501}.data());
    const struct
    {
        int result, prev, next;
        int points;
        int learned;
        const char *line;
    } cases[] = {
        {1, 501, 502, 4, 502, "learned (red)"},
        {1, 888, 889, 2, 502, "learned (red)"}, // not learned: the points still fall
        {10213, 502, 503, 2, 502, "no points (red)"},
        {10214, 502, 503, 2, 502, "no money (red)"},
        {10215, 502, 503, 2, 502, "no grade (red)"},
        {5, 502, 503, 2, 502, "failed (red)"},
    };
    RaCMyAvatar *avatar = m_pAvatar;
    // The getter hands the record out as const. Writing through const_cast is allowed here because
    // the avatar itself was not created as a const object.
    const_cast<RaMYAVATARINFO &>(avatar->GetAvatarInfo()).skillPoint = 6;
    // The cases build on one another: a success costs the 2 points named in the message, 6 to 4
    // and then 4 to 2, and a refusal costs none. Results 10213, 10214 and 10215 have their own
    // lines, while 5 gets the general one.
    for (const auto &c : cases)
    {
        m_Calls.chat.clear();
        RaCSvrEvent_MSG_GAME_SKILL_LEVELUP_ANS up;
        Zero(up);
        up.result = static_cast<SBMSG::_TypeResultCode>(c.result);
        up.idPrevAtk = c.prev;
        up.idAtk = c.next;
        up.skillPoint = 2;
        Server(186, up);
        EXPECT_EQ(c.points, a.skillPoint) << c.result << " " << c.prev;
        EXPECT_EQ(c.learned, a.skillLists[1][0].itemType);
        EXPECT_EQ((std::vector<std::string>{c.line}), m_Calls.chat);
    }
    // 3 is the level of skill 502 in the parameter table, so the entry's level was replaced
    // together with its id.
    EXPECT_EQ(3, a.skillLists[1][0].count);
    EXPECT_EQ(502, m_HotKeys->GetSkillHotKey(2, 1)->itemType);
}

// The third argument chooses between adding and taking away: 7 on, then 3 off leaves 4. A type
// with the high bit, such as 132 = 128 + 4, has to reach the same field as its plain form.
TEST_F(RaCMyAvatarTest, StatsAndRewardsAddByType)
{
    const struct
    {
        int type;
        int32_t RaMYAVATARINFO::*field;
    } rows[] = {
        {4, &RaMYAVATARINFO::atk},       {132, &RaMYAVATARINFO::atk},     {5, &RaMYAVATARINFO::def},
        {133, &RaMYAVATARINFO::def},     {6, &RaMYAVATARINFO::evasion},   {134, &RaMYAVATARINFO::evasion},
        {7, &RaMYAVATARINFO::atk_spd},   {135, &RaMYAVATARINFO::atk_spd}, {8, &RaMYAVATARINFO::mov_spd},
        {136, &RaMYAVATARINFO::mov_spd}, {9, &RaMYAVATARINFO::cool_time}, {137, &RaMYAVATARINFO::cool_time},
        {10, &RaMYAVATARINFO::hit},      {138, &RaMYAVATARINFO::hit},     {11, &RaMYAVATARINFO::crit},
        {139, &RaMYAVATARINFO::crit},
    };
    for (const auto &row : rows)
    {
        RaMYAVATARINFO info;
        ApplyStat(row.type, 7, 1, info);
        EXPECT_EQ(7, info.*row.field) << row.type;
        ApplyStat(row.type, 3, 0, info);
        EXPECT_EQ(4, info.*row.field) << row.type;
    }
    RaMYAVATARINFO untouched, info;
    // These types belong to no field of the record. 131 and 140 are 3 and 12 with the high bit and
    // have to be ignored like them.
    for (int type : {0, 3, 12, 131, 140})
        ApplyStat(type, 7, 1, info);
    EXPECT_EQ(0, std::memcmp(&untouched, &info, SCALAR_BYTES));

    // Reward types are numbered differently from stat types: here 2 is attack and 3 is defence. 5
    // on and 5 off leaves atk at 0, def keeps its 4, and type 1 shows in neither.
    ApplySpecialRewardStat(2, 5, 1, info);
    ApplySpecialRewardStat(3, 4, 1, info);
    ApplySpecialRewardStat(2, 5, 0, info);
    ApplySpecialRewardStat(1, 9, 1, info);
    EXPECT_EQ(0, info.atk);
    EXPECT_EQ(4, info.def);
}

TEST_F(RaCMyAvatarTest, TheSpecialGaugeAndTheChargePoints)
{
    // The gauge is held between 0 and its maximum: -5 becomes 0 here, and 150 becomes 100 below.
    m_pAvatar->SetUguu(-5, 100);
    EXPECT_EQ(0, m_pAvatar->GetAvatarInfo().uguuCurrent);
    EXPECT_EQ(100, m_pAvatar->GetAvatarInfo().uguuMax);
    m_pAvatar->SetUguu(150, 100);
    EXPECT_EQ(100, m_pAvatar->GetAvatarInfo().uguuCurrent);

    // From 3 to 5 the gauge empties once; at 5 it stays frozen.
    m_pAvatar->SetCP(3);
    // The gauge still holds 100 from above, so the 0 that follows comes from this step. The new
    // number of points is also copied to game detail 6.
    m_pAvatar->UpdateCP(5);
    EXPECT_EQ(0, m_pAvatar->GetAvatarInfo().uguuCurrent);
    EXPECT_EQ(5, GetGameDetail(6));
    // At 5 points the gauge reads 0 although 40 was just set; its maximum is still reported.
    m_pAvatar->SetUguu(40, 100);
    m_pAvatar->UpdateCP(5);
    int current = -1, maximum = -1;
    m_pAvatar->GetUguu(current, maximum);
    EXPECT_EQ(0, current);
    EXPECT_EQ(100, maximum);

    // The first charge point shows help page 521, once.
    const auto helps = [this] {
        int count = 0;
        // Take empties the record, so a call counts the requests made since the one before.
        for (const RaSkillSent &sent : m_Engine.Take())
            count += sent.receiver == -17 && sent.msg == 284 && sent.param == 521 ? 1 : 0; // the help manager
        return count;
    };
    // Going back to 0 directly makes the next UpdateCP(1) a first charge point again; the step
    // from 1 to 2 then asks for no page.
    m_pAvatar->SetCP(0);
    m_Engine.Take();
    m_pAvatar->UpdateCP(1);
    EXPECT_EQ(1, helps());
    m_pAvatar->UpdateCP(2);
    EXPECT_EQ(0, helps());
}

// 50 + 0 + 30 + 500 is held at 100, and none of these gains is reported. The loss of 40 is
// reported as 40. For INT32_MIN the positive amount does not fit into 32 bits, so INT32_MAX is
// reported instead.
TEST_F(RaCMyAvatarTest, HPChangesReportOnlyDamage)
{
    m_pAvatar->SetHPInfo(50, 100);
    m_pAvatar->ChangeHPInfo(0);
    m_pAvatar->ChangeHPInfo(30);
    m_pAvatar->ChangeHPInfo(500);
    int hp = 0, maxHP = 0;
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(100, hp);
    m_pAvatar->ChangeHPInfo(-40);
    m_pAvatar->ChangeHPInfo(INT32_MIN);
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(0, hp);
    EXPECT_EQ((std::vector<int32_t>{40, INT32_MAX}), m_Balance->m_Damage);
}

TEST_F(RaCMyAvatarTest, StateValuesFromTriggers)
{
    m_pAvatar->SetHPInfo(50, 100);
    int64_t money = 777;
    // The trigger's array has the type at index 1 and the value at index 5. Money is passed apart
    // from it, as a pointer to 64 bits in value2, so type 2 takes 777 and not the 0 in the array.
    const auto trigger = [&](int type, int value) {
        int32_t array[6] = {0, type, 0, 0, 0, value};
        Msg(214, 0, reinterpret_cast<DWORD_PTR>(array), reinterpret_cast<DWORD_PTR>(&money));
    };
    const RaMYAVATARINFO &a = m_pAvatar->GetAvatarInfo();
    trigger(2, 0);
    EXPECT_EQ(777, m_pAvatar->GetInventory().GetMoney());
    trigger(4, 70);
    trigger(8, 80);
    int hp = 0, maxHP = 0;
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(70, hp);
    EXPECT_EQ(80, maxHP);
    // The maximum goes first: the current gauge is held under it, so the 30 needs the 60 to be in
    // place.
    trigger(9, 60);
    trigger(10, 30);
    EXPECT_EQ(30, a.uguuCurrent);
    EXPECT_EQ(60, a.uguuMax);
    trigger(12, 3);
    EXPECT_EQ(3, a.chargePoint);
    for (auto [type, field] : {std::pair{13, &RaMYAVATARINFO::atk},
                               {14, &RaMYAVATARINFO::def},
                               {15, &RaMYAVATARINFO::hit},
                               {16, &RaMYAVATARINFO::evasion},
                               {19, &RaMYAVATARINFO::luck}})
    {
        trigger(type, type * 10);
        EXPECT_EQ(type * 10, a.*field) << type;
    }
    trigger(30, 6);
    EXPECT_EQ(6, m_pAvatar->GetAvatarDispInfo().nGrade);
    // Twelve triggers so far with one check each: types 2, 4, 8, 9, 10 and 12, the five of the
    // loop, and 30.
    EXPECT_EQ(12, m_Calls.statChecks);

    // 27 and 28: 0 forbids, above 0 allows, below 0 changes nothing but still checks again.
    trigger(27, 0);
    trigger(28, 0);
    EXPECT_EQ(0, m_pAvatar->CanAttack());
    EXPECT_EQ(0, m_pAvatar->CanMove());
    trigger(27, -1);
    EXPECT_EQ(0, m_pAvatar->CanAttack());
    EXPECT_EQ(15, m_Calls.statChecks);
    trigger(27, 1);
    trigger(28, 2);
    EXPECT_EQ(1, m_pAvatar->CanAttack());
    EXPECT_EQ(1, m_pAvatar->CanMove());

    // Another type: two error lines and an empty line, no check.
    DebugCapture log;
    // Type 7 is refused and logged. The counter stays at 17, which is the 15 from above and the
    // two triggers that allowed attack and movement.
    trigger(7, 5);
    EXPECT_EQ(17, m_Calls.statChecks);
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("Avatar TYPE : 7, VALUE : 5\n")) << text;
    EXPECT_NE(
        std::string::npos,
        text.find("\xC4\xB3\xB8\xAF\xC5\xCD\xBF\xA1\xB0\xD4 \xC7\xCA\xBF\xE4\xBE\xF8\xB4\xC2 "
                  "\xBC\xD3\xBC\xBA\xC0\xBB \xBC\xB3\xC1\xA4\xC7\xCF\xB7\xC1\xB0\xED \xC7\xD5\xB4\xCF\xB4\xD9.\n"));
    EXPECT_EQ('\n', text.back());

    // A trigger without its array changes nothing.
    EXPECT_NO_FATAL_FAILURE(Msg(214, 0, 0, 0));
}

TEST_F(RaCMyAvatarTest, RegenerationAndPotionsRunOnTheClock)
{
    PlatformUseFakeClock(true);
    m_pAvatar->SetHPInfo(70, 100);
    RaCSvrEvent_MSG_GAME_START_REGAIN_NTF start;
    Zero(start);
    start.basicRegain = std::numeric_limits<float>::quiet_NaN(); // refused: the HP would be no number
    Server(159, start);
    EXPECT_EQ(0, m_pAvatar->m_HPRecovery.m_bRegenOn);
    // A rate of 0 is accepted and switches regeneration on without adding HP, so the rise further
    // down comes from the potion. From here on a potion can be used.
    start.basicRegain = 0.0f;
    Server(159, start);
    EXPECT_EQ(1, m_pAvatar->IsEnableUseGeneralPotion());

    RaCSvrEvent_MSG_GAME_GENERAL_POTION_NTF zero;

    Zero(zero);
    zero.potionRegain = 100;
    zero.potionRegainSpd = 0.0f; // no duration: no potion
    Server(159, zero);
    EXPECT_EQ(1, m_pAvatar->IsEnableUseGeneralPotion());

    RaCSvrEvent_MSG_GAME_GENERAL_POTION_NTF potion;

    Zero(potion);
    potion.potionRegain = 100;
    // 100 HP at 50 per second last 2 s, the 2000 ms checked below. GetPotion gives 30, which is
    // what HP 70 lacks of its maximum 100, rather than the full 100.
    potion.potionRegainSpd = 50.0f;
    Server(159, potion);
    EXPECT_EQ(0, m_pAvatar->IsEnableUseGeneralPotion());
    EXPECT_EQ(2000u, m_pAvatar->m_HPRecovery.m_dwPotionTime);
    EXPECT_EQ(30, m_pAvatar->GetPotion());
    Server(159, potion); // ignored while the potion works
    EXPECT_EQ(2000u, m_pAvatar->m_HPRecovery.m_dwPotionTimeLeft);

    // 2500 ms in nanoseconds, past the potion's 2000 ms, and CalcRec is told the same span. HP
    // ends at its maximum of 100, and the next potion is allowed again.
    PlatformAdvanceFakeClock(2500ull * 1'000'000ull);
    m_pAvatar->CalcRec(2.5f);
    int hp = 0, maxHP = 0;
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(100, hp);
    EXPECT_EQ(1, m_pAvatar->IsEnableUseGeneralPotion());

    RaCSvrEvent_MSG_GAME_SET_HP_NTF set;

    Zero(set);
    set.hp = 40;
    Server(159, set);
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(40, hp);
    // The temporary message lives until the call returns, so the avatar has to be done with it by
    // then.
    Server(159, RaCSvrEvent_MSG_GAME_STOP_REGAIN_NTF());
    EXPECT_EQ(0, m_pAvatar->m_HPRecovery.m_bRegenOn);

    // The largest HP read back from the record's floats stay within 32 bits.
    m_pAvatar->SetHPInfo(INT32_MAX, INT32_MAX);
    // A float can't hold 2147483647 and rounds it up to 2147483648, one above the 32-bit range, so
    // the way back to a whole number has to be limited.
    m_pAvatar->CalcRec(0.1f);
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(INT32_MAX, hp);
    EXPECT_EQ(INT32_MAX, maxHP);
}

TEST_F(RaCMyAvatarTest, TheSpecialRewardRunsDownInBattleZonesOnly)
{
    // SetSpRewardInfo takes id, time and value but no type, so the type is set on its own
    // beforehand.
    m_pAvatar->SetRewardType(2);
    m_Engine.Take();
    m_pAvatar->SetSpRewardInfo(6, 10.0f, 3);
    m_pAvatar->SetSpRewardInfo(6, 10.0f, 3); // unchanged: no second notice
    // Id 0 takes the reward away and sends 326, where the start had sent 325.
    m_pAvatar->SetSpRewardInfo(0, 0.0f, 0);
    std::vector<int> notices;
    for (const RaSkillSent &sent : m_Engine.Take())
        if (sent.receiver == -7)
            notices.push_back(sent.msg);
    EXPECT_EQ((std::vector<int>{325, 326}), notices);

    m_pAvatar->SetSpRewardInfo(6, 10.0f, 3);
    // Game detail 10 decides whether the time runs: with 1 the 10 seconds stand still, with 2 they
    // fall to 6, and a further step of 9 ends at 0 instead of -3.
    SetGameDetail(10, 1);
    m_pAvatar->CalcSpReward(4.0f);
    EXPECT_FLOAT_EQ(10.0f, m_pAvatar->GetAvatarInfo().spRewardRemain);
    SetGameDetail(10, 2);
    m_pAvatar->CalcSpReward(4.0f);
    EXPECT_FLOAT_EQ(6.0f, m_pAvatar->GetAvatarInfo().spRewardRemain);
    m_pAvatar->CalcSpReward(9.0f);
    EXPECT_FLOAT_EQ(0.0f, m_pAvatar->GetAvatarInfo().spRewardRemain);
}

TEST_F(RaCMyAvatarTest, TheRevivalAnswerSetsHPAndMoney)
{
    m_pAvatar->SetHPInfo(0, 100);
    RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_119_ANS revival;
    Zero(revival);
    // Result 2 is not a success, so the HP and money in the same message are ignored. With
    // RC_SUCCEED both are set as they stand: HP becomes 60 and the money 1234.
    revival.result = static_cast<SBMSG::_TypeResultCode>(2);
    revival.hpCur = 60;
    revival.moneyCur = 1234;
    Server(112, revival);
    int hp = 0, maxHP = 0;
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(0, hp);
    revival.result = SBMSG::RC_SUCCEED;
    Server(112, revival);
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(60, hp);
    EXPECT_EQ(1234, m_pAvatar->GetInventory().GetMoney());
}
} // namespace
