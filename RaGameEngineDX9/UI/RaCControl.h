// RaCControl: a screen holder - one loaded UI page with the game-drawn screen elements over it.
// It loads the base page, merges the page files of the game's windows into it on demand and
// removes their frames again by frame group, keeps the screen elements by id and draws the whole
// screen once a frame in layers: the elements of layer 50 and below, the windows, the elements
// above 50. The game's in-game screen derives from it; the UI manager keeps the registered holders
// (it does not own them) and passes them device loss and reset, forwarded messages and screen
// picks. The page and the elements are the holder's own; the 3D library is borrowed.
#pragma once

#include "RaCObject.h"

#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <unordered_map>

class MClassRecord;
class MIObject;
class MIUnknown;
class MPage;
class RaCFrameCommon;
class RaCFrameRoot;
class RaCResizeFrame;
class VaCSprite;
class VaIVane3D3;

// A screen element the holder makes when its page loads: its id and its factory. The table is the
// plug-in level's (each element class adds its row) and ends with a row of id -1; the elements are
// made in row order, and an id without a row is not made.
struct RaRESIZEFRAMEKIND
{
    int32_t nID;
    RaCResizeFrame *(*pfnCreate)();
};
extern const RaRESIZEFRAMEKIND g_RaResizeFrameKinds[];

// The episode-clear page files by type; ALL (only for the unload) is the three of them.
enum EPISODECLEAR_MPD_TYPE
{
    EPISODECLEAR_MPD_COMMON = 0,
    EPISODECLEAR_MPD_RESULT = 1,
    EPISODECLEAR_MPD_RANKING = 2,
    EPISODECLEAR_MPD_ALL = 4
};

class RaCControl : public RaCObject
{
  public:
    enum
    {
        CLASS_TYPE = 41,
        LOADING_SCREEN_ID = 5, // the element HideControlAll leaves alone
        LAYER_UNDER_WINDOWS = 50,
        GAME_TEXT_PAGE_FAILED = 7
    };
    // The page files that merge into the page, in the order of their loaded flags.
    enum PAGEFILE
    {
        PAGE_LOGIN,
        PAGE_CREATEAVATAR,
        PAGE_LOBBY,
        PAGE_EPISODECLEAR_COMMON,
        PAGE_EPISODECLEAR_RESULT,
        PAGE_EPISODECLEAR_RANKING,
        PAGE_TRADE,
        PAGE_PHONE,
        PAGE_CLUB,
        PAGE_NPCDIALOG,
        PAGE_GUIDEBOARD,
        PAGE_ALMMSG,
        PAGE_PICKET,
        PAGE_EPISODEROOMINFO,
        PAGE_ITEMSHOP,
        PAGE_HELP,
        PAGE_MACRO,
        PAGE_QUEST,
        PAGE_CHARINFO,
        PAGE_AUCTION,
        PAGE_EPISODEGAME,
        PAGE_ITEMSLOT,
        PAGE_ANNAALARM,
        PAGE_HAIRSHOP,
        PAGE_ITEMDESC,
        PAGE_COUNT
    };
    // A page file: its name in the "Panecraft" folder, its frame group and whether its frames start
    // hidden (the others keep the visibility the file gives them).
    struct PAGEFILEINFO
    {
        const char *szFile;
        int32_t nGroup;
        int32_t bHide;
    };
    static const PAGEFILEINFO s_PageFiles[PAGE_COUNT];

    static const KoCRTClass rtClass;

    RaCControl();
    ~RaCControl() override;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // The elements released, the frames finished, the page unloaded.
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;

    // The device was reset: the renderer, then the page; an open information popup of another
    // character is closed (the server is told).
    virtual void Restore();
    // The device is about to be lost: the renderer, then the page.
    virtual void Invalidate();
    virtual void ClearMouseButtonState();
    virtual void EnterDialogMode(RaCFrameCommon *frame, int type);
    virtual void ExitDialogMode(RaCFrameCommon *frame);
    virtual void OnDestroyFrame(RaCFrameCommon *frame);
    // The frame under the screen point; none in the base.
    virtual RaCFrameCommon *GetFrameInPt(const POINT &point);
    // Non-zero when the screen point lies on a window; 0 in the base.
    virtual int PickUp(const POINT &point);
    virtual void ConsumeMouseEvent();

    // The kit object's object interface when it is of the record's class (or derived), else null;
    // borrowed: the reference the query added is dropped again.
    static MIObject *MDynamicCast(MIUnknown *object, const MClassRecord *record);

    // Unloads the page there is, loads the page file at path and makes the screen elements; 1. A
    // page file that cannot be loaded ends the game (OnMpdLoadFail).
    int LoadPage(const char *path, int index);
    void UnloadPage();

    // Merge a page file into the page: 1, or 0 when it is merged already. A file that cannot be
    // merged ends the game.
    int LoadLogin();
    int LoadCreateAvatar();
    int LoadTrade();
    int LoadEpisodeClear(int type);
    int LoadLobby();
    int LoadPhone();
    int LoadClub();
    int LoadNPCDialog();
    int LoadGuideBoard();
    int LoadAlmMsg();
    int LoadEpisodeRoomInfo();
    int LoadGlintItemShop();
    int LoadAuction();
    int LoadHelp();
    int LoadMacro();
    int LoadPicket();
    int LoadQuestInfo();
    int LoadCharInfo();
    int LoadDanceItem();
    int LoadEpisodeGame();
    int LoadAnnaAlarm();
    int LoadHairShop();
    int LoadItemDesc();
    // Remove a page file's frames again; 1.
    int UnloadLogin();
    int UnloadCreateAvatar();
    int UnloadQuestInfo();
    int UnloadCharInfo();
    int UnloadLobby();
    int UnLoadHelp();
    int UnloadMacro();
    int UnloadEpisodeClear(int type);
    int UnloadTrade();
    int UnloadPhone();
    int UnloadClub();
    int UnloadNPCDialog();
    int UnloadGuideBoard();
    int UnloadAlmMsg();
    int UnloadPicket();
    int UnloadEpisodeRoomInfo();
    int UnloadGlintItemShop();
    int UnloadAuction();
    int UnloadDanceItem();
    int UnLoadEpisodeGame();
    int UnloadAnnaAlarm();
    int UnloadHairShop();
    int UnloadItemDesc();
    // Merge and removal by the page file's index (PAGEFILE), as the operations above do.
    int LoadPageFile(int file);
    int UnloadPageFile(int file);
    int IsPageFileLoaded(int file) const;

    // Game text 7 in an error box, and the game ends; does not come back.
    [[noreturn]] void OnMpdLoadFail();
    void InitResizeFrame();
    void DestroyResizeFrame();
    // The whole screen, once a frame: the elements of layer 50 and below, the windows, the elements
    // above 50, each list by ascending layer, hidden elements not at all.
    void Render(VaCSprite *sprite);
    // Every window and element hidden but the loading screen; the hot keys off.
    void HideControlAll();
    void HideResizeFrameAll();
    // The time since the screen was last drawn: Render resets it, the in-game screen's frame step
    // raises it by the frame's seconds.
    float GetTimeSinceRender() const;
    void AddTimeSinceRender(float seconds);

    MPage *GetMPage() const;
    RaCFrameRoot *GetFrameRoot() const;
    // The game-drawn screen element with that id, null when none was made.
    RaCResizeFrame *FindResizeFrame(int32_t id) const;
    void SetVane3D3(VaIVane3D3 *vane3D3);
    VaIVane3D3 *GetVane3D3() const;
    void SetFontList(void *fontList);
    void SetHotkey(int hotkey);
    int IsHotkey() const;
    void SetCMSState(int state);
    int GetCMSState() const;
    void SetClubState(int state);
    int GetClubState() const;

  protected:
    // The elements of the table made and stored under their ids (none before).
    void MakeResizeFrames();

    int32_t m_nCMSState;
    int32_t m_nClubState;
    MPage *m_pPage; // one reference; null before a page is loaded
    RaCFrameRoot *m_pFrameRoot;
    int32_t m_nPageIndex; // -1 while no page is loaded
    void *m_pFontList;    // kept for the page's fonts; not owned
    VaIVane3D3 *m_pVane3D3;
    int32_t m_bHotkey;
    int32_t m_nReserved;               // 1 from the start; the in-game screen's
    int32_t m_bPageLoaded[PAGE_COUNT]; // one per page file
    float m_fSinceRender;
    // The game-drawn screen elements by id, owned: made together when a page loads and released and
    // deleted together before it goes (the elements' own code does both).
    std::unordered_map<int32_t, RaCResizeFrame *> m_ResizeFrames;
};
