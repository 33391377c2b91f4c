// The premium shop's four list boxes, made by the kit from a page written with the kit's writer and
// found by their class ids; the kit's cell queries are made by the test. The rows come from a shop
// manager filled with wire records of the test, a premium product table and a premium effect table
// written with the table writer, and the own avatar's effects, which the game calls' entry answers
// for the object of game detail 0; the texts are named by number.
#include "RaCGlintItemShopGlintHandleList.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintItemShopPurchaseList.h"
#include "RaCGlintItemShopTakePresentList.h"
#include "RaCGlintItemShopUsingItemList.h"
#include "RaUIFrameTestUtil.h"

#include "RAUSINGBIEFFECTINFO.h"
#include "RaCGlintProductDB.h"
#include "RaCItemDB.h"
#include "RaCObject.h"
#include "RaCServerTime.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "SbMsgRecords.h"
#include "SbTableWriter.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "KoArray.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MKitControlClasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
enum
{
    // PRODUCT and EFFECT are keys that LoadTables writes into the two tables. The MISSING_ keys
    // are never written, so a record that carries one shows what a list does when its lookup
    // fails.
    PRODUCT = 10,
    MISSING_PRODUCT = 99,
    EFFECT = 3,
    MISSING_EFFECT = 98,
    FIRST_ID = 1
};

constexpr const char KIT_TEXT[] = "kit";
constexpr uint32_t KIT_COLOUR = 0x12345678u;

// The class record goes into both the search and the cast, so the static casts are reached only
// for an object that passed the class check. LoadPage relies on the null result and asserts all
// four pointers.
template <typename T> T *Child(MBase2D *parent, int32_t id)
{
    MIObject *found = MDynamicCast(parent->FindChildByID(&T::s_Class, id), &T::s_Class);
    return found ? static_cast<T *>(static_cast<MObject *>(found)) : nullptr;
}

// Fills the whole field, with zeros after the text. A text of N or more characters is cut at N and
// then has no terminator, so keep test names shorter than the field.
template <size_t N> void SetWide(char16_t (&field)[N], const std::u16string &text)
{
    for (size_t i = 0; i < N; ++i)
        field[i] = i < text.size() ? text[i] : u'\0';
}

// At file scope because the game call is a plain function pointer, whose lambda can capture
// nothing. It outlives each test, so the fixture's constructor clears it.
KoArray<RAUSINGBIEFFECTINFO> s_Effects(8, 1);

// A cell as the kit asks it: the text and colour it passes in are "kit" and KIT_COLOUR.
struct Cell
{
    std::string text;
    uint32_t colour;
    // Compares text and colour together, so one EXPECT_EQ checks both things a cell query can
    // change.
    bool operator==(const Cell &) const = default;
};

// Lets a failed EXPECT_EQ print the cell in readable form; gtest finds it by the type of its
// argument.
std::ostream &operator<<(std::ostream &out, const Cell &cell)
{
    return out << "\"" << cell.text << "\" colour " << cell.colour;
}

// Both values go in with known contents, so the result shows which of them the list wrote: "kit"
// means the text was left alone, KIT_COLOUR would mean the colour was.
Cell Ask(MListBox *list, int32_t row, int32_t column)
{
    MString text = KIT_TEXT;
    uint32_t colour = KIT_COLOUR;
    list->GetCellText(row, column, &text, &colour);
    return {static_cast<const char *>(text), colour};
}

Cell Own(const std::string &text)
{
    return {text, 0xFFFFFFFFu};
}

// The text stays but the colour does not: the lists set the colour to 0xFFFFFFFF even for a cell
// they have no text for. A list that returned before setting it would give KIT_COLOUR and fail the
// comparison.
const Cell UNTOUCHED = Own(KIT_TEXT);

class RaCGlintItemShopListsTest : public ::testing::Test
{
  protected:
    // The pairs give a text number and how many values the text takes: 2730 takes four, as in the
    // expected "T2730/1:" followed by year, month, day and hour.
    RaCGlintItemShopListsTest() : m_Saved(g_RaGameCalls), m_Texts({{2703, 1}, {2742, 1}, {2729, 1}, {2730, 4}})
    {
        // The classes must be registered before LoadPage, because reading the page back creates
        // each list from the class id stored in the file.
        MRegisterKitControlClasses();
        for (MClassRecord *record :
             {&RaCGlintItemShopGlintHandleList::s_Class, &RaCGlintItemShopPurchaseList::s_Class,
              &RaCGlintItemShopUsingItemList::s_Class, &RaCGlintItemShopTakePresentList::s_Class})
            MClassRecord::Register(record);
        LoadTables();
        s_Effects.Clear();
        // The object passed in is ignored, so whichever object the list asks about has the effects
        // in s_Effects.
        g_RaGameCalls.pfnGetUsingGlintEffectList = [](QxIObject *) { return &s_Effects; };
        SetGameDetail(0, m_UI.m_Engine.Add(new RaCObject));
        LoadPage();
    }
    ~RaCGlintItemShopListsTest() override
    {
        // The page is null when an assertion in LoadPage stopped it before or at the load.
        if (m_pPage)
        {
            m_pPage->ReleaseCollections();
            static_cast<MIObject *>(m_pPage)->Release();
        }
        // This body runs before the members are destroyed, so the game calls and detail 0 are put
        // back while the harness that holds the avatar object still exists.
        g_RaGameCalls = m_Saved;
        SetGameDetail(0, 0);
        g_RaCGlintProductDB.Reload();
        g_RaCItemDB.Reload();
    }

    // The assertions return from this function only, not from its caller; that is why LoadTables
    // wraps each call in ASSERT_NO_FATAL_FAILURE. The rows pass through DecryptManager as plain
    // data, since the tables load from that type.
    static void Load(int table, const SbTableWriter &rows, bool product)
    {
        const std::string plain = rows.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        if (product)
            ASSERT_EQ(1, g_RaCGlintProductDB.LoadRows(table, bytes, RaCGlintProductDB::GetFileName(table)));
        else
            ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
    }
    void LoadTables()
    {
        g_RaCGlintProductDB.Reload();
        g_RaCItemDB.Reload();
        SbTableWriter products, effects;
        // The values must be added in the order the loader reads the columns. The key comes first,
        // and "Crown" is the one the present list shows as the product's name.
        products.AddInt(PRODUCT).AddCharString("code").AddWordString(u"Crown").AddWordString(u"d");
        products.AddWordString(u"s").AddInt(0).AddInt(0).AddInt(0).EndRow();
        effects.AddInt(EFFECT).AddWordString(u"Double exp").EndRow();
        ASSERT_NO_FATAL_FAILURE(Load(RaCGlintProductDB::TABLE_PRODUCTS, products, true));
        ASSERT_NO_FATAL_FAILURE(Load(RaCItemDB::TABLE_GLINT_EFFECT, effects, false));
    }
    // Writes a page with the four lists to a scratch file and loads it again, so the tests work on
    // lists the kit created from the file and not on the ones made with new here.
    void LoadPage()
    {
        const std::string path = m_Dir.File("shop.mpd");
        const MClassRecord *frameRecord = RaTestFrameRecord("RaTestShopListsFrame", 0x2099312);
        {
            // The inner block ends the life of the written page and the stream before the file is
            // opened for loading.
            RaTestFramePage written;
            MIBase2D *frame = written.AddFrame("lists", 0, 0, 600, 400, frameRecord);
            int id = 1;
            // The order here fixes the control ids 1 to 4, and the Child calls below must ask for
            // the same id with the same class.
            for (MListBox *list : std::initializer_list<MListBox *>{
                     new RaCGlintItemShopGlintHandleList, new RaCGlintItemShopTakePresentList,
                     new RaCGlintItemShopUsingItemList, new RaCGlintItemShopPurchaseList})
            {
                written.Add(list, 5, 5 + 90 * id, 400, 100, frame);
                list->SetControlID(id++);
                // Five rows of 20 fill the list's height of 100.
                list->SetVisibleRows(5);
                list->SetRowHeight(20);
            }
            MFileDescriptorStream file;
            ASSERT_TRUE(
                file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
            ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
        }
        m_pPage = MLoadPageFile(path.c_str(), nullptr);
        ASSERT_NE(nullptr, m_pPage);
        RaCFrameRoot *root = RaCFrameRoot::AsRoot(m_pPage->GetFirstChild());
        ASSERT_NE(nullptr, root);
        RaCFrameCommon *frame = RaCFrameCommon::AsFrame(root->FindFrameById(0x2099312));
        ASSERT_NE(nullptr, frame);
        m_pGlint = Child<RaCGlintItemShopGlintHandleList>(frame, 1);
        m_pPresents = Child<RaCGlintItemShopTakePresentList>(frame, 2);
        m_pUsing = Child<RaCGlintItemShopUsingItemList>(frame, 3);
        m_pPurchase = Child<RaCGlintItemShopPurchaseList>(frame, 4);
        ASSERT_TRUE(m_pGlint && m_pPresents && m_pUsing && m_pPurchase);
    }

    static SBMSG::GLINT_PRODUCT_HISTORY History(int32_t id, int32_t product, const std::u16string &name, int32_t date)
    {
        SBMSG::GLINT_PRODUCT_HISTORY h = {};
        h.idPresent = id;
        h.idProduct = product;
        SetWide(h.nameChar, name);
        h.eventDate = date;
        return h;
    }

    // Declared first, so the copy is taken before the other members are built and holds the calls
    // as they were before the fixture.
    RaGAMECALLS m_Saved;
    SbUIProcessHarness m_UI;
    RaCUIMgr m_UIMgr;
    SbNamedTexts m_Texts;
    // While this exists, GetSingletonPtr returns it and the windowed lists have their rows; the
    // last test shows them without it.
    RaCGlintItemShopMgr m_Shop;
    ScratchDir m_Dir;
    MPage *m_pPage = nullptr;
    // The four list pointers point into the loaded page and are not released on their own; they
    // are good only until the destructor releases m_pPage.
    RaCGlintItemShopGlintHandleList *m_pGlint = nullptr;
    RaCGlintItemShopTakePresentList *m_pPresents = nullptr;
    RaCGlintItemShopUsingItemList *m_pUsing = nullptr;
    RaCGlintItemShopPurchaseList *m_pPurchase = nullptr;
};
} // namespace

TEST_F(RaCGlintItemShopListsTest, TheListsLoadByTheirClassIds)
{
    const struct
    {
        MListBox *list;
        uint32_t id;
    } lists[] = {{m_pGlint, 0x2073155}, {m_pPurchase, 0x2073156}, {m_pUsing, 0x2073157}, {m_pPresents, 0x2073158}};
    for (const auto &l : lists)
    {
        EXPECT_EQ(l.id, static_cast<MIObject *>(l.list)->GetClassID());
        // An arbitrary value that must come back unchanged, which proves that GetCellImage wrote
        // nothing.
        int32_t frame = 41;
        l.list->GetCellImage(0, 0, &frame);
        EXPECT_EQ(41, frame) << "no pictures: the frame stays " << l.id;
    }
    EXPECT_EQ(0, m_pPresents->GetSource());
}

TEST_F(RaCGlintItemShopListsTest, TheGlintHistorysCells)
{
    WQMsgList<SBMSG::GLINT_HISTORY> history;
    history.resize(7);
    for (int i = 0; i < 7; ++i)
    {
        // Dates are decimal year, month and day in one number: entry 5 is 20060106 and shows as
        // "2006-01-06".
        history[i].eventDate = 20060101 + i;
        const char16_t kind[6] = {u'K', char16_t(u'0' + i)};
        std::memcpy(history[i].kind, kind, sizeof(kind));
        // Runs from -50 for entry 0 to 550 for entry 6, so the number is also checked with a
        // negative sign.
        history[i].glint = 100 * i - 50;
        SetWide(history[i].usage, u"use " + std::u16string(1, char16_t(u'0' + i)));
    }
    m_Shop.SetGlintHistory(history);

    // A window of 0 rows leaves every cell as it was.
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(UNTOUCHED, Ask(m_pGlint, 0, column)) << column;

    // The window starts at entry 5, so row 0 is entry 5 and row 1 is entry 6, the last. Row 2
    // would be entry 7, which does not exist. Row -1 would be entry 4, which does, so that case
    // proves the row itself is checked and not just the sum.
    m_pGlint->SetPage(5, 5);
    const struct
    {
        int row, column;
        Cell cell;
    } cells[] = {
        {0, 0, Own("2006-01-06")},
        {0, 1, Own("K5")},
        {0, 2, Own("use 5")},
        {0, 3, Own("T2703/1:450")},
        {1, 0, Own("2006-01-07")},
        {1, 3, Own("T2703/1:550")},
        // No such column, past the history, past the window, before it.
        {0, 4, UNTOUCHED},
        {2, 0, UNTOUCHED},
        {5, 0, UNTOUCHED},
        {-1, 0, UNTOUCHED},
    };
    for (const auto &c : cells)
        EXPECT_EQ(c.cell, Ask(m_pGlint, c.row, c.column)) << c.row << ", " << c.column;

    m_pGlint->SetPage(0, 5);
    EXPECT_EQ(Own("T2703/1:-50"), Ask(m_pGlint, 0, 3));
    // Row 1 is asked because INT32_MAX + 1 does not fit in 32 bits; the sum must not wrap round to
    // a valid or negative index.
    m_pGlint->SetPage(INT32_MAX, 5);
    EXPECT_EQ(UNTOUCHED, Ask(m_pGlint, 1, 0)) << "a first row far out";
    // With a first row of -3, row 0 falls before the history and stays empty, while row 3 gives -3
    // + 3 = entry 0.
    m_pGlint->SetPage(-3, 5);
    EXPECT_EQ(UNTOUCHED, Ask(m_pGlint, 0, 0));
    EXPECT_EQ(Own("2006-01-01"), Ask(m_pGlint, 3, 0));
}

TEST_F(RaCGlintItemShopListsTest, ThePresentListsSourcePicksItsList)
{
    WQMsgList<SBMSG::GLINT_PRODUCT_PRESENT_BOX> box;
    box.resize(1);
    box[0].idPresent = 1;
    box[0].idProduct = PRODUCT;
    SetWide(box[0].nameChar, u"boxer");
    box[0].eventDate = 20060102;
    m_Shop.SetNewPresents(box);
    // The argument after the record picks the history: 0 is read back as source 1, and 1 as source
    // 2.
    m_Shop.AddPresentHistory(History(2, MISSING_PRODUCT, u"giver", 19991231), 0, 1);
    m_Shop.AddPresentHistory(History(3, PRODUCT, u"taker", 20000101), 1, 1);
    SBMSG::GLINT_TEASE_HISTORY tease = {};
    tease.idTease = 4;
    tease.idProduct = PRODUCT;
    SetWide(tease.nameChar, u"teaser");
    tease.eventDate = 20010203;
    m_Shop.AddTeaseHistory(tease);

    // Each list holds one record with a name and date of its own, so a wrong source cannot pass by
    // chance. Sources 4 and -1 name no list and leave the cells alone.
    const struct
    {
        int source;
        Cell cells[3];
    } sources[] = {
        {0, {Own("Crown"), Own("boxer"), Own("2006-01-02")}},
        {1, {Own(""), Own("giver"), Own("1999-12-31")}}, // its product is not in the table
        {2, {Own("Crown"), Own("taker"), Own("2000-01-01")}},
        {3, {Own("Crown"), Own("teaser"), Own("2001-02-03")}},
        {4, {UNTOUCHED, UNTOUCHED, UNTOUCHED}},
        {-1, {UNTOUCHED, UNTOUCHED, UNTOUCHED}},
    };
    for (const auto &s : sources)
    {
        m_pPresents->SetSource(s.source);
        // Set again in each round, because the round ends with a window of 0 rows.
        m_pPresents->SetPage(0, 5);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(s.cells[column], Ask(m_pPresents, 0, column)) << "source " << s.source << ", " << column;
        EXPECT_EQ(UNTOUCHED, Ask(m_pPresents, 1, 0)) << "one row in each, source " << s.source;
        EXPECT_EQ(UNTOUCHED, Ask(m_pPresents, 0, 3)) << "no fourth column";
        m_pPresents->SetPage(0, 0);
        EXPECT_EQ(UNTOUCHED, Ask(m_pPresents, 0, 1)) << "a window of 0 rows, source " << s.source;
    }
}

TEST_F(RaCGlintItemShopListsTest, TheEffectsInUseShowTheirNameTimeLeftAndEnd)
{
    // The expected end times come from localtime_r, so the zone is fixed, and tzset makes the C
    // library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    RaCServerTime clock;
    // The second value is the time left in seconds. 86400 is exactly 24 hours and still counts in
    // hours; 90000 is 25 hours and shows as 1 whole day. The negative one shows 0 hours and ends
    // now.
    s_Effects.Add({EFFECT, 24.0f * 3600.0f});
    s_Effects.Add({EFFECT, 25.0f * 3600.0f});
    s_Effects.Add({MISSING_EFFECT, 7200.0f});
    s_Effects.Add({EFFECT, 3.0e10f}); // beyond the clock's 32-bit seconds
    s_Effects.Add({EFFECT, -5.0f});

    EXPECT_EQ(UNTOUCHED, Ask(m_pUsing, 0, 0)) << "a window of 0 rows";
    m_pUsing->SetPage(0, 5);
    EXPECT_EQ(Own("Double exp"), Ask(m_pUsing, 0, 0));
    EXPECT_EQ(Own("T2742/1:24"), Ask(m_pUsing, 0, 1)) << "24 hours are counted in hours";
    EXPECT_EQ(Own("T2729/1:1"), Ask(m_pUsing, 1, 1)) << "25 hours are a day";
    EXPECT_EQ(Own(""), Ask(m_pUsing, 2, 0)) << "an effect missing from the table";
    EXPECT_EQ(Own("T2742/1:2"), Ask(m_pUsing, 2, 1));
    EXPECT_EQ(Own("T2742/1:0"), Ask(m_pUsing, 4, 1));
    EXPECT_EQ(UNTOUCHED, Ask(m_pUsing, 0, 3));
    EXPECT_EQ(UNTOUCHED, Ask(m_pUsing, 5, 0)) << "past the window";

    // The end: year, month, day and hour of the local time that many seconds from now (taken before
    // and after, should the hour turn between).
    const auto endText = [](int64_t seconds) {
        const time_t when = std::time(nullptr) + seconds;
        tm local{};
        localtime_r(&when, &local);
        return "T2730/1:" + std::to_string(local.tm_year + 1900) + "," + std::to_string(local.tm_mon + 1) + "," +
               std::to_string(local.tm_mday) + "," + std::to_string(local.tm_hour);
    };
    // Row 3 was given 3.0e10 seconds but is expected at 2147483520, which is 2^31 - 128, the
    // largest float below 2^31. Row 4 was given -5 and is expected at 0. Both ends of the range
    // are therefore clamped.
    for (auto [row, seconds] : {std::pair{0, int64_t{24 * 3600}}, std::pair{1, int64_t{25 * 3600}},
                                std::pair{3, int64_t{2147483520}}, std::pair{4, int64_t{0}}})
    {
        const std::string before = endText(seconds);
        const Cell cell = Ask(m_pUsing, row, 2);
        const std::string after = endText(seconds);
        EXPECT_EQ(0xFFFFFFFFu, cell.colour);
        EXPECT_TRUE(cell.text == before || cell.text == after) << row << ": " << cell.text << " for " << before;
    }

    // A slot not in use, an avatar without effects, no entry: nothing to show.
    s_Effects.Remove(1);
    EXPECT_EQ(UNTOUCHED, Ask(m_pUsing, 1, 0));
    // Removing slot 1 does not move the later ones: index 2 is still the effect missing from the
    // table, so its name is empty. Had they moved up, this cell would read "Double exp".
    m_pUsing->SetPage(2, 5);
    EXPECT_EQ(Own(""), Ask(m_pUsing, 0, 0)) << "the window starts at the third effect";
    g_RaGameCalls.pfnGetUsingGlintEffectList = nullptr;
    EXPECT_EQ(UNTOUCHED, Ask(m_pUsing, 0, 0));
    unsetenv("TZ");
    tzset();
}

TEST_F(RaCGlintItemShopListsTest, ThePurchaseListKeepsItsOwnRows)
{
    EXPECT_EQ(0, m_pPurchase->GetRowCount());
    EXPECT_EQ(UNTOUCHED, Ask(m_pPurchase, 0, 0));
    m_pPurchase->AddRow("one", "two", "three", 7);
    // A null text is stored as an empty one: cell 1, 1 below is filled with "" rather than left
    // untouched.
    m_pPurchase->AddRow("a", nullptr, "c", -12);
    EXPECT_EQ(2, m_pPurchase->GetRowCount());
    const std::string star = "\xA1\xDA"; // "★" in the code page
    // This list has no window, so the row is a direct index into the added rows. The fourth column
    // is made from the number with the star in front, and a minus sign comes after the star.
    const struct
    {
        int row, column;
        Cell cell;
    } cells[] = {
        {0, 0, Own("one")},        {0, 1, Own("two")}, {0, 2, Own("three")}, {0, 3, Own(star + "7")}, {1, 1, Own("")},
        {1, 3, Own(star + "-12")}, {0, 4, UNTOUCHED},  {2, 0, UNTOUCHED},    {-1, 0, UNTOUCHED},
    };
    for (const auto &c : cells)
        EXPECT_EQ(c.cell, Ask(m_pPurchase, c.row, c.column)) << c.row << ", " << c.column;
    m_pPurchase->Clear();
    EXPECT_EQ(0, m_pPurchase->GetRowCount());
    EXPECT_EQ(UNTOUCHED, Ask(m_pPurchase, 0, 0));
    // The list can be filled again after Clear, and the count starts over from 0.
    m_pPurchase->AddRow("again", "", "", 0);
    EXPECT_EQ(1, m_pPurchase->GetRowCount());
}

// Without the manager the windowed lists answer nothing but the colour.
TEST(RaCGlintItemShopListsBareTest, WithoutTheManagerTheCellsStay)
{
    // A plain TEST, because the fixture would create the manager. This also requires that no
    // earlier test has left one behind.
    ASSERT_EQ(nullptr, RaCGlintItemShopMgr::GetSingletonPtr());
    RaCGlintItemShopGlintHandleList glint;
    RaCGlintItemShopTakePresentList presents;
    RaCGlintItemShopUsingItemList effects;
    // The purchase list is left out because its rows are its own and do not come from the manager.
    for (MListBox *list : std::initializer_list<MListBox *>{&glint, &presents, &effects})
    {
        MString text = KIT_TEXT;
        uint32_t colour = KIT_COLOUR;
        list->GetCellText(0, 0, &text, &colour);
        EXPECT_STREQ(KIT_TEXT, text);
        EXPECT_EQ(0xFFFFFFFFu, colour);
    }
    // The loop above asked with the window as constructed. Here the window has 5 rows, so row 0
    // lies inside it and the missing manager alone must keep the text as it was.
    glint.SetPage(0, 5);
    MString text = KIT_TEXT;
    uint32_t colour = 0;
    glint.GetCellText(0, 0, &text, &colour);
    EXPECT_STREQ(KIT_TEXT, text);
}
