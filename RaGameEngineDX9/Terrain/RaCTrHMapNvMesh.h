// RaCTrHMapNvMesh: the loaded map, the field the player stands in. One engine object (class type
// 36) that lives from engine start to engine end: on message 76 it reads the current field's map
// files from the map archive (level info, height map, object property cells, environment,
// navigation mesh, terrain effects, logical terrain, triggers, monster list), has its render-side twin load
// the visual side (render message 14) and finishes when the twin answers with message 78, telling
// the field-loading event (or, when the field has no map or its files cannot be read, answering it
// with the failure code). While loaded it runs the environment's light keys and fog. It owns
// everything read from the files; the height map through its height-field base.
#pragma once

#include "RaCSvrIdMap.h"
#include "RaCTerrain.h"
#include "RaCTrLogical.h"
#include "RaCTrNavMesh.h"
#include "RaCTrigger.h"
#include "RaMapFile.h"
#include "TrCTerrain.h"

#include "VaVector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class QxIObject;
class RaCMapSource;
class WQMsg;

class RaCTrHMapNvMesh : public RaCTerrain, public TrCTerrain, public RaCTrNavMesh
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        CLASS_TYPE = 36,
        ARCHIVE_MAP = 5,
        // Engine messages.
        MSG_QUERY_OBJECT = 16,
        MSG_OBJECT_ANSWER = 18,
        MSG_SHADOW_LEVEL = 34,
        MSG_LOAD_FIELD = 76,
        MSG_UNLOAD_FIELD = 77,
        MSG_LOADED = 78,
        MSG_DAYLIGHT = 79,
        MSG_SKY_NAMES = 80,
        MSG_SKY_UNLOAD = 81,
        MSG_SERVER = 189,
        MSG_EVENT_DONE = 256,
        // The code the field-loading event gets instead of 78 when the field's map cannot be read;
        // no engine message has this number.
        CODE_LOAD_FAILED = 1078,
        MSG_LOD_DISTANCE = 281,
        MSG_CAMERA_BLOCK = 65,
        MSG_LIGHT_COLOR = 63,
        MSG_FOG_ENABLE = 52,
        MSG_FOG_START = 53,
        MSG_FOG_END = 54,
        MSG_FOG_COLOR = 56,
        OBJECT_SKY = 38, // message 16's and 18's parameter: the sky object
        WORLD_TIME_NTF = 20005,
        HELP_TIME_OF_DAY = 304,
        // Render messages to the twin.
        RDR_SHADOW = 9,
        RDR_LOAD = 14,
        RDR_FORGET = 16,
        RDR_CANCEL = 17,
        RDR_VISIBILITY = 33,
        RDR_SHADOW_LEVEL = 75,
        RDR_DAYLIGHT = 76,
        RDR_MODEL_BOUNDS = 8, // a model's bounding volume and flag, for a placed object
        SUB_INDEX_GROUND = 0,
        // ".ctg" record types.
        TRIGGER_STATUS = 2,
        TRIGGER_BUTTON = 4,
    };

    // A warp of the map: its model is a logical object; -1 destination when none.
    struct WARP
    {
        int32_t nWarpID;
        int32_t nObjectID;
        int32_t nValue;
        int32_t nDestMapID;
    };

    RaCTrHMapNvMesh();
    ~RaCTrHMapNvMesh() override;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;

    // The map of the path ("<folder>\<name>", without extension) from the map archive: 1 when read
    // (the twin still loading) or already loaded, 0 (logged) on failure, leaving no path.
    int Load(const char *path) override;
    void Unload() override;
    void UnloadMap();
    VaVector2 GetSize() override;
    // The ground height: a walk-on object lifts the navigation mesh or the height map by 1.0. On
    // object 1 over a walk-on object or a mesh; flags and destroyed those of the cell's trigger
    // objects (-1 and 1 when none counts). 0 without a map.
    float GetHeight(float x, float z, int &onObject, int &flags, int &destroyed);
    virtual float GetHeight(float x, float z);
    float GetPointHeight(int column, int row);
    int IsMovableTerrain(int column, int row);
    // 1 when the straight line between the cells crosses a wall cell (property 1), the end cell
    // excepted; cells off the property grid are not tested.
    int IsCrossWall(int column1, int row1, int column2, int row2);
    // Writes the value into the rectangle's cells, edges included, those on the grid only.
    void ActChangeObjPropMap(int left, int top, int right, int bottom, int value);
    void UpdateLogicalObjectVisibility(float minX, float maxX, float minZ, float maxZ);

    // Logical terrain objects, by object id.
    RaCTrLogicalObject *GetLogicalTerrainObject(int id);
    // Null when refused: a negative id or model, a model past the map's model list, or a point off
    // the map.
    RaCTrLogicalObject *AddLogicalTerrainObject(int id, int model, float x, float z, int direction, int layer,
                                                RaOBJ_TYPE type, int paramType, int flags, int active, int destroyed,
                                                int value, int hp, int maxHP, RaOBJUSE_TYPE useType);
    int RemoveLogicalTerrainObject(int id, int force);
    void SetLogicalObjectPos(int id, const VaVector3 &position);
    void GetLogicalObjectPos(int id, VaVector3 &position);
    void SetLogicalObjectPickable(int id, int pickable);
    void GetLogicalObjectPickable(int id, int &pickable);
    // Trigger objects only: kind 1 the use type, 2 the hit points, 3 destroyed.
    void ChangeLogicalTerrainObjectStatus(int id, int kind, int value);
    void DestroyLogicalTerrainObject(int id, int flag);

    // Warps, in the order added; a warp id already listed keeps its first record.
    void AddWarp(int warpID, int objectID, int value, int destMapID);
    void RemoveWarp(int warpID);
    int GetWarpModelUniqueID(int warpID);
    int GetWarpID(int objectID);
    int GetWarpDestMapID(int objectID);
    // 1 with the centre of the first warp of the id whose object exists.
    int GetWarpPos(int warpID, VaVector3 &position);
    const std::vector<WARP> &GetWarps() const;

    // Objects the server places, mapped from its ids to logical object ids.
    int AddObject(int serverID, int kind, int unused, int objectID, int model, float x, float z, int direction,
                  int unusedByte, int open);
    int DestroyObject(int serverID);
    void SetVisibleObject(int serverID, int visible);
    void ChangeObjectState(int serverID, int state);
    int GetObjectSvrID(int objectID);
    RaCTrLogicalObject *GetObjectA(int serverID);
    void CleanAllObject();
    size_t GetServerObjectCount() const;

    // Picking: the navigation meshes first, then the height-map tiles under the ray inside the
    // picking rectangle (the map's columns and rows while loaded).
    using RaCTerrain::Pick;
    int Pick(PICKING_PRECISION precision, const VaVector3 &start, const VaVector3 &direction,
             PICKING_INFO &info) override;
    // 1 with the entry and exit of the ray's x-z projection across the picking rectangle, in ray
    // order.
    int FindPickingLine(const VaVector3 &start, const VaVector3 &direction, VaVector2 &entry, VaVector2 &exit);
    void PickTile(int column, int row, PICKING_PRECISION precision, const VaVector3 &start, const VaVector3 &direction,
                  PICKING_INFO &info);
    void SetPickingRect(int minColumn, int minRow, int maxColumn, int maxRow);
    void UseWaterFog(int inUse);
    void UpdateVisibility();
    // The twin's shadow texture; null when it gives none.
    void *GetTerrainShadow();
    // Every engine object of the character class or one derived from it, in the engine's order.
    void GetCharacterList(std::vector<QxIObject *> &list);
    // The light manager's sun direction, normalised; (0, -1, 0) when it is (nearly) zero.
    void GetDirLightDir(VaVector3 &direction);

    // The map's parts.
    int LoadTfx(const char *name);
    // The reading part of LoadTfx and LoadEnv, from a source the caller opened, after their unload.
    int LoadTfxFrom(RaCMapSource &source);
    void UnloadTfx();
    int LoadMonsterList(const char *name);
    // The map's triggers (".ctg") to the trigger manager: status records (type 2) and buttons
    // (type 4). 0 when the file is missing; 1 once read, whole records only.
    int LoadTrigger(const char *name);
    int LoadTriggerFrom(RaCMapSource &source);
    // A status record's comparison kind as an operator: 1 >, 2 <, 3 >=, 4 <=, 5 ==, else true.
    static RaETrgConOperator StatusOperator(int kind);

    // The environment: fog and light keys.
    void LoadEnv(const char *name);
    void LoadEnvFrom(RaCMapSource &source);
    void UnloadEnv();
    void RestoreTerrainFog();
    void StartChangeDLightColor(int daylightChange);
    void ChangeDLightColor(float elapsedSeconds);

    // Read-only views for the render side and the tests.
    const RaSMapLevelInfo &GetLevelInfo() const;
    RaCTrLogical &GetLogical();
    const RaSMapPropertyCells *GetPropertyCells() const;
    const std::vector<RaSTfxRecord> &GetTfxRecords() const;
    const std::vector<int32_t> &GetMonsterList() const;
    const std::vector<RaSEnvLightKey> &GetLightKeys(int list) const;
    int IsLoading() const;
    int GetDaylight() const;
    int GetSkyObject() const;
    int GetEnvMode() const;
    int GetCurrentKey() const;
    uint32_t GetFogColor() const;
    float GetFarDistance() const;
    float GetLODNear() const;
    float GetLODFar() const;

  private:
    void FinishLoading();
    void ApplyDaylight(int daylight, int fromWorldTime);
    void ReadLODDistances();
    void OnServerMessage(WQMsg *msg);
    void LoadFailed();
    // Tells the field-loading event that its field cannot be loaded.
    void AnswerLoadFailed();

    float m_fMapWidth;
    float m_fMapHeight;
    RaSMapLevelInfo m_LevelInfo;
    RaCTrLogical m_Logical;
    float m_fTransparencyWeight;
    float m_fTransparencyEnableTime;
    float m_fTransparencyDisableTime;
    int32_t m_nSkyObject; // 0 until the engine names it
    int32_t m_bDaylight;
    float m_fLODNear;
    float m_fLODFar;
    uint32_t m_dwFogColor;
    float m_fFogStart;
    float m_fFogEnd;
    int32_t m_bFogEnable;
    float m_fFarDistance;
    std::vector<RaSEnvLightKey> m_Keys[2]; // the first for night (daylight 0), the second for day
    int32_t m_nCurKey;                     // -1: no change running
    float m_fChangeTime;
    int32_t m_bWaterFog;
    int32_t m_bLoading;
    int32_t m_nLoadEventID;
    std::vector<RaSTfxRecord> m_Tfx;
    int32_t m_nEnvMode;
    std::vector<int32_t> m_VisibleTiles; // held for the render side; nothing fills it
    std::unique_ptr<RaSMapPropertyCells> m_pPropertyCells;
    std::vector<int32_t> m_MonsterList;
    std::vector<WARP> m_Warps;
    RaCSvrIdMap m_SvrIdMap;
    int32_t m_anPickRect[4]; // minimum column, minimum row, maximum column, maximum row
};
