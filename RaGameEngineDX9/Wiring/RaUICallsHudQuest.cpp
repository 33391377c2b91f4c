// The quest window's and the in-play user list's entries of the UI core's call table.
#include "RaCGameEpisodeUserList.h"
#include "RaCGameQuestInfoFrame.h"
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
}
