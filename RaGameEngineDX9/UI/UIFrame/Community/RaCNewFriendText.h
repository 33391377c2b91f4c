// RaCNewFriendText: the new-friend window's edit boxes, the kit edit box under a class record of its
// own so that the phone page can name it.
#pragma once

#include "MEditBox.h"

class RaCNewFriendText : public MEditBox
{
  public:
    static MClassRecord s_Class; // "RaCNewFriendText", class id 0x2063306, made from page data

    RaCNewFriendText();

    const MClassRecord *GetRuntimeClass() const override;
};
