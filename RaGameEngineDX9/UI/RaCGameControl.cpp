/*
 * Drives the game's user interface: it loads the common page, owns the event processes and shared
 * data objects, and turns engine messages into window calls. Mouse input goes from
 * HandleInputMessage to the resize elements and the frame root. Keys go through OnKeyDown, which
 * offers them to open windows first, then to Tab, Enter and Esc handling, then to the shortcut
 * table. PickUp keeps the hovered control, on which the popup handling depends. Init builds what
 * Finish takes down, and the event processes live from constructor to destructor.
 */
#include "RaCGameControl.h"

#include "RaCFrameCommon.h"
#include "RaCBootyBoxFrame.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaTextArgs.h"
#include "RaWindowCodes.h"
#include "VaIDisplay.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MPage.h"
#include "VaIVane3D3.h"
#include "RaCFrameRoot.h"
#include "RaCEnvDB.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaITEMINFO.h"
#include "RaCLoginEventProcess.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaCGameConfig.h"
#include "RaCLocaleString.h"
#include "RaCResizeFrame.h"
#include "RaCScreenFadeFrame.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCServerTime.h"
#include "RaCSkillCoolTimeFrame.h"
#include "RaCTextScrollFrame.h"
#include "RaCToolTipMgr.h"
#include "MIBase2D.h"
#include "RaCStatBreakdown.h"
#include "RaCUIDelayedEventQueue.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameCalls.h"
#include "RaUICalls.h"

#include "KoLogger3.h"

#include "Platform/Base/MMSystem.h"

#include <algorithm>
#include <vector>

using namespace RaWindowCodes;

namespace
{
// Values of several unrelated kinds share this enum, so equal numbers are no conflict: 14 is a
// key-up message, a detail index and a UI slot.
enum
{
    TARGET_CAMERA = -5,
    TARGET_MONSTER_INFO = -19,
    MSG_CONNECT_LOGIN = 206,
    MSG_SHOP_CLOSED = 246,
    MSG_MONSTER_INFO_RESET = 274,
    MSG_FRAME_BAR = 317,
    KIND_LOGIN_OBJECT = 37,
    ELEMENT_BOOTY_BOX = 2,
    ELEMENT_CREDITS = 12,
    ELEMENT_NOTICE = 10,
    MSG_CREDITS_END = 240,
    MSG_INPUT_MOVE = 2,
    MSG_INPUT_LDOWN = 4,
    MSG_INPUT_LUP = 5,
    MSG_INPUT_RDOWN = 7,
    MSG_INPUT_KEYDOWN = 13,
    MSG_INPUT_KEYUP = 14,
    MSG_INPUT_BUTTON = 215,
    BUTTON_LDOWN = 1,
    BUTTON_LUP = 2,
    BUTTON_RDOWN = 3,
    BUTTON_RUP = 4,
    BUTTON_LDBLCLK = 5,
    BUTTON_RDBLCLK = 6,
    POPUP_GROUP = 18,
    NOTIFY_POINTER_ENTERED = 0x87300,
    NOTIFY_POINTER_LEFT = 0x87301,
    NOTIFY_POINTER_HOVER = 0x87330,
    DETAIL_DIALOG_KIND = 7,
    DETAIL_TRADING = 8,
    ITEM_KIND_CONSUMABLE = 3,
    ITEM_KIND_PREMIUM = 105,
    GLINT_USE_LOCKER = 6200,
    GLINT_USE_WORN = 10001,
    TEXT_ITEM_BUSY = 953,
    TEXT_NO_MOTION_NOW = 959,
    TEXT_NOT_IN_BATTLE = 964,
    ALARM_SHOW_MS = 2300,
    DETAIL_MY_AVATAR = 0,
    DETAIL_KEYS_TAKEN = 14,
    // The KEY_ values are Windows virtual-key codes, as are the keys in the shortcut table.
    KEY_INSERT = 45,
    KEY_ENTER = 13,
    KEY_ESCAPE = 27,
    KEY_PAGE_UP = 33,
    KEY_PAGE_DOWN = 34,
    KEY_UP = 38,
    KEY_DOWN = 40,
    MENU_KEPT_BY_ESC = 8,
    UI_SLOT_NO_EXIT = 14,
    NOTICE_MODE_CLOSED = 3,
    ELEMENT_COOL_TIME = 13,
    MSG_QUIT = 1,
    MSG_CREATE_OBJECT = 16,
    MSG_DESTROY_OBJECT = 17,
    MSG_CAMERA_KEYDOWN = 295,
    MSG_CAMERA_KEYUP = 296,
    MSG_UI_READY = 341,
    KIND_ITEM_TAIL = 40,
    ELEMENT_LOADING = 5,
    TEXT_MACRO_WAIT = 1916,
    COLOR_RED = 0xff0000,
    // The KEYFLAG_ values are bits of the flags argument of OnKeyDown. Bit 0 has no name here and
    // is tested there as a plain 1.
    KEYFLAG_NUMPAD = 1 << 3,
    KEYFLAG_TAB_BACK = 1 << 2,
    KEY_TAB = 9,
    KEY_CONTROL = 17,
    KEY_SPACE = 32,
    MSG_CLOSE_PICKET = 250,
    TEXT_FIELD_ENTERED = 1151,
    TEXT_PREMIUM_TITLE = 2724,
    TEXT_PREMIUM_PURCHASED = 2745,
    TEXT_PREMIUM_PRESENT = 2746,
    FIELD_ALARM_MS = 1600,
    ELEMENT_PLAY_RANKING = 8,
    ELEMENT_HELP_BALLOONS = 9,
    MSG_BOOTY_RESET = 187,
    MSG_BOOTY_COUNT = 350
};

// What a shortcut row does.
enum SHORTCUT_ACTION
{
    SC_CAMERA,
    SC_MACRO_NUMLOCK, // the number pad's digits with Num Lock
    SC_MACRO_NUMPAD,  // the number pad's keys without Num Lock (Insert alone sits)
    SC_SKILL_SLOT,    // F1 to F10
    // SC_MENU2 to SC_MENU6 must stay consecutive and in this order, because RunShortcut computes
    // the menu number from the distance to SC_MENU2.
    SC_MENU2,
    SC_MENU3,
    SC_MENU4,
    SC_MENU5, // not in zone type 3
    SC_MENU6, // not in zone type 3
    SC_OPTIONS,
    SC_SKILL_SLOTS_TOGGLE,
    SC_ANSWER_YES,
    SC_ANSWER_NO,
    SC_CHAT_TOGGLE,
    SC_MINIMAP_TOGGLE,
    SC_MINIMAP_ZOOM_IN,
    SC_MINIMAP_ZOOM_OUT,
    SC_ITEM_SLOT,
    SC_FINISH_BLOW
};

// The order in which the processes are given their owner: the auction process gets none.
const int s_OwnerOrder[] = {
    RaCGameControl::PROC_LOGIN,         RaCGameControl::PROC_TRADE,         RaCGameControl::PROC_EPISODEROOM,
    RaCGameControl::PROC_EPISODERESULT, RaCGameControl::PROC_LOBBY,         RaCGameControl::PROC_QUEST,
    RaCGameControl::PROC_GRADEUP,       RaCGameControl::PROC_PLAYRANKING,   RaCGameControl::PROC_LOBBYRANKING,
    RaCGameControl::PROC_FRIEND,        RaCGameControl::PROC_CLUB,          RaCGameControl::PROC_TITLE,
    RaCGameControl::PROC_CRYSTAL,       RaCGameControl::PROC_GLINTITEMSHOP, RaCGameControl::PROC_LOCKER};

// The number pad's keys without Num Lock, by digit: Insert, End, Down, Page Down, Left, Clear, Right,
// Home, Up, Page Up.
const int s_NumPadKeys[10] = {45, 35, 40, 34, 37, 12, 39, 36, 38, 33};
} // namespace

// clang-format off
const RaCGameControl::SHORTCUT RaCGameControl::s_Shortcuts[] = {
    {65, SC_CAMERA},
    {68, SC_CAMERA},
    {83, SC_CAMERA},
    {87, SC_CAMERA},
    {96, SC_MACRO_NUMLOCK},
    {97, SC_MACRO_NUMLOCK},
    {98, SC_MACRO_NUMLOCK},
    {99, SC_MACRO_NUMLOCK},
    {100, SC_MACRO_NUMLOCK},
    {101, SC_MACRO_NUMLOCK},
    {102, SC_MACRO_NUMLOCK},
    {103, SC_MACRO_NUMLOCK},
    {104, SC_MACRO_NUMLOCK},
    {105, SC_MACRO_NUMLOCK},
    {45, SC_MACRO_NUMPAD},
    {35, SC_MACRO_NUMPAD},
    {40, SC_MACRO_NUMPAD},
    {34, SC_MACRO_NUMPAD},
    {37, SC_MACRO_NUMPAD},
    {12, SC_MACRO_NUMPAD},
    {39, SC_MACRO_NUMPAD},
    {36, SC_MACRO_NUMPAD},
    {38, SC_MACRO_NUMPAD},
    {33, SC_MACRO_NUMPAD},
    {112, SC_SKILL_SLOT},
    {113, SC_SKILL_SLOT},
    {114, SC_SKILL_SLOT},
    {115, SC_SKILL_SLOT},
    {116, SC_SKILL_SLOT},
    {117, SC_SKILL_SLOT},
    {118, SC_SKILL_SLOT},
    {119, SC_SKILL_SLOT},
    {120, SC_SKILL_SLOT},
    {121, SC_SKILL_SLOT},
    {90, SC_MENU2},
    {74, SC_MENU3},
    {88, SC_MENU3},
    {67, SC_MENU4},
    {73, SC_MENU4},
    {86, SC_MENU5},
    {66, SC_MENU6},
    {80, SC_MENU6},
    {79, SC_OPTIONS},
    {81, SC_SKILL_SLOTS_TOGGLE},
    {89, SC_ANSWER_YES},
    {78, SC_ANSWER_NO},
    {192, SC_CHAT_TOGGLE},
    {69, SC_MINIMAP_TOGGLE},
    {107, SC_MINIMAP_ZOOM_IN},
    {187, SC_MINIMAP_ZOOM_IN},
    {109, SC_MINIMAP_ZOOM_OUT},
    {189, SC_MINIMAP_ZOOM_OUT},
    {48, SC_ITEM_SLOT},
    {49, SC_ITEM_SLOT},
    {50, SC_ITEM_SLOT},
    {51, SC_ITEM_SLOT},
    {52, SC_ITEM_SLOT},
    {53, SC_ITEM_SLOT},
    {54, SC_ITEM_SLOT},
    {55, SC_ITEM_SLOT},
    {56, SC_ITEM_SLOT},
    {57, SC_ITEM_SLOT},
    {32, SC_FINISH_BLOW},
    {0, -1}};
// clang-format on

const KoCRTClass RaCGameControl::rtClass = {"RaCGameControl", CLASS_TYPE, static_cast<int32_t>(sizeof(RaCGameControl)),
                                            &RaCControl::rtClass};

RaCGameControl::RaCGameControl()
    : m_MacroReadyTime(0), m_bMacroReady(0), m_nSavedMenu(0), m_bRecvMemoWasShown(0), m_bFieldReady(1), m_nMouseX(0),
      m_nMouseY(0), m_bLeftDown(0), m_bRightDown(0), m_nItemTails(0), m_nNextItemTail(0), m_ItemTailIds{},
      m_nNoticeMode(3), m_pProcesses{}, m_pServerTime(nullptr), m_pUIMarker(nullptr), m_pUIModeSwitcher(nullptr),
      m_pStatBreakdown(nullptr), m_bMouseConsumed(0), m_pHoverControl(nullptr),
      m_nFadePurpose(FADE_NONE), m_pSingletons{}, m_bSingletonLogged{}
{
    // Shortcuts stay off until OnFieldShown turns them on.
    SetHotkey(0);
    // The position in this table is the process index: entry i fills m_pProcesses[i], so the rows
    // must follow the PROC_ values and not the order in s_OwnerOrder.
    RaCUIEventProcess *(*const create[PROC_COUNT])() = {
        g_RaUICalls.pfnRaCLoginEventProcessCreate,        g_RaUICalls.pfnRaCTradeEventProcessCreate,
        g_RaUICalls.pfnRaCEpisodeRoomEventProcessCreate,  g_RaUICalls.pfnRaCEpisodeResultEventProcessCreate,
        g_RaUICalls.pfnRaCLobbyEventProcessCreate,        g_RaUICalls.pfnRaCQuestEventProcessCreate,
        g_RaUICalls.pfnRaCGradeUpEventProcessCreate,      g_RaUICalls.pfnRaCPlayRankingEventProcessCreate,
        g_RaUICalls.pfnRaCLobbyRankingEventProcessCreate, g_RaUICalls.pfnRaCTitleEventProcessCreate,
        g_RaUICalls.pfnRaCFriendEventProcessCreate,       g_RaUICalls.pfnRaCClubEventProcessCreate,
        g_RaUICalls.pfnRaCCrystalEventProcessCreate,      g_RaUICalls.pfnRaCGlintItemShopEventProcessCreate,
        g_RaUICalls.pfnRaCAuctionEventProcessCreate,      g_RaUICalls.pfnRaCLockerEventProcessCreate};
    for (int i = 0; i < PROC_COUNT; ++i)
    {
        // An absent entry leaves the slot null, which is why the users of m_pProcesses test it or
        // go through dynamic_cast, which passes null on.
        if (create[i])
            m_pProcesses[i] = create[i]();
        else
            g_Log.Print("RaCGameControl: UI event process %d is not in this build\n", i);
    }
}

// After Finish the slots and pointers are already null and these deletes do nothing. The event
// processes are different: Finish only notifies them, and they are deleted here.
RaCGameControl::~RaCGameControl()
{
    // A control that never finished still gives back what Init made.
    for (int i = 0; i < SGL_COUNT; ++i)
        DeleteSingleton(i);
    delete m_pServerTime;
    delete m_pUIMarker;
    RaWithdrawUIModeSwitcher(m_pUIModeSwitcher);
    delete m_pStatBreakdown;
    // Deleted in the reverse of the order in which the constructor made them.
    for (int i = PROC_COUNT - 1; i >= 0; --i)
        delete m_pProcesses[i];
}

const KoCRTClass *RaCGameControl::GetRTClass() const
{
    return &rtClass;
}

int RaCGameControl::GetClassType()
{
    return CLASS_TYPE;
}

int RaCGameControl::Init()
{
    RaCControl::Init();
    KoStr path = g_GameConfig.GetObjectPath("Panecraft");
    path += "common.mpd";
    // The page comes before everything below: the tooltip manager, the mode switcher and the
    // exit-frame manager are all handed m_pFrameRoot.
    LoadPage(path.CStr(), 1);
    LoadItemDesc();
    LoadAlmMsg();
    // These pages are loaded before the singletons are made, since CreateSingleton looks up the
    // phone and club windows to hand them to their data objects.
    LoadPhone();
    LoadClub();
    LoadMacro();
    LoadQuestInfo();

    // Cleared before the creation messages go out, so an id that reaches AddItemTail during the
    // sends lands in slot 0 onwards.
    m_nItemTails = 0;
    m_nNextItemTail = 0;
    for (int i = 0; i < ITEM_TAIL_COUNT; ++i)
        SendMsg(RECEIVER_ENGINE, MSG_CREATE_OBJECT, KIND_ITEM_TAIL, DWORD_PTR(0), DWORD_PTR(0));

    // Owners are set only now, after the page is loaded, so a process that looks for windows
    // through its control can find them.
    for (int index : s_OwnerOrder)
        if (m_pProcesses[index])
            m_pProcesses[index]->SetGameControl(this);
    if (RaCToolTipMgr *tips = GetToolTipMgr())
        tips->SetRoot(m_pFrameRoot);

    CreateSingleton(SGL_EXITFRAMEMGR);
    CreateSingleton(SGL_ROOMDATA);
    CreateSingleton(SGL_PHONEBOOK);
    CreateSingleton(SGL_CLUBDATA);
    CreateSingleton(SGL_ITEMDESCDATA);
    CreateSingleton(SGL_OBTAINEDITEMQUEUE);
    m_pStatBreakdown = new RaCStatBreakdown();
    m_pStatBreakdown->Init();
    // The screens reach the switcher through the global.
    m_pUIModeSwitcher = RaPublishUIModeSwitcher(m_pFrameRoot);
    CreateSingleton(SGL_GLINTITEMSHOPMGR);
    CreateSingleton(SGL_AUCTIONDATA);
    m_pServerTime = new RaCServerTime();
    m_pUIMarker = new RaCUIMarker();
    CreateSingleton(SGL_NPCTRADESTATE);
    CreateSingleton(SGL_HELDITEMLIST);

    m_bMacroReady = 1;
    PostMsg(RECEIVER_ENGINE, MSG_UI_READY, 0, DWORD_PTR(0), DWORD_PTR(0));
    // Done last, so that whatever the steps above loaded starts out hidden.
    HideControlAll();
    return 1;
}

// Takes down in stages: what must be saved or reset goes first, then the pages, then the shared
// objects. Each freed pointer is set to null, so the destructor can run the same deletes again.
void RaCGameControl::Finish()
{
    // Only ids recorded by AddItemTail are destroyed. With the count back at 0 a second call posts
    // nothing.
    for (int i = 0; i < m_nItemTails; ++i)
        PostMsg(RECEIVER_ENGINE, MSG_DESTROY_OBJECT, m_ItemTailIds[i], DWORD_PTR(0), DWORD_PTR(0));
    m_nItemTails = 0;
    m_nNextItemTail = 0;

    // Saved before UnloadMacro below takes the macro page away.
    UICallRaCChatMacroMgrSaveChatMacros();
    // The processes hear of the end while the pages and shared objects still exist.
    for (RaCUIEventProcess *process : m_pProcesses)
        if (process)
            process->OnControlFinish();
    UICallRaCChatMgrResetLogs();
    UICallRaCChatWindowReset();
    // The slot is null when no object could be made, and then there is nothing to clear.
    if (m_pSingletons[SGL_ITEMDESCDATA])
        UICallRaCItemDescDataClear();
    if (m_pSingletons[SGL_HELDITEMLIST])
        UICallRaCHeldItemListClear();

    UnloadLobby();
    UnloadEpisodeClear(EPISODECLEAR_MPD_ALL);
    UnloadMacro();
    UnloadClub();
    UnloadPhone();
    UnloadAlmMsg();
    UnloadGlintItemShop();
    UnloadQuestInfo();
    UnloadDanceItem();
    UnloadAuction();
    UnloadItemDesc();
    UnloadTrade();

    DeleteSingleton(SGL_CLUBDATA);
    DeleteSingleton(SGL_PHONEBOOK);
    DeleteSingleton(SGL_GLINTITEMSHOPMGR);
    DeleteSingleton(SGL_AUCTIONDATA);
    delete m_pServerTime;
    m_pServerTime = nullptr;
    delete m_pUIMarker;
    m_pUIMarker = nullptr;
    RaWithdrawUIModeSwitcher(m_pUIModeSwitcher);
    m_pUIModeSwitcher = nullptr;
    DeleteSingleton(SGL_OBTAINEDITEMQUEUE);
    DeleteSingleton(SGL_ITEMDESCDATA);
    delete m_pStatBreakdown;
    m_pStatBreakdown = nullptr;
    DeleteSingleton(SGL_EXITFRAMEMGR);
    DeleteSingleton(SGL_ROOMDATA);
    DeleteSingleton(SGL_NPCTRADESTATE);
    DeleteSingleton(SGL_HELDITEMLIST);

    // The base finishes last, mirroring Init, where it starts first.
    RaCControl::Finish();
}

void RaCGameControl::Action(float elapsedSeconds)
{
    RaCObject::Action(elapsedSeconds);
    // The windows that animate by themselves, each when the page holds it.
    static const struct
    {
        const char *className;
        void (*update)(RaCFrameCommon *, float);
    } animated[] = {{"RaCGameAnnaWarning", &UICallRaCGameAnnaWarningUpdate},
                    {"RaCGameLoginWarning", &UICallRaCGameLoginWarningUpdate},
                    {"RaCGameAnnaAlarmFrame", &UICallRaCGameAnnaAlarmFrameUpdate},
                    {"RaCGameEpisodeLobbyFrame", &UICallRaCGameEpisodeLobbyFrameUpdate},
                    {"RaCGameAnteroomInviteFrame", &UICallRaCGameAnteroomInviteFrameUpdate},
                    {"RaCGameEpisodeUserList", &UICallRaCGameEpisodeUserListUpdate},
                    {"RaCGameNPCCouponFrame", &UICallRaCGameNPCCouponFrameUpdate}};
    // A window is looked up again on every call, so one whose page was unloaded drops out by
    // itself. Visibility is not tested: a hidden window is updated too.
    for (const auto &row : animated)
        if (RaCFrameCommon *frame = FindFrame(row.className))
            row.update(frame, elapsedSeconds);
    for (auto &entry : m_ResizeFrames)
        entry.second->Update(elapsedSeconds);
    RaCUIDelayedEventQueue::GetInstance().Update(this);
    if (m_pSingletons[SGL_OBTAINEDITEMQUEUE])
        UICallRaCObtainedItemQueueUpdate(elapsedSeconds);
    AddTimeSinceRender(elapsedSeconds);
    // Unsigned difference: the millisecond clock may wrap while the macro waits.
    if (!m_bMacroReady && int32_t(timeGetTime() - m_MacroReadyTime) >= 0)
        m_bMacroReady = 1;
}

// Does the work that has to stay unseen, chosen by the purpose that SetFadePurpose stored. The
// fade is paused meanwhile and resumed at the end, so each case must leave by break; a return
// would leave it paused. Without a fade object the work is done all the same.
void RaCGameControl::OnFadeCovered()
{
    RaCScreenFadeFrame *fade = RaCScreenFadeFrame::GetInstance();
    if (fade)
        fade->SetPause(1);
    switch (m_nFadePurpose)
    {
    case FADE_CREDITS_STEP1:
    case FADE_CREDITS_STEP2: {
        // The cast also covers an empty slot: dynamic_cast of a null pointer gives null.
        if (auto *login = dynamic_cast<RaCLoginEventProcess *>(m_pProcesses[PROC_LOGIN]))
            login->DestroyPreviewObjects();
        // The screen the player leaves (the continue screen's panel and avatar bar, a creation
        // step) goes with the fade: only the menu shows behind it.
        if (m_pFrameRoot)
        {
            m_pFrameRoot->Arrange();
            // An error box of a kind other than 7 or 8 is spared by this call and stays on screen.
            m_pFrameRoot->HideAllFrames();
        }
        UnloadCreateAvatar();
        ShowFrame("RaCGameAvatarMakeMenuFrame");
        // The two credit steps differ only in this argument: step 1 restarts the menu with 1, step
        // 2 with 2.
        if (RaCFrameCommon *menu = FindFrame("RaCGameAvatarMakeMenuFrame"))
            UICallRaCGameAvatarMakeMenuFrameRestart(menu, m_nFadePurpose == FADE_CREDITS_STEP1 ? 1 : 2);
        break;
    }
    case FADE_ENTER_FIELD:
        if (RaCResizeFrame *loading = FindResizeFrame(ELEMENT_LOADING))
            loading->SetVisible(false);
        ShowFieldEntryNotices();
        break;
    case FADE_QUIT:
        // Quitting waits for the covered screen, so the player sees the fade run to the end first.
        SendMsg(RECEIVER_ENGINE, MSG_QUIT, 0, DWORD_PTR(0), DWORD_PTR(0));
        break;
    default:
        break;
    }
    if (fade)
        fade->SetPause(0);
}

void RaCGameControl::OnFadeDone()
{
}

void RaCGameControl::OnKeyUp(int key, int flags)
{
    // The codes are A, D, S and W. Neither the hotkey switch nor open dialogs are checked, so a
    // camera key pressed before a dialog opened is still released for the camera.
    if (key == 65 || key == 68 || key == 83 || key == 87)
        SendMsg(TARGET_CAMERA, MSG_CAMERA_KEYUP, key, DWORD_PTR(flags), DWORD_PTR(0));
}

// Runs a key through its takers in a fixed order: an open window, Tab, Control, Enter and Esc,
// then the shortcuts. Only KeyTakenByWindow ends the handling early; the middle steps act on their
// keys and fall through to the shortcut checks.
void RaCGameControl::OnKeyDown(int key, int flags, int repeat)
{
    // Auto-repeat is dropped unless the chat input has the focus, so a held key runs its shortcut
    // once.
    if (repeat && !UICallRaCChatWindowHasInputFocus())
        return;
    if (KeyTakenByWindow(key, flags))
        return;
    if (key == KEY_TAB && !(flags & 1))
    {
        const int back = (flags & KEYFLAG_TAB_BACK) ? 1 : 0;
        // Only the first shown window of the chain moves its focus. The chat's log tabs get the
        // key when none of the three is up.
        if (IsFrameShown("RaCGameLoginAnna"))
            UICallRaCGameLoginAnnaMoveFocus(FindFrame("RaCGameLoginAnna"), back);
        else if (IsFrameShown("RaCGameNPCCouponFrame"))
            UICallRaCGameNPCCouponFrameMoveFocus(FindFrame("RaCGameNPCCouponFrame"), back);
        else if (IsFrameShown("RaCGameNewFriendFrame"))
            UICallRaCGameNewFriendFrameMoveFocus(FindFrame("RaCGameNewFriendFrame"), back);
        else if (UICallRaCChatWindowIsVisible())
            UICallRaCChatWindowNextLog(back);
    }
    // Works as a toggle: the first press holds the item tooltip by disabling changes, provided the
    // description has a stone, and the next press ends the hold.
    if (key == KEY_CONTROL && IsFrameShown("RaCGameItemCommonStatusDescFrame"))
    {
        RaCToolTipMgr *tips = GetToolTipMgr();
        if (tips && tips->GetCurrent())
        {
            if (tips->IsDisabled())
                UICallRaCGameItemCommonStatusDescFrameEndHold(FindFrame("RaCGameItemCommonStatusDescFrame"));
            else if (m_pSingletons[SGL_ITEMDESCDATA] && UICallRaCItemDescDataHasStone())
                tips->ToolTipSetDisabled(true);
        }
    }
    if (key == KEY_ENTER || key == KEY_ESCAPE)
    {
        // These four windows keep Enter from the general handling. Esc is never blocked here and
        // can still close them.
        const bool enterBlocked =
            key == KEY_ENTER &&
            (IsFrameShown("RaCGameClubBBSWriteFrame") || IsFrameShown("RaCGlintItemShopSetupLarge") ||
             IsFrameShown("RaCGlintItemShopSetupSmall") || IsFrameShown("RaCChatMacroFrame"));
        if (!enterBlocked)
        {
            // The windows about to open or close must not keep a press whose release they never
            // get, so held buttons are released first.
            ClearMouseButtonState();
            // The repeat test is needed again, because with the chat input focused repeated keys
            // get past the check at the top.
            if (!repeat && UICallRaCChatWindowIsVisible())
            {
                if (key == KEY_ESCAPE)
                    OnEscapeKey();
                else if (flags & 1)
                    UICallRaCChatWindowSetFocusFlag(!UICallRaCChatWindowGetFocusFlag());
                else
                    OnEnterKey();
            }
        }
    }
    // Shortcuts only while no dialog, text input or shop has the keys.
    const int dialog = GetGameDetail(DETAIL_DIALOG_KIND);
    // Dialog kinds 0 and 2 let shortcuts through, any other kind blocks them. The hotkey switch is
    // off between OnFieldLoadingStart and OnFieldShown.
    if (GetGameDetail(DETAIL_KEYS_TAKEN) != 0 || UICallRaCChatWindowHasInputFocus() || (dialog != 0 && dialog != 2) ||
        !IsHotkey())
        return;
    for (const char *name :
         {"RaCGameClubBBSFrame", "RaCGameClubBBSReadFrame", "RaCGameClubBBSWriteFrame", "RaCChatMacroFrame"})
        if (IsFrameShown(name))
            return;
    if (UICallRaCGlintItemShopMgrIsOpenMark(0) || UICallRaCGlintItemShopMgrIsOpenMark(1))
        return;
    // The row with action -1 ends the table. The first row of a key wins, so a second row for the
    // same key would never run.
    for (const SHORTCUT *row = s_Shortcuts; row->nAction >= 0; ++row)
        if (row->nKey == key)
        {
            RunShortcut(row->nAction, key, flags);
            return;
        }
}

void RaCGameControl::RunShortcut(int action, int key, int flags)
{
    const int zone = GetZoneType();
    switch (action)
    {
    case SC_CAMERA:
        SendMsg(TARGET_CAMERA, MSG_CAMERA_KEYDOWN, key, DWORD_PTR(flags), DWORD_PTR(0));
        break;
    case SC_MACRO_NUMLOCK:
        // Codes 96 to 105 are the digits of the number pad: 96 sends macro 0 and 105 sends macro
        // 9.
        SendChatMacro(key - 96);
        break;
    case SC_MACRO_NUMPAD:
        // The separate arrow and paging keys share their codes with the number pad, and only this
        // flag tells them apart. Code 40 with the flag is digit 2; without it nothing is sent.
        if (flags & KEYFLAG_NUMPAD)
        {
            for (int digit = 0; digit < 10; ++digit)
                if (s_NumPadKeys[digit] == key)
                    SendChatMacro(digit);
        }
        else if (key == KEY_INSERT && g_RaGameCalls.pfnTrySit)
        {
            // The detail holds the object id of the player's avatar. Without such an object the
            // pointer is empty and the key does nothing.
            if (QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(DETAIL_MY_AVATAR)))
                g_RaGameCalls.pfnTrySit(avatar.Get(), 0);
        }
        break;
    case SC_SKILL_SLOT: {
        RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr();
        // The skill bar may show another page than the one the hot keys work on. The key then does
        // nothing, so no slot is used that the player does not see. F1, code 112, is slot 0 and
        // F10, code 121, is slot 9.
        if (hotKeys && UICallRaCGameMainMenuFrameGetSkillPage() == hotKeys->GetCurPage())
        {
            hotKeys->SelectSkillSlot(key - 112);
            if (g_RaGameCalls.pfnStartSkillAiming)
                g_RaGameCalls.pfnStartSkillAiming(key - 112);
        }
        break;
    }
    case SC_MENU2:
    case SC_MENU3:
    case SC_MENU4:
        // SC_MENU2 gives 2, SC_MENU3 gives 3 and SC_MENU4 gives 4; the next case goes on with 5
        // and 6.
        UICallRaCGameMainMenuFrameSelectMenu(2 + action - SC_MENU2, 1);
        break;
    case SC_MENU5:
    case SC_MENU6:
        if (zone != 3)
            UICallRaCGameMainMenuFrameSelectMenu(2 + action - SC_MENU2, 1);
        break;
    case SC_OPTIONS:
        // Some fields forbid the options menu, which has the number 7.
        if (!g_RaCEnvDB.IsNoOptionField(GetCurrentFieldID()))
            UICallRaCGameMainMenuFrameSelectMenu(7, 1);
        break;
    case SC_SKILL_SLOTS_TOGGLE:
        UICallRaCGameMainMenuFrameToggleSkillSlots();
        break;
    case SC_ANSWER_YES:
        UICallRaCAlmMsgMgrAnswerQuestion(1);
        break;
    case SC_ANSWER_NO:
        UICallRaCAlmMsgMgrAnswerQuestion(2);
        break;
    case SC_CHAT_TOGGLE:
        UICallRaCChatWindowToggle();
        break;
    case SC_MINIMAP_TOGGLE:
        UICallRaCGameMinimapFrameToggleDisplay(0);
        break;
    case SC_MINIMAP_ZOOM_IN:
        UICallRaCGameMinimapFrameZoomIn();
        break;
    case SC_MINIMAP_ZOOM_OUT:
        UICallRaCGameMinimapFrameZoomOut();
        break;
    case SC_ITEM_SLOT:
        // The slots follow the keyboard row: key 1, code 49, is slot 0, key 9 is slot 8, and key
        // 0, code 48, comes last as slot 9.
        if (RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr())
            hotKeys->UseItemHotKey(key == 48 ? 9 : key - 49);
        break;
    case SC_FINISH_BLOW:
        if (g_RaGameCalls.pfnTryFinishBlow)
        {
            if (QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(DETAIL_MY_AVATAR)))
                g_RaGameCalls.pfnTryFinishBlow(avatar.Get());
        }
        break;
    default:
        break;
    }
}

// Sends one macro and then blocks further ones until Action sees the waiting time over. A press
// during the wait only writes a red chat line and does not extend it.
void RaCGameControl::SendChatMacro(int index)
{
    if (index < 0 || index > 9)
        return;
    if (m_bMacroReady)
    {
        m_bMacroReady = 0;
        // The sum may wrap round with the millisecond clock. Action compares by signed difference:
        // a deadline of 16 with the clock still at 4294967290 gives -22, so the macro goes on
        // waiting.
        m_MacroReadyTime = timeGetTime() + MACRO_DELAY_MS;
        const char *text = UICallRaCChatMacroMgrGetChatMacro(index);
        UICallRaCChatWindowSendChat(text ? text : "");
        return;
    }
    ChatText(TEXT_MACRO_WAIT);
}

// Records an id for Finish to destroy. One beyond the array's size is logged and not recorded, so
// the array is never overrun.
void RaCGameControl::AddItemTail(int id)
{
    if (m_nItemTails >= ITEM_TAIL_COUNT)
    {
        g_Log.Print("RaCGameControl: item tail %d beyond the eight known\n", id);
        return;
    }
    m_ItemTailIds[m_nItemTails++] = id;
}

// Null stands both for an index out of range and for a process that could not be made.
RaCUIEventProcess *RaCGameControl::GetProcess(int index) const
{
    return index >= 0 && index < PROC_COUNT ? m_pProcesses[index] : nullptr;
}
void RaCGameControl::SetFadePurpose(int purpose)
{
    m_nFadePurpose = purpose;
}
int RaCGameControl::GetFadePurpose() const
{
    return m_nFadePurpose;
}
int RaCGameControl::IsMacroReady() const
{
    return m_bMacroReady;
}
int RaCGameControl::GetItemTailCount() const
{
    return m_nItemTails;
}

RaCFrameCommon *RaCGameControl::FindFrame(const char *className) const
{
    // An id of 0 stands for both no root and an unknown class name, so the root is not touched in
    // either case. The three methods below rely on the same test.
    const uint32_t id = m_pFrameRoot ? RaFindUIClassID(className) : 0;
    return id ? RaCFrameCommon::AsFrame(m_pFrameRoot->FindFrameById(id)) : nullptr;
}

bool RaCGameControl::IsFrameShown(const char *className) const
{
    const uint32_t id = m_pFrameRoot ? RaFindUIClassID(className) : 0;
    return id && m_pFrameRoot->IsFrameShownById(id);
}

// Through ShowFrameById the window also comes to the front and counts as placed.
void RaCGameControl::ShowFrame(const char *className) const
{
    const uint32_t id = m_pFrameRoot ? RaFindUIClassID(className) : 0;
    if (id)
        m_pFrameRoot->ShowFrameById(id);
}

void RaCGameControl::HideFrame(const char *className) const
{
    const uint32_t id = m_pFrameRoot ? RaFindUIClassID(className) : 0;
    if (id)
        m_pFrameRoot->HideFrameById(id);
}

// HideOthers knows a single exception, so the three survivors are noted first, hidden with the
// rest, and shown again. The given frame is only spared, not shown; null hides every other frame.
void RaCGameControl::HideOthersKeepingAlarms(RaCFrameCommon *frame)
{
    static const char *const survivors[] = {"RaCAlmMsgT1Frame", "RaCAlmMsgT2Frame", "RaCGameAvatarDieFrame"};
    bool shown[3] = {};
    for (int i = 0; i < 3; ++i)
        shown[i] = IsFrameShown(survivors[i]);
    if (m_pFrameRoot)
        m_pFrameRoot->HideOthers(frame);
    for (int i = 0; i < 3; ++i)
        if (shown[i])
            ShowFrame(survivors[i]);
}

// Clears the screen for a dialog of the given type. ExitDialogMode brings the usual windows back
// and sets the kind to 0.
void RaCGameControl::EnterDialogMode(RaCFrameCommon *frame, int type)
{
    // The memo window is not among the survivors, so its memo is saved before the hiding takes it
    // off the screen.
    const bool memoShown = IsFrameShown("RaCGameRecvMemoFrame");
    if (memoShown)
        UICallRaCGameRecvMemoFrameSaveMemo(FindFrame("RaCGameRecvMemoFrame"));
    HideOthersKeepingAlarms(frame);
    if (UICallRaCExitFrameMgrGetState() == 4)
        UICallRaCExitFrameMgrSetState(0);
    UICallRaCGameMainMenuFrameSelectMenu(0, 0);
    UICallRaCChatWindowSetVisible(false);
    UICallRaCChatWindowLockChatWindowSize(1);
    HideFrame("RaCPicketBtnFrame");
    HideFrame("RaCGameHelpButton");
    // Any kind but 0 and 2 also stops the shortcuts in OnKeyDown, until ExitDialogMode resets it.
    SetGameDetail(DETAIL_DIALOG_KIND, type);
}

void RaCGameControl::ExitDialogMode(RaCFrameCommon *frame)
{
    HideOthersKeepingAlarms(frame);
    ShowFrame("RaCGameMainMenuFrame");
    ShowFrame("RaCGameMinimapFrame");
    const int zone = GetZoneType();
    // Zone types 2 and 4 both have the drop categories and the booty box, but only type 2 has the
    // user list. OnFieldShown makes the same choice, so the two must change together.
    if (zone == 2 || zone == 4)
    {
        ShowFrame("RaCGameItemDropCateFrame");
        if (zone == 2)
            ShowFrame("RaCGameEpisodeUserList");
        if (RaCResizeFrame *booty = FindResizeFrame(ELEMENT_BOOTY_BOX))
            booty->SetVisible(true);
    }
    UICallRaCChatWindowSetVisible(true);
    UICallRaCChatWindowLockChatWindowSize(0);
    ShowFrame("RaCPicketBtnFrame");
    ShowFrame("RaCGameHelpButton");
    SetGameDetail(DETAIL_DIALOG_KIND, 0);
}

void RaCGameControl::SyncEpisodeGamePage()
{
    if (GetZoneType() == 2)
    {
        // The user list is looked up by name in the page, so loading comes before showing.
        LoadEpisodeGame();
        ShowFrame("RaCGameEpisodeUserList");
    }
    else
        UnLoadEpisodeGame();
}

// Brings up the login page in one of two ways. With autoLogin and all three launcher values it
// connects and sends the request at once; otherwise it prepares the login window for typing. Both
// ways start by resetting the login process and the session's windows.
void RaCGameControl::ShowLoginScreen(int showError, int autoLogin)
{
    RaCLoginEventProcess::SetCharRenderMode(4);
    if (VaIVane3D3 *scene = GetVane3D3())
        if (VaIDisplay *display = scene->GetDisplay())
            display->SetBackgroundColor(0);
    PostMsg(RECEIVER_ENGINE, MSG_UI_READY, 0, DWORD_PTR(0), DWORD_PTR(0));
    SendMsg(TARGET_MONSTER_INFO, MSG_MONSTER_INFO_RESET, 1, DWORD_PTR(0), DWORD_PTR(0));
    // The page has to be there before the lookups of its windows below.
    LoadLogin();
    auto *login = dynamic_cast<RaCLoginEventProcess *>(m_pProcesses[PROC_LOGIN]);
    if (login)
        login->ResetLogin();
    HideControlAll();
    ResetSessionUI();

    RaCFrameCommon *anna = FindFrame("RaCGameLoginAnna");
    // The login frame is reached through its outer window, so it stays null when that one is not
    // in the page, and each later use tests it.
    RaCFrameCommon *loginFrame = anna ? UICallRaCGameLoginAnnaGetLoginFrame(anna) : nullptr;
    // The launcher's tokens go to the login request and the id to the login window; never to a log.
    const std::string id = autoLogin ? GetCommandLineValue("/id") : std::string();
    const std::string stamp = autoLogin ? GetCommandLineValue("/timestamp") : std::string();
    const std::string print = autoLogin ? GetCommandLineValue("/fingerprint") : std::string();
    // A single empty value is enough to fall back to the login window.
    if (!id.empty() && !stamp.empty() && !print.empty())
    {
        HideControlAll();
        // The connection is asked for before the request that needs it.
        SendMsg(RECEIVER_SERVER, MSG_CONNECT_LOGIN, 1, DWORD_PTR(0), DWORD_PTR(0));
        if (login)
            login->SetTrustLogin(1);
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendAuthByTrustReq(id.c_str(), stamp.c_str(), print.c_str());
        if (loginFrame)
            UICallRaCGameLoginFrameSetId(loginFrame, id.c_str());
        return;
    }

    if (login)
        login->SetTrustLogin(0);
    if (loginFrame)
        UICallRaCGameLoginFrameSaveState(loginFrame);
    RaCLoginEventProcess::ChangeMusic("Sorbeting_Sys_Title.mp3");
    if (loginFrame)
    {
        // The login process becomes the window's listener before the input is reset, so it is in
        // place when the player starts typing.
        UICallRaCGameLoginFrameSetListener(loginFrame, login);
        UICallRaCGameLoginFrameResetInput(loginFrame);
    }
    HideControlAll();
    static const int frameBar[5][2] = {{1, 3}, {0, 0}, {0, 1}, {0, 2}, {0, 4}};
    for (const auto &post : frameBar)
        PostMsg(SENDER_UI, MSG_FRAME_BAR, post[0], DWORD_PTR(post[1]), DWORD_PTR(0));
    ShowFrame("RaCGameLoginAnna");
    HideFrame("RaCGameAnnaWarning");
    if (RaCFrameCommon *warning = FindFrame("RaCGameLoginWarning"))
        UICallRaCGameLoginWarningSetMode(warning, 14);
    if (showError)
    {
        // The resize elements are taken off first, so none of them shows beside the error box.
        HideResizeFrameAll();
        if (RaCFrameCommon *error = FindFrame("RaCGameError1Frame"))
            UICallRaCGameError1FrameShowError(error, 5);
    }
    if (loginFrame)
        UICallRaCGameLoginFrameSetFocusIndex(loginFrame, -1);
    SendMsg(RECEIVER_ENGINE, MSG_CREATE_OBJECT, KIND_LOGIN_OBJECT, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCGameControl::ResetSessionUI()
{
    UICallRaCRoomDataClear();
    SetCMSState(0);
    SetClubState(0);
    UICallRaCGlintItemShopMgrReset();
    // The closing message goes out only when one of the two shop marks is still set after the
    // reset above.
    if (UICallRaCGlintItemShopMgrIsOpenMark(0) || UICallRaCGlintItemShopMgrIsOpenMark(1))
    {
        SendMsg(SENDER_UI, MSG_SHOP_CLOSED, 0, DWORD_PTR(0), DWORD_PTR(0));
        UICallRaCGlintItemShopMgrClearShopOpen();
    }
    UnloadEpisodeClear(EPISODECLEAR_MPD_ALL);
    UnloadAuction();
    UnloadTrade();
    UnloadDanceItem();
    UnloadAnnaAlarm();
    UnloadHairShop();
    UICallRaCGameMainMenuFrameSelectMenu(0, 0);
    if (auto *coolTime = dynamic_cast<RaCSkillCoolTimeFrame *>(FindResizeFrame(ELEMENT_COOL_TIME)))
        coolTime->StopCoolTime();
}

// Mouse events arrive in two forms. Move, down and up messages carry the position in param and
// value1. MSG_INPUT_BUTTON carries the element under the pointer in param, the button event in
// value1 and the packed position in value2; only this form presses windows.
void RaCGameControl::HandleInputMessage(int, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_INPUT_MOVE: {
        m_nMouseX = param;
        m_nMouseY = static_cast<int>(value1);
        const POINT pt = {m_nMouseX, m_nMouseY};
        // The second argument is a mask of the held buttons: 1 for left, 2 for right, 3 for both.
        if (m_pFrameRoot)
            m_pFrameRoot->MouseMove(&pt, (m_bLeftDown ? 1 : 0) | (m_bRightDown ? 2 : 0));
        ResizeFramesMouseMove(m_nMouseX, m_nMouseY);
        if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr())
            drag->SetMousePos(m_nMouseX, m_nMouseY);
        break;
    }
    // The plain press only closes popups and ends the credits; the press itself reaches the
    // windows through MSG_INPUT_BUTTON.
    case MSG_INPUT_LDOWN:
    case MSG_INPUT_RDOWN:
        ClosePopupGroup();
        EndCredits();
        break;
    case MSG_INPUT_LUP:
        // A release may arrive in both forms. The first to come clears the flag, so windows and
        // elements hear of it once.
        if (m_bLeftDown)
        {
            const POINT pt = {param, static_cast<int>(value1)};
            if (m_pFrameRoot)
                m_pFrameRoot->LButtonUp(&pt);
            ResizeFramesMouseUp(pt.x, pt.y);
            m_bLeftDown = 0;
        }
        break;
    case MSG_INPUT_KEYDOWN:
        OnKeyDown(param, static_cast<int>(value1), value2 != 0);
        EndCredits();
        break;
    case MSG_INPUT_KEYUP:
        OnKeyUp(param, static_cast<int>(value1));
        break;
    case MSG_INPUT_BUTTON: {
        // The position is packed as two unsigned 16-bit halves: 0x00C80064 is x 100 and y 200.
        m_nMouseX = static_cast<int>(value2 & 0xffff);
        m_nMouseY = static_cast<int>((value2 >> 16) & 0xffff);
        const POINT pt = {m_nMouseX, m_nMouseY};
        switch (static_cast<int>(value1))
        {
        case BUTTON_LDOWN:
            if (RaCToolTipMgr *tips = GetToolTipMgr())
                tips->ToolTipRestartDelay();
            ClosePopupGroup();
            LeftPress(pt.x, pt.y, param);
            break;
        case BUTTON_LUP:
            if (m_bLeftDown)
            {
                if (m_pFrameRoot)
                    m_pFrameRoot->LButtonUp(&pt);
                ResizeFramesMouseUp(pt.x, pt.y);
                m_bLeftDown = 0;
            }
            break;
        case BUTTON_RDOWN:
            if (RaCToolTipMgr *tips = GetToolTipMgr())
                tips->ToolTipRestartDelay();
            ClosePopupGroup();
            if (m_pFrameRoot)
                m_pFrameRoot->RButtonDown(&pt);
            m_bRightDown = 1;
            break;
        case BUTTON_RUP:
            // A release without a press seen here is ignored, for example after
            // ClearMouseButtonState has already released the button.
            if (m_bRightDown)
            {
                if (m_pFrameRoot)
                    m_pFrameRoot->RButtonUp(&pt);
                m_bRightDown = 0;
            }
            break;
        case BUTTON_LDBLCLK:
            // Cleared before the call, so the test below sees only what this double click's
            // handlers did through ConsumeMouseEvent. When none of them took it, the double click
            // counts as a second press and fast clicking loses none.
            m_bMouseConsumed = 0;
            if (m_pFrameRoot)
                m_pFrameRoot->LButtonDblClk(&pt);
            if (!m_bMouseConsumed)
                LeftPress(pt.x, pt.y, param);
            break;
        case BUTTON_RDBLCLK:
            // Works like the left button, except that the fallback press goes to the windows only
            // and not to the resize elements.
            m_bMouseConsumed = 0;
            if (m_pFrameRoot)
                m_pFrameRoot->RButtonDblClk(&pt);
            if (!m_bMouseConsumed)
            {
                if (m_pFrameRoot)
                    m_pFrameRoot->RButtonDown(&pt);
                m_bRightDown = 1;
            }
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

// The named resize element gets the press first, and the windows only when there is no such
// element.
void RaCGameControl::LeftPress(int x, int y, int element)
{
    if (!ResizeFrameMouseDown(x, y, element) && m_pFrameRoot)
    {
        const POINT pt = {x, y};
        m_pFrameRoot->LButtonDown(&pt);
    }
    // Set whoever took the press, since the release goes to windows and elements alike.
    m_bLeftDown = 1;
}

// Runs on every key and plain press, so it returns at once unless credits are rolling.
void RaCGameControl::EndCredits()
{
    auto *credits = dynamic_cast<RaCTextScrollFrame *>(FindResizeFrame(ELEMENT_CREDITS));
    if (!credits || !credits->IsRunning())
        return;
    RaCFrameCommon *menu = FindFrame("RaCGameAvatarMakeMenuFrame");
    // The menu's mode is read before the credits stop and goes along with the end message: 1 for
    // mode 2, else 0.
    const int waiting = menu && UICallRaCGameAvatarMakeMenuFrameGetMenuMode(menu) == 2 ? 1 : 0;
    PostMsg(SENDER_UI, MSG_CREDITS_END, waiting, DWORD_PTR(0), DWORD_PTR(0));
    credits->Stop();
}

// Releases whatever is held, as if the player had let go at the last known position. OnKeyDown
// calls it before Enter and Esc act.
void RaCGameControl::ClearMouseButtonState()
{
    const POINT pt = {m_nMouseX, m_nMouseY};
    if (m_pFrameRoot)
        m_pFrameRoot->MouseMove(&pt, 0);
    if (m_bLeftDown)
    {
        // The flag goes down before the windows are told, so a handler that leads back here does
        // not release the button twice.
        m_bLeftDown = 0;
        if (m_pFrameRoot)
            m_pFrameRoot->LButtonUp(&pt);
        // The elements get a point far off the screen, so the release ends a press without landing
        // on one of them.
        ResizeFramesMouseUp(-1000, -1000);
    }
    if (m_bRightDown)
    {
        m_bRightDown = 0;
        if (m_pFrameRoot)
            m_pFrameRoot->RButtonUp(&pt);
    }
}

void RaCGameControl::OnDestroyFrame(RaCFrameCommon *)
{
    if (RaCToolTipMgr *tips = GetToolTipMgr())
        tips->ToolTipRestartDelay();
    // The hovered control is held without a reference and may belong to the frame that is going.
    // It is dropped for any frame; at worst the next PickUp announces the same control again.
    m_pHoverControl = nullptr;
}

RaCFrameCommon *RaCGameControl::GetFrameInPt(const POINT &point)
{
    return m_pFrameRoot ? m_pFrameRoot->FindFrameAtPoint(point) : nullptr;
}

void RaCGameControl::ConsumeMouseEvent()
{
    m_bMouseConsumed = 1;
}

// Closes the open popups unless the pointer is over one. With nothing hovered they are always
// closed.
void RaCGameControl::ClosePopupGroup()
{
    for (MIBase2D *node = m_pHoverControl; node; node = node->GetParent())
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(node))
        {
            if (frame->GetGroup() == POPUP_GROUP)
                return;
            // Only the innermost frame around the control decides; a popup further out does not
            // count.
            break;
        }
    if (m_pFrameRoot)
        m_pFrameRoot->HideFrameGroup(POPUP_GROUP);
}

// Tells whether the interface lies under the point, 1 for yes and 0 for no, and keeps the hovered
// control up to date. The first visible element that is hit ends the search.
int RaCGameControl::PickUp(const POINT &point)
{
    // The elements above the windows first, then those beneath, each by descending layer.
    std::vector<RaCResizeFrame *> upper, lower;
    for (auto &entry : m_ResizeFrames)
        (entry.second->GetLayer() > LAYER_UNDER_WINDOWS ? upper : lower).push_back(entry.second);
    const auto byLayer = [](RaCResizeFrame *a, RaCResizeFrame *b) { return a->GetLayer() > b->GetLayer(); };
    // Elements on the same layer come in no fixed order, because std::sort does not keep equal
    // ones in place.
    std::sort(upper.begin(), upper.end(), byLayer);
    std::sort(lower.begin(), lower.end(), byLayer);
    for (const auto *list : {&upper, &lower})
        for (RaCResizeFrame *element : *list)
            if (element->IsVisible() && element->HitTest(point.x, point.y))
            {
                // Returning here leaves m_pHoverControl as it was, so no entered or left notices
                // go out while the pointer is on an element.
                element->OnPicked(point.x, point.y);
                return 1;
            }

    RaCFrameCommon *frame = GetFrameInPt(point);
    // The frame names its control under the point: it looks through its own frames and takes the
    // topmost control, each level in its own coordinates.
    MIBase2D *control = nullptr;
    // Off all windows the control stays null, and the comparison below then sends the left notices
    // for the old one.
    if (frame)
        frame->HitTest(&point, &control);
    if (control != m_pHoverControl)
    {
        if (RaCToolTipMgr *tips = GetToolTipMgr())
            tips->ToolTipRestartDelay();
        // Each window from the control up hears of it with the control as the sender: its tooltip
        // and hover state are the control's.
        for (MIBase2D *node = m_pHoverControl; node; node = node->GetParent())
            m_pHoverControl->SendNotify(node, NOTIFY_POINTER_LEFT);
        for (MIBase2D *node = control; node; node = node->GetParent())
        {
            control->SendNotify(node, NOTIFY_POINTER_ENTERED);
            control->SendNotify(node, NOTIFY_POINTER_HOVER);
        }
        // Replaced only after the left notices, whose loop still starts from the old control.
        m_pHoverControl = control;
    }
    return frame ? 1 : 0;
}

bool RaCGameControl::ResizeFrameMouseDown(int x, int y, int id)
{
    // No hit test is made: the caller names the element by its id, and false tells LeftPress to
    // try the windows.
    RaCResizeFrame *element = FindResizeFrame(id);
    if (!element)
        return false;
    element->OnMouseDown(x, y);
    return true;
}

void RaCGameControl::ResizeFramesMouseUp(int x, int y)
{
    // Every element hears the release, not only the one under the pointer, so a press can end
    // after the pointer has moved off.
    for (auto &entry : m_ResizeFrames)
        entry.second->OnMouseUp(x, y);
}

void RaCGameControl::ResizeFramesMouseMove(int x, int y)
{
    for (auto &entry : m_ResizeFrames)
        entry.second->OnMouseMove(x, y);
}

// Decides between asking the server at once, asking the player first, and refusing with a message.
// The item's category picks the branch, and categories without a rule of their own are requested
// directly.
void RaCGameControl::UseItem(RaITEMINFO *item)
{
    if (!item)
        return;
    const RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    // While a trade runs or an item hangs on the pointer, nothing may be used, as the item could
    // be the one on the move.
    if (GetGameDetail(DETAIL_TRADING) == 1 || (drag && drag->GetDragItem()))
    {
        ChatText(TEXT_ITEM_BUSY);
        return;
    }
    const auto request = [item] {
        if (g_RaGameCalls.pfnRequestUseItem)
            g_RaGameCalls.pfnRequestUseItem(item, 1);
    };
    // The request then depends on the player's answer in the box. When the page lacks that window
    // nothing is asked and nothing is used.
    const auto confirm = [this, item] {
        if (RaCFrameCommon *error = FindFrame("RaCGameError2Frame"))
            UICallRaCGameError2FrameAskUseItem(error, item);
    };
    QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(DETAIL_MY_AVATAR));
    if (item->itemCate == ITEM_KIND_PREMIUM)
    {
        const RaGlintItem *glint = g_RaCItemDB.FindGlintItem(item->itemType);
        if (!glint)
            return;
        // The locker must be chosen first: the item is handed to the selection window and the
        // current locker state is requested. The use itself is not requested here.
        if (glint->nGlintEffect == GLINT_USE_LOCKER)
        {
            if (RaCFrameCommon *select = FindFrame("RaCGameLockerSelectFrame"))
            {
                UICallRaCGameLockerSelectFrameSetUseItem(select, item);
                if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                    sender->SendLockerCurrentInfoReq();
            }
            return;
        }
        if (glint->nGlintEffect != GLINT_USE_WORN)
        {
            request();
            return;
        }
        // A worn premium item not yet running joins the items equal in use; when others are there,
        // the player confirms the one to keep. One already running asks while its part has time.
        if (!item->bUse)
        {
            // The call returns how many equal items are in use. With 0 there is nothing to choose
            // between and the request goes out directly.
            if (UICallRaCGameInvenFrameAddEqualUseItem(item) > 0)
                confirm();
            else
                request();
            return;
        }
        // The game call takes the 64-bit serial as two ints, low half first: 0x0000000200000005 is
        // passed as 5 and 2. Without an avatar or that entry the item counts as having no time
        // left and is requested.
        const uint64_t serial = item->itemSN;
        if (avatar && g_RaGameCalls.pfnGetUsingGlintPartRemainTime &&
            g_RaGameCalls.pfnGetUsingGlintPartRemainTime(avatar.Get(), static_cast<int>(serial & 0xffffffffu),
                                                         static_cast<int>(serial >> 32)) > 0.0f)
            confirm();
        else
            request();
        return;
    }
    if (item->itemCate == ITEM_KIND_CONSUMABLE)
    {
        const RaConsumable *consumable = g_RaCItemDB.FindConsumablesItem(item->itemType);
        if (!consumable)
            return;
        switch (consumable->nUseKind)
        {
        case 2:
            confirm();
            break;
        // Kind 4 is refused in battle zones with an alarm message; elsewhere it is requested like
        // an ordinary item.
        case 4:
            if (IsBattleZoneType())
                UICallRaCAlmMsgMgrAddAlmMsg(1, 0, "", GetLocaleStringEx(TEXT_NOT_IN_BATTLE, nullptr, 1, 1).c_str(), "",
                                            ALARM_SHOW_MS, 0, nullptr, nullptr, 0);
            else
                request();
            break;
        // Kind 3 needs an avatar that can take a motion command now. When that cannot be asked, it
        // counts as refused.
        case 3:
            if (!avatar || !g_RaGameCalls.pfnIsMotionCommandEnable ||
                !g_RaGameCalls.pfnIsMotionCommandEnable(avatar.Get()))
                ChatText(TEXT_NO_MOTION_NOW);
            else
                request();
            break;
        default:
            request();
            break;
        }
        return;
    }
    request();
}

void RaCGameControl::ChatText(int text)
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(GetLocaleStringEx(text, nullptr, 1, 1).c_str(), COLOR_RED);
}

// One press undoes one thing: every step that acts returns, so the order of the steps is their
// priority. Only when nothing is left to close does the key reach the exit window.
void RaCGameControl::OnEscapeKey()
{
    if (UICallRaCChatWindowHasInputFocus())
    {
        UICallRaCChatWindowSetFocusFlag(0);
        return;
    }
    if (g_RaGameCalls.pfnIsSkillAiming && g_RaGameCalls.pfnIsSkillAiming())
    {
        // Slot -1 ends the aiming instead of starting it for another skill.
        if (g_RaGameCalls.pfnStartSkillAiming)
            g_RaGameCalls.pfnStartSkillAiming(-1);
        return;
    }
    if (IsFrameShown("RaCGameError1Frame"))
    {
        UICallRaCGameError1FrameOnCancel(FindFrame("RaCGameError1Frame"));
        return;
    }
    if (IsFrameShown("RaCGameError2Frame"))
    {
        UICallRaCGameError2FrameOnCancel(FindFrame("RaCGameError2Frame"));
        return;
    }
    // These four are simply hidden, while the windows in the next list go through
    // UICallRaCGameWindowsClose.
    for (const char *name :
         {"RaCGameSendMemoFrame", "RaCGameNewFriendFrame", "RaCGameAddDenyFrame", "RaCGameClubInviteFrame"})
        if (IsFrameShown(name))
        {
            HideFrame(name);
            return;
        }
    // The windows that close themselves on Esc.
    for (const char *name :
         {"RaCGameRecvMemoFrame", "RaCGameClubCreateFrame", "RaCGameAvatarItemTradeFrame", "RaCGameNPCItemSellFrame",
          "RaCGameNPCItemBuyFrame", "RaCGameCrystalFrame", "RaCGameWeaponFrame", "RaCGameGuideBoardFrame",
          "RaCGameDanceItemFrame", "RaCGameAuctionMainFrame", "RaCGameLockerFrame"})
        if (IsFrameShown(name))
        {
            UICallRaCGameWindowsClose(FindFrame(name));
            return;
        }
    // A trade proposed and not answered yet holds the field's keys: Esc takes it back.
    if (UICallRaCGameAvatarItemTradeFrameWithdrawProposal(FindFrame("RaCGameAvatarItemTradeFrame")))
        return;
    if (IsFrameShown("RaCGameNPCCouponFrame"))
    {
        UICallRaCGameWindowsClose(FindFrame("RaCGameNPCCouponFrame"));
        // The coupon window's end also ends the dialog page, so that page is unloaded once the
        // window has been closed.
        UnloadNPCDialog();
        return;
    }
    if (IsFrameShown("RaCCharInfoPopupFrame"))
    {
        UICallRaCGameWindowsClose(FindFrame("RaCCharInfoPopupFrame"));
        return;
    }
    // Only the wish to leave is sent; the window is not hidden here, so it stays up until
    // something else closes it.
    if (IsFrameShown("RaCGameHairShopFrame"))
    {
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendLeaveHairShopNtf();
        return;
    }
    for (const char *name : {"RaCGameGlintUseReqFrame", "RaCChatMacroFrame"})
        if (IsFrameShown(name))
        {
            UICallRaCGameWindowsClose(FindFrame(name));
            return;
        }
    // While this shop mark is set, Esc is swallowed, so neither the menu nor the exit window
    // reacts.
    if (UICallRaCGlintItemShopMgrIsOpenMark(1))
        return;
    const int menu = UICallRaCGameMainMenuFrameGetOpenMenu();
    // Menu 8 is not closed by Esc. With it open, as with no menu, the key goes on to the exit
    // window.
    if (menu != 0 && menu != MENU_KEPT_BY_ESC)
    {
        UICallRaCGameMainMenuFrameSelectMenu(0, 0);
        return;
    }
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    if (ui && ui->GetUIObjectSlotValue(UI_SLOT_NO_EXIT) && ui->GetUIObjectSlot(UI_SLOT_NO_EXIT) != 0)
        return;
    UICallRaCExitFrameMgrToggleExitFrame();
    // The state is read after the toggle. In zone type 2 the notice is cleared unless the toggle
    // led to state 3.
    if (GetZoneType() == 2 && UICallRaCExitFrameMgrGetState() != 3)
    {
        if (auto *notice = dynamic_cast<RaCNotifyMsgFrame *>(FindResizeFrame(ELEMENT_NOTICE)))
            notice->Clear();
        m_nNoticeMode = NOTICE_MODE_CLOSED;
    }
}

void RaCGameControl::OnEnterKey()
{
    if (UICallRaCChatWindowHasInputFocus())
    {
        // The focus flag decides whether the cursor stays in the chat line after Enter. OnKeyDown
        // flips it when Enter comes with bit 0 of the flags.
        UICallRaCChatWindowSetInputFocus(UICallRaCChatWindowGetFocusFlag());
        return;
    }
    // The first shown window of these takes Enter: the error boxes, the memo writer's send, the memo
    // reader's keeping, then the windows that confirm.
    static const struct
    {
        const char *className;
        void (*confirm)(RaCFrameCommon *);
    } steps[] = {{"RaCGameError1Frame", &UICallRaCGameError1FrameOnConfirm},
                 {"RaCGameError2Frame", &UICallRaCGameError2FrameOnConfirm},
                 {"RaCGameSendMemoFrame", &UICallRaCGameWindowsConfirm},
                 {"RaCGameRecvMemoFrame", &UICallRaCGameRecvMemoFrameSaveMemo},
                 {"RaCGameNewFriendFrame", &UICallRaCGameWindowsConfirm},
                 {"RaCGameAddDenyFrame", &UICallRaCGameWindowsConfirm},
                 {"RaCGameClubCreateFrame", &UICallRaCGameWindowsConfirm},
                 {"RaCGameClubInviteFrame", &UICallRaCGameWindowsConfirm},
                 {"RaCGameNPCCouponFrame", &UICallRaCGameWindowsConfirm}};
    for (const auto &step : steps)
        if (IsFrameShown(step.className))
        {
            // The order of the table is the priority: with an error box over a memo window, Enter
            // confirms the box and leaves the memo for the next press.
            step.confirm(FindFrame(step.className));
            return;
        }
    // With no window to confirm, Enter opens the chat input.
    UICallRaCChatWindowSetInputFocus(1);
}

// The pointer is untyped, so the caller has to cast it to the class that belongs to that index.
void *RaCGameControl::GetSingleton(int index) const
{
    return index >= 0 && index < SGL_COUNT ? m_pSingletons[index] : nullptr;
}

// Makes one shared object through the function table and stores it in its slot. All tables here
// are indexed by the SGL_ values, so a new value needs its place in each of them and in
// DeleteSingleton.
void RaCGameControl::CreateSingleton(int index)
{
    static const char *const names[SGL_COUNT] = {
        "phone book",          "item description data", "club data", "premium shop manager", "auction data",
        "obtained-item queue", "exit-frame manager",    "room data", "NPC trade counters",   "held-item list"};
    void *made = nullptr;
    // Tells a null function entry from one that ran and returned null; the log line names the
    // second case.
    bool entry = false;
    // Three are handed what they keep; the others are made bare.
    void *(*const bare[SGL_COUNT])() = {nullptr,
                                        g_RaUICalls.pfnRaCItemDescDataCreate,
                                        nullptr,
                                        g_RaUICalls.pfnRaCGlintItemShopMgrCreate,
                                        g_RaUICalls.pfnRaCAuctionDataCreate,
                                        g_RaUICalls.pfnRaCObtainedItemQueueCreate,
                                        nullptr,
                                        g_RaUICalls.pfnRaCRoomDataCreate,
                                        g_RaUICalls.pfnRaCNpcTradeStateCreate,
                                        g_RaUICalls.pfnRaCHeldItemListCreate};
    if (index < 0 || index >= SGL_COUNT)
        return;
    if (index == SGL_PHONEBOOK || index == SGL_CLUBDATA)
    {
        void *(*const withWindow)(RaCFrameCommon *) =
            index == SGL_PHONEBOOK ? g_RaUICalls.pfnRaCPhoneBookCreate : g_RaUICalls.pfnRaCClubDataCreate;
        entry = withWindow != nullptr;
        // The window is looked up at this moment, so its page must be loaded already. Init takes
        // care of that.
        if (entry)
            made = withWindow(FindFrame(index == SGL_PHONEBOOK ? "RaCGamePhoneFrame" : "RaCGameClubFrame"));
    }
    else if (index == SGL_EXITFRAMEMGR)
    {
        entry = g_RaUICalls.pfnRaCExitFrameMgrCreate != nullptr;
        if (entry)
            made = g_RaUICalls.pfnRaCExitFrameMgrCreate(m_pFrameRoot);
    }
    else
    {
        entry = bare[index] != nullptr;
        if (entry)
            made = bare[index]();
    }
    // The slot is overwritten without a look at its old content, so an existing object must be
    // deleted before its slot is made again.
    m_pSingletons[index] = made;
    // Logged once for each slot, so making the same one repeatedly does not fill the log.
    if (!made && !m_bSingletonLogged[index])
    {
        m_bSingletonLogged[index] = true;
        g_Log.Print("RaCGameControl: the %s is not in this build%s\n", names[index],
                    entry ? " (its entry made none)" : "");
    }
}

void RaCGameControl::DeleteSingleton(int index)
{
    if (index < 0 || index >= SGL_COUNT || !m_pSingletons[index])
        return;
    void *const made = m_pSingletons[index];
    // The slot is emptied before the object goes, so GetSingleton does not hand out an object
    // under deletion, and a second call, as from the destructor after Finish, does nothing.
    m_pSingletons[index] = nullptr;
    // The objects are known here only as void pointers, so each has to go back through the delete
    // entry of its own class.
    void (*const remove[SGL_COUNT])(void *) = {
        g_RaUICalls.pfnRaCPhoneBookDelete,     g_RaUICalls.pfnRaCItemDescDataDelete,
        g_RaUICalls.pfnRaCClubDataDelete,      g_RaUICalls.pfnRaCGlintItemShopMgrDelete,
        g_RaUICalls.pfnRaCAuctionDataDelete,   g_RaUICalls.pfnRaCObtainedItemQueueDelete,
        g_RaUICalls.pfnRaCExitFrameMgrDelete,  g_RaUICalls.pfnRaCRoomDataDelete,
        g_RaUICalls.pfnRaCNpcTradeStateDelete, g_RaUICalls.pfnRaCHeldItemListDelete};
    if (remove[index])
        remove[index](made);
}

// Shows what waits for the player behind the loading fade. The field name and shop notices belong
// to zone types 1 and 4, while new memos are delivered in every zone.
void RaCGameControl::ShowFieldEntryNotices()
{
    const int zone = GetZoneType();
    if (zone == 1 || zone == 4)
    {
        KoStr field;
        GetCurFieldName(field);
        RaTextArgList args;
        // A field without a name gives an empty string, since the argument must not be null.
        AddTextArg(args, field.CStr() ? field.CStr() : "");
        UICallRaCAlmMsgMgrAddAlmMsg(1, 0, GetLocaleStringEx(TEXT_FIELD_ENTERED, &args, 1, 0).c_str(),
                                    GetLocaleStringEx(TEXT_FIELD_ENTERED, &args, 1, 1).c_str(), "", FIELD_ALARM_MS, 0,
                                    nullptr, nullptr, 0);
        if (m_pSingletons[SGL_GLINTITEMSHOPMGR])
        {
            const std::string title = GetLocaleStringEx(TEXT_PREMIUM_TITLE, nullptr, 1, 1);
            if (UICallRaCGlintItemShopMgrTakePurchaseNotice())
                UICallRaCAlmMsgMgrAddAlmMsg(3, 0, title.c_str(),
                                            GetLocaleStringEx(TEXT_PREMIUM_PURCHASED, nullptr, 1, 1).c_str(), "",
                                            ALARM_SHOW_MS, 0, nullptr, nullptr, 0);
            if (UICallRaCGlintItemShopMgrTakePresentNotice())
                UICallRaCAlmMsgMgrAddAlmMsg(3, 0, title.c_str(),
                                            GetLocaleStringEx(TEXT_PREMIUM_PRESENT, nullptr, 1, 1).c_str(), "",
                                            ALARM_SHOW_MS, 0, nullptr, nullptr, 0);
        }
    }
    RaCFrameCommon *memoFrame = FindFrame("RaCGameRecvMemoFrame");
    if (GetCMSState() == 0 || !m_pSingletons[SGL_PHONEBOOK] || !memoFrame)
        return;
    const int count = UICallRaCPhoneBookGetNewMemoCount();
    if (count <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        const void *memo = UICallRaCPhoneBookGetNewMemo(i);
        if (!memo)
            continue;
        // With three new memos the first opens the window, and the other two then find it shown
        // and are queued behind it.
        if (IsFrameShown("RaCGameRecvMemoFrame"))
            UICallRaCGameRecvMemoFrameQueueMemo(memoFrame, memo);
        else
            UICallRaCGameRecvMemoFrameShowMemo(memoFrame, memo);
    }
    // The list is cleared only after all memos were handed over, so the next field entry does not
    // show them again.
    UICallRaCPhoneBookClearNewMemos();
}

void RaCGameControl::OnFieldLoadingStart()
{
    // The open menu is read before the reselection below replaces it with 0. OnFieldShown uses the
    // two saved values to restore the screen.
    m_nSavedMenu = UICallRaCGameMainMenuFrameGetOpenMenu();
    UICallRaCGameMainMenuFrameReselectMenu(0);
    m_bRecvMemoWasShown = IsFrameShown("RaCGameRecvMemoFrame") ? 1 : 0;
    SetHotkey(0);
}

// Puts the game screen back together after loading: standing windows, the zone's own windows, the
// minimap, then the menu and memo that OnFieldLoadingStart saved.
void RaCGameControl::OnFieldShown()
{
    if (m_pSingletons[SGL_EXITFRAMEMGR])
        UICallRaCExitFrameMgrSetState(0);
    // A negative index means that no chat log is selected yet; an earlier choice is kept.
    if (UICallRaCChatWindowGetLogIndex() < 0)
        UICallRaCChatWindowSelectLog(0);
    // An open NPC dialog keeps the chat and the menu off the screen, as EnterDialogMode does.
    if (!IsFrameShown("RaCGameNPCDialogFrame"))
    {
        UICallRaCChatWindowSetVisible(true);
        ShowFrame("RaCGameMainMenuFrame");
        ShowFrame("RaCPicketBtnFrame");
        ShowFrame("RaCGameHelpButton");
    }
    const auto showElement = [this](int id) {
        if (RaCResizeFrame *element = FindResizeFrame(id))
            element->SetVisible(true);
    };
    const int zone = GetZoneType();
    if (zone == 2)
    {
        ShowFrame("RaCGameItemDropCateFrame");
        ShowFrame("RaCGameEpisodeUserList");
        showElement(ELEMENT_BOOTY_BOX);
        showElement(ELEMENT_PLAY_RANKING);
    }
    else if (zone == 4)
    {
        // In zone type 4 the booty box starts afresh: its last value is cleared and the reset and
        // count messages are posted before the box is shown.
        if (auto *booty = dynamic_cast<RaCBootyBoxFrame *>(FindResizeFrame(ELEMENT_BOOTY_BOX)))
            booty->ClearLastValue();
        PostMsg(SENDER_UI, MSG_BOOTY_RESET, 0, DWORD_PTR(0), DWORD_PTR(0));
        PostMsg(SENDER_UI, MSG_BOOTY_COUNT, 0, DWORD_PTR(0), DWORD_PTR(0));
        ShowFrame("RaCGameItemDropCateFrame");
        showElement(ELEMENT_BOOTY_BOX);
    }
    showElement(ELEMENT_HELP_BALLOONS);
    showElement(ELEMENT_NOTICE);
    if (auto *notice = dynamic_cast<RaCNotifyMsgFrame *>(FindResizeFrame(ELEMENT_NOTICE)))
    {
        notice->SetLayoutMode(0);
        notice->Clear();
    }
    KoStr path;
    // A field without an id or a path gets no new map; the minimap is then left as it was.
    if (GetCurrentFieldID() >= 0 && GetCurFieldPath(path, 0) && path.CStr() && *path.CStr())
    {
        const std::string base = path.CStr();
        // The path comes without an extension, so "map/a" gives the picture "map/a.jpg" and the
        // data "map/a.pos".
        UICallRaCGameMinimapFrameSetField((base + ".jpg").c_str(), (base + ".pos").c_str());
        // The minimap stays away when a menu is about to be reopened.
        if (!m_nSavedMenu)
            ShowFrame("RaCGameMinimapFrame");
    }
    UICallRaCGameMainMenuFrameRefresh();
    UICallRaCGameMainMenuFrameReselectMenu(m_nSavedMenu);
    // Set to 0 once used, so a later call without OnFieldLoadingStart does not reopen the old
    // menu.
    m_nSavedMenu = 0;
    if (m_bRecvMemoWasShown)
        ShowFrame("RaCGameRecvMemoFrame");
    // Last of all, so no shortcut acts on a half-restored screen.
    SetHotkey(1);
}

// True means the key is used up and OnKeyDown goes no further. The NPC dialog is asked first, then
// the count popup, then an edit box with the focus.
bool RaCGameControl::KeyTakenByWindow(int key, int)
{
    if ((key == KEY_ESCAPE || key == KEY_ENTER || key == KEY_SPACE) && IsFrameShown("RaCGameNPCDialogFrame"))
    {
        RaCFrameCommon *dialog = FindFrame("RaCGameNPCDialogFrame");
        if (key == KEY_ESCAPE)
            UICallRaCGameNPCDialogFrameClose(dialog);
        else
            UICallRaCGameNPCDialogFrameAdvance(dialog);
        return true;
    }
    // The count popup: Enter is its OK and Esc its cancel, before the chat or the exit window.
    if ((key == KEY_ENTER || key == KEY_ESCAPE) && IsFrameShown("RaCGameCoItemCountFrame"))
    {
        // When the window is not of this type the key is not taken and goes on to the checks
        // below.
        if (auto *popup = dynamic_cast<RaCGameCoItemCountFrame *>(FindFrame("RaCGameCoItemCountFrame")))
        {
            if (key == KEY_ENTER)
                popup->Confirm();
            else
                popup->Cancel();
            return true;
        }
    }
    // The answers beyond the three the dialog's list shows: the arrows move it a row, the page keys
    // a list's height.
    if ((key == KEY_UP || key == KEY_DOWN || key == KEY_PAGE_UP || key == KEY_PAGE_DOWN) &&
        IsFrameShown("RaCGameNPCDialogFrame"))
    {
        const int rows = key == KEY_UP ? -1 : key == KEY_DOWN ? 1 : key == KEY_PAGE_UP ? -3 : 3;
        UICallRaCGameNPCDialogFrameScrollAnswers(FindFrame("RaCGameNPCDialogFrame"), rows);
        return true;
    }
    // An edit box with the focus inside one of the text windows keeps most keys to itself.
    MIPageContext *context = m_pPage ? m_pPage->GetPageContext() : nullptr;
    MIBase2D *focus = context ? context->GetFocus() : nullptr;
    // Only an edit box holds keys back; the focus on any other control leaves them to the general
    // handling.
    if (!focus || !dynamic_cast<MEditBox *>(focus))
        return false;
    // The values index the windows array below, so both must keep the same order.
    enum
    {
        PICKET,
        MACRO,
        CLUB_BOARD,
        SEND_MEMO,
        RECV_MEMO
    };
    static const char *const windows[] = {"RaCPicketEditFrame", "RaCChatMacroFrame", "RaCGameClubBBSWriteFrame",
                                          "RaCGameSendMemoFrame", "RaCGameRecvMemoFrame"};
    int which = -1;
    RaCFrameCommon *window = nullptr;
    // Climbs from the edit box through its parents and stops at the nearest visible frame that is
    // one of the five. An edit box elsewhere leaves which at -1, and the key is not taken.
    for (MIBase2D *node = focus->GetParent(); node && which < 0; node = node->GetParent())
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(node); frame && node->IsVisible())
            for (int i = 0; i < 5 && which < 0; ++i)
                if (frame->GetRuntimeClass()->classId == RaFindUIClassID(windows[i]))
                {
                    which = i;
                    window = frame;
                }
    switch (which)
    {
    case PICKET:
        // Every key is kept from the shortcuts while the picket text is being written; Esc also
        // asks for the window to close.
        if (key == KEY_ESCAPE)
            PostMsg(SENDER_UI, MSG_CLOSE_PICKET, 0, DWORD_PTR(0), DWORD_PTR(0));
        return true;
    case MACRO:
        // Enter and Tab both apply the macro being edited, Esc hides the window, and all other
        // keys are kept for typing.
        if (key == KEY_ENTER || key == KEY_TAB)
            UICallRaCChatMacroFrameApply(window);
        else if (key == KEY_ESCAPE)
            HideFrame(windows[MACRO]);
        return true;
    case CLUB_BOARD:
        // Esc is let through to the general handling; Enter is kept, as it belongs to the text.
        return key != KEY_ESCAPE;
    case SEND_MEMO:
    case RECV_MEMO:
        // Enter and Esc go on to OnKeyDown, whose handlers send or save the memo and close the
        // window. The other keys are kept for the text.
        return key != KEY_ENTER && key != KEY_ESCAPE;
    default:
        return false;
    }
}
