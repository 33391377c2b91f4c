// RaCBackbufferFxMgr: the render side's full-screen effect (glow). Its Init has the engine make the
// two markers (kinds 58 and 59) and gives its twin the glow level of option 10; later levels come
// with message 277. A manager engine object of factory kind 18 reached at receiver -14; the engine
// owns it.
#pragma once

#include "RaCBaseMgr.h"

class RaCBackbufferFxMgr : public RaCBaseMgr<RaCBackbufferFxMgr>
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Always 1.
    int Init() override;
    void Finish() override;
    // 277 (level, values) goes to the twin as render message 70; always 0.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
};
