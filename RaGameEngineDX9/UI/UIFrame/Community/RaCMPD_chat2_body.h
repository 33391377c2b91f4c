// RaCMPD_chat2_body: a plain frame of the chat area with no behaviour of its own.
#pragma once

#include "RaCFrameCommon.h"

class RaCMPD_chat2_body : public RaCFrameCommon
{
  public:
    static MClassRecord s_Class; // "RaCMPD_chat2_body", class id 0x2084700

    const MClassRecord *GetRuntimeClass() const override;
};
