// RaCTrWater: the water of the loaded field. One engine object (class type 55) that, when a field
// is loaded (message 76), reads the field's water description (".wtr") through the object archive
// library and its grid of water heights (".hwt") from the map archive, and has its render-side
// twin build the water (render message 14). It answers the water height of a map cell, lets
// trigger actions raise or lower a surface and fade its two material values over time, and
// writes a surface into the height grid when its level has reached its target. It owns the
// description and the grid; the engine owns the object.
#pragma once

#include "RaCObject.h"
#include "ZkCWaterInfo.h"

#include <cstdint>
#include <vector>

class KoCIRD;

struct RaSWaterHeightAnim
{
    int32_t nObject; // index of the surface in the description
    float fTarget;
    float fSpeed; // per second
};

struct RaSWaterMatAnim
{
    int32_t nObject;
    int32_t nLayer; // 0 or 1
    float fStart;
    float fEnd;
    float fRate; // 1 / duration
    float fElapsed;
};

class RaCTrWater : public RaCObject
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        CLASS_TYPE = 55,
        ARCHIVE_MAP = 5,
        PATH_SIZE = 260,
        // Engine messages.
        MSG_LOAD_FIELD = 76,
        MSG_UNLOAD = 81,
        MSG_WATER_VALUE = 280,
        // Render messages to the twin.
        RDR_LOAD = 14,
        RDR_UNLOAD = 16,
        RDR_WATER_VALUE = 77,
        RDR_RENDER = 85,
    };

    RaCTrWater();
    ~RaCTrWater() override;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // Runs the animations while something is loaded; nothing at all otherwise.
    void Action(float elapsedSeconds) override;
    void Clear() override;

    // Each 1 when a surface with the id exists, else 0 (nothing changes).
    int SetWaterHeight(int surfaceId, int levelMillimetres, float seconds);
    int SetWaterTexture(int surfaceId, char texture0, char texture1);
    int SetWaterMatInfo(int surfaceId, int layer0Thousandths, int layer1Thousandths, float seconds0, float seconds1);
    // 0 outside the grid or where the cell holds no water.
    int GetWaterHeight(int column, int row, float &height);
    void SetCameraInWater(int inWater);
    void RenderWater();

    // The reading of Load from the archive given; tests and tools call it directly.
    int Load(KoCIRD *archive, const char *wtrPath, const char *hwtPath);
    void Unload();

    // Read-only views for the render side and the tests.
    int IsLoaded() const;
    const char *GetLoadPath() const;
    int GetCameraInWater() const;
    ZkCWaterInfo &GetInfo();
    const std::vector<RaSWaterHeightAnim> &GetHeightAnims() const;
    const std::vector<RaSWaterMatAnim> &GetMatAnims() const;
    // Writes the surface (an index of the description) into the height grid at its current level.
    void WriteObjectToGrid(int objectIndex);

  private:
    int CheckLoadPath(const char *path);
    int FindObjectIndex(int surfaceId) const;
    void ScanTriangle(const ZkCWaterObject &object, const VaVector3 &a, const VaVector3 &b, const VaVector3 &c);
    void BadGeometry(const char *what);

    int32_t m_bLoaded;
    char m_szLoadPath[PATH_SIZE];
    ZkCWaterInfo m_Info;
    int32_t m_bCameraInWater;
    std::vector<RaSWaterHeightAnim> m_HeightAnims;
    std::vector<RaSWaterMatAnim> m_MatAnims;
    int32_t m_bBadGeometrySaid; // a bad strip id or vertex index is logged once per load
};
