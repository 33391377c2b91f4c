// The UI core's calls into the screens (the table generated from UI/RaUICalls.txt). Each screen's
// class fills its entries as it comes; an empty entry stands for a screen this build does not have.
// A frame is found by its class id and skipped when absent. The screens' own entries are filled
// area by area (RaUICalls<Area>.cpp, declared in RaUICallFills.h).
#include "RaUICallFills.h"

#include "RaCAuctionEventProcess.h"
#include "RaCGlintItemShopEventProcess.h"
#include "RaCGradeUpEventProcess.h"
#include "RaCLoginEventProcess.h"
#include "RaCLockerEventProcess.h"
#include "RaCQuestEventProcess.h"
#include "RaCTitleEventProcess.h"
#include "RaCTitleNameFrame.h"
#include "RaCLobbyEventProcess.h"
#include "RaCLobbyRankingEventProcess.h"
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCEpisodeResultEventProcess.h"
#include "RaCPlayRankingEventProcess.h"
#include "RaCClubEventProcess.h"
#include "RaCCrystalEventProcess.h"
#include "RaCTradeEventProcess.h"
#include "RaCFriendEventProcess.h"

namespace
{
// Each call makes a new T and keeps no pointer to it, so the object belongs to the caller. The
// return converts it to the base pointer, which gives all instantiations one signature and lets
// them fit the table's creator entries; T therefore needs a default constructor and
// RaCUIEventProcess as an accessible base.
template <class T> RaCUIEventProcess *CreateProcess()
{
    return new T;
}

// Builds the whole table in a local and returns it by value. The creators are set here, then each
// area writes its own entries through the same reference, so if two fills set one entry the later
// one wins. A new area needs its call here as well as its declaration in the shared header, or its
// entries stay null.
RaUICALLS MakeUICalls()
{
    // The empty braces set every pointer to null. Without them an entry that no fill writes would
    // hold an indeterminate address instead of reading as empty.
    RaUICALLS calls = {};
    calls.pfnRaCTitleNameFrameSetTitleState = &RaCTitleNameFrame::SetScreenTitleState;
    // The UI event processes this build has.
    calls.pfnRaCQuestEventProcessCreate = &CreateProcess<RaCQuestEventProcess>;
    calls.pfnRaCGradeUpEventProcessCreate = &CreateProcess<RaCGradeUpEventProcess>;
    calls.pfnRaCTitleEventProcessCreate = &CreateProcess<RaCTitleEventProcess>;
    calls.pfnRaCLoginEventProcessCreate = &CreateProcess<RaCLoginEventProcess>;
    calls.pfnRaCGlintItemShopEventProcessCreate = &CreateProcess<RaCGlintItemShopEventProcess>;
    calls.pfnRaCAuctionEventProcessCreate = &CreateProcess<RaCAuctionEventProcess>;
    calls.pfnRaCLockerEventProcessCreate = &CreateProcess<RaCLockerEventProcess>;
    calls.pfnRaCLobbyEventProcessCreate = &CreateProcess<RaCLobbyEventProcess>;
    calls.pfnRaCLobbyRankingEventProcessCreate = &CreateProcess<RaCLobbyRankingEventProcess>;
    calls.pfnRaCEpisodeRoomEventProcessCreate = &CreateProcess<RaCEpisodeRoomEventProcess>;
    calls.pfnRaCEpisodeResultEventProcessCreate = &CreateProcess<RaCEpisodeResultEventProcess>;
    calls.pfnRaCPlayRankingEventProcessCreate = &CreateProcess<RaCPlayRankingEventProcess>;
    calls.pfnRaCClubEventProcessCreate = &CreateProcess<RaCClubEventProcess>;
    calls.pfnRaCTradeEventProcessCreate = &CreateProcess<RaCTradeEventProcess>;
    calls.pfnRaCCrystalEventProcessCreate = &CreateProcess<RaCCrystalEventProcess>;
    calls.pfnRaCFriendEventProcessCreate = &CreateProcess<RaCFriendEventProcess>;
    FillErrorBoxCalls(calls);
    FillHeldItemCalls(calls);
    FillLoginCalls(calls);
    FillCommunityCalls(calls);
    FillContinueCalls(calls);
    FillItemDescCalls(calls);
    FillAvatarStatusCalls(calls);
    FillMinimapCalls(calls);
    FillLobbyCalls(calls);
    FillChatCalls(calls);
    FillHudQuestCalls(calls);
    FillEpisodeLobbyCalls(calls);
    FillItemStatusCalls(calls);
    FillAlmMsgCalls(calls);
    FillAvatarMakeCalls(calls);
    FillAvatarStatusTabCalls(calls);
    FillAvatarMakeStepCalls(calls);
    FillEpisodeRoomCalls(calls);
    FillMainMenuCalls(calls);
    FillConfirmBoxCalls(calls);
    FillNpcTradeCalls(calls);
    FillChatWindowCalls(calls);
    FillAvatarMakeReconCalls(calls);
    FillEpisodeAnteRoomCalls(calls);
    FillGlintShopCalls(calls);
    FillInventoryCalls(calls);
    FillEpisodeClearCalls(calls);
    FillRaceResultCalls(calls);
    FillFriendWindowCalls(calls);
    FillPhoneCalls(calls);
    FillClubCalls(calls);
    FillChatMacroCalls(calls);
    // The place in this sequence matters for Esc: this fill adds its close operation before
    // FillCharInfoCalls adds the popup's, so a frame is offered to the auction first and to the
    // popup after that.
    FillAuctionCalls(calls);
    FillNpcShopCalls(calls);
    FillTradeCartCalls(calls);
    FillWeaponCalls(calls);
    FillLockerCalls(calls);
    FillExitFrameCalls(calls);
    FillGlintShopMainCalls(calls);
    FillPlayerTradeCalls(calls);
    FillCharInfoCalls(calls);
    FillGlintShopDialogCalls(calls);
    FillItemNoticeCalls(calls);
    FillGlintShopInfoCalls(calls);
    FillGuideBoardCalls(calls);
    FillHairShopCouponCalls(calls);
    FillContextHelpCalls(calls);
    return calls;
}
} // namespace

// Runs during static initialisation, when globals of other source files may not be constructed
// yet. A fill should therefore only store addresses and leave the lookup of managers to the moment
// an entry is called, as the chat and auction fills do. Until this line has run the entries read
// as null.
RaUICALLS g_RaUICalls = MakeUICalls();
