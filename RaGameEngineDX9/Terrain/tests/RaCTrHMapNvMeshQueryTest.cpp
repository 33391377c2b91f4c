// The loaded map's answers: ground heights over objects, meshes and the height map, walls on a
// straight line, the property cells, placed objects and their status, warps, the server's objects,
// and picking the ground with a ray.
#include "RaCTrHMapNvMesh.h"
#include "RaTerrainTestUtil.h"

#include "BMPImage.h"
#include "RaCObject.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaCGameCallbacks.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/RaTestGameEngine.h"
#include "VaCVane3D3.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "VaPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char *const TAG = "RaGameEngineDX9\\RaCTrHMapNvMesh(";
enum
{
    MAP_TWIN = 1,
    AVATAR_TWIN = 2,
    WALKABLE = 0x100,
    ATTACKABLE = 0x200,
    DEFERRED = 0x20,
};

// What my avatar's twin was asked about (render message 35) and whether it calls points near.
std::vector<std::pair<int, int>> s_AvatarAsks;
bool s_AllNear = true;
std::set<std::pair<int, int>> s_FarTiles;
int32_t s_BoundsFlag = 0; // the map twin's flag for every model (render message 8)
std::vector<int> s_BoundsAsks;

class QueryEngine : public RaTestGameEngine
{
  public:
    DWORD_PTR SendMsgToRdr(DWORD_PTR twin, int msg, int param, DWORD_PTR v1, DWORD_PTR v2) const override
    {
        if (m_pVane3D3 && twin != AVATAR_TWIN) // the real stand-in
            return RaTestGameEngine::SendMsgToRdr(twin, msg, param, v1, v2);
        if (twin == MAP_TWIN && msg == RaCTrHMapNvMesh::RDR_MODEL_BOUNDS)
        {
            s_BoundsAsks.push_back(param);
            *reinterpret_cast<VaBoundingVol *>(v1) = {VaVector3(-0.5f, 0.0f, -0.5f), VaVector3(0.5f, 1.0f, 0.5f),
                                                      0.87f};
            *reinterpret_cast<int32_t *>(v2) = s_BoundsFlag;
        }
        if (twin == AVATAR_TWIN && msg == 35)
        {
            const VaVector3 &point = *reinterpret_cast<const VaVector3 *>(v1);
            const std::pair<int, int> tile(int(point.x), int(point.z));
            s_AvatarAsks.push_back(tile);
            *reinterpret_cast<int32_t *>(v2) = s_AllNear && !s_FarTiles.count(tile) ? 1 : 0;
        }
        return 0;
    }
    void SetMapArchive(KoCIRD *archive)
    {
        m_apIRD[5] = archive;
        m_ppIRD = m_apIRD;
        m_nIRDCount = 26;
    }

    void UseLibrary(VaIVane3D3 *library)
    {
        m_pVane3D3 = library;
    }

  private:
    KoCIRD *m_apIRD[26] = {};
};

class TestObject : public RaCObject
{
  public:
    explicit TestObject(int type) : m_nType(type)
    {
    }
    int GetClassType() override
    {
        return m_nType;
    }
    int m_nType;
};

int CurField()
{
    return 7;
}
int FindField(int id, const char **folder, const char16_t **name)
{
    static const char16_t display[] = u"F";
    if (id != 7)
        return 0;
    *folder = "Fld";
    *name = display;
    return 1;
}

// Characters: the recorder of the entry that lets go of a carried object.
std::vector<std::pair<QxIObject *, int>> s_LetGo;
int IsCharacter(QxIObject *)
{
    return 1;
}
void ResetTake(QxIObject *character, int id)
{
    s_LetGo.emplace_back(character, id);
}

// The plug-in's answer to the twin: the world matrix of a placed object of the map.
int MapObjectXform(QxIObject *object, int id, VaMatrix4 &xform)
{
    auto *map = dynamic_cast<RaCTrHMapNvMesh *>(object);
    const RaCTrLogicalObject *placed = map ? map->GetLogicalTerrainObject(id) : nullptr;
    if (!placed)
        return 0;
    xform = placed->GetXform();
    return 1;
}

// A picture of 10 x 10 samples, 8 bits of 130 each (height 3.0) or 16 bits of 0.
Bytes Picture(int bits)
{
    BMPImage image;
    int bytesPerPixel = 0;
    const int size = bits == 8 ? 10 : 9;
    EXPECT_TRUE(NewBMP(bytesPerPixel, size, size, bits, image));
    std::memset(image.pData, bits == 8 ? 130 : 0, size_t(size * size * bytesPerPixel));
    ScratchDir dir;
    EXPECT_TRUE(WriteBMP(dir.File("p.bmp").c_str(), image));
    FreeBMP(image);
    return ReadWholeFile(dir.File("p.bmp"));
}

// A horizontal mesh cell over the right triangle of (x, z) with legs of 2 at height y.
RaSNavCellRecord Flat(float x, float y, float z)
{
    RaSNavCellRecord cell = {};
    const float v[3][3] = {{x, y, z}, {x + 2.0f, y, z}, {x, y, z + 2.0f}};
    std::memcpy(cell.afVertex, v, sizeof(v));
    VaPlane plane;
    plane.Make(VaVector3(v[0][0], y, v[0][2]), VaVector3(v[1][0], y, v[1][2]), VaVector3(v[2][0], y, v[2][2]));
    if (plane.b < 0)
        plane.a = -plane.a, plane.b = -plane.b, plane.c = -plane.c, plane.d = -plane.d;
    cell.afNormal[0] = plane.a;
    cell.afNormal[1] = plane.b;
    cell.afNormal[2] = plane.c;
    cell.fDistance = plane.d;
    return cell;
}

// Mesh 0 at 7.5 over cell (5, 5), listed in the grid there; mesh 1 at 1.0 under the ground over
// (2, 2), in no grid entry (it only answers picks).
RaSMapNavFile Meshes()
{
    RaSMapNavFile file;
    file.meshes.resize(2);
    file.meshes[0].cells = {Flat(5.0f, 7.5f, 5.0f)};
    file.meshes[1].cells = {Flat(2.0f, 1.0f, 2.0f)};
    file.bHasGrid = 1;
    RaSMapNavGridEntry entry;
    entry.wX = 5;
    entry.wZ = 5;
    entry.pairs = {{0, 0}};
    file.grid = {entry};
    return file;
}

// A tree over the map and one scenery object, so that the two models are read.
RaSMapQQQ Qqq()
{
    RaSMapQQQ qqq;
    qqq.shape = {{3, 5.0f, 5.0f, 5.0f, 5.0f}};
    RaSQqqStaticObject record = {};
    for (int i = 0; i < 4; ++i)
        record.afMatrix[i * 5] = 1.0f;
    record.afMatrix[12] = 8.5f;
    record.afMatrix[14] = 8.5f;
    record.wObjectId = 900;
    qqq.statics = {record};
    return qqq;
}

std::vector<RaSTrObjectFileStruct> Models()
{
    std::vector<RaSTrObjectFileStruct> models(2);
    std::strcpy(models[0].szFileName, "door");
    std::strcpy(models[1].szFileName, "box");
    return models;
}

std::map<std::string, Bytes> MapFiles(bool withCells = true)
{
    RaSMapLevelInfo info = {};
    info.nWidth = 10;
    info.nHeight = 10;
    info.fTileSize = 1.0f;
    std::strcpy(info.szHeightMap, "h.bmp");
    std::map<std::string, Bytes> files = {{"Fld/Fld.ifo", MapWriter::IFO(info)},
                                          {"Fld/h.bmp", Picture(8)},
                                          {"Fld/Fld.nnn", MapWriter::NNN(Meshes())},
                                          {"Fld/Fld.qqq", MapWriter::QQQ(Qqq())},
                                          {"Fld/Fld.ocg", MapWriter::OCG(Models())}};
    if (withCells)
        files["Fld/Fld.opg"] = Picture(16);
    return files;
}

class MapQueryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_RaGameCalls = {};
        g_RaGameCalls.pfnGetCurFieldID = &CurField;
        g_RaGameCalls.pfnFindField = &FindField;
        s_AvatarAsks.clear();
        s_AllNear = true;
        s_FarTiles.clear();
        s_BoundsFlag = 0;
        s_BoundsAsks.clear();
        s_LetGo.clear();
        SetZone(1, 0);
        map = new RaCTrHMapNvMesh;
        engine.Add(map);
        map->SetRenderer(MAP_TWIN);
        avatar = new TestObject(28);
        SetGameDetail(0, engine.Add(avatar));
        avatar->SetRenderer(AVATAR_TWIN);
    }
    void TearDown() override
    {
        map->Finish();
        g_RaGameCalls = {};
        SetGameDetail(0, 0);
        SetZone(0, 0);
    }
    // Reads the field and, unless told, finishes as when the twin is done.
    void Load(const std::map<std::string, Bytes> &files, bool finish = true)
    {
        archive = std::make_unique<TestArchive>(files);
        engine.SetMapArchive(archive->Get());
        map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOAD_FIELD, 0, 0, DWORD_PTR(1));
        ASSERT_EQ(1, map->IsLoading());
        if (finish)
            map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOADED, 0, 0, 0);
    }
    // A trigger object of the second model centred in the cell.
    RaCTrLogicalObject *Trigger(int id, int column, int row, int flags, int type = 1, int active = 1)
    {
        return map->AddLogicalTerrainObject(id, 1, float(column) + 0.5f, float(row) + 0.5f, 0, 1, RaOBJ_TRIGGER, type,
                                            flags, active, 0, 0, 50, 100, static_cast<RaOBJUSE_TYPE>(0));
    }
    void SetWall(int column, int row, int value = 1)
    {
        map->ActChangeObjPropMap(column, row, column, row, value);
    }
    int16_t Cell(int column, int row)
    {
        return map->GetPropertyCells()->cells[size_t(column + row * 9)];
    }

    QueryEngine engine;
    std::unique_ptr<TestArchive> archive;
    RaCTrHMapNvMesh *map = nullptr;
    TestObject *avatar = nullptr;
};

TEST_F(MapQueryTest, HeightOverObjectsMeshesAndTheHeightMap)
{
    int onObject = 5, flags = 5, destroyed = 5;
    EXPECT_EQ(0.0f, map->GetHeight(5.5f, 5.5f, onObject, flags, destroyed)); // no map
    EXPECT_EQ(0, onObject);
    EXPECT_EQ(-1, flags);
    EXPECT_EQ(1, destroyed);

    Load(MapFiles());
    ASSERT_NE(nullptr, Trigger(1, 5, 5, WALKABLE));
    ASSERT_NE(nullptr, Trigger(2, 1, 1, WALKABLE));
    struct Case
    {
        float x, z;
        bool removeFirst; // the object on (5, 5) goes before this case
        float height;
        int onObject, flags, destroyed;
    } cases[] = {
        {5.3f, 5.3f, false, 8.5f, 1, WALKABLE, 0}, // walk-on object over the mesh at 7.5
        {1.5f, 1.5f, false, 4.0f, 1, WALKABLE, 0}, // walk-on object over the height map's 3.0
        {7.2f, 2.6f, false, 3.0f, 0, -1, 1},       // the height map alone
        {5.3f, 5.9f, true, 7.5f, 1, -1, 1},        // the mesh alone is still on an object
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        if (c.removeFirst)
        {
            EXPECT_EQ(1, map->RemoveLogicalTerrainObject(1, 1));
        }
        EXPECT_FLOAT_EQ(c.height, map->GetHeight(c.x, c.z, onObject, flags, destroyed));
        EXPECT_EQ(c.onObject, onObject);
        EXPECT_EQ(c.flags, flags);
        EXPECT_EQ(c.destroyed, destroyed);
        EXPECT_FLOAT_EQ(c.height, map->GetHeight(c.x, c.z));
    }
}

TEST_F(MapQueryTest, MovableCells)
{
    EXPECT_EQ(1, map->IsMovableTerrain(3, 3)); // no map: no objects
    Load(MapFiles());
    ASSERT_NE(nullptr, Trigger(1, 3, 3, 0));
    ASSERT_NE(nullptr, Trigger(2, 4, 3, WALKABLE));
    EXPECT_EQ(0, map->IsMovableTerrain(3, 3));
    EXPECT_EQ(1, map->IsMovableTerrain(4, 3));
    EXPECT_EQ(1, map->IsMovableTerrain(5, 3));
}

TEST_F(MapQueryTest, WallsOnAStraightLine)
{
    EXPECT_EQ(0, map->IsCrossWall(0, 0, 5, 0)); // no property cells
    Load(MapFiles());
    struct Case
    {
        int wallColumn, wallRow;
        int x1, z1, x2, z2;
        int crosses;
    } cases[] = {
        // Along a row: columns 3, 4 and 5 are tested, the start and the end cell never.
        {3, 2, 2, 2, 6, 2, 1},
        {4, 2, 2, 2, 6, 2, 1},
        {5, 2, 2, 2, 6, 2, 1},
        {6, 2, 2, 2, 6, 2, 0},
        {2, 2, 2, 2, 6, 2, 0},
        {4, 2, 6, 2, 2, 2, 1}, // backwards
        // A slope of 1/3: rows 0, 0 and 1 for columns 0 (the start), 1 and 2.
        {1, 0, 0, 0, 3, 1, 1},
        {2, 1, 0, 0, 3, 1, 1},
        {2, 0, 0, 0, 3, 1, 0},
        {1, 1, 0, 0, 3, 1, 0},
        // Along a column.
        {4, 5, 4, 3, 4, 7, 1},
        {4, 7, 4, 3, 4, 7, 0},
        // Equal cells.
        {4, 4, 4, 4, 4, 4, 0},
        // Lines that leave the grid are tested where they lie on it.
        {8, 7, 7, 7, 40, 7, 1},
        {0, 0, 7, 7, -30, -20, 0},
        {8, 8, 2, 8, 2000000000, 8, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "wall " << c.wallColumn << "," << c.wallRow << " line " << c.x1 << ","
                                        << c.z1 << " to " << c.x2 << "," << c.z2);
        map->ActChangeObjPropMap(0, 0, 8, 8, 0);
        SetWall(c.wallColumn, c.wallRow);
        EXPECT_EQ(c.crosses, map->IsCrossWall(c.x1, c.z1, c.x2, c.z2));
    }
}

TEST_F(MapQueryTest, PropertyCellsAreWrittenOnTheGridOnly)
{
    map->ActChangeObjPropMap(0, 0, 3, 3, 1); // no cells: nothing
    Load(MapFiles());
    map->ActChangeObjPropMap(1, 2, 3, 4, 7);
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column)
            EXPECT_EQ(column >= 1 && column <= 3 && row >= 2 && row <= 4 ? 7 : 0, Cell(column, row))
                << column << "," << row;
    map->ActChangeObjPropMap(0, 0, 8, 8, 0);
    // A column past the width does not spill into the next row, nor a row past the height.
    map->ActChangeObjPropMap(7, 0, 12, 0, 1);
    map->ActChangeObjPropMap(0, 8, 0, 11, 2);
    EXPECT_EQ(1, Cell(7, 0));
    EXPECT_EQ(1, Cell(8, 0));
    EXPECT_EQ(0, Cell(0, 1));
    EXPECT_EQ(0, Cell(1, 1));
    EXPECT_EQ(2, Cell(0, 8));
    map->ActChangeObjPropMap(-1, 0, 3, 3, 5); // any negative side: nothing
    EXPECT_EQ(0, Cell(0, 2));
}

TEST_F(MapQueryTest, AddingPlacedObjects)
{
    Load(MapFiles());
    struct Case
    {
        int id, model;
        float x, z;
        bool added;
    } cases[] = {
        {10, 1, 10.9f, 3.0f, true},                               // x up to width + 1
        {11, 1, 11.0f, 3.0f, false}, {12, 1, 3.0f, 10.09f, true}, // z up to height + 0.1
        {13, 1, 3.0f, 10.1f, false}, {14, 1, -0.1f, 3.0f, false}, {-1, 1, 3.0f, 3.0f, false},
        {15, -1, 3.0f, 3.0f, false}, {16, 2, 3.0f, 3.0f, false}, // the map has two models
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.added, nullptr != map->AddLogicalTerrainObject(c.id, c.model, c.x, c.z, 0, 1, RaOBJ_SERVER, 2, 0, 0,
                                                                   0, 0, 0, 0, static_cast<RaOBJUSE_TYPE>(0)));
    }
    // The twin's volume and flag: flag 0 asks for animation -1 with every request.
    s_BoundsAsks.clear();
    RaCTrLogicalObject *object = Trigger(20, 2, 2, 0);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(std::vector<int>{1}, s_BoundsAsks);
    EXPECT_FLOAT_EQ(1.0f, object->GetBoundingVol().vMax.y - object->GetBoundingVol().vMin.y);
    EXPECT_EQ(-1, object->GetAnimation());
    for (int request = 1; request <= 3; ++request)
        EXPECT_EQ(1, object->GetAniRequest(request)) << request;
    s_BoundsFlag = 1;
    object = Trigger(21, 3, 2, 0);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(1, object->GetAnimation()); // as added: use type 0
    EXPECT_EQ(0, object->GetAniRequest(1));
}

TEST_F(MapQueryTest, AnIdPendingRemovalMakesItsCarrierLetGo)
{
    g_RaGameCalls.pfnIsCharacter = &IsCharacter;
    g_RaGameCalls.pfnResetTakeObjectID = &ResetTake;
    auto *carrier = new TestObject(31);
    engine.Add(carrier);
    engine.Add(new TestObject(47)); // not a character kind that carries
    Load(MapFiles());
    ASSERT_NE(nullptr, Trigger(30, 2, 2, DEFERRED));
    ASSERT_NE(nullptr, Trigger(31, 3, 3, 0));
    EXPECT_EQ(1, map->RemoveLogicalTerrainObject(30, 0)); // deferred: still vanishing
    ASSERT_NE(nullptr, Trigger(31 + 1, 4, 4, 0));
    EXPECT_TRUE(s_LetGo.empty());
    ASSERT_NE(nullptr, Trigger(30, 2, 2, 0));
    // Only the carrying kinds: my avatar is of class 28.
    EXPECT_EQ((std::vector<std::pair<QxIObject *, int>>{{carrier, 30}}), s_LetGo);

    // An empty entry does nothing.
    s_LetGo.clear();
    g_RaGameCalls.pfnResetTakeObjectID = nullptr;
    ASSERT_NE(nullptr, Trigger(33, 5, 2, DEFERRED));
    map->RemoveLogicalTerrainObject(33, 0);
    EXPECT_NE(nullptr, Trigger(33, 5, 2, 0));
    EXPECT_TRUE(s_LetGo.empty());
}

TEST_F(MapQueryTest, StatusOfTriggerObjects)
{
    Load(MapFiles());
    RaCTrLogicalObject *object = Trigger(40, 2, 2, ATTACKABLE);
    ASSERT_NE(nullptr, object);
    map->ChangeLogicalTerrainObjectStatus(40, 1, 3);
    EXPECT_EQ(3, int(object->GetParam().eUseType));
    // Hit points are not clamped here; the hit-point animation runs for an attackable object.
    object->SetAnimation(77, 0, 0, 0);
    map->ChangeLogicalTerrainObjectStatus(40, 2, 250);
    EXPECT_EQ(250, object->GetParam().nHP);
    EXPECT_NE(77, object->GetAnimation());
    map->ChangeLogicalTerrainObjectStatus(40, 9, 1); // other kinds: nothing
    EXPECT_EQ(250, object->GetParam().nHP);

    // Kind 3: destroyed; with value 1 the object no longer blocks its cell.
    RaCTrLogicalObject *block = Trigger(41, 3, 3, 0);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0, map->IsMovableTerrain(3, 3));
    map->ChangeLogicalTerrainObjectStatus(41, 3, 1);
    EXPECT_EQ(1, block->GetParam().bDestroyed);
    EXPECT_EQ(1, map->IsMovableTerrain(3, 3));
    EXPECT_EQ(0, map->GetLogical().GetCellMap().count(RaCTrLogical::GetCellKey(3, 3)));

    // Server objects and unknown ids are left alone.
    RaCTrLogicalObject *server = map->AddLogicalTerrainObject(42, 1, 6.0f, 6.0f, 0, 4, RaOBJ_SERVER, 2, 0, 0, 0, 0, 0,
                                                              0, static_cast<RaOBJUSE_TYPE>(0));
    ASSERT_NE(nullptr, server);
    map->ChangeLogicalTerrainObjectStatus(42, 1, 5);
    map->ChangeLogicalTerrainObjectStatus(999, 1, 5);
    EXPECT_EQ(0, int(server->GetParam().eUseType));
}

TEST_F(MapQueryTest, DestroyingTriggerObjects)
{
    Load(MapFiles());
    // Flag set on an active object: removed at once.
    ASSERT_NE(nullptr, Trigger(50, 2, 2, 0));
    map->DestroyLogicalTerrainObject(50, 1);
    EXPECT_EQ(nullptr, map->GetLogicalTerrainObject(50));

    // No flag: listed for removal (once), destroyed, animation 3 with the first request.
    RaCTrLogicalObject *object = Trigger(51, 3, 2, 0);
    ASSERT_NE(nullptr, object);
    map->DestroyLogicalTerrainObject(51, 0);
    ASSERT_EQ(object, map->GetLogicalTerrainObject(51));
    EXPECT_EQ(std::vector<int32_t>{51}, map->GetLogical().GetRemoveObjectIDVector());
    EXPECT_EQ(1, object->GetParam().bDestroyed);
    EXPECT_EQ(3, object->GetAnimation());
    EXPECT_EQ(1, object->GetAniRequest(1));
    EXPECT_EQ(0, object->GetAniRequest(2));
    EXPECT_EQ(1, object->GetAniRequest(3));
    EXPECT_EQ(1, map->IsMovableTerrain(3, 2));

    // Flag set on an inactive object: kept, not listed, animation 3 without the first request.
    object = Trigger(52, 4, 2, 0, 1, 0);
    ASSERT_NE(nullptr, object);
    map->DestroyLogicalTerrainObject(52, 1);
    ASSERT_EQ(object, map->GetLogicalTerrainObject(52));
    EXPECT_EQ(std::vector<int32_t>{51}, map->GetLogical().GetRemoveObjectIDVector());
    EXPECT_EQ(3, object->GetAnimation());
    EXPECT_EQ(0, object->GetAniRequest(1));
    map->DestroyLogicalTerrainObject(999, 0); // unknown: nothing
}

TEST_F(MapQueryTest, Warps)
{
    Load(MapFiles());
    RaCTrLogicalObject *gate = Trigger(61, 6, 6, 0);
    ASSERT_NE(nullptr, gate);
    map->AddWarp(1, 60, 0, 12); // its object does not exist
    map->AddWarp(2, 61, 0, -1);
    map->AddWarp(1, 61, 0, 13); // the first record stays
    ASSERT_EQ(2u, map->GetWarps().size());
    EXPECT_EQ(60, map->GetWarpModelUniqueID(1));
    EXPECT_EQ(-1, map->GetWarpModelUniqueID(3));
    EXPECT_EQ(1, map->GetWarpID(60));
    EXPECT_EQ(12, map->GetWarpDestMapID(60));
    EXPECT_EQ(-1, map->GetWarpDestMapID(61));
    EXPECT_EQ(-1, map->GetWarpID(62));
    VaVector3 position(0.0f);
    EXPECT_EQ(0, map->GetWarpPos(1, position)); // only a record without an object
    EXPECT_EQ(1, map->GetWarpPos(2, position));
    EXPECT_EQ(gate->GetCenter().x, position.x);
    EXPECT_EQ(gate->GetCenter().y, position.y);
    EXPECT_EQ(gate->GetCenter().z, position.z);
    map->RemoveWarp(1);
    EXPECT_EQ(-1, map->GetWarpID(60));
    EXPECT_EQ(1u, map->GetWarps().size());
}

TEST_F(MapQueryTest, ServerObjects)
{
    Load(MapFiles());
    LogCapture log;
    struct Case
    {
        int kind, open;
        int animation, useType;
    } cases[] = {{3, 0, 20, 0}, {1, 0, 0, 1}, {2, 1, 0, 1}, {2, 0, 1, 0}};
    int serverID = 100;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.kind * 10 + c.open);
        EXPECT_EQ(1, map->AddObject(serverID, c.kind, 0, serverID + 1000, 1, 4.0f, 4.0f, 0, 0, c.open));
        RaCTrLogicalObject *object = map->GetObjectA(serverID);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(c.animation, object->GetAnimation());
        EXPECT_EQ(c.useType, int(object->GetParam().eUseType));
        EXPECT_EQ(RaOBJ_SERVER, object->GetType());
        EXPECT_EQ(c.kind, object->GetParam().nType);
        EXPECT_EQ(serverID, map->GetObjectSvrID(serverID + 1000));
        ++serverID;
    }
    EXPECT_EQ(0, map->AddObject(100, 2, 0, 2000, 1, 4.0f, 4.0f, 0, 0, 0));
    EXPECT_TRUE(log.Has(std::string(TAG)));
    EXPECT_TRUE(log.Has(" AddObject : Already exist Object ID : 100\n"));
    EXPECT_EQ(nullptr, map->GetLogicalTerrainObject(2000));

    // States.
    const int states[][2] = {{0, 1}, {1, 0}, {2, 1000}, {7, -1}};
    for (const auto &s : states)
    {
        map->ChangeObjectState(103, s[0]);
        EXPECT_EQ(s[1], map->GetObjectA(103)->GetAnimation()) << s[0];
        EXPECT_EQ(s[0], int(map->GetObjectA(103)->GetParam().eUseType));
    }
    map->SetVisibleObject(103, 0);
    EXPECT_EQ(0, map->GetObjectA(103)->GetVisible());

    // An unloadable model still maps the id, so its removal succeeds once.
    EXPECT_EQ(1, map->AddObject(200, 2, 0, 1200, 9, 4.0f, 4.0f, 0, 0, 0));
    EXPECT_EQ(nullptr, map->GetObjectA(200));
    EXPECT_EQ(200, map->GetObjectSvrID(1200));
    EXPECT_EQ(1, map->DestroyObject(200));
    EXPECT_EQ(0, map->DestroyObject(200));
    EXPECT_TRUE(log.Has(" DestroyObject : Cannot find Object(ID = 200).\n"));
    map->SetVisibleObject(300, 1);
    EXPECT_TRUE(log.Has(" SetVisibleObject(1) : Cannot find Object(ID = 300).\n"));
    map->ChangeObjectState(301, 1);
    EXPECT_TRUE(log.Has(" ChangeObjectState : Cannot find Object(ID = 301).\n"));
    EXPECT_EQ(-1, map->GetObjectSvrID(5555));
    EXPECT_EQ(nullptr, map->GetObjectA(5555));

    EXPECT_EQ(1, map->DestroyObject(100));
    EXPECT_EQ(nullptr, map->GetLogicalTerrainObject(1100));

    // Cleaning removes the server's objects and the warps' objects and empties both lists.
    ASSERT_NE(nullptr, Trigger(70, 7, 7, 0));
    map->AddWarp(5, 70, 0, 3);
    EXPECT_EQ(3u, map->GetServerObjectCount());
    map->CleanAllObject();
    EXPECT_EQ(0u, map->GetServerObjectCount());
    EXPECT_TRUE(map->GetWarps().empty());
    EXPECT_EQ(nullptr, map->GetLogicalTerrainObject(1101));
    EXPECT_EQ(nullptr, map->GetLogicalTerrainObject(70));
    EXPECT_NE(nullptr, map->GetLogicalTerrainObject(900)); // the map's own scenery stays
}

TEST_F(MapQueryTest, UnloadForgetsWarpsServerObjectsAndThePickingRectangle)
{
    Load(MapFiles());
    map->AddObject(1, 2, 0, 1001, 1, 4.0f, 4.0f, 0, 0, 0);
    map->AddWarp(1, 1001, 0, 3);
    map->Unload();
    EXPECT_EQ(0u, map->GetServerObjectCount());
    EXPECT_TRUE(map->GetWarps().empty());
    VaVector2 entry, exit;
    EXPECT_EQ(1, map->FindPickingLine(VaVector3(-5.0f, 0.0f, 0.0f), VaVector3(1.0f, 0.0f, 0.0f), entry, exit));
    EXPECT_EQ(0.0f, exit.x); // the empty rectangle: one point at the origin
}

TEST_F(MapQueryTest, PickingLine)
{
    map->SetPickingRect(0, 0, 9, 9);
    struct Case
    {
        const char *what;
        VaVector3 s, r;
        int found;
        VaVector2 entry, exit;
    } cases[] = {
        {"along z forwards", {3, 0, -5}, {0, -1, 1}, 1, {3, 0}, {3, 9}},
        {"along z backwards", {3, 0, 20}, {0, -1, -1}, 1, {3, 9}, {3, 0}},
        {"along z outside the rectangle", {20, 0, 0}, {0, 0, 1}, 1, {20, 0}, {20, 9}},
        {"straight down", {3, 10, 3}, {0, -1, 0}, 0, {}, {}},
        {"along x inside", {-5, 0, 4}, {1, 0, 0}, 1, {0, 4}, {9, 4}},
        {"along x backwards", {20, 0, 4}, {-1, 0, 0}, 1, {9, 4}, {0, 4}},
        {"along x outside", {-5, 0, 20}, {1, 0, 0}, 0, {}, {}},
        {"slope 1 through the bottom and right sides", {0, 0, -3}, {1, 0, 1}, 1, {3, 0}, {9, 6}},
        {"slope 1 backwards", {12, 0, 9}, {-1, 0, -1}, 1, {9, 6}, {3, 0}},
        {"through the corners, bounds inclusive", {-1, 0, -1}, {2, 0, 2}, 1, {0, 0}, {9, 9}},
        {"steep, top and bottom sides", {4, 0, -1}, {1, 0, 9}, 1, {4.1111f, 0}, {5.1111f, 9}},
        {"missing the rectangle", {-5, 0, 0}, {1, 0, -1}, 0, {}, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        VaVector2 entry(-7.0f, -7.0f), exit(-7.0f, -7.0f);
        ASSERT_EQ(c.found, map->FindPickingLine(c.s, c.r, entry, exit));
        if (!c.found)
            continue;
        EXPECT_NEAR(c.entry.x, entry.x, 1e-3f);
        EXPECT_NEAR(c.entry.y, entry.y, 1e-3f);
        EXPECT_NEAR(c.exit.x, exit.x, 1e-3f);
        EXPECT_NEAR(c.exit.y, exit.y, 1e-3f);
    }
}

TEST_F(MapQueryTest, PickingTheGround)
{
    PICKING_INFO info = {};
    // Nothing while the twin loads: the record names the map, no tile is tested.
    Load(MapFiles(), false);
    info.bPicked = 1;
    EXPECT_EQ(0, map->Pick(PICKING_PRECISION_BOUNDS, VaVector3(5.5f, 20.0f, 5.5f), VaVector3(0, -1, 0), info));
    EXPECT_EQ(0, info.bPicked);
    EXPECT_EQ(RaCTrHMapNvMesh::CLASS_TYPE, info.nClassType);
    EXPECT_EQ(map->GetID(), info.nObjectID);
    EXPECT_EQ(static_cast<RaIPick *>(map), info.pObject);
    map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOADED, 0, 0, 0);

    struct Case
    {
        const char *what;
        VaVector3 s, r;
        bool allNear;
        int picked;
        VaVector3 hit;
    } cases[] = {
        // Straight down over the upper mesh: no tile is tested, the mesh answers.
        {"straight down", {5.5f, 20.0f, 5.5f}, {0, -1, 0}, true, 1, {5.5f, 7.5f, 5.5f}},
        // The ground tile lies before the lower mesh: the tile wins.
        {"tile before the mesh", {2.2f, 10.0f, 2.2f}, {0.05f, -1, 0.05f}, true, 1, {2.55f, 3.0f, 2.55f}},
        // My avatar's twin calls every tile far: only the mesh is left.
        {"far tiles skipped", {2.2f, 10.0f, 2.2f}, {0.05f, -1, 0.05f}, false, 1, {2.65f, 1.0f, 2.65f}},
        // A slanted ray onto open ground.
        {"slanted", {0.5f, 8.0f, 7.5f}, {1, -1, 0}, true, 1, {5.5f, 3.0f, 7.5f}},
        {"above everything", {-5.0f, 9.0f, 2.5f}, {1, 0, 0}, true, 0, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        s_AllNear = c.allNear;
        s_AvatarAsks.clear();
        info = {};
        info.nReserved = 9;
        EXPECT_EQ(c.picked, map->Pick(PICKING_PRECISION_BOUNDS, c.s, c.r, info));
        EXPECT_EQ(c.picked, info.bPicked);
        if (!c.picked)
            continue;
        EXPECT_NEAR(c.hit.x, info.vHit[0], 1e-3f);
        EXPECT_NEAR(c.hit.y, info.vHit[1], 1e-3f);
        EXPECT_NEAR(c.hit.z, info.vHit[2], 1e-3f);
        const float dx = c.hit.x - c.s.x, dy = c.hit.y - c.s.y, dz = c.hit.z - c.s.z;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), info.fDistance, 1e-3f);
        EXPECT_EQ(0, info.nReserved);
        if (std::string(c.what) == "straight down")
        {
            EXPECT_TRUE(s_AvatarAsks.empty());
        }
    }

    // A ray along x walks every tile between the entry and the exit, with the row it borders.
    s_AllNear = true;
    s_AvatarAsks.clear();
    info = {};
    map->Pick(PICKING_PRECISION_BOUNDS, VaVector3(-5.0f, 9.0f, 2.5f), VaVector3(1, 0, 0), info);
    std::set<std::pair<int, int>> asked(s_AvatarAsks.begin(), s_AvatarAsks.end()), want;
    for (int column = 0; column <= 8; ++column)
        want.insert({column, 2}), want.insert({column, 3});
    EXPECT_EQ(want, asked);
    EXPECT_EQ(want.size(), s_AvatarAsks.size());

    // One far tile is skipped alone.
    s_FarTiles = {{5, 7}};
    info = {};
    map->Pick(PICKING_PRECISION_BOUNDS, VaVector3(0.5f, 8.0f, 7.5f), VaVector3(1, -1, 0), info);
    EXPECT_EQ(0, info.bPicked);
}
// With the 3D library's stand-in as the render side: an added object stands as the stand-in's
// box under the object's own matrix, and its precise pick meets that box.
TEST_F(MapQueryTest, APreciseObjectPickMeetsTheStandInsBox)
{
    UseOffscreenVideo();
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RaMapPickTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND window =
        CreateWindowExA(0, "RaMapPickTest", "", WS_OVERLAPPED, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    VaINITINFO info = {window, 32, 32, 32, 0, 0, 0, 1, &g_GameCallbacks};
    VaCVane3D3 *library = new VaCVane3D3(nullptr);
    ASSERT_EQ(1, library->Init(&info));
    engine.UseLibrary(library);
    map->SetRenderer(library->CreateObject(31, map));
    g_RaGameCalls.pfnGetMapObjectXform = &MapObjectXform;
    SetGameDetail(3, map->GetID());
    Load(MapFiles(), false);
    map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOADED, 0, 0, 0);

    RaCTrLogicalObject *object = map->AddLogicalTerrainObject(80, 1, 4.5f, 6.5f, 1, 4, RaOBJ_SERVER, 2, 0, 0, 0, 0, 0,
                                                              0, static_cast<RaOBJUSE_TYPE>(0));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(-1, object->GetAnimation()); // the stand-in's flag 0
    const VaVector3 base = object->GetXform().GetPos();
    const struct
    {
        const char *what;
        float dx, dz;
        int hit;
    } cases[] = {{"on the box", 0.0f, 0.0f, 1}, {"inside its edge", 0.3f, 0.0f, 1}, {"beside it", 0.8f, 0.0f, 0}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        PICKING_INFO pick = {};
        const VaVector3 start(base.x + c.dx, base.y + 10.0f, base.z + c.dz), down(0.0f, -1.0f, 0.0f);
        EXPECT_EQ(c.hit, object->Pick(PICKING_PRECISION_EXACT, start, down, pick));
        if (c.hit)
        {
            EXPECT_NEAR(9.0f, pick.fDistance, 1e-4f); // the box's top, 1.0 over its base
            EXPECT_NEAR(base.y + 1.0f, pick.vHit[1], 1e-4f);
        }
    }

    map->Unload();
    engine.UseLibrary(nullptr);
    library->Release();
    SetGameDetail(3, 0);
    DestroyWindow(window);
    UnregisterClassA("RaMapPickTest", nullptr);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}
} // namespace
