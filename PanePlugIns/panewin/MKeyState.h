// MKeyState: the key-state object (MIKeyState) of the window plug-in.
#pragma once

#include "MIKeyState.h"

class MKeyState : public MUnknown, public MIKeyState
{
  public:
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    bool Reserved3(int32_t first, int32_t second) override;
    void Reserved4() override;
    int32_t IsKeyDown(int32_t key) override;
};
