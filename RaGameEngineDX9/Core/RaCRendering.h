// RaCRendering: the marker of a drawing pass of the render side; only its twin acts. The object of
// factory kind 44, which the engine owns and files under its twin's type and render order.
#pragma once

#include "QxCObject.h"

class RaCRendering : public QxCObject
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
};
