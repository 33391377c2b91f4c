/*
 * Exercises a scene object inside a test engine that records renderer calls: a message goes in
 * through MessageProc and the tests read what came out in m_RdrCalls. They also cover the object's
 * own state, such as active flag, creation data and accumulated time, and lookups by ID, whose
 * pointers turn null once the object is destroyed. The last test builds its engine itself, because
 * it checks the global engine pointer before, during and after the engine's life.
 */
#include "RaCAccessGameDetails.h"
#include "RaCoreTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "QxCParamNode.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class RaCObjectTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_pObject = new RaTestSceneObject;
        m_nID = m_Engine.Add(m_pObject);
        m_pObject->SetRenderer(0x5150);
        // Drops any calls made while the object was added and given its renderer, so a test that
        // counts calls starts from zero.
        m_Engine.m_RdrCalls.clear();
    }

    RaTestEngine m_Engine;
    RaTestSceneObject *m_pObject = nullptr;
    int m_nID = 0;
};

TEST_F(RaCObjectTest, ForwardsItsMessagesToTheTwin)
{
    struct Row
    {
        int msg;
        int rdrMsg;
        bool keepsParamAndValue2;
    };
    // Message 92 is the odd one: it passes on value 1 but zeroes the rest, so (11, 0x1234, 0x5678)
    // arrives as (0, 0x1234, 0). The other five keep all three and change only the message number.
    const Row rows[] = {{80, 14, true},  {81, 16, true},  {92, 4, false},
                        {232, 64, true}, {233, 65, true}, {234, 66, true}};
    for (const Row &row : rows)
    {
        m_Engine.m_RdrCalls.clear();
        m_pObject->MessageProc(3, row.msg, 11, 0x1234, 0x5678);
        ASSERT_EQ(1u, m_Engine.m_RdrCalls.size()) << "message " << row.msg;
        const RaRdrCall &call = m_Engine.m_RdrCalls[0];
        EXPECT_EQ(0x5150u, call.renderer);
        EXPECT_EQ(row.rdrMsg, call.msg);
        EXPECT_EQ(0x1234u, call.value1);
        EXPECT_EQ(row.keepsParamAndValue2 ? 11 : 0, call.param) << "message " << row.msg;
        EXPECT_EQ(row.keepsParamAndValue2 ? 0x5678u : 0u, call.value2) << "message " << row.msg;
    }
    // Anything else stays with the object.
    m_Engine.m_RdrCalls.clear();
    m_pObject->MessageProc(3, 93, 1, 2, 3);
    EXPECT_TRUE(m_Engine.m_RdrCalls.empty());
}

TEST_F(RaCObjectTest, HandsTheTwinCopiesOfATransformAndAVector)
{
    VaMatrix4 xform;
    // Sixteen different values, so a transposed or shifted matrix would show: m[1][2] is 6.5 and
    // has to come out at index 6.
    for (int i = 0; i < 16; ++i)
        xform.m[i / 4][i % 4] = static_cast<float>(i) + 0.5f;
    QxCParamNode node{};
    node.nType = QxCParamNode::TYPE_BUFFER;
    node.pBuffer = reinterpret_cast<char *>(&xform);
    node.dwValue2 = sizeof(xform);
    m_pObject->MessageProc(0, 89, 9, reinterpret_cast<DWORD_PTR>(&node), 77);
    ASSERT_EQ(1u, m_Engine.m_RdrCalls.size());
    const RaRdrCall &matrixCall = m_Engine.m_RdrCalls[0];
    EXPECT_EQ(2, matrixCall.msg);
    // Message 89 drops the param 9 and the value 77 it was sent with, while message 90 below keeps
    // both.
    EXPECT_EQ(0, matrixCall.param);
    EXPECT_EQ(0u, matrixCall.value2);
    EXPECT_NE(reinterpret_cast<DWORD_PTR>(&xform), matrixCall.value1); // a copy
    ASSERT_EQ(16u, matrixCall.pointed.size());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<float>(i) + 0.5f, matrixCall.pointed[i]);

    m_Engine.m_RdrCalls.clear();
    QxCParamNode vector{};
    vector.nType = QxCParamNode::TYPE_VECTOR;
    vector.fX = 1.5f;
    vector.fY = -2.0f;
    vector.fZ = 8.25f;
    m_pObject->MessageProc(0, 90, 9, reinterpret_cast<DWORD_PTR>(&vector), 77);
    ASSERT_EQ(1u, m_Engine.m_RdrCalls.size());
    const RaRdrCall &vectorCall = m_Engine.m_RdrCalls[0];
    EXPECT_EQ(30, vectorCall.msg);
    EXPECT_EQ(9, vectorCall.param);
    EXPECT_EQ(77u, vectorCall.value2);
    EXPECT_EQ((std::vector<float>{1.5f, -2.0f, 8.25f}), vectorCall.pointed);
}

TEST_F(RaCObjectTest, ATransformOrVectorMessageWithoutItsNodeIsLoggedAndNotForwarded)
{
    QxCParamNode shortBuffer{};
    char bytes[32] = {};
    shortBuffer.nType = QxCParamNode::TYPE_BUFFER;
    shortBuffer.pBuffer = bytes;
    shortBuffer.dwValue2 = sizeof(bytes);
    QxCParamNode value{};
    value.nType = QxCParamNode::TYPE_VALUE;
    value.dwValue1 = 42;
    // Message 89 is refused without a node, with 32 bytes where 16 floats need 64, and with a node
    // of the wrong type. Message 90 is tried without a node and with the wrong type.
    const struct
    {
        int msg;
        QxCParamNode *node;
    } cases[] = {{89, nullptr}, {89, &shortBuffer}, {89, &value}, {90, nullptr}, {90, &value}};
    for (const auto &c : cases)
    {
        DebugCapture log;
        m_pObject->MessageProc(0, c.msg, 0, reinterpret_cast<DWORD_PTR>(c.node), 0);
        EXPECT_TRUE(m_Engine.m_RdrCalls.empty()) << "message " << c.msg;
        EXPECT_NE(std::string::npos, log.Text().find("ERROR:")) << log.Text();
    }
}

TEST_F(RaCObjectTest, CreationDataReachesInitAndZeroStopsBeforeTheBase)
{
    // With value 1 = 0 the object returns at once: no Init, no base handler.
    EXPECT_EQ(0u, m_pObject->MessageProc(0, 21, 4, 0, 0));
    EXPECT_EQ(0, m_pObject->m_nDataCalls);
    int data = 5;
    m_pObject->MessageProc(0, 21, 4, reinterpret_cast<DWORD_PTR>(&data), 0);
    EXPECT_EQ(1, m_pObject->m_nDataCalls);
    // The address itself is handed on, not a copy of the data, so the caller's block has to live
    // as long as the object uses the pointer.
    EXPECT_EQ(&data, m_pObject->m_pData);
    EXPECT_TRUE(m_Engine.m_RdrCalls.empty());
}

TEST_F(RaCObjectTest, Message91SetsTheActiveFlagWithoutFinish)
{
    // The object is already active after SetUp, unlike one fresh from the factory, so the 0 below
    // has to come from the message.
    EXPECT_EQ(1, m_pObject->IsActive());
    m_pObject->MessageProc(0, 91, 0, 0, 0);
    EXPECT_EQ(0, m_pObject->IsActive());
    m_pObject->MessageProc(0, 91, 1, 0, 0);
    EXPECT_EQ(1, m_pObject->IsActive());
    m_pObject->Finish();
    EXPECT_EQ(0, m_pObject->IsActive());
}

TEST_F(RaCObjectTest, ActionAccumulatesAndClearResets)
{
    m_pObject->Action(0.25f);
    m_pObject->Action(0.5f);
    // Action adds each frame time to a running total: 0.25 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(0.75f, m_pObject->GetAccTime());
    EXPECT_EQ(0, m_pObject->GetSort());
    VaMatrix4 identity;
    identity.SetIdentity();
    const VaMatrix4 xform = m_pObject->GetXformMat();
    EXPECT_EQ(0, std::memcmp(identity.m, xform.m, sizeof(identity.m)));
    m_pObject->Clear();
    EXPECT_EQ(0.0f, m_pObject->GetAccTime());
    EXPECT_EQ(27, RaCObject().GetClassType());
    // The test class reports the runtime class of its base, so the name is not its own.
    EXPECT_STREQ("RaCObject", m_pObject->GetRTClass()->m_lpszClassName);
    EXPECT_TRUE(m_pObject->IsKindOf(&QxCObject::rtClass));
}

TEST_F(RaCObjectTest, GetObjectFollowsTheObjectsLife)
{
    RaCAccessGameDetails details;
    EXPECT_EQ(nullptr, details.GetObject(m_nID + 100).Get());
    QxCPtr<QxCObject> ptr = details.GetObject(m_nID);
    EXPECT_EQ(static_cast<QxCObject *>(m_pObject), ptr.Get());
    EXPECT_EQ(m_pObject, m_Engine.FindObject(m_nID));

    // A manager is an engine object too, but not a scene object.
    auto *manager = new RaTestMgr;
    const int managerID = m_Engine.Add(manager);
    QxCPtr<QxCObject> managerPtr = manager->GetObject(managerID);
    EXPECT_EQ(static_cast<QxCObject *>(manager), managerPtr.Get());
    // FindObject gives null although the ID is in use, because it answers for scene objects only.
    EXPECT_EQ(nullptr, m_Engine.FindObject(managerID));

    // m_pObject must not be used after this, since the engine owns the object. The pointer taken
    // earlier has to turn null by itself.
    m_Engine.Destroy(m_nID);
    EXPECT_EQ(nullptr, ptr.Get());
    EXPECT_EQ(nullptr, m_Engine.FindObject(m_nID));
    EXPECT_EQ(nullptr, details.GetObject(m_nID).Get());
    m_Engine.Destroy(managerID);
    EXPECT_EQ(nullptr, managerPtr.Get());
}

TEST(RaCGameEngineTest, TheEngineNamesItselfUntilItDies)
{
    // Holds only if no earlier test in the same process left an engine alive.
    EXPECT_EQ(nullptr, RaCGameEngine::m_pThis);
    {
        RaTestEngine engine;
        EXPECT_EQ(&engine, RaCGameEngine::m_pThis);
        EXPECT_EQ(6, engine.GetClassType());
        EXPECT_STREQ("RaCGameEngine", engine.GetRTClass()->m_lpszClassName);
        EXPECT_TRUE(engine.IsKindOf(&QxCGameEngineDX9::rtClass));
        EXPECT_EQ(-1, engine.GetLastCreatedObjectID());
        EXPECT_EQ(-1, engine.GetObjectProcess());
        EXPECT_EQ(0.0f, engine.GetFPS());
        EXPECT_EQ(nullptr, engine.GetConsole());
        EXPECT_EQ(nullptr, engine.GetIIconTexDB());
        EXPECT_EQ(nullptr, engine.GetUITexDB());
        // Any non-null address will do: the pointer is only stored and compared here, never
        // dereferenced as a texture database.
        auto *icons = reinterpret_cast<RaIIconTextureDB *>(&engine);
        engine.SetIIconTexDB(icons);
        EXPECT_EQ(icons, engine.GetIIconTexDB());
        EXPECT_TRUE(engine.GetObjectMap().empty());
    }
    EXPECT_EQ(nullptr, RaCGameEngine::m_pThis);
    // A lookup with no engine alive gives an empty pointer.
    EXPECT_EQ(nullptr, RaCAccessGameDetails().GetObject(1).Get());
}
} // namespace
