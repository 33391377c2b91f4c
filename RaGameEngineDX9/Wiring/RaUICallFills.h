// The pieces the screens' fills of the UI core's call table share: each screen area fills its own
// entries in a source of its own (RaUICalls<Area>.cpp), called from MakeUICalls.
#pragma once

#include "RaUICalls.h"

class RaCFrameCommon;

// A window's operation on the frame the caller found; nothing when the frame is of another class.
template <class T, auto Operation, class... Args> void OnFrame(RaCFrameCommon *frame, Args... args)
{
    if (T *window = dynamic_cast<T *>(frame))
        (window->*Operation)(args...);
}

// The frame the caller found, as its class; null for another one.
template <class T> T *As(RaCFrameCommon *frame)
{
    return dynamic_cast<T *>(frame);
}

// The areas' fills.
void FillErrorBoxCalls(RaUICALLS &calls);
void FillHeldItemCalls(RaUICALLS &calls);
void FillLoginCalls(RaUICALLS &calls);
void FillCommunityCalls(RaUICALLS &calls);
void FillContinueCalls(RaUICALLS &calls);
void FillItemDescCalls(RaUICALLS &calls);
void FillAvatarStatusCalls(RaUICALLS &calls);
void FillMinimapCalls(RaUICALLS &calls);
void FillLobbyCalls(RaUICALLS &calls);
void FillChatCalls(RaUICALLS &calls);
void FillHudQuestCalls(RaUICALLS &calls);
void FillEpisodeLobbyCalls(RaUICALLS &calls);
void FillItemStatusCalls(RaUICALLS &calls);
void FillAlmMsgCalls(RaUICALLS &calls);
void FillAvatarMakeCalls(RaUICALLS &calls);
void FillAvatarStatusTabCalls(RaUICALLS &calls);
void FillAvatarMakeStepCalls(RaUICALLS &calls);
void FillEpisodeRoomCalls(RaUICALLS &calls);
void FillMainMenuCalls(RaUICALLS &calls);
void FillConfirmBoxCalls(RaUICALLS &calls);
void FillNpcTradeCalls(RaUICALLS &calls);
void FillChatWindowCalls(RaUICALLS &calls);
void FillAvatarMakeReconCalls(RaUICALLS &calls);
void FillEpisodeAnteRoomCalls(RaUICALLS &calls);
void FillGlintShopCalls(RaUICALLS &calls);
void FillInventoryCalls(RaUICALLS &calls);
void FillEpisodeClearCalls(RaUICALLS &calls);
void FillRaceResultCalls(RaUICALLS &calls);
void FillFriendWindowCalls(RaUICALLS &calls);
void FillPhoneCalls(RaUICALLS &calls);
void FillClubCalls(RaUICALLS &calls);
void FillChatMacroCalls(RaUICALLS &calls);

// Esc and Enter on the open windows (RaCGameWindows::Close and Confirm): an area adds an operation
// that answers true when the frame is of one of its classes and it acted on it; the entries try
// them in the order added.
using RaGameWindowOp = bool (*)(RaCFrameCommon *frame);
void AddGameWindowClose(RaUICALLS &calls, RaGameWindowOp op);
void AddGameWindowConfirm(RaUICALLS &calls, RaGameWindowOp op);
void FillAuctionCalls(RaUICALLS &calls);
void FillNpcShopCalls(RaUICALLS &calls);
void FillTradeCartCalls(RaUICALLS &calls);
void FillWeaponCalls(RaUICALLS &calls);
void FillLockerCalls(RaUICALLS &calls);
void FillExitFrameCalls(RaUICALLS &calls);
void FillGlintShopMainCalls(RaUICALLS &calls);
void FillPlayerTradeCalls(RaUICALLS &calls);
void FillCharInfoCalls(RaUICALLS &calls);
void FillGlintShopDialogCalls(RaUICALLS &calls);
void FillItemNoticeCalls(RaUICALLS &calls);
void FillGlintShopInfoCalls(RaUICALLS &calls);
void FillGuideBoardCalls(RaUICALLS &calls);
void FillHairShopCouponCalls(RaUICALLS &calls);
void FillContextHelpCalls(RaUICALLS &calls);
