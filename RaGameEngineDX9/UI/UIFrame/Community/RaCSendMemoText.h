// RaCSendMemoText: the memo writing window's text box, the kit edit box under a class record of its
// own so that the phone page can name it.
#pragma once

#include "MEditBox.h"

class RaCSendMemoText : public MEditBox
{
  public:
    static MClassRecord s_Class; // "RaCSendMemoText", class id 0x2063305, made from page data

    RaCSendMemoText();

    const MClassRecord *GetRuntimeClass() const override;
};
