// The logical terrain: loading placed objects from ".qqq" and ".ocg" archives, adding and removing
// objects at run time, the cell tests, registration with the picking manager, the footprint of
// attackable objects in the real scene grid, picks, hit-point animations and transparency ramps.
#include "RaCTrLogical.h"
#include "RaTerrainTestUtil.h"

#include "KoLogger3.h"
#include "RaCGridProxyEntry.h"
#include "RaCObject.h"
#include "RaCSceneGrid.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "TestSupport/RaTestGameEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The prefix ends at the opening parenthesis, so whatever the logger writes between it and "):
// ERROR: " need not match and the tests do not depend on it.
const char *const TAG = "RaGameEngineDX9\\Terrain\\RaCTrLogical(";
// "\"%d\"은/는 없는 모델 ID입니다.\n" without the number
const std::string NO_SUCH_MODEL = "\"\xC0\xBA/\xB4\xC2 \xBE\xF8\xB4\xC2 \xB8\xF0\xB5\xA8 ID\xC0\xD4\xB4\xCF\xB4\xD9.\n";
// "사용할 수 없는 모델 ID를 사용한 오브젝트가 존재합니다. ZK에서 확인하시기 바랍니다."
const std::string CHECK_MODELS =
    "\xBB\xE7\xBF\xEB\xC7\xD2 \xBC\xF6 \xBE\xF8\xB4\xC2 \xB8\xF0\xB5\xA8 ID\xB8\xA6 \xBB\xE7\xBF\xEB\xC7\xD1 "
    "\xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xB0\xA1 \xC1\xB8\xC0\xE7\xC7\xD5\xB4\xCF\xB4\xD9. ZK\xBF\xA1\xBC\xAD "
    "\xC8\xAE\xC0\xCE\xC7\xCF\xBD\xC3\xB1\xE2 \xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9.";
// "동일한 unique ID를 가지는 지형 오브젝트가 추가되었습니다.\n"
const std::string DUPLICATE_ID = "\xB5\xBF\xC0\xCF\xC7\xD1 unique ID\xB8\xA6 \xB0\xA1\xC1\xF6\xB4\xC2 "
                                 "\xC1\xF6\xC7\xFC \xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xB0\xA1 "
                                 "\xC3\xDF\xB0\xA1\xB5\xC7\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9.\n";

// Counts matches of part in text. The search resumes one character after the last match, so
// overlapping matches count too.
int Count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The global API's entries as recorders: the ground height and the picking manager's list.
float s_Ground = 0.0f;
// Points at which the ground height was asked, in call order. SetUp clears the list, so a test can
// check both where the ground was sampled and that it was not sampled at all.
std::vector<VaVector3> s_HeightAsks;
// This list and the next grow with each call and never shrink: they hold the history of calls, not
// the current state of a picking manager. An object that was registered and then unregistered
// stands in both.
std::vector<RaIPick *> s_Registered;
std::vector<RaIPick *> s_Unregistered;

// Answers s_Ground for every point, so an expected height in a test never depends on the position.
// The last two outputs are left as the caller set them.
float Height(RaCObject *, const VaVector3 &point, int &found, int &, int &)
{
    s_HeightAsks.push_back(point);
    found = 1;
    return s_Ground;
}

void Register(RaIPick *pick)
{
    s_Registered.push_back(pick);
}

void Unregister(RaIPick *pick)
{
    s_Unregistered.push_back(pick);
}

// The map object as the engine knows it (class type 36).
class RaTestMap : public RaCObject
{
  public:
    // SetUp files this object's id under game detail 3. Exact picks need it, because without a map
    // object there is no twin to send the render message to.
    int GetClassType() override
    {
        return 36;
    }
};

// The render side: the map's twin answers the precise pick (render message 7) with a distance.
struct RaRdrAsk
{
    // One message to the render side. For messages other than RDR_PICK the start and direction
    // stay zero.
    int msg;
    int param;
    VaVector3 start, direction;
};

// Stands in for the render side of an exact pick: m_bAnswers and m_fDistance set the reply, and
// m_Asks shows what was asked and whether anything was asked.
class RaLogicalTestEngine : public RaTestGameEngine
{
  public:
    // For a pick, value2 points to two vector pointers, the ray's start and direction, and value1
    // points to the float that takes the distance. The result travels through that float, since
    // the return value is 0 in either case.
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        RaRdrAsk ask = {msg, param, VaVector3(0.0f), VaVector3(0.0f)};
        if (msg == RaCTrLogicalObject::RDR_PICK)
        {
            const auto *ray = reinterpret_cast<const VaVector3 *const *>(value2);
            // The vectors are copied here, so the record does not depend on how long the caller
            // keeps the ray alive.
            ask.start = *ray[0];
            ask.direction = *ray[1];
            // Without an answer the caller's float is left untouched. That is how a twin that does
            // not know the object looks to Pick, which must therefore give the float a start value
            // meaning a miss.
            if (m_bAnswers)
                *reinterpret_cast<float *>(value1) = m_fDistance;
        }
        m_Asks.push_back(ask);
        return 0;
    }
    // Mutable because the overridden SendMsgToRdr is const and still has to record.
    mutable std::vector<RaRdrAsk> m_Asks;
    int m_bAnswers = 1;
    float m_fDistance = 4.0f;
};

// The radius defaults to 0, which matters to tests that give the volume straight to an object: an
// exact pick on a radius of 0 sends nothing. AddLogicalObject works out its own radius from the
// box.
VaBoundingVol Box(float x0, float y0, float z0, float x1, float y1, float z1, float radius = 0.0f)
{
    return {VaVector3(x0, y0, z0), VaVector3(x1, y1, z1), radius};
}

// Builds an unrotated, unscaled object record. Both ids are cut to 16 bits, and the model id is an
// index into the ".ocg" list, counted from 0.
RaSQqqStaticObject Record(int id, int model, VaVector3 pos, int selfShadow = 0, int receiveShadow = 0,
                          int transType = 0)
{
    RaSQqqStaticObject record = {};
    record.bSelfShadow = selfShadow;
    record.bReceiveShadow = receiveShadow;
    record.nTransType = transType;
    // Steps of 5 hit indices 0, 5, 10 and 15, the diagonal of the 4 x 4 matrix. The position goes
    // into the fourth row, indices 12 to 14.
    for (int i = 0; i < 4; ++i)
        record.afMatrix[i * 5] = 1.0f;
    record.afMatrix[12] = pos.x;
    record.afMatrix[13] = pos.y;
    record.afMatrix[14] = pos.z;
    record.wObjectId = uint16_t(id);
    record.wModelId = uint16_t(model);
    return record;
}

RaSTrObjectFileStruct Model(int lod, const char *name)
{
    RaSTrObjectFileStruct model = {};
    model.bLODBillboard = lod;
    // Copies at most one character less than the buffer holds. The struct was zeroed above, so a
    // name that is too long is cut and still ends in a zero.
    std::strncpy(model.szFileName, name, sizeof(model.szFileName) - 1);
    return model;
}

// A ".qqq" with a tree of three levels over 32 x 32 units and the given sections.
RaSMapQQQ Qqq()
{
    RaSMapQQQ qqq;
    // A centre of 16 with a half size of 16 spans 0 to 32 on both axes. Load needs this shape: a
    // file without it is refused as having no quadtrees.
    qqq.shape = {{3, 16.0f, 16.0f, 16.0f, 16.0f}};
    return qqq;
}

void ExpectNear(const VaVector3 &want, const VaVector3 &got)
{
    EXPECT_NEAR(want.x, got.x, 1e-4f);
    EXPECT_NEAR(want.y, got.y, 1e-4f);
    EXPECT_NEAR(want.z, got.z, 1e-4f);
}

// The engine is declared before the terrain, so it is destroyed after it. Objects that are still
// filed in the scene grid or known to the engine can then be released while the engine exists.
class RaCTrLogicalTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Clears the whole table first, so entries set by another test cannot be called, and then
        // fills in the three calls that the terrain needs here.
        g_RaGameCalls = {};
        g_RaGameCalls.pfnGetTerrainHeight = &Height;
        g_RaGameCalls.pfnRegisterPick = &Register;
        g_RaGameCalls.pfnUnregisterPick = &Unregister;
        s_Ground = 2.5f;
        s_HeightAsks.clear();
        s_Registered.clear();
        s_Unregistered.clear();
        SetGameDetail(3, engine.Add(new RaTestMap));
        // In zone 1 chairs are pickable, unlike in zones 2 and 4. Tests that depend on the zone
        // set their own.
        SetZone(1, 0);
        // The log's banner comes with its first line: before any test looks at the lines.
        g_Log.Print("RaCTrLogicalTest\n");
    }
    void TearDown() override
    {
        // Has to come before the call table is cleared, because unloading unregisters the objects
        // through pfnUnregisterPick.
        logical.Unload();
        g_RaGameCalls = {};
        SetGameDetail(3, 0);
        SetZone(0, 0);
    }
    // A loaded tree without objects.
    void LoadEmpty()
    {
        // The archive lives only until this helper returns, so Load must have read what it needs
        // by then. There is no ".ocg" because no section lists an object. A failed ASSERT leaves
        // this helper but not the calling test.
        TestArchive archive({{"F/f.qqq", MapWriter::QQQ(Qqq())}});
        ASSERT_EQ(1, logical.Load(archive.Get(), "F\\f"));
    }
    // A kind-1 object of the parameters whose centre lies in the middle of cell (column, row).
    RaCTrLogicalObject *Trigger(int id, int column, int row, int type, int flags, int destroyed = 0, int active = 1,
                                int hp = 100, int maxHP = 100)
    {
        // The box is half a unit wide, so the object takes up a single cell. With the default
        // arguments it is active, not destroyed and at full hit points, so the type and flags
        // alone decide how it behaves.
        return logical.AddLogicalObject(id, column + 0.5f, row + 0.5f, 0, Box(-0.25f, 0, -0.25f, 0.25f, 1, 0.25f), 0, 1,
                                        RaOBJ_TRIGGER, type, flags, active, destroyed, 0, hp, maxHP, RaOBJUSE_TYPE(0));
    }
    // Counts calls for this address without following the pointer, so it also works for an object
    // that has been freed.
    int Registered(RaIPick *pick) const
    {
        return int(std::count(s_Registered.begin(), s_Registered.end(), pick));
    }
    int Unregistered(RaIPick *pick) const
    {
        return int(std::count(s_Unregistered.begin(), s_Unregistered.end(), pick));
    }

    RaLogicalTestEngine engine;
    RaCTrLogical logical;
};
} // namespace

// The model list has two entries, so 0 and 1 are the valid indices. Object 11 asks for model 2,
// the first index past the end, and object 21 for model 9. Both are dropped while the other three
// objects load, so a bad model does not fail the whole file.
TEST_F(RaCTrLogicalTest, LoadMakesObjectsOfSections0And5)
{
    RaSMapQQQ qqq = Qqq();
    qqq.statics = {Record(10, 0, {1, 2, 3}, 1, 0, 2), Record(11, 2, {0, 0, 0})};
    RaSQqqTriggerObject trigger = {};
    trigger.object = Record(20, 1, {4, 5, 6}, 0, 1, 1);
    trigger.nParamType = 4;
    trigger.nParamFlags = 0x200;
    trigger.nParamValue = 7;
    trigger.nActive = 1;
    // Current and maximum hit points both become the larger of these two fields: 30 and 50 give 50
    // of 50. A loaded object therefore starts at full health whichever field holds the larger
    // number.
    trigger.nHitPointsA = 30;
    trigger.nHitPointsB = 50;
    trigger.nUseType = 3;
    RaSQqqTriggerObject badTrigger = trigger;
    badTrigger.object = Record(21, 9, {0, 0, 0});
    RaSQqqTriggerObject door = trigger;
    door.object = Record(22, 0, {0, 0, 0});
    door.nParamFlags = 0;
    door.nHitPointsA = 80; // the larger field counts
    door.nHitPointsB = -1;
    door.nUseType = 0;
    qqq.triggers = {trigger, badTrigger, door};
    TestArchive archive(
        {{"F/f.qqq", MapWriter::QQQ(qqq)}, {"F/f.ocg", MapWriter::OCG({Model(1, "tree.tmd"), Model(0, "door.tmd")})}});
    LogCapture log;
    ASSERT_EQ(1, logical.Load(archive.Get(), "F\\f"));

    EXPECT_EQ(2, logical.GetNumObjectFile());
    EXPECT_STREQ("door.tmd", logical.GetObjectFileVector()[1].szFileName);
    ASSERT_EQ(3u, logical.GetObjectMap().size());

    const RaCTrLogicalObject *scenery = logical.GetObjectA(10);
    ASSERT_NE(nullptr, scenery);
    EXPECT_EQ(RaOBJ_STATIC, scenery->GetType());
    EXPECT_EQ(0, scenery->GetHFile());
    ExpectNear({1, 2, 3}, scenery->GetXform().GetPos());
    EXPECT_EQ(1, scenery->IsSelfShadow());
    EXPECT_EQ(0, scenery->IsReceiveShadow());
    EXPECT_EQ(2, scenery->GetTransType());
    EXPECT_EQ(1, scenery->IsUseLODBillboard()); // the model's flag
    // Scenery does not go through the step that registers an object and picks its animation, so it
    // stays unregistered and keeps -1.
    EXPECT_EQ(0, scenery->IsRegistered());
    EXPECT_EQ(-1, scenery->GetAnimation());

    RaCTrLogicalObject *target = logical.GetObjectA(20);
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(RaOBJ_TRIGGER, target->GetType());
    ExpectNear({4, 5, 6}, target->GetXform().GetPos());
    EXPECT_EQ(0, target->IsUseLODBillboard());
    EXPECT_EQ(1, target->IsReceiveShadow());
    const RaSTrTriggerParam &param = target->GetParam();
    EXPECT_EQ(4, param.nType);
    EXPECT_EQ(0x200, param.nFlags);
    EXPECT_EQ(1, param.bActive);
    EXPECT_EQ(0, param.bDestroyed);
    EXPECT_EQ(7, param.nValue);
    EXPECT_EQ(50, param.nHP);
    EXPECT_EQ(50, param.nMaxHP);
    EXPECT_EQ(3, int(param.eUseType));
    // Run through the post-add step: registered, and its hit points shown (full: 12).
    EXPECT_EQ(1, Registered(target));
    EXPECT_EQ(12, target->GetAnimation());
    const RaCTrLogicalObject *plain = logical.GetObjectA(22);
    EXPECT_EQ(80, plain->GetParam().nHP);
    EXPECT_EQ(80, plain->GetParam().nMaxHP);
    EXPECT_EQ(1, plain->GetAnimation()); // use type 0

    // Loaded objects have no bounds and stand in no cell.
    EXPECT_TRUE(logical.GetCellMap().empty());
    // Flag 0x200 makes this object attackable, yet without bounds there is no footprint to spread
    // over cells, so it has no proxy entries.
    EXPECT_EQ(0.0f, target->GetBoundingVol().fRadius);
    EXPECT_EQ(0, target->GetGridEntryCount());

    // The scenery with a bad model logs two tagged lines and an empty one, the trigger object one
    // untagged line.
    EXPECT_EQ(nullptr, logical.GetObjectA(11));
    EXPECT_EQ(nullptr, logical.GetObjectA(21));
    const std::string text = log.Text();
    // Both tagged lines come from the scenery object: one names the model id, the other asks to
    // check the models. Model 9 of the trigger object is logged without a tag, which the last
    // check of this test confirms.
    EXPECT_EQ(2, Count(text, TAG));
    // (The log's banner may stand between the first tag and its line.)
    EXPECT_LT(text.find(TAG), text.find("\"2" + NO_SUCH_MODEL));
    EXPECT_TRUE(log.Has("): ERROR: " + CHECK_MODELS + "\n"));
    EXPECT_TRUE(log.Has("\"9" + NO_SUCH_MODEL));
    EXPECT_FALSE(log.Has("ERROR: \"9"));
}

// Both fields come with the same ".ocg", so the counts of 0 and 1 models can only follow from what
// the ".qqq" sections list. An entry in section 1 is enough to have the models read, although it
// makes no object.
TEST_F(RaCTrLogicalTest, LoadReadsTheModelsOnlyWhenTheSectionsListObjects)
{
    const Bytes ocg = MapWriter::OCG({Model(0, "a.tmd")});
    RaSMapQQQ onlyTree = Qqq();
    onlyTree.entries = {{0, 0, 5, 1}}; // sections 3 and 4 are the tree's
    RaSMapQQQ withSection1 = Qqq();
    withSection1.section1.resize(1);
    TestArchive archive({{"F/a.qqq", MapWriter::QQQ(onlyTree)},
                         {"F/a.ocg", ocg},
                         {"F/b.qqq", MapWriter::QQQ(withSection1)},
                         {"F/b.ocg", ocg}});
    ASSERT_EQ(1, logical.Load(archive.Get(), "F\\a"));
    EXPECT_EQ(0, logical.GetNumObjectFile());
    EXPECT_EQ(3, logical.GetLevelCount());
    ASSERT_EQ(1, logical.Load(archive.Get(), "F\\b"));
    EXPECT_EQ(1, logical.GetNumObjectFile());
    EXPECT_TRUE(logical.GetObjectMap().empty());
}

// The first load succeeds and leaves one object, so the failing loads also show that the previous
// field is dropped before the new one is known to be good. A missing file and a file without a
// tree log the same line.
TEST_F(RaCTrLogicalTest, LoadFailuresLeaveNothing)
{
    RaSMapQQQ qqq = Qqq();
    qqq.statics = {Record(1, 0, {0, 0, 0})};
    RaSMapQQQ noTree = qqq;
    noTree.shape.clear();
    TestArchive archive({{"F/f.qqq", MapWriter::QQQ(qqq)},
                         {"F/f.ocg", MapWriter::OCG({Model(0, "a.tmd")})},
                         {"F/g.qqq", MapWriter::QQQ(noTree)}});
    ASSERT_EQ(1, logical.Load(archive.Get(), "F\\f"));
    ASSERT_EQ(1u, logical.GetObjectMap().size());

    LogCapture log;
    EXPECT_EQ(0, logical.Load(archive.Get(), "F\\none"));
    EXPECT_TRUE(log.Has(std::string(TAG)));
    EXPECT_TRUE(log.Has("[RaCTrLogical::Load] Failed to load F\\none.qqq quadtrees.\n"));
    EXPECT_TRUE(logical.GetObjectMap().empty());
    EXPECT_EQ(0, logical.GetNumObjectFile());

    // This file exists and lists an object but has no tree. Its records must not stay behind
    // either, hence the check on the statics.
    EXPECT_EQ(0, logical.Load(archive.Get(), "F\\g"));
    EXPECT_TRUE(log.Has("[RaCTrLogical::Load] Failed to load F\\g.qqq quadtrees.\n"));
    EXPECT_EQ(0, logical.GetLevelCount());
    EXPECT_TRUE(logical.GetRecords().statics.empty());
}

// The two records differ only in x, so the position tells which one was kept. The second is
// refused and logged, and the load still succeeds.
TEST_F(RaCTrLogicalTest, DuplicateIdsInTheFileKeepTheFirstObject)
{
    RaSMapQQQ qqq = Qqq();
    qqq.statics = {Record(1, 0, {1, 0, 0}), Record(1, 0, {2, 0, 0})};
    TestArchive archive({{"F/f.qqq", MapWriter::QQQ(qqq)}, {"F/f.ocg", MapWriter::OCG({Model(0, "a.tmd")})}});
    LogCapture log;
    ASSERT_EQ(1, logical.Load(archive.Get(), "F\\f"));
    ASSERT_EQ(1u, logical.GetObjectMap().size());
    ExpectNear({1, 0, 0}, logical.GetObjectA(1)->GetXform().GetPos());
    EXPECT_TRUE(log.Has(DUPLICATE_ID));
}

// Covers the three places an object can be known from: the object map, the cell map and the list
// of pending removals. Object 1 is still waiting for its removal when the map goes, and it must be
// unregistered once like any other.
TEST_F(RaCTrLogicalTest, UnloadUnregistersAndFreesEverything)
{
    LoadEmpty();
    RaCTrLogicalObject *a = Trigger(1, 2, 2, 4, 0x20);
    RaCTrLogicalObject *b = logical.AddLogicalObject(2, 5, 5, 0, Box(-1, 0, -1, 1, 1, 1), 0, 0, RaOBJ_SERVER, 0, 0, 0,
                                                     0, 0, 0, 0, RaOBJUSE_TYPE(0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(1, logical.RemoveLogicalObject(1, 0)); // deferred: listed
    logical.Unload();
    // Both objects have been freed by now. The pointers serve only as addresses to look up in the
    // recorded calls and must not be followed.
    EXPECT_EQ(1, Unregistered(a));
    EXPECT_EQ(1, Unregistered(b));
    EXPECT_TRUE(logical.GetObjectMap().empty());
    EXPECT_TRUE(logical.GetCellMap().empty());
    EXPECT_TRUE(logical.GetRemoveObjectIDVector().empty());
    EXPECT_EQ(0, logical.GetLevelCount());
    EXPECT_EQ(nullptr, logical.Find(2));
}

// A cell belongs to the box when its centre, at column + 0.5, lies inside. A box that holds no
// centre still gets one column, the one it overlaps most: 3.6 to 4.3 covers 0.4 of column 3 and
// 0.3 of column 4, so it gets 3. First and last are inclusive.
TEST(RaCTrLogicalObject, MinMaxCoversTheCellsWhoseCentresLieInTheBox)
{
    struct Case
    {
        float low, high;
        int first, last;
    } cases[] = {
        {3.6f, 4.3f, 3, 3}, // 0.4 in column 3, 0.3 in column 4
        {3.7f, 4.4f, 4, 4}, // 0.3 in column 3, 0.4 in column 4
        {3.4f, 3.6f, 3, 3}, // inside one column
        {2.0f, 6.0f, 2, 5}, // centres 2.5 to 5.5
        {2.4f, 6.6f, 2, 6}, // centres 2.5 to 6.5
        {2.6f, 6.4f, 3, 5}, // centres 3.5 to 5.5
        {0.5f, 1.5f, 1, 0}, // max below min never happens: one column
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.low << " to " << c.high);
        RaCTrLogicalObject columns, rows;
        // The other axis runs from 10.2 to 10.8, which holds the centre 10.5 and gives cell 10.
        // The second object has the axes swapped, so mixing up columns and rows would show.
        columns.SetBoundingVol(Box(c.low, 0, 10.2f, c.high, 1, 10.8f));
        rows.SetBoundingVol(Box(10.2f, 0, c.low, 10.8f, 1, c.high));
        int minColumn, minRow, maxColumn, maxRow;
        columns.GetMinMax(minColumn, minRow, maxColumn, maxRow);
        // A case with first above last marks a tie, where either column is accepted as long as the
        // range is a single one.
        if (c.first <= c.last)
        {
            EXPECT_EQ(c.first, minColumn);
            EXPECT_EQ(c.last, maxColumn);
        }
        else
            EXPECT_EQ(minColumn, maxColumn); // 0.5 to 1.5: half in each, one of them
        EXPECT_EQ(10, minRow);
        EXPECT_EQ(10, maxRow);
        rows.GetMinMax(minColumn, minRow, maxColumn, maxRow);
        if (c.first <= c.last)
        {
            EXPECT_EQ(c.first, minRow);
            EXPECT_EQ(c.last, maxRow);
        }
        EXPECT_EQ(10, minColumn);
        EXPECT_EQ(10, maxColumn);
    }
}

// The share of hit points left picks the animation: 75 of 100 gives 12, 74 gives 13, 25 gives 15,
// 24 gives 17, and 0 or less gives 3. A maximum of 0 counts as no hit points left, so 5 of 0 also
// gives 3. The flag does not change the animation, only the requests and progresses that go with
// it.
TEST(RaCTrLogicalObject, HitPointsPickTheAnimation)
{
    struct Case
    {
        int hp, maxHP, flag;
        int animation, request1, request2, request3, progress1, progress2;
    } cases[] = {
        {0, 100, 0, 3, 0, 1, 1, 0, 0},    {0, 100, 1, 3, 1, 0, 1, 0, 0},   {-5, 100, 1, 3, 1, 0, 1, 0, 0},
        {24, 100, 1, 17, 1, 0, 1, 1, 0},  {24, 100, 0, 17, 1, 1, 1, 1, 1}, {25, 100, 1, 15, 1, 0, 1, 1, 0},
        {74, 100, 1, 13, 1, 0, 1, 1, 0},  {74, 100, 0, 13, 1, 1, 1, 1, 1}, {75, 100, 1, 12, 1, 1, 1, 0, 0},
        {100, 100, 0, 12, 1, 1, 1, 0, 0}, {5, 0, 1, 3, 1, 0, 1, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hp << " of " << c.maxHP << ", flag " << c.flag);
        RaCTrLogicalObject object;
        object.GetParam().Set(4, 0x200, 1, 0, 0, c.hp, c.maxHP, RaOBJUSE_TYPE(0));
        object.CheckHPAnimation(c.flag);
        EXPECT_EQ(c.animation, object.GetAnimation());
        EXPECT_EQ(c.request1, object.GetAniRequest(1));
        EXPECT_EQ(c.request2, object.GetAniRequest(2));
        EXPECT_EQ(c.request3, object.GetAniRequest(3));
        EXPECT_EQ(c.progress1, object.GetAniProgress(1));
        EXPECT_EQ(c.progress2, object.GetAniProgress(2));
        // The same animation again changes nothing.
        object.CheckHPAnimation(!c.flag);
        EXPECT_EQ(c.request1, object.GetAniRequest(1));
        EXPECT_EQ(c.request2, object.GetAniRequest(2));
        EXPECT_EQ(c.progress1, object.GetAniProgress(1));
        EXPECT_EQ(c.progress2, object.GetAniProgress(2));
    }
}

// The limit works in one direction: 150 is cut to the maximum of 100, while -5 is stored as it is
// and shown with animation 3, the same as 0. Code that reads the hit points must be ready for
// negative values.
TEST(RaCTrLogicalObject, SetHPKeepsToTheMaximum)
{
    RaCTrLogicalObject object;
    object.GetParam().Set(4, 0x200, 1, 0, 0, 50, 100, RaOBJUSE_TYPE(0));
    object.SetHP(150);
    EXPECT_EQ(100, object.GetParam().nHP);
    EXPECT_EQ(12, object.GetAnimation());
    object.SetHP(-5);
    EXPECT_EQ(-5, object.GetParam().nHP);
    EXPECT_EQ(3, object.GetAnimation());
    EXPECT_EQ(1, object.GetAniRequest(1)); // SetHP asks with flag 1
}

// A ramp covers the distance from its start value to its target in the given duration, and the
// target is held to 0 to 1. From 1 to 0 in one second, 0.25 seconds give 0.75. One more second
// would pass the target and stops at 0, and further updates change nothing.
TEST(RaCTrLogicalObject, TransparencyRampsToAClampedTarget)
{
    RaCTrLogicalObject object;
    EXPECT_EQ(1.0f, object.GetTransparency());
    object.SetTransparency(-0.5f);
    EXPECT_EQ(0.0f, object.GetTransparencyTarget());
    object.UpdateTransparency(0.25f, 1.0f);
    EXPECT_FLOAT_EQ(0.75f, object.GetTransparency());
    object.UpdateTransparency(1.0f, 1.0f); // would pass the target
    EXPECT_EQ(0.0f, object.GetTransparency());
    object.UpdateTransparency(1.0f, 1.0f);
    EXPECT_EQ(0.0f, object.GetTransparency());

    object.SetTransparency(2.0f);
    EXPECT_EQ(1.0f, object.GetTransparencyTarget());
    object.UpdateTransparency(0.0001f, 0.0f); // a duration of 0 counts as 0.001
    EXPECT_NEAR(0.1f, object.GetTransparency(), 1e-4f);
    // A duration of 0.0005 is also raised to 0.001: the step is 0.0001 / 0.001 = 0.1, giving 0.2.
    // With the duration taken as it stands, the step would be 0.2 and the result 0.3.
    object.UpdateTransparency(0.0001f, 0.0005f);
    EXPECT_NEAR(0.2f, object.GetTransparency(), 1e-4f);
    object.UpdateTransparency(1.0f, 0.0f);
    EXPECT_EQ(1.0f, object.GetTransparency());

    object.SetTransBill(0.3f, 0); // at once
    EXPECT_FLOAT_EQ(0.3f, object.GetTransBill());
    object.SetTransBill(0.8f, 1); // ramps from the old target
    EXPECT_FLOAT_EQ(0.3f, object.GetTransBill());
    // The step scales with the gap: half the duration covers half of 0.8 - 0.3, so 0.3 + 0.25 =
    // 0.55.
    object.UpdateTransBill(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(0.55f, object.GetTransBill());
    object.SetTransBill(5.0f, 0);
    EXPECT_EQ(1.0f, object.GetTransBill());
}

// The given box reaches from (2, 0, 3) to (4, 2, 5), but only its size of 2 x 2 x 2 matters here:
// its offset is dropped and it is centred on the requested point. It stands on the ground, so its
// centre is at 7 + 1 = 8, and its radius is half the diagonal, sqrt(4 + 4 + 4) / 2.
TEST_F(RaCTrLogicalTest, ServerObjectsStandCentredOnTheirPoint)
{
    LoadEmpty();
    s_Ground = 7.0f;
    RaCTrLogicalObject *object = logical.AddLogicalObject(3, 10.7f, 20.2f, 0, Box(2, 0, 3, 4, 2, 5), 9, 2, RaOBJ_SERVER,
                                                          0, 0, 0, 0, 0, 0, 0, RaOBJUSE_TYPE(1));
    ASSERT_NE(nullptr, object);
    ASSERT_EQ(1u, s_HeightAsks.size());
    // The ground is sampled at the centre of the cell, (10.5, 20.5), although the object itself
    // keeps the exact point (10.7, 20.2).
    EXPECT_EQ(10.5f, s_HeightAsks[0].x);
    EXPECT_EQ(20.5f, s_HeightAsks[0].z);
    ExpectNear({10.7f, 8.0f, 20.2f}, object->GetCenter());
    ExpectNear({9.7f, 7.0f, 19.2f}, object->GetBoundingVol().vMin);
    ExpectNear({11.7f, 9.0f, 21.2f}, object->GetBoundingVol().vMax);
    EXPECT_NEAR(std::sqrt(12.0f) / 2, object->GetBoundingVol().fRadius, 1e-4f);
    EXPECT_EQ(9, object->GetHFile());
    EXPECT_EQ(1, object->IsSelfShadow());
    EXPECT_EQ(1, object->GetTransType());
    EXPECT_EQ(1, Registered(object));     // server objects always
    EXPECT_EQ(0, object->GetAnimation()); // use type 1
    ASSERT_NE(nullptr, logical.Find(3));
    EXPECT_EQ(2, logical.Find(3)->cKind);
    EXPECT_TRUE(logical.GetCellMap().empty()); // only trigger objects stand in cells
}

// A type 6 object whose id is among the file's placements takes that matrix. The requested point,
// the direction and the ground height are then ignored, and the object starts hidden. Id 31 has no
// placement and falls back to the requested point.
TEST_F(RaCTrLogicalTest, PlacedTriggerObjectsTakeTheMapsMatrixAndHide)
{
    RaSMapQQQ qqq = Qqq();
    RaSQqqPlacement placement = {};
    for (int i = 0; i < 4; ++i)
        placement.afMatrix[i * 5] = 1.0f;
    placement.afMatrix[12] = 5.0f;
    placement.afMatrix[13] = 1.0f;
    placement.afMatrix[14] = 6.0f;
    placement.wObjectId = 30;
    qqq.placements = {placement};
    TestArchive archive({{"F/f.qqq", MapWriter::QQQ(qqq)}, {"F/f.ocg", MapWriter::OCG({})}});
    ASSERT_EQ(1, logical.Load(archive.Get(), "F\\f"));

    RaCTrLogicalObject *placed = logical.AddLogicalObject(30, 0.5f, 0.5f, 2, Box(-1, 0, -1, 1, 2, 1), 0, 0,
                                                          RaOBJ_TRIGGER, 6, 0, 1, 0, 0, 0, 0, RaOBJUSE_TYPE(0));
    ASSERT_NE(nullptr, placed);
    ExpectNear({5, 1, 6}, placed->GetXform().GetPos());
    ExpectNear({1, 0, 0}, placed->GetXform().GetU()); // the map's matrix, not direction 2
    // The box centre is (0, 1, 0) from the pivot, and the placement at (5, 1, 6) moves it to (5,
    // 2, 6).
    ExpectNear({5, 2, 6}, placed->GetCenter());
    EXPECT_EQ(0, placed->GetVisible());
    EXPECT_TRUE(s_HeightAsks.empty());

    // Without a placement: centred on the point like a server object, and shown.
    RaCTrLogicalObject *free = logical.AddLogicalObject(31, 8.5f, 9.5f, 0, Box(-1, 0, -1, 1, 2, 1), 0, 0, RaOBJ_TRIGGER,
                                                        6, 0, 1, 0, 0, 0, 0, RaOBJUSE_TYPE(0));
    ASSERT_NE(nullptr, free);
    // The height is the recorder's ground of 2.5 plus half the box height of 2.
    ExpectNear({8.5f, 3.5f, 9.5f}, free->GetCenter());
    EXPECT_EQ(1, free->GetVisible());
}

// For these objects the cell counts and not the exact point: (7.9, 3.2) means cell (7, 3), and the
// box ends up centred at (7.5, 3.5) with its underside on the ground.
TEST_F(RaCTrLogicalTest, OtherObjectsLandInTheRequestedCell)
{
    LoadEmpty();
    s_Ground = 1.0f;
    // The box lies two cells off its pivot; the object is moved back into cell (7, 3).
    RaCTrLogicalObject *object = logical.AddLogicalObject(4, 7.9f, 3.2f, 8, Box(-2, 0, -2, -1, 1, -1), 0, 0,
                                                          RaOBJ_TRIGGER, 4, 0, 1, 0, 0, 0, 0, RaOBJUSE_TYPE(0));
    ASSERT_NE(nullptr, object);
    ExpectNear({7.5f, 1.5f, 3.5f}, object->GetCenter());
    ExpectNear({7, 1, 3}, object->GetBoundingVol().vMin);
    ExpectNear({8, 2, 4}, object->GetBoundingVol().vMax);
    // The box centre lies 1.5 below the pivot in x and z, so the pivot ends 1.5 beyond the cell's
    // centre: 7.5 + 1.5 = 9 and 3.5 + 1.5 = 5. Its height is the ground's, as the box starts at 0.
    ExpectNear({9, 1, 5}, object->GetXform().GetPos());
    ExpectNear({1, 0, 0}, object->GetXform().GetU()); // direction 8: unrotated
    ExpectNear({0, 0, 1}, object->GetXform().GetN());
    ASSERT_EQ(1u, s_HeightAsks.size());
    EXPECT_EQ(7.5f, s_HeightAsks[0].x);
    EXPECT_EQ(3.5f, s_HeightAsks[0].z);
    ASSERT_EQ(1u, logical.GetCellMap().size());
    EXPECT_EQ(RaCTrLogical::GetCellKey(7, 3), logical.GetCellMap().begin()->first);
    EXPECT_EQ(4, logical.GetCellMap().begin()->second);

    // Rotated a quarter turn: a box 3 wide in x and 1 in z becomes 1 wide in x and 3 in z.
    QuadBound bound;
    VaBoundingVol volume = Box(-1.5f, 0, -0.5f, 1.5f, 1, 0.5f);
    // The arguments are column, row and direction. The bound comes back as a centre with half
    // sizes, so a width of 1 reads as 0.5. The centre is cut to whole numbers below to show which
    // cell it lies in.
    RaCTrLogical::GetPivotCellMatrix(2, 5, 2, volume, bound);
    EXPECT_NEAR(0.5f, bound.hx, 1e-5f);
    EXPECT_NEAR(1.5f, bound.hz, 1e-5f);
    EXPECT_EQ(2, int(bound.x));
    EXPECT_EQ(5, int(bound.z));
}

// Direction k turns by k x 45 degrees about the y axis: U is (cos, 0, -sin) and N is (sin, 0,
// cos). For 2 that gives U = (0, 0, -1) and N = (1, 0, 0). Values outside 0 to 7 are not wrapped
// but mean no rotation: -1 gives the unrotated matrix, not that of 7.
TEST(RaCTrLogical, DirectionsTurnInEighths)
{
    const float d = 0.70710677f;
    struct Case
    {
        int direction;
        VaVector3 u, n;
    } cases[] = {
        {0, {1, 0, 0}, {0, 0, 1}},  {2, {0, 0, -1}, {1, 0, 0}}, {4, {-1, 0, 0}, {0, 0, -1}},
        {6, {0, 0, 1}, {-1, 0, 0}}, {1, {d, 0, -d}, {d, 0, d}}, {7, {d, 0, d}, {-d, 0, d}},
        {8, {1, 0, 0}, {0, 0, 1}},  {-1, {1, 0, 0}, {0, 0, 1}}, {1000, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.direction);
        const VaMatrix4 matrix = RaCTrLogical::GetDirectionMatrix(c.direction);
        ExpectNear(c.u, matrix.GetU());
        ExpectNear({0, 1, 0}, matrix.GetV());
        ExpectNear(c.n, matrix.GetN());
        ExpectNear({0, 0, 0}, matrix.GetPos());
    }
}

// The row fills the high 16 bits and the column the low 16. The column is masked, so -1 becomes
// FFFF without disturbing the row. The price is that columns 65536 apart share a key, as the last
// check shows.
TEST(RaCTrLogical, CellKeysUseTheLow16BitsOfTheColumn)
{
    EXPECT_EQ(0x00040003, RaCTrLogical::GetCellKey(3, 4));
    EXPECT_EQ(0x0002FFFF, RaCTrLogical::GetCellKey(-1, 2));
    EXPECT_EQ(int32_t(0xFFFF0003u), RaCTrLogical::GetCellKey(3, -1));
    EXPECT_EQ(RaCTrLogical::GetCellKey(3, 4), RaCTrLogical::GetCellKey(3 + 65536, 4));
}

// Flag 0x40 makes the first object wait for its removal, which lets the test see both cases. While
// it is live, an add with the same id returns null and is logged. Once it is pending, the add
// finishes the removal and takes the id over.
TEST_F(RaCTrLogicalTest, AddingATakenIdReplacesOnlyAnObjectPendingRemoval)
{
    LoadEmpty();
    RaCTrLogicalObject *first = Trigger(5, 1, 1, 4, 0x40);
    ASSERT_NE(nullptr, first);
    {
        LogCapture log;
        EXPECT_EQ(nullptr, Trigger(5, 2, 2, 4, 0));
        EXPECT_TRUE(log.Has(std::string(TAG)));
        EXPECT_TRUE(log.Has(DUPLICATE_ID));
    }
    EXPECT_EQ(first, logical.GetObjectA(5));
    // The refused object must not leave an entry for its own cell (2, 2) behind.
    EXPECT_EQ(1u, logical.GetCellMap().size());

    EXPECT_EQ(1, logical.RemoveLogicalObject(5, 0)); // deferred
    RaCTrLogicalObject *second = Trigger(5, 2, 2, 4, 0);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second, logical.GetObjectA(5));
    // The first object is gone by now, and only its address is compared. Its entry for cell (1, 1)
    // must have gone with it, or the cell map would hold two.
    EXPECT_EQ(1, Unregistered(first));
    EXPECT_TRUE(logical.GetRemoveObjectIDVector().empty());
    ASSERT_EQ(1u, logical.GetCellMap().size());
    EXPECT_EQ(RaCTrLogical::GetCellKey(2, 2), logical.GetCellMap().begin()->first);
}

// Any one of the flags 0x20, 0x40 and 0x80 makes a trigger object wait. Until a forced removal it
// stays in the object map, its cell and the tree, and it stays registered for picking.
TEST_F(RaCTrLogicalTest, RemovalOfVanishingObjectsWaitsUnlessForced)
{
    LoadEmpty();
    for (int flag : {0x20, 0x40, 0x80})
    {
        SCOPED_TRACE(flag);
        RaCTrLogicalObject *object = Trigger(7, 3, 3, 4, flag);
        ASSERT_NE(nullptr, object);
        // A value other than 0, so that the reset done by the deferred removal can be seen.
        object->SetRemoveTimer(9);
        EXPECT_EQ(1, logical.RemoveLogicalObject(7, 0));
        EXPECT_EQ(1, logical.RemoveLogicalObject(7, 0)); // asked again: listed once
        EXPECT_EQ(object, logical.GetObjectA(7));
        EXPECT_EQ(2, object->GetVanishState());
        EXPECT_EQ(0, object->GetRemoveTimer());
        EXPECT_EQ(std::vector<int32_t>{7}, logical.GetRemoveObjectIDVector());
        EXPECT_NE(nullptr, logical.Find(7));
        EXPECT_EQ(0, Unregistered(object));

        // Puts the id on the list a second time. The forced removal then takes away one
        // occurrence, not both, and the other is cleared by hand further down.
        logical.InsertRemoveObjectID(7);
        EXPECT_EQ(1, logical.RemoveLogicalObject(7, 1));
        EXPECT_EQ(nullptr, logical.GetObjectA(7));
        EXPECT_EQ(nullptr, logical.Find(7));
        EXPECT_TRUE(logical.GetCellMap().empty());
        EXPECT_EQ(std::vector<int32_t>{7}, logical.GetRemoveObjectIDVector()); // one occurrence went
        EXPECT_EQ(1, Unregistered(object));
        logical.SubtractRemoveObjectID(7);
        // The next round's object may be given the address just freed, and an old record for that
        // address would then be counted as its own.
        s_Unregistered.clear();
    }
    // Only trigger objects wait; without those flags nothing does.
    Trigger(8, 3, 3, 4, 0x10);
    EXPECT_EQ(1, logical.RemoveLogicalObject(8, 0));
    EXPECT_EQ(nullptr, logical.GetObjectA(8));
    logical.AddLogicalObject(9, 3, 3, 0, Box(-1, 0, -1, 1, 1, 1), 0, 0, RaOBJ_SERVER, 4, 0x20, 1, 0, 0, 0, 0,
                             RaOBJUSE_TYPE(0));
    EXPECT_EQ(1, logical.RemoveLogicalObject(9, 0));
    EXPECT_EQ(nullptr, logical.GetObjectA(9));
    // An id that is no longer known returns 0, even when the removal is forced.
    EXPECT_EQ(0, logical.RemoveLogicalObject(9, 1));
    EXPECT_TRUE(logical.GetRemoveObjectIDVector().empty());
}

// GoUp looks for something to stand on, IsMovable for something in the way, and they can disagree.
// With a walkable and a blocking object in one cell, in either order, GoUp says 1 and IsMovable
// says 0. Types 2, 3, 5 and 6 do not block, nor does a destroyed type 4 object. Objects that are
// not trigger objects are ignored by GoUp but still block, and unpickable ones are ignored by
// both.
TEST_F(RaCTrLogicalTest, CellsAnswerWalkingOnTopAndBlocking)
{
    struct Object
    {
        int kind, type, flags, destroyed, pickable;
    };
    struct Case
    {
        const char *what;
        std::vector<Object> objects;
        int goUp, flags, destroyed, movable;
    } cases[] = {
        {"empty", {}, 0, -1, -7, 1},
        {"walkable", {{1, 4, 0x100, 0, 1}}, 1, 0x100, 0, 1},
        {"blocking", {{1, 4, 0x10, 0, 1}}, 0, 0x10, 0, 0},
        {"destroyed", {{1, 4, 0, 1, 1}}, 0, 0, 1, 1},
        {"gate", {{1, 2, 0x10, 0, 1}}, 0, -1, 0, 1},
        {"switch", {{1, 3, 0, 0, 1}}, 0, -1, 0, 1},
        {"chair", {{1, 5, 0, 0, 1}}, 0, -1, 0, 1},
        {"placed", {{1, 6, 0, 0, 1}}, 0, -1, 0, 1},
        {"walkable placed", {{1, 6, 0x100, 0, 1}}, 1, 0x100, 0, 1},
        {"walkable first, then blocking", {{1, 4, 0x100, 0, 1}, {1, 4, 0, 0, 1}}, 1, 0x100, 0, 0},
        {"blocking first, then walkable", {{1, 4, 0, 0, 1}, {1, 4, 0x100, 0, 1}}, 1, 0x100, 0, 0},
        {"scenery", {{0, 4, 0x100, 0, 1}}, 0, -1, -7, 0},
        {"server object", {{2, 4, 0x100, 0, 1}}, 0, -1, -7, 0},
        {"unpickable", {{1, 4, 0x100, 0, 0}, {1, 4, 0, 0, 0}}, 0, -1, -7, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadEmpty();
        int id = 100;
        for (const Object &o : c.objects)
        {
            RaCTrLogicalObject *object = Trigger(id++, 3, 4, o.type, o.flags, o.destroyed);
            ASSERT_NE(nullptr, object);
            object->SetType(RaOBJ_TYPE(o.kind)); // stays in the cell as a trigger object put it there
            object->SetPickable(o.pickable);
        }
        // Blocks cell (4, 4), which shows that the answers for (3, 4) come from that cell alone
        // and not from the one beside it.
        Trigger(id++, 4, 4, 4, 0); // a blocking neighbour
        // -7 is a value the calls do not return, so it shows which outputs were written. In an
        // empty cell flags becomes -1 while destroyed keeps -7. With a gate, destroyed is written
        // and flags is still -1.
        int flags = -7, destroyed = -7;
        EXPECT_EQ(c.goUp, logical.GoUp(3, 4, flags, destroyed));
        EXPECT_EQ(c.flags, flags);
        EXPECT_EQ(c.destroyed, destroyed);
        EXPECT_EQ(c.movable, logical.IsMovable(3, 4));
        EXPECT_EQ(0, logical.IsMovable(4, 4));
        logical.Unload();
    }
}

// Registration depends on kind, type, zone and state. Server objects are registered in any state,
// even a destroyed chair in zone 2, and scenery is not. A trigger object must not be destroyed.
// Type 2 must also be active, while type 4 may be inactive. Type 5 is kept out in zones 2 and 4,
// and only zone 2 logs a line about it.
TEST_F(RaCTrLogicalTest, ChairsInBattleZonesAndInactiveGatesAreNotPickable)
{
    LoadEmpty();
    struct Case
    {
        int zone, type, active, destroyed;
        RaOBJ_TYPE kind;
        int registered;
        bool episodeLine;
    } cases[] = {
        {1, 5, 1, 0, RaOBJ_TRIGGER, 1, false}, {2, 5, 1, 0, RaOBJ_TRIGGER, 0, true},
        {4, 5, 1, 0, RaOBJ_TRIGGER, 0, false}, {1, 2, 0, 0, RaOBJ_TRIGGER, 0, false},
        {1, 2, 1, 0, RaOBJ_TRIGGER, 1, false}, {1, 4, 0, 0, RaOBJ_TRIGGER, 1, false},
        {1, 4, 1, 1, RaOBJ_TRIGGER, 0, false}, {2, 5, 0, 1, RaOBJ_SERVER, 1, false},
        {1, 4, 1, 0, RaOBJ_STATIC, 0, false},
    };
    int id = 1;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << ", type " << c.type << ", kind " << c.kind);
        SetZone(c.zone, 0);
        LogCapture log;
        RaCTrLogicalObject *object =
            logical.AddLogicalObject(id++, 3, 3, 0, Box(-1, 0, -1, 1, 1, 1), 0, 0, c.kind, c.type, 0, c.active,
                                     c.destroyed, 0, 0, 0, RaOBJUSE_TYPE(0));
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(c.registered, Registered(object));
        EXPECT_EQ(c.registered, object->IsRegistered());
        EXPECT_EQ(c.episodeLine, log.Has("): ERROR: Chair in Episode!\n"));
        EXPECT_EQ(c.kind == RaOBJ_STATIC ? -1 : 1, object->GetAnimation());
    }
}

// An attackable object, type 4 with flag 0x200, takes up one scene-grid entry for each cell it
// covers. The object's own entry stands in the lowest column and row, and proxies that point back
// to it fill the rest, so 2 x 2 cells need one own entry and three proxies.
TEST_F(RaCTrLogicalTest, AttackableObjectsFileTheirFootprintInTheSceneGrid)
{
    RaCSceneGrid &grid = engine.GetSceneGrid();
    grid.SetViewRadius(64);
    grid.SetEnable(1);
    grid.SetupGrid(16, 16, 32, 32);
    LoadEmpty();

    // 2 x 2 cells: columns 4 and 5, rows 6 and 7.
    RaCTrLogicalObject *big = logical.AddLogicalObject(40, 5.5f, 7.5f, 0, Box(-1, 0, -1, 1, 1, 1), 0, 0, RaOBJ_TRIGGER,
                                                       4, 0x200, 1, 0, 0, 60, 100, RaOBJUSE_TYPE(0));
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(13, big->GetAnimation());
    RaCGridObjectEntry &own = big->GetGridEntry();
    EXPECT_EQ(4, own.GetCellCount());
    EXPECT_EQ(40, own.GetOwnerID());
    EXPECT_EQ(47, own.GetKind());
    EXPECT_EQ(4, own.m_nCellX);
    EXPECT_EQ(6, own.m_nCellY);
    ASSERT_EQ(3, big->GetGridEntryCount());
    RaCGridProxyEntry *proxies = big->GetGridEntries();
    ASSERT_NE(nullptr, proxies);
    // The proxies follow in rows with the column counting fastest. Cell (4, 6) is missing because
    // the own entry holds it.
    const int cells[3][2] = {{5, 6}, {4, 7}, {5, 7}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(&own, proxies[i].GetPrimary());
        EXPECT_EQ(cells[i][0], proxies[i].m_nCellX);
        EXPECT_EQ(cells[i][1], proxies[i].m_nCellY);
        EXPECT_EQ(40, proxies[i].GetOwnerID());
    }
    // Checks a ring of one cell around the footprint as well. CheckGridCell gives 0 for a taken
    // cell and 1 for a free one, so the ring must stay free.
    for (int x = 3; x <= 6; ++x)
        for (int y = 5; y <= 8; ++y)
            EXPECT_EQ(x >= 4 && x <= 5 && y >= 6 && y <= 7 ? 0 : 1, grid.CheckGridCell(x, y, -1, 0)) << x << "," << y;

    // One cell: the own entry alone, at the centre.
    RaCTrLogicalObject *small =
        logical.AddLogicalObject(41, 9.5f, 9.5f, 0, Box(-0.25f, 0, -0.25f, 0.25f, 1, 0.25f), 0, 0, RaOBJ_TRIGGER, 4,
                                 0x200, 1, 0, 0, 10, 100, RaOBJUSE_TYPE(0));
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(1, small->GetGridEntry().GetCellCount());
    EXPECT_EQ(nullptr, small->GetGridEntries());
    EXPECT_EQ(0, grid.CheckGridCell(9, 9, -1, 0));

    // Destroyed: out of the grid and out of the picking manager's list, the proxies freed.
    big->SetDestroyed(1);
    EXPECT_EQ(1, big->GetParam().bDestroyed);
    EXPECT_EQ(0, big->GetParam().bActive);
    // Destruction sets state 1, while a deferred removal sets state 2.
    EXPECT_EQ(1, big->GetVanishState());
    EXPECT_EQ(1, Unregistered(big));
    EXPECT_EQ(nullptr, big->GetGridEntries());
    EXPECT_EQ(0, big->GetGridEntryCount());
    for (int x = 4; x <= 5; ++x)
        for (int y = 6; y <= 7; ++y)
            EXPECT_EQ(1, grid.CheckGridCell(x, y, -1, 0)) << x << "," << y;
    big->SetDestroyed(1); // again: nothing more
    EXPECT_EQ(1, Unregistered(big));

    // Removal takes the one-cell object's entry out as well.
    EXPECT_EQ(1, logical.RemoveLogicalObject(41, 1));
    EXPECT_EQ(1, grid.CheckGridCell(9, 9, -1, 0));
}

// The limit is 65536 cells. 257 x 256 makes 65792 and is refused, and so are bounds that no int
// can hold or that are not numbers, since no cell range can be worked out from them. A refusal is
// logged and leaves the object without proxies and with its own entry at cell -1.
TEST_F(RaCTrLogicalTest, OversizedFootprintsAreNotFiled)
{
    RaCSceneGrid &grid = engine.GetSceneGrid();
    grid.SetViewRadius(64);
    grid.SetEnable(1);
    grid.SetupGrid(16, 16, 32, 32);
    LoadEmpty();
    struct Case
    {
        const char *what;
        VaBoundingVol volume;
    } cases[] = {
        {"257 x 256 cells", Box(0, 0, 0, 257, 1, 256)},
        {"the int range", Box(-3e9f, 0, -3e9f, 3e9f, 1, 3e9f)},
        {"not a number", Box(NAN, 0, 0, 1, 1, NAN)},
    };
    int id = 60;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        RaCTrLogicalObject object;
        object.SetID(id++);
        object.SetBoundingVol(c.volume);
        object.GetParam().Set(4, 0x200, 1, 0, 0, 1, 1, RaOBJUSE_TYPE(0));
        object.CheckAddAttackable();
        EXPECT_EQ(nullptr, object.GetGridEntries());
        EXPECT_EQ(-1, object.GetGridEntry().m_nCellX);
        EXPECT_TRUE(log.Has("is not placed in the scene grid.\n"));
    }
    // 256 x 256 is still filed.
    RaCTrLogicalObject wide;
    wide.SetBoundingVol(Box(0, 0, 0, 256, 1, 256));
    wide.GetParam().Set(4, 0x200, 1, 0, 0, 1, 1, RaOBJUSE_TYPE(0));
    wide.CheckAddAttackable();
    // 256 x 256 is exactly 65536 cells: the own entry and 65535 proxies.
    EXPECT_EQ(65535, wide.GetGridEntryCount());
    EXPECT_EQ(0, grid.CheckGridCell(31, 31, -1, 0));
}

TEST_F(RaCTrLogicalTest, AttackableObjectsWaitForTheGrid)
{
    RaCSceneGrid &grid = engine.GetSceneGrid();
    grid.SetViewRadius(64);
    grid.SetEnable(0); // no map yet: the filings queue
    LoadEmpty();
    RaCTrLogicalObject *object = logical.AddLogicalObject(50, 5.5f, 7.5f, 0, Box(-1, 0, -1, 1, 1, 1), 0, 0,
                                                          RaOBJ_TRIGGER, 4, 0x200, 1, 0, 0, 60, 100, RaOBJUSE_TYPE(0));
    ASSERT_NE(nullptr, object);
    // The own entry and its three proxies are queued one by one. Destroying the object must take
    // them out of the queue again, or the cells would be taken as soon as the grid is set up.
    EXPECT_EQ(4, grid.GetPendingCount());
    object->SetDestroyed(1); // a destroyed object is not filed when the map comes
    EXPECT_EQ(0, grid.GetPendingCount());
    grid.SetEnable(1);
    grid.SetupGrid(16, 16, 32, 32);
    EXPECT_EQ(1, grid.CheckGridCell(4, 6, -1, 0));
}

// The rough pick tests the sphere of radius 1 around (0, 0, 10) and never asks the twin. A ray
// passing 0.9 from the centre hits and one passing 1.1 misses. The direction need not have length
// 1, but a zero direction hits nothing.
TEST_F(RaCTrLogicalTest, BoundsPickBySphereAndTheTwinPicksExactly)
{
    RaCTrLogicalObject object;
    object.SetID(77);
    object.SetBoundingVol(Box(-1, -1, 9, 1, 1, 11, 1.0f));

    struct Case
    {
        VaVector3 start, direction;
        int hit;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 2}, 1},   {{0.9f, 0, 0}, {0, 0, 1}, 1},  {{1.1f, 0, 0}, {0, 0, 1}, 0},
        {{0, 0, 0}, {1, 0, 0}, 0},   {{0, 0, 0}, {0, 0, 0}, 0},     {{0, 0, 20}, {0, 0, 1}, 0}, // behind the start
        {{0, 0, 20}, {0, 0, -1}, 1}, {{0, 0.5f, 10}, {1, 0, 0}, 1}, // starting inside the sphere
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start.x << " along " << c.direction.x << "," << c.direction.z);
        PICKING_INFO info = {};
        // Neither 0 nor 1, so a miss must write bPicked as well and not just return 0.
        info.bPicked = 5;
        EXPECT_EQ(c.hit, object.Pick(PICKING_PRECISION_BOUNDS, c.start, c.direction, info));
        EXPECT_EQ(c.hit, info.bPicked);
        if (c.hit)
        {
            EXPECT_EQ(&object, info.pObject);
            EXPECT_EQ(47, info.nClassType);
            EXPECT_EQ(77, info.nObjectID);
            // The reported distance runs from the start to the sphere's centre, not to its
            // surface, and the hit point is the centre itself. From (0.9, 0, 0) that is about
            // 10.04.
            const VaVector3 toCenter(0.0f - c.start.x, 0.0f - c.start.y, 10.0f - c.start.z);
            EXPECT_FLOAT_EQ(toCenter.GetLength(), info.fDistance);
            ExpectNear({0, 0, 10}, VaVector3(info.vHit[0], info.vHit[1], info.vHit[2]));
        }
    }

    PICKING_INFO info = {};
    const VaVector3 s(1, 2, 3), r(0, 0, 1);
    engine.m_fDistance = 4.0f;
    ASSERT_EQ(1, object.Pick(PICKING_PRECISION_EXACT, s, r, info));
    ASSERT_EQ(1u, engine.m_Asks.size());
    EXPECT_EQ(7, engine.m_Asks[0].msg);
    EXPECT_EQ(77, engine.m_Asks[0].param);
    ExpectNear(s, engine.m_Asks[0].start);
    ExpectNear(r, engine.m_Asks[0].direction);
    EXPECT_EQ(4.0f, info.fDistance);
    // The exact hit point is the start plus the direction times the twin's distance: 3 + 1 x 4 = 7
    // in z.
    ExpectNear({1, 2, 7}, VaVector3(info.vHit[0], info.vHit[1], info.vHit[2]));
    EXPECT_EQ(77, info.nObjectID);

    engine.m_bAnswers = 0; // the twin does not know the object
    EXPECT_EQ(0, object.Pick(PICKING_PRECISION_EXACT, s, r, info));
    EXPECT_EQ(0, info.bPicked);
    engine.m_bAnswers = 1;
    // A distance of 0 counts as a miss, just like no answer.
    engine.m_fDistance = 0.0f;
    EXPECT_EQ(0, object.Pick(PICKING_PRECISION_EXACT, s, r, info));

    // No twin without a map; a radius of 0 asks nobody.
    engine.m_fDistance = 4.0f;
    SetGameDetail(3, 0);
    engine.m_Asks.clear();
    EXPECT_EQ(0, object.Pick(PICKING_PRECISION_EXACT, s, r, info));
    RaCTrLogicalObject flat;
    flat.SetBoundingVol(Box(-1, -1, 9, 1, 1, 11));
    // The map is back, so this time it is the radius of 0 that keeps the question from being sent.
    SetGameDetail(3, engine.Add(new RaTestMap));
    EXPECT_EQ(0, flat.Pick(PICKING_PRECISION_EXACT, s, r, info));
    EXPECT_TRUE(engine.m_Asks.empty());
}

// Hiding and switching off picking are separate. A hidden server object is missed at both
// precisions, a hidden trigger object can still be hit, and an object that is not pickable is
// missed whatever its visibility.
TEST_F(RaCTrLogicalTest, HiddenServerObjectsAndUnpickableObjectsAreNeverHit)
{
    LoadEmpty();
    RaCTrLogicalObject *server = logical.AddLogicalObject(1, 5, 5, 0, Box(-1, 0, -1, 1, 2, 1), 0, 0, RaOBJ_SERVER, 0, 0,
                                                          0, 0, 0, 0, 0, RaOBJUSE_TYPE(0));
    RaCTrLogicalObject *trigger = Trigger(2, 8, 8, 4, 0);
    ASSERT_TRUE(server && trigger);
    const VaVector3 down(0, -1, 0);
    PICKING_INFO info = {};
    EXPECT_EQ(1, server->Pick(PICKING_PRECISION_BOUNDS, VaVector3(5, 50, 5), down, info));
    EXPECT_EQ(1, server->Pick(PICKING_PRECISION_EXACT, VaVector3(5, 50, 5), down, info));
    server->SetVisible(0);
    EXPECT_EQ(0, server->Pick(PICKING_PRECISION_BOUNDS, VaVector3(5, 50, 5), down, info));
    EXPECT_EQ(0, server->Pick(PICKING_PRECISION_EXACT, VaVector3(5, 50, 5), down, info));

    trigger->SetVisible(0); // hidden trigger objects still count
    EXPECT_EQ(1, trigger->Pick(PICKING_PRECISION_BOUNDS, VaVector3(8, 50, 8), down, info));
    logical.SetLogicalObjectPickable(2, 0);
    int pickable = -1;
    logical.GetLogicalObjectPickable(2, pickable);
    EXPECT_EQ(0, pickable);
    EXPECT_EQ(0, trigger->Pick(PICKING_PRECISION_BOUNDS, VaVector3(8, 50, 8), down, info));
    EXPECT_EQ(0, trigger->Pick(PICKING_PRECISION_EXACT, VaVector3(8, 50, 8), down, info));
    // Sets the variable back to -1 before it is passed by reference, so the 0 that follows was
    // written by the call: an unknown id reads as not pickable.
    logical.GetLogicalObjectPickable(99, pickable = -1);
    EXPECT_EQ(0, pickable);
}

// The given position is the middle of the box's underside, not its centre: with y = 1 and a height
// of 2 the centre comes to y = 2. GetLogicalObjectPos returns the centre, so feeding its result
// back into SetLogicalObjectPos would raise the object by half its height.
TEST_F(RaCTrLogicalTest, MovingAnObjectMovesItsCellAndTreeEntry)
{
    LoadEmpty();
    s_Ground = 0.0f;
    RaCTrLogicalObject *object = logical.AddLogicalObject(6, 3.5f, 4.5f, 0, Box(-0.5f, 0, -0.5f, 0.5f, 2, 0.5f), 0, 3,
                                                          RaOBJ_TRIGGER, 4, 0, 1, 0, 0, 0, 0, RaOBJUSE_TYPE(0));
    ASSERT_NE(nullptr, object);
    const VaVector3 before = object->GetXform().GetPos();
    logical.SetLogicalObjectPos(6, VaVector3(20.5f, 1.0f, 22.5f));
    ExpectNear({20.5f, 2.0f, 22.5f}, object->GetCenter());
    ExpectNear({20, 1, 22}, object->GetBoundingVol().vMin);
    ExpectNear({21, 3, 23}, object->GetBoundingVol().vMax);
    // The matrix is moved by the same amount as the box and not set to the new position, so an
    // offset between pivot and box would be kept.
    ExpectNear({before.x + 17.5f, before.y + 1, before.z + 18.5f}, object->GetXform().GetPos());
    ASSERT_EQ(1u, logical.GetCellMap().size());
    EXPECT_EQ(RaCTrLogical::GetCellKey(20, 22), logical.GetCellMap().begin()->first);
    ASSERT_NE(nullptr, logical.Find(6));
    // The 3 is the argument given when the object was added, not its kind, so filing the object
    // anew in the tree has to carry it over.
    EXPECT_EQ(3, logical.Find(6)->cKind);
    VaVector3 position(9, 9, 9);
    logical.GetLogicalObjectPos(6, position);
    ExpectNear(object->GetCenter(), position);
    // For an unknown id the output is set to zero and does not keep the caller's value.
    logical.GetLogicalObjectPos(60, position);
    ExpectNear({0, 0, 0}, position);
    logical.SetLogicalObjectPos(60, VaVector3(1, 1, 1)); // no such object: nothing
    EXPECT_EQ(1u, logical.GetCellMap().size());
}
