// The item status tooltip with its parts and the stone detail tooltip on a frame root of the
// tests: the layouts' stacks over parts of chosen heights, the header's requirement colours from
// the own character's UI object slots, the parts' lines from item tables written with the table
// writer, the stone icons and the detail tooltip's placement, and the pin of the real tooltip
// manager; texts that name their number and column, the counting icon table for the icons.
#include "RaAVATARINFO.h"
#include "RaCEnvDB.h"
#include "RaCFrameRoot.h"
#include "RaCGameBeitemReinStoneDescFrame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "RaCItemDescData.h"
#include "RaCRenderItemDesc.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaItemDescTestUtil.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "RaWindowCodes.h"

#include "RaITEMINFO.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "TestSupport/ScratchDir.h"

#include "DecryptManager.h"
#include "MRenderer.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "MString.h"
#include "Platform/Base/MMSystem.h"
#include "SbTableWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// Drives the item status tooltip and the stone detail directly and compares the resulting texts,
// colours, positions, pictures and icon counts with literal values. The fixture writes small item
// and school tables, builds a page whose controls carry the ids the frames look for, and
// initialises the frames only after their children are in place. A test then describes an item in
// m_Data; ShowStatus, BringToFront and a hover are not handed that object, so the description has
// to come first. The player's data reaches the frames through pointers in UI object slots. Tables
// and tooltip manager are global, so they are put back after use. The last test works without the
// fixture, draws the same stack offscreen and reads single pixels.
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFFFF4040;
constexpr uint32_t BLUE = 0xFF0000FF;

// An edit box's text and colour; another control has neither.
std::string TextOf(MIBase2D *control)
{
    // dynamic_cast also gives null for a null control, so a FindChildById that finds nothing reads
    // as "(no box)" and can't pass for an emptied box.
    auto *box = dynamic_cast<MEditBox *>(control);
    return box ? RaTestText(box) : "(no box)";
}

uint32_t ColourOf(MIBase2D *control)
{
    // The 0 for a missing box equals none of WHITE, RED and BLUE, so a colour check on a missing
    // control fails instead of passing by chance.
    auto *box = dynamic_cast<MEditBox *>(control);
    return box ? box->GetTextColor() : 0;
}

MIBase2D *Node(RaCFrameCommon *frame)
{
    return static_cast<MIBase2D *>(frame);
}

// Builds an item of the given kind and type with its stones in slot order. Stones past the fifth
// are dropped, and 0 stands for an empty slot, so {STONE_A, 0, STONE_B} fills the first and third
// slots.
RaITEMINFO Item(int kind, int type, std::vector<int> stones = {})
{
    RaITEMINFO item;
    item.itemSN = 0x0000000700000005ull;
    item.itemCate = kind;
    item.itemType = type;
    for (size_t i = 0; i < stones.size() && i < 5; ++i)
        item.stoneSlot[i] = stones[i];
    return item;
}

// The ids are keys of the rows SetUp writes, and the last three are control sizes. A test that
// uses an id without a row, such as 777 or 999, does so to reach the missing record case.
enum : int
{
    OWL = 3,
    CROW = 4,
    SWORD = 20,       // rage skill 700, three slots of slot type 5
    STICK = 21,       // no rage skill, no slots
    STONE_A = 301,    // every column distinct
    STONE_B = 302,    // slot position 3, kind 3
    STONE_LOST = 303, // a stone record without its consumable record
    RAGE = 700,
    HEADER_HEIGHT = 100,
    STATUS_WIDTH = 200,
    // Differs from STATUS_WIDTH on purpose of the placement checks: a detail left of the tooltip
    // at 575 stands at 575 - 180 - 10 = 385, where the wider value would give 365.
    STONES_WIDTH = 180,
};

// Holds the tables, the page and the player's records for one test. Tests change m_Data or the
// registered records in place and then call BringToFront on a frame, which makes it fill its boxes
// again without being placed anew.
class ItemStatusScreen : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Resources->Add(new MTestResource2D("Slots", 2));
        // The manager outlives a test, so the pin is cleared before the page is built as well as
        // in TearDown.
        GetToolTipMgr()->ToolTipSetDisabled(false);
        // The rows cover the normal cases and the limits: Sword has three slots, Stick none, Club
        // 9 and Bat -2 to test the clamping to 0..5. Robe has no slots of its own; its param 3
        // leads to the record with two slots of slot type 6. STONE_LOST gets a stone row but no
        // consumable row, so a lookup that needs both fails halfway.
        m_Tables
            .Belonging(SWORD, u"Sword", u"Sharp<br>and light",
                       {.weapon = 1,
                        .grade = 4,
                        .gender = 1,
                        .school = CROW,
                        .rage = RAGE,
                        .level = 9,
                        .slots = 3,
                        .slotType = 5})
            .Belonging(STICK, u"Stick", u"", {})
            .Belonging(22, u"Club", u"", {.slots = 9, .slotType = 5})
            .Belonging(23, u"Bat", u"", {.slots = -2, .slotType = 5})
            .Premium(100, u"Robe", u"", {.param = 3, .effect = 10001})
            .Param(3, {.rage = RAGE, .slots = 2, .slotType = 6})
            .SlotType(5, {1, 2, 3, 4, 5}, {1, 2, 3, 0, 2})
            .SlotType(6, {1, 2, 3, 4, 5}, {2, 3, 1, 1, 1})
            .Skill(RAGE, u"Whirl")
            .Stone(STONE_A, {.school = OWL,
                             .gender = 2,
                             .grade = 3,
                             .level = 12,
                             .dex = {5, 0, 7, 8},
                             .base = {9, 10, 0, 12},
                             .bonus = {15, 16, 17, 18, 19, 20, 21, 22},
                             .position = 2,
                             .kind = 1,
                             .group = 2,
                             .mask = 64})
            .Stone(STONE_B, {.school = CROW, .grade = 0, .position = 3, .kind = 2, .group = 0, .mask = 192})
            .Stone(STONE_LOST, {.position = 1})
            .Consumable(STONE_A, u"Ruby", u"Red<br>stone", u"", 0, 5)
            .Consumable(STONE_B, u"Opal", u"Pale", u"", 0, 5);
        m_Tables.Load();
        g_RaCEnvDB.Reload();
        // A school row is its id, a narrow string and a wide string. The tooltips show the wide
        // one, so "Owl High" in a box proves that the third column was read and not "owl".
        SbTableWriter schools;
        schools.AddInt(OWL).AddCharString("owl").AddWordString(u"Owl High").EndRow();
        schools.AddInt(CROW).AddCharString("crow").AddWordString(u"Crow Academy").EndRow();
        const std::string plain = schools.GetPlain();
        DecryptManager bytes;
        // A failed ASSERT here leaves SetUp before Build, and gtest then skips the test body but
        // still runs TearDown. TearDown therefore must not touch the page pointers, which would
        // still be null.
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCEnvDB.LoadRows(RaCEnvDB::TABLE_SCHOOL, bytes, RaCEnvDB::GetFileName(RaCEnvDB::TABLE_SCHOOL)));
        Build();
    }
    // Undoes the changes to global state: some tests end with the manager still pinned, and the
    // loaded rows would otherwise be visible to the next test.
    void TearDown() override
    {
        GetToolTipMgr()->ToolTipSetDisabled(false);
        DebugCapture quiet; // the tables' reload without an archive is logged
        g_RaCItemDB.Reload();
        g_RaCEnvDB.Reload();
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    // Adds a part under the tooltip with control id 0, since the frame finds its parts by class
    // and not by id. The width matters only for the stone slot part, whose own width decides where
    // the detail goes.
    template <typename T> T *Part(T *part, int height, int width = STATUS_WIDTH)
    {
        return RaTestAddChild(Node(m_pTip), part, 0, width, height);
    }
    // Builds both frames with their children, binds the resources and only then calls InitFrame,
    // because that call collects the parts, boxes and icons that exist at that moment. The six
    // parts get six different heights (30, 40, 25, 50, 35, 20), so two parts in swapped order
    // can't produce the same positions.
    void Build()
    {
        m_pTip = RaTestAddChild(Root(), new RaCGameItemCommonStatusDescFrame, 0, STATUS_WIDTH, HEADER_HEIGHT, 7, 7);
        m_pIcon = RaTestAddChild(Node(m_pTip), new RaCRenderItemDesc, 0x20101, 64, 64);
        // In id order the six boxes hold the item's name, its description, the school, the gender,
        // the grade and the level.
        for (int id = 0x20103; id <= 0x20108; ++id)
            m_Header[id] = RaTestAddChild(Node(m_pTip), new MEditBox, id, 100, 16);
        // A picture without a role in the tooltip; the header test shows it by hand and expects
        // ShowStatus to hide it.
        m_pPlain = RaTestAddChild(Node(m_pTip), new MStatic, 0x20109, 10, 10);
        m_pStat = Part(new RaCGameItem1stStatusDescFrame, 30);
        // The first four boxes, 0x20121 to 0x20124, show stat requirements, and the last four,
        // 0x20125 to 0x20128, the primary sums.
        for (int id = 0x20121; id <= 0x20128; ++id)
            RaTestAddChild(Node(m_pStat), new MEditBox, id, 40, 16);
        m_pBonus = Part(new RaCGameItem2ndStatusDescFrame, 40);
        for (int id = 0x20111; id <= 0x20118; ++id)
            RaTestAddChild(Node(m_pBonus), new MEditBox, id, 40, 16);
        m_pEffect = Part(new RaCGameItemEffectDescFrame, 25);
        // The first two lines belong to a stone, its part and its kind. The third is the single
        // line shown for an item that carries stones, and the two sets are not shown together.
        for (int id = 0x20161; id <= 0x20163; ++id)
            RaTestAddChild(Node(m_pEffect), new MEditBox, id, 100, 16);
        m_pStones = Part(new RaCGameItemReinstoneDescFrame, 50, STONES_WIDTH);
        for (int i = 0; i < 5; ++i)
        {
            m_SlotImages[i] = RaTestAddChild(Node(m_pStones), new MStatic, 0x20141 + i, 30, 30, 32 * i, 0);
            MResource2DInfo image;
            image.m_nClassID = 0x01010200;
            image.m_Name = "Slots";
            m_SlotImages[i]->SetImageInfo(&image);
        }
        // The ids count as if they were decimal: 0x20149 is followed by 0x20150, not by 0x2014A.
        // Subtracting the first id from the fifth gives 10, so the index 4 can't come from a plain
        // difference.
        for (int id : {0x20146, 0x20147, 0x20148, 0x20149, 0x20150})
            m_StoneIcons.push_back(RaTestAddChild(Node(m_pStones), new RaCRenderStatic, id, 24, 24));
        m_pRage = Part(new RaCGameItemRageDescFrame, 35);
        RaTestAddChild(Node(m_pRage), new MEditBox, 0x20171, 100, 16);
        // Has to be added after box 0x20171, because the rage part takes its last box as the name.
        m_pRageName = RaTestAddChild(Node(m_pRage), new MEditBox, 0x20172, 100, 16);
        m_pRageIcon = RaTestAddChild(Node(m_pRage), new RaCRenderStatic, 0x20173, 32, 32);
        m_pTime = Part(new RaCGameItemRemainTimeDescFrame, 20);
        RaTestAddChild(Node(m_pTime), new MEditBox, RaCGameItemRemainTimeDescFrame::ID_TEXT, 100, 16);

        // The detail is a child of the root and not of the tooltip, so its position is in page
        // coordinates, while a part's position counts from the tooltip's corner. Hiding the
        // tooltip's parts does not by itself hide it.
        m_pDetail = RaTestAddChild(Root(), new RaCGameBeitemReinStoneDescFrame, 0, 220, 300, 900, 900);
        m_pDetailIcon = RaTestAddChild(Node(m_pDetail), new RaCRenderItemDesc, 0x20200, 64, 64);
        // The same decimal counting as for the stone icons: 24 ids from 0x20201 to 0x20224 without
        // the values that contain a letter, which is why they are listed and not looped over.
        for (int id : {0x20201, 0x20202, 0x20203, 0x20204, 0x20205, 0x20206, 0x20207, 0x20208,
                       0x20209, 0x20210, 0x20211, 0x20212, 0x20213, 0x20214, 0x20215, 0x20216,
                       0x20217, 0x20218, 0x20219, 0x20220, 0x20221, 0x20222, 0x20223, 0x20224})
            m_Detail[id] = RaTestAddChild(Node(m_pDetail), new MEditBox, id, 60, 16);
        for (int i = 0; i < 5; ++i)
        {
            m_DetailSlots[i] = RaTestAddChild(Node(m_pDetail), new MStatic, 0x20225 + i, 30, 30);
            MResource2DInfo image;
            image.m_nClassID = 0x01010200;
            image.m_Name = "Slots";
            m_DetailSlots[i]->SetImageInfo(&image);
        }
        // Runs after the pictures have been given their resource name, so that "Slots" can be
        // resolved for the controls of both frames at once.
        Root()->Bind(m_Resources->GetResources());
        // One box of each frame gets a text before InitFrame, so that a test can tell an emptied
        // box from one that never had a text.
        for (MIBase2D *box : {m_Header[0x20103], m_Detail[0x20201]})
            static_cast<MEditBox *>(box)->SetText("page text");
        m_pTip->InitFrame();
        m_pDetail->InitFrame();
        // Both frames start hidden, so a frame that is visible later was shown by the call under
        // test.
        m_pTip->Hide();
        m_pDetail->Hide();
    }
    // The order has to match the letters "SBETRM" in Stack, which pairs the two lists by index.
    std::vector<RaCFrameCommon *> Parts()
    {
        return {m_pStat, m_pBonus, m_pEffect, m_pStones, m_pRage, m_pTime};
    }
    // The visible parts top to bottom as letters (S stat, B bonus, E effect, T stones, R rage, M
    // remaining time); each must stand at x 0 directly under the one above.
    std::string Stack()
    {
        // The letters follow the order of Parts(), not the order on screen; sorting by y
        // afterwards gives the screen order, with the letter deciding between equal positions.
        const char letters[] = "SBETRM";
        std::vector<std::pair<int32_t, char>> shown;
        for (int i = 0; i < 6; ++i)
            if (Node(Parts()[i])->IsVisible())
                shown.push_back({RaTestPositionOf(Parts()[i]).y, letters[i]});
        std::sort(shown.begin(), shown.end());
        std::string stack;
        // The first part is expected right below the header, at y 100 in the tooltip's own
        // coordinates. For layout 1 with slots the stat part stands at 100, the rage part at 100 +
        // 30 = 130 and the stone slot part at 130 + 35 = 165.
        int32_t top = HEADER_HEIGHT;
        for (auto [y, letter] : shown)
        {
            const int i = static_cast<int>(std::string(letters).find(letter));
            EXPECT_EQ(0, RaTestPositionOf(Parts()[i]).x) << letter;
            EXPECT_EQ(top, y) << letter << " stands directly under the part above";
            RECT rect = {};
            Node(Parts()[i])->GetRect(&rect);
            // Adds the height the part really has, so a gap or an overlap is reported at the part
            // that follows it.
            top += rect.bottom - rect.top;
            stack += letter;
        }
        return stack;
    }
    std::string Box(int id)
    {
        return TextOf(m_Header[id]);
    }
    std::string In(RaCFrameCommon *part, int id)
    {
        return TextOf(part->FindChildById(id));
    }
    std::string Detail(int id)
    {
        return TextOf(m_Detail[id]);
    }
    // Fills m_Data for an item. Side 14 puts the detail to the left, 15 to the right; the context
    // (16, 17 or 18) decides together with the layout whether the remaining time part appears.
    void Describe(const RaITEMINFO &item, int layout, int side = 14, int context = 16)
    {
        m_Data.SetItemDescData(&item, layout, side, context);
    }
    // Registers an owl of gender 2, grade 3 and level 12. The slots take pointers to the fixture's
    // members, so a later write such as m_Stats.pow = 11 is seen without registering again. Tests
    // that leave this call out cover the case of absent player data.
    void SetPlayer()
    {
        m_Me.nSchoolID = OWL;
        m_Me.nGrade = 3;
        m_Me.nLevel = 12;
        m_Stats.pow = 5;
        m_Stats.spd = 0;
        m_Stats.skl = 6;
        m_Stats.luck = 8;
        m_Slots.SetUIObjectSlot(3, 1, &m_Gender);
        m_Slots.SetUIObjectSlot(6, 5, &m_Me);
        m_Slots.SetUIObjectSlot(7, 5, &m_Stats);
    }
    // One character per slot picture, the frame number for a visible one and '-' for a hidden one:
    // "010--" means three slots with pictures 0, 1 and 0 and two hidden. The digit form holds for
    // frames 0 to 9.
    std::string Images(MStatic *const (&images)[5])
    {
        std::string shown;
        for (MStatic *image : images)
            shown += image->IsVisible() ? char('0' + image->GetImage()->GetFrame()) : '-';
        return shown;
    }
    // Each stone icon: "kind:index" of the icon it holds, "0" for an empty shown one, "-" for a
    // hidden one.
    std::string Icons()
    {
        std::string shown;
        for (RaCRenderStatic *icon : m_StoneIcons)
        {
            if (!shown.empty())
                shown += ",";
            // The visibility is looked at before the holder, so an icon still held by a hidden
            // control is not reported here; the counts of m_Icons catch that case.
            const RaCIconHolder &holder = icon->m_IconHolder;
            shown += !icon->IsVisible() ? "-"
                     : holder.m_bHeld   ? std::to_string(holder.m_nKind) + ":" + std::to_string(holder.m_nIndex)
                                        : "0";
        }
        return shown;
    }
    bool Shown(RaCFrameCommon *frame)
    {
        return Node(frame)->IsVisible();
    }
    // The pointer entering a control of the stone slot part, as the kit reports it.
    void Hover(MIBase2D *control)
    {
        m_pStones->OnNotify(control, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    }

    // Reference counted, so it is given up by Release and not by delete; m_ResourcesGone does
    // that.
    MTestResourceContext *m_Resources = new MTestResourceContext;
    // Closes and releases the resources from its destructor. Members are destroyed in reverse
    // order of declaration, so standing before m_UI it runs after the page and its controls are
    // gone. Moving it below m_UI would close the resources while controls still use them.
    struct ResourcesGone
    {
        MTestResourceContext *&resources;
        ~ResourcesGone()
        {
            resources->CloseContext();
            static_cast<MIPageContext *>(resources)->Release();
        }
    } m_ResourcesGone{m_Resources};
    // Counts the icons handed out and not yet returned, so Held() == 0 after a Hide means no
    // control kept one. It is declared before m_UI, whose engine points to it, and so outlives it.
    RaCountingIconDB m_Icons;
    SbUIProcessHarness m_UI;
    RaCUIMgr m_Slots;
    // Each pair is a text number and how many values the text takes. Text 916 reads "T916/1",
    // while 915 takes one value and reads "T915/1:4" for grade 4, so the expectations show both
    // which text was chosen and what was put in.
    SbNamedTexts m_Texts{{904, 0},  {914, 0},  {915, 1},  {916, 0},  {920, 1},  {921, 0},  {2763, 0},
                         {8051, 0}, {8052, 0}, {8053, 0}, {8054, 0}, {8061, 0}, {8062, 0}, {8063, 0},
                         {8064, 0}, {8071, 0}, {8072, 0}, {8073, 0}, {8074, 0}, {8075, 0}, {8076, 0},
                         {8077, 0}, {8078, 0}, {8079, 0}, {8080, 0}, {8081, 0}};
    RaItemDescTables m_Tables;
    RaCItemDescData m_Data;
    // Differs from the gender 1 that Sword requires, so the gender line is red with the player
    // registered too.
    int32_t m_Gender = 2;
    RaAVATARINFO m_Me = {};
    RaMYAVATARINFO m_Stats;

    RaCGameItemCommonStatusDescFrame *m_pTip = nullptr;
    RaCRenderItemDesc *m_pIcon = nullptr;
    std::map<int, MIBase2D *> m_Header;
    MStatic *m_pPlain = nullptr;
    RaCGameItem1stStatusDescFrame *m_pStat = nullptr;
    RaCGameItem2ndStatusDescFrame *m_pBonus = nullptr;
    RaCGameItemEffectDescFrame *m_pEffect = nullptr;
    RaCGameItemReinstoneDescFrame *m_pStones = nullptr;
    MStatic *m_SlotImages[5] = {};
    std::vector<RaCRenderStatic *> m_StoneIcons;
    RaCGameItemRageDescFrame *m_pRage = nullptr;
    MEditBox *m_pRageName = nullptr;
    RaCRenderStatic *m_pRageIcon = nullptr;
    RaCGameItemRemainTimeDescFrame *m_pTime = nullptr;
    RaCGameBeitemReinStoneDescFrame *m_pDetail = nullptr;
    RaCRenderItemDesc *m_pDetailIcon = nullptr;
    std::map<int, MIBase2D *> m_Detail;
    MStatic *m_DetailSlots[5] = {};
};

// Also fixes the setup results that the other tests build on: which control became which part,
// icon and name box, and that the icon holders take the size of their controls.
TEST_F(ItemStatusScreen, TheSetUpTakesThePartsByClassAndEmptiesTheBoxes)
{
    EXPECT_EQ(m_pStat, m_pTip->GetPart(RaCGameItemCommonStatusDescFrame::PART_STAT));
    EXPECT_EQ(m_pBonus, m_pTip->GetPart(RaCGameItemCommonStatusDescFrame::PART_BONUS));
    EXPECT_EQ(m_pEffect, m_pTip->GetPart(RaCGameItemCommonStatusDescFrame::PART_EFFECT));
    EXPECT_EQ(m_pStones, m_pTip->GetPart(RaCGameItemCommonStatusDescFrame::PART_STONES));
    EXPECT_EQ(m_pRage, m_pTip->GetPart(RaCGameItemCommonStatusDescFrame::PART_RAGE));
    EXPECT_EQ(m_pTime, m_pTip->GetPart(RaCGameItemCommonStatusDescFrame::PART_REMAIN_TIME));
    // 5 is the last valid part index here; one past it gives null and no stray pointer.
    EXPECT_EQ(nullptr, m_pTip->GetPart(6));
    EXPECT_EQ(m_pIcon, m_pTip->GetItemIcon());
    EXPECT_EQ(m_pDetailIcon, m_pDetail->GetStoneIcon());
    EXPECT_EQ("", Box(0x20103));
    EXPECT_EQ("", Detail(0x20201));
    EXPECT_EQ(m_pRageName, m_pRage->GetNameBox()) << "the last box is the name";
    EXPECT_EQ(m_pRageIcon, m_pRage->GetIcon());
    EXPECT_TRUE(m_pRageIcon->IsVisible());
    EXPECT_EQ(32, m_pRageIcon->m_IconHolder.m_nDrawWidth) << "fitted to its control";
    EXPECT_EQ(24, m_StoneIcons[4]->m_IconHolder.m_nDrawWidth);
    // The remaining time part is not in this list, so nothing is claimed here about its order,
    // group or base class.
    for (RaCFrameCommon *frame :
         std::vector<RaCFrameCommon *>{m_pTip, m_pStat, m_pBonus, m_pEffect, m_pStones, m_pRage, m_pDetail})
    {
        EXPECT_EQ(170, frame->GetOrder());
        EXPECT_EQ(26, frame->GetGroup());
        EXPECT_TRUE(frame->GetRuntimeClass()->IsKindOf(&RaCCustomToolTip::s_Class));
    }
    EXPECT_EQ(0x2081150u, RaCGameItemCommonStatusDescFrame::s_Class.classId);
    EXPECT_EQ(0x2081170u, RaCGameItem1stStatusDescFrame::s_Class.classId);
    EXPECT_EQ(0x2081160u, RaCGameItem2ndStatusDescFrame::s_Class.classId);
    EXPECT_EQ(0x2081240u, RaCGameItemEffectDescFrame::s_Class.classId);
    EXPECT_EQ(0x2081180u, RaCGameItemRageDescFrame::s_Class.classId);
    EXPECT_EQ(0x2081190u, RaCGameItemReinstoneDescFrame::s_Class.classId);
    EXPECT_EQ(0x2081230u, RaCGameBeitemReinStoneDescFrame::s_Class.classId);
}

// The visible order is stat, bonus, rage, effect, stones, remaining time, with a layout leaving
// some out. In layouts 1 to 8 the stone part appears exactly when the item has slots; layout 10
// shows it even without slots and layout 11 not even with them. Context 17 adds the remaining time
// except in layout 11, context 16 only in layouts 3, 4, 7 and 8, and context 18 in none. Layouts 9
// and 20 place nothing and leave the frame hidden.
TEST_F(ItemStatusScreen, EachLayoutStacksItsPartsUnderTheHeader)
{
    // Per layout and slot count, the stacks of contexts 16, 17 and 18.
    const struct
    {
        int layout, slots;
        const char *stacks[3];
    } cases[] = {
        {1, 0, {"SR", "SRM", "SR"}},
        {1, 3, {"SRT", "SRTM", "SRT"}},
        {2, 0, {"S", "SM", "S"}},
        {2, 3, {"ST", "STM", "ST"}},
        {3, 0, {"SRM", "SRM", "SR"}},
        {3, 3, {"SRTM", "SRTM", "SRT"}},
        {4, 0, {"SM", "SM", "S"}},
        {4, 3, {"STM", "STM", "ST"}},
        {5, 0, {"SBRE", "SBREM", "SBRE"}},
        {5, 3, {"SBRET", "SBRETM", "SBRET"}},
        {6, 0, {"SBE", "SBEM", "SBE"}},
        {6, 3, {"SBET", "SBETM", "SBET"}},
        {7, 0, {"SBREM", "SBREM", "SBRE"}},
        {7, 3, {"SBRETM", "SBRETM", "SBRET"}},
        {8, 0, {"SBEM", "SBEM", "SBE"}},
        {8, 3, {"SBETM", "SBETM", "SBET"}},
        {9, 0, {"", "", ""}},
        {9, 3, {"", "", ""}},
        {10, 0, {"SBET", "SBETM", "SBET"}},
        {10, 3, {"SBET", "SBETM", "SBET"}},
        {11, 0, {"SBE", "SBE", "SBE"}},
        {11, 3, {"SBE", "SBE", "SBE"}},
        {20, 0, {"", "", ""}},
        {20, 3, {"", "", ""}},
    };
    for (const auto &c : cases)
        for (int k = 0; k < 3; ++k)
        {
            const int context = 16 + k;
            // The description is given layout 2 throughout while ShowStatus gets the layout of the
            // case, so the stack has to follow the argument of ShowStatus. Only the slot count and
            // the context come from the description.
            Describe(Item(2, c.slots ? SWORD : STICK), 2, 14, context);
            EXPECT_EQ(c.slots, RaCGameItemCommonStatusDescFrame::GetStoneSlotCount());
            // Closes the parts of the previous round. A part that the new layout does not place
            // keeps its visibility, so without this the earlier parts would turn up in the stack.
            m_pTip->Hide();
            // The y moves by one with each context, so a frame that merely stayed where the last
            // round put it fails the position check.
            m_pTip->ShowStatus(c.layout, 575, 85 + k);
            EXPECT_EQ(c.stacks[k], Stack())
                << "layout " << c.layout << ", " << c.slots << " slots, context " << context;
            EXPECT_EQ(575, RaTestPositionOf(m_pTip).x);
            EXPECT_EQ(85 + k, RaTestPositionOf(m_pTip).y) << "exactly where asked";
            EXPECT_EQ(c.layout != 9 && c.layout != 20, Shown(m_pTip)) << c.layout;
        }
}

// ShowStatus touches only the parts its layout places. Whoever switches layouts on a shown tooltip
// has to hide it first, or leftovers stay visible and count towards its area.
TEST_F(ItemStatusScreen, PartsALayoutDoesNotPlaceKeepTheirVisibilityAndTheAreaIsTheWholeStack)
{
    Describe(Item(2, STICK), 2);
    m_pTip->ShowStatus(6, 10, 20);
    ASSERT_EQ("SBE", Stack());
    // Layout 6 doesn't use the rage part, so it is shown by hand at a y no stack reaches; layout 2
    // doesn't use it either and must leave both settings alone.
    Node(m_pRage)->Show(true);
    const POINT rageAt = {0, 500};
    Node(m_pRage)->SetPosition(&rageAt);
    m_pTip->ShowStatus(2, 10, 20);
    EXPECT_TRUE(Shown(m_pBonus)) << "not placed by layout 2, still shown";
    EXPECT_TRUE(Shown(m_pRage));
    EXPECT_EQ(500, RaTestPositionOf(m_pRage).y) << "not moved";
    EXPECT_EQ(HEADER_HEIGHT, RaTestPositionOf(m_pStat).y);

    m_pTip->Hide();
    m_pTip->ShowStatus(1, 10, 20);
    std::vector<RECT> rects;
    // The list holds the frame's own rectangle and one for each visible part, in page coordinates.
    // At (10, 20) the header spans 20 to 120, the stat part 120 to 150 with its height of 30, and
    // the rage part 150 to 185 with 35.
    EXPECT_EQ(3, m_pTip->GetRectList(&rects));
    ASSERT_EQ(3u, rects.size());
    const RECT expected[] = {{10, 20, 210, 120}, {10, 120, 210, 150}, {10, 150, 210, 185}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i].left, rects[i].left) << i;
        EXPECT_EQ(expected[i].top, rects[i].top) << i;
        EXPECT_EQ(expected[i].right, rects[i].right) << i;
        EXPECT_EQ(expected[i].bottom, rects[i].bottom) << i;
    }
}

// Goes from no player data to a registered player and then through single requirements. A
// requirement that is met or absent is white and one that is not met is red; the grade and level
// lines stay empty until the player's record is there.
TEST_F(ItemStatusScreen, TheHeaderShowsTheRequirementsInTheirColours)
{
    Describe(Item(2, SWORD), 2);
    m_pPlain->Show(true);
    m_pTip->ShowStatus(2, 0, 0);
    EXPECT_EQ("Sword", Box(0x20103));
    EXPECT_EQ("Sharp\r\nand light", Box(0x20104)) << "<br> is a line break";
    EXPECT_EQ("Crow Academy", Box(0x20105)) << "the school's name";
    EXPECT_EQ("T916/1", Box(0x20106));
    EXPECT_EQ(RED, ColourOf(m_Header[0x20106])) << "no gender slot: 0, not the requirement";
    EXPECT_EQ("", Box(0x20107)) << "without the own character's record";
    EXPECT_EQ("", Box(0x20108));
    EXPECT_FALSE(m_pPlain->IsVisible()) << "the frame's plain pictures are hidden";
    EXPECT_TRUE(m_pIcon->IsVisible());
    EXPECT_EQ(2, m_pIcon->m_nKind);
    EXPECT_EQ(SWORD, m_pIcon->m_nIndex);

    SetPlayer(); // an owl of gender 2, grade 3, level 12
    // The frame is already shown; calling ShowStatus again fills the header from the slots
    // registered since. Grade 4 against 3 fails, level 9 against 12 is met.
    m_pTip->ShowStatus(2, 0, 0);
    EXPECT_EQ(RED, ColourOf(m_Header[0x20105])) << "another school";
    EXPECT_EQ("T915/1:4", Box(0x20107));
    EXPECT_EQ(RED, ColourOf(m_Header[0x20107]));
    EXPECT_EQ("T920/1:9", Box(0x20108));
    EXPECT_EQ(WHITE, ColourOf(m_Header[0x20108]));

    // The school without a record: text 914 in white; the gender by requirement.
    const struct
    {
        int school, gender;
        const char *schoolText;
        uint32_t schoolColour;
        const char *genderText;
        uint32_t genderColour;
    } cases[] = {
        {0, 0, "T914/1", WHITE, "T914/1", WHITE},
        {99, 1, "T914/1", WHITE, "T916/1", RED},
        {OWL, 2, "Owl High", WHITE, "T904/1", WHITE},
        {CROW, 5, "Crow Academy", RED, "T914/1", RED},
    };
    for (const auto &c : cases)
    {
        m_Data.m_nSchoolReq = c.school;
        m_Data.m_nGenderReq = c.gender;
        // Three of the four cases expect white, which the box may already have; the blue makes
        // sure that the colour was written in this round.
        static_cast<MEditBox *>(m_Header[0x20105])->SetTextColor(BLUE);
        m_pTip->BringToFront();
        EXPECT_EQ(c.schoolText, Box(0x20105)) << c.school;
        EXPECT_EQ(c.schoolColour, ColourOf(m_Header[0x20105])) << c.school;
        EXPECT_EQ(c.genderText, Box(0x20106)) << c.gender;
        EXPECT_EQ(c.genderColour, ColourOf(m_Header[0x20106])) << c.gender;
    }
    m_Data.m_nGradeReq = 0;
    // One above the player's level 12, so together with the earlier 9 both sides of the comparison
    // are covered.
    m_Data.m_nLevelReq = 13;
    m_pTip->BringToFront();
    EXPECT_EQ("T914/1", Box(0x20107));
    EXPECT_EQ(WHITE, ColourOf(m_Header[0x20107]));
    EXPECT_EQ(RED, ColourOf(m_Header[0x20108]));
}

// A value of 0 gives an empty box in both parts, and a negative one is shown with its sign.
TEST_F(ItemStatusScreen, TheStatPartComparesWithThePlayersStatsAndTheBonusPartKeepsItsColumnOrder)
{
    Describe(Item(2, SWORD), 2);
    // The four entries cover a stat below the requirement, one equal to it, no requirement and a
    // negative requirement.
    m_Data.m_nStatReqs[0] = 12;
    m_Data.m_nStatReqs[1] = 12;
    m_Data.m_nStatReqs[2] = 0;
    m_Data.m_nStatReqs[3] = -1;
    m_Data.m_nPrimarySums[0] = 4;
    m_Data.m_nPrimarySums[2] = -7;
    // Text and colour are preset so that the two can be told apart: first both must survive, later
    // only the text is cleared and the blue stays.
    auto *third = static_cast<MEditBox *>(m_pStat->FindChildById(0x20123));
    third->SetText("old");
    third->SetTextColor(BLUE);
    m_pStat->BringToFront();
    EXPECT_EQ("old", TextOf(third)) << "without the stat block nothing changes";

    SetPlayer();
    m_Stats.pow = 11;
    // Exactly the required 12, which counts as met; the comparison is "below", not "below or
    // equal".
    m_Stats.spd = 12;
    m_pStat->BringToFront();
    EXPECT_EQ("12", In(m_pStat, 0x20121));
    EXPECT_EQ(RED, ColourOf(m_pStat->FindChildById(0x20121))) << "11 is below 12";
    EXPECT_EQ("12", In(m_pStat, 0x20122));
    EXPECT_EQ(WHITE, ColourOf(m_pStat->FindChildById(0x20122)));
    EXPECT_EQ("", TextOf(third));
    EXPECT_EQ(BLUE, ColourOf(third)) << "a requirement of 0 keeps the colour";
    EXPECT_EQ("-1", In(m_pStat, 0x20124));
    EXPECT_EQ("4", In(m_pStat, 0x20125));
    EXPECT_EQ("", In(m_pStat, 0x20126));
    EXPECT_EQ("-7", In(m_pStat, 0x20127));

    // The record keeps columns 15, 18, 21, 16, 19, 17, 22, 20; the boxes show 15, 18, 16, 19, 21, 17,
    // 20, 22.
    const int byColumn[8] = {15, 18, 21, 16, 19, 17, 22, 20};
    // Each sum is set to its own column number, so the boxes spell out the order. The boxes take
    // the record's entries 0, 1, 3, 4, 2, 5, 7, 6, which reads 15, 18, 16, 19, 21, 17, 20, 22.
    for (int k = 0; k < 8; ++k)
        m_Data.m_nSecondarySums[k] = byColumn[k];
    // Entry 5 is column 17, shown in the sixth box. Its 0 leaves that box empty, hence the two
    // blanks between 21 and 20 in the expected string.
    m_Data.m_nSecondarySums[5] = 0;
    m_pBonus->BringToFront();
    std::string boxes;
    for (int id = 0x20111; id <= 0x20118; ++id)
        boxes += In(m_pBonus, id) + " ";
    EXPECT_EQ("15 18 16 19 21  20 22 ", boxes);
}

// The part reads the layout from the description, not from ShowStatus, so changing m_nLayoutKind
// and refreshing is enough to switch between the two forms.
TEST_F(ItemStatusScreen, TheEffectPartShowsAStonesPartAndKindOrTheStonesLine)
{
    Describe(Item(2, SWORD, {STONE_A}), 5);
    m_pEffect->BringToFront();
    EXPECT_FALSE(m_pEffect->FindChildById(0x20161)->IsVisible());
    EXPECT_FALSE(m_pEffect->FindChildById(0x20162)->IsVisible());
    EXPECT_TRUE(m_pEffect->FindChildById(0x20163)->IsVisible());
    EXPECT_EQ("T921/1", In(m_pEffect, 0x20163));
    for (int layout : {6, 7, 8})
    {
        m_Data.m_nLayoutKind = layout;
        m_pEffect->BringToFront();
        EXPECT_EQ("T921/1", In(m_pEffect, 0x20163)) << layout;
    }

    // A stone (layout 9) by its part group, else its part mask, and its kind.
    const struct
    {
        int group, mask, kind;
        const char *part;
        const char *kindText;
    } cases[] = {
        {1, 64, 0, "T8061/1", "T8051/1"},  {2, 0, 1, "T8062/1", "T8052/1"},   {3, 0, 2, "T8063/1", "T8053/1"},
        {4, 0, 3, "T8064/1", "T8054/1"},   {0, 1, 4, "T8072/1", ""},          {5, 2, -1, "T8073/1", ""},
        {0, 4, 0, "T8074/1", "T8051/1"},   {0, 8, 0, "T8075/1", "T8051/1"},   {0, 16, 0, "T8076/1", "T8051/1"},
        {0, 32, 0, "T8077/1", "T8051/1"},  {0, 64, 0, "T8078/1", "T8051/1"},  {0, 128, 0, "T8079/1", "T8051/1"},
        {0, 256, 0, "T8081/1", "T8051/1"}, {0, 192, 0, "T8080/1", "T8051/1"}, {0, 3, 0, "T8071/1", "T8051/1"},
    };
    for (const auto &c : cases)
    {
        // Id 900 is loaded with new columns in each round, before the item is described and the
        // part refreshed, so each round reads the row of its own case.
        RaItemDescTables stone;
        stone.Stone(900, {.position = 1, .kind = c.kind, .group = c.group, .mask = c.mask});
        stone.Load();
        Describe(Item(3, 900), 9);
        m_pEffect->BringToFront();
        EXPECT_EQ(c.part, In(m_pEffect, 0x20161)) << c.group << " " << c.mask;
        EXPECT_EQ(c.kindText, In(m_pEffect, 0x20162)) << c.kind;
        EXPECT_TRUE(m_pEffect->FindChildById(0x20161)->IsVisible());
        EXPECT_FALSE(m_pEffect->FindChildById(0x20163)->IsVisible());
    }
    // The round before left texts in both lines, so the empty strings show that they were cleared
    // and not just never written.
    Describe(Item(3, 901), 9);
    m_pEffect->BringToFront();
    EXPECT_EQ("", In(m_pEffect, 0x20161)) << "no stone record: empty lines";
    EXPECT_EQ("", In(m_pEffect, 0x20162));
}

// Follows the skill icon through the counting icon table: taken on show, returned on hide, and
// returned as well when the skill changes to one without a record.
TEST_F(ItemStatusScreen, TheRagePartShowsTheSkillAndGivesItsIconBackWhenHidden)
{
    Describe(Item(2, SWORD), 1);
    m_pTip->ShowStatus(1, 0, 0);
    EXPECT_EQ("Whirl", TextOf(m_pRageName));
    EXPECT_EQ(7, m_pRageIcon->m_IconHolder.m_nKind);
    EXPECT_EQ(RAGE, m_pRageIcon->m_IconHolder.m_nIndex);
    EXPECT_EQ(1, m_pRageIcon->m_IconHolder.m_bHeld);
    // The item icon in the header is counted too, so the test compares with this value and expects
    // one fewer after hiding the rage part, not zero.
    const int held = m_Icons.Held();
    EXPECT_GE(held, 1);
    m_pRage->Hide();
    EXPECT_EQ(held - 1, m_Icons.Held()) << "hiding gave the skill icon back";

    m_pTip->ShowStatus(1, 0, 0);
    // Written straight into the description while the part holds the icon of skill 700, so the
    // refresh has to drop the old name and icon and not keep them.
    m_Data.m_nRageSkill = 999;
    m_pRage->BringToFront();
    EXPECT_EQ("", TextOf(m_pRageName)) << "no skill record";
    EXPECT_EQ(0, m_pRageIcon->m_IconHolder.m_bHeld) << "and no icon";
    m_pTip->Hide();
    EXPECT_EQ(0, m_Icons.Held());
}

// Slot kinds 1 and 3 give picture 0, kinds 0 and 2 give picture 1. The pictures follow the slot
// count, whereas the icon controls stay shown for all five positions unless a slot holds a stone
// without a record.
TEST_F(ItemStatusScreen, TheStoneSlotPartShowsTheSlotsAndStones)
{
    // Slot type 5: kinds 1, 2, 3, 0, 2 give pictures 0, 1, 0, 1, 1.
    Describe(Item(2, SWORD, {STONE_A, 0, STONE_B}), 5);
    m_pStones->BringToFront();
    EXPECT_EQ("010--", Images(m_SlotImages));
    EXPECT_EQ("3:301,0,3:302,0,0", Icons()) << "every icon shown, the empty ones without an icon";
    // A premium item's parameter record: two slots of slot type 6.
    Describe(Item(105, 100, {0, STONE_B}), 7);
    m_pStones->BringToFront();
    EXPECT_EQ("10---", Images(m_SlotImages));
    EXPECT_EQ("0,3:302,0,0,0", Icons());
    // A stone shows the one position it fits: stone A fits position 2 (kind 1: picture 0), stone B 3.
    Describe(Item(3, STONE_A), 9);
    m_pStones->BringToFront();
    EXPECT_EQ("-0---", Images(m_SlotImages));
    Describe(Item(3, STONE_B), 9);
    m_pStones->BringToFront();
    EXPECT_EQ("--1--", Images(m_SlotImages));

    // Bad input: slot counts beyond 5 or below 0, a stone id without record, a position out of range.
    Describe(Item(2, 22, {STONE_A, 777}), 6);
    EXPECT_EQ(5, RaCGameItemCommonStatusDescFrame::GetStoneSlotCount());
    m_pStones->BringToFront();
    // Nine slots are cut to five, so the five kinds 1, 2, 3, 0, 2 show in full and nothing past
    // the last picture is touched.
    EXPECT_EQ("01011", Images(m_SlotImages));
    EXPECT_EQ("3:301,-,0,0,0", Icons()) << "an unknown stone's slot is hidden";
    Describe(Item(2, 23), 6);
    EXPECT_EQ(0, RaCGameItemCommonStatusDescFrame::GetStoneSlotCount());
    m_pStones->BringToFront();
    EXPECT_EQ("-----", Images(m_SlotImages));
    RaItemDescTables odd;
    // Positions count from 1 to 5, so 6 and 0 are the nearest invalid ones. The third is the
    // smallest int, from which even subtracting 1 for the index would overflow.
    odd.Stone(910, {.position = 6}).Stone(911, {.position = 0}).Stone(912, {.position = -2147483647 - 1});
    odd.Load();
    for (int stone : {910, 911, 912})
    {
        Describe(Item(3, stone), 9);
        m_pStones->BringToFront();
        EXPECT_EQ("-----", Images(m_SlotImages)) << stone;
    }
    // One id past the last, one before the first, and the last itself, which maps to 4 in spite of
    // the jump from 0x20149 to 0x20150.
    EXPECT_EQ(-1, RaCGameItemReinstoneDescFrame::SlotIndexOf(0x20151, 0x20146));
    EXPECT_EQ(-1, RaCGameItemReinstoneDescFrame::SlotIndexOf(0x20145, 0x20146));
    EXPECT_EQ(4, RaCGameItemReinstoneDescFrame::SlotIndexOf(0x20150, 0x20146));
}

// The detail's y is that of the tooltip, and its x depends on the side. It goes left by the width
// of the stone slot part plus 10, right by the width of the status tooltip plus 10, or stays where
// it is for another side.
TEST_F(ItemStatusScreen, HoveringAFilledStoneShowsTheDetailBesideTheTooltip)
{
    SetPlayer();
    Describe(Item(2, SWORD, {STONE_A, 0, STONE_B}), 5, 14);
    m_pTip->ShowStatus(5, 575, 85);
    Hover(m_StoneIcons[0]);
    ASSERT_TRUE(Shown(m_pDetail));
    EXPECT_EQ(STONE_A, m_pDetail->GetStone());
    EXPECT_EQ("Ruby", Detail(0x20201));
    EXPECT_EQ(575 - STONES_WIDTH - 10, RaTestPositionOf(m_pDetail).x) << "side 14: left of the stone slot part's width";
    EXPECT_EQ(85, RaTestPositionOf(m_pDetail).y);

    // The detail is still open from the first stone, so this checks closing as well: an empty slot
    // hides it and sets its stone to 0.
    Hover(m_StoneIcons[1]);
    EXPECT_FALSE(Shown(m_pDetail)) << "an empty slot";
    EXPECT_EQ(0, m_pDetail->GetStone());

    m_Data.m_nSide = 15;
    GetToolTipMgr()->ToolTipSetDisabled(true); // pinned: the hover still runs
    Hover(m_StoneIcons[2]);
    ASSERT_TRUE(Shown(m_pDetail));
    EXPECT_EQ("Opal", Detail(0x20201));
    // 575 + 200 + 10 = 785, here with the full width of the tooltip and not the narrower one of
    // the stone part.
    EXPECT_EQ(575 + STATUS_WIDTH + 10, RaTestPositionOf(m_pDetail).x) << "side 15: right of the status tooltip";
    Hover(m_SlotImages[0]);
    EXPECT_FALSE(Shown(m_pDetail)) << "another control";

    const POINT somewhere = {33, 44};
    Node(m_pDetail)->SetPosition(&somewhere);
    m_Data.m_nSide = 13;
    Hover(m_StoneIcons[0]);
    EXPECT_TRUE(Shown(m_pDetail));
    EXPECT_EQ(33, RaTestPositionOf(m_pDetail).x) << "side 13: where it was";
    EXPECT_EQ(44, RaTestPositionOf(m_pDetail).y);

    // A stone id the tables do not know shows no detail.
    m_Data.m_Item.stoneSlot[1] = 777;
    Hover(m_StoneIcons[1]);
    EXPECT_FALSE(Shown(m_pDetail));
    // No described item: nothing changes.
    Hover(m_StoneIcons[0]);
    // The detail is open and slot 1 still had the unknown stone, a hover that would have closed
    // it. With the description reset the handler leaves early, so the detail stays open.
    m_Data.Reset();
    Hover(m_StoneIcons[1]);
    EXPECT_TRUE(Shown(m_pDetail));
}

// A click on a child control reaches the tooltip's OnNotify and closes what it opened, but not the
// tooltip frame, which is the manager's to hide.
TEST_F(ItemStatusScreen, AClickClosesThePartsAndTheDetailAndClearsThePin)
{
    SetPlayer();
    RaCToolTipMgr *tips = GetToolTipMgr();
    Describe(Item(2, SWORD, {STONE_A}), 5);
    m_pTip->ShowStatus(5, 575, 85);
    EXPECT_EQ("SBRET", Stack());
    Hover(m_StoneIcons[0]);
    ASSERT_TRUE(Shown(m_pDetail));
    // Layout 5 in context 16 doesn't place this part. Shown by hand, it proves that the click
    // hides all six parts and not only those of the current layout.
    Node(m_pTime)->Show(true);
    tips->ToolTipSetDisabled(true);
    const int held = m_Icons.Held();
    m_pTip->OnNotify(m_Header[0x20103], RaWindowCodes::NOTIFY_CLICK);
    for (RaCFrameCommon *part : Parts())
        EXPECT_FALSE(Shown(part));
    EXPECT_FALSE(Shown(m_pDetail));
    EXPECT_FALSE(tips->IsDisabled()) << "the pin is cleared";
    EXPECT_TRUE(Shown(m_pTip)) << "the frame stays until the manager hides it";
    EXPECT_LT(m_Icons.Held(), held) << "the icons went back";
    EXPECT_EQ(0, m_pIcon->m_bHeld);
}

// The tooltip has to be the manager's current one for its delay to restart, so it goes through
// ShowToolTip first and is then filled by ShowStatus.
TEST_F(ItemStatusScreen, TheDelayOfTheShownTooltipRestartsOnClose)
{
    RaCToolTipMgr *tips = GetToolTipMgr();
    Describe(Item(2, SWORD), 1);
    RaSToolTipRequest request;
    request.bShow = true;
    request.pToolTip = m_pTip;
    request.nDelayMs = 0;
    tips->ShowToolTip(request);
    m_pTip->ShowStatus(1, 0, 0);
    ASSERT_EQ(m_pTip, tips->GetCurrent());
    // Checked before closing so that the time found afterwards can only come from CloseStatus.
    EXPECT_EQ(0u, m_pTip->m_HideTime);
    tips->ToolTipSetDisabled(true);
    m_pTip->CloseStatus();
    EXPECT_EQ(0u, m_pTip->m_Hold);
    EXPECT_EQ(timeGetTime() + RaCToolTipMgr::RESTART_DELAY_MS, m_pTip->m_HideTime);
    // CloseStatus leaves the frame itself up; the Hide ends it, and the count shows that no icon
    // is kept.
    m_pTip->Hide();
    EXPECT_EQ(0, m_Icons.Held());
}

// Stone A's requirements meet the player's values exactly except for one stat, 7 against 6, which
// is the only red box. The eight bonus columns run from 15 to 22 in the row but appear in the
// order of the bonus part.
TEST_F(ItemStatusScreen, TheStoneDetailShowsEveryColumnOfTheStone)
{
    SetPlayer(); // owl, gender 2, grade 3, level 12, stats 5, 0, 6, 8
    m_pDetail->SetStone(STONE_A);
    const struct
    {
        int id;
        const char *text;
        // 0 means the colour is not compared, for boxes that show no requirement or are empty.
        uint32_t colour;
    } boxes[] = {
        {0x20201, "Ruby", 0},
        {0x20202, "Red\r\nstone", 0},
        {0x20203, "Owl High", WHITE},
        {0x20204, "T904/1", WHITE},
        {0x20205, "T915/1:3", WHITE},
        {0x20206, "T920/1:12", WHITE},
        {0x20207, "5", WHITE},
        {0x20208, "", 0},
        {0x20209, "7", RED},
        {0x20210, "8", WHITE},
        {0x20211, "9", 0},
        {0x20212, "10", 0},
        {0x20213, "", 0},
        {0x20214, "12", 0},
        {0x20215, "15", 0},
        {0x20216, "18", 0},
        {0x20217, "16", 0},
        {0x20218, "19", 0},
        {0x20219, "21", 0},
        {0x20220, "17", 0},
        {0x20221, "20", 0},
        {0x20222, "22", 0},
        {0x20223, "T8062/1", 0},
        {0x20224, "T8052/1", 0},
    };
    for (const auto &b : boxes)
    {
        EXPECT_EQ(b.text, Detail(b.id)) << std::hex << b.id;
        if (b.colour)
        {
            EXPECT_EQ(b.colour, ColourOf(m_Detail[b.id])) << std::hex << b.id;
        }
    }
    EXPECT_EQ("-0---", Images(m_DetailSlots)) << "position 2, kind 1";
    EXPECT_TRUE(m_pDetailIcon->IsVisible());
    EXPECT_EQ(3, m_pDetailIcon->m_nKind);
    EXPECT_EQ(STONE_A, m_pDetailIcon->m_nIndex);

    // Set over stone A without hiding in between, so the picture of position 2 has to go when that
    // of position 3 comes. Its grade 0 gives text 914, and with group 0 the part comes from the
    // mask.
    m_pDetail->SetStone(STONE_B);
    EXPECT_EQ("--1--", Images(m_DetailSlots)) << "position 3 shows only 0x20227";
    EXPECT_EQ("Crow Academy", Detail(0x20203));
    EXPECT_EQ(RED, ColourOf(m_Detail[0x20203])) << "another school";
    EXPECT_EQ("T914/1", Detail(0x20205));
    EXPECT_EQ("T8080/1", Detail(0x20223)) << "mask 192";

    // Hiding gives the icon back and forgets the stone; the same stone again gives the same texts.
    m_pDetail->SetStone(STONE_A);
    std::vector<std::string> first;
    for (const auto &b : boxes)
        first.push_back(Detail(b.id));
    // SetStone fills the frame but does not show it; it is shown here so that Hide acts on a
    // visible frame.
    Node(m_pDetail)->Show(true);
    m_pDetail->Hide();
    EXPECT_EQ(0, m_pDetail->GetStone());
    EXPECT_EQ(0, m_pDetailIcon->m_bHeld);
    EXPECT_EQ(0, m_Icons.Held());
    m_pDetail->SetStone(STONE_A);
    // The second call with the same stone must neither clear nor alter the boxes.
    m_pDetail->SetStone(STONE_A);
    for (size_t i = 0; i < std::size(boxes); ++i)
        EXPECT_EQ(first[i], Detail(boxes[i].id)) << std::hex << boxes[i].id;
}

// SetStone needs the stone's row, its consumable row, the player's record and the stat block. If
// one is absent it empties the whole detail, so there is never a mix of two stones or a half
// filled frame.
TEST_F(ItemStatusScreen, AStoneWithoutItsRecordsLeavesNoPreviousStoneInTheDetail)
{
    SetPlayer();
    const struct
    {
        const char *what;
        int stone;
        bool display, stats;
    } cases[] = {
        {"no stone record", 777, true, true},
        {"no consumable record", STONE_LOST, true, true},
        {"no stone", 0, true, true},
        {"no own character record", STONE_B, false, true},
        {"no stat block", STONE_B, true, false},
    };
    for (const auto &c : cases)
    {
        // Registered anew in each round, because the last two cases take one of the slots away and
        // STONE_A needs both to fill the detail.
        m_Slots.SetUIObjectSlot(6, 5, &m_Me);
        m_Slots.SetUIObjectSlot(7, 5, &m_Stats);
        m_pDetail->SetStone(STONE_A);
        ASSERT_EQ("Ruby", Detail(0x20201));
        if (!c.display)
            m_Slots.SetUIObjectSlot(6, 0, nullptr);
        if (!c.stats)
            m_Slots.SetUIObjectSlot(7, 0, nullptr);
        m_pDetail->SetStone(c.stone);
        // Goes through all 24 boxes, including those that stone B alone would have filled.
        for (const auto &[id, box] : m_Detail)
            EXPECT_EQ("", TextOf(box)) << c.what << " " << std::hex << id;
        EXPECT_EQ("-----", Images(m_DetailSlots)) << c.what;
        EXPECT_FALSE(m_pDetailIcon->IsVisible()) << c.what;
        EXPECT_EQ(0, m_Icons.Held()) << c.what;
    }
}

// ---- drawn for real ------------------------------------------------------------------------------

// A panel of one colour over the whole of its part, as the sample page's parts are.
class Panel : public MStatic
{
  public:
    // Sets a fill and no outline, so that a pixel of the colour can only come from the part's own
    // area.
    explicit Panel(uint32_t colour)
    {
        m_clrFill = colour;
        m_clrFrame = 0; // no outline: the fill alone shows the part's rectangle
    }
};

// Checks in pixels what the other tests read from positions. The stack runs from y 85 to 237 and
// the detail from x 385, so both fit into the 800 by 260 picture.
TEST(ItemStatusDrawn, TheStackAndThePinnedDetailStandWhereTheLayoutPutsThem)
{
    const int width = 800, height = 260;
    ScratchDir dir;
    // Opened by RaMakeUIArchive and handed to the library as a pointer, so it is declared first
    // and destroyed after it.
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {}, archive));
    RaOffscreenLibrary library(width, height, &archive);
    ASSERT_TRUE(library.Ready());
    RaRealRenderer real(library, width, height);
    MRenderer *renderer = real.Get();
    ASSERT_NE(nullptr, renderer);
    {
        // This block ends before the renderer and the library are destroyed, so the page with its
        // frames goes while both still exist.
        RaItemDescTables tables;
        tables.Belonging(SWORD, u"Sword", u"", {.rage = RAGE, .slots = 2, .slotType = 5})
            .SlotType(5, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0})
            .Stone(STONE_A, {.position = 1});
        tables.Load();
        RaTestFramePage page;
        auto *tip = page.Add(new RaCGameItemCommonStatusDescFrame, 0, 0, 200, 40);
        // Stat, bonus, rage, effect and stone slot parts of heights 20, 24, 16, 30 and 22.
        const struct
        {
            RaCFrameCommon *part;
            int32_t height;
            uint32_t colour;
        } parts[] = {{new RaCGameItem1stStatusDescFrame, 20, 0xFFFF0000},
                     {new RaCGameItem2ndStatusDescFrame, 24, 0xFF00FF00},
                     {new RaCGameItemRageDescFrame, 16, 0xFF0000FF},
                     {new RaCGameItemEffectDescFrame, 30, 0xFFFFFF00},
                     {new RaCGameItemReinstoneDescFrame, 22, 0xFF00FFFF}};
        MIBase2D *stones = nullptr;
        for (const auto &p : parts)
        {
            const int32_t partWidth = p.part == parts[4].part ? STONES_WIDTH : 200;
            MIBase2D *node = page.Add(p.part, 0, 0, partWidth, p.height, static_cast<MIBase2D *>(tip));
            page.Add(new Panel(p.colour), 0, 0, partWidth, p.height, node);
            // Overwritten in each round; after the loop it is the node of the last entry, the
            // stone slot part, to which the icon is added.
            stones = node;
        }
        auto *icon = page.Add(new RaCRenderStatic, 150, 0, 20, 20, stones);
        auto *detail = page.Add(new RaCGameBeitemReinStoneDescFrame, 0, 0, 120, 60);
        page.Add(new Panel(0xFFFF00FF), 0, 0, 120, 60, static_cast<MIBase2D *>(detail));
        tip->InitFrame();
        detail->InitFrame();
        static_cast<MIBase2D *>(detail)->Show(false);
        // page.Add takes no id, so the icon gets that of the first stone icon by hand; the hover
        // uses it to find slot 0 and with it STONE_A.
        static_cast<MIBase2D *>(icon)->SetControlID(0x20146);

        RaCItemDescData data;
        const RaITEMINFO item = Item(2, SWORD, {STONE_A});
        // Layout 5, side 14 and context 16: the detail opens on the left, and no remaining time
        // part is wanted, as this page has none.
        data.SetItemDescData(&item, 5, 14, 16);
        tip->ShowStatus(5, 575, 85);
        GetToolTipMgr()->ToolTipSetDisabled(true); // pinned, the mouse on the stone
        static_cast<RaCFrameCommon *>(parts[4].part)->OnNotify(icon, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
        ASSERT_TRUE(static_cast<MIBase2D *>(detail)->IsVisible());

        // An opaque black ground, which Pixel reports as 0, so 0 means that nothing was drawn
        // there.
        library.Clear(0xFF000000);
        const POINT origin = {0, 0};
        static_cast<MIBase2D *>(tip)->Draw(renderer, &origin);
        static_cast<MIBase2D *>(detail)->Draw(renderer, &origin);
        // Each part's colour starts on the row where the one above ends (the kit fills a rectangle
        // short of its last row and column, where its outline would go).
        int32_t top = 85 + 40;
        uint32_t above = 0;
        for (const auto &p : parts)
        {
            const uint32_t rgb = p.colour & 0xFFFFFF;
            EXPECT_EQ(rgb, library.Pixel(580, top)) << std::hex << rgb << ": its top row";
            EXPECT_NE(rgb, library.Pixel(580, top - 1)) << std::hex << rgb << ": not above it";
            // Two rows up, because the row directly above is the unfilled last row of the previous
            // part. For the first part this is the header, which has no panel, so black is
            // expected.
            EXPECT_EQ(above, library.Pixel(580, top - 2)) << std::hex << rgb << ": the part above";
            top += p.height;
            above = rgb;
        }
        EXPECT_EQ(0u, library.Pixel(580, top + 1)) << "nothing under the stack";
        const int32_t detailLeft = 575 - STONES_WIDTH - 10;
        EXPECT_EQ(0xFF00FFu, library.Pixel(detailLeft, 85)) << "the detail's top left corner";
        // Together with the next check this pins the corner: one column to the left and one row up
        // are still black.
        EXPECT_EQ(0u, library.Pixel(detailLeft - 1, 85));
        EXPECT_EQ(0u, library.Pixel(detailLeft, 84));
        EXPECT_EQ(0xFF00FFu, library.Pixel(detailLeft + 100, 120));
        // There is no TearDown here, so the test itself clears the pin, hides the tooltip and
        // reloads the item tables to leave nothing behind for later tests.
        GetToolTipMgr()->ToolTipSetDisabled(false);
        static_cast<MIBase2D *>(tip)->Show(false);
        DebugCapture quiet;
        g_RaCItemDB.Reload();
    }
}
} // namespace
