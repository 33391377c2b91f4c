// RaCGameUguBody: the status panel of the heads-up display, a child frame of the minimap: level and
// grade badge, HP bar and text, special gauge, charge-point badge, experience bar and percentage, the
// world-clock badge and the icons of the running stat effects with their remaining time. The minimap
// sets it up, places it and runs its OnShow on every UI render, where it reads the player's values
// (UI object slots 5, 6 and 7 and the own avatar's stat effects) and draws the effect icons.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>

class MEditBox;
class MProgressBar;
class MStatic;
class RaCRenderStatic;
class VaCFont;
class VaIVane3D3;
struct RaAVATARINFO;
struct RaMYAVATARINFO;
struct RaSToolTipRequest;

class RaCGameUguBody : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_UGUU_BAR = 82432,
        ID_EXP_BAR = 82433,
        ID_HP_BAR = 82434,
        ID_CP_BADGE = 82435,
        ID_LEVEL = 82436,
        ID_GRADE_BADGE = 82437,
        ID_EXP_TEXT = 82438,
        ID_HP_TEXT = 82439,
        ID_CLOCK_BADGE = 82440,
        ID_LARGE_FIRST = 0x12511, // 12511 to 12515 read as decimal
        ID_SMALL_FIRST = 0x12516, // 12516 to 12535
        LARGE_ICONS = 5,
        SMALL_ICONS = 20,
        FONT_HEIGHT = 13,
        ICON_TEXT_TOP = 35,
        ICON_TEXT_BOTTOM = 48,
        ICON_TEXT_WIDTH = 32,
        STAT_ICON_KIND = 12,
        SLOT_HP = 5,
        SLOT_AVATAR = 6,
        SLOT_MY_AVATAR = 7,
    };
    enum : uint32_t
    {
        TEXT_SHADOW = 0xFF000000,
        TEXT_COLOUR = 0xFFFFCC00,
    };

    static MClassRecord s_Class; // "RaCGameUguBody", class id 0x2087046, made from page data

    RaCGameUguBody();
    ~RaCGameUguBody() override;

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    // Runs on every UI render while the owner shows.
    void BringToFront() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    // The visible effect icons, moved by the panel's position and the offset.
    int GetRectList(std::vector<RECT> *list, int offsetX, int offsetY);
    using RaCFrameCommon::GetRectList;

    void SetOwner(RaCFrameCommon *owner);
    void SetClock(int clock);
    void RefreshExpBar();
    void UpdateHP();
    void UpdateUguu();
    void UpdateExp();
    void DrawEffects();
    void UpdateClockBadge();

    int32_t GetClock() const;
    int32_t GetHP() const;
    int32_t GetHPMax() const;
    // The picture frames the badges were given last (-1 before any).
    int32_t GetClockFrame() const;
    int32_t GetGradeFrame() const;
    int32_t GetCPFrame() const;
    VaCFont *GetFont() const;
    // The effect icon control of the row (large or small) and index, or null.
    RaCRenderStatic *GetEffectIcon(bool large, int index) const;

  private:
    MIBase2D *Child(int32_t id) const;
    void SetText(int32_t id, const std::string &text);
    void SetBar(int32_t id, int32_t max, int32_t value);
    void SetBadge(int32_t id, int32_t frame, int32_t *kept);
    void CreateFont();
    void ReleaseFont();
    bool FetchSources();
    bool OwnerVisible();
    // The effect's time text as shown under a large icon.
    static std::string TimeText(float remain, int below, int above);
    // -1 when the control is no effect icon.
    static int EffectIndex(MIBase2D *control);

    RaCFrameCommon *m_pOwner;
    const RaMYAVATARINFO *m_pMyAvatar;
    const int32_t *m_pHP;
    const RaAVATARINFO *m_pAvatar;
    int32_t m_nHPMax, m_nHP;
    int32_t m_nUguuMax, m_nUguu;
    int32_t m_nExpMax, m_nExp;
    int32_t m_nCP;
    int32_t m_nClock;
    uint32_t m_dwClockTick;
    VaCFont *m_pFont;
    VaIVane3D3 *m_pFontOwner; // the library that made the font
    RaCRenderStatic *m_pLarge[LARGE_ICONS];
    RaCRenderStatic *m_pSmall[SMALL_ICONS];
    int32_t m_nClockFrame, m_nGradeFrame, m_nCPFrame;
};
