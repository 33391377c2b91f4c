// RaCGameAvatarMakeRightButton: a frame of the final check's page placed at (580, 384) and never
// shown, whatever the frame root asks.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameAvatarMakeRightButton : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 2,
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakeRightButton", class id 0x2087091, made from page data

    RaCGameAvatarMakeRightButton();
    ~RaCGameAvatarMakeRightButton() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    void InitFrame() override;
    void BringToFront() override;
    // Always hides.
    void Show(bool show) override;
    void KeyInput(int32_t key, uint32_t flags) override;
};
