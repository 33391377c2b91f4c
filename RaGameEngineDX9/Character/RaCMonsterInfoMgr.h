// RaCMonsterInfoMgr: the head-up information over the 3D scene. Game events, characters, picking
// and the UI tell it (engine messages to -19) which target is selected, which monsters or map
// objects were just hit, what NPC or warp lies under the pointer, which bosses are announced,
// where the selected skill would land, the damage numbers, combos, kill notices and the attack
// gauge. It keeps those entries, ages them every frame and drops them when their display time is
// over; GenerateInfos projects each entry's anchor to the screen for the render-side twin (type
// 64) that draws it.
//
// A singleton scene object (factory kind and class type 24); the engine owns it, and it owns all
// its lists. Main thread only: the twin reads the state during the frame's render step.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCObject.h"
#include "RaPOS.h"
#include "VaCSingleton.h"

#include "VaVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VaCCamera;
struct D3DXMATRIX;
struct _D3DVIEWPORT9;

class RaCMonsterInfoMgr : public RaCObject, public VaCSingleton<RaCMonsterInfoMgr>, public RaCAccessGameDetails
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        CLASS_TYPE = 24,
        NAME_SIZE = 88,
        CLASS_NONE = -1,
        CLASS_OTHER_AVATAR = 31,
        CLASS_MONSTER = 33,
        CLASS_NPC = 34,
        CLASS_LOGICAL = 47,
        LIST_COUNT = 3, // damage numbers: 0 my avatar, 1 other characters, 2 logical objects
        COMBO_MAX = 9999,
        BOSS_HELP_PAGE = 551,
        DETAIL_MY_AVATAR = 0,
        DETAIL_TERRAIN = 3,
        DETAIL_GAUGE = 18,
        OPTION_HIDE_OTHER_NAME = 17,
        UI_SLOT_MY_CHARACTER = 6,
    };

    // One overlay entry; the twin reads these fields in this order.
    struct MONSTERINFO
    {
        int32_t nClassType; // 31 other avatar, 33 monster, 34 NPC, 47 logical object; -1 nothing
        int32_t nID;        // engine object id, or logical object id for 47; -1 nothing
        float fTime;        // seconds shown (hit list)
        float fHeight;      // the bounding volume's height, lifting the anchor
        int32_t bShowHP;    // set by the projection
        int32_t bShowName;  // set by the projection
        int32_t nHP;
        int32_t nMaxHP;
        char szName[NAME_SIZE]; // system code page, zero-terminated
        uint32_t dwColor;       // ARGB of the name
        int32_t nScreenX;
        int32_t nScreenY;
    };

    // One floating damage number.
    struct DamageInfo
    {
        int32_t nID;
        float fTime; // starts at -1: the first frame only makes it 0
        float fHeight;
        float fX;
        float fZ;
        int32_t nValue;
    };

    struct SKILLAREA
    {
        int32_t nReserved;
        int32_t nCellX;
        int32_t nCellY;
        int32_t nSkillID; // -1: hidden
        std::vector<RaPOS> cells;
    };

    struct COMBO
    {
        int32_t bShow;
        int32_t nValue;
        float fTime;
    };

    struct KILLNOTICE
    {
        int32_t nValue;
        float fTime;
    };

    RaCMonsterInfoMgr();
    ~RaCMonsterInfoMgr() override;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Reads option 17 (other avatars' names hidden), then the scene object's Init.
    int Init() override;
    void Finish() override;
    // 268, 271 to 276, 357, 358, 360, 362 and 363; then, but for 362, the scene object's handling.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // Ages every entry and drops those past their display time; runs the attack gauge.
    void Action(float elapsedSeconds) override;

    void ShowMonsterInfo(int id, int add, int isLogical);
    void ShowObjectInfo(int id, int isLogical);
    void ShowBossMonInfo(int id, int show);
    void ShowSkillAreaInfo(int show, int cellX, int cellY);
    void ClearAllInfos();

    // The projection step for the renderer: every entry's anchor through the engine renderer's
    // camera and device transforms. Nothing without a renderer, a device or a camera.
    void GenerateInfos();

    // Read-only views for the twin and the tests.
    const std::vector<MONSTERINFO> &GetHitList() const;
    const MONSTERINFO &GetTarget() const;
    const std::vector<MONSTERINFO> &GetBossList() const;
    const MONSTERINFO &GetObjectInfo() const;
    // Null for a list other than 0, 1 or 2.
    const std::vector<DamageInfo> *GetDamageList(int list) const;
    float GetMyHeight() const;
    const SKILLAREA &GetSkillArea() const;
    // Null for an index other than 0 or 1.
    const COMBO *GetCombo(int index) const;
    const std::vector<KILLNOTICE> &GetKillList() const;
    int GetGaugeState() const;
    float GetGaugeTime() const;
    float GetGaugeDuration() const;
    int GetMark(int &param, const int32_t *&values, const int32_t *&values2) const;

  protected:
    void SetCombo(int count);
    void GenerateMonsterInfo(MONSTERINFO &info, const VaCCamera &camera, const _D3DVIEWPORT9 &viewport,
                             const D3DXMATRIX &world, const D3DXMATRIX &view, const D3DXMATRIX &projection);
    void GenerateObjectInfo(const VaCCamera &camera, const _D3DVIEWPORT9 &viewport, const D3DXMATRIX &world,
                            const D3DXMATRIX &view, const D3DXMATRIX &projection);
    void GenerateBossInfo();

    // Message 360: the attack gauge started (param not 0, value1 the address of its duration) or
    // stopped. Message 363: a damage number; 0 when its object is missing.
    void SetGauge(int param, DWORD_PTR duration);
    int AddDamage(int id, int value, int list);
    // The text into the entry's name, cut to its size at a whole character of the system code page.
    static void SetName(MONSTERINFO &info, const char *text);
    static void Hide(MONSTERINFO &info);

    std::vector<MONSTERINFO> m_HitList;
    MONSTERINFO m_Target;
    std::vector<MONSTERINFO> m_BossList;
    MONSTERINFO m_ObjectInfo;
    std::vector<DamageInfo> m_DamageList[LIST_COUNT];
    float m_fMyHeight; // 0: not measured
    SKILLAREA m_SkillArea;
    COMBO m_Combo[2]; // 0: the last count ending in 0 or 9; 1: the current count
    std::vector<KILLNOTICE> m_KillList;
    int32_t m_bHideOtherName;
    int32_t m_nGaugeState; // 0 off, 1 running, 2 in its last 0.1 second
    float m_fGaugeTime;
    int32_t m_bMark;
    int32_t m_nMarkParam;
    int32_t m_MarkValue[3];
    int32_t m_MarkValue2[3];
    float m_fGaugeDuration;
    float m_fShowTime;  // combos and kill notices
    float m_fShowTime2; // not read here
    float m_fDamageTime;
};

static_assert(sizeof(RaCMonsterInfoMgr::MONSTERINFO) == 132, "an overlay entry as the twin reads it");
static_assert(offsetof(RaCMonsterInfoMgr::MONSTERINFO, szName) == 32 &&
                  offsetof(RaCMonsterInfoMgr::MONSTERINFO, dwColor) == 120 &&
                  offsetof(RaCMonsterInfoMgr::MONSTERINFO, nScreenY) == 128,
              "the overlay entry's field offsets");
static_assert(sizeof(RaCMonsterInfoMgr::DamageInfo) == 24, "a damage number as the twin reads it");
