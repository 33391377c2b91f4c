// The NPC line state, the NPC shop window and the NPC dialog window in the UI core's call table.
// The in-game control makes and deletes the line state; the trade processes set its situation;
// the dispatcher hands the dialog its steps (the received bodies) and Esc, Enter and Space.
#include "RaCGameNPCDialogFrame.h"
#include "RaCNPCTradeMsgState.h"
#include "RaUICallFills.h"
#include "SbMsgWorld.h"

namespace
{
typedef RaCGameNPCDialogFrame Dialog;
} // namespace

void FillNpcTradeCalls(RaUICALLS &calls)
{
    calls.pfnRaCNpcTradeStateCreate = []() -> void * { return new RaCNPCTradeMsgState; };
    calls.pfnRaCNpcTradeStateDelete = [](void *state) { delete static_cast<RaCNPCTradeMsgState *>(state); };
    calls.pfnRaCNPCTradeMsgSet = [](int npc, int page, int situation) {
        if (RaCNPCTradeMsgState *state = RaCNPCTradeMsgState::GetInstance())
            state->SetSituation(npc, page, situation);
    };
    calls.pfnRaCGameNPCDialogFrameShowAnswer = [](RaCFrameCommon *frame, const void *body) {
        Dialog *dialog = As<Dialog>(frame);
        if (dialog && body)
            dialog->ShowDialog(*static_cast<const SBMSG::MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF *>(body));
    };
    calls.pfnRaCGameNPCDialogFrameShowQuestList = [](RaCFrameCommon *frame, const void *body) {
        Dialog *dialog = As<Dialog>(frame);
        if (dialog && body)
            dialog->ShowQuestList(*static_cast<const SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF *>(body));
    };
    calls.pfnRaCGameNPCDialogFrameShowQuestInfo = [](RaCFrameCommon *frame, const void *body) {
        Dialog *dialog = As<Dialog>(frame);
        if (dialog && body)
            dialog->ShowQuestInfo(*static_cast<const SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF *>(body));
    };
    calls.pfnRaCGameNPCDialogFrameClose = &OnFrame<Dialog, &Dialog::CloseDialog>;
    calls.pfnRaCGameNPCDialogFrameAdvance = &OnFrame<Dialog, &Dialog::ChooseDefaultAnswer>;
    calls.pfnRaCGameNPCDialogFrameScrollAnswers = &OnFrame<Dialog, &Dialog::ScrollAnswers, int>;
}
