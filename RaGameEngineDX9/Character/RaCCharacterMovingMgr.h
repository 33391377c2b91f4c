// RaCCharacterMovingMgr: the ground's answer to the characters' feet. Each footstep of an avatar
// looks up the land type of the map cell under the foot and makes what that type asks for: a water
// ripple, a skill effect, a positional footstep sound and a footprint that fades out. The land type
// of every cell comes from the field's land map ("<field>\<field>.lnt", an 8-bit BMP of the map
// archive); what each land type makes comes from "LandType.ltp" of the tile archive.
//
// A singleton engine object (class type 20, receiver -15). It owns the live ripples and footprints,
// which its render twin draws, the land types with their three positional sounds each (made by the
// engine's sound manager and given back to it) and the land grid.
#pragma once

#include "RaCBaseMgr.h"

#include "VaVector3.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QxI3DSound;

// A live ripple on a water surface; the twin reads these fields in this order.
struct RaSChMovRipple
{
    VaVector3 vPosition; // y: the water surface + 0.02
    float fAge;          // seconds
    float fOpacity;      // 0 to 1
    float fSize;
};

// A live footprint: a quad on the ground; the twin reads these fields in this order.
struct RaSChMovTracking
{
    VaVector3 vCorners[4];
    int32_t nValue;   // the footstep's value
    float fAge;       // seconds
    int32_t nOpacity; // 0 to 255
    int32_t nTexture; // index into the track textures
};

static_assert(sizeof(RaSChMovRipple) == 24 && sizeof(RaSChMovTracking) == 64, "the twin's records, field by field");

// What a land type makes of a footstep.
struct RaSLandType
{
    int32_t bRipple;         // nonzero: footsteps here make ripples
    int32_t nEffectID;       // nonzero: a skill effect played at the foot
    int32_t nFreeSounds;     // the second and third sounds that are not playing
    QxI3DSound *apSounds[3]; // null when absent; the sound manager's
    int32_t nTrackIndex;     // index into the track textures, -1: no footprints
};

// "LandType.ltp" as read from its bytes, before any sound is made.
struct RaLANDTYPEREC
{
    int32_t bRipple;
    int32_t nEffectID;
    std::string sound; // empty: no sound
    std::string track; // empty: no footprints
};

struct RaLANDTYPEFILE
{
    float fAlphaStart, fAlphaFull, fAlphaEnd;
    float fFadeIn, fHold, fFadeOut;
    float fSizeStart, fSizeEnd;
    std::string rippleModel; // the name in the file; empty: none
    float fTrackLife, fTrackFade, fTrackHalfSize;
    std::vector<RaLANDTYPEREC> types;
};

class RaCCharacterMovingMgr : public RaCBaseMgr<RaCCharacterMovingMgr>
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        CLASS_TYPE = 20,
        ARCHIVE_MAP = 5,
        ARCHIVE_TILE = 6,
        PATH_SIZE = 260,
        HEADER_SIZE = 300,
        NAME_SIZE = 256,
        RECORD_SIZE = 520,
        MSG_LOAD_FIELD = 76,
        MSG_LOAD_INIT_FILE = 281,
        RDR_LOAD = 14,
    };

    RaCCharacterMovingMgr();
    ~RaCCharacterMovingMgr() override;
    RaCCharacterMovingMgr(const RaCCharacterMovingMgr &) = delete;
    RaCCharacterMovingMgr &operator=(const RaCCharacterMovingMgr &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    // 76 loads the current field's land map, 281 reads "LandType.ltp"; always 0.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // Ages the ripples and footprints and recounts the idle sounds.
    void Action(float elapsedSeconds) override;
    // The land map name + ".lnt" from the map archive; 1 also when it cannot be read (no grid).
    int Load(const char *name);
    void Clear() override;

    // "LandType.ltp" from the tile archive; 0 when it cannot be opened or is refused (the land
    // types are then gone and the tuning values stay as they were).
    int LoadInitFile();
    // The bytes of "LandType.ltp"; 0 and no types for a file shorter than its header and count or
    // than the records its count says. Names are cut at the end of their fields.
    static int ParseLandTypeFile(const uint8_t *data, size_t size, RaLANDTYPEFILE &out);
    // The land type of the cell under the point; -1 outside the grid or without one.
    int GetType(const VaVector3 &point) const;
    // A footstep: mine 1 for the player's own avatar.
    void Add(const VaVector3 &foot, const VaVector3 &direction, int value, int mine);

    // Read-only views for the twin and the tests.
    const std::vector<RaSChMovRipple> &GetRipples() const;
    const std::vector<RaSChMovTracking> &GetTrackings() const;
    const std::vector<RaSLandType> &GetLandTypes() const;
    const std::vector<std::string> &GetTrackTextures() const;
    const char *GetRippleModel() const;
    int GetGridWidth() const;
    int GetGridHeight() const;
    float GetRippleLife() const;
    int GetEffectCounter() const;

  private:
    void AddRipple(const VaVector3 &foot);
    void AddEffect(const VaVector3 &foot, int effectID);
    void AddTracking(const VaVector3 &foot, const VaVector3 &direction, int index, int value);
    void PlaySound(QxI3DSound *sound, const VaVector3 &foot);
    void ReleaseLandTypes();

    float m_fRippleLife;
    float m_fAlphaStart;
    float m_fAlphaFull;
    float m_fAlphaEnd;
    float m_fFadeIn;
    float m_fHold;
    float m_fFadeOut;
    float m_fSizeStart;
    float m_fSizeEnd;
    char m_szRippleModel[PATH_SIZE];
    float m_fTrackLife;
    float m_fTrackFade;
    float m_fTrackHalfSize;
    std::vector<RaSChMovRipple> m_Ripples;     // oldest first
    std::vector<RaSChMovTracking> m_Trackings; // oldest first
    std::vector<std::string> m_TrackTextures;  // "Moving\" + name
    std::vector<RaSLandType> m_LandTypes;
    std::vector<int32_t> m_LandGrid; // row-major, width x height
    int32_t m_nGridWidth;
    int32_t m_nGridHeight;
    int32_t m_nEffectCounter;
};
