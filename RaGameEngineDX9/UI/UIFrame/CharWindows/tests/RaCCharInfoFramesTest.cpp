// The character context menu and the character information popup on a page of the tests: other
// players' avatars as engine objects whose name, server id, display record and inventory the test
// answers through the game calls, a monster that is no avatar, a school table written with the
// table writer, the zone type through the game details, requests as bytes through the recording
// engine, the rows recorded with the screen calls and the counting icon table.
#include "RaCCharInfoPopupFrame.h"
#include "RaCGameCharContextMenu.h"

#include "RaCommerceHarness.h"
#include "RaAVATARINFO.h"
#include "RaCEnvDB.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCItemInventory.h"
#include "RaCObject.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "SbTableWriter.h"
#include "TestSupport/SbNamedTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Menu = RaCGameCharContextMenu;
using Popup = RaCCharInfoPopupFrame;

// Another player's character as the game calls answer it.
struct Character
{
    // The engine object that stands for the character. Find compares this pointer, so the game
    // calls recognise a character by its object and not by its name or id.
    QxIObject *object = nullptr;
    std::string name;
    int serverId = 0;
    RaAVATARINFO info = {};
    RaCItemInventory inventory;
    // The records the inventory's slot list points at. They sit in the same struct, so a Character
    // must stay at its address once AddCharacter has set those pointers.
    RaITEMINFO worn[RA_EQUIP_SLOT_COUNT] = {};
};
// The characters the game calls can see. It is a global because the lambdas put into the call
// table capture nothing and so cannot reach the fixture. Taking an entry out makes the character
// vanish for the game calls while m_Kept still owns it.
std::vector<Character *> g_Characters;

// Null for an object that is no character, such as the monster; each game call turns that into its
// own null or 0.
Character *Find(QxIObject *object)
{
    for (Character *c : g_Characters)
        if (c->object == object)
            return c;
    return nullptr;
}

// The index has to be the Menu::Entry value: the constructor names button i from this list, and
// Click picks its button by the entry.
const char *const ENTRY_NAMES[] = {"char_context_menu_exchange",   "char_context_menu_add_friend",
                                   "char_context_menu_phone_call", "char_context_menu_namecard",
                                   "char_context_menu_charinfo",   "char_context_menu_cancel"};
const char *const TEXT_NAMES[] = {"charinfo_text_nickname", "charinfo_text_name", "charinfo_text_school",
                                  "charinfo_text_club", "charinfo_text_power"};

// The lines that the popup's enter and leave requests leave in the record. No server answers them,
// so a test plays the answer by calling OnEnterInfo or OnLeaveInfo itself.
const std::string ENTER = "Request(31195,)";
const std::string LEAVE = "Request(31196,)";
// The post expected when the popup has no further use for its page: after a target that is no
// avatar, after a character gone before the answer, and after the leave notice.
const std::string UNLOAD = "Post(-7, -7, 251, 0, 0, 0)";

// Compares whole lines and ignores their place; where the order matters the tests use InOrder.
bool Has(const Lines &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives every test a hidden menu with its entry buttons, one avatar (Bob, server id 77) and one
// monster in zone 1. The popup is not part of the set-up: a test that needs it calls AddPopup,
// which can leave controls out. A typical test calls Take to drop the lines so far, performs one
// step and then checks the lines of that step.
class RaCharInfoTest : public ::testing::Test
{
  protected:
    RaCharInfoTest()
    {
        m_Harness.m_pEngine = &m_Engine;
        // The call table is global, so it is saved before the entries below replace part of it;
        // the destructor puts it back for the tests that follow.
        m_Saved = g_RaGameCalls;
        g_Characters.clear();
        g_RaGameCalls.pfnGetAvatarDispInfo = [](QxIObject *o) -> const RaAVATARINFO * {
            Character *c = Find(o);
            return c ? &c->info : nullptr;
        };
        g_RaGameCalls.pfnGetCharacterName = [](QxIObject *o) -> const char * {
            Character *c = Find(o);
            return c ? c->name.c_str() : nullptr;
        };
        g_RaGameCalls.pfnGetCharacterServerID = [](QxIObject *o) {
            Character *c = Find(o);
            return c ? c->serverId : 0;
        };
        g_RaGameCalls.pfnGetAvatarInventory = [](QxIObject *o) -> RaCItemInventory * {
            Character *c = Find(o);
            return c ? &c->inventory : nullptr;
        };
        // The screen size that the menu's edge limits and the popup's centre are worked out from.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Engine.SetIIconTexDB(&m_Icons);
        // The school table is global too, so it is finished before the one row is loaded and again
        // in the destructor.
        g_RaCEnvDB.Finish();
        SbTableWriter schools;
        // Id 3 is the school AddCharacter gives; the id 9 used later has no row.
        schools.AddInt(3).AddCharString("west").AddWordString(u"West High").EndRow();
        const std::string plain = schools.GetPlain();
        DecryptManager rows;
        EXPECT_EQ(1, rows.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        EXPECT_EQ(1, g_RaCEnvDB.LoadRows(RaCEnvDB::TABLE_SCHOOL, rows, "SCHOOL.clt"));

        MIBase2D *root = static_cast<MIBase2D *>(m_Harness.m_Page.GetRoot());
        m_pMenu = RaTestAddChild(root, new Menu, 0, 120, 160);
        for (int i = 0; i < Menu::ENTRY_COUNT; ++i)
        {
            // The buttons stand 25 apart: the last, i = 5, begins at 5 + 125 = 130 and ends at
            // 150, inside the menu's height of 160.
            m_pEntries[i] = RaTestAddChild(static_cast<MIBase2D *>(m_pMenu), new MButton, 0, 100, 20, 10, 5 + 25 * i);
            // Every button is made with id 0, so its name is what tells it from the others, and
            // the names are in place before InitFrame runs.
            m_pEntries[i]->SetName(ENTRY_NAMES[i]);
        }
        m_pMenu->InitFrame();
        static_cast<MIBase2D *>(m_pMenu)->Show(false);

        m_Bob = AddCharacter("Bob", 77);
        // An engine object without a Character, so the lookups of name, server id, display record
        // and inventory all come back empty.
        m_Monster = m_Engine.Add(new RaCObject);
        // Game detail 10 holds the zone type; a test that wants another zone sets it before
        // SetTarget.
        SetGameDetail(10, 1);
        Take();
    }
    ~RaCharInfoTest() override
    {
        // Details 7 and 10 outlive the fixture and are changed by the tests, so both go back to 0.
        SetGameDetail(7, 0);
        SetGameDetail(10, 0);
        g_RaCEnvDB.Finish();
        // The frames go while the icon table and the replaced game calls are still in place,
        // because the popup gives its icon references back when it is destroyed.
        m_Harness.m_Page.GetRoot()->DestroyChildren();
        m_Engine.SetIIconTexDB(nullptr);
        g_RaGameCalls = m_Saved;
        g_Characters.clear();
    }

    // An avatar of another player: its object id.
    int AddCharacter(const char *name, int serverId)
    {
        auto character = std::make_unique<Character>();
        character->object = new RaCObject;
        character->name = name;
        character->serverId = serverId;
        character->info.nSchoolID = 3;
        character->info.nGrade = 2;
        character->info.nLevel = 41;
        // snprintf ends the text inside the field; the test of a field without an end overwrites
        // it afterwards.
        std::snprintf(character->info.szTitle, sizeof(character->info.szTitle), "%s", "Ace");
        std::snprintf(character->info.szGuildName, sizeof(character->info.szGuildName), "%s", "Owls");
        // Equipment slot list entry i holds part mask 1 << i: item type 100 + i.
        for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
        {
            // Category 2 is the one Refs looks up, and it tells a filled slot from an empty one,
            // whose category is 0. The types differ from entry to entry, so an item found in a
            // popup slot shows which equipment entry it came from.
            character->worn[i].itemCate = 2;
            character->worn[i].itemType = 100 + i;
            character->worn[i].itemSN = 500 + i;
            character->inventory.GetEquipSlotList()[i].pItemInfo = &character->worn[i];
        }
        g_Characters.push_back(character.get());
        // Moving the pointer leaves the Character itself where it is, so the raw pointer in
        // g_Characters and those in the slot list stay good.
        m_Kept.push_back(std::move(character));
        return m_Engine.Add(g_Characters.back()->object);
    }
    Character *Of(int objectId)
    {
        // Reads the id from the object, so the object must still exist; the answer is null once
        // the character is off the list.
        for (Character *c : g_Characters)
            if (c->object->GetID() == objectId)
                return c;
        return nullptr;
    }

    // The popup of the Charinfo page with its controls; a name in without is left out.
    Popup *AddPopup(const std::vector<std::string> &without = {})
    {
        const auto wanted = [&](const std::string &name) {
            return std::find(without.begin(), without.end(), name) == without.end();
        };
        MIBase2D *root = static_cast<MIBase2D *>(m_Harness.m_Page.GetRoot());
        m_pPopup = RaTestAddChild(root, new Popup, 0, 401, 301);
        MIBase2D *popup = m_pPopup;
        if (wanted("destroyer"))
        {
            m_pClose = RaTestAddChild(popup, new MButton, 0, 20, 20, 370, 5);
            m_pClose->SetName("destroyer");
        }
        for (const char *name : TEXT_NAMES)
            if (wanted(name))
                RaTestAddChild(popup, new MEditBox, 0, 120, 20, 10, 40)->SetName(name);
        if (wanted("char_school_year"))
        {
            m_pYear = RaTestAddChild(popup, new MStatic, 0, 40, 40, 300, 40);
            m_pYear->SetName("char_school_year");
            // Gives the static a picture of the tests, whose frame number the tests read back as
            // the school year shown.
            m_Pictures.Bind(m_pPopup, m_pYear);
        }
        for (int i = 0; i < Popup::SLOT_COUNT; ++i)
        {
            char name[32];
            // The names count from 01 while GetSlot and GetEquip count from 0:
            // charinfo_character_slot_03 is slot 2. A name takes 26 characters and its end, which
            // fits the 32.
            std::snprintf(name, sizeof(name), "charinfo_character_slot_%02d", i + 1);
            if (wanted(name))
                RaTestAddChild(popup, new RaCRenderStatic, 0, 32, 32, 10 + 36 * i, 200)->SetName(name);
        }
        m_pPopup->InitFrame();
        m_pPopup->ResetFrame();
        // Hidden again after the set-up, because the tests check that the popup shows only at the
        // enter notice.
        popup->Show(false);
        Take();
        return m_pPopup;
    }
    std::string Text(Popup::Text text)
    {
        MEditBox *box = m_pPopup->GetText(text);
        // "(none)" tells a box that is not there from one that is there and empty.
        return box ? RaTestText(box) : "(none)";
    }
    void Click(Menu::Entry entry)
    {
        // Goes straight to the menu's handler, past the button, so a disabled entry would act as
        // well; the enabled states are checked on their own.
        m_pMenu->OnNotify(m_pEntries[entry], 0x10000);
    }
    Lines Take()
    {
        return m_Harness.TakeAll();
    }
    // The references the icon table holds on a belonging's icon.
    int Refs(int itemType)
    {
        // The key is category, type and two zeros; an icon the table has no entry for counts as 0
        // references.
        const auto found = m_Icons.refs.find({2, itemType, 0, 0});
        return found == m_Icons.refs.end() ? 0 : found->second;
    }
    bool Shown(MObject *frame)
    {
        return RaTestNode(frame)->IsVisible();
    }

    RaCommerceHarness m_Harness;
    RaRequestEngine m_Engine; // made after the harness's: the one the game reaches
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCountingIconDB m_Icons;
    RaTestPictureFixture m_Pictures;
    RaGAMECALLS m_Saved = {};
    // Text 9004 filled with the name Bob reads "T9004/1:Bob", so an expected string shows both
    // which text was chosen and what went into it.
    SbNamedTexts m_Texts{{9001, 1}, {9002, 1}, {9003, 1}, {9004, 1}, {9005, 1}, {9006, 1}, {9007, 1}, {9008, 1}};
    // Owns the characters until the fixture goes, also one that a test has taken out of
    // g_Characters.
    std::vector<std::unique_ptr<Character>> m_Kept;

    Menu *m_pMenu = nullptr;
    MButton *m_pEntries[Menu::ENTRY_COUNT] = {};
    Popup *m_pPopup = nullptr;
    MButton *m_pClose = nullptr;
    MStatic *m_pYear = nullptr;
    // Engine object ids, the kind SetTarget, ShowAt and Open take; Bob's server id is the separate
    // 77.
    int m_Bob = 0;
    int m_Monster = 0;
};

// The friend answer changes two texts and enables one of add friend and phone call, while of the
// zones tried only 3 disables the exchange. All rows run on the same menu, so each also shows that
// the state of the row before is undone: the exchange refused in zone 3 is enabled again in zone
// 4.
TEST_F(RaCharInfoTest, TheTargetSetsTheEntriesTextsAndStatesByFriendAndZone)
{
    const struct
    {
        const char *what;
        bool avatar;
        int isFriend;
        int zone;
        const char *addFriend;
        const char *phoneCall;
        bool addEnabled, phoneEnabled, exchangeEnabled;
    } rows[] = {
        {"friend", true, 1, 1, "T9004/1:Bob", "T9005/1:Bob", false, true, true},
        {"stranger", true, 0, 2, "T9006/1:Bob", "T9007/1:Bob", true, false, true},
        {"zone 3 refuses trade", true, 0, 3, "T9006/1:Bob", "T9007/1:Bob", true, false, false},
        {"friend in zone 4", true, 1, 4, "T9004/1:Bob", "T9005/1:Bob", false, true, true},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.what);
        // Answer and zone are set first, because SetTarget reads them; it asks the phone book by
        // server id, as the recorded call with 77 shows.
        m_Harness.m_Calls.Answer("RaCPhoneBook::IsFriend", row.isFriend);
        SetGameDetail(10, row.zone);
        m_pMenu->SetTarget(m_Bob);
        EXPECT_EQ(m_Bob, m_pMenu->GetTargetObject());
        EXPECT_EQ(77, m_pMenu->GetTargetServerId());
        EXPECT_EQ("Bob", m_pMenu->GetTargetName());
        EXPECT_TRUE(Has(Take(), "RaCPhoneBook::IsFriend(77)"));
        EXPECT_EQ("T9001/1:Bob", m_pMenu->GetEntryText(Menu::ENTRY_EXCHANGE));
        EXPECT_EQ("T9002/1:Bob", m_pMenu->GetEntryText(Menu::ENTRY_NAMECARD));
        EXPECT_EQ("T9008/1:Bob", m_pMenu->GetEntryText(Menu::ENTRY_CHARINFO));
        EXPECT_EQ("T9003/1:Bob", m_pMenu->GetEntryText(Menu::ENTRY_CANCEL));
        EXPECT_EQ(row.addFriend, m_pMenu->GetEntryText(Menu::ENTRY_ADD_FRIEND));
        EXPECT_EQ(row.phoneCall, m_pMenu->GetEntryText(Menu::ENTRY_PHONE_CALL));
        EXPECT_EQ(row.addEnabled, RaTestNode(m_pEntries[Menu::ENTRY_ADD_FRIEND])->IsEnabled());
        EXPECT_EQ(row.phoneEnabled, RaTestNode(m_pEntries[Menu::ENTRY_PHONE_CALL])->IsEnabled());
        EXPECT_EQ(row.exchangeEnabled, RaTestNode(m_pEntries[Menu::ENTRY_EXCHANGE])->IsEnabled());
        EXPECT_TRUE(RaTestNode(m_pEntries[Menu::ENTRY_CHARINFO])->IsEnabled()) << "as the page gives it";
    }

    // A monster, an id without an object: no target and no texts.
    for (int id : {m_Monster, 9999})
    {
        Menu *menu = RaTestAddChild(static_cast<MIBase2D *>(m_Harness.m_Page.GetRoot()), new Menu, 0, 100, 100);
        MButton *exchange = RaTestAddChild(static_cast<MIBase2D *>(menu), new MButton, 0, 90, 20);
        exchange->SetName("char_context_menu_exchange");
        menu->InitFrame();
        // Bob comes first, so that the zeros below show an old target being cleared. The texts are
        // checked on the second menu, which never had a target and so has none left over.
        menu->SetTarget(m_Bob);
        menu->SetTarget(id);
        EXPECT_EQ(0, menu->GetTargetObject()) << id;
        EXPECT_EQ(0, menu->GetTargetServerId()) << id;
        Menu *fresh = RaTestAddChild(static_cast<MIBase2D *>(m_Harness.m_Page.GetRoot()), new Menu, 0, 100, 100);
        MButton *cancel = RaTestAddChild(static_cast<MIBase2D *>(fresh), new MButton, 0, 90, 20);
        cancel->SetName("char_context_menu_cancel");
        fresh->InitFrame();
        fresh->SetTarget(id);
        EXPECT_EQ("", fresh->GetEntryText(Menu::ENTRY_CANCEL)) << id;
    }
}

TEST_F(RaCharInfoTest, TheMenuOpensAtThePointAndItsTooltipsStandBesideTheEntry)
{
    EXPECT_EQ(110, m_pMenu->GetOrder());
    EXPECT_EQ(RaCFrameCommon::HIT_CHILDREN_ONLY, m_pMenu->GetHitMode());
    EXPECT_EQ(18, m_pMenu->GetGroup());
    // At the point; near an edge of the 1024 x 768 screen the 120 x 160 menu moves back inside it.
    const struct
    {
        int x, y, wantX, wantY;
    } points[] = {
        {900, 600, 900, 600}, {1000, 700, 904, 608}, {904, 760, 904, 608}, {-20, -5, 0, 0}, {300, 210, 300, 210}};
    for (const auto &point : points)
    {
        // The limits are 1024 - 120 = 904 and 768 - 160 = 608. (1000, 700) is past both and
        // becomes (904, 608), while (904, 760) already stands at the x limit and moves only in y.
        m_pMenu->ShowAt(m_Bob, point.x, point.y);
        EXPECT_EQ(point.wantX, RaTestPositionOf(m_pMenu).x) << point.x << ", " << point.y;
        EXPECT_EQ(point.wantY, RaTestPositionOf(m_pMenu).y) << point.x << ", " << point.y;
    }
    EXPECT_TRUE(Shown(m_pMenu));
    // A screen of no known size leaves the point as it is.
    m_Options.SetGameConfig(RAGAMECFG_WIDTH, 0);
    m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 0);
    // The same point that the known screen size moved to (904, 608).
    m_pMenu->ShowAt(m_Bob, 1000, 700);
    EXPECT_EQ(1000, RaTestPositionOf(m_pMenu).x);
    EXPECT_EQ(700, RaTestPositionOf(m_pMenu).y);
    EXPECT_EQ(m_Bob, m_pMenu->GetTargetObject());
    RaSToolTipRequest request;
    m_pMenu->PrepareToolTip(m_pEntries[Menu::ENTRY_NAMECARD], &request);
    EXPECT_EQ(6, request.nPlacement);
    EXPECT_EQ(static_cast<MIBase2D *>(m_pEntries[Menu::ENTRY_NAMECARD]), request.pAnchor);
}

TEST_F(RaCharInfoTest, EachEntryActsOnTheTargetAndHidesTheMenu)
{
    m_Harness.m_Page.AddFrame("RaCGamePhoneFrame");
    const std::string alarmFriend = "RaCAlmMsgMgr::ShowAlmMsg(3, 0, \"\", \"T9006/1:Bob\", 1, 2300)";
    const std::string alarmPhone = "RaCAlmMsgMgr::ShowAlmMsg(3, 3, \"\", \"T9005/1:Bob\", 1, 2300)";
    const std::string alarmTrade = "RaCAlmMsgMgr::ShowAlmMsg(3, 0, \"\", \"T9001/1:Bob\", 1, 2300)";
    // The server id 77 is 0x4D, sent as four bytes with the lowest first.
    const std::string propose = "Request(30504, 4D 00 00 00)";
    // The trade names its target by the engine's object id, unlike the friend proposal, which
    // carries the server id.
    const std::string trade = "Send(-7, -7, 230, " + std::to_string(m_Bob) + ", 1, 0)";
    const struct
    {
        const char *what;
        Menu::Entry entry;
        // What the phone book answers for the target: the index CallFriend is to get, or -1 for no
        // friend.
        int friendIndex;
        Lines want;
        Lines never;
    } rows[] = {
        {"add friend", Menu::ENTRY_ADD_FRIEND, 0, {alarmFriend, propose}, {}},
        {"phone call",
         Menu::ENTRY_PHONE_CALL,
         2,
         {alarmPhone, "RaCGamePhoneFrame::CallFriend(RaCGamePhoneFrame, 2)"},
         {}},
        {"phone call to no friend", Menu::ENTRY_PHONE_CALL, -1, {}, {alarmPhone}},
        {"exchange", Menu::ENTRY_EXCHANGE, 0, {alarmTrade, trade}, {}},
        {"name card", Menu::ENTRY_NAMECARD, 0, {}, {alarmTrade, alarmFriend, propose, trade}},
        {"cancel", Menu::ENTRY_CANCEL, 0, {}, {alarmTrade, alarmFriend, propose, trade}},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.what);
        m_Harness.m_Calls.Answer("RaCPhoneBook::FindFriendIndex", row.friendIndex);
        // Opened again for each row, because the click of the row before hid the menu and cleared
        // its target.
        m_pMenu->ShowAt(m_Bob, 10, 10);
        Take();
        Click(row.entry);
        const Lines got = Take();
        // The wanted lines must come in this order, the alarm before the request or call it
        // announces; other lines may stand between them.
        EXPECT_TRUE(InOrder(got, row.want));
        for (const std::string &line : row.never)
            EXPECT_FALSE(Has(got, line)) << line;
        if (row.friendIndex < 0)
        {
            EXPECT_FALSE(Has(got, "RaCGamePhoneFrame::CallFriend(RaCGamePhoneFrame, -1)"));
        }
        // This holds for every row, also for the phone call to no friend, which raises no alarm.
        // Only a menu without a target, tried below, stays open.
        EXPECT_FALSE(Shown(m_pMenu));
        EXPECT_EQ(0, m_pMenu->GetTargetObject());
        EXPECT_EQ(0, m_pMenu->GetTargetServerId());
    }

    // The target gone (a monster clicked): every entry but cancel does nothing and the menu stays.
    for (Menu::Entry entry : {Menu::ENTRY_ADD_FRIEND, Menu::ENTRY_PHONE_CALL, Menu::ENTRY_EXCHANGE,
                              Menu::ENTRY_CHARINFO, Menu::ENTRY_NAMECARD})
    {
        m_pMenu->ShowAt(m_Monster, 10, 10);
        Take();
        Click(entry);
        const Lines got = Take();
        // Looks for the bare name, so that an alarm with whatever text counts.
        for (const std::string &line : got)
            EXPECT_EQ(std::string::npos, line.find("ShowAlmMsg")) << line;
        EXPECT_TRUE(Shown(m_pMenu)) << entry;
    }
    // The menu still shows from the last round of the loop, so the cancel entry closes it without
    // a target.
    Click(Menu::ENTRY_CANCEL);
    EXPECT_FALSE(Shown(m_pMenu));

    // Without the phone window the call is left out.
    static_cast<MIBase2D *>(RaFindRootFrame(m_pMenu, "RaCGamePhoneFrame"))->Destroy();
    // The friend is found this time, which leaves the missing window as the only reason for the
    // call to stop; the alarm is then left out too.
    m_Harness.m_Calls.Answer("RaCPhoneBook::FindFriendIndex", 2);
    m_pMenu->ShowAt(m_Bob, 10, 10);
    Take();
    Click(Menu::ENTRY_PHONE_CALL);
    EXPECT_FALSE(Has(Take(), alarmPhone));
}

// The entry only starts the exchange with the server: the popup has its target and the enter
// request is out, but nothing is filled in yet.
TEST_F(RaCharInfoTest, CharacterInformationOpensThePopupForTheTarget)
{
    AddPopup();
    m_pMenu->ShowAt(m_Bob, 10, 10);
    Take();
    Click(Menu::ENTRY_CHARINFO);
    EXPECT_TRUE(Has(Take(), ENTER));
    EXPECT_EQ(m_Bob, m_pPopup->GetTargetObject());
    EXPECT_FALSE(Shown(m_pMenu));
    EXPECT_FALSE(Shown(m_pPopup)) << "shown at the server's answer";
}

TEST_F(RaCharInfoTest, ThePopupIsCentredAndOpensOnlyForAnAvatar)
{
    AddPopup();
    // Each half is cut to a whole number before the subtraction: 512 - 200 = 312 and 384 - 150 =
    // 234. The odd sizes make this visible, since (1024 - 401) / 2 would give 311.
    EXPECT_EQ(1024 / 2 - 401 / 2, RaTestPositionOf(m_pPopup).x);
    EXPECT_EQ(768 / 2 - 301 / 2, RaTestPositionOf(m_pPopup).y);
    EXPECT_EQ(21, m_pPopup->GetGroup());

    // A target that is no avatar is turned away before any request, and the page is given up at
    // once.
    m_pPopup->Open(m_Monster);
    Lines got = Take();
    EXPECT_TRUE(Has(got, UNLOAD));
    EXPECT_FALSE(Has(got, ENTER));
    m_pPopup->OnEnterInfo();
    EXPECT_FALSE(Shown(m_pPopup)) << "an enter notice without a target is ignored";
    EXPECT_EQ(0, GetGameDetail(7));

    // The same popup then opens for Bob, so the refusal leaves nothing behind that blocks it.
    m_pPopup->Open(m_Bob);
    got = Take();
    EXPECT_TRUE(Has(got, ENTER));
    EXPECT_FALSE(Has(got, UNLOAD));
}

TEST_F(RaCharInfoTest, TheEnterNoticeFillsTheCharacterAndItsEquipment)
{
    AddPopup();
    Of(m_Bob)->info.szGuildName[sizeof(Of(m_Bob)->info.szGuildName) - 1] = 'x'; // no end inside the field
    // No zero is left in the whole field, so the 25 characters expected below can only come from a
    // read that stops at the field's size.
    std::memset(Of(m_Bob)->info.szGuildName, 'c', sizeof(Of(m_Bob)->info.szGuildName));
    m_pPopup->Open(m_Bob);
    Take();
    m_pPopup->OnEnterInfo();
    const Lines got = Take();
    EXPECT_EQ(3, GetGameDetail(7));
    EXPECT_EQ("Ace", Text(Popup::TEXT_NICKNAME));
    EXPECT_EQ("Bob", Text(Popup::TEXT_NAME));
    EXPECT_EQ("West High", Text(Popup::TEXT_SCHOOL));
    EXPECT_EQ(std::string(25, 'c'), Text(Popup::TEXT_CLUB)) << "cut at the field's end";
    EXPECT_EQ("41", Text(Popup::TEXT_POWER));
    // Grades count from 1 and frames from 0: grade 2 shows frame 1.
    EXPECT_EQ(1, m_pYear->GetImage()->GetFrame());
    // Popup slot i shows equipment entry bits[i]: slot 1 takes entry 2, item type 102, and slot 8
    // takes entry 1, item type 101.
    const int bits[Popup::SLOT_COUNT] = {0, 2, 3, 4, 5, 8, 7, 6, 1}; // of the part masks
    for (int i = 0; i < Popup::SLOT_COUNT; ++i)
    {
        EXPECT_EQ(100 + bits[i], m_pPopup->GetEquip(i).itemType) << i;
        EXPECT_EQ(100 + bits[i], m_pPopup->GetSlot(i)->m_IconHolder.m_nIndex) << i;
        EXPECT_EQ(2, Refs(100 + bits[i])) << "the holder's and the popup's: " << i;
    }
    EXPECT_TRUE(InOrder(got, {"PlayUISound(2)", "Send(-7, " + std::to_string(m_Bob) + ", 87, 1, 0, 0)"}));
    EXPECT_TRUE(Shown(m_pPopup));
    EXPECT_TRUE(m_pPopup->IsActive());

    // A second answer gives the first filling's references back before it fills again.
    Character *bob = Of(m_Bob);
    // Entry 0 feeds popup slot 0, so after the second answer that slot must be empty and both
    // references to type 100 gone.
    bob->inventory.GetEquipSlotList()[0].pItemInfo = nullptr;
    // Grade 0 would be frame -1; the picture keeps frame 1 from the first filling.
    bob->info.nGrade = 0;
    bob->info.nSchoolID = 9;
    m_pPopup->OnEnterInfo();
    EXPECT_EQ(0, m_pPopup->GetEquip(0).itemCate);
    EXPECT_EQ(0, Refs(100));
    // Slot 1 has now been filled twice. Two references and not four show that the first pair was
    // given back.
    EXPECT_EQ(2, Refs(102));
    EXPECT_EQ("", Text(Popup::TEXT_SCHOOL)) << "an unknown school";
    EXPECT_EQ(1, m_pYear->GetImage()->GetFrame()) << "a grade of 0 sets no frame";

    // The close button asks the server; the popup stays until the leave notice.
    Take();
    m_pPopup->OnNotify(m_pClose, 0x10000);
    EXPECT_TRUE(InOrder(Take(), {"PlayUISound(3)", LEAVE}));
    EXPECT_TRUE(Shown(m_pPopup));
    RaCToolTipMgr *tips = GetToolTipMgr();
    ASSERT_NE(nullptr, tips);
    // Switched off by hand, so that the check after the leave notice shows the popup switching the
    // tooltips on again.
    tips->ToolTipSetDisabled(true);
    m_pPopup->OnLeaveInfo();
    // Message 87 went to the character with 1 on entering and goes with 0 on leaving, before the
    // page is given up.
    EXPECT_TRUE(InOrder(Take(), {"Send(-7, " + std::to_string(m_Bob) + ", 87, 0, 0, 0)", UNLOAD}));
    EXPECT_FALSE(Shown(m_pPopup));
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_FALSE(tips->IsDisabled());

    // The page's unloading gives every reference back.
    static_cast<MIBase2D *>(m_pPopup)->Destroy();
    // The popup is gone with its frame, so the fixture's pointer to it is dropped.
    m_pPopup = nullptr;
    EXPECT_EQ(0, m_Icons.Held());
}

TEST_F(RaCharInfoTest, ACharacterGoneBeforeTheAnswerIsNotShownAndThePageGoes)
{
    AddPopup();
    const int alice = AddCharacter("Alice", 78);
    // Alice is still there at this point, so the popup accepts her and sends its request; only the
    // answer comes too late.
    m_pPopup->Open(alice);
    Take();
    // Of reads the id from the object, so she is looked up and taken off the list before the
    // object is destroyed.
    g_Characters.erase(std::remove(g_Characters.begin(), g_Characters.end(), Of(alice)), g_Characters.end());
    m_Engine.Destroy(alice);
    m_pPopup->OnEnterInfo();
    const Lines got = Take();
    EXPECT_TRUE(Has(got, UNLOAD));
    EXPECT_FALSE(Shown(m_pPopup));
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_EQ(0, m_Icons.Held());
    m_pPopup->OnEnterInfo();
    EXPECT_FALSE(Shown(m_pPopup)) << "a later notice has no target";
}

TEST_F(RaCharInfoTest, MissingControlsLeaveTheirStepsOut)
{
    // One control of each kind is missing: the close button, a text, the year picture and the
    // third slot.
    AddPopup({"destroyer", "charinfo_text_name", "char_school_year", "charinfo_character_slot_03"});
    m_pPopup->Open(m_Bob);
    m_pPopup->OnEnterInfo();
    EXPECT_TRUE(Shown(m_pPopup));
    EXPECT_EQ("Ace", Text(Popup::TEXT_NICKNAME));
    EXPECT_EQ("(none)", Text(Popup::TEXT_NAME));
    EXPECT_EQ(nullptr, m_pPopup->GetSlot(2));
    EXPECT_EQ(0, m_pPopup->GetEquip(2).itemCate);
    // Slot 3 keeps its own entry 4, type 104, and does not move up into the gap. Slot 2 would have
    // taken entry 3, and the check below shows that type 103 got no reference at all.
    EXPECT_EQ(104, m_pPopup->GetEquip(3).itemType);
    EXPECT_EQ(0, Refs(103));
}

TEST_F(RaCharInfoTest, AWornItemsTooltipFollowsItsDescriptionKind)
{
    AddPopup();
    m_Harness.m_Page.AddFrame("RaCGameItemCommonStatusDescFrame");
    m_Harness.m_Page.AddFrame("RaCGameItemDescFrame");
    m_pPopup->Open(m_Bob);
    m_pPopup->OnEnterInfo();
    // Kinds 1, 4 and 9 stand at y 220, kinds 5 and 8 fifty higher at 170. Kind 9 is shown as
    // status 10, and kind 12 goes to the other description frame.
    const struct
    {
        int kind;
        std::string want; // empty: no tooltip
    } rows[] = {
        {1, "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, 1, 530, 220)"},
        {4, "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, 4, 530, 220)"},
        {5, "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, 5, 530, 170)"},
        {8, "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, 8, 530, 170)"},
        {9, "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, 10, 530, 220)"},
        {12, "RaCGameItemDescFrame::ShowItemDesc(RaCGameItemDescFrame, ptr, 0, 0)"},
        {10, ""},
        {11, ""},
        {13, ""},
        {0, ""},
        {-1, ""},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.kind);
        // The kind is answered for whatever item is asked about, so one filled slot serves all
        // rows.
        m_Harness.m_Calls.Answer("RaCItemDescData::GetItemDescKind", row.kind);
        Take();
        RaSToolTipRequest request;
        m_pPopup->PrepareToolTip(m_pPopup->GetSlot(1), &request);
        const Lines got = Take();
        EXPECT_EQ(!row.want.empty(), request.bShow);
        // Without a tooltip the other fields of the request are not looked at.
        if (row.want.empty())
            continue;
        EXPECT_TRUE(Has(got, row.want));
        EXPECT_EQ(static_cast<MIBase2D *>(m_pPopup), request.pAnchor);
        EXPECT_EQ(255, request.nPlacement);
        EXPECT_EQ(0, request.nDelayMs);
        EXPECT_EQ(530, request.ptOffset.x);
        // The offset is 170 for kinds 5 to 8 and 220 otherwise, the same in the request as in the
        // ShowStatus call.
        EXPECT_EQ(row.kind >= 5 && row.kind <= 8 ? 170 : 220, request.ptOffset.y);
        // The description data gets the kind as answered, so kind 9 arrives here as 9 although the
        // frame is shown with 10.
        if (row.kind <= 9)
        {
            EXPECT_TRUE(Has(got, "RaCItemDescData::SetItemDescData(ptr, " + std::to_string(row.kind) + ", 15, 18)"));
        }
    }
    // An empty slot shows nothing.
    Of(m_Bob)->inventory.GetEquipSlotList()[0].pItemInfo = nullptr;
    // The popup keeps its own copy of what it shows, so only another enter notice brings the
    // emptied entry into slot 0.
    m_pPopup->OnEnterInfo();
    // Kind 1 gave a tooltip for the filled slot above, which leaves the empty slot as the only
    // reason for none here.
    m_Harness.m_Calls.Answer("RaCItemDescData::GetItemDescKind", 1);
    RaSToolTipRequest none;
    m_pPopup->PrepareToolTip(m_pPopup->GetSlot(0), &none);
    EXPECT_FALSE(none.bShow);
}
} // namespace
