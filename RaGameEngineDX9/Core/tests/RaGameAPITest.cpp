/*
 * Tests the free functions through which game code reaches the engine: messages, parameter nodes,
 * command-line values, transforms, terrain and field answers, and queries to an object's render
 * twin. A RaTestEngine records what reaches it, so the tests compare whole call records as well as
 * return values. Two globals steer the answers: g_GameDetails holds object ids, such as my
 * avatar's at index 0, and g_RaGameCalls holds function pointers that may be null. The tests first
 * show the answers with those pointers empty, then fill them with small doubles and ask again.
 */
#include "RaCGameConfig.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaCoreTestUtil.h"

#include "KoStr.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "Platform/Base/CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class RaGameAPITest : public ::testing::Test
{
  protected:
    // Both globals outlive a test, so ids or function pointers set by an earlier one would change
    // the answers here.
    void SetUp() override
    {
        g_GameDetails = RaGameDetails();
        g_RaGameCalls = RaGAMECALLS{};
    }
    void TearDown() override
    {
        // Runs while m_Engine still exists; without it the ids and the doubles' pointers would
        // reach the tests that do not use this fixture.
        g_GameDetails = RaGameDetails();
        g_RaGameCalls = RaGAMECALLS{};
    }

    // The test framework builds a new fixture object for each test, so the recorded messages start
    // empty every time.
    RaTestEngine m_Engine;
};

TEST_F(RaGameAPITest, MessagesPassTheirSixArgumentsUnchanged)
{
    QxCParamNode node{};
    // 0xFFFFFFFF01 does not fit in 32 bits, so a value cut to a DWORD on its way would fail the
    // comparison.
    PostMsg(-4, -7, 143, 1, 0xFFFFFFFF01ull, 2);
    PostMsg(3, -2, 16, -9, &node, 8);
    // The two answers differ, which shows that the engine's own return value comes back through
    // SendMsg.
    EXPECT_EQ(0x5E5Eu, SendMsg(-1, 12, 21, 5, 6, 7));
    EXPECT_EQ(0x5E5Fu, SendMsg(-8, -4, 212, 0, &node, 0xABCDEF0123ull));
    // A capital letter marks the overload with a number as the first value, a small one the
    // overload with a node pointer; P is a post and S a send.
    const std::vector<RaMsgCall> expected = {
        {'P', -4, -7, 143, 1, 0xFFFFFFFF01ull, 2},
        {'p', 3, -2, 16, -9, reinterpret_cast<DWORD_PTR>(&node), 8},
        {'S', -1, 12, 21, 5, 6, 7},
        {'s', -8, -4, 212, 0, reinterpret_cast<DWORD_PTR>(&node), 0xABCDEF0123ull},
    };
    EXPECT_EQ(expected, m_Engine.m_Messages);

    // Drops the four calls above, so that the next list holds just what the two helpers post.
    m_Engine.m_Messages.clear();
    // Detail 3 supplies the receiver of the shadow message: 44 comes back as the second number of
    // the record, with level 2 as its param. The help message goes to the fixed receiver -17
    // instead.
    SetGameDetail(3, 44);
    ShowGameHelp(12);
    SetTerrainShadowLevel(2);
    const std::vector<RaMsgCall> posted = {{'P', -1, -17, 284, 12, 0, 0}, {'P', -1, 44, 34, 2, 0, 0}};
    EXPECT_EQ(posted, m_Engine.m_Messages);
}

TEST_F(RaGameAPITest, NewParamCopiesEveryKindAndABufferIntoItsOwn)
{
    // The pools must exist before the first NewParam, and Finish comes after the last DeleteParam.
    ASSERT_EQ(1, m_Engine.InitPools());
    QxCParamNode *fresh = NewParam();
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(QxCParamNode::TYPE_EMPTY, fresh->nType);
    DeleteParam(fresh);

    // Both number kinds carry their value in dwValue1, so one loop covers them; the kind itself
    // must survive the copy too.
    for (int kind : {QxCParamNode::TYPE_VALUE, QxCParamNode::TYPE_VALUE2})
    {
        QxCParamNode source{};
        source.nType = kind;
        source.dwValue1 = 0x1234567;
        QxCParamNode *copy = NewParam(&source);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(kind, copy->nType);
        EXPECT_EQ(0x1234567u, copy->dwValue1);
        DeleteParam(copy);
    }
    QxCParamNode vector{};
    vector.nType = QxCParamNode::TYPE_VECTOR;
    vector.fX = 1.0f;
    vector.fY = -2.5f;
    vector.fZ = 3.25f;
    QxCParamNode *vectorCopy = NewParam(&vector);
    ASSERT_NE(nullptr, vectorCopy);
    EXPECT_EQ(QxCParamNode::TYPE_VECTOR, vectorCopy->nType);
    EXPECT_EQ(1.0f, vectorCopy->fX);
    EXPECT_EQ(-2.5f, vectorCopy->fY);
    EXPECT_EQ(3.25f, vectorCopy->fZ);
    DeleteParam(vectorCopy);

    char text[] = "a transform's bytes";
    QxCParamNode buffer{};
    buffer.nType = QxCParamNode::TYPE_BUFFER;
    buffer.pBuffer = text;
    // For a buffer node dwValue2 is the length in bytes, here 20 with the terminating zero, and
    // the copy takes exactly that many.
    buffer.dwValue2 = sizeof(text);
    QxCParamNode *bufferCopy = NewParam(&buffer);
    ASSERT_NE(nullptr, bufferCopy);
    EXPECT_EQ(QxCParamNode::TYPE_BUFFER, bufferCopy->nType);
    EXPECT_EQ(sizeof(text), bufferCopy->dwValue2);
    EXPECT_NE(text, bufferCopy->pBuffer); // its own
    EXPECT_EQ(0, std::memcmp(text, bufferCopy->pBuffer, sizeof(text)));
    // Changing the source after the copy proves that the bytes were duplicated, not just the
    // pointer.
    text[0] = 'X';
    EXPECT_EQ('a', bufferCopy->pBuffer[0]);
    DeleteParam(bufferCopy); // frees the copy's buffer (AddressSanitizer would see a leak)
    m_Engine.Finish();
}

TEST_F(RaGameAPITest, CommandLineValues)
{
    // A value begins right after its key, with a blank between them skipped, and runs to the next
    // blank. So "/ip host:10000" and "/iphost:10000" both give host:10000, and "/idplayer" gives
    // player.
    PlatformSetCommandLineText("SobetingHost game.cfr /ip host:10000 -noser /idplayer /fingerprint");
    EXPECT_EQ("host:10000", GetCommandLineValue("/ip"));
    EXPECT_EQ("player", GetCommandLineValue("/id"));
    EXPECT_EQ("", GetCommandLineValue("/timestamp"));   // missing
    EXPECT_EQ("", GetCommandLineValue("/fingerprint")); // at the very end
    EXPECT_EQ("", GetCommandLineValue(nullptr));
    EXPECT_EQ("er", GetCommandLineValue("-nos")); // inside a word too
    PlatformSetCommandLineText("game /iphost:10000");
    EXPECT_EQ("host:10000", GetCommandLineValue("/ip"));
}

TEST_F(RaGameAPITest, TransformsOfObjectsAndMyAvatar)
{
    VaMatrix4 identity;
    identity.SetIdentity();
    // An id without an object gives the identity matrix, so a caller can use the result without a
    // check of its own.
    const VaMatrix4 unknown = GetXform(999);
    EXPECT_EQ(0, std::memcmp(identity.m, unknown.m, sizeof(identity.m)));
    EXPECT_EQ(0.0f, GetMyAvatarPosition().x);

    // Row 3 of the matrix holds the position and row 2 the view direction. An x of 7 therefore
    // comes back from GetMyAvatarPosition and the -1 as the z of GetMyAvatarView.
    struct Placed : RaTestSceneObject
    {
        explicit Placed(float x)
        {
            m_matXform.m[3][0] = x;
            m_matXform.m[2][2] = -1.0f;
        }
    };
    const int id = m_Engine.Add(new Placed(7.0f));
    SetGameDetail(0, id);
    EXPECT_EQ(7.0f, GetXform(id).m[3][0]);
    EXPECT_EQ(7.0f, GetMyAvatarPosition().x);
    EXPECT_EQ(-1.0f, GetMyAvatarView().z);

    // My avatar dies and game detail 0 names another object: the cached pointer follows.
    m_Engine.Destroy(id);
    // Detail 0 still holds the destroyed object's id here, so the answer has to be zero and not
    // the 7 of the object cached before.
    EXPECT_EQ(0.0f, GetMyAvatarPosition().x);
    const int next = m_Engine.Add(new Placed(9.0f));
    SetGameDetail(0, next);
    EXPECT_EQ(9.0f, GetMyAvatarPosition().x);
    // Another live object named in its place is taken too.
    const int third = m_Engine.Add(new Placed(11.0f));
    // The second object is still alive, so a cache that checked only whether its object lives
    // would go on answering 9.
    SetGameDetail(0, third);
    EXPECT_EQ(11.0f, GetMyAvatarPosition().x);
}

TEST_F(RaGameAPITest, WithoutLaterObjectsTheAnswersAreTheAbsentOnes)
{
    // The details name a live object, while SetUp left g_RaGameCalls empty; a valid id alone must
    // not lead to a call through a null pointer.
    const int id = m_Engine.Add(new RaTestSceneObject);
    SetGameDetail(0, id);
    SetGameDetail(3, id);
    SetGameDetail(4, id);
    EXPECT_EQ(0, GetMyAvatarPotion());
    // The out parameters start with odd values to show that an absent answer leaves them alone: hp
    // stays 5, and state below stays 77.
    int hp = 5, maxHP = 6;
    GetMyAvatarHPInfo(hp, maxHP);
    EXPECT_EQ(5, hp);
    EXPECT_EQ(nullptr, GetCharacterName(id));
    int state = 77;
    EXPECT_EQ(0, GetObjectState(id, 27, &state));
    EXPECT_EQ(77, state);
    EXPECT_EQ(0u, GetAbnormalState(id));
    std::vector<QxIObject *> characters;
    CollectCharacters(characters);
    EXPECT_TRUE(characters.empty());
    EXPECT_EQ(-1, FindBossID1());
    // Terrain height differs from the calls above, because it does write its outputs when there is
    // no answer: the nines become 0, -1 and 1.
    int found = 9, attribute = 9, value = 9;
    EXPECT_EQ(0.0f, GetTerrainHeight(VaVector3(1, 2, 3), found, attribute, value));
    EXPECT_EQ(0, found);
    EXPECT_EQ(-1, attribute);
    EXPECT_EQ(1, value);
    EXPECT_EQ(0, IsMovableTerrain(1, 1));
    EXPECT_EQ(nullptr, GetTerrainShadow());
    EXPECT_EQ(0.0f, GetMapSize().x);
    EXPECT_EQ(0.0f, GetWindowSize().x); // no 3D library
    float height = 4.0f;
    EXPECT_EQ(0, GetWaterHeight(1, 1, height));
    EXPECT_EQ(4.0f, height);
    EXPECT_EQ(-1, GetCurrentFieldID());
    KoStr name;
    EXPECT_EQ(0, GetCurFieldName(name));
    EXPECT_EQ(0, GetFieldName(name, 3));
    EXPECT_EQ(0, GetCurFieldPath(name, 0));

    // The fog messages go to the engine even so.
    SetWaterFog(VaVector3(0, 0, 0));
    // The order of the four sends is part of the check. Read as floats, the bits 0x3F000000 are
    // 0.5 and 0x41F00000 are 30, passed in an integer argument.
    ASSERT_EQ(4u, m_Engine.m_Messages.size());
    EXPECT_EQ((RaMsgCall{'S', -1, -1, 56, 0, 0xFF0064FF, 0}), m_Engine.m_Messages[0]);
    EXPECT_EQ((RaMsgCall{'S', -1, -1, 53, 0, 0x3F000000, 0}), m_Engine.m_Messages[1]);
    EXPECT_EQ((RaMsgCall{'S', -1, -1, 54, 0, 0x41F00000, 0}), m_Engine.m_Messages[2]);
    EXPECT_EQ((RaMsgCall{'S', -1, -1, 52, 0, 0, 0}), m_Engine.m_Messages[3]);
}

// Doubles of the later classes' calls: every scene object of class type 65 is a character, its
// name "npc", its boss value its id.
const char *TestName(QxIObject *)
{
    return "npc";
}
int TestIsCharacter(QxIObject *object)
{
    return object->GetClassType() == 65;
}
int TestBossValue(QxIObject *object)
{
    // Only the Monster of the test below has class type 33, and it gets kind 2, so FindBossID2 has
    // something to find and FindBossID1 has not.
    return object->GetClassType() == 33 ? 2 : 0;
}
// Adding the terrain's id to the height makes the result tell which object was passed in.
float TestHeight(RaCObject *terrain, const VaVector3 &point, int &found, int &, int &)
{
    found = 1;
    return point.y + static_cast<float>(terrain->GetID());
}
// Knows field 3 alone. The blanks at the end of the display name are there to be trimmed by
// GetFieldName.
int TestFindField(int id, const char **folder, const char16_t **displayName)
{
    if (id != 3)
        return 0;
    *folder = "Seoul";
    *displayName = u"Seoul Plaza   ";
    return 1;
}

TEST_F(RaGameAPITest, FilledEntriesAreCalledWithTheirObjects)
{
    g_RaGameCalls.pfnIsCharacter = &TestIsCharacter;
    g_RaGameCalls.pfnGetCharacterName = &TestName;
    g_RaGameCalls.pfnGetBossValue = &TestBossValue;
    g_RaGameCalls.pfnGetTerrainHeight = &TestHeight;
    g_RaGameCalls.pfnFindField = &TestFindField;

    struct Monster : RaTestSceneObject
    {
        int GetClassType() override
        {
            return 33;
        }
    };
    const int character = m_Engine.Add(new RaTestSceneObject);
    m_Engine.Add(new Monster);
    const int boss = m_Engine.Add(new Monster);
    m_Engine.Add(new RaTestMgr);
    EXPECT_STREQ("npc", GetCharacterName(character));
    // The monster is no character, so its name is null although pfnGetCharacterName would answer
    // "npc" for any object.
    EXPECT_EQ(nullptr, GetCharacterName(boss));
    std::vector<QxIObject *> characters;
    CollectCharacters(characters);
    // The object map also holds two monsters and a manager; TestIsCharacter turns them away by
    // class type.
    ASSERT_EQ(1u, characters.size());
    EXPECT_EQ(character, characters[0]->GetID());
    EXPECT_EQ(boss - 1, FindBossID2()); // the first monster with the kind
    EXPECT_EQ(-1, FindBossID1());

    // Detail 3 names the terrain. A monster can stand in for it because TestHeight uses nothing
    // but the id, giving 10 plus that id.
    SetGameDetail(3, boss);
    int found = 0, attribute = 0, value = 0;
    EXPECT_EQ(10.0f + boss, GetTerrainHeight(VaVector3(0, 10, 0), found, attribute, value));
    EXPECT_EQ(1, found);
    EXPECT_EQ(10.0f + boss, GetTerrainHeight(VaVector3(0, 10, 0)));

    KoStr name;
    EXPECT_EQ(1, GetFieldName(name, 3));
    EXPECT_STREQ("Seoul Plaza", static_cast<const char *>(name));

    // The current field's path, short and behind the map folder.
    g_RaGameCalls.pfnGetCurFieldID = [] { return 3; };
    KoStr path;
    ASSERT_EQ(1, GetCurFieldPath(path, 0));
    // The folder name appears twice, as the directory and again as the name inside it.
    EXPECT_STREQ("Seoul\\Seoul", path.CStr());
    ASSERT_EQ(1, GetCurFieldPath(path, 1));
    const std::string full = path.CStr();
    // The expected folder is asked of the configuration, so the test does not depend on where the
    // game's files lie.
    const std::string folder = g_GameConfig.GetObjectPath("Terrain\\Map").CStr();
    EXPECT_EQ(folder + "\\Seoul\\Seoul", full);
    g_RaGameCalls.pfnGetCurFieldID = [] { return 4; }; // a field the table does not know
    EXPECT_EQ(0, GetCurFieldPath(path, 1));
}

TEST(RaGameAPINoEngineTest, WithoutAnEngineNothingHappens)
{
    // Stops the test if an engine is still registered, since the calls below would then reach it
    // and prove nothing.
    ASSERT_EQ(nullptr, RaCGameEngine::m_pThis);
    PostMsg(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(0u, SendMsg(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(nullptr, NewParam());
    EXPECT_EQ(nullptr, GetIRD(24));
    EXPECT_TRUE(GetObjectMap().empty());
    EXPECT_EQ(-1, GetLastCreatedObjectID());
    EXPECT_EQ(nullptr, GetGameWindow());
}
} // namespace

namespace
{
// A scene object whose twin answers the render queries the way the 3D library's would.
class RaAnsweringEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        // The base call keeps the query in m_RdrCalls, which the test reads for the arguments; its
        // return value is dropped in favour of the answers below.
        RaTestEngine::SendMsgToRdr(renderer, msg, param, value1, value2);
        switch (msg)
        {
        case 4: {
            auto *bounds = reinterpret_cast<VaBoundingVol *>(value1);
            bounds->vMin = VaVector3(-1.0f, 0.0f, -1.0f);
            bounds->vMax = VaVector3(1.0f, 2.0f, 1.0f);
            bounds->fRadius = 1.5f;
            return 0;
        }
        // The verdict goes out through value2, not the return value. With x at 1 it is 1 for param
        // 0 and 4 for param 3, so the result also shows which param was sent.
        case 35:
        case 36:
            *reinterpret_cast<int32_t *>(value2) = reinterpret_cast<VaVector3 *>(value1)->x > 0 ? 1 + param : 0;
            return 0;
        // Only y is written, so an x of 0 afterwards must come from the caller clearing the vector
        // first. The 7 or 8 tells which of the two messages arrived.
        case 37:
        case 38:
            reinterpret_cast<VaVector3 *>(value1)->y = 4.0f;
            return msg == 37 ? 7 : 8;
        default:
            return 0;
        }
    }
};

TEST(RaGameAPIRenderTest, RenderQueriesReachTheTwinOfMyAvatarOrTheObject)
{
    g_GameDetails = RaGameDetails();
    VaVector3 point(1.0f, 0.0f, 0.0f), out(9.0f, 9.0f, 9.0f);
    {
        // The inner block ends the engine's life before the details are reset for later tests.
        RaAnsweringEngine engine;
        EXPECT_EQ(0, CheckPointByMyAvatar(point)); // no avatar
        EXPECT_EQ(0.0f, GetMyAvatarBoundingVol().fRadius);
        EXPECT_EQ(0, GetObjectRdrPoint(5, out, nullptr));
        EXPECT_EQ(0.0f, out.x); // zeroed all the same

        const int id = engine.Add(new RaTestSceneObject);
        SetGameDetail(0, id);
        const VaBoundingVol bounds = GetMyAvatarBoundingVol();
        EXPECT_EQ(2.0f, bounds.vMax.y);
        EXPECT_EQ(1.5f, bounds.fRadius);
        EXPECT_EQ(1, CheckPointByMyAvatar(point));
        EXPECT_EQ(4, CheckPointByMyAvatarEx(point, 3));
        // Only the address of marker matters: it has to arrive unchanged as value2 of the last
        // recorded query.
        int marker = 0;
        EXPECT_EQ(7, GetObjectRdrPoint(id, out, &marker));
        EXPECT_EQ(4.0f, out.y);
        EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&marker), engine.m_RdrCalls.back().value2);
        out = VaVector3(9.0f, 9.0f, 9.0f);
        EXPECT_EQ(8, GetObjectRdrPointV(id, &out, 1, 2));
        EXPECT_EQ(4.0f, out.y);
        EXPECT_EQ(0.0f, out.x);
    }
    g_GameDetails = RaGameDetails();
}

TEST(RaGameAPIManagersTest, AbsentManagersGiveTheirAbsentAnswers)
{
    // The odd start value shows that GetGameConfig leaves its output alone when nobody can answer.
    unsigned long value = 77;
    GetGameConfig(3, &value); // no options manager
    EXPECT_EQ(77u, value);
    EXPECT_EQ(0.0f, GetSunDirection().y);
    EXPECT_EQ(nullptr, GetGameBalanceMgr());

    g_RaGameCalls = RaGAMECALLS{};
}
} // namespace
