// RaCGameEpisodeAnteRoomTeamBodyFrame: the ante-room's four team radio buttons (page "Lobby.mpd"), a
// child of the ready body frame, which sets itself as the parent at its creation and decides what a
// team click sends.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class MRadioButton;
class RaCGameEpisodeAnteRoomReadyBodyFrame;

class RaCGameEpisodeAnteRoomTeamBodyFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        FRAME_GROUP = 7, // the page "Lobby.mpd"
        TEAMS = 4,
        ID_TEAM_1 = 0x12907, // teams 1 to 3 are 0x12907 to 0x12909, team 4 is 0x12910
        ID_TEAM_4 = 0x12910,
    };
    static MClassRecord s_Class; // "RaCGameEpisodeAnteRoomTeamBodyFrame", class id 0x2088506, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Finds the four team buttons.
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void SetParentBody(RaCGameEpisodeAnteRoomReadyBodyFrame *parent);
    // Teams 1 to count enabled, the others disabled.
    void EnableTeams(int count);
    // Only the team's button enabled and checked; a team outside 1 to 4 leaves all disabled and none
    // checked.
    void SelectOnlyTeam(int team);
    // The button of team 1 to 4, null for another team or one the page lacks.
    MRadioButton *GetTeamButton(int team) const;
    // The team (1 to 4) of a control id, 0 for another id.
    static int TeamOfControl(int32_t id);

  private:
    MRadioButton *m_Teams[TEAMS] = {};                         // children
    RaCGameEpisodeAnteRoomReadyBodyFrame *m_pParent = nullptr; // the parent frame
};
