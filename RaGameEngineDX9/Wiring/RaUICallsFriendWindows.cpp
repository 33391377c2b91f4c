// The friend and memo windows' entries of the UI core's call table: the memos the friends process
// and the in-game control hand over, the memo saved on Enter and at a change of game mode, Tab in
// the new-friend window, and the windows' Enter and Esc.
#include "RaCGameAddDenyFrame.h"
#include "RaCGameNewFriendFrame.h"
#include "RaCGameRecvMemoFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaUICallFills.h"

namespace
{
void ShowMemo(RaCFrameCommon *frame, const void *memo)
{
    if (auto *window = As<RaCGameRecvMemoFrame>(frame))
        if (memo)
            window->ShowMemo(*static_cast<const SBMSG::MEMO_INFO *>(memo));
}

void QueueMemo(RaCFrameCommon *frame, const void *memo)
{
    if (auto *window = As<RaCGameRecvMemoFrame>(frame))
        if (memo)
            window->QueueMemo(*static_cast<const SBMSG::MEMO_INFO *>(memo));
}

// Enter: the writing window sends, the new-friend window registers, the block-list window submits.
bool Confirm(RaCFrameCommon *frame)
{
    if (auto *memo = As<RaCGameSendMemoFrame>(frame))
        memo->SendMemo();
    else if (auto *newFriend = As<RaCGameNewFriendFrame>(frame))
        newFriend->Submit();
    else if (auto *deny = As<RaCGameAddDenyFrame>(frame))
        deny->Submit();
    else
        return false;
    return true;
}

// Esc on the receive window marks the memo read (the other windows Esc hides by itself).
bool Close(RaCFrameCommon *frame)
{
    auto *memo = As<RaCGameRecvMemoFrame>(frame);
    if (!memo)
        return false;
    memo->ReadMemo();
    return true;
}
} // namespace

void FillFriendWindowCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameRecvMemoFrameShowMemo = &ShowMemo;
    calls.pfnRaCGameRecvMemoFrameQueueMemo = &QueueMemo;
    calls.pfnRaCGameRecvMemoFrameShowNextMemo = &OnFrame<RaCGameRecvMemoFrame, &RaCGameRecvMemoFrame::ShowNextMemo>;
    calls.pfnRaCGameRecvMemoFrameSaveMemo = &OnFrame<RaCGameRecvMemoFrame, &RaCGameRecvMemoFrame::SaveMemo>;
    calls.pfnRaCGameNewFriendFrameMoveFocus = &OnFrame<RaCGameNewFriendFrame, &RaCGameNewFriendFrame::MoveFocus, int>;
    calls.pfnRaCGameSendMemoFrameOpenSendMemo =
        &OnFrame<RaCGameSendMemoFrame, &RaCGameSendMemoFrame::OpenSendMemo, int>;
    AddGameWindowConfirm(calls, &Confirm);
    AddGameWindowClose(calls, &Close);
}
