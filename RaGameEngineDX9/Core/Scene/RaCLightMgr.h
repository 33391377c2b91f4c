// RaCLightMgr: the lights of the current field - the sun first, then the point lights - read from
// the field's light file "<field>\<field>.plt" in the map archive, the sun presets of that file and
// the blending of the sun toward a preset over time. After each change it sends render messages 47
// and 48 to its twin in the 3D library, which reads the lights through GetLightList. A manager
// engine object of factory kind 16 reached at receiver -11; the engine owns it, it owns the lights.
//
// The light file: the sun (DirectionLight), an int32 count N and N PointLightData records, then
// optionally an int32 count M and M more DirectionLight records, presets 1 to M (preset 0 is the
// file's sun). A file is checked whole before it replaces the lights.
#pragma once

#include "RaCBaseMgr.h"
#include "RaLightData.h"

#include "VaVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KoCIRDFile;
class RaCDirectionalLight;
class RaCLight;

// A light file as parsed, before it replaces the manager's lights.
struct RaLIGHTSETTINGS
{
    DirectionLight sun;
    std::vector<PointLightData> points;
    std::vector<DirectionLight> presets; // empty, or the sun and presets 1 to M
};

class RaCLightMgr : public RaCBaseMgr<RaCLightMgr>
{
  public:
    static const KoCRTClass rtClass;

    RaCLightMgr();
    ~RaCLightMgr() override;
    RaCLightMgr(const RaCLightMgr &) = delete;
    RaCLightMgr &operator=(const RaCLightMgr &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    // The lights are deleted.
    void Finish() override;
    // Always 0; messages not listed are ignored.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // The active lights' Action, then a running sun change.
    void Action(float elapsedSeconds) override;
    // Every light, the presets and a running sun change are dropped.
    void Clear() override;

    // The current field's light file; 0 (lights unchanged) without a field, without the file or
    // for a damaged file.
    int LoadMap(int unused);
    // 0 (logged with the entry's name, lights unchanged) for a damaged file or none.
    int LoadLightSettings(KoCIRDFile *file);
    // 0 when the bytes are not a whole light file.
    static int ParseLightSettings(const uint8_t *data, size_t size, RaLIGHTSETTINGS &out);
    // Blends the sun toward the preset over the time (0: on the next frame); an index without a
    // preset ends the change on the next frame, unchanged.
    void ChangeSun(int index, int milliseconds);
    // (0, 0, 0) without a sun.
    VaVector3 GetSunDirection();
    void SetSunDirection(const VaVector3 &direction);
    // 0xAARRGGBB colours; the sun's specular becomes zero. Nothing without a sun.
    void SetSunColor(DWORD diffuse, DWORD ambient);
    void SetSunColor(const float diffuse[4], const float ambient[4]);
    // The first directional light of the list; null without one.
    RaCDirectionalLight *GetSunLight();

    const std::vector<RaCLight *> &GetLightList() const;
    float *GetWorldAmbient();
    int GetSunPresetCount() const;
    // Null for an index without a preset.
    const DirectionLight *GetSunPreset(int index) const;
    int IsChangingSun() const;

  protected:
    // One frame of the sun change.
    void ChangingDirLight(float elapsedSeconds);
    // Render messages 47 and 48.
    void SendLightsChanged();
    void StopSunChange();

    std::vector<RaCLight *> m_LightList; // owned; the sun first
    float m_WorldAmbient[4];
    std::vector<DirectionLight> m_SunPresets;
    int32_t m_bChangingSun;
    float m_fChangeElapsed; // seconds
    float m_fChangeDuration;
    std::vector<DirectionLight> m_ChangeStart; // the sun when the change began; empty for none
    int32_t m_nChangeTarget;                   // index into the presets; -1 for none
};
