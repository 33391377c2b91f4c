// The player's own attacks and skills: the start checks, the requests to the server, the cast's
// timing, its cancel and failure, and the avatar's release. The attack and area tables are written
// by the test; skills are packed into a Skill archive and loaded when the test says so.
#include "RaCDie.h"
#include "RaCMySkillProcess.h"
#include "RaRelayTestWorld.h"
#include "RaSkillTestUtil.h"

#include "RaCItemDB.h"
#include "RaCSkillMgr.h"
#include "RaSvrEventBodyOf.h"

#include "DecryptManager.h"
#include "RsRole.h"
#include "SbTableWriter.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "WQByteQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
// Drives the player's attack event from its start request to its removal and checks what it sends,
// which state it is in and whether it still holds the avatar. The fixture starts the event manager
// with the attack and death events, loads skills and tables, and copies outgoing requests into
// m_Sent. A test sends message 134 to get an event id, advances time with Frame, and feeds
// playback codes or server answers back through message 256 under that id. The avatar, the journal
// and m_Sent live as long as the fixture, so tests that loop over cases reset what the previous
// case left before starting the next.
const RaEVENTCLASS MY_SKILL_CLASSES[] = {
    RaCMySkillProcess::Row(),
    RaCDie::Row(),
    {-1, nullptr, nullptr, nullptr},
};

enum
{
    ATTACK = 10001,         // a basic attack on monsters, reach 0
    SKILL = 20001,          // a skill without attack time
    CAST = 20002,           // a skill with an attack time of one second
    NOT_LOADED = 20003,     // in the tables, its animation never loaded
    NO_AREA = 20004,        // an attack record whose area is missing
    NO_ATK = 20005,         // no attack record
    CHARGED = 20006,        // a skill for charge points
    GROUND = 20007,         // a skill aimed at a ground cell
    PARAM = 20009,          // a skill of the parameter table whose description plays SKILL's animation
    PARAM_UNLOADED = 20010, // the same, its description naming NOT_LOADED's animation
    // Descriptions are numbered from here: 900 names SKILL's animation for PARAM, and 901 names
    // NOT_LOADED's for PARAM_UNLOADED.
    DESC = 900,
    AREA = 7,
    ZONE_BATTLE = 2,
    ZONE_TOWN = 1
};

// A copy of one outgoing request, taken while it is being sent, so checks need no pointer into the
// message. Fields the body does not fill stay zero: an attack leaves idSkill and seqNum at 0, a
// cancel leaves main empty, and only an attack fills targets.
struct Sent
{
    int wireId;
    SBMSG::ATTACK_TARGET main;
    std::vector<SBMSG::ATTACK_TARGET> targets;
    int32_t idSkill, seqNum;
    std::vector<uint8_t> bytes; // the body as it goes on the wire
};

class MySkillTest : public RaRelayTestWorld
{
  protected:
    MySkillTest()
    {
        StartEvents(MY_SKILL_CLASSES);
        m_pSkills = new RaCSkillMgr;
        Add(m_pSkills, "skills");
        m_pSkills->InitDiskPlayer();
        // NOT_LOADED is left out of the archive and of the loading below, yet it gets an attack
        // record in Tables, so a start with it can fail only at the animation. CAST's attack frame
        // 10 makes the attack time of one second.
        Pack({Skill(ATTACK, 0), Skill(SKILL, 0), Skill(CAST, 10), Skill(CHARGED, 0), Skill(GROUND, 0)});
        for (int id : {ATTACK, SKILL, CAST, CHARGED, GROUND})
            EXPECT_EQ(1, m_pSkills->LoadSkill(id));
        Tables();
        SetZoneType(ZONE_BATTLE);
        // Journal lines for target -20 begin with this name; the failure test looks for them as
        // "effects 323 ...".
        m_Engine.m_Names[-20] = "effects";
        m_Engine.m_OnSend = [this](const RaRelayTestEngine::SENT &s) {
            // Only message 212 to -8 carries a server event in value1, so this check has to come
            // before the cast below.
            if (s.target != -8 || s.msg != 212)
                return;
            auto *msg = reinterpret_cast<RaCSvrEventBase *>(s.value1);
            Sent sent{msg->GetID(), {}, {}, 0, 0, {}};
            // The body is serialized here, during the send, so the bytes show the request as the
            // event handed it over, with its time still 0.
            WQByteQueue wire;
            EXPECT_EQ(1, msg->Write(&wire));
            sent.bytes = wire.GetBytes();
            if (auto *a = BodyOf<RaCSvrEvent_MSG_GAME_ATTACK_REQ>(msg))
            {
                sent.main = a->targetMain;
                sent.targets.assign(a->targets.begin(), a->targets.end());
            }
            else if (auto *k = BodyOf<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ>(msg))
            {
                sent.main = k->targetMain;
                sent.idSkill = k->idSkill;
                sent.seqNum = k->seqNum;
            }
            else if (auto *p = BodyOf<RaCSvrEvent_MSG_GAME_SKILL_PREPARE_NTF>(msg))
            {
                sent.main = p->targetMain;
                sent.idSkill = p->idSkill;
                sent.seqNum = p->seqNum;
            }
            else if (auto *c = BodyOf<RaCSvrEvent_MSG_GAME_SKILL_CANCEL_NTF>(msg))
            {
                sent.idSkill = c->idSkill;
                sent.seqNum = c->seqNum;
            }
            m_Sent.push_back(sent);
        };
    }
    ~MySkillTest() override
    {
        // The callback writes to m_Sent, which is destroyed before the base class is, so it must
        // be gone before the teardown can send anything.
        m_Engine.m_OnSend = nullptr;
        if (m_pMgr)
        {
            // The manager goes before the skills are finished, so no event is left that could
            // still use an animation.
            m_pMgr->Finish();
            delete m_pMgr;
            m_pMgr = nullptr;
        }
        m_pSkills->Finish();
        // The item tables and the zone type are global and outlast the fixture; both are reset so
        // the next test does not inherit them.
        g_RaCItemDB.Reload();
        SetZoneType(0);
    }

    static RsSkillFileWriter Skill(int32_t id, int32_t attackFrame)
    {
        return RaTestSkill(id, attackFrame);
    }
    void Pack(const std::vector<RsSkillFileWriter> &skills)
    {
        RaPackTestSkills(m_Dir, m_Engine.m_Skill, skills);
    }
    static void Load(SbTableWriter &w, RaCItemDB::TABLE table)
    {
        RaLoadTestTable(w, table);
    }
    void Tables()
    {
        RaLoadTestOneCellArea(AREA);
        SbTableWriter atk;
        // Only the id, the area and the flags differ between the records; the other three columns
        // stay 0. The flags are 0x02 for attacks aimed at a monster and 0x20 for GROUND, which is
        // aimed at a cell.
        auto row = [&](int id, int areaId, int flags) {
            atk.AddInt(id).AddInt(0).AddInt(areaId).AddInt(0).AddInt(flags).AddInt(0).EndRow();
        };
        row(ATTACK, AREA, 0x02);
        row(SKILL, AREA, 0x02);
        row(CAST, AREA, 0x02);
        row(NOT_LOADED, AREA, 0x02);
        // The only area written is 7, so area 99 cannot be found although the attack record itself
        // exists. NO_ATK gets no row at all, which keeps the two failures apart.
        row(NO_AREA, 99, 0x02);
        row(CHARGED, AREA, 0x02);
        row(GROUND, AREA, 0x20);
        row(PARAM, AREA, 0x02);
        row(PARAM_UNLOADED, AREA, 0x02);
        Load(atk, RaCItemDB::TABLE_ATKS);
        SbTableWriter common;
        for (auto [desc, animation] : {std::pair<int, int>{DESC, SKILL}, std::pair<int, int>{DESC + 1, NOT_LOADED}})
            common.AddInt(desc)
                .AddCharString("desc")
                .AddWordString(u"")
                .AddWordString(u"")
                .AddInt(animation)
                .AddInt(0)
                .EndRow();
        Load(common, RaCItemDB::TABLE_SKL_COMMONS);
        SbTableWriter params;
        // Each skill reaches its animation in two steps: 20009 to description 900 to animation
        // 20001, and 20010 to description 901 to animation 20003, which is not loaded.
        for (auto [skill, desc] : {std::pair<int, int>{PARAM, DESC}, std::pair<int, int>{PARAM_UNLOADED, DESC + 1}})
        {
            params.AddInt(skill).AddInt(desc);
            for (int i = 0; i < 7; ++i)
                params.AddInt(0);
            params.AddFloat(0.0f).AddWordString(u"").AddInt(0).EndRow();
        }
        Load(params, RaCItemDB::TABLE_SKILL_PARAMS);
    }

    // Message 134 from my avatar with the request, then the frame.
    uint32_t Request(int param, int skill, int kind, int target1, int flag = 0)
    {
        // The 2 is the chain index that an attack request later carries, and the second target
        // value is fixed at 0. The param is 16 for a basic attack and 32 for a skill. No frame
        // runs here, so the caller can look at the state right after the start.
        QxCParamNode *node = RaNewRequestNode(m_Engine.NewParam(), {skill, 2, kind, target1, 0, flag});
        // Cleared before sending, so the journal begins with what the start itself causes.
        m_Journal.clear();
        return static_cast<uint32_t>(SendMsg(m_nMe, -4, 134, param, node, DWORD_PTR(0)));
    }
    // Gives null once the manager has dropped the event, so look the event up again after a Frame
    // instead of keeping the pointer.
    RaCMySkillProcess *Event(uint32_t id)
    {
        return dynamic_cast<RaCMySkillProcess *>(m_pMgr->FindEvent(id));
    }
    void Frame(float seconds = 0.1f)
    {
        m_Engine.SetElapsed(seconds);
        m_pMgr->Update();
    }
    // Message 256 addresses the event by its id in the parameter; value1 holds the code and value2
    // its argument. Server answers take the same way with code 152 and a pointer to the body.
    void Code(uint32_t id, int code, DWORD_PTR value)
    {
        SendMsg(-1, -4, 256, static_cast<int>(id), static_cast<DWORD_PTR>(code), value);
    }
    // Counts whole lines only. A line that goes on after the expected text does not count, which
    // is why the announcement and release checks search for a prefix instead.
    int Noted(const std::string &line) const
    {
        return static_cast<int>(std::count(m_Journal.begin(), m_Journal.end(), line));
    }
    // The ids in the order of sending: 31001 is the attack request, 31011 the skill activation,
    // 31013 the prepare notice and 31014 the cancel.
    std::vector<int> WireIds() const
    {
        std::vector<int> ids;
        for (const Sent &s : m_Sent)
            ids.push_back(s.wireId);
        return ids;
    }

    RaCSkillMgr *m_pSkills = nullptr;
    ScratchDir m_Dir;
    std::vector<Sent> m_Sent;
};

TEST_F(MySkillTest, EveryFailedStartCheckEndsAtOnceWithoutARequest)
{
    struct Case
    {
        const char *what;
        int param, skill, flag;
        std::function<void(RaCMyAvatar *)> setUp;
    };
    const Case cases[] = {
        {"an abnormal state the attack mask names", 16, ATTACK, 0,
         [](RaCMyAvatar *me) { me->StartAbnormalState(3, 0, 0, 0, 10.0f); }},
        {"an abnormal state the skill mask names", 32, SKILL, 0,
         [](RaCMyAvatar *me) { me->StartAbnormalState(0, 0, 0, 0, 10.0f); }},
        {"an abnormal state only the charged mask names", 32, CHARGED, 1,
         [](RaCMyAvatar *me) {
             // Charge points are present here, so the abnormal state is the only reason left for
             // the start to fail; the later charged case sets them to 0 instead.
             SetGameDetail(6, 3);
             me->StartAbnormalState(11, 0, 0, 0, 10.0f);
         }},
        {"cool time running", 32, SKILL, 0, [](RaCMyAvatar *me) { me->StartSkillCoolTime(30.0f); }},
        {"a charged skill without charge points", 32, CHARGED, 1, [](RaCMyAvatar *) { SetGameDetail(6, 0); }},
        {"outside battle zones", 16, ATTACK, 0, [](RaCMyAvatar *) { SetZoneType(ZONE_TOWN); }},
        {"no attack record", 16, NO_ATK, 0, [](RaCMyAvatar *) {}},
        {"no area", 16, NO_AREA, 0, [](RaCMyAvatar *) {}},
        {"animation not loaded", 32, NOT_LOADED, 0, [](RaCMyAvatar *) {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Undoes the abnormal state, cool time and zone of the previous case, so that each start
        // fails for its own reason and not for a leftover one.
        m_pMe->StopAbnormalState(0xFFFF);
        m_pMe->StartSkillCoolTime(0.0f);
        SetZoneType(ZONE_BATTLE);
        c.setUp(m_pMe);
        m_Sent.clear();
        const uint32_t id = Request(c.param, c.skill, 33, m_nMonster, c.flag);
        // A failed start still returns an id, and the event stays findable in its done state until
        // the next frame removes it.
        ASSERT_NE(nullptr, Event(id));
        EXPECT_EQ(RaCMySkillProcess::STATE_DONE, Event(id)->GetState());
        EXPECT_EQ(0, Noted("me 258 p" + std::to_string(id) + " " + std::to_string(RaEventTypeID("RaCMySkillProcess"))))
            << "never announced";
        Frame();
        EXPECT_EQ(nullptr, Event(id));
        EXPECT_TRUE(m_Sent.empty());
        EXPECT_FALSE(m_pMe->IsLock());
    }
}

TEST_F(MySkillTest, AnAttackAnnouncesItselfSendsItsRequestAndReleasesTheAvatar)
{
    const uint32_t id = Request(16, ATTACK, 33, m_nMonster);
    ASSERT_NE(nullptr, Event(id));
    // The start enters the event's id in the registry under the caster and the skill; the entry is
    // looked up by that pair.
    EXPECT_EQ(static_cast<int32_t>(id), m_Server.GetRegistry().Find(m_nMe, ATTACK));
    const std::string kind = std::to_string(RaEventTypeID("RaCMySkillProcess"));
    ASSERT_FALSE(m_Journal.empty());
    // The announcement must be the first line after the request. Position 0 is compared because
    // the line may go on after the class number.
    EXPECT_EQ(0u, m_Journal[0].find("me 258 p" + std::to_string(id) + " " + kind)) << m_Journal[0];
    Frame();
    ASSERT_EQ((std::vector<int>{31001}), WireIds());
    EXPECT_EQ(2, m_Sent[0].main.typeTarget);
    EXPECT_EQ(m_nMonster, m_Sent[0].main.idTarget);
    EXPECT_EQ(RaCMySkillProcess::STATE_PLAYING, Event(id)->GetState());
    EXPECT_TRUE(m_pMe->IsLock());

    Code(id, 136, ATTACK);
    // Drops the announcement, so a 258 found below can only come from the release.
    m_Journal.clear();
    Frame();
    EXPECT_FALSE(m_pMe->IsLock());
    bool released = false;
    // The announcement has "p" and the event id after 258; the release has parameter 0 and goes
    // straight on to the class number, so this prefix cannot match an announcement.
    for (const std::string &line : m_Journal)
        released = released || line.find("me 258 " + kind) == 0;
    EXPECT_TRUE(released) << "258 with parameter 0 at the release";
    EXPECT_EQ(RaCMySkillProcess::STATE_WAITING, Event(id)->GetState()) << "until the answer comes";
}

TEST_F(MySkillTest, ACastPreparesAtOnceAndAsksForItsActivationJustBeforeItsAttackTime)
{
    const uint32_t id = Request(32, CAST, 33, m_nMonster);
    ASSERT_NE(nullptr, Event(id));
    Frame(0.1f);
    EXPECT_EQ((std::vector<int>{31013}), WireIds()) << "the prepare notice at once";
    EXPECT_EQ(RaCMySkillProcess::MODE_CAST, Event(id)->GetMode());
    // The clock stands at about 0.6 s, short of the 0.8 s at which the activation is due.
    Frame(0.5f);
    EXPECT_EQ(1u, m_Sent.size()) << "0.5 s of a 1 s attack time";
    // Now about 0.95 s: past 0.8 s but still before the attack time of 1 s, so the request is seen
    // to leave early and not at the attack time itself.
    Frame(0.35f);
    ASSERT_EQ((std::vector<int>{31013, 31011}), WireIds()) << "0.2 s before the attack time";
    EXPECT_EQ(static_cast<int32_t>(id), m_Sent[1].seqNum);
    EXPECT_EQ(RaCMySkillProcess::STATE_CAST_SENT, Event(id)->GetState()) << "plays only after the answer";

    auto *answer = Make<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS>([&](auto &b) {
        b.idChar = m_nMe;
        b.idSkill = CAST;
        // The sequence number is the event's own id, the same value the request carried.
        b.seqNum = static_cast<int32_t>(id);
        b.targetMain = SBMSG::ATTACK_TARGET{2, m_nMonster, 0, 0};
    });
    SendMsg(-8, -4, 256, static_cast<int>(id), DWORD_PTR(152), reinterpret_cast<DWORD_PTR>(answer));
    // The answer changes the state at once, but playing begins only with the next frame.
    EXPECT_EQ(RaCMySkillProcess::STATE_ANSWERED, Event(id)->GetState());
    Frame();
    EXPECT_EQ(RaCMySkillProcess::STATE_PLAYING, Event(id)->GetState());
    m_Sent.clear();
    Code(id, 257, 0);
    EXPECT_TRUE(m_Sent.empty()) << "no cancel once the answer came";
}

TEST_F(MySkillTest, ACastEndedBeforeItsAnswerSendsTheCancel)
{
    const uint32_t id = Request(32, CAST, 33, m_nMonster);
    Frame(0.1f);
    ASSERT_EQ((std::vector<int>{31013}), WireIds());
    // Only the prepare notice has gone out, so the end code must send the cancel itself. The
    // cancel names the skill and the event id, and the avatar is free without another frame.
    Code(id, 257, 0);
    ASSERT_EQ((std::vector<int>{31013, 31014}), WireIds());
    EXPECT_EQ(CAST, m_Sent[1].idSkill);
    EXPECT_EQ(static_cast<int32_t>(id), m_Sent[1].seqNum);
    EXPECT_FALSE(m_pMe->IsLock());
}

TEST_F(MySkillTest, ASkillFailureStopsTheAnimationAndShowsTheFailureOnMyAvatar)
{
    const uint32_t id = Request(32, SKILL, 33, m_nMonster);
    Frame();
    ASSERT_EQ((std::vector<int>{31011}), WireIds());
    auto *failed = Make<RaCSvrEvent_MSG_GAME_SKILL_FAILED_NTF>([&](auto &b) {
        b.idChar = m_nMe;
        b.idSkill = SKILL;
        b.seqNum = static_cast<int32_t>(id);
    });
    m_Journal.clear();
    SendMsg(-8, -4, 256, static_cast<int>(id), DWORD_PTR(152), reinterpret_cast<DWORD_PTR>(failed));
    EXPECT_EQ(1, Noted("effects 323 p2 " + std::to_string(m_nMe)));
    EXPECT_EQ(RaCMySkillProcess::STATE_WAITING, Event(id)->GetState());
    // The failure leaves the event waiting rather than removed; a few frames let it finish, after
    // which its registry entry reads 0.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(nullptr, Event(id));
    EXPECT_FALSE(m_pMe->IsLock());
    EXPECT_EQ(0, m_Server.GetRegistry().Find(m_nMe, SKILL));
}
using Bytes = RaWireBytes;

TEST_F(MySkillTest, TheRequestsGoOnTheWireAsTheirLayoutsSay)
{
    // Only the first position is used: requests aimed at a monster carry it in the target's x and
    // y.
    RaPOS first, last;
    m_pMonster->GetPositionInfo(first, last);
    struct Case
    {
        const char *what;
        int param, skill, kind, target1, target2;
        int wireId;
        // Takes the event id because skill bodies carry it as sequence number, and it is known
        // only after the start. A target takes 16 bytes, so the attack body is 4 + 1 + 16 + 1 + 2
        // + 4 = 28 bytes.
        std::function<std::vector<uint8_t>(uint32_t id)> expected;
    };
    const Case cases[] = {
        {"an attack on a monster", 16, ATTACK, 33, m_nMonster, 0, 31001,
         [&](uint32_t) {
             // idChar, idxAtkSkill (the chain index 2), targetMain, cntTarget, the list's 16-bit
             // count, time (the server object stamps it).
             return Bytes().I32(m_nMe).U8(2).Target(2, m_nMonster, first.x, first.y).U8(0).U16(0).I32(0).out;
         }},
        {"a skill on the ground", 32, GROUND, 36, 5, 6, 31011,
         [&](uint32_t id) {
             // Kind 36 turns the two target values into a cell: type 32, id 0, x 5, y 6. This body
             // starts with the skill and has no character id, unlike the other two.
             return Bytes().I32(GROUND).I32(static_cast<int32_t>(id)).Target(32, 0, 5, 6).U8(0).U16(0).I32(0).out;
         }},
        {"a cast on a monster, prepared", 32, CAST, 33, m_nMonster, 0, 31013,
         [&](uint32_t id) {
             // 36 bytes: idChar, idSkill, seqNum, targetMain, time, bSkill.
             return Bytes()
                 .I32(m_nMe)
                 .I32(CAST)
                 .I32(static_cast<int32_t>(id))
                 .Target(2, m_nMonster, first.x, first.y)
                 .I32(0)
                 .I32(0)
                 .out;
         }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Sent.clear();
        // Built by hand because Request fixes the second target value at 0 and the ground case
        // needs 6 there.
        QxCParamNode *node = RaNewRequestNode(m_Engine.NewParam(), {c.skill, 2, c.kind, c.target1, c.target2, 0});
        const auto id = static_cast<uint32_t>(SendMsg(m_nMe, -4, 134, c.param, node, DWORD_PTR(0)));
        ASSERT_NE(nullptr, Event(id));
        Frame();
        ASSERT_FALSE(m_Sent.empty());
        EXPECT_EQ(c.wireId, m_Sent[0].wireId);
        EXPECT_EQ(c.expected(id), m_Sent[0].bytes);
        // Ends the event so the avatar is free for the next case. For the cast this can add a
        // cancel to m_Sent, which the next case clears.
        Code(id, 257, 0);
        Frame();
    }
}
TEST_F(MySkillTest, ASkillOfTheParameterTablePlaysTheAnimationItsDescriptionNames)
{
    struct Case
    {
        const char *what;
        int skill;
        bool starts;
    };
    const Case cases[] = {
        {"its description names a loaded animation", PARAM, true},
        {"its description names an animation not loaded", PARAM_UNLOADED, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Sent.clear();
        const uint32_t id = Request(32, c.skill, 33, m_nMonster);
        ASSERT_NE(nullptr, Event(id));
        // Checked before any frame: a missing animation has to end the event in the start itself.
        EXPECT_EQ(c.starts, Event(id)->GetState() != RaCMySkillProcess::STATE_DONE);
        Frame();
        if (c.starts)
        {
            ASSERT_EQ((std::vector<int>{31011}), WireIds());
            EXPECT_EQ(c.skill, m_Sent[0].idSkill) << "the request names the skill, not its animation";
            Code(id, 257, 0);
            Frame();
        }
        else
            EXPECT_TRUE(m_Sent.empty());
    }
}

// The automatic attack goes on against its target through the avatar's own reservation (the event's
// 258 reserves, its release asks for the next blow) until a death notice of that target waits on
// the attack: then it stops, whether the hit came before the notice or after it.
TEST_F(MySkillTest, ADyingTargetSwitchesTheAutomaticAttackOff)
{
    enum Death
    {
        NONE,
        DEAD,
        HUNTED
    };
    struct Case
    {
        const char *what;
        Death death;
        bool hitFirst;
        bool ofTarget; // the notice names the attacked monster, or another object
        int mode;      // the automatic attack after the attack
        int repeats;   // the avatar's next request on the same target
        int hp;        // the target's hit points after the hit: a death noticed first holds them at 0
    };
    const Case cases[] = {
        {"no death", NONE, true, true, 2, 1, 60},
        {"the target dies before the hit", DEAD, false, true, 0, 0, 0},
        {"the target dies after the hit", DEAD, true, true, 0, 0, 60},
        {"the target is hunted down", HUNTED, true, true, 0, 0, 60},
        {"another object dies", DEAD, true, false, 2, 1, 60},
    };
    // The event's announcements reach the real avatar, whose reservation follows them.
    m_Engine.m_Answer = [this](const RaRelayTestEngine::SENT &s) -> DWORD_PTR {
        // Only 258 reaches the avatar's own handler. The request for the next blow, message 134,
        // is just noted in the journal and answered with 0, so no second attack starts and the
        // repeats can be counted.
        return s.target == m_nMe && s.msg == 258 ? m_pMe->MessageProc(-4, s.msg, s.param, s.value1, s.value2) : 0;
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pMonster->RaCMonster::SetHPInfo(100, 100);
        // Neither expected value is -1, so the 60 or 0 checked after the hit must have been
        // written during this case.
        m_pMonster->m_nCurrent = -1;
        // Switched on again for each case, because a case with a dying target leaves it at 0.
        m_pMe->SetAutoAttackMode(static_cast<RAAUTOATK_TYPE>(2));
        const uint32_t id = Request(16, ATTACK, 33, m_nMonster);
        ASSERT_NE(nullptr, Event(id));
        const RARESERVEINFO *reserved = m_pMe->GetLastReserveInfo();
        ASSERT_NE(nullptr, reserved) << "the start reserves the attack";
        EXPECT_EQ(m_nMonster, reserved->target1);
        Frame();

        auto *answer = Make<RaCSvrEvent_MSG_GAME_ATTACK_ANS>([&](auto &b) {
            b.idChar = m_nMe;
            b.result = static_cast<decltype(b.result)>(1);
            b.idSkill = ATTACK;
            b.targetMain = SBMSG::ATTACK_TARGET{2, m_nMonster, 0, 0};
            b.targets.push_back(b.targetMain);
            b.cntTarget = 1;
            // The target, its damage and its hit type sit at the same index of three lists. 40 off
            // the 100 set above gives the 60 expected after the hit; with the death noticed first
            // the result is 0.
            b.damages.push_back(40);
            b.typeHits.push_back(1);
        });
        SendMsg(-8, -4, 256, static_cast<int>(id), DWORD_PTR(152), reinterpret_cast<DWORD_PTR>(answer));
        // The boss's death takes the same path as the monster's, so that case shows that the stop
        // depends on whom the notice names.
        const int dying = c.ofTarget ? m_nMonster : m_nBoss1;
        auto deliverDeath = [&] {
            if (c.death == DEAD)
                Deliver(RaCDie::MSG_NUMBER,
                        Make<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF>([&](auto &b) { b.idMonster = dying; }));
            else if (c.death == HUNTED)
                Deliver(RaCDie::MSG_NUMBER,
                        Make<RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF>([&](auto &b) { b.idMonster = dying; }));
        };
        if (!c.hitFirst)
            deliverDeath();
        // The hit is applied by this motion message and not by the answer, which leaves room to
        // deliver the death on either side of it.
        RaSendTestMotion(m_Engine, id, RSROLE_TARGET, m_nMonster);
        EXPECT_EQ(c.hp, m_pMonster->m_nCurrent) << "the hit applies the answer's damage once";
        if (c.hitFirst)
            deliverDeath();
        EXPECT_NE(nullptr, Event(id)) << "the attack still plays";

        // Cleared so that only requests made from the release onward count as repeats.
        m_Journal.clear();
        Code(id, RaCSkillProcess::CODE_NOTIFY, ATTACK);
        Code(id, RaCSkillProcess::CODE_END, ATTACK);
        // Stops as soon as the event is gone; the limit of five keeps an event that never ends
        // from hanging the test.
        for (int frame = 0; frame < 5 && Event(id); ++frame)
            Frame();
        EXPECT_EQ(nullptr, Event(id));
        EXPECT_EQ(c.mode, static_cast<int>(m_pMe->GetAutoAttackMode()));
        EXPECT_EQ(c.repeats, Noted("me 134 node?")) << "the next blow asked of the avatar";
        // Otherwise a death still pending from this case could reach the next case's attack on the
        // same monster.
        for (int frame = 0; frame < 5; ++frame)
            Frame(); // the deaths waiting on the attack run out
    }
    m_Engine.m_Answer = nullptr;
}
} // namespace
