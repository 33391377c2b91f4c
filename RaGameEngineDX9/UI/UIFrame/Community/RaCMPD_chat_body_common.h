// RaCMPD_chat_body_common: the base of the chat line bodies, small frames of the common page that
// show the lines of the chat window's shown log in their edit boxes (RaCChatLineView). Their own
// background and the text let clicks through to the game world; only the scroll bar takes them.
// Each registers with the chat window when the kit creates it, and is forgotten when it goes.
#pragma once

#include "RaCChatLineView.h"
#include "RaCFrameCommon.h"

#include <cstdint>

class RaCMPD_chat_body_common : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ORDER = 90,
    };
    static MClassRecord s_Class; // "RaCMPD_chat_body_common", no class id and no factory

    ~RaCMPD_chat_body_common() override;
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    // Coming to the front while visible refills the lines.
    void BringToFront() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // A line control is never hit: clicks on the text pass through.
    uint32_t HitTest(const POINT *pt, MIBase2D **control) override;
    using RaCFrameCommon::HitTest;

    RaCChatLineView &GetLineView();

  protected:
    RaCChatLineView m_LineView;
};
