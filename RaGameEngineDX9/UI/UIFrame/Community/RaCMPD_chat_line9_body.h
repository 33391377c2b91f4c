// RaCMPD_chat_line9_body: a chat line body (nine lines); its height and line count come from the page.
#pragma once

#include "RaCMPD_chat_body_common.h"

class RaCMPD_chat_line9_body : public RaCMPD_chat_body_common
{
  public:
    static MClassRecord s_Class; // "RaCMPD_chat_line9_body", class id 0x2084400

    const MClassRecord *GetRuntimeClass() const override;
};
