// RaCTransparent: the marker of the render side's pass of transparent objects; only its twin acts.
// The object of factory kind 45, which the engine owns and files under its twin's type and render
// order.
#pragma once

#include "QxCObject.h"

class RaCTransparent : public QxCObject
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
};
