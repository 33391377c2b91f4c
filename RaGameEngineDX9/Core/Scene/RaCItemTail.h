// RaCItemTail: the trail of a thrown item; message 147 goes to its twin as render message 62. The
// object of factory kind 40, which the engine owns and files under its twin's type and render
// order.
#pragma once

#include "RaCObject.h"

class RaCItemTail : public RaCObject
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Always 1, without the scene object's Init: the active flag comes with message 91.
    int Init() override;
    void Finish() override;
    // Its messages go to the twin, then every message to the scene object's handling.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
};
