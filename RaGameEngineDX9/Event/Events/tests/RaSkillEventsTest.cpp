// The events that drive the skill manager: the unique monster's reward effect and the weapon frame
// answer. Skill files written by the test are packed into a Skill archive; a skill is loaded when
// the test says so, which stands for the loading thread's work.
#include "RaCItemInfoEvent.h"
#include "RaRelayTestWorld.h"
#include "RaStateEvents.h"

#include "RaCBaseAttackInfo.h"
#include "RaCEnvDB.h"
#include "RaCItemDB.h"
#include "RaCSkillMgr.h"

#include "DecryptManager.h"
#include "SbTableWriter.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
// Drives two events with server messages and checks what they send back. The fixture runs them
// under the event manager beside a real skill manager, and Weapons() fills the tables that the
// weapon question looks up. Ask() or Reward() delivers a message and Frame() moves time on. A hook
// on the engine's sends copies each weapon answer and frame table and notes their order in
// m_Order, while alarms and movie calls come back as text lines from Deliver(). A question needs
// Weapons() first, and a blow skill counts as loaded only after the test calls LoadSkill().
typedef std::vector<std::string> Lines;

// The row with -1 ends the list, so a further event class goes above it.
const RaEVENTCLASS SKILL_CLASSES[] = {
    RaCCharacterEffectEvent::Row(),
    RaCItemInfoEvent::Row(),
    {-1, nullptr, nullptr, nullptr},
};

enum
{
    // Attack skills (the attack family loads "sk01*" files), a blow skill, an effect skill.
    ATTACK_A = 10001,
    ATTACK_B = 10002,
    ATTACK_C = 10003,
    BLOW = 200001,
    NEVER = 200002, // on the look-at list, never loaded
    EFFECT = 300001,
    // Weapons: item type ids and their weapon types.
    SWORD = 1234,       // three attacks, no blow skill
    AXE = 1235,         // two attacks and the blow skill
    SPEAR = 1236,       // a blow skill that never loads
    GLINT_STAFF = 77,   // a premium belonging: two attacks
    LONG_ROW = 1237,    // a row whose count says 9
    NEGATIVE_TYPE = -5, // the type id's 24 bits are signed
    NO_ROW = 1238,      // a weapon type without a basic-attack row
    // Wider than 32 bits, so a serial number cut short on its way through the event would fail the
    // comparison.
    SN = 0x123456789A
};

// The kind goes into the top 8 bits and the type id into the low 24. ItemType(2, 1234) gives
// 0x020004D2 and ItemType(2, -5) gives 0x02FFFFFB. Without the mask, the sign bits of a negative
// id would overwrite the kind.
uint32_t ItemType(int kind, int32_t typeID)
{
    return static_cast<uint32_t>(kind) << 24 | (static_cast<uint32_t>(typeID) & 0xFFFFFF);
}

// A copy of one weapon answer, taken while it is being sent, so the tests hold no pointer into the
// event's message. Each pair is a skill id and its frame.
struct Answer
{
    uint32_t idWeapon = 0;
    int64_t snWeapon = 0;
    std::vector<std::pair<int32_t, int32_t>> attack, skill;
};

class RaSkillEventsTest : public RaRelayTestWorld
{
  protected:
    RaSkillEventsTest()
    {
        StartEvents(SKILL_CLASSES);
        m_pSkills = new RaCSkillMgr;
        Add(m_pSkills, "skills");
        m_pSkills->InitDiskPlayer();
        // Every skill has a different notifying frame, so a frame in an answer tells which skill
        // it was read from. NEVER is left out, so this archive has no file for it.
        Pack({Skill(ATTACK_A, 3), Skill(ATTACK_B, 4), Skill(ATTACK_C, 5), Skill(BLOW, 7), Skill(EFFECT, 2)});
        // Writes the call's arguments as one line among those Deliver() returns, such as "alarm
        // Boss down 11 1 0 2300".
        g_RaGameCalls.pfnShowItemAlmMsg = [](const char *text, int kind, int key, int keep, int ms) {
            RaRelayNote("alarm " + std::string(text) + " " + std::to_string(kind) + " " + std::to_string(key) + " " +
                        std::to_string(keep) + " " + std::to_string(ms));
        };
        // Keeps only two messages: 212 to receiver -8, which is the weapon answer, and 366 to my
        // avatar, which is the frame table. Both carry a pointer in value1 and are copied here,
        // during the send.
        m_Engine.m_OnSend = [this](const RaRelayTestEngine::SENT &s) {
            if (s.target == -8 && s.msg == 212)
            {
                auto *ans = static_cast<RaCSvrEvent_MSG_GAME_WEAPON_FRAME_INFO_ANS *>(
                    reinterpret_cast<RaCSvrEventBase *>(s.value1));
                // A failed ASSERT leaves only this lambda. No answer is stored then, so the test
                // also fails on its count of answers.
                ASSERT_EQ(RaCSvrEvent_MSG_GAME_WEAPON_FRAME_INFO_ANS::MSG_ID, ans->GetID());
                Answer a;
                a.idWeapon = ans->idWeapon;
                a.snWeapon = ans->snWeapon;
                for (const auto &f : ans->vecAttackFrame)
                    a.attack.emplace_back(f.skillID, f.frame);
                for (const auto &f : ans->vecSkillFrame)
                    a.skill.emplace_back(f.skillID, f.frame);
                m_Answers.push_back(a);
                m_Order.push_back("answer");
            }
            else if (s.msg == 366)
            {
                EXPECT_EQ(m_nMe, s.target);
                // Reads seven entries whatever the weapon has, so the sender must always hand over
                // a full table.
                std::memcpy(m_Table, reinterpret_cast<const void *>(s.value1), sizeof(m_Table));
                m_Order.push_back("table");
            }
        };
    }
    ~RaSkillEventsTest() override
    {
        // The hook writes to this fixture's vectors, which are destroyed before the inherited
        // engine. It is cleared first so that nothing sent during the teardown reaches it.
        m_Engine.m_OnSend = nullptr;
        if (m_pMgr)
        {
            // The events go before the skill manager they work with. The pointer is then set to
            // null, so a later delete of it does nothing.
            m_pMgr->Finish();
            delete m_pMgr;
            m_pMgr = nullptr;
        }
        m_pSkills->Finish();
        // Both databases are globals that outlive the fixture, so rows left in them could be seen
        // by the next test.
        g_RaCItemDB.Reload();
        g_RaCEnvDB.Reload();
    }

    static RsSkillFileWriter Skill(int32_t id, int32_t notifying)
    {
        RsSkillFileWriter w;
        w.nSkillID = id;
        w.nLastFrame = 10;
        // This is the number the weapon answer reports: ATTACK_A, written with 3, is expected back
        // as {10001, 3}.
        w.nNotifyingFrame = notifying;
        return w;
    }
    // Replaces the whole Skill archive: a skill missing from the list can no longer be read from
    // it. Each call numbers its source folder and archive anew, so a second Pack() in one test
    // doesn't mix with the files of the first.
    void Pack(const std::vector<RsSkillFileWriter> &skills)
    {
        const std::string pack = std::to_string(++m_nPacks);
        const std::string src = m_Dir.File("src" + pack);
        std::filesystem::create_directories(src + "/Skill");
        for (const RsSkillFileWriter &w : skills)
        {
            char name[32];
            // The padding to six digits matters: 10001 becomes sk010001.skl, which fits the attack
            // family's "sk01*", while 200001 becomes sk200001.skl and stays outside it.
            std::snprintf(name, sizeof(name), "sk%06d.skl", w.nSkillID);
            WriteWholeFile(src + "/Skill/" + name, w.Bytes());
        }
        const char *folders[] = {"Skill"};
        const std::string base = m_Dir.File("Skill" + pack);
        m_Engine.m_Skill.CloseIRD();
        ASSERT_EQ(1, m_Engine.m_Skill.MakeIRD(base.c_str(), src.c_str(), folders, 1));
        ASSERT_EQ(1, m_Engine.m_Skill.OpenIRD(base.c_str(), 1));
    }
    static void Load(SbTableWriter &w, const std::function<int(DecryptManager &)> &load)
    {
        // A named local, so the bytes stay alive until load has read its rows.
        const std::string plain = w.GetPlain();
        DecryptManager data;
        ASSERT_EQ(1, data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, load(data));
    }
    // The weapons: belongings (weapon type, blow skill), one premium belonging and the rows of the
    // basic-attack table.
    void Weapons()
    {
        SbTableWriter belongings;
        // The columns have no names, only positions: after the id and three texts come thirteen
        // numbers, of which the fifth is the weapon type and the tenth the blow skill.
        auto belonging = [&](int id, int weapon, int blow) {
            belongings.AddInt(id).AddCharString("code").AddWordString(u"name").AddWordString(u"name");
            for (int v : {0, 0, 1, 0, weapon, 0, 0, 0, 0, blow, 0, 5, 0})
                belongings.AddInt(v);
            belongings.EndRow();
        };
        belonging(SWORD, 150, 0);
        belonging(AXE, 151, BLOW);
        belonging(SPEAR, 152, NEVER);
        belonging(LONG_ROW, 153, 0);
        // Shares weapon type 150 with the sword, so the same three attacks are expected once the
        // negative id is found.
        belonging(NEGATIVE_TYPE, 150, 0);
        belonging(NO_ROW, 199, 0);
        Load(belongings, [](DecryptManager &d) {
            return g_RaCItemDB.LoadRows(RaCItemDB::TABLE_BELONGINGS, d,
                                        RaCItemDB::GetFileName(RaCItemDB::TABLE_BELONGINGS));
        });
        SbTableWriter glint;
        glint.AddInt(GLINT_STAFF).AddCharString("code");
        // In this table the weapon type is the fourth number after the code; 154 leads to the
        // staff's own row of attacks below.
        for (int v : {1, 0, 0, 154, 0, 0, 0})
            glint.AddInt(v);
        glint.EndRow();
        Load(glint, [](DecryptManager &d) {
            return g_RaCItemDB.LoadRows(RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM, d,
                                        RaCItemDB::GetFileName(RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM));
        });
        SbTableWriter rows;
        auto row = [&](int key, int count, std::vector<int> ids) {
            // A row always has six id columns, whatever its count: row(152, 1, {ATTACK_A}) writes
            // 152, 1, 10001 and five zeros.
            ids.resize(6, 0);
            rows.AddInt(key).AddInt(count);
            for (int id : ids)
                rows.AddInt(id);
            rows.EndRow();
        };
        row(150, 3, {ATTACK_A, ATTACK_B, ATTACK_C});
        row(151, 2, {ATTACK_A, ATTACK_B});
        row(152, 1, {ATTACK_A});
        row(153, 9, {ATTACK_A, ATTACK_B, ATTACK_C, ATTACK_A, ATTACK_B, ATTACK_C});
        row(154, 2, {ATTACK_C, ATTACK_A});
        ASSERT_NE(nullptr, RaCBaseAttackInfo::GetSingletonPtr());
        Load(rows, [](DecryptManager &d) { return RaCBaseAttackInfo::GetSingletonPtr()->ReadSkillIDInfo(d); });
    }
    // The server's question about a weapon; the first frame's walk runs with it.
    void Ask(uint32_t idWeapon, float frameSeconds = 0.5f)
    {
        // The step stays set for the Frame() calls that follow. With the default, Ask() accounts
        // for the first 0.5 s and each Frame() adds another 0.5 s.
        m_Engine.SetElapsed(frameSeconds);
        Deliver(205, Make<RaCSvrEvent_MSG_GAME_WEAPON_FRAME_INFO_REQ>([=](auto &b) {
                    b.idWeapon = idWeapon;
                    b.snWeapon = SN;
                }));
    }
    void Frame()
    {
        m_pMgr->Update();
    }

    ScratchDir m_Dir;
    int m_nPacks = 0;
    RaCSkillMgr *m_pSkills = nullptr;
    std::vector<Answer> m_Answers;
    Lines m_Order;
    // Entries 0 to 5 hold the attacks in row order, and entry 6 holds the blow skill.
    RaWEAPONFRAME m_Table[7] = {};
};

typedef std::vector<std::pair<int32_t, int32_t>> Frames;

TEST_F(RaSkillEventsTest, WeaponsThatCannotBeAnsweredGetEmptyListsAtOnceAndNoTable)
{
    Weapons();
    // Four ways to fail: a known id under kind 3, an id missing from the belongings, an id missing
    // from the premium belongings, and a weapon type without a row of attacks.
    for (uint32_t weapon : {ItemType(3, SWORD), ItemType(2, 4321), ItemType(105, 4321), ItemType(2, NO_ROW)})
    {
        SCOPED_TRACE(weapon);
        m_Answers.clear();
        m_Order.clear();
        Ask(weapon);
        ASSERT_EQ(1u, m_Answers.size());
        EXPECT_EQ(weapon, m_Answers[0].idWeapon);
        EXPECT_EQ(SN, m_Answers[0].snWeapon);
        EXPECT_TRUE(m_Answers[0].attack.empty());
        EXPECT_TRUE(m_Answers[0].skill.empty());
        EXPECT_EQ(Lines{"answer"}, m_Order);
        // The event must end with its answer and leave no storage in use, even when it fails.
        EXPECT_EQ(0, GetStorageUseSize());
    }
}

TEST_F(RaSkillEventsTest, AttackFramesAreAnsweredOnTheFirstFrameWhenLoaded)
{
    Weapons();
    struct Case
    {
        uint32_t weapon;
        Frames attack;
    } cases[] = {
        {ItemType(2, SWORD), {{ATTACK_A, 3}, {ATTACK_B, 4}, {ATTACK_C, 5}}},
        {ItemType(2, NEGATIVE_TYPE), {{ATTACK_A, 3}, {ATTACK_B, 4}, {ATTACK_C, 5}}},
        {ItemType(105, GLINT_STAFF), {{ATTACK_C, 5}, {ATTACK_A, 3}}},
        // A count above six reads six entries.
        {ItemType(2, LONG_ROW),
         {{ATTACK_A, 3}, {ATTACK_B, 4}, {ATTACK_C, 5}, {ATTACK_A, 3}, {ATTACK_B, 4}, {ATTACK_C, 5}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.weapon);
        m_Answers.clear();
        m_Order.clear();
        Ask(c.weapon);
        ASSERT_EQ(1u, m_Answers.size());
        EXPECT_EQ(c.weapon, m_Answers[0].idWeapon);
        EXPECT_EQ(SN, m_Answers[0].snWeapon);
        EXPECT_EQ(c.attack, m_Answers[0].attack);
        EXPECT_TRUE(m_Answers[0].skill.empty());
        EXPECT_EQ((Lines{"table", "answer"}), m_Order);
        // Entries past the weapon's attacks must be zero. The staff has two attacks and follows
        // weapons with three, so a leftover in entry 2 would show up here.
        for (size_t i = 0; i < 6; ++i)
        {
            const auto expected = i < c.attack.size() ? c.attack[i] : std::pair<int32_t, int32_t>{0, 0};
            EXPECT_EQ(expected, std::make_pair(m_Table[i].nSkillID, m_Table[i].nFrame)) << i;
        }
        // Entry 6 belongs to the blow skill, which none of these weapons has. Reading the row that
        // counts 9 beyond its six ids could spill into it.
        EXPECT_EQ(0, m_Table[6].nSkillID);
        EXPECT_EQ(0, GetStorageUseSize());
    }
}

TEST_F(RaSkillEventsTest, TheAnswerWaitsForTheBlowSkillUntilItIsLoaded)
{
    Weapons();
    Ask(ItemType(2, AXE));
    // The question itself puts the blow skill on the look-at list, which is how the event asks for
    // it to be loaded.
    EXPECT_TRUE(m_pSkills->IsLookAtSkill(BLOW));
    // Three more frames of half a second: 2 seconds in, the loading thread's work is done.
    for (int i = 0; i < 3; ++i)
        Frame();
    // The attack frames alone are not sent ahead; the answer leaves only when both lists can be
    // filled.
    EXPECT_TRUE(m_Answers.empty());
    ASSERT_EQ(1, m_pSkills->LoadSkill(BLOW));
    Frame();
    ASSERT_EQ(1u, m_Answers.size());
    EXPECT_EQ((Frames{{ATTACK_A, 3}, {ATTACK_B, 4}}), m_Answers[0].attack);
    EXPECT_EQ((Frames{{BLOW, 7}}), m_Answers[0].skill);
    EXPECT_EQ((Lines{"table", "answer"}), m_Order);
    EXPECT_EQ(BLOW, m_Table[6].nSkillID);
    EXPECT_EQ(7, m_Table[6].nFrame);
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaSkillEventsTest, ABlowSkillNeverLoadedFailsOnTheFirstFramePastTenSeconds)
{
    Weapons();
    Ask(ItemType(2, SPEAR));     // 0.5 s
    // Half seconds add up without rounding, so 0.5 + 19 * 0.5 is exactly 10.0. No answer at that
    // point shows that the limit itself still counts as waiting.
    for (int i = 0; i < 19; ++i) // up to 10.0 s
        Frame();
    EXPECT_TRUE(m_Answers.empty());
    Frame(); // 10.5 s
    ASSERT_EQ(1u, m_Answers.size());
    // ATTACK_A is in the archive, yet its frame is not reported: a missing blow skill empties the
    // whole answer.
    EXPECT_TRUE(m_Answers[0].attack.empty());
    EXPECT_TRUE(m_Answers[0].skill.empty());
    EXPECT_EQ(Lines{"answer"}, m_Order);

    // Taken off the look-at list, it fails on the next frame.
    m_Answers.clear();
    m_Order.clear();
    Ask(ItemType(2, SPEAR));
    EXPECT_TRUE(m_Answers.empty());
    m_pSkills->RemoveLookAtSkill(NEVER);
    Frame();
    ASSERT_EQ(1u, m_Answers.size());
    EXPECT_TRUE(m_Answers[0].attack.empty());
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaSkillEventsTest, AnAttackSkillNotLoadedFailsAtOnce)
{
    Weapons();
    // The sword needs attacks A, B and C. With only B to be found, the answer has no attacks at
    // all rather than a partial list, and unlike a blow skill there is no waiting.
    Pack({Skill(ATTACK_B, 4)}); // the attack family finds only this one now
    Ask(ItemType(2, SWORD));
    ASSERT_EQ(1u, m_Answers.size());
    EXPECT_TRUE(m_Answers[0].attack.empty());
    EXPECT_EQ(Lines{"answer"}, m_Order);
}

// ---- the unique monster's reward effect ---------------------------------------------------------

class RaUniqueMonsterTest : public RaSkillEventsTest
{
  protected:
    RaUniqueMonsterTest()
    {
        SbTableWriter w;
        auto row = [&](int key, int skill, int movie, const std::u16string &notice) {
            w.AddInt(key).AddInt(skill).AddInt(movie).AddCharString("code").AddWordString(notice).EndRow();
        };
        // Types 1 to 8 share one effect and text, so a different actor in the test can only come
        // from the type.
        for (int type = 1; type <= 8; ++type)
            row(type, EFFECT, 0, u"Boss down");
        // Even at two bytes a character, 33 of them make 66 bytes, just past the 64 that the alarm
        // text may hold.
        row(9, 0, 0, std::u16string(33, u'\uAC00')); // a long text, no skill
        row(10, 0, 55, u"Movie");
        Load(w, [](DecryptManager &d) {
            return g_RaCEnvDB.LoadRows(RaCEnvDB::TABLE_UNIQUE_MON_SP_EFFECT, d,
                                       RaCEnvDB::GetFileName(RaCEnvDB::TABLE_UNIQUE_MON_SP_EFFECT));
        });
        // EXPECT because an ASSERT cannot be used in a constructor. The effect is loaded up front
        // so that a reward can start it at once.
        EXPECT_EQ(1, m_pSkills->LoadSkill(EFFECT));
    }
    // Returns the lines noted while the message is handled. A start of 1 begins the reward and 0
    // ends it.
    Lines Reward(int type, int start)
    {
        return Deliver(191, Make<RaCSvrEvent_MSG_GAME_UNIQUE_MONSTER_REWARD_NTF>([=](auto &b) {
                           b.idChar = SV_ME;
                           b.type = type;
                           b.bStart = start;
                       }));
    }
    // Null when the effect is not running. The entry belongs to the skill manager, so fetch it
    // again after every Reward().
    const RaSActiveSkill *Effect() const
    {
        auto it = m_pSkills->GetActiveSkills().find(EFFECT);
        return it == m_pSkills->GetActiveSkills().end() ? nullptr : it->second;
    }
};

TEST_F(RaUniqueMonsterTest, TheEffectPlaysOnTheBossOrMyAvatarAndStopsWithTheReward)
{
    const struct
    {
        int type;
        int actor; // -1: no object
    } cases[] = {{1, m_nBoss2}, {2, m_nBoss2}, {3, m_nMe}, {7, m_nMe}, {8, -1}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ((Lines{"alarm Boss down 11 " + std::to_string(c.type) + " 0 2300"}), Reward(c.type, 1));
        const RaSActiveSkill *effect = Effect();
        ASSERT_NE(nullptr, effect);
        EXPECT_EQ(RaCSkillData::KIND_EFFECT_EVENT, effect->data.nKind);
        // The effect is owned under its own skill id, not under the id of the boss or avatar it
        // plays on.
        EXPECT_EQ(EFFECT, effect->data.nOwner);
        EXPECT_EQ(c.actor, effect->data.actor.nObjectID);
        EXPECT_EQ(c.actor, effect->data.mainTarget.nObjectID);
        EXPECT_EQ(c.actor != -1, effect->data.actor.IsObject());

        // Ending the reward shows no second alarm; it only removes the effect.
        EXPECT_TRUE(Reward(c.type, 0).empty());
        EXPECT_EQ(nullptr, Effect());
        EXPECT_EQ(0, GetStorageUseSize());
    }
}

TEST_F(RaUniqueMonsterTest, TheAlarmIsCutTheMovieSelectedThenPlayedAndNoRecordDoesNothing)
{
    const Lines lines = Reward(9, 1);
    ASSERT_EQ(1u, lines.size());
    // "alarm " + the text + " 11 9 0 2300": the converted text holds at most 64 bytes.
    const size_t textBytes = lines[0].size() - std::strlen("alarm ") - std::strlen(" 11 9 0 2300");
    EXPECT_GT(textBytes, 0u);
    EXPECT_LE(textBytes, 64u);
    EXPECT_EQ(nullptr, Effect());

    // 307 selects movie 55 and 308 plays it, so their order matters. The record's skill is 0, so
    // no effect is expected.
    EXPECT_EQ((Lines{"alarm Movie 11 10 0 2300", "movie 307 p55", "movie 308"}), Reward(10, 1));
    EXPECT_TRUE(Reward(10, 0).empty());

    // No row has key 42, so not even the alarm appears.
    EXPECT_TRUE(Reward(42, 1).empty());
    EXPECT_EQ(nullptr, Effect());

    // Without the alarm-message manager the alarm is skipped; the rest goes on.
    g_RaGameCalls.pfnShowItemAlmMsg = nullptr;
    EXPECT_EQ((Lines{"movie 307 p55", "movie 308"}), Reward(10, 1));
}
} // namespace
