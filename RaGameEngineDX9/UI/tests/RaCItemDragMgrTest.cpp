// The item drag manager: the icon it takes from the icon table and gives back, the skill icons from
// the item database's skill parameters, and the 3D library's drag twin drawing the icon at the
// pointer on the stand-in's real path (SDL offscreen, llvmpipe).
#include "RaCItemDragMgr.h"

#include "RaCGameEngine.h"
#include "RaCItemDB.h"
#include "RaIIconTextureDB.h"
#include "RaITEMINFO.h"
#include "SbTableWriter.h"
#include "VaCVane3D3.h"

#include "DecryptManager.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/OffscreenGL.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace
{
// Counts the references per (kind, number, variant, reserved) and hands out a texture per key.
class CountingIcons : public RaIIconTextureDB
{
  public:
    VaCTexture *CreateIconTexture(int kind, int index, int variant, int reserved) override
    {
        const auto key = std::make_tuple(kind, index, variant, reserved);
        ++m_Refs[key];
        m_Taken.push_back(key);
        // operator[] makes an empty slot on the first request, so each key gets one texture.
        // Entries are not erased on release, so a pointer handed out stays valid until the fixture
        // is destroyed.
        auto &texture = m_Textures[key];
        if (!texture)
            texture = std::make_unique<VaCTexture>(nullptr, 32, 32);
        return texture.get();
    }
    void ReleaseIconTexture(int kind, int index, int variant, int reserved) override
    {
        // A release with no matching create starts from a zero count and leaves -1, which Held()
        // then reports.
        --m_Refs[std::make_tuple(kind, index, variant, reserved)];
    }
    // The references held together (0: every one given back, none twice).
    int Held() const
    {
        int held = 0;
        // A negative count adds 1000 instead of cancelling a leak under another key: counts of 1
        // and -1 give 1001, not 0.
        for (const auto &entry : m_Refs)
            held += entry.second < 0 ? 1000 : entry.second;
        return held;
    }
    std::map<std::tuple<int, int, int, int>, int> m_Refs;
    // Creates only, in call order; a release removes nothing, so a test clears this before the
    // step it looks at.
    std::vector<std::tuple<int, int, int, int>> m_Taken;
    std::map<std::tuple<int, int, int, int>, std::unique_ptr<VaCTexture>> m_Textures;
};

class RaCItemDragMgrTest : public ::testing::Test
{
  protected:
    RaCItemDragMgrTest() : m_Engine(new RaCGameEngine(nullptr))
    {
        m_Engine->SetIIconTexDB(&m_Icons);
        // "SKL_desc2.clt": skill 300 shows icon 41; skill 301 has no row.
        SbTableWriter w;
        w.AddInt(300).AddInt(41);
        // The 301 here is a plain value inside skill 300's row, not a row of its own, so looking
        // up skill 301 must still find nothing.
        for (int32_t value : {11, 12, 3, 2, 301, 4, 99})
            w.AddInt(value);
        w.AddFloat(1.5f).AddWordString(u"level").AddInt(1).EndRow();
        const std::string plain = w.GetPlain();
        DecryptManager bytes;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // here is recorded and the test body still runs.
        EXPECT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        g_RaCItemDB.Reload();
        EXPECT_EQ(1, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_SKILL_PARAMS, bytes,
                                          RaCItemDB::GetFileName(RaCItemDB::TABLE_SKILL_PARAMS)));
    }
    ~RaCItemDragMgrTest() override
    {
        // The item database is global and outlives the fixture, so it is reloaded here as well as
        // before the rows were loaded.
        g_RaCItemDB.Reload();
        m_Engine->SetIIconTexDB(nullptr);
        m_Engine->Release();
    }
    static RaITEMINFO Item(int kind, int type)
    {
        RaITEMINFO item;
        item.itemCate = kind;
        item.itemType = type;
        return item;
    }

    CountingIcons m_Icons;
    RaCGameEngine *m_Engine;
};

TEST_F(RaCItemDragMgrTest, StartsEmptyAndKeepsWhatItIsGiven)
{
    RaCItemDragMgr drag;
    EXPECT_STREQ("RaCItemDragMgr", drag.GetRTClass()->m_lpszClassName);
    EXPECT_EQ(15, drag.GetClassType());
    EXPECT_EQ(15, drag.GetRTClass()->m_nClassType);
    // Constructing the manager is enough to register it as the singleton; the next test checks
    // that destroying it clears the pointer.
    EXPECT_EQ(&drag, RaCItemDragMgr::GetSingletonPtr());
    EXPECT_EQ(nullptr, drag.GetDragItem());
    EXPECT_EQ(nullptr, drag.GetTexture());
    EXPECT_EQ(IDM_STATE_NONE, drag.GetState());
    EXPECT_EQ(0, drag.GetIndex());
    // Starting at -1 shows that the zeros below were really written by GetMousePos.
    int x = -1, y = -1;
    drag.GetMousePos(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    drag.SetMousePos(120, -4);
    drag.SetState(IDM_STATE_SKILL_LIST);
    drag.SetIndex(9);
    drag.GetMousePos(x, y);
    EXPECT_EQ(120, x);
    EXPECT_EQ(-4, y);
    EXPECT_EQ(IDM_STATE_SKILL_LIST, drag.GetState());
    EXPECT_EQ(9, drag.GetIndex());
    EXPECT_EQ(0u, drag.MessageProc(-1, 18, 0, 0, 0));
}

TEST_F(RaCItemDragMgrTest, IconsComeByKindAndGoBack)
{
    // Declared outside the manager's scope because the manager keeps only a pointer to the record
    // it is given. The order matters too: skill 301 comes last, while icon 41 is still held.
    const struct
    {
        RaITEMINFO item;
        bool icon;
        int number;
    } cases[] = {
        {Item(2, 5010), true, 5010}, // a belonging: its table id
        {Item(3, 77), true, 77},     // a consumable
        {Item(7, 300), true, 41},    // a skill: its parameter record's icon number
        {Item(7, 301), false, 0},    // a skill without a parameter record: no icon
    };
    {
        // The inner scope destroys the manager while m_Icons is still alive, so the checks after
        // it see what the destructor gave back.
        RaCItemDragMgr drag;
        for (const auto &row : cases)
        {
            SCOPED_TRACE(row.item.itemType);
            // Only the log is cleared, not the reference counts. After 5010 and then 77, Held() is
            // 1 only if 5010 went back; otherwise it would be 2.
            m_Icons.m_Taken.clear();
            drag.SetDragItem(&row.item);
            EXPECT_EQ(&row.item, drag.GetDragItem()) << "the caller's record, not a copy";
            if (row.icon)
            {
                ASSERT_EQ(1u, m_Icons.m_Taken.size());
                EXPECT_EQ(std::make_tuple(row.item.itemCate, row.number, 0, 0), m_Icons.m_Taken[0]);
                EXPECT_NE(nullptr, drag.GetTexture());
                EXPECT_EQ(1, m_Icons.Held());
            }
            else
            {
                EXPECT_TRUE(m_Icons.m_Taken.empty());
                EXPECT_EQ(nullptr, drag.GetTexture());
                EXPECT_EQ(0, m_Icons.Held()) << "the previous icon went back";
            }
        }
        drag.SetDragItem(&cases[0].item);
        EXPECT_EQ(1, m_Icons.Held());
        drag.SetDragItem(nullptr);
        EXPECT_EQ(nullptr, drag.GetDragItem());
        EXPECT_EQ(nullptr, drag.GetTexture());
        EXPECT_EQ(0, m_Icons.Held()) << "the drag ended";
        // Takes an icon again so that the destructor has one to give back.
        drag.SetDragItem(&cases[2].item);
        EXPECT_EQ(1, m_Icons.Held());
    }
    EXPECT_EQ(0, m_Icons.Held()) << "the manager went";
    EXPECT_EQ(nullptr, RaCItemDragMgr::GetSingletonPtr());
}

// The stand-in's twin of the manager draws the icon at the pointer through the game's callbacks.
class DragCallbacks : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *, VACAMERAVIEW &) override
    {
        return 0;
    }
    VaCTexture *GetDragTexture(QxIObject *object) override
    {
        return object == drag ? drag->GetTexture() : nullptr;
    }
    int GetDragMousePos(QxIObject *object, int &x, int &y) override
    {
        // For another object, x and y are left untouched and 0 is returned.
        if (object != drag)
            return 0;
        drag->GetMousePos(x, y);
        return 1;
    }
    RaCItemDragMgr *drag = nullptr;
};

TEST_F(RaCItemDragMgrTest, TheStandInDrawsTheIconAtThePointer)
{
    const int width = 64, height = 48;
    UseOffscreenVideo();
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RaDragTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND window =
        CreateWindowExA(0, "RaDragTest", "", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    // Declared ahead of the library and alive past its Release(), since the library is given its
    // address in info.
    DragCallbacks callbacks;
    VaINITINFO info = {window, width, height, 32, 0, 0, 0, 1, &callbacks};
    VaCVane3D3 *library = new VaCVane3D3(nullptr);
    ASSERT_EQ(1, library->Init(&info));
    ASSERT_EQ(1, library->InitDeviceObjects());
    // From here the manager takes its icons from the library's own table, so m_Icons sees none of
    // this test's references.
    m_Engine->SetIIconTexDB(static_cast<RaIIconTextureDB *>(library->GetIconTextureDB()));
    {
        RaCItemDragMgr drag;
        callbacks.drag = &drag;
        ASSERT_NE(0u, library->CreateObject(40, &drag));
        // Destroyed before drag, being declared after it, so the drag has to be ended with a null
        // item before the scope closes.
        const RaITEMINFO item = Item(3, 77);
        drag.SetDragItem(&item);
        drag.SetMousePos(20, 10);
        const DWORD colour = VaCIconTextureDB::IconColour(3, 77) & 0xFFFFFF;
        auto frame = [&](int x, int y) {
            EXPECT_EQ(1, library->FrameMove());
            EXPECT_EQ(1, library->Render());
            // Read between Render and PostRender, while the frame just drawn is still in the back
            // buffer.
            const DWORD pixel = BackBufferPixel(x, y, height) & 0xFFFFFF;
            EXPECT_EQ(1, library->PostRender());
            return pixel;
        };
        EXPECT_EQ(colour, frame(20, 10));
        // The last pixel covered: 20 + 32 - 1 = 51 and 10 + 32 - 1 = 41.
        EXPECT_EQ(colour, frame(51, 41)) << "32 x 32 from the pointer";
        EXPECT_EQ(0u, frame(19, 10));
        drag.SetMousePos(0, 0);
        // Pixel (5, 5) lay outside the icon at its old position, so the colour here shows that the
        // drawing followed the pointer.
        EXPECT_EQ(colour, frame(5, 5));
        drag.SetDragItem(nullptr);
        EXPECT_EQ(0u, frame(5, 5)) << "nothing held, nothing drawn";
        // The icon is already back when the drag ends, before the manager is destroyed.
        EXPECT_EQ(0u, library->GetIconDB()->GetLiveCount());
        // Cleared while the manager still exists, so the callbacks never compare against or call a
        // destroyed one.
        callbacks.drag = nullptr;
    }
    // The engine is pointed back at m_Icons before the library that supplied the other table is
    // released.
    m_Engine->SetIIconTexDB(&m_Icons);
    library->Release();
    DestroyWindow(window);
    UnregisterClassA("RaDragTest", nullptr);
    // The backend choice outlasts this test, so headless is selected again for those that follow.
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}
} // namespace
