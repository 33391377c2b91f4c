// RaCGameEpisodeJoinerListFrame: the characters in the room, beside the room window in the join and
// in-play views (page "EpisodeRoomInfo.mpd").
#pragma once

#include "RaCFrameCommon.h"
#include "RaIUserListOwner.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>

class RaCGameUserList;

class RaCGameEpisodeJoinerListFrame : public RaCFrameCommon, public RaIUserListOwner
{
  public:
    enum : int32_t
    {
        FRAME_GROUP = 13,
        ORDER = 110,
        ID_LIST = 0x18100,
    };
    typedef WQMsgList<SBMSG::PC_INFO> JoinerList;
    static MClassRecord s_Class; // "RaCGameEpisodeJoinerListFrame", class id 0x2087086

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;

    void SetJoiners(const JoinerList *joiners);
    void AddJoiner(const SBMSG::PC_INFO &joiner);
    void RemoveJoiner(int idChar);
    void OnUserSelected(int idChar) override;
    RaCGameUserList *GetList() const;

  private:
    RaCGameUserList *m_pList = nullptr; // a child
};
