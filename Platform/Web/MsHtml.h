// The shown document and its window, as far as the containers use them.
#pragma once

#include "Platform/Base/OleAuto.h"

inline constexpr GUID IID_IHTMLDocument2 = {
    0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
inline constexpr GUID IID_IHTMLWindow2 = {0x332C4427, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};

class IHTMLWindow2;

class IHTMLDocument2 : public IDispatch
{
  public:
    virtual HRESULT get_title(BSTR *title) = 0;
    virtual HRESULT get_parentWindow(IHTMLWindow2 **window) = 0;
};

class IHTMLWindow2 : public IDispatch
{
  public:
    // The page's view takes this size from now on, wherever its window moves and whatever its size.
    virtual HRESULT resizeTo(LONG x, LONG y) = 0;
};
