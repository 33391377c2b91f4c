// The screen holder with its pages: a base page and the page files of the windows written with the
// kit's writer into the install's "Panecraft" folder, a UI manager with the tests' plug-ins (its
// renderer records), the tests' screen elements and the screen calls' recorders.
#include "RaCControl.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameAnnaAlarmFrame.h"
#include "RaCGameAvatarInfo.h"
#include "RaCGameContinueFrame.h"
#include "RaCGameAvatarMakeMenuFrame.h"
#include "RaCGameAvatarMakeBDAndBTFrame.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCGameAvatarMakeSelectSchoolFrame.h"
#include "RaCGameAvatarMakeSelectWorldFrame.h"
#include "RaCGameControl.h"
#include "RaCUIModeSwitcher.h"
#include "RaCRenderStatic.h"
#include "RaCAlmMsgBtnFrame.h"
#include "RaCAlmMsgT1Frame.h"
#include "RaCAlmMsgT2Frame.h"
#include "RaCAlmMsgT3Frame.h"
#include "RaCAlmMsgT4Frame.h"
#include "RaCCustomTRLView.h"
#include "RaCCustomEditBox.h"
#include "RaCDefaultToolTip.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTexImage.h"
#include "RaCRenderMinimap.h"
#include "RaCGameUguBody.h"
#include "RaCGameMinimapFrame.h"
#include "TestSupport/SbClassListScope.h"
#include "MScrollBar.h"
#include "MRadioButton.h"
#include "MCheckButton.h"
#include "RaCRenderSchoolEmblem.h"
#include "RaCGameMainMenuFrame.h"
#include "RaCChatBodyCtrl.h"
#include "RaCChatWindow.h"
#include "RaCMPD_chat2_body.h"
#include "RaCMPD_chat_insert_body.h"
#include "RaCMPD_chat_line12_body.h"
#include "RaCMPD_chat_line6_body.h"
#include "RaCMPD_chat_line9_body.h"
#include "RaCMPD_chat_radio_body.h"
#include "RaCMPD_chat_up_body.h"
#include "RaCGameAvatarMakeAllOK.h"
#include "RaCGameAvatarMakeLeftButton.h"
#include "RaCGameAvatarMakePartsFrame.h"
#include "RaCGameAvatarMakeReconFrame.h"
#include "RaCGameAvatarMakeRightButton.h"
#include "RaCGameInvenFrame.h"
#include "RaCGameInvenMenuFrame.h"
#include "RaCGameCrystalMenuFrame.h"
#include "RaCEpisodeClearMyAvatarFrame.h"
#include "RaCEpisodeClearMyStats.h"
#include "RaCEpisodeClearOkFrame.h"
#include "RaCEpisodeClearQuestItem.h"
#include "RaCEpisodeClearResult.h"
#include "RaCContestEpisodeEntryListFrame.h"
#include "RaCContestEpisodeItemList.h"
#include "RaCContestEpisodeScoreFrame.h"
#include "RaCEpisodeTopRankFrame.h"
#include "RaCRaceEpisodeEntryList.h"
#include "RaCGameAddDenyFrame.h"
#include "RaCGameNewFriendFrame.h"
#include "RaCGameRecvMemoFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCCallList.h"
#include "RaCGamePhoneFrame.h"
#include "RaCGamePhonePopUp.h"
#include "RaCCustomEditBox.h"
#include "RaCGameClubBBSFrame.h"
#include "RaCGameClubFrame.h"
#include "RaCNewFriendText.h"
#include "RaCSendMemoText.h"
#include "RaCGameOptionFrame.h"
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameEpisodeJoinerListFrame.h"
#include "RaCGameEpisodeRoomCreateFrame.h"
#include "RaCGameEpisodeRoomInfoFrame.h"
#include "RaCGameEpisodeRoomNamePopupFrame.h"
#include "RaCGameSecretEditBox.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaCGameUserList.h"
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaCGameEpisodeAnteRoomReadyBodyFrame.h"
#include "RaCGameEpisodeAnteRoomTeamBodyFrame.h"
#include "RaCGameEpisodeUserListFrame.h"
#include "RaCGameAnteroomInviteFrame.h"
#include "RaCGameAnteroomReplyFrame.h"
#include "RaCGameEpisodeLobbyHighScoreFrame.h"
#include "RaCHighScoreList.h"
#include "RaCAnteRoomWaiterList.h"
#include "RaCLobbyBudiList.h"
#include "RaCLobbyClubList.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameAvatarStatusGradeFrame.h"
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameBeitemReinStoneDescFrame.h"
#include "RaCRenderItemDesc.h"
#include "RaCGameError1Frame.h"
#include "RaCGameError2Frame.h"
#include "RaCGameAvatarDieFrame.h"
#include "RaCGameSchoolExitFrame.h"
#include "RaCGameAuctionActionFrame.h"
#include "RaCGameAuctionBid.h"
#include "RaCChatMacroFrame.h"
#include "RaCPicketBtnFrame.h"
#include "RaCPicketEditFrame.h"
#include "RaCCharInfoPopupFrame.h"
#include "RaCGameCharContextMenu.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameAuctionMainFrame.h"
#include "RaCGameAuctionSale.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCGameNPCItemSellFrame.h"
#include "RaCGameSkillItemDescFrame.h"
#include "RaCGameTradeNPCFrame.h"
#include "RaCGameGuideBoardFrame.h"
#include "RaCGameHelpButton.h"
#include "RaCGameHelperBrowser.h"
#include "RaCGlintItemShopErrorFrame.h"
#include "RaCGlintItemShopGlintHandleList.h"
#include "RaCGlintItemShopInfoBody.h"
#include "RaCGlintItemShopInfoListBody.h"
#include "RaCGlintItemShopInfoPanel.h"
#include "RaCGlintItemShopItemDesc.h"
#include "RaCGlintItemShopMainFrame.h"
#include "RaCGlintItemShopSetupLarge.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaCGlintItemShopSetupSmallPanel.h"
#include "RaCGlintItemShopTakePresentList.h"
#include "RaCGlintItemShopUsingItemList.h"
#include "RaCRenderGlintProductIcon.h"
#include "RaCGameCrystalFrame.h"
#include "RaCGameWeaponFrame.h"
#include "RaCGameTradeCartFrame.h"
#include "RaCGameLockerFrame.h"
#include "RaCGameDanceItemFrame.h"
#include "ListCoupon.h"
#include "RaCGameHairShopFrame.h"
#include "RaCGameHairShopPopupFrame.h"
#include "RaCGameNPCCouponFrame.h"
#include "RaControlAs.h"
#include "RaCGameError3Frame.h"
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginError1Frame.h"
#include "RaCGameLoginFrame.h"
#include "RaCGameLoginWarning.h"
#include "RaCGameQuestInfoFrame.h"
#include "RaCGameEpisodeUserList.h"
#include "RaCGameAvatarItemTradeFrame.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCGameNPCItemSellFrame.h"
#include "RaCGameTradeNPCFrame.h"
#include "RaCRenderEnvIcon.h"
#include "RaCToolTipMgr.h"
#include "RaCUIEventProcess.h"
#include "SbSampleInstall.h"
#include "RaCGameConfig.h"
#include "RaCLocaleString.h"
#include "RaCSvrEventBase.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaUIFrameTestUtil.h"
#include "RaUITestUtil.h"

#include "KoCltCipher.h"
#include "MButton.h"
#include "MColumnInfo.h"
#include "MEditBox.h"
#include "MString.h"
#include "SbMsgWorld.h"
#include "MProgressBar.h"
#include "MStatic.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MPage.h"
#include "MResource.h"
#include "MResource2DInfo.h"
#include "QxCObject.h"
#include "VaCVane3D3.h"
#include "VaIDisplay.h"
#include "WQByteQueue.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RaTestEngine.h"
#include "TestSupport/SbUICallRecorder.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinModuleTesting.h"
#include "Platform/Files/ProcessEnvTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A frame of a chosen group, made from page data under a record of its own.
class GroupFrame : public RaTestFrame
{
  public:
    // The group goes to the base class, where the holder finds it when it initializes, hides or
    // destroys a page's frames. Without a label the journal name is derived from the group: a
    // frame of group 7 is noted as "group 7", and the plain kind, which has group 0, as "group 0",
    // the text the render test expects.
    GroupFrame(const MClassRecord *record, int group, std::string label = "")
        : RaTestFrame(record, group), m_Label(label.empty() ? "group " + std::to_string(group) : label)
    {
    }
    // What follows "draw " in the journal. It is fixed at construction and is separate from the
    // frame's own name, so AddFrame passes its name twice, once as the label and once through
    // SetName.
    std::string m_Label;
    // Noted in the elements' journal, so the order of windows and elements shows.
    void Draw(MRenderer *renderer, const POINT *offset) override
    {
        // The note is written before the base draws and goes into the same list as the screen
        // elements' events. One vector therefore holds the interleaving of windows and elements;
        // separate lists could not show that an element was drawn between two windows.
        g_Elements.events.push_back("draw " + m_Label);
        RaTestFrame::Draw(renderer, offset);
    }
};

// The frame kinds the pages are written with: one per group (1 to 26, class id 0x2098000 + group),
// the main menu under its class id, and a frame without a group.
struct FrameKind
{
    // A borrowed pointer: the entry does not own the text, so whatever fills it must keep the
    // string in place for as long as the table is used. Kind does that with a static vector of
    // names.
    const char *name;
    // The class id under which KindRecord registers the kind. The ids must differ from one
    // another, because a frame read from a page file is made again through the record of its
    // class.
    uint32_t id;
    // The group CreateKind hands to the new frame. 0 stands for no group, so a load or unload of a
    // numbered page leaves such a frame alone.
    int group;
};
// The kinds use their group number as index, so Kind(7) is the frame of group 7 and tests can pass
// group numbers directly. Index 0 stays unused, and the two kinds without a group follow at 27 and
// 28.
constexpr int GROUPS = 26;
constexpr int MAIN_MENU = GROUPS + 1;
constexpr int PLAIN = GROUPS + 2;

// Builds the table at the first call and returns entries of it from then on, so references stay
// valid for the whole run. The index is not checked: it must lie between 1 and PLAIN (28). Entry 0
// exists but is blank, with a null name.
const FrameKind &Kind(int index)
{
    static const std::vector<FrameKind> kinds = [] {
        std::vector<FrameKind> list(PLAIN + 1);
        // Static because the table's entries keep only the c_str pointers of these strings. A
        // local vector would be destroyed when the lambda returns and leave the names of the 26
        // group kinds dangling.
        static std::vector<std::string> names;
        // The room is reserved before the first c_str is taken. A growing vector moves its
        // strings, and a string short enough to be stored inside its own object would change its
        // address, so earlier entries would point at freed memory. 29 places are enough for the 26
        // names pushed.
        names.reserve(PLAIN + 1);
        for (int group = 1; group <= GROUPS; ++group)
        {
            names.push_back("RaTestGroupFrame" + std::to_string(group));
            // The id is derived from the group: group 12 gets 0x2098000 + 12 = 0x209800C, and the
            // last, group 26, gets 0x209801A. That stays below the plain kind's 0x2098100, so the
            // ranges cannot meet unless far more groups are added.
            list[group] = {names.back().c_str(), 0x2098000u + group, group};
        }
        // This kind carries the main menu's class id but is still a GroupFrame without a group.
        // The holder goes by the id: with this frame on the page LoadPage places the cool-time
        // slots, and without it, as on the second page of the first test, it does not.
        list[MAIN_MENU] = {"RaTestMainMenu", 0x2085400, 0};
        list[PLAIN] = {"RaTestPlainPageFrame", 0x2098100, 0};
        return list;
    }();
    return kinds[index];
}

// Declared ahead because the two sides need each other: the records are built from the factories,
// and each factory looks its record up when it makes a frame.
const MClassRecord *KindRecord(int index);

// A class record's factory takes no argument, so the index of the kind has to be part of the
// function itself, as the template parameter. The record is looked up when a frame is made, not
// while the records are being built, so the first call of KindRecord does not enter itself again.
template <int N> MObject *CreateKind()
{
    return new GroupFrame(KindRecord(N), Kind(N).group);
}

// Turns an index known at run time into one of the compile-time factories. The sequence 0 to 28 is
// unpacked into a table with CreateKind<0> at place 0, CreateKind<1> at place 1 and so on, so the
// index needs no shift. Place 0 is there for that alignment and goes into no record.
template <int... N> MCreateFunc KindFactory(int index, std::integer_sequence<int, N...>)
{
    static const MCreateFunc factories[] = {&CreateKind<N>...};
    return factories[index];
}

// The first call, whatever its index, builds and registers the records of all 28 kinds. A page may
// hold any of them, and the reader needs the record of each frame it meets. Later calls only look
// up. Index 0 gives a null pointer, since the loop starts at 1.
const MClassRecord *KindRecord(int index)
{
    // The records are held by pointer and stay for the rest of the run. The class list is given
    // their bare addresses, so a record must neither move nor be destroyed while the list may
    // still be walked.
    static std::vector<std::unique_ptr<MClassRecord>> records = [] {
        std::vector<std::unique_ptr<MClassRecord>> list(PLAIN + 1);
        for (int i = 1; i <= PLAIN; ++i)
        {
            // Each record names RaCFrameCommon's as its base, which makes the kinds frames to the
            // holder's lookups. Registration is left out of the constructor and done by the
            // explicit call below, once the record sits in its final place.
            list[i] = std::make_unique<MClassRecord>(Kind(i).name, &RaCFrameCommon::s_Class,
                                                     KindFactory(i, std::make_integer_sequence<int, PLAIN + 1>()),
                                                     Kind(i).id, MClassRecord::REGISTER_LATER);
            MClassRecord::Register(list[i].get());
        }
        return list;
    }();
    return records[index].get();
}

// Returns nothing because the ASSERT macros leave the function with a bare return. A failure here
// ends this function but not the caller, so callers that must not go on wrap the call in
// ASSERT_NO_FATAL_FAILURE.
void WritePage(MPage *page, const std::string &path)
{
    MFileDescriptorStream file;
    ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
    // Write belongs to the page's object interface, hence the cast. Its result has to exceed 8 for
    // the file to count as written, so a page that failed at its start is noticed here and not
    // later as a puzzling load error.
    ASSERT_GT(static_cast<MIObject *>(page)->Write(&file, 0), 8);
}

// A frame under the record as a new child of parent, named.
GroupFrame *AddFrame(MIBase2D *parent, const MClassRecord *record, const char *name)
{
    // The frame has no group, so page loads and unloads pass it by, and the name doubles as its
    // label: the minimap of the render test appears in the journal as "draw minimap".
    auto *frame = new GroupFrame(record, 0, name);
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    const RECT rect = {0, 0, 40, 30};
    node->SetRect(&rect);
    frame->SetName(name);
    MPOSITION inserted = nullptr;
    // Inserting at End appends, so frames stand under the parent in the order in which they were
    // added. For windows under a root that is also the order from bottom to top.
    parent->InsertChild(&inserted, parent->End(), node);
    // Gives up the reference the new frame was born with, leaving it to the parent. The returned
    // pointer is borrowed: it is good only while the parent keeps the frame or the caller has
    // taken a reference of its own.
    node->Release();
    return frame;
}

// A frame of the kind as a new child of parent, named after its kind.
MIBase2D *AddKind(MIBase2D *parent, int index)
{
    // Used in two ways. On a page about to be written it supplies the frame's class to the file,
    // and the loaded copy gets its group anew from CreateKind. On the root of a running holder it
    // plants a frame of a group that no page file brought, as the episode-clear test does.
    auto *frame = new GroupFrame(KindRecord(index), Kind(index).group);
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    const RECT rect = {0, 0, 40, 30};
    node->SetRect(&rect);
    frame->SetName(Kind(index).name);
    MPOSITION inserted = nullptr;
    parent->InsertChild(&inserted, parent->End(), node);
    node->Release();
    return node;
}

// The request bytes the server object would send: each request's message id and body.
class RecordingServer : public QxCObject
{
  public:
    // Publishes itself as the server the screens' sends reach. There is one global slot, and the
    // destructor empties it and does not bring back an earlier value, so two of these must not
    // live at the same time.
    RecordingServer()
    {
        g_pUITestServer = this;
    }
    ~RecordingServer() override
    {
        g_pUITestServer = nullptr;
    }
    // Accepts one message, 212, whose first value is the address of the request; anything else is
    // answered with 0 and not noted. The request is turned into bytes during the call, so the
    // record stays valid after the sender has destroyed its object.
    DWORD_PTR MessageProc(int, int msg, int, DWORD_PTR value1, DWORD_PTR) override
    {
        if (msg != 212)
            return 0;
        auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
        WQByteQueue queue;
        // The request writes its own body into the queue. Noting id and bytes, and not the object,
        // lets a test tell an empty body from a missing request: the popup test expects one entry
        // whose body has no bytes.
        EXPECT_EQ(1, request->Write(&queue));
        m_Requests.push_back({request->GetID(), queue.GetBytes()});
        return 1;
    }
    // In the order of arrival, as pairs of message id and body. Nothing clears the list, so a
    // count covers the whole life of the recorder.
    std::vector<std::pair<unsigned, std::vector<uint8_t>>> m_Requests;
};

// The install of the tests (the global configuration's folder, with "Models/Panecraft"), the UI
// manager with the tests' plug-ins, the screen calls' recorders.
class RaCControlPageTest : public ::testing::Test
{
  protected:
    // The steps build on one another: the class records first, then the configuration read from
    // the install folder, then the plug-ins in place, and the UI manager last, because its set-up
    // needs the module folder. An ASSERT that fails leaves the remaining steps undone.
    void SetUp() override
    {
        // The elements' journal and layers are global, so what an earlier test left there would be
        // counted in this one. Assigning a fresh value clears the events and the chosen layers
        // together.
        g_Elements = {};
        {
            // The page itself is not wanted and goes at the closing brace; making it registers the
            // records, which outlive it. Without them the pages written below could not be read
            // back.
            RaTestFramePage registers; // the kit's and the roots' records
        }
        // The command line belongs to the whole process. It is kept here and put back in TearDown,
        // so tests that run later see the one they started with.
        m_OldLine = GetCommandLineA();
        PlatformSetCommandLineText("game -nocheckregistry");
        {
            // The scripted folder lasts just for this block. The configuration takes the folder it
            // finds during Init as the install, so Init has to run inside the block and the
            // scratch folder must exist already.
            PlatformScriptedCurrentDirectory folder(m_Install.Path().c_str());
            DebugCapture quiet;
            ASSERT_EQ(1, g_GameConfig.Init());
        }
        m_Panecraft = fs::path(m_Install.Path()) / "Models" / "Panecraft";
        fs::create_directories(m_Panecraft);
        // The plug-ins are copied into a scratch folder of their own, and the process is then told
        // that its modules live there. The manager thus finds these three and nothing from the
        // build folder. The copy throws when a library is missing, which fails the test at this
        // point.
        for (const char *name : {"libpanewin.so", "libPaneRenderDX9.so", "libwordsieve.so"})
            fs::copy_file(fs::path(RAUI_TEST_PLUGINS) / name, fs::path(m_Modules.Path()) / name);
        PlatformSetModuleFolder(m_Modules.Path().c_str());
        // The manager is handed to the test engine, which owns it from then on. The fixture keeps
        // a bare pointer for calls and must not delete it.
        m_pMgr = new RaCUIMgr;
        m_Engine.Add(m_pMgr);
        DebugCapture quiet;
        ASSERT_EQ(1, m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0));
    }
    // The manager is finished while the module folder and the scratch folders still stand; the
    // folders go with the fixture's members afterwards. Then the two process-wide settings, module
    // folder and command line, are undone.
    void TearDown() override
    {
        m_pMgr->Finish();
        PlatformSetModuleFolder(nullptr);
        PlatformSetCommandLineText(m_OldLine.c_str());
    }
    // The base page: a game frame root holding one frame of each kind given.
    std::string BasePage(std::initializer_list<int> kinds, const char *name = "common.mpd")
    {
        // The page starts with a frame root already in it, so an empty list of kinds still gives a
        // page with a root. The in-game tests rely on that when they write a common page with
        // nothing on it.
        RaTestFramePage page;
        for (int kind : kinds)
            AddKind(page.m_pRoot, kind);
        const std::string path = (m_Panecraft / name).string();
        // A failed write is reported as a test failure, but this function returns a value and so
        // goes on and hands the path back. The load that follows then fails as well; the first
        // message in the log is the one to read.
        WritePage(page.m_pPage, path);
        return path;
    }
    // A page file of the windows: top-level frames of the kinds given, each shown or hidden.
    void PageFile(const char *name, std::initializer_list<int> kinds, bool visible = true)
    {
        // Unlike the base page, a page file has no root: its frames stand at the top level of the
        // page and are moved under the holder's root when the file is merged. An empty list gives
        // a valid page without frames, which still loads.
        MPage *page = new MPage;
        // A page made with new has no collections yet, so they are created before the first
        // AddNode.
        page->EnsureCollections();
        for (int kind : kinds)
        {
            auto *frame = new GroupFrame(KindRecord(kind), Kind(kind).group);
            MIBase2D *node = static_cast<MIBase2D *>(frame);
            const RECT rect = {0, 0, 40, 30};
            node->SetRect(&rect);
            // The shown state is stored with the frame. Frames are written visible by default, so
            // a frame found hidden after a load was hidden by the load and not by the file.
            node->Show(visible);
            page->AddNode(node);
            node->Release();
        }
        ASSERT_NO_FATAL_FAILURE(WritePage(page, (m_Panecraft / name).string()));
        // The page lets go of its collections first and then loses its last reference. The
        // rootless test writes its page with the same pair of calls in the same order.
        page->ReleaseCollections();
        static_cast<MIObject *>(page)->Release();
    }
    // The root's frames of a group.
    std::vector<RaTestFrame *> Group(RaCControl &control, int group)
    {
        // Looks at the root's direct children only, in their order, and needs a holder that has a
        // root. A child counts when it is a frame, is one of the tests' frames, and has the wanted
        // group. The screens' real classes fail the cast and are left out even when their group
        // matches.
        std::vector<RaTestFrame *> frames;
        MIBase2D *root = control.GetFrameRoot();
        // The children form a linked list whose End is a node past the last child, not null. The
        // loop must not remove children, since it reads the next link from the node it stands on.
        for (MPOSITION p = root->Begin(); p != root->End(); p = p->next)
        {
            auto *frame = dynamic_cast<RaTestFrame *>(RaCFrameCommon::AsFrame(static_cast<MIBase2D *>(p->item)));
            if (frame && frame->GetGroup() == group)
                frames.push_back(frame);
        }
        return frames;
    }
    // Returns the list and leaves it empty in one step. The next check then sees just what
    // happened since, with no index to remember. It is used where the same journal is read several
    // times in one test.
    static std::vector<std::string> Taken(std::vector<std::string> &list)
    {
        std::vector<std::string> taken;
        taken.swap(list);
        return taken;
    }

    // Members are destroyed in reverse order, so both scratch folders outlive the recorders, the
    // engine and the manager that use files from them. Moving them below the engine would remove
    // the folders first.
    ScratchDir m_Install;
    ScratchDir m_Modules;
    fs::path m_Panecraft;
    std::string m_OldLine;
    RaUITestSoundMgr m_Sounds;
    RaUITestVane3D3 m_Vane3D3;
    RaUITestEngine m_Engine;
    // Valid from SetUp until the engine goes. The engine is declared before it and destroys the
    // manager, so the fixture only calls Finish.
    RaCUIMgr *m_pMgr = nullptr; // the engine's
    // Switches the recording of the screen calls on for the life of the fixture. The calls and the
    // last chat root, minimap renderer and sprite are read from g_ScreenCalls.
    RaTestScreenCallsOn m_Calls;
};

// Loads a page twice into one holder. The first load shows what has to be in place afterwards:
// root, holder registration, elements and main menu. The second shows that nothing of the first
// page survives it, neither elements nor the mark of a merged page file.
TEST_F(RaCControlPageTest, LoadPageSetsUpTheRootRegistersTheHolderAndMakesTheElements)
{
    const std::string path = BasePage({PLAIN, MAIN_MENU});
    RaCControl control;
    ASSERT_EQ(1, control.LoadPage(path.c_str(), RaCUIMgr::GAME_CONTROL));
    RaCFrameRoot *root = control.GetFrameRoot();
    ASSERT_NE(nullptr, root);
    EXPECT_NE(nullptr, control.GetMPage());
    EXPECT_EQ(&control, root->GetControl());
    // The lookup goes by class record, so finding the frame also shows that the page reader made
    // it through KindRecord's factory and not as some base class.
    auto *plain = dynamic_cast<RaTestFrame *>(root->FindFrame(KindRecord(PLAIN)));
    ASSERT_NE(nullptr, plain);
    // The frame was written without being hidden by the test, so this is the load's doing. Windows
    // become visible later, when something opens them.
    EXPECT_FALSE(static_cast<MIBase2D *>(plain)->IsVisible()) << "the root's frames start hidden";
    EXPECT_EQ(1, plain->m_nInits);
    EXPECT_EQ(&control, m_pMgr->GetControl(RaCUIMgr::GAME_CONTROL));
    EXPECT_EQ(&m_Vane3D3, static_cast<VaIVane3D3 *>(control.GetVane3D3()));
    EXPECT_EQ(root, g_ScreenCalls.chatRoot);
    // The elements of the table in row order, then each owned and restored; the main menu once.
    const std::vector<std::string> events = Taken(g_Elements.events);
    // Five elements with two events each: made, then restored. The count is asserted before the
    // list is split at five, because the iterators below would run past the end of a shorter list.
    ASSERT_EQ(10u, events.size());
    EXPECT_EQ((std::vector<std::string>{"make 2", "make 5", "make 7", "make 8", "make 13"}),
              std::vector<std::string>(events.begin(), events.begin() + 5));
    // The order in which elements are made is part of the check; the order of restoring is not, so
    // that half is sorted. The sort is by text, which puts "restore 13" before "restore 2".
    std::vector<std::string> restored(events.begin() + 5, events.end());
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ((std::vector<std::string>{"restore 13", "restore 2", "restore 5", "restore 7", "restore 8"}), restored);
    for (int id : {2, 5, 7, 8, 13})
    {
        ASSERT_NE(nullptr, control.FindResizeFrame(id)) << id;
        EXPECT_EQ(&control, control.FindResizeFrame(id)->GetOwner());
    }
    EXPECT_EQ(nullptr, control.FindResizeFrame(3)) << "an id without a row is not made";
    // The main menu gives the cool-time element its slot positions once; the bar stays as it is.
    EXPECT_EQ(1, std::count(g_ScreenCalls.calls.begin(), g_ScreenCalls.calls.end(), "Menu.PlaceCoolTimeSlots()"));
    // Loading the page must not flip the skill bar. A toggle here would undo whichever state the
    // player had left.
    EXPECT_EQ(0, std::count(g_ScreenCalls.calls.begin(), g_ScreenCalls.calls.end(), "Menu.ToggleSkillSlots()"));

    // A second page: the first page's frames and elements go first.
    const std::string second = BasePage({PLAIN}, "second.mpd");
    // A page file is merged on purpose before the second base page is loaded. Its frames go with
    // the old root, so the mark that the lobby file is loaded has to be reset as well, or a later
    // LoadLobby would do nothing.
    PageFile("Lobby.mpd", {7});
    ASSERT_EQ(1, control.LoadLobby());
    // Cleared so that the counts below speak of the second load alone; the first load's cool-time
    // call would otherwise still be in the list.
    g_ScreenCalls.calls.clear();
    ASSERT_EQ(1, control.LoadPage(second.c_str(), 0));
    const std::vector<std::string> again = Taken(g_Elements.events);
    // The journal was emptied after the first load, so it now begins with the teardown: five
    // finishes and five deletes, sorted because their order is left open. Entry 10 is then the
    // first "make", which shows that the old elements are gone before a new one is made.
    ASSERT_GE(again.size(), 10u);
    std::vector<std::string> gone(again.begin(), again.begin() + 10);
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ((std::vector<std::string>{"delete 13", "delete 2", "delete 5", "delete 7", "delete 8", "finish 13",
                                        "finish 2", "finish 5", "finish 7", "finish 8"}),
              gone);
    EXPECT_EQ("make 2", again.at(10));
    EXPECT_EQ(0, control.IsPageFileLoaded(RaCControl::PAGE_LOBBY)) << "the new page has no page file merged";
    EXPECT_EQ(0, std::count(g_ScreenCalls.calls.begin(), g_ScreenCalls.calls.end(), "Menu.PlaceCoolTimeSlots()"))
        << "the second page has no main menu";
    // The second load registers under index 0, and the manager answers with the same holder there.
    // The index is an argument of LoadPage, not a property of the holder.
    EXPECT_EQ(&control, m_pMgr->GetControl(0));
    EXPECT_EQ(control.GetFrameRoot(), g_ScreenCalls.chatRoot);
    // Finish has to clear the chat window's root as well. That pointer is a bare one, and the root
    // is destroyed with the page.
    control.Finish();
    EXPECT_EQ(nullptr, g_ScreenCalls.chatRoot) << "the chat window forgets the root that went";
}

// Every page operation, as a row: its load and unload, the file and the group.
struct PageOp
{
    const char *file;
    int group;
    // Pointers to the holder's members, so one loop can run every named operation. The
    // episode-clear calls do not fit here because they take a type; the test adds them as separate
    // rows.
    int (RaCControl::*load)();
    int (RaCControl::*unload)();
    // Whether the load hides the group's frames. It is false for two rows, the help page and the
    // episode game's page, whose frames are to stay as the file has them.
    bool hides;
};

// The expected pairing of file, group and operation, written out independently of the holder's own
// table so that a wrong row there is noticed. It has 22 rows. Groups 4 to 6 are missing because
// the episode-clear pages are added in the test, and group 18 has no row.
const PageOp kPageOps[] = {
    {"Login.mpd", 1, &RaCControl::LoadLogin, &RaCControl::UnloadLogin, true},
    {"CreateAvatar.mpd", 2, &RaCControl::LoadCreateAvatar, &RaCControl::UnloadCreateAvatar, true},
    {"Trade.mpd", 3, &RaCControl::LoadTrade, &RaCControl::UnloadTrade, true},
    {"Lobby.mpd", 7, &RaCControl::LoadLobby, &RaCControl::UnloadLobby, true},
    {"Phone.mpd", 8, &RaCControl::LoadPhone, &RaCControl::UnloadPhone, true},
    {"Club.mpd", 9, &RaCControl::LoadClub, &RaCControl::UnloadClub, true},
    {"NPCDialog.mpd", 10, &RaCControl::LoadNPCDialog, &RaCControl::UnloadNPCDialog, true},
    {"GuideBoard.mpd", 11, &RaCControl::LoadGuideBoard, &RaCControl::UnloadGuideBoard, true},
    {"AlmMsg.mpd", 12, &RaCControl::LoadAlmMsg, &RaCControl::UnloadAlmMsg, true},
    {"EpisodeRoomInfo.mpd", 13, &RaCControl::LoadEpisodeRoomInfo, &RaCControl::UnloadEpisodeRoomInfo, true},
    {"ItemShop.mpd", 14, &RaCControl::LoadGlintItemShop, &RaCControl::UnloadGlintItemShop, true},
    {"Auction.mpd", 15, &RaCControl::LoadAuction, &RaCControl::UnloadAuction, true},
    {"Help.mpd", 16, &RaCControl::LoadHelp, &RaCControl::UnLoadHelp, false},
    {"macro.mpd", 17, &RaCControl::LoadMacro, &RaCControl::UnloadMacro, true},
    {"Picket.mpd", 19, &RaCControl::LoadPicket, &RaCControl::UnloadPicket, true},
    {"Quest.mpd", 20, &RaCControl::LoadQuestInfo, &RaCControl::UnloadQuestInfo, true},
    {"Charinfo.mpd", 21, &RaCControl::LoadCharInfo, &RaCControl::UnloadCharInfo, true},
    {"ItemSlot.mpd", 22, &RaCControl::LoadDanceItem, &RaCControl::UnloadDanceItem, true},
    {"EpisodeGame.mpd", 23, &RaCControl::LoadEpisodeGame, &RaCControl::UnLoadEpisodeGame, false},
    {"AnnaAlarm.mpd", 24, &RaCControl::LoadAnnaAlarm, &RaCControl::UnloadAnnaAlarm, true},
    {"HairShop.mpd", 25, &RaCControl::LoadHairShop, &RaCControl::UnloadHairShop, true},
    {"ItemDesc.mpd", 26, &RaCControl::LoadItemDesc, &RaCControl::UnloadItemDesc, true},
};

// Each page file merges once into the root with its group set up (and hidden, but for the help
// and the episode game's pages), and its frames go again with its unload.
TEST_F(RaCControlPageTest, EachPageFileMergesOnceWithItsGroupAndUnloadsAgain)
{
    RaCControl control;
    ASSERT_EQ(1, control.LoadPage(BasePage({PLAIN}).c_str(), RaCUIMgr::GAME_CONTROL));
    // A common form for both sorts of operation. The functions hide whether a member without
    // arguments or a call with a clear type stands behind the row.
    struct Row
    {
        const char *file;
        int group;
        std::function<int()> load, unload;
        bool hides;
    };
    std::vector<Row> rows;
    // The holder is captured by reference and the row by value. The lambdas must not outlive the
    // holder, which holds here since it is declared before them.
    for (const PageOp &op : kPageOps)
        rows.push_back({op.file, op.group, [&control, op] { return (control.*op.load)(); },
                        [&control, op] { return (control.*op.unload)(); }, op.hides});
    // The clear type is the index into this list, and the group is 4 plus the type: type 0 gives
    // group 4, type 1 group 5 and type 2 group 6.
    const char *clearFiles[] = {"EpisodeClearCommon.mpd", "EpisodeClearResult.mpd", "RaceEpisodeClearRanking.mpd"};
    for (int type = 0; type < 3; ++type)
        rows.push_back({clearFiles[type], 4 + type, [&control, type] { return control.LoadEpisodeClear(type); },
                        [&control, type] { return control.UnloadEpisodeClear(type); }, true});
    // 22 rows of the table and 3 clear pages. A page operation added to the table without thought
    // for this test stops here.
    ASSERT_EQ(25u, rows.size());
    // Each file gets two frames of its group. With one frame, an operation that stopped after the
    // first match would pass; with two, set-up, hiding and unloading have to reach both.
    for (const Row &row : rows)
        PageFile(row.file, {row.group, row.group});
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.file);
        g_ScreenCalls.calls.clear();
        ASSERT_EQ(1, row.load());
        std::vector<RaTestFrame *> frames = Group(control, row.group);
        ASSERT_EQ(2u, frames.size());
        for (RaTestFrame *frame : frames)
        {
            EXPECT_EQ(1, frame->m_nInits);
            // The frames were written visible, so a hidden frame means the load hid it, and for
            // the two rows that do not hide, the written state has to come through unchanged.
            EXPECT_EQ(!row.hides, static_cast<MIBase2D *>(frame)->IsVisible());
        }
        // The refused load returns 0 and must leave the first one alone: still two frames, and
        // their set-up not run a second time.
        EXPECT_EQ(0, row.load()) << "a second load changes nothing";
        EXPECT_EQ(2u, Group(control, row.group).size());
        EXPECT_EQ(1, frames[0]->m_nInits);
        // Covers both loads. A second load that locked the chat window or bound the alarm again
        // would add a second entry and fail the exact comparisons below. Taking the list also
        // empties it, so the check after the unload sees the unload's calls alone.
        const std::vector<std::string> calls = Taken(g_ScreenCalls.calls);
        // Just two sorts of page reach outside the holder when they load: the alarm page binds its
        // frames from the root, and the episode-clear pages lock the chat window. Any call from
        // another row is an error.
        if (row.group == 12)
            EXPECT_EQ(std::vector<std::string>{"Alarm.BindFrames(root)"}, calls);
        else if (row.group >= 4 && row.group <= 6)
            EXPECT_EQ(std::vector<std::string>{"Chat.Lock(1)"}, calls);
        else
            EXPECT_TRUE(calls.empty());
        // The unload has to remove both frames and report 1. It makes no screen call for a single
        // clear type; unlocking the chat belongs to the unload of all types, which the next test
        // covers.
        EXPECT_EQ(1, row.unload());
        EXPECT_TRUE(Group(control, row.group).empty());
        EXPECT_TRUE(g_ScreenCalls.calls.empty()) << "0, 1 and 2 leave the chat window alone";
    }
    // A page file loads again after its unload.
    EXPECT_EQ(1, control.LoadLogin());
    // After an unload the file counts as not loaded, so the load works again and brings two new
    // frames. The call after it is refused like any load of a page that is still there.
    EXPECT_EQ(2u, Group(control, 1).size());
    EXPECT_EQ(0, control.LoadLogin());
    control.Finish();
}

// Unloading all types must go by which pages were loaded and not by group alone. One page is
// loaded, and frames of the two other groups are planted by hand to tell the two apart.
TEST_F(RaCControlPageTest, UnloadingAllEpisodeClearPagesDestroysTheLoadedOnesAndUnlocksTheChat)
{
    RaCControl control;
    ASSERT_EQ(1, control.LoadPage(BasePage({PLAIN}).c_str(), RaCUIMgr::GAME_CONTROL));
    PageFile("EpisodeClearResult.mpd", {5});
    // Type 1 is the result page with group 5. The other two types have no file here, so the unload
    // must not need them.
    ASSERT_EQ(1, control.LoadEpisodeClear(1));
    // Frames of the other two groups that the clear pages did not bring stay.
    AddKind(control.GetFrameRoot(), 4);
    // These frames carry groups 4 and 6 but came from no page file. An unload that swept groups 4
    // to 6 without asking what was loaded would take them along.
    AddKind(control.GetFrameRoot(), 6);
    g_ScreenCalls.calls.clear();
    EXPECT_EQ(1, control.UnloadEpisodeClear(EPISODECLEAR_MPD_ALL));
    EXPECT_TRUE(Group(control, 5).empty());
    EXPECT_EQ(1u, Group(control, 4).size());
    EXPECT_EQ(1u, Group(control, 6).size());
    // One unlock for the whole operation, not one for each type. The load's lock is not in the
    // list because the calls were cleared before the unload.
    EXPECT_EQ(std::vector<std::string>{"Chat.Lock(0)"}, g_ScreenCalls.calls);
    EXPECT_EQ(0, control.IsPageFileLoaded(RaCControl::PAGE_EPISODECLEAR_RESULT));
    // The types run from 0 to 2. A value beyond them is refused with 0 and does not end the game
    // as a damaged file would.
    EXPECT_EQ(0, control.LoadEpisodeClear(3)) << "no such page";
    control.Finish();
}

// A page whose first node is no frame root: loaded without a root, every root step skipped.
TEST_F(RaCControlPageTest, APageWithoutARootLoadsWithoutOne)
{
    MPage *page = new MPage;
    page->EnsureCollections();
    // A plain frame as first node. The page itself is valid, so LoadPage succeeds; what is missing
    // is the root the holder expects in that place.
    MIBase2D *frame = static_cast<MIBase2D *>(new GroupFrame(KindRecord(PLAIN), 0));
    page->AddNode(frame);
    frame->Release();
    const std::string path = (m_Panecraft / "rootless.mpd").string();
    ASSERT_NO_FATAL_FAILURE(WritePage(page, path));
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();

    RaCControl control;
    ASSERT_EQ(1, control.LoadPage(path.c_str(), RaCUIMgr::GAME_CONTROL));
    EXPECT_NE(nullptr, control.GetMPage());
    EXPECT_EQ(nullptr, control.GetFrameRoot());
    // The chat window is told of no root either. A stale pointer from an earlier page would be
    // used at the next chat message.
    EXPECT_EQ(nullptr, g_ScreenCalls.chatRoot);
    EXPECT_NE(nullptr, control.FindResizeFrame(2)) << "the elements are made without a root";
    PageFile("Login.mpd", {1});
    // Page files still load and unload and report 1, although there is no root to move frames
    // into. Callers therefore cannot conclude from the result that the frames are to be found.
    EXPECT_EQ(1, control.LoadLogin());
    EXPECT_EQ(1, control.UnloadLogin());
    // Drawing and hiding walk the root's children in the ordinary case. Here they must step over
    // that part; the test has no expectation for them beyond returning.
    control.Render(nullptr);
    control.HideControlAll();
    control.Finish();
}

// The game text of the failure, for the death tests: "_L.clt" in the working folder.
void WriteLocaleText(const std::string &folder, int id, const std::u16string &text)
{
    // Builds the text table in memory: a count of one, the id, and three strings, of which the
    // middle one is the text the game shows. The plain bytes are then enciphered and written as
    // the file the locale loader reads.
    std::string plain;
    // Numbers are appended as the four bytes they have in memory, so the file follows the byte
    // order of the machine that runs the test.
    auto put = [&plain](int32_t v) { plain.append(reinterpret_cast<const char *>(&v), 4); };
    // A string is its length followed by its characters. The length counts 16-bit units, not
    // bytes: "UI pages are damaged" has 20 of them, so it is written as the number 20 and then 40
    // bytes.
    auto putText = [&](const std::u16string &t) {
        put(static_cast<int32_t>(t.size()));
        plain.append(reinterpret_cast<const char *>(t.data()), t.size() * 2);
    };
    put(1);
    put(id);
    putText(u"");
    putText(text);
    putText(u"");
    std::vector<uint8_t> container;
    // The loader accepts the enciphered form, so the plain bytes cannot be written directly. A
    // failure leaves the function here, before a file exists.
    ASSERT_TRUE(KoCltCipher::Encipher(plain.data(), plain.size(), container));
    WriteWholeFile(folder + "/_L.clt", std::string(container.begin(), container.end()));
}

// Adds the game text to the page fixture, because the failures under test are recognised by the
// message they print before the process ends.
class RaCControlPageDeathTest : public RaCControlPageTest
{
  protected:
    void SetUp() override
    {
        // In this style the death test starts the test program anew for the child process, which
        // runs this SetUp again up to the statement under test. Forking in the middle would copy a
        // process whose other threads are gone. The flag has to be set before the first
        // EXPECT_EXIT.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        RaCControlPageTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(WriteLocaleText(m_Install.Path(), 7, u"UI pages are damaged"));
        const fs::path old = fs::current_path();
        fs::current_path(m_Install.Path());
        // The result is kept and checked only after the old working folder is back. An ASSERT
        // between the two folder changes would return from here and leave the process inside a
        // scratch folder that is about to be removed.
        const int loaded = g_LocaleString.Load();
        fs::current_path(old);
        ASSERT_EQ(1, loaded);
    }
    void TearDown() override
    {
        // The text table is global; emptied here, it does not reach tests that expect no text 7.
        // It goes before the base fixture takes the rest down.
        g_LocaleString.Clear();
        RaCControlPageTest::TearDown();
    }
};

TEST_F(RaCControlPageDeathTest, APageFileThatCannotBeMergedEndsTheGameWithText7)
{
    RaCControl control;
    // The base page is sound, so the holder is fully set up and the exit below can come only from
    // the damaged page file.
    ASSERT_EQ(1, control.LoadPage(BasePage({PLAIN}).c_str(), RaCUIMgr::GAME_CONTROL));
    WriteWholeFile((m_Panecraft / "Trade.mpd").string(), "not a page");
    // The statement runs in the child, which has to end with code 1 and print the text on its
    // error output. The brackets are escaped because the last argument is a regular expression. In
    // the test's own process LoadTrade is not run, so the holder is unchanged and can be finished
    // as usual.
    EXPECT_EXIT(control.LoadTrade(), ::testing::ExitedWithCode(1), "\\[ERROR\\]\nUI pages are damaged");
    control.Finish();
}

TEST_F(RaCControlPageDeathTest, ABasePageThatCannotBeLoadedEndsTheGameWithText7)
{
    RaCControl control;
    // The folder exists and the file does not, so the failure is the missing page and not a
    // missing path.
    const std::string missing = (m_Panecraft / "missing.mpd").string();
    EXPECT_EXIT(control.LoadPage(missing.c_str(), RaCUIMgr::GAME_CONTROL), ::testing::ExitedWithCode(1),
                "\\[ERROR\\]\nUI pages are damaged");
}

TEST_F(RaCControlPageDeathTest, ABasePageCutShortEndsTheGameWithText7)
{
    // A cut file reads its first windows and stops: the game does not go on with part of them.
    const std::string path = BasePage({PLAIN, PLAIN, PLAIN});
    // The page is written whole first and then cut, so the bytes up to the cut are those of a
    // valid page. Three frames give the file enough length for the cut to fall among them.
    const std::string whole = ReadWholeFile(path);
    ASSERT_GT(whole.size(), 64u);
    // Keeps the first two thirds: of 300 bytes, 200 would stay. The multiplication comes before
    // the division, so the integer arithmetic loses less than one byte.
    WriteWholeFile(path, whole.substr(0, whole.size() * 2 / 3));
    RaCControl control;
    EXPECT_EXIT(control.LoadPage(path.c_str(), RaCUIMgr::GAME_CONTROL), ::testing::ExitedWithCode(1),
                "\\[ERROR\\]\nUI pages are damaged");
}

// A resource of the page that notes the device notices it gets.
class RaTestDeviceResource : public MResource
{
  public:
    // Accepts whatever it is attached to and keeps nothing, so the test can put the resource on a
    // page without a device behind it.
    bool Attach(MIUnknown *, int32_t) override
    {
        return true;
    }
    void Detach() override
    {
    }
    void OnLostDevice() override
    {
        m_Notices.push_back("lost");
    }
    void OnResetDevice() override
    {
        m_Notices.push_back("reset");
    }
    // In order of arrival, since the order matters as much as the count: a reset reported before
    // the loss would be wrong.
    std::vector<std::string> m_Notices;
};

// The device's loss and reset reach the page's resources (its fonts and images), not only the
// renderer.
TEST_F(RaCControlPageTest, TheDevicesLossAndResetReachThePagesResources)
{
    RaCControl control;
    ASSERT_EQ(1, control.LoadPage(BasePage({PLAIN}).c_str(), RaCUIMgr::GAME_CONTROL));
    MIResources *resources = control.GetMPage()->GetResources();
    ASSERT_NE(nullptr, resources);
    // The test keeps its own reference beside the one the page's list has. It gives that up after
    // reading the notices, so the resource is certain to exist when they are compared.
    auto *resource = new RaTestDeviceResource;
    resource->SetName("device");
    ASSERT_NE(nullptr, resources->Insert(nullptr, static_cast<MIResource *>(resource)));
    // Invalidate stands for the loss of the device and Restore for its return. The expected list
    // holds one notice for each, so neither call may forward twice.
    control.Invalidate();
    control.Restore();
    EXPECT_EQ((std::vector<std::string>{"lost", "reset"}), resource->m_Notices);
    static_cast<MIResource *>(resource)->Release();
    control.Finish();
}

TEST_F(RaCControlPageTest, RestoreClosesAnOpenCharacterPopupAndTellsTheServer)
{
    // Both stand before the holder is made and are destroyed after it, so a request sent from the
    // holder's end would still find them.
    RaCSvrRequestSender sender;
    RecordingServer server;
    RaCControl control;
    ASSERT_EQ(1, control.LoadPage(BasePage({PLAIN}).c_str(), RaCUIMgr::GAME_CONTROL));
    // Without the Charinfo page nothing is sent, even with the popup there.
    static MClassRecord popupRecord("RaTestCharInfoPopup", &RaCFrameCommon::s_Class, nullptr, 0x2082310,
                                    MClassRecord::REGISTER_LATER);
    // Made under a record with the popup's class id, and put straight under the root. The holder
    // finds it by class there, as it would find the real popup, but the Charinfo page does not
    // count as loaded.
    auto *popup = new RaTestFrame(&popupRecord, 21);
    MIBase2D *node = static_cast<MIBase2D *>(popup);
    MPOSITION inserted = nullptr;
    static_cast<MIBase2D *>(control.GetFrameRoot())->InsertChild(&inserted, control.GetFrameRoot()->End(), node);
    node->Release();
    node->Show(true);
    // First half: the popup is there and shown, but its page is not loaded. Restore must then
    // neither send nor hide, so both conditions are needed for the notice.
    control.Restore();
    EXPECT_TRUE(server.m_Requests.empty());
    EXPECT_TRUE(node->IsVisible());
    // With it, the server is told and the popup hidden.
    PageFile("Charinfo.mpd", {21});
    ASSERT_EQ(1, control.LoadCharInfo());
    // The popup has the page's group, 21, whose frames the load hides. It is shown again so that
    // the second Restore meets an open popup.
    node->Show(true);
    control.Restore();
    // One request exactly. Restore also runs at moments when the popup is already closed, and the
    // server must hear of the closing once.
    ASSERT_EQ(1u, server.m_Requests.size());
    EXPECT_EQ(31196u, server.m_Requests[0].first);
    EXPECT_TRUE(server.m_Requests[0].second.empty()) << "the notice has no body";
    EXPECT_FALSE(node->IsVisible());
    control.Finish();
}

// Elements of layer 50 and below under the windows, above 50 over them, each list by layer; hidden
// elements not at all; the windows' per-frame step once; the minimap gets the renderer and sprite.
TEST_F(RaCControlPageTest, RenderDrawsTheElementsInLayersAroundTheWindows)
{
    // Chosen before LoadPage, because the elements are made there. The values stand on both sides
    // of the limit: 50 is still under the windows and 51 is already over them, while 10 and 100
    // show that each side is sorted by layer and not by id.
    g_Elements.layers = {{2, 50}, {5, 51}, {7, 10}, {8, 100}, {13, 50}};
    RaCControl control;
    ASSERT_EQ(1, control.LoadPage(BasePage({PLAIN}).c_str(), RaCUIMgr::GAME_CONTROL));
    // The holder recognises the minimap by this class id. The record has no factory, since the
    // frame is made by hand and is not read from a page; it is static because the frame refers to
    // it until the root lets go.
    static MClassRecord minimapRecord("RaTestMinimap", &RaCFrameCommon::s_Class, nullptr, 0x2087029,
                                      MClassRecord::REGISTER_LATER);
    RaCFrameRoot *root = control.GetFrameRoot();
    GroupFrame *minimap = AddFrame(root, &minimapRecord, "minimap");
    auto *window = static_cast<RaTestFrame *>(root->FindFrame(KindRecord(PLAIN)));
    static_cast<MIBase2D *>(window)->Show(true);
    static_cast<MIBase2D *>(minimap)->Show(true);
    // Element 13 is left out on purpose. It has layer 50 like element 2 and would be drawn beside
    // it, so its absence from the journal shows that hidden elements are skipped.
    for (int id : {2, 5, 7, 8})
        control.FindResizeFrame(id)->SetVisible(true);
    // The time gathers over calls: 0.25 + 0.5 = 0.75. Render uses it up and sets it back to 0, so
    // a frame that is skipped does not lose its time to the elements.
    control.AddTimeSinceRender(0.25f);
    control.AddTimeSinceRender(0.5f);
    EXPECT_FLOAT_EQ(0.75f, control.GetTimeSinceRender());
    g_Elements.events.clear();
    g_ScreenCalls.calls.clear();
    // An address that stands for a sprite and is never followed. It works because the recorders
    // compare and pass on the pointer; a recorder that drew with it would crash.
    auto *sprite = reinterpret_cast<VaCSprite *>(0x5000);
    control.Render(sprite);
    // Sorted out by layer: 7 (10) and 2 (50) come first, then the two windows in their order under
    // the root, then 5 (51) and 8 (100). The plain window reads "group 0" because it has no group.
    EXPECT_EQ((std::vector<std::string>{"draw 7", "draw 2", "draw group 0", "draw minimap", "draw 5", "draw 8"}),
              g_Elements.events);
    // The window's step runs once in a Render although drawing touches it as well. The minimap
    // gets its renderer once too, before it is needed for drawing.
    EXPECT_EQ(1, window->m_nUpdates);
    EXPECT_EQ(std::vector<std::string>{"Minimap.SetRenderer()"}, g_ScreenCalls.calls);
    EXPECT_EQ(m_pMgr->GetRenderer(), g_ScreenCalls.minimapRenderer);
    EXPECT_EQ(sprite, g_ScreenCalls.minimapSprite);
    EXPECT_FLOAT_EQ(0.0f, control.GetTimeSinceRender());
    // The minimap was brought to the top of the windows.
    EXPECT_EQ(static_cast<MIBase2D *>(minimap), static_cast<MIBase2D *>(root->End()->prev->item));
    control.Finish();
}

// Two ways of hiding and the end of a holder. HideControlAll spares the loading screen, so a
// change of screens can happen behind it, while HideResizeFrameAll spares nothing.
TEST_F(RaCControlPageTest, HideControlAllKeepsTheLoadingScreenAndFinishReleasesEverything)
{
    RaCControl control;
    ASSERT_EQ(1, control.LoadPage(BasePage({PLAIN}).c_str(), RaCUIMgr::GAME_CONTROL));
    auto *window = static_cast<RaTestFrame *>(control.GetFrameRoot()->FindFrame(KindRecord(PLAIN)));
    static_cast<MIBase2D *>(window)->Show(true);
    for (int id : {2, 5, 7, 8, 13})
        control.FindResizeFrame(id)->SetVisible(true);
    control.SetHotkey(1);
    control.HideControlAll();
    EXPECT_FALSE(static_cast<MIBase2D *>(window)->IsVisible());
    // Element 5 is missing from this list because it is the one that stays; the check after the
    // loop asks for it by its constant.
    for (int id : {2, 7, 8, 13})
        EXPECT_EQ(0, control.FindResizeFrame(id)->IsVisible()) << id;
    EXPECT_EQ(1, control.FindResizeFrame(RaCControl::LOADING_SCREEN_ID)->IsVisible());
    // The hotkey state is dropped with the windows, since a hotkey would otherwise act on a window
    // that is no longer shown.
    EXPECT_EQ(0, control.IsHotkey());
    EXPECT_EQ(nullptr, control.FindResizeFrame(3));
    control.HideResizeFrameAll();
    EXPECT_EQ(0, control.FindResizeFrame(RaCControl::LOADING_SCREEN_ID)->IsVisible());

    // Emptied so that the counts below cover Finish alone and not the making and restoring of the
    // elements.
    g_Elements.events.clear();
    // The root is destroyed by Finish, and the window would go with it. The extra reference keeps
    // it alive so that its counter can still be read; it is given back at the end of the test.
    window->AddRef();
    control.Finish();
    EXPECT_GE(window->m_nFinishes, 1);
    EXPECT_EQ(nullptr, control.GetMPage());
    EXPECT_EQ(nullptr, control.GetFrameRoot());
    EXPECT_EQ(nullptr, control.FindResizeFrame(2));
    // Each element released by Finish, then again by the page's unload before it is deleted.
    const auto count = [](const char *prefix) {
        // rfind with start 0 can match at the beginning only, so this counts events that start
        // with the prefix. "finish " has its blank to keep other words out.
        return std::count_if(g_Elements.events.begin(), g_Elements.events.end(),
                             [prefix](const std::string &e) { return e.rfind(prefix, 0) == 0; });
    };
    // Five elements finished twice make ten, while each is deleted once. An element must therefore
    // bear a second Finish. The first event being a finish shows that no element is deleted before
    // it was released.
    EXPECT_EQ(10, count("finish "));
    EXPECT_EQ(5, count("delete "));
    EXPECT_EQ(0, g_Elements.events.front().rfind("finish ", 0));
    window->Release();
}

// A window of the tests that paints its rectangle in green straight onto the 3D library's device.
class PaintedFrame : public GroupFrame
{
  public:
    // The device is borrowed from the library and must outlive the frame. The label "painted" is
    // for the journal; the frame has no group.
    PaintedFrame(const MClassRecord *record, IDirect3DDevice9 *device)
        : GroupFrame(record, 0, "painted"), m_pDevice(device)
    {
    }
    // The frame's position is relative to its parent, and offset is where the parent stands, so
    // the two are added. With the frame at (20, 12) and an offset of (0, 0) the rectangle reaches
    // from (20, 12) up to, but not including, (30, 20).
    void Draw(MRenderer *renderer, const POINT *offset) override
    {
        GroupFrame::Draw(renderer, offset);
        POINT at = {0, 0};
        static_cast<MIBase2D *>(this)->GetPosition(&at);
        const D3DRECT rect = {offset->x + at.x, offset->y + at.y, offset->x + at.x + 10, offset->y + at.y + 8};
        // Clear with one rectangle paints that part of the target and leaves the rest alone. It
        // bypasses the UI renderer, which in these tests only records and would put no pixel on
        // the screen.
        m_pDevice->Clear(1, &rect, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 255, 0), 1.0f, 0);
    }
    IDirect3DDevice9 *m_pDevice;
};

// The game's answer to the holder's twin: the holder draws its screen.
class HolderCallbacks : public VaIGameCallbacks
{
  public:
    // Answers that no camera view is supplied, so the library draws with whatever it has.
    int GetCameraView(QxIObject *, VACAMERAVIEW &) override
    {
        return 0;
    }
    // The library hands back the object that was given to CreateObject. The cast picks out the
    // screen holders; another kind of object is passed over without drawing.
    void RenderControl(QxIObject *control, VaCSprite *sprite) override
    {
        if (auto *holder = dynamic_cast<RaCControl *>(control))
            holder->Render(sprite);
    }
};

// Through the 3D library's stand-in: the holder's twin draws the page each frame in an offscreen
// window, its shown window where it stands, nothing once the window is hidden.
TEST_F(RaCControlPageTest, TheStandInsTwinDrawsThePageEachFrame)
{
    const int width = 64, height = 48;
    // The offscreen video has to be chosen before the window backend is switched over and a window
    // is made. The backend is process-wide and is set back to the headless one at the end.
    UseOffscreenVideo();
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RaHolderTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND window =
        CreateWindowExA(0, "RaHolderTest", "", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    HolderCallbacks callbacks;
    // Filled by position, so the order of the structure's members matters here: the window, then
    // the size, 32 bits of colour, and the callbacks at the end. The callbacks object must outlive
    // the library, which keeps calling it.
    VaINITINFO info = {window, width, height, 32, 0, 0, 0, 1, &callbacks};
    VaCVane3D3 *library = new VaCVane3D3(nullptr);
    ASSERT_EQ(1, library->Init(&info));
    ASSERT_EQ(1, library->InitDeviceObjects());
    // Black, so that a pixel nothing was painted on reads as 0 and can be told from the green.
    library->GetDisplay()->SetBackgroundColor(D3DCOLOR_XRGB(0, 0, 0));
    {
        // The inner block ends the holder's life before the library is released. The painted frame
        // holds the library's device, so it must not be drawn or destroyed after that.
        RaCControl control;
        ASSERT_EQ(1, control.LoadPage(BasePage({PLAIN}).c_str(), RaCUIMgr::GAME_CONTROL));
        static MClassRecord paintedRecord("RaTestPaintedFrame", &RaCFrameCommon::s_Class, nullptr, 0x2098200,
                                          MClassRecord::REGISTER_LATER);
        auto *painted = new PaintedFrame(&paintedRecord, library->GetDevice());
        MIBase2D *node = static_cast<MIBase2D *>(painted);
        const RECT rect = {0, 0, 10, 8};
        const POINT position = {20, 12};
        node->SetRect(&rect);
        node->SetPosition(&position);
        MPOSITION inserted = nullptr;
        static_cast<MIBase2D *>(control.GetFrameRoot())->InsertChild(&inserted, control.GetFrameRoot()->End(), node);
        node->Release();
        node->Show(true);
        // Registers the holder with the library, which from then on calls RenderControl for it in
        // each frame. A result of 0 would mean that no twin was made.
        ASSERT_NE(0u, library->CreateObject(36, &control));
        // One whole frame. The pixel is read after Render and before PostRender, while the picture
        // is still in the back buffer. The mask removes the alpha byte, whose value the test does
        // not fix.
        auto frame = [&](int x, int y) {
            EXPECT_EQ(1, library->FrameMove());
            EXPECT_EQ(1, library->Render());
            const DWORD pixel = BackBufferPixel(x, y, height) & 0xFFFFFF;
            EXPECT_EQ(1, library->PostRender());
            return pixel;
        };
        // The first corner of the painted area, then its last pixel: 20 + 10 - 1 = 29 and 12 + 8 -
        // 1 = 19. The third, at x = 30, is one past the edge and has to stay black, which pins
        // both position and size.
        EXPECT_EQ(0x00FF00u, frame(20, 12));
        EXPECT_EQ(0x00FF00u, frame(29, 19));
        EXPECT_EQ(0u, frame(30, 19));
        EXPECT_EQ(3, painted->m_nUpdates) << "its per-frame step once a frame";
        // Hiding needs no other call: the next frame is drawn from black and the window is simply
        // not painted again.
        node->Show(false);
        EXPECT_EQ(0u, frame(20, 12));
        control.Finish();
    }
    // The library goes before its window, the window before its class, and the backend last,
    // because the window calls belong to the backend under which the window was made.
    library->Release();
    DestroyWindow(window);
    UnregisterClassA("RaHolderTest", nullptr);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}

// A UI event process that notes when it is given its owner.
std::vector<int> g_Owners;
// One function for each N, since the creation entries are plain function pointers and cannot carry
// a number with them. N is the process's place in the test's list and is what g_Owners records.
template <int N> RaCUIEventProcess *MakeOwnedProcess()
{
    struct Process : RaCUIEventProcess
    {
        // Notes the number and then passes the owner on to the base class, so the process stays
        // usable. The order of the notes is the order in which the in-game control takes its
        // processes.
        void SetGameControl(RaCControl *control) override
        {
            g_Owners.push_back(N);
            RaCUIEventProcess::SetGameControl(control);
        }
        int ProcessMessage(RaCSvrEventBase *) override
        {
            return 0;
        }
    };
    return new Process;
}

// Init and Finish of the in-game control seen from outside: which pages it loads, in which order
// it makes its event processes and data objects, which messages it sends to the engine, and that
// the end takes things down again in an order of its own.
TEST_F(RaCControlPageTest, TheInGameControlLoadsItsPagesAndMakesAndDeletesItsPartsInOrder)
{
    // The files have to exist, because a page that cannot be loaded ends the game. Pages without
    // frames are enough for the set-up to run through; the quest page gets one visible frame so
    // that the hiding of the windows can be seen.
    BasePage({});
    for (const char *name : {"ItemDesc.mpd", "AlmMsg.mpd", "Phone.mpd", "Club.mpd", "macro.mpd"})
        PageFile(name, {});
    PageFile("Quest.mpd", {PLAIN}, true);
    SbUICallRecorder calls;
    // Every process is there but the crystal's; the screens' singletons answer a token but the
    // auction data.
    RaCUIEventProcess *(*const makers[])() = {&MakeOwnedProcess<0>,
                                              &MakeOwnedProcess<1>,
                                              &MakeOwnedProcess<2>,
                                              &MakeOwnedProcess<3>,
                                              &MakeOwnedProcess<4>,
                                              &MakeOwnedProcess<5>,
                                              &MakeOwnedProcess<6>,
                                              &MakeOwnedProcess<7>,
                                              &MakeOwnedProcess<8>,
                                              &MakeOwnedProcess<9>,
                                              &MakeOwnedProcess<10>,
                                              &MakeOwnedProcess<11>,
                                              nullptr,
                                              &MakeOwnedProcess<13>,
                                              &MakeOwnedProcess<14>,
                                              &MakeOwnedProcess<15>};
    // The addresses of the creation entries in the same order as the makers above. Place 12 is the
    // crystal's entry and gets null, which stands for a build without it. The two lists have to
    // keep the same length and order.
    RaCUIEventProcess *(**const entries[])() = {
        &g_RaUICalls.pfnRaCLoginEventProcessCreate,        &g_RaUICalls.pfnRaCTradeEventProcessCreate,
        &g_RaUICalls.pfnRaCEpisodeRoomEventProcessCreate,  &g_RaUICalls.pfnRaCEpisodeResultEventProcessCreate,
        &g_RaUICalls.pfnRaCLobbyEventProcessCreate,        &g_RaUICalls.pfnRaCQuestEventProcessCreate,
        &g_RaUICalls.pfnRaCGradeUpEventProcessCreate,      &g_RaUICalls.pfnRaCPlayRankingEventProcessCreate,
        &g_RaUICalls.pfnRaCLobbyRankingEventProcessCreate, &g_RaUICalls.pfnRaCTitleEventProcessCreate,
        &g_RaUICalls.pfnRaCFriendEventProcessCreate,       &g_RaUICalls.pfnRaCClubEventProcessCreate,
        &g_RaUICalls.pfnRaCCrystalEventProcessCreate,      &g_RaUICalls.pfnRaCGlintItemShopEventProcessCreate,
        &g_RaUICalls.pfnRaCAuctionEventProcessCreate,      &g_RaUICalls.pfnRaCLockerEventProcessCreate};
    for (size_t i = 0; i < std::size(entries); ++i)
        *entries[i] = makers[i];
    // The data objects whose creation is to succeed. RaCAuctionData is not among them, so its
    // Create gives nothing; the control must log that and go on.
    const char *const singletons[] = {"RaCExitFrameMgr",     "RaCRoomData",      "RaCPhoneBook",
                                      "RaCClubData",         "RaCItemDescData",  "RaCObtainedItemQueue",
                                      "RaCGlintItemShopMgr", "RaCNpcTradeState", "RaCHeldItemList"};
    // Each object answers with the address of a different element, which is non-null and stays
    // valid until the end of the test. The control hands the address back at its Delete calls,
    // where the recorder writes it as "ptr".
    int tokens[std::size(singletons)] = {};
    for (size_t i = 0; i < std::size(singletons); ++i)
        calls.Answer((std::string(singletons[i]) + "::Create").c_str(), &tokens[i]);
    g_Owners.clear();

    // A separate engine for the in-game control, so its message list does not mix with that of the
    // fixture's engine, which holds the UI manager.
    RaTestEngine engine;
    DebugCapture log;
    auto *control = new RaCGameControl;
    // Adding the control runs its whole Init, so the processes, tokens and page files above must
    // be in place by now. The id is the sender in the expected messages and the handle for
    // Destroy.
    const int id = engine.Add(control); // runs Init
    ASSERT_NE(nullptr, control->GetFrameRoot());
    EXPECT_EQ(control, m_pMgr->GetControl(RaCUIMgr::GAME_CONTROL)) << "the UI manager forwards here";
    EXPECT_EQ(1, control->IsMacroReady());
    EXPECT_EQ(control->GetFrameRoot(), GetToolTipMgr()->GetRoot());
    // Not simply ascending: process 9 is given its owner after 10 and 11. 12 does not exist, and
    // 14, which does, is not given the control. A change of the order in the control shows up
    // here.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9, 13, 15}), g_Owners)
        << "in the owners' order, the auction's and the absent crystal's none";
    EXPECT_NE(std::string::npos, log.Text().find("process 12 is not in this build"));
    EXPECT_NE(std::string::npos, log.Text().find("the auction data is not in this build"));
    // Keeps the messages sent to the engine itself, whose receiver is -1. Messages between objects
    // are not part of this check.
    std::vector<RaMsgCall> engineMessages;
    for (const RaMsgCall &m : engine.m_Messages)
        if (m.receiver == -1)
            engineMessages.push_back(m);
    // Eight equal messages of the kind 'S' and then one of the kind 'P'. The comparison covers
    // order and arguments, so a ninth registration or a message sent too early fails.
    std::vector<RaMsgCall> expected(8, RaMsgCall{'S', id, -1, 16, 40, 0, 0});
    expected.push_back({'P', id, -1, 341, 0, 0, 0});
    EXPECT_EQ(expected, engineMessages);
    // Only the creation calls are picked from the recorder, in order. The text shows the argument
    // as well: the exit manager receives a pointer, the phone book and the club data receive null.
    std::vector<std::string> made;
    for (const std::string &line : calls.Lines())
        if (line.find("::Create(") != std::string::npos)
            made.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"RaCExitFrameMgr::Create(ptr)", "RaCRoomData::Create()",
                                        "RaCPhoneBook::Create(null)", "RaCClubData::Create(null)",
                                        "RaCItemDescData::Create()", "RaCObtainedItemQueue::Create()",
                                        "RaCGlintItemShopMgr::Create()", "RaCAuctionData::Create()",
                                        "RaCNpcTradeState::Create()", "RaCHeldItemList::Create()"}),
              made);
    // The quest page's frame has no group and was written visible. It is found through its group 0
    // and has to be hidden, so the hiding at the end of Init does not go by group.
    for (RaTestFrame *frame : Group(*control, Kind(PLAIN).group))
        EXPECT_FALSE(static_cast<MIBase2D *>(frame)->IsVisible()) << "every window hidden";

    // A second frame's step with the obtained-item notices, then the end.
    calls.Clear();
    control->Action(0.5f);
    EXPECT_EQ(1, std::count(calls.Lines().begin(), calls.Lines().end(), "RaCObtainedItemQueue::Update(0.5)"));
    // Three tails are handed over for later. Nothing is sent yet; the messages come at the
    // control's end, one for each tail and in the order in which they were added.
    for (int tail : {301, 302, 303})
        control->AddItemTail(tail);
    engine.m_Messages.clear();
    calls.Clear();
    // Runs Finish and destroys the control, so the pointer must not be used below. What can still
    // be checked is in the engine's messages, the recorder and the manager.
    engine.Destroy(id); // runs Finish
    engineMessages.clear();
    for (const RaMsgCall &m : engine.m_Messages)
        if (m.receiver == -1)
            engineMessages.push_back(m);
    EXPECT_EQ((std::vector<RaMsgCall>{
                  {'P', id, -1, 17, 301, 0, 0}, {'P', id, -1, 17, 302, 0, 0}, {'P', id, -1, 17, 303, 0, 0}}),
              engineMessages);
    std::vector<std::string> finish;
    // Keeps the calls that take things down: the deletions and the three calls that empty a state
    // without deleting it. Other calls made during Finish may come in between without disturbing
    // the order checked.
    for (const std::string &line : calls.Lines())
        if (line.find("::Delete(") != std::string::npos || line == "RaCChatWindow::Reset()" ||
            line == "RaCItemDescData::Clear()" || line == "RaCHeldItemList::Clear()")
            finish.push_back(line);
    // The chat window, the item descriptions and the held items are emptied first and the objects
    // deleted after that. The order of deletion is not the reverse of the creation. The auction
    // data is missing because its creation gave nothing, so there is nothing to delete.
    EXPECT_EQ((std::vector<std::string>{
                  "RaCChatWindow::Reset()", "RaCItemDescData::Clear()", "RaCHeldItemList::Clear()",
                  "RaCClubData::Delete(ptr)", "RaCPhoneBook::Delete(ptr)", "RaCGlintItemShopMgr::Delete(ptr)",
                  "RaCObtainedItemQueue::Delete(ptr)", "RaCItemDescData::Delete(ptr)", "RaCExitFrameMgr::Delete(ptr)",
                  "RaCRoomData::Delete(ptr)", "RaCNpcTradeState::Delete(ptr)", "RaCHeldItemList::Delete(ptr)"}),
              finish);
    EXPECT_EQ(nullptr, m_pMgr->GetControl(RaCUIMgr::GAME_CONTROL));
}

// The screens reach the UI modes through the published switcher: the in-game control's Init
// publishes its own over its frame root and its end withdraws it, but a switcher published since (a
// later screen's) stays.
TEST_F(RaCControlPageTest, TheInGameControlPublishesItsModeSwitcherAndWithdrawsOnlyItsOwn)
{
    // The same set of page files as in the test above, since a control that cannot load its pages
    // would end the process before a switcher is published.
    BasePage({});
    for (const char *name : {"ItemDesc.mpd", "AlmMsg.mpd", "Phone.mpd", "Club.mpd", "macro.mpd"})
        PageFile(name, {});
    PageFile("Quest.mpd", {PLAIN}, true);
    SbUICallRecorder calls;
    RaTestEngine engine;
    DebugCapture log;
    // Two rounds: in the first the control's own switcher is still the published one at its end,
    // in the second another has taken its place. The end has to clear the first and leave the
    // second.
    for (bool laterScreen : {false, true})
    {
        // Asserted at the start of each round, so the second round also proves that the first left
        // nothing behind.
        ASSERT_EQ(nullptr, g_pUIModeSwitcher) << laterScreen;
        auto *control = new RaCGameControl;
        const int id = engine.Add(control); // runs Init
        ASSERT_NE(nullptr, g_pUIModeSwitcher) << laterScreen;
        ASSERT_NE(nullptr, control->GetFrameRoot());
        EXPECT_EQ(control->GetFrameRoot(), g_pUIModeSwitcher->GetFrameRoot()) << laterScreen;
        // Publishes a switcher without a root over the control's. In the first round later stays
        // null, which makes the one comparison after Destroy serve for both: null when the own one
        // was withdrawn, the later one when it was kept.
        RaCUIModeSwitcher *later = laterScreen ? RaPublishUIModeSwitcher(nullptr) : nullptr;
        engine.Destroy(id); // runs Finish
        EXPECT_EQ(later, g_pUIModeSwitcher) << laterScreen;
        // The later switcher is the test's to withdraw, because the control rightly leaves it. In
        // the first round this is a call with null while nothing is published.
        RaWithdrawUIModeSwitcher(later);
    }
    EXPECT_EQ(nullptr, g_pUIModeSwitcher);
}

// Runs the in-game control over the pages of the sample install with the screens' real classes.
// For each window it looks for the frame, its group and its controls, because the screens find
// their controls by id, class or name and a page without one of them would fail much later. The
// checks share one control, so their order matters: later ones use pages that earlier ones loaded.
TEST_F(RaCControlPageTest, TheInGameControlLoadsThePagesOfTheSampleInstall)
{
    std::string error;
    // The pages are generated into the install folder from the sample's sources. They replace the
    // hand-made files of the other tests; the error text says which page could not be written.
    ASSERT_TRUE(SbSampleInstall::WritePages(RAUI_SAMPLE_SOURCES, m_Install.Path(), error)) << error;
    for (const char *name : {"common.mpd", "ItemDesc.mpd", "AlmMsg.mpd", "Phone.mpd", "Club.mpd", "macro.mpd",
                             "Quest.mpd", "EpisodeGame.mpd", "Login.mpd", "CreateAvatar.mpd", "EpisodeRoomInfo.mpd"})
        EXPECT_TRUE(fs::exists(m_Panecraft / name)) << name;
    SbUICallRecorder calls;
    RaTestEngine engine;
    DebugCapture log;
    // The screens' classes, as the game's class table binds them, ahead of the records of the same
    // ids that other tests registered (the tests' stand-ins of these windows).
    std::vector<MClassRecord *> registered;
    // The records are collected before anything is registered, because the list runs through the
    // records' own next pointers and registering links them anew. Walking and registering at once
    // could skip records or run in a circle.
    for (MClassRecord *record = MClassRecord::GetFirst(); record; record = record->next)
        registered.push_back(record);
    // Limits the changes to the class list to this test. It has to be made after the old records
    // were collected and before the first one is registered below.
    SbClassListScope classList;
    // A window of the sample pages is made as its real class only if its record stands here;
    // otherwise the page reader gives some other class and the casts below fail. A new screen
    // class therefore needs an entry. The user list's rows have one record each, so eight of them
    // are listed.
    for (MClassRecord *record : {&RaCGameLoginAnna::s_Class,
                                 &RaCGameLoginFrame::s_Class,
                                 &RaCGameLoginWarning::s_Class,
                                 &RaCGameError1Frame::s_Class,
                                 &RaCGameError3Frame::s_Class,
                                 &RaCGameLoginError1Frame::s_Class,
                                 &RaCGameLoginError2Frame::s_Class,
                                 &RaCGameCoItemCountFrame::s_Class,
                                 &RaCCoItemCountEditBox::s_Class,
                                 &RaCGameCoitemCountPopupFrame::s_Class,
                                 &RaCGameContinueFrame::s_Class,
                                 &RaCGameIntro::s_Class,
                                 &RaCGameAvatarInfo::s_Class,
                                 &RaCGameAnnaWarning::s_Class,
                                 &RaCGameItemDescFrame::s_Class,
                                 &RaCGameBeItemDescFrame::s_Class,
                                 &RaCGameOtherItemDescFrame::s_Class,
                                 &RaCGameSpRewardItemDescFrame::s_Class,
                                 &RaCGameRemainTimeFrame::s_Class,
                                 &RaCGameItemRemainTimeDescFrame::s_Class,
                                 &RaCRenderItemDesc::s_Class,
                                 &RaCGameAvatarStatusFrame::s_Class,
                                 &RaCGameAvatarStatusCharacterFrame::s_Class,
                                 &RaCGameOptionFrame::s_Class,
                                 &RaCRenderSchoolEmblem::s_Class,
                                 &RaCGameMinimapFrame::s_Class,
                                 &RaCGameUguBody::s_Class,
                                 &RaCRenderMinimap::s_Class,
                                 &RaCRenderStatic::s_Class,
                                 &RaCGameQuestInfoFrame::s_Class,
                                 &RaCQuestList::s_Class,
                                 &RaCRenderEnvIcon::s_Class,
                                 &RaCGameEpisodeUserList::s_Class,
                                 &RaCGameUserListControlFrameBody::s_Classes[0],
                                 &RaCGameUserListControlFrameBody::s_Classes[1],
                                 &RaCGameUserListControlFrameBody::s_Classes[2],
                                 &RaCGameUserListControlFrameBody::s_Classes[3],
                                 &RaCGameUserListControlFrameBody::s_Classes[4],
                                 &RaCGameUserListControlFrameBody::s_Classes[5],
                                 &RaCGameUserListControlFrameBody::s_Classes[6],
                                 &RaCGameUserListControlFrameBody::s_Classes[7],
                                 &RaCGameEpisodeLobbyFrame::s_Class,
                                 &RaCGameAvailableEpisodeFrame::s_Class,
                                 &RaCGameItemCommonStatusDescFrame::s_Class,
                                 &RaCGameItem1stStatusDescFrame::s_Class,
                                 &RaCGameItem2ndStatusDescFrame::s_Class,
                                 &RaCGameItemEffectDescFrame::s_Class,
                                 &RaCGameItemRageDescFrame::s_Class,
                                 &RaCGameItemReinstoneDescFrame::s_Class,
                                 &RaCGameBeitemReinStoneDescFrame::s_Class,
                                 &RaCAlmMsgT1Frame::s_Class,
                                 &RaCAlmMsgT2Frame::s_Class,
                                 &RaCAlmMsgT3Frame::s_Class,
                                 &RaCAlmMsgT4Frame::s_Class,
                                 &RaCAlmMsgBtnFrame::s_Class,
                                 &RaCCustomTRLView::s_Class,
                                 &RaCCustomTexImage::s_Class,
                                 &RaCGameAvatarMakeMenuFrame::s_Class,
                                 &RaCGameAvatarMakeSelectWorldFrame::s_Class,
                                 &RaCGameAvatarMakeSelectWorldList::s_Class,
                                 &RaCGameAvatarMakeSelectSchoolFrame::s_Class,
                                 &RaCGameAvatarStatusSkillFrame::s_Class,
                                 &RaCGameAvatarStatusGradeFrame::s_Class,
                                 &RaCGradeConditionList::s_Class,
                                 &RaCGameAvatarStatusGradeConfirmFrame::s_Class,
                                 &RaCGradeConditionResultList::s_Class,
                                 &RaCGameAvatarStatusNicknameFrame::s_Class,
                                 &RaCNicknameList::s_Class,
                                 &RaCGameAvatarMakeNameFrame::s_Class,
                                 &RaCGameCreateNameEditBox::s_Class,
                                 &RaCGameAvatarMakePhoneNumFrame::s_Class,
                                 &RaCGamePhoneEditBox::s_Class,
                                 &RaCGameAvatarMakeBDAndBTFrame::s_Class,
                                 &RaCGameAvatarMakeBirthMonth::s_Class,
                                 &RaCGameAvatarMakeBirthDay::s_Class,
                                 &RaCGameMonthEditBox::s_Class,
                                 &RaCGameDayEditBox::s_Class,
                                 &RaCGameEpisodeRoomCommonFrame::s_Class,
                                 &RaCGameEpisodeRoomCreateFrame::s_Class,
                                 &RaCGameEpisodeRoomInfoFrame::s_Class,
                                 &RaCGameEpisodeRoomNamePopupFrame::s_Class,
                                 &RaCGameSecretEditBox::s_Class,
                                 &RaCGameEpisodeJoinerListFrame::s_Class,
                                 &RaCGameEpisodeLobbyList::s_Class,
                                 &RaCGameUserList::s_Class,
                                 &RaCGameMainMenuFrame::s_Class,
                                 &RaCGameError2Frame::s_Class,
                                 &RaCMPD_chat_up_body::s_Class,
                                 &RaCMPD_chat_line6_body::s_Class,
                                 &RaCMPD_chat_line9_body::s_Class,
                                 &RaCMPD_chat_line12_body::s_Class,
                                 &RaCMPD_chat_insert_body::s_Class,
                                 &RaCMPD_chat_radio_body::s_Class,
                                 &RaCMPD_chat2_body::s_Class,
                                 &RaCGameAvatarMakePartsFrame::s_Class,
                                 &RaCGameAvatarMakeReconFrame::s_Class,
                                 &RaCGameAvatarMakeAllOK::s_Class,
                                 &RaCGameAvatarMakeLeftButton::s_Class,
                                 &RaCGameAvatarMakeRightButton::s_Class,
                                 &RaCGameEpisodeAnteRoomReadyBodyFrame::s_Class,
                                 &RaCGameEpisodeAnteRoomTeamBodyFrame::s_Class,
                                 &RaCGameEpisodeUserListFrame::s_Class,
                                 &RaCLobbyBudiList::s_Class,
                                 &RaCLobbyClubList::s_Class,
                                 &RaCAnteRoomWaiterList::s_Class,
                                 &RaCGameAnteroomInviteFrame::s_Class,
                                 &RaCGameAnteroomReplyFrame::s_Class,
                                 &RaCGameEpisodeLobbyHighScoreFrame::s_Class,
                                 &RaCHighScoreList::s_Class,
                                 &RaCGameInvenFrame::s_Class,
                                 &RaCGameInvenMenuFrame::s_Class,
                                 &RaCGameCrystalMenuFrame::s_Class,
                                 &RaCEpisodeClearResult::s_Class,
                                 &RaCEpisodeClearMyStats::s_Class,
                                 &RaCEpisodeClearQuestItem::s_Class,
                                 &RaCEpisodeClearOkFrame::s_Class,
                                 &RaCEpisodeClearMyAvatarFrame::s_Class,
                                 &RaCEpisodeTopRankFrame::s_Class,
                                 &RaCContestEpisodeItemList::s_Class,
                                 &RaCContestEpisodeEntryListFrame::s_Class,
                                 &RaCRaceEpisodeEntryList::s_Class,
                                 &RaCContestEpisodeScoreFrame::s_Class,
                                 &RaCGameNewFriendFrame::s_Class,
                                 &RaCNewFriendText::s_Class,
                                 &RaCGameAddDenyFrame::s_Class,
                                 &RaCGameRecvMemoFrame::s_Class,
                                 &RaCGameSendMemoFrame::s_Class,
                                 &RaCSendMemoText::s_Class,
                                 &RaCGamePhoneFrame::s_Class,
                                 &RaCCallList::s_Class,
                                 &RaCGamePhoneCallPopUp::s_Class,
                                 &RaCGamePhoneMemoPopUp::s_Class,
                                 &RaCGamePhoneBudiPopUp::s_Class,
                                 &RaCGamePhoneDenyPopUp::s_Class,
                                 &RaCGameClubFrame::s_Class,
                                 &RaCClubMemberList::s_Class,
                                 &RaCGameClubPopUp::s_Class,
                                 &RaCGameClubInviteFrame::s_Class,
                                 &RaCGameClubCreateFrame::s_Class,
                                 &RaCGameClubBBSFrame::s_Class,
                                 &RaCCustomEditBox::s_Class,
                                 &RaCGameClubBBSList::s_Class,
                                 &RaCGameClubBBSReadFrame::s_Class,
                                 &RaCGameClubBBSWriteFrame::s_Class,
                                 &RaCGameAvatarDieFrame::s_Class,
                                 &RaCGameSchoolExitFrame::s_Class,
                                 &RaCChatMacroFrame::s_Class,
                                 &RaCPicketBtnFrame::s_Class,
                                 &RaCPicketEditFrame::s_Class,
                                 &RaCGameCharContextMenu::s_Class,
                                 &RaCCharInfoPopupFrame::s_Class,
                                 &RaCGameAnnaAlarmFrame::s_Class,
                                 &RaCGameAnnaAlarmMsgFrame::s_Class,
                                 &RaCGameSkillItemDescFrame::s_Class,
                                 &RaCGameSkillDescRequireNextLvFrame::s_Class,
                                 &RaCGameTradeNPCFrame::s_Class,
                                 &RaCGameNPCItemBuyFrame::s_Class,
                                 &RaCGameNPCItemSellFrame::s_Class,
                                 &RaCGameAuctionMainFrame::s_Class,
                                 &RaCGameAuctionGoodsList::s_Class,
                                 &RaCGameAuctionActionFrame::s_Class,
                                 &RaCGameAuctionBid::s_Class,
                                 &RaCGameAuctionSale::s_Class,
                                 &RaCGameAuctionPeriodPopup::s_Class,
                                 &RaCGameAuctionPriceEditBox::s_Class,
                                 &RaCGlintItemShopMainFrame::s_Class,
                                 &RaCGlintItemShopErrorFrame::s_Class,
                                 &RaCGlintItemShopItemDesc::s_Class,
                                 &RaCRenderGlintProductIcon::s_Class,
                                 &RaCGameTradeCartFrame::s_Class,
                                 &RaCGameCrystalFrame::s_Class,
                                 &RaCGameAvatarItemTradeFrame::s_Class,
                                 &RaCGlintItemShopSetupSmall::s_Class,
                                 &RaCGlintItemShopSetupSmallMessage::s_Class,
                                 &RaCGlintItemShopSetupSmallRequest::s_Class,
                                 &RaCGlintItemShopSetupSmallConfirm::s_Class,
                                 &RaCGlintItemShopSetupSmallRadio::s_Class,
                                 &RaCGlintItemShopSetupLarge::s_Class,
                                 &RaCGlintItemShopSetupLargeRadio::s_Class,
                                 &RaCGameWeaponFrame::s_Class,
                                 &RaCGameLockerFrame::s_Class,
                                 &RaCGameLockerSelectFrame::s_Class,
                                 &RaCGameDanceItemFrame::s_Class,
                                 &RaCGameNPCCouponFrame::s_Class,
                                 &ListCoupon::s_Class,
                                 &RaCGameHairShopFrame::s_Class,
                                 &RaCGameHairShopPopupFrame::s_Class,
                                 &RaCGlintItemShopInfoBody::s_Class,
                                 &RaCGlintItemShopInfoAccount::s_Class,
                                 &RaCGlintItemShopInfoGlint::s_Class,
                                 &RaCGlintItemShopInfoChargeNotice::s_Class,
                                 &RaCGlintItemShopInfoChargeTabBody::s_Class,
                                 &RaCGlintItemShopInfoListBody::s_Class,
                                 &RaCGlintItemShopInfoPurchaseResult::s_Class,
                                 &RaCGlintItemShopInfoPresentTabBody::s_Class,
                                 &RaCGlintItemShopGlintHandleList::s_Class,
                                 &RaCGlintItemShopUsingItemList::s_Class,
                                 &RaCGlintItemShopTakePresentList::s_Class,
                                 &RaCGameGuideBoardFrame::s_Class,
                                 &RaCCustomListBox::s_Class,
                                 &RaCCustomEditBox::s_Class,
                                 &RaCGameHelpButton::s_Class,
                                 &RaCGameHelperBrowser::s_Class,
                                 &RaCDefaultToolTip_10x1::s_Class,
                                 &RaCDefaultToolTip_12x1::s_Class,
                                 &RaCDefaultToolTip_10x2::s_Class,
                                 &RaCDefaultToolTip_12x2::s_Class,
                                 &RaCDefaultToolTip_14x1::s_Class,
                                 &RaCDefaultToolTip_14x2::s_Class})
        MClassRecord::Register(record);
    // The records from before follow behind the screens' own. They still serve the classes the
    // list above does not name, such as the kit's controls, but lose against a screen's record of
    // the same id.
    for (MClassRecord *record : registered)
        MClassRecord::Register(record);
    auto *control = new RaCGameControl;
    const int id = engine.Add(control);
    // The cast fails when the common page could not be read or its root was made as another class.
    // The log is printed with it, since the reason is to be found there.
    ASSERT_NE(nullptr, dynamic_cast<RaCGameFrameRoot *>(control->GetFrameRoot())) << log.Text();
    EXPECT_EQ(control, m_pMgr->GetControl(RaCUIMgr::GAME_CONTROL));
    // The in-game page holds the notice box and the escape box under the root, with their controls.
    const struct
    {
        // One row for each window: its class and the ids its code asks for. An empty list checks
        // only that the frame exists. The ids are written in decimal or hex as is convenient;
        // 37121 is 0x9101.
        MClassRecord *record;
        std::vector<int32_t> children;
    } boxes[] = {{&RaCGameError1Frame::s_Class, {37121, 37122, 37123, 37124}},
                 {&RaCGameError3Frame::s_Class, {83968, 83969, 83970}},
                 {&RaCGameCoItemCountFrame::s_Class, {0x6501, 0x6502, 0x6503, 0x6504, 0x103}},
                 {&RaCGameCoitemCountPopupFrame::s_Class, {0x13800, 0x13808, 0x13809, 0x13810, 0x13813}},
                 {&RaCGameError2Frame::s_Class, {37377, 37378, 37379, 37380}},
                 {&RaCGameAvatarDieFrame::s_Class, {82945, 82946, 82947, 82948, 82949}},
                 {&RaCGameSchoolExitFrame::s_Class, {29441, 29442, 29443}},
                 {&RaCGameAnteroomInviteFrame::s_Class, {4609, 4610, 4611, 4616, 4617, 4624, 4627, 4633, 4640, 4641}},
                 {&RaCPicketBtnFrame::s_Class, {}},
                 {&RaCChatMacroFrame::s_Class, {0x1251, 0x1259, 0x1260, 0x1261, 0x1262, 0x103}}};
    for (const auto &box : boxes)
    {
        // Found by class record directly through the root. The ASSERT stops the test at the first
        // missing window, because the lines after it would follow a null pointer.
        RaCFrameCommon *frame = control->GetFrameRoot()->FindFrame(box.record);
        ASSERT_NE(nullptr, frame) << static_cast<const char *>(box.record->name) << "\n" << log.Text();
        for (int32_t child : box.children)
            EXPECT_NE(nullptr, frame->FindChildById(child)) << child;
    }
    // The picket page comes when asked: the editor with its four named controls.
    {
        // Absent before the load and again after the unload, so the editor seen in between came
        // from the picket page and not from the common one.
        EXPECT_EQ(nullptr, control->GetFrameRoot()->FindFrame(&RaCPicketEditFrame::s_Class));
        control->LoadPicket();
        RaCFrameCommon *editor = control->GetFrameRoot()->FindFrame(&RaCPicketEditFrame::s_Class);
        ASSERT_NE(nullptr, editor) << log.Text();
        for (const char *name :
             {"picket_popup_message", "picket_popup_accept", "picket_popup_cancel", "picket_active_Check_Button"})
            EXPECT_NE(nullptr, editor->FindChildByName(name)) << name;
        control->UnloadPicket();
        EXPECT_EQ(nullptr, control->GetFrameRoot()->FindFrame(&RaCPicketEditFrame::s_Class));
    }
    // The character context menu with its six named entries, and the character information page
    // when asked: the popup with its named close button, texts, picture and nine slots.
    {
        RaCFrameCommon *menu = control->GetFrameRoot()->FindFrame(&RaCGameCharContextMenu::s_Class);
        ASSERT_NE(nullptr, menu) << log.Text();
        for (const char *name :
             {"char_context_menu_exchange", "char_context_menu_add_friend", "char_context_menu_phone_call",
              "char_context_menu_namecard", "char_context_menu_charinfo", "char_context_menu_cancel"})
            EXPECT_NE(nullptr, menu->FindChildByName(name)) << name;
        // The popup must not be part of the common page. The holder treats the loaded Charinfo
        // page as the sign that a popup may be open, as the Restore test shows.
        EXPECT_EQ(nullptr, control->GetFrameRoot()->FindFrame(&RaCCharInfoPopupFrame::s_Class));
        control->LoadCharInfo();
        auto *popup =
            dynamic_cast<RaCCharInfoPopupFrame *>(control->GetFrameRoot()->FindFrame(&RaCCharInfoPopupFrame::s_Class));
        ASSERT_NE(nullptr, popup) << log.Text();
        for (const char *name : {"destroyer", "char_school_year", "charinfo_text_nickname", "charinfo_text_name",
                                 "charinfo_text_school", "charinfo_text_club", "charinfo_text_power"})
            EXPECT_NE(nullptr, popup->FindChildByName(name)) << name;
        // The slots are asked for through the popup and not by id, so this checks what its set-up
        // stored. They are bare pointers, empty if the page lacked the control.
        for (int slot = 0; slot < RaCCharInfoPopupFrame::SLOT_COUNT; ++slot)
            EXPECT_NE(nullptr, popup->GetSlot(slot)) << slot;
        control->UnloadCharInfo();
        EXPECT_EQ(nullptr, control->GetFrameRoot()->FindFrame(&RaCCharInfoPopupFrame::s_Class));
    }
    // The chat bodies, made under their classes, registered with the chat window's controller.
    {
        // The bodies are not looked up in the root but taken from the chat window's controller,
        // where they enter themselves while the page is set up. Four line bodies and the input and
        // radio bodies have to have arrived.
        RaCChatBodyCtrl *bodies = GetChatBodyCtrl();
        EXPECT_EQ(4u, bodies->GetLineBodies().size());
        EXPECT_NE(nullptr, dynamic_cast<RaCMPD_chat_insert_body *>(bodies->GetInsertBody()));
        EXPECT_NE(nullptr, dynamic_cast<RaCMPD_chat_radio_body *>(bodies->GetRadioBody()));
        EXPECT_NE(nullptr, bodies->GetInput()->GetEdit());
        for (int entry = 0; entry < RaCChatControls::ENTRIES; ++entry)
            EXPECT_NE(nullptr, bodies->GetControls()->GetEntry(entry)) << entry;
        EXPECT_NE(nullptr, control->GetFrameRoot()->FindFrame(&RaCMPD_chat2_body::s_Class));
    }
    // The tooltips' page: the item tooltip set up with its icon, its boxes and its four parts,
    // and the status tooltip's remaining-time part, all hidden.
    auto *tooltip =
        dynamic_cast<RaCGameItemDescFrame *>(control->GetFrameRoot()->FindFrame(&RaCGameItemDescFrame::s_Class));
    ASSERT_NE(nullptr, tooltip) << log.Text();
    EXPECT_FALSE(static_cast<MIBase2D *>(tooltip)->IsVisible());
    // A pointer that the tooltip's set-up filled, so it also shows that the set-up ran. A picture
    // missing from the page would leave it null without any message.
    EXPECT_NE(nullptr, tooltip->GetItemIcon());
    for (int32_t child : {RaCGameItemDescFrame::ID_NAME, RaCGameItemDescFrame::ID_DESC})
        EXPECT_NE(nullptr, tooltip->FindChildById(child)) << child;
    const struct
    {
        // The rows stand in the order of the tooltip's part numbers, because row i is compared
        // with GetPart(i). A part added in the middle needs its row in the same place.
        const MClassRecord *record;
        std::vector<int32_t> children;
    } parts[] = {{&RaCGameBeItemDescFrame::s_Class, {0x13600, 0x13601, 0x13602, 0x13603}},
                 {&RaCGameOtherItemDescFrame::s_Class, {79616, 79617}},
                 {&RaCGameSpRewardItemDescFrame::s_Class, {102912, 102913}},
                 {&RaCGameRemainTimeFrame::s_Class, {102922}}};
    for (int i = 0; i < RaCGameItemDescFrame::PART_COUNT; ++i)
    {
        RaCFrameCommon *part = tooltip->GetPart(i);
        ASSERT_NE(nullptr, part) << i;
        // Compares the exact record and not merely a base class. A part made from the wrong class
        // would still be a frame and would pass a cast to RaCFrameCommon.
        EXPECT_EQ(parts[i].record, part->GetRuntimeClass()) << i;
        EXPECT_FALSE(static_cast<MIBase2D *>(part)->IsVisible()) << i;
        for (int32_t child : parts[i].children)
            EXPECT_NE(nullptr, part->FindChildById(child)) << child;
    }
    // The status window with its strip, tab buttons, emblem and character body, which registered
    // itself at the set-up; the options window with its radio pairs, boxes, bars and close button.
    auto *status = dynamic_cast<RaCGameAvatarStatusFrame *>(
        control->GetFrameRoot()->FindFrame(&RaCGameAvatarStatusFrame::s_Class));
    ASSERT_NE(nullptr, status) << log.Text();
    for (int32_t child : {33281, 33282, 33283, 33284, 33285, 33286, 33287, 33298, 33299, 33300, 33289, 33297, 259})
        EXPECT_NE(nullptr, status->FindChildById(child)) << child;
    // Two lookups that differ in one letter: FindChildById goes by the id alone, and FindChildByID
    // asks for a class as well. The second is used where the code needs a certain kind of control
    // and would fail on another with the same id.
    EXPECT_NE(nullptr, status->FindChildByID(&RaCRenderSchoolEmblem::s_Class, 33288));
    // The window keeps its bodies under their class ids, and each body enters itself when it is
    // set up. A null pointer here can therefore mean a missing frame or a set-up that did not run.
    RaCFrameCommon *character = status->GetBody(RaCGameAvatarStatusCharacterFrame::s_Class.classId);
    ASSERT_NE(nullptr, character);
    for (int32_t child : RaCGameAvatarStatusCharacterFrame::STAT_IDS)
        EXPECT_NE(nullptr, character->FindChildByID(&MEditBox::s_Class, child)) << child;
    RaCFrameCommon *options = control->GetFrameRoot()->FindFrame(&RaCGameOptionFrame::s_Class);
    ASSERT_NE(nullptr, options) << log.Text();
    // The pairs come from the window's own table, so an option added there is checked without a
    // change here. Both halves must be radio buttons, since one being chosen has to release the
    // other.
    for (const auto &pair : RaCGameOptionFrame::RADIO_PAIRS)
        for (int32_t child : {pair.on, pair.off})
            EXPECT_NE(nullptr, options->FindChildByID(&MRadioButton::s_Class, child)) << child;
    for (int32_t child : {35077, 35078})
        EXPECT_NE(nullptr, options->FindChildByID(&MCheckButton::s_Class, child)) << child;
    for (int32_t child : {35097, 35111, 35121, 35140, 35136})
        EXPECT_NE(nullptr, options->FindChildByID(&MScrollBar::s_Class, child)) << child;
    EXPECT_NE(nullptr, options->FindChildById(259));
    EXPECT_FALSE(static_cast<MIBase2D *>(status)->IsVisible()) << "the main menu opens the windows";
    EXPECT_FALSE(static_cast<MIBase2D *>(options)->IsVisible());
    // The minimap with its map area, buttons, name box and reward icon, holding the status
    // hudPanel with its bars, texts, badges and the five large and twenty small effect icons.
    auto *minimap =
        dynamic_cast<RaCGameMinimapFrame *>(control->GetFrameRoot()->FindFrame(&RaCGameMinimapFrame::s_Class));
    ASSERT_NE(nullptr, minimap) << log.Text();
    EXPECT_NE(nullptr, dynamic_cast<RaCRenderMinimap *>(minimap->FindChildById(RaCGameMinimapFrame::ID_MAP)));
    for (int32_t child : {75011, 75012, 75013, 75014, 75016, 75017})
        EXPECT_NE(nullptr, minimap->FindChildById(child)) << child;
    EXPECT_NE(nullptr, dynamic_cast<RaCRenderStatic *>(minimap->FindChildById(RaCGameMinimapFrame::ID_REWARD)));
    // Taken from the minimap and not from the root: the panel is a child of the minimap, and the
    // pointer is stored during its set-up.
    RaCGameUguBody *hudPanel = minimap->GetStatusPanel();
    ASSERT_NE(nullptr, hudPanel) << "the set-up found the hudPanel";
    for (int32_t child : {82432, 82433, 82434, 82435, 82436, 82437, 82438, 82439, 82440})
        EXPECT_NE(nullptr, hudPanel->FindChildById(child)) << child;
    for (int i = 0; i < RaCGameUguBody::LARGE_ICONS; ++i)
        EXPECT_NE(nullptr, hudPanel->GetEffectIcon(true, i)) << i;
    for (int i = 0; i < RaCGameUguBody::SMALL_ICONS; ++i)
        EXPECT_NE(nullptr, hudPanel->GetEffectIcon(false, i)) << i;
    // The map area reaches its frame through a static pointer, which the set-up has to fill with
    // this very frame.
    EXPECT_EQ(minimap, RaCRenderMinimap::GetMinimapFrame());
    // The quest window with its list, texts, icons, marks, accepted-quest icons and buttons, hidden
    // until the main menu opens it.
    auto *quest =
        dynamic_cast<RaCGameQuestInfoFrame *>(control->GetFrameRoot()->FindFrame(&RaCGameQuestInfoFrame::s_Class));
    ASSERT_NE(nullptr, quest) << log.Text();
    EXPECT_NE(nullptr, quest->GetList()) << "the list is the game's own, made from its class id";
    for (int32_t child : {9026, 9027, 9028, 9029, 9030, 9031, 9032})
        EXPECT_NE(nullptr, quest->FindChildByID(&MEditBox::s_Class, child)) << child;
    // These ids count in decimal digits although they are written in hex: 0x2340 comes right after
    // 0x2339, and no id contains a letter. Lists written in decimal show the same step as a jump,
    // as in 21561 and 21568, which are 0x5439 and 0x5440.
    for (int32_t child : {0x2331, 0x2332, 0x2333, 0x2334, 0x2335, 0x2336, 0x2337, 0x2338, 0x2339, 0x2340})
        EXPECT_NE(nullptr, dynamic_cast<RaCRenderStatic *>(quest->FindChildById(child))) << child;
    for (int32_t child : {0x2350, 0x2351, 0x2352, 0x2353, 0x2354})
        EXPECT_NE(nullptr, dynamic_cast<RaCRenderEnvIcon *>(quest->FindChildById(child))) << child;
    for (int32_t child : {0x2355, 0x2356, 0x2357, 0x2358, 0x2359, 0x2360})
        EXPECT_NE(nullptr, quest->FindChildByID(&MStatic::s_Class, child)) << child;
    for (int32_t child : {9033, 259})
        EXPECT_NE(nullptr, quest->FindChildByID(&MButton::s_Class, child)) << child;
    EXPECT_EQ(20, quest->GetGroup());
    EXPECT_FALSE(static_cast<MIBase2D *>(quest)->IsVisible());
    // The phone page's friend and memo windows with their boxes and buttons, hidden until opened.
    const struct
    {
        MClassRecord *record;
        std::vector<int32_t> children;
    } phoneWindows[] = {
        {&RaCGameNewFriendFrame::s_Class, {69888, 69889, 69890, 69891}},
        {&RaCGameAddDenyFrame::s_Class, {69632, 69633, 69634, 69635}},
        {&RaCGameRecvMemoFrame::s_Class, {70400, 70401, 70402, 70403, 70404}},
        {&RaCGameSendMemoFrame::s_Class, {70144, 70145, 70146, 70147}},
        {&RaCGamePhoneFrame::s_Class,
         {67072, 67073, 67074, 67081, 67088, 67090, 67092, 67094, 67095, 67096, 67097, 67104, 67109, 259}},
        {&RaCGamePhoneCallPopUp::s_Class, {70656, 70657, 70658, 70659, 70660}},
        {&RaCGamePhoneMemoPopUp::s_Class, {70912, 70913, 70914, 70915, 70916}},
        {&RaCGamePhoneBudiPopUp::s_Class, {71168, 71169, 71170, 71171, 71172}},
        {&RaCGamePhoneDenyPopUp::s_Class, {71424, 71425, 71426}}};
    // Besides its controls, each window is checked for being hidden and for group 8. With a wrong
    // group it would stay behind when the phone page is unloaded.
    for (const auto &window : phoneWindows)
    {
        RaCFrameCommon *frame = control->GetFrameRoot()->FindFrame(window.record);
        ASSERT_NE(nullptr, frame) << static_cast<const char *>(window.record->name) << "\n" << log.Text();
        EXPECT_FALSE(static_cast<MIBase2D *>(frame)->IsVisible()) << static_cast<const char *>(window.record->name);
        EXPECT_EQ(8, frame->GetGroup());
        for (int32_t child : window.children)
            EXPECT_NE(nullptr, frame->FindChildById(child)) << child;
    }
    // The club page's five windows with their controls and the board button, hidden until opened.
    const struct
    {
        MClassRecord *record;
        std::vector<int32_t> children;
    } clubWindows[] = {
        {&RaCGameClubFrame::s_Class,
         {88064, 88065, 88066, 88067, 88068, 88069, 88080, 88081, 88082, 88083, 88084, 88085, 88086, 88087, 88088,
          259}},
        {&RaCGameClubPopUp::s_Class, {102400, 102401, 102402, 102403, 102404, 102405}},
        {&RaCGameClubInviteFrame::s_Class, {88320, 88321, 88322, 88323}},
        {&RaCGameClubCreateFrame::s_Class, {90112, 90113, 90114}},
        {&RaCGameClubBBSFrame::s_Class, {90369, 90370, 90371, 90372, 90373, 90374, 90375, 90376, 90377, 90384}},
        {&RaCGameClubBBSReadFrame::s_Class,
         {90626, 90628, 90630, 90631, 90633, 90640, 90641, 90642, 90643, 90647, 90648, 90649, 90656, 90657}},
        {&RaCGameClubBBSWriteFrame::s_Class, {90881, 90882, 90884, 90885, 90887, 90897, 90898}}};
    // The same three checks as for the phone page, with group 9. The board's read and write
    // windows belong to this page too and go with it.
    for (const auto &window : clubWindows)
    {
        RaCFrameCommon *frame = control->GetFrameRoot()->FindFrame(window.record);
        ASSERT_NE(nullptr, frame) << static_cast<const char *>(window.record->name) << "\n" << log.Text();
        EXPECT_FALSE(static_cast<MIBase2D *>(frame)->IsVisible()) << static_cast<const char *>(window.record->name);
        EXPECT_EQ(9, frame->GetGroup());
        for (int32_t child : window.children)
            EXPECT_NE(nullptr, frame->FindChildById(child)) << child;
    }
    auto *club = dynamic_cast<RaCGameClubFrame *>(control->GetFrameRoot()->FindFrame(&RaCGameClubFrame::s_Class));
    ASSERT_NE(nullptr, club);
    EXPECT_NE(nullptr, club->GetList()) << "the member list is the game's own, made from its class id";
    auto *board =
        dynamic_cast<RaCGameClubBBSFrame *>(control->GetFrameRoot()->FindFrame(&RaCGameClubBBSFrame::s_Class));
    ASSERT_NE(nullptr, board);
    EXPECT_NE(nullptr, board->GetList()) << "the article list is the game's own";
    // Follows the result of FindFrame without a test. That is possible because the loop above has
    // already asserted every window of the club page; a class from another page must be checked
    // before it is passed in.
    const auto editBoxAt = [&](MClassRecord *record, int32_t id) {
        return dynamic_cast<RaCCustomEditBox *>(control->GetFrameRoot()->FindFrame(record)->FindChildById(id));
    };
    EXPECT_NE(nullptr, editBoxAt(&RaCGameClubBBSReadFrame::s_Class, RaCGameClubBBSReadFrame::ID_CONTENT));
    EXPECT_NE(nullptr, editBoxAt(&RaCGameClubBBSWriteFrame::s_Class, RaCGameClubBBSWriteFrame::ID_SUBJECT));
    // The window stands 300 from the right edge of a screen 1024 wide, so its x is 724. The
    // position is set when the window is set up, not stored in the page.
    EXPECT_EQ(1024 - 300, RaTestPositionOf(club).x);
    EXPECT_NE(nullptr, dynamic_cast<RaCNewFriendText *>(control->GetFrameRoot()
                                                            ->FindFrame(&RaCGameNewFriendFrame::s_Class)
                                                            ->FindChildById(RaCGameNewFriendFrame::ID_PHONE)));
    EXPECT_NE(nullptr, dynamic_cast<RaCSendMemoText *>(control->GetFrameRoot()
                                                           ->FindFrame(&RaCGameSendMemoFrame::s_Class)
                                                           ->FindChildById(RaCGameSendMemoFrame::ID_TEXT)));
    // The phone window at the screen's top right with its call list, registered with the phone book's
    // creation (the recorded row), on its first tab.
    auto *phone = dynamic_cast<RaCGamePhoneFrame *>(control->GetFrameRoot()->FindFrame(&RaCGamePhoneFrame::s_Class));
    ASSERT_NE(nullptr, phone);
    EXPECT_NE(nullptr, phone->GetList());
    // No tab has been clicked yet, so this is the state the set-up leaves.
    EXPECT_EQ(0, phone->GetTab());
    EXPECT_EQ(1024 - 300, RaTestPositionOf(phone).x);
    // The episode fields' page: the user list with its eight rows and their controls.
    EXPECT_EQ(nullptr, control->GetFrameRoot()->FindFrame(&RaCGameEpisodeUserList::s_Class)) << "episode fields only";
    // The episode page is loaded here and unloaded again below. Its absence before and after shows
    // that the user list costs nothing outside the episode fields.
    EXPECT_EQ(1, control->LoadEpisodeGame()) << log.Text();
    auto *users =
        dynamic_cast<RaCGameEpisodeUserList *>(control->GetFrameRoot()->FindFrame(&RaCGameEpisodeUserList::s_Class));
    ASSERT_NE(nullptr, users) << log.Text();
    for (int i = 0; i < RaCGameUserListControlFrameBody::ROWS; ++i)
    {
        RaCGameUserListControlFrameBody *row = users->GetRowFrame(i);
        ASSERT_NE(nullptr, row) << i;
        // Each row frame has a class and ids of its own, so the ids come from the table of the
        // rows. They are checked with their class, because the row casts them to a bar, a text box
        // and a picture.
        const auto &spec = RaCGameUserListControlFrameBody::ROW_SPECS[i];
        EXPECT_NE(nullptr, row->FindChildByID(&MProgressBar::s_Class, spec.hpBar)) << i;
        EXPECT_NE(nullptr, row->FindChildByID(&MEditBox::s_Class, spec.nameBox)) << i;
        EXPECT_NE(nullptr, row->FindChildByID(&MStatic::s_Class, spec.gradeBadge)) << i;
    }
    EXPECT_EQ(1, control->UnLoadEpisodeGame());
    EXPECT_EQ(nullptr, control->GetFrameRoot()->FindFrame(&RaCGameEpisodeUserList::s_Class));
    // The trade page: the cart with its 20 slots, buttons, total and mode picture, and the crystal
    // window with its result view, boxes and close control, the reinforce window with its places,
    // slots, marks and buttons.
    EXPECT_EQ(1, control->LoadTrade()) << log.Text();
    auto *cart =
        dynamic_cast<RaCGameTradeCartFrame *>(control->GetFrameRoot()->FindFrame(&RaCGameTradeCartFrame::s_Class));
    ASSERT_NE(nullptr, cart) << log.Text();
    // The slot ids are reached through AddToHexId and not by adding, since plain addition would
    // leave the decimal counting: ten steps after an id ending in 0 have to end in 10 and not in
    // A.
    for (int slot = 0; slot < RaCGameTradeCartFrame::MAX_ENTRIES; ++slot)
        EXPECT_NE(nullptr, cart->FindChildByID(&RaCRenderStatic::s_Class,
                                               RaCFrameCommon::AddToHexId(RaCGameTradeCartFrame::ID_FIRST_SLOT, slot)))
            << slot;
    for (int32_t button :
         {RaCGameTradeCartFrame::ID_TRADE, RaCGameTradeCartFrame::ID_CLOSE, RaCGameTradeCartFrame::ID_CRYSTALLIZE})
        EXPECT_NE(nullptr, cart->FindChildByID(&MButton::s_Class, button)) << button;
    EXPECT_NE(nullptr, cart->FindChildByID(&MEditBox::s_Class, RaCGameTradeCartFrame::ID_TOTAL));
    EXPECT_NE(nullptr, cart->FindChildByID(&MStatic::s_Class, RaCGameTradeCartFrame::ID_MODE_PICTURE));
    EXPECT_EQ(3, cart->GetGroup());
    RaCFrameCommon *crystal = control->GetFrameRoot()->FindFrame(&RaCGameCrystalFrame::s_Class);
    ASSERT_NE(nullptr, dynamic_cast<RaCGameCrystalFrame *>(crystal)) << log.Text();
    // This child is looked for by class because the crystal window has a single result view and no
    // id to ask for is given here.
    EXPECT_NE(nullptr, RaFirstChildAs<RaCRenderItemDesc>(crystal));
    EXPECT_NE(nullptr, crystal->FindChildByID(&MEditBox::s_Class, RaCGameCrystalFrame::ID_NAME));
    EXPECT_NE(nullptr, crystal->FindChildByID(&MEditBox::s_Class, RaCGameCrystalFrame::ID_DESC));
    EXPECT_NE(nullptr, crystal->FindChildById(RaCGameCrystalFrame::ID_CLOSE));
    using Weapon = RaCGameWeaponFrame;
    RaCFrameCommon *weapon = control->GetFrameRoot()->FindFrame(&Weapon::s_Class);
    ASSERT_NE(nullptr, dynamic_cast<Weapon *>(weapon)) << log.Text();
    for (int32_t id : {Weapon::ID_EQUIPMENT, Weapon::ID_BOOK, Weapon::ID_STONE})
        EXPECT_NE(nullptr, weapon->FindChildByID(&RaCRenderStatic::s_Class, id)) << id;
    for (int i = 0; i < Weapon::SLOTS; ++i)
    {
        EXPECT_NE(nullptr, weapon->FindChildByID(&RaCRenderStatic::s_Class,
                                                 RaCFrameCommon::AddToHexId(Weapon::ID_FIRST_SLOT, i)))
            << i;
        // Three marks lie over each slot, each kind in a block of its own ids. The same index i
        // leads to the slot and to its marks, so the blocks must have the same length.
        for (int32_t first :
             {Weapon::ID_FIRST_KIND_MARK, Weapon::ID_FIRST_SELECTED_MARK, Weapon::ID_FIRST_POSSIBLE_MARK})
            EXPECT_NE(nullptr, weapon->FindChildByID(&MStatic::s_Class, RaCFrameCommon::AddToHexId(first, i)))
                << first << " " << i;
    }
    for (int32_t id : {Weapon::ID_EXECUTE, Weapon::ID_CLOSE, Weapon::ID_CLOSE_CONTROL})
        EXPECT_NE(nullptr, weapon->FindChildByID(&MButton::s_Class, id)) << id;
    EXPECT_NE(nullptr, weapon->FindChildByID(&MStatic::s_Class, Weapon::ID_MODE_PICTURE));
    EXPECT_EQ(3, weapon->GetGroup());
    // Removes the cart, the crystal window and the reinforce window together. The pointers to them
    // are not valid after this line.
    EXPECT_EQ(1, control->UnloadTrade());
    EXPECT_EQ(nullptr, control->GetFrameRoot()->FindFrame(&RaCGameTradeCartFrame::s_Class));
    // The trade page: the player trade window with both sides' slots and names, its moneys, ready
    // marks and buttons, hidden until a trade opens.
    ASSERT_EQ(1, control->LoadTrade()) << log.Text();
    {
        // From a second load of the trade page, so the window is a new one. That the load succeeds
        // again also shows that the unload before it reset the page's mark.
        RaCFrameCommon *trade = control->GetFrameRoot()->FindFrame(&RaCGameAvatarItemTradeFrame::s_Class);
        ASSERT_NE(nullptr, trade) << log.Text();
        EXPECT_FALSE(static_cast<MIBase2D *>(trade)->IsVisible());
        EXPECT_EQ(3, trade->GetGroup());
        // One block of five slots for each side of the trade: 0x15400 to 0x15404 and 0x15405 to
        // 0x15409. The next control, 0x15410, follows directly in the decimal counting of these
        // ids.
        for (int32_t first : {0x15400, 0x15405})
            for (int i = 0; i < 5; ++i)
                EXPECT_NE(nullptr,
                          trade->FindChildByID(&RaCRenderStatic::s_Class, RaCFrameCommon::AddToHexId(first, i)))
                    << first << " " << i;
        for (int32_t child : {0x15410, 0x15411, 0x15412, 0x15416, 0x15417, 0x15419, 0x15420, 0x15421, 0x15432, 0x15433})
            EXPECT_NE(nullptr, trade->FindChildByID(&MEditBox::s_Class, child)) << child;
        for (int32_t child : {0x15434, 0x15435, 259})
            EXPECT_NE(nullptr, trade->FindChildByID(&MButton::s_Class, child)) << child;
        for (int32_t child : {0x15437, 0x15438})
            EXPECT_NE(nullptr, trade->FindChildByID(&MStatic::s_Class, child)) << child;
        for (int32_t child : {0x15439, 0x15440})
            EXPECT_NE(nullptr, trade->FindChildByID(&RaCRenderStatic::s_Class, child)) << child;
    }
    EXPECT_EQ(1, control->UnloadTrade());
    EXPECT_EQ(nullptr, control->GetFrameRoot()->FindFrame(&RaCGameAvatarItemTradeFrame::s_Class));
    // The status window's other four tabs, each registered with the window, with their controls
    // and the lists made from their class ids.
    auto *skills =
        dynamic_cast<RaCGameAvatarStatusSkillFrame *>(status->GetBody(RaCGameAvatarStatusSkillFrame::s_Class.classId));
    ASSERT_NE(nullptr, skills);
    // Two blocks of four text boxes, 0x20020 to 0x20023 and 0x20024 to 0x20027. The grid's icons
    // begin right after them at 0x20028.
    for (int k = 0; k < 4; ++k)
        for (int32_t first : {0x20020, 0x20024})
            EXPECT_NE(nullptr, skills->FindChildByID(&MEditBox::s_Class, RaCFrameCommon::AddToHexId(first, k))) << k;
    EXPECT_NE(nullptr, skills->FindChildByID(&MEditBox::s_Class, 0x20083));
    for (int p = 0; p < RaCGameAvatarStatusSkillFrame::GRID_SIZE; ++p)
    {
        EXPECT_NE(nullptr,
                  dynamic_cast<RaCRenderStatic *>(skills->FindChildById(RaCFrameCommon::AddToHexId(0x20028, p))))
            << p;
        EXPECT_NE(nullptr, skills->FindChildByID(&MStatic::s_Class, RaCFrameCommon::AddToHexId(0x20054, p))) << p;
    }
    for (int32_t child : {0x20079, 0x20080, 0x20081, 0x20082})
        EXPECT_NE(nullptr, skills->FindChildByID(&MCheckButton::s_Class, child)) << child;
    // The remaining tabs are fetched as the skills were, by the class id from the status window.
    // status still points to a live frame because the common page stays loaded through the whole
    // test.
    RaCFrameCommon *grade = status->GetBody(RaCGameAvatarStatusGradeFrame::s_Class.classId);
    ASSERT_NE(nullptr, grade);
    EXPECT_NE(nullptr, dynamic_cast<RaCGameAvatarStatusGradeFrame *>(grade)->GetList());
    for (int32_t child : {33541, 33538, 33539, 33537})
        EXPECT_NE(nullptr, grade->FindChildById(child)) << child;
    RaCFrameCommon *confirm = status->GetBody(RaCGameAvatarStatusGradeConfirmFrame::s_Class.classId);
    ASSERT_NE(nullptr, confirm);
    EXPECT_NE(nullptr, dynamic_cast<RaCGameAvatarStatusGradeConfirmFrame *>(confirm)->GetList());
    for (int32_t child : {78337, 78338, 78339, 78341, 78342, 78336, 259})
        EXPECT_NE(nullptr, confirm->FindChildById(child)) << child;
    RaCFrameCommon *nickname = status->GetBody(RaCGameAvatarStatusNicknameFrame::s_Class.classId);
    ASSERT_NE(nullptr, nickname);
    EXPECT_NE(nullptr, dynamic_cast<RaCGameAvatarStatusNicknameFrame *>(nickname)->GetList());
    for (int32_t child : {71680, 71681, 71682, 71683, 71696, 71684})
        EXPECT_NE(nullptr, nickname->FindChildById(child)) << child;
    // The lobby page, which the holder loads at the lobby entry: the lobby window with its six room
    // boxes and page buttons, and the strip of offered episodes with its four cells.
    EXPECT_EQ(1, control->LoadLobby()) << log.Text();
    auto *lobby = dynamic_cast<RaCGameEpisodeLobbyFrame *>(
        control->GetFrameRoot()->FindFrame(&RaCGameEpisodeLobbyFrame::s_Class));
    ASSERT_NE(nullptr, lobby) << log.Text();
    // For each of the lobby's room boxes the same set of controls has to exist. The ids are
    // grouped by kind of control and not by box, so box k is found at place k of every block.
    for (int k = 0; k < RaCGameEpisodeLobbyFrame::SLOTS; ++k)
    {
        EXPECT_NE(nullptr, lobby->FindChildByID(&RaCRenderEnvIcon::s_Class, RaCFrameCommon::AddToHexId(0x13100, k)));
        // The blocks follow one another without gaps when counted in decimal: with six boxes,
        // 0x13146 reaches to 0x13151 and the next begins at 0x13152. Plain addition would turn the
        // fifth box of that block into 0x1314A.
        for (int32_t first : {0x13106, 0x13128, 0x13146, 0x13152, 0x13177, 0x13183, 0x13189, 0x13311, 0x13323, 0x13317})
            EXPECT_NE(nullptr, lobby->FindChildByID(&MStatic::s_Class, RaCFrameCommon::AddToHexId(first, k)))
                << std::hex << first << " " << k;
        for (int32_t first : {0x13112, 0x13120, 0x13134, 0x13140})
            EXPECT_NE(nullptr, lobby->FindChildByID(&MEditBox::s_Class, RaCFrameCommon::AddToHexId(first, k)))
                << std::hex << first << " " << k;
    }
    for (int32_t child : {RaCGameEpisodeLobbyFrame::ID_PREV, RaCGameEpisodeLobbyFrame::ID_NEXT})
        EXPECT_NE(nullptr, lobby->FindChildById(child)) << child;
    auto *strip = dynamic_cast<RaCGameAvailableEpisodeFrame *>(
        control->GetFrameRoot()->FindFrame(&RaCGameAvailableEpisodeFrame::s_Class));
    ASSERT_NE(nullptr, strip) << log.Text();
    for (int k = 0; k < RaCGameAvailableEpisodeFrame::SLOTS; ++k)
    {
        // The strip's cells are built like the lobby's boxes, with the cell number added to the
        // first id of each block. The first ids come from the frame's constants.
        const int32_t icon = RaCFrameCommon::AddToHexId(RaCGameAvailableEpisodeFrame::ID_ICON, k);
        EXPECT_NE(nullptr, strip->FindChildByID(&RaCRenderEnvIcon::s_Class, icon)) << k;
        EXPECT_NE(nullptr, strip->FindChildByID(&MEditBox::s_Class,
                                                RaCFrameCommon::AddToHexId(RaCGameAvailableEpisodeFrame::ID_NAME, k)));
        for (int32_t first : {RaCGameAvailableEpisodeFrame::ID_SELECTED, RaCGameAvailableEpisodeFrame::ID_NO_ROOM})
            EXPECT_NE(nullptr, strip->FindChildByID(&MStatic::s_Class, RaCFrameCommon::AddToHexId(first, k))) << k;
    }
    for (int32_t child : {RaCGameAvailableEpisodeFrame::ID_PREV, RaCGameAvailableEpisodeFrame::ID_NEXT})
        EXPECT_NE(nullptr, strip->FindChildById(child)) << child;
    EXPECT_EQ(7, lobby->GetGroup());
    EXPECT_EQ(7, strip->GetGroup());
    // The ante-room's ready body with its team buttons, and the user list frame with its lists.
    auto *readyBody = dynamic_cast<RaCGameEpisodeAnteRoomReadyBodyFrame *>(
        control->GetFrameRoot()->FindFrame(&RaCGameEpisodeAnteRoomReadyBodyFrame::s_Class));
    ASSERT_NE(nullptr, readyBody) << log.Text();
    for (int32_t child : {76033, 76098, 76035, 76036, 76037, 76038})
        EXPECT_NE(nullptr, readyBody->FindChildById(child)) << child;
    EXPECT_NE(nullptr, readyBody->FindChildByID(&MCheckButton::s_Class, 76037));
    ASSERT_NE(nullptr, readyBody->GetTeamBody());
    // Teams are numbered from 1 to 4 here, so the loop does not start at 0 like the loops over
    // slots.
    for (int team = 1; team <= 4; ++team)
        EXPECT_NE(nullptr, readyBody->GetTeamBody()->GetTeamButton(team)) << team;
    auto *userListFrame = dynamic_cast<RaCGameEpisodeUserListFrame *>(
        control->GetFrameRoot()->FindFrame(&RaCGameEpisodeUserListFrame::s_Class));
    ASSERT_NE(nullptr, userListFrame) << log.Text();
    for (int32_t child : {103699, 103700, 103701, 103702, 103737, 103730, 103731, 103697, 103698, 103744, 103745})
        EXPECT_NE(nullptr, userListFrame->FindChildById(child)) << child;
    // The four lists stand in the order of their ids: the first has 103680 and the last 103683.
    // The index gives both the class and the id, so swapping two entries fails even though all
    // four lists exist.
    const MClassRecord *lists[] = {&RaCGameUserList::s_Class, &RaCLobbyBudiList::s_Class, &RaCLobbyClubList::s_Class,
                                   &RaCAnteRoomWaiterList::s_Class};
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(nullptr, userListFrame->FindChildByID(lists[i], 103680 + i)) << i;
    EXPECT_EQ(7, readyBody->GetGroup());
    EXPECT_EQ(7, userListFrame->GetGroup());
    // The kick question, and the high-score window with its lists and icon.
    RaCFrameCommon *reply = control->GetFrameRoot()->FindFrame(&RaCGameAnteroomReplyFrame::s_Class);
    ASSERT_NE(nullptr, reply) << log.Text();
    EXPECT_EQ(7, reply->GetGroup()) << "made, hidden and destroyed with the lobby's page";
    EXPECT_FALSE(static_cast<MIBase2D *>(reply)->IsVisible());
    for (int32_t child : {78592, 78595, 78596})
        EXPECT_NE(nullptr, reply->FindChildById(child)) << child;
    RaCFrameCommon *scores = control->GetFrameRoot()->FindFrame(&RaCGameEpisodeLobbyHighScoreFrame::s_Class);
    ASSERT_NE(nullptr, scores) << log.Text();
    for (int32_t child : {0x10101, 0x10102, 0x10103, 0x10104, 0x10105, 0x10116})
        EXPECT_NE(nullptr, scores->FindChildById(child)) << std::hex << child;
    // In decimal here, but the same series as the ids above: 65798 is 0x10106, the place after
    // 0x10105. The class is asked for too, because the window fills the two lists in different
    // ways.
    EXPECT_NE(nullptr, scores->FindChildByID(&RaCGameEpisodeLobbyList::s_Class, 65798));
    EXPECT_NE(nullptr, scores->FindChildByID(&RaCHighScoreList::s_Class, 65799));
    EXPECT_NE(nullptr, scores->FindChildByID(&RaCRenderEnvIcon::s_Class, 65800));
    EXPECT_EQ(7, scores->GetGroup());
    // The item status tooltip with its header and its six parts (the remaining-time part among
    // them), each hidden, and the stone detail tooltip beside it.
    auto *statusTip = dynamic_cast<RaCGameItemCommonStatusDescFrame *>(
        control->GetFrameRoot()->FindFrame(&RaCGameItemCommonStatusDescFrame::s_Class));
    ASSERT_NE(nullptr, statusTip);
    EXPECT_FALSE(static_cast<MIBase2D *>(statusTip)->IsVisible());
    EXPECT_NE(nullptr, statusTip->GetItemIcon());
    for (int32_t child : {0x20103, 0x20104, 0x20105, 0x20106, 0x20107, 0x20108})
        EXPECT_NE(nullptr, statusTip->FindChildById(child)) << child;
    const struct
    {
        // As with the item tooltip's parts, row i belongs to GetPart(i), and the order has to
        // follow the part numbers of the status tooltip.
        const MClassRecord *record;
        std::vector<int32_t> children;
    } statusParts[] = {{&RaCGameItem1stStatusDescFrame::s_Class,
                        {0x20121, 0x20122, 0x20123, 0x20124, 0x20125, 0x20126, 0x20127, 0x20128}},
                       {&RaCGameItem2ndStatusDescFrame::s_Class,
                        {0x20111, 0x20112, 0x20113, 0x20114, 0x20115, 0x20116, 0x20117, 0x20118}},
                       {&RaCGameItemEffectDescFrame::s_Class, {0x20161, 0x20162, 0x20163}},
                       {&RaCGameItemReinstoneDescFrame::s_Class,
                        {0x20141, 0x20142, 0x20143, 0x20144, 0x20145, 0x20146, 0x20147, 0x20148, 0x20149, 0x20150}},
                       {&RaCGameItemRageDescFrame::s_Class, {0x20171, 0x20172}},
                       {&RaCGameItemRemainTimeDescFrame::s_Class, {RaCGameItemRemainTimeDescFrame::ID_TEXT}}};
    for (int i = 0; i < RaCGameItemCommonStatusDescFrame::PART_COUNT; ++i)
    {
        RaCFrameCommon *part = statusTip->GetPart(i);
        ASSERT_NE(nullptr, part) << i;
        EXPECT_EQ(statusParts[i].record, part->GetRuntimeClass()) << i;
        EXPECT_FALSE(static_cast<MIBase2D *>(part)->IsVisible()) << i;
        for (int32_t child : statusParts[i].children)
            EXPECT_NE(nullptr, part->FindChildById(child)) << child;
    }
    // The id alone was found in the loop above. This asks for its class, since the stone part
    // draws an icon there and a plain picture could not take one.
    EXPECT_NE(nullptr, dynamic_cast<RaCRenderStatic *>(
                           statusTip->GetPart(RaCGameItemCommonStatusDescFrame::PART_STONES)->FindChildById(0x20150)));
    auto *stoneTip = dynamic_cast<RaCGameBeitemReinStoneDescFrame *>(
        control->GetFrameRoot()->FindFrame(&RaCGameBeitemReinStoneDescFrame::s_Class));
    ASSERT_NE(nullptr, stoneTip);
    EXPECT_FALSE(static_cast<MIBase2D *>(stoneTip)->IsVisible());
    EXPECT_NE(nullptr, stoneTip->GetStoneIcon());
    // Steps through AddToHexId, so the run passes from 0x20209 to 0x20210 and covers 29 ids up to
    // 0x20229. A simple increment would ask for ids with letters in them, which the page does not
    // have.
    for (int32_t child = 0x20201; child <= 0x20229; child = RaCFrameCommon::AddToHexId(child, 1))
        EXPECT_NE(nullptr, stoneTip->FindChildById(child)) << std::hex << child;
    // The alarm page: the popups with their views, the list with its view, buttons and icons, the
    // item popup's picture and the button frame, each control found by its name.
    const struct
    {
        // This page's controls are found by name and not by id, so a changed name in the page
        // breaks the popup even when the id stays.
        MClassRecord *record;
        std::vector<const char *> controls;
    } alarms[] = {
        {&RaCAlmMsgT1Frame::s_Class, {"almmsg_t1_title_trl", "almmsg_t1_message_trl"}},
        {&RaCAlmMsgT2Frame::s_Class, {"almmsg_t2_message_trl"}},
        {&RaCAlmMsgT4Frame::s_Class, {"almmsg_t4_message_trl"}},
        {&RaCAlmMsgT3Frame::s_Class,
         {"almmsg_t3_message_trl", "almmsg_t3_button_right", "almmsg_t3_button_yes", "almmsg_t3_button_no",
          "almmsg_t3_icon_01", "almmsg_t3_icon_08"}},
        {&RaCAlmMsgBtnFrame::s_Class, {"almmsg_btn_off", "almmsg_btn_on"}},
    };
    for (const auto &alarm : alarms)
    {
        RaCFrameCommon *frame = control->GetFrameRoot()->FindFrame(alarm.record);
        ASSERT_NE(nullptr, frame) << static_cast<const char *>(alarm.record->name) << "\n" << log.Text();
        EXPECT_EQ(12, frame->GetGroup());
        for (const char *name : alarm.controls)
            EXPECT_NE(nullptr, frame->FindChildByName(name)) << name;
    }
    // The popups' backdrops are pictures of the page.
    for (const MClassRecord *record : {&RaCAlmMsgT1Frame::s_Class, &RaCAlmMsgT4Frame::s_Class})
    {
        // Reads which picture the frame draws behind its controls. The name has to be filled as
        // well: a frame without a backdrop still has an image info, only an empty one.
        MResource2DInfo backdrop;
        control->GetFrameRoot()->FindFrame(record)->GetImageInfo(&backdrop);
        EXPECT_EQ(0x01010200u, backdrop.m_nClassID) << static_cast<const char *>(record->name);
        EXPECT_NE(0, backdrop.m_Name.GetLength()) << static_cast<const char *>(record->name);
    }
    auto *list = dynamic_cast<RaCAlmMsgT3Frame *>(control->GetFrameRoot()->FindFrame(&RaCAlmMsgT3Frame::s_Class));
    ASSERT_NE(nullptr, list);
    EXPECT_NE(nullptr, list->m_pMessage);
    // The icons sit in an array of pointers that the set-up fills by name. The list of names above
    // samples the first and the last of them; this covers the rest.
    for (RaCCustomTexImage *icon : list->m_pIcons)
        EXPECT_NE(nullptr, icon);
    auto *item = dynamic_cast<RaCAlmMsgT4Frame *>(control->GetFrameRoot()->FindFrame(&RaCAlmMsgT4Frame::s_Class));
    ASSERT_NE(nullptr, item);
    EXPECT_NE(nullptr, item->m_pPicture);
    auto *lamp = dynamic_cast<RaCAlmMsgBtnFrame *>(control->GetFrameRoot()->FindFrame(&RaCAlmMsgBtnFrame::s_Class));
    ASSERT_NE(nullptr, lamp);
    EXPECT_NE(nullptr, lamp->m_pOn);
    EXPECT_NE(nullptr, lamp->m_pOff);
    // The room page, which the holder loads at the lobby entry: the room window with its controls,
    // password box and two children, the title popup and the joiner list with its list, group 13.
    EXPECT_EQ(1, control->LoadEpisodeRoomInfo()) << log.Text();
    auto *roomWindow = dynamic_cast<RaCGameEpisodeRoomCommonFrame *>(
        control->GetFrameRoot()->FindFrame(&RaCGameEpisodeRoomCommonFrame::s_Class));
    ASSERT_NE(nullptr, roomWindow) << log.Text();
    for (int32_t child : {0x5601, 0x5602, 0x5603, 0x5604, 0x5605, 0x5606, 0x5607, 0x5608, 0x5609, 0x5611, 0x5612,
                          0x5613, 0x5614, 0x5622, 0x5623, 0x5628})
        EXPECT_NE(nullptr, roomWindow->FindChildById(child)) << std::hex << child;
    EXPECT_NE(nullptr, roomWindow->FindChildByID(&MRadioButton::s_Class, 0x5613));
    ASSERT_NE(nullptr, roomWindow->GetPasswordBox());
    // The style is what makes the box hide its text, so it has to be in the page and not only in
    // the class.
    EXPECT_TRUE(static_cast<MIBase2D *>(roomWindow->GetPasswordBox())->TestStyle(MEditBox::STYLE_PASSWORD));
    ASSERT_NE(nullptr, roomWindow->GetCreateChild());
    EXPECT_NE(nullptr, roomWindow->GetCreateChild()->GetList());
    ASSERT_NE(nullptr, roomWindow->GetInfoChild());
    for (int32_t child : {0x12700, 0x12701})
        EXPECT_NE(nullptr, roomWindow->GetInfoChild()->FindChildByID(&MEditBox::s_Class, child)) << child;
    RaCFrameCommon *titles = control->GetFrameRoot()->FindFrame(&RaCGameEpisodeRoomNamePopupFrame::s_Class);
    ASSERT_NE(nullptr, titles);
    // Six ids that end in 0 to 5, so a plain increment is enough; the decimal counting matters
    // only past a 9.
    for (int32_t child = 0x12800; child <= 0x12805; ++child)
        EXPECT_NE(nullptr, titles->FindChildByID(&MButton::s_Class, child)) << std::hex << child;
    auto *joinerList = dynamic_cast<RaCGameEpisodeJoinerListFrame *>(
        control->GetFrameRoot()->FindFrame(&RaCGameEpisodeJoinerListFrame::s_Class));
    ASSERT_NE(nullptr, joinerList);
    EXPECT_NE(nullptr, joinerList->GetList());
    for (RaCFrameCommon *frame :
         {static_cast<RaCFrameCommon *>(roomWindow), titles, static_cast<RaCFrameCommon *>(joinerList)})
        EXPECT_EQ(13, frame->GetGroup());
    // The main menu at the bottom right with its eight buttons, twenty slots, four weapon-type buttons
    // and ten markers; the bar shown.
    auto *mainMenu =
        dynamic_cast<RaCGameMainMenuFrame *>(control->GetFrameRoot()->FindFrame(&RaCGameMainMenuFrame::s_Class));
    ASSERT_NE(nullptr, mainMenu) << log.Text();
    // 21505 to 21512 are 0x5401 to 0x5408, again without passing a 9. They must be check buttons,
    // because an open window is shown by its button staying pressed.
    for (int32_t child = 21505; child <= 21512; ++child)
        EXPECT_NE(nullptr, mainMenu->FindChildByID(&MCheckButton::s_Class, child)) << child;
    // The item and the skill slots have two blocks of the same length, which makes the twenty
    // slots, and each place has one marker shared by both.
    for (int k = 0; k < RaCGameMainMenuFrame::SLOTS; ++k)
    {
        for (int32_t first : {RaCGameMainMenuFrame::ID_FIRST_ITEM_SLOT, RaCGameMainMenuFrame::ID_FIRST_SKILL_SLOT})
            EXPECT_NE(nullptr, mainMenu->FindChildByID(&RaCRenderStatic::s_Class, RaCFrameCommon::AddToHexId(first, k)))
                << first << " " << k;
        EXPECT_NE(nullptr, mainMenu->FindChildByID(
                               &MStatic::s_Class, RaCFrameCommon::AddToHexId(RaCGameMainMenuFrame::ID_FIRST_MARKER, k)))
            << k;
    }
    for (int32_t child : {21561, 21568, 21569, 21570})
        EXPECT_NE(nullptr, mainMenu->FindChildByID(&MButton::s_Class, child)) << child;
    // The state after the set-up, with nothing clicked: the menu can be used, the bar is shown and
    // no menu is open.
    EXPECT_EQ(1, mainMenu->IsMenuEnabled());
    EXPECT_EQ(1, mainMenu->IsQuickBarShown());
    EXPECT_EQ(0, mainMenu->GetOpenMenu());
    // The inventory window at the top right with its two tab bars (registered, the crystal one hidden),
    // nine equipment slots, 25 list icons, the scroll bar, the money, the close button and the trash.
    auto *inventory =
        dynamic_cast<RaCGameInvenFrame *>(control->GetFrameRoot()->FindFrame(&RaCGameInvenFrame::s_Class));
    ASSERT_NE(nullptr, inventory) << log.Text();
    EXPECT_NE(nullptr, inventory->GetScrollBar());
    for (int k = 0; k < RaCGameInvenFrame::ICONS; ++k)
        EXPECT_NE(nullptr, inventory->FindChildByID(&RaCRenderStatic::s_Class,
                                                    RaCFrameCommon::AddToHexId(RaCGameInvenFrame::ID_FIRST_ICON, k)))
            << k;
    for (int32_t id : {0x3907, 0x3908, 0x3909, 0x3910, 0x3911, 0x3912, 0x3913, 0x3914, 0x3915})
        EXPECT_NE(nullptr, inventory->FindChildByID(&RaCRenderStatic::s_Class, id)) << std::hex << id;
    EXPECT_NE(nullptr, inventory->FindChildByID(&MEditBox::s_Class, RaCGameInvenFrame::ID_MONEY));
    EXPECT_NE(nullptr, inventory->FindChildByID(&MButton::s_Class, RaCGameInvenFrame::ID_CLOSE));
    EXPECT_NE(nullptr, inventory->FindChildByID(&MStatic::s_Class, RaCGameInvenFrame::ID_TRASH));
    // The two tab bars are separate frames that register themselves with the inventory. Their
    // places are fixed, 0 for the items and 1 for the crystals, so both class and place are
    // checked.
    EXPECT_NE(nullptr, dynamic_cast<RaCGameInvenMenuFrame *>(inventory->GetTabBar(0)));
    EXPECT_NE(nullptr, dynamic_cast<RaCGameCrystalMenuFrame *>(inventory->GetTabBar(1)));
    // The popup's count field is the game's own edit box, made from its class id.
    auto *popup =
        dynamic_cast<RaCGameCoItemCountFrame *>(control->GetFrameRoot()->FindFrame(&RaCGameCoItemCountFrame::s_Class));
    ASSERT_NE(nullptr, popup);
    // A plain edit box would be found under the id too. The cast makes sure that the game's own
    // class was made, which limits what can be typed.
    EXPECT_NE(nullptr, dynamic_cast<RaCCoItemCountEditBox *>(popup->FindChildById(0x6502)));
    EXPECT_EQ(1, control->LoadLogin()) << "the login page loads too";
    // Its frames under their classes, with their controls by id; the password box draws stars.
    RaCFrameRoot *root = control->GetFrameRoot();
    auto *panel = dynamic_cast<RaCGameLoginAnna *>(root->FindFrame(&RaCGameLoginAnna::s_Class));
    ASSERT_NE(nullptr, panel) << log.Text();
    // Reached through the panel that holds it, so the panel's set-up must have stored it.
    RaCGameLoginFrame *login = panel->GetLoginFrame();
    ASSERT_NE(nullptr, login);
    for (int32_t child : {26113, 26114, 26115, 26116, 26117, 26118})
        EXPECT_NE(nullptr, login->FindChildById(child)) << child;
    auto *password = dynamic_cast<MEditBox *>(login->FindChildById(RaCGameLoginFrame::ID_PASSWORD_EDIT));
    ASSERT_NE(nullptr, password);
    EXPECT_TRUE(password->TestStyle(MEditBox::STYLE_PASSWORD));
    // The boxes name the page's font, without which typed text would not go in.
    MResourceInfo font;
    // The font is named in the page, not fixed in the box. A box whose name does not match a font
    // of the page would be found and would still take no text.
    password->GetFontInfo(&font);
    EXPECT_EQ(0x01010300u, font.m_nClassID);
    EXPECT_STREQ("UIFont", static_cast<const char *>(font.m_Name));
    auto *warning = dynamic_cast<RaCGameLoginWarning *>(root->FindFrame(&RaCGameLoginWarning::s_Class));
    ASSERT_NE(nullptr, warning);
    for (int32_t child : {100352, 100353, 100354, 100355, 100356})
        EXPECT_NE(nullptr, warning->FindChildById(child)) << child;
    // Loaded while the login page is still there. The two pages must therefore be able to share
    // the root without their frames or groups getting in each other's way.
    EXPECT_EQ(1, control->LoadCreateAvatar()) << "and the character creation's, at the world choice";
    // Its page holds the login screens' notice and question boxes.
    auto *notice = dynamic_cast<RaCGameLoginError1Frame *>(root->FindFrame(&RaCGameLoginError1Frame::s_Class));
    ASSERT_NE(nullptr, notice) << log.Text();
    EXPECT_NE(nullptr, notice->FindChildById(RaCGameLoginError1Frame::ID_BUTTON));
    auto *question = dynamic_cast<RaCGameLoginError2Frame *>(root->FindFrame(&RaCGameLoginError2Frame::s_Class));
    ASSERT_NE(nullptr, question);
    for (int32_t child : {20994, 20995})
        EXPECT_NE(nullptr, question->FindChildById(child)) << child;
    // The login page's continue screen, avatar info panel and guide warning, and the creation page's
    // intro, each under its class with its controls.
    const struct
    {
        MClassRecord *record;
        std::vector<int32_t> children;
    } screens[] = {{&RaCGameContinueFrame::s_Class, {99072, 99073, 99074, 99075}},
                   {&RaCGameAvatarInfo::s_Class, {99328, 99329, 99330}},
                   {&RaCGameAnnaWarning::s_Class, {}},
                   {&RaCGameIntro::s_Class, {RaCGameIntro::ID_SKIP}}};
    for (const auto &screen : screens)
    {
        RaCFrameCommon *frame = root->FindFrame(screen.record);
        ASSERT_NE(nullptr, frame) << static_cast<const char *>(screen.record->name) << "\n" << log.Text();
        // FindFrame has already found it by this record; the comparison adds that the frame is of
        // this very class and not one derived from it.
        EXPECT_EQ(screen.record, frame->GetRuntimeClass());
        for (int32_t child : screen.children)
            EXPECT_NE(nullptr, frame->FindChildById(child)) << child;
    }
    RaCFrameCommon *info = root->FindFrame(&RaCGameAvatarInfo::s_Class);
    for (int32_t id : {99328, 99329, 99330})
        EXPECT_NE(nullptr, dynamic_cast<MEditBox *>(info->FindChildById(id))) << id;
    // Asked for separately because it is a picture, while the three ids before it are text boxes.
    EXPECT_NE(nullptr, dynamic_cast<MStatic *>(info->FindChildById(99331))) << "the school-year picture";
    // The login page's character menu with its four buttons; the creation page's world choice,
    // whose set-up found its list (text columns naming the page's font), and its school choice.
    auto *menu = dynamic_cast<RaCGameAvatarMakeMenuFrame *>(root->FindFrame(&RaCGameAvatarMakeMenuFrame::s_Class));
    ASSERT_NE(nullptr, menu) << log.Text();
    for (int32_t child : {30982, 30983, 30985, 30992})
        EXPECT_NE(nullptr, dynamic_cast<MButton *>(menu->FindChildById(child))) << child;
    auto *worlds =
        dynamic_cast<RaCGameAvatarMakeSelectWorldFrame *>(root->FindFrame(&RaCGameAvatarMakeSelectWorldFrame::s_Class));
    ASSERT_NE(nullptr, worlds) << log.Text();
    RaCGameAvatarMakeSelectWorldList *worldList = worlds->GetWorldList();
    ASSERT_NE(nullptr, worldList);
    // Asserted before the loop, which would otherwise pass without a single check when the list
    // has no columns.
    ASSERT_FALSE(worldList->GetColumns()->empty());
    for (MColumnInfo *column : *worldList->GetColumns())
        EXPECT_STREQ("UIFont", static_cast<const char *>(column->m_Name));
    for (int32_t child : {34561, 34562})
        EXPECT_NE(nullptr, dynamic_cast<MButton *>(worlds->FindChildById(child))) << child;
    RaCFrameCommon *schools = root->FindFrame(&RaCGameAvatarMakeSelectSchoolFrame::s_Class);
    ASSERT_NE(nullptr, schools) << log.Text();
    for (int32_t child : {30721, 30723, 30724})
        EXPECT_NE(nullptr, dynamic_cast<MButton *>(schools->FindChildById(child))) << child;
    {
        // The school picture: a state per school.
        auto *picture = dynamic_cast<MStatic *>(schools->FindChildById(30722));
        ASSERT_NE(nullptr, picture);
        MResource2DInfo states;
        picture->GetImageInfo(&states);
        EXPECT_EQ(0x01010100u, states.m_nClassID);
        // The end of the range lies one past the last state, so 2 means the states 0 and 1, one
        // for each school.
        EXPECT_EQ(2, states.m_Range.end);
    }
    // Buttons show their captions on every state, over a look of their own per state; check and
    // radio buttons look checked (their third state) otherwise than unchecked.
    {
        // Describes a button as a list with one entry for each of its states, holding the name of
        // the picture and the caption on it. The states are the button's children in order. A null
        // button gives an empty list, so a missing control is reported as a wrong number of states
        // and not as a crash.
        const auto states = [](MIBase2D *button) {
            std::vector<std::pair<std::string, std::string>> looks; // picture, caption
            for (MPOSITION p = button ? button->Begin() : nullptr; p && p != button->End(); p = p->next)
            {
                // A child that is not a picture still adds an entry, with both texts empty. The
                // count of states thus stays true, and the check for a picture fails at the right
                // place.
                auto *look = dynamic_cast<MStatic *>(static_cast<MIBase2D *>(p->item));
                MResource2DInfo image;
                if (look)
                    look->GetImageInfo(&image);
                MString caption;
                MIBase2D *child = look ? static_cast<MIBase2D *>(look) : nullptr;
                // The caption is an edit box inside the state's picture, looked for as its first
                // child alone. A state without children, or with something else in first place,
                // gives an empty caption.
                if (child && child->GetCount() > 0)
                    if (auto *text = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(child->Begin()->item)))
                        text->GetText(&caption);
                looks.emplace_back(static_cast<const char *>(image.m_Name), static_cast<const char *>(caption));
            }
            return looks;
        };
        RaCFrameCommon *parts = root->FindFrame(&RaCGameAvatarMakePartsFrame::s_Class);
        ASSERT_NE(nullptr, parts) << log.Text();
        const struct
        {
            // The number of states tells the kinds of button apart: an ordinary one has 4, and the
            // radio button of the first row has 5.
            int32_t id;
            const char *caption;
            size_t states;
        } captions[] = {{37889, "Male", 5}, {37891, "Hair <", 4}, {37896, "Skin >", 4}, {37897, "OK", 4}};
        // The genders are radio buttons, whose checked state shows which one is chosen.
        for (const auto &c : captions)
        {
            const auto looks = states(parts->FindChildById(c.id));
            ASSERT_EQ(c.states, looks.size()) << c.id;
            // The caption has to be repeated in every state. If one state lacked it, the text
            // would vanish for as long as the button is in that state.
            for (const auto &[picture, caption] : looks)
            {
                EXPECT_FALSE(picture.empty()) << c.id;
                EXPECT_EQ(c.caption, caption) << c.id;
            }
            // Place 0 is the normal look and place 2 the pushed one, or the checked one for a
            // radio button. The count asserted above makes both indices valid.
            EXPECT_NE(looks[0].first, looks[2].first) << "pushed looks otherwise than normal";
        }
        RaCFrameCommon *ok = root->FindFrame(&RaCGameAvatarMakeAllOK::s_Class);
        ASSERT_NE(nullptr, ok);
        // Made sure of before the first entry is taken; the button's look is read twice, as the
        // helper keeps nothing.
        ASSERT_FALSE(states(ok->FindChildById(100096)).empty());
        EXPECT_EQ("Create", states(ok->FindChildById(100096))[0].second);
        for (int32_t child : {30727, 30728})
        {
            const auto looks = states(schools->FindChildById(child));
            ASSERT_EQ(5u, looks.size()) << child;
            // Without a difference here the player could not see which of the two is chosen.
            EXPECT_NE(looks[0].first, looks[2].first) << "checked looks otherwise than unchecked";
            EXPECT_FALSE(looks[0].first.empty());
        }
    }
    for (int32_t child : {30727, 30728})
        EXPECT_NE(nullptr, schools->FindChildByID(&MRadioButton::s_Class, child)) << child;
    // The creation steps: the name and phone frames with their own boxes, the birthday frame with
    // its boxes, the four blood-type pictures and OK, and the pickers with their 12 and 31 buttons.
    {
        RaCFrameRoot *steps = control->GetFrameRoot();
        RaCFrameCommon *name = steps->FindFrame(&RaCGameAvatarMakeNameFrame::s_Class);
        ASSERT_NE(nullptr, name) << log.Text();
        EXPECT_NE(nullptr, dynamic_cast<RaCGameCreateNameEditBox *>(name->FindChildById(38401)));
        for (int32_t child : {38402, 38403})
            EXPECT_NE(nullptr, dynamic_cast<MButton *>(name->FindChildById(child))) << child;
        RaCFrameCommon *phone = steps->FindFrame(&RaCGameAvatarMakePhoneNumFrame::s_Class);
        ASSERT_NE(nullptr, phone) << log.Text();
        EXPECT_NE(nullptr, dynamic_cast<RaCGamePhoneEditBox *>(phone->FindChildById(38658)));
        EXPECT_NE(nullptr, dynamic_cast<MButton *>(phone->FindChildById(38659)));
        RaCFrameCommon *birthday = steps->FindFrame(&RaCGameAvatarMakeBDAndBTFrame::s_Class);
        ASSERT_NE(nullptr, birthday) << log.Text();
        EXPECT_NE(nullptr, dynamic_cast<RaCGameMonthEditBox *>(birthday->FindChildById(38145)));
        EXPECT_NE(nullptr, dynamic_cast<RaCGameDayEditBox *>(birthday->FindChildById(38146)));
        // Four pictures with consecutive ids, one for each blood type. The ids 38147 to 38150 are
        // 0x9503 to 0x9506, so the increment passes no 9.
        for (int32_t child = 38147; child <= 38150; ++child)
        {
            auto *picture = dynamic_cast<MStatic *>(birthday->FindChildById(child));
            ASSERT_NE(nullptr, picture) << child;
            // A picture of two states (dark, and bright when chosen): a list of the page's pictures.
            MResource2DInfo states;
            picture->GetImageInfo(&states);
            EXPECT_EQ(0x01010100u, states.m_nClassID) << child;
            EXPECT_NE(0, states.m_Name.GetLength()) << child;
            // Both states playable: the player keeps its frame within the range.
            EXPECT_EQ(0, states.m_Range.first) << child;
            // The end is exclusive: first 0 and end 2 give the states 0 and 1. With an end of 1
            // the bright state would be cut off and a chosen picture would stay dark.
            EXPECT_EQ(2, states.m_Range.end) << child;
        }
        EXPECT_NE(nullptr, dynamic_cast<MButton *>(birthday->FindChildById(38151)));
        RaCFrameCommon *months = steps->FindFrame(&RaCGameAvatarMakeBirthMonth::s_Class);
        ASSERT_NE(nullptr, months) << log.Text();
        // Months count from 1, and RaPickerId turns the number into the button's id. The picker
        // uses the same function, so a page with ids counted differently fails here. The days
        // below work alike, up to 31.
        for (int month = 1; month <= 12; ++month)
            EXPECT_NE(nullptr, dynamic_cast<MButton *>(months->FindChildById(RaPickerId(0x13500, month)))) << month;
        RaCFrameCommon *days = steps->FindFrame(&RaCGameAvatarMakeBirthDay::s_Class);
        ASSERT_NE(nullptr, days) << log.Text();
        for (int day = 1; day <= 31; ++day)
            EXPECT_NE(nullptr, dynamic_cast<MButton *>(days->FindChildById(RaPickerId(0x13400, day)))) << day;
    }

    // The login screen clears the 3D display to black.
    struct Display : VaIDisplay
    {
        int GetWidth() override
        {
            return 1024;
        }
        int GetHeight() override
        {
            return 768;
        }
        void SetValue(int) override
        {
        }
        void DebugPrint(const char *, ...) override
        {
        }
        D3DPRESENT_PARAMETERS *GetPresentParameters() override
        {
            return nullptr;
        }
        // Notes every colour in order, so the test can tell one call with black from several calls
        // or from none.
        void SetBackgroundColor(DWORD color) override
        {
            colors.push_back(color);
        }
        std::vector<DWORD> colors;
    } display;
    // The display is a local object of the test. It is put in for the one call and taken out
    // directly after it, since the fixture's library object lives longer and would be left with a
    // dangling pointer.
    m_Vane3D3.m_pDisplay = &display;
    control->ShowLoginScreen(0, 0);
    m_Vane3D3.m_pDisplay = nullptr;
    // One entry, and it is 0. A list with a second colour would mean that the screen is cleared
    // twice.
    EXPECT_EQ(std::vector<DWORD>{0u}, display.colors);
    // The episode-clear pages: the OK button and my avatar, the result window, my stats and the quest
    // items, the race result's top teams, item panel, entry list and score panel, each under its class
    // with its controls.
    EXPECT_EQ(1, control->LoadEpisodeClear(EPISODECLEAR_MPD_COMMON));
    EXPECT_EQ(1, control->LoadEpisodeClear(EPISODECLEAR_MPD_RESULT));
    // The race result's page, which the holder must load or end the game.
    EXPECT_EQ(1, control->LoadEpisodeClear(EPISODECLEAR_MPD_RANKING));
    const struct
    {
        // Here the group is listed for each row, because the three pages have different ones: 4
        // for the common page, 5 for the result and 6 for the ranking. Some frames of the race
        // result have group 4 and so arrive with the common page.
        MClassRecord *record;
        int group;
        std::vector<int32_t> children;
    } clear[] = {
        {&RaCEpisodeClearOkFrame::s_Class, 4, {RaCEpisodeClearOkFrame::ID_OK}},
        {&RaCEpisodeClearMyAvatarFrame::s_Class, 4, {}},
        {&RaCEpisodeClearResult::s_Class, 5, {103424, 103425, 103436, 103437, 103438, 103439, 103444, 103445, 103446,
                                              103447, 103448, 103449, 103450, 103453, 103454, 103525, 103526, 103529,
                                              103536, 103539, 103540, 103543, 103544, 103545, 103546, 103549}},
        {&RaCEpisodeClearMyStats::s_Class, 5, {103681, 103682, 103683, 103684}},
        {&RaCEpisodeClearQuestItem::s_Class, 5, {103569, 103573, 103574}},
        {&RaCEpisodeTopRankFrame::s_Class, 4, {91136, 91142, 91144, 91145, 91147}},
        {&RaCContestEpisodeItemList::s_Class, 4, {}},
        {&RaCContestEpisodeEntryListFrame::s_Class, 6, {96256, 96257, 96258}},
        {&RaCContestEpisodeScoreFrame::s_Class, 6, {82176, 82177, 82178, 82181, 82182, 82183, 82184}}};
    for (const auto &screen : clear)
    {
        RaCFrameCommon *frame = root->FindFrame(screen.record);
        ASSERT_NE(nullptr, frame) << static_cast<const char *>(screen.record->name) << "\n" << log.Text();
        EXPECT_EQ(screen.record, frame->GetRuntimeClass());
        // Made and hidden by its page's group, never shown by the load itself.
        EXPECT_EQ(screen.group, frame->GetGroup()) << static_cast<const char *>(screen.record->name);
        // The pages are loaded ahead of the result they show. A frame visible from the load on
        // would appear before there is anything in it.
        EXPECT_FALSE(static_cast<MIBase2D *>(frame)->IsVisible()) << static_cast<const char *>(screen.record->name);
        for (int32_t child : screen.children)
            EXPECT_NE(nullptr, frame->FindChildById(child)) << child;
    }
    // The pages' unload destroys them, and the next result makes one set again.
    EXPECT_EQ(1, control->UnloadEpisodeClear(EPISODECLEAR_MPD_ALL));
    // All three pages go with one call, so no row may be found any more, whichever page it came
    // from. The loads after it then have to succeed, which they would not if a page still counted
    // as loaded.
    for (const auto &screen : clear)
        EXPECT_EQ(nullptr, root->FindFrame(screen.record)) << static_cast<const char *>(screen.record->name);
    EXPECT_EQ(1, control->LoadEpisodeClear(EPISODECLEAR_MPD_COMMON));
    EXPECT_EQ(1, control->LoadEpisodeClear(EPISODECLEAR_MPD_RESULT));
    EXPECT_EQ(1, control->LoadEpisodeClear(EPISODECLEAR_MPD_RANKING));
    // The tooltips' page holds the skill tooltip with its boxes and its next level's part.
    auto *skillTip = dynamic_cast<RaCGameSkillItemDescFrame *>(root->FindFrame(&RaCGameSkillItemDescFrame::s_Class));
    ASSERT_NE(nullptr, skillTip) << log.Text();
    EXPECT_FALSE(static_cast<MIBase2D *>(skillTip)->IsVisible());
    for (int32_t child : {RaCGameSkillItemDescFrame::ID_NAME, RaCGameSkillItemDescFrame::ID_LEVEL,
                          RaCGameSkillItemDescFrame::ID_DESC, RaCGameSkillItemDescFrame::ID_LEVEL_LINE})
        EXPECT_NE(nullptr, skillTip->FindChildById(child)) << child;
    // The part is asserted first because the next line goes through it to its text box.
    ASSERT_NE(nullptr, skillTip->GetRequirePart());
    EXPECT_NE(nullptr, skillTip->GetRequirePart()->GetTextBox());
    // The pages the holder loads on demand: the NPC buy and sell windows (Trade.mpd), the auction
    // window with its goods list, the action window with its panels and the period popup
    // (Auction.mpd), the premium shop's main window, error box and product description
    // (ItemShop.mpd), the item slot machine (ItemSlot.mpd), the event coupon window (NPCDialog.mpd)
    // and the hair shop with its popup (HairShop.mpd), each under its class with its controls; the
    // locker's select dialog is on the common page.
    EXPECT_EQ(1, control->LoadTrade()) << log.Text();
    // These pages stay loaded together until the last loop of the test. Loading them side by side
    // also shows that their frames can share the root.
    EXPECT_EQ(1, control->LoadDanceItem()) << log.Text();
    EXPECT_EQ(1, control->LoadNPCDialog()) << log.Text();
    EXPECT_EQ(1, control->LoadHairShop()) << log.Text();
    EXPECT_EQ(1, control->LoadAuction()) << log.Text();
    EXPECT_EQ(1, control->LoadGlintItemShop()) << log.Text();
    EXPECT_EQ(1, control->LoadAnnaAlarm()) << log.Text();
    // Appends the numbers from first to last, both included, to the list it is given, so calls can
    // be nested to join several ranges: ids(103046, 103050) gives five ids. It counts by plain
    // increment and suits only ranges that really exist in that form. If last is smaller than
    // first, nothing is added.
    const auto ids = [](int32_t first, int32_t last, std::vector<int32_t> more = {}) {
        for (int32_t id = first; id <= last; ++id)
            more.push_back(id);
        return more;
    };
    // Three single controls and then three for each of the six rows, 21 ids in all. They are
    // collected here because the row ids need AddToHexId, which the range helper does not use.
    std::vector<int32_t> buyRows = {RaCGameNPCItemBuyFrame::ID_CLOSE, RaCGameNPCItemBuyFrame::ID_SCROLL,
                                    RaCGameNPCItemBuyFrame::ID_MODE_PICTURE};
    for (int row = 0; row < 6; ++row)
        for (int32_t first : {RaCGameNPCItemBuyFrame::ID_FIRST_ICON, RaCGameNPCItemBuyFrame::ID_FIRST_NAME,
                              RaCGameNPCItemBuyFrame::ID_FIRST_PRICE})
            buyRows.push_back(RaCFrameCommon::AddToHexId(first, row));
    const struct
    {
        // One row for each window that is loaded on demand, with the ids its code uses. Controls
        // of nested panels are listed with the outer window, since FindChildById is expected to
        // reach them there.
        MClassRecord *record;
        std::vector<int32_t> children;
    } onDemand[] = {
        {&RaCGameNPCItemBuyFrame::s_Class, buyRows},
        {&RaCGameAnnaAlarmFrame::s_Class, {}},
        {&RaCGameAnnaAlarmMsgFrame::s_Class, {RaCGameAnnaAlarmMsgFrame::ID_TEXT}},
        {&RaCGameNPCItemSellFrame::s_Class, {RaCGameNPCItemSellFrame::ID_CLOSE}},
        {&RaCGameLockerFrame::s_Class,
         ids(RaCGameLockerFrame::ID_FIRST_TAB, RaCGameLockerFrame::ID_FIRST_TAB + 5,
             {RaCGameLockerFrame::ID_CLOSE, RaCGameLockerFrame::ID_FIRST_SLOT, RaCGameLockerFrame::ID_LAST_SLOT})},
        {&RaCGameLockerSelectFrame::s_Class,
         ids(RaCGameLockerSelectFrame::ID_FIRST_LOCKER + 1, RaCGameLockerSelectFrame::ID_CANCEL)},
        {&RaCGameDanceItemFrame::s_Class,
         ids(RaCGameDanceItemFrame::ID_PRICE, RaCGameDanceItemFrame::ID_FIRST_PRIZE + 9,
             {RaCGameDanceItemFrame::ID_PLAY, RaCGameDanceItemFrame::ID_LEAVE, RaCGameDanceItemFrame::ID_CLOSE})},
        {&RaCGameNPCCouponFrame::s_Class,
         {RaCGameNPCCouponFrame::ID_NUMBER_1, RaCGameNPCCouponFrame::ID_NUMBER_2, RaCGameNPCCouponFrame::ID_NUMBER_3,
          RaCGameNPCCouponFrame::ID_NUMBER_4, RaCGameNPCCouponFrame::ID_ACCEPT, RaCGameNPCCouponFrame::ID_CANCEL,
          RaCGameNPCCouponFrame::ID_LEAVE}},
        {&RaCGameHairShopFrame::s_Class,
         ids(RaCGameHairShopFrame::ID_VIEW_ON, RaCGameHairShopFrame::ID_BUY,
             {RaCGameHairShopFrame::ID_CLOSE, RaCGameHairShopFrame::ID_CLOSE_2, RaCGameHairShopFrame::ID_PRICE})},
        {&RaCGameHairShopPopupFrame::s_Class, {RaCGameHairShopPopupFrame::ID_CLOSE}},
        {&RaCGameAuctionMainFrame::s_Class,
         ids(RaCGameAuctionMainFrame::ID_CATEGORY_0, RaCGameAuctionMainFrame::ID_KEYWORD_BUTTON,
             {RaCGameAuctionMainFrame::ID_CLOSE, RaCGameAuctionMainFrame::ID_TAB_PICTURE})},
        {&RaCGameAuctionActionFrame::s_Class,
         ids(RaCGameAuctionActionFrame::ID_REGISTER, RaCGameAuctionActionFrame::ID_INSTANT_BUY,
             {RaCGameAuctionActionFrame::ID_CLOSE, RaCGameAuctionActionFrame::ID_PICTURE,
              RaCGameAuctionActionFrame::ID_ICON, RaCGameAuctionActionFrame::ID_AMOUNT})},
        {&RaCGameAuctionPeriodPopup::s_Class,
         ids(RaCGameAuctionPeriodPopup::ID_FIRST, RaCGameAuctionPeriodPopup::ID_FIRST + 2)},
        {&RaCGlintItemShopMainFrame::s_Class,
         ids(RaCGlintItemShopMainFrame::ID_CHARGE, RaCGlintItemShopMainFrame::ID_PAGE,
             ids(RaCGlintItemShopMainFrame::ID_MARK, RaCGlintItemShopMainFrame::ID_MARK + 5,
                 {RaCGlintItemShopMainFrame::ID_CLOSE}))},
        {&RaCGlintItemShopErrorFrame::s_Class,
         ids(RaCGlintItemShopErrorFrame::ID_TITLE, RaCGlintItemShopErrorFrame::ID_CLOSE)},
        {&RaCGlintItemShopItemDesc::s_Class,
         ids(RaCGlintItemShopItemDesc::ID_NAME, RaCGlintItemShopItemDesc::ID_DESCRIPTION)},
        // The small dialog's controls and its four panels' (message, recipient, confirm, amount).
        {&RaCGlintItemShopSetupSmall::s_Class,
         ids(RaCGlintItemShopSetupSmall::ID_ICON, RaCGlintItemShopSetupSmall::ID_DESCRIPTION,
             ids(RaCGlintItemShopSetupSmall::ID_OK, RaCGlintItemShopSetupSmall::ID_UNUSED,
                 ids(103046, 103050,
                     ids(103184, 103187,
                         ids(103200, 103204, {103066, 103067, 103070, 103178, 259, 103168, 103169, 103192})))))},
        {&RaCGlintItemShopSetupLarge::s_Class,
         ids(RaCGlintItemShopSetupLarge::ID_ICON, RaCGlintItemShopSetupLarge::ID_FRAME_PICTURE,
             ids(RaCGlintItemShopSetupLarge::ID_NAME, RaCGlintItemShopSetupLarge::ID_MEMO,
                 ids(RaCGlintItemShopSetupLarge::ID_LABEL, RaCGlintItemShopSetupLarge::ID_TITLE,
                     {RaCGlintItemShopSetupLarge::ID_HIDDEN, 259})))},
        // The info body's loose controls, its panels' controls, the lists and the row buttons.
        {&RaCGlintItemShopInfoBody::s_Class,
         ids(102800, 102805,
             ids(102810, 102812,
                 ids(102736, 102738,
                     ids(102752, 102755,
                         ids(102768, 102770,
                             ids(102936, 102962,
                                 ids(102976, 102979, {102928, 102929, 102931, 102932, 102784, 102785, 259})))))))},
    };
    // The message names the window with the id, because several windows use the same id, 259 for
    // instance, and the number alone would not say which page is at fault.
    for (const auto &window : onDemand)
    {
        RaCFrameCommon *frame = root->FindFrame(window.record);
        ASSERT_NE(nullptr, frame) << static_cast<const char *>(window.record->name) << "\n" << log.Text();
        EXPECT_EQ(window.record, frame->GetRuntimeClass());
        for (int32_t child : window.children)
            EXPECT_NE(nullptr, frame->FindChildById(child))
                << static_cast<const char *>(window.record->name) << " " << child;
    }
    // The coupon window finds its controls by widget name.
    RaCFrameCommon *coupon = root->FindFrame(&RaCGameNPCCouponFrame::s_Class);
    // FindControl asks for a class and a name together. The list must be the game's own
    // ListCoupon, while the fields and buttons may be the kit's classes.
    EXPECT_NE(nullptr, coupon->FindControl(&ListCoupon::s_Class, "coupon_event_popup_list"));
    EXPECT_NE(nullptr, coupon->FindControl(&MStatic::s_Class, "coupon_event_popup_image_episode"));
    for (const char *name :
         {"coupon_event_popup_explan", "coupon_event_popup_number_01", "coupon_event_popup_number_02",
          "coupon_event_popup_number_03", "coupon_event_popup_number_04"})
        EXPECT_NE(nullptr, coupon->FindControl(&MEditBox::s_Class, name)) << name;
    for (const char *name : {"coupon_event_popup_button_accept", "coupon_event_popup_button_cancel"})
        EXPECT_NE(nullptr, coupon->FindControl(&MButton::s_Class, name)) << name;
    RaCFrameCommon *auction = root->FindFrame(&RaCGameAuctionMainFrame::s_Class);
    EXPECT_NE(nullptr, auction->FindChildByID(&RaCGameAuctionGoodsList::s_Class, RaCGameAuctionMainFrame::ID_GOODS));
    // The action window's panels are its children and registered in it at its set-up.
    auto *action = dynamic_cast<RaCGameAuctionActionFrame *>(root->FindFrame(&RaCGameAuctionActionFrame::s_Class));
    // The window and both panels are asserted, since the checks below go through them. The panels
    // are known to the window only after their set-up, not just because they are its children.
    ASSERT_NE(nullptr, action);
    ASSERT_NE(nullptr, action->GetBidPanel());
    ASSERT_NE(nullptr, action->GetSalePanel());
    for (int32_t child :
         ids(RaCGameAuctionBid::ID_RAISE_5, RaCGameAuctionBid::ID_LOWER_10,
             ids(RaCGameAuctionBid::ID_REMAIN, RaCGameAuctionBid::ID_BID, {RaCGameAuctionBid::ID_NAME})))
        EXPECT_NE(nullptr, action->GetBidPanel()->FindChildById(child)) << child;
    for (int32_t child : {RaCGameAuctionSale::ID_PERIOD_BUTTON, RaCGameAuctionSale::ID_PERIOD,
                          RaCGameAuctionSale::ID_FEE, RaCGameAuctionSale::ID_NAME})
        EXPECT_NE(nullptr, action->GetSalePanel()->FindChildById(child)) << child;
    // The two prices need the game's own edit box, so they are checked by class and not in the
    // list of ids above.
    for (int32_t price : {RaCGameAuctionSale::ID_START_PRICE, RaCGameAuctionSale::ID_INSTANT_PRICE})
        EXPECT_NE(nullptr, action->GetSalePanel()->FindChildByID(&RaCGameAuctionPriceEditBox::s_Class, price)) << price;
    EXPECT_FALSE(static_cast<MIBase2D *>(action)->IsVisible()) << "hidden with its page's group";
    RaCFrameCommon *shop = root->FindFrame(&RaCGlintItemShopMainFrame::s_Class);
    // Six product icons with consecutive ids after ID_ICON, reached by plain addition and not
    // through AddToHexId.
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_NE(nullptr,
                  shop->FindChildByID(&RaCRenderGlintProductIcon::s_Class, RaCGlintItemShopMainFrame::ID_ICON + slot))
            << slot;
    // UI mode 10 shows the premium shop's window by its class id.
    root->ShowFrameById(RaFindUIClassID("RaCGlintItemShopMainFrame"));
    // The window was hidden by its page's load. The lookup by name has to give the same class id
    // as the record, or nothing would be shown.
    EXPECT_TRUE(static_cast<MIBase2D *>(shop)->IsVisible());
    // The page's set-up registered the small dialog's panels: its operations reach their boxes.
    auto *small = dynamic_cast<RaCGlintItemShopSetupSmall *>(root->FindFrame(&RaCGlintItemShopSetupSmall::s_Class));
    ASSERT_NE(nullptr, small);
    EXPECT_FALSE(static_cast<MIBase2D *>(small)->IsVisible());
    // A round trip through a panel: the name is given to the dialog, written into the recipient
    // panel's box and read back from there. With the panel unregistered the text would have
    // nowhere to go.
    small->SetRecipient("Bob", "00000001");
    EXPECT_EQ("Bob", small->GetRecipientName());
    // Entering an amount starts with 500 chosen and the choice open. The confirmation that follows
    // uses the same dialog but locks the choice, so the amount confirmed is the one entered.
    small->SetMode(RaCGlintItemShopSetupSmall::MODE_GLINT_ENTRY);
    EXPECT_EQ(500, small->GetSelectedAmount());
    EXPECT_EQ(1, small->IsAmountUnlocked());
    small->SetMode(RaCGlintItemShopSetupSmall::MODE_GLINT_CONFIRM);
    EXPECT_EQ(0, small->IsAmountUnlocked()) << "the cover shows";
    // The info body's set-up registered its seven panels; a tab shows its own.
    auto *infoBody = dynamic_cast<RaCGlintItemShopInfoBody *>(root->FindFrame(&RaCGlintItemShopInfoBody::s_Class));
    ASSERT_NE(nullptr, infoBody);
    // A missing panel would show only when its tab is selected, so the loop goes over all places.
    for (int panel = 0; panel < RaCGlintItemShopInfoBody::PANELS; ++panel)
        EXPECT_NE(nullptr, infoBody->GetPanel(panel)) << panel;
    // Selecting a tab shows its panel and hides the others. One of each is checked: the presents
    // panel visible and the charge notice hidden.
    infoBody->SelectTab(5);
    EXPECT_TRUE(static_cast<MIBase2D *>(infoBody->GetPanel(RaCGlintItemShopInfoBody::PANEL_PRESENT_TAB))->IsVisible());
    EXPECT_FALSE(
        static_cast<MIBase2D *>(infoBody->GetPanel(RaCGlintItemShopInfoBody::PANEL_CHARGE_NOTICE))->IsVisible());
    // The guide board (GuideBoard.mpd) finds its controls by their widget names, its tab pages as
    // custom frames; an empty answer writes the page text into the page's box.
    EXPECT_EQ(1, control->LoadGuideBoard()) << log.Text();
    auto *guide = dynamic_cast<RaCGameGuideBoardFrame *>(root->FindFrame(&RaCGameGuideBoardFrame::s_Class));
    ASSERT_NE(nullptr, guide) << log.Text();
    // 18 single names, to which the loops add three for each of the eight slots and one for each
    // of the six grades, 48 in all. The numbers in the names begin at 1, as the board's code
    // builds them.
    std::vector<std::string> widgets = {"episode_tab",       "quest_tab",         "exit_btn",
                                        "go_button",         "episode_frame",     "quest_frame",
                                        "loading_msg_frame", "episode_slot_sel",  "episode_page_num_edit",
                                        "episode_name_edit", "episode_desc_edit", "episode_prerequisite_edit",
                                        "episode_prev_btn",  "episode_next_btn",  "episode_trigger_lobby_edit",
                                        "quest_list",        "quest_name_edit",   "quest_desc_edit"};
    for (int i = 1; i <= 8; ++i)
        for (const char *widget : {"episode_slot", "episode_name_edit", "episode_new_image"})
            widgets.push_back(widget + std::to_string(i));
    for (int i = 1; i <= 6; ++i)
        widgets.push_back("grade" + std::to_string(i) + "_radio_btn");
    for (const std::string &widget : widgets)
        EXPECT_NE(nullptr, guide->FindChildByName(widget.c_str())) << widget;
    EXPECT_NE(nullptr, guide->FindControl(&RaCCustomListBox::s_Class, "quest_list"));
    EXPECT_NE(nullptr, guide->FindControl(&RaCCustomEditBox::s_Class, "quest_desc_edit"));
    EXPECT_NE(nullptr, guide->FindControl(&RaCCustomTexImage::s_Class, "episode_slot8"));
    // The names count from 1 and the ids from 0: slot 8 has ID_SLOT + 7 and grade 6 has ID_GRADE +
    // 5. The page stores no such ids; they are what the set-up gives the controls, and a click is
    // told apart by them.
    EXPECT_EQ(RaCGameGuideBoardFrame::ID_SLOT + 7, guide->FindChildByName("episode_slot8")->GetControlID());
    EXPECT_EQ(RaCGameGuideBoardFrame::ID_GRADE + 5, guide->FindChildByName("grade6_radio_btn")->GetControlID());
    // An answer without episodes. The page text has to be written all the same, with zeros for
    // both numbers, so that no text of an earlier answer remains.
    guide->ShowEpisodes(SBMSG::MSG_EPISODE_GUIDE_INFO_NTF{});
    MString pageText;
    dynamic_cast<MEditBox *>(guide->FindChildByName("episode_page_num_edit"))->GetText(&pageText);
    EXPECT_STREQ("00 / 00", static_cast<const char *>(pageText));
    // The help button of the common page loads "Help.mpd" and shows its browser frame (no browser
    // window here: the factory makes none).
    RaCGameHelperBrowser::SetBrowserFactory([]() -> RaIWebBrowser * { return nullptr; });
    auto *help = dynamic_cast<RaCGameHelpButton *>(root->FindFrame(&RaCGameHelpButton::s_Class));
    ASSERT_NE(nullptr, help) << log.Text();
    // Goes the player's way instead of calling LoadHelp: the button itself has to load the page,
    // find the browser frame in it and show it.
    help->OpenHelp();
    EXPECT_EQ(1, control->IsPageFileLoaded(RaCControl::PAGE_HELP));
    auto *browser = dynamic_cast<RaCGameHelperBrowser *>(root->FindFrame(&RaCGameHelperBrowser::s_Class));
    ASSERT_NE(nullptr, browser) << log.Text();
    EXPECT_TRUE(static_cast<MIBase2D *>(browser)->IsVisible());
    // The frame counts as open although the factory gave no browser, so a machine without one
    // still gets the window and can close it again.
    EXPECT_TRUE(browser->IsOpen());
    EXPECT_NE(nullptr, browser->FindChildByID(&MStatic::s_Class, RaCGameHelperBrowser::ID_AREA));
    EXPECT_NE(nullptr, browser->FindChildByID(&MButton::s_Class, RaCGameHelperBrowser::ID_CLOSE));
    // The factory is static and would otherwise serve the tests that come after this one.
    RaCGameHelperBrowser::SetBrowserFactory(nullptr);
    // The guide's alarm set up with its page: just off the left edge, its speech frame at its place
    // with its text box.
    RaCFrameCommon *alarm = root->FindFrame(&RaCGameAnnaAlarmFrame::s_Class);
    POINT at = {};
    // The guide waits outside the screen: x is -160, so the frame ends at the left edge if it is
    // 160 wide, and its movement into view starts from there.
    static_cast<MIBase2D *>(alarm)->GetPosition(&at);
    EXPECT_EQ(-160, at.x);
    EXPECT_EQ(480, at.y);
    auto *speech = dynamic_cast<RaCGameAnnaAlarmMsgFrame *>(root->FindFrame(&RaCGameAnnaAlarmMsgFrame::s_Class));
    ASSERT_NE(nullptr, speech);
    EXPECT_NE(nullptr, speech->GetTextBox());
    // The default tooltips under the root, where the windows look for them, each with its text view.
    for (uint32_t tip = 0x2080910; tip <= 0x2080915; ++tip)
    {
        // Six ids in a row, one for each size of tooltip. AsFrame turns the node found into a
        // frame first, and the cast then asks for the common tooltip class, from which the six are
        // derived.
        auto *member = dynamic_cast<RaCDefaultToolTip *>(RaCFrameCommon::AsFrame(root->FindFrameById(tip)));
        ASSERT_NE(nullptr, member) << std::hex << tip;
        EXPECT_NE(nullptr, member->GetTextView()) << std::hex << tip;
    }
    // Every frame of every page the holder loads: made under the page's group, so that its set-up
    // ran with the page's load, it is hidden when the page's frames start hidden, and it goes with
    // the page's unload, leaving every other frame in place.
    const auto rootFrames = [root] {
        // The root's direct child frames as a set of addresses. Two such sets can be compared
        // whole, which shows both a frame left behind and one that went too far. Children that are
        // no frames are left out.
        std::set<RaCFrameCommon *> frames;
        for (MPOSITION p = root->Begin(); p != root->End(); p = p->next)
            if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(static_cast<MIBase2D *>(p->item)))
                frames.insert(frame);
        return frames;
    };
    // Goes through the holder's own table, so a page added there is checked without a change here.
    // It stands at the end because it unloads every page in turn: pointers to page frames taken
    // above are no longer valid once it has run.
    for (int file = 0; file < RaCControl::PAGE_COUNT; ++file)
    {
        const RaCControl::PAGEFILEINFO &page = RaCControl::s_PageFiles[file];
        // The page may or may not be loaded at this point, depending on the checks above.
        // Unloading it first gives both cases the same start, and the set taken next is free of
        // its frames.
        control->UnloadPageFile(file);
        const std::set<RaCFrameCommon *> before = rootFrames();
        // Asserted, because the set after a failed load would equal the one before and the frame
        // checks would pass without having looked at anything.
        ASSERT_EQ(1, control->LoadPageFile(file)) << page.szFile << "\n" << log.Text();
        int made = 0;
        for (RaCFrameCommon *frame : rootFrames())
        {
            // A frame that was there before belongs to another page and is not judged by this
            // page's group.
            if (before.count(frame))
                continue;
            ++made;
            const std::string name =
                std::string(page.szFile) + ": " + static_cast<const char *>(frame->GetRuntimeClass()->name);
            EXPECT_EQ(page.nGroup, frame->GetGroup()) << name;
            // A load sets up the frames of its own group only. A frame written into the page under
            // another group would be found, but its controls would never be connected.
            EXPECT_TRUE(frame->IsInitialized()) << name << " was not set up by its page's load";
            if (page.bHide)
            {
                EXPECT_FALSE(static_cast<MIBase2D *>(frame)->IsVisible()) << name << " shows from the load on";
            }
        }
        // A page that brings no frame would satisfy the loop above without a check, so at least
        // one is demanded.
        EXPECT_GT(made, 0) << page.szFile;
        control->UnloadPageFile(file);
        // Equal sets mean that the unload took exactly what the load brought. Frames left over
        // would be doubled by the next load, and a frame of another page taken along would be
        // missing there.
        EXPECT_EQ(before, rootFrames()) << page.szFile << " leaves frames behind or takes others with it";
    }
    // Ends the control while the engine, the recorder and the restored class list's scope are
    // still alive, since its Finish uses them.
    engine.Destroy(id);
}
} // namespace
