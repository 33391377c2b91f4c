// MComboBox: a drop-down chooser made of children: a popup (child 0) holding one item per choice,
// and beside it one display child per choice, of which only the chosen one is shown. It works from
// its children's 0x10000 notifications and keeps the index of the display child last chosen.
#pragma once

#include "MControl.h"

class MComboBox : public MControl
{
  public:
    static MClassRecord s_Class;

    MComboBox();

    const MClassRecord *GetRuntimeClass() const override;
    // The page's children take the place of the constructor's popup.
    int32_t Read(MStream *stream, int32_t size) override;

    void Draw(MRenderer *renderer, const POINT *offset) override;
    // The shown display child's rectangle; an empty one when none is shown.
    void GetRect(RECT *out) override;
    // Inside the shown display child's rectangle only; nothing without one.
    bool HitTest(const POINT *pt) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // The index, among the children, of the display child last chosen (the popup is 0).
    int32_t GetSelection();

  private:
    MIBase2D *Popup();

    int32_t m_nSelection;
};
