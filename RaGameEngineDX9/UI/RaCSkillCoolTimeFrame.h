// RaCSkillCoolTimeFrame: the skill cool-time overlay (element 13): while the shared skill cool-down
// runs, a 32 x 32 mask ("skill_cooltime.tga") and the seconds left lie over each skill slot of the
// main menu. The mask is drawn straight through the 3D library's Direct3D 9 device as two
// pre-transformed triangles per slot, with the alpha test passing only texels whose alpha is above
// the share of the time gone (0 to 255), so the mask wipes away as the time runs out. The main menu
// registers its slots' screen positions (the list only grows) and starts the count; Update counts
// also while the overlay is hidden. Showing loads the mask, hiding gives it back.
#pragma once

#include "RaCResizeFrame.h"

#include <cstdint>
#include <vector>

class VaCFont;

class RaCSkillCoolTimeFrame : public RaCResizeFrame
{
  public:
    enum
    {
        ID = 13,
        SLOT = 32 // the mask's and a slot's size in pixels
    };
    struct SLOTPOSITION
    {
        float x;
        float y;
    };

    RaCSkillCoolTimeFrame();

    void AddSlotPosition(float x, float y);
    // Counts down the seconds from now; a time of 0 or less starts nothing.
    void StartCoolTime(float seconds);
    void StopCoolTime();
    int IsActive() const;
    float GetTotal() const;
    float GetElapsed() const;
    const std::vector<SLOTPOSITION> &GetSlotPositions() const;
    int GetMaskTexture() const;
    VaCFont *GetFont() const;
    // The alpha test's reference for the time gone: 0 at the start, 255 at the end.
    int GetAlphaRef() const;
    // The whole seconds left, counted up: 10 s with 2.5 s gone shows 8.
    int GetRemaining() const;

    void Finish() override;
    int GetID() override;
    void Restore() override;
    void OnShow() override;
    void OnHide() override;
    void Update(float elapsed) override;
    void Draw(VaCSprite *sprite) override;

  private:
    std::vector<SLOTPOSITION> m_Slots;
    int32_t m_nMaskTexture; // "skill_cooltime.tga" in the UI texture table, 0 when not loaded
    VaCFont *m_pFont;       // the holder's 3D library's
    int32_t m_bActive;
    float m_fTotal;
    float m_fElapsed;
};
