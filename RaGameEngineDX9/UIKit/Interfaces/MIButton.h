// MIButton: the buttons' interface (MIID_BUTTON): state, check, repeat interval and the sound
// references of a press and of the pointer entering.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MResourceInfo;

class MIButton : public MIUnknown
{
  public:
    virtual int32_t GetState() = 0;
    // A disabled button takes state 1 whatever is asked.
    virtual void SetState(int32_t state) = 0;
    // Check and radio buttons only.
    virtual void SetCheck(bool check) = 0;
    virtual bool GetCheck() = 0;
    // Milliseconds between repeated notifications while held; 0: no repeat.
    virtual void SetRepeatInterval(int32_t interval) = 0;
    virtual int32_t GetRepeatInterval() = 0;
    virtual void SetPushSoundInfo(const MResourceInfo *info) = 0;
    // The reference itself (borrowed).
    virtual MResourceInfo *GetPushSoundInfo() = 0;
    virtual void SetOverSoundInfo(const MResourceInfo *info) = 0;
    virtual MResourceInfo *GetOverSoundInfo() = 0;

  protected:
    ~MIButton() = default;
};
