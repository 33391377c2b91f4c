// The icon slot control and its holder: what a slot draws for each state of its holder (icon,
// tint, count, overlay, key label), and the icon table traffic of the holder's operations.
#include "RaCRenderStatic.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIControlTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Images = std::vector<std::string>;

// Slots made by Slot and drawn by Draw share their places on the screen: the icon at (105,55) and
// the last count digit at (130,78), which is 25 pixels right and 23 down from it.
class RaCRenderStaticTest : public RaRenderControlTest
{
  protected:
    // A fitted 32 x 32 slot at (100, 50), drawn with the origin (5, 5): left 105, top 55.
    RaCRenderStatic *Slot(RaTestControlHost &host)
    {
        auto *slot = host.Add(new RaCRenderStatic, 100, 50, 32, 32);
        // The fit gives the holder its draw size, whose width is 0 until then, and turns
        // m_bKind2Count on; a later UpdateIconHolder overwrites that flag with its last argument.
        slot->m_IconHolder.FitToOwner();
        return slot;
    }
    Images Draw(RaCRenderStatic *slot)
    {
        // This Draw hides the fixture's own, hence the qualified call. No shape counter is passed,
        // so only the images are compared.
        return RaRenderControlTest::Draw(static_cast<MIBase2D *>(slot));
    }
};

// Each case draws a fresh slot once and compares the images in drawing order: the icon, the digits
// from left to right, then the overlay. Digit boxes are 16 pixels wide but start only 7 apart, and
// the last one stays at x 130, so a count of n digits starts at 130 - 7 * (n - 1): 250 starts at
// 116.
TEST_F(RaCRenderStaticTest, EachHolderStateDrawsItsPictures)
{
    // The tint is left off so that each case can append its own: white, grey or highlight.
    const std::string icon7 = "held 7,3,0 (105,55) 32x32 ";
    const struct
    {
        const char *what;
        // The arguments of UpdateIconHolder are kind, index, amount, overlay, grey and the count
        // flag of kind 2. The count is the amount's low 32 bits, read as signed: 0x100000004 shows
        // 4, while 0xFFFFFFFF is -1 and shows no digits.
        std::function<void(RaCRenderStatic &)> set;
        Images drawn;
    } cases[] = {
        {"empty", [](RaCRenderStatic &) {}, {}},
        {"count 0",
         [](RaCRenderStatic &s) { s.m_IconHolder.UpdateIconHolder(7, 3, 0, 0, 0, 0); },
         {icon7 + "FFFFFFFF"}},
        {"count 12",
         [](RaCRenderStatic &s) { s.m_IconHolder.UpdateIconHolder(7, 3, 12, 0, 0, 0); },
         {icon7 + "FFFFFFFF", "digit 1 (123,78) 16x16 FFFFFFFF", "digit 2 (130,78) 16x16 FFFFFFFF"}},
        {"count of 3 digits",
         [](RaCRenderStatic &s) { s.m_IconHolder.UpdateIconHolder(105, 1, 250, 0, 0, 0); },
         {"held 105,1,0 (105,55) 32x32 FFFFFFFF", "digit 2 (116,78) 16x16 FFFFFFFF", "digit 5 (123,78) 16x16 FFFFFFFF",
          "digit 0 (130,78) 16x16 FFFFFFFF"}},
        {"the amount's low 32 bits",
         [](RaCRenderStatic &s) { s.m_IconHolder.UpdateIconHolder(7, 3, 0x100000004LL, 0, 0, 0); },
         {icon7 + "FFFFFFFF", "digit 4 (130,78) 16x16 FFFFFFFF"}},
        {"a count below 0",
         [](RaCRenderStatic &s) { s.m_IconHolder.UpdateIconHolder(7, 3, 0xFFFFFFFFLL, 0, 0, 0); },
         {icon7 + "FFFFFFFF"}},
        {"kind without a count",
         [](RaCRenderStatic &s) { s.m_IconHolder.UpdateIconHolder(1, 3, 9, 0, 0, 0); },
         {"held 1,3,0 (105,55) 32x32 FFFFFFFF"}},
        {"kind 2 with the flag",
         [](RaCRenderStatic &s) { s.m_IconHolder.UpdateIconHolder(2, 8, 5, 0, 0, 1); },
         {"held 2,8,0 (105,55) 32x32 FFFFFFFF", "digit 5 (130,78) 16x16 FFFFFFFF"}},
        {"kind 2 without the flag",
         [](RaCRenderStatic &s) { s.m_IconHolder.UpdateIconHolder(2, 8, 5, 0, 0, 0); },
         {"held 2,8,0 (105,55) 32x32 FFFFFFFF"}},
        {"kind 2 fitted again",
         [](RaCRenderStatic &s) {
             // The update clears the flag that the fit in Slot had set; the second fit sets it
             // again, and so the 5 is drawn.
             s.m_IconHolder.UpdateIconHolder(2, 8, 5, 0, 0, 0);
             s.m_IconHolder.FitToOwner();
         },
         {"held 2,8,0 (105,55) 32x32 FFFFFFFF", "digit 5 (130,78) 16x16 FFFFFFFF"}},
        {"grey wins over highlight",
         [](RaCRenderStatic &s) {
             // Both tints are asked for, and the expected FF808080 is the grey one; the highlight
             // alone gives FF808000.
             s.m_IconHolder.UpdateIconHolder(7, 3, 0, 0, 1, 0);
             s.SetHighlight(1);
         },
         {icon7 + "FF808080"}},
        {"highlight",
         [](RaCRenderStatic &s) {
             s.m_IconHolder.UpdateIconHolder(7, 3, 0, 0, 0, 0);
             s.SetHighlight(1);
         },
         {icon7 + "FF808000"}},
        {"overlay after the count, at the holder's size",
         [](RaCRenderStatic &s) {
             // The size set after the update applies to the icon and the overlay alike, while the
             // digit keeps its place and its 16 x 16 box.
             s.m_IconHolder.UpdateIconHolder(7, 3, 2, 1, 0, 0);
             s.SetIconSize(24, 20);
         },
         {"held 7,3,0 (105,55) 24x20 FFFFFFFF", "digit 2 (130,78) 16x16 FFFFFFFF", "overlay (105,55) 24x20 FFFFFFFF"}},
        {"icon size from 16 bits",
         [](RaCRenderStatic &s) {
             // Each size keeps its low 16 bits as a signed number: 0x10020 becomes 0x0020, which
             // is 32, and 0x1FFFF becomes 0xFFFF, which is -1.
             s.m_IconHolder.UpdateIconHolder(1, 3, 0, 0, 0, 0);
             s.SetIconSize(0x10020, 0x1FFFF);
         },
         {"held 1,3,0 (105,55) 32x-1 FFFFFFFF"}},
        {"released",
         [](RaCRenderStatic &s) {
             // A count and an overlay are set too, to show that neither is drawn once the icon is
             // gone.
             s.m_IconHolder.UpdateIconHolder(7, 3, 12, 1, 0, 0);
             s.m_IconHolder.ReleaseIconHolder();
         },
         {}},
    };
    for (const auto &c : cases)
    {
        // The host lives for one case, so its slot is destroyed before the next case starts and
        // before the references are counted at the end.
        RaTestControlHost host;
        RaCRenderStatic *slot = Slot(host);
        c.set(*slot);
        EXPECT_EQ(c.drawn, Draw(slot)) << c.what;
    }
    // Apart from "released", no case gives its icon back itself, so this holds only if a slot's
    // destruction does it. An icon given back twice would count 1000 rather than cancel out a
    // leaked one.
    EXPECT_EQ(0, m_Icons.Held());
}

// An all-zero update empties the holder whatever it held, a kind-0 index-0 icon with a count too
// (a record of zeros from the server): closing windows empty their slots that way.
TEST_F(RaCRenderStaticTest, AnAllZeroUpdateEmptiesEvenAHolderOfKindZero)
{
    RaTestControlHost host;
    RaCRenderStatic *slot = Slot(host);
    // Kind 0 with index 0 is taken as an icon here because the amount is not 0.
    slot->m_IconHolder.UpdateIconHolder(0, 0, 5, 0, 0, 0);
    EXPECT_EQ(1, m_Icons.Held());
    slot->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_EQ(Images{}, Draw(slot));
}

// Key 112 reads as F1 and 121 as F10 (the key less 111), while their neighbours 111 and 122 are
// written as plain numbers. Key 0 has a label, negative keys have none. The last glyph starts at x
// 130 and earlier ones 7 pixels further left each.
TEST_F(RaCRenderStaticTest, KeyLabelsEndAtTheSlotsRightEdge)
{
    const struct
    {
        int32_t key;
        Images label;
    } cases[] = {
        {112, {"key F (123,55) 16x16 FFFFFFFF", "key 1 (130,55) 16x16 FFFFFFFF"}},
        {121, {"key F (116,55) 16x16 FFFFFFFF", "key 1 (123,55) 16x16 FFFFFFFF", "key 0 (130,55) 16x16 FFFFFFFF"}},
        {122, {"key 1 (116,55) 16x16 FFFFFFFF", "key 2 (123,55) 16x16 FFFFFFFF", "key 2 (130,55) 16x16 FFFFFFFF"}},
        {111, {"key 1 (116,55) 16x16 FFFFFFFF", "key 1 (123,55) 16x16 FFFFFFFF", "key 1 (130,55) 16x16 FFFFFFFF"}},
        {0, {"key 0 (130,55) 16x16 FFFFFFFF"}},
        {-1, {}},
        {-7, {}},
    };
    for (const auto &c : cases)
    {
        RaTestControlHost host;
        RaCRenderStatic *slot = Slot(host);
        // A count of 0 draws no digits, so what follows the icon is the label alone.
        slot->m_IconHolder.UpdateIconHolder(7, 3, 0, 0, 0, 0);
        slot->m_IconHolder.SetHotKey(c.key);
        Images expected = {"held 7,3,0 (105,55) 32x32 FFFFFFFF"};
        expected.insert(expected.end(), c.label.begin(), c.label.end());
        EXPECT_EQ(expected, Draw(slot)) << c.key;
    }
    // Without an icon there is no label either.
    RaTestControlHost host;
    RaCRenderStatic *slot = Slot(host);
    slot->m_IconHolder.SetHotKey(112);
    EXPECT_EQ(Images{}, Draw(slot));
}

TEST_F(RaCRenderStaticTest, UpdatesTouchTheTableOnlyForANewIcon)
{
    // A holder without a slot is enough, as nothing is drawn: the table's logs show what was taken
    // and given back.
    RaCIconHolder holder;
    EXPECT_EQ(-1, holder.m_nHotKey);
    EXPECT_EQ(1, holder.m_nCount);
    holder.UpdateIconHolder(7, 3, 10, 0, 0, 1);
    EXPECT_EQ(Images{"7,3,0,0"}, m_Icons.acquires);
    ASSERT_NE(nullptr, holder.GetIconTexture());
    EXPECT_EQ(1, m_Icons.Held());

    // The same icon: count and flags only, no call at all.
    const int calls = m_Icons.Calls();
    holder.UpdateIconHolder(7, 3, 0x700000020LL, 1, 1, 0);
    EXPECT_EQ(calls, m_Icons.Calls());
    // 0x700000020 keeps only its low half as the count. The flags below follow the order of the
    // arguments: overlay 1, grey 1, kind 2 count 0.
    EXPECT_EQ(0x20, holder.m_nCount);
    EXPECT_EQ(1, holder.m_bOverlay);
    EXPECT_EQ(1, holder.m_bGrey);
    EXPECT_EQ(0, holder.m_bKind2Count);

    // A new kind: the old icon back, the new one taken.
    holder.UpdateIconHolder(5, 3, 1, 0, 0, 0);
    EXPECT_EQ(Images{"7,3,0,0"}, m_Icons.releases);
    EXPECT_EQ((Images{"7,3,0,0", "5,3,0,0"}), m_Icons.acquires);
    EXPECT_EQ(1, m_Icons.Held());

    // All zero: empty, kind and index kept as they were.
    holder.UpdateIconHolder(0, 0, 0, 1, 1, 1);
    EXPECT_EQ((Images{"7,3,0,0", "5,3,0,0"}), m_Icons.releases);
    EXPECT_EQ(2u, m_Icons.acquires.size());
    EXPECT_EQ(nullptr, holder.GetIconTexture());
    // The update passed 1 for all three flags and still emptied the holder: only kind, index and
    // amount decide.
    EXPECT_EQ(0, holder.m_bHeld);
    EXPECT_EQ(0, m_Icons.Held());

    // Kind and index 0 with an amount whose low half is 0 is still an icon.
    holder.UpdateIconHolder(0, 0, 0x100000000LL, 0, 0, 0);
    EXPECT_EQ("0,0,0,0", m_Icons.acquires.back());
    // The zero test looks at the whole 64-bit amount, whereas the count keeps the low half, which
    // is 0 here.
    EXPECT_EQ(0, holder.m_nCount);
    EXPECT_EQ(1, m_Icons.Held());

    // A variant or an animation is not the same icon for an update.
    holder.SetIconHolder(6, 1, 2, 0, 0);
    EXPECT_EQ("6,1,2,0", m_Icons.acquires.back());
    holder.UpdateIconHolder(6, 1, 3, 0, 0, 0);
    EXPECT_EQ("6,1,2,0", m_Icons.releases.back());
    EXPECT_EQ("6,1,0,0", m_Icons.acquires.back());
    // One reference in all also shows that SetIconHolder gave back the icon of kind 0 it replaced.
    EXPECT_EQ(1, m_Icons.Held());
    holder.ReleaseIconHolder();
    // The second release must not reach the table: it would push the key's count below 0 and make
    // Held report 1000.
    holder.ReleaseIconHolder();
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_EQ(6, holder.m_nKind);
    EXPECT_EQ(1, holder.m_nIndex);
}

TEST_F(RaCRenderStaticTest, AnIconTheTableLacksIsNeverGivenBack)
{
    m_Icons.missing.insert({8, 8});
    {
        // The inner scope ends the holder's life before the releases are checked, so its
        // destructor is covered as well.
        RaCIconHolder holder;
        holder.UpdateIconHolder(8, 8, 1, 0, 0, 0);
        EXPECT_EQ(nullptr, holder.GetIconTexture());
        EXPECT_EQ(0, holder.m_bHeld);
        // Asked again at the next update, as the table may have it by then.
        holder.UpdateIconHolder(8, 8, 2, 0, 0, 0);
        // The table logs a request even when it has no picture, which is how the repeated attempt
        // can be seen.
        EXPECT_EQ(2u, m_Icons.acquires.size());
        holder.ReleaseIconHolder();
    }
    EXPECT_TRUE(m_Icons.releases.empty());
    EXPECT_EQ(0, m_Icons.Held());
}

TEST_F(RaCRenderStaticTest, WithoutTheTableNothingIsTakenOrDrawn)
{
    RaTestControlHost host;
    RaCRenderStatic *slot = Slot(host);
    slot->m_IconHolder.UpdateIconHolder(7, 3, 12, 0, 0, 0);
    slot->m_IconHolder.SetHotKey(112);
    // The table goes away after the icon was taken. The held texture needs no look-up to be drawn,
    // but digits and key glyphs are fetched from the table at each drawing.
    m_Engine.SetIIconTexDB(nullptr);
    EXPECT_EQ(Images{"held 7,3,0 (105,55) 32x32 FFFFFFFF"}, Draw(slot)) << "the icon held; no digits or glyphs";
    slot->m_IconHolder.ReleaseIconHolder();
    EXPECT_EQ(nullptr, slot->m_IconHolder.GetIconTexture());
    m_Engine.SetIIconTexDB(&m_Icons);
    EXPECT_TRUE(m_Icons.releases.empty()) << "the reference went with the table";
    // The give-back never reached the table, so its count for 7,3 is still 1 and is cleared by
    // hand.
    m_Icons.refs.clear();
}

TEST_F(RaCRenderStaticTest, TheHolderFitsTheControlsRectangle)
{
    RaTestControlHost host;
    auto *slot = host.Add(new RaCRenderStatic, 0, 0, 40, 36);
    EXPECT_EQ(0, slot->m_IconHolder.m_nDrawWidth);
    EXPECT_EQ(0, slot->m_IconHolder.m_bKind2Count);
    slot->m_IconHolder.FitToOwner();
    EXPECT_EQ(40, slot->m_IconHolder.m_nDrawWidth);
    EXPECT_EQ(36, slot->m_IconHolder.m_nDrawHeight);
    // The fit turns on the count of kind 2 as well as setting the size, which "kind 2 fitted
    // again" relies on.
    EXPECT_EQ(1, slot->m_IconHolder.m_bKind2Count);
    EXPECT_EQ(0x2083620u, static_cast<MIObject *>(slot)->GetClassID());
}
} // namespace
