/*
 * Puts the three best teams of a team episode and my avatar on the screen while the result shows.
 * ShowTopRank copies the race store's team table into m_Teams, has FillRanks write the boxes from
 * that copy, then switches the avatar's picture on and posts the shown message. Show posts the
 * matching hidden message when a visible frame is hidden, and FinishFrame clears the draw flags
 * that ShowTopRank set.
 */
#include "RaCEpisodeTopRankFrame.h"

#include "RaCControl.h"
#include "RaControlAs.h"
#include "RaCEpisodeClearMyAvatarFrame.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCFrameRoot.h"
#include "RaCRenderEpisodeClearAvatar.h"
#include "RaGameAPI.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"

#include <cstdio>

using namespace RaWindowCodes;

namespace
{
MObject *CreateEpisodeTopRankFrame()
{
    return new RaCEpisodeTopRankFrame;
}

RaCEpisodeClearMyAvatarFrame *FindAvatarFrame(RaCFrameCommon *frame)
{
    RaCFrameRoot *root = frame->GetFrameRoot();
    return root ? dynamic_cast<RaCEpisodeClearMyAvatarFrame *>(root->FindFrame(&RaCEpisodeClearMyAvatarFrame::s_Class))
                : nullptr;
}
} // namespace

MClassRecord RaCEpisodeTopRankFrame::s_Class("RaCEpisodeTopRankFrame", &RaCFrameCommon::s_Class,
                                             CreateEpisodeTopRankFrame, 0x2087069, MClassRecord::REGISTER_LATER);

RaCEpisodeTopRankFrame::RaCEpisodeTopRankFrame() : m_Teams()
{
}

const MClassRecord *RaCEpisodeTopRankFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCEpisodeTopRankFrame::GetGroup()
{
    return 4;
}

void RaCEpisodeTopRankFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
    SetOrder(ORDER);
}

void RaCEpisodeTopRankFrame::SetText(int32_t id, const char *text)
{
    if (auto *box = RaControlAs<MEditBox>(FindChildById(id)))
        box->SetText(text);
}

// Outside a team episode the boxes keep their texts. Each rank is checked against the team count
// in its own row: with a count of 2, ranks 1 and 2 get name and points, and rank 3's boxes are
// emptied so that no earlier result stays in them.
void RaCEpisodeTopRankFrame::FillRanks()
{
    RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
    if (!episode || !episode->IsTeamPlay())
        return;
    for (int r = 1; r <= SHOWN_RANKS; ++r)
    {
        const RaRaceTeamRow &row = m_Teams[r - 1];
        if (r <= row.teamCount)
        {
            char point[16];
            std::snprintf(point, sizeof(point), "%d", static_cast<int>(row.point));
            SetText(ID_TEAM_NAME + r - 1, RaCRaceResultData::TeamName(row.team));
            SetText(ID_TEAM_POINT + r - 1, point);
        }
        else
        {
            SetText(ID_TEAM_NAME + r - 1, "");
            SetText(ID_TEAM_POINT + r - 1, "");
        }
    }
}

void RaCEpisodeTopRankFrame::ShowTopRank()
{
    // Without a store the copy from the last fill stays and is shown again.
    if (RaCRaceResultData *store = RaCRaceResultData::GetInstance())
        for (int r = 0; r < RaCRaceResultData::RANKS; ++r)
            m_Teams[r] = store->GetTeamTable()[r];
    FillRanks();
    if (auto *render = RaControlAs<RaCRenderEpisodeClearAvatar>(FindChildById(ID_AVATAR_RENDER)))
    {
        render->Show(true);
        render->m_bDraw = 1;
    }
    // The avatar's picture is a separate frame under the same root, so it is looked up and
    // switched on its own.
    if (RaCEpisodeClearMyAvatarFrame *avatar = FindAvatarFrame(this))
    {
        avatar->Show(true);
        avatar->SetDrawFlag(1);
    }
    PostMsg(SENDER_UI, RECEIVER_ALL_OTHERS, MSG_AVATAR_SHOWN, 0, DWORD_PTR{0}, DWORD_PTR{0});
}

const RaRaceTeamRow *RaCEpisodeTopRankFrame::GetTeams() const
{
    return m_Teams;
}

void RaCEpisodeTopRankFrame::Show(bool show)
{
    // Visibility is read before the base changes it, so hiding an already hidden frame posts
    // nothing.
    if (!show && IsVisible())
        PostMsg(SENDER_UI, RECEIVER_ALL_OTHERS, MSG_AVATAR_HIDDEN, 0, DWORD_PTR{0}, DWORD_PTR{0});
    RaCFrameCommon::Show(show);
}

void RaCEpisodeTopRankFrame::FinishFrame()
{
    if (auto *render = RaControlAs<RaCRenderEpisodeClearAvatar>(FindChildById(ID_AVATAR_RENDER)))
        render->m_bDraw = 0;
    if (RaCEpisodeClearMyAvatarFrame *avatar = FindAvatarFrame(this))
        avatar->SetDrawFlag(0);
    RaCFrameCommon::FinishFrame();
}

// Adds no rectangle of its own; it only returns how many the list already holds, 0 for a null
// list.
int RaCEpisodeTopRankFrame::GetRectList(std::vector<RECT> *list)
{
    return list ? static_cast<int>(list->size()) : 0;
}

uint32_t RaCEpisodeTopRankFrame::HitTest(const POINT *, MIBase2D **)
{
    return 0;
}
