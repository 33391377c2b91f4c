// The other game-drawn controls: product and environment icons, the item description's picture,
// the school emblem, the icon button, the three avatar views and the minimap hook, each drawn with
// a recording renderer over a counting icon table and a UI texture table of the tests; their
// references, and a page of them all read back by class id and unloaded.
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
#include "RaIMinimapFrame.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MKitControlClasses.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Images = std::vector<std::string>;

class RaCRenderControlsTest : public RaRenderControlTest
{
  protected:
    template <typename T> MIBase2D *Base(T *control)
    {
        return static_cast<MIBase2D *>(control);
    }
};

TEST_F(RaCRenderControlsTest, AProductIconAndItsMark)
{
    RaTestControlHost host;
    auto *product = host.Add(new RaCRenderGlintProductIcon, 100, 50, 64, 64);
    int shapes = 0;
    product->SetProductIcon(4, 12, 3, 48, 40);
    EXPECT_EQ((Images{"icon 4,12,1 (105,55) 48x40 FFFFFFFF", "icon 107,3,1 (169,119) 64x64 FFFFFFFF"}),
              Draw(Base(product), &shapes));
    EXPECT_EQ(2, shapes) << "the kit's part first";
    EXPECT_EQ((Images{"4,12,1,0", "107,3,1,0"}), m_Icons.lookups);

    // No mark: not looked up; index 0: no kit part.
    m_Icons.lookups.clear();
    product->SetProductIcon(4, 0, 0, 32, 32);
    EXPECT_EQ(Images{"icon 4,0,1 (105,55) 32x32 FFFFFFFF"}, Draw(Base(product), &shapes));
    EXPECT_EQ(0, shapes);
    EXPECT_EQ(Images{"4,0,1,0"}, m_Icons.lookups);

    // A product the table lacks: nothing at all; a missing mark: the icon alone.
    m_Icons.missing = {{4, 12}};
    product->SetProductIcon(4, 12, 3, 48, 40);
    EXPECT_EQ(Images{}, Draw(Base(product), &shapes));
    EXPECT_EQ(0, shapes);
    m_Icons.missing = {{107, 3}};
    EXPECT_EQ(Images{"icon 4,12,1 (105,55) 48x40 FFFFFFFF"}, Draw(Base(product)));
    EXPECT_EQ(0, m_Icons.Held()) << "no reference taken";
}

TEST_F(RaCRenderControlsTest, AnEnvironmentIconMovedByItsOffset)
{
    RaTestControlHost host;
    auto *env = host.Add(new RaCRenderEnvIcon, 100, 50, 64, 64);
    env->SetEnvIcon(6, 2, 40, 30);
    env->SetIconOffset(-3, 7);
    int shapes = 0;
    EXPECT_EQ(Images{"icon 6,2,0 (102,62) 40x30 FFFFFFFF"}, Draw(Base(env), &shapes));
    EXPECT_EQ(2, shapes);
    env->SetEnvIcon(6, 0, 40, 30);
    EXPECT_EQ(Images{"icon 6,0,0 (102,62) 40x30 FFFFFFFF"}, Draw(Base(env), &shapes));
    EXPECT_EQ(0, shapes) << "index 0: no kit part";
    m_Icons.missing = {{6, 0}};
    EXPECT_EQ(Images{}, Draw(Base(env), &shapes));
    EXPECT_EQ(0, shapes);
}

TEST_F(RaCRenderControlsTest, AnItemDescriptionsIconAndMark)
{
    RaTestControlHost host;
    auto *desc = host.Add(new RaCRenderItemDesc, 100, 50, 64, 64);
    desc->SetIconOffset(2, 4);
    desc->SetItemIcon(3, 77, 5);
    EXPECT_EQ((Images{"3,77,1,0", "107,5,0,0"}), m_Icons.acquires);
    EXPECT_EQ(2, m_Icons.Held());
    int shapes = 0;
    EXPECT_EQ((Images{"icon 3,77,1 (107,59) 64x64 FFFFFFFF", "icon 107,5,0 (139,91) 32x32 FFFFFFFF"}),
              Draw(Base(desc), &shapes));
    EXPECT_EQ(2, shapes);

    // The same kind and index: no table call, even with another mark.
    const int calls = m_Icons.Calls();
    desc->SetItemIcon(3, 77, 9);
    EXPECT_EQ(calls, m_Icons.Calls());
    EXPECT_EQ(5, desc->m_nMark);

    // Another item without a mark: the old icon and mark back; the mark 0 is still looked up.
    desc->SetItemIcon(3, 78, 0);
    EXPECT_EQ((Images{"3,77,1,0", "107,5,0,0"}), m_Icons.releases);
    EXPECT_EQ("3,78,1,0", m_Icons.acquires.back());
    EXPECT_EQ(1, m_Icons.Held());
    m_Icons.lookups.clear();
    EXPECT_EQ((Images{"icon 3,78,1 (107,59) 64x64 FFFFFFFF", "icon 107,0,0 (139,91) 32x32 FFFFFFFF"}),
              Draw(Base(desc)));
    EXPECT_EQ((Images{"3,78,1,0", "107,0,0,0"}), m_Icons.lookups);

    // An icon the table lacks: nothing, not even the kit's part.
    m_Icons.missing = {{3, 78}};
    EXPECT_EQ(Images{}, Draw(Base(desc), &shapes));
    EXPECT_EQ(0, shapes);

    desc->ReleaseItemIcon();
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_EQ(0, desc->m_nKind);
    EXPECT_EQ(0, desc->m_nIndex);
    EXPECT_EQ(0, desc->m_bHeld);
    const size_t released = m_Icons.releases.size();
    desc->ReleaseItemIcon();
    EXPECT_EQ(released, m_Icons.releases.size()) << "given back once";

    // A mark the table could not give is not given back.
    m_Icons.missing = {{107, 6}};
    desc->SetItemIcon(3, 79, 6);
    desc->ReleaseItemIcon();
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_EQ("3,79,1,0", m_Icons.releases.back());
}

TEST_F(RaCRenderControlsTest, ASchoolsEmblem)
{
    RaTestControlHost host;
    auto *emblem = host.Add(new RaCRenderSchoolEmblem, 100, 50, 64, 64);
    emblem->SetSchool(3);
    emblem->m_IconHolder.FitToOwner();
    EXPECT_EQ(0, emblem->m_IconHolder.m_nDrawWidth) << "fitting does nothing here";
    int shapes = 0;
    EXPECT_EQ(Images{"icon 9,3,0 (105,55) 64x64 FFFFFFFF"}, Draw(Base(emblem), &shapes));
    EXPECT_EQ(2, shapes);
    EXPECT_EQ(Images{"9,3,0,0"}, m_Icons.lookups);
    m_Icons.missing = {{9, 3}};
    EXPECT_EQ(Images{}, Draw(Base(emblem), &shapes));
    EXPECT_EQ(0, shapes);
}

TEST_F(RaCRenderControlsTest, AnIconButton)
{
    RaTestControlHost host;
    auto *button = host.Add(new RaCRenderButton, 100, 50, 30, 28);
    EXPECT_EQ(Images{}, Draw(Base(button)));
    button->m_IconHolder.FitToOwner();
    EXPECT_EQ(0, button->m_IconHolder.m_bKind2Count);
    button->m_IconHolder.UpdateIconHolder(7, 3, 12, 1, 1, 0);
    button->m_IconHolder.SetHotKey(112);
    RECT rect;
    Base(button)->GetRect(&rect);
    const std::string size = std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
    EXPECT_EQ(Images{"held 7,3,0 (105,55) " + size + " FFFFFFFF"}, Draw(Base(button)))
        << "the icon only, untinted: no count, overlay or label";
    EXPECT_EQ(0x2023621u, static_cast<MIObject *>(button)->GetClassID());
}

TEST_F(RaCRenderControlsTest, TheAvatarViews)
{
    RaNamedTexture dance("dance", 512, 512), inven("inven", 256, 256), clear("clear", 512, 512);
    RaTestControlHost host;
    auto *machine = host.Add(new RaCRenderDanceMachine, 100, 50, 64, 64);
    auto *avatar = host.Add(new RaCRenderInvenAvatar, 100, 50, 64, 64);
    auto *inset = host.Add(new RaCRenderInvenAvatar, 100, 50, 64, 64);
    inset->SetControlID(26449);
    auto *winner = host.Add(new RaCRenderEpisodeClearAvatar, 100, 50, 64, 64);

    // Not made yet: each draw asks for it once and draws the kit's part only.
    int shapes = 0;
    for (int i = 1; i <= 2; ++i)
    {
        EXPECT_EQ(Images{}, Draw(Base(machine), &shapes));
        EXPECT_EQ(2, shapes);
        EXPECT_EQ(i, m_UITable.danceMachinePrepared);
        EXPECT_EQ(Images{}, Draw(Base(avatar), &shapes));
        EXPECT_EQ(2, shapes);
        EXPECT_EQ(Images{}, Draw(Base(inset)));
        EXPECT_EQ(2 * i, m_UITable.invenAvatarPrepared);
    }
    m_UITable.danceMachine = dance.Get();
    m_UITable.invenAvatar = inven.Get();
    EXPECT_EQ(Images{"dance (95,45) 512x512 FFFFFFFF"}, Draw(Base(machine), &shapes));
    EXPECT_EQ(2, shapes);
    EXPECT_EQ(Images{"inven (95,45) 256x256 FFFFFFFF"}, Draw(Base(avatar)));
    EXPECT_EQ(Images{"inven (108,60) 256x256 FFFFFFFF"}, Draw(Base(inset)));
    EXPECT_EQ(2, m_UITable.danceMachinePrepared);
    EXPECT_EQ(4, m_UITable.invenAvatarPrepared);

    // The episode winner: nothing at all until its frame sets the flag.
    m_UITable.episodeClearAvatar = clear.Get();
    winner->Refresh();
    EXPECT_EQ(Images{}, Draw(Base(winner), &shapes));
    EXPECT_EQ(0, shapes);
    winner->m_bDraw = 1;
    EXPECT_EQ(Images{"clear (105,55) 512x512 FFFFFFFF"}, Draw(Base(winner), &shapes));
    EXPECT_EQ(2, shapes);
    m_UITable.episodeClearAvatar = nullptr;
    EXPECT_EQ(Images{}, Draw(Base(winner), &shapes));
    EXPECT_EQ(2, shapes);
    EXPECT_EQ(0, m_UITable.episodeClearAvatarPrepared);
}

// A minimap frame of the tests: counts its map drawings.
class TestMinimapFrame : public RaIMinimapFrame
{
  public:
    void DrawMinimap(MRenderer *renderer) override
    {
        ++drawn;
        last = renderer;
    }
    ~TestMinimapFrame() override = default;
    int drawn = 0;
    MRenderer *last = nullptr;
};

TEST_F(RaCRenderControlsTest, TheMinimapDrawsTheRegisteredFrameWhileItLives)
{
    RaTestControlHost host;
    auto *map = host.Add(new RaCRenderMinimap, 100, 50, 64, 64);
    auto *other = host.Add(new RaCRenderMinimap, 0, 0, 64, 64);
    int shapes = 0;
    Draw(Base(map), &shapes);
    EXPECT_EQ(2, shapes);

    auto *frame = new TestMinimapFrame;
    TestMinimapFrame second;
    RaCRenderMinimap::SetMinimapFrame(frame);
    MRecordingRenderer renderer;
    Base(map)->Draw(&renderer, nullptr);
    Base(other)->Draw(&renderer, nullptr);
    EXPECT_EQ(2, frame->drawn) << "one frame for every minimap control";
    EXPECT_EQ(static_cast<MRenderer *>(&renderer), frame->last);
    EXPECT_EQ(4, RaKitShapes(renderer));

    // Another frame that goes leaves the registered one.
    {
        TestMinimapFrame passing;
    }
    EXPECT_EQ(frame, RaCRenderMinimap::GetMinimapFrame());
    RaCRenderMinimap::ForgetMinimapFrame(&second);
    EXPECT_EQ(frame, RaCRenderMinimap::GetMinimapFrame());

    // The registered frame goes: the controls draw their own part only (under AddressSanitizer a
    // use of the freed frame would stop the test).
    delete frame;
    EXPECT_EQ(nullptr, RaCRenderMinimap::GetMinimapFrame());
    Draw(Base(map), &shapes);
    EXPECT_EQ(2, shapes);

    RaCRenderMinimap::SetMinimapFrame(&second);
    Draw(Base(map));
    EXPECT_EQ(1, second.drawn);
    RaCRenderMinimap::SetMinimapFrame(nullptr);
    Draw(Base(map));
    EXPECT_EQ(1, second.drawn);
}

TEST_F(RaCRenderControlsTest, APageOfEveryClassGivesItsIconsBackWhenItGoes)
{
    MRegisterKitControlClasses();
    const struct
    {
        MClassRecord *record;
        uint32_t id;
    } classes[] = {
        {&RaCRenderButton::s_Class, 0x2023621},
        {&RaCRenderGlintProductIcon::s_Class, 0x2083204},
        {&RaCRenderDanceMachine::s_Class, 0x2013205},
        {&RaCRenderEnvIcon::s_Class, 0x2083203},
        {&RaCRenderEpisodeClearAvatar::s_Class, 0x2013201},
        {&RaCRenderInvenAvatar::s_Class, 0x2013200},
        {&RaCRenderItemDesc::s_Class, 0x2083622},
        {&RaCRenderMinimap::s_Class, 0x2083401},
        {&RaCRenderSchoolEmblem::s_Class, 0x2013202},
        {&RaCRenderStatic::s_Class, 0x2083620},
    };
    for (const auto &c : classes)
    {
        MClassRecord::Register(c.record);
        EXPECT_EQ(c.record, MClassRecord::FindClassByID(c.id)) << static_cast<const char *>(c.record->name);
    }

    ScratchDir dir;
    const std::string path = dir.File("slots.mpd");
    const MClassRecord *frameRecord = RaTestFrameRecord("RaTestSlotsFrame", 0x2099302);
    {
        RaTestFramePage written;
        RaTestFrame *frame = written.AddFrame("slots", 10, 20, 600, 400, frameRecord);
        MIBase2D *parent = static_cast<MIBase2D *>(frame);
        int32_t id = 1;
        for (const auto &c : classes)
        {
            void *made = nullptr;
            ASSERT_TRUE(c.record->CreateInstance(&MIID_BASE2D, &made));
            MIBase2D *control = static_cast<MIBase2D *>(made);
            const RECT rect = {0, 0, 32, 32};
            const POINT at = {id * 40, 10};
            control->SetRect(&rect);
            control->SetPosition(&at);
            control->SetControlID(id++);
            MPOSITION position = nullptr;
            parent->InsertChild(&position, parent->End(), control);
            control->Release();
        }
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
    }
    MPage *page = MLoadPageFile(path.c_str(), nullptr);
    ASSERT_NE(nullptr, page);
    RaCFrameRoot *root = RaCFrameRoot::AsRoot(page->GetFirstChild());
    ASSERT_NE(nullptr, root);
    RaCFrameCommon *frame = RaCFrameCommon::AsFrame(root->FindFrameById(0x2099302));
    ASSERT_NE(nullptr, frame);
    auto child = [&](const MClassRecord *record, int32_t id) -> MObject * {
        MIObject *found = MDynamicCast(frame->FindChildByID(record, id), record);
        return found ? static_cast<MObject *>(found) : nullptr;
    };
    for (size_t i = 0; i < std::size(classes); ++i)
    {
        MObject *control = child(classes[i].record, int32_t(i + 1));
        ASSERT_NE(nullptr, control) << static_cast<const char *>(classes[i].record->name);
        EXPECT_EQ(classes[i].id, static_cast<MIObject *>(control)->GetClassID());
    }
    static_cast<RaCRenderButton *>(child(&RaCRenderButton::s_Class, 1))
        ->m_IconHolder.UpdateIconHolder(7, 1, 1, 0, 0, 0);
    static_cast<RaCRenderItemDesc *>(child(&RaCRenderItemDesc::s_Class, 7))->SetItemIcon(3, 2, 4);
    static_cast<RaCRenderMinimap *>(child(&RaCRenderMinimap::s_Class, 8))->m_IconHolder.SetIconHolder(5, 5, 0, 0, 0);
    static_cast<RaCRenderSchoolEmblem *>(child(&RaCRenderSchoolEmblem::s_Class, 9))
        ->m_IconHolder.SetIconHolder(9, 1, 0, 0, 0);
    auto *slot = static_cast<RaCRenderStatic *>(child(&RaCRenderStatic::s_Class, 10));
    slot->m_IconHolder.FitToOwner();
    slot->m_IconHolder.UpdateIconHolder(7, 2, 12, 1, 0, 0);
    static_cast<RaCRenderGlintProductIcon *>(child(&RaCRenderGlintProductIcon::s_Class, 2))
        ->SetProductIcon(4, 1, 2, 64, 64);
    static_cast<RaCRenderEnvIcon *>(child(&RaCRenderEnvIcon::s_Class, 4))->SetEnvIcon(6, 1, 32, 32);
    EXPECT_EQ(6, m_Icons.Held());

    // The whole root draws: the slot's icon and count among the pictures.
    MRecordingRenderer renderer;
    const POINT origin = {0, 0};
    static_cast<MIBase2D *>(root)->Draw(&renderer, &origin);
    const Images drawn = RaDrawnImages(renderer);
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), "held 7,2,0 (410,30) 32x32 FFFFFFFF"));
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), "digit 2 (435,53) 16x16 FFFFFFFF"));
    EXPECT_TRUE(renderer.m_Faults.empty());

    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
    EXPECT_EQ(0, m_Icons.Held());
}
} // namespace
