// RaCGameEpisodeRoomInfoFrame: the room window's episode name and, in the in-play view, the running
// episode's message (a child of RaCGameEpisodeRoomCommonFrame in the page "EpisodeRoomInfo.mpd").
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameEpisodeRoomInfoFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_NAME = 0x12700,
        ID_MESSAGE = 0x12701,
        NAME_BYTES = 33,
    };
    static MClassRecord s_Class; // "RaCGameEpisodeRoomInfoFrame", class id 0x2087031

    const MClassRecord *GetRuntimeClass() const override;
    void SetInfoEpisode(int episode, int mode);
    void OnShow();

  private:
    int32_t m_nEpisode = 0;
    int32_t m_nMode = 0;
};
