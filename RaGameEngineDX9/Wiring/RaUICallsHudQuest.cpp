// The quest window's and the in-play user list's entries of the UI core's call table, and the
// item tooltip entries the quest window's and the minimap's tooltips use.
#include "RaCGameEpisodeUserList.h"
#include "RaCGameItemDescFrame.h"
#include "RaCGameQuestInfoFrame.h"
#include "RaCItemDescData.h"
#include "RaUICallFills.h"

void FillHudQuestCalls(RaUICALLS &calls)
{
    using Quest = RaCGameQuestInfoFrame;
    using Users = RaCGameEpisodeUserList;
    calls.pfnRaCGameQuestInfoFrameClearSelectedQuest = &OnFrame<Quest, &Quest::RemoveSelectedQuest>;
    // The dispatcher hands the server's HP list over entry by entry.
    calls.pfnRaCGameEpisodeUserListClearMarks = &OnFrame<Users, &Users::ClearPresent>;
    calls.pfnRaCGameEpisodeUserListAddUser = &OnFrame<Users, &Users::Upsert, int, int, int, int>;
    calls.pfnRaCGameEpisodeUserListRemove = &OnFrame<Users, &Users::RemoveAbsent>;
    calls.pfnRaCGameEpisodeUserListUpdateUser = &OnFrame<Users, &Users::SetStatus, int, int, int>;
    calls.pfnRaCGameEpisodeUserListUpdate = &OnFrame<Users, &Users::Update, float>;

    calls.pfnRaCItemDescDataGetItemDescKind = &RaCItemDescData::GetItemDescKind;
    calls.pfnRaCItemDescDataSetItemDescData = [](const RaITEMINFO *item, int layout, int side, int context) {
        if (g_pItemDescData)
            g_pItemDescData->SetItemDescData(item, layout, side, context);
    };
    calls.pfnRaCGameItemDescFrameShowItemDesc =
        &OnFrame<RaCGameItemDescFrame, &RaCGameItemDescFrame::ShowItemDesc, const RaITEMINFO *, int, float>;
    // The minimap's reward icon: a name and a description instead of an item.
    calls.pfnRaCGameItemDescFrameShowNamedDesc =
        &OnFrame<RaCGameItemDescFrame, &RaCGameItemDescFrame::ShowNamedDesc, const char *, const char *, int, int>;
}
