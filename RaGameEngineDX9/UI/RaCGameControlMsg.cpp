// RaCGameControl's dispatcher: the engine and server messages that reach the in-game screen through
// the UI manager. Input goes first, then the server messages of a topic to their UI event process,
// the windows' commands to each other, and the moves between the login screen, fields and episodes.
#include "RaCGameControl.h"

#include "RaGameControlMsgs.h"
#include "RaCBootyBoxFrame.h"
#include "RaCEnvDB.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCLoadingFrame.h"
#include "RaCLobbyEventProcess.h"
#include "RaCLocaleString.h"
#include "RaCLoginEventProcess.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCObject.h"
#include "RaCPlayRankingEventProcess.h"
#include "RaCEpisodeResultEventProcess.h"
#include "RaCResizeFrame.h"
#include "RaCScreenFadeFrame.h"
#include "RaCStatBreakdown.h"
#include "RaCSvrRequestSender.h"
#include "RaSTriggerMinimapIcon.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMarker.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaITEMINFO.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUIMessages.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "KoStr.h"
#include "MString.h"
#include "QxCParamNode.h"
#include "QxIGameEngine.h"

#include "Platform/Base/CrtRandom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
using RaGameControlMsgs::Body;
using RaGameControlMsgs::ChatLine;
using RaGameControlMsgs::Wire;

// The prefixes say which call takes a value: ELEMENT_ ids go to FindResizeFrame, DETAIL_ keys to
// GetGameDetail and SetGameDetail, HELP_ pages to ShowGameHelp, and TEXT_ ids to ChatText or the
// locale calls. The ITEM_KIND_ values are compared with the top byte of a hunted item's head,
// which OnMonsterDead unpacks.
enum
{
    TARGET_MONSTER_INFO = -19,
    KIND_ITEM_TAIL = 40,
    ELEMENT_BOOTY_BOX = 2,
    ELEMENT_LOADING = 5,
    ELEMENT_LOGIN_BACK = 6,
    ELEMENT_RANKING = 8,
    ELEMENT_CONTEXT_HELP = 9,
    ELEMENT_NOTICE = 10,
    DETAIL_MY_AVATAR = 0,
    DETAIL_DIALOG_KIND = 7,
    DETAIL_TRADING = 8,
    DETAIL_OBJECT_USES = 9,
    DETAIL_IN_EPISODE = 12,
    DETAIL_KEYS_TAKEN = 14,
    NOTICE_MODE_CLOSED = 3,
    UI_MODE_GLINT_SHOP = 10,
    UI_MODE_AUCTION = 11,
    DIALOG_KIND_SHOP = 3,
    FADE_COLOUR_BLACK = 0xff000000,
    FADE_COLOUR_WHITE = 0xffffffff,
    COLOR_RED = 0xff0000,
    COLOR_DROP_QUEST = 0xff30af6d,
    COLOR_DROP_OTHER = 0xff306f6d,
    TEXT_NO_CLUB = 630,
    TEXT_CLUB_OFFLINE = 629,
    TEXT_PHONE_OFFLINE = 724,
    TEXT_ESCAPE_CANCELLED = 511,
    TEXT_ESCAPE_STOPPED = 513,
    TEXT_HUNT_NO_MORE_DROP = 923,
    TEXT_DROP_ITEM = 955,
    TEXT_DROP_MONEY = 965,
    TEXT_NOTICE_LOBBY = 1527,
    HELP_DEATH = 514,
    HELP_LEAVE_ATS_ODD = 312,
    HELP_LEAVE_ATS_EVEN = 321,
    HELP_DROP = 532,
    ERROR_LINK_CLOSED = 5,
    ERROR_ASK_ESCAPE = 24,
    ESCAPE_ASK_MS = 5000,
    ERROR_ASK_OBJECT_USE = 9,
    WARNING_CONNECT_FAILED = 12,
    EC_HUNT_INVENTORY_FULL = 10069,
    EC_HUNT_NO_MORE_DROP_ITEM = 10070,
    ALARM_HUNT_FULL = 3,
    ALARM_SHOW_MS = 2300,
    // Exclusive bound of the search in OnMinimapMessage, which tries the icon types 0 to 17.
    MINIMAP_ICON_TYPES = 18,
    MINIMAP_PICTURE_SIZE = 256,
    ITEM_NAME_BYTES = 65,
    ITEM_KIND_MONEY = 1,
    ITEM_KIND_BELONGING = 2,
    ITEM_KIND_CONSUMABLE = 3,
    ITEM_KIND_QUEST = 4,
    ITEM_KIND_ENCHANT = 5,
    ITEM_KIND_PREMIUM = 105,
    // In these two zone types an escape request becomes a question to the player; elsewhere
    // OnEscapeMessage refuses it at once.
    ZONE_ESCAPE_ASKS_A = 1,
    ZONE_ESCAPE_ASKS_B = 4,
    ZONE_EPISODE_RANKING = 2
};

// StartFade passes this for both durations of PlayFade.
const float FADE_SECONDS = 0.7f;

// Which process takes a topic's server messages, and what follows.
enum ROUTE_CALL
{
    ROUTE_PROCESS,      // ProcessMessage (value 1)
    ROUTE_MOVIE_END,    // the login process's creation step, then the frame bar
    ROUTE_RESULT_CLOSE, // ProcessMessage, then the result's three windows hidden
    ROUTE_LOBBY         // ProcessMessage, then the control's own lobby steps
};

// One row of the routing table. nProcess indexes m_pProcesses directly, so it must be a PROCESS
// value below PROC_COUNT. A message number should stand in one row, because RouteToProcess keeps
// the last match.
struct ROUTE
{
    int nMsg;
    int nProcess;
    ROUTE_CALL eCall;
};

// clang-format off
const ROUTE s_Routes[] = {
    {RAUI_IN_LOGIN,                 RaCGameControl::PROC_LOGIN,          ROUTE_PROCESS},
    {RAUI_IN_MOVIE_ENDED,           RaCGameControl::PROC_LOGIN,          ROUTE_MOVIE_END},
    {RAUI_IN_NPC_TRADE,             RaCGameControl::PROC_TRADE,          ROUTE_PROCESS},
    {RAUI_IN_AVATAR_TRADE,          RaCGameControl::PROC_TRADE,          ROUTE_PROCESS},
    {RAUI_IN_EPISODE_INFO,          RaCGameControl::PROC_EPISODEROOM,    ROUTE_PROCESS},
    {RAUI_IN_WAIT_ROOM,             RaCGameControl::PROC_EPISODEROOM,    ROUTE_PROCESS},
    {RAUI_IN_EPISODE_RESULT,        RaCGameControl::PROC_EPISODERESULT,  ROUTE_RESULT_CLOSE},
    {RAUI_IN_LOBBY,                 RaCGameControl::PROC_LOBBY,          ROUTE_LOBBY},
    {RAUI_IN_QUEST,                 RaCGameControl::PROC_QUEST,          ROUTE_PROCESS},
    {RAUI_IN_GRADE_UP,              RaCGameControl::PROC_GRADEUP,        ROUTE_PROCESS},
    {RAUI_IN_PLAY_RANKING,          RaCGameControl::PROC_PLAYRANKING,    ROUTE_PROCESS},
    {RAUI_IN_LOBBY_RANKING,         RaCGameControl::PROC_LOBBYRANKING,   ROUTE_PROCESS},
    {RAUI_IN_TITLE,                 RaCGameControl::PROC_TITLE,          ROUTE_PROCESS},
    {RAUI_IN_FRIEND,                RaCGameControl::PROC_FRIEND,         ROUTE_PROCESS},
    {RAUI_IN_PHONE,                 RaCGameControl::PROC_FRIEND,         ROUTE_PROCESS},
    {RAUI_IN_MEMO,                  RaCGameControl::PROC_FRIEND,         ROUTE_PROCESS},
    {RAUI_IN_NAME_CARD,             RaCGameControl::PROC_FRIEND,         ROUTE_PROCESS},
    {RAUI_IN_CLUB,                  RaCGameControl::PROC_CLUB,           ROUTE_PROCESS},
    {RAUI_IN_CRYSTAL,               RaCGameControl::PROC_CRYSTAL,        ROUTE_PROCESS},
    {RAUI_IN_ITEM_SHOP,             RaCGameControl::PROC_GLINTITEMSHOP,  ROUTE_PROCESS},
    {RAUI_IN_AUCTION,               RaCGameControl::PROC_AUCTION,        ROUTE_PROCESS},
    {RAUI_IN_LOCKER,                RaCGameControl::PROC_LOCKER,         ROUTE_PROCESS},
};
// clang-format on

// The refreshes of 223, in order: inventory, main menu, NPC sale, weapon, trade, status.
const int s_ItemWindowRefreshes[] = {RAUI_IN_REFRESH_INVENTORY, RAUI_IN_REFRESH_MAIN_MENU,    RAUI_IN_REFRESH_NPC_SELL,
                                     RAUI_IN_REFRESH_WEAPON,    RAUI_IN_REFRESH_AVATAR_TRADE, RAUI_IN_REFRESH_STATUS};

// The messages whose value 1 is a received wire message: without it they do nothing.
const int s_WireMessages[] = {RAUI_IN_MONSTER_DEAD,        RAUI_IN_LOBBY,         RAUI_IN_ATTRACTION,
                              RAUI_IN_MINIMAP_SUB_DISPLAY, RAUI_IN_ESCAPE,        RAUI_IN_MINIMAP_ICONS,
                              RAUI_IN_OTHER_CHAR_INFO,     RAUI_IN_PLAYER_STATUS, RAUI_IN_PLAYER_HP_LIST,
                              RAUI_IN_DROP_CATEGORY_VALUE};

} // namespace

// The numbers are copied from s_Routes on each call, so the list cannot drift from the table that
// RouteToProcess uses. The array is static: the caller may keep the pointer and must not free it.
// count is written without a test and must not be null.
const int *RaCGameControl::GetRoutedMessages(int *count)
{
    static int numbers[sizeof(s_Routes) / sizeof(s_Routes[0])];
    for (size_t i = 0; i < sizeof(s_Routes) / sizeof(s_Routes[0]); ++i)
        numbers[i] = s_Routes[i].nMsg;
    *count = int(sizeof(s_Routes) / sizeof(s_Routes[0]));
    return numbers;
}

// Passes a message through input handling and then through RouteToProcess, DoWindowCommand,
// DoFlowMessage and DoTextMessage, stopping at the first that claims the number. The base class
// gets it afterwards even when a handler took it, except on the quit path. The answer is 0 on
// every path, so results travel through pointers in the values, as RAUI_IN_QUERY_CHAT_FOCUS does.
DWORD_PTR RaCGameControl::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    // Before a page exists there are no windows to speak to.
    if (!m_pFrameRoot)
    {
        RaCControl::MessageProc(sender, msg, param, value1, value2);
        return 0;
    }
    HandleInputMessage(sender, msg, param, value1, value2);

    // Leaving while the quit fade runs: quit at once and pass nothing on.
    if (msg == RAUI_IN_LOADING_MAXIMUM && m_nFadePurpose == FADE_QUIT)
    {
        // This return comes before DoFlowMessage, so the loading screen's progress is not touched,
        // and before the base class, so the message ends here.
        SendMsg(RECEIVER_ENGINE, RAUI_OUT_QUIT, 0, DWORD_PTR(0), DWORD_PTR(0));
        return 0;
    }
    // Handlers such as OnMonsterDead and OnMinimapMessage read Wire(value1) without testing it, so
    // this list is their null check. A new handler that does the same needs its number in
    // s_WireMessages. RAUI_IN_DROP_CATEGORY_CLEAR is left out because it works without a wire
    // message.
    const bool needsWire =
        std::find(std::begin(s_WireMessages), std::end(s_WireMessages), msg) != std::end(s_WireMessages);
    if (!needsWire || value1)
    {
        // The order matters when a number is known to two handlers: the first one that answers
        // true hides it from the rest. DoTextMessage comes last and its answer is not used.
        if (!RouteToProcess(msg, param, value1) && !DoWindowCommand(msg, param, value1, value2) &&
            !DoFlowMessage(msg, param, value1, value2))
            DoTextMessage(msg, param, value1, value2);
    }
    RaCControl::MessageProc(sender, msg, param, value1, value2);
    return 0;
}

// True means that the number stands in s_Routes, not that something was done. An absent process or
// an empty value 1 still counts as taken, so the later handlers do not see a routed number.
bool RaCGameControl::RouteToProcess(int msg, int param, DWORD_PTR value1)
{
    const ROUTE *route = nullptr;
    for (const ROUTE &row : s_Routes)
        if (row.nMsg == msg)
            route = &row;
    if (!route)
        return false;
    // Null when the control has no such process; the uses below allow for that, and the steps that
    // follow a route run regardless.
    RaCUIEventProcess *process = m_pProcesses[route->nProcess];
    // Handled ahead of the value 1 test, because the creation step is called with whatever value
    // came, even 0. The frame bar message goes out even when there is no login process.
    if (route->eCall == ROUTE_MOVIE_END)
    {
        // The movie's value may be a node rather than a wire message: the login process reads it.
        if (auto *login = dynamic_cast<RaCLoginEventProcess *>(process))
            login->OnCreationStep(param, value1);
        PostMsg(SENDER_UI, RAUI_OUT_FRAME_BAR, 1, DWORD_PTR(1), DWORD_PTR(0));
        return true;
    }
    if (!value1)
        return true;
    // The value is cast without a check of its type, so a sender of a routed number must put an
    // RaCSvrEventBase there.
    if (process)
        process->ProcessMessage(reinterpret_cast<RaCSvrEventBase *>(value1));
    // This runs after the process has read the message, and for whichever message arrives under
    // the result topic, since the id is not looked at here.
    if (route->eCall == ROUTE_RESULT_CLOSE)
    {
        HideFrame("RaCPicketBtnFrame");
        HideFrame("RaCGameHelpButton");
        HideFrame("RaCGameEpisodeUserList");
    }
    else if (route->eCall == ROUTE_LOBBY)
        OnLobbyMessage(value1);
    return true;
}

void RaCGameControl::RefreshFrame(const char *className) const
{
    if (RaCFrameCommon *frame = FindFrame(className))
        frame->BringToFront();
}

void RaCGameControl::SetMode(int mode, bool on)
{
    if (m_pUIModeSwitcher)
        m_pUIModeSwitcher->SetUIMode(mode, on);
}

// A connection is requested while the stored state is 0. The answer of RequestConnectCms is
// stored, so a non-zero answer stops further requests, while a 0 lets the next call try again.
// Without a request sender the state stays 0, which the callers treat as offline.
// RAUI_IN_CMS_LINK_LOST puts the state back to 0 so that the next opening asks anew.
int RaCGameControl::ConnectCommunityLink()
{
    if (GetCMSState() == 0)
    {
        RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
        SetCMSState(sender ? sender->RequestConnectCms() : 0);
    }
    return GetCMSState();
}

// The commands that windows send to each other. A known number answers true even when its window
// is not loaded, so a command for an absent window ends here instead of falling through to
// DoFlowMessage.
bool RaCGameControl::DoWindowCommand(int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case RAUI_IN_REFRESH_INVENTORY:
        RefreshFrame("RaCGameInvenFrame");
        return true;
    case RAUI_IN_STAT_BREAKDOWN:
        if (m_pStatBreakdown)
        {
            // Parameter 0 runs Recompute alone. 1 recomputes the stones and 2 the effects, and
            // both then run RecomputeBase. Other values, such as 3, change nothing but are still
            // taken.
            if (param == 0)
                m_pStatBreakdown->Recompute();
            else if (param == 1 || param == 2)
            {
                if (param == 1)
                    m_pStatBreakdown->RecomputeStones();
                else
                    m_pStatBreakdown->RecomputeEffects();
                m_pStatBreakdown->RecomputeBase();
            }
        }
        return true;
    case RAUI_IN_REFRESH_NPC_SELL:
        RefreshFrame("RaCGameNPCItemSellFrame");
        return true;
    case RAUI_IN_REFRESH_QUEST_INFO:
        RefreshFrame("RaCGameQuestInfoFrame");
        return true;
    case RAUI_IN_REFRESH_WEAPON:
        RefreshFrame("RaCGameWeaponFrame");
        if (IsFrameShown("RaCGameError1Frame"))
            RefreshFrame("RaCGameError1Frame");
        return true;
    case RAUI_IN_REFRESH_AVATAR_TRADE:
        // The bulk refresh of RAUI_IN_REFRESH_ITEM_WINDOWS posts this number whether or not a
        // trade is running, so the window must be loaded, shown and inside a trade before it is
        // redrawn.
        if (FindFrame("RaCGameAvatarItemTradeFrame") && IsFrameShown("RaCGameAvatarItemTradeFrame") &&
            GetGameDetail(DETAIL_TRADING) != 0)
        {
            RefreshFrame("RaCGameAvatarItemTradeFrame");
            RefreshFrame("RaCGameCoItemCountFrame");
        }
        return true;
    case RAUI_IN_REFRESH_MAIN_MENU:
    case RAUI_IN_REFRESH_MAIN_MENU_TOO:
        RefreshFrame("RaCGameMainMenuFrame");
        return true;
    case RAUI_IN_REFRESH_ITEM_WINDOWS:
        // Sent as messages of their own, so that each refresh goes through its own case with that
        // case's guards. The order is the one in s_ItemWindowRefreshes.
        for (int refresh : s_ItemWindowRefreshes)
            PostMsg(SENDER_UI, refresh, 0, DWORD_PTR(0), DWORD_PTR(0));
        return true;
    case RAUI_IN_REFRESH_TRADE_NPC:
        RefreshFrame("RaCGameTradeNPCFrame");
        return true;
    case RAUI_IN_REFRESH_STATUS:
        RefreshFrame("RaCGameAvatarStatusFrame");
        return true;
    case RAUI_IN_MAIN_MENU_PENDING:
        // The value is set before the refresh, so that the redraw already shows it.
        UICallRaCGameMainMenuFrameSetPendingValue(param);
        RefreshFrame("RaCGameMainMenuFrame");
        return true;
    case RAUI_IN_CHAR_CONTEXT_MENU:
        // The message carries no point, so the menu gets the pointer position held by the control.
        UICallRaCGameCharContextMenuOpen(FindFrame("RaCGameCharContextMenu"), param, m_nMouseX, m_nMouseY);
        return true;
    case RAUI_IN_UNLOAD_TRADE:
        UnloadTrade();
        return true;
    case RAUI_IN_UNLOAD_LOBBY:
        UnloadLobby();
        return true;
    case RAUI_IN_LOAD_EPISODE_CLEAR: {
        const RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
        // The common page is loaded first, then one second page: the ranking for team play, else
        // the result. Without an episode manager the result page is taken.
        LoadEpisodeClear(EPISODECLEAR_MPD_COMMON);
        LoadEpisodeClear(episode && episode->IsTeamPlay() ? EPISODECLEAR_MPD_RANKING : EPISODECLEAR_MPD_RESULT);
        return true;
    }
    case RAUI_IN_UNLOAD_EPISODE_CLEAR:
        UnloadEpisodeClear(param);
        return true;
    case RAUI_IN_OPEN_ITEM_SHOP:
        // Opening loads the page, switches the UI mode and sets two game details.
        // RAUI_IN_CLOSE_ITEM_SHOP has to undo all of it: a DETAIL_TRADING left at 1 would keep
        // telling its readers, such as the trade refresh above, that a trade is running.
        LoadGlintItemShop();
        SetMode(UI_MODE_GLINT_SHOP, true);
        SetGameDetail(DETAIL_DIALOG_KIND, DIALOG_KIND_SHOP);
        SetGameDetail(DETAIL_TRADING, 1);
        return true;
    case RAUI_IN_CLOSE_ITEM_SHOP:
        UnloadGlintItemShop();
        SetGameDetail(DETAIL_DIALOG_KIND, 0);
        SetGameDetail(DETAIL_TRADING, 0);
        SetMode(UI_MODE_GLINT_SHOP, false);
        return true;
    case RAUI_IN_BROWSER_CLOSED:
        if (RaCFrameCommon *body = FindFrame("RaCGlintItemShopInfoBody"))
        {
            // The web page is dropped first, then the charge request goes out, and the view is
            // switched last. The page and the view belong to the body window, so without it even
            // the request is skipped.
            UICallRaCGlintItemShopInfoBodyDropWebPage(body);
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendGlintChargeReq();
            UICallRaCGlintItemShopInfoBodySetView(body, 3);
            g_Log.Print("%s Destroy Webbrowser\n", "RaCGameControl::MessageProc");
        }
        return true;
    case RAUI_IN_UNLOAD_NPC_DIALOG:
        UnloadNPCDialog();
        return true;
    case RAUI_IN_UNLOAD_GUIDE_BOARD:
        UnloadGuideBoard();
        return true;
    case RAUI_IN_UNLOAD_PICKET:
        UnloadPicket();
        return true;
    case RAUI_IN_UNLOAD_CHAR_INFO:
        UnloadCharInfo();
        return true;
    case RAUI_IN_DROP_DRAG_ITEM:
        if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr())
            drag->SetDragItem(nullptr);
        return true;
    case RAUI_IN_OPEN_AUCTION:
        // The auction uses the same dialog kind and trading detail as the item shop and differs in
        // its page and UI mode. A change to what either shop sets on opening belongs in both pairs
        // of cases.
        LoadAuction();
        SetMode(UI_MODE_AUCTION, true);
        SetGameDetail(DETAIL_DIALOG_KIND, DIALOG_KIND_SHOP);
        SetGameDetail(DETAIL_TRADING, 1);
        return true;
    case RAUI_IN_CLOSE_AUCTION:
        UnloadAuction();
        SetMode(UI_MODE_AUCTION, false);
        SetGameDetail(DETAIL_DIALOG_KIND, 0);
        SetGameDetail(DETAIL_TRADING, 0);
        return true;
    case RAUI_IN_UNLOAD_ITEM_SLOT:
        UnloadDanceItem();
        return true;
    case RAUI_IN_HELP_CLOSED:
        UnLoadHelp();
        // The help page is unloaded before the context help element is shown, and the engine is
        // told last.
        UICallRaCContextHelpShow(FindResizeFrame(ELEMENT_CONTEXT_HELP));
        PostMsg(RECEIVER_ENGINE, RAUI_OUT_HELP_PAGE_CLOSED, 0, DWORD_PTR(0), DWORD_PTR(0));
        return true;
    case RAUI_IN_INVENTORY_DROP_ITEM: {
        // Six numbers: n0, n1, then the slot pair n2, n3 and the 64-bit count n4 (low), n5 (high).
        const auto *node = reinterpret_cast<const QxCParamNode *>(value1);
        // The node's dwValue1 is used as the address of the six numbers. They are read during this
        // call, so they must stay valid until it returns.
        const auto *n = node ? reinterpret_cast<const int32_t *>(node->dwValue1) : nullptr;
        RaCFrameCommon *inventory = FindFrame("RaCGameInvenFrame");
        if (n && inventory)
        {
            // Both halves pass through uint32_t first; otherwise a low half with its top bit set
            // would sign-extend and overwrite the high half. With n4 = -1 and n5 = 1 the count is
            // 0x1FFFFFFFF, that is 8589934591.
            const int64_t count = int64_t(uint64_t(uint32_t(n[4])) | uint64_t(uint32_t(n[5])) << 32);
            // The slot pair and the count go first and n0, n1 last, which is not their order in
            // the message.
            UICallRaCGameInvenFrameDropItem(inventory, n[2], n[3], count, n[0], n[1]);
            inventory->BringToFront();
        }
        return true;
    }
    case RAUI_IN_NPC_SELL_PRICE: {
        const auto *words = reinterpret_cast<const int32_t *>(value2);
        // Value 1 is a plain number here, while value 2 is the address of two 32-bit words. Both
        // the window and the words must be there, or nothing is shown.
        if (RaCFrameCommon *sell = FindFrame("RaCGameNPCItemSellFrame"); sell && words)
            UICallRaCGameNPCItemSellFrameShowSellPrice(sell, param, int(intptr_t(value1)), words[0], words[1]);
        return true;
    }
    case RAUI_IN_SHOW_CONTEXT_HELP:
        UICallRaCContextHelpShowPage(FindResizeFrame(ELEMENT_CONTEXT_HELP), param);
        return true;
    case RAUI_IN_QUERY_CHAT_FOCUS:
        // The answer is written through the sender's pointer, since MessageProc itself returns 0.
        // The int32_t must therefore still exist when the message is handled.
        if (auto *answer = reinterpret_cast<int32_t *>(value1))
            *answer = UICallRaCChatWindowHasInputFocus() ? 1 : 0;
        return true;
    case RAUI_IN_OPEN_CLUB:
        // The club state is tested before the link, so a player without a club causes no
        // connection request. In both refusals the menu selection is set to 0, 0 and the reason
        // goes to the chat.
        if (GetClubState() == 0)
        {
            UICallRaCGameMainMenuFrameSelectMenu(0, 0);
            ChatText(TEXT_NO_CLUB);
        }
        else if (ConnectCommunityLink())
        {
            UICallRaCGameMainMenuFrameShowClubFrame(1);
        }
        else
        {
            UICallRaCGameMainMenuFrameSelectMenu(0, 0);
            ChatText(TEXT_CLUB_OFFLINE);
        }
        return true;
    case RAUI_IN_OPEN_PHONE:
        // Unlike the club, the phone needs the link alone; no club state is asked for.
        if (ConnectCommunityLink())
            UICallRaCGameMainMenuFrameShowPhoneFrame(1);
        else
        {
            UICallRaCGameMainMenuFrameSelectMenu(0, 0);
            ChatText(TEXT_PHONE_OFFLINE);
        }
        return true;
    case RAUI_IN_CMS_LINK_LOST:
        // Both windows that depend on the link are closed, then the state is set to 0. Without
        // that reset ConnectCommunityLink would go on reporting the lost link as present and would
        // not ask for a new one.
        UICallRaCGameMainMenuFrameShowClubFrame(0);
        UICallRaCGameMainMenuFrameShowPhoneFrame(0);
        SetCMSState(0);
        UICallRaCChatMgrCloseChatSessions(2, 5);
        UICallRaCChatWindowReselectLog();
        return true;
    case RAUI_IN_NOTICE_AREA_MOVE:
        if (auto *notice = dynamic_cast<RaCNotifyMsgFrame *>(FindResizeFrame(ELEMENT_NOTICE)))
            notice->NarrowBand(param != 0 ? 1 : 0);
        return true;
    case RAUI_IN_CREATION_CHECK:
        UICallRaCGameAvatarMakeReconFrameCheckNumbers(FindFrame("RaCGameAvatarMakeReconFrame"));
        return true;
    case RAUI_IN_USE_ITEM:
        UseItem(reinterpret_cast<RaITEMINFO *>(value1));
        return true;
    case RAUI_IN_MINIMAP_MARK_REWARD:
        UICallRaCGameMinimapFrameMarkSpecialReward();
        return true;
    case RAUI_IN_MINIMAP_CLEAR_REWARD:
        UICallRaCGameMinimapFrameClearSpecialReward();
        return true;
    case RAUI_IN_PICKET_BUTTON:
        UICallRaCPicketBtnFrameSetShownState(FindFrame("RaCPicketBtnFrame"), param != 0 ? 1 : 0);
        return true;
    case RAUI_IN_SKILL_COOL_TIME:
        // The address of the avatar's cool time (a float of seconds) rides in value 1, pointer-sized;
        // the parameter cannot hold it.
        if (const auto *seconds = reinterpret_cast<const float *>(value1))
            UICallRaCGameMainMenuFrameStartSkillCoolTime(*seconds);
        return true;
    default:
        return false;
    }
}

// The purpose is stored before the fade starts, because the cover's work depends on it and,
// without a fade element, runs inside this very call. A second fade overwrites the purpose of one
// still pending: leaving the game during a field-entry fade replaces FADE_ENTER_FIELD with
// FADE_QUIT.
void RaCGameControl::StartFade(DWORD colour, int purpose)
{
    m_nFadePurpose = purpose;
    if (RaCScreenFadeFrame *fade = RaCScreenFadeFrame::GetInstance())
        fade->PlayFade(this, FADE_SECONDS, FADE_SECONDS, colour);
    else
        OnFadeCovered(); // without the fade element the cover's work must still happen
}

// Moves between the login screen, fields and episodes, and what the server reports during play.
// Several cases use Wire(value1) at once and rely on the null check in MessageProc, so they must
// not be called from elsewhere without one.
bool RaCGameControl::DoFlowMessage(int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case RAUI_IN_OBJECT_CREATED:
        // Parameter is the kind of the created object and value 1 its id. Item tails are kept by
        // this control for AnimateDrop; other kinds go to the login process and are dropped when
        // it is absent.
        if (param == KIND_ITEM_TAIL)
            AddItemTail(int(intptr_t(value1)));
        else if (auto *login = dynamic_cast<RaCLoginEventProcess *>(m_pProcesses[PROC_LOGIN]))
            login->OnObjectCreated(param, int(intptr_t(value1)));
        return true;
    case RAUI_IN_SHOW_LOGIN:
        ShowLoginScreen(param, int(intptr_t(value1)));
        return true;
    case RAUI_IN_CONNECT_FAILED:
        if (RaCFrameCommon *warning = FindFrame("RaCGameLoginWarning"))
            UICallRaCGameLoginWarningSetMode(warning, WARNING_CONNECT_FAILED);
        return true;
    case RAUI_IN_LINK_CLOSED:
        // A paused fade is released before the error window is called, so that it does not stay
        // halted while the player reads the message.
        if (RaCScreenFadeFrame *fade = RaCScreenFadeFrame::GetInstance(); fade && fade->IsPaused())
            fade->SetPause(0);
        if (RaCFrameCommon *error = FindFrame("RaCGameError1Frame"))
            UICallRaCGameError1FrameShowError(error, ERROR_LINK_CLOSED);
        return true;
    case RAUI_IN_FIELD_LOADING_START:
        // The monster info reset and the cleared key detail apply to a loading inside an episode
        // as well; the windows are left alone there.
        SendMsg(TARGET_MONSTER_INFO, RAUI_OUT_MONSTER_INFO_RESET, 0, DWORD_PTR(0), DWORD_PTR(0));
        SetGameDetail(DETAIL_KEYS_TAKEN, 0);
        if (GetGameDetail(DETAIL_IN_EPISODE) == 0)
        {
            // This must come before HideAllFrames. It remembers whether the memo window is open,
            // and once the frames are hidden that would be lost and OnFieldShown could not bring
            // it back.
            OnFieldLoadingStart();
            m_pFrameRoot->HideAllFrames();
        }
        return true;
    case RAUI_IN_LOADING_PROGRESS:
        if (RaCResizeFrame *loading = FindResizeFrame(ELEMENT_LOADING))
        {
            // The progress is set before the element becomes visible, so that the screen does not
            // appear with an old value.
            if (auto *screen = dynamic_cast<RaCLoadingFrame *>(loading))
                screen->SetProgress(param);
            loading->SetVisible(true);
        }
        // Stays 0 until OnFieldEntered sets it to 1 again.
        m_bFieldReady = 0;
        return true;
    // While the quit fade runs this case is not reached, because MessageProc answers the number
    // itself.
    case RAUI_IN_LOADING_MAXIMUM:
        // The loading screen only ever raises what it shows.
        if (auto *screen = dynamic_cast<RaCLoadingFrame *>(FindResizeFrame(ELEMENT_LOADING)))
            screen->SetProgress(param);
        return true;
    case RAUI_IN_FIELD_SHOWN:
        OnFieldEntered();
        return true;
    case RAUI_IN_CREDITS_ENDED:
        // Parameter 1 selects the second credits step; any other value selects the first.
        StartFade(FADE_COLOUR_WHITE, param == 1 ? FADE_CREDITS_STEP2 : FADE_CREDITS_STEP1);
        return true;
    case RAUI_IN_LEAVE_GAME:
        // White when leaving from the login window, black from elsewhere. Setting FADE_QUIT also
        // arms the test in MessageProc, which quits at once if RAUI_IN_LOADING_MAXIMUM arrives
        // before the fade is through.
        StartFade(IsFrameShown("RaCGameLoginFrame") ? FADE_COLOUR_WHITE : FADE_COLOUR_BLACK, FADE_QUIT);
        return true;
    case RAUI_IN_MY_AVATAR_DIED:
        UICallRaCExitFrameMgrShowDeathFrame();
        ShowGameHelp(HELP_DEATH);
        return true;
    case RAUI_IN_REVIVAL_STATE:
        if (RaCFrameCommon *death = FindFrame("RaCGameAvatarDieFrame"))
        {
            // Parameter 1 closes the death window together with both error windows. Other values
            // keep it open and enable it again, so that the player can choose once more.
            if (param == 1)
            {
                death->Show(false);
                HideFrame("RaCGameError1Frame");
                HideFrame("RaCGameError2Frame");
            }
            else
                death->Enable(true);
        }
        return true;
    case RAUI_IN_ESCAPE:
        OnEscapeMessage(value1);
        return true;
    case RAUI_IN_OBJECT_REACHED:
        OnObjectReached(param, int(intptr_t(value1)), int(intptr_t(value2)));
        return true;
    case RAUI_IN_EXIT_STATE:
        if (param == 0)
            UICallRaCExitFrameMgrSetState(0);
        return true;
    case RAUI_IN_ATTRACTION:
        OnAttractionMessage(value1);
        return true;
    case RAUI_IN_CLEAR_DROP_CATEGORIES:
        if (RaCFrameCommon *drops = FindFrame("RaCGameItemDropCateFrame"))
        {
            UICallRaCGameItemDropCateFrameClear(drops);
            drops->BringToFront();
        }
        return true;
    case RAUI_IN_NOTICE_CONTROL:
        if (auto *notice = dynamic_cast<RaCNotifyMsgFrame *>(FindResizeFrame(ELEMENT_NOTICE)))
        {
            // -2 empties the notice and marks it closed, -3 puts the lobby text at the bottom, and
            // other values do nothing. The mode is not changed when the notice element is missing,
            // unlike in OnLobbyMessage.
            if (param == -2)
            {
                notice->Clear();
                m_nNoticeMode = NOTICE_MODE_CLOSED;
            }
            else if (param == -3)
                notice->ShowSystemMessage(GetLocaleStringEx(TEXT_NOTICE_LOBBY, nullptr, 1, 1).c_str(),
                                          RaCNotifyMsgFrame::MODE_BOTTOM);
        }
        return true;
    case RAUI_IN_PLAY_RANKING_SHOW:
        // The ranking element is switched in this zone type and outside a running episode;
        // otherwise the message is taken without effect.
        if (int(GetZoneType()) == ZONE_EPISODE_RANKING && GetGameDetail(DETAIL_IN_EPISODE) == 0)
            if (RaCResizeFrame *ranking = FindResizeFrame(ELEMENT_RANKING))
                ranking->SetVisible(param != 0);
        return true;
    case RAUI_IN_PLAYER_STATUS:
        // The id is compared before Body is used, because Body reads the message as the named
        // type. The same test guards the other uses of Body in this file.
        if (Wire(value1)->GetID() == RaCSvrEvent_MSG_GAME_PLAYER_STATUS_NTF::MSG_ID)
        {
            const auto *status = Body<RaCSvrEvent_MSG_GAME_PLAYER_STATUS_NTF>(value1);
            UICallRaCGameEpisodeUserListUpdateUser(FindFrame("RaCGameEpisodeUserList"), status->idChar,
                                                   int(status->type), status->bStart);
        }
        return true;
    case RAUI_IN_PLAYER_HP_LIST:
        OnPlayerHpList(value1);
        return true;
    case RAUI_IN_DROP_CATEGORY_VALUE:
    case RAUI_IN_DROP_CATEGORY_CLEAR: {
        int value = 0;
        // Both numbers end in the same window call: the clear passes 0, the other passes the
        // assigned booty box id. A different wire message under the value number leaves the window
        // as it was.
        if (msg == RAUI_IN_DROP_CATEGORY_VALUE)
        {
            if (Wire(value1)->GetID() != RaCSvrEvent_MSG_GAME_ASSIGN_BOOTYBOX_NTF::MSG_ID)
                return true;
            value = Body<RaCSvrEvent_MSG_GAME_ASSIGN_BOOTYBOX_NTF>(value1)->idBootyBox;
        }
        if (RaCFrameCommon *drops = FindFrame("RaCGameItemDropCateFrame"))
            UICallRaCGameItemDropCateFrameSetCategoryValue(drops, value);
        return true;
    }
    case RAUI_IN_MONSTER_DEAD:
        OnMonsterDead(value1);
        return true;
    case RAUI_IN_BOOTY_BOX_COUNT:
        if (auto *booty = dynamic_cast<RaCBootyBoxFrame *>(FindResizeFrame(ELEMENT_BOOTY_BOX)))
            booty->Open(param);
        return true;
    case RAUI_IN_MINIMAP_ICONS:
        OnMinimapMessage(value1);
        return true;
    case RAUI_IN_MINIMAP_ADD_TRIGGER_ICON:
        AddTriggerIcon(value1, value2);
        return true;
    case RAUI_IN_MINIMAP_REMOVE_ICON:
        UICallRaCGameMinimapFrameRemoveIcon(int(intptr_t(value1)), int(intptr_t(value2)));
        return true;
    case RAUI_IN_MINIMAP_REMOVE_TRIGGER_ICONS:
        UICallRaCGameMinimapFrameRemoveTriggerIcons();
        return true;
    case RAUI_IN_MINIMAP_SUB_DISPLAY:
        if (Wire(value1)->GetID() == RaCSvrEvent_MSG_WORLD_TIME_NTF::MSG_ID)
            UICallRaCGameMinimapFrameSetSubDisplay(Body<RaCSvrEvent_MSG_WORLD_TIME_NTF>(value1)->clock);
        return true;
    case RAUI_IN_OTHER_CHAR_INFO:
        if (RaCFrameCommon *popup = FindFrame("RaCCharInfoPopupFrame"))
        {
            // One message id fills the pop-up; a different message under this number closes it.
            if (Wire(value1)->GetID() == RaCSvrEvent_MSG_GAME_ENTER_OTHER_CHAR_INFO_NTF::MSG_ID)
                UICallRaCCharInfoPopupFrameFill(popup, Wire(value1));
            else
                UICallRaCCharInfoPopupFrameClose(popup);
        }
        return true;
    case RAUI_IN_EVENT_COUPON_FLAG:
        // The QxCPtr holds the avatar while the game call runs. An unknown avatar id or an unset
        // function pointer leaves the flag alone.
        if (QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(DETAIL_MY_AVATAR)))
        {
            if (g_RaGameCalls.pfnSetEventCouponFlag)
                g_RaGameCalls.pfnSetEventCouponFlag(avatar.Get(), param);
        }
        return true;
    default:
        return false;
    }
}

// Brings the screen back after loading. OnFieldShown restores the windows first, then the entry
// work of FADE_ENTER_FIELD runs, either under a fade or at once.
void RaCGameControl::OnFieldEntered()
{
    OnFieldShown();
    RaCResizeFrame *loading = FindResizeFrame(ELEMENT_LOADING);
    RaCScreenFadeFrame *fade = RaCScreenFadeFrame::GetInstance();
    // The fade is there to hide the loading screen. When that is not visible, or there is no fade
    // element, the purpose is set by hand and the cover's work is called directly, so the entry
    // notices appear in both cases.
    if (loading && loading->IsVisible() && fade)
        StartFade(FADE_COLOUR_BLACK, FADE_ENTER_FIELD);
    else
    {
        m_nFadePurpose = FADE_ENTER_FIELD;
        OnFadeCovered();
    }
    PostMsg(SENDER_UI, RAUI_OUT_FRAME_BAR, 0, DWORD_PTR(0), DWORD_PTR(0));
    if (g_RaCEnvDB.IsNoOptionField(GetCurrentFieldID()))
        PostMsg(RECEIVER_ENGINE, RAUI_OUT_NO_OPTION_FIELD, 0, DWORD_PTR(0), DWORD_PTR(0));
    m_bFieldReady = 1;
    HideFrame("RaCGameAvatarDieFrame");
    UICallRaCGameMinimapFrameResetMarkers();
    SyncEpisodeGamePage();
}

// Answers the server's escape request by zone type. Zones 1 and 4 ask the player; elsewhere the
// request is cancelled without a question.
void RaCGameControl::OnEscapeMessage(DWORD_PTR value1)
{
    const int zone = int(GetZoneType());
    const bool asks = zone == ZONE_ESCAPE_ASKS_A || zone == ZONE_ESCAPE_ASKS_B;
    switch (Wire(value1)->GetID())
    {
    case RaCSvrEvent_MSG_ESCAPE_REQUEST_NTF::MSG_ID:
        if (asks)
        {
            // The question is given 5000 ms.
            if (RaCFrameCommon *error = FindFrame("RaCGameError1Frame"))
                UICallRaCGameError1FrameShowTimedError(error, ERROR_ASK_ESCAPE, ESCAPE_ASK_MS);
        }
        else
        {
            // The refusal goes to the server when there is a request sender; the player reads the
            // text in either case.
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendEscapeCancelNtf();
            ChatText(TEXT_ESCAPE_CANCELLED);
        }
        break;
    case RaCSvrEvent_MSG_ESCAPE_CANCEL_NTF::MSG_ID:
        // The question is opened in the asking zones alone, so a cancel elsewhere has no window to
        // close and is ignored.
        if (asks)
        {
            HideFrame("RaCGameError1Frame");
            ChatText(TEXT_ESCAPE_STOPPED);
        }
        break;
    default:
        break;
    }
}

// Decides by kind and mode whether a reached object is used at once, after a question, or together
// with opening the lobby. Kind 2 with mode 0 asks and returns, kind 2 with mode 2 opens the lobby
// and then uses the object, and other pairs send the use request directly.
void RaCGameControl::OnObjectReached(int kind, int objectId, int mode)
{
    // While the school exit window is open, reaching an object has no effect at all, not even on
    // the use count.
    if (IsFrameShown("RaCGameSchoolExitFrame"))
        return;
    if (kind == 2 && mode == 0)
    {
        // Asked first; without the question's window nothing is used unasked.
        if (RaCFrameCommon *error = FindFrame("RaCGameError2Frame"))
        {
            UICallRaCExitFrameMgrSetState(1);
            // The count rises when the question opens, not when it is answered. The direct path
            // below raises it by one too, so a reached object counts once on either path.
            SetGameDetail(DETAIL_OBJECT_USES, GetGameDetail(DETAIL_OBJECT_USES) + 1);
            UICallRaCGameError2FrameAskObjectUse(error, objectId, ERROR_ASK_OBJECT_USE);
        }
        return;
    }
    if (kind == 2 && mode == 2)
    {
        // The lobby is loaded before FindFrame looks for its window, which could not be found
        // earlier. There is no return here: the use request below still goes out.
        LoadLobby();
        UICallRaCGameEpisodeLobbyFrameSetOpenedFromObject(FindFrame("RaCGameEpisodeLobbyFrame"), 1);
    }
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendObjectUseReq(objectId);
    SetGameDetail(DETAIL_OBJECT_USES, GetGameDetail(DETAIL_OBJECT_USES) + 1);
}

// Prepares the episode windows on entry and takes them down on leaving. Entry clears what an
// earlier episode may have left: the booty box's last value, the drop categories and the play
// ranking.
void RaCGameControl::OnAttractionMessage(DWORD_PTR value1)
{
    switch (Wire(value1)->GetID())
    {
    case RaCSvrEvent_MSG_ENTER_ATS_NTF::MSG_ID:
        LoadEpisodeRoomInfo();
        if (auto *booty = dynamic_cast<RaCBootyBoxFrame *>(FindResizeFrame(ELEMENT_BOOTY_BOX)))
            booty->ClearLastValue();
        PostMsg(SENDER_UI, RAUI_IN_CLEAR_DROP_CATEGORIES, 0, DWORD_PTR(0), DWORD_PTR(0));
        if (auto *ranking = dynamic_cast<RaCPlayRankingEventProcess *>(m_pProcesses[PROC_PLAYRANKING]))
            ranking->ResetRanking();
        break;
    case RaCSvrEvent_MSG_LEAVE_ATS_NTF::MSG_ID:
        // The windows are hidden first, then the result process is finished, and its pages are
        // unloaded last, so that it does not have to end with its pages already gone.
        m_pFrameRoot->HideAllFrames();
        if (RaCUIEventProcess *result = m_pProcesses[PROC_EPISODERESULT])
            result->OnControlFinish();
        UnloadEpisodeClear(EPISODECLEAR_MPD_ALL);
        UnloadEpisodeRoomInfo();
        // The lowest bit of the random number picks one of two help pages.
        ShowGameHelp((CrtRand() & 1) ? HELP_LEAVE_ATS_ODD : HELP_LEAVE_ATS_EVEN);
        break;
    default:
        break;
    }
}

// Runs after the lobby process has handled the same message (ROUTE_LOBBY), so that process's
// changes are already made when these steps start.
void RaCGameControl::OnLobbyMessage(DWORD_PTR value1)
{
    auto *notice = dynamic_cast<RaCNotifyMsgFrame *>(FindResizeFrame(ELEMENT_NOTICE));
    switch (Wire(value1)->GetID())
    {
    case RaCSvrEvent_MSG_LOBBY_ENTER_NTF::MSG_ID:
        // The login background is shown when the lobby opens while the current field id is -1;
        // with another id it is left as it is.
        if (GetCurrentFieldID() == -1)
            if (RaCResizeFrame *back = FindResizeFrame(ELEMENT_LOGIN_BACK))
                back->SetVisible(true);
        break;
    case RaCSvrEvent_MSG_LOBBY_LEAVE_NTF::MSG_ID:
    case RaCSvrEvent_MSG_LOBBY_MAKE_ROOM_ANS::MSG_ID:
    case RaCSvrEvent_MSG_LOBBY_JOIN_ROOM_ANS::MSG_ID:
        // Leaving, making a room and joining one share this step. The contents of the answers are
        // not read, so the notice closes for a refused request as well. The mode is set even
        // without the notice element.
        if (notice)
            notice->Clear();
        m_nNoticeMode = NOTICE_MODE_CLOSED;
        break;
    case RaCSvrEvent_MSG_LOBBY_EVENT_SCHEDULE_START_NTF::MSG_ID:
        if (auto *lobby = dynamic_cast<RaCLobbyEventProcess *>(m_pProcesses[PROC_LOBBY]))
        {
            // The whole decoded list, however long.
            const auto *schedule = Body<RaCSvrEvent_MSG_LOBBY_EVENT_SCHEDULE_START_NTF>(value1);
            // One event is started for each listed episode, with the same rate for them all; an
            // empty list starts none.
            for (uint32_t episode : schedule->episodes)
                lobby->StartLobbyEvent(int(episode), schedule->eventScheduleRate);
        }
        break;
    case RaCSvrEvent_MSG_LOBBY_EVENT_SCHEDULE_STOP_NTF::MSG_ID:
        if (auto *lobby = dynamic_cast<RaCLobbyEventProcess *>(m_pProcesses[PROC_LOBBY]))
            lobby->StopLobbyEvent();
        break;
    default:
        break;
    }
}

// Rebuilds the user list from the periodic message. The marks are cleared before the first user is
// added, and the remove step runs once after the last one; run in between, it would work on an
// incomplete list.
void RaCGameControl::OnPlayerHpList(DWORD_PTR value1)
{
    RaCFrameCommon *list = FindFrame("RaCGameEpisodeUserList");
    if (!list || Wire(value1)->GetID() != RaCSvrEvent_MSG_GAME_PERIODIC_PLAYER_HPINFO_NTF::MSG_ID)
        return;
    UICallRaCGameEpisodeUserListClearMarks(list);
    for (const auto &user : Body<RaCSvrEvent_MSG_GAME_PERIODIC_PLAYER_HPINFO_NTF>(value1)->vecHpInfo)
        UICallRaCGameEpisodeUserListAddUser(list, user.idChar, user.hpMax, user.hpCur, user.grade);
    UICallRaCGameEpisodeUserListRemove(list);
}

// Answers false and leaves the position unwritten when the id is not positive, the object is gone,
// or it is not an RaCObject. Callers must test the answer before using the position.
bool RaCGameControl::GetMonsterPosition(int monsterId, VaVector3 *position)
{
    if (monsterId <= 0)
        return false;
    QxCPtr<QxCObject> monster = GetObject(monsterId);
    auto *object = dynamic_cast<RaCObject *>(monster.Get());
    if (!object)
        return false;
    // The translation stands in the fourth row of the matrix, so x, y and z are m[3][0] to
    // m[3][2].
    const VaMatrix4 xform = object->GetXformMat();
    *position = VaVector3(xform.m[3][0], xform.m[3][1], xform.m[3][2]);
    return true;
}

// Sends one drop to the next item tail. The node carries the start position, the parameter the
// booty box and value 2 the item.
void RaCGameControl::AnimateDrop(const VaVector3 &position, int bootyBox, int item)
{
    // Without a tail the drop is not animated; the rotation needs at least one.
    if (m_nItemTails <= 0)
        return;
    QxIGameEngine *engine = GetGameEngine();
    QxCParamNode *node = engine ? engine->NewParam() : nullptr;
    if (!node)
        return;
    // The node is emptied before its type and coordinates are set, so nothing from an earlier use
    // travels along.
    node->Clear();
    node->nType = QxCParamNode::TYPE_VECTOR;
    node->fX = position.x;
    node->fY = position.y;
    node->fZ = position.z;
    SendMsg(m_ItemTailIds[m_nNextItemTail], RAUI_OUT_ITEM_TAIL_DROP, bootyBox, node, DWORD_PTR(intptr_t(item)));
    // The tails take turns: with three of them the index runs 0, 1, 2, 0. The early returns above
    // leave it unchanged, so a drop that was not sent does not use up a turn.
    m_nNextItemTail = (m_nNextItemTail + 1) % m_nItemTails;
}

// Builds the chat line for one hunted item from its kind. Money has a text of its own and returns
// at once; the other kinds look up a name in their item table and share the last text. An unknown
// kind or item gives an empty string, which the caller must not print.
std::string RaCGameControl::DropChatLine(int kind, int itemType, int64_t count)
{
    const char16_t *name = nullptr;
    switch (kind)
    {
    case ITEM_KIND_MONEY: {
        // The amount gets digit grouping from the UI marker; without the marker the plain digits
        // are used.
        MString grouped;
        if (g_pUIMarker)
            g_pUIMarker->FormatGroupedNumber(&grouped, count, false);
        RaTextArgList args;
        AddTextArg(args, g_pUIMarker ? static_cast<const char *>(grouped) : std::to_string(count).c_str());
        return GetLocaleStringEx(TEXT_DROP_MONEY, &args, 1, 1);
    }
    case ITEM_KIND_BELONGING:
        if (const auto *record = g_RaCItemDB.FindBelongingsItem(itemType))
            name = record->szName;
        // A belonging is reported as one piece whatever amount the message gave. OnMonsterDead
        // does the same for the drop window, so the two agree.
        count = 1;
        break;
    case ITEM_KIND_CONSUMABLE:
        if (const auto *record = g_RaCItemDB.FindConsumablesItem(itemType))
            name = record->szName;
        break;
    case ITEM_KIND_ENCHANT:
        if (const auto *record = g_RaCItemDB.FindEnchantItem(itemType))
            name = record->szName;
        break;
    case ITEM_KIND_QUEST:
        if (const auto *record = g_RaCItemDB.FindQuestItem(itemType))
            name = record->szName;
        break;
    case ITEM_KIND_PREMIUM:
        if (const auto *record = g_RaCItemDB.FindGlintItem(itemType))
            name = record->szName;
        break;
    default:
        break;
    }
    if (!name)
        return std::string();
    char text[ITEM_NAME_BYTES];
    // The name is converted into a fixed buffer, and the buffer's size is passed along as the
    // limit.
    WideToMulti(name, text, sizeof(text));
    RaTextArgList args;
    AddTextArg(args, text);
    AddTextArgInt64(args, count);
    return GetLocaleStringEx(TEXT_DROP_ITEM, &args, 1, 1);
}

// Tells the player why a hunt gave nothing. A full inventory raises an alarm and a chat text, the
// other known error the chat text alone, and other codes, success included, stay silent.
void RaCGameControl::ReportHuntResult(int err, int type)
{
    if (err == EC_HUNT_INVENTORY_FULL)
    {
        std::string title, body;
        // Type 2, for example, gives text 925. A type outside 1, 2 and 4 gives 0, and the alarm is
        // then shown with an empty title and body.
        const int text = type == 1 ? 924 : type == 2 ? 925 : type == 4 ? 926 : 0;
        if (text)
        {
            // Title and body come from the same text id, fetched through two different locale
            // calls.
            title = GetLocaleString(text, nullptr, 0);
            body = GetLocaleStringEx(text, nullptr, 1, 1);
        }
        UICallRaCAlmMsgMgrShowAlmMsg(ALARM_HUNT_FULL, 0, title.c_str(), body.c_str(), 1, ALARM_SHOW_MS);
        ChatText(TEXT_HUNT_NO_MORE_DROP);
    }
    else if (err == EC_HUNT_NO_MORE_DROP_ITEM)
        ChatText(TEXT_HUNT_NO_MORE_DROP);
}

// Handles two messages, the ordinary death and the hunting one, whose drop lists differ in form.
// Both paths enter each drop in the drop window, then either animate it from the monster or, when
// its position is unknown, open the booty box directly.
void RaCGameControl::OnMonsterDead(DWORD_PTR value1)
{
    const int id = Wire(value1)->GetID();
    if (id != RaCSvrEvent_MSG_GAME_MON_DEAD_NTF::MSG_ID && id != RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF::MSG_ID)
        return;
    // Also serves as the flag for the rest of the method: null means an ordinary death.
    const auto *hunt = id == RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF::MSG_ID
                           ? Body<RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF>(value1)
                           : nullptr;
    // Reported before the windows are looked up, so that a full inventory is announced even when
    // the return below ends the method.
    if (hunt)
        ReportHuntResult(int(hunt->err), hunt->type);

    VaVector3 position;
    const bool placed = GetMonsterPosition(
        hunt ? hunt->idMonster : Body<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF>(value1)->idMonster, &position);
    RaCFrameCommon *drops = FindFrame("RaCGameItemDropCateFrame");
    auto *booty = dynamic_cast<RaCBootyBoxFrame *>(FindResizeFrame(ELEMENT_BOOTY_BOX));
    // Both the drop window and the booty box element are needed; without either, the drops are
    // neither recorded nor animated.
    if (!drops || !booty)
        return;

    if (!hunt)
    {
        // The server's count never reaches past the list it sent.
        const auto *dead = Body<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF>(value1);
        // A negative count is raised to 0 before the conversion, since as a size_t it would become
        // huge. A count of 5 with three entries gives 3, and -1 gives 0.
        const size_t count = std::min<size_t>(size_t(std::max(dead->countDropItem, 0)), dead->vecItemMonDead.size());
        if (size_t(std::max(dead->countDropItem, 0)) != dead->vecItemMonDead.size())
            g_Log.Print("RaCGameControl: monster death lists %u drops, counts %d\n",
                        unsigned(dead->vecItemMonDead.size()), int(dead->countDropItem));
        for (size_t i = 0; i < count; ++i)
        {
            const SBMSG::ITEM_MON_DEAD &item = dead->vecItemMonDead[i];
            UICallRaCGameItemDropCateFrameAddItem(drops, item.idBootyBox, item.idItemSil, item.cntItem);
            if (placed)
            {
                AnimateDrop(position, item.idBootyBox, item.idItemSil);
                booty->Shake(item.idBootyBox);
                UICallRaCGameItemDropCateFrameStartTimer(drops);
                ShowGameHelp(HELP_DROP);
            }
            else
            {
                // With no position there is no flight to wait for, so the box is shaken and opened
                // at once; the timer and the help page are left out.
                booty->Shake(item.idBootyBox);
                booty->Open(item.idBootyBox);
            }
        }
        return;
    }

    // Each value has its item beside it; walk as far as both lists reach.
    const size_t count = std::min(hunt->vecItemSil.size(), hunt->vecItem.size());
    if (hunt->vecItemSil.size() != hunt->vecItem.size())
        g_Log.Print("RaCGameControl: hunting drop lists %u values and %u items\n", unsigned(hunt->vecItemSil.size()),
                    unsigned(hunt->vecItem.size()));
    for (size_t i = 0; i < count; ++i)
    {
        const int value = hunt->vecItemSil[i];
        const SBMSG::ITEM_REF &item = hunt->vecItem[i];
        // The head packs two numbers: the kind in the top byte and the item type in the lower 24
        // bits. 0x02000005 is kind 2, type 5, and 0x69000010 is kind 105, type 16.
        const int kind = int(int8_t(uint32_t(item.head) >> 24));
        // Shifting left by 8 drops the kind, and shifting back as a signed number restores the
        // sign of the 24-bit type. 0x03FFFFFF therefore gives type -1, not 16777215.
        const int itemType = int(int32_t(uint32_t(item.head) << 8) >> 8);
        const int64_t amount = item.value;
        // Hunting drops are entered under booty box 0, and so are the shake, open and tail calls
        // below.
        UICallRaCGameItemDropCateFrameAddItem(drops, 0, value, kind == ITEM_KIND_BELONGING ? 1 : amount);
        if (placed)
        {
            AnimateDrop(position, 0, value);
            booty->Shake(0);
            UICallRaCGameItemDropCateFrameStartTimer(drops);
            const std::string line = DropChatLine(kind, itemType, amount);
            // An item whose name was not found gives an empty line and is left out of the chat,
            // though it has already been entered in the drop window.
            if (!line.empty())
                ChatLine(line, kind == ITEM_KIND_QUEST ? COLOR_DROP_QUEST : COLOR_DROP_OTHER);
            ShowGameHelp(HELP_DROP);
        }
        else
        {
            booty->Shake(0);
            booty->Open(0);
        }
    }
}

// Adds a server icon, clears icons, or changes the map picture, by the id of the wire message.
void RaCGameControl::OnMinimapMessage(DWORD_PTR value1)
{
    switch (Wire(value1)->GetID())
    {
    case RaCSvrEvent_MSG_GAME_DISPLAY_MINIMAP_ICON_NTF::MSG_ID: {
        const auto *icon = Body<RaCSvrEvent_MSG_GAME_DISPLAY_MINIMAP_ICON_NTF>(value1);
        UICallRaCGameMinimapFrameAddServerIcon(icon->posX, icon->posY, icon->typeIcon, int(icon->typeDisplay),
                                               icon->idIcon);
        break;
    }
    case RaCSvrEvent_MSG_GAME_CLEAR_MINIMAP_ICON_NTF::MSG_ID: {
        const auto *icon = Body<RaCSvrEvent_MSG_GAME_CLEAR_MINIMAP_ICON_NTF>(value1);
        // A positive type clears that type. With 0 or less the type is unknown, so the types are
        // tried from 0 upward until one call reports success; the later types are then left alone.
        if (icon->typeIcon > 0)
            UICallRaCGameMinimapFrameClearIcons(icon->idIcon, icon->typeIcon);
        else
            for (int type = 0; type < MINIMAP_ICON_TYPES; ++type)
                if (UICallRaCGameMinimapFrameClearIcons(icon->idIcon, type))
                    break;
        break;
    }
    case RaCSvrEvent_MSG_GAME_CHG_MINIMAP_NTF::MSG_ID: {
        KoStr path;
        // Without a field path no file name can be built, so the present picture stays.
        if (!GetCurFieldPath(path, 0))
            break;
        const int minimap = Body<RaCSvrEvent_MSG_GAME_CHG_MINIMAP_NTF>(value1)->idMinimap;
        std::string name = path.CStr();
        // Variant 0 is the field's base picture. For a path "a/b", variant 0 loads "a/b.jpg" and
        // variant 2 loads "a/b_2.jpg".
        if (minimap != 0)
            name += "_" + std::to_string(minimap);
        name += ".jpg";
        UICallRaCGameMinimapFrameLoadPicture(name.c_str(), MINIMAP_PICTURE_SIZE, MINIMAP_PICTURE_SIZE);
        break;
    }
    default:
        break;
    }
}

void RaCGameControl::AddTriggerIcon(DWORD_PTR value1, DWORD_PTR value2)
{
    const auto *node = reinterpret_cast<const QxCParamNode *>(value1);
    auto *position = reinterpret_cast<QxCParamNode *>(value2);
    // The block is taken only whole: a shorter buffer is not an icon.
    const RaSTriggerMinimapIcon *block = nullptr;
    // Type, pointer and length are tested before the cast. dwValue2 is taken as the buffer's
    // length in bytes and must cover the whole structure, because its fields are read directly.
    if (node && node->nType == QxCParamNode::TYPE_BUFFER && node->pBuffer &&
        node->dwValue2 >= sizeof(RaSTriggerMinimapIcon))
        block = reinterpret_cast<const RaSTriggerMinimapIcon *>(node->pBuffer);
    if (block)
    {
        // Without a position the icon is placed at 0, 0 with an empty name, and the block's own
        // name is not used.
        if (!position)
            UICallRaCGameMinimapFrameAddIcon(0, 0, block->nIcon, block->nDisplay, block->nID, "");
        else
        {
            // The copy is one byte longer than the field and starts zeroed, so the name is
            // terminated even when szName fills its whole field.
            char name[sizeof(block->szName) + 1] = {};
            std::memcpy(name, block->szName, sizeof(block->szName));
            // The map takes x and z, not the height. The casts cut off the fraction, so 12.9
            // becomes 12.
            UICallRaCGameMinimapFrameAddIcon(int(position->fX), int(position->fZ), block->nIcon, block->nDisplay,
                                             block->nID, name);
        }
    }
    else
        g_Log.Print("RaCGameControl: a trigger icon without its block\n");
    // Released on both paths, also when the block was refused, so the sender must not use the
    // position node afterwards. The icon node in value 1 is not released here.
    if (position && GetGameEngine())
        GetGameEngine()->DeleteParam(position);
}
