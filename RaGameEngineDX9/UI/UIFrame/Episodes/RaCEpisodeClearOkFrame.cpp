/*
 * Runs the OK button that ends the episode-clear screens. Showing the frame enables the button; a
 * click disables it and sends the done request that fits the kind of episode. Until EnableOk or a
 * new BringToFront enables it, further clicks send nothing.
 */
#include "RaCEpisodeClearOkFrame.h"

#include "RaCEpisodeInfoMgr.h"
#include "RaCGameConfigMgr.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateEpisodeClearOkFrame()
{
    return new RaCEpisodeClearOkFrame;
}

} // namespace

MClassRecord RaCEpisodeClearOkFrame::s_Class("RaCEpisodeClearOkFrame", &RaCFrameCommon::s_Class,
                                             CreateEpisodeClearOkFrame, 0x2087079, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCEpisodeClearOkFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCEpisodeClearOkFrame::GetGroup()
{
    return 4;
}

void RaCEpisodeClearOkFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 0;
    unsigned long height = 0;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect;
    GetRect(&rect);
    // With a screen 1024 wide and a frame 100 wide, the left edge is at 1024 - 100 - 20 = 904.
    const POINT at = {static_cast<int32_t>(width) - (rect.right - rect.left) - MARGIN,
                      static_cast<int32_t>(height) - (rect.bottom - rect.top) - MARGIN};
    SetPosition(&at);
    SetOrder(ORDER);
}

void RaCEpisodeClearOkFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    EnableOk(1);
}

void RaCEpisodeClearOkFrame::OnUpdate()
{
    // The base's version is called on purpose: this class's own BringToFront would enable the
    // button again on every tick and so undo the lock set by a click.
    RaCFrameCommon::BringToFront();
}

void RaCEpisodeClearOkFrame::EnableOk(int enable)
{
    if (MIBase2D *ok = FindChildById(ID_OK))
        ok->Enable(enable != 0);
}

bool RaCEpisodeClearOkFrame::IsOkEnabled()
{
    MIBase2D *ok = FindChildById(ID_OK);
    return ok && ok->IsEnabled();
}

bool RaCEpisodeClearOkFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && sender->GetControlID() == ID_OK && sender->IsEnabled())
    {
        PlayUISound(UI_SOUND_OK);
        // One done request until the server answers.
        EnableOk(0);
        RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
        if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
        {
            // Without an episode manager the episode counts as an ordinary one.
            if (episode && episode->IsTeamPlay())
                requests->SendRaceEpisodeResultDoneReq();
            else
                requests->SendBootyBoxDoneReq();
        }
    }
    // The base gets every notification, including a click already handled here.
    return RaCFrameCommon::OnNotify(sender, code);
}
