// The rows of the status window and its tabs, the main menu, the character menu and popup, the
// minimap and the quest window (Wiring/RaUICallsAvatarStatus.cpp, RaUICallsAvatarStatusTabs.cpp,
// RaUICallsMainMenu.cpp, RaUICallsCharInfo.cpp, RaUICallsMinimap.cpp, RaUICallsHudQuest.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "DecryptManager.h"
#include "RaAVATARINFO.h"
#include "RaCAvatar.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCCharInfoPopupFrame.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameAvatarStatusGradeFrame.h"
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaCGameCharContextMenu.h"
#include "RaCGameEpisodeUserList.h"
#include "RaCGameItemDescFrame.h"
#include "RaCGameMainMenuFrame.h"
#include "RaCGameMinimapFrame.h"
#include "RaCGameOptionFrame.h"
#include "RaCGameQuestInfoFrame.h"
#include "RaCGameUguBody.h"
#include "RaCItemDescData.h"
#include "RaCObjectFactory.h"
#include "RaCQuestDB.h"
#include "RaCRenderMinimap.h"
#include "RaCRenderStatic.h"
#include "RaCSkillCoolTimeFrame.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameCalls.h"
#include "RaITEMINFO.h"
#include "RaUICalls.h"
#include "SbTableWriter.h"

#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/RaTestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// An engine that keeps its objects and writes out each request handed to the server object.
class RaCharInfoRowsEngine : public RaTestEngine
{
  public:
    // Catches a request sent to receiver -8 as message 212, whose value1 carries the address of
    // the event object. It is written out, noted in m_Requests and answered with 1 without
    // reaching the base engine. Other messages, and a 212 with a null value1, go on to
    // RaTestEngine.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver == -8 && msg == 212 && value1)
        {
            auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
            WQByteQueue queue;
            EXPECT_EQ(1, request->Write(&queue));
            // The request becomes text while the call is still running, so the list keeps no
            // pointer to an object that belongs to the sender.
            m_Requests.push_back(RaPhoneRequestEngine::Line(request->GetID(), queue.GetBytes()));
            return 1;
        }
        return RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
    }
    // One line for each caught request, in the order sent. Nothing here empties the list, so a
    // test clears it between steps to compare just the requests of the next one.
    std::vector<std::string> m_Requests;
};

// The select row takes no window and finds it through the published root, while the body row is
// given the window as its first argument. That is why the body row still answers after the
// switcher has been reset.
TEST(RaGameEngineDX9UICalls, TheStatusWindowRowsOpenItsTabsAndAnswerItsBodies)
{
    auto *root = new RaCGameFrameRoot;
    auto *window = AddUINode(root, new RaCGameAvatarStatusFrame);
    auto *character = AddUINode(window, new RaCGameAvatarStatusCharacterFrame);
    auto *options = AddUINode(root, new RaCGameOptionFrame);
    window->InitFrame();
    // Any frame stands for the skill body, which registers itself as tab 1.
    window->RegisterBody(RaCGameAvatarStatusFrame::TAB_SKILL, options);
    RaUICALLS &c = g_RaUICalls;

    // Without the UI modes' root the row finds no window and does nothing.
    c.pfnRaCGameAvatarStatusFrameSelectTab(1);
    // Tab 0 is where the window stands after InitFrame, so 0 here means the call for tab 1 changed
    // nothing.
    EXPECT_EQ(0, window->GetCurTab());
    RaPublishedModeSwitcher switcher = RaPublishModeSwitcher(root);
    c.pfnRaCGameAvatarStatusFrameSelectTab(1);
    EXPECT_EQ(1, window->GetCurTab());
    // The options frame is a child of the root, not of the status window. It is shown because it
    // was registered as tab 1, not because of its place in the tree.
    EXPECT_TRUE(static_cast<MIBase2D *>(options)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(character)->IsVisible());
    // The published root is withdrawn before the frames are destroyed at the end, so no row can
    // find its way to a frame that is gone.
    switcher.reset();

    EXPECT_EQ(character, c.pfnRaCGameAvatarStatusFrameGetBody(window, 0x2081110));
    // The skill class's id answers whatever is registered as tab 1, here an options frame. The
    // body's own class is not compared with the id asked for.
    EXPECT_EQ(options, c.pfnRaCGameAvatarStatusFrameGetBody(window, RaFindUIClassID("RaCGameAvatarStatusSkillFrame")));
    EXPECT_EQ(nullptr,
              c.pfnRaCGameAvatarStatusFrameGetBody(window, RaFindUIClassID("RaCGameAvatarStatusNicknameFrame")))
        << "not on the page";
    EXPECT_EQ(nullptr, c.pfnRaCGameAvatarStatusFrameGetBody(window, 0x2088900)) << "no body's class";
    EXPECT_EQ(nullptr, c.pfnRaCGameAvatarStatusFrameGetBody(options, 0x2081110)) << "another class";

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The minimap rows take no frame: they work on the one registered with RaCRenderMinimap, which
// InitFrame sets and Destroy clears. The test calls them before, during and after that time, and
// its first assertion relies on earlier tests having left no frame registered.
TEST(RaGameEngineDX9UICalls, TheMinimapRowsReachTheRegisteredFrame)
{
    RaUICALLS &c = g_RaUICalls;
    // No minimap registered: every row does nothing.
    ASSERT_EQ(nullptr, RaCRenderMinimap::GetMinimapFrame());
    c.pfnRaCGameMinimapFrameAddIcon(1, 2, 8, 4, 5, "x");
    c.pfnRaCGameMinimapFrameAddServerIcon(1, 2, 8, 4, 5);
    EXPECT_EQ(0, c.pfnRaCGameMinimapFrameClearIcons(5, 0));
    c.pfnRaCGameMinimapFrameRemoveIcon(8, 5);
    c.pfnRaCGameMinimapFrameRemoveTriggerIcons();
    c.pfnRaCGameMinimapFrameSetField("a.jpg", "a.pos");
    c.pfnRaCGameMinimapFrameLoadPicture("a_1.jpg", 256, 256);
    c.pfnRaCGameMinimapFrameSetSubDisplay(3);
    c.pfnRaCGameMinimapFrameToggleDisplay(0);
    c.pfnRaCGameMinimapFrameZoomIn();
    c.pfnRaCGameMinimapFrameZoomOut();
    c.pfnRaCGameMinimapFrameMarkSpecialReward();
    c.pfnRaCGameMinimapFrameClearSpecialReward();
    c.pfnRaCGameMinimapFrameResetMarkers();
    c.pfnRaCGameMinimapFrameSetRenderer(nullptr, nullptr);

    auto *map = new RaCGameMinimapFrame;
    // Gives the node its control id, appends it as the parent's last child and then drops the
    // creator's reference, which leaves the tree holding the node. The returned pointer is
    // therefore good only as long as the map keeps its children.
    const auto add = [](MIBase2D *parent, auto *object, int32_t id) {
        MIBase2D *node = RaOpaqueNode(object);
        node->SetControlID(id);
        MPOSITION at = nullptr;
        parent->InsertChild(&at, parent->End(), node);
        node->Release();
        return object;
    };
    auto *panel = add(map, new RaCGameUguBody, 0);
    MIBase2D *reward = add(map, new RaCRenderStatic, RaCGameMinimapFrame::ID_REWARD);
    MIBase2D *area = add(map, new RaCRenderMinimap, RaCGameMinimapFrame::ID_MAP);
    {
        DebugCapture quiet;
        map->InitFrame();
    }
    EXPECT_EQ(map, RaCRenderMinimap::GetMinimapFrame()) << "the set-up registers the frame";
    // Writes the live icon list as "id/kind/display/name" in list order, so one comparison covers
    // both content and order. AddIcon(10, 20, 8, 4, 5, "trigger") passes x, y, kind, display, id
    // and name, and reads back as "5/8/4/trigger".
    const auto kinds = [map] {
        std::vector<std::string> list;
        for (const RaSMinimapIcon &icon : map->GetIcons())
            list.push_back(std::to_string(icon.id) + "/" + std::to_string(icon.kind) + "/" +
                           std::to_string(icon.display) + "/" + icon.name);
        return list;
    };
    c.pfnRaCGameMinimapFrameAddIcon(10, 20, 8, 4, 5, "trigger");
    EXPECT_EQ(std::vector<std::string>{"5/8/4/trigger"}, kinds());
    EXPECT_EQ(10.0f, map->GetIcons().front().x);
    EXPECT_FALSE(map->IsForcedView());
    c.pfnRaCGameMinimapFrameZoomIn();
    EXPECT_EQ(2, map->GetZoomLevel());
    // A server icon has no name, hence the trailing slash in "6/1/2/". This one, of kind 1, goes
    // ahead of the icon already there, while the kind 3 icon added below ends up behind it, so the
    // list is not simply sorted by kind.
    c.pfnRaCGameMinimapFrameAddServerIcon(1, 2, 1, 2, 6);
    EXPECT_EQ((std::vector<std::string>{"6/1/2/", "5/8/4/trigger"}), kinds());
    EXPECT_TRUE(map->IsForcedView()) << "a server icon shows the whole map";
    // The forced view also takes the zoom back from 2 to 1. The later zoom steps count from there:
    // two steps in give 3, one step out gives 2.
    EXPECT_EQ(1, map->GetZoomLevel());
    c.pfnRaCGameMinimapFrameAddServerIcon(1, 2, 3, 2, 6);
    EXPECT_EQ(1, c.pfnRaCGameMinimapFrameClearIcons(6, 0)) << "the lowest kind of the id";
    EXPECT_EQ((std::vector<std::string>{"5/8/4/trigger", "6/3/2/"}), kinds());
    EXPECT_EQ(0, c.pfnRaCGameMinimapFrameClearIcons(6, 1));
    // The arguments are kind first and then id, the reverse of ClearIcons, which takes the id
    // first. Here 3 and 6 name the icon "6/3/2/".
    c.pfnRaCGameMinimapFrameRemoveIcon(3, 6);
    EXPECT_EQ(std::vector<std::string>{"5/8/4/trigger"}, kinds());
    c.pfnRaCGameMinimapFrameRemoveTriggerIcons();
    EXPECT_TRUE(map->GetIcons().empty());
    c.pfnRaCGameMinimapFrameZoomIn();
    c.pfnRaCGameMinimapFrameZoomIn();
    EXPECT_EQ(3, map->GetZoomLevel());
    c.pfnRaCGameMinimapFrameZoomOut();
    EXPECT_EQ(2, map->GetZoomLevel());
    c.pfnRaCGameMinimapFrameToggleDisplay(0);
    EXPECT_FALSE(map->IsExpanded());
    EXPECT_FALSE(area->IsVisible());
    c.pfnRaCGameMinimapFrameSetSubDisplay(3);
    // The number given to SetSubDisplay is read back as the clock of the panel, the child with
    // control id 0.
    EXPECT_EQ(3, panel->GetClock());
    {
        DebugCapture quiet; // no Map archive
        c.pfnRaCGameMinimapFrameSetField("Field\\Field.jpg", "Field\\Field.pos");
    }
    // The name is kept even though the picture itself could not be loaded.
    EXPECT_EQ("Field\\Field.jpg", map->GetPictureName());
    c.pfnRaCGameMinimapFrameLoadPicture("Field\\Field_3.jpg", 256, 256);
    EXPECT_EQ("Field\\Field_3.jpg", map->GetPictureName());
    // Both addresses are made up and point at nothing. The row may store them, but neither it nor
    // anything called from here to the end of the map's teardown may read through them.
    MRenderer *renderer = reinterpret_cast<MRenderer *>(uintptr_t(0x10));
    VaCSprite *sprite = reinterpret_cast<VaCSprite *>(uintptr_t(0x20));
    c.pfnRaCGameMinimapFrameSetRenderer(renderer, sprite);
    EXPECT_EQ(sprite, map->GetSprite());
    // The icon is shown by hand before the mark row, which must leave it alone, and again before
    // ResetMarkers. Without the second Show, the last check would pass merely because
    // ClearSpecialReward had already hidden the icon.
    reward->Show(true);
    c.pfnRaCGameMinimapFrameMarkSpecialReward();
    EXPECT_TRUE(reward->IsVisible()) << "no reward: left as it is";
    c.pfnRaCGameMinimapFrameClearSpecialReward();
    EXPECT_FALSE(reward->IsVisible());
    reward->Show(true);
    c.pfnRaCGameMinimapFrameResetMarkers();
    EXPECT_FALSE(reward->IsVisible());

    static_cast<MIBase2D *>(map)->Destroy();
    static_cast<MIBase2D *>(map)->Release();
    EXPECT_EQ(nullptr, RaCRenderMinimap::GetMinimapFrame()) << "the frame that went is taken off";
    // With the frame gone the row must again do nothing; a stale registration would lead it into
    // the destroyed map.
    c.pfnRaCGameMinimapFrameZoomIn();
}

// The quest window, its list and the in-play user list with its eight rows are bound to their
// records; the quest process's, the dispatcher's and the in-game control's rows reach their
// operations on the frame the caller found (nothing on a frame of another class), and the item
// tooltip rows the quest window asks reach the description record and the item tooltip.
TEST(RaGameEngineDX9UICalls, TheQuestWindowAndUserListRowsReachTheirOperations)
{
    ExpectBoundOnce("RaCQuestList", &RaCQuestList::s_Class);
    ExpectBoundOnce("RaCGameQuestInfoFrame", &RaCGameQuestInfoFrame::s_Class);
    ExpectBoundOnce("RaCGameEpisodeUserList", &RaCGameEpisodeUserList::s_Class);
    // Each row of the user list has a class record of its own, and name and record are paired by
    // index: ROW_SPECS[i] goes with s_Classes[i].
    for (int i = 0; i < RaCGameUserListControlFrameBody::ROWS; ++i)
        ExpectBoundOnce(RaCGameUserListControlFrameBody::ROW_SPECS[i].name,
                        &RaCGameUserListControlFrameBody::s_Classes[i]);
    EXPECT_EQ(&RaCCustomFrame::s_Class, RaCGameEpisodeUserList::s_Class.base);

    // The quest database is one global object shared by the tests, so Reload runs before the test
    // row goes in and once more at the end.
    g_RaCQuestDB.Reload();
    SbTableWriter quests;
    // The columns have to be added in the order in which LoadRows reads them. Only quest 42 gets a
    // row; quest 43 is put in the list below without one and still counts as an entry.
    quests.AddInt(42).AddCharString("q").AddWordString(u"Cat").AddInt(1).AddWordString(u"a").AddWordString(u"b");
    quests.AddWordString(u"c").AddInt(0).AddInt(0).AddInt(0).EndRow();
    const std::string plain = quests.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_RaCQuestDB.LoadRows(RaCQuestDB::TABLE_QUESTS, bytes, "QUEST_EX.clt"));

    auto *root = new RaCGameFrameRoot;
    auto *quest = AddUINode(root, new RaCGameQuestInfoFrame);
    // The list box through its record: the plug-in keeps the kit's constructors to itself.
    auto *list = AddUINode(quest, static_cast<RaCQuestList *>(RaCQuestList::s_Class.create()));
    auto *users = AddUINode(root, new RaCGameEpisodeUserList);
    AddUINode(users, new RaCGameUserListControlFrameBody(0));
    quest->InitFrame();
    users->InitFrame();
    RaUICALLS &c = g_RaUICalls;

    list->AddQuest(42, 0xFF000000);
    list->AddQuest(43, 0xFF000000);
    // Rows keep the order of adding, so row 0 is quest 42. Clearing the selected quest also takes
    // it out of the list: 43 moves up to index 0 but is not selected in its place, and the
    // selection becomes 0.
    list->SelectRow(0);
    ASSERT_EQ(42, quest->GetSelectedQuest());
    c.pfnRaCGameQuestInfoFrameClearSelectedQuest(users); // another class
    EXPECT_EQ(2, list->GetQuestCount());
    c.pfnRaCGameQuestInfoFrameClearSelectedQuest(quest);
    EXPECT_EQ(1, list->GetQuestCount());
    EXPECT_EQ(43, list->GetQuestAt(0));
    EXPECT_EQ(0, quest->GetSelectedQuest());

    // The HP list in the dispatcher's steps: marks cleared, each entry upserted, the unmarked erased.
    c.pfnRaCGameEpisodeUserListClearMarks(users);
    // After the frame come character id, maximum HP, current HP and grade, as the checks on the
    // first entry show.
    c.pfnRaCGameEpisodeUserListAddUser(users, 21, 100, 50, 3);
    c.pfnRaCGameEpisodeUserListAddUser(users, 22, 90, 10, 1);
    c.pfnRaCGameEpisodeUserListRemove(users);
    ASSERT_EQ(2u, users->GetUsers().size());
    const RaSEpisodeUserInfo &first = users->GetUsers().front();
    EXPECT_EQ(21, first.idChar);
    EXPECT_EQ(100, first.hpMax);
    EXPECT_EQ(50, first.hpCur);
    EXPECT_EQ(3, first.grade);
    // Second round: both marks are cleared and only 22 is added again, so Remove erases 21. The
    // size of 1 also shows that adding a known id updates its entry instead of making a second
    // one.
    c.pfnRaCGameEpisodeUserListClearMarks(users);
    c.pfnRaCGameEpisodeUserListAddUser(users, 22, 90, 10, 1);
    c.pfnRaCGameEpisodeUserListRemove(users);
    ASSERT_EQ(1u, users->GetUsers().size());
    EXPECT_EQ(22, users->GetUsers().front().idChar);
    c.pfnRaCGameEpisodeUserListUpdateUser(users, 22, 1, 1);
    EXPECT_EQ(1, users->GetUsers().front().nStatusType);
    EXPECT_EQ(1, users->GetUsers().front().bStatusActive);
    c.pfnRaCGameEpisodeUserListUpdate(users, 0.25f);
    EXPECT_FLOAT_EQ(0.25f, users->GetClock());
    // Another class: nothing.
    c.pfnRaCGameEpisodeUserListClearMarks(quest);
    c.pfnRaCGameEpisodeUserListRemove(quest);
    c.pfnRaCGameEpisodeUserListUpdate(quest, 1.0f);
    EXPECT_EQ(1u, users->GetUsers().size());
    // Had the quest frame been accepted, the user list's clock would have moved on from 0.25 by
    // the 1.0 passed above.
    EXPECT_FLOAT_EQ(0.25f, users->GetClock());

    RaITEMINFO item;
    item.itemCate = 12;
    item.itemType = 5;
    EXPECT_EQ(RaCItemDescData::GetItemDescKind(&item), UICallRaCItemDescDataGetItemDescKind(&item));
    EXPECT_EQ(0, UICallRaCItemDescDataGetItemDescKind(nullptr));
    UICallRaCItemDescDataSetItemDescData(&item, 3, 14, 16); // no record: nothing
    // Create provides the record behind g_pItemDescData. The same SetItemDescData call that was
    // ignored a moment ago now stores its 3, 14 and 16 there as layout kind, side and context. The
    // pointer returned is the one to hand back to Delete.
    void *made = c.pfnRaCItemDescDataCreate();
    UICallRaCItemDescDataSetItemDescData(&item, 3, 14, 16);
    EXPECT_EQ(3, g_pItemDescData->m_nLayoutKind);
    EXPECT_EQ(14, g_pItemDescData->m_nSide);
    EXPECT_EQ(16, g_pItemDescData->m_nContext);
    c.pfnRaCItemDescDataDelete(made);
    UICallRaCGameItemDescFrameShowItemDesc(quest, &item, 0, 0.0f); // another class: nothing
    // The minimap's reward icon names its reward in the item tooltip.
    auto *tip = AddUINode(root, new RaCGameItemDescFrame);
    UICallRaCGameItemDescFrameShowNamedDesc(tip, "Reward", "Faster", 6, 3);
    EXPECT_STREQ("Reward", tip->GetName());
    EXPECT_STREQ("Faster", tip->GetDesc());
    UICallRaCGameItemDescFrameShowNamedDesc(quest, "Other", "Other", 6, 3); // another class: nothing
    EXPECT_STREQ("Reward", tip->GetName());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    g_RaCQuestDB.Reload();
}

// Covers two rows that differ in the frame they expect: the title row wants the nickname body
// itself, the weapon row wants the status window and looks for the skill body inside it. The title
// list is filled from two sources, the names loaded into the avatar info and the owned bits in the
// UI manager's slot.
TEST(RaGameEngineDX9UICalls, TheStatusTabRowsRefreshTheTitlesAndSelectTheSkillTab)
{
    // Neither manager is passed to a frame, yet the title list draws on both. They have to outlive
    // the frames, which are destroyed at the end of the test before these locals go out of scope.
    RaCUIMgr manager;
    RaCAvatarInfoMgr info;
    SbTableWriter titles;
    titles.AddInt(5).AddWordString(u"Star").AddWordString(u"").AddWordString(u"").AddInt(0).EndRow();
    const std::string plain = titles.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, info.LoadRows(RaCAvatarInfoMgr::TABLE_TITLE, bytes,
                               RaCAvatarInfoMgr::GetFileName(RaCAvatarInfoMgr::TABLE_TITLE)));
    RaMYTITLEINFO record = {};
    // Bit n of the first word stands for title n: 1u << 5 is 0x20 and marks title 5, the "Star"
    // row loaded above, as owned.
    record.owned[0] = 1u << 5;
    // The slot is given the address of this local record, so the record must stay alive while the
    // rows are in use.
    manager.SetUIObjectSlot(8, 5, &record);

    auto *root = new RaCGameFrameRoot;
    auto *window = AddUINode(root, new RaCGameAvatarStatusFrame);
    auto *nickname = AddUINode(window, new RaCGameAvatarStatusNicknameFrame);
    auto *list = AddUINode(nickname, new RaCNicknameList);
    auto *skills = AddUINode(window, new RaCGameAvatarStatusSkillFrame);
    // A second status window with no bodies at all. It shows that the weapon row searches the
    // window it was given and does not fall back on a skill body elsewhere under the same root.
    auto *bare = AddUINode(root, new RaCGameAvatarStatusFrame);
    window->InitFrame();
    bare->InitFrame();
    RaUICALLS &c = g_RaUICalls;

    // The title process hands over the body it got from the window.
    c.pfnRaCGameAvatarStatusNicknameFrameRefresh(window);
    EXPECT_TRUE(list->GetEntries().empty()) << "another class";
    c.pfnRaCGameAvatarStatusNicknameFrameRefresh(nickname);
    ASSERT_EQ(1u, list->GetEntries().size());
    EXPECT_STREQ("Star", list->GetEntries()[0].name);

    // The dispatcher hands over the status window; its skill body selects the weapon's tab.
    c.pfnRaCGameAvatarStatusSkillFrameSetWeaponType(window, 3);
    EXPECT_EQ(3, skills->GetWeapon());
    c.pfnRaCGameAvatarStatusSkillFrameSetWeaponType(skills, 2);
    EXPECT_EQ(3, skills->GetWeapon()) << "not the status window";
    c.pfnRaCGameAvatarStatusSkillFrameSetWeaponType(bare, 2);
    EXPECT_EQ(3, skills->GetWeapon()) << "a window without the skill body";

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The menu rows take no frame, so they reach the menu only while the switcher publishes the root.
// The test first calls them without it, then runs a table of rows against the menu, and finally
// calls rows whose target windows are absent. The clock is faked throughout and restored at the
// end.
TEST(RaGameEngineDX9UICalls, TheMainMenuRowsReachTheMenuFoundByItsClassId)
{
    ExpectBoundOnce("RaCGameMainMenuFrame", &RaCGameMainMenuFrame::s_Class);
    PlatformUseFakeClock(true);
    auto *root = new RaCGameFrameRoot;
    auto *menu = AddUINode(root, new RaCGameMainMenuFrame);
    // Skill slots 1 to 9, whose positions the cool-time element takes.
    for (int k = 1; k < RaCGameMainMenuFrame::SLOTS; ++k)
        RaOpaqueNode(AddUINode(menu, new RaCRenderStatic))
            ->SetControlID(RaCFrameCommon::AddToHexId(RaCGameMainMenuFrame::ID_FIRST_SKILL_SLOT, k));
    menu->InitFrame();
    RaMainMenuTestControl control;
    // Control and root point at each other from here on. Both links are set back to null before
    // the root is destroyed, so neither is left with a dead pointer.
    root->SetControl(&control);
    control.SetRoot(root);
    RaUICALLS &c = g_RaUICalls;
    ASSERT_NE(nullptr, c.pfnRaCGameMainMenuFrameRedraw);
    // Lets time pass without waiting; it runs before each SelectMenu call.
    auto later = [] { PlatformAdvanceFakeClock(600'000'000ull); };

    // Without the menu nothing happens and 0 is answered.
    c.pfnRaCGameMainMenuFrameSetWeaponType(3);
    EXPECT_EQ(0, c.pfnRaCGameMainMenuFrameGetSkillPage());
    later();
    c.pfnRaCGameMainMenuFrameSelectMenu(8, 0);
    EXPECT_EQ(0, c.pfnRaCGameMainMenuFrameGetOpenMenu());
    // The row's 0 could merely be its answer for a menu it did not find, so the menu itself is
    // asked as well.
    EXPECT_EQ(0, menu->GetOpenMenu());

    RaPublishedModeSwitcher switcher = RaPublishModeSwitcher(root);
    // The page load through the screen holder gives the cool-time element its slots once; the bar
    // stays shown.
    control.InitResizeFrame();
    // The element is looked up by its id among the control's resize frames. The table's lambdas
    // use this pointer, so it must not be touched after DestroyResizeFrame.
    auto *coolTime = dynamic_cast<RaCSkillCoolTimeFrame *>(control.FindResizeFrame(RaCSkillCoolTimeFrame::ID));
    ASSERT_NE(nullptr, coolTime);
    // One position for each slot node added above, k from 1 to SLOTS - 1.
    EXPECT_EQ(9u, coolTime->GetSlotPositions().size());
    EXPECT_EQ(1, menu->IsQuickBarShown());

    // One row call with the check that it arrived. The entries share one menu and run in order, so
    // they cannot be moved freely: Redraw expects the lock and weapon type set by earlier entries,
    // Refresh must find the lock at 1 to prove that it clears it, and the shop entry needs menu 8
    // still open.
    struct Case
    {
        const char *row;
        std::function<void()> call;
        std::function<bool()> reached;
    } cases[] = {
        {"SetWeaponType", [&] { c.pfnRaCGameMainMenuFrameSetWeaponType(3); },
         [&] { return menu->GetSkillWeaponType() == 3 && c.pfnRaCGameMainMenuFrameGetSkillPage() == 3; }},
        {"SetPendingValue", [&] { c.pfnRaCGameMainMenuFrameSetPendingValue(5); },
         [&] { return menu->GetMarkedSkillSlot() == 5; }},
        {"SelectMenu",
         [&] {
             later();
             c.pfnRaCGameMainMenuFrameSelectMenu(8, 0);
         },
         [&] { return menu->GetOpenMenu() == 8 && c.pfnRaCGameMainMenuFrameGetOpenMenu() == 8; }},
        {"SetLock", [&] { c.pfnRaCGameMainMenuFrameSetLock(1); }, [&] { return menu->GetMenuLock() == 1; }},
        // The bar drawn again as it stands: the lock and the skill page stay.
        {"Redraw", [&] { c.pfnRaCGameMainMenuFrameRedraw(); },
         [&] { return menu->GetMenuLock() == 1 && menu->GetSkillWeaponType() == 3; }},
        {"Refresh", [&] { c.pfnRaCGameMainMenuFrameRefresh(); }, [&] { return menu->GetMenuLock() == 0; }},
        {"ToggleSkillSlots", [&] { c.pfnRaCGameMainMenuFrameToggleSkillSlots(); },
         [&] { return menu->IsQuickBarShown() == 0 && !coolTime->IsVisible(); }},
        {"OnGlintShopClosed (entry 1 only)", [&] { c.pfnRaCGameMainMenuFrameOnGlintShopClosed(); },
         [&] { return menu->GetOpenMenu() == 8; }},
        {"StartSkillCoolTime", [&] { c.pfnRaCGameMainMenuFrameStartSkillCoolTime(2.5f); },
         [&] { return coolTime->IsActive() && coolTime->GetTotal() == 2.5f; }},
        {"PlaceCoolTimeSlots", [&] { c.pfnRaCGameMainMenuFramePlaceCoolTimeSlots(); },
         [&] { return coolTime->GetSlotPositions().size() == 18u; }},
    };
    // The last entry shows that placing the slots adds to the list and does not replace it: 9
    // positions from InitResizeFrame and 9 more make 18.
    for (const Case &row : cases)
    {
        row.call();
        EXPECT_TRUE(row.reached()) << row.row;
    }
    // The windows' rows act on buttons and windows this page does not hold: filled, and harmless.
    c.pfnRaCGameMainMenuFrameShowInvenFrame(1);
    c.pfnRaCGameMainMenuFrameShowClubFrame(1);
    c.pfnRaCGameMainMenuFrameShowPhoneFrame(1);
    c.pfnRaCGameMainMenuFrameCloseInventory();
    EXPECT_EQ(8, menu->GetOpenMenu()) << "the current entry is not changed";
    switcher.reset();

    control.DestroyResizeFrame();
    root->SetControl(nullptr);
    control.SetRoot(nullptr);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    PlatformUseFakeClock(false);
}

// The character context menu's and information popup's rows and the game calls that reach another
// player's avatar: 231 opens the menu at the pointer for its object, 343 with the enter notice fills
// the popup and with another message closes it, and Esc on the shown popup asks the server.
TEST(RaGameEngineDX9UICalls, TheCharacterMenuAndPopupRowsReachTheirFrames)
{
    ExpectBoundOnce("RaCGameCharContextMenu", &RaCGameCharContextMenu::s_Class);
    ExpectBoundOnce("RaCCharInfoPopupFrame", &RaCCharInfoPopupFrame::s_Class);
    DebugCapture log;
    RaCharInfoRowsEngine engine;
    RaCSvrRequestSender sender;
    RaCObjectFactory factory;
    // Type 29 gives an object that casts to RaCAvatar. Type 33 serves as the counterexample, for
    // which the avatar calls must answer null.
    QxIObject *avatarObject = factory.NewObject(29);
    QxIObject *monsterObject = factory.NewObject(33);
    ASSERT_NE(nullptr, avatarObject);
    ASSERT_NE(nullptr, monsterObject);
    const int avatarId = engine.Add(avatarObject);
    engine.Add(monsterObject);
    auto *avatar = dynamic_cast<RaCAvatar *>(avatarObject);
    ASSERT_NE(nullptr, avatar);

    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetAvatarDispInfo);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetCharacterServerID);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetAvatarInventory);
    // The addresses are compared, not the contents: the display info and inventory calls hand out
    // the avatar's own members and not copies.
    EXPECT_EQ(&avatar->GetAvatarDispInfo(), g_RaGameCalls.pfnGetAvatarDispInfo(avatarObject));
    EXPECT_EQ(&avatar->GetInventory(), g_RaGameCalls.pfnGetAvatarInventory(avatarObject));
    EXPECT_EQ(avatar->GetServerID(), g_RaGameCalls.pfnGetCharacterServerID(avatarObject));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetAvatarDispInfo(monsterObject));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetAvatarInventory(monsterObject));
    RaCObject plain;
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCharacterServerID(&plain));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetAvatarDispInfo(&plain));

    // The frames hang on the control's own root, so unlike the tests above this one does not
    // destroy a root itself.
    PagedGameControl control;
    RaCFrameRoot *root = control.GetFrameRoot();
    auto *menu = AddUINode(root, new RaCGameCharContextMenu);
    menu->InitFrame();
    // Menu and popup are hidden after their set-up, so that finding them visible later proves the
    // message opened them.
    RaOpaqueNode(menu)->Show(false);
    auto *popup = AddUINode(root, new RaCCharInfoPopupFrame);
    popup->InitFrame();
    RaOpaqueNode(popup)->Show(false);

    control.MessageProc(-3, 2, 140, 90, 0); // the pointer moved
    // Message 231 brings only the object's id. The menu's position comes from the pointer move
    // just before it, so the two calls cannot be swapped.
    control.MessageProc(-7, 231, avatarId, 0, 0);
    EXPECT_TRUE(RaOpaqueNode(menu)->IsVisible());
    POINT at = {};
    RaOpaqueNode(menu)->GetPosition(&at);
    EXPECT_EQ(140, at.x);
    EXPECT_EQ(90, at.y);
    EXPECT_EQ(avatarId, menu->GetTargetObject());

    popup->Open(avatarId);
    // The request is noted as its id followed by its body, and nothing after the comma means an
    // empty body. Comparing the whole list also proves that Open sent just this one request.
    EXPECT_EQ((std::vector<std::string>{"Request(31195,)"}), engine.m_Requests);
    engine.m_Requests.clear();
    SbReceived<RaCSvrEvent_MSG_GAME_ENTER_OTHER_CHAR_INFO_NTF> enter;
    // Both notices travel as message 343 with the event's address in value1; the kind of event
    // decides whether the popup is filled or closed.
    control.MessageProc(-7, 343, 0, reinterpret_cast<DWORD_PTR>(enter.Get()), 0);
    EXPECT_TRUE(RaOpaqueNode(popup)->IsVisible());

    // Esc asks the server to close it; the popup stays until its answer.
    control.OnEscapeKey();
    EXPECT_EQ((std::vector<std::string>{"Request(31196,)"}), engine.m_Requests);
    EXPECT_TRUE(RaOpaqueNode(popup)->IsVisible());
    // The engine's record is emptied here so that the search for message 251 below sees only what
    // closing the popup caused.
    engine.m_Messages.clear();
    SbReceived<RaCSvrEvent_MSG_GAME_LEAVE_OTHER_CHAR_INFO_NTF> leave;
    control.MessageProc(-7, 343, 0, reinterpret_cast<DWORD_PTR>(leave.Get()), 0);
    EXPECT_FALSE(RaOpaqueNode(popup)->IsVisible());
    bool unloadPosted = false;
    for (const RaMsgCall &m : engine.m_Messages)
        unloadPosted = unloadPosted || (m.how == 'P' && m.msg == 251);
    EXPECT_TRUE(unloadPosted);
    SetGameDetail(7, 0);
}
