// RaCGameControl: the screen holder of the running game. It owns the in-game page "common.mpd" and
// the pages loaded beside it, the sixteen UI event processes (made through their creation entries;
// an empty entry leaves that process absent) and the UI singletons the windows share; it runs the
// per-frame step, the dialog mode, the screen switches under the colour fade and the keyboard
// shortcuts. The engine owns the control (factory kind 43); the control owns its processes and
// singletons and borrows everything else.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCControl.h"
#include "RaIFadeListener.h"

#include "VaMathFwd.h"

#include <cstdint>
#include <string>

class MIBase2D;
struct RaITEMINFO;
class RaCServerTime;
class RaCStatBreakdown;
class RaCUIEventProcess;
class RaCUIMarker;
class RaCUIModeSwitcher;

class RaCGameControl : public RaCControl, public RaCAccessGameDetails, public RaIFadeListener
{
  public:
    enum
    {
        CLASS_TYPE = 43,
        ITEM_TAIL_COUNT = 8,
        MACRO_DELAY_MS = 5000
    };
    // The sixteen processes in the order of their members.
    enum PROCESS
    {
        PROC_LOGIN,
        PROC_TRADE,
        PROC_EPISODEROOM,
        PROC_EPISODERESULT,
        PROC_LOBBY,
        PROC_QUEST,
        PROC_GRADEUP,
        PROC_PLAYRANKING,
        PROC_LOBBYRANKING,
        PROC_TITLE,
        PROC_FRIEND,
        PROC_CLUB,
        PROC_CRYSTAL,
        PROC_GLINTITEMSHOP,
        PROC_AUCTION,
        PROC_LOCKER,
        PROC_COUNT
    };
    // What the next full cover of the colour fade does.
    enum FADE_PURPOSE
    {
        FADE_NONE = -1,
        FADE_CREDITS_STEP1 = 0,
        FADE_CREDITS_STEP2 = 1,
        FADE_ENTER_FIELD = 2,
        FADE_QUIT = 3
    };
    // One shortcut: the key and what it does (Shortcut).
    struct SHORTCUT
    {
        int32_t nKey;
        int32_t nAction;
    };
    static const KoCRTClass rtClass;

    RaCGameControl();
    ~RaCGameControl() override;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;

    void OnFadeCovered() override;
    void OnFadeDone() override;

    // The engine's input messages (pointer 2, 4, 5, 7, key 13, 14, the windows' button event 215);
    // others change nothing.
    void HandleInputMessage(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
    void ClearMouseButtonState() override;
    void OnDestroyFrame(RaCFrameCommon *frame) override;
    RaCFrameCommon *GetFrameInPt(const POINT &point) override;
    int PickUp(const POINT &point) override;
    void ConsumeMouseEvent() override;
    // The pop-ups of frame group 18 hidden, unless the pointer is over one of them.
    virtual void ClosePopupGroup();
    bool ResizeFrameMouseDown(int x, int y, int id);
    void ResizeFramesMouseUp(int x, int y);
    void ResizeFramesMouseMove(int x, int y);
    virtual void OnKeyUp(int key, int flags);
    // Esc and Enter act on the first thing that takes them.
    virtual void OnEscapeKey();
    virtual void OnEnterKey();
    virtual void OnKeyDown(int key, int flags, int repeat);

    void EnterDialogMode(RaCFrameCommon *frame, int type) override;
    void ExitDialogMode(RaCFrameCommon *frame) override;
    // The episode page while in an episode zone, else unloaded.
    virtual void SyncEpisodeGamePage();

    // The login screen after a session (an error shown first when showError); a launcher's login
    // tokens on the command line log in at once instead, when autoLogin.
    void ShowLoginScreen(int showError, int autoLogin);
    // What a session left in the windows and the shop state, cleared.
    void ResetSessionUI();

    // The player uses an item from a window: refused while trading or dragging, confirmed first for
    // the kinds that ask, else requested.
    void UseItem(RaITEMINFO *item);

    // A chat macro (0 to 9): sent at most once in 5000 ms; otherwise text 1916 in red.
    void SendChatMacro(int index);
    // The engine answered a create request of an item tail (message 18); ids beyond eight are
    // dropped.
    void AddItemTail(int id);

    RaCUIEventProcess *GetProcess(int index) const;
    void SetFadePurpose(int purpose);
    int GetFadePurpose() const;
    int IsMacroReady() const;
    int GetItemTailCount() const;

    static const SHORTCUT s_Shortcuts[];

  protected:
    // The loaded window of the class the game's class table names, null when none; shown or hidden
    // by name (nothing when absent).
    RaCFrameCommon *FindFrame(const char *className) const;
    bool IsFrameShown(const char *className) const;
    void ShowFrame(const char *className) const;
    void HideFrame(const char *className) const;
    // The frames that survive a dialog mode, hidden with the others and shown again when they were.
    void HideOthersKeepingAlarms(RaCFrameCommon *frame);
    // A game text in red in every chat log.
    static void ChatText(int text);
    // A press or key ends running credits; the UI manager hears whether the creation menu waits.
    void EndCredits();
    // The left press at the point: a screen element's when one takes it, else the windows'.
    void LeftPress(int x, int y, int element);
    // The action of a shortcut row; the guards are the caller's.
    void RunShortcut(int action, int key, int flags);

    uint32_t m_MacroReadyTime;
    int32_t m_bMacroReady;
    int32_t m_nSavedMenu;
    int32_t m_bRecvMemoWasShown;
    int32_t m_bFieldReady;
    int32_t m_nMouseX;
    int32_t m_nMouseY;
    int32_t m_bLeftDown;
    int32_t m_bRightDown;
    int32_t m_nItemTails;
    int32_t m_nNextItemTail;
    int32_t m_ItemTailIds[ITEM_TAIL_COUNT];
    int32_t m_nNoticeMode;
    RaCUIEventProcess *m_pProcesses[PROC_COUNT]; // owned; null when the build has no such process
    RaCServerTime *m_pServerTime;                // owned singletons, made by Init
    RaCUIMarker *m_pUIMarker;
    RaCUIModeSwitcher *m_pUIModeSwitcher;
    RaCStatBreakdown *m_pStatBreakdown;
    int32_t m_bMouseConsumed;
    MIBase2D *m_pHoverControl; // the kit control under the pointer; not referenced
    int32_t m_nFadePurpose;

  public:
    // The numbers that the dispatcher hands to a UI event process (count set), in table order.
    static const int *GetRoutedMessages(int *count);

  protected:
    // The dispatcher's parts; each answers whether the number is its own.
    bool RouteToProcess(int msg, int param, DWORD_PTR value1);
    bool DoWindowCommand(int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
    bool DoFlowMessage(int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
    // A window's redraw from the game state (its BringToFront); nothing when it is not loaded.
    void RefreshFrame(const char *className) const;
    void SetMode(int mode, bool on);
    // The community link's state, asked of the server object first while it is 0.
    int ConnectCommunityLink();
    // The colour fade with this control as listener; without the fade its cover runs at once.
    void StartFade(DWORD colour, int purpose);
    void OnFieldEntered();
    void OnEscapeMessage(DWORD_PTR value1);
    void OnObjectReached(int kind, int objectId, int mode);
    void OnAttractionMessage(DWORD_PTR value1);
    void OnLobbyMessage(DWORD_PTR value1);
    void OnPlayerHpList(DWORD_PTR value1);
    // A dead monster's drops: recorded, animated from its position by the item tails in turn, and
    // for a hunt reported in the chat.
    void OnMonsterDead(DWORD_PTR value1);
    bool GetMonsterPosition(int monsterId, VaVector3 *position);
    void AnimateDrop(const VaVector3 &position, int bootyBox, int item);
    static std::string DropChatLine(int kind, int itemType, int64_t count);
    static void ReportHuntResult(int err, int type);
    void OnMinimapMessage(DWORD_PTR value1);
    // A trigger's icon block (value 1) at the optional position (value 2), which is released.
    void AddTriggerIcon(DWORD_PTR value1, DWORD_PTR value2);
    // The server's texts, the item answers, the NPC dialog and its shops, the guide board, the
    // vending machine, the hair shop, the community login, the friend limit, the event coupons
    // and the trade request, handled in place (RaCGameControlTexts.cpp).
    bool DoTextMessage(int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
    void OnServerText(int msg, DWORD_PTR value1);
    void OnChatLine(int param, DWORD_PTR value1, DWORD_PTR value2);
    void OnItemAnswer(DWORD_PTR value1);
    void RefreshWeaponType();
    void OnNpcDialogMessage(DWORD_PTR value1);
    void OnNpcDialogEvent(int npc, int kind);
    void OnGuideBoardMessage(DWORD_PTR value1);
    void OnVendingMachineMessage(DWORD_PTR value1);
    void OnHairShopMessage(DWORD_PTR value1);
    void OnJoinCommunity(DWORD_PTR value1);
    void OnFriendLimit(DWORD_PTR value1);
    void OnEventCoupon(DWORD_PTR value1);
    void OnTradeRequest(int partner, DWORD_PTR startFlag);

  public:
    // The screens' singletons, in the order of their members; each made through its creation entry.
    enum SINGLETON
    {
        SGL_PHONEBOOK,
        SGL_ITEMDESCDATA,
        SGL_CLUBDATA,
        SGL_GLINTITEMSHOPMGR,
        SGL_AUCTIONDATA,
        SGL_OBTAINEDITEMQUEUE,
        SGL_EXITFRAMEMGR,
        SGL_ROOMDATA,
        SGL_NPCTRADESTATE,
        SGL_HELDITEMLIST,
        SGL_COUNT
    };
    // Message 76: the open menu entry and the received-memo window remembered, the shortcuts off.
    void OnFieldLoadingStart();
    // Message 279: the field's windows, screen elements and minimap shown; the remembered menu entry
    // and memo window back; the shortcuts on.
    void OnFieldShown();
    void *GetSingleton(int index) const;

  protected:
    // Made in the given order (null entries skipped) and deleted in the other.
    void CreateSingleton(int index);
    void DeleteSingleton(int index);
    // Purpose 2 of the fade: the field's name, the premium shop's notices and the new memos.
    void ShowFieldEntryNotices();
    // Steps 2 and 3 of a key press: the NPC dialog and the text windows take their keys first; true
    // when the key goes no further.
    bool KeyTakenByWindow(int key, int flags);

    void *m_pSingletons[SGL_COUNT]; // what the creation entries answered; null when absent
    bool m_bSingletonLogged[SGL_COUNT];
};
