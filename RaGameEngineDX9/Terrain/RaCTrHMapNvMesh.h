// RaCTrHMapNvMesh: the loaded map, the field the player stands in. One engine object (class type
// 36) that lives from engine start to engine end: on message 76 it reads the current field's map
// files from the map archive (level info, height map, object property cells, environment,
// navigation mesh, terrain effects, logical terrain, monster list), has its render-side twin load
// the visual side (render message 14) and finishes when the twin answers with message 78, telling
// the field-loading event. While loaded it runs the environment's light keys and fog. It owns
// everything read from the files; the height map through its height-field base.
#pragma once

#include "RaCTerrain.h"
#include "RaCTrLogical.h"
#include "RaCTrNavMesh.h"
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
    float GetHeight(float x, float z);
    float GetPointHeight(int column, int row);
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
};
