// The input's first byte chooses one case, of this source's or of a screen's own source
// (RaUIFuzzCase.h), and the rest is that case's bytes. Those are read as the UI manager reads its
// install files: as "font.ini" (the count and the
// names within their line buffer) and as the word list of the word filter library, with which the
// same bytes are then censored; and as a number the player typed, read by the number formatter. A
// read may refuse the bytes but must never crash, overrun, loop or nest without bound, a censored
// text never grows beyond the text, and a number read and grouped again reads back as the same
// number. The same bytes are also read as a page whose controls may be the game's list box, edit
// box, rich-text view and texture image, and its game-drawn controls (their records registered as
// the UI manager registers them), which is then given input, has text typed into its edit boxes
// under a length limit, rows attached to its lists and icon slots filled, and is drawn through the
// recording renderer. Such a page may also hold a game frame root with the default tooltips, custom
// frames and the back and title frames: the tooltips are set up and given the bytes as their text
// (handed on among the members the page holds), and the frames are clicked and drawn past their
// hide time. The bytes are also read as the deciphered notice table "NOTIFY_MSG.clt" (never more
// rows than the bytes can hold, no rows at all when it is refused, each text converted within 255
// characters) and scrolled through a notice band as a server's announcement and a system message,
// and handed to the login event process as the bodies of its answers, and decoded as the bodies of
// every server message the in-game control's dispatcher reads, which it then dispatches (with and
// without a placed monster, with the drop window, the user list, the item tails and the windows of
// the server texts, NPC dialog, shops, guide board and coupons at hand), and as
// a trigger's minimap icon block of any length, and as the "login.ini" the login frame's set-up reads
// (the id shown never longer than its field, a file too short never checks the remember box), and as
// the community server's friend, call, block-list, memo, club and member records handed to the phone
// book and the club data, and as their deciphered special phone table, and as the lobby's room
// data and list boxes (offered episodes, a page of rooms, the waiting room's notice, waiters, users,
// friends and club members) asked for cells and picks, and as item records (kinds,
// types and stones) described over item tables of a few rows: their layout kind, the shared
// description record and the item tooltip with its parts (names and texts never beyond their
// buffers, at most one stone icon per slot held, none once hidden), and as the stored options the
// options window sets its controls from (never both sides of a radio pair checked, every bar
// within its range) and as the character's records and stat breakdown the status window and its
// stat body show (every text within its field), and as a sequence of the minimap's icon
// insertions, removals, clears, server icons, zooms, toggles and world bounds, each followed by a
// draw through a sprite that checks its sources and a hit test. With
// SB_FUZZ_SEEDS set, writes a page holding one of each of those controls, one holding each of those
// frames, a notice table and a special phone table, each after its case's number, and every case's
// number alone and before a few fixed bytes.
#include "RaUIFuzzCase.h"
#include "RaFuzzPictureTable.h"
#include "RaFuzzIconLedger.h"

#include "DecryptManager.h"
#include "KoWordFinder.h"
#include "MBufferedStream.h"
#include "MFileDescriptorStream.h"
#include "MFrame.h"
#include "MMemoryReadStream.h"
#include "MPage.h"
#include "MString.h"
#include "RaCControl.h"
#include "RaCCustomEditBox.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTRLView.h"
#include "RaCCustomTexImage.h"
#include "RaCDefaultToolTip.h"
#include "RaCFrameRoot.h"
#include "RaCBootyBoxFrame.h"
#include "RaCClubData.h"
#include "RaCGameControl.h"
#include "RaCPhoneBook.h"
#include "RaCObject.h"
#include "VaMatrix4.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameLoginFrame.h"
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCAnteRoomWaiterList.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameUserList.h"
#include "RaCLobbyBudiList.h"
#include "RaCLobbyClubList.h"
#include "RaCRoomData.h"
#include "SbMsgRecords.h"
#include "TestSupport/FuzzInput.h"
#include "RaCGameMinimapFrame.h"
#include "RaIUITextureDB.h"
#include "VaCSprite.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameOptionFrame.h"
#include "RaCItemInventory.h"
#include "RaCStatBreakdown.h"
#include "RaCToolTipMgr.h"
#include "MRadioButton.h"
#include "MScrollBar.h"
#include "RaCGameItemDescFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "MProgressBar.h"
#include "RaIIconTextureDB.h"
#include "RaCItemDB.h"
#include "RaCItemDescData.h"
#include "DecryptManager.h"
#include "SbTableWriter.h"
#include "RaAVATARINFO.h"
#include "RaCGameAvatarInfo.h"
#include "RaGameDetails.h"
#include "RaCLobbyEventProcess.h"
#include "MButton.h"
#include "MCheckButton.h"
#include "MEditBox.h"
#include "MClassRecord.h"
#include "QxCParamNode.h"
#include "WQByteQueue.h"
#include "TestSupport/RaTestEngine.h"
#include "RaCGameCommonBackFrame.h"
#include "RaCListRowModel.h"
#include "RaCLoginEventProcess.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCTitleNameFrame.h"
#include "RaCToolTipMgr.h"
#include "RaCObjectFactory.h"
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
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaUICalls.h"
#include "RaUIClassRegistry.h"
#include "RaSvrEventClasses.h"
#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/FuzzScratch.h"
#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/WholeFile.h"

#include <algorithm>
#include <map>
#include <climits>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <vector>

// The game library's tables, empty: the readers reach none of them.
RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};
extern const RaUICLASSBINDING g_RaUIClassBindings[] = {
    {"RaCCustomEditBox", &RaCCustomEditBox::s_Class},
    {"RaCCustomListBox", &RaCCustomListBox::s_Class},
    {"RaCCustomTRLView", &RaCCustomTRLView::s_Class},
    {"RaCCustomTexImage", &RaCCustomTexImage::s_Class},
    {"RaCGameFrameRoot", &RaCGameFrameRoot::s_Class},
    {"RaCCustomFrame", &RaCCustomFrame::s_Class},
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
    {nullptr, nullptr},
};
extern const RaRESIZEFRAMEKIND g_RaResizeFrameKinds[] = {
    {-1, nullptr},
};
RaUICALLS g_RaUICalls = {};

namespace
{
MRecordingRenderer *g_pRenderer = nullptr;
const char *g_pText = ""; // the input as a zero-ended text

// The frames of a game frame root: set up; the tooltips take the text, the others a click.
void UseFrames(MIBase2D *node, int depth)
{
    if (depth > 64)
        return;
    if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(node))
    {
        frame->InitFrame();
        frame->SetInitialized(true);
        const POINT inside = {1, 1};
        frame->OnLButtonDown(&inside);
        frame->OnLButtonUp(&inside);
    }
    if (MIObject *found = MDynamicCast(node, &RaCCustomToolTip::s_Class))
    {
        auto *tip = static_cast<RaCCustomToolTip *>(static_cast<MObject *>(found));
        RaCCustomToolTip *shown = tip->SetToolTipText(g_pText);
        if (!shown)
            std::abort();
        shown->m_HideTime = 1;
    }
    if (MIObject *found = MDynamicCast(node, &RaCTitleNameFrame::s_Class))
        static_cast<RaCTitleNameFrame *>(static_cast<MObject *>(found))->SetTitleState(7);
    for (MPOSITION at = node->Begin(); at && at != node->End(); node->Next(at))
    {
        MIBase2D *child = nullptr;
        if (node->Get(at, &MIID_BASE2D, reinterpret_cast<void **>(&child)))
        {
            UseFrames(child, depth + 1);
            child->Release();
        }
    }
}

// Gives the game's controls among node and its children what their frames give them, then works them.
void UseControls(MIBase2D *node, RaCListRowModel &model, int depth)
{
    if (depth > 64)
        return;
    if (MIObject *found = MDynamicCast(node, &RaCCustomEditBox::s_Class))
    {
        auto *edit = static_cast<RaCCustomEditBox *>(static_cast<MObject *>(found));
        edit->m_MaxLength = 3;
        for (const char *typed : {"a", "\xB0", "\xA1", "\r", "bc", "\n", "d"})
            edit->OnText(nullptr, 0, typed, static_cast<int32_t>(std::strlen(typed)));
        edit->KeyInput(9, 1);
        edit->KeyInput(RaCCustomEditBox::KEY_END, 1);
        if (edit->GetWideLength() > 260)
            std::abort();
    }
    if (MIObject *found = MDynamicCast(node, &RaCCustomListBox::s_Class))
    {
        auto *list = static_cast<RaCCustomListBox *>(static_cast<MObject *>(found));
        list->SetRowSource(&model);
        list->SetCurSel(1);
        list->GetSelectedRowData();
        list->ClearHoverRow();
    }
    if (MIObject *found = MDynamicCast(node, &RaCCustomTexImage::s_Class))
    {
        auto *image = static_cast<RaCCustomTexImage *>(static_cast<MObject *>(found));
        image->AddNumberImage(-2147483647 - 1);
        image->AddImage(1, 2, 0, 0);
        image->AddCellImage(nullptr, 3, 0, 5, 0);
        image->AddCellImage(nullptr, 1, 1, 2147483647, 0);
    }
    if (MIObject *found = MDynamicCast(node, &RaCRenderStatic::s_Class))
    {
        auto *slot = static_cast<RaCRenderStatic *>(static_cast<MObject *>(found));
        slot->m_IconHolder.FitToOwner();
        slot->m_IconHolder.UpdateIconHolder(7, 1, int64_t(-1), 1, 1, 1);
        slot->m_IconHolder.SetHotKey(121);
        slot->SetHighlight(1);
    }
    if (MIObject *found = MDynamicCast(node, &RaCRenderItemDesc::s_Class))
        static_cast<RaCRenderItemDesc *>(static_cast<MObject *>(found))->SetItemIcon(3, 1, 2);
    if (MIObject *found = MDynamicCast(node, &RaCRenderEpisodeClearAvatar::s_Class))
        static_cast<RaCRenderEpisodeClearAvatar *>(static_cast<MObject *>(found))->m_bDraw = 1;
    if (MIObject *found = MDynamicCast(node, &RaCCustomTRLView::s_Class))
        static_cast<RaCCustomTRLView *>(static_cast<MObject *>(found))->SetText("<b>a</b><br>b");
    for (MPOSITION at = node->Begin(); at && at != node->End(); node->Next(at))
    {
        MIBase2D *child = nullptr;
        if (node->Get(at, &MIID_BASE2D, reinterpret_cast<void **>(&child)))
        {
            UseControls(child, model, depth + 1);
            child->Release();
        }
    }
}

void ReadPage(const uint8_t *data, size_t size)
{
    MMemoryReadStream source(data, static_cast<int32_t>(size));
    MBufferedStream stream(&source, size % 2 ? 64 : 0);
    auto *page = new MPage;
    if (page->LoadFromStream(&stream, nullptr))
    {
        // The model outlives the page's controls: they go with the collections, below.
        RaCListRowModel model(2);
        model.AddListRows(5, 3);
        if (MIBase2D *node = page->GetFirstChild())
            UseControls(node, model, 0);
        if (RaCFrameRoot *root = RaCFrameRoot::AsRoot(page->GetFirstChild()))
        {
            GetToolTipMgr()->SetRoot(root);
            UseFrames(root, 0);
        }
        const POINT pt = {static_cast<int32_t>(size % 640), static_cast<int32_t>(size % 480)};
        auto *input = static_cast<MIInput *>(page);
        input->MouseMove(&pt, 0);
        input->LButtonDown(&pt);
        input->LButtonUp(&pt);
        input->RButtonDown(&pt);
        input->KeyInput(13, 0);
        g_pRenderer->m_Faults.clear();
        page->Draw(static_cast<MRenderer *>(g_pRenderer));
        if (!g_pRenderer->m_Faults.empty())
        {
            std::fprintf(stderr, "drawn off the screen: %s\n", g_pRenderer->m_Faults.front().c_str());
            std::abort();
        }
        GetToolTipMgr()->SetRoot(nullptr);
        page->ReleaseCollections();
        if (GetToolTipMgr()->GetCurrent())
            std::abort();
    }
    else
        page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
}

// A page holding a game frame root with the six default tooltips (each with its text view), a
// custom frame nested in a frame, and the back and title frames.
void MakeFramesSeed(const char *folder)
{
    auto *page = new MPage;
    auto *root = new RaCGameFrameRoot;
    MIBase2D *base = root;
    const auto add = [](MIBase2D *parent, MIBase2D *child, RECT rect, POINT at, const char *name) {
        child->SetRect(&rect);
        child->SetPosition(&at);
        child->SetName(name);
        MPOSITION position = nullptr;
        parent->InsertChild(&position, parent->End(), child);
        child->Release();
        return child;
    };
    RaCDefaultToolTip *members[] = {new RaCDefaultToolTip_10x1, new RaCDefaultToolTip_12x1, new RaCDefaultToolTip_10x2,
                                    new RaCDefaultToolTip_12x2, new RaCDefaultToolTip_14x1, new RaCDefaultToolTip_14x2};
    for (RaCDefaultToolTip *member : members)
    {
        MIBase2D *tip = add(base, member, {0, 0, 120, 40}, {0, 0}, "tip");
        add(tip, new RaCCustomTRLView, {0, 0, 116, 36}, {2, 2}, "trl_text");
    }
    MIBase2D *outer = add(base, new RaCCustomFrame, {0, 0, 200, 100}, {10, 10}, "outer");
    add(outer, new RaCCustomFrame, {0, 0, 50, 30}, {5, 5}, "inner");
    add(base, new RaCGameCommonBackFrame, {0, 0, 64, 48}, {3, 3}, "back");
    add(base, new RaCTitleNameFrame, {0, 0, 2000, 20}, {0, 0}, "title");
    page->AddNode(base);
    base->Release();
    const std::string path = SbFuzz::ScratchFile("frames");
    {
        MFileDescriptorStream file;
        if (!file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE) ||
            static_cast<MIObject *>(page)->Write(&file, 0) <= 0)
            std::abort();
    }
    RaUIFuzzCase::WriteSeed(folder, RAUI_FUZZ_PAGE, "frames-page", ReadWholeFile(path));
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
}

// A page holding a frame with one of each of the game's controls.
void MakeSeeds(const char *folder)
{
    auto *page = new MPage;
    auto *frame = new MFrame;
    MIBase2D *base = frame;
    const RECT frameRect = {0, 0, 300, 200};
    base->SetRect(&frameRect);
    struct
    {
        MIBase2D *control;
        RECT rect;
        POINT at;
    } controls[] = {{new RaCCustomListBox, {0, 0, 100, 60}, {5, 5}},
                    {new RaCCustomEditBox, {0, 0, 100, 20}, {5, 70}},
                    {new RaCCustomTRLView, {0, 0, 100, 40}, {5, 100}},
                    {new RaCCustomTexImage, {0, 0, 32, 32}, {150, 5}},
                    {new RaCRenderButton, {0, 0, 32, 32}, {190, 5}},
                    {new RaCRenderGlintProductIcon, {0, 0, 64, 64}, {230, 5}},
                    {new RaCRenderDanceMachine, {0, 0, 64, 64}, {150, 45}},
                    {new RaCRenderEnvIcon, {0, 0, 32, 32}, {220, 75}},
                    {new RaCRenderEpisodeClearAvatar, {0, 0, 64, 64}, {150, 115}},
                    {new RaCRenderInvenAvatar, {0, 0, 64, 64}, {220, 115}},
                    {new RaCRenderItemDesc, {0, 0, 64, 64}, {5, 130}},
                    {new RaCRenderMinimap, {0, 0, 64, 64}, {75, 130}},
                    {new RaCRenderSchoolEmblem, {0, 0, 32, 32}, {260, 75}},
                    {new RaCRenderStatic, {0, 0, 32, 32}, {260, 160}}};
    for (auto &c : controls)
    {
        c.control->SetRect(&c.rect);
        c.control->SetPosition(&c.at);
        MPOSITION position = nullptr;
        base->InsertChild(&position, base->End(), c.control);
        c.control->Release();
    }
    page->AddNode(base);
    base->Release();
    const std::string path = SbFuzz::ScratchFile("written");
    {
        MFileDescriptorStream file;
        if (!file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE) ||
            static_cast<MIObject *>(page)->Write(&file, 0) <= 0)
            std::abort();
    }
    RaUIFuzzCase::WriteSeed(folder, RAUI_FUZZ_PAGE, "controls-page", ReadWholeFile(path));
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
    MakeFramesSeed(folder);
    // A notice table of two rows, as deciphered: the count, then a number and a UTF-16 text each.
    std::string table;
    const auto put = [&table](int32_t value) { table.append(reinterpret_cast<const char *>(&value), 4); };
    put(2);
    int32_t number = 1;
    for (const std::u16string &text : {std::u16string(u"tip"), std::u16string(u"\uAC00\uAC01")})
    {
        put(number++);
        put(static_cast<int32_t>(text.size()));
        table.append(reinterpret_cast<const char *>(text.data()), text.size() * 2);
    }
    RaUIFuzzCase::WriteSeed(folder, RAUI_FUZZ_NOTICES, "notice-table", table);
    // A special phone table of two rows, as deciphered: the count, then number, name, kind and price.
    std::string phones;
    const auto putPhone = [&phones](int32_t value) { phones.append(reinterpret_cast<const char *>(&value), 4); };
    putPhone(2);
    for (int32_t kind : {1, 2})
    {
        const std::u16string name = kind == 1 ? u"Weather" : u"Fortune";
        putPhone(11110000 * kind);
        putPhone(static_cast<int32_t>(name.size()));
        phones.append(reinterpret_cast<const char *>(name.data()), name.size() * 2);
        putPhone(kind);
        putPhone(500 * (kind - 1));
    }
    RaUIFuzzCase::WriteSeed(folder, RAUI_FUZZ_COMMUNITY, "special-phones", phones);
    RaUIFuzzCase::WriteEveryCaseSeeds(folder);
}

// The bytes as the deciphered notice table, and as texts that cross a notice band.
void ReadNotices(const uint8_t *data, size_t size, const char *text)
{
    DecryptManager plain;
    if (!plain.ReadPlainData(data, static_cast<uint32_t>(size)))
        return;
    std::vector<RaNOTICE> notices;
    const int read = RaCNotifyMsgFrame::ReadNoticeTable(plain, notices);
    if ((!read && !notices.empty()) || notices.size() > size / 8)
        std::abort();
    for (const RaNOTICE &notice : notices)
        if (RaCNotifyMsgFrame::NoticeToAnsi(notice.text).size() > 2 * RaCNotifyMsgFrame::MAX_NOTICE_CHARS)
            std::abort();
    RaCNotifyMsgFrame band;
    band.ShowAnnouncement(text, 0);
    band.ShowAnnouncement(text, 1);
    band.NarrowBand(static_cast<int>(size % 2));
    band.ShowSystemMessage(text, 1);
    for (int i = 0; i < 4; ++i)
    {
        band.Update(0.05f);
        band.Draw(nullptr);
    }
    if (band.GetQueueLength() > RaCNotifyMsgFrame::MAX_QUEUED || band.GetAlpha() < 0 || band.GetAlpha() > 255)
        std::abort();
}
} // namespace

// The readers log every refused line; the fuzzer's output stays readable without those lines.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    RaUIFuzzCase::CheckAll();
    RaRegisterUIClasses();
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        std::exit(0);
    }
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    // "login.ini" lives in the user's data folder: the process's scratch folder here.
    setenv("XDG_DATA_HOME", SbFuzz::Scratch().c_str(), 1);
    static MRecordingRenderer renderer;
    renderer.m_bLog = false;
    renderer.m_Screen = {0, 0, 64, 48};
    g_pRenderer = &renderer;
    return 0;
}

namespace
{
// The bytes as the body of a received login message (the rest zero), handed to the process.
template <class T> void DeliverLogin(RaCLoginEventProcess &process, const uint8_t *data, size_t size)
{
    T msg;
    typedef typename T::Traits::Body Body;
    auto *body = static_cast<Body *>(&msg);
    std::memset(static_cast<void *>(body), 0, sizeof(Body));
    std::memcpy(static_cast<void *>(body), data, std::min(size, sizeof(Body)));
    process.ProcessMessage(&msg);
}

// The login process walks the world list within what the body holds, whatever its count says, and
// converts each name within its field.
void FeedLoginProcess(const uint8_t *data, size_t size)
{
    RaCLoginEventProcess process;
    process.SetTrustLogin(0);
    DeliverLogin<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF>(process, data, size);
    if (process.GetWorldList().size() > 100)
        std::abort();
    for (const RaLOGINWORLDENTRY &world : process.GetWorldList())
        if (world.strName.size() >= RaCLoginEventProcess::NAME_BUFFER)
            std::abort();
    DeliverLogin<RaCSvrEvent_MSG_LOGIN_SCHOOL_LIST_NTF>(process, data, size);
    DeliverLogin<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS>(process, data, size);
    DeliverLogin<RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS>(process, data, size);
    DeliverLogin<RaCSvrEvent_MSG_LOGIN_CHECK_CHARNAME_ANS>(process, data, size);
    DeliverLogin<RaCSvrEvent_MSG_LOGIN_MARSHALING_NTF>(process, data, size);
    DeliverLogin<RaCSvrEvent_MSG_LOGIN_WAITCOUNT_NTF>(process, data, size);
}

// A window of the game's class table standing in for the screens the dispatcher reads into.
class DispatchFrame : public RaCFrameCommon
{
  public:
    explicit DispatchFrame(const char *className)
        : m_Record(className, &RaCFrameCommon::s_Class, nullptr, RaFindUIClassID(className),
                   MClassRecord::REGISTER_LATER)
    {
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return &m_Record;
    }

  private:
    MClassRecord m_Record;
};

class DispatchControl : public RaCGameControl
{
  public:
    explicit DispatchControl(RaCFrameRoot *root, RaCResizeFrame *booty)
    {
        m_pFrameRoot = root;
        m_ResizeFrames[booty->GetID()] = booty;
        m_pProcesses[PROC_LOBBY] = new RaCLobbyEventProcess;
    }
    ~DispatchControl() override
    {
        m_ResizeFrames.clear();
        m_pFrameRoot = nullptr;
    }
};

// A monster standing somewhere, so that drops are animated from it.
class PlacedMonster : public RaCObject
{
  public:
    VaMatrix4 GetXformMat() override
    {
        VaMatrix4 xf;
        xf.SetIdentity();
        return xf;
    }
};

template <class T> void Dispatch(RaCGameControl &control, int msg, const uint8_t *data, size_t size, int monster)
{
    T wire;
    WQByteQueue queue(data, size);
    if (!wire.Read(&queue))
        return;
    control.MessageProc(-7, msg, 0, reinterpret_cast<DWORD_PTR>(&wire), 0);
    if constexpr (requires { wire.idMonster; })
    {
        wire.idMonster = monster;
        control.MessageProc(-7, msg, 0, reinterpret_cast<DWORD_PTR>(&wire), 0);
    }
}

// The dispatcher reads every list within its decoded length and every text within its field.
void FeedDispatcher(const uint8_t *data, size_t size)
{
    RaTestEngine engine;
    engine.InitPools();
    RaCGameFrameRoot *root = new RaCGameFrameRoot;
    for (const char *name :
         {"RaCGameItemDropCateFrame", "RaCGameEpisodeUserList", "RaCCharInfoPopupFrame", "RaCGameError1Frame",
          "RaCGameError2Frame", "RaCGameNPCDialogFrame", "RaCGameNPCItemBuyFrame", "RaCGameGuideBoardFrame",
          "RaCGameHairShopFrame", "RaCGameNPCCouponFrame"})
    {
        MIBase2D *node = static_cast<MIBase2D *>(new DispatchFrame(name));
        MPOSITION inserted = nullptr;
        static_cast<MIBase2D *>(root)->InsertChild(&inserted, static_cast<MIBase2D *>(root)->End(), node);
        node->Release();
    }
    RaCBootyBoxFrame booty;
    {
        DispatchControl control(root, &booty);
        control.SetGameEngine(&engine);
        const int monster = engine.Add(new PlacedMonster);
        for (int tail = 0; tail < 3; ++tail)
            control.MessageProc(-7, 18, 40, DWORD_PTR(200 + tail), 0);
        Dispatch<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF>(control, 147, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF>(control, 147, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_DISPLAY_MINIMAP_ICON_NTF>(control, 289, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_CLEAR_MINIMAP_ICON_NTF>(control, 289, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_CHG_MINIMAP_NTF>(control, 289, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_ESCAPE_REQUEST_NTF>(control, 200, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_ESCAPE_CANCEL_NTF>(control, 200, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_ENTER_ATS_NTF>(control, 178, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_LEAVE_ATS_NTF>(control, 178, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_LOBBY_ENTER_NTF>(control, 174, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_LOBBY_LEAVE_NTF>(control, 174, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_LOBBY_MAKE_ROOM_ANS>(control, 174, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_LOBBY_JOIN_ROOM_ANS>(control, 174, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_LOBBY_EVENT_SCHEDULE_START_NTF>(control, 174, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_LOBBY_EVENT_SCHEDULE_STOP_NTF>(control, 174, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_PLAYER_STATUS_NTF>(control, 347, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_PERIODIC_PLAYER_HPINFO_NTF>(control, 348, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_ASSIGN_BOOTYBOX_NTF>(control, 349, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_WORLD_TIME_NTF>(control, 189, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_ENTER_OTHER_CHAR_INFO_NTF>(control, 343, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_ERR_MSG_NTF>(control, 145, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_ALERT_MSG_NTF>(control, 145, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_PRINT_MSG_NTF>(control, 146, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_ANNOUNCE_NTF>(control, 146, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_CHEAT_RESULT_NTF>(control, 146, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_CHAT_NTF>(control, 143, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(control, 160, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS>(control, 160, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_USE_COITEM_ANS>(control, 160, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>(control, 160, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_PRESENTBOX_RESULT_NTF>(control, 160, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_RANDOMBOX_RESULT_NTF>(control, 160, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EVENT_NTF>(control, 162, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF>(control, 162, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_LIST_NTF>(control, 162, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_SKILL_LIST_NTF>(control, 162, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_TRANS_JOIN_CMS_ANS>(control, 193, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GUIDE_BOARD_ENTER_NTF>(control, 202, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_EPISODE_GUIDE_INFO_NTF>(control, 202, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_FRIEND_SIZE_CHANGE_NTF>(control, 331, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_VMACHINE_PRODUCT_INFO_NTF>(control, 345, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_VMACHINE_BUY_ANS>(control, 345, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_ENTER_NTF>(control, 351, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_RESULT_NTF>(control, 351, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_ENTER_HAIRSHOP_NTF>(control, 355, data, size, monster);
        Dispatch<RaCSvrEvent_MSG_GAME_HAIR_INFO_ANS>(control, 355, data, size, monster);

        // The icon block rides in a buffer of the given length; the position node goes back.
        std::vector<char> buffer(data, data + size);
        QxCParamNode icon = {};
        icon.nType = QxCParamNode::TYPE_BUFFER;
        icon.pBuffer = buffer.data();
        icon.dwValue2 = buffer.size();
        QxCParamNode *position = engine.NewParam();
        if (position)
        {
            position->Clear();
            position->nType = QxCParamNode::TYPE_VECTOR;
        }
        control.MessageProc(-7, 290, 0, reinterpret_cast<DWORD_PTR>(&icon), reinterpret_cast<DWORD_PTR>(position));
    }
    root->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}
} // namespace

namespace
{
// The bytes as "login.ini", read by the login frame's set-up.
void ReadLoginIni(const uint8_t *data, size_t size)
{
    {
        std::ofstream out(RaCGameLoginFrame::LoginIniPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    auto *frame = new RaCGameLoginFrame;
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    auto *id = new MEditBox;
    auto *check = new MCheckButton;
    const int32_t ids[] = {RaCGameLoginFrame::ID_ID_EDIT, RaCGameLoginFrame::ID_PASSWORD_EDIT,
                           RaCGameLoginFrame::ID_REMEMBER};
    MIBase2D *children[] = {static_cast<MIBase2D *>(id), static_cast<MIBase2D *>(new MEditBox),
                            static_cast<MIBase2D *>(check)};
    for (int i = 0; i < 3; ++i)
    {
        children[i]->SetControlID(ids[i]);
        MPOSITION at = nullptr;
        node->InsertChild(&at, node->End(), children[i]);
        children[i]->Release();
    }
    frame->InitFrame();
    MString shown;
    id->GetText(&shown);
    if (shown.GetLength() >= RaCGameLoginFrame::INI_ID_BYTES)
        std::abort();
    if (size < RaCGameLoginFrame::INI_BYTES && (check->GetCheck() || shown.GetLength() != 0))
        std::abort();
    node->Destroy();
    node->Release();
}
} // namespace

namespace
{

// The bytes cut into received records of the size (the last one zero-filled), as a list.
template <class T> std::list<T> Records(const uint8_t *data, size_t size)
{
    std::list<T> records;
    for (size_t at = 0; at < size; at += sizeof(T))
    {
        T record;
        std::memset(static_cast<void *>(&record), 0, sizeof(T));
        std::memcpy(static_cast<void *>(&record), data + at, std::min(sizeof(T), size - at));
        records.push_back(record);
    }
    return records;
}

template <class T> T Record(const uint8_t *data, size_t size)
{
    std::list<T> records = Records<T>(data, std::min(size, sizeof(T)));
    if (records.empty())
        records.emplace_back();
    return records.front();
}

// The community stores given the bytes as the community server's records and lists and as the
// deciphered special phone table: lists walked within their records, names converted within their
// fields and held to their widths, counts and limits of any value only compared, the table never
// holding more phones than its bytes.
void FeedCommunityStores(const uint8_t *data, size_t size)
{
    RaCPhoneBook book;
    DecryptManager plain;
    if (plain.ReadPlainData(data, static_cast<uint32_t>(size)))
    {
        book.ReadSpecialPhones(plain);
        if (static_cast<size_t>(book.GetSpecialPhoneCount()) > size / 16)
            std::abort();
        for (int i = 0; i < book.GetSpecialPhoneCount(); ++i)
            if (book.GetSpecialPhone(i)->name[32] != 0)
                std::abort();
    }
    int32_t limits[2] = {};
    std::memcpy(limits, data, std::min(size, sizeof(limits)));
    book.SetListLimits(limits[0], limits[1]);
    book.SetFriendList(Records<SBMSG::FRIEND_INFO>(data, size));
    book.SetCallList(Records<SBMSG::CALL_INFO>(data, size));
    book.SetDenyList(Records<SBMSG::CALL_INFO>(data, size));
    book.SetMemoLists(Records<SBMSG::MEMO_INFO>(data, size));
    const auto firstFriend = Record<SBMSG::FRIEND_INFO>(data, size);
    book.AddFriend(firstFriend);
    book.SetFriendOnline(firstFriend.idChar, 1);
    for (int i = 0; i < book.GetFriendCount(); ++i)
        book.SetFriendOnline(book.GetFriend(i)->idChar, i & 1);
    book.AddCallRecord(Record<SBMSG::CALL_INFO>(data, size));
    book.AddDenyRecord(Record<SBMSG::CALL_INFO>(data, size));
    book.AddSavedMemo(Record<SBMSG::MEMO_INFO>(data, size));
    book.RemoveCallRecord(limits[0], limits[1]);
    book.RemoveSavedMemo(limits[1], limits[0]);
    if (book.GetShownFriendCount() > book.GetFriendCount() ||
        size_t(book.GetDenyCount()) > std::max<size_t>(size / 88 + 1, 10) ||
        book.GetPendingMemo(book.GetPendingMemoCount()) != nullptr)
        std::abort();

    RaCClubData club;
    RaSGuildInfo info = Record<RaSGuildInfo>(data, size);
    club.SetGuildInfo(info);
    std::vector<RaSGuildMember> members;
    for (const RaSGuildMember &member : Records<RaSGuildMember>(data, size))
        members.push_back(member);
    club.SetMembers(members);
    club.AddMember(Record<RaSGuildMember>(data, size));
    if (club.GetClubName().size() > 24 || club.GetMemberAt(club.GetMemberCount()) != nullptr)
        std::abort();
    for (int i = 0; i < club.GetMemberCount(); ++i)
    {
        const int id = club.GetMemberAt(i)->idChar;
        if (club.GetMemberName(id).size() > 24)
            std::abort();
        club.SetMemberOnline(id, i & 1);
    }
    club.ChangeCaptain(limits[0], limits[1]);
    club.GetRemainingMemos();
    club.IncrementMemoCount();
    club.RemoveMember(limits[0]);
    club.SetClubName(reinterpret_cast<const char16_t *>(data), static_cast<int>(size / 2));
    if (club.GetClubName().size() > 24)
        std::abort();
}

char g_WorldName[21]; // the avatar's field: at most 20 bytes and the zero

// The own avatar's display record and world name as the login answer left them: the bytes fill
// the record, the next 20 the world name. The panel's texts stay within their sources.
void ShowAvatarInfo(const uint8_t *data, size_t size)
{
    RaAVATARINFO info = {};
    std::memcpy(&info, data, std::min(size, sizeof(info)));
    const size_t worldBytes = size > sizeof(info) ? std::min(size - sizeof(info), sizeof(g_WorldName) - 1) : 0;
    std::memset(g_WorldName, 0, sizeof(g_WorldName));
    if (worldBytes)
        std::memcpy(g_WorldName, data + sizeof(info), worldBytes);
    RaTestEngine engine;
    RaCUIMgr ui;
    const RaGAMECALLS saved = g_RaGameCalls;
    g_RaGameCalls.pfnGetWorldName = [](QxIObject *) -> const char * { return g_WorldName; };
    g_RaGameCalls.pfnGetCharacterName = [](QxIObject *) -> const char * { return g_WorldName + 1; };
    SetGameDetail(0, engine.Add(new RaCObject));
    ui.SetUIObjectSlot(RaCGameAvatarInfo::SLOT_AVATAR_INFO, 5, &info);
    auto *panel = new RaCGameAvatarInfo;
    MIBase2D *node = static_cast<MIBase2D *>(panel);
    const int32_t ids[] = {RaCGameAvatarInfo::ID_WORLD, RaCGameAvatarInfo::ID_SCHOOL, RaCGameAvatarInfo::ID_NAME};
    for (int32_t id : ids)
    {
        auto *box = new MEditBox;
        static_cast<MIBase2D *>(box)->SetControlID(id);
        MPOSITION at = nullptr;
        node->InsertChild(&at, node->End(), static_cast<MIBase2D *>(box));
        static_cast<MIBase2D *>(box)->Release();
    }
    panel->InitFrame();
    panel->BringToFront();
    MString world;
    dynamic_cast<MEditBox *>(panel->FindChildById(RaCGameAvatarInfo::ID_WORLD))->GetText(&world);
    if (world.GetLength() > 20)
        std::abort();
    node->Destroy();
    node->Release();
    g_RaGameCalls = saved;
    SetGameDetail(0, 0);
}
} // namespace

namespace
{
// Item tables of a few rows with edge values: names of the whole field with trailing blanks, slot
// counts beyond 0 to 5, stones at the 32-bit limits, a reward of the longest duration.
void LoadItemRows()
{
    std::map<int, SbTableWriter> tables;
    const std::u16string name(32, u'\uAC00');
    const std::u16string desc = std::u16string(1020, u'd') + u"    ";
    const int slotCounts[] = {2, 9, -1, 5};
    for (int i = 0; i < 4; ++i)
    {
        SbTableWriter &b = tables[RaCItemDB::TABLE_BELONGINGS];
        b.AddInt(20 + i).AddCharString("b").AddWordString(name).AddWordString(desc);
        for (int v : {0, 0, 1, 0, i & 1, 7 + i, i % 3, 1, 0, 50 + i, INT_MAX - i, slotCounts[i], 0})
            b.AddInt(v);
        b.EndRow();
        SbTableWriter &c = tables[RaCItemDB::TABLE_CONSUMABLES];
        c.AddInt(20 + i).AddCharString("c").AddWordString(name).AddWordString(desc).AddWordString(u"<br>$1$$");
        c.AddInt(INT_MIN + i).AddInt(0).AddInt(i == 0 ? 5 : i).AddInt(0).EndRow();
        tables[RaCItemDB::TABLE_QUEST_ITEMS]
            .AddInt(20 + i)
            .AddCharString("q")
            .AddWordString(name)
            .AddWordString(desc)
            .EndRow();
        SbTableWriter &e = tables[RaCItemDB::TABLE_ENCHANT_ITEMS];
        e.AddInt(20 + i).AddCharString("e").AddWordString(name).AddWordString(std::u16string(100, u'e'));
        e.AddWordString(std::u16string(20, u'\uAC02')).AddInt(1).AddInt(i == 3 ? INT_MAX : i).AddInt(0).EndRow();
        tables[RaCItemDB::TABLE_SPECIAL_REWARDS]
            .AddInt(20 + i)
            .AddInt(i)
            .AddInt(0)
            .AddInt(i == 3 ? INT_MAX : i - 1)
            .AddWordString(desc)
            .EndRow();
        SbTableWriter &g = tables[RaCItemDB::TABLE_GLINT_ITEMS];
        g.AddInt(20 + i).AddCharString("g").AddWordString(name).AddWordString(desc);
        for (int v : {0, 0, 0, 0, 30 + (i & 1), 3, 1, 0, i < 2 ? 10001 : 7, i, 5})
            g.AddInt(v);
        g.EndRow();
        SbTableWriter &p = tables[RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM];
        p.AddInt(30 + i).AddCharString("p");
        for (int v : {1, 0, 0, i & 1, 60, slotCounts[i], 0})
            p.AddInt(v);
        p.EndRow();
        tables[RaCItemDB::TABLE_GLINT_EFFECT].AddInt(i == 0 ? 10001 : 7).AddWordString(name).EndRow();
        SbTableWriter &r = tables[RaCItemDB::TABLE_REINFORCE_STONE];
        r.AddInt(1 + i);
        for (int k = 1; k < 33; ++k)
            r.AddInt(i == 0 ? INT_MAX : i == 1 ? INT_MIN : k * i);
        r.EndRow();
    }
    RaFuzzLoadItemTables(tables);
}

template <class T> T *AddNode(MIBase2D *parent, T *object, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

// The bytes as item records, 64 bytes each, their kinds, types and stones mostly drawn to the
// tables' rows, described through the record and the item tooltip.
void DescribeItems(const uint8_t *data, size_t size)
{
    static const bool loaded = (LoadItemRows(), true);
    (void)loaded;
    static RaCUIMgr slots;
    RaFuzzIconLedger icons;
    RaTestEngine engine;
    engine.SetIIconTexDB(&icons);
    const std::string text(reinterpret_cast<const char *>(data), size);
    auto *tip = new RaCGameItemDescFrame;
    MIBase2D *tipNode = static_cast<MIBase2D *>(tip);
    AddNode(tip, new RaCRenderItemDesc, 1);
    AddNode(tip, new MEditBox, RaCGameItemDescFrame::ID_NAME);
    AddNode(tip, new MEditBox, RaCGameItemDescFrame::ID_DESC);
    auto *requirements = AddNode(tip, new RaCGameBeItemDescFrame, 0);
    for (int32_t id : {0x13600, 0x13601, 0x13602, 0x13603})
        AddNode(requirements, new MEditBox, id);
    auto *line = AddNode(tip, new RaCGameOtherItemDescFrame, 0);
    AddNode(line, new MEditBox, RaCGameOtherItemDescFrame::ID_LINE);
    AddNode(line, new MEditBox, RaCGameOtherItemDescFrame::ID_SHORT);
    auto *reward = AddNode(tip, new RaCGameSpRewardItemDescFrame, 0);
    AddNode(reward, new MEditBox, RaCGameSpRewardItemDescFrame::ID_TEXT);
    AddNode(reward, new MProgressBar, RaCGameSpRewardItemDescFrame::ID_BAR);
    auto *time = AddNode(tip, new RaCGameRemainTimeFrame, 0);
    AddNode(time, new MEditBox, RaCGameRemainTimeFrame::ID_TEXT);
    auto *remain = new RaCGameItemRemainTimeDescFrame;
    AddNode(remain, new MEditBox, RaCGameItemRemainTimeDescFrame::ID_TEXT);
    tip->InitFrame();
    remain->InitFrame();
    RaCItemDescData record;
    RaAVATARINFO display = {};
    RaSPREWARDINFO running = {};
    static const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 105};
    for (size_t at = 0; at + sizeof(RaITEMINFO) <= size; at += sizeof(RaITEMINFO))
    {
        RaITEMINFO item;
        std::memcpy(&item, data + at, sizeof item);
        const uint32_t pick = static_cast<uint32_t>(item.itemSN);
        if (pick & 1)
            item.itemCate = kinds[(pick >> 1) % std::size(kinds)];
        if (pick & 16)
            item.itemType = 20 + static_cast<int>((pick >> 5) % 5);
        for (int32_t &stone : item.stoneSlot)
            if (pick & 0x100)
                stone = stone & 7;
        display.nGrade = static_cast<int32_t>(item.count);
        std::memcpy(&running, &item.bEquip, sizeof running);
        slots.SetUIObjectSlot(6, 5, &display);
        slots.SetUIObjectSlot(13, 5, &running);
        const int kind = RaCItemDescData::GetItemDescKind(&item);
        if (kind != 9 && kind != 12 && (kind < 1 || kind > 8))
            std::abort();
        record.SetItemDescData(&item, kind, 13 + static_cast<int>(pick >> 20) % 3,
                               16 + static_cast<int>(pick >> 22) % 3);
        if (std::strlen(record.m_szName) > 64 || std::strlen(record.m_szDesc) > 2048 ||
            record.GetTakenStoneIcons().size() > 5 ||
            record.HasStone() != (std::count(item.stoneSlot, item.stoneSlot + 5, 0) != 5))
            std::abort();
        remain->BringToFront();
        float seconds = 0.0f;
        std::memcpy(&seconds, &item.periodKind, sizeof seconds);
        tip->ShowItemDesc(&item, static_cast<int>(pick >> 24) & 1, seconds);
        if (std::strlen(tip->GetName()) > 64 || std::strlen(tip->GetDesc()) > 2048)
            std::abort();
        if (pick & 0x200)
            tip->ShowNamedDesc(text.c_str(), text.c_str(), 6, item.itemType);
        tip->Hide();
        // Hidden, the tooltip holds nothing; the record holds one reference per filled stone slot.
        if (icons.Held() != static_cast<int>(record.GetTakenStoneIcons().size()))
            std::abort();
    }
    record.Reset();
    if (icons.Held() != 0)
        std::abort();
    slots.ClearUIObjectSlot(6);
    slots.ClearUIObjectSlot(13);
    tipNode->Destroy();
    tipNode->Release();
    MIBase2D *remainNode = static_cast<MIBase2D *>(remain);
    remainNode->Destroy();
    remainNode->Release();
}
} // namespace

namespace
{
// The bytes from offset into the object, the rest of it zero.
template <typename T> void Fill(T &object, const uint8_t *data, size_t size, size_t offset)
{
    std::memset(static_cast<void *>(&object), 0, sizeof object);
    if (offset < size)
        std::memcpy(static_cast<void *>(&object), data + offset, std::min(sizeof object, size - offset));
}

// The bytes as the options file's values, shown by the options window.
void ShowOptions(const uint8_t *data, size_t size)
{
    RaCGameConfigMgr options;
    uint32_t values[RAGAMECFG_MAX];
    Fill(values, data, size, 0);
    for (int i = 0; i < RAGAMECFG_MAX; ++i)
        options.SetGameConfig(i, values[i]);
    auto *window = new RaCGameOptionFrame;
    MIBase2D *node = window;
    std::vector<std::pair<MRadioButton *, MRadioButton *>> pairs;
    for (const RaCGameOptionFrame::RadioPair &pair : RaCGameOptionFrame::RADIO_PAIRS)
        pairs.emplace_back(AddNode(node, new MRadioButton, pair.on), AddNode(node, new MRadioButton, pair.off));
    std::vector<MScrollBar *> bars;
    for (int32_t id : {35097, 35111, 35121, 35140, 35136})
        bars.push_back(AddNode(node, new MScrollBar, id));
    AddNode(node, new MCheckButton, RaCGameOptionFrame::ID_MUSIC_OFF);
    window->InitFrame();
    window->Show(true);
    window->ResetFrame();
    for (const auto &[on, off] : pairs)
        if (on->GetCheck() && off->GetCheck())
            std::abort();
    for (MScrollBar *bar : bars)
        if (bar->GetPos() < 0 || bar->GetPos() >= bar->GetPositionCount())
            std::abort();
    node->Destroy();
    node->Release();
}

// The bytes as the character's records and the stat breakdown, shown by the status window.
void ShowStatus(const uint8_t *data, size_t size)
{
    RaCUIMgr manager;
    RaCStatBreakdown breakdown;
    RaCUIMarker marker;
    RaAVATARINFO base;
    RaMYTITLEINFO titles;
    int32_t stats[13];
    int64_t money = 0;
    char name[16];
    Fill(base, data, size, 0);
    Fill(titles, data, size, 8);
    Fill(stats, data, size, 16);
    Fill(breakdown.m_Stats, data, size, 24);
    Fill(money, data, size, 4);
    Fill(name, data, size, 12);
    name[sizeof name - 1] = 0;
    RaMYAVATARINFO record;
    int32_t *fields[13] = {&record.pow,     &record.spd,       &record.skl,  &record.luck,    &record.atk,
                           &record.atk_spd, &record.hit,       &record.def,  &record.mov_spd, &record.evasion,
                           &record.crit,    &record.cool_time, &record.phone};
    for (int i = 0; i < 13; ++i)
        *fields[i] = stats[i];
    RaCItemInventory inventory;
    inventory.SetMoney(money);
    manager.SetUIObjectSlot(1, 5, &inventory);
    manager.SetUIObjectSlot(4, 5, name);
    manager.SetUIObjectSlot(6, 5, &base);
    manager.SetUIObjectSlot(7, 5, &record);
    manager.SetUIObjectSlot(8, 5, &titles);
    auto *window = new RaCGameAvatarStatusFrame;
    MIBase2D *node = window;
    std::vector<MEditBox *> boxes;
    for (int32_t id : {33282, 33283, 33284, 33285, 33286, 33287, 33298})
        boxes.push_back(AddNode(node, new MEditBox, id));
    AddNode(node, new RaCRenderSchoolEmblem, 0);
    auto *body = AddNode(node, new RaCGameAvatarStatusCharacterFrame, 0);
    std::vector<MEditBox *> statBoxes;
    for (int32_t id : RaCGameAvatarStatusCharacterFrame::STAT_IDS)
        statBoxes.push_back(AddNode(static_cast<MIBase2D *>(body), new MEditBox, id));
    window->InitFrame();
    window->BringToFront();
    window->ShowTab(stats[0]);
    MString text;
    boxes[0]->GetText(&text);
    if (text.GetLength() > RaAVATARINFO::TITLE_SIZE - 1)
        std::abort();
    for (MEditBox *box : statBoxes)
    {
        RaSToolTipRequest request;
        body->PrepareToolTip(box, &request);
        box->GetText(&text);
        if (text.GetLength() > 20 || request.strText.size() > 159)
            std::abort();
    }
    window->FinishFrame();
    node->Destroy();
    node->Release();
}
} // namespace

namespace
{
class MinimapEngine : public RaTestEngine
{
  public:
    explicit MinimapEngine(RaIUITextureDB *table)
    {
        SetUITexDB(table);
    }
    ~MinimapEngine() override
    {
        SetUITexDB(nullptr);
    }
};

// The bytes as a sequence of the minimap's operations with values of any size, the last 16 bytes of
// a step read as ".pos" bounds: after each a draw and a hit test. The list stays bounded, names
// within their field, every picture's source within its texture.
void FeedMinimap(const uint8_t *data, size_t size)
{
    RaFuzzPictureTable table;
    MinimapEngine engine(&table);
    engine.InitPools();
    auto *map = new RaCGameMinimapFrame;
    MIBase2D *node = static_cast<MIBase2D *>(map);
    auto *area = new RaCRenderMinimap;
    MIBase2D *areaNode = static_cast<MIBase2D *>(area);
    const RECT rect = {0, 0, 128, 128};
    areaNode->SetRect(&rect);
    areaNode->SetControlID(RaCGameMinimapFrame::ID_MAP);
    MPOSITION at = nullptr;
    node->InsertChild(&at, node->End(), areaNode);
    areaNode->Release();
    map->InitFrame();
    map->LoadMapPicture("Field\\Field.jpg");
    MRecordingRenderer renderer;
    renderer.m_bLog = false;
    CheckingSprite sprite;
    map->SetRenderTarget(&renderer, &sprite);
    const auto value = [](const uint8_t *bytes) {
        int32_t v = 0;
        std::memcpy(&v, bytes, sizeof(v));
        return v;
    };
    for (size_t i = 0; i + 21 <= size; i += 21)
    {
        const uint8_t *step = data + i;
        const int32_t a = value(step + 1), b = value(step + 5), c = value(step + 9), d = value(step + 13);
        const int32_t e = value(step + 17);
        const std::string name(reinterpret_cast<const char *>(step + 1), 20);
        switch (step[0] % 9)
        {
        case 0:
            map->InsertIcon(a, b, int8_t(c), d, int8_t(e), name.c_str());
            break;
        case 1:
            map->InsertIcon(a, b, c, d & 0xFFF, e, nullptr);
            break;
        case 2:
            map->RemoveIcon(int8_t(a), b);
            break;
        case 3:
            map->ClearIcons();
            break;
        case 4:
            map->AddServerIcon(a & 0xFFFF, b & 0xFFFF, int8_t(c), d & 0xFF, e);
            break;
        case 5:
            map->RemoveServerIcon(a & 0xFF, int8_t(b));
            break;
        case 6: {
            float bounds[4];
            std::memcpy(bounds, step + 1, sizeof(bounds));
            map->SetWorldBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
            break;
        }
        case 7:
            if (a & 1)
                map->ZoomIn();
            else
                map->ZoomOut();
            break;
        default:
            map->ToggleMap(b & 1);
            break;
        }
        map->Draw();
        std::string text;
        map->FindIconAt(POINT{a % 200, b % 200}, &text);
        if (map->GetIcons().size() > size_t(RaCGameMinimapFrame::MAX_ICONS))
            std::abort();
        for (const RaSMinimapIcon &icon : map->GetIcons())
            if (std::strlen(icon.name) >= sizeof(icon.name) || icon.cell < 0 || icon.cell >= RaCGameMinimapFrame::CELLS)
                std::abort();
    }
    map->LoadWorldBounds("Field\\Field.pos"); // no Map archive: the bounds stay
    node->Destroy();
    node->Release();
}
} // namespace

namespace
{
// The records the phone-book and club rows answer: the input's bytes, as many whole ones as it has.
std::string g_Contacts;
int g_nMemberCount = 0;

template <class T> const void *RecordAt(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= g_Contacts.size() / sizeof(T))
        return nullptr;
    return g_Contacts.data() + static_cast<size_t>(index) * sizeof(T);
}

// A list's cells and picks at rows and columns of the input (each text within its bound).
void AskCells(MListBox &list, FuzzInput &in, size_t maxText)
{
    for (int i = 0; i < 8; ++i)
    {
        const auto row = static_cast<int32_t>(static_cast<int16_t>(in.Word16()));
        const auto column = static_cast<int32_t>(static_cast<int8_t>(in.Byte()));
        MString text;
        uint32_t colour = 0;
        int32_t frame = -1;
        list.GetCellText(row, column, &text, &colour);
        list.GetCellImage(row, column, &frame);
        if (static_cast<size_t>(text.GetLength()) > maxText)
            std::abort();
        list.SelectRow(row);
    }
}

// The lobby's room data given the bytes as offered episodes, a page of rooms, a room's change and
// the waiting room's notice (through the waiting-room process), and the lobby lists given them as
// waiters, users, episodes, friends and club members, then asked for cells and picks.
void FeedLobby(const uint8_t *data, size_t size)
{
    const RaUICALLS saved = g_RaUICalls;
    RaCRoomData store;
    g_RaUICalls.pfnRaCLobbyRoomDataSetCurrentRoom = [](const RaROOMRECORD *room) {
        RaCRoomData::GetSingletonPtr()->SetCurrentRoom(*room);
    };
    FuzzInput in(data, size);
    RaCRoomData::EpisodeList episodes;
    episodes.resize(in.Byte() % 8);
    for (SBMSG::EPISODE_INFO &e : episodes)
    {
        const std::string bytes = in.Take(sizeof(e));
        std::memcpy(&e, bytes.data(), bytes.size());
    }
    store.SetLobby(&episodes, static_cast<int>(in.Word16()), static_cast<int>(in.Word16()));
    RaCRoomData::RoomInfoList rooms;
    rooms.resize(in.Byte() % 8);
    for (SBMSG::ROOM_INFO &r : rooms)
    {
        const std::string bytes = in.Take(sizeof(r));
        std::memcpy(static_cast<void *>(&r), bytes.data(), bytes.size());
    }
    store.SetPageRooms(&rooms);
    if (!rooms.empty())
        store.UpdateRoomInfo(rooms.back());
    for (size_t i = 0; i < store.GetRoomCount(); ++i)
        if (std::strlen(store.GetRoomAt(i)->szTitle) > 20 ||
            (store.GetRoomAt(i)->nStatus != 2 && !store.IsEpisodeOffered(store.GetRoomAt(i)->idEpisodeType)))
            std::abort();
    {
        RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF msg;
        typedef RaCSvrEvent_MSG_WAIT_ROOM_INFO_NTF::Traits::Body Body;
        auto *body = static_cast<Body *>(&msg);
        const std::string bytes = in.Take(sizeof(Body));
        std::memset(static_cast<void *>(body), 0, sizeof(Body));
        std::memcpy(static_cast<void *>(body), bytes.data(), bytes.size());
        RaCEpisodeRoomEventProcess process;
        process.ProcessMessage(&msg);
    }
    const RaROOMRECORD *own = store.GetRoomAt(0);
    if (store.GetRoomCount() != 1 || std::strlen(own->szTitle) > 40 || std::strlen(own->szPassword) > 8)
        std::abort();

    g_Contacts = in.Take(in.Byte() * 4u);
    g_nMemberCount = static_cast<int8_t>(in.Byte());
    g_RaUICalls.pfnRaCPhoneBookGetFriend = &RecordAt<SBMSG::FRIEND_INFO>;
    g_RaUICalls.pfnRaCClubDataGetMemberAt = &RecordAt<RaSGuildMember>;
    g_RaUICalls.pfnRaCClubDataGetMemberCount = [] { return g_nMemberCount; };
    auto *waiters = new RaCAnteRoomWaiterList;
    auto *users = new RaCGameUserList;
    auto *episodeList = new RaCGameEpisodeLobbyList;
    auto *friends = new RaCLobbyBudiList;
    auto *club = new RaCLobbyClubList;
    for (int i = in.Byte() % 6; i > 0; --i)
    {
        RaWAITER waiter;
        const std::string bytes = in.Take(sizeof(waiter));
        std::memset(&waiter, 0, sizeof(waiter));
        std::memcpy(&waiter, bytes.data(), bytes.size());
        waiters->AddWaiter(waiter);
        waiters->SetWaiterStatus(waiter.idChar, static_cast<int8_t>(in.Byte()));
        SBMSG::PC_INFO info;
        const std::string pc = in.Take(sizeof(info));
        std::memset(&info, 0, sizeof(info));
        std::memcpy(&info, pc.data(), pc.size());
        users->AddUser(info);
    }
    int ready = 0, teams = 0;
    waiters->CountReady(&ready, &teams);
    if (teams > 4 || ready > waiters->GetWaiterCount())
        std::abort();
    episodeList->SetEpisodes(&episodes);
    episodeList->SelectEpisode(static_cast<int>(in.Word16()));
    AskCells(*waiters, in, 64);
    AskCells(*users, in, 64);
    AskCells(*episodeList, in, 32);
    AskCells(*friends, in, 24 + 14); // a phone of any value: 12 characters at most
    AskCells(*club, in, 24 + 14);
    for (MListBox *list : std::initializer_list<MListBox *>{waiters, users, episodeList, friends, club})
        static_cast<MIBase2D *>(list)->Release();
    g_RaUICalls = saved;
}
} // namespace

namespace
{
// The install's texts: "font.ini", the word list with which the same bytes are censored, a typed
// number and a tooltip's visible length.
void ReadInstallTexts(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    std::string error;
    const std::vector<std::string> names = RaCUIMgr::ParseFontList(bytes, size, error);
    for (const std::string &name : names)
        if (name.empty() || name.size() > 259)
            std::abort();
    if (names.empty() == error.empty())
        std::abort();

    // The resource is copied with a terminating zero, as the UI manager copies it.
    const std::string text(bytes, size);
    std::unique_ptr<KoWordFinder> finder = RaCUIMgr::ParseWordList(text.c_str());
    const std::string censored = RaCUIMgr::Censor(*finder, text.c_str(), '*');
    if (censored.size() > std::strlen(text.c_str()))
        std::abort();

    RaCUIMarker marker;
    const int64_t number = marker.ParseGroupedNumber(MString(text.c_str()));
    MString grouped;
    marker.FormatGroupedNumber(&grouped, number, false);
    if (marker.ParseGroupedNumber(grouped) != number)
        std::abort();

    if (RaCDefaultToolTip::CountVisibleBytes(text.c_str()) > static_cast<int32_t>(std::strlen(text.c_str())))
        std::abort();
}

void ReadNoticeBytes(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    ReadNotices(data, size, text.c_str());
}

void ReadPageBytes(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    g_pText = text.c_str();
    ReadPage(data, size);
    g_pText = "";
}

const RaUIFuzzCase s_Cases[] = {
    {RAUI_FUZZ_MINIMAP, "minimap", &FeedMinimap},
    {RAUI_FUZZ_OPTIONS, "options window", &ShowOptions},
    {RAUI_FUZZ_STATUS, "status window", &ShowStatus},
    {RAUI_FUZZ_COMMUNITY, "community stores", &FeedCommunityStores},
    {RAUI_FUZZ_LOGIN_INI, "login.ini", &ReadLoginIni},
    {RAUI_FUZZ_ITEM_DESC, "item descriptions", &DescribeItems},
    {RAUI_FUZZ_AVATAR_INFO, "avatar info panel", &ShowAvatarInfo},
    {RAUI_FUZZ_LOGIN_PROCESS, "login process", &FeedLoginProcess},
    {RAUI_FUZZ_DISPATCHER, "in-game dispatcher", &FeedDispatcher},
    {RAUI_FUZZ_LOBBY, "lobby lists", &FeedLobby},
    {RAUI_FUZZ_INSTALL_TEXTS, "install texts", &ReadInstallTexts},
    {RAUI_FUZZ_NOTICES, "notice table and band", &ReadNoticeBytes},
    {RAUI_FUZZ_PAGE, "page of controls", &ReadPageBytes},
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RaUIFuzzCase::RunChosen(data, size);
    return 0;
}
