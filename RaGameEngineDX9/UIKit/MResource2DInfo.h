// MResource2DInfo: a reference to a 2D resource (a picture or an animation) by class id and
// name, with the part of it to play. Page files carry it inside controls; the controls' image
// references (MImageInfo) are built on it.
#pragma once

#include "MIPlayer.h"
#include "MResourceInfo.h"

class MResource2DInfo : public MResourceInfo
{
  public:
    static MClassRecord s_Class;

    MResource2DInfo();

    const MClassRecord *GetRuntimeClass() const override;
    // The reference, first, end and start frames, and a loop word older payloads lack.
    int32_t ReadChildren(MStream *stream, int32_t size) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;

    MPlayRange m_Range; // the loop flag is 0 or 1
};
