// RaCGameEpisodeRoomCreateFrame: the room window's episode list (a child of RaCGameEpisodeRoomCommonFrame
// in the page "EpisodeRoomInfo.mpd", no page group of its own), used when a room is made or edited.
#pragma once

#include "RaCFrameCommon.h"
#include "RaIEpisodeListOwner.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>

class RaCGameEpisodeLobbyList;
class RaCGameEpisodeRoomCommonFrame;

class RaCGameEpisodeRoomCreateFrame : public RaCFrameCommon, public RaIEpisodeListOwner
{
  public:
    enum : int32_t
    {
        ID_LIST = 0x12600
    };
    static MClassRecord s_Class; // "RaCGameEpisodeRoomCreateFrame", class id 0x2087030

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    void ResetFrame() override;

    // The list's rows; the first entry is chosen (for the owner) when there is one.
    void SetCreateEpisodes(const WQMsgList<SBMSG::EPISODE_INFO> *episodes);
    // Selects the episode's row (row 0 when absent) and answers whether the list holds it.
    bool HasEpisode(int episode);
    void OnEpisodeChosen(int episode) override;
    void SetOwner(RaCGameEpisodeRoomCommonFrame *owner);
    RaCGameEpisodeLobbyList *GetList() const;

  private:
    RaCGameEpisodeLobbyList *m_pList = nullptr;        // a child
    RaCGameEpisodeRoomCommonFrame *m_pOwner = nullptr; // the parent
};
