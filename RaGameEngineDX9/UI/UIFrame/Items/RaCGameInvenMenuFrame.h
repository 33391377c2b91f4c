// RaCGameInvenMenuFrame: the inventory's normal tab bar, a frame inside the inventory window whose
// radio buttons choose the quest, premium, belongings and consumables lists. While the inventory is
// opened for the premium shop only (its premium-only flag), every click selects the premium list.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameInvenFrame;

class RaCGameInvenMenuFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_QUEST = 0x15000,
        ID_PREMIUM = 0x15001,
        ID_BELONGINGS = 0x15002,
        ID_CONSUMABLES = 0x15003,
    };
    static MClassRecord s_Class; // "RaCGameInvenMenuFrame", class id 0x2087055, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // Registers with the inventory window among the parent's children (which hides the bar).
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // The list kind's button checked, the others unchecked.
    void CheckList(int kind);
    RaCGameInvenFrame *GetInventory() const;
    // The list kind a button selects; 0 for another id.
    static int ListOf(int32_t id);

  private:
    RaCGameInvenFrame *m_pInventory = nullptr; // the parent window
};
