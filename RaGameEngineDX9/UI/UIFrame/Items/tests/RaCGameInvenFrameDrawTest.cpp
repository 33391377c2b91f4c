// The inventory window drawn for real: the renderer plug-in on the 3D library stand-in's device
// draws the window's list icons from the stand-in's icon table and its money box with a font of the
// plug-in into an offscreen window, and the pixels are read back where the window puts them: a
// stack's count digits, an equipped belonging greyed under its mark beside a plain one, and the
// grouped money.
#include "RaCGameInvenFrame.h"
#include "RaCItemInventory.h"
#include "RaCRenderStatic.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaUIElementTestUtil.h"
#include "RaItemDescTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "VaCIconTextureDB.h"

#include "MEditBox.h"
#include "MPage.h"
#include "MRenderer.h"
#include "MString.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
using Inven = RaCGameInvenFrame;

const char NANUM_FILE[] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const uint32_t FONT_CLASS = 0x01010300; // the renderer plug-in's font resource

enum
{
    SWORD = 100,  // belonging of part 0x1
    POTION = 200, // consumable
    WIDTH = 280,
    HEIGHT = 200,
    ICON = 40,
    ICON_TOP = 100,
};

// The least of the three channels: near 0xFF only for white.
int Whiteness(uint32_t rgb)
{
    return std::min({int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)});
}

// Each channel of the colour times the factor, rounded down.
uint32_t Scaled(uint32_t rgb, double factor)
{
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
        out |= uint32_t(double(rgb >> shift & 0xFF) * factor) << shift;
    return out;
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

TEST(RaCGameInvenFrameDrawTest, TheWindowDrawsAStacksCountAnEquippedBelongingGreyedAndTheMoney)
{
    ASSERT_TRUE(std::filesystem::exists(NANUM_FILE)) << NANUM_FILE << " is missing: install fonts-nanum";
    // The counts' glyphs in the file the icon table's face names, on any machine.
    ASSERT_EQ(RA_DEJAVU_SANS_FILE, RaIconGlyphFontFile()) << "install fonts-dejavu-core";
    ScratchDir dir;
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {}, archive));
    RaOffscreenLibrary library(WIDTH, HEIGHT, &archive);
    ASSERT_TRUE(library.Ready());
    RaRealRenderer real(library, WIDTH, HEIGHT);
    MRenderer *renderer = real.Get();
    ASSERT_NE(nullptr, renderer);
    {
        RaItemDescTables tables;
        tables.Belonging(SWORD, u"Sword", u"", {}).Consumable(POTION, u"Potion", u"", u"", 3, 0);
        tables.Load();
        RaCUIMgr manager;
        RaCUIMarker marker; // the money's grouping
        RaCItemInventory inventory;
        ASSERT_EQ(1, inventory.AppendBelonging(SWORD, 0x11, 0, nullptr));
        ASSERT_EQ(1, inventory.AppendBelonging(SWORD, 0x12, 0, nullptr));
        inventory.EquipItem(0, 0x11, 0);
        ASSERT_EQ(1, inventory.AppendConsumable(POTION, 12));
        ASSERT_EQ(1, inventory.AppendMoney(1234567));
        manager.SetUIObjectSlot(1, 5, &inventory);

        RaTestFramePage page;
        ASSERT_TRUE(RaAddRendererFont(page.m_pPage, "font", 16));
        ASSERT_TRUE(RaAttachPageResources(page.m_pPage, renderer));
        auto *window = page.Add(new Inven, 0, 0, WIDTH, HEIGHT);
        MIBase2D *node = static_cast<MIBase2D *>(window);
        RaCRenderStatic *icons[2] = {};
        for (int k = 0; k < 2; ++k)
        {
            icons[k] = page.Add(new RaCRenderStatic, 10 + 50 * k, ICON_TOP, ICON, ICON, node);
            static_cast<MIBase2D *>(icons[k])->SetControlID(RaCFrameCommon::AddToHexId(Inven::ID_FIRST_ICON, k));
        }
        auto *money = page.Add(new MEditBox, 10, 20, 200, 24, node);
        static_cast<MIBase2D *>(money)->SetControlID(Inven::ID_MONEY);
        MResourceInfo font;
        font.m_nClassID = FONT_CLASS;
        font.m_Name = "font";
        money->SetFontInfo(&font);
        page.m_pPage->Bind();
        money->SetTextColor(0xFF000000); // on the kit's white box
        window->InitFrame();
        const POINT corner = {0, 0};
        node->SetPosition(&corner); // at the top right of a screen wider than the offscreen window
        window->SelectTab(Inven::TAB_NORMAL);

        auto draw = [&]() {
            library.Clear(0xFF000000);
            const POINT origin = {0, 0};
            node->Draw(renderer, &origin);
        };
        // The rightmost column with ink inside the money box's outline; -1 for none.
        auto moneyInkEnd = [&]() {
            const uint32_t paper = library.Pixel(12, 22);
            int right = -1;
            for (int y = 22; y < 42; ++y)
                for (int x = 12; x < 208; ++x)
                    if (library.Pixel(x, y) != paper)
                        right = std::max(right, x);
            return right;
        };

        // The belongings: the equipped one greyed (half) under the half-dark mark, the other as is.
        ASSERT_EQ(Inven::LIST_BELONGINGS, window->GetNormalList());
        draw();
        const uint32_t sword = VaCIconTextureDB::IconColour(Inven::KIND_BELONGING, SWORD) & 0xFFFFFF;
        const int middle = ICON_TOP + ICON / 2;
        EXPECT_EQ(sword, library.Pixel(60 + ICON / 2, middle)) << "the belonging not worn";
        const uint32_t worn = library.Pixel(10 + ICON / 2, middle);
        EXPECT_TRUE(Near(Scaled(sword, 128.0 / 255.0 * 0.5), worn, 3))
            << std::hex << worn << " for " << sword << " greyed and marked";
        // The money, grouped, in the plug-in's font: ink in the box's rows and nowhere else.
        MString text;
        money->GetText(&text);
        EXPECT_STREQ("1,234,567", static_cast<const char *>(text));
        const int longEnd = moneyInkEnd();
        EXPECT_GT(longEnd, 40) << "no money drawn";
        EXPECT_LT(longEnd, 200);
        const uint32_t fill = library.Pixel(5, 60); // the window's own
        for (int y = 50; y < ICON_TOP - 2; ++y)     // above the icons' outlines
            for (int x = 0; x < WIDTH; ++x)
                ASSERT_EQ(fill, library.Pixel(x, y)) << x << "," << y << ": ink between the money and the icons";
        // Less money, a shorter line: the ink is the amount's.
        ASSERT_EQ(1, inventory.DropMoney(1233333));
        window->BringToFront();
        draw();
        money->GetText(&text);
        EXPECT_STREQ("1,234", static_cast<const char *>(text));
        const int shortEnd = moneyInkEnd();
        EXPECT_GT(shortEnd, 10);
        EXPECT_LT(shortEnd + 15, longEnd) << "four more characters reach further right";

        // The consumables: the stack of 12 writes "1" and "2" in white over its icon's lower right.
        window->SelectList(Inven::LIST_CONSUMABLES);
        draw();
        const uint32_t potion = VaCIconTextureDB::IconColour(Inven::KIND_CONSUMABLE, POTION) & 0xFFFFFF;
        EXPECT_EQ(potion, library.Pixel(12, ICON_TOP + 2)) << "the icon's top left, away from the digits";
        auto whitest = [&](int left, int top) {
            int best = 0;
            for (int y = top; y < top + 16 && y < HEIGHT; ++y)
                for (int x = left; x < left + 16 && x < WIDTH; ++x)
                    best = std::max(best, Whiteness(library.Pixel(x, y)));
            return best;
        };
        // The digits' boxes 18 and 25 pixels right of the icon's left edge, 23 down.
        ASSERT_LT(Whiteness(potion), 0xB0) << "the white ink needs an icon of another colour";
        EXPECT_GE(whitest(10 + 18, ICON_TOP + 23), 0xE0) << "the stack's first digit";
        EXPECT_GE(whitest(10 + 25, ICON_TOP + 23), 0xE0) << "the stack's second digit";
        EXPECT_LT(whitest(10, ICON_TOP), 0xE0) << "no ink on the icon's top left";
        for (RaCRenderStatic *icon : icons)
            icon->m_IconHolder.ReleaseIconHolder();
        manager.SetUIObjectSlot(1, 0, nullptr);
        inventory.Clear();
    }
    EXPECT_EQ(0u, static_cast<VaCIconTextureDB *>(library.Icons())->GetLiveCount());
}
} // namespace
