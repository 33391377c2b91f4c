// The minimap and its status panel on a page of the tests: the minimap with its controls and the
// panel with its bars, badges and effect icons, on an engine that hands out the ledger UI texture
// table, the counting icon table and a Map archive the test writes; the own avatar is a plain object
// whose transform the test sets, the UI object slots and the stat effects are doubles of the game
// calls, time is Platform's fake clock, drawing goes through the recording sprite and font.
#include "RASTATEFFECTINFO.h"
#include "RaAVATARINFO.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameMinimapFrame.h"
#include "RaCGameUguBody.h"
#include "RaCItemDB.h"
#include "RaCFrameRoot.h"
#include "RaCObject.h"
#include "RaCRenderMinimap.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "RaWindowCodes.h"
#include "SbTableWriter.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "TestSupport/ScratchDir.h"

#include "MButton.h"
#include "MCheckButton.h"
#include "MEditBox.h"
#include "MProgressBar.h"
#include "MStatic.h"
#include "MString.h"

#include "Platform/Base/MMSystem.h"
#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The UI object slots and the own avatar's effects as the game calls answer them.
struct SLOTS
{
    // The pair holds the current hit points first and the maximum second, so the defaults show as
    // "50 / 100". Tests write hp[0] and hp[1] directly to feed the panel.
    int32_t hp[2] = {50, 100};
    RaAVATARINFO avatar = {};
    RaMYAVATARINFO my;
    const char *name = "Me";
    int32_t reward = 0;
    // Clearing a flag makes SlotValue answer null for that slot, which is how a test takes a
    // source away from the panel without touching its values.
    bool hasHP = true, hasAvatar = true, hasMy = true;
};
// The game calls are plain function pointers and cannot capture the fixture, so the callbacks
// reach the current test's data through these two globals. SetUp points g_pSlots at the fixture
// and empties g_Effects; TearDown puts the former pointer back.
SLOTS *g_pSlots = nullptr;
std::vector<RASTATEFFECTINFO> g_Effects;

// Returns the address of the live value and not a copy, so a change a test makes to its SLOTS is
// seen at the next read. A slot without a case gives null, and so does a call while no fixture has
// set g_pSlots.
const void *SlotValue(int slot)
{
    if (!g_pSlots)
        return nullptr;
    switch (slot)
    {
    case 4:
        return g_pSlots->name;
    case 5:
        return g_pSlots->hasHP ? g_pSlots->hp : nullptr;
    case 6:
        return g_pSlots->hasAvatar ? &g_pSlots->avatar : nullptr;
    case 7:
        return g_pSlots->hasMy ? &g_pSlots->my : nullptr;
    case 13:
        return &g_pSlots->reward;
    default:
        return nullptr;
    }
}

// Posts are noted; the engine hands out the tables and the archives of the test.
class MapEngine : public RaTestEngine
{
  public:
    // The engine borrows both tables and does not own them, so they must be constructed before it
    // and outlive it. The member order in MinimapTest sees to that.
    MapEngine(RaIUITextureDB *table, RaIIconTextureDB *icons)
    {
        SetUITexDB(table);
        SetIIconTexDB(icons);
    }
    // Both tables and the archive array are detached here because m_ppIRD points into m_Archives.
    // That vector is destroyed before the base class destructor runs, which would otherwise be
    // left with a dangling pointer and a count above zero.
    ~MapEngine() override
    {
        SetUITexDB(nullptr);
        SetIIconTexDB(nullptr);
        m_ppIRD = nullptr;
        m_nIRDCount = 0;
    }
    // The array grows to hold the index and never shrinks: index 3 on an empty array gives four
    // entries with the first three null. The pointer and the count are set again after the resize,
    // since growing the vector may move its storage. The archive stays the caller's.
    void SetArchive(int index, KoCIRD *archive)
    {
        m_Archives.resize(std::max<size_t>(m_Archives.size(), size_t(index) + 1), nullptr);
        m_Archives[size_t(index)] = archive;
        m_ppIRD = m_Archives.data();
        m_nIRDCount = static_cast<int>(m_Archives.size());
    }

  private:
    std::vector<KoCIRD *> m_Archives;
};

// Sizes, places and names a new control, then appends it to the parent. The creation reference is
// dropped after the insertion, so the parent is what keeps the object alive and the returned
// pointer is good only while the parent holds it. The rectangle carries just the size; the place
// goes in separately, relative to the parent.
template <typename T> T *AddChild(MIBase2D *parent, T *object, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, w, h};
    node->SetRect(&rect);
    const POINT at = {x, y};
    node->SetPosition(&at);
    node->SetControlID(id);
    MPOSITION inserted = nullptr;
    parent->InsertChild(&inserted, parent->End(), node);
    node->Release();
    return object;
}

std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

POINT PositionOf(MIBase2D *node)
{
    POINT at = {};
    node->GetPosition(&at);
    return at;
}

// Builds an avatar transform for row vectors: row 3 carries the translation and row 2 the view
// direction. With the default view (0, 1) the object looks along z. Height stays 0, as the tests
// place objects by x and z.
VaMatrix4 Placed(float x, float z, float viewX = 0.0f, float viewZ = 1.0f)
{
    VaMatrix4 m;
    m.SetIdentity();
    m.m[2][0] = viewX;
    m.m[2][2] = viewZ;
    m.m[3][0] = x;
    m.m[3][2] = z;
    return m;
}

const char PICTURE[] = "TestField\\TestField.jpg";

// The screen: a minimap at (819, 0) of 200 x 300 whose map area is its first 128 x 128 pixels
// (L, T, R, B = 819, 0, 947, 128), over the world 0 to 1000 both ways; the panel sits below it.
class MinimapTest : public ::testing::Test
{
  public:
    void SetUp() override
    {
        // The pools come first because an object is added to this engine further down.
        m_Engine.InitPools();
        // The width decides where the frame lands: 1024 - 200 - 5 = 819, the left edge that the
        // expected rectangles below are built on.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_pOldSlots = g_pSlots;
        g_pSlots = &m_Slots;
        g_Effects.clear();
        // The whole table of calls is saved before single entries are replaced, so TearDown can
        // restore it in one assignment and no callback of this fixture stays installed.
        m_OldCalls = g_RaGameCalls;
        g_RaGameCalls.pfnGetUIObjectSlotValue = &SlotValue;
        // Gives the first 32-bit word of the slot's value, so slot 5 yields the current hit points
        // and slot 13 the reward number. Slot 4 is left out because it holds text, which must not
        // be read as a number. A missing value gives 0.
        g_RaGameCalls.pfnGetUIObjectSlot = [](int slot) {
            const void *value = SlotValue(slot);
            return value && slot != 4 ? *static_cast<const int32_t *>(value) : 0;
        };
        // The object asked about is ignored: whoever is passed in has the effects in g_Effects.
        // The vector is handed out by address, so a test can replace its contents between two
        // renders.
        g_RaGameCalls.pfnGetStatEffectInfo = [](QxIObject *) -> const std::vector<RASTATEFFECTINFO> * {
            return &g_Effects;
        };
        g_RaGameCalls.pfnIsCharacter = [](QxIObject *) { return 1; };
        g_RaGameCalls.pfnGetCharacterName = [](QxIObject *) -> const char * { return "Follower"; };
        m_Slots.avatar.nGrade = 3;
        m_Slots.avatar.nLevel = 17;
        m_Slots.my.uguuMax = 40;
        m_Slots.my.uguuCurrent = 10;
        m_Slots.my.expMax = 300;
        m_Slots.my.exp = 75;
        m_Slots.my.chargePoint = 2;
        m_pAvatar = new RaCObject;
        // Add gives the object an id, and storing that id as detail 0 makes it the own avatar.
        // Tests that need the state without an avatar set the detail back to 0.
        SetGameDetail(0, m_Engine.Add(m_pAvatar));
        // The centre of the 0 to 1000 world maps to the centre of the map area, (883, 64), where
        // the arrow tests expect it.
        m_pAvatar->SetXformMat(Placed(500.0f, 500.0f));
        // The picture and the sheet must be in the table before the frame asks for them. A name
        // the table lacks leaves the picture id at 0, as a later test shows.
        m_pPicture = m_Table.AddFile(PICTURE, 256, 256);
        m_pSheet = m_Table.AddFile("Minimap.tga", 64, 64);
        // The library has to be set before MakeMinimap, since the panel asks it for its font while
        // the frame is being set up.
        m_UI.m_Page.GetControl()->SetVane3D3(&m_Library);
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        GetToolTipMgr()->SetRoot(m_UI.m_Page.GetRoot());
        m_Sprite.turnsAndScales = true;
        m_pMap = MakeMinimap();
        m_pMap->SetWorldBounds(0.0f, 0.0f, 1000.0f, 1000.0f);
        m_pMap->LoadMapPicture(PICTURE);
        m_pMap->SetRenderTarget(&m_Renderer, &m_Sprite);
        // Throws away the interface calls recorded during the set-up, so a test that compares
        // Take() with an exact list sees just what it caused itself.
        m_UI.Take();
    }
    void TearDown() override
    {
        // The frames go while the engine, the tables and the library they release into still live.
        m_pMap->Destroy();
        EXPECT_EQ(nullptr, RaCRenderMinimap::GetMinimapFrame()) << "the frame that went is taken off";
        // The ledger lists textures still held. An empty list after the frame is destroyed proves
        // that the picture and the icon sheet were both given back, whatever the test did in
        // between.
        EXPECT_TRUE(m_Table.Held().empty()) << "both textures went back";
        GetToolTipMgr()->SetRoot(nullptr);
        g_RaGameCalls = m_OldCalls;
        g_pSlots = m_pOldSlots;
        // The detail is global state, so the avatar's id is cleared before the engine that owns
        // the object goes away.
        SetGameDetail(0, 0);
        g_RaCItemDB.Reload();
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    std::vector<std::string> Take()
    {
        return m_UI.Take();
    }
    // The fake clock counts in nanoseconds. The cast to 64 bits comes before the multiplication
    // because from 4295 ms on the product no longer fits 32 bits: 5000 ms is 5,000,000,000.
    void AdvanceMs(uint32_t ms)
    {
        PlatformAdvanceFakeClock(uint64_t(ms) * 1'000'000u);
    }
    // Builds the minimap with the controls it looks for, the panel included, and runs InitFrame
    // last, when the children can be found by their ids. Positions are relative to the parent: the
    // panel at (0, 170) lies at (819, 170) on the screen once the frame has been placed.
    RaCGameMinimapFrame *MakeMinimap()
    {
        auto *map = AddChild(Root(), new RaCGameMinimapFrame, 0, 0, 0, 200, 300);
        m_pArea = AddChild(map, new RaCRenderMinimap, RaCGameMinimapFrame::ID_MAP, 0, 0, 128, 128);
        m_pZoomIn = AddChild(map, new MButton, RaCGameMinimapFrame::ID_ZOOM_IN, 130, 0, 20, 20);
        m_pZoomOut = AddChild(map, new MButton, RaCGameMinimapFrame::ID_ZOOM_OUT, 130, 22, 20, 20);
        m_pToggle = AddChild(map, new MCheckButton, RaCGameMinimapFrame::ID_TOGGLE, 130, 44, 20, 20);
        m_pPiece1 = AddChild(map, new MStatic, RaCGameMinimapFrame::ID_PIECE1, 0, 130, 128, 4);
        m_pPiece2 = AddChild(map, new MStatic, RaCGameMinimapFrame::ID_PIECE2, 0, 134, 128, 4);
        m_pName = AddChild(map, new MEditBox, RaCGameMinimapFrame::ID_NAME, 0, 140, 128, 16);
        m_pReward = AddChild(map, new RaCRenderStatic, RaCGameMinimapFrame::ID_REWARD, 150, 70, 32, 30);
        m_pPanel = AddChild(map, new RaCGameUguBody, 0, 0, 170, 200, 120);
        m_pUguu = AddChild(m_pPanel, new MProgressBar, RaCGameUguBody::ID_UGUU_BAR, 0, 0, 100, 8);
        m_pExp = AddChild(m_pPanel, new MProgressBar, RaCGameUguBody::ID_EXP_BAR, 0, 10, 100, 8);
        m_pHP = AddChild(m_pPanel, new MProgressBar, RaCGameUguBody::ID_HP_BAR, 0, 20, 100, 8);
        AddChild(m_pPanel, new MStatic, RaCGameUguBody::ID_CP_BADGE, 110, 0, 16, 16);
        m_pLevel = AddChild(m_pPanel, new MEditBox, RaCGameUguBody::ID_LEVEL, 130, 0, 30, 14);
        AddChild(m_pPanel, new MStatic, RaCGameUguBody::ID_GRADE_BADGE, 160, 0, 16, 16);
        m_pExpText = AddChild(m_pPanel, new MEditBox, RaCGameUguBody::ID_EXP_TEXT, 110, 10, 60, 14);
        m_pHPText = AddChild(m_pPanel, new MEditBox, RaCGameUguBody::ID_HP_TEXT, 110, 20, 60, 14);
        AddChild(m_pPanel, new MStatic, RaCGameUguBody::ID_CLOCK_BADGE, 180, 0, 16, 16);
        // The ids come from AddToHexId because their hex digits count in decimal: the fifth small
        // icon is 0x12520, where plain addition to 0x12516 would give 0x1251A. The large icons
        // stand 34 apart, so 32-pixel icons leave a gap of 2. The first lies at (819, 210) on the
        // screen, 40 below the panel's top.
        for (int i = 0; i < RaCGameUguBody::LARGE_ICONS; ++i)
            AddChild(m_pPanel, new RaCRenderStatic, RaCFrameCommon::AddToHexId(RaCGameUguBody::ID_LARGE_FIRST, i),
                     i * 34, 40, 32, 32);
        // Ten icons to a row, 17 apart, in two rows at y 90 and 107. Index 13 goes to x = 3 x 17 =
        // 51 and y = 107.
        for (int i = 0; i < RaCGameUguBody::SMALL_ICONS; ++i)
            AddChild(m_pPanel, new RaCRenderStatic, RaCFrameCommon::AddToHexId(RaCGameUguBody::ID_SMALL_FIRST, i),
                     (i % 10) * 17, 90 + (i / 10) * 17, 16, 16);
        // Runs after all children are in place. A control added later would not be there when the
        // frame gathers its parts.
        map->InitFrame();
        return map;
    }
    // The drawings of the last Draw whose texture is the icon sheet.
    std::vector<RaRecordingSprite::DRAWN> SheetDraws() const
    {
        std::vector<RaRecordingSprite::DRAWN> found;
        for (const auto &d : m_Sprite.drawn)
            if (d.texture == m_pSheet)
                found.push_back(d);
        return found;
    }
    // Loads a table through the same row reader the item database uses, from bytes built in
    // memory. An ASSERT that fails here leaves this helper only, so the calling test goes on with
    // the table not loaded and fails at its own expectations. The rows land in a global database
    // and outlive the fixture.
    void LoadItemRows(int table, const SbTableWriter &rows)
    {
        const std::string plain = rows.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
    }

    // Declared first and so destroyed last, after the tables, the engine and the library. The page
    // would still hold the minimap at that point, which is why TearDown destroys the frame
    // explicitly.
    SbUIProcessHarness m_UI;
    RaLedgerUITextureDB m_Table;
    RaCountingIconDB m_Icons;
    // Must stay below the two tables: it takes their addresses when constructed and, being
    // destroyed before them, lets go of them in time.
    MapEngine m_Engine{&m_Table, &m_Icons};
    RaCGameConfigMgr m_Options;
    RaRecordingVane3D3 m_Library;
    RaRecordingSprite m_Sprite;
    MRecordingRenderer m_Renderer;
    // The callbacks read this object through g_pSlots while the test runs, so its values may be
    // changed at any point, and the next render shows them.
    SLOTS m_Slots;
    SLOTS *m_pOldSlots = nullptr;
    RaGAMECALLS m_OldCalls = {};
    RaCObject *m_pAvatar = nullptr; // the engine's
    VaCTexture *m_pPicture = nullptr;
    VaCTexture *m_pSheet = nullptr;
    // The second number tells whether the text takes a value. Text 1703 takes none and comes out
    // as "T1703/1"; text 5043 takes one and comes out as "T5043/1:60" for the value 60.
    SbNamedTexts m_Texts{{1702, 0}, {1703, 0}, {1704, 0}, {1708, 0}, {1709, 0}, {1710, 0}, {1711, 0},
                         {1719, 0}, {1720, 0}, {1722, 0}, {5043, 1}, {5003, 1}, {919, 1},  {917, 1}};
    RaCGameMinimapFrame *m_pMap = nullptr;
    RaCRenderMinimap *m_pArea = nullptr;
    MButton *m_pZoomIn = nullptr;
    MButton *m_pZoomOut = nullptr;
    MCheckButton *m_pToggle = nullptr;
    MStatic *m_pPiece1 = nullptr;
    MStatic *m_pPiece2 = nullptr;
    MEditBox *m_pName = nullptr;
    RaCRenderStatic *m_pReward = nullptr;
    RaCGameUguBody *m_pPanel = nullptr;
    MProgressBar *m_pUguu = nullptr;
    MProgressBar *m_pExp = nullptr;
    MProgressBar *m_pHP = nullptr;
    MEditBox *m_pLevel = nullptr;
    MEditBox *m_pExpText = nullptr;
    MEditBox *m_pHPText = nullptr;
};

// ---- set-up, icons and their kinds -------------------------------------------------------------

TEST_F(MinimapTest, TheSetUpPlacesTheFrameTakesTheMapAreaAndRegistersWithTheControls)
{
    EXPECT_EQ(819, PositionOf(m_pMap).x) << "screen width - frame width - 5";
    EXPECT_EQ(0, PositionOf(m_pMap).y);
    // The area is given in screen coordinates as left, top, right, bottom: the map control's 128 x
    // 128 pixels moved by the frame's left edge of 819, hence 947 on the right.
    float area[4];
    m_pMap->GetMapArea(area);
    EXPECT_EQ(819.0f, area[0]);
    EXPECT_EQ(0.0f, area[1]);
    EXPECT_EQ(947.0f, area[2]);
    EXPECT_EQ(128.0f, area[3]);
    EXPECT_EQ(m_pMap, RaCRenderMinimap::GetMinimapFrame());
    EXPECT_EQ(m_pPanel, m_pMap->GetStatusPanel());
    EXPECT_EQ(RaCGameMinimapFrame::ORDER, m_pMap->GetOrder());
    EXPECT_TRUE(m_pMap->IsVisible());
    EXPECT_FALSE(m_pReward->IsVisible());
    // Level 1 goes with icon size 10, and the half size is the whole-number half of it. The half
    // size centres an icon on its mapped point.
    EXPECT_EQ(1, m_pMap->GetZoomLevel());
    EXPECT_EQ(10, m_pMap->GetIconSize());
    EXPECT_EQ(5, m_pMap->GetHalfSize());
    EXPECT_TRUE(m_pMap->IsExpanded());
    // Picture and sheet from their archives, at their sizes.
    EXPECT_EQ((std::vector<std::string>{"TestField\\TestField.jpg 256 256 5", "Minimap.tga 64 64 20"}), m_Table.loads);
}

TEST_F(MinimapTest, TheKindTableGivesCellPriorityTextAndFollow)
{
    // Kinds 2, 4, 5, 10, 11 and 12 replace the given name with a fixed text, and kinds 3, 6 and 7
    // follow an object. The last three rows are values outside 1 to 12, which fall back to cell 1,
    // priority 100 and the given name, just as kind 1 does.
    const struct
    {
        int kind;
        int cell;
        int priority;
        const char *text;
        int follow;
    } cases[] = {
        {1, 1, 100, "given", 0},     {2, 2, 750, "T1703/1", 0},   {3, 3, 900, "given", 1},
        {4, 4, 10000, "T1704/1", 0}, {5, 5, 200, "T1702/1", 0},   {6, 6, 800, "given", 1},
        {7, 7, 1000, "given", 1},    {8, 9, 700, "given", 0},     {9, 10, 600, "given", 0},
        {10, 15, 500, "T1719/1", 0}, {11, 16, 400, "T1720/1", 0}, {12, 17, 300, "T1722/1", 0},
        {0, 1, 100, "given", 0},     {13, 1, 100, "given", 0},    {-7, 1, 100, "given", 0},
    };
    for (const auto &c : cases)
    {
        // Without clearing, front() would be the icon with the lowest priority so far and not the
        // one just inserted.
        m_pMap->ClearIcons();
        // The arguments are x, z, kind, id, display and name. For the following kinds the id 33
        // names no object of this test, yet the given position is kept, because an object's
        // position is taken over when the map is drawn and not on insertion.
        EXPECT_EQ(1, m_pMap->InsertIcon(10, 20, c.kind, 33, 4, "given"));
        ASSERT_EQ(1u, m_pMap->GetIcons().size()) << c.kind;
        const RaSMinimapIcon &icon = m_pMap->GetIcons().front();
        EXPECT_EQ(c.cell, icon.cell) << c.kind;
        EXPECT_EQ(c.priority, icon.priority) << c.kind;
        EXPECT_STREQ(c.text, icon.name) << c.kind;
        EXPECT_EQ(c.follow, icon.follow) << c.kind;
        EXPECT_EQ(10.0f, icon.x);
        EXPECT_EQ(20.0f, icon.z);
        EXPECT_EQ(0xFFFFFFFFu, icon.colour);
        EXPECT_EQ(1, icon.alive);
    }
}

TEST_F(MinimapTest, EqualPrioritiesKeepTheirOrderAndAnUpdateRestartsTheIconInItsPlace)
{
    // The list is kept in ascending priority, and an icon goes behind those of equal priority. The
    // two icons of priority 100 therefore stay in the order 1, 2, then comes id 4 with 200 and id
    // 3 with 600.
    m_pMap->InsertIcon(0, 0, 1, 1, 4, "a");
    m_pMap->InsertIcon(0, 0, 9, 3, 4, "c"); // priority 600
    m_pMap->InsertIcon(0, 0, 1, 2, 4, "b");
    m_pMap->InsertIcon(0, 0, 5, 4, 4, nullptr); // priority 200
    const auto ids = [&] {
        std::vector<int> list;
        for (const RaSMinimapIcon &icon : m_pMap->GetIcons())
            list.push_back(icon.id);
        return list;
    };
    EXPECT_EQ((std::vector<int>{1, 2, 4, 3}), ids());
    const uint32_t first = m_pMap->GetIcons().front().startTick;
    AdvanceMs(700);
    // Kind and id together identify an icon. The pair (1, 1) is known, so its position, name,
    // display and start time are replaced and the list is not sorted anew; the later insertion of
    // kind 2 with id 1 makes a fifth entry.
    m_pMap->InsertIcon(5, 6, 1, 1, 2, "a again");
    EXPECT_EQ((std::vector<int>{1, 2, 4, 3}), ids()) << "the update keeps its place";
    const RaSMinimapIcon &updated = m_pMap->GetIcons().front();
    EXPECT_EQ(first + 700, updated.startTick);
    EXPECT_EQ(2, updated.display);
    EXPECT_STREQ("a again", updated.name);
    EXPECT_EQ(5.0f, updated.x);
    m_pMap->InsertIcon(0, 0, 2, 1, 4, "kind 2 is another icon");
    EXPECT_EQ(5u, m_pMap->GetIcons().size());
}

TEST_F(MinimapTest, ASecondKindThreeIconReplacesTheFirst)
{
    m_pMap->InsertIcon(0, 0, 3, 7, 4, "first");
    m_pMap->InsertIcon(0, 0, 1, 8, 4, "other");
    // For kind 3 the ids need not match: id 9 displaces id 7, so the list never holds two of them.
    // The newcomer sorts by its priority of 900, behind the other icon's 100.
    m_pMap->InsertIcon(0, 0, 3, 9, 4, "second");
    ASSERT_EQ(2u, m_pMap->GetIcons().size());
    EXPECT_EQ(8, m_pMap->GetIcons().front().id);
    EXPECT_EQ(9, m_pMap->GetIcons().back().id);
    EXPECT_STREQ("second", m_pMap->GetIcons().back().name);
}

TEST_F(MinimapTest, NamesAreCutAndTheListIsBounded)
{
    const std::string longName(300, 'n');
    m_pMap->InsertIcon(0, 0, 1, 1, 4, longName.c_str());
    // The name field takes 127 characters and the terminator; the rest of the 300 is cut off.
    EXPECT_EQ(127u, std::strlen(m_pMap->GetIcons().front().name));
    m_pMap->ClearIcons();
    {
        DebugCapture log;
        // The ids differ, so these are all new icons and the last ten find the list full. They are
        // dropped without an error, and the log gets one line for all ten.
        for (int id = 0; id < RaCGameMinimapFrame::MAX_ICONS + 10; ++id)
            m_pMap->InsertIcon(0, 0, 8, id, 4, "x");
        EXPECT_EQ(size_t(RaCGameMinimapFrame::MAX_ICONS), m_pMap->GetIcons().size());
        const std::string text = log.Text();
        EXPECT_NE(std::string::npos, text.find("dropped"));
        // The first and the last occurrence being the same place means that the word appears
        // exactly once.
        EXPECT_EQ(text.find("dropped"), text.rfind("dropped")) << "one line per field";
    }
    // Id 3 was among the icons that got in. A known icon is looked up before the limit counts, so
    // a full list can still be updated.
    m_pMap->InsertIcon(9, 9, 8, 3, 1, "known");
    const auto known = std::find_if(m_pMap->GetIcons().begin(), m_pMap->GetIcons().end(),
                                    [](const RaSMinimapIcon &icon) { return icon.id == 3; });
    ASSERT_NE(m_pMap->GetIcons().end(), known);
    EXPECT_EQ(1, known->display) << "a known icon is still updated";
}

TEST_F(MinimapTest, RemovalsTakeTheMatchingIconAndServerRemovalsTryTheKindsInOrder)
{
    m_pMap->InsertIcon(0, 0, 5, 40, 4, nullptr);
    m_pMap->InsertIcon(0, 0, 2, 40, 4, nullptr);
    m_pMap->InsertIcon(0, 0, 9, 41, 4, nullptr);
    // Both numbers must fit the same icon. Kind 9 exists with id 41, and id 40 exists with kinds 5
    // and 2, but no icon is (9, 40).
    EXPECT_EQ(0, m_pMap->RemoveIcon(9, 40)) << "not there: nothing";
    EXPECT_EQ(3u, m_pMap->GetIcons().size());
    // Two icons carry id 40, the kind 5 one inserted first. The search goes by ascending kind, not
    // by list order, and stops at the first match, so kind 2 goes and kind 5 stays.
    EXPECT_EQ(1, m_pMap->RemoveServerIcon(40, 0));
    ASSERT_EQ(2u, m_pMap->GetIcons().size());
    for (const RaSMinimapIcon &icon : m_pMap->GetIcons())
        EXPECT_NE(2, icon.kind) << "the lowest kind of that id went";
    EXPECT_EQ(1, m_pMap->RemoveServerIcon(41, 9));
    // The call before took the one icon with id 41, so nothing is left to find and the result is
    // 0. The kind 5 icon with id 40 is the one that remains.
    EXPECT_EQ(0, m_pMap->RemoveServerIcon(41, -1));
    EXPECT_EQ(1u, m_pMap->GetIcons().size());
    m_pMap->ClearIcons();
    EXPECT_TRUE(m_pMap->GetIcons().empty());
}

// ---- colours --------------------------------------------------------------------------------------

TEST_F(MinimapTest, TheIconColourFollowsItsDisplayKindAndTime)
{
    const uint32_t opaque = 0xFFFFFFFF, hidden = 0x00FFFFFF;
    // Display 1 and 2 blink between opaque and hidden; 2 then fades, losing 120 of its alpha per
    // second: 240 (0xF0) at 3000 ms, 120 (0x78) at 4000 ms and 0 at 5000 ms, when the icon also
    // stops being alive. Display 3 is on for the first 500 ms of a cycle, and 4 stays opaque.
    // Other values leave the colour as it was, hence the marker 0x12345678.
    const struct
    {
        int display;
        uint32_t t;
        uint32_t colour;
        int alive;
    } cases[] = {
        {1, 0, opaque, 1},        {1, 600, hidden, 1},     {1, 1200, opaque, 1},   {1, 1600, hidden, 1},
        {1, 2500, opaque, 1},     {2, 0, opaque, 1},       {2, 700, hidden, 1},    {2, 1000, opaque, 1},
        {2, 1700, hidden, 1},     {2, 2200, opaque, 1},    {2, 2600, hidden, 1},   {2, 3000, 0xF0FFFFFF, 1},
        {2, 4000, 0x78FFFFFF, 1}, {2, 5000, 0, 0},         {2, 90000, 0, 0},       {3, 0, opaque, 1},
        {3, 499, opaque, 1},      {3, 500, hidden, 1},     {3, 1000, hidden, 1},   {4, 0, opaque, 1},
        {4, 2600, opaque, 1},     {0, 600, 0x12345678, 1}, {5, 10, 0x12345678, 1}, {-1, 3000, 0x12345678, 1},
    };
    for (const auto &c : cases)
    {
        // A fresh icon per row, because GetIconColor writes to the icon it is given: it can clear
        // alive and move the start time.
        RaSMinimapIcon icon;
        icon.display = c.display;
        icon.startTick = 1000;
        icon.colour = 0x12345678;
        EXPECT_EQ(c.colour, m_pMap->GetIconColor(icon, 1000 + c.t)) << c.display << " at " << c.t;
        EXPECT_EQ(c.alive, icon.alive) << c.display << " at " << c.t;
        EXPECT_EQ(1000u, icon.startTick) << "only kind 3 restarts, after 1000 ms";
    }
    RaSMinimapIcon blink;
    blink.display = 3;
    blink.startTick = 1000;
    // At 1001 ms the cycle is over. This call still answers hidden and moves the start to the
    // current time, so the next one begins a new cycle in the visible half. At exactly 1000 ms the
    // table above expects no restart yet.
    EXPECT_EQ(0x00FFFFFFu, m_pMap->GetIconColor(blink, 2001));
    EXPECT_EQ(2001u, blink.startTick) << "a one-second cycle";
}

TEST_F(MinimapTest, AFadedIconIsErasedAfterTheDrawThatEndedIt)
{
    m_pMap->InsertIcon(500, 500, 1, 1, 2, "fades");
    m_pMap->InsertIcon(400, 400, 1, 2, 4, "stays");
    AdvanceMs(4000);
    m_pMap->Draw();
    ASSERT_EQ(2u, m_pMap->GetIcons().size());
    EXPECT_EQ(0x78FFFFFFu, m_pMap->GetIcons().front().colour);
    AdvanceMs(1000);
    // The recording sprite collects across draws. It is emptied so that the three sheet drawings
    // counted below belong to the second Draw alone.
    m_Sprite.Clear();
    m_pMap->Draw();
    ASSERT_EQ(1u, m_pMap->GetIcons().size());
    EXPECT_EQ(2, m_pMap->GetIcons().front().id);
    const auto sheet = SheetDraws();
    ASSERT_EQ(3u, sheet.size()) << "both icons, then the arrow";
    EXPECT_EQ(0u, sheet[0].colour) << "drawn in colour 0 in its last frame";
}

// ---- mapping ---------------------------------------------------------------------------------------

TEST_F(MinimapTest, AtLevelOneThePictureCornersAndCentreMapOntoTheArea)
{
    // The world's z axis points up on the map while screen y runs down, so z = 1000 lands on the
    // top edge and z = 0 on the bottom. The point (500, 500) gives 819 + 0.5 x 128 = 883 and 64.
    const struct
    {
        float x, z, sx, sy;
    } cases[] = {
        {0, 0, 819, 128}, {1000, 1000, 947, 0}, {0, 1000, 819, 0}, {1000, 0, 947, 128}, {500, 500, 883, 64},
    };
    for (const auto &c : cases)
    {
        const RaSMinimapPoint icon = m_pMap->MapIconToScreen(c.x, c.z);
        EXPECT_FLOAT_EQ(c.sx, icon.x) << c.x << ", " << c.z;
        EXPECT_FLOAT_EQ(c.sy, icon.y) << c.x << ", " << c.z;
        const RaSMinimapPoint arrow = m_pMap->MapAvatarToScreen(c.x, c.z);
        EXPECT_FLOAT_EQ(c.sx, arrow.x);
        EXPECT_FLOAT_EQ(c.sy, arrow.y);
    }
    // A point outside the bounds is answered with (-1, -1), which callers must take as "not on the
    // map" and not as a place.
    const RaSMinimapPoint outside = m_pMap->MapIconToScreen(-10.0f, 500.0f);
    EXPECT_EQ(-1.0f, outside.x);
    EXPECT_EQ(-1.0f, outside.y);
    const RaSMinimapPoint far = m_pMap->MapAvatarToScreen(-10.0f, 500.0f);
    EXPECT_FLOAT_EQ(819.0f - 1.28f, far.x) << "the arrow is never rejected";
}

TEST_F(MinimapTest, AtLevelThreeACornerKeepsTheWindowInsideAndMovesTheArrowTowardsIt)
{
    m_pMap->ZoomIn();
    m_pMap->ZoomIn();
    ASSERT_EQ(3, m_pMap->GetZoomLevel());
    // Near the top-left corner: u = v = 0.05.
    m_pAvatar->SetXformMat(Placed(50.0f, 950.0f));
    // The zoom window is worked out in Draw from the avatar's current position. After moving the
    // avatar a Draw has to come first, or the window read below would be the old one.
    m_pMap->Draw();
    float window[4];
    m_pMap->GetZoomWindow(window);
    EXPECT_FLOAT_EQ(0.0f, window[0]);
    EXPECT_FLOAT_EQ(0.0f, window[1]);
    EXPECT_FLOAT_EQ(256.0f / 3.0f, window[2]);
    EXPECT_FLOAT_EQ(256.0f / 3.0f, window[3]);
    ASSERT_FALSE(m_Sprite.drawn.empty());
    // Centred on picture x = 0.05 x 256 = 12.8, a window 85.33 wide would start left of the
    // picture, so it is pushed back to 0. The source rectangle holds whole pixels and cuts 85.33
    // to 85.
    EXPECT_EQ((RECT{0, 0, 85, 85}), m_Sprite.drawn.front().source);
    EXPECT_EQ((RECT{819, 0, 947, 128}), m_Sprite.drawn.front().destination);
    // d = 6.4 < k = 21: L + 3 d = 838.2, not the centre 883.
    const RaSMinimapPoint arrow = m_pMap->MapAvatarToScreen(50.0f, 950.0f);
    EXPECT_FLOAT_EQ(838.2f, arrow.x);
    EXPECT_FLOAT_EQ(19.2f, arrow.y);
    // Away from the edges the picture moves under the avatar, so at level 3 the arrow stays in the
    // centre of the area. It leaves the centre only where the window has stopped at an edge.
    EXPECT_FLOAT_EQ(883.0f, m_pMap->MapAvatarToScreen(500.0f, 500.0f).x) << "the middle stays centred";
    // The bottom-right corner: the window ends at 256.
    m_pAvatar->SetXformMat(Placed(1000.0f, 0.0f));
    m_pMap->Draw();
    m_pMap->GetZoomWindow(window);
    // The window keeps its width of 85.33 at the far edge as well, so it starts at 170.67 and ends
    // exactly with the picture.
    EXPECT_FLOAT_EQ(256.0f - 256.0f / 3.0f, window[0]);
    EXPECT_FLOAT_EQ(256.0f, window[2]);
    EXPECT_FLOAT_EQ(256.0f, window[3]);
    const RaSMinimapPoint corner = m_pMap->MapAvatarToScreen(1000.0f, 0.0f);
    EXPECT_FLOAT_EQ(947.0f, corner.x) << "R - n (R - sx1)";
    EXPECT_FLOAT_EQ(128.0f, corner.y);
}

TEST_F(MinimapTest, AtLevelsTwoAndThreeIconsOutsideTheWindowOrTooLowAreRejected)
{
    m_pMap->ZoomIn();
    m_pMap->ZoomIn();
    m_pAvatar->SetXformMat(Placed(50.0f, 950.0f));
    m_pMap->Draw(); // window (0, 0, 85.3, 85.3)
    const RaSMinimapPoint near = m_pMap->MapIconToScreen(50.0f, 950.0f);
    // Icons are snapped to whole picture pixels before scaling, and the arrow is not. The same
    // world point therefore gives 837 here and 838.2 for the arrow in the test above. The factor 3
    // / 2 is the zoom level times 128 / 256.
    EXPECT_FLOAT_EQ(837.0f, near.x) << "(trunc(12.8) - 0) x 3 / 2 + L";
    EXPECT_FLOAT_EQ(18.0f, near.y);
    // The middle of the picture is pixel 128, which scales to 128 x 3 / 2 + 819 = 1011, well past
    // the right edge of 947.
    EXPECT_EQ(-1.0f, m_pMap->MapIconToScreen(500.0f, 500.0f).x) << "beyond R";
    // 256 v = 82.5: sy = 123, within B but below B - half (121).
    const RaSMinimapPoint low = m_pMap->MapIconToScreen(50.0f, 677.734375f);
    EXPECT_EQ(-1.0f, low.x);
    EXPECT_EQ(-1.0f, low.y);
    m_pMap->ZoomOut();
    m_pMap->ZoomOut();
    EXPECT_LT(0.0f, m_pMap->MapIconToScreen(50.0f, 677.734375f).x) << "level 1 takes it";
}

TEST_F(MinimapTest, WithoutUsableBoundsOnlyThePictureIsDrawnAndNothingIsHit)
{
    // Each row makes a world extent that cannot be divided by: zero width, zero depth, not a
    // number or infinite. In the last one both ends are finite, but their difference of 6.0e38 is
    // beyond the range of a float, so testing the single values would not be enough.
    const struct
    {
        float x0, z0, x1, z1;
    } cases[] = {
        {0, 0, 0, 0},
        {5, 0, 5, 100},
        {0, 7, 100, 7},
        {std::numeric_limits<float>::quiet_NaN(), 0, 100, 100},
        {0, 0, std::numeric_limits<float>::infinity(), 100},
        {-3.0e38f, 0, 3.0e38f, 100}, // the difference is not finite
    };
    m_pMap->InsertIcon(500, 500, 1, 1, 4, "x");
    for (const auto &c : cases)
    {
        m_pMap->SetWorldBounds(c.x0, c.z0, c.x1, c.z1);
        // Both levels are tried because level 1 and the zoomed levels map points in different
        // ways. Level 2 is reached by zooming in during the second pass, and the ZoomOut after the
        // loop returns to level 1 for the next case.
        for (int level : {1, 2})
        {
            m_Sprite.Clear();
            if (level == 2)
                m_pMap->ZoomIn();
            m_pMap->Draw();
            ASSERT_EQ(1u, m_Sprite.drawn.size()) << c.x0 << " " << c.x1;
            EXPECT_EQ(m_pPicture, m_Sprite.drawn[0].texture);
            EXPECT_EQ(-1.0f, m_pMap->MapIconToScreen(500.0f, 500.0f).x);
            std::string text;
            // The middle of the area, relative to the frame, is where both the icon and the avatar
            // would be with good bounds. Not even the avatar is found without them.
            EXPECT_FALSE(m_pMap->FindIconAt(POINT{64, 64}, &text));
        }
        m_pMap->ZoomOut();
    }
}

TEST_F(MinimapTest, WithoutRendererSpriteOrPictureNothingIsDrawn)
{
    m_pMap->InsertIcon(500, 500, 1, 1, 4, "x");
    m_pMap->SetRenderTarget(nullptr, &m_Sprite);
    m_pMap->Draw();
    m_pMap->SetRenderTarget(&m_Renderer, nullptr);
    m_pMap->Draw();
    m_pMap->SetRenderTarget(&m_Renderer, &m_Sprite);
    // Removing the file makes the next load fail. The old picture is not kept in that case: the id
    // becomes 0 and drawing stops altogether.
    m_Table.files.erase(PICTURE);
    m_pMap->LoadMapPicture(PICTURE);
    EXPECT_EQ(0, m_pMap->GetPicture());
    m_pMap->Draw();
    EXPECT_TRUE(m_Sprite.drawn.empty());
    // The missing part is noticed before the sprite is begun, so no begin is left without its end.
    EXPECT_EQ(0, m_Sprite.begins);
}

TEST_F(MinimapTest, ADrawPutsThePictureTheIconsInListOrderAndTheTurnedArrow)
{
    // The view (0.6, 0.8) has length 1, and its two parts differ, so a swap of x and z in the
    // arrow's direction would show.
    m_pAvatar->SetXformMat(Placed(500.0f, 500.0f, 0.6f, 0.8f));
    m_pMap->InsertIcon(1000, 0, 4, 1, 4, nullptr); // priority 10000: last
    m_pMap->InsertIcon(0, 1000, 1, 2, 4, "a");
    m_pMap->InsertIcon(-50, 0, 1, 3, 4, "off the map");
    m_pMap->Draw();
    EXPECT_EQ(1, m_Sprite.begins);
    EXPECT_EQ(1, m_Sprite.ends);
    // The picture, two icons and the arrow. The third icon lies at x = -50, outside the bounds,
    // and is passed over without a drawing.
    ASSERT_EQ(4u, m_Sprite.drawn.size());
    EXPECT_EQ(m_pPicture, m_Sprite.drawn[0].texture);
    // At level 1 the whole 256 x 256 picture is the source and is shrunk to the 128 x 128 area.
    EXPECT_EQ((RECT{0, 0, 256, 256}), m_Sprite.drawn[0].source);
    EXPECT_EQ((RECT{819, 0, 947, 128}), m_Sprite.drawn[0].destination);
    EXPECT_EQ(0xFFFFFFFFu, m_Sprite.drawn[0].colour);
    // Icon 2 at (819, 0): cell 1, size 10 around the point.
    EXPECT_EQ((RECT{16, 0, 32, 16}), m_Sprite.drawn[1].source);
    EXPECT_EQ((RECT{814, -5, 824, 5}), m_Sprite.drawn[1].destination);
    // Icon 1 at (947, 128): cell 4, the second row.
    EXPECT_EQ((RECT{0, 16, 16, 32}), m_Sprite.drawn[2].source);
    EXPECT_EQ((RECT{942, 123, 952, 133}), m_Sprite.drawn[2].destination);
    // The arrow: cell 0 at (883, 64), 1.6 pixels inside, turned by the view.
    const auto &arrow = m_Sprite.drawn[3];
    // The sheet has four cells of 16 pixels to a row, so cell 1 starts at (16, 0) and cell 4 at
    // (0, 16). The arrow reaches 5 - 1.6 = 3.4 pixels to each side of (883, 64): 879.6 to 886.4
    // across and 60.6 to 67.4 down, cut to whole pixels.
    EXPECT_EQ((RECT{0, 0, 16, 16}), arrow.source);
    EXPECT_EQ((RECT{879, 60, 886, 67}), arrow.destination);
    EXPECT_FLOAT_EQ(0.6f, arrow.direction.x);
    EXPECT_FLOAT_EQ(0.8f, arrow.direction.z);
}

TEST_F(MinimapTest, AFollowIconTakesItsPositionFromItsObject)
{
    auto *follower = new RaCObject;
    const int id = m_Engine.Add(follower);
    follower->SetXformMat(Placed(1000.0f, 1000.0f));
    // The position (0, 0) given here is overwritten at the draw by the object's own, so the icon
    // shows at the top-right corner (947, 0).
    m_pMap->InsertIcon(0, 0, 6, id, 4, "ignored");
    m_pMap->Draw();
    EXPECT_EQ(1000.0f, m_pMap->GetIcons().front().x);
    const auto sheet = SheetDraws();
    ASSERT_EQ(2u, sheet.size());
    EXPECT_EQ((RECT{942, -5, 952, 5}), sheet[0].destination);
}

// ---- zoom, forced view and toggle -----------------------------------------------------------------

TEST_F(MinimapTest, ZoomStepsTheIconSizeWithinTheThreeLevelsWithASoundEach)
{
    // The steps run past both ends on purpose: level and size stay put there, yet the sound is
    // still played. Size 15 has the half size 7 by whole-number division.
    const struct
    {
        bool in;
        int level;
        int size;
    } steps[] = {{true, 2, 12}, {true, 3, 15}, {true, 3, 15}, {false, 2, 12}, {false, 1, 10}, {false, 1, 10}};
    for (const auto &s : steps)
    {
        // Empties the record before the step, so that exactly one sound is expected from the
        // single call that follows.
        Take();
        if (s.in)
            m_pMap->ZoomIn();
        else
            m_pMap->ZoomOut();
        EXPECT_EQ(s.level, m_pMap->GetZoomLevel());
        EXPECT_EQ(s.size, m_pMap->GetIconSize());
        EXPECT_EQ(s.size / 2, m_pMap->GetHalfSize());
        EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Take());
    }
    // The buttons' clicks.
    m_pMap->OnNotify(m_pZoomIn, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(2, m_pMap->GetZoomLevel());
    m_pMap->OnNotify(m_pZoomOut, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(1, m_pMap->GetZoomLevel());
    m_pMap->OnNotify(m_pZoomIn, 0x87300);
    EXPECT_EQ(1, m_pMap->GetZoomLevel()) << "only clicks";
}

TEST_F(MinimapTest, ServerIconsShowTheWholeMapUntilThreeSecondsAfterTheLast)
{
    m_pMap->ZoomIn();
    m_pMap->ZoomIn();
    // A server icon puts the view at level 1 with that level's icon sizes, while level 3 is
    // remembered for later. The name is left empty.
    m_pMap->AddServerIcon(100, 100, 8, 1, 4);
    EXPECT_TRUE(m_pMap->IsForcedView());
    EXPECT_EQ(1, m_pMap->GetZoomLevel());
    EXPECT_EQ(10, m_pMap->GetIconSize());
    EXPECT_EQ(5, m_pMap->GetHalfSize());
    EXPECT_STREQ("", m_pMap->GetIcons().front().name);
    AdvanceMs(2000);
    m_pMap->Draw();
    m_pMap->AddServerIcon(200, 100, 8, 2, 4);
    // The wait counts from the latest icon: 4.5 s have passed since the first, but the second
    // restarted the three seconds, so the view stays.
    AdvanceMs(2500); // 4.5 s after the first, 2.5 s after the second
    m_pMap->Draw();
    EXPECT_EQ(1, m_pMap->GetZoomLevel());
    // Now 3001 ms have passed since the second icon. The forced view ends in a Draw and not by
    // itself, and the remembered level comes back with its sizes, 15 and 7.
    AdvanceMs(501);
    m_pMap->Draw();
    EXPECT_FALSE(m_pMap->IsForcedView());
    EXPECT_EQ(3, m_pMap->GetZoomLevel());
    EXPECT_EQ(15, m_pMap->GetIconSize());
    EXPECT_EQ(7, m_pMap->GetHalfSize());
    // A trigger icon does not force the view.
    m_pMap->InsertIcon(1, 1, 8, 3, 4, "t");
    EXPECT_FALSE(m_pMap->IsForcedView());
}

TEST_F(MinimapTest, TheKeyAndTheCheckButtonToggleOneStateAndMoveThePanel)
{
    const POINT base = PositionOf(m_pPanel);
    // The key: the state flips and the button follows (set means collapsed).
    m_pMap->ToggleMap(0);
    EXPECT_FALSE(m_pMap->IsExpanded());
    EXPECT_TRUE(m_pToggle->GetCheck());
    EXPECT_EQ(base.x + 136, PositionOf(m_pPanel).x);
    // The toggle button is not in this list: it must stay visible while collapsed, as it is the
    // control that brings the map back.
    for (MIBase2D *hidden :
         std::initializer_list<MIBase2D *>{m_pArea, m_pZoomIn, m_pZoomOut, m_pPiece1, m_pPiece2, m_pName, m_pReward})
        EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(m_pToggle->IsVisible());
    auto posts = m_Engine.m_Messages;
    ASSERT_FALSE(posts.empty());
    // The value after 310 is the new state: 0 for collapsed here, 1 for expanded after the click
    // below.
    EXPECT_EQ((RaMsgCall{'P', -7, -7, 310, 0, 0, 0}), posts.back());
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Take());
    // The click: the button has changed already.
    m_pToggle->SetCheck(false);
    m_pMap->OnNotify(m_pToggle, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_TRUE(m_pMap->IsExpanded());
    EXPECT_EQ(base.x, PositionOf(m_pPanel).x);
    EXPECT_TRUE(m_pArea->IsVisible());
    EXPECT_TRUE(m_pName->IsVisible());
    EXPECT_EQ((RaMsgCall{'P', -7, -7, 310, 1, 0, 0}), m_Engine.m_Messages.back());
    // The render's OnShow keeps the panel where the state wants it.
    m_pMap->ToggleMap(0);
    // Expanded and collapsed places are fixed positions, not steps. Rendering again after the
    // toggle leaves the panel 136 to the right and does not add another 136.
    m_pMap->BringToFront();
    EXPECT_EQ(base.x + 136, PositionOf(m_pPanel).x);
    m_pMap->ToggleMap(0);
    m_pMap->BringToFront();
    EXPECT_EQ(base.x, PositionOf(m_pPanel).x);
}

// ---- pictures and bounds ----------------------------------------------------------------------------

class MinimapFilesTest : public MinimapTest
{
  public:
    void SetUp() override
    {
        MinimapTest::SetUp();
        // Writes the floats as raw bytes one after another, which is the form of a bounds file:
        // x0, z0, x1, z1, 16 bytes in all.
        const auto bytes = [](std::initializer_list<float> values) {
            std::string out;
            for (float v : values)
                out.append(reinterpret_cast<const char *>(&v), sizeof(v));
            return out;
        };
        // Short.pos has 13 bytes, more than three floats but too few for four, and Empty.pos has
        // none. Flat.pos has the right length, but both its x values are 5.
        ASSERT_TRUE(RaMakeUIArchive(m_Dir.Path(),
                                    {{"TestField\\TestField.pos", bytes({-100.0f, -200.0f, 300.0f, 600.0f})},
                                     {"TestField\\Short.pos", bytes({1.0f, 2.0f, 3.0f}) + "x"},
                                     {"TestField\\Empty.pos", ""},
                                     {"TestField\\Flat.pos", bytes({5.0f, 0.0f, 5.0f, 10.0f})}},
                                    m_Archive));
        m_Engine.SetArchive(RAIRD_MAP, &m_Archive);
        // Start values that no file in the archive contains, so a test can tell bounds that were
        // kept from bounds that were read.
        m_pMap->SetWorldBounds(1.0f, 1.0f, 2.0f, 2.0f);
    }
    ScratchDir m_Dir;
    // Declared after m_Dir, so the archive is destroyed before the directory its file was written
    // in.
    KoCIRD m_Archive;
};

TEST_F(MinimapFilesTest, TheBoundsAreReadInTheirOrderAndABadFileKeepsThePrevious)
{
    float bounds[4];
    // The rows build on each other. The first sets the bounds that the three failing files must
    // leave in place, so it has to stay first. The flat file shows that reading and mapping are
    // separate: it loads with result 1, but its width of zero makes the mapping unusable.
    const struct
    {
        const char *name;
        int result;
        float expected[4];
        bool mapping;
    } cases[] = {
        {"TestField\\TestField.pos", 1, {-100, -200, 300, 600}, true},
        {"TestField\\Short.pos", 0, {-100, -200, 300, 600}, true},
        {"TestField\\Empty.pos", 0, {-100, -200, 300, 600}, true},
        {"TestField\\Missing.pos", 0, {-100, -200, 300, 600}, true},
        {"TestField\\Flat.pos", 1, {5, 0, 5, 10}, false},
    };
    for (const auto &c : cases)
    {
        DebugCapture log;
        EXPECT_EQ(c.result, m_pMap->LoadWorldBounds(c.name)) << c.name;
        m_pMap->GetWorldBounds(bounds);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.expected[i], bounds[i]) << c.name << " " << i;
        EXPECT_EQ(c.mapping, m_pMap->HasMapping()) << c.name;
        if (!c.result)
        {
            EXPECT_FALSE(log.Text().empty()) << c.name << " is logged";
        }
    }
    // Without an archive the load fails as for a missing file, and the bounds of the flat file,
    // the last one read, remain.
    m_Engine.SetArchive(RAIRD_MAP, nullptr);
    DebugCapture log;
    EXPECT_EQ(0, m_pMap->LoadWorldBounds("TestField\\TestField.pos")) << "no archive";
    m_pMap->GetWorldBounds(bounds);
    EXPECT_EQ(5.0f, bounds[0]);
}

TEST_F(MinimapFilesTest, APictureChangeLoadsTheNewPictureAndKeepsTheBounds)
{
    m_Table.AddFile("TestField\\TestField_3.jpg", 256, 256);
    // Texture ids are compared because the ledger removes an id once it is given back. A count of
    // 0 for the old one shows that changing the picture does not leak it.
    const int before = m_pMap->GetPicture();
    m_Table.loads.clear();
    m_pMap->SetMapPicture("TestField\\TestField_3.jpg");
    EXPECT_EQ((std::vector<std::string>{"TestField\\TestField_3.jpg 256 256 5"}), m_Table.loads);
    EXPECT_EQ(0u, m_Table.ids.count(before)) << "the previous picture went back";
    EXPECT_EQ("TestField\\TestField_3.jpg", m_Table.ids[m_pMap->GetPicture()]);
    float bounds[4];
    m_pMap->GetWorldBounds(bounds);
    // This is still the x1 of the start bounds from SetUp: changing the picture reads no bounds
    // file, unlike a field entry.
    EXPECT_EQ(2.0f, bounds[2]);
    EXPECT_EQ(m_Table.ids.count(m_pMap->GetIconSheet()), 1u) << "the sheet stays";
}

TEST_F(MinimapFilesTest, AFieldEntryLoadsPictureAndBoundsAndRefreshesTheExperience)
{
    m_Table.AddFile("Other\\Other.jpg", 256, 256);
    m_Slots.my.exp = 150;
    m_Table.loads.clear();
    // The field-shown row's steps, as its fill runs them.
    m_pMap->LoadMapPicture("Other\\Other.jpg");
    EXPECT_EQ(1, m_pMap->LoadWorldBounds("TestField\\TestField.pos"));
    // Updates the experience text without a render: 150 of 300 gives 50.00%.
    m_pMap->RefreshExp();
    EXPECT_EQ((std::vector<std::string>{"Other\\Other.jpg 256 256 5"}), m_Table.loads) << "the sheet is kept";
    float bounds[4];
    m_pMap->GetWorldBounds(bounds);
    EXPECT_EQ(600.0f, bounds[3]);
    EXPECT_EQ("50.00%", TextOf(m_pExpText));
}

// ---- tooltips --------------------------------------------------------------------------------------

class MinimapToolTipTest : public MinimapTest
{
  public:
    void SetUp() override
    {
        MinimapTest::SetUp();
        m_pTip = AddChild(Root(), new RaTestToolTip(RaTestToolTipRecord()), 0, 0, 0, 100, 20);
        m_pTip->InitFrame();
        m_pTip->Show(false);
        m_pMap->Draw(); // the avatar's position
    }
    // The pointer at the screen point.
    void MoveTo(int x, int y)
    {
        // The mouse handler expects a point relative to the frame, so the frame's left edge of 819
        // is taken off; its top is 0, and y passes unchanged.
        const POINT local = {x - 819, y};
        m_pMap->OnMouseMove(&local, 0);
    }
    RaTestToolTip *m_pTip = nullptr;
};

TEST_F(MinimapToolTipTest, TheAvatarIsTestedFirstThenTheIconsInListOrder)
{
    auto *follower = new RaCObject;
    const int id = m_Engine.Add(follower);
    follower->SetXformMat(Placed(0.0f, 1000.0f));
    // Lies exactly under the avatar. Hitting that spot must give "Me", which shows that the avatar
    // wins over an icon at the same point.
    m_pMap->InsertIcon(500, 500, 1, 1, 4, "under the avatar");
    // The name of a following icon comes from the character at the moment of the hit, so the text
    // given here never appears.
    m_pMap->InsertIcon(0, 1000, 6, id, 4, "not shown");
    m_pMap->InsertIcon(1000, 500, 8, 2, 4, "plain"); // at (947, 64), beside the zoom buttons
    // Hit squares start at the mapped point: the avatar's (883, 64) to (893, 74).
    const struct
    {
        int x, y;
        const char *text;
    } cases[] = {{885, 66, "Me"}, {820, 2, "Follower"}, {947, 64, "plain"}, {949, 73, "plain"}};
    for (const auto &c : cases)
    {
        // Emptied before each move, so a text left over from the case before cannot pass for a
        // hit.
        m_pTip->m_Text.clear();
        MoveTo(c.x, c.y);
        EXPECT_EQ(c.text, m_pTip->m_Text) << c.x << ", " << c.y;
        EXPECT_TRUE(m_pTip->IsVisible());
    }
}

TEST_F(MinimapToolTipTest, NoHitRestartsTheDelayAndButtonsOrTheRewardShowNothing)
{
    MoveTo(885, 66);
    ASSERT_TRUE(m_pTip->IsVisible());
    // Zeroed so that the next check sees whether the move wrote it. The fake clock stands still,
    // so the expected time can be compared exactly.
    m_pTip->m_HideTime = 0;
    m_pTip->m_Text.clear();
    MoveTo(830, 100); // nothing there
    EXPECT_EQ(timeGetTime() + RaCToolTipMgr::RESTART_DELAY_MS, m_pTip->m_HideTime);
    EXPECT_TRUE(m_pTip->m_Text.empty());
    // Over a button or the reward icon: nothing at all.
    m_pReward->Show(true);
    for (POINT at : {POINT{955, 5}, POINT{975, 80}})
    {
        // The time staying 0 tells this case apart from the empty spot above: over these controls
        // the map neither shows a text nor restarts the delay.
        m_pTip->m_HideTime = 0;
        MoveTo(at.x, at.y);
        EXPECT_EQ(0u, m_pTip->m_HideTime) << at.x;
        EXPECT_TRUE(m_pTip->m_Text.empty()) << at.x;
    }
    // Below the map area.
    MoveTo(885, 129);
    EXPECT_TRUE(m_pTip->m_Text.empty());
}

TEST_F(MinimapToolTipTest, TheRewardIconUsesTheItemTooltipFrameWithAKnownReward)
{
    // Static because the tooltip frame made from it stays in the page until the fixture is
    // destroyed, after this function has returned. A local record would be gone by then.
    static MClassRecord itemDesc("RaCGameItemDescFrame", &RaCCustomToolTip::s_Class, nullptr,
                                 RaFindUIClassID("RaCGameItemDescFrame"), MClassRecord::REGISTER_LATER);
    ASSERT_NE(0u, itemDesc.classId) << "the core's class list names it";
    auto *frame = AddChild(Root(), new RaTestToolTip(&itemDesc), 0, 0, 0, 100, 100);
    SbTableWriter rewards;
    // The row belongs to reward 7. Its second value, 42, is the icon index, which comes back below
    // both in the tooltip call and in the icon holder.
    rewards.AddInt(7).AddInt(42).AddInt(5).AddInt(30).AddWordString(u"Faster for a while").EndRow();
    LoadItemRows(RaCItemDB::TABLE_SPECIAL_REWARDS, rewards);

    RaSToolTipRequest plain;
    m_pMap->PrepareToolTip(m_pZoomIn, &plain);
    EXPECT_EQ(80, plain.nPlacement);
    EXPECT_EQ(m_pMap, static_cast<RaCGameMinimapFrame *>(dynamic_cast<RaCFrameCommon *>(plain.pAnchor)));
    EXPECT_EQ(0, plain.ptOffset.x);
    EXPECT_EQ(-30, plain.ptOffset.y) << "minus the reward icon's height";

    // Reward 0 and reward 8 are both absent from the table, which holds only 7. The request then
    // gets no tooltip frame and no description is asked for.
    for (int32_t reward : {0, 8})
    {
        m_Slots.reward = reward;
        RaSToolTipRequest none;
        m_pMap->PrepareToolTip(m_pReward, &none);
        EXPECT_EQ(nullptr, none.pToolTip) << reward;
        EXPECT_TRUE(Take().empty()) << reward;
    }
    m_Slots.reward = 7;
    RaSToolTipRequest request;
    m_pMap->PrepareToolTip(m_pReward, &request);
    EXPECT_EQ(frame, request.pToolTip);
    EXPECT_EQ(255, request.nPlacement);
    EXPECT_EQ(20000, request.nDelayMs);
    EXPECT_EQ(821, request.ptOffset.x);
    EXPECT_EQ(317, request.ptOffset.y);
    EXPECT_EQ(std::vector<std::string>{"RaCGameItemDescFrame::ShowNamedDesc(RaCGameItemDescFrame, \"T1711/1\", "
                                       "\"Faster for a while\", 6, 42)"},
              Take());
    // The reward icon itself.
    m_pMap->ShowRewardIcon();
    EXPECT_TRUE(m_pReward->IsVisible());
    EXPECT_EQ(6, m_pReward->m_IconHolder.m_nKind);
    EXPECT_EQ(42, m_pReward->m_IconHolder.m_nIndex);
    m_pMap->HideRewardIcon();
    EXPECT_FALSE(m_pReward->IsVisible());
    EXPECT_EQ(nullptr, m_pReward->m_IconHolder.GetIconTexture());
    // The icon was hidden just before, and an unknown reward returns without showing it or giving
    // it a picture.
    m_Slots.reward = 8;
    m_pMap->ShowRewardIcon();
    EXPECT_FALSE(m_pReward->IsVisible()) << "an unknown reward leaves it";
}

TEST_F(MinimapTest, TheRectListHoldsTheButtonsTheMapWhileExpandedTheRewardAndThePanelsIcons)
{
    g_Effects = {{3, 100, 10.0f}};
    // The render comes first because an effect's rectangle is listed only while its icon is
    // visible, and the render is what shows the icon.
    m_pMap->BringToFront();
    std::vector<RECT> list = {{1, 2, 3, 4}};
    // Rectangles are appended behind those the caller already has, and the result is the full
    // count, so 1 + 1 + 3 + 1 + 1 = 7. The reward icon counts although nothing here has shown it.
    EXPECT_EQ(7, m_pMap->GetRectList(&list)) << "the caller's, map, three buttons, reward, one effect";
    EXPECT_EQ((RECT{1, 2, 3, 4}), list[0]);
    EXPECT_EQ((RECT{819, 0, 947, 128}), list[1]) << "the map area";
    EXPECT_EQ((RECT{949, 0, 969, 20}), list[2]);
    EXPECT_EQ((RECT{969, 70, 1001, 100}), list[5]) << "the reward icon";
    EXPECT_EQ((RECT{819, 210, 851, 242}), list[6]) << "the panel's first large icon";
    m_pMap->ToggleMap(0);
    list.clear();
    EXPECT_EQ(5, m_pMap->GetRectList(&list)) << "collapsed: no map area";
    EXPECT_EQ((RECT{955, 210, 987, 242}), list[4]) << "the panel moved with the toggle";
}

// ---- the status panel ------------------------------------------------------------------------------

TEST_F(MinimapTest, ThePanelShowsHPGaugeExperienceLevelAndBadges)
{
    m_pMap->BringToFront();
    EXPECT_EQ("50 / 100", TextOf(m_pHPText));
    EXPECT_EQ(100, m_pHP->GetMax());
    EXPECT_EQ(50, m_pHP->GetValue());
    EXPECT_EQ(40, m_pUguu->GetMax());
    EXPECT_EQ(10, m_pUguu->GetValue());
    EXPECT_EQ(300, m_pExp->GetMax());
    EXPECT_EQ("25.00%", TextOf(m_pExpText));
    EXPECT_EQ("17", TextOf(m_pLevel));
    // Grades start at 1 and their pictures at 0, so grade 3 is frame 2. The charge point number is
    // used as the frame directly.
    EXPECT_EQ(2, m_pPanel->GetGradeFrame());
    EXPECT_EQ(2, m_pPanel->GetCPFrame());
    // The maximum is raised to at least 0 first, and the hit points are then held between 0 and
    // that maximum. With a maximum of -9 even 7 hit points become "0 / 0".
    const struct
    {
        int32_t hp, max;
        const char *text;
    } cases[] = {{150, 100, "100 / 100"}, {-5, 100, "0 / 100"}, {-5, -9, "0 / 0"}, {7, -9, "0 / 0"}};
    for (const auto &c : cases)
    {
        m_Slots.hp[0] = c.hp;
        m_Slots.hp[1] = c.max;
        m_pMap->BringToFront();
        EXPECT_EQ(c.text, TextOf(m_pHPText)) << c.hp << " " << c.max;
    }
    // With a maximum of 0 or below there is nothing to divide by, so the text is a plain 0.00%.
    for (int32_t expMax : {0, -20})
    {
        m_Slots.my.expMax = expMax;
        m_pMap->BringToFront();
        EXPECT_EQ("0.00%", TextOf(m_pExpText)) << expMax;
    }
    m_Slots.my.expMax = 300;
    // 900 of 300 would be 300%; the shown value stops at 100.
    m_Slots.my.exp = 900;
    m_pMap->RefreshExp();
    EXPECT_EQ("100.00%", TextOf(m_pExpText));
}

TEST_F(MinimapTest, ThePanelWaitsForItsSourcesAndItsOwner)
{
    m_Slots.hasHP = false;
    m_pMap->BringToFront();
    EXPECT_EQ("", TextOf(m_pHPText));
    m_Slots.hasHP = true;
    m_pMap->Show(false);
    // The panel is called directly because the question is its own check of the hidden owner, not
    // whether the map passes the render on.
    m_pPanel->BringToFront();
    EXPECT_EQ("", TextOf(m_pHPText)) << "the owner is hidden";
    m_pMap->Show(true);
    // The slots are filled and the owner is visible again by now, so the missing avatar is the one
    // reason left for the text to stay empty.
    SetGameDetail(0, 0);
    m_pPanel->BringToFront();
    EXPECT_EQ("", TextOf(m_pHPText)) << "no avatar";
}

TEST_F(MinimapTest, TheClockBadgeChangesOnlyOnceZeroOrThreeHasArrived)
{
    // Frame -1 means the badge has been given no picture yet. Value 3 selects frame 1 and value 0
    // selects frame 0, while 1 and 2 change nothing, before or after a picture was set.
    m_pMap->SetWorldClock(1);
    m_pMap->BringToFront();
    EXPECT_EQ(-1, m_pPanel->GetClockFrame());
    m_pMap->SetWorldClock(3);
    m_pMap->BringToFront();
    EXPECT_EQ(1, m_pPanel->GetClockFrame());
    m_pMap->SetWorldClock(2);
    m_pMap->BringToFront();
    EXPECT_EQ(1, m_pPanel->GetClockFrame()) << "another value leaves the badge";
    m_pMap->SetWorldClock(0);
    m_pMap->BringToFront();
    EXPECT_EQ(0, m_pPanel->GetClockFrame());
}

TEST_F(MinimapTest, FiveEffectsFillTheLargeRowWithTheirTimes)
{
    // The fields are stat id, amount and seconds left. Five effects are the most the large row
    // takes. Up to a minute the text counts seconds, rounded down plus one, so 59.5 shows 60;
    // above that it counts whole minutes, so 61 shows 1 and 3600 shows 60.
    g_Effects = {{1, 100, 59.5f}, {2, 100, 61.0f}, {3, 100, 0.5f}, {4, 100, 0.45f}, {5, 100, 3600.0f}};
    // Takes away the picture of stat 4, so the fourth effect is not drawn and gets no text. Its
    // place stays empty: the fifth effect keeps the fifth icon and does not move up.
    m_Icons.missing.insert({12, 4});
    m_pMap->BringToFront();
    EXPECT_EQ(1, m_Sprite.begins);
    EXPECT_EQ(1, m_Sprite.ends);
    ASSERT_EQ(4u, m_Sprite.drawn.size()) << "the effect without a picture is skipped";
    EXPECT_EQ((RECT{819, 210, 851, 242}), m_Sprite.drawn[0].destination);
    EXPECT_EQ(1.0f, m_Sprite.drawn[0].scale);
    EXPECT_EQ(0xFFFFFFFFu, m_Sprite.drawn[1].colour);
    // The icon blinks by its alpha near the end. It still counts as drawn and visible in the
    // hidden phase, and its time text is put as usual.
    EXPECT_EQ(0x00FFFFFFu, m_Sprite.drawn[2].colour) << "0.5 s left: k = 2";
    EXPECT_TRUE(m_pPanel->GetEffectIcon(true, 2)->IsVisible());
    EXPECT_FALSE(m_pPanel->GetEffectIcon(true, 3)->IsVisible()) << "no picture";
    EXPECT_EQ(0xFFFFFFFFu, m_Sprite.drawn[3].colour) << "0.45 s left: k = 3";
    RaRecordingFont *font = m_Library.LastFont();
    ASSERT_NE(nullptr, font);
    std::vector<std::string> texts;
    for (const auto &put : font->puts)
        texts.push_back(put.text);
    EXPECT_EQ((std::vector<std::string>{"T5043/1:60", "T5043/1:60", "T5003/1:1", "T5003/1:1", "T5043/1:1", "T5043/1:1",
                                        "T5003/1:60", "T5003/1:60"}),
              texts);
    // The text box runs from 35 to 48 below the icon's top at 210 and is 32 wide. The dark shadow
    // is put first, and the coloured text goes over it one pixel up and to the left, which is why
    // every text appears twice.
    EXPECT_EQ((RECT{819, 245, 851, 258}), font->puts[0].rect);
    EXPECT_EQ(0xFF000000u, font->puts[0].colour);
    EXPECT_EQ((RECT{818, 244, 850, 257}), font->puts[1].rect);
    EXPECT_EQ(0xFFFFCC00u, font->puts[1].colour);
    EXPECT_EQ(DWORD(VAFONT_CENTER), font->puts[1].format);
    for (int i = 0; i < RaCGameUguBody::SMALL_ICONS; ++i)
        EXPECT_FALSE(m_pPanel->GetEffectIcon(false, i)->IsVisible());
}

TEST_F(MinimapTest, SixOrMoreEffectsUseTheSmallRowWithoutTimesAndAtMostTwenty)
{
    for (int count : {6, 25})
    {
        g_Effects.clear();
        for (int i = 0; i < count; ++i)
            g_Effects.push_back({100 + i, 100, 30.0f});
        m_Sprite.Clear();
        // Remembers how many texts the font has put so far, so that the check below covers this
        // render alone.
        const size_t putsBefore = m_Library.LastFont()->puts.size();
        m_pMap->BringToFront();
        // The small row has 20 icons, so of 25 effects the last five are not shown at all. The
        // scale of 0.5 brings a 32-pixel picture down to 16.
        const size_t shown = size_t(std::min(count, 20));
        ASSERT_EQ(shown, m_Sprite.drawn.size()) << count;
        EXPECT_EQ(0.5f, m_Sprite.drawn[0].scale);
        EXPECT_EQ((RECT{819, 260, 835, 276}), m_Sprite.drawn[0].destination);
        EXPECT_EQ(putsBefore, m_Library.LastFont()->puts.size()) << "no times";
        for (int i = 0; i < RaCGameUguBody::SMALL_ICONS; ++i)
            EXPECT_EQ(size_t(i) < shown, m_pPanel->GetEffectIcon(false, i)->IsVisible()) << count << " " << i;
        for (int i = 0; i < RaCGameUguBody::LARGE_ICONS; ++i)
            EXPECT_FALSE(m_pPanel->GetEffectIcon(true, i)->IsVisible());
    }
    // With no effects left the next render must hide the icons of the one before, or they would
    // stay on the screen.
    g_Effects.clear();
    m_pMap->BringToFront();
    for (int i = 0; i < RaCGameUguBody::SMALL_ICONS; ++i)
        EXPECT_FALSE(m_pPanel->GetEffectIcon(false, i)->IsVisible()) << "none left";
}

TEST_F(MinimapTest, AnEffectsTooltipNamesItsStatAmountAndTime)
{
    SbTableWriter stats;
    stats.AddInt(3).AddCharString("atk").AddWordString(u"Attack").EndRow();
    stats.AddInt(300).AddCharString("haste").AddWordString(u"Haste").EndRow();
    LoadItemRows(RaCItemDB::TABLE_STAT, stats);
    // Amounts are hundredths cut towards zero: 250 gives +2, 50 gives a 0 without a sign, -300
    // gives -3. Stat 77 is not in the table, so its name is empty, and stat 300 shows its name
    // without an amount. A time of -1 comes out as 0.
    g_Effects = {{3, 250, 59.5f}, {3, 50, 61.0f}, {300, 990, 5.0f}, {77, -300, 5.0f}, {3, 100, -1.0f}};
    const struct
    {
        int index;
        const char *text;
    } cases[] = {
        {0, "Attack +2<br>T919/1:60"}, {1, "Attack 0<br>T917/1:1"},  {2, "Haste<br>T919/1:6"},
        {3, " -3<br>T919/1:6"},        {4, "Attack +1<br>T919/1:0"},
    };
    for (const auto &c : cases)
    {
        RaSToolTipRequest request;
        MIBase2D *icon = m_pPanel->GetEffectIcon(true, c.index);
        // No render has run since the effects were set, so the panel must read the current effect
        // list at this call and pick the entry by the icon's index.
        m_pPanel->PrepareToolTip(icon, &request);
        EXPECT_TRUE(request.bShow) << c.index;
        EXPECT_EQ(c.text, request.strText) << c.index;
        EXPECT_EQ(80, request.nPlacement);
        EXPECT_EQ(icon, request.pAnchor);
    }
    RaSToolTipRequest beyond;
    // Large and small icons index the same list from 0, so the small icon 5 stands for a sixth
    // effect, which five effects do not have.
    m_pPanel->PrepareToolTip(m_pPanel->GetEffectIcon(false, 5), &beyond);
    EXPECT_FALSE(beyond.bShow) << "no sixth effect";
    RaSToolTipRequest other;
    // The HP text is no effect icon, so the request is left without a tooltip.
    m_pPanel->PrepareToolTip(m_pHPText, &other);
    EXPECT_FALSE(other.bShow);
}

TEST_F(MinimapTest, ThePanelsFontIsMadeOnceAndGoesWithThePanel)
{
    ASSERT_EQ(1u, m_Library.fontsAsked.size());
    EXPECT_EQ("0 13 " + std::string(GetFontName(static_cast<RaFONT_TYPE>(0))) + " 400 0 0 1", m_Library.fontsAsked[0]);
    // A second set-up must keep the existing font: asking again would leave the first one without
    // a release. The counts before and after show one request and no release until the panel is
    // destroyed.
    m_pPanel->InitFrame();
    EXPECT_EQ(1u, m_Library.fontsAsked.size());
    EXPECT_EQ(0, m_Library.released);
    m_pPanel->Destroy();
    EXPECT_EQ(1, m_Library.released);
}

} // namespace
