// CDirectInput8: the DirectInput object the input devices are made from.
#pragma once

#include "Platform/DirectInput/DInput.h"

class CDirectInput8
{
  public:
    // Creates the DirectInput interface; a failure is logged and leaves it null.
    explicit CDirectInput8(HINSTANCE instance);
    virtual ~CDirectInput8();
    CDirectInput8(const CDirectInput8 &) = delete;
    CDirectInput8 &operator=(const CDirectInput8 &) = delete;

    LPDIRECTINPUT8A m_pDI; // null when creation failed
};
