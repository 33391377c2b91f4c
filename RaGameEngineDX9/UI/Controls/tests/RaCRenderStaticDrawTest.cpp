// A quick slot drawn for real: the renderer plug-in on the 3D library stand-in's device draws the
// slot's icon, count and key label from the stand-in's icon table into an offscreen window, and the
// icon's colour and the glyphs' white ink are read back where the slot puts them.
#include "RaCRenderStatic.h"
#include "RaUIControlTestUtil.h"
#include "RaUIElementTestUtil.h"

#include "VaCIconTextureDB.h"

#include "MRenderer.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The least of the three channels: near 0xFF only for white.
int Whiteness(uint32_t rgb)
{
    return std::min({int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)});
}

TEST(RaCRenderStaticDrawTest, AQuickSlotShowsItsIconCountAndKeyLabel)
{
    const int width = 64, height = 48;
    // The counts' glyphs in the file the icon table's face names, on any machine.
    ASSERT_EQ(RA_DEJAVU_SANS_FILE, RaIconGlyphFontFile()) << "install fonts-dejavu-core";
    ScratchDir dir;
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {}, archive));
    RaOffscreenLibrary library(width, height, &archive);
    ASSERT_TRUE(library.Ready());

    RaRealRenderer real(library, width, height);
    MRenderer *renderer = real.Get();
    ASSERT_NE(nullptr, renderer);

    // An icon whose colour is no white, so the ink stands out on it.
    int index = 3;
    while (Whiteness(VaCIconTextureDB::IconColour(7, index)) > 0xB0)
        ++index;
    const uint32_t iconColour = VaCIconTextureDB::IconColour(7, index) & 0xFFFFFF;
    {
        RaTestControlHost host;
        auto *slot = host.Add(new RaCRenderStatic, 8, 8, 32, 32);
        slot->m_IconHolder.FitToOwner();
        slot->m_IconHolder.UpdateIconHolder(7, index, 12, 0, 0, 0);
        slot->m_IconHolder.SetHotKey(112);
        library.Clear(0xFF000000);
        const POINT origin = {0, 0};
        static_cast<MIBase2D *>(slot)->Draw(renderer, &origin);

        // Left of every glyph: the icon; below it: the cleared black.
        EXPECT_EQ(iconColour, library.Pixel(10, 20));
        EXPECT_EQ(iconColour, library.Pixel(20, 38));
        EXPECT_EQ(0u, library.Pixel(20, 44));
        // The whitest pixel of each 16 x 16 glyph box: "F" and "1" at the top, "1" and "2" 23 down,
        // 18 and 25 pixels right of the slot's left edge.
        auto whitest = [&](int left, int top) {
            int best = 0;
            for (int y = top; y < top + 16; ++y)
                for (int x = left; x < left + 16 && x < width; ++x)
                    best = std::max(best, Whiteness(library.Pixel(x, y)));
            return best;
        };
        for (const POINT glyph : {POINT{26, 8}, POINT{33, 8}, POINT{26, 31}, POINT{33, 31}})
            EXPECT_GE(whitest(glyph.x, glyph.y), 0xE0) << glyph.x << "," << glyph.y;
        // No ink left of the glyphs, where only the icon is.
        EXPECT_LT(whitest(8, 8), 0xE0);
        slot->m_IconHolder.ReleaseIconHolder();
    }
    EXPECT_EQ(0u, static_cast<VaCIconTextureDB *>(library.Icons())->GetLiveCount());
}
} // namespace
