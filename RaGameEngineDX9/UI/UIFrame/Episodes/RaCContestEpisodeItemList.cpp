/*
 * Places a result panel by the configured screen width when its page sets it up, and leaves it
 * hidden until something else shows it.
 */
#include "RaCContestEpisodeItemList.h"

#include "RaCGameConfigMgr.h"
#include "RaGameAPI.h"

#include "MClassRecord.h"

namespace
{
MObject *CreateContestEpisodeItemList()
{
    return new RaCContestEpisodeItemList;
}
} // namespace

MClassRecord RaCContestEpisodeItemList::s_Class("RaCContestEpisodeItemList", &RaCFrameCommon::s_Class,
                                                CreateContestEpisodeItemList, 0x2087084, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCContestEpisodeItemList::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCContestEpisodeItemList::GetGroup()
{
    return 4;
}

void RaCContestEpisodeItemList::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 0;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    RECT rect;
    GetRect(&rect);
    // The panel's own width is taken off so that its right edge keeps the margin: a 200 wide panel
    // on a 1024 wide screen goes to 1024 - 200 - 30 = 794.
    const POINT at = {static_cast<int32_t>(width) - (rect.right - rect.left) - MARGIN_RIGHT, POS_Y};
    SetPosition(&at);
    Hide();
}
