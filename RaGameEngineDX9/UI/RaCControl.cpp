/*
 * Holds one UI page together with the screen elements drawn around it, and carries both through
 * loading, drawing, device loss and unloading. LoadPage comes first: it clears what was there,
 * takes the page's first child as the frame root and ends by making the elements. LoadPageFile
 * then merges further files into that page, and a flag per file stops a second merge until the
 * file or the whole page is unloaded. Render draws from the element map and the frame root, which
 * stays null while no page is loaded. Finish has to run before the destructor, because the
 * elements are deleted on that path.
 */
#include "RaCControl.h"

#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfig.h"
#include "RaCLocaleString.h"
#include "RaCResizeFrame.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaUICalls.h"

#include "KoLogger3.h"
#include "MIPageContext.h"
#include "MInterfaceID.h"
#include "MObject.h"
#include "MPage.h"
#include "MRenderer.h"
#include "MServiceList.h"
#include "VaIVane3D3.h"

#include "Platform/Window/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

const KoCRTClass RaCControl::rtClass = {"RaCControl", CLASS_TYPE, static_cast<int32_t>(sizeof(RaCControl)),
                                        &RaCObject::rtClass};

// In the order of the loaded flags.
const RaCControl::PAGEFILEINFO RaCControl::s_PageFiles[PAGE_COUNT] = {
    {"Login.mpd", 1, 1},
    {"CreateAvatar.mpd", 2, 1},
    {"Lobby.mpd", 7, 1},
    {"EpisodeClearCommon.mpd", 4, 1},
    {"EpisodeClearResult.mpd", 5, 1},
    {"RaceEpisodeClearRanking.mpd", 6, 1},
    {"Trade.mpd", 3, 1},
    {"Phone.mpd", 8, 1},
    {"Club.mpd", 9, 1},
    {"NPCDialog.mpd", 10, 1},
    {"GuideBoard.mpd", 11, 1},
    {"AlmMsg.mpd", 12, 1},
    {"Picket.mpd", 19, 1},
    {"EpisodeRoomInfo.mpd", 13, 1},
    {"ItemShop.mpd", 14, 1},
    {"Help.mpd", 16, 0},
    {"macro.mpd", 17, 1},
    {"Quest.mpd", 20, 1},
    {"Charinfo.mpd", 21, 1},
    {"Auction.mpd", 15, 1},
    {"EpisodeGame.mpd", 23, 0},
    {"ItemSlot.mpd", 22, 1},
    {"AnnaAlarm.mpd", 24, 1},
    {"HairShop.mpd", 25, 1},
    {"ItemDesc.mpd", 26, 1},
};

// A null page and index -1 are what UnloadPage reads as "nothing loaded", so the first LoadPage
// can call it on a fresh holder. The empty braces set every page file flag to 0.
RaCControl::RaCControl()
    : m_nCMSState(0), m_nClubState(0), m_pPage(nullptr), m_pFrameRoot(nullptr), m_nPageIndex(-1), m_pFontList(nullptr),
      m_pVane3D3(nullptr), m_bHotkey(0), m_nReserved(1), m_bPageLoaded{}, m_fSinceRender(0.0f)
{
}

RaCControl::~RaCControl()
{
    // The UI manager must not keep a holder that is gone.
    if (RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr())
        for (int index = 0; index < RaCUIMgr::CONTROL_COUNT; ++index)
            if (ui->GetControl(index) == this)
                ui->RegisterControl(nullptr, index);
    // The map holds plain pointers, so clearing it deletes no element. DestroyResizeFrame deletes
    // them, reached from Finish through UnloadPage.
    m_ResizeFrames.clear();
}

const KoCRTClass *RaCControl::GetRTClass() const
{
    return &rtClass;
}

int RaCControl::GetClassType()
{
    return CLASS_TYPE;
}

DWORD_PTR RaCControl::MessageProc(int, int, int, DWORD_PTR, DWORD_PTR)
{
    return 0;
}

namespace
{
// Looked up on each call and not kept, so callers must expect null while there is no UI manager or
// the manager has no renderer.
MRenderer *UIRenderer()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetRenderer() : nullptr;
}

MIUnknown *UIServices()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetServiceList() : nullptr;
}

const char *const MAIN_MENU = "RaCGameMainMenuFrame";
const char *const MINIMAP = "RaCGameMinimapFrame";
const char *const CHARINFO_POPUP = "RaCCharInfoPopupFrame";
} // namespace

// Elements and windows are finished while the page still exists, then UnloadPage frees it.
// UnloadPage goes through DestroyResizeFrame, which calls Finish on each element again before
// deleting it, so an element's Finish must bear a second call.
void RaCControl::Finish()
{
    for (auto &entry : m_ResizeFrames)
        entry.second->Finish();
    if (m_pFrameRoot)
        m_pFrameRoot->FinishAllFrames();
    UnloadPage();
    RaCObject::Finish();
}

int RaCControl::LoadPage(const char *path, int index)
{
    // Drops the old page, its elements and all file flags first; otherwise the assignment to
    // m_pPage below would lose the only pointer to the old page.
    UnloadPage();
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    bool whole = false;
    m_pPage = MLoadPageFile(path, UIServices(), &whole);
    // A page pointer alone is not enough: a partly read file also counts as failed. OnMpdLoadFail
    // does not return, so the code below can use m_pPage without a test.
    if (!m_pPage || !whole)
    {
        // The game cannot run without its windows, nor with the part of them a cut file holds.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The page %s could not be loaded\n", path ? path : "");
        OnMpdLoadFail();
    }
    if (ui)
        m_pPage->GetPageContext()->SetTextInput(ui->GetIME());
    // When the first child is not a frame root, m_pFrameRoot keeps the null that UnloadPage left,
    // and the page then has no windows to update or draw.
    if (RaCFrameRoot *root = RaCFrameRoot::AsRoot(m_pPage->GetFirstChild()))
    {
        m_pFrameRoot = root;
        // The root learns its holder before its frames are initialised, so a frame that asks for
        // the holder during InitAllFrames can find it.
        root->SetControl(this);
        root->HideAllFrames();
        root->InitAllFrames();
        UICallRaCChatWindowSetFrameRoot(root);
    }
    m_nPageIndex = index;
    if (ui)
        ui->RegisterControl(this, index);
    // Comes last because it looks for the main menu in the frame root set above.
    InitResizeFrame();
    return 1;
}

// Safe to call with nothing loaded, and called at the start of every LoadPage. The order runs from
// users to owner: elements, then frames, then the page they live in.
void RaCControl::UnloadPage()
{
    DestroyResizeFrame();
    if (m_nPageIndex != -1 || m_pPage)
    {
        if (m_pFrameRoot)
            m_pFrameRoot->DestroyAllFrames();
        if (m_pPage)
        {
            m_pPage->ReleaseCollections();
            static_cast<MIObject *>(m_pPage)->Release();
        }
        m_pPage = nullptr;
        // The chat window was given this root in LoadPage and must let go of it, or it would keep
        // a pointer into the released page.
        if (m_pFrameRoot)
            UICallRaCChatWindowSetFrameRoot(nullptr);
        m_pFrameRoot = nullptr;
        m_nPageIndex = -1;
    }
    // Stands outside the test above, so the flags are cleared on every call. A flag left at 1
    // would make LoadPageFile refuse to merge that file into the next page.
    std::fill(std::begin(m_bPageLoaded), std::end(m_bPageLoaded), 0);
}

// Returns 1 only when this call did the merge. An index out of range, a file merged earlier and a
// missing base page all give 0, so 0 alone does not tell the caller that the windows are absent.
int RaCControl::LoadPageFile(int file)
{
    if (file < 0 || file >= PAGE_COUNT)
        return 0;
    if (m_bPageLoaded[file])
        return 0;
    const PAGEFILEINFO &info = s_PageFiles[file];
    if (!m_pPage)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("No page to merge %s into\n", info.szFile);
        return 0;
    }
    KoStr path = g_GameConfig.GetObjectPath("Panecraft");
    path += info.szFile;
    if (!m_pPage->GetPageContext()->LoadFromFile(path.CStr(), UIServices(), m_pPage->GetFirstChild()))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The page %s could not be merged\n", path.CStr());
        OnMpdLoadFail();
    }
    // Works on the new file's group only, so windows merged earlier keep their state. The group is
    // not the file index: PAGE_TRADE is index 6 but group 3, and PAGE_LOBBY is index 2 but group
    // 7.
    if (m_pFrameRoot)
    {
        m_pFrameRoot->InitFrameGroup(info.nGroup);
        if (info.bHide)
            m_pFrameRoot->HideFrameGroup(info.nGroup);
        if (file == PAGE_ALMMSG)
            UICallRaCAlmMsgMgrBindFrames(m_pFrameRoot);
    }
    // Set only after the merge and the group's set-up are done; from here on a repeated load
    // returns 0 at the top.
    m_bPageLoaded[file] = 1;
    return 1;
}

// Does not ask whether the file was merged and answers 1 in every case, even for an index out of
// range. Only the frames of the group go; the base page stays, so the file can be merged again
// later.
int RaCControl::UnloadPageFile(int file)
{
    if (file < 0 || file >= PAGE_COUNT)
        return 1;
    m_bPageLoaded[file] = 0;
    // The alarm manager must not keep a frame of the page that goes.
    if (file == PAGE_ALMMSG)
        UICallRaCAlmMsgMgrUnbindFrames();
    if (m_pFrameRoot)
        m_pFrameRoot->DestroyFrameGroup(s_PageFiles[file].nGroup);
    return 1;
}

int RaCControl::IsPageFileLoaded(int file) const
{
    return file >= 0 && file < PAGE_COUNT ? m_bPageLoaded[file] : 0;
}

// clang-format off
int RaCControl::LoadLogin() { return LoadPageFile(PAGE_LOGIN); }
int RaCControl::LoadCreateAvatar() { return LoadPageFile(PAGE_CREATEAVATAR); }
int RaCControl::LoadTrade() { return LoadPageFile(PAGE_TRADE); }
int RaCControl::LoadLobby() { return LoadPageFile(PAGE_LOBBY); }
int RaCControl::LoadPhone() { return LoadPageFile(PAGE_PHONE); }
int RaCControl::LoadClub() { return LoadPageFile(PAGE_CLUB); }
int RaCControl::LoadNPCDialog() { return LoadPageFile(PAGE_NPCDIALOG); }
int RaCControl::LoadGuideBoard() { return LoadPageFile(PAGE_GUIDEBOARD); }
int RaCControl::LoadEpisodeRoomInfo() { return LoadPageFile(PAGE_EPISODEROOMINFO); }
int RaCControl::LoadGlintItemShop() { return LoadPageFile(PAGE_ITEMSHOP); }
int RaCControl::LoadAuction() { return LoadPageFile(PAGE_AUCTION); }
int RaCControl::LoadHelp() { return LoadPageFile(PAGE_HELP); }
int RaCControl::LoadMacro() { return LoadPageFile(PAGE_MACRO); }
int RaCControl::LoadPicket() { return LoadPageFile(PAGE_PICKET); }
int RaCControl::LoadQuestInfo() { return LoadPageFile(PAGE_QUEST); }
int RaCControl::LoadCharInfo() { return LoadPageFile(PAGE_CHARINFO); }
int RaCControl::LoadDanceItem() { return LoadPageFile(PAGE_ITEMSLOT); }
int RaCControl::LoadEpisodeGame() { return LoadPageFile(PAGE_EPISODEGAME); }
int RaCControl::LoadAnnaAlarm() { return LoadPageFile(PAGE_ANNAALARM); }
int RaCControl::LoadHairShop() { return LoadPageFile(PAGE_HAIRSHOP); }
int RaCControl::LoadItemDesc() { return LoadPageFile(PAGE_ITEMDESC); }
int RaCControl::LoadAlmMsg() { return LoadPageFile(PAGE_ALMMSG); }

// These share UnloadPageFile's answer of 1, so the result says nothing about whether there was
// anything to remove.
int RaCControl::UnloadLogin() { return UnloadPageFile(PAGE_LOGIN); }
int RaCControl::UnloadCreateAvatar() { return UnloadPageFile(PAGE_CREATEAVATAR); }
int RaCControl::UnloadQuestInfo() { return UnloadPageFile(PAGE_QUEST); }
int RaCControl::UnloadCharInfo() { return UnloadPageFile(PAGE_CHARINFO); }
int RaCControl::UnloadLobby() { return UnloadPageFile(PAGE_LOBBY); }
int RaCControl::UnLoadHelp() { return UnloadPageFile(PAGE_HELP); }
int RaCControl::UnloadMacro() { return UnloadPageFile(PAGE_MACRO); }
int RaCControl::UnloadTrade() { return UnloadPageFile(PAGE_TRADE); }
int RaCControl::UnloadPhone() { return UnloadPageFile(PAGE_PHONE); }
int RaCControl::UnloadClub() { return UnloadPageFile(PAGE_CLUB); }
int RaCControl::UnloadNPCDialog() { return UnloadPageFile(PAGE_NPCDIALOG); }
int RaCControl::UnloadGuideBoard() { return UnloadPageFile(PAGE_GUIDEBOARD); }
int RaCControl::UnloadAlmMsg() { return UnloadPageFile(PAGE_ALMMSG); }
int RaCControl::UnloadPicket() { return UnloadPageFile(PAGE_PICKET); }
int RaCControl::UnloadEpisodeRoomInfo() { return UnloadPageFile(PAGE_EPISODEROOMINFO); }
int RaCControl::UnloadGlintItemShop() { return UnloadPageFile(PAGE_ITEMSHOP); }
int RaCControl::UnloadAuction() { return UnloadPageFile(PAGE_AUCTION); }
int RaCControl::UnloadDanceItem() { return UnloadPageFile(PAGE_ITEMSLOT); }
int RaCControl::UnLoadEpisodeGame() { return UnloadPageFile(PAGE_EPISODEGAME); }
int RaCControl::UnloadAnnaAlarm() { return UnloadPageFile(PAGE_ANNAALARM); }
int RaCControl::UnloadHairShop() { return UnloadPageFile(PAGE_HAIRSHOP); }
int RaCControl::UnloadItemDesc() { return UnloadPageFile(PAGE_ITEMDESC); }
// clang-format on

int RaCControl::LoadEpisodeClear(int type)
{
    // EPISODECLEAR_MPD_ALL (4) lies above the ranking type (2) and is refused here; only the
    // unload takes it.
    if (type < EPISODECLEAR_MPD_COMMON || type > EPISODECLEAR_MPD_RANKING)
        return 0;
    // The three files stand next to each other in PAGEFILE, so the type works as an offset:
    // ranking is 3 + 2 = 5, "RaceEpisodeClearRanking.mpd". Moving one of them in the enum or the
    // table breaks this sum.
    const int loaded = LoadPageFile(PAGE_EPISODECLEAR_COMMON + type);
    if (loaded)
        UICallRaCChatWindowLockChatWindowSize(1);
    return loaded;
}

// Only the ALL form unlocks the chat window size that LoadEpisodeClear locked. Unloading a single
// type leaves the lock on, so a caller who removes the files one by one still has to finish with
// ALL.
int RaCControl::UnloadEpisodeClear(int type)
{
    if (type == EPISODECLEAR_MPD_ALL)
    {
        for (int file = PAGE_EPISODECLEAR_COMMON; file <= PAGE_EPISODECLEAR_RANKING; ++file)
            if (m_bPageLoaded[file])
                UnloadPageFile(file);
        UICallRaCChatWindowLockChatWindowSize(0);
    }
    else if (type >= EPISODECLEAR_MPD_COMMON && type <= EPISODECLEAR_MPD_RANKING)
    {
        UnloadPageFile(PAGE_EPISODECLEAR_COMMON + type);
    }
    return 1;
}

// Prefers the holder's own 3D library and falls back on the UI manager's, since a page can fail
// before SetVane3D3 was called.
void RaCControl::OnMpdLoadFail()
{
    const std::string text = GetLocaleString(GAME_TEXT_PAGE_FAILED, nullptr, 0);
    VaIVane3D3 *vane3D3 = m_pVane3D3;
    if (!vane3D3)
        if (RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr())
            vane3D3 = ui->GetVane3D3();
    if (vane3D3)
        vane3D3->TerminateWithError(text.c_str());
    // No 3D library yet: the same end without it.
    MessageBoxA(nullptr, text.c_str(), "ERROR", MB_OK);
    // std::_Exit runs no destructors or exit handlers and need not flush open streams, so the log
    // is ended and the C streams are flushed by hand first.
    g_Log.End();
    std::fflush(nullptr);
    std::_Exit(1);
}

void RaCControl::MakeResizeFrames()
{
    for (const RaRESIZEFRAMEKIND *row = g_RaResizeFrameKinds; row->nID != -1; ++row)
    {
        // An id already in the map is left alone. Overwriting its entry would lose the pointer to
        // the first element, so of two rows with the same id the earlier one wins.
        if (!row->pfnCreate || m_ResizeFrames.count(row->nID))
            continue;
        // A factory may answer null; such an element is not stored, which lets every loop over the
        // map use its entries without a null test.
        if (RaCResizeFrame *element = row->pfnCreate())
            m_ResizeFrames[row->nID] = element;
    }
}

void RaCControl::InitResizeFrame()
{
    MakeResizeFrames();
    // The slots are placed only when the main menu class is known and its frame is in this page;
    // pages without that menu skip the step.
    if (m_pFrameRoot)
        if (const uint32_t id = RaFindUIClassID(MAIN_MENU))
            if (m_pFrameRoot->FindFrameById(id))
                UICallRaCGameMainMenuFramePlaceCoolTimeSlots();
    for (auto &entry : m_ResizeFrames)
    {
        // The owner is set before Restore, so an element can reach its holder while restoring.
        entry.second->SetOwner(this);
        entry.second->Restore();
    }
}

void RaCControl::DestroyResizeFrame()
{
    for (auto &entry : m_ResizeFrames)
    {
        entry.second->Finish();
        delete entry.second;
    }
    m_ResizeFrames.clear();
}

void RaCControl::Render(VaCSprite *sprite)
{
    // Both lists are filled before anything is drawn. An element that hides itself while the
    // windows update is therefore still drawn in this frame.
    std::vector<RaCResizeFrame *> under, over;
    for (auto &entry : m_ResizeFrames)
    {
        RaCResizeFrame *element = entry.second;
        if (!element->IsVisible())
            continue;
        (element->GetLayer() <= LAYER_UNDER_WINDOWS ? under : over).push_back(element);
    }
    // Layers 60, 30 and 50 are split into 30 and 50 under the windows and 60 over them. Elements
    // of equal layer keep the order the unordered map gave them, which is not fixed, so elements
    // that overlap need different layers.
    const auto byLayer = [](RaCResizeFrame *a, RaCResizeFrame *b) { return a->GetLayer() < b->GetLayer(); };
    std::stable_sort(under.begin(), under.end(), byLayer);
    std::stable_sort(over.begin(), over.end(), byLayer);
    for (RaCResizeFrame *element : under)
        element->Draw(sprite);
    if (m_pFrameRoot)
    {
        MRenderer *renderer = UIRenderer();
        // The minimap gets the renderer and the sprite before the frames are updated and drawn.
        // The renderer can be null here.
        if (const uint32_t id = RaFindUIClassID(MINIMAP))
            if (RaCFrameCommon *minimap = RaCFrameCommon::AsFrame(m_pFrameRoot->FindFrameById(id)))
            {
                UICallRaCGameMinimapFrameSetRenderer(renderer, sprite);
                minimap->BringToFront();
            }
        m_pFrameRoot->UpdateFrames();
        // Without the UI's renderer (before its plug-ins load) the windows cannot be drawn.
        if (renderer)
        {
            const POINT origin = {0, 0};
            static_cast<MIBase2D *>(m_pFrameRoot)->Draw(renderer, &origin);
        }
    }
    for (RaCResizeFrame *element : over)
        element->Draw(sprite);
    // Reset only after all drawing, so elements can still read the time since the previous drawing
    // while they draw.
    m_fSinceRender = 0.0f;
}

void RaCControl::HideControlAll()
{
    if (m_pFrameRoot)
        m_pFrameRoot->HideAllFrames();
    for (auto &entry : m_ResizeFrames)
        if (entry.first != LOADING_SCREEN_ID)
            entry.second->SetVisible(false);
    m_bHotkey = 0;
}

// Unlike HideControlAll this hides the loading screen too, and leaves the windows and the hot key
// flag as they are.
void RaCControl::HideResizeFrameAll()
{
    for (auto &entry : m_ResizeFrames)
        entry.second->SetVisible(false);
}

float RaCControl::GetTimeSinceRender() const
{
    return m_fSinceRender;
}

// Adds up across frame steps until the next Render: steps of 0.016 and 0.017 without a drawing
// between them give 0.033 seconds.
void RaCControl::AddTimeSinceRender(float seconds)
{
    m_fSinceRender += seconds;
}

void RaCControl::Restore()
{
    // The renderer is reset before the page, whose own device objects are made again next.
    if (MRenderer *renderer = UIRenderer())
        renderer->OnResetDevice();
    // The page's fonts and images make their device objects again.
    if (m_pPage)
        m_pPage->OnResetDevice();
    // The popup is looked for only while the character info file is merged and there is a frame
    // root to search.
    if (!m_bPageLoaded[PAGE_CHARINFO] || !m_pFrameRoot)
        return;
    if (const uint32_t id = RaFindUIClassID(CHARINFO_POPUP))
        if (RaCFrameCommon *popup = RaCFrameCommon::AsFrame(m_pFrameRoot->FindFrameById(id)))
        {
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendLeaveOtherCharInfoNtf();
            popup->Hide();
        }
}

void RaCControl::Invalidate()
{
    if (MRenderer *renderer = UIRenderer())
        renderer->OnLostDevice();
    if (m_pPage)
        m_pPage->OnLostDevice();
}

// This and the following hooks, down to ConsumeMouseEvent, do nothing or answer "none" here; a
// derived screen overrides those it needs.
void RaCControl::ClearMouseButtonState()
{
}

void RaCControl::EnterDialogMode(RaCFrameCommon *, int)
{
}

void RaCControl::ExitDialogMode(RaCFrameCommon *)
{
}

void RaCControl::OnDestroyFrame(RaCFrameCommon *)
{
}

RaCFrameCommon *RaCControl::GetFrameInPt(const POINT &)
{
    return nullptr;
}

int RaCControl::PickUp(const POINT &)
{
    return 0;
}

void RaCControl::ConsumeMouseEvent()
{
}

MIObject *RaCControl::MDynamicCast(MIUnknown *object, const MClassRecord *record)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(&MIID_OBJECT, &found) || !found)
        return nullptr;
    auto *kitObject = static_cast<MIObject *>(found);
    // The query's reference is dropped before IsKindOf is called, so the caller must hold a
    // reference of its own for as long as it uses the result.
    kitObject->Release();
    return kitObject->IsKindOf(record) ? kitObject : nullptr;
}

MPage *RaCControl::GetMPage() const
{
    return m_pPage;
}

RaCFrameRoot *RaCControl::GetFrameRoot() const
{
    return m_pFrameRoot;
}

void RaCControl::SetVane3D3(VaIVane3D3 *vane3D3)
{
    m_pVane3D3 = vane3D3;
}

// Searches without inserting. Indexing the map with an unknown id would add a null entry, which
// Render and the hide loops would then use.
RaCResizeFrame *RaCControl::FindResizeFrame(int32_t id) const
{
    const auto found = m_ResizeFrames.find(id);
    return found == m_ResizeFrames.end() ? nullptr : found->second;
}

VaIVane3D3 *RaCControl::GetVane3D3() const
{
    return m_pVane3D3;
}

void RaCControl::SetFontList(void *fontList)
{
    m_pFontList = fontList;
}

void RaCControl::SetHotkey(int hotkey)
{
    m_bHotkey = hotkey;
}

int RaCControl::IsHotkey() const
{
    return m_bHotkey;
}

void RaCControl::SetCMSState(int state)
{
    m_nCMSState = state;
}

int RaCControl::GetCMSState() const
{
    return m_nCMSState;
}

void RaCControl::SetClubState(int state)
{
    m_nClubState = state;
}

int RaCControl::GetClubState() const
{
    return m_nClubState;
}
