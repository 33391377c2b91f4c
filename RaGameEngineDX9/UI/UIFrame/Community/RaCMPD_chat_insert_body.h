// RaCMPD_chat_insert_body: the chat's input line with the keep-input, size and macro buttons
// (chat buttons 3, 4 and 5), at the bottom of the screen. Its controls are bound by the chat body
// controller, which hands it the input binding and the controls table.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCChatControls;
class RaCChatInput;

class RaCMPD_chat_insert_body : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ORDER = 90,
    };
    static MClassRecord s_Class; // "RaCMPD_chat_insert_body", class id 0x2084600

    RaCMPD_chat_insert_body();
    ~RaCMPD_chat_insert_body() override;
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    // Enter sends the line, Escape empties it; then the kit's handling.
    void KeyInput(int32_t key, uint32_t flags) override;

    void SetBindings(RaCChatControls *controls, RaCChatInput *input);

  private:
    RaCChatControls *m_pControls; // the controller's; null until bound
    RaCChatInput *m_pInput;
};
