/*
 * Maps four radio buttons to team numbers 1 to 4 and lets the parent frame control them. InitFrame
 * finds the buttons, and SetParentBody must follow before clicks have any effect. A click is
 * turned into a team number and handed to the parent, while EnableTeams and SelectOnlyTeam set
 * what can be pressed.
 */
#include "RaCGameEpisodeAnteRoomTeamBodyFrame.h"

#include "RaCControl.h"
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MRadioButton.h"

using namespace RaWindowCodes;

namespace
{

MObject *CreateTeamBodyFrame()
{
    return new RaCGameEpisodeAnteRoomTeamBodyFrame;
}

// Null for a null control or one of another class, so a wrong control on the page counts as a
// missing button.
MRadioButton *RadioOf(MIBase2D *control)
{
    MIObject *found = control ? RaCControl::MDynamicCast(control, &MRadioButton::s_Class) : nullptr;
    return found ? dynamic_cast<MRadioButton *>(static_cast<MObject *>(found)) : nullptr;
}
} // namespace

MClassRecord RaCGameEpisodeAnteRoomTeamBodyFrame::s_Class("RaCGameEpisodeAnteRoomTeamBodyFrame",
                                                          &RaCFrameCommon::s_Class, CreateTeamBodyFrame, 0x2088506,
                                                          MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGameEpisodeAnteRoomTeamBodyFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameEpisodeAnteRoomTeamBodyFrame::GetGroup()
{
    return FRAME_GROUP;
}

// Team 4 needs its own case because its id does not follow team 3's: 0x12908 gives 2, 0x1290A
// gives 0 and 0x12910 gives 4.
int RaCGameEpisodeAnteRoomTeamBodyFrame::TeamOfControl(int32_t id)
{
    if (id >= ID_TEAM_1 && id < ID_TEAM_1 + 3)
        return id - ID_TEAM_1 + 1;
    return id == ID_TEAM_4 ? 4 : 0;
}

void RaCGameEpisodeAnteRoomTeamBodyFrame::InitFrame()
{
    // Team n is kept at index n - 1; a button that is not found stays null and is skipped later.
    for (int team = 1; team <= TEAMS; ++team)
        m_Teams[team - 1] = RadioOf(FindChildById(team < TEAMS ? ID_TEAM_1 + team - 1 : ID_TEAM_4));
}

void RaCGameEpisodeAnteRoomTeamBodyFrame::SetParentBody(RaCGameEpisodeAnteRoomReadyBodyFrame *parent)
{
    // A borrowed pointer: this frame does not delete it.
    m_pParent = parent;
}

MRadioButton *RaCGameEpisodeAnteRoomTeamBodyFrame::GetTeamButton(int team) const
{
    return team >= 1 && team <= TEAMS ? m_Teams[team - 1] : nullptr;
}

// Leaves the checks alone. A count of 2 enables teams 1 and 2; 0 disables all four.
void RaCGameEpisodeAnteRoomTeamBodyFrame::EnableTeams(int count)
{
    for (int team = 1; team <= TEAMS; ++team)
        if (MRadioButton *button = m_Teams[team - 1])
            button->Enable(team <= count);
}

void RaCGameEpisodeAnteRoomTeamBodyFrame::SelectOnlyTeam(int team)
{
    // All are cleared first, so the previous team cannot stay checked beside the new one.
    for (MRadioButton *button : m_Teams)
        if (button)
        {
            button->Enable(false);
            button->SetCheck(false);
        }
    if (MRadioButton *button = GetTeamButton(team))
    {
        button->Enable(true);
        button->SetCheck(true);
    }
}

bool RaCGameEpisodeAnteRoomTeamBodyFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && m_pParent)
        if (const int team = TeamOfControl(sender->GetControlID()))
            m_pParent->OnTeamClicked(team);
    return RaCFrameCommon::OnNotify(sender, code);
}
