// The plug-in's font as pages and the renderer make it: measuring with trailing spaces, heights
// and face names, Hangul and Latin drawn into the offscreen window, attaching and the property
// interface, and the payload read and written through the class record. The Korean face comes
// from fonts-nanum, which the test machine must have installed.
#include "PaneRenderDX9TestFixture.h"

#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MIBase2D.h"
#include "MIFont.h"
#include "MMemoryReadStream.h"
#include "MObject.h"
#include "MServiceList.h"
#include "MString.h"

#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DX9Testing.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const uint32_t FONT_ID = 0x01010300;
const char NANUM_FILE[] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const char NANUM_GOTHIC[] = "\xB3\xAA\xB4\xAE\xB0\xED\xB5\xF1"; // in CP949
// The literal is split because a hex escape takes every hex digit that follows, and the A would be
// swallowed by \xD1. Together the parts are three bytes, the count passed when this text is
// measured.
const char HAN_AND_A[] = "\xC7\xD1"
                         "A";

// The value's four bytes as they lie in memory, which is how the payload holds its numbers.
std::string Int(int32_t value)
{
    return std::string(reinterpret_cast<const char *>(&value), 4);
}

// Two zero-terminated strings, then three numbers. "Title" with the 8-byte face gives 6 + 9 + 12 =
// 27 bytes.
std::string Payload(const std::string &name, const std::string &face, int32_t height, int32_t width, int32_t reserved)
{
    return name + std::string(1, '\0') + face + std::string(1, '\0') + Int(height) + Int(width) + Int(reserved);
}

// The pointer returned carries a reference that the caller must release. A null object or a
// refused interface gives null.
template <typename Interface> Interface *Ask(MIUnknown *object, const MInterfaceID &id)
{
    void *found = nullptr;
    return object && object->QueryInterface(&id, &found) ? static_cast<Interface *>(found) : nullptr;
}

// The pixels that are not black, and the box around them. The box starts inside out, so the first
// pixel sets all four sides; right and bottom lie one past the last pixel.
struct Ink
{
    int count = 0;
    RECT box = {1 << 20, 1 << 20, -1, -1};
};

class MFontDxTest : public RendererTest
{
  protected:
    // The face is checked first, so a machine without it gets a clear message instead of odd
    // measurements later. A failed assertion here skips the test body but not TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(NANUM_FILE)) << NANUM_FILE << " is missing: install fonts-nanum";
        RendererTest::SetUp();
        ASSERT_NE(nullptr, MakeDevice());
        ASSERT_GE(m_pRenderer->Init(m_pDevice, m_hWnd), 0);
    }
    void TearDown() override
    {
        // SetUp may have stopped before there was a renderer. When there is one, it is shut down
        // before the base fixture takes its turn.
        if (m_pRenderer)
            m_pRenderer->Shutdown();
        RendererTest::TearDown();
    }

    // A free font of the renderer, attached with the description.
    MIFont *MakeFont(const char *face, int32_t height, bool attach = true)
    {
        void *made = nullptr;
        EXPECT_TRUE(m_pRenderer->CreateFont(&made));
        MIFont *font = static_cast<MIFont *>(made);
        if (font && attach)
        {
            const MFontDesc desc = {MString(face), height, 0};
            EXPECT_TRUE(font->AttachFont(m_pRenderer, &desc));
        }
        return font;
    }
    // The space cell of the face at the height, measured with GDI on its own.
    static RECT SpaceCell(const char *face, int32_t height)
    {
        LOGFONTA logFont = {};
        logFont.lfHeight = height;
        std::strcpy(logFont.lfFaceName, face);
        HFONT font = CreateFontIndirectA(&logFont);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, font);
        RECT cell = {0, 0, 0, 0};
        // DT_CALCRECT fills in the rectangle and draws nothing, so the empty cell grows to the
        // size of one space.
        DrawTextA(dc, " ", 1, &cell, DT_CALCRECT | DT_NOCLIP);
        // The context goes first: GDI does not delete a font while it is still selected into one.
        DeleteDC(dc);
        DeleteObject(font);
        return cell;
    }
    // Clears to black, draws in white and reads the window back, so any pixel that is not zero
    // came from the text. The whole picture stays in m_Pixels for tests that look at single
    // colours.
    Ink Draw(MIFont *font, const char *text, RECT rect, uint32_t flags, int32_t *height = nullptr)
    {
        EXPECT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
        const int32_t drawn = font->DrawText(&rect, text, -1, 0xFFFFFFFF, flags);
        if (height)
            *height = drawn;
        std::vector<uint8_t> pixels;
        UINT width = 0, rows = 0;
        EXPECT_EQ(D3D_OK, PlatformD3D9ReadBackBuffer(m_pDevice, pixels, width, rows));
        Ink ink;
        m_Pixels.assign(size_t(width) * rows, 0);
        for (UINT y = 0; y < rows; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                // The rows read back run from the bottom up, so y = 0 takes the last one. The
                // bytes are blue, green, red; the fourth is left out so that black compares as 0.
                const uint8_t *p = &pixels[(size_t(rows - 1 - y) * width + x) * 4];
                const uint32_t colour = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                m_Pixels[size_t(y) * width + x] = colour;
                if (colour == 0)
                    continue;
                ++ink.count;
                ink.box = RECT{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                               std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)};
            }
        return ink;
    }

    std::vector<uint32_t> m_Pixels;
};

// Measures "ab" bare and then with trailing spaces. The second rectangle must be the first one
// widened by whole space cells, at the right for plain text, at the left for right-aligned text
// and on both sides for centred text.
TEST_F(MFontDxTest, MeasuringAddsTrailingSpacesOnTheSideOfTheAlignment)
{
    MIFont *font = MakeFont(NANUM_GOTHIC, 16);
    ASSERT_NE(nullptr, font);
    const RECT cell = SpaceCell(NANUM_GOTHIC, 16);
    const LONG space = cell.right - cell.left;
    ASSERT_GT(space, 0);
    EXPECT_EQ(16, font->GetLineHeight());
    EXPECT_EQ(cell.bottom - cell.top, font->GetLineHeight());

    const RECT start = {10, 5, 60, 40};
    struct Case
    {
        uint32_t flags;
        const char *padded;
        int spaces;
    };
    const Case cases[] = {
        {0, "ab  ", 2},
        {MIFont::TEXT_RIGHT, "ab  ", 2},
        {MIFont::TEXT_CENTER, "ab   ", 3},
        {MIFont::TEXT_CENTER | MIFont::TEXT_SINGLE_LINE, "ab ", 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.flags);
        RECT bare = start;
        font->MeasureText(&bare, "ab", 2, c.flags);
        ASSERT_GT(bare.right - bare.left, 0);
        EXPECT_EQ(start.top + 16, bare.bottom);
        RECT padded = start;
        font->MeasureText(&padded, c.padded, int32_t(std::strlen(c.padded)), c.flags);
        const LONG width = c.spaces * space;
        RECT expected = bare;
        if (c.flags & MIFont::TEXT_CENTER)
        {
            // An odd width gives its spare pixel to the right side: 15 pixels would move the left
            // edge by 7 and the right edge by 8.
            expected.left -= width / 2;
            expected.right += width - width / 2;
        }
        else if (c.flags & MIFont::TEXT_RIGHT)
            expected.left -= width;
        else
            expected.right += width;
        EXPECT_EQ(expected.left, padded.left);
        EXPECT_EQ(expected.right, padded.right);
        EXPECT_EQ(expected.top, padded.top);
        EXPECT_EQ(expected.bottom, padded.bottom);
    }

    // Only the count is measured.
    RECT counted = start, padded = start;
    // The count of 4 ends just before "xyz", so the two spaces are trailing ones here although the
    // string goes on.
    font->MeasureText(&counted, "ab  xyz", 4, 0);
    font->MeasureText(&padded, "ab  ", 4, 0);
    EXPECT_EQ(padded.right, counted.right);

    // No text: the space cell's top and bottom, and the spaces' widths.
    RECT empty = start;
    // The rectangle is replaced, not adjusted: left and right become 0 although it started at 10
    // and 60.
    font->MeasureText(&empty, "", 0, 0);
    EXPECT_EQ(cell.top, empty.top);
    EXPECT_EQ(cell.bottom, empty.bottom);
    EXPECT_EQ(0, empty.left);
    EXPECT_EQ(0, empty.right);
    RECT spaces = start;
    font->MeasureText(&spaces, "  ", 2, 0);
    EXPECT_EQ(2 * space, spaces.right - spaces.left);
    EXPECT_EQ(cell.bottom, spaces.bottom);
    font->Release();
}

TEST_F(MFontDxTest, HeightsOfEitherSignMakeOneFontAndLongFacesAreCut)
{
    MIFont *negative = MakeFont(NANUM_GOTHIC, -12), *positive = MakeFont(NANUM_GOTHIC, 12);
    ASSERT_NE(nullptr, negative);
    ASSERT_NE(nullptr, positive);
    EXPECT_EQ(12, negative->GetLineHeight());
    EXPECT_EQ(positive->GetLineHeight(), negative->GetLineHeight());
    RECT a = {0, 0, 0, 0}, b = {0, 0, 0, 0};
    negative->MeasureText(&a, "Hello", 5, 0);
    positive->MeasureText(&b, "Hello", 5, 0);
    EXPECT_EQ(b.right, a.right);
    // The sign survives in the description even though both fonts measure alike.
    EXPECT_EQ(-12, negative->GetDesc()->height);

    const std::string longFace(40, 'F');
    MIFont *cut = MakeFont(longFace.c_str(), 12);
    ASSERT_NE(nullptr, cut);
    D3DXFONT_DESCA desc = {};
    // This reports the D3DX font made last, so no other font may be made between MakeFont and this
    // call.
    ASSERT_TRUE(PlatformD3DXLastFontDesc(&desc));
    // A face name field holds 32 characters with its terminator, so 31 of the 40 remain.
    EXPECT_EQ(longFace.substr(0, 31), desc.FaceName);
    EXPECT_EQ(12, desc.Height);
    EXPECT_EQ(UINT(FW_NORMAL), desc.Weight);
    EXPECT_STREQ(longFace.c_str(), cut->GetDesc()->face); // the description keeps the whole name
    negative->Release();
    positive->Release();
    cut->Release();
}

TEST_F(MFontDxTest, DrawsHangulAndLatinInsideTheRectangleAligned)
{
    MIFont *font = MakeFont(NANUM_GOTHIC, 16);
    ASSERT_NE(nullptr, font);
    const RECT rect = {4, 6, 60, 44};
    int32_t height = 0;
    const Ink left = Draw(font, HAN_AND_A, rect, 0, &height);
    EXPECT_EQ(16, height);
    ASSERT_GT(left.count, 10);
    EXPECT_GE(left.box.left, rect.left);
    EXPECT_GE(left.box.top, rect.top);
    EXPECT_LE(left.box.right, rect.right);
    EXPECT_LE(left.box.bottom, rect.top + 16);
    // Counts the pixels of pure white, then those with every channel at 253 or more. Equal counts
    // mean that no pixel stopped at 253 or 254, as a rounding error in the blending would leave
    // it.
    const int full = int(std::count(m_Pixels.begin(), m_Pixels.end(), 0xFFFFFFu));
    int nearlyFull = 0;
    for (uint32_t pixel : m_Pixels)
        if (((pixel >> 16) & 0xFF) >= 253 && ((pixel >> 8) & 0xFF) >= 253 && (pixel & 0xFF) >= 253)
            ++nearlyFull;
    EXPECT_GT(nearlyFull, 5);
    EXPECT_EQ(full, nearlyFull); // white on black: a fully covered pixel is exactly the colour

    RECT measured = rect;
    font->MeasureText(&measured, HAN_AND_A, 3, 0);
    const LONG width = measured.right - measured.left;
    const Ink right = Draw(font, HAN_AND_A, rect, MIFont::TEXT_RIGHT);
    // The rectangle is 56 wide, so right alignment moves the ink by 56 less the measured width,
    // and centring by half of that. One pixel either way is allowed for rounding.
    EXPECT_NEAR(left.box.left + (rect.right - rect.left - width), right.box.left, 1);
    const Ink centre = Draw(font, HAN_AND_A, rect, MIFont::TEXT_CENTER);
    EXPECT_NEAR(left.box.left + (rect.right - rect.left - width) / 2, centre.box.left, 1);

    int32_t twoLines = 0, oneLine = 0;
    // The line break doubles the height returned, and the single-line flag keeps it at one line.
    Draw(font, "A\nB", rect, 0, &twoLines);
    Draw(font, "A\nB", rect, MIFont::TEXT_SINGLE_LINE, &oneLine);
    EXPECT_EQ(2 * height, twoLines);
    EXPECT_EQ(height, oneLine);
    font->Release();
}

TEST_F(MFontDxTest, AttachingNeedsARendererAndSetFontAnAttachedFont)
{
    MIFont *font = MakeFont(NANUM_GOTHIC, 16, false);
    ASSERT_NE(nullptr, font);
    MIObject *asObject = Ask<MIObject>(font, MIID_OBJECT);
    ASSERT_NE(nullptr, asObject);
    EXPECT_EQ(FONT_ID, asObject->GetClassID()); // the renderer's free fonts are MFontDx
    asObject->Release();
    EXPECT_FALSE(m_pRenderer->CreateFont(nullptr));
    const MFontDesc desc = {MString(NANUM_GOTHIC), 14, 0};
    // SetFont is refused before attaching and must leave the description untouched, hence the
    // height of 0 on the next line.
    EXPECT_FALSE(font->SetFont(&desc));
    EXPECT_EQ(0, font->GetDesc()->height);
    MServiceList *empty = new MServiceList;
    // Neither an empty service list nor the font itself can supply a renderer, so both ways of
    // attaching must fail.
    EXPECT_FALSE(font->AttachFont(empty, &desc));
    EXPECT_FALSE(font->AttachFont(font, &desc));
    EXPECT_FALSE(font->Attach(empty, 0));
    empty->Release();
    // Unattached, nothing is drawn or measured.
    RECT rect = {1, 2, 3, 4};
    EXPECT_EQ(0, Draw(font, "A", rect, 0).count);
    font->MeasureText(&rect, "A", 1, 0);
    // Measuring without an attached font leaves the rectangle as it was.
    EXPECT_EQ(3, rect.right);

    // Through the services, with the stored description; the property interface sets it again.
    MIProperties *properties = Ask<MIProperties>(font, MIID_PROPERTIES);
    ASSERT_NE(nullptr, properties);
    // Type 12 is the one GetPropertyInfo reports for the font below. The cast is needed because
    // the same pointer parameter serves for getting and setting.
    EXPECT_FALSE(properties->AccessProperty(0, MIProperties::ACCESS_SET, 12, const_cast<MFontDesc *>(&desc)));
    MServiceList *services = new MServiceList;
    services->Add(m_pRenderer);
    EXPECT_TRUE(font->AttachFont(m_pRenderer, &desc));
    EXPECT_EQ(14, font->GetLineHeight());
    // Detach keeps the description, so the plain Attach that follows, which is given none, brings
    // back the 14 pixel font and draws with it.
    font->Detach();
    EXPECT_TRUE(font->Attach(services, 0));
    EXPECT_EQ(14, font->GetDesc()->height);
    EXPECT_GT(Draw(font, "A", RECT{0, 0, 40, 40}, 0).count, 0);

    EXPECT_EQ(1, properties->GetPropertyCount());
    MString name;
    int32_t type = 0, flags = -1;
    EXPECT_TRUE(properties->GetPropertyInfo(0, &name, &type, &flags));
    EXPECT_STREQ("Font", name);
    EXPECT_EQ(12, type);
    EXPECT_EQ(0, flags);
    EXPECT_FALSE(properties->GetPropertyInfo(1, &name, &type, &flags));
    MFontDesc value = {MString(), 0, 0};
    // A wrong type or an index past the single property must be refused.
    EXPECT_FALSE(properties->AccessProperty(0, MIProperties::ACCESS_GET, 16, &value));
    EXPECT_FALSE(properties->AccessProperty(1, MIProperties::ACCESS_GET, 12, &value));
    EXPECT_TRUE(properties->AccessProperty(0, MIProperties::ACCESS_GET, 12, &value));
    EXPECT_EQ(14, value.height);
    EXPECT_STREQ(NANUM_GOTHIC, value.face);
    value.height = 20;
    // Setting the property on an attached font takes effect at once: the line height follows the
    // new description without another attach.
    EXPECT_TRUE(properties->AccessProperty(0, MIProperties::ACCESS_SET, 12, &value));
    EXPECT_EQ(20, font->GetDesc()->height);
    EXPECT_EQ(20, font->GetLineHeight());

    // Device loss passes to the D3DX font: nothing is drawn until the reset.
    font->OnLostDevice();
    EXPECT_EQ(0, Draw(font, "A", RECT{0, 0, 40, 40}, 0).count);
    font->OnResetDevice();
    EXPECT_GT(Draw(font, "A", RECT{0, 0, 40, 40}, 0).count, 0);
    properties->Release();
    services->Release();
    font->Release();
}

TEST_F(MFontDxTest, PayloadRoundTripsAndShortItemsFailTheRead)
{
    // The font is made from its class record here, not by the renderer, and is read without ever
    // being attached.
    void *made = nullptr;
    uint32_t id = FONT_ID;
    ASSERT_TRUE(MClassRecord::CreateObjectByID(&id, &MIID_OBJECT, &made));
    MIObject *object = static_cast<MIObject *>(made);
    const std::string payload = Payload("Title", NANUM_GOTHIC, -13, 7, 0x12345678);
    {
        MMemoryReadStream source(payload.data(), int32_t(payload.size()));
        MBufferedStream stream(&source, 64);
        // Read answers with the number of bytes it took, which must be the whole payload.
        ASSERT_EQ(int32_t(payload.size()), object->Read(&stream, int32_t(payload.size())));
    }
    MIFont *font = Ask<MIFont>(object, MIID_FONT);
    ASSERT_NE(nullptr, font);
    MString name;
    font->GetName(&name);
    EXPECT_STREQ("Title", name);
    EXPECT_STREQ(NANUM_GOTHIC, font->GetDesc()->face);
    EXPECT_EQ(-13, font->GetDesc()->height);
    EXPECT_EQ(7, font->GetDesc()->width);
    const MInterfaceID oldFont = {0x461b23ed, 0x13da44da};
    MIUnknown *old = Ask<MIUnknown>(object, oldFont);
    // A second interface id leads to the same MIFont pointer. The comparison goes through
    // MIUnknown because that is the type asked for.
    EXPECT_EQ(static_cast<MIUnknown *>(font), old);
    old->Release();

    // Written back: the chunk header and the same payload, the reserved word included.
    ScratchDir dir;
    const std::string path = dir.File("font");
    {
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        // The chunk header adds 8 bytes, so 35 are written for the 27 of the payload. The
        // enclosing block ends the stream's life before the file is read back.
        EXPECT_EQ(int32_t(payload.size() + 8), object->Write(&file, 0));
    }
    const std::string written = ReadWholeFile(path);
    ASSERT_EQ(payload.size() + 8, written.size());
    EXPECT_EQ(Int(int32_t(FONT_ID)), written.substr(0, 4));
    EXPECT_EQ(payload, written.substr(8));
    font->Release();
    object->Release();

    // Every cut of the payload fails with a logged error, never reading past the size given.
    for (size_t cut = 0; cut < payload.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        made = nullptr;
        ASSERT_TRUE(MClassRecord::CreateObjectByID(&id, &MIID_OBJECT, &made));
        MIObject *partial = static_cast<MIObject *>(made);
        // The source holds the complete payload at every cut from 0 to 26, and just the size
        // handed to Read is short. A result of -1 therefore shows that the size is obeyed, as more
        // bytes were there to be taken.
        MMemoryReadStream source(payload.data(), int32_t(payload.size()));
        MBufferedStream stream(&source, 64);
        DebugCapture capture;
        EXPECT_EQ(-1, partial->Read(&stream, int32_t(cut)));
        EXPECT_NE(std::string::npos, capture.Text().find("cut off"));
        partial->Release();
    }
}
} // namespace
