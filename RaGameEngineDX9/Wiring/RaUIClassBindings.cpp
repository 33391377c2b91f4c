// The game's UI classes this build has, by the names of the core's class list: each window and
// control class adds its record's row as it comes. Beside them, the screen holder's elements: each
// element class adds its row (id, factory) in the order the holder makes them.
#include "RaCBootyBoxFrame.h"
#include "RaCControl.h"
#include "RaCCreditsFrame.h"
#include "RaCCustomEditBox.h"
#include "RaCCustomFrame.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTRLView.h"
#include "RaCCustomTexImage.h"
#include "RaCDefaultToolTip.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameCommonBackFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCGameError3Frame.h"
#include "RaCGameLoginError1Frame.h"
#include "RaCTitleNameFrame.h"
#include "RaCFrameRoot.h"
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginFrame.h"
#include "RaCGameLoginWarning.h"
#include "RaCGameMinimapFrame.h"
#include "RaCGameUguBody.h"
#include "RaCIntroTextFrame.h"
#include "RaCAnteRoomWaiterList.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameUserList.h"
#include "RaCLobbyBudiList.h"
#include "RaCLobbyClubList.h"
#include "RaCLoadingFrame.h"
#include "RaCLoginBackFrame.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCRenderButton.h"
#include "RaCRenderDanceMachine.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRenderEpisodeClearAvatar.h"
#include "RaCRenderGlintProductIcon.h"
#include "RaCRenderInvenAvatar.h"
#include "RaCRenderItemDesc.h"
#include "RaCRenderMinimap.h"
#include "RaCRenderSchoolEmblem.h"
#include "RaCRenderStatic.h"
#include "RaCScreenFadeFrame.h"
#include "RaCSkillCoolTimeFrame.h"
#include "RaUIClassRegistry.h"
#include "RaCGameAvatarInfo.h"
#include "RaCGameContinueFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameOptionFrame.h"
#include "RaCGameQuestInfoFrame.h"
#include "RaCGameEpisodeUserList.h"
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameBeitemReinStoneDescFrame.h"
#include "RaCAlmMsgBtnFrame.h"
#include "RaCAlmMsgT1Frame.h"
#include "RaCAlmMsgT2Frame.h"
#include "RaCAlmMsgT3Frame.h"
#include "RaCAlmMsgT4Frame.h"
#include "RaCGameAvatarMakeMenuFrame.h"
#include "RaCGameAvatarMakeSelectSchoolFrame.h"
#include "RaCGameAvatarMakeSelectWorldFrame.h"
#include "RaCGameAvatarMakeBDAndBTFrame.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCGameAvatarMakeAllOK.h"
#include "RaCGameAvatarMakeLeftButton.h"
#include "RaCGameAvatarMakePartsFrame.h"
#include "RaCGameAvatarMakeReconFrame.h"
#include "RaCGameAvatarMakeRightButton.h"
#include "RaCGameAvatarStatusGradeFrame.h"
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaCGameEpisodeJoinerListFrame.h"
#include "RaCGameEpisodeRoomCreateFrame.h"
#include "RaCGameEpisodeRoomInfoFrame.h"
#include "RaCGameEpisodeRoomNamePopupFrame.h"
#include "RaCGameSecretEditBox.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaCGameMainMenuFrame.h"
#include "RaCGameError2Frame.h"
#include "RaCGameNPCDialogFrame.h"
#include "RaCGameTradeNPCFrame.h"
#include "RaCMPD_chat2_body.h"
#include "RaCMPD_chat_insert_body.h"
#include "RaCMPD_chat_line12_body.h"
#include "RaCMPD_chat_line6_body.h"
#include "RaCMPD_chat_line9_body.h"
#include "RaCMPD_chat_radio_body.h"
#include "RaCMPD_chat_up_body.h"
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaCGameEpisodeAnteRoomTeamBodyFrame.h"
#include "RaCGameEpisodeUserListFrame.h"
#include "RaCGameAnteroomInviteFrame.h"
#include "RaCGameAnteroomReplyFrame.h"
#include "RaCGameEpisodeLobbyHighScoreFrame.h"
#include "RaCHighScoreList.h"
#include "RaCGlintItemShopGlintHandleList.h"
#include "RaCGlintItemShopPurchaseList.h"
#include "RaCGlintItemShopTakePresentList.h"
#include "RaCGlintItemShopUsingItemList.h"
#include "RaCGameInvenFrame.h"
#include "RaCGameInvenMenuFrame.h"
#include "RaCGameGuideBoardFrame.h"
#include "RaCGameHelpButton.h"
#include "RaCGameHelperBrowser.h"
#include "RaCGlintItemShopErrorFrame.h"
#include "RaCGlintItemShopInfoBody.h"
#include "RaCGlintItemShopInfoListBody.h"
#include "RaCGlintItemShopInfoPanel.h"
#include "RaCGlintItemShopItemDesc.h"
#include "RaCGameGlintUseReqFrame.h"
#include "RaCGameRandomBoxFrame.h"
#include "RaCGameItemDropCateFrame.h"
#include "RaCGlintItemShopMainFrame.h"
#include "RaCGlintItemShopSetupLarge.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaCGlintItemShopSetupSmallPanel.h"
#include "RaCGameCrystalMenuFrame.h"
#include "RaCEpisodeClearResult.h"
#include "RaCEpisodeClearMyStats.h"
#include "RaCEpisodeClearQuestItem.h"
#include "RaCEpisodeClearOkFrame.h"
#include "RaCEpisodeClearMyAvatarFrame.h"
#include "RaCEpisodeTopRankFrame.h"
#include "RaCRaceEpisodeEntryList.h"
#include "RaCContestEpisodeEntryListFrame.h"
#include "RaCContestEpisodeItemList.h"
#include "RaCContestEpisodeScoreFrame.h"
#include "RaCRankBoard.h"
#include "RaCGameAddDenyFrame.h"
#include "RaCGameNewFriendFrame.h"
#include "RaCGameRecvMemoFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCNewFriendText.h"
#include "RaCSendMemoText.h"
#include "RaCGameAuctionActionFrame.h"
#include "RaCGameAuctionBid.h"
#include "RaCCallList.h"
#include "RaCGamePhoneFrame.h"
#include "RaCGamePhonePopUp.h"
#include "RaCGameClubFrame.h"
#include "RaCGameClubBBSFrame.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameAuctionMainFrame.h"
#include "RaCGameAuctionSale.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCGameNPCItemSellFrame.h"
#include "RaCGameSkillItemDescFrame.h"
#include "RaCGameCrystalFrame.h"
#include "RaCGameTradeCartFrame.h"
#include "RaCGameWeaponFrame.h"
#include "RaCGameLockerFrame.h"
#include "RaCGameDanceItemFrame.h"
#include "ListCoupon.h"
#include "RaCGameNPCCouponFrame.h"
#include "RaCGameHairShopFrame.h"
#include "RaCGameHairShopPopupFrame.h"
#include "RaCGameAvatarDieFrame.h"
#include "RaCGameSchoolExitFrame.h"
#include "RaCGameAvatarItemTradeFrame.h"
#include "RaCChatMacroFrame.h"
#include "RaCPicketBtnFrame.h"
#include "RaCPicketEditFrame.h"
#include "RaCGameCharContextMenu.h"
#include "RaCCharInfoPopupFrame.h"
#include "RaCDynamicHelpFrame.h"
#include "RaCGameAnnaAlarmFrame.h"

namespace
{
// Turns a class into a plain function that takes no arguments, so that its address can stand in
// the factory column of g_RaResizeFrameKinds. Each row there names its class twice, once for the
// id and once here: the row with RaCLoadingFrame::ID carries &RaNewElement<RaCLoadingFrame>, and
// calling that pointer makes a RaCLoadingFrame. The two must be kept in step by hand, since the
// compiler accepts a row that pairs one class's id with another's factory. T needs a default
// constructor and must convert implicitly to RaCResizeFrame, or its row does not compile.
template <class T> RaCResizeFrame *RaNewElement()
{
    // Each call makes a new object and keeps no pointer to it here, so the caller holds the only
    // one this function gives out and calling twice gives two separate elements. The conversion to
    // RaCResizeFrame * happens in this return, which gives all instantiations the same signature
    // whatever T is. Written without parentheses, the expression zeroes nothing by itself: a plain
    // member that neither T's constructor nor an initializer sets has no defined value to rely on.
    return new T;
}
} // namespace

// clang-format off
extern const RaUICLASSBINDING g_RaUIClassBindings[] = {
    {"RaCFrameRoot", &RaCFrameRoot::s_Class},
    {"RaCGameFrameRoot", &RaCGameFrameRoot::s_Class},
    {"RaCCustomFrame", &RaCCustomFrame::s_Class},
    {"RaCCustomEditBox", &RaCCustomEditBox::s_Class},
    {"RaCCustomListBox", &RaCCustomListBox::s_Class},
    {"RaCCustomTRLView", &RaCCustomTRLView::s_Class},
    {"RaCCustomTexImage", &RaCCustomTexImage::s_Class},
    {"RaCCustomToolTip", &RaCCustomToolTip::s_Class},
    {"RaCDefaultToolTip", &RaCDefaultToolTip::s_Class},
    {"RaCDefaultToolTip_10x1", &RaCDefaultToolTip_10x1::s_Class},
    {"RaCDefaultToolTip_10x2", &RaCDefaultToolTip_10x2::s_Class},
    {"RaCDefaultToolTip_12x1", &RaCDefaultToolTip_12x1::s_Class},
    {"RaCDefaultToolTip_12x2", &RaCDefaultToolTip_12x2::s_Class},
    {"RaCDefaultToolTip_14x1", &RaCDefaultToolTip_14x1::s_Class},
    {"RaCDefaultToolTip_14x2", &RaCDefaultToolTip_14x2::s_Class},
    {"RaCGameCommonBackFrame", &RaCGameCommonBackFrame::s_Class},
    {"RaCTitleNameFrame", &RaCTitleNameFrame::s_Class},
    {"RaCRenderButton", &RaCRenderButton::s_Class},
    {"RaCRenderGlintProductIcon", &RaCRenderGlintProductIcon::s_Class},
    {"RaCRenderDanceMachine", &RaCRenderDanceMachine::s_Class},
    {"RaCRenderEnvIcon", &RaCRenderEnvIcon::s_Class},
    {"RaCRenderEpisodeClearAvatar", &RaCRenderEpisodeClearAvatar::s_Class},
    {"RaCRenderInvenAvatar", &RaCRenderInvenAvatar::s_Class},
    {"RaCRenderItemDesc", &RaCRenderItemDesc::s_Class},
    {"RaCRenderMinimap", &RaCRenderMinimap::s_Class},
    {"RaCRenderSchoolEmblem", &RaCRenderSchoolEmblem::s_Class},
    {"RaCRenderStatic", &RaCRenderStatic::s_Class},
    {"RaCGameError1Frame", &RaCGameError1Frame::s_Class},
    {"RaCGameError3Frame", &RaCGameError3Frame::s_Class},
    {"RaCGameLoginError1Frame", &RaCGameLoginError1Frame::s_Class},
    {"RaCGameLoginError2Frame", &RaCGameLoginError2Frame::s_Class},
    // The login screen.
    {"RaCGameLoginAnna", &RaCGameLoginAnna::s_Class},
    {"RaCGameLoginFrame", &RaCGameLoginFrame::s_Class},
    {"RaCGameLoginWarning", &RaCGameLoginWarning::s_Class},
    {"RaCCoItemCountEditBox", &RaCCoItemCountEditBox::s_Class},
    {"RaCGameCoItemCountFrame", &RaCGameCoItemCountFrame::s_Class},
    {"RaCGameCoitemCountPopupFrame", &RaCGameCoitemCountPopupFrame::s_Class},
    // The continue and intro screens, the avatar info panel and the guide warning.
    {"RaCGameContinueFrame", &RaCGameContinueFrame::s_Class},
    {"RaCGameIntro", &RaCGameIntro::s_Class},
    {"RaCGameAvatarInfo", &RaCGameAvatarInfo::s_Class},
    {"RaCGameAnnaWarning", &RaCGameAnnaWarning::s_Class},
    // The item tooltip with its parts, and the item status tooltip's remaining-time part.
    {"RaCGameItemDescFrame", &RaCGameItemDescFrame::s_Class},
    {"RaCGameBeItemDescFrame", &RaCGameBeItemDescFrame::s_Class},
    {"RaCGameOtherItemDescFrame", &RaCGameOtherItemDescFrame::s_Class},
    {"RaCGameSpRewardItemDescFrame", &RaCGameSpRewardItemDescFrame::s_Class},
    {"RaCGameRemainTimeFrame", &RaCGameRemainTimeFrame::s_Class},
    {"RaCGameItemRemainTimeDescFrame", &RaCGameItemRemainTimeDescFrame::s_Class},
    // The status window with its character body, and the options window.
    {"RaCGameAvatarStatusFrame", &RaCGameAvatarStatusFrame::s_Class},
    {"RaCGameAvatarStatusCharacterFrame", &RaCGameAvatarStatusCharacterFrame::s_Class},
    {"RaCGameOptionFrame", &RaCGameOptionFrame::s_Class},
    // The heads-up display.
    {"RaCGameMinimapFrame", &RaCGameMinimapFrame::s_Class},
    {"RaCGameUguBody", &RaCGameUguBody::s_Class},
    // The lobby's and the waiting room's list boxes.
    {"RaCAnteRoomWaiterList", &RaCAnteRoomWaiterList::s_Class},
    {"RaCGameEpisodeLobbyList", &RaCGameEpisodeLobbyList::s_Class},
    {"RaCGameUserList", &RaCGameUserList::s_Class},
    {"RaCLobbyBudiList", &RaCLobbyBudiList::s_Class},
    {"RaCLobbyClubList", &RaCLobbyClubList::s_Class},
    // The quest window with its list, and the in-play user list with its eight rows.
    {"RaCQuestList", &RaCQuestList::s_Class},
    {"RaCGameQuestInfoFrame", &RaCGameQuestInfoFrame::s_Class},
    {"RaCGameEpisodeUserList", &RaCGameEpisodeUserList::s_Class},
    {"RaCGameUserListControlFrameBody1", &RaCGameUserListControlFrameBody::s_Classes[0]},
    {"RaCGameUserListControlFrameBody2", &RaCGameUserListControlFrameBody::s_Classes[1]},
    {"RaCGameUserListControlFrameBody3", &RaCGameUserListControlFrameBody::s_Classes[2]},
    {"RaCGameUserListControlFrameBody4", &RaCGameUserListControlFrameBody::s_Classes[3]},
    {"RaCGameUserListControlFrameBody5", &RaCGameUserListControlFrameBody::s_Classes[4]},
    {"RaCGameUserListControlFrameBody6", &RaCGameUserListControlFrameBody::s_Classes[5]},
    {"RaCGameUserListControlFrameBody7", &RaCGameUserListControlFrameBody::s_Classes[6]},
    {"RaCGameUserListControlFrameBody8", &RaCGameUserListControlFrameBody::s_Classes[7]},
    // The episode lobby window and the strip of offered episodes.
    {"RaCGameEpisodeLobbyFrame", &RaCGameEpisodeLobbyFrame::s_Class},
    {"RaCGameAvailableEpisodeFrame", &RaCGameAvailableEpisodeFrame::s_Class},
    // The item status tooltip, its parts and the stone detail tooltip.
    {"RaCGameItemCommonStatusDescFrame", &RaCGameItemCommonStatusDescFrame::s_Class},
    {"RaCGameItem1stStatusDescFrame", &RaCGameItem1stStatusDescFrame::s_Class},
    {"RaCGameItem2ndStatusDescFrame", &RaCGameItem2ndStatusDescFrame::s_Class},
    {"RaCGameItemEffectDescFrame", &RaCGameItemEffectDescFrame::s_Class},
    {"RaCGameItemRageDescFrame", &RaCGameItemRageDescFrame::s_Class},
    {"RaCGameItemReinstoneDescFrame", &RaCGameItemReinstoneDescFrame::s_Class},
    {"RaCGameBeitemReinStoneDescFrame", &RaCGameBeitemReinStoneDescFrame::s_Class},
    // The alarm page's popups, list and button.
    {"RaCAlmMsgT1Frame", &RaCAlmMsgT1Frame::s_Class},
    {"RaCAlmMsgT2Frame", &RaCAlmMsgT2Frame::s_Class},
    {"RaCAlmMsgT3Frame", &RaCAlmMsgT3Frame::s_Class},
    {"RaCAlmMsgT4Frame", &RaCAlmMsgT4Frame::s_Class},
    {"RaCAlmMsgBtnFrame", &RaCAlmMsgBtnFrame::s_Class},
    // The character menu and the world and school choice.
    {"RaCGameAvatarMakeMenuFrame", &RaCGameAvatarMakeMenuFrame::s_Class},
    {"RaCGameAvatarMakeSelectWorldFrame", &RaCGameAvatarMakeSelectWorldFrame::s_Class},
    {"RaCGameAvatarMakeSelectWorldList", &RaCGameAvatarMakeSelectWorldList::s_Class},
    {"RaCGameAvatarMakeSelectSchoolFrame", &RaCGameAvatarMakeSelectSchoolFrame::s_Class},
    // The status window's skill, grade, grade confirmation and nickname tabs with their lists.
    {"RaCGameAvatarStatusGradeFrame", &RaCGameAvatarStatusGradeFrame::s_Class},
    {"RaCGradeConditionList", &RaCGradeConditionList::s_Class},
    {"RaCGameAvatarStatusGradeConfirmFrame", &RaCGameAvatarStatusGradeConfirmFrame::s_Class},
    {"RaCGradeConditionResultList", &RaCGradeConditionResultList::s_Class},
    {"RaCGameAvatarStatusNicknameFrame", &RaCGameAvatarStatusNicknameFrame::s_Class},
    {"RaCNicknameList", &RaCNicknameList::s_Class},
    {"RaCGameAvatarStatusSkillFrame", &RaCGameAvatarStatusSkillFrame::s_Class},
    // The name, birthday and blood type, and phone number steps of character creation.
    {"RaCGameAvatarMakeNameFrame", &RaCGameAvatarMakeNameFrame::s_Class},
    {"RaCGameCreateNameEditBox", &RaCGameCreateNameEditBox::s_Class},
    {"RaCGameAvatarMakePhoneNumFrame", &RaCGameAvatarMakePhoneNumFrame::s_Class},
    {"RaCGamePhoneEditBox", &RaCGamePhoneEditBox::s_Class},
    {"RaCGameAvatarMakeBDAndBTFrame", &RaCGameAvatarMakeBDAndBTFrame::s_Class},
    {"RaCGameAvatarMakeBirthMonth", &RaCGameAvatarMakeBirthMonth::s_Class},
    {"RaCGameAvatarMakeBirthDay", &RaCGameAvatarMakeBirthDay::s_Class},
    {"RaCGameMonthEditBox", &RaCGameMonthEditBox::s_Class},
    {"RaCGameDayEditBox", &RaCGameDayEditBox::s_Class},
    // The room window with its children, title popup, password box and joiner list.
    {"RaCGameEpisodeJoinerListFrame", &RaCGameEpisodeJoinerListFrame::s_Class},
    {"RaCGameEpisodeRoomCommonFrame", &RaCGameEpisodeRoomCommonFrame::s_Class},
    {"RaCGameEpisodeRoomCreateFrame", &RaCGameEpisodeRoomCreateFrame::s_Class},
    {"RaCGameEpisodeRoomInfoFrame", &RaCGameEpisodeRoomInfoFrame::s_Class},
    {"RaCGameEpisodeRoomNamePopupFrame", &RaCGameEpisodeRoomNamePopupFrame::s_Class},
    {"RaCGameSecretEditBox", &RaCGameSecretEditBox::s_Class},
    {"RaCGameMainMenuFrame", &RaCGameMainMenuFrame::s_Class},
    // The confirm box.
    {"RaCGameError2Frame", &RaCGameError2Frame::s_Class},
    // The NPC shop window and the NPC dialog window.
    {"RaCGameTradeNPCFrame", &RaCGameTradeNPCFrame::s_Class},
    {"RaCGameNPCDialogFrame", &RaCGameNPCDialogFrame::s_Class},
    // The chat bodies.
    {"RaCMPD_chat_body_common", &RaCMPD_chat_body_common::s_Class},
    {"RaCMPD_chat_up_body", &RaCMPD_chat_up_body::s_Class},
    {"RaCMPD_chat_line6_body", &RaCMPD_chat_line6_body::s_Class},
    {"RaCMPD_chat_line9_body", &RaCMPD_chat_line9_body::s_Class},
    {"RaCMPD_chat_line12_body", &RaCMPD_chat_line12_body::s_Class},
    {"RaCMPD_chat_insert_body", &RaCMPD_chat_insert_body::s_Class},
    {"RaCMPD_chat_radio_body", &RaCMPD_chat_radio_body::s_Class},
    {"RaCMPD_chat2_body", &RaCMPD_chat2_body::s_Class},
    // The appearance step and the final check of character creation.
    {"RaCGameAvatarMakePartsFrame", &RaCGameAvatarMakePartsFrame::s_Class},
    {"RaCGameAvatarMakeReconFrame", &RaCGameAvatarMakeReconFrame::s_Class},
    {"RaCGameAvatarMakeAllOK", &RaCGameAvatarMakeAllOK::s_Class},
    {"RaCGameAvatarMakeLeftButton", &RaCGameAvatarMakeLeftButton::s_Class},
    {"RaCGameAvatarMakeRightButton", &RaCGameAvatarMakeRightButton::s_Class},
    // The ante-room's frames and the lobby's user list frame.
    {"RaCGameEpisodeAnteRoomReadyBodyFrame", &RaCGameEpisodeAnteRoomReadyBodyFrame::s_Class},
    {"RaCGameEpisodeAnteRoomTeamBodyFrame", &RaCGameEpisodeAnteRoomTeamBodyFrame::s_Class},
    {"RaCGameEpisodeUserListFrame", &RaCGameEpisodeUserListFrame::s_Class},
    {"RaCGameAnteroomInviteFrame", &RaCGameAnteroomInviteFrame::s_Class},
    {"RaCGameAnteroomReplyFrame", &RaCGameAnteroomReplyFrame::s_Class},
    {"RaCGameEpisodeLobbyHighScoreFrame", &RaCGameEpisodeLobbyHighScoreFrame::s_Class},
    {"RaCHighScoreList", &RaCHighScoreList::s_Class},
    {"RaCGlintItemShopGlintHandleList", &RaCGlintItemShopGlintHandleList::s_Class},
    {"RaCGlintItemShopPurchaseList", &RaCGlintItemShopPurchaseList::s_Class},
    {"RaCGlintItemShopUsingItemList", &RaCGlintItemShopUsingItemList::s_Class},
    {"RaCGlintItemShopTakePresentList", &RaCGlintItemShopTakePresentList::s_Class},
    {"RaCGameInvenFrame", &RaCGameInvenFrame::s_Class},
    {"RaCGameInvenMenuFrame", &RaCGameInvenMenuFrame::s_Class},
    {"RaCGameCrystalMenuFrame", &RaCGameCrystalMenuFrame::s_Class},
    // The episode-clear screens.
    {"RaCEpisodeClearResult", &RaCEpisodeClearResult::s_Class},
    {"RaCEpisodeClearMyStats", &RaCEpisodeClearMyStats::s_Class},
    {"RaCEpisodeClearQuestItem", &RaCEpisodeClearQuestItem::s_Class},
    {"RaCEpisodeClearOkFrame", &RaCEpisodeClearOkFrame::s_Class},
    {"RaCEpisodeClearMyAvatarFrame", &RaCEpisodeClearMyAvatarFrame::s_Class},
    {"RaCEpisodeTopRankFrame", &RaCEpisodeTopRankFrame::s_Class},
    {"RaCRaceEpisodeEntryList", &RaCRaceEpisodeEntryList::s_Class},
    {"RaCContestEpisodeEntryListFrame", &RaCContestEpisodeEntryListFrame::s_Class},
    {"RaCContestEpisodeItemList", &RaCContestEpisodeItemList::s_Class},
    {"RaCContestEpisodeScoreFrame", &RaCContestEpisodeScoreFrame::s_Class},
    // The phone page's friend and memo windows.
    {"RaCGameAddDenyFrame", &RaCGameAddDenyFrame::s_Class},
    {"RaCNewFriendText", &RaCNewFriendText::s_Class},
    {"RaCGameNewFriendFrame", &RaCGameNewFriendFrame::s_Class},
    {"RaCGameRecvMemoFrame", &RaCGameRecvMemoFrame::s_Class},
    {"RaCGameSendMemoFrame", &RaCGameSendMemoFrame::s_Class},
    {"RaCSendMemoText", &RaCSendMemoText::s_Class},
    // The phone window, its call list and the list popups.
    {"RaCGamePhoneFrame", &RaCGamePhoneFrame::s_Class},
    {"RaCCallList", &RaCCallList::s_Class},
    {"RaCGamePhoneCallPopUp", &RaCGamePhoneCallPopUp::s_Class},
    {"RaCGamePhoneMemoPopUp", &RaCGamePhoneMemoPopUp::s_Class},
    {"RaCGamePhoneBudiPopUp", &RaCGamePhoneBudiPopUp::s_Class},
    {"RaCGamePhoneDenyPopUp", &RaCGamePhoneDenyPopUp::s_Class},
    // The club window, its member list and popup, the invite and create frames.
    {"RaCGameClubFrame", &RaCGameClubFrame::s_Class},
    {"RaCClubMemberList", &RaCClubMemberList::s_Class},
    {"RaCGameClubPopUp", &RaCGameClubPopUp::s_Class},
    {"RaCGameClubInviteFrame", &RaCGameClubInviteFrame::s_Class},
    {"RaCGameClubCreateFrame", &RaCGameClubCreateFrame::s_Class},
    // The club board, its article list, the read and the write frames.
    {"RaCGameClubBBSFrame", &RaCGameClubBBSFrame::s_Class},
    {"RaCGameClubBBSList", &RaCGameClubBBSList::s_Class},
    {"RaCGameClubBBSReadFrame", &RaCGameClubBBSReadFrame::s_Class},
    {"RaCGameClubBBSWriteFrame", &RaCGameClubBBSWriteFrame::s_Class},
    {"RaCGameAuctionMainFrame", &RaCGameAuctionMainFrame::s_Class},
    {"RaCGameAuctionGoodsList", &RaCGameAuctionGoodsList::s_Class},
    {"RaCGameAuctionActionFrame", &RaCGameAuctionActionFrame::s_Class},
    {"RaCGameAuctionBid", &RaCGameAuctionBid::s_Class},
    {"RaCGameAuctionSale", &RaCGameAuctionSale::s_Class},
    {"RaCGameAuctionPeriodPopup", &RaCGameAuctionPeriodPopup::s_Class},
    {"RaCGameAuctionPriceEditBox", &RaCGameAuctionPriceEditBox::s_Class},
    // The NPC buy and sell windows and the skill tooltip with its requirement part.
    {"RaCGameNPCItemBuyFrame", &RaCGameNPCItemBuyFrame::s_Class},
    {"RaCGameNPCItemSellFrame", &RaCGameNPCItemSellFrame::s_Class},
    {"RaCGameSkillItemDescFrame", &RaCGameSkillItemDescFrame::s_Class},
    {"RaCGameSkillDescRequireNextLvFrame", &RaCGameSkillDescRequireNextLvFrame::s_Class},
    // The trade cart beside them and the crystal window.
    {"RaCGameTradeCartFrame", &RaCGameTradeCartFrame::s_Class},
    {"RaCGameCrystalFrame", &RaCGameCrystalFrame::s_Class},
    // The reinforce-stone window.
    {"RaCGameWeaponFrame", &RaCGameWeaponFrame::s_Class},
    // The locker, its select dialog and the item slot machine.
    {"RaCGameLockerFrame", &RaCGameLockerFrame::s_Class},
    {"RaCGameLockerSelectFrame", &RaCGameLockerSelectFrame::s_Class},
    {"RaCGameDanceItemFrame", &RaCGameDanceItemFrame::s_Class},
    // The event coupon window with its list, and the hair shop with its popup.
    {"RaCGameNPCCouponFrame", &RaCGameNPCCouponFrame::s_Class},
    {"ListCoupon", &ListCoupon::s_Class},
    {"RaCGameHairShopFrame", &RaCGameHairShopFrame::s_Class},
    {"RaCGameHairShopPopupFrame", &RaCGameHairShopPopupFrame::s_Class},
    // The death frame and the school exit frame.
    {"RaCGameAvatarDieFrame", &RaCGameAvatarDieFrame::s_Class},
    {"RaCGameSchoolExitFrame", &RaCGameSchoolExitFrame::s_Class},
    {"RaCGlintItemShopMainFrame", &RaCGlintItemShopMainFrame::s_Class},
    {"RaCGlintItemShopErrorFrame", &RaCGlintItemShopErrorFrame::s_Class},
    {"RaCGlintItemShopItemDesc", &RaCGlintItemShopItemDesc::s_Class},
    // The player trade window.
    {"RaCGameAvatarItemTradeFrame", &RaCGameAvatarItemTradeFrame::s_Class},
    // The premium shop's purchase, present and tease dialogs with their panels.
    {"RaCGlintItemShopSetupLarge", &RaCGlintItemShopSetupLarge::s_Class},
    {"RaCGlintItemShopSetupSmall", &RaCGlintItemShopSetupSmall::s_Class},
    {"RaCGlintItemShopSetupSmallMessage", &RaCGlintItemShopSetupSmallMessage::s_Class},
    {"RaCGlintItemShopSetupSmallRequest", &RaCGlintItemShopSetupSmallRequest::s_Class},
    {"RaCGlintItemShopSetupSmallConfirm", &RaCGlintItemShopSetupSmallConfirm::s_Class},
    {"RaCGlintItemShopSetupSmallRadio", &RaCGlintItemShopSetupSmallRadio::s_Class},
    {"RaCGlintItemShopSetupLargeRadio", &RaCGlintItemShopSetupLargeRadio::s_Class},
    // The premium shop's info body and its panels.
    {"RaCGlintItemShopInfoBody", &RaCGlintItemShopInfoBody::s_Class},
    {"RaCGlintItemShopInfoAccount", &RaCGlintItemShopInfoAccount::s_Class},
    {"RaCGlintItemShopInfoGlint", &RaCGlintItemShopInfoGlint::s_Class},
    {"RaCGlintItemShopInfoChargeNotice", &RaCGlintItemShopInfoChargeNotice::s_Class},
    {"RaCGlintItemShopInfoChargeTabBody", &RaCGlintItemShopInfoChargeTabBody::s_Class},
    {"RaCGlintItemShopInfoListBody", &RaCGlintItemShopInfoListBody::s_Class},
    {"RaCGlintItemShopInfoPurchaseResult", &RaCGlintItemShopInfoPurchaseResult::s_Class},
    {"RaCGlintItemShopInfoPresentTabBody", &RaCGlintItemShopInfoPresentTabBody::s_Class},
    // The chat macros' window, the picket button and the picket editor.
    {"RaCChatMacroFrame", &RaCChatMacroFrame::s_Class},
    {"RaCPicketBtnFrame", &RaCPicketBtnFrame::s_Class},
    {"RaCPicketEditFrame", &RaCPicketEditFrame::s_Class},
    // The premium renewal window, the random box result and the booty drop counter.
    {"RaCGameGlintUseReqFrame", &RaCGameGlintUseReqFrame::s_Class},
    {"RaCGameRandomBoxFrame", &RaCGameRandomBoxFrame::s_Class},
    {"RaCGameItemDropCateFrame", &RaCGameItemDropCateFrame::s_Class},
    // The character context menu and the character information popup.
    {"RaCGameCharContextMenu", &RaCGameCharContextMenu::s_Class},
    {"RaCCharInfoPopupFrame", &RaCCharInfoPopupFrame::s_Class},
    // The guide board, the help button and the help browser.
    {"RaCGameGuideBoardFrame", &RaCGameGuideBoardFrame::s_Class},
    {"RaCGameHelpButton", &RaCGameHelpButton::s_Class},
    {"RaCGameHelperBrowser", &RaCGameHelperBrowser::s_Class},
    // The guide character's alarm and its speech frame.
    {"RaCGameAnnaAlarmMsgFrame", &RaCGameAnnaAlarmMsgFrame::s_Class},
    {"RaCGameAnnaAlarmFrame", &RaCGameAnnaAlarmFrame::s_Class},
    {nullptr, nullptr},
};
// clang-format on

// clang-format off
extern const RaRESIZEFRAMEKIND g_RaResizeFrameKinds[] = {
    {RaCBootyBoxFrame::ID, &RaNewElement<RaCBootyBoxFrame>},
    {RaCLoadingFrame::ID, &RaNewElement<RaCLoadingFrame>},
    {RaCLoginBackFrame::ID, &RaNewElement<RaCLoginBackFrame>},
    {RaCScreenFadeFrame::ID, &RaNewElement<RaCScreenFadeFrame>},
    {RaCRankBoard::ID, &RaNewElement<RaCRankBoard>},
    {RaCDynamicHelpFrame::ID, &RaNewElement<RaCDynamicHelpFrame>},
    {RaCNotifyMsgFrame::ID, &RaNewElement<RaCNotifyMsgFrame>},
    {RaCIntroTextFrame::ID, &RaNewElement<RaCIntroTextFrame>},
    {RaCCreditsFrame::ID, &RaNewElement<RaCCreditsFrame>},
    {RaCSkillCoolTimeFrame::ID, &RaNewElement<RaCSkillCoolTimeFrame>},
    {-1, nullptr},
};
// clang-format on
