// RaCContinueMovie: the scene of the character-selection stage. It starts on the engine's creation
// message, poses my avatar for it and keeps the camera in movie mode until it is destroyed. The
// scene object of factory kind 52; the engine owns it.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCRealTimeMovie.h"

class RaCContinueMovie : public RaCRealTimeMovie, public RaCAccessGameDetails
{
  public:
    static const KoCRTClass rtClass;

    RaCContinueMovie() = default;
    // The camera leaves movie mode.
    ~RaCContinueMovie() override;

    const KoCRTClass *GetRTClass() const override;
    // 21 starts the scene; 288 gives my avatar the transform.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
};
