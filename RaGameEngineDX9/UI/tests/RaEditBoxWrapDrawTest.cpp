// A multi-line edit box drawn for real: the renderer plug-in's font, which measures nothing until
// the page's resources are attached to the device, and a long text set before that (as the screens
// set their texts before their first drawing). The box wraps it when it first draws, as it wraps a
// text set once the font measures.
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "MEditBox.h"
#include "MPage.h"
#include "MRenderer.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char NANUM_FILE[] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const uint32_t FONT_CLASS = 0x01010300; // the renderer plug-in's font resource
// The pages' multi-line notice box: shown, framed, read-only, multi-line, and wrapping (the box's
// own default keeps rows unwrapped).
const uint32_t NOTICE_STYLE = 0x60003;

enum
{
    WIDTH = 320,
    HEIGHT = 120,
    BOX_X = 10,
    BOX_Y = 10,
    BOX_W = 280,
    BOX_H = 70,
};

// The box's inside (its outline aside) as drawn: one string a pixel row, '#' for ink.
std::vector<std::string> Inside(RaOffscreenLibrary &library)
{
    std::vector<std::string> rows;
    for (int y = BOX_Y + 2; y < BOX_Y + BOX_H - 2; ++y)
    {
        std::string row;
        for (int x = BOX_X + 2; x < BOX_X + BOX_W - 2; ++x)
            row += library.Pixel(x, y) != 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The bands of pixel rows with ink: one per text row drawn.
int InkBands(const std::vector<std::string> &rows)
{
    int bands = 0;
    bool before = false;
    for (const std::string &row : rows)
    {
        const bool ink = row.find('#') != std::string::npos;
        bands += ink && !before ? 1 : 0;
        before = ink;
    }
    return bands;
}

std::vector<std::string> Drawn(RaOffscreenLibrary &library, MRenderer *renderer, MEditBox *box)
{
    const POINT origin = {0, 0};
    library.Clear(0xFF000000);
    static_cast<MIBase2D *>(box)->Draw(renderer, &origin);
    return Inside(library);
}

std::string RunsText(MEditBox *box, const std::string &text)
{
    std::string drawn;
    for (const MEditBox::Run &run : box->GetRuns())
        drawn += text.substr(size_t(run.start), size_t(run.length));
    return drawn;
}
} // namespace

TEST(RaEditBoxWrapDrawTest, AMultiLineBoxWrapsATextSetBeforeItsFontCouldMeasure)
{
    ASSERT_TRUE(std::filesystem::exists(NANUM_FILE)) << NANUM_FILE << " is missing: install fonts-nanum";
    ScratchDir dir;
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {}, archive));
    RaOffscreenLibrary library(WIDTH, HEIGHT, &archive);
    ASSERT_TRUE(library.Ready());
    RaRealRenderer real(library, WIDTH, HEIGHT);
    MRenderer *renderer = real.Get();
    ASSERT_NE(nullptr, renderer);
    // The confirm box's question, the name step's refusal, and a Korean notice of two-byte
    // characters: each longer than one row of the box.
    const std::vector<std::string> texts = {
        "This account is logged in elsewhere. End that session and log in here?",
        "A name may hold only letters and digits, and no word that is not allowed.",
        // 이 계정은 다른 곳에서 접속 중입니다. 그 접속을 끊고 여기서 접속할까요?
        "\xC0\xCC \xB0\xE8\xC1\xA4\xC0\xBA \xB4\xD9\xB8\xA5 \xB0\xF7\xBF\xA1\xBC\xAD \xC1\xA2\xBC\xD3 "
        "\xC1\xDF\xC0\xD4\xB4\xCF\xB4\xD9. \xB1\xD7 \xC1\xA2\xBC\xD3\xC0\xBB \xB2\xF7\xB0\xED "
        "\xBF\xA9\xB1\xE2\xBC\xAD \xC1\xA2\xBC\xD3\xC7\xD2\xB1\xEE\xBF\xE4?",
    };
    for (const std::string &text : texts)
    {
        SCOPED_TRACE(text);
        RaTestFramePage page;
        ASSERT_TRUE(RaAddRendererFont(page.m_pPage, "font", 12)); // not attached yet
        MResourceInfo font;
        font.m_nClassID = FONT_CLASS;
        font.m_Name = "font";
        // Set before the fonts are attached: one box drawn first, one only asked for its rows; and a
        // box set once they are.
        MEditBox *early = page.Add(new MEditBox, BOX_X, BOX_Y, BOX_W, BOX_H);
        MEditBox *asked = page.Add(new MEditBox, BOX_X, BOX_Y, BOX_W, BOX_H);
        MEditBox *late = page.Add(new MEditBox, BOX_X, BOX_Y, BOX_W, BOX_H);
        for (MEditBox *box : {early, asked, late})
        {
            box->SetStyle(~0u, false);
            box->SetStyle(NOTICE_STYLE, true);
            box->SetFontInfo(&font);
            box->SetTextColor(0xFFFFFFFF);
        }
        page.m_pPage->Bind();
        early->SetText(text.c_str());
        asked->SetText(text.c_str());
        EXPECT_EQ(1, early->GetLineCount()) << "the font measures nothing yet";
        ASSERT_TRUE(RaAttachPageResources(page.m_pPage, renderer));
        late->SetText(text.c_str());
        const int32_t rows = late->GetLineCount();
        ASSERT_GE(rows, 2) << "the text is longer than one row";
        ASSERT_LE(rows, late->GetVisibleLineCount()) << "and fits the box";
        EXPECT_EQ(text, RunsText(late, text));
        const std::vector<std::string> wrapped = Drawn(library, renderer, late);
        ASSERT_EQ(rows, InkBands(wrapped));

        const std::vector<std::string> drawn = Drawn(library, renderer, early);
        EXPECT_EQ(rows, early->GetLineCount());
        EXPECT_EQ(text, RunsText(early, text)) << "the runs drawn hold the whole text";
        EXPECT_TRUE(wrapped == drawn) << "drawn in " << InkBands(drawn)
                                      << " rows of ink, not as the box set once the font measures";

        EXPECT_EQ(rows, asked->GetLineCount()) << "counted again once the font measures";
        EXPECT_EQ(text, RunsText(asked, text));
    }
}
