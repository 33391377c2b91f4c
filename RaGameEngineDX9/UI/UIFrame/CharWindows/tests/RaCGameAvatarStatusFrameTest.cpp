// The status window on a page of the tests, with its strip, its tab buttons, its emblem and its five
// bodies (the character body and four test bodies that note what the window does to them): the
// strip's texts from records in the UI object slots, title and school tables written with the table
// writer, the stats with their colours and breakdown tooltips from a breakdown the test fills, the
// tabs, the bodies' registration, look-up and rectangles.
#include "RaAVATARINFO.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCEnvDB.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCItemInventory.h"
#include "RaCRenderSchoolEmblem.h"
#include "RaCStatBreakdown.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "SbTableWriter.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <map>
#include <string>
#include <vector>

namespace
{
// Copies the control's text out of its MString, so a test compares characters and not two char
// pointers.
std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// The index is the tab number. Tab 0 is the real character frame, which the fixture creates
// itself, so the loops over these names start at 1.
constexpr const char *BODY_NAMES[5] = {"", "RaCGameAvatarStatusSkillFrame", "RaCGameAvatarStatusGradeFrame",
                                       "RaCGameAvatarStatusGradeConfirmFrame", "RaCGameAvatarStatusNicknameFrame"};
// These become the prefixes of the noted lines. HideAll, Opened and the literal expectations in
// the tests rely on the same spelling and order.
constexpr const char *SHORT_NAMES[5] = {"", "Skill", "Grade", "Confirm", "Nickname"};

// A body of a later tab: it registers itself as the real ones do and notes what the window does.
class LaterBody : public RaCFrameCommon
{
  public:
    explicit LaterBody(int tab)
        : m_Tab(tab), m_pRecord(RaTestFrameRecord(BODY_NAMES[tab], RaFindUIClassID(BODY_NAMES[tab])))
    {
    }
    // Answers with the record of the imitated class; the tests later find the body through GetBody
    // with that class id.
    const MClassRecord *GetRuntimeClass() const override
    {
        return m_pRecord;
    }
    // Registers with the parent only when that is the status window; under another parent the cast
    // gives null and the body stays unregistered.
    void InitFrame() override
    {
        RaCFrameCommon::InitFrame();
        if (auto *window = dynamic_cast<RaCGameAvatarStatusFrame *>(static_cast<MIBase2D *>(GetParent())))
            window->RegisterBody(m_Tab, this);
    }
    // Only notes the call, as BringToFront and FinishFrame do. Nothing from the base class runs,
    // so the log holds just what the window asked for.
    void ResetFrame() override
    {
        Note("ResetFrame()");
    }
    void BringToFront() override
    {
        Note("BringToFront()");
    }
    void FinishFrame() override
    {
        Note("FinishFrame()");
    }
    // Unlike the other overrides, this one runs the base first, so the body's visibility really
    // changes before the line is noted.
    void Show(bool show) override
    {
        RaCFrameCommon::Show(show);
        Note(show ? "Show(1)" : "Show(0)");
    }
    // Writes to the same log that the sounds and menu calls reach, so one comparison of vectors
    // checks the order between the bodies and everything else.
    void Note(const std::string &what)
    {
        SbUICallNote(std::string(SHORT_NAMES[m_Tab]) + "::" + what);
    }

    int m_Tab;
    const MClassRecord *m_pRecord;
};

// The window in a frame root of the harness: the strip, the tab buttons, the emblem, the close
// button and the five bodies, set up; the records, tables, breakdown and marker it reads.
class RaCGameAvatarStatusFrameTest : public ::testing::Test
{
  protected:
    // The order matters: screen size, icon source and tables come first, then the whole tree of
    // children, and InitFrame last, because it places the window and reaches the children that
    // register themselves.
    void SetUp() override
    {
        // The width decides the window's place: 1024 less the window's width of 300 puts its left
        // edge at 724, which the rectangle test relies on.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        // The club state is the screen holder's that loaded the page.
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        LoadTables();
        // The name must match the one in the image info given to the grade picture below.
        m_Resources->Add(new MTestResource2D("Grades", 6));

        m_Window =
            RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new RaCGameAvatarStatusFrame, 0, 300, 500);
        MIBase2D *window = m_Window;
        m_Picture = RaTestAddChild(window, new MStatic, 33281, 40, 40);
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Grades";
        m_Picture->SetImageInfo(&image);
        for (int32_t id : {33282, 33283, 33284, 33285, 33286, 33287, 33298, 33290})
            m_Boxes[id] = RaTestAddChild(window, new MEditBox, id, 100, 16);
        for (int32_t id : {33299, 33300, 33289, 33297})
            m_Tabs[id] = RaTestAddChild(window, new MRadioButton, id, 40, 16);
        m_Close = RaTestAddChild(window, new MButton, 259, 16, 16);
        m_Emblem = RaTestAddChild(window, new RaCRenderSchoolEmblem, 0, 64, 64);
        m_Character = RaTestAddChild(window, new RaCGameAvatarStatusCharacterFrame, 0, 280, 300, 10, 100);
        // One box for each listed stat id, keyed by id, so that a test can go from a stat's index
        // through STAT_IDS to its box.
        for (int32_t id : RaCGameAvatarStatusCharacterFrame::STAT_IDS)
            m_Stats[id] = RaTestAddChild(static_cast<MIBase2D *>(m_Character), new MEditBox, id, 60, 16);
        // This id is not in STAT_IDS, so the box shows what the character body does with an edit
        // box that belongs to no stat.
        m_Unlisted = RaTestAddChild(static_cast<MIBase2D *>(m_Character), new MEditBox, 0x2000A, 60, 16);
        // Each body sits one pixel further right, at x 21 to 24, so their rectangles differ and a
        // mix-up in GetRectList would show.
        for (int tab = 1; tab < 5; ++tab)
            m_Bodies[tab] = RaTestAddChild(window, new LaterBody(tab), 0, 200, 100, 20 + tab, 120);
        window->Bind(m_Resources->GetResources());
        // Leftover text that InitFrame has to clear; with boxes empty from the start, the set-up
        // test would prove nothing.
        for (auto &[id, box] : m_Boxes)
            box->SetText("old");
        m_Window->InitFrame();
        // Drops the lines noted during the set-up, so each test starts with an empty log.
        m_UI.Take();
    }
    void TearDown() override
    {
        // The environment table is global and outlives the fixture; reloading it keeps the school
        // row written here from reaching other tests.
        g_RaCEnvDB.Reload();
        // The engine belongs to m_UI, which is declared before m_Icons and so destroyed after it.
        // Without this reset it would keep a pointer to a dead object.
        m_UI.m_Engine.SetIIconTexDB(nullptr);
    }
    void LoadTables()
    {
        // Title 7 is the ordinary case and title 8 the long name. Id 99 is left out on purpose,
        // for the look-up that finds nothing.
        SbTableWriter titles;
        titles.AddInt(7).AddWordString(u"Hero").AddWordString(u"").AddWordString(u"").AddInt(1).EndRow();
        titles.AddInt(8).AddWordString(u"TenLetters").AddWordString(u"").AddWordString(u"").AddInt(0).EndRow();
        Load(titles, [&](DecryptManager &bytes) {
            return m_Info.LoadRows(RaCAvatarInfoMgr::TABLE_TITLE, bytes,
                                   RaCAvatarInfoMgr::GetFileName(RaCAvatarInfoMgr::TABLE_TITLE));
        });
        // Another test may have left its schools: the table holds only this one.
        g_RaCEnvDB.Reload();
        SbTableWriter schools;
        schools.AddInt(3).AddCharString("owl").AddWordString(u"Owl High").EndRow();
        Load(schools, [](DecryptManager &bytes) {
            return g_RaCEnvDB.LoadRows(RaCEnvDB::TABLE_SCHOOL, bytes, RaCEnvDB::GetFileName(RaCEnvDB::TABLE_SCHOOL));
        });
    }
    // Feeds the written rows to a loader as plain bytes. A failed ASSERT leaves only this
    // function, not SetUp, so the test goes on after the reported failure.
    template <typename F> void Load(SbTableWriter &writer, F load)
    {
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, load(bytes));
    }
    // The character's records in their slots.
    void Publish()
    {
        // School 3 and title 7 match rows of LoadTables, so both look-ups succeed until a test
        // changes the ids.
        m_Base.nSchoolID = 3;
        m_Base.nGrade = 2;
        m_Base.nLevel = 17;
        m_Stat.phone = 12345678;
        m_Titles.equipped = 7;
        m_Inventory.SetMoney(1234567);
        // The slots refer to the fixture's own members. A test can therefore change m_Base or
        // m_Stat afterwards and see the new value at the next refresh without publishing again.
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Manager.SetUIObjectSlot(4, 5, m_Name);
        m_Manager.SetUIObjectSlot(6, 5, &m_Base);
        m_Manager.SetUIObjectSlot(7, 5, &m_Stat);
        m_Manager.SetUIObjectSlot(8, 5, &m_Titles);
    }
    // Clears the log first, so the result holds only what this one click caused. The value 0x10000
    // is the notification that the tab and close buttons act on.
    std::vector<std::string> Click(MIBase2D *control)
    {
        m_UI.Take();
        m_Window->OnNotify(control, 0x10000);
        return m_UI.Take();
    }
    // The map runs in ascending id order, so the result is sorted; more than one entry would mean
    // that two tabs are checked at once.
    std::vector<int32_t> Checked()
    {
        std::vector<int32_t> ids;
        for (auto &[id, button] : m_Tabs)
            if (button->GetCheck())
                ids.push_back(id);
        return ids;
    }
    // The character body is the real class and notes nothing, so its hiding leaves no line here
    // and has to be checked through IsVisible.
    std::vector<std::string> HideAll()
    {
        return {"Skill::Show(0)", "Grade::Show(0)", "Confirm::Show(0)", "Nickname::Show(0)"};
    }
    // A click on a button adds the sound in front of what ShowTab does; ShowTab called directly
    // makes no sound.
    std::vector<std::string> Switched(int tab)
    {
        std::vector<std::string> lines = {"PlayUISound(2)"};
        for (const std::string &line : Opened(tab))
            lines.push_back(line);
        return lines;
    }
    // The chosen body is hidden with the rest, then reset and refreshed before it is shown, so it
    // never appears with old contents. Tab 0 gives only the four hide lines.
    std::vector<std::string> Opened(int tab)
    {
        std::vector<std::string> lines = HideAll();
        if (tab > 0)
            for (const char *what : {"ResetFrame()", "BringToFront()", "Show(1)"})
                lines.push_back(std::string(SHORT_NAMES[tab]) + "::" + what);
        return lines;
    }
    // The pictures' context outlives the page that binds to it.
    MTestResourceContext *m_Resources = new MTestResourceContext;
    // Members are destroyed in reverse order of declaration. This one has to stay above m_UI, so
    // that the page is gone before the context is closed and released.
    struct ResourcesGone
    {
        MTestResourceContext *&resources;
        ~ResourcesGone()
        {
            resources->CloseContext();
            static_cast<MIPageContext *>(resources)->Release();
        }
    } m_ResourcesGone{m_Resources};
    SbUIProcessHarness m_UI;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Manager;
    RaCountingIconDB m_Icons;
    RaCAvatarInfoMgr m_Info;
    RaCUIMarker m_Marker;
    RaCStatBreakdown m_Breakdown;
    SbNamedTexts m_Texts{{601, 1}};

    RaAVATARINFO m_Base = {};
    RaMYAVATARINFO m_Stat;
    RaMYTITLEINFO m_Titles = {};
    RaCItemInventory m_Inventory;
    char m_Name[16] = "Cy";

    RaCGameAvatarStatusFrame *m_Window = nullptr;
    MStatic *m_Picture = nullptr;
    std::map<int32_t, MEditBox *> m_Boxes;
    std::map<int32_t, MRadioButton *> m_Tabs;
    MButton *m_Close = nullptr;
    RaCRenderSchoolEmblem *m_Emblem = nullptr;
    RaCGameAvatarStatusCharacterFrame *m_Character = nullptr;
    std::map<int32_t, MEditBox *> m_Stats;
    MEditBox *m_Unlisted = nullptr;
    // Entry 0 stays null, as tab 0 is held in m_Character.
    LaterBody *m_Bodies[5] = {};
};

TEST_F(RaCGameAvatarStatusFrameTest, SetUpPlacesTheWindowEmptiesTheStripAndRegistersTheBodies)
{
    POINT at = {};
    static_cast<MIBase2D *>(m_Window)->GetPosition(&at);
    EXPECT_EQ(1024 - 300, at.x);
    EXPECT_EQ(0, at.y);
    for (auto &[id, box] : m_Boxes)
        EXPECT_EQ("", TextOf(box)) << id;
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Character)->IsVisible()) << "shown once by its registration";
    for (int tab = 1; tab < 5; ++tab)
        EXPECT_EQ(m_Bodies[tab], m_Window->GetBody(RaFindUIClassID(BODY_NAMES[tab]))) << tab;
}

TEST_F(RaCGameAvatarStatusFrameTest, TheStripShowsTheRecordsOfTheSlots)
{
    Publish();
    m_UI.m_Calls.Answer("RaCClubData::GetClubName", "Owls");
    m_UI.m_Page.GetControl()->SetClubState(1);
    m_Window->BringToFront();
    // The phone number 12345678 is split after its fourth digit, and the money 1234567 is grouped
    // in threes and put into text 601. Box 33290 stays empty even with all records present.
    const std::map<int32_t, std::string> texts = {
        {33282, "Hero"}, {33283, "Cy"},        {33284, "Owl High"},
        {33285, "Owls"}, {33286, "1234-5678"}, {33287, "T601/1:1,234,567"},
        {33298, "17"},   {33290, ""},
    };
    for (const auto &[id, text] : texts)
        EXPECT_EQ(text, TextOf(m_Boxes[id])) << id;
    EXPECT_EQ(1, m_Picture->GetImage()->GetFrame()) << "grade 2 is the second frame";
    EXPECT_EQ(3, m_Emblem->m_nSchool);
    EXPECT_EQ((std::vector<std::string>{"9,3,0,0"}), m_Icons.acquires);

    // Outside the club the club's name is not asked for.
    m_UI.m_Page.GetControl()->SetClubState(0);
    // Removes the lines of the first refresh, which did ask for the club name and would fail the
    // loop below.
    m_UI.Take();
    m_Window->BringToFront();
    EXPECT_EQ("", TextOf(m_Boxes[33285]));
    for (const std::string &line : m_UI.Take())
        EXPECT_EQ(std::string::npos, line.find("GetClubName")) << line;

    // A title and a school the tables lack give empty texts; a title of ten letters shows whole.
    m_Titles.equipped = 99;
    // No row has school 42, so the name must become empty and not keep the earlier one.
    m_Base.nSchoolID = 42;
    m_Window->BringToFront();
    EXPECT_EQ("", TextOf(m_Boxes[33282]));
    EXPECT_EQ("", TextOf(m_Boxes[33284]));
    m_Titles.equipped = 8;
    m_Window->BringToFront();
    EXPECT_EQ("TenLetters", TextOf(m_Boxes[33282]));
}

TEST_F(RaCGameAvatarStatusFrameTest, TheServersExtremeValuesAreShownSafely)
{
    Publish();
    // The largest 64-bit amount checks that the money is neither narrowed to 32 bits nor cut short
    // by its separators.
    m_Inventory.SetMoney(INT64_MAX);
    m_Base.nLevel = INT_MIN;
    m_Stat.phone = -1;
    m_Window->BringToFront();
    EXPECT_EQ("T601/1:9,223,372,036,854,775,807", TextOf(m_Boxes[33287]));
    EXPECT_EQ("-2147483648", TextOf(m_Boxes[33298]));
    // Grades below 1 set no picture frame.
    for (int grade : {0, -5, INT_MIN})
    {
        // Frame 4 is a marker, set again in each pass. Frames count from grade less 1, so INT_MIN
        // has to be turned away before the subtraction, which would overflow.
        m_Picture->GetImage()->SetFrame(4);
        m_Base.nGrade = grade;
        m_Window->BringToFront();
        EXPECT_EQ(4, m_Picture->GetImage()->GetFrame()) << grade;
    }
}

TEST_F(RaCGameAvatarStatusFrameTest, WithoutTheRecordsTheStripIsEmpty)
{
    // A marker again: the frame must still be 4 afterwards, since without a record there is no
    // grade to show.
    m_Picture->GetImage()->SetFrame(4);
    m_Window->BringToFront();
    for (auto &[id, box] : m_Boxes)
        EXPECT_EQ("", TextOf(box)) << id;
    EXPECT_EQ(4, m_Picture->GetImage()->GetFrame());
    EXPECT_TRUE(m_Icons.acquires.empty());
    EXPECT_EQ(0, m_Emblem->m_nSchool);
    // Published later, the records are found at the next refresh.
    Publish();
    // The records are looked up at each refresh and not kept from InitFrame, so a late Publish is
    // enough.
    m_Window->BringToFront();
    EXPECT_EQ("17", TextOf(m_Boxes[33298]));
}

// The breakdown's parts of a stat: integers for 0 to 3, floats for 4 to 11.
void SetParts(int stat, float base, float effects, float stones)
{
    // The three cells are base, effects and stones. The global pointer must be set when this runs.
    RaSTATCELL *row = g_pStatBreakdown->m_Stats[stat];
    if (stat < 4)
    {
        // The cast cuts off fractions, so integer stats should be given whole numbers. INT_MIN is
        // a power of two and passes through float exactly.
        row[0].n = static_cast<int32_t>(base);
        row[1].n = static_cast<int32_t>(effects);
        row[2].n = static_cast<int32_t>(stones);
    }
    else
    {
        // Written as they are, so NaN and infinity reach the code that formats them.
        row[0].f = base;
        row[1].f = effects;
        row[2].f = stones;
    }
}

TEST_F(RaCGameAvatarStatusFrameTest, TheStatsShowTheirTotalsColouredByTheirBonus)
{
    Publish();
    // The colour follows the bonus, not the total: -5 + 2 = -3 turns the 17 red, while a total of
    // 0 with a bonus of 5 is blue. Parts that cancel, like 0.5 and -0.5, leave black.
    m_Stat.pow = 17;
    m_Stat.atk = 12345;
    m_Stat.def = INT_MIN;
    m_Stat.luck = INT_MIN;
    m_Stat.cool_time = -5;
    SetParts(0, 20, -5, 2); // -3
    SetParts(4, 100.0f, 20.0f, 3.45f);
    SetParts(7, 0, 0.5f, -0.5f); // 0
    SetParts(1, 0, 5, 0);
    m_Unlisted->SetText("old");
    m_Unlisted->SetTextColor(0xFF123456);
    m_Character->BringToFront();
    // Float stats are sent in hundredths: 12345 shows as 123.45 and -5 as -0.05. INT_MIN would be
    // -21474836.48, but single precision has steps of 2 at that size, so the text ends in .00.
    const struct
    {
        int32_t id;
        const char *text;
        uint32_t colour;
    } cases[] = {
        {0x20001, "17", 0xFFFF0000},           {0x20002, "0", 0xFF0080FF},
        {0x20004, "-2147483648", 0xFF000000},  {0x20005, "123.45", 0xFF0080FF},
        {0x20008, "-21474836.00", 0xFF000000}, {0x20012, "-0.05", 0xFF000000},
        {0x20010, "0.00", 0xFF000000},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(c.text, TextOf(m_Stats[c.id])) << std::hex << c.id;
        EXPECT_EQ(c.colour, m_Stats[c.id]->GetTextColor()) << std::hex << c.id;
    }
    // Boxes that belong to no stat are emptied and set back to black, so neither the old text nor
    // the old colour survives.
    EXPECT_EQ("", TextOf(m_Unlisted));
    EXPECT_EQ(0xFF000000u, m_Unlisted->GetTextColor());

    // Without a stat record the refresh stops: the boxes keep their texts.
    m_Manager.ClearUIObjectSlot(7);
    // Changed after the slot was cleared: a refresh still using the earlier record would now show
    // 99.
    m_Stat.pow = 99;
    m_Character->BringToFront();
    EXPECT_EQ("17", TextOf(m_Stats[0x20001]));
}

TEST_F(RaCGameAvatarStatusFrameTest, AStatsTooltipIsItsBreakdownBelowTheBox)
{
    Publish();
    // The text is the base, a sign, and the size of the bonus in its colour: 20 with -5 and 2
    // gives "20 - 3" in red. A bonus of exactly 0 gives no tooltip, whatever the base.
    const struct
    {
        int stat;
        float base;
        float effects;
        float stones;
        const char *text; // "" for no tooltip
    } cases[] = {
        {4, 100.0f, 20.0f, 3.45f, "100.00 + <font color=0080FF>23.45</font>"},
        {0, 20, -5, 2, "20 - <font color=FF0000>3</font>"},
        {3, 20, 2, 3, "20 + <font color=0080FF>5</font>"},
        {9, 1.5f, -0.25f, -0.5f, "1.50 - <font color=FF0000>0.75</font>"},
        {5, 7.0f, 0.0f, 0.0f, ""},
        {2, 7, 3, -3, ""},
        // The bonus is summed in single precision.
        {6, 1.0f, 16777216.0f, 1.0f, "1.00 + <font color=0080FF>16777216.00</font>"},
        // Integer parts at their ends are summed without overflow.
        {1, 0, INT_MIN, -1, "0 - <font color=FF0000>2147483649</font>"},
        // A part that is no number shows as 0.
        {7, std::nanf(""), 2.0f, 0.0f, "0.00 + <font color=0080FF>2.00</font>"},
        {8, -INFINITY, 1.0f, 0.5f, "0.00 + <font color=0080FF>1.50</font>"},
        {9, 3.0f, INFINITY, 0.0f, "3.00 + <font color=0080FF>0.00</font>"},
    };
    // The odd rows: 16777216 + 1 is 16777216 in a float, and INT_MIN - 1 needs more than 32 bits.
    // An infinite effect still counts as a positive bonus, hence the plus and the blue, though its
    // number is written as 0.00.
    for (const auto &c : cases)
    {
        SetParts(c.stat, c.base, c.effects, c.stones);
        MEditBox *box = m_Stats[RaCGameAvatarStatusCharacterFrame::STAT_IDS[c.stat]];
        // A new request for each case, so no text or flag carries over from the one before.
        RaSToolTipRequest request;
        m_Character->PrepareToolTip(box, &request);
        EXPECT_EQ(box, request.pAnchor) << c.stat;
        EXPECT_EQ(64, request.nPlacement);
        EXPECT_EQ(0, request.nDelayMs);
        EXPECT_EQ(nullptr, request.pToolTip) << "the default tooltip frame shows it";
        EXPECT_EQ(*c.text != 0, request.bShow) << c.stat;
        EXPECT_EQ(c.text, request.strText) << c.stat;
    }
    // Another control gets no text.
    RaSToolTipRequest request;
    m_Character->PrepareToolTip(m_Unlisted, &request);
    EXPECT_FALSE(request.bShow);
    EXPECT_EQ(m_Unlisted, request.pAnchor);
}

TEST_F(RaCGameAvatarStatusFrameTest, ShowTabHidesTheBodiesAndOpensTheChosenOne)
{
    // Starts away from tab 0 and jumps about, so the result cannot depend on going through the
    // tabs in order.
    for (int tab : {2, 3, 1, 4})
    {
        m_Window->ShowTab(tab);
        EXPECT_EQ(Opened(tab), m_UI.Take()) << tab;
        EXPECT_EQ(tab, m_Window->GetCurTab());
        EXPECT_FALSE(static_cast<MIBase2D *>(m_Character)->IsVisible());
    }
    // Tabs 2 and 3 share button 33289, because the confirmation belongs to the grade tab.
    const std::map<int, std::vector<int32_t>> buttons = {
        {0, {33299}}, {1, {33300}}, {2, {33289}}, {3, {33289}}, {4, {33297}}};
    for (const auto &[tab, checked] : buttons)
    {
        m_Window->ShowTab(tab);
        EXPECT_EQ(checked, Checked()) << tab;
        EXPECT_EQ(tab == 0, static_cast<MIBase2D *>(m_Character)->IsVisible()) << tab;
    }
    m_UI.Take();
    // A tab outside 0 to 4 changes nothing.
    DebugCapture log;
    // These are the values just past either end. The tab must be refused before any body is
    // hidden, so the log stays empty and tab 4, the last one opened above, stays current.
    m_Window->ShowTab(5);
    m_Window->ShowTab(-1);
    EXPECT_TRUE(m_UI.Take().empty());
    EXPECT_EQ(4, m_Window->GetCurTab());
}

TEST_F(RaCGameAvatarStatusFrameTest, TheTabButtonsOpenOtherTabsOnly)
{
    const std::vector<std::string> none;
    // A click on the current tab is dropped completely, without even the sound.
    EXPECT_EQ(none, Click(m_Tabs[33299])) << "tab 0 is current";
    EXPECT_EQ(Switched(1), Click(m_Tabs[33300]));
    EXPECT_EQ(none, Click(m_Tabs[33300]));
    EXPECT_EQ(Switched(2), Click(m_Tabs[33289]));
    EXPECT_EQ(none, Click(m_Tabs[33289]));
    // The grade confirmation is shown by the grade body itself; the grade button stays put on it.
    m_Window->ShowTab(3);
    m_UI.Take();
    EXPECT_EQ(none, Click(m_Tabs[33289]));
    EXPECT_EQ(3, m_Window->GetCurTab());
    EXPECT_EQ(Switched(4), Click(m_Tabs[33297]));
    // Going back to the character shows no noted body, so the sound and the four hide lines are
    // all there is.
    std::vector<std::string> toCharacter = {"PlayUISound(2)"};
    for (const std::string &line : HideAll())
        toCharacter.push_back(line);
    EXPECT_EQ(toCharacter, Click(m_Tabs[33299]));
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Character)->IsVisible());
    // Other notifications do nothing here.
    m_UI.Take();
    // Sent from a button whose tab is not current, so a window that ignored the notification's
    // value would switch to tab 1.
    m_Window->OnNotify(m_Tabs[33300], 0x87300);
    EXPECT_EQ(none, m_UI.Take());
    EXPECT_EQ(0, m_Window->GetCurTab());
}

TEST_F(RaCGameAvatarStatusFrameTest, CloseAndReopenReturnToTheLastTab)
{
    m_Window->ShowTab(4);
    // The close button only plays its sound and tells the main menu; no body is hidden here, and
    // the test hides the window itself in the next step.
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(3)", "RaCGameMainMenuFrame::SelectMenu(0, 1)"}), Click(m_Close));
    m_Window->Show(false);
    // The main menu opens the window on its current tab.
    m_Window->Show(true);
    m_UI.Take();
    // Repeats the menu's call: the tab number outlives hiding, and ShowTab runs in full even for
    // the tab that is already current.
    m_Window->ShowTab(m_Window->GetCurTab());
    EXPECT_EQ(Opened(4), m_UI.Take());
    EXPECT_EQ((std::vector<int32_t>{33297}), Checked());
}

TEST_F(RaCGameAvatarStatusFrameTest, TheRefreshEndsWithTheCurrentBody)
{
    Publish();
    m_Window->ShowTab(2);
    m_UI.Take();
    m_Window->BringToFront();
    // The strip's own refresh notes nothing, and the three bodies that are not current are left
    // alone.
    EXPECT_EQ((std::vector<std::string>{"Grade::BringToFront()"}), m_UI.Take());
}

TEST_F(RaCGameAvatarStatusFrameTest, GetBodyAnswersTheRegisteredBodyOfTheClass)
{
    EXPECT_EQ(m_Character, m_Window->GetBody(0x2081110));
    for (int tab = 1; tab < 5; ++tab)
        EXPECT_EQ(m_Bodies[tab], m_Window->GetBody(RaFindUIClassID(BODY_NAMES[tab]))) << tab;
    // Ids that no registered body carries, zero and the largest value among them, must give null
    // and not some nearby body.
    for (uint32_t other : {0u, 0x2088200u, 0x2088900u, 0xFFFFFFFFu})
        EXPECT_EQ(nullptr, m_Window->GetBody(other)) << std::hex << other;
}

TEST_F(RaCGameAvatarStatusFrameTest, TheRectanglesAreTheWindowsAndTheBodiesMovedByItsPosition)
{
    std::vector<RECT> list = {{1, 2, 3, 4}};
    // The rectangles are appended: the entry already there stays first, and the result is the new
    // length, 1 + the window + 5 bodies = 7.
    EXPECT_EQ(7, m_Window->GetRectList(&list));
    // Each body's place is added to the window's at (724, 0): the character at (10, 100) with size
    // 280 by 300 becomes 734, 100, 1014, 400.
    const std::vector<RECT> expected = {{1, 2, 3, 4},         {724, 0, 1024, 500},  {734, 100, 1014, 400},
                                        {745, 120, 945, 220}, {746, 120, 946, 220}, {747, 120, 947, 220},
                                        {748, 120, 948, 220}};
    EXPECT_EQ(expected, list);
}

TEST_F(RaCGameAvatarStatusFrameTest, FinishGivesTheEmblemBackAndFinishesEachBody)
{
    Publish();
    m_Window->BringToFront();
    // The refresh has taken one emblem picture from the icon source; FinishFrame must return it,
    // or the count would stay at 1.
    EXPECT_EQ(1, m_Icons.Held());
    m_UI.Take();
    m_Window->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_EQ((std::vector<std::string>{"Skill::FinishFrame()", "Grade::FinishFrame()", "Confirm::FinishFrame()",
                                        "Nickname::FinishFrame()"}),
              m_UI.Take());
}

// Stands outside the fixture because that one always builds all five bodies; here the window has
// just the skill body and the grade button.
TEST(RaCGameAvatarStatusFramePageTest, TabsWhoseBodiesThePageLacksAreSkipped)
{
    SbUIProcessHarness ui;
    RaCGameConfigMgr options;
    auto *window =
        RaTestAddChild(static_cast<MIBase2D *>(ui.m_Page.GetRoot()), new RaCGameAvatarStatusFrame, 0, 300, 500);
    MRadioButton *grade = RaTestAddChild(static_cast<MIBase2D *>(window), new MRadioButton, 33289, 40, 16);
    auto *skill = RaTestAddChild(static_cast<MIBase2D *>(window), new LaterBody(1), 0, 200, 100);
    window->InitFrame();
    ui.Take();
    window->ShowTab(2);
    // The grade body is absent, so only the skill body is hidden, yet the button is still checked
    // and the tab number still stored.
    EXPECT_EQ((std::vector<std::string>{"Skill::Show(0)"}), ui.Take());
    EXPECT_TRUE(grade->GetCheck());
    EXPECT_EQ(2, window->GetCurTab());
    // The current tab has no body at this point, so the refresh has to pass over it, and
    // FinishFrame reaches just the one body that exists.
    window->BringToFront();
    window->FinishFrame();
    EXPECT_EQ((std::vector<std::string>{"Skill::FinishFrame()"}), ui.Take());
    EXPECT_EQ(skill, window->GetBody(RaFindUIClassID(BODY_NAMES[1])));
    EXPECT_EQ(nullptr, window->GetBody(0x2081110));
    EXPECT_EQ(nullptr, window->GetBody(RaFindUIClassID(BODY_NAMES[2])));
}
} // namespace
