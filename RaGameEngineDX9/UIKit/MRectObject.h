// MRectObject: the rectangle object that draws itself (filled, then framed one pixel wide) before
// its children and is hit inside its rectangle; with an opaque black fill only its border counts.
// MControl and every control derive from it.
#pragma once

#include "MRectBaseVector.h"

class MRectObject : public MRectBaseVector
{
  public:
    static constexpr uint32_t BORDER_ONLY_FILL = 0xff000000u; // only the border is hit

    static MClassRecord s_Class;

    MRectObject();

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;
    bool HitTest(const POINT *pt) override;
    bool CreateRectSibling(MIBase2D **out) override;
};
