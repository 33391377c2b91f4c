// RaCGameEpisodeRoomNamePopupFrame: the popup of the five ready-made room titles (game texts 1514 to
// 1518) beside the room window in the page "EpisodeRoomInfo.mpd".
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameEpisodeRoomNamePopupFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        FRAME_GROUP = 13,
        ORDER = 110,
        ID_TITLE_1 = 0x12800, // to 0x12804
        ID_CLOSE = 0x12805,
        TEXT_TITLE_1 = 1514,
        TITLES = 5,
        TITLE_BYTES = 40,
    };
    static MClassRecord s_Class; // "RaCGameEpisodeRoomNamePopupFrame", class id 0x2087032

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Kind 0 draws a kind of 1 to 5 at random; kinds 1 to 5 copy their title (at most 40 bytes)
    // into title[41]; any other kind leaves the buffer as it is.
    static void GetRoomTitle(int kind, char title[TITLE_BYTES + 1]);
};
