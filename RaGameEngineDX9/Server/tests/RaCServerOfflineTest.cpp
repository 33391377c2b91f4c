// The server object without a server ("-noser"): the made-up own character and field entry, and
// the answers to attacks, skills, equipping, stripping and warps, each a pooled received message
// posted to the event manager, whose double keeps and frees them.
#include "RaCServer.h"
#include "RaCSvrRequestSender.h"
#include "RaServerTestEngine.h"
#include "RaServerTestItems.h"

#include "CStorageList.h"
#include "KoLogger3.h"
#include "RaCGameConfig.h"
#include "RaCItemInventory.h"
#include "RaCObject.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"
#include "WQByteQueue.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// File scope, because the captureless lambda that SetUp installs as a function pointer can reach
// it only as a global. SetUp points it at the fixture's inventory and TearDown clears it before
// that inventory goes away.
RaCItemInventory *g_pInventory = nullptr;

// The record starts zeroed, so the fields not set here have a known value when a request carries
// it.
SBMSG::TARGET_INFO Target(int32_t kind, int32_t id)
{
    SBMSG::TARGET_INFO t = {};
    t.typeTarget = static_cast<decltype(t.typeTarget)>(kind);
    t.idTarget = id;
    return t;
}

// A posted message travels as an integer made from a base pointer, so it is turned back into the
// base first and only then cast down. The checks are non-fatal because a function with a result
// cannot use ASSERT: a null value comes back as null and a wrong id still returns the pointer, so
// callers test the result before reading it.
template <class T> T *As(DWORD_PTR value)
{
    auto *pMsg = reinterpret_cast<RaCSvrEventBase *>(value);
    EXPECT_NE(nullptr, pMsg);
    EXPECT_EQ(T::MSG_ID, pMsg ? pMsg->GetID() : 0);
    return static_cast<T *>(pMsg);
}

class RaCServerOfflineTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_Log.Print("RaCServerOfflineTest\n");
        // Set before the server object is made and initialised, so that Init takes the path
        // without a connection.
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 0);
        SetZoneType(0);
        m_pAvatar = new RaCObject();
        m_idAvatar = m_Engine.Add(m_pAvatar);
        SetGameDetail(0, m_idAvatar);
        g_pInventory = &m_Inventory;
        g_RaGameCalls.pfnGetOwnInventory = [](QxIObject *) { return g_pInventory; };
        // Makes the skill id follow from the request's index: index 2 gives 1100 + 2 = 1102, the
        // id the attack tests register.
        g_RaGameCalls.pfnGetBaseAttackSkillID = [](QxIObject *, int index, int32_t *skill) {
            *skill = 1100 + index;
            return 1;
        };
        // Field 7 differs from the 2 in the made-up character notice, so a warp answer holding 7
        // must have asked this call.
        g_RaGameCalls.pfnGetCurFieldID = []() { return 7; };
        // Kept messages stay readable through the pointers in m_Msgs until ReleaseKept in
        // TearDown.
        m_EventMgr.m_bKeep = true;
        m_EventMgr.m_Result = 1;
        // The item type must be defined before Load; the equipping test puts an item of type 1001
        // into the inventory.
        m_Items.Belonging(1001, 1);
        m_Items.Load();
        m_pServer = std::make_unique<RaCServer>();
        // Slot 8 stands for receiver -8, the address the tests send to when they mean the server.
        g_ServerTestReceivers[8] = m_pServer.get();
    }
    void TearDown() override
    {
        // The order matters: the server finishes and goes first, then the double releases what it
        // kept, and only then is the pools' count read. The storages are destroyed last, since a
        // pooled message must be back before its pool disappears.
        m_pServer->Finish();
        m_pServer.reset();
        g_ServerTestReceivers[8] = nullptr;
        m_EventMgr.ReleaseKept();
        EXPECT_EQ(0, GetStorageUseSize()) << "every answer back in its pool";
        DestroyStorageList();
        // The call table, game details, zone type and configuration are globals that outlive the
        // fixture, so they are reset here or the next test would start with this one's values.
        g_RaGameCalls = {};
        g_pInventory = nullptr;
        SetGameDetail(0, 0);
        SetGameDetail(1, 0);
        SetZoneType(0);
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
    }
    // Init, then the own character through engine message 18 as the event manager sends it.
    RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF *Start()
    {
        EXPECT_EQ(1, m_pServer->Init());
        // What the server posts waits in the engine until Deliver hands it to the manager doubles.
        m_Engine.Deliver();
        EXPECT_EQ(1, m_EventMgr.Count(155));
        RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF *pInfo = nullptr;
        for (const RaServerTestMsg &m : m_EventMgr.m_Msgs)
            if (m.msg == 155)
                pInfo = As<RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF>(m.value1);
        // The helper returns a value and cannot abort the test, so a missing notice is skipped
        // here after the failed check above.
        if (pInfo)
            SendMsg(-4, -8, 18, 30, static_cast<DWORD_PTR>(m_idAvatar), reinterpret_cast<DWORD_PTR>(pInfo));
        m_Engine.Deliver();
        // Drops the records of start-up, including the field entry that message 18 causes, so a
        // test counts just its own answers. The messages themselves stay kept, which is why pInfo
        // may still be returned.
        m_EventMgr.m_Msgs.clear();
        return pInfo;
    }
    // The request belongs to the caller and is often on the stack. SendMsg handles it before
    // returning, while the answer is posted and reaches the double in Deliver.
    void Send(RaCSvrEventBase &msg)
    {
        SendMsg(-4, -8, 212, 0, reinterpret_cast<DWORD_PTR>(&msg), DWORD_PTR(0));
        m_Engine.Deliver();
    }
    // An attack request built as the skill events build it, on the stack.
    static void FillAttack(RaCSvrEvent_MSG_GAME_ATTACK_REQ &req, int cnt, int records)
    {
        // The announced count and the number of records are separate parameters so that a test can
        // make them disagree. Target ids run upwards from 31, so three records hold 31, 32 and 33.
        RaCSvrRequestSender::ZeroBody(req);
        req.idxAtkSkill = 2;
        req.targetMain = Target(2, 31);
        req.cntTarget = static_cast<uint8_t>(cnt);
        for (int i = 0; i < records; ++i)
            req.targets.push_back(Target(2, 31 + i));
    }

    // Members are destroyed in reverse order, so the engine, declared first, outlasts the managers
    // and the server.
    RaServerTestEngine m_Engine;
    RaServerTestMgr m_EventMgr{-4};
    RaServerTestMgr m_UIMgr{-7};
    RaServerTestItems m_Items;
    RaCItemInventory m_Inventory;
    RaCObject *m_pAvatar = nullptr; // the engine's
    int m_idAvatar = 0;
    std::unique_ptr<RaCServer> m_pServer;
};

TEST_F(RaCServerOfflineTest, InitMakesUpTheOwnCharacterWithoutAConnection)
{
    // Init alone must post two messages, 24 and then the character notice 155.
    ASSERT_EQ(1, m_pServer->Init());
    EXPECT_EQ(0, m_pServer->IsOnline());
    EXPECT_EQ(nullptr, m_pServer->GetConnection());
    m_Engine.Deliver();
    ASSERT_EQ(2u, m_EventMgr.m_Msgs.size());
    EXPECT_EQ(24, m_EventMgr.m_Msgs[0].msg);
    const RaServerTestMsg &m = m_EventMgr.m_Msgs[1];
    EXPECT_EQ(-8, m.sender);
    EXPECT_EQ(155, m.msg);
    auto *pInfo = As<RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF>(m.value1);
    ASSERT_NE(nullptr, pInfo);
    // The fields the notice carries, the rest zero: compared with a zero record that holds the same fields.
    SBMSG::CHAR_PLAY_INFO expected;
    // Both records are written out and their bytes compared, so a field that Write puts out and
    // that is not listed here must match the zero record too.
    expected.gender = 1;
    expected.idSchool = 1;
    expected.typeFace = 11;
    expected.typeHair = 901;
    expected.typeSkin = 1000;
    expected.grade = 6;
    expected.hpCur = 100;
    expected.hpMax = 100;
    expected.idField = 2;
    expected.posCurX = 65;
    expected.posCurY = 115;
    expected.chargePoint = 3;
    expected.exp = 3;
    expected.expMax = 10;
    RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF made;
    made.playinfo = expected;
    WQByteQueue want, got;
    ASSERT_EQ(1, made.Write(&want));
    ASSERT_EQ(1, pInfo->Write(&got));
    EXPECT_EQ(want.GetBytes(), got.GetBytes());
    EXPECT_EQ(0, pInfo->bAvailable);
    // Requests that have no made-up answer are dropped; the community server is not joined.
    RaCSvrEvent_MSG_COMM_ECHO_NTF echo;
    EXPECT_EQ(0u, SendMsg(-4, -8, 212, 0, reinterpret_cast<DWORD_PTR>(&echo), DWORD_PTR(0)));
    EXPECT_EQ(0, m_pServer->GetRequestSender().RequestConnectCms());
    // The same refusal by way of a message from the UI manager, -7: it returns 0 and no connection
    // appears.
    EXPECT_EQ(0u, SendMsg(-7, -8, 206, 1, DWORD_PTR(0), DWORD_PTR(0)));
    EXPECT_EQ(nullptr, m_pServer->GetConnection());
}

TEST_F(RaCServerOfflineTest, TheOwnCharacterEntersTheFieldWithClearedFields)
{
    // A field entry left in the pool by an earlier message: its stale value must not come back.
    ASSERT_EQ(1, m_pServer->Init());
    // The object is spoiled with 99 and 7 and given back before message 18 is sent, so the field
    // entry made later can reuse it. The checks for 0 and 1 at the end fail if old contents
    // survive.
    auto *pStale = static_cast<RaCSvrEvent_MSG_GAME_FIELD_LOADING_START_NTF *>(
        RaCSvrEvent_MSG_GAME_FIELD_LOADING_START_NTF::Allocate());
    ASSERT_NE(nullptr, pStale);
    pStale->idHuntField = 99;
    pStale->fieldType = 7;
    pStale->Free();
    m_Engine.Deliver();
    RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF *pInfo = nullptr;
    for (const RaServerTestMsg &m : m_EventMgr.m_Msgs)
        if (m.msg == 155)
            pInfo = As<RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF>(m.value1);
    ASSERT_NE(nullptr, pInfo);
    // The made-up notice leaves this id zero; 500 shows that the server takes its own id from the
    // message it is handed.
    pInfo->playinfo.idChar = 500;
    m_EventMgr.m_Msgs.clear();
    EXPECT_EQ(0u, SendMsg(-4, -8, 18, 30, static_cast<DWORD_PTR>(m_idAvatar), reinterpret_cast<DWORD_PTR>(pInfo)));
    // Checked before Deliver: the id and the inventory are set while message 18 is being handled,
    // not by a later post.
    EXPECT_EQ(500, m_pServer->GetOwnServerId());
    EXPECT_EQ(&m_Inventory, m_pServer->GetOwnInventory());
    m_Engine.Deliver();
    ASSERT_EQ(1u, m_EventMgr.m_Msgs.size());
    EXPECT_EQ(156, m_EventMgr.m_Msgs[0].msg);
    auto *pEntry = As<RaCSvrEvent_MSG_GAME_FIELD_LOADING_START_NTF>(m_EventMgr.m_Msgs[0].value1);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(1, pEntry->fieldType);
    EXPECT_EQ(2, pEntry->idField);
    EXPECT_EQ(65, pEntry->posX);
    EXPECT_EQ(115, pEntry->posY);
    EXPECT_EQ(1, pEntry->bHuntField);
    EXPECT_EQ(0, pEntry->idHuntField);
}

TEST_F(RaCServerOfflineTest, EquippingAndStrippingAnItemOfTheOwnInventoryIsAnswered)
{
    Start();
    // Start leaves the server id at zero, so 500 is set to make the character id in the answers
    // recognisable.
    m_pServer->SetOwnCharacter(500, m_idAvatar);
    const int serialLo = 0x22, serialHi = 0x1;
    ASSERT_EQ(1, m_Inventory.AppendBelonging(1001, serialLo, serialHi, nullptr));
    // The two halves join into one 64-bit id: 0x1 shifted up by 32 bits, with 0x22 below, gives
    // 0x100000022.
    const int64_t serial = int64_t(serialHi) << 32 | serialLo;

    RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_REQ equip;
    equip.idBeItem = serial;
    Send(equip);
    RaCSvrEvent_MSG_GAME_STRIP_BEITEM_REQ strip;
    strip.idBeItem = serial;
    Send(strip);
    ASSERT_EQ(2u, m_EventMgr.m_Msgs.size());
    EXPECT_EQ(160, m_EventMgr.m_Msgs[0].msg);
    auto *pEquip = As<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(m_EventMgr.m_Msgs[0].value1);
    ASSERT_NE(nullptr, pEquip);
    EXPECT_EQ(1, static_cast<int>(pEquip->result));
    EXPECT_EQ(500, pEquip->idChar);
    EXPECT_EQ(serial, pEquip->idBeItem);
    EXPECT_EQ(1001, pEquip->typeBeItem);
    for (int32_t slot : pEquip->reinforceslot)
        EXPECT_EQ(0, slot);
    EXPECT_EQ(160, m_EventMgr.m_Msgs[1].msg);
    auto *pStrip = As<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS>(m_EventMgr.m_Msgs[1].value1);
    ASSERT_NE(nullptr, pStrip);
    EXPECT_EQ(1, static_cast<int>(pStrip->result));
    EXPECT_EQ(500, pStrip->idChar);
    EXPECT_EQ(serial, pStrip->idBeItem);
    EXPECT_EQ(1001, pStrip->typeBeItem);

    // An item the own inventory does not hold has no answer.
    m_EventMgr.m_Msgs.clear();
    // One id differs in the low half (0x23) and the next in the high half (2), so a lookup that
    // compared just one half would wrongly answer one of them.
    equip.idBeItem = serial + 1;
    Send(equip);
    strip.idBeItem = int64_t(2) << 32 | serialLo;
    Send(strip);
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty());
}

TEST_F(RaCServerOfflineTest, WithoutTheOwnInventoryNothingIsAnswered)
{
    // Init without the message 18 that Start sends, so the server has not yet been told its own
    // character.
    ASSERT_EQ(1, m_pServer->Init());
    m_Engine.Deliver();
    m_EventMgr.m_Msgs.clear();
    RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_REQ equip;
    equip.idBeItem = 5;
    Send(equip);
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty());
}

TEST_F(RaCServerOfflineTest, AnAttackIsAnsweredToTheWaitingSkillEvent)
{
    Start();
    // The answer finds its event by character and skill, and 42 comes back as the message's
    // parameter. Registered once for two rounds, so the entry must survive the first answer.
    m_pServer->GetRegistry().Register(m_idAvatar, 1102, 42);
    std::vector<int32_t> combos;
    for (int round = 0; round < 2; ++round)
    {
        RaCSvrEvent_MSG_GAME_ATTACK_REQ req;
        FillAttack(req, 3, 3);
        Send(req);
        ASSERT_EQ(1u, m_EventMgr.m_Msgs.size());
        const RaServerTestMsg m = m_EventMgr.m_Msgs[0];
        m_EventMgr.m_Msgs.clear();
        EXPECT_EQ(256, m.msg);
        EXPECT_EQ(42, m.param);
        // Answers to a waiting event are laid out differently from the others: the first value is
        // 152 and the message is in the second.
        EXPECT_EQ(152u, m.value1);
        auto *pAns = As<RaCSvrEvent_MSG_GAME_ATTACK_ANS>(m.value2);
        ASSERT_NE(nullptr, pAns);
        EXPECT_EQ(m_idAvatar, pAns->idChar);
        EXPECT_EQ(1, static_cast<int>(pAns->result));
        EXPECT_EQ(1102, pAns->idSkill);
        EXPECT_EQ(31, pAns->targetMain.idTarget);
        EXPECT_EQ(3, pAns->cntTarget);
        ASSERT_EQ(3u, pAns->targets.size());
        int i = 0;
        for (const SBMSG::TARGET_INFO &t : pAns->targets)
            EXPECT_EQ(31 + i++, t.idTarget);
        EXPECT_EQ((std::vector<int32_t>{1, 1, 1}), std::vector<int32_t>(pAns->damages.begin(), pAns->damages.end()));
        ASSERT_EQ(3u, pAns->typeHits.size());
        // The hit type may be 0 or 1, so just the range is checked.
        for (uint8_t hit : pAns->typeHits)
            EXPECT_LE(hit, 1);
        combos.push_back(pAns->numCombo);
    }
    ASSERT_EQ(2u, combos.size());
    // The starting combo is not fixed, so the test asks for at least 1 and then for exactly one
    // more in the second round.
    EXPECT_GE(combos[0], 1);
    EXPECT_EQ(combos[0] + 1, combos[1]);
}

TEST_F(RaCServerOfflineTest, AnAttackAnswerCopiesNoMoreTargetsThanTheRequestHolds)
{
    Start();
    m_pServer->GetRegistry().Register(m_idAvatar, 1102, 42);
    RaCSvrEvent_MSG_GAME_ATTACK_REQ req;
    // 200 targets announced but two held: the answer must hold two and correct its own count to
    // match.
    FillAttack(req, 200, 2);
    Send(req);
    ASSERT_EQ(1u, m_EventMgr.m_Msgs.size());
    auto *pAns = As<RaCSvrEvent_MSG_GAME_ATTACK_ANS>(m_EventMgr.m_Msgs[0].value2);
    ASSERT_NE(nullptr, pAns);
    EXPECT_EQ(2, pAns->cntTarget);
    EXPECT_EQ(2u, pAns->targets.size());
    EXPECT_EQ(2u, pAns->damages.size());
    EXPECT_EQ(2u, pAns->typeHits.size());
    // Fewer announced than held: only those.
    m_EventMgr.m_Msgs.clear();
    // The opposite case, one announced and three held, gives one. Together the two cases show that
    // the smaller number wins.
    FillAttack(req, 1, 0);
    req.targets.clear();
    for (int i = 0; i < 3; ++i)
        req.targets.push_back(Target(2, 40 + i));
    Send(req);
    ASSERT_EQ(1u, m_EventMgr.m_Msgs.size());
    pAns = As<RaCSvrEvent_MSG_GAME_ATTACK_ANS>(m_EventMgr.m_Msgs[0].value2);
    ASSERT_NE(nullptr, pAns);
    EXPECT_EQ(1u, pAns->targets.size());
}

TEST_F(RaCServerOfflineTest, WithoutAWaitingEventOrABaseSkillAnAttackIsNotAnswered)
{
    Start();
    RaCSvrEvent_MSG_GAME_ATTACK_REQ req;
    FillAttack(req, 1, 1);
    Send(req); // nothing registered for skill 1102
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty());
    m_pServer->GetRegistry().Register(m_idAvatar, 1102, 42);
    // The event is registered by now, so the missing skill lookup is the one reason left for
    // having no answer.
    g_RaGameCalls.pfnGetBaseAttackSkillID = nullptr;
    DebugCapture log;
    Send(req);
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty());
    EXPECT_NE(std::string::npos, log.Text().find("no base attack skill 2")) << log.Text();
}

TEST_F(RaCServerOfflineTest, ASkillIsAnsweredToTheWaitingSkillEvent)
{
    Start();
    // A skill request names its id directly, so the event is registered under 2000 itself with no
    // base skill lookup between.
    m_pServer->GetRegistry().Register(m_idAvatar, 2000, 43);
    RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_REQ req;
    RaCSvrRequestSender::ZeroBody(req);
    req.idSkill = 2000;
    req.targetMain = Target(1, m_idAvatar);
    req.cntTarget = 3;
    for (int i = 0; i < 3; ++i)
        req.targets.push_back(Target(2, 50 + i));
    Send(req);
    ASSERT_EQ(1u, m_EventMgr.m_Msgs.size());
    const RaServerTestMsg m = m_EventMgr.m_Msgs[0];
    EXPECT_EQ(256, m.msg);
    EXPECT_EQ(43, m.param);
    EXPECT_EQ(152u, m.value1);
    auto *pAns = As<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS>(m.value2);
    ASSERT_NE(nullptr, pAns);
    EXPECT_EQ(m_idAvatar, pAns->idChar);
    EXPECT_EQ(2000, pAns->idSkill);
    EXPECT_EQ(m_idAvatar, pAns->targetMain.idTarget);
    EXPECT_EQ(3, pAns->cntTarget);
    EXPECT_EQ(3u, pAns->targets.size());
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1}), std::vector<int32_t>(pAns->damages.begin(), pAns->damages.end()));
    // Another skill waits for nothing.
    m_EventMgr.m_Msgs.clear();
    req.idSkill = 2001;
    Send(req);
    EXPECT_TRUE(m_EventMgr.m_Msgs.empty());
}

TEST_F(RaCServerOfflineTest, AWarpIsAnsweredWithTheFieldAndTheOwnPosition)
{
    Start();
    VaMatrix4 xform = m_pAvatar->GetXformMat();
    // Row 3 of the matrix holds the position, and its third component becomes posY. The answer
    // drops the fraction: 30.7 gives 30, where rounding would give 31.
    xform.m[3][0] = 30.7f;
    xform.m[3][2] = 40.2f;
    m_pAvatar->SetXformMat(xform);
    // Zone type 1 is answered with the warp result alone; type 2 adds message 169 after it, with
    // the same field id.
    for (int zone : {1, 2})
    {
        SCOPED_TRACE(zone);
        SetZoneType(zone);
        m_EventMgr.m_Msgs.clear();
        RaCSvrEvent_MSG_GAME_WARP_DONE_NTF done;
        RaCSvrRequestSender::ZeroBody(done);
        Send(done);
        ASSERT_EQ(zone == 2 ? 2u : 1u, m_EventMgr.m_Msgs.size());
        EXPECT_EQ(166, m_EventMgr.m_Msgs[0].msg);
        auto *pResult = As<RaCSvrEvent_MSG_GAME_WARP_RESULT_NTF>(m_EventMgr.m_Msgs[0].value1);
        ASSERT_NE(nullptr, pResult);
        EXPECT_EQ(7, pResult->idField);
        EXPECT_EQ(30, pResult->posX);
        EXPECT_EQ(40, pResult->posY);
        if (zone == 2)
        {
            EXPECT_EQ(169, m_EventMgr.m_Msgs[1].msg);
            auto *pDone = As<RaCSvrEvent_MSG_GAME_FIELD_INFO_DONE_NTF>(m_EventMgr.m_Msgs[1].value1);
            ASSERT_NE(nullptr, pDone);
            EXPECT_EQ(7, pDone->idField);
        }
    }
}
} // namespace
