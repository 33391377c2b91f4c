// RaCGameCrystalMenuFrame: the inventory's crystal tab bar, a frame inside the inventory window whose
// five radio buttons choose the crystal pieces of categories 7 to 11.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameInvenFrame;

class RaCGameCrystalMenuFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_FIRST = 0x15100, // to 0x15104
        BUTTONS = 5,
    };
    static MClassRecord s_Class; // "RaCGameCrystalMenuFrame", class id 0x2087056, made from page data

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
