// RaCFrameBar: the frame bar of the opening screens. Message 317 goes to its twin as render
// message 87; it handles no other message, not even the scene object's. The scene object of
// factory kind 64; the engine owns it.
#pragma once

#include "RaCObject.h"

class RaCFrameBar : public RaCObject
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Always 0.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
};
