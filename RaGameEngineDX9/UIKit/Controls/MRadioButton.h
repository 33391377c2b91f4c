// MRadioButton: a check button that clears the others of its group when clicked. A group is the
// run of siblings of the same class id that starts at one with style 0x10000 and ends before the
// next such one; siblings of other class ids are passed over.
#pragma once

#include "MCheckButton.h"

class MRadioButton : public MCheckButton
{
  public:
    enum : uint32_t
    {
        STYLE_GROUP = 0x10000,
    };

    static MClassRecord s_Class;

    const MClassRecord *GetRuntimeClass() const override;
    bool OnLButtonUp(const POINT *pt) override;
};
