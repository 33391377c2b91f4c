/*
 * Drives the battle mark manager and the sprite manager through MessageProc, the way the engine
 * would, and checks the lists they keep and the messages they send to their renderer twins. A mark
 * starts with message 323: the manager looks the object up by id, asks that object's twin for a
 * place and files the mark by kind, and Action then ages it until it goes. The test engine stands
 * between manager and twin, recording each call and filling in fixed answers, so the expected
 * positions can be worked out by hand. Sprites are registered, removed and drawn by messages 318,
 * 319 and 320.
 */
#include "RaCBattleEffectMgr.h"
#include "RaCD3DXSpriteMgr.h"
#include "RaCoreTestUtil.h"

#include "VaBoundingVol.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A character of a chosen class type at a chosen height, with a twin.
class RaMarkTarget : public RaCObject
{
  public:
    RaMarkTarget(int type, float y) : m_nType(type)
    {
        // Row 3 of the matrix holds the translation, so this is the height the manager reads as
        // the object's origin.
        m_matXform.m[3][1] = y;
    }
    int GetClassType() override
    {
        return m_nType;
    }
    int m_nType;
};

// Records the render messages and answers 5 (the mark's place) and 4 (the bounds) as a twin would;
// the bounding record it was given is kept.
class RaMarkEngine : public RaTestEngine
{
  public:
    // value1 carries the address of the caller's record, so the answer is written through it and
    // the return value stays 0. The base call comes first so that the message is in m_RdrCalls
    // whether or not it is answered here.
    DWORD_PTR SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        RaTestEngine::SendMsgToRdr(renderer, msg, param, value1, value2);
        if (msg == 5)
            *reinterpret_cast<VaVector3 *>(value1) = VaVector3(4.0f, 100.0f, 6.0f);
        if (msg == 4)
        {
            auto *box = reinterpret_cast<VaBoundingVol *>(value1);
            // Copied before the answer overwrites it: the tests check what the manager put in the
            // record as well as what it makes of the reply.
            m_Given = *box;
            box->vMin = VaVector3(-1.0f, 0.5f, -1.0f);
            box->vMax = VaVector3(1.0f, 2.5f, 1.0f);
        }
        return 0;
    }
    // Mutable because SendMsgToRdr is const.
    mutable VaBoundingVol m_Given = {};
};

class RaCBattleEffectMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_pMarks = new RaCBattleEffectMgr;
        m_Engine.Add(m_pMarks);
        m_pMarks->SetRenderer(0x65);
    }
    // Returns the id the engine gave the object, which message 323 takes in value1. The twin is
    // only a number to compare in the recorded calls.
    int AddTarget(int type, float y, DWORD_PTR twin)
    {
        auto *target = new RaMarkTarget(type, y);
        const int id = m_Engine.Add(target);
        target->SetRenderer(twin);
        return id;
    }
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (const RaSBattleMark &mark : m_pMarks->GetMarks())
            kinds.push_back(mark.kind);
        return kinds;
    }

    RaMarkEngine m_Engine;
    RaCBattleEffectMgr *m_pMarks = nullptr; // the engine's
};

TEST_F(RaCBattleEffectMgrTest, MarksOfUnknownObjectsAreNotAddedButTheBaseStillRuns)
{
    EXPECT_EQ(m_pMarks, RaCBattleEffectMgr::GetSingletonPtr());
    EXPECT_EQ(25, m_pMarks->GetClassType());
    EXPECT_EQ(&RaCObject::rtClass, m_pMarks->GetRTClass()->m_pBaseClass);
    // 323 for no object adds nothing; the renderer query (23) still reaches the engine object's handler.
    EXPECT_EQ(0u, m_pMarks->MessageProc(-4, 323, 1, 999, 0));
    EXPECT_TRUE(m_pMarks->GetMarks().empty());
    EXPECT_TRUE(m_Engine.m_RdrCalls.empty());
    DWORD_PTR renderer = 0;
    m_pMarks->MessageProc(-4, 23, 0, reinterpret_cast<DWORD_PTR>(&renderer), 0);
    EXPECT_EQ(0x65u, renderer);
    // The base's handling runs after a mark too: 91 sets the active flag.
    const int id = AddTarget(28, 0.0f, 0x28);
    // Param 0 turns the flag off; the mark added below shows that 323 is still handled while the
    // manager is inactive.
    m_pMarks->MessageProc(-4, 91, 0, 0, 0);
    EXPECT_EQ(0, m_pMarks->IsActive());
    m_pMarks->MessageProc(-4, 323, 0, static_cast<DWORD_PTR>(id), 0);
    EXPECT_EQ(1u, m_pMarks->GetMarks().size());
}

TEST_F(RaCBattleEffectMgrTest, PositionsComeFromTheCharactersTwins)
{
    const int mine = AddTarget(30, 7.0f, 0x30);
    const int other = AddTarget(33, 7.0f, 0x33);

    // Type 30 needs one question only: message 5 with param 1. The height is the answer's 100.0
    // plus 0.25, and the origin's 7.0 plays no part.
    m_pMarks->MessageProc(-4, 323, 2, static_cast<DWORD_PTR>(mine), 0);
    ASSERT_EQ(1u, m_Engine.m_RdrCalls.size());
    EXPECT_EQ(0x30u, m_Engine.m_RdrCalls[0].renderer);
    EXPECT_EQ(5, m_Engine.m_RdrCalls[0].msg);
    EXPECT_EQ(1, m_Engine.m_RdrCalls[0].param);
    // A reference into the manager's list, good only until the next 323, which puts another mark
    // in front of this one.
    const RaSBattleMark &own = m_pMarks->GetMarks()[0];
    EXPECT_EQ(mine, own.objectId);
    EXPECT_EQ(2, own.kind);
    EXPECT_FLOAT_EQ(0.8f, own.remaining);
    EXPECT_FLOAT_EQ(4.0f, own.position.x);
    EXPECT_FLOAT_EQ(100.25f, own.position.y);
    EXPECT_FLOAT_EQ(6.0f, own.position.z);

    m_Engine.m_RdrCalls.clear();
    // Type 33 takes two questions: message 5 with param 0 gives x and z, then message 4 gives the
    // box. Height is 7.0 + (2.5 - 0.5) = 9.0, so the 100.0 answered to message 5 is not used.
    m_pMarks->MessageProc(-4, 323, 1, static_cast<DWORD_PTR>(other), 0);
    ASSERT_EQ(2u, m_Engine.m_RdrCalls.size());
    EXPECT_EQ(0x33u, m_Engine.m_RdrCalls[0].renderer);
    EXPECT_EQ(5, m_Engine.m_RdrCalls[0].msg);
    EXPECT_EQ(0, m_Engine.m_RdrCalls[0].param);
    EXPECT_EQ(4, m_Engine.m_RdrCalls[1].msg);
    EXPECT_EQ(0, m_Engine.m_RdrCalls[1].param);
    // The manager hands over a tiny box at the origin, not an uninitialised one, for the twin to
    // replace.
    const VaBoundingVol &given = m_Engine.m_Given;
    EXPECT_EQ(0.0f, given.vMin.x);
    EXPECT_EQ(0.0f, given.vMin.y);
    EXPECT_EQ(0.0f, given.vMin.z);
    EXPECT_EQ(0.001f, given.vMax.x);
    EXPECT_EQ(0.001f, given.vMax.y);
    EXPECT_EQ(0.001f, given.vMax.z);
    EXPECT_EQ(0.001f, given.fRadius);
    // Kind 1 sorts before kind 2; one box height (2.0) above the origin's 7.0.
    const RaSBattleMark &mark = m_pMarks->GetMarks()[0];
    EXPECT_EQ(other, mark.objectId);
    EXPECT_FLOAT_EQ(4.0f, mark.position.x);
    EXPECT_FLOAT_EQ(9.0f, mark.position.y);
    EXPECT_FLOAT_EQ(6.0f, mark.position.z);
}

TEST_F(RaCBattleEffectMgrTest, MarksAreOrderedByKindAndLiveEightTenthsOfASecond)
{
    const int id = AddTarget(28, 0.0f, 0x28);
    for (int kind : {2, 0, 1})
        m_pMarks->MessageProc(-4, 323, kind, static_cast<DWORD_PTR>(id), 0);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Kinds());
    // 0.5 + 0.3 is exactly 0.8 in floats: still there; gone on the next frame.
    m_pMarks->Action(0.5f);
    // Leaves exactly 0 remaining, so a mark is dropped only once its time falls below zero.
    m_pMarks->Action(0.3f);
    EXPECT_EQ(3u, m_pMarks->GetMarks().size());
    m_pMarks->Action(0.001f);
    EXPECT_TRUE(m_pMarks->GetMarks().empty());
    EXPECT_FLOAT_EQ(0.801f, m_pMarks->GetAccTime());
}

TEST_F(RaCBattleEffectMgrTest, SeveralMarksEndingTogetherLetNoneEscapeAgeing)
{
    const int id = AddTarget(28, 0.0f, 0x28);
    // Kinds 0 and 1 are old; the kind-2 mark after them is new.
    m_pMarks->MessageProc(-4, 323, 0, static_cast<DWORD_PTR>(id), 0);
    m_pMarks->MessageProc(-4, 323, 1, static_cast<DWORD_PTR>(id), 0);
    m_pMarks->Action(0.7f);
    m_pMarks->MessageProc(-4, 323, 2, static_cast<DWORD_PTR>(id), 0);
    // The same object and kind again: both marks are kept, with no merging of duplicates.
    m_pMarks->MessageProc(-4, 323, 2, static_cast<DWORD_PTR>(id), 0);
    // The old marks go from 0.1 to -0.1 and are removed in the same pass; the new ones go from 0.8
    // to 0.6.
    m_pMarks->Action(0.2f);
    ASSERT_EQ(2u, m_pMarks->GetMarks().size());
    // Both survivors aged by the frame, the one right after the removed marks included.
    for (const RaSBattleMark &mark : m_pMarks->GetMarks())
        EXPECT_FLOAT_EQ(0.6f, mark.remaining);
    m_pMarks->Finish();
    EXPECT_TRUE(m_pMarks->GetMarks().empty());
    EXPECT_EQ(0, m_pMarks->IsActive());
}

TEST(RaCD3DXSpriteMgrTest, RegistersRemovesAndDraws)
{
    RaTestEngine engine;
    auto *sprites = new RaCD3DXSpriteMgr;
    engine.Add(sprites);
    sprites->SetRenderer(0x63);
    EXPECT_EQ(sprites, RaCD3DXSpriteMgr::GetSingletonPtr());
    EXPECT_EQ(23, sprites->GetClassType());
    EXPECT_GE(sprites->GetSprites().capacity(), 512u);

    struct Sprite
    {
        // The manager writes the new id here and keeps this field's address, so a record has to
        // outlive its registration.
        int32_t id;
        int32_t image;
    } first = {-1, 7}, second = {-1, 8}, third = {-1, 9};
    // The counter is static and may already have moved on, so the ids are checked relative to its
    // present value.
    const int32_t base = RaCD3DXSpriteMgr::ms_nNextSpriteID;
    sprites->MessageProc(-1, 318, 0, reinterpret_cast<DWORD_PTR>(&first), 0);
    sprites->MessageProc(-1, 318, 0, reinterpret_cast<DWORD_PTR>(&second), 0);
    EXPECT_EQ(base, first.id);
    EXPECT_EQ(base + 1, second.id);
    // An id nobody holds changes nothing.
    Sprite unknown = {base + 50, 0};
    sprites->MessageProc(-1, 319, 0, reinterpret_cast<DWORD_PTR>(&unknown), 0);
    EXPECT_EQ(2u, sprites->GetSprites().size());
    // Two registered, the first removed: the second stays alone.
    sprites->MessageProc(-1, 319, 0, reinterpret_cast<DWORD_PTR>(&first), 0);
    ASSERT_EQ(1u, sprites->GetSprites().size());
    EXPECT_EQ(&second.id, sprites->GetSprites()[0]);
    // Ids keep counting after a removal.
    sprites->MessageProc(-1, 318, 0, reinterpret_cast<DWORD_PTR>(&third), 0);
    EXPECT_EQ(base + 2, third.id);

    engine.m_RdrCalls.clear();
    DWORD_PTR renderer = 0;
    sprites->MessageProc(-1, 23, 0, reinterpret_cast<DWORD_PTR>(&renderer), 0);
    EXPECT_EQ(0x63u, renderer);
    // Drawing passes param and both values on unchanged as message 90 to the manager's own twin.
    // The single recorded call also shows that the renderer query before it sent nothing.
    sprites->MessageProc(-1, 320, 3, 0x11, 0x22);
    ASSERT_EQ(1u, engine.m_RdrCalls.size());
    EXPECT_EQ(0x63u, engine.m_RdrCalls[0].renderer);
    EXPECT_EQ(90, engine.m_RdrCalls[0].msg);
    EXPECT_EQ(3, engine.m_RdrCalls[0].param);
    EXPECT_EQ(0x11u, engine.m_RdrCalls[0].value1);
    EXPECT_EQ(0x22u, engine.m_RdrCalls[0].value2);
    // Empties the list while the local records it points to still exist.
    sprites->Finish();
    EXPECT_TRUE(sprites->GetSprites().empty());
}
} // namespace
