// RaCTMDLoadMgr: the pass where the render side loads its models (TMD files); only its twin acts.
// The object of factory kind 22, which the engine owns and files under its twin's type and render
// order.
#pragma once

#include "QxCObject.h"

class RaCTMDLoadMgr : public QxCObject
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
};
