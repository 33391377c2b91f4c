// The game's edit box: the length limit in UTF-16 characters (one character taken off per key),
// Tab to the next control, the scroll bar following the lines, and the press told to the parent.
#include "RaCCustomEditBox.h"
#include "RaUIControlTestUtil.h"

#include "MKitControlClasses.h"
#include "MScrollBar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char *const GA = "\xB0\xA1"; // a double-byte character of the system code page

class RaCCustomEditBoxTest : public ::testing::Test
{
  protected:
    RaCCustomEditBoxTest()
    {
        MRegisterKitControlClasses();
    }
    RaCCustomEditBox *Box(RaTestControlHost &host, int32_t x = 10, int32_t y = 10, int32_t w = 300, int32_t h = 24)
    {
        auto *box = host.Add(new RaCCustomEditBox, x, y, w, h);
        MResourceInfo font;
        font.m_nClassID = 0x01010300;
        font.m_Name = "Gulim";
        box->SetFontInfo(&font);
        static_cast<MIBase2D *>(box)->Bind(host.m_pContext->GetResources());
        return box;
    }
    // Typed one byte at a time, as the window layer types.
    static void Type(RaCCustomEditBox *box, const std::string &bytes)
    {
        for (char c : bytes)
            box->OnText(nullptr, 0, &c, 1);
    }
    static std::string Text(RaCCustomEditBox *box)
    {
        MString text;
        box->GetText(&text);
        return static_cast<const char *>(text);
    }
};

TEST_F(RaCCustomEditBoxTest, ACharacterBeyondTheLimitIsTakenOffAgain)
{
    RaTestControlHost host;
    std::string twelveGa;
    for (int i = 0; i < 12; ++i)
        twelveGa += GA;
    const struct Case
    {
        const char *name;
        std::string typed;    // within the limit
        std::string extra;    // the thirteenth character
        std::string expected; // what stays
    } cases[] = {
        {"ascii", "abcdefghijkl", "m", "abcdefghijkl"},
        {"double-byte after ascii", "abcdefghijkl", GA, "abcdefghijkl"},
        {"ascii after double-byte", std::string(GA) + "bcdefghijkl", "m", std::string(GA) + "bcdefghijkl"},
        {"double-byte after double-byte", twelveGa, GA, twelveGa},
    };
    for (const Case &c : cases)
    {
        RaCCustomEditBox *box = Box(host);
        box->m_MaxLength = 12;
        Type(box, c.typed);
        ASSERT_EQ(c.typed, Text(box)) << c.name;
        EXPECT_EQ(12, box->GetWideLength());
        Type(box, c.extra);
        EXPECT_EQ(c.expected, Text(box)) << c.name;
        EXPECT_EQ(12, box->GetWideLength()) << c.name;
    }
    // Without a limit the text grows.
    RaCCustomEditBox *free = Box(host);
    Type(free, "abcdefghijklmnop");
    EXPECT_EQ("abcdefghijklmnop", Text(free));
}

TEST_F(RaCCustomEditBoxTest, ALongerTextSetByTheFrameStaysUntilKeysShortenIt)
{
    RaTestControlHost host;
    RaCCustomEditBox *box = Box(host);
    box->m_MaxLength = 12;
    box->SetText("abcdefghijklmnop");
    EXPECT_EQ("abcdefghijklmnop", Text(box)) << "setting the text checks nothing";
    box->KeyInput(RaCCustomEditBox::KEY_RIGHT, 1);
    EXPECT_EQ("abcdefghijklmno", Text(box)) << "one character per key";
    box->KeyInput(RaCCustomEditBox::KEY_LEFT, 1);
    EXPECT_EQ("abcdefghijklmn", Text(box));
    // A character typed in front: the text's last character goes, not the one typed.
    box->SetText("abcdefghijkl");
    Type(box, "x");
    EXPECT_EQ("xabcdefghijk", Text(box));
    EXPECT_EQ(1, box->GetCaret()) << "the caret stays behind what was typed";
    // A text longer than the measure counts only its first 260 characters.
    box->SetText(std::string(300, 'z').c_str());
    EXPECT_EQ(260, box->GetWideLength());
}

TEST_F(RaCCustomEditBoxTest, TabMovesTheFocusToTheNextControlUnlessReadOnly)
{
    RaTestControlHost host;
    RaCCustomEditBox *first = Box(host);
    RaCCustomEditBox *second = Box(host, 10, 50);
    first->m_NextControl = second;
    first->SetFocus();
    first->KeyInput(RaCCustomEditBox::KEY_TAB, 1);
    EXPECT_EQ(static_cast<MIBase2D *>(second), host.m_pContext->GetFocus());

    first->SetFocus();
    first->SetStyle(RaCCustomEditBox::STYLE_READ_ONLY, true);
    first->KeyInput(RaCCustomEditBox::KEY_TAB, 1);
    EXPECT_EQ(static_cast<MIBase2D *>(first), host.m_pContext->GetFocus()) << "a read-only box ignores Tab";
    first->SetText("kept");
    Type(first, "x");
    first->KeyInput(RaCCustomEditBox::KEY_DELETE, 1);
    EXPECT_EQ("kept", Text(first)) << "and every other key";
}

TEST_F(RaCCustomEditBoxTest, TheScrollBarFollowsTheLines)
{
    RaTestControlHost host;
    RaCCustomEditBox *box = Box(host, 10, 10, 300, 24); // two lines of 12 pixels
    box->SetStyle(RaCCustomEditBox::STYLE_UNLIMITED, true);
    auto *bar = new MScrollBar;
    bar->SetStyle(0x10000, false); // a bar the kit's own edit box does not drive
    MPOSITION at = nullptr;
    box->InsertChild(&at, box->End(), bar);
    static_cast<MIBase2D *>(bar)->Release();
    EXPECT_EQ(nullptr, box->m_ScrollBar);
    box->OnLoaded();
    ASSERT_EQ(bar, box->m_ScrollBar);
    EXPECT_EQ(2, box->GetVisibleLineCount());

    struct Case
    {
        const char *text;
        int lines;
        int range; // the bar's count after a key; 0: left as it was
    } cases[] = {
        {"a", 1, 0},
        {"a\r\nb\r\nc", 3, 1},
        {"a\r\nb\r\nc\r\nd\r\ne", 5, 3},
    };
    for (const Case &c : cases)
    {
        static_cast<MIScrollBar *>(bar)->SetCount(7);
        box->SetText(c.text);
        EXPECT_EQ(c.lines, box->GetLineCount()) << c.text;
        box->KeyInput(RaCCustomEditBox::KEY_HOME, 1);
        EXPECT_EQ(c.range ? c.range : 7, static_cast<MIScrollBar *>(bar)->GetCount()) << c.text;
        EXPECT_EQ(box->GetFirstRow(), static_cast<MIScrollBar *>(bar)->GetPos());
    }
    box->UpdateScrollRange();
    EXPECT_EQ(3, static_cast<MIScrollBar *>(bar)->GetCount());
}

TEST_F(RaCCustomEditBoxTest, APressInsideTellsTheParent)
{
    RaTestControlHost host;
    RaCCustomEditBox *box = Box(host);
    box->SetText("abc");
    MIBase2D *self = static_cast<MIBase2D *>(box);
    const POINT outside = {-1, 5}, inside = {13, 5};
    box->OnLButtonDown(&outside);
    EXPECT_TRUE(host.Codes(self).empty());
    EXPECT_TRUE(box->OnLButtonDown(&inside));
    EXPECT_EQ((std::vector<uint32_t>{1}), host.Codes(self));
    EXPECT_EQ(2, box->GetCaret()) << "then the kit's handling places the caret";

    RaTestControlHost plain(false);
    RaCCustomEditBox *other = Box(plain);
    other->SetText("abc");
    EXPECT_TRUE(other->OnLButtonDown(&inside));
    EXPECT_EQ(2, other->GetCaret());
}
} // namespace
