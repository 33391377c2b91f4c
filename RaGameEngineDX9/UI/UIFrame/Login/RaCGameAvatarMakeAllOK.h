// RaCGameAvatarMakeAllOK: the final check's create button in a frame of its own. A click posts
// message 311 to the UI manager, which hands it to the final check's ConfirmCreate, and disables the
// button until the frame comes to the front again.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameAvatarMakeAllOK : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_CREATE = 100096,
        GROUP = 2,
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakeAllOK", class id 0x2087092, made from page data

    RaCGameAvatarMakeAllOK();
    ~RaCGameAvatarMakeAllOK() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // At (924, 680).
    void InitFrame() override;
    // The create button enabled again.
    void BringToFront() override;
    // Only the create button; the frame's own state is left alone.
    void Enable(bool enable) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Keys are the final check's.
    void KeyInput(int32_t key, uint32_t flags) override;

    // False without the button.
    bool IsCreateEnabled();
};
