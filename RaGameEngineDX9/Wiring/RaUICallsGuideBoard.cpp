// The guide board and the help browser in the UI core's call table: the dispatcher hands the board
// its id, the received guide bodies and the server's leave notice; Esc runs the board's exit; the
// error boxes ask whether the help browser is open.
#include "RaCGameGuideBoardFrame.h"
#include "RaCGameHelperBrowser.h"
#include "RaUICallFills.h"
#include "SbMsgWorld.h"

namespace
{
using Board = RaCGameGuideBoardFrame;
using Browser = RaCGameHelperBrowser;

// Esc is the exit button: both go targets cleared.
bool Close(RaCFrameCommon *frame)
{
    Board *board = As<Board>(frame);
    if (!board)
        return false;
    board->Close(0);
    return true;
}
} // namespace

void FillGuideBoardCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameGuideBoardFrameSetBoardId = &OnFrame<Board, &Board::SetBoardId, int>;
    calls.pfnRaCGameGuideBoardFrameShowEpisodeGuide = [](RaCFrameCommon *frame, const void *body) {
        Board *board = As<Board>(frame);
        if (board && body)
            board->ShowEpisodes(*static_cast<const SBMSG::MSG_EPISODE_GUIDE_INFO_NTF *>(body));
    };
    calls.pfnRaCGameGuideBoardFrameShowQuestGuide = [](RaCFrameCommon *frame, const void *body) {
        Board *board = As<Board>(frame);
        if (board && body)
            board->ShowQuests(*static_cast<const SBMSG::MSG_QUEST_GUIDE_INFO_NTF *>(body));
    };
    // The row named Close is the server's leave notice, which carries out a chosen go.
    calls.pfnRaCGameGuideBoardFrameClose = &OnFrame<Board, &Board::OnLeave, int>;
    AddGameWindowClose(calls, &Close);
    calls.pfnRaCGameHelperBrowserIsBrowserOpen = [](RaCFrameCommon *frame) {
        Browser *browser = As<Browser>(frame);
        return browser ? browser->IsBrowserOpen() : 0;
    };
}
