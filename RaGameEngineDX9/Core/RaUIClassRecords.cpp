/*
 * Lays down a constant table that gives each UI class its base's name and its numeric class id,
 * then has the compiler check it. Rows refer to their bases by name only, so a base may stand
 * later than a class built on it: row 4 names RaCCustomFrame, which is row 131. The bases whose
 * names start with M have no row here. The three helpers after the table read it and hand their
 * verdicts to the static assertions at the end, so a table that breaks a rule stops the build
 * instead of reaching a running game.
 */
#include "RaUIClassRecords.h"

// In registration order. RaCFrameRoot shares its id 0x2080000 with the kit's MFrame and, coming
// first, is what an id lookup of 0x2080000 finds.
constexpr RaUICLASSRECORD g_RaUIClassRecords[RA_UI_CLASS_RECORD_COUNT] = {
    {"RaCFrameCommon", "MFrame", 0},                                       // 1
    {"RaCFrameRoot", "MFrame", 0x2080000},                                 // 2
    {"RaCGameFrameRoot", "RaCFrameRoot", 0x2083200},                       // 3
    {"RaCCharInfoPopupFrame", "RaCCustomFrame", 0x2082310},                // 4
    {"RaCGameAnnaAlarmMsgFrame", "RaCFrameCommon", 0x2086701},             // 5
    {"RaCGameAnnaAlarmFrame", "RaCFrameCommon", 0x2086700},                // 6
    {"RaCGameGlintUseReqFrame", "RaCFrameCommon", 0x2081210},              // 7
    {"RaCGameCharContextMenu", "RaCCustomFrame", 0x2088500},               // 8
    {"RaCGameCommonBackFrame", "RaCFrameCommon", 0x2087108},               // 9
    {"RaCGameDanceItemFrame", "RaCFrameCommon", 0x2085700},                // 10
    {"RaCGameHairShopPopupFrame", "RaCFrameCommon", 0x2086762},            // 11
    {"RaCGameHairShopFrame", "RaCFrameCommon", 0x2086750},                 // 12
    {"RaCGameItemDropCateFrame", "RaCFrameCommon", 0x2087700},             // 13
    {"RaCGameMainMenuFrame", "RaCFrameCommon", 0x2085400},                 // 14
    {"RaCPicketEditFrame", "RaCCustomFrame", 0x2081280},                   // 15
    {"RaCPicketBtnFrame", "RaCCustomFrame", 0x2081270},                    // 16
    {"RaCTitleNameFrame", "RaCFrameCommon", 0x2087072},                    // 17
    {"RaCRenderButton", "MButton", 0x2023621},                             // 18
    {"RaCRenderGlintProductIcon", "MStatic", 0x2083204},                   // 19
    {"RaCRenderDanceMachine", "MStatic", 0x2013205},                       // 20
    {"RaCRenderEnvIcon", "MStatic", 0x2083203},                            // 21
    {"RaCRenderEpisodeClearAvatar", "MStatic", 0x2013201},                 // 22
    {"RaCRenderInvenAvatar", "MStatic", 0x2013200},                        // 23
    {"RaCRenderItemDesc", "MStatic", 0x2083622},                           // 24
    {"RaCRenderMinimap", "MStatic", 0x2083401},                            // 25
    {"RaCRenderSchoolEmblem", "MStatic", 0x2013202},                       // 26
    {"RaCRenderStatic", "MStatic", 0x2083620},                             // 27
    {"RaCMPD_chat_body_common", "RaCFrameCommon", 0},                      // 28
    {"RaCMPD_chat_up_body", "RaCMPD_chat_body_common", 0x2087049},         // 29
    {"RaCMPD_chat_line6_body", "RaCMPD_chat_body_common", 0x2084300},      // 30
    {"RaCMPD_chat_line9_body", "RaCMPD_chat_body_common", 0x2084400},      // 31
    {"RaCMPD_chat_line12_body", "RaCMPD_chat_body_common", 0x2084500},     // 32
    {"RaCMPD_chat_insert_body", "RaCFrameCommon", 0x2084600},              // 33
    {"RaCMPD_chat_radio_body", "RaCFrameCommon", 0x2087024},               // 34
    {"RaCMPD_chat2_body", "RaCFrameCommon", 0x2084700},                    // 35
    {"RaCChatMacroFrame", "RaCFrameCommon", 0x2081250},                    // 36
    {"ListCoupon", "MListBox", 0x2076360},                                 // 37
    {"RaCGameNPCCouponFrame", "RaCFrameCommon", 0x2086350},                // 38
    {"RaCGameNPCDialogFrame", "RaCFrameCommon", 0x2086800},                // 39
    {"RaCGameAvatarItemTradeFrame", "RaCFrameCommon", 0x2087059},          // 40
    {"RaCGameCrystalFrame", "RaCFrameCommon", 0x2087062},                  // 41
    {"RaCGameNPCItemBuyFrame", "RaCFrameCommon", 0x2087058},               // 42
    {"RaCGameNPCItemSellFrame", "RaCFrameCommon", 0x2085300},              // 43
    {"RaCGameTradeCartFrame", "RaCFrameCommon", 0x2087057},                // 44
    {"RaCGameTradeNPCFrame", "RaCFrameCommon", 0x2087060},                 // 45
    {"RaCGameWeaponFrame", "RaCFrameCommon", 0x2087061},                   // 46
    {"RaCGameAnnaWarning", "RaCFrameCommon", 0x2087096},                   // 47
    {"RaCGameAvatarInfo", "RaCFrameCommon", 0x2087089},                    // 48
    {"RaCGameAvatarMakeMenuFrame", "RaCFrameCommon", 0x2087900},           // 49
    {"RaCGameContinueFrame", "RaCFrameCommon", 0x2087088},                 // 50
    {"RaCGameLoginAnna", "RaCFrameCommon", 0x2087087},                     // 51
    {"RaCGameLoginFrame", "RaCFrameCommon", 0x2086600},                    // 52
    {"RaCGameLoginWarning", "RaCFrameCommon", 0x2087093},                  // 53
    {"RaCGameAvatarDieFrame", "RaCFrameCommon", 0x2087048},                // 54
    {"RaCGameSchoolExitFrame", "RaCFrameCommon", 0x2087300},               // 55
    {"RaCGameAvatarMakeBDAndBTFrame", "RaCFrameCommon", 0x2089500},        // 56
    {"RaCGameAvatarMakeBirthMonth", "RaCFrameCommon", 0x2087038},          // 57
    {"RaCGameAvatarMakeBirthDay", "RaCFrameCommon", 0x2087037},            // 58
    {"RaCGameAvatarMakeNameFrame", "RaCFrameCommon", 0x2089600},           // 59
    {"RaCGameAvatarMakePartsFrame", "RaCFrameCommon", 0x2089400},          // 60
    {"RaCGameAvatarMakePhoneNumFrame", "RaCFrameCommon", 0x2089700},       // 61
    {"RaCGameAvatarMakeReconFrame", "RaCFrameCommon", 0x2089800},          // 62
    {"RaCGameAvatarMakeRightButton", "RaCFrameCommon", 0x2087091},         // 63
    {"RaCGameAvatarMakeLeftButton", "RaCFrameCommon", 0x2087090},          // 64
    {"RaCGameAvatarMakeAllOK", "RaCFrameCommon", 0x2087092},               // 65
    {"RaCGameAvatarMakeSelectSchoolFrame", "RaCFrameCommon", 0x2087800},   // 66
    {"RaCGameAvatarMakeSelectWorldList", "MListBox", 0x2073054},           // 67
    {"RaCGameAvatarMakeSelectWorldFrame", "RaCFrameCommon", 0x2088700},    // 68
    {"RaCGameDayEditBox", "MEditBox", 0x2063302},                          // 69
    {"RaCGameMonthEditBox", "MEditBox", 0x2063301},                        // 70
    {"RaCGameCreateNameEditBox", "MEditBox", 0x2063303},                   // 71
    {"RaCGameIntro", "RaCFrameCommon", 0x2087109},                         // 72
    {"RaCGamePhoneEditBox", "MEditBox", 0x2063300},                        // 73
    {"RaCGameAvatarStatusCharacterFrame", "RaCFrameCommon", 0x2081110},    // 74
    {"RaCGameAvatarStatusFrame", "RaCFrameCommon", 0x2088200},             // 75
    {"RaCGradeConditionResultList", "MListBox", 0x2073057},                // 76
    {"RaCGameAvatarStatusGradeConfirmFrame", "RaCFrameCommon", 0x2087035}, // 77
    {"RaCGradeConditionList", "MListBox", 0x2073056},                      // 78
    {"RaCGameAvatarStatusGradeFrame", "RaCFrameCommon", 0x2088300},        // 79
    {"RaCNicknameList", "MListBox", 0x2073059},                            // 80
    {"RaCGameAvatarStatusNicknameFrame", "RaCFrameCommon", 0x2087022},     // 81
    {"RaCGameAvatarStatusSkillFrame", "RaCFrameCommon", 0x2081120},        // 82
    {"RaCGameError1Frame", "RaCFrameCommon", 0x2089100},                   // 83
    {"RaCGameError2Frame", "RaCFrameCommon", 0x2089200},                   // 84
    {"RaCGameError3Frame", "RaCFrameCommon", 0x2087053},                   // 85
    {"RaCGameLoginError1Frame", "RaCFrameCommon", 0x2087000},              // 86
    {"RaCGameLoginError2Frame", "RaCFrameCommon", 0x2085200},              // 87
    {"RaCGameOptionFrame", "RaCFrameCommon", 0x2088900},                   // 88
    {"RaCGameAddDenyFrame", "RaCFrameCommon", 0x2087014},                  // 89
    {"RaCNewFriendText", "MEditBox", 0x2063306},                           // 90
    {"RaCGameNewFriendFrame", "RaCFrameCommon", 0x2087015},                // 91
    {"RaCGamePhoneBudiPopUp", "RaCFrameCommon", 0x2087020},                // 92
    {"RaCGamePhoneCallPopUp", "RaCFrameCommon", 0x2087018},                // 93
    {"RaCGamePhoneDenyPopUp", "RaCFrameCommon", 0x2087021},                // 94
    {"RaCCallList", "MListBox", 0x2073154},                                // 95
    {"RaCGamePhoneFrame", "RaCFrameCommon", 0x2087010},                    // 96
    {"RaCGamePhoneMemoPopUp", "RaCFrameCommon", 0x2087019},                // 97
    {"RaCGameRecvMemoFrame", "RaCFrameCommon", 0x2087017},                 // 98
    {"RaCSendMemoText", "MEditBox", 0x2063305},                            // 99
    {"RaCGameSendMemoFrame", "RaCFrameCommon", 0x2087016},                 // 100
    {"RaCGameBeItemDescFrame", "RaCFrameCommon", 0x2087039},               // 101
    {"RaCGameBeitemReinStoneDescFrame", "RaCCustomToolTip", 0x2081230},    // 102
    {"RaCGameItem1stStatusDescFrame", "RaCCustomToolTip", 0x2081170},      // 103
    {"RaCGameItem2ndStatusDescFrame", "RaCCustomToolTip", 0x2081160},      // 104
    {"RaCGameItemCommonStatusDescFrame", "RaCCustomToolTip", 0x2081150},   // 105
    {"RaCGameItemDescFrame", "RaCCustomToolTip", 0x2089300},               // 106
    {"RaCGameItemEffectDescFrame", "RaCCustomToolTip", 0x2081240},         // 107
    {"RaCGameItemRageDescFrame", "RaCCustomToolTip", 0x2081180},           // 108
    {"RaCGameItemReinstoneDescFrame", "RaCCustomToolTip", 0x2081190},      // 109
    {"RaCGameItemRemainTimeDescFrame", "RaCCustomToolTip", 0x2081220},     // 110
    {"RaCGameOtherItemDescFrame", "RaCFrameCommon", 0x2087040},            // 111
    {"RaCGameRemainTimeFrame", "RaCFrameCommon", 0x2087107},               // 112
    {"RaCGameSkillDescRequireNextLvFrame", "RaCFrameCommon", 0x2081131},   // 113
    {"RaCGameSkillItemDescFrame", "RaCCustomToolTip", 0x2081130},          // 114
    {"RaCGameSpRewardItemDescFrame", "RaCFrameCommon", 0x2087106},         // 115
    {"RaCCoItemCountEditBox", "MEditBox", 0x2063100},                      // 116
    {"RaCGameCoItemCountFrame", "RaCFrameCommon", 0x2086500},              // 117
    {"RaCGameCoitemCountPopupFrame", "RaCFrameCommon", 0x2087041},         // 118
    {"RaCGameMinimapFrame", "RaCFrameCommon", 0x2087029},                  // 119
    {"RaCGameUguBody", "RaCFrameCommon", 0x2087046},                       // 120
    {"RaCGameRandomBoxFrame", "RaCFrameCommon", 0x2087050},                // 121
    {"RaCGameCrystalMenuFrame", "RaCFrameCommon", 0x2087056},              // 122
    {"RaCGameInvenFrame", "RaCFrameCommon", 0x2083900},                    // 123
    {"RaCGameInvenMenuFrame", "RaCFrameCommon", 0x2087055},                // 124
    {"RaCAnteRoomWaiterList", "MListBox", 0x2073053},                      // 125
    {"RaCGameEpisodeLobbyList", "MListBox", 0x2073052},                    // 126
    {"RaCGameUserList", "MListBox", 0x2073055},                            // 127
    {"RaCLobbyBudiList", "MListBox", 0x2073159},                           // 128
    {"RaCLobbyClubList", "MListBox", 0x2073160},                           // 129
    {"RaCCustomEditBox", "MEditBox", 0x2060900},                           // 130
    {"RaCCustomFrame", "RaCFrameCommon", 0x2080900},                       // 131
    {"RaCCustomListBox", "MListBox", 0x2070900},                           // 132
    {"RaCCustomTRLView", "MStatic", 0x2010800},                            // 133
    {"RaCCustomTexImage", "MStatic", 0x2010700},                           // 134
    {"RaCCustomToolTip", "RaCCustomFrame", 0},                             // 135
    {"RaCDefaultToolTip", "RaCCustomToolTip", 0},                          // 136
    {"RaCDefaultToolTip_10x1", "RaCCustomToolTip", 0x2080910},             // 137
    {"RaCDefaultToolTip_10x2", "RaCCustomToolTip", 0x2080912},             // 138
    {"RaCDefaultToolTip_12x1", "RaCCustomToolTip", 0x2080911},             // 139
    {"RaCDefaultToolTip_12x2", "RaCCustomToolTip", 0x2080913},             // 140
    {"RaCDefaultToolTip_14x1", "RaCCustomToolTip", 0x2080914},             // 141
    {"RaCDefaultToolTip_14x2", "RaCCustomToolTip", 0x2080915},             // 142
    {"RaCGameGuideBoardFrame", "RaCFrameCommon", 0x2086900},               // 143
    {"RaCGameAvailableEpisodeFrame", "RaCFrameCommon", 0x2088800},         // 144
    {"RaCGameEpisodeLobbyFrame", "RaCFrameCommon", 0x2087034},             // 145
    {"RaCHighScoreList", "MListBox", 0x2073061},                           // 146
    {"RaCGameEpisodeLobbyHighScoreFrame", "RaCFrameCommon", 0x2087001},    // 147
    {"RaCGameEpisodeJoinerListFrame", "RaCFrameCommon", 0x2087086},        // 148
    {"RaCGameEpisodeRoomCommonFrame", "RaCFrameCommon", 0x2085600},        // 149
    {"RaCGameEpisodeRoomCreateFrame", "RaCFrameCommon", 0x2087030},        // 150
    {"RaCGameEpisodeRoomInfoFrame", "RaCFrameCommon", 0x2087031},          // 151
    {"RaCGameEpisodeRoomNamePopupFrame", "RaCFrameCommon", 0x2087032},     // 152
    {"RaCGameSecretEditBox", "MEditBox", 0x2063309},                       // 153
    {"RaCGameEpisodeUserList", "RaCCustomFrame", 0x2085500},               // 154
    {"RaCGameUserListControlFrameBody1", "RaCFrameCommon", 0x2085540},     // 155
    {"RaCGameUserListControlFrameBody2", "RaCFrameCommon", 0x2085541},     // 156
    {"RaCGameUserListControlFrameBody3", "RaCFrameCommon", 0x2085542},     // 157
    {"RaCGameUserListControlFrameBody4", "RaCFrameCommon", 0x2085543},     // 158
    {"RaCGameUserListControlFrameBody5", "RaCFrameCommon", 0x2085544},     // 159
    {"RaCGameUserListControlFrameBody6", "RaCFrameCommon", 0x2085545},     // 160
    {"RaCGameUserListControlFrameBody7", "RaCFrameCommon", 0x2085546},     // 161
    {"RaCGameUserListControlFrameBody8", "RaCFrameCommon", 0x2085547},     // 162
    {"RaCEpisodeClearMyAvatarFrame", "RaCFrameCommon", 0x2087082},         // 163
    {"RaCEpisodeClearOkFrame", "RaCFrameCommon", 0x2087079},               // 164
    {"RaCEpisodeTopRankFrame", "RaCFrameCommon", 0x2087069},               // 165
    {"RaCRaceEpisodeEntryList", "MListBox", 0x2073152},                    // 166
    {"RaCContestEpisodeEntryListFrame", "RaCFrameCommon", 0x2087083},      // 167
    {"RaCContestEpisodeItemList", "RaCFrameCommon", 0x2087084},            // 168
    {"RaCContestEpisodeScoreFrame", "RaCFrameCommon", 0x2087045},          // 169
    {"RaCEpisodeClearMyStats", "RaCFrameCommon", 0x2088503},               // 170
    {"RaCEpisodeClearQuestItem", "RaCFrameCommon", 0x2088502},             // 171
    {"RaCEpisodeClearResult", "RaCFrameCommon", 0x2088501},                // 172
    {"RaCGameEpisodeAnteRoomReadyBodyFrame", "RaCFrameCommon", 0x2087033}, // 173
    {"RaCGameEpisodeAnteRoomTeamBodyFrame", "RaCFrameCommon", 0x2088506},  // 174
    {"RaCGameAnteroomInviteFrame", "RaCFrameCommon", 0x2081200},           // 175
    {"RaCGameAnteroomReplyFrame", "RaCFrameCommon", 0x2087036},            // 176
    {"RaCGameEpisodeUserListFrame", "RaCFrameCommon", 0x2088504},          // 177
    {"RaCGameClubCreateFrame", "RaCFrameCommon", 0x2087065},               // 178
    {"RaCClubMemberList", "MListBox", 0x2073062},                          // 179
    {"RaCGameClubFrame", "RaCFrameCommon", 0x2087063},                     // 180
    {"RaCGameClubInviteFrame", "RaCFrameCommon", 0x2087064},               // 181
    {"RaCGameClubPopUp", "RaCFrameCommon", 0x2087085},                     // 182
    {"RaCGameClubBBSFrame", "RaCFrameCommon", 0x2087066},                  // 183
    {"RaCGameClubBBSList", "MListBox", 0x2073153},                         // 184
    {"RaCGameClubBBSReadFrame", "RaCFrameCommon", 0x2087067},              // 185
    {"RaCGameClubBBSWriteFrame", "RaCFrameCommon", 0x2087068},             // 186
    {"RaCAlmMsgT1Frame", "RaCCustomFrame", 0x2087097},                     // 187
    {"RaCAlmMsgT2Frame", "RaCCustomFrame", 0x2087098},                     // 188
    {"RaCAlmMsgT3Frame", "RaCCustomFrame", 0x2087099},                     // 189
    {"RaCAlmMsgBtnFrame", "RaCCustomFrame", 0x2087100},                    // 190
    {"RaCAlmMsgT4Frame", "RaCCustomFrame", 0x2087101},                     // 191
    {"RaCGlintItemShopErrorFrame", "RaCFrameCommon", 0x2087227},           // 192
    {"RaCGlintItemShopInfoBody", "RaCFrameCommon", 0x2087130},             // 193
    {"RaCGlintItemShopItemDesc", "RaCFrameCommon", 0x2087120},             // 194
    {"RaCGlintItemShopMainFrame", "RaCFrameCommon", 0x2087110},            // 195
    {"RaCGlintItemShopInfoAccount", "RaCFrameCommon", 0x2087140},          // 196
    {"RaCGlintItemShopInfoGlint", "RaCFrameCommon", 0x2087150},            // 197
    {"RaCGlintItemShopInfoChargeNotice", "RaCFrameCommon", 0x2087170},     // 198
    {"RaCGlintItemShopInfoChargeTabBody", "RaCFrameCommon", 0x2087180},    // 199
    {"RaCGlintItemShopInfoListBody", "RaCFrameCommon", 0x2087190},         // 200
    {"RaCGlintItemShopInfoPurchaseResult", "RaCFrameCommon", 0x2087160},   // 201
    {"RaCGlintItemShopInfoPresentTabBody", "RaCFrameCommon", 0x2087200},   // 202
    {"RaCGlintItemShopGlintHandleList", "MListBox", 0x2073155},            // 203
    {"RaCGlintItemShopPurchaseList", "MListBox", 0x2073156},               // 204
    {"RaCGlintItemShopTakePresentList", "MListBox", 0x2073158},            // 205
    {"RaCGlintItemShopUsingItemList", "MListBox", 0x2073157},              // 206
    {"RaCGlintItemShopSetupLarge", "RaCFrameCommon", 0x2087220},           // 207
    {"RaCGlintItemShopSetupLargeRadio", "RaCFrameCommon", 0x2087226},      // 208
    {"RaCGlintItemShopSetupSmall", "RaCFrameCommon", 0x2087221},           // 209
    {"RaCGlintItemShopSetupSmallConfirm", "RaCFrameCommon", 0x2087224},    // 210
    {"RaCGlintItemShopSetupSmallMessage", "RaCFrameCommon", 0x2087222},    // 211
    {"RaCGlintItemShopSetupSmallRadio", "RaCFrameCommon", 0x2087225},      // 212
    {"RaCGlintItemShopSetupSmallRequest", "RaCFrameCommon", 0x2087223},    // 213
    {"RaCGameHelpButton", "RaCFrameCommon", 0x2087210},                    // 214
    {"RaCGameHelperBrowser", "RaCFrameCommon", 0x2087500},                 // 215
    {"RaCQuestList", "MListBox", 0x2073058},                               // 216
    {"RaCGameQuestInfoFrame", "RaCFrameCommon", 0x2082330},                // 217
    {"RaCGameAuctionActionFrame", "RaCFrameCommon", 0x2086010},            // 218
    {"RaCGameAuctionGoodsList", "MListBox", 0x2074100},                    // 219
    {"RaCGameAuctionMainFrame", "RaCFrameCommon", 0x2086000},              // 220
    {"RaCGameAuctionPeriodPopup", "RaCFrameCommon", 0x2086030},            // 221
    {"RaCGameAuctionBid", "RaCFrameCommon", 0x2086120},                    // 222
    {"RaCGameAuctionPriceEditBox", "MEditBox", 0x206330A},                 // 223
    {"RaCGameAuctionSale", "RaCFrameCommon", 0x2086020},                   // 224
    {"RaCGameLockerFrame", "RaCFrameCommon", 0x2085850},                   // 225
    {"RaCGameLockerSelectFrame", "RaCFrameCommon", 0x2085800},             // 226
};

namespace
{
// Counts the rows whose id is 0: RaCFrameCommon, RaCMPD_chat_body_common, RaCCustomToolTip and
// RaCDefaultToolTip. The other two helpers skip such rows, so this count is what notices an id
// left at 0 by mistake. It also guards the table's length. If RA_UI_CLASS_RECORD_COUNT were raised
// to 227 without a new row, the language would fill the last element with zeros, and the count
// would come to 5. A constant that is too small fails earlier, because the initialiser then has
// more rows than the array.
constexpr int CountWithoutID()
{
    int count = 0;
    // The loop runs over the whole array, including elements that have no written row, and this is
    // why a gap at the end shows up in the count. The conditional turns the comparison into 1 or
    // 0, so the sum is the number of matches.
    for (const RaUICLASSRECORD &record : g_RaUIClassRecords)
        count += record.dwClassID == 0 ? 1 : 0;
    // Returns the number rather than a yes or no, which leaves the expected figure in the
    // assertion, where it is changed together with the table.
    return count;
}

// Compares the id of each row with those of the rows after it and fails at the first pair that
// matches. With two equal ids, a lookup that stops at the first match could never reach the later
// class. Only ids inside this table are compared: the 0x2080000 that RaCFrameRoot shares with a
// class of the kit passes, because that class has no row. Class names are not compared either, so
// a row copied with a new id but its old name would go through.
constexpr bool IDsUnique()
{
    // With 226 rows the two loops make 226 * 225 / 2 = 25425 comparisons, all during compilation
    // when called from the assertion. The work grows with the square of the table: twice the rows
    // would need about four times as many.
    for (int i = 0; i < RA_UI_CLASS_RECORD_COUNT; ++i)
    {
        // Starting one past i keeps a row from being compared with itself, which would match at
        // once, and visits each pair a single time. When i is the last index, 225, j starts at 226
        // and the inner loop does not run, so no element beyond the array is read.
        for (int j = i + 1; j < RA_UI_CLASS_RECORD_COUNT; ++j)
        {
            // An id of 0 means that the row has none, and several rows may share it. Without this
            // test, row 1 (RaCFrameCommon) and row 28 (RaCMPD_chat_body_common) would already
            // count as a clash, at i = 0 and j = 27. Testing row i is enough: once its id is known
            // not to be 0, a row j with the id 0 cannot equal it. Neighbouring ids are no clash,
            // as with 0x2087225 and 0x2087226 of the two shop radio frames, since the full value
            // is compared.
            if (g_RaUIClassRecords[i].dwClassID != 0 &&
                g_RaUIClassRecords[i].dwClassID == g_RaUIClassRecords[j].dwClassID)
                return false;
        }
    }
    // Reached only after all pairs have been compared. A table with no ids, or with a single one,
    // would pass as well, so this result says nothing about how many rows carry an id.
    return true;
}

// Checks that each id present has 0x02 as its highest byte. That is the only part of an id the
// rows have in common. The digits after it vary with the base: the MListBox rows have ids from
// 0x2070000 up and the MEditBox rows from 0x2060000 up, but the MStatic rows are split between
// 0x201 and 0x208 beginnings. So the base cannot be told from the id in general, and this check
// does not try to match the two.
constexpr bool ControlIDs()
{
    for (const RaUICLASSRECORD &record : g_RaUIClassRecords)
    {
        // The shift binds tighter than the comparison, so the top byte is taken first: 0x2083200
        // is 0x02083200 in 32 bits and gives 0x02. The test catches a digit too many or too few.
        // 0x20832000 gives 0x20 and 0x208320 gives 0x00, and both are refused. A wrong digit among
        // the lower six passes here and is noticed only if it happens to hit another row's id.
        // Rows with the id 0 have to be let through first, as their top byte is 0x00.
        if (record.dwClassID != 0 && record.dwClassID >> 24 != 0x02)
            return false;
    }
    // One bad row is enough to fail, and the result does not say which. When the assertion fires,
    // look first at the rows edited last.
    return true;
}
} // namespace

// The figure has to follow the table. Adding a class with the id 0 makes it 5, and giving one of
// the present four an id makes it 3; either way the build stops until the number here is changed
// on purpose. Since it is only a count, two edits that cancel out, one row gaining an id while
// another loses its own, still pass.
static_assert(CountWithoutID() == 4, "four records serve only as bases");
// Row order has no influence on this check, but it does on a search by id or by position. A new
// class is best given an unused id and a row whose place does not shift the others, with
// RA_UI_CLASS_RECORD_COUNT raised by one in the same edit and the number in the trailing comment
// carried on.
static_assert(IDsUnique(), "class ids tell the records apart");
// This holds for the rows that have an id. Together the three assertions cover the id column
// completely: a row either is one of the counted zeros, or has an id that starts with 0x02 and
// occurs once. The two name columns are not checked, so a misspelt base name compiles without
// complaint.
static_assert(ControlIDs(), "every class id is a control's");
