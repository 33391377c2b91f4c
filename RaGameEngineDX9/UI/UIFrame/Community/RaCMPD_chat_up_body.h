// RaCMPD_chat_up_body: a chat line body, the one of the fewest lines in the sample page; its height
// and line count come from the page.
#pragma once

#include "RaCMPD_chat_body_common.h"

class RaCMPD_chat_up_body : public RaCMPD_chat_body_common
{
  public:
    static MClassRecord s_Class; // "RaCMPD_chat_up_body", class id 0x2087049

    const MClassRecord *GetRuntimeClass() const override;
};
