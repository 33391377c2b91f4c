/*
 * Drives an edit box with typed bytes, input-method strings, keys, mouse, focus changes, drawing
 * and chunk reading, and checks its text, caret, rows and runs. A font of fixed widths makes the x
 * positions easy to work out by hand, and a scripted input method returns the attributes, cursor
 * and candidates a test sets and logs the calls made to it. The fixture puts both into a resource
 * context and binds the boxes to it under one parent, whose events land in a static list shared by
 * all tests. A box has to be inserted and bound before its text is set, as the layout needs the
 * font.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MFileDescriptorStream.h"
#include "MICandidateList.h"
#include "MIFont.h"
#include "MKitControlClasses.h"
#include "MMemoryReadStream.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MResource.h"
#include "MScrollBar.h"
#include "MTestRect.h"
#include "TestSupport/MTestResourceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace
{
// 10 pixels per single-byte character ('.' 1, '#' 70), 20 per double-byte one, rows of 20.
class MEditFont : public MResource, public MIFont
{
  public:
    static MClassRecord &Class()
    {
        // Made on first use. The number 0x01010300 is the one Box writes into the font info, so
        // the two have to change together.
        static MClassRecord record("MTestEditFont", &MResource::s_Class, nullptr, 0x01010300,
                                   MClassRecord::REGISTER_LATER);
        return record;
    }
    explicit MEditFont(const char *name)
    {
        m_Name = name;
    }
    // Both bases declare the reference calls; sending them to MResource gives the object one
    // count, whichever interface a caller holds.
    int32_t AddRef() override
    {
        return MResource::AddRef();
    }
    int32_t Release() override
    {
        return MResource::Release();
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (MResource::QueryInterface(id, out))
            return true;
        // The cast matters: the MIFont part lies at another address than the object's first base,
        // and the caller will use the pointer as an MIFont.
        if (id && *id == MIID_FONT)
            return Answer(static_cast<MIFont *>(this), out);
        return false;
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return &Class();
    }
    bool Attach(MIUnknown *, int32_t) override
    {
        return true;
    }
    void Detach() override
    {
    }
    void OnLostDevice() override
    {
    }
    void OnResetDevice() override
    {
    }
    void GetName(MString *out) override
    {
        MResource::GetName(out);
    }
    void SetName(const char *name) override
    {
        MResource::SetName(name);
    }
    // Adds up widths until count bytes are used or the text ends. A byte from 0x80 up takes the
    // next one along as a single 20-pixel character, so "a" and a pair measure 10 + 20 = 30. A
    // high byte that is the last within count has no partner and measures 10, so a character cut
    // in half shows up as a wrong width.
    static int32_t Width(const char *text, int32_t count)
    {
        int32_t width = 0;
        for (int32_t i = 0; i < count && text[i]; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x80 && i + 1 < count)
            {
                width += 20;
                ++i;
            }
            else
                width += c == '.' ? 1 : c == '#' ? 70 : 10;
        }
        return width;
    }
    // Logs the call instead of drawing: text, "@", the rectangle, the colour in hex and the flags
    // in decimal. Tests match the start of an entry, such as "1@", or a part of it, such as
    // ",28,". The text need not be terminated, but count must not be negative, and a line is cut
    // at 159 characters.
    int32_t DrawText(RECT *rect, const char *text, int32_t count, uint32_t colour, uint32_t flags) override
    {
        char line[160];
        snprintf(line, sizeof(line), "%s@(%d,%d,%d,%d)/%x/%u", std::string(text, static_cast<size_t>(count)).c_str(),
                 rect->left, rect->top, rect->right, rect->bottom, colour, flags);
        m_Drawn.push_back(line);
        return 20;
    }
    // Shrinks the rectangle to the text. Right alignment keeps the right edge, and centring moves
    // the left one by half the free space: 30 pixels in 0 to 300 come out as 135 to 165. Otherwise
    // the left edge stays. The height becomes one line of 20 whatever came in.
    void MeasureText(RECT *inout, const char *text, int32_t count, uint32_t flags) override
    {
        const int32_t width = Width(text, count);
        if (flags & TEXT_RIGHT)
            inout->left = inout->right - width;
        else if (flags & TEXT_CENTER)
        {
            inout->left += (inout->right - inout->left - width) / 2;
            inout->right = inout->left + width;
        }
        else
            inout->right = inout->left + width;
        inout->bottom = inout->top + 20;
    }
    int32_t GetLineHeight() override
    {
        return 20;
    }
    bool AttachFont(MIUnknown *, const MFontDesc *) override
    {
        return true;
    }
    bool SetFont(const MFontDesc *) override
    {
        return true;
    }
    MFontDesc *GetDesc() override
    {
        return &m_Desc;
    }

    MFontDesc m_Desc = {"", 20, 10};
    std::vector<std::string> m_Drawn;
};

// A candidate list that answers straight from its public fields. It does no paging of its own: the
// page start stays as set, even when the selection lies on a later page.
class MTestCandidates : public MUnknown, public MICandidateList
{
  public:
    int32_t AddRef() override
    {
        return MUnknown::AddRef();
    }
    int32_t Release() override
    {
        return MUnknown::Release();
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (MUnknown::QueryInterface(id, out))
            return true;
        if (id && *id == MIID_CANDIDATE_LIST)
            return Answer(static_cast<MICandidateList *>(this), out);
        return false;
    }
    uint32_t GetCount() override
    {
        return static_cast<uint32_t>(m_Texts.size());
    }
    uint32_t GetPageSize() override
    {
        return m_nPageSize;
    }
    uint32_t GetPageStart() override
    {
        return m_nPageStart;
    }
    uint32_t GetSelection() override
    {
        return m_nSelection;
    }
    // An index outside the list gives null. The pointer belongs to the stored string and lasts
    // only until m_Texts changes.
    const char *GetCandidate(int32_t index) override
    {
        return index >= 0 && index < static_cast<int32_t>(m_Texts.size()) ? m_Texts[static_cast<size_t>(index)].c_str()
                                                                          : nullptr;
    }

    std::vector<std::string> m_Texts;
    uint32_t m_nPageSize = 9, m_nPageStart = 0, m_nSelection = 0;
};

// An IME with a scripted composition: attribute bytes, cursor and candidate list; it records
// what the box asks of it.
class MScriptedIme : public MUnknown, public MIIme
{
  public:
    // The reference that comes with new is this object's own and is given back in the destructor;
    // GetCandidateList adds another for each caller.
    MScriptedIme() : m_pCandidates(new MTestCandidates)
    {
    }
    ~MScriptedIme() override
    {
        m_pCandidates->Release();
    }
    int32_t AddRef() override
    {
        return MUnknown::AddRef();
    }
    int32_t Release() override
    {
        return MUnknown::Release();
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (MUnknown::QueryInterface(id, out))
            return true;
        if (id && *id == MIID_IME)
            return Answer(static_cast<MIIme *>(this), out);
        return false;
    }
    bool AttachWindow(const MWindowInfo *) override
    {
        return true;
    }
    void AssociateContext(bool on) override
    {
        m_Calls.push_back(on ? "Associate(1)" : "Associate(0)");
        m_bContext = on;
    }
    // Not logged, unlike GetOpenStatus, so the call lists in the focus test do not show when the
    // box asks this.
    bool HasContext() override
    {
        return m_bContext;
    }
    bool CreateSwitch(void **) override
    {
        return false;
    }
    bool SetConversionStatus(const MImeConversion *) override
    {
        return false;
    }
    bool GetConversionStatus(MImeConversion *) override
    {
        return false;
    }
    void SetOpenStatus(bool open) override
    {
        m_Calls.push_back(open ? "SetOpen(1)" : "SetOpen(0)");
        m_bOpen = open;
    }
    bool GetOpenStatus() override
    {
        m_Calls.push_back("GetOpen");
        return m_bOpen;
    }
    // Kind 8 gives the cursor and kind 4 the attribute bytes; other kinds give 0. The attribute
    // count is returned even with no buffer or one too small, so a caller can ask for the size
    // first and fetch afterwards.
    int32_t GetCompositionString(uint32_t kind, void *buffer, int32_t size) override
    {
        if (kind == 8)
            return m_nCursor;
        if (kind != 4)
            return 0;
        if (buffer && size >= static_cast<int32_t>(m_Attributes.size()))
            std::memcpy(buffer, m_Attributes.data(), m_Attributes.size());
        return static_cast<int32_t>(m_Attributes.size());
    }
    bool GetCandidateList(MICandidateList **out) override
    {
        // The caller has to release this reference; without it the caller's release would take the
        // one this object holds.
        m_pCandidates->AddRef();
        *out = m_pCandidates;
        return true;
    }
    void SetListener(MITextListener *) override
    {
    }
    bool HandleWindowMessage(uint32_t, uint32_t, int32_t) override
    {
        return false;
    }

    MTestCandidates *m_pCandidates;
    std::vector<uint8_t> m_Attributes;
    int32_t m_nCursor = 0;
    bool m_bContext = true;
    bool m_bOpen = false;
    std::vector<std::string> m_Calls;
};

const char *const GA = "\xB0\xA1"; // a two-byte character of the system code page

class MEditBoxes : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Runs before each test, so the registration has to stand being repeated within one
        // process.
        MRegisterKitControlClasses();
        // The event list is static; entries left by an earlier test would be counted by Enters.
        MTestRect::s_Events.clear();
        m_pContext = new MTestResourceContext;
        // The name has to match the one Box puts into the font info.
        m_pFont = m_pContext->Add(new MEditFont("Gulim"));
        m_pIme = new MScriptedIme;
        m_pContext->SetTextInput(m_pIme);
        m_pParent = MTestRect::Make("parent", 0, 0, 500, 500);
        m_pParent->m_bHandlesNotify = true;
        m_pParent->SetPageContext(m_pContext);
    }
    void TearDown() override
    {
        // The tree goes first, while the context and the font its boxes are bound to still exist.
        // The test's references to the context and the input method follow, as those two were made
        // with new in SetUp.
        static_cast<MIBase2D *>(m_pParent)->Destroy();
        static_cast<MIBase2D *>(m_pParent)->Release();
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
        static_cast<MIIme *>(m_pIme)->Release();
    }
    // A box w x h under the parent; set and clear style bits on the constructor's 0x0104000A.
    MEditBox *Box(int32_t w, int32_t h, uint32_t set = 0, uint32_t clear = 0)
    {
        auto *box = new MEditBox;
        box->SetName("edit");
        const RECT rect = {0, 0, w, h};
        box->SetRect(&rect);
        // Clearing comes before setting, so a bit named in both arguments ends up set.
        box->SetStyle(clear, false);
        box->SetStyle(set, true);
        MResourceInfo font;
        font.m_nClassID = 0x01010300;
        font.m_Name = "Gulim";
        box->SetFontInfo(&font);
        MPOSITION position;
        m_pParent->InsertChild(&position, m_pParent->End(), box);
        // From here the parent's reference keeps the box alive. The returned pointer is borrowed:
        // tests must not release it, nor use it after TearDown.
        static_cast<MIBase2D *>(box)->Release();
        // Bound last, when name, size, style and font info are in place, so that the box finds its
        // font and later SetText calls can be laid out.
        static_cast<MIBase2D *>(box)->Bind(m_pContext->GetResources());
        return box;
    }
    // Typed one byte at a time, as the window layer types.
    void Type(MEditBox *box, const char *bytes)
    {
        // The second argument 0 marks typed input; elsewhere 1 marks a result string and bit 2 a
        // composition. A two-byte character arrives here as two calls, so the box has to hold the
        // first byte back.
        for (const char *p = bytes; *p; ++p)
            box->OnText(m_pIme, 0, p, 1);
    }
    void Key(MEditBox *box, int32_t key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            box->KeyInput(key, 1);
    }
    static std::string Text(MEditBox *box)
    {
        MString text;
        box->GetText(&text);
        return static_cast<const char *>(text);
    }
    // Writes each run as [row:start+length@x], with " a" and the attribute when there is one.
    // Start counts bytes from the beginning of the whole text, line breaks included: "[1:5+5@0]"
    // is five bytes from offset 5, on row 1 at x 0.
    static std::string Runs(MEditBox *box)
    {
        std::string text;
        for (const MEditBox::Run &run : box->GetRuns())
            text += "[" + std::to_string(run.row) + ":" + std::to_string(run.start) + "+" + std::to_string(run.length) +
                    "@" + std::to_string(run.x) + (run.attribute >= 0 ? " a" + std::to_string(run.attribute) : "") +
                    "]";
        return text;
    }
    // Counts the Enter notifications the parent has logged since SetUp. All boxes made by Box
    // share the name "edit", so the count runs on across the boxes of a test; compare differences
    // where several take part.
    size_t Enters()
    {
        return static_cast<size_t>(
            std::count(MTestRect::s_Events.begin(), MTestRect::s_Events.end(), "parent:Notify edit(0x10000)"));
    }

    MTestResourceContext *m_pContext = nullptr;
    MEditFont *m_pFont = nullptr;
    MScriptedIme *m_pIme = nullptr;
    MTestRect *m_pParent = nullptr;
};
} // namespace

// Input that would break the byte limit, the box's width or the digits rule is refused whole,
// never cut to fit.
TEST_F(MEditBoxes, ByteLimitRoomAndDigits)
{
    MEditBox *box = Box(300, 20, 0, MEditBox::STYLE_MULTI_LINE);
    box->SetMaxLength(10);
    box->SetText("abcdefghi");
    // SetText leaves the caret at the start, so End is needed for the typing to append.
    Key(box, MEditBox::KEY_END);
    Type(box, GA); // two bytes into the one left
    EXPECT_EQ("abcdefghi", Text(box));
    // Nine bytes are in, so the pair would have made 11 while a single byte makes exactly 10. That
    // it goes in also shows that the refused pair left nothing waiting.
    Type(box, "x");
    EXPECT_EQ("abcdefghix", Text(box));

    // A single-line box 100 wide takes nothing that would make its text 101 wide...
    MEditBox *narrow = Box(100, 20, 0, MEditBox::STYLE_MULTI_LINE | MEditBox::STYLE_NO_WRAP);
    // Ten letters fill the 100 pixels exactly; the dot is 1 pixel wide, the smallest possible
    // overflow.
    Type(narrow, "aaaaaaaaaa.");
    EXPECT_EQ("aaaaaaaaaa", Text(narrow));
    // ...unless it scrolls.
    MEditBox *scrolling = Box(100, 20, MEditBox::STYLE_NO_WRAP, MEditBox::STYLE_MULTI_LINE);
    Type(scrolling, "aaaaaaaaaa.");
    EXPECT_EQ("aaaaaaaaaa.", Text(scrolling));
    // Text 101 wide in a box of 100 scrolls by the 1 pixel that sticks out.
    EXPECT_EQ(1, scrolling->GetHorizontalScroll());

    MEditBox *digits = Box(300, 20, MEditBox::STYLE_DIGITS, MEditBox::STYLE_MULTI_LINE);
    // A string of two bytes is turned away by both routes, even though both are digits; the single
    // typed digit below gets in.
    EXPECT_EQ(0, digits->InsertText("12", 2));
    digits->OnText(m_pIme, 1, "12", 2);
    Type(digits, "x");
    EXPECT_EQ("", Text(digits));
    Type(digits, "1");
    EXPECT_EQ("1", Text(digits));
}

// A paragraph break is two bytes in the text but one step for the caret, Backspace and Delete.
TEST_F(MEditBoxes, ParagraphsAndNewLines)
{
    MEditBox *single = Box(300, 20, 0, MEditBox::STYLE_MULTI_LINE);
    single->SetText("one\r\ntwo");
    EXPECT_EQ("one\r\ntwo", Text(single));
    // The text is kept whole, while the layout of a single-line box stops at the first break.
    EXPECT_EQ("[0:0+3@0]", Runs(single)); // the first paragraph only
    single->OnText(m_pIme, 0, "\r", 1);   // Enter: nothing inserted, the parent told
    EXPECT_EQ("one\r\ntwo", Text(single));
    EXPECT_EQ(1u, Enters());

    MEditBox *three = Box(300, 60); // three rows, non-wrapping
    three->SetText("a\r\nb\r\nc");
    Key(three, MEditBox::KEY_DOWN, 2);
    Key(three, MEditBox::KEY_END);
    EXPECT_EQ(2, three->GetCaretRow());
    three->OnText(m_pIme, 0, "\r", 1); // no fourth row
    EXPECT_EQ("a\r\nb\r\nc", Text(three));
    // Enter reaches the parent even when there is no room for another row; the count includes the
    // one from the single-line box above.
    EXPECT_EQ(2u, Enters());

    MEditBox *box = Box(300, 100);
    box->SetText("ab\r\ncd");
    Key(box, MEditBox::KEY_DOWN);
    Key(box, MEditBox::KEY_HOME);
    // "ab" and the two bytes of the break: 2 + 2 = 4.
    EXPECT_EQ(4, box->GetCaret());
    Type(box, "\b"); // joins the paragraphs
    EXPECT_EQ("abcd", Text(box));
    EXPECT_EQ(2, box->GetCaret());
    EXPECT_EQ(1u, box->GetParagraphs().size());
    // A typed line feed is stored as "\r\n" and lands where the caret was left, between "ab" and
    // "cd".
    Type(box, "\n");
    EXPECT_EQ("ab\r\ncd", Text(box));
    Key(box, MEditBox::KEY_LEFT); // back over "\r\n"
    EXPECT_EQ(2, box->GetCaret());
    Key(box, MEditBox::KEY_DELETE); // joins from the other side
    EXPECT_EQ("abcd", Text(box));

    box->SetText(std::string(std::string("a") + GA).c_str());
    Key(box, MEditBox::KEY_END);
    // One letter and one two-byte character are 3 bytes; the caret counts bytes, not characters.
    EXPECT_EQ(3, box->GetCaret());
    Key(box, MEditBox::KEY_LEFT); // over the whole two-byte character
    EXPECT_EQ(1, box->GetCaret());
    Key(box, MEditBox::KEY_RIGHT);
    EXPECT_EQ(3, box->GetCaret());
    Type(box, "\b");
    EXPECT_EQ("a", Text(box));
}

// DeleteLastChar works on the end of the text and not at the caret. A break or a two-byte
// character goes as one unit, and the caret moves only if it would be left beyond the new end.
TEST_F(MEditBoxes, TheLastCharacterComesOffWhereverTheCaretIs)
{
    MEditBox *box = Box(300, 100); // five rows of 20
    box->SetText((std::string("ab") + GA + "\r\ncd\r\n").c_str());
    // The closing break opens an empty third paragraph, which counts as a line.
    EXPECT_EQ(3, box->GetLineCount());
    EXPECT_EQ(5, box->GetVisibleLineCount());
    Key(box, MEditBox::KEY_RIGHT); // the caret after "a"
    box->DeleteLastChar();         // the pair
    EXPECT_EQ(std::string("ab") + GA + "\r\ncd", Text(box));
    EXPECT_EQ(2, box->GetLineCount());
    // These two take "d" and "c" and leave the second paragraph empty but present.
    box->DeleteLastChar();
    box->DeleteLastChar();
    EXPECT_EQ(std::string("ab") + GA + "\r\n", Text(box));
    box->DeleteLastChar(); // the pair again, joining the paragraphs
    EXPECT_EQ(std::string("ab") + GA, Text(box));
    EXPECT_EQ(1u, box->GetParagraphs().size());
    EXPECT_EQ(1, box->GetCaret()) << "a caret before the end stays";
    box->DeleteLastChar(); // the two bytes of one character
    EXPECT_EQ("ab", Text(box));
    Key(box, MEditBox::KEY_END);
    box->DeleteLastChar(); // the caret at the end moves back with it
    EXPECT_EQ("a", Text(box));
    EXPECT_EQ(1, box->GetCaret());
    Type(box, "z");
    EXPECT_EQ("az", Text(box));
    // Two calls empty the text; the third finds nothing to take and must leave text and caret
    // alone.
    box->DeleteLastChar();
    box->DeleteLastChar();
    box->DeleteLastChar();
    EXPECT_EQ("", Text(box));
    EXPECT_EQ(0, box->GetCaret());
    MEditBox *single = Box(300, 20, 0, MEditBox::STYLE_MULTI_LINE);
    EXPECT_EQ(1, single->GetLineCount());
    EXPECT_EQ(1, single->GetVisibleLineCount());
}

// Up and Down keep the caret's x where they can, while Home and End work on the row in a wrapping
// box and on the paragraph in one that does not wrap.
TEST_F(MEditBoxes, WrappingAndMovement)
{
    MEditBox *box = Box(50, 200, MEditBox::STYLE_UNLIMITED, MEditBox::STYLE_NO_WRAP);
    box->SetText("abcdefghijkl");
    ASSERT_EQ(1u, box->GetParagraphs().size());
    EXPECT_EQ(3, box->GetParagraphs()[0].rows);
    // Five 10-pixel characters fill a row of 50, so twelve split into 5, 5 and 2.
    EXPECT_EQ("[0:0+5@0][1:5+5@0][2:10+2@0]", Runs(box));
    Key(box, MEditBox::KEY_RIGHT, 7);
    EXPECT_EQ(7, box->GetCaret());
    EXPECT_EQ(1, box->GetCaretRow());
    // Offset 7 is two characters into row 1, hence x 20. On row 0 the sums are 10, 20 and 30, and
    // "c" is the first to pass 20, so the caret stands before it.
    Key(box, MEditBox::KEY_UP); // x 20: the first character whose sum passes it
    EXPECT_EQ(2, box->GetCaret());
    EXPECT_EQ(0, box->GetCaretRow());
    // The first press comes back to row 1, the second reaches "kl", where no sum passes 20 and the
    // caret goes to the row's end.
    Key(box, MEditBox::KEY_DOWN, 2);
    EXPECT_EQ(12, box->GetCaret()); // "kl" is no wider than 20
    EXPECT_EQ(2, box->GetCaretRow());
    Key(box, MEditBox::KEY_HOME);
    EXPECT_EQ(10, box->GetCaret()); // the row's start
    // Up goes from offset 10 to the start of row 1 at 5, and End then gives 10 again. The same
    // offset is the end of row 1 and the start of row 2.
    Key(box, MEditBox::KEY_UP);
    Key(box, MEditBox::KEY_END);
    EXPECT_EQ(10, box->GetCaret()); // the row's end

    // A character wider than the box stands alone on its row.
    box->SetText("ab#cd");
    EXPECT_EQ(3, box->GetParagraphs()[0].rows);
    // "#" is 70 wide in a box of 50. It cannot join "ab", and nothing can join it, yet it must get
    // a row or the wrapping would never move on.
    EXPECT_EQ("[0:0+2@0][1:2+1@0][2:3+2@0]", Runs(box));

    // Non-wrapping: Home and End go to the paragraph's ends, End scrolls.
    MEditBox *wide = Box(50, 20, MEditBox::STYLE_NO_WRAP, MEditBox::STYLE_MULTI_LINE);
    wide->SetText("abcdefghij");
    Key(wide, MEditBox::KEY_END);
    EXPECT_EQ(10, wide->GetCaret());
    // The caret stands at x 100 and the box shows 50, so the scroll is 100 - 50 = 50.
    EXPECT_EQ(50, wide->GetHorizontalScroll());
    // Backspaces scroll back by the width of "AAAA" once the caret passes the scroll.
    Type(wide, "\b\b\b\b\b");
    // Five characters are left and the caret is at x 50, level with the scroll but not yet past
    // it.
    EXPECT_EQ(50, wide->GetHorizontalScroll());
    // Now the caret is at 40, left of the scroll, which goes back by four characters of 10: 50 -
    // 40 = 10.
    Type(wide, "\b");
    EXPECT_EQ(10, wide->GetHorizontalScroll());
    Key(wide, MEditBox::KEY_HOME);
    EXPECT_EQ(0, wide->GetCaret());
    EXPECT_EQ(0, wide->GetHorizontalScroll());

    // A single-line box without scrolling refuses to move past its width.
    MEditBox *fixed = Box(50, 20, 0, MEditBox::STYLE_MULTI_LINE | MEditBox::STYLE_NO_WRAP);
    fixed->SetText("abcdefgh");
    // Five characters fill the 50 pixels, so the last three presses leave the caret where it is.
    Key(fixed, MEditBox::KEY_RIGHT, 8);
    EXPECT_EQ(5, fixed->GetCaret());
}

// A click picks the row by y and then the first character whose summed width passes x. The wheel
// and the scroll bar both move the first visible row.
TEST_F(MEditBoxes, CaretFromAPointWheelAndScrollBar)
{
    MEditBox *box = Box(300, 100);
    box->SetText("abc\r\ndef\r\ngh");
    // y 25 is row 1, which starts at offset 5 after "abc" and its break; "d" and "e" sum to 20, so
    // the caret goes to 5 + 2 = 7.
    POINT pt = {25, 25};
    box->OnLButtonDown(&pt);
    EXPECT_EQ(7, box->GetCaret()); // before 'f', whose sum 30 passes 25
    EXPECT_EQ(1, box->GetCaretRow());
    pt = {5, 90}; // below the text: its last row
    box->OnLButtonDown(&pt);
    // x 5 lies within "g", the first character of the last row, whose offset is 5 + 5 = 10.
    EXPECT_EQ(10, box->GetCaret());
    EXPECT_EQ(2, box->GetCaretRow());

    MEditBox *tall = Box(300, 40, MEditBox::STYLE_UNLIMITED);
    auto *bar = new MScrollBar;
    bar->SetStyle(MScrollBar::STYLE_VERTICAL, true);
    MPOSITION position;
    // The bar is a child of the box and goes in before the text is set, so that setting the text
    // gives it its range.
    tall->InsertChild(&position, tall->End(), bar);
    static_cast<MIBase2D *>(bar)->Release();
    tall->SetText("1\r\n2\r\n3\r\n4\r\n5");
    // The first row can be 0 to 3, so there are 5 - 2 + 1 = 4 positions.
    EXPECT_EQ(4, bar->GetPositionCount()); // 5 rows, 2 visible
    EXPECT_EQ(0, bar->GetPos());
    const POINT any = {0, 0};
    tall->OnMouseWheel(&any, -2);
    EXPECT_EQ(2, tall->GetFirstRow());
    EXPECT_EQ(2, bar->GetPos());
    // Row 2 + 5 = 7 lies past the last first row, 3. The step is dropped and not cut down to 3.
    tall->OnMouseWheel(&any, -5); // past the end: ignored
    EXPECT_EQ(2, tall->GetFirstRow());
    bar->SetPos(1);
    // The test sends the notification itself after moving the bar; the box then takes its first
    // row from the bar's position.
    bar->NotifyParent(bar, 0x10000);
    EXPECT_EQ(1, tall->GetFirstRow());
    // Only the visible rows have runs: "2" at offset 3 and "3" at offset 6, each past one
    // character and one break more.
    EXPECT_EQ("[1:3+1@0][2:6+1@0]", Runs(tall));
    EXPECT_FALSE(box->OnNotify(bar, 0x10000)); // a box without unlimited rows does not follow
}

// While a composition is open its text stands in the box's text at the caret, and the next input
// replaces it.
TEST_F(MEditBoxes, Compositions)
{
    MEditBox *box = Box(300, 20, 0, MEditBox::STYLE_MULTI_LINE);
    box->OnText(m_pIme, 2, GA, 2);
    EXPECT_EQ(GA, Text(box));
    Type(box, "x"); // typing closes the composition: it goes, the character comes
    EXPECT_EQ("x", Text(box));
    EXPECT_EQ("[0:0+1@0]", Runs(box));

    // Runs split where the attributes change; the underlines follow them.
    m_pIme->m_Attributes = {0, 1, 1, 2};
    m_pIme->m_nCursor = 2;
    // Bits 4 and 8 are the numbers under which the scripted input method answers for attributes
    // and cursor, so this call brings both along with the string.
    box->OnText(m_pIme, 2 | 4 | 8, "abcd", 4);
    EXPECT_EQ("xabcd", Text(box));
    EXPECT_EQ(3, box->GetCaret()); // composition start 1 + cursor 2
    // One attribute per byte: 0, 1, 1, 2 give runs of 1, 2 and 1 bytes after the plain "x", which
    // has no attribute and so prints none.
    EXPECT_EQ("[0:0+1@0][0:1+1@10 a0][0:2+2@20 a1][0:4+1@40 a2]", Runs(box));
    MRecordingRenderer renderer;
    box->Draw(&renderer, nullptr);
    std::vector<std::string> lines;
    // The other drawing calls are left out; the expected list needs only the lines under the runs.
    for (const std::string &call : renderer.m_Calls)
        if (call.rfind("DrawShape(2,", 0) == 0)
            lines.push_back(call);
    // Each line stops one pixel short of its run at both ends: the run at x 10, 10 wide, gives 11
    // to 19. Attribute 1 gets a second line one pixel lower, and attribute 0 a colour of its own.
    const std::vector<std::string> expected = {
        "DrawShape(2,(11,20)-(19,20),0xff1f1f1f,1)", "DrawShape(2,(21,20)-(39,20),0xff000000,1)",
        "DrawShape(2,(21,21)-(39,21),0xff000000,1)", "DrawShape(2,(41,20)-(49,20),0xff000000,1)"};
    EXPECT_EQ(expected, lines);

    // Full with none open: nothing changes, not even the runs.
    MEditBox *full = Box(300, 20, 0, MEditBox::STYLE_MULTI_LINE);
    full->SetMaxLength(1);
    full->SetText("a");
    // Taken before the call, so that an attempt to open and close a composition in the full box
    // would show as changed runs.
    const std::string before = Runs(full);
    full->OnText(m_pIme, 2 | 4, GA, 2);
    EXPECT_EQ("a", Text(full));
    EXPECT_EQ(before, Runs(full));

    // A two-byte character typed as two bytes goes in once, whole.
    MEditBox *typed = Box(300, 20, 0, MEditBox::STYLE_MULTI_LINE);
    // The first byte is held back and leaves the text empty; only the second completes the
    // character.
    typed->OnText(m_pIme, 0, GA, 1);
    EXPECT_EQ("", Text(typed));
    typed->OnText(m_pIme, 0, GA + 1, 1);
    EXPECT_EQ(GA, Text(typed));
    EXPECT_EQ(2, typed->GetCaret());
}

// The password style hides the text when drawn and leaves the stored bytes alone.
TEST_F(MEditBoxes, PasswordAndCarets)
{
    MEditBox *secret = Box(300, 20, MEditBox::STYLE_PASSWORD, MEditBox::STYLE_MULTI_LINE);
    Type(secret, GA);
    EXPECT_EQ(GA, Text(secret));
    m_pFont->m_Drawn.clear();
    MRecordingRenderer renderer;
    secret->Draw(&renderer, nullptr);
    ASSERT_FALSE(m_pFont->m_Drawn.empty());
    // The mask counts bytes: a two-byte character draws two asterisks, 10 pixels each, which puts
    // the caret at 1 + 20 = 21.
    EXPECT_EQ(0u, m_pFont->m_Drawn[0].find("**@")); // two asterisks
    EXPECT_EQ(21, secret->GetCaretRect().left);     // after 20 pixels of them

    // Carets of empty boxes: two pixels before the right edge at 300, one before the middle at
    // 150, and one in from the left edge.
    EXPECT_EQ(298, Box(300, 20, MEditBox::STYLE_RIGHT, MEditBox::STYLE_MULTI_LINE)->GetCaretRect().left);
    EXPECT_EQ(149, Box(300, 20, MEditBox::STYLE_CENTRE, MEditBox::STYLE_MULTI_LINE)->GetCaretRect().left);
    EXPECT_EQ(1, Box(300, 20, 0, MEditBox::STYLE_MULTI_LINE)->GetCaretRect().left);
}

// The candidate window draws one page of numbered candidates and a counter, and finds its place
// from the caret rectangle and the screen.
TEST_F(MEditBoxes, CandidateWindow)
{
    for (int32_t i = 0; i < 23; ++i)
        m_pIme->m_pCandidates->m_Texts.push_back("c" + std::to_string(i));
    // Nine to a page puts selection 12 on the second page, which starts at 12 / 9 * 9 = 9. The
    // list's own page start is still 0, so the page has to come from the selection.
    m_pIme->m_pCandidates->m_nSelection = 12;
    MEditBox *box = Box(300, 20, 0, MEditBox::STYLE_MULTI_LINE);
    box->OnCandidateList(m_pIme, 0);
    MRecordingRenderer renderer;
    renderer.m_Screen = {0, 0, 800, 600};
    // A caret in the upper left corner, where the window has room below and to the right.
    const RECT high = {10, 5, 11, 25};
    m_pFont->m_Drawn.clear();
    box->DrawCandidateWindow(&renderer, &high);
    // Nine candidates with a number and a text each, then the counter: 9 * 2 + 1 = 19. Number and
    // text alternate, so index 16 is the ninth number and 17 its text.
    ASSERT_EQ(19u, m_pFont->m_Drawn.size());
    EXPECT_EQ(0u, m_pFont->m_Drawn[0].find("1@"));
    EXPECT_EQ(0u, m_pFont->m_Drawn[1].find("c9@"));
    EXPECT_EQ(0u, m_pFont->m_Drawn[16].find("9@"));
    EXPECT_EQ(0u, m_pFont->m_Drawn[17].find("c17@"));
    // The counter is one-based: selection 12 of 23 shows as 13.
    EXPECT_EQ(0u, m_pFont->m_Drawn[18].find("13/23@"));
    EXPECT_NE(std::string::npos, m_pFont->m_Drawn[18].find("/16")); // right-aligned
    // Near the top the window opens below the caret line (5 + 22), else above it.
    EXPECT_NE(std::string::npos, m_pFont->m_Drawn[0].find(",28,")) << m_pFont->m_Drawn[0];
    // A caret low and near the right edge at 800. Ten rows of 22, nine candidates and the counter,
    // would reach 400 + 22 + 220 = 642 below it, past the screen's 600.
    const RECT low = {790, 400, 791, 420};
    m_pFont->m_Drawn.clear();
    box->DrawCandidateWindow(&renderer, &low);
    ASSERT_FALSE(m_pFont->m_Drawn.empty());
    EXPECT_NE(std::string::npos, m_pFont->m_Drawn[0].find(",181,")) << m_pFont->m_Drawn[0]; // 400 - 22 * 10 + 1
    EXPECT_EQ(std::string::npos, m_pFont->m_Drawn[0].find("@(792"));                        // opens to the left

    m_pIme->m_pCandidates->m_nPageSize = 0; // no page: no window
    box->OnCandidateList(m_pIme, 1);
    m_pFont->m_Drawn.clear();
    renderer.m_Calls.clear();
    box->DrawCandidateWindow(&renderer, &low);
    EXPECT_TRUE(m_pFont->m_Drawn.empty());
    EXPECT_TRUE(renderer.m_Calls.empty());
    // The page size is put back before closing, so that the empty drawing below can only come from
    // the close.
    m_pIme->m_pCandidates->m_nPageSize = 9;
    box->OnCandidateList(m_pIme, 2); // closed
    box->DrawCandidateWindow(&renderer, &low);
    EXPECT_TRUE(renderer.m_Calls.empty());
}

// Gaining the focus sets the input context to suit the box's style and restores the open status
// the box last had. Losing it stores that status and puts the context back.
TEST_F(MEditBoxes, FocusSwitchesTheImeContext)
{
    struct Case
    {
        uint32_t style;
        const char *associate;
    };
    for (const Case &c : {Case{0, "Associate(1)"}, Case{MEditBox::STYLE_IME_OFF, "Associate(0)"},
                          Case{MEditBox::STYLE_PASSWORD, "Associate(0)"}, Case{MEditBox::STYLE_DIGITS, "Associate(0)"}})
    {
        SCOPED_TRACE(c.style);
        MEditBox *box = Box(100, 20, c.style, MEditBox::STYLE_MULTI_LINE);
        m_pIme->m_Calls.clear();
        // The context is off before the focus arrives, so losing the focus has to end with it off
        // in all four cases, also where the box had turned it on.
        m_pIme->m_bContext = false;
        static_cast<MIBase2D *>(box)->SetFocus();
        // A new box starts with the method closed, although the box before it in this loop left
        // the method open.
        EXPECT_EQ(std::vector<std::string>({c.associate, "SetOpen(0)"}), m_pIme->m_Calls);
        // Stands for the user opening the input method while the box has the focus; the box must
        // notice it when the focus goes.
        m_pIme->m_bOpen = true;
        m_pIme->m_Calls.clear();
        m_pContext->SetFocus(nullptr);
        // The open status is kept and the context put back as it was.
        EXPECT_EQ(std::vector<std::string>({"GetOpen", "Associate(0)"}), m_pIme->m_Calls);
        m_pIme->m_Calls.clear();
        static_cast<MIBase2D *>(box)->SetFocus();
        // Only the last call matters here: the status kept when the focus was lost comes back as
        // open.
        EXPECT_EQ("SetOpen(1)", m_pIme->m_Calls.back());
        // Focus is given up before the next case, so that its log starts without the leaving of
        // this box.
        m_pContext->SetFocus(nullptr);
    }

    MEditBox *readOnly = Box(100, 20, MEditBox::STYLE_READ_ONLY, MEditBox::STYLE_MULTI_LINE);
    EXPECT_FALSE(readOnly->TestStyle(MEditBox::STYLE_FOCUSABLE));
    m_pIme->m_Calls.clear();
    static_cast<MIBase2D *>(readOnly)->SetFocus();
    // A box that cannot take the focus must not touch the input method.
    EXPECT_TRUE(m_pIme->m_Calls.empty());
    Type(readOnly, "abc");
    EXPECT_EQ("", Text(readOnly));
    const POINT pt = {5, 5};
    // Cleared so that front() below is the event of this click. The read-only box lets the click
    // through to its parent; the box sits at (0, 0), so the point stays the same.
    MTestRect::s_Events.clear();
    readOnly->OnLButtonDown(&pt);
    EXPECT_EQ("parent:LDown(5,5)", MTestRect::s_Events.front());
}

// What Write stores, Read has to give back; after that come hand-made chunks with a zero inside a
// text and with wrong lengths.
TEST_F(MEditBoxes, PayloadRoundTrips)
{
    MEditBox *box = Box(100, 40);
    box->SetText("hi\r\nthere");
    box->SetTextColor(0xFF112233);
    box->SetCaretColor(0xFF445566);
    box->SetMaxLength(30);
    ScratchDir dir;
    const std::string path = dir.File("edit");
    {
        // The stream ends with this block, so the file is complete before it is read back.
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        ASSERT_GT(static_cast<MIObject *>(box)->Write(&file, 0), 0);
    }
    const std::string bytes = ReadWholeFile(path);
    auto *read = new MEditBox;
    // The first 8 bytes are the box's own chunk header, its number and size. Read wants only what
    // follows, and must report having used all of it.
    MMemoryReadStream source(bytes.data() + 8, static_cast<int32_t>(bytes.size() - 8));
    MBufferedStream stream(&source, 0);
    EXPECT_EQ(static_cast<int32_t>(bytes.size() - 8),
              static_cast<MIObject *>(read)->Read(&stream, static_cast<int32_t>(bytes.size() - 8)));
    EXPECT_EQ("hi\r\nthere", Text(read));
    EXPECT_EQ(0xFF112233u, read->GetTextColor());
    EXPECT_EQ(0xFF445566u, read->GetCaretColor());
    EXPECT_EQ(30, read->GetMaxLength());
    MResourceInfo font;
    read->GetFontInfo(&font);
    EXPECT_STREQ("Gulim", font.m_Name);
    EXPECT_EQ(0x01010300u, font.m_nClassID);
    // This box was never inserted under a parent, so the test gives back the reference from new
    // itself.
    static_cast<MIBase2D *>(read)->Release();

    auto chunk = [](uint32_t id, const std::string &payload) {
        // The size field counts the header too: "Dotum" with its zero is 6 bytes, stored as 14.
        MChunkHeader header = {id, static_cast<uint32_t>(payload.size() + 8)};
        return std::string(reinterpret_cast<const char *>(&header), 8) + payload;
    };
    // A font name and a text. The explicit length 8 keeps the zero and the bytes after it in the
    // text, which a plain literal would lose.
    const std::string named =
        chunk(0x02060050, std::string("Dotum") + '\0') + chunk(0x02060010, std::string("cut\0rest", 8));
    auto *other = new MEditBox;
    MMemoryReadStream namedSource(named.data(), static_cast<int32_t>(named.size()));
    MBufferedStream namedStream(&namedSource, 0);
    EXPECT_EQ(static_cast<int32_t>(named.size()),
              static_cast<MIObject *>(other)->Read(&namedStream, static_cast<int32_t>(named.size())));
    other->GetFontInfo(&font);
    EXPECT_STREQ("Dotum", font.m_Name);
    // The chunk carries only a name, yet the class number is there.
    EXPECT_EQ(0x01010300u, font.m_nClassID);
    // The text ends at the first zero, although the chunk goes on for four more bytes.
    EXPECT_EQ("cut", Text(other));
    static_cast<MIBase2D *>(other)->Release();

    // Payloads of 3, 5, 1 and 1 bytes, lengths these chunks do not accept: 3 and 5 lie on either
    // side of four.
    for (const std::string &bad : {chunk(0x02060040, "\1\2\3"), chunk(0x02060040, "\1\2\3\4\5"),
                                   chunk(0x02060020, "\1"), chunk(0x02060060, "\1")})
    {
        // A fresh capture for each case, so that the message found below belongs to this chunk.
        DebugCapture log;
        auto *broken = new MEditBox;
        MMemoryReadStream badSource(bad.data(), static_cast<int32_t>(bad.size()));
        MBufferedStream badStream(&badSource, 0);
        EXPECT_EQ(-1, static_cast<MIObject *>(broken)->Read(&badStream, static_cast<int32_t>(bad.size())));
        EXPECT_NE(std::string::npos, log.Text().find("Chunk 0x0206"));
        static_cast<MIBase2D *>(broken)->Release();
    }
}

// SetCaret takes the caret's paragraph and row along, so what is typed next lands in the
// paragraph the caret is in, in wrapping and non-wrapping boxes alike.
TEST_F(MEditBoxes, SetCaretCarriesItsParagraph)
{
    struct Case
    {
        const char *kind;
        uint32_t set, clear;
    };
    // The constructor's style does not wrap, so clearing nothing gives the non-wrapping box.
    for (const Case &c : {Case{"wrapping", 0, MEditBox::STYLE_NO_WRAP}, Case{"non-wrapping", 0, 0}})
    {
        SCOPED_TRACE(c.kind);
        MEditBox *box = Box(300, 100, c.set, c.clear);
        box->SetText("ab\r\ncd");
        // The end of the text: two letters, two bytes of break, two letters.
        box->SetCaret(6);
        EXPECT_EQ(1, box->GetCaretRow());
        Type(box, "x");
        EXPECT_EQ("ab\r\ncdx", Text(box));
        ASSERT_EQ(2u, box->GetParagraphs().size());
        // Paragraph lengths leave out the break. Only the second may grow; had the caret kept the
        // first paragraph, the "x" would have been counted there.
        EXPECT_EQ(2, box->GetParagraphs()[0].length);
        EXPECT_EQ(3, box->GetParagraphs()[1].length);
        EXPECT_EQ(7, box->GetCaret());

        box->SetCaret(3); // between "\r" and "\n": the end of the first paragraph
        EXPECT_EQ(2, box->GetCaret());
        EXPECT_EQ(0, box->GetCaretRow());
        Type(box, "y");
        EXPECT_EQ("aby\r\ncdx", Text(box));
        EXPECT_EQ(3, box->GetParagraphs()[0].length);
        EXPECT_EQ(3, box->GetParagraphs()[1].length);

        // "aby" and the break are 5 bytes, so 5 is where "cdx" starts.
        box->SetCaret(5); // start of the second paragraph: Backspace joins the two
        Type(box, "\b");
        EXPECT_EQ("abycdx", Text(box));
        EXPECT_EQ(1u, box->GetParagraphs().size());
        EXPECT_EQ(6, box->GetParagraphs()[0].length);

        // Offsets outside the text are brought to its nearest end, 0 or 6.
        box->SetCaret(-4);
        EXPECT_EQ(0, box->GetCaret());
        box->SetCaret(1000);
        EXPECT_EQ(6, box->GetCaret());
        Key(box, MEditBox::KEY_DELETE); // at the end: nothing
        EXPECT_EQ("abycdx", Text(box));
    }

    // Never between the two bytes of a character.
    MEditBox *box = Box(300, 100);
    box->SetText(std::string(std::string("a") + GA + "b").c_str());
    box->SetCaret(2);
    // Offset 2 lies between the two bytes and goes back to 1, before the character; the "z" typed
    // next would otherwise split it.
    EXPECT_EQ(1, box->GetCaret());
    Type(box, "z");
    EXPECT_EQ(std::string("az") + GA + "b", Text(box));

    // A wrapping box 50 wide holds five characters a row: the caret's row follows the offset.
    MEditBox *wrapping = Box(50, 100, 0, MEditBox::STYLE_NO_WRAP);
    wrapping->SetText("abcdefgh\r\nij");
    // The rows are "abcde", "fgh" and "ij". Offset 7 is in the second, and 11, past the break at 8
    // and 9, stands between "i" and "j".
    wrapping->SetCaret(7);
    EXPECT_EQ(1, wrapping->GetCaretRow());
    wrapping->SetCaret(11);
    EXPECT_EQ(2, wrapping->GetCaretRow());
    Type(wrapping, "k");
    EXPECT_EQ("abcdefgh\r\nikj", Text(wrapping));

    // Rows end at blanks: a word that does not fit starts the next row whole, a word longer than a
    // row is cut where the row ends, and a blank that does not fit ends its row. The caret's row
    // at an offset shows where each row begins.
    const struct
    {
        std::string text;
        int32_t rows;
        std::vector<std::pair<int32_t, int32_t>> caretRows; // offset, its row
    } words[] = {
        {"ab cdef gh", 3, {{2, 0}, {3, 1}, {7, 1}, {8, 2}}},
        {"abcdefgh ij", 3, {{4, 0}, {5, 1}, {8, 1}, {9, 2}}},
        {"abcde fg", 2, {{5, 0}, {6, 1}}},
        {std::string("ab  ") + GA + "cd", 2, {{3, 0}, {4, 1}}},
    };
    // "ab cdef" would need 70 pixels, so "cdef" starts row 1 at offset 3. "abcdefgh" has no blank
    // to break at and is cut at 5. The blank after "abcde" stays on the full row, so offset 5 is
    // still row 0 and 6 is row 1. A two-byte character holds together with the letters after it:
    // 40 + 20 passes 50, so it moves down at offset 4.
    for (const auto &w : words)
    {
        MEditBox *box = Box(50, 100, 0, MEditBox::STYLE_NO_WRAP);
        box->SetText(w.text.c_str());
        EXPECT_EQ(w.rows, box->GetLineCount()) << w.text;
        for (const auto &[offset, row] : w.caretRows)
        {
            box->SetCaret(offset);
            EXPECT_EQ(row, box->GetCaretRow()) << w.text << " at " << offset;
        }
    }

    // A single-line box reaches its first paragraph only.
    MEditBox *single = Box(300, 20, 0, MEditBox::STYLE_MULTI_LINE);
    single->SetText("one\r\ntwo");
    single->SetCaret(8);
    // Offset 8 is the end of the whole text, but the caret stops at the end of "one", and typing
    // goes in there.
    EXPECT_EQ(3, single->GetCaret());
    Type(single, "s");
    EXPECT_EQ("ones\r\ntwo", Text(single));
}

// A lead byte typed alone takes only a byte that can follow it in code page 949; anything else
// drops it and is handled as it would be alone.
TEST_F(MEditBoxes, LoneLeadBytesTakeOnlyTheirTrail)
{
    struct Case
    {
        const char *name;
        char lead, next;
        const char *text; // after "x" was typed, then lead and next
        size_t enters;
    };
    // The text after the extended trail is written as two literals because a hex escape would take
    // the "a" as another digit. For Backspace the held byte is dropped and the "x" goes as well.
    // In the last case 0x80 is no lead, and 0xA1 then waits as one, so the text stays "x".
    const Case cases[] = {
        {"Hangul trail", '\xB0', '\xA1', "x\xB0\xA1", 0},
        {"extended Hangul trail", '\xB0', 'a',
         "x\xB0"
         "a",
         0},
        {"letter after a lead of the upper rows", '\xC8', 'a', "xa", 0},
        {"Enter", '\xB0', '\r', "x\r\n", 1},
        {"line feed", '\xB0', '\n', "x\r\n", 0},
        {"backspace", '\xB0', '\b', "", 0},
        {"tab", '\xB0', '\t', "x", 0},
        {"escape", '\xB0', '\x1b', "x", 0},
        {"a lead that is no lead of the code page", '\x80', '\xA1', "x", 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        MEditBox *box = Box(300, 100);
        // Gives Backspace something to delete.
        Type(box, "x");
        const size_t enters = Enters();
        box->OnText(m_pIme, 0, &c.lead, 1);
        EXPECT_EQ("x", Text(box));
        box->OnText(m_pIme, 0, &c.next, 1);
        EXPECT_EQ(c.text, Text(box));
        EXPECT_EQ(c.enters, Enters() - enters);
        // The caret has to be at the end in each case; strlen serves because no expected text
        // holds a zero byte.
        EXPECT_EQ(static_cast<int32_t>(std::strlen(c.text)), box->GetCaret());
    }

    // Caret keys, Delete, a click and the loss of the focus each drop the waiting lead byte: the
    // byte typed after it is a lead of its own, waiting in turn.
    MEditBox *box = Box(300, 100);
    // The box needs the focus before the last of the breaks can take it away.
    static_cast<MIBase2D *>(box)->SetFocus();
    Type(box, "ab");
    const POINT inside = {5, 5};
    // The order matters: End puts the caret behind "ab", so that Delete finds nothing to remove.
    // None of the breaks may change the text, or the comparison with the text before would fail.
    const std::function<void()> breaks[] = {
        [&] { Key(box, MEditBox::KEY_LEFT); },
        [&] { Key(box, MEditBox::KEY_END); },
        [&] { Key(box, MEditBox::KEY_DELETE); },
        [&] { box->OnLButtonDown(&inside); },
        [&] {
            m_pContext->SetFocus(nullptr);
            static_cast<MIBase2D *>(box)->SetFocus();
        },
    };
    for (size_t i = 0; i < std::size(breaks); ++i)
    {
        SCOPED_TRACE(i);
        const std::string before = Text(box);
        box->OnText(m_pIme, 0, "\xB0", 1);
        breaks[i]();
        // Had 0xB0 still been waiting, 0xA1 would complete it and a two-byte character would
        // appear in the text.
        box->OnText(m_pIme, 0, "\xA1", 1);
        EXPECT_EQ(before, Text(box));
        box->OnText(m_pIme, 0, "\x1b", 1); // the 0xA1 waiting is dropped too
    }
    EXPECT_EQ("ab", Text(box));
}

// A result string of one byte goes through the same single-byte rules as a typed one.
TEST_F(MEditBoxes, OneByteResultStringsFollowTheSingleByteRules)
{
    MEditBox *box = Box(300, 100);
    box->OnText(m_pIme, 1, "abc", 3);
    struct Step
    {
        char byte;
        const char *text;
        size_t enters;
    };
    // The steps build on one another, each text being the one before with this byte applied. Line
    // feed and Enter both break the line, but only Enter tells the parent.
    const Step steps[] = {{'\b', "ab", 0},     {'\t', "ab", 0},         {'\x1b', "ab", 0},
                          {'\n', "ab\r\n", 0}, {'\r', "ab\r\n\r\n", 1}, {'z', "ab\r\n\r\nz", 0}};
    for (const Step &step : steps)
    {
        SCOPED_TRACE(static_cast<int>(step.byte));
        const size_t enters = Enters();
        box->OnText(m_pIme, 1, &step.byte, 1);
        EXPECT_EQ(step.text, Text(box));
        EXPECT_EQ(step.enters, Enters() - enters);
    }
    // "ab", an empty paragraph and "z"; the caret follows to the last.
    EXPECT_EQ(3u, box->GetParagraphs().size());
    EXPECT_EQ(2, box->GetCaretRow());
    // A lone lead byte as a result string is half a character: nothing goes in, nothing waits.
    box->OnText(m_pIme, 1, "\xB0", 1);
    // A lead byte kept from the result string would pair with this one and show in the text.
    box->OnText(m_pIme, 0, "\xA1", 1);
    EXPECT_EQ("ab\r\n\r\nz", Text(box));
}

// A clone has to take over the caret's offset and also its paragraph and row, in non-wrapping and
// wrapping boxes.
TEST_F(MEditBoxes, CloneKeepsTheCaret)
{
    for (uint32_t clear : {0u, static_cast<uint32_t>(MEditBox::STYLE_NO_WRAP)})
    {
        SCOPED_TRACE(clear);
        MEditBox *box = Box(300, 100, 0, clear);
        box->SetText("ab\r\ncd");
        box->SetCaret(5);
        MINode *copy = nullptr;
        ASSERT_TRUE(static_cast<MIBase2D *>(box)->Clone(&copy));
        MIObject *object = MDynamicCast(copy, &MEditBox::s_Class);
        ASSERT_NE(nullptr, object);
        // MDynamicCast answers with an MIObject pointer, so the way down to the box leads through
        // MObject.
        auto *clone = static_cast<MEditBox *>(static_cast<MObject *>(object));
        EXPECT_EQ(5, clone->GetCaret());
        EXPECT_EQ(1, clone->GetCaretRow());
        // Typing into the clone shows that its layout is live: "x" goes between "c" and "d", and
        // the second paragraph grows to 3.
        clone->OnText(m_pIme, 0, "x", 1);
        EXPECT_EQ("ab\r\ncxd", Text(clone));
        EXPECT_EQ(3, clone->GetParagraphs()[1].length);
        // The clone has no parent, so the test releases it.
        copy->Release();
    }
}

// Every property chunk of the box runs the box's own SetStyle: with a font bound, the layout is
// rebuilt from the text read, so the caret goes back to the text's start.
TEST_F(MEditBoxes, ReadingAChunkRebuildsTheLayout)
{
    MEditBox *box = Box(300, 100);
    box->SetText("ab\r\ncd");
    // Takes the focusable bit away. Reading the chunk runs SetStyle again, which must not bring
    // the bit back.
    box->SetStyle(MEditBox::STYLE_READ_ONLY, true);
    ASSERT_FALSE(box->TestStyle(MEditBox::STYLE_FOCUSABLE));
    // Any place but the start, so that the return to 0 can be seen.
    box->SetCaret(6);
    const uint32_t colour = 0xFF102030;
    // 8 bytes of header and 4 of colour make 12, which Read has to report as used.
    MChunkHeader header = {MEditBox::CHUNK_TEXT_COLOUR, 12};
    std::string bytes(reinterpret_cast<const char *>(&header), 8);
    bytes.append(reinterpret_cast<const char *>(&colour), 4);
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 0);
    ASSERT_EQ(12, static_cast<MIObject *>(box)->Read(&stream, 12));
    EXPECT_EQ(colour, box->GetTextColor());
    EXPECT_EQ(0, box->GetCaret());
    EXPECT_FALSE(box->TestStyle(MEditBox::STYLE_FOCUSABLE));
    EXPECT_EQ(2u, box->GetParagraphs().size());
}

// A box as wide as 32 bits go, drawn at an offset: its frame and rows are worked out in 64 bits
// and handed over brought near the screen; rows below the screen are not drawn.
TEST_F(MEditBoxes, DrawingKeepsToTheScreen)
{
    MEditBox *box = Box(INT32_MAX, 40);
    box->SetText("ab\r\ncd\r\nef");
    MRecordingRenderer renderer;
    renderer.m_Screen = {0, 0, 100, 30};
    const POINT offset = {10, 0};
    m_pFont->m_Drawn.clear();
    box->Draw(&renderer, &offset);
    // 10 + INT32_MAX does not fit 32 bits. The right edge is brought to 1048676, which is 2^20
    // past the screen's 100.
    EXPECT_EQ(std::vector<std::string>({"DrawShape(1,(10,0)-(1048676,40),0x00000000,1)"}), renderer.m_Calls);
    // Two rows fit the box; the second starts on the screen's last rows.
    EXPECT_EQ(std::vector<std::string>({"ab@(10,0,1048676,20)/ff000000/0", "cd@(10,20,1048676,40)/ff000000/0"}),
              m_pFont->m_Drawn);
    EXPECT_EQ(std::vector<std::string>(), renderer.m_Faults);

    // The screen ends at 30, so a box drawn from y 31 shows no row.
    const POINT below = {10, 31};
    m_pFont->m_Drawn.clear();
    renderer.m_Calls.clear();
    box->Draw(&renderer, &below);
    EXPECT_EQ(std::vector<std::string>(), m_pFont->m_Drawn);
    EXPECT_EQ(std::vector<std::string>(), renderer.m_Calls); // the frame lies on row 30 and below
}
