// The skill manager against the skill library's player with skill files written by the tests into
// a Skill archive: requests and the library's callbacks as the table entries, player calls and
// messages they make; the families, the loading thread and the requests parked for it; the bridge.
#include "RaCSkillBridgeImp.h"
#include "RaCSkillMgr.h"
#include "RaCSkillMgrTesting.h"
#include "RaSkillTestUtil.h"

#include "RsCAnimation.h"
#include "RsCBridge.h"
#include "RsCDiskPlayer.h"
#include "RsRole.h"

#include "QxCParamNode.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace
{
enum
{
    OWNER = 77,
    ACTOR = 11,
    TARGET = 12
};

// The loading thread's passes, counted by its sleeps.
std::atomic<int> g_Passes{0};

void ShortSleep(DWORD)
{
    ++g_Passes;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RaCSkillData Request(int32_t kind, int32_t owner, int32_t skillID, float speed = 1.0f)
{
    RaSSkillTarget actor;
    actor.SetObject(ACTOR);
    RaSSkillTarget target;
    target.SetObjectPosition(TARGET, VaVector3(1.0f, 2.0f, 3.0f));
    RaCSkillData data;
    data.Set(kind, owner, skillID, actor, target, 0, nullptr, speed);
    return data;
}

RsSkillFileWriter Skill(int32_t id, int32_t lastFrame = 10)
{
    RsSkillFileWriter w;
    w.nSkillID = id;
    w.nLastFrame = lastFrame;
    w.nNotifyingFrame = lastFrame; // no notice on the way
    return w;
}

class RaCSkillMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RaSetSkillLoadingSleep(&ShortSleep);
        m_Mgr = new RaCSkillMgr;
        m_Engine.Add(m_Mgr);
        m_Mgr->InitDiskPlayer();
    }
    void TearDown() override
    {
        if (!m_bFinished)
            m_Mgr->Finish();
        RaSetSkillLoadingSleep(nullptr);
    }

    void Pack(const std::vector<RsSkillFileWriter> &skills, const std::vector<std::string> &names = {})
    {
        const std::string src = m_Dir.File("src" + std::to_string(++m_nPacks));
        std::filesystem::create_directories(src + "/Skill");
        for (size_t i = 0; i < skills.size(); ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "sk%06d.skl", skills[i].nSkillID);
            WriteWholeFile(src + "/Skill/" + (i < names.size() ? names[i] : std::string(name)), skills[i].Bytes());
        }
        const char *folders[] = {"Skill"};
        const std::string base = m_Dir.File("Skill" + std::to_string(m_nPacks));
        m_Engine.m_Skill.CloseIRD();
        ASSERT_EQ(1, m_Engine.m_Skill.MakeIRD(base.c_str(), src.c_str(), folders, 1));
        ASSERT_EQ(1, m_Engine.m_Skill.OpenIRD(base.c_str(), 1));
    }
    // Packs and loads the skills at once.
    void Load(const std::vector<RsSkillFileWriter> &skills)
    {
        Pack(skills);
        for (const RsSkillFileWriter &w : skills)
            ASSERT_EQ(1, m_Mgr->LoadSkill(w.nSkillID));
    }
    static bool Loaded(int32_t id)
    {
        return g_DiskPlayer.GetAnimation(id, 0) != nullptr;
    }
    size_t Entries(int32_t id) const
    {
        return m_Mgr->GetActiveSkills().count(id);
    }
    const RaSActiveSkill *Entry(int32_t id, size_t n = 0) const
    {
        auto [it, end] = m_Mgr->GetActiveSkills().equal_range(id);
        for (; it != end && n; ++it, --n)
        {
        }
        return it == end ? nullptr : it->second;
    }
    RaCSkillBridgeImp *Bridge() const
    {
        return dynamic_cast<RaCSkillBridgeImp *>(g_Bridge.GetBridgeImp());
    }
    // Messages 256 to the event manager: (posted, param, value1, value2) or the node's values.
    std::vector<RaSkillSent> EventMsgs()
    {
        std::vector<RaSkillSent> out;
        for (const RaSkillSent &sent : m_Engine.Take())
            if (sent.msg == 256)
                out.push_back(sent);
        return out;
    }
    void Finish()
    {
        m_Mgr->Finish();
        m_bFinished = true;
    }
    // Waits until the thread has emptied its queue and ended the pass of the last id (its sleep
    // comes after everything the pass does).
    bool Drained()
    {
        for (int i = 0; i < 5000; ++i)
        {
            if (m_Mgr->GetLoadingQueue().empty())
            {
                const int passes = g_Passes;
                for (int j = 0; j < 5000 && g_Passes <= passes; ++j)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return g_Passes > passes;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    ScratchDir m_Dir;
    RaSkillTestEngine m_Engine;
    RaCSkillMgr *m_Mgr = nullptr; // the engine's
    int m_nPacks = 0;
    bool m_bFinished = false;
};
} // namespace

// ---- records ------------------------------------------------------------------------------------

// A server's target list sets the extra count: more than 16 are held to 16, a negative count is
// none, and the speed is kept as its size.
TEST(RaCSkillDataTest, SetHoldsTheExtraTargetsToSixteen)
{
    RaSSkillTarget many[40];
    for (int i = 0; i < 40; ++i)
        many[i].SetObject(100 + i);
    RaSSkillTarget none;
    struct
    {
        int32_t count;
        int32_t kept;
    } cases[] = {{40, 16}, {16, 16}, {3, 3}, {0, 0}, {-5, 0}};
    for (const auto &c : cases)
    {
        RaCSkillData data;
        data.Set(0, 1, 5, none, none, c.count, many, -2.5f);
        EXPECT_EQ(c.kept, data.nExtraTargetCount) << c.count;
        for (int i = 0; i < c.kept; ++i)
            EXPECT_EQ(100 + i, data.extraTargets[i].nObjectID) << c.count;
        for (int i = c.kept; i < RaCSkillData::MAX_EXTRA_TARGETS; ++i)
            EXPECT_EQ(-1, data.extraTargets[i].nObjectID) << c.count;
        EXPECT_EQ(2.5f, data.fSpeed);
    }
    RaSSkillTarget target;
    target.SetPosition(VaVector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(32, target.wFlags);
    EXPECT_EQ(6.0f, target.mMatrix.GetW().z);
    EXPECT_TRUE(target.HasPosition());
    EXPECT_FALSE(target.IsObject());
}

TEST(RaCSkillDataTest, IsSameSkillMatchesKindsZeroToThreeByOwner)
{
    struct
    {
        int32_t kindA, ownerA, idA, kindB, ownerB, idB;
        int same;
    } cases[] = {
        {0, 1, 5, 0, 1, 5, 1}, {1, 1, 5, 1, 1, 5, 1}, {3, 2, 5, 3, 2, 5, 1}, {1, 1, 5, 1, 2, 5, 0},
        {0, 1, 5, 0, 1, 6, 0}, {0, 1, 5, 2, 1, 5, 0}, {4, 1, 5, 4, 1, 5, 0}, {-1, 1, 5, -1, 1, 5, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.same,
                  RaCSkillMgr::IsSameSkill(Request(c.kindA, c.ownerA, c.idA), Request(c.kindB, c.ownerB, c.idB)))
            << c.kindA << " " << c.ownerA << " " << c.kindB << " " << c.ownerB;
}

// ---- requests -----------------------------------------------------------------------------------

// The same request again refreshes its instance: no second instance, the new data, the speed of
// the first activation.
TEST_F(RaCSkillMgrTest, TheSameRequestActivatedTwiceRefreshesOneInstance)
{
    RsSkillFileWriter w = Skill(100);
    w.Motion(6, RSROLE_ACTOR, 9);
    Load({w});
    m_Mgr->ActivateSkill(Request(0, OWNER, 100, 2.0f), 0, 0, 0);
    RaCSkillData again = Request(0, OWNER, 100, 3.0f);
    again.bCritical = 1;
    m_Mgr->ActivateSkill(again, 0, 0, 0);
    ASSERT_EQ(1u, Entries(100));
    EXPECT_EQ(1, Entry(100)->data.bCritical);
    EXPECT_NE(nullptr, g_DiskPlayer.GetAnimation(100, Entry(100)->nSlot));
    EXPECT_EQ(nullptr, g_DiskPlayer.GetAnimation(100, 2)) << "a second instance";
    m_Engine.Take();
    // 0.25 s at 10 frames a second and speed 2 reaches frame 5; speed 3 would reach the motion at 6.
    m_Mgr->Action(0.25f);
    EXPECT_TRUE(EventMsgs().empty());
    m_Mgr->Action(0.05f);
    EXPECT_EQ(1u, EventMsgs().size());
}

// A prepared instance waits; activating the same request starts it, at the speed it had.
TEST_F(RaCSkillMgrTest, PrepareThenActivateStartsThePreparedInstanceWithoutItsSpeed)
{
    RsSkillFileWriter w = Skill(100);
    w.Motion(0, RSROLE_ACTOR, 1);
    w.Motion(3, RSROLE_ACTOR, 2);
    Load({w});
    m_Mgr->PrepareSkill(Request(0, OWNER, 100, 4.0f), 0, 0, 0);
    ASSERT_EQ(1u, Entries(100));
    m_Mgr->Action(1.0f);
    EXPECT_TRUE(EventMsgs().empty()) << "a prepared instance plays nothing";
    m_Mgr->ActivateSkill(Request(0, OWNER, 100, 4.0f), 0, 0, 0);
    EXPECT_EQ(1u, Entries(100));
    m_Mgr->Action(0.25f); // speed 1: frames 0 to 2
    std::vector<RaSkillSent> sent = EventMsgs();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(1, sent[0].nodeInts.at(4));
    m_Mgr->Action(0.1f);
    sent = EventMsgs();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(2, sent[0].nodeInts.at(4));
}

// World effects of one skill with different owners are two instances; each owner stops its own.
TEST_F(RaCSkillMgrTest, KindOneRequestsOfTwoOwnersAreTwoInstancesStoppedByOwner)
{
    Load({Skill(100)});
    m_Mgr->ActivateSkill(Request(1, 1, 100), 0, 0, 0);
    m_Mgr->ActivateSkill(Request(1, 2, 100), 0, 0, 0);
    ASSERT_EQ(2u, Entries(100));
    const int8_t first = Entry(100, 0)->nSlot;
    const int8_t second = Entry(100, 1)->nSlot;
    EXPECT_NE(first, second);
    m_Mgr->StopSkill(Request(1, 2, 100));
    ASSERT_EQ(1u, Entries(100));
    EXPECT_EQ(1, Entry(100)->data.nOwner);
    EXPECT_EQ(nullptr, g_DiskPlayer.GetAnimation(100, second));
    EXPECT_NE(nullptr, g_DiskPlayer.GetAnimation(100, first));
    m_Mgr->StopSkill(Request(1, 3, 100));
    EXPECT_EQ(1u, Entries(100)) << "no owner 3";
}

// The map's terrain effects: kind 1 at the effect's position, one instance per owner, and a stop
// that names only the owner and the skill ends that owner's instance.
TEST_F(RaCSkillMgrTest, TerrainEffectsStartAtTheirPositionAndStopByOwner)
{
    Load({Skill(100)});
    m_Mgr->ActivateTerrainEffect(1, 100, VaVector3(4.0f, 5.0f, 6.0f));
    m_Mgr->ActivateTerrainEffect(2, 100, VaVector3(7.0f, 8.0f, 9.0f));
    ASSERT_EQ(2u, Entries(100));
    const RaCSkillData &first = Entry(100, 0)->data;
    EXPECT_EQ(1, first.nKind);
    EXPECT_EQ(1, first.nOwner);
    EXPECT_TRUE(first.actor.IsPosition());
    EXPECT_TRUE(first.mainTarget.IsPosition());
    EXPECT_EQ(4.0f, first.actor.vPosition.x);
    EXPECT_EQ(6.0f, first.mainTarget.vPosition.z);
    EXPECT_EQ(1.0f, first.fSpeed);
    const int8_t second = Entry(100, 1)->nSlot;
    m_Mgr->StopTerrainEffect(2, 100);
    ASSERT_EQ(1u, Entries(100));
    EXPECT_EQ(1, Entry(100)->data.nOwner);
    EXPECT_EQ(nullptr, g_DiskPlayer.GetAnimation(100, second));
}

// A skill that is not loaded adds nothing; only a kind-0 request answers its event, once a call.
TEST_F(RaCSkillMgrTest, ASkillNotLoadedPostsOne136PerCallForKindZeroOnly)
{
    for (int32_t kind : {0, 1, 2, 3})
    {
        m_Mgr->ActivateSkill(Request(kind, OWNER + kind, 555), 0, 0, 0);
        m_Mgr->PrepareSkill(Request(kind, OWNER + kind, 555), 0, 0, 0);
        const std::vector<RaSkillSent> sent = m_Engine.Take();
        EXPECT_EQ(0u, Entries(555));
        if (kind != 0)
        {
            EXPECT_TRUE(sent.empty()) << kind;
            continue;
        }
        ASSERT_EQ(2u, sent.size());
        for (const RaSkillSent &s : sent)
        {
            EXPECT_TRUE(s.posted);
            EXPECT_EQ(-10, s.sender);
            EXPECT_EQ(-4, s.receiver);
            EXPECT_EQ(256, s.msg);
            EXPECT_EQ(OWNER, s.param);
            EXPECT_EQ(136u, s.value1);
            EXPECT_EQ(555u, s.value2);
        }
    }
}

// An ex-battle skill's two effect sub-skills: made, refreshed and removed with their main entry,
// their link with them.
TEST_F(RaCSkillMgrTest, SubSkillsAreMadeRefreshedAndRemovedWithTheirMainEntry)
{
    Load({Skill(100), Skill(901), Skill(902)});
    m_Mgr->ActivateSkill(Request(0, OWNER, 100), 1, 901, 902);
    ASSERT_EQ(1u, Entries(901));
    ASSERT_EQ(1u, Entries(902));
    EXPECT_EQ(1, Entry(901)->bSubSkill);
    EXPECT_EQ(901, Entry(901)->data.nSkillID);
    EXPECT_EQ(OWNER, Entry(902)->data.nOwner);
    ASSERT_EQ(1u, m_Mgr->GetSubSkillLinks().count(100));
    const RaSSubSkillLink link = m_Mgr->GetSubSkillLinks().find(100)->second;
    EXPECT_EQ(Entry(100)->nSlot, link.nMainSlot);
    EXPECT_EQ(Entry(901)->nSlot, link.nSlotA);
    EXPECT_EQ(902, link.nSubSkillB);

    RaCSkillData again = Request(0, OWNER, 100);
    again.bCritical = 1;
    m_Mgr->ActivateSkill(again, 1, 901, 902);
    EXPECT_EQ(1u, Entries(901));
    EXPECT_EQ(1, Entry(901)->data.bCritical);
    EXPECT_EQ(901, Entry(901)->data.nSkillID);
    EXPECT_EQ(1, Entry(902)->data.bCritical);
    EXPECT_EQ(1u, m_Mgr->GetSubSkillLinks().size());

    m_Mgr->StopSkill(Request(0, OWNER, 100));
    EXPECT_TRUE(m_Mgr->GetActiveSkills().empty());
    EXPECT_TRUE(m_Mgr->GetSubSkillLinks().empty());
    // A missing sub-skill makes no entry; the link keeps what was computed.
    m_Mgr->ActivateSkill(Request(0, OWNER, 100), 1, 901, 903);
    EXPECT_EQ(1u, Entries(901));
    EXPECT_EQ(0u, Entries(903));
    ASSERT_EQ(1u, m_Mgr->GetSubSkillLinks().size());
    EXPECT_EQ(903, m_Mgr->GetSubSkillLinks().begin()->second.nSubSkillB);
}

// The end of an instance: the bridge removes it from the player, the manager frees its entry (and
// its sub-skills) and tells the event 137; the notifying frame tells it 136.
TEST_F(RaCSkillMgrTest, TheEndOfAnAnimationSends137AndFreesTheEntry)
{
    RsSkillFileWriter w = Skill(100, 4);
    w.nNotifyingFrame = 2;
    Load({w, Skill(901)});
    m_Mgr->ActivateSkill(Request(0, OWNER, 100), 1, 901, 0);
    m_Mgr->ActivateSkill(Request(2, ACTOR, 100), 0, 0, 0);
    ASSERT_EQ(2u, Entries(100));
    const int8_t slot = Entry(100)->nSlot;
    bool instanceGoneAt137 = false;
    m_Engine.m_OnSent = [&](const RaSkillSent &sent) {
        if (sent.msg == 256 && sent.value1 == 137)
            instanceGoneAt137 = g_DiskPlayer.GetAnimation(100, slot) == nullptr;
    };
    m_Mgr->Action(1.0f);
    m_Engine.m_OnSent = nullptr;
    const std::vector<RaSkillSent> sent = EventMsgs();
    ASSERT_EQ(2u, sent.size()) << "the kind-2 request tells nobody";
    EXPECT_FALSE(sent[0].posted);
    EXPECT_EQ(OWNER, sent[0].param);
    EXPECT_EQ(136u, sent[0].value1);
    EXPECT_EQ(100u, sent[0].value2);
    EXPECT_EQ(OWNER, sent[1].param);
    EXPECT_EQ(137u, sent[1].value1);
    EXPECT_EQ(100u, sent[1].value2);
    EXPECT_TRUE(instanceGoneAt137);
    EXPECT_TRUE(m_Mgr->GetActiveSkills().empty());
    EXPECT_TRUE(m_Mgr->GetSubSkillLinks().empty());
}

// A request by message (300) may come as a buffer node: it is taken only when the buffer holds a
// whole request that counts at most 16 extra targets; anything else is refused, logged, and starts
// nothing.
TEST_F(RaCSkillMgrTest, ARequestByMessageMustBeWhole)
{
    Load({Skill(100)});
    const struct
    {
        const char *what;
        size_t bytes;
        int32_t extra;
        bool started;
    } cases[] = {
        {"whole", sizeof(RaCSkillData), 0, true},
        {"one byte short", sizeof(RaCSkillData) - 1, 0, false},
        {"four bytes", 4, 0, false},
        {"more extra targets than it holds", sizeof(RaCSkillData), RaCSkillData::MAX_EXTRA_TARGETS + 1, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        RaCSkillData data = Request(1, OWNER, 100);
        data.nExtraTargetCount = c.extra;
        QxCParamNode node{};
        node.nType = QxCParamNode::TYPE_BUFFER;
        node.pBuffer = new char[c.bytes];
        std::memcpy(node.pBuffer, static_cast<const void *>(&data), std::min(c.bytes, sizeof(data)));
        node.dwValue2 = c.bytes;
        DebugCapture log;
        m_Mgr->MessageProc(0, 300, 0, reinterpret_cast<DWORD_PTR>(&node), 0);
        node.Clear();
        EXPECT_EQ(c.started, !m_Mgr->GetActiveSkills().empty());
        EXPECT_EQ(!c.started, log.Text().find("without a whole skill request") != std::string::npos);
        data.nExtraTargetCount = 0;
        m_Mgr->StopSkill(data);
        m_Engine.Take();
    }
}

// Motions of a kind-0 request reach its event as a 20-byte node; a target's motion shows its
// head-up information; other kinds ignore motions.
TEST_F(RaCSkillMgrTest, MotionsBuildTheTwentyByteNode)
{
    RsSkillFileWriter w = Skill(100);
    w.Motion(0, RSROLE_ACTOR, 7);
    w.Motion(0, RSROLE_TARGET | RSROLE_ACTIVEOBJECT, 8);
    w.StopMotion(1, RSROLE_TARGET);
    Load({w});
    m_Mgr->ActivateSkill(Request(0, OWNER, 100), 0, 0, 0);
    m_Mgr->Action(0.15f);
    std::vector<RaSkillSent> sent = m_Engine.Take();
    ASSERT_EQ(4u, sent.size());
    const std::vector<int32_t> actorMotion = {OWNER, 138, 0x100 | 15, ACTOR, 7};
    // The lookup writes the tag and the flags over the role the library gave.
    const std::vector<int32_t> targetMotion = {OWNER, 138, 0x200 | 16, TARGET, 8};
    const std::vector<int32_t> targetStop = {OWNER, 139, 0x200 | 16, TARGET, -1};
    EXPECT_EQ(actorMotion, sent[0].nodeInts);
    EXPECT_TRUE(sent[0].node);
    EXPECT_EQ(-4, sent[0].receiver);
    EXPECT_EQ(OWNER, sent[0].param);
    EXPECT_EQ(targetMotion, sent[1].nodeInts);
    EXPECT_TRUE(sent[2].posted);
    EXPECT_EQ(-19, sent[2].receiver);
    EXPECT_EQ(268, sent[2].msg);
    EXPECT_EQ(TARGET, sent[2].param);
    EXPECT_EQ(1u, sent[2].value1);
    EXPECT_EQ(1u, sent[2].value2) << "the library's active-object flag, not lost to the lookup's write-back";
    EXPECT_EQ(targetStop, sent[3].nodeInts);
    EXPECT_EQ(0, m_Engine.NodesOut());

    m_Mgr->StopSkill(Request(0, OWNER, 100));
    m_Mgr->ActivateSkill(Request(1, OWNER, 100), 0, 0, 0);
    m_Mgr->Action(0.15f);
    sent = m_Engine.Take();
    ASSERT_EQ(1u, sent.size()) << "only the head-up information";
    EXPECT_EQ(268, sent[0].msg);
}

// The bridge's lookups: the tag and the target's flags written into the role, -1 when the role's
// target is no object or the index lies outside the extra targets.
TEST_F(RaCSkillMgrTest, GetCharacterIDWritesTheTagAndFlagsIntoTheRole)
{
    Load({Skill(100)});
    RaSSkillTarget actor, position, extra[2];
    actor.SetObject(ACTOR);
    position.SetPosition(VaVector3(1.0f, 0.0f, 0.0f));
    extra[0].SetObject(21);
    extra[1].SetObjectPosition(22, VaVector3(0.0f, 0.0f, 1.0f));
    RaCSkillData data;
    data.Set(1, 5, 100, actor, position, 2, extra, 1.0f);
    m_Mgr->ActivateSkill(data, 0, 0, 0);
    const int8_t slot = Entry(100)->nSlot;
    struct
    {
        uint16_t role;
        int32_t index;
        int32_t id;
        uint16_t roleAfter;
    } cases[] = {
        {RSROLE_ACTOR, 0, ACTOR, 0x100 | 15}, {RSROLE_TARGET, 0, -1, RSROLE_TARGET},
        {RSROLE_OTHER, 0, 21, 0x400 | 15},    {RSROLE_OTHER, 1, 22, 0x400 | 16},
        {RSROLE_OTHER, 2, -1, RSROLE_OTHER},  {RSROLE_OTHER, -1, -1, RSROLE_OTHER},
    };
    for (const auto &c : cases)
    {
        uint16_t role = c.role;
        EXPECT_EQ(c.id, Bridge()->GetCharacterID(100, slot, role, c.index)) << c.role << " " << c.index;
        EXPECT_EQ(c.roleAfter, role) << c.role << " " << c.index;
    }
    uint16_t role = RSROLE_ACTOR;
    EXPECT_EQ(-1, Bridge()->GetCharacterID(100, slot + 1, role, 0)) << "no instance at that slot";
    EXPECT_EQ(2, Bridge()->GetOtherCharacterNumber(100, slot));
    // A position answers its matrix, an object position its position, an extra index outside none.
    bool ok = false;
    EXPECT_EQ(1.0f, Bridge()->GetCharacterMatrix(ok, 100, slot, RSROLE_TARGET, 0, 0).GetW().x);
    EXPECT_TRUE(ok);
    EXPECT_EQ(1.0f, Bridge()->GetCharacterMatrix(ok, 100, slot, RSROLE_OTHER, 0, 1).GetW().z);
    EXPECT_TRUE(ok);
    Bridge()->GetCharacterMatrix(ok, 100, slot, RSROLE_OTHER, 0, 2);
    EXPECT_FALSE(ok);
}

// The timing of a loaded skill: activating and attack frames in seconds, the notifying frame as
// a frame.
TEST_F(RaCSkillMgrTest, SkillInfoDividesTheFramesByTheRateButNotTheNotifyingFrame)
{
    RsSkillFileWriter w = Skill(100, 40);
    w.fFPS = 20.0f;
    w.nActivatingFrame = 10;
    w.nAttackFrame = 30;
    w.nNotifyingFrame = 20;
    w.Region(1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Load({w});
    const RaSSkillInfo info = m_Mgr->GetSkillInfo(100);
    EXPECT_EQ(1, info.bValid);
    EXPECT_FLOAT_EQ(0.5f, info.fActivatingTime);
    EXPECT_FLOAT_EQ(1.5f, info.fAttackTime);
    EXPECT_EQ(20, info.nNotifyingFrame);
    ASSERT_EQ(1u, info.regions.size());
    EXPECT_EQ(9.0f, info.regions[0].vDirection.z);
    const RaSSkillInfo none = m_Mgr->GetSkillInfo(101);
    EXPECT_EQ(0, none.bValid);
    EXPECT_EQ(0.0f, none.fAttackTime);
}

// Leaving a field: character effects play on, every other entry goes, the look-at list empties.
TEST_F(RaCSkillMgrTest, UnloadEffectKeepsCharacterEffectsAndClearsTheLookAtList)
{
    Load({Skill(100), Skill(901)});
    m_Mgr->ActivateSkill(Request(0, OWNER, 100), 1, 901, 0);
    m_Mgr->ActivateSkill(Request(1, 3, 100), 0, 0, 0);
    m_Mgr->ActivateSkill(Request(2, ACTOR, 100), 0, 0, 0);
    m_Mgr->ActivateSkill(Request(3, 4, 100), 0, 0, 0);
    m_Mgr->AddLookAtSkill(300);
    m_Mgr->UnloadEffect();
    ASSERT_EQ(1u, m_Mgr->GetActiveSkills().size());
    EXPECT_EQ(2, Entry(100)->data.nKind);
    EXPECT_NE(nullptr, g_DiskPlayer.GetAnimation(100, Entry(100)->nSlot));
    EXPECT_EQ(nullptr, g_DiskPlayer.GetAnimation(100, 1)) << "the first request's instance";
    EXPECT_EQ(0, m_Mgr->IsLookAtSkill(300));
}

// Material callbacks look the objects up until Finish, and change nothing after it.
TEST_F(RaCSkillMgrTest, MaterialCallbacksDoNothingAfterFinish)
{
    Load({Skill(100)});
    m_Mgr->ActivateSkill(Request(2, ACTOR, 100), 0, 0, 0);
    const int8_t slot = Entry(100)->nSlot;
    m_Engine.m_Lookups.clear();
    Bridge()->SetCharacterGeneralMaterial(100, slot, RSROLE_ACTOR, nullptr);
    EXPECT_EQ(std::vector<int>{ACTOR}, m_Engine.m_Lookups);
    Bridge()->SetCharacterGeneralMaterial(100, slot, RSROLE_TARGET, nullptr);
    EXPECT_EQ(1u, m_Engine.m_Lookups.size()) << "the main target is no object";
    Finish();
    m_Engine.m_Lookups.clear();
    Bridge()->SetCharacterGeneralMaterial(100, slot, RSROLE_ACTOR, nullptr);
    EXPECT_TRUE(m_Engine.m_Lookups.empty());
}

// ---- the bridge ---------------------------------------------------------------------------------

TEST_F(RaCSkillMgrTest, CriticalIsAskedOnlyForKindSix)
{
    Load({Skill(100)});
    RaCSkillData data = Request(0, OWNER, 100);
    data.bCritical = 1;
    m_Mgr->ActivateSkill(data, 0, 0, 0);
    const int8_t slot = Entry(100)->nSlot;
    for (int8_t kind : {0, 1, 5, 7, -1})
        EXPECT_FALSE(Bridge()->IsCriticalSkill(100, slot, kind)) << int{kind};
    EXPECT_TRUE(Bridge()->IsCriticalSkill(100, slot, 6));
    EXPECT_FALSE(Bridge()->IsCriticalSkill(100, slot + 1, 6));
}

// The extra targets' motion: one motion and one head-up message per target, also for a target
// that is no object (-1).
TEST_F(RaCSkillMgrTest, AMotionOfTheOtherTargetsPostsOne268PerTarget)
{
    Load({Skill(100)});
    RaSSkillTarget actor, none, extra[3];
    actor.SetObject(ACTOR);
    extra[0].SetObject(21);
    extra[1].SetPosition(VaVector3(1.0f, 1.0f, 1.0f));
    extra[2].SetObject(23);
    RaCSkillData data;
    data.Set(0, OWNER, 100, actor, none, 3, extra, 1.0f);
    m_Mgr->ActivateSkill(data, 0, 0, 0);
    m_Engine.Take();
    // The third value of 268 is the library's active-object flag, for found and missing targets alike.
    for (uint16_t flag : {uint16_t(0), uint16_t(RSROLE_ACTIVEOBJECT)})
    {
        SCOPED_TRACE(flag);
        Bridge()->SetMotion(100, Entry(100)->nSlot, static_cast<uint16_t>(RSROLE_OTHER | flag), 9, 0);
        std::vector<int> shown;
        std::vector<DWORD_PTR> active;
        std::vector<std::vector<int32_t>> motions;
        for (const RaSkillSent &sent : m_Engine.Take())
        {
            if (sent.msg == 268)
            {
                EXPECT_EQ(-19, sent.receiver);
                EXPECT_EQ(-10, sent.sender);
                EXPECT_EQ(1u, sent.value1);
                shown.push_back(sent.param);
                active.push_back(sent.value2);
            }
            else
                motions.push_back(sent.nodeInts);
        }
        EXPECT_EQ((std::vector<int>{21, -1, 23}), shown);
        EXPECT_EQ(std::vector<DWORD_PTR>(3, flag ? 1u : 0u), active);
        const std::vector<std::vector<int32_t>> expected = {
            {OWNER, 138, 0x400 | 15, 21, 9}, {OWNER, 138, RSROLE_OTHER | flag, -1, 9}, {OWNER, 138, 0x400 | 15, 23, 9}};
        EXPECT_EQ(expected, motions);
    }
}

// Camera offsets go to the camera manager, sword traces to the actor.
TEST_F(RaCSkillMgrTest, CameraOffsetAndSwordTracesReachTheirObjects)
{
    RsSkillFileWriter w = Skill(100);
    w.CameraOffset(0, 3, 0.5f);
    w.TraceFactor(0, 2.0f);
    w.TraceBegin(0);
    w.TraceEnd(1);
    Load({w});
    m_Mgr->ActivateSkill(Request(1, OWNER, 100), 0, 0, 0);
    m_Mgr->Action(0.15f);
    const std::vector<RaSkillSent> sent = m_Engine.Take();
    ASSERT_EQ(4u, sent.size());
    const float half = 0.5f, two = 2.0f;
    uint32_t halfBits, twoBits;
    std::memcpy(&halfBits, &half, 4);
    std::memcpy(&twoBits, &two, 4);
    EXPECT_EQ(-5, sent[0].receiver);
    EXPECT_EQ(294, sent[0].msg);
    EXPECT_EQ(3, sent[0].param);
    EXPECT_EQ(halfBits, sent[0].value1);
    const int msgs[] = {262, 263, 264};
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ(ACTOR, sent[i].receiver);
        EXPECT_EQ(msgs[i - 1], sent[i].msg);
        EXPECT_EQ(0, sent[i].param);
    }
    EXPECT_EQ(twoBits, sent[1].value1);
}

// ---- families -----------------------------------------------------------------------------------

// A decorate skill is queued once for two loads and needs two unloads; an unload of a queued id
// takes it out of the queue.
TEST_F(RaCSkillMgrTest, DecorateSkillsAreCountedAndTakenOutOfTheQueue)
{
    EXPECT_EQ(1, m_Mgr->LoadDecorateSkill(300));
    EXPECT_EQ(1, m_Mgr->LoadDecorateSkill(300));
    EXPECT_EQ(1, m_Mgr->LoadBattleSkill(301));
    EXPECT_EQ((std::deque<int32_t>{300, 301}), m_Mgr->GetLoadingQueue());
    EXPECT_EQ(1, m_Mgr->UnloadDecorateSkill(300));
    EXPECT_EQ(2u, m_Mgr->GetLoadingQueue().size());
    EXPECT_EQ(1, m_Mgr->UnloadDecorateSkill(300));
    EXPECT_EQ((std::deque<int32_t>{301}), m_Mgr->GetLoadingQueue());
    EXPECT_EQ(0, m_Mgr->UnloadDecorateSkill(300));
    EXPECT_EQ(1, m_Mgr->UnloadBattleSkill(301));
    EXPECT_EQ(1u, m_Mgr->GetLoadingQueue().size()) << "battle skills stay";
}

TEST_F(RaCSkillMgrTest, PatternFamiliesLoadOnceAndUnloadEveryIdOnce)
{
    Pack({Skill(10001), Skill(30002), Skill(90001), Skill(1001)});
    EXPECT_EQ(1, m_Mgr->LoadAllAttackSkill());
    EXPECT_TRUE(Loaded(10001));
    EXPECT_TRUE(Loaded(30002));
    EXPECT_FALSE(Loaded(90001));
    // A filled family loads nothing.
    m_Mgr->UnloadSkill(30002);
    EXPECT_EQ(1, m_Mgr->LoadAllAttackSkill());
    EXPECT_FALSE(Loaded(30002));
    // A pattern that matches nothing.
    RaSKILLCOUNTMAP map;
    EXPECT_EQ(1, m_Mgr->LoadSkill(map, "sk99*.skl"));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(1, m_Mgr->LoadAllAbnormalSkill());
    EXPECT_TRUE(Loaded(1001));
    EXPECT_EQ(1, m_Mgr->UnloadAllAbnormalSkill());
    EXPECT_FALSE(Loaded(1001));
    // Counted twice, unloaded once by the whole family.
    EXPECT_EQ(1, m_Mgr->LoadTerrainSkill(90001));
    EXPECT_EQ(1, m_Mgr->LoadTerrainSkill(90001));
    EXPECT_EQ(1, m_Mgr->UnloadTerrainSkill(90001));
    EXPECT_TRUE(Loaded(90001));
    EXPECT_EQ(1, m_Mgr->LoadTerrainSkill(90001));
    EXPECT_EQ(1, m_Mgr->UnloadAllTerrainSkill());
    EXPECT_FALSE(Loaded(90001));
    EXPECT_EQ(0, m_Mgr->UnloadTerrainSkill(90001));
    EXPECT_EQ(0, m_Mgr->LoadTerrainSkill(90002)) << "no file";
}

TEST_F(RaCSkillMgrTest, AMonstersSkillsLoadOnceForTwoCalls)
{
    Pack({Skill(200050), Skill(300051), Skill(400060)});
    EXPECT_EQ(1, m_Mgr->LoadMonsterSkill(5));
    EXPECT_TRUE(Loaded(200050));
    EXPECT_TRUE(Loaded(300051));
    EXPECT_FALSE(Loaded(400060));
    m_Mgr->UnloadSkill(200050);
    EXPECT_EQ(1, m_Mgr->LoadMonsterSkill(5));
    EXPECT_FALSE(Loaded(200050)) << "loaded again";
    EXPECT_EQ(1, m_Mgr->UnloadAllMonsterSkill());
    EXPECT_FALSE(Loaded(300051));
    EXPECT_EQ(1, m_Mgr->LoadMonsterSkill(5));
    EXPECT_TRUE(Loaded(200050));
}

TEST_F(RaCSkillMgrTest, ALoadTakesItsIdOffTheLookAtList)
{
    Pack({Skill(100)});
    m_Mgr->AddLookAtSkill(100);
    m_Mgr->AddLookAtSkill(101);
    m_Mgr->AddLookAtSkill(100);
    EXPECT_EQ(1, m_Mgr->IsLookAtSkill(100));
    EXPECT_EQ(1, m_Mgr->LoadSkill(100));
    EXPECT_EQ(0, m_Mgr->IsLookAtSkill(100));
    EXPECT_EQ(0, m_Mgr->LoadSkill(101));
    EXPECT_EQ(0, m_Mgr->IsLookAtSkill(101)) << "a failed load too";
}

// ---- the loading thread -------------------------------------------------------------------------

// A parked request starts in the frame after its skill was loaded; a failed load releases its
// requests too, and a kind-0 one then hears 136.
TEST_F(RaCSkillMgrTest, AParkedRequestIsActivatedInTheFrameAfterItsLoad)
{
    Pack({Skill(400)});
    ASSERT_EQ(1, m_Mgr->Init());
    m_Mgr->ActivateSkillWaitLoading(Request(0, OWNER, 400, 2.0f));
    m_Mgr->ActivateSkillWaitLoading(Request(0, OWNER, 401));
    EXPECT_EQ(2u, m_Mgr->GetWaitingCount());
    EXPECT_TRUE(m_Engine.Take().empty()) << "parking tells nobody";
    m_Mgr->AddLookAtSkill(400);
    m_Mgr->LoadBattleSkill(400);
    m_Mgr->LoadDecorateSkill(401);
    ASSERT_TRUE(Drained());
    EXPECT_TRUE(Loaded(400));
    EXPECT_EQ(0, m_Mgr->IsLookAtSkill(400));
    EXPECT_TRUE(m_Mgr->GetActiveSkills().empty()) << "not before the frame";
    m_Mgr->Action(0.0f);
    ASSERT_EQ(1u, Entries(400));
    EXPECT_EQ(2.0f, Entry(400)->data.fSpeed);
    const std::vector<RaSkillSent> sent = EventMsgs();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(136u, sent[0].value1);
    EXPECT_EQ(401u, sent[0].value2);
    // A loaded skill starts at once.
    m_Mgr->ActivateSkillWaitLoading(Request(0, OWNER + 1, 400));
    EXPECT_EQ(2u, Entries(400));
    // A stop drops a parked request.
    m_Mgr->ActivateSkillWaitLoading(Request(1, 9, 402));
    m_Mgr->StopSkill(Request(1, 9, 402));
    EXPECT_EQ(0u, m_Mgr->GetWaitingCount());
}

// An unload while the thread loads that very id waits for the load and then unloads it, before
// the parked requests go; wanted again meanwhile, the load stands.
TEST_F(RaCSkillMgrTest, AnUnloadDuringTheLoadOfItsIdUnloadsItAfterTheLoad)
{
    Pack({Skill(500)});
    ASSERT_EQ(1, m_Mgr->Init());
    m_Engine.HoldLoads();
    m_Mgr->ActivateSkillWaitLoading(Request(0, OWNER, 500));
    m_Mgr->LoadDecorateSkill(500);
    ASSERT_TRUE(m_Engine.WaitHeld());
    EXPECT_EQ(1, m_Mgr->UnloadDecorateSkill(500));
    EXPECT_EQ((std::deque<int32_t>{500}), m_Mgr->GetLoadingQueue()) << "being loaded";
    m_Engine.ReleaseLoads();
    ASSERT_TRUE(Drained());
    EXPECT_FALSE(Loaded(500));
    m_Mgr->Action(0.0f);
    EXPECT_EQ(0u, Entries(500));
    EXPECT_EQ(1u, EventMsgs().size()) << "the parked request found its skill unloaded";

    m_Engine.HoldLoads();
    m_Mgr->LoadDecorateSkill(500);
    ASSERT_TRUE(m_Engine.WaitHeld());
    m_Mgr->UnloadDecorateSkill(500);
    m_Mgr->LoadDecorateSkill(500);
    m_Engine.ReleaseLoads();
    ASSERT_TRUE(Drained());
    EXPECT_TRUE(Loaded(500));
    EXPECT_EQ(1, m_Mgr->UnloadDecorateSkill(500));
    EXPECT_FALSE(Loaded(500));
}

// Init returns with the thread running, Finish once it has ended: no pass after Finish.
TEST_F(RaCSkillMgrTest, InitAndFinishWaitForTheThread)
{
    static std::atomic<DWORD> asked{0};
    RaSetSkillLoadingSleep([](DWORD milliseconds) {
        asked = milliseconds;
        ShortSleep(milliseconds);
    });
    Pack({Skill(600)});
    m_Mgr->LoadBattleSkill(600); // queued before the thread runs
    ASSERT_EQ(1, m_Mgr->Init());
    EXPECT_EQ(1, m_Mgr->IsThreadRunning());
    ASSERT_TRUE(Drained());
    EXPECT_TRUE(Loaded(600));
    Finish();
    EXPECT_EQ(0, m_Mgr->IsThreadRunning());
    EXPECT_EQ(100u, asked.load());
    const int after = g_Passes;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(after, g_Passes.load());
    EXPECT_FALSE(Loaded(600)) << "the player was finished";
    EXPECT_TRUE(m_Mgr->GetLoadingQueue().empty());
}
