/*
 * Edits text held as one byte string in which "\r\n" parts paragraphs and a byte from 0x80 up
 * begins a two-byte character. A table of paragraph lengths and row counts mirrors the string, and
 * the visible rows are cut into runs that Draw paints. Typing and input method text arrive in
 * OnText, keys in KeyInput and clicks in PlaceCaret; they change text or caret, then the caret's
 * row is updated, and the runs are rebuilt last, since they depend on the scroll position. Rebuild
 * makes the whole layout anew and sends the caret to the start.
 */
#include "MEditBox.h"

#include "KoLogger3.h"
#include "MChunkReader.h"
#include "MClassRecord.h"
#include "MDrawTarget.h"
#include "MFileDescriptorStream.h"
#include "MICandidateList.h"
#include "MIFont.h"
#include "MIPageContext.h"
#include "MIScrollBar.h"
#include "MRenderer.h"
#include "MStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
MObject *CreateEditBox()
{
    return new MEditBox;
}

bool IsLead(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

// Whether c can follow lead in code page 949 (Unified Hangul Code): the extended Hangul rows 0x81
// to 0xC6 take 0x41-0x5A, 0x61-0x7A and 0x81-0xFE, the rows from 0xC7 to 0xFE take 0xA1-0xFE.
bool IsTrail(unsigned char lead, unsigned char c)
{
    // The lead decides the range: after 0xB0 the byte 0x61 is a valid trail, after 0xC8 it is not,
    // because rows from 0xC7 on take only 0xA1 and up.
    if (lead >= 0x81 && lead <= 0xC6)
        return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
    if (lead >= 0xC7 && lead <= 0xFE)
        return c >= 0xA1 && c <= 0xFE;
    return false;
}

uint32_t UnderlineColour(int32_t attribute)
{
    switch (attribute)
    {
    case 1:
    case 2:
        return 0xFF000000;
    case 4:
        return 0xFF008000;
    default:
        return 0xFF1F1F1F;
    }
}

} // namespace

MClassRecord MEditBox::s_Class("MEditBox", &MControl::s_Class, CreateEditBox, 0x02060000, MClassRecord::REGISTER_LATER);

MEditBox::MEditBox()
    : m_nScroll(0), m_nFirstRow(0), m_nCaretRow(0), m_nCaretParagraph(0), m_nCompositionStart(-1),
      m_nCompositionLength(0), m_nCompositionCursor(0), m_Paragraphs{{0, 1}}, m_clrText(0xFF000000), m_clrCaret(0),
      m_nCaret(0), m_nMaxLength(0), m_bSavedContext(false), m_bSavedOpen(false), m_pCandidates(nullptr),
      m_nNumberWidth(0), m_nCandidateWidth(0), m_nPendingLead(-1), m_bUnmeasured(false)
{
    m_clrFill = 0xFF000000;
    m_dwStyle |= 0x0104000A;
}

MEditBox::~MEditBox()
{
    if (m_pCandidates)
        m_pCandidates->Release();
}

int32_t MEditBox::AddRef()
{
    return MControl::AddRef();
}

int32_t MEditBox::Release()
{
    return MControl::Release();
}

bool MEditBox::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MControl::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_EDIT)
        return Answer(static_cast<MIEdit *>(this), out);
    if (id && *id == MIID_TEXT_LISTENER)
        return Answer(static_cast<MITextListener *>(this), out);
    return false;
}

const MClassRecord *MEditBox::GetRuntimeClass() const
{
    return &s_Class;
}

// Layout quantities.

MIFont *MEditBox::Font()
{
    return m_Font.GetFont();
}

int32_t MEditBox::LineHeight()
{
    MIFont *font = Font();
    // At least 1, also without a font, because callers divide by it.
    return font ? std::max(font->GetLineHeight(), 1) : 1;
}

int32_t MEditBox::BoxWidth()
{
    return CoordSub(m_Rect.right, m_Rect.left);
}

int32_t MEditBox::BoxHeight()
{
    return CoordSub(m_Rect.bottom, m_Rect.top);
}

bool MEditBox::MultiLine()
{
    return TestStyle(STYLE_MULTI_LINE);
}

bool MEditBox::Wraps()
{
    // Right-aligned and centred multi-line text wraps even with STYLE_NO_WRAP, so horizontal
    // scrolling never meets alignment in a multi-line box.
    return MultiLine() && (!TestStyle(STYLE_NO_WRAP) || (m_dwStyle & (STYLE_RIGHT | STYLE_CENTRE)));
}

uint32_t MEditBox::AlignFlag()
{
    if (TestStyle(STYLE_RIGHT))
        return MIFont::TEXT_RIGHT;
    return TestStyle(STYLE_CENTRE) ? MIFont::TEXT_CENTER : 0;
}

int32_t MEditBox::MeasureBytes(const char *text, int32_t length)
{
    // Without a font each width is 0, which Rebuild and LayOutIfMeasured also use as the sign that
    // nothing can be measured yet.
    MIFont *font = Font();
    if (!font || length <= 0)
        return 0;
    // A password box shows and measures one '*' per byte.
    std::string stars;
    if (TestStyle(STYLE_PASSWORD))
    {
        stars.assign(static_cast<size_t>(length), '*');
        text = stars.c_str();
    }
    RECT rect = {0, 0, 0, 0};
    font->MeasureText(&rect, text, length, 0);
    return CoordSub(rect.right, rect.left);
}

int32_t MEditBox::Measure(int32_t start, int32_t length)
{
    // Both values are clamped to the text, so a range running over the end is cut: start 12 and
    // length 5 in a text of 14 bytes measures 2 bytes.
    start = std::clamp<int32_t>(start, 0, static_cast<int32_t>(m_Text.size()));
    length = std::clamp<int32_t>(length, 0, static_cast<int32_t>(m_Text.size()) - start);
    return MeasureBytes(m_Text.data() + start, length);
}

int32_t MEditBox::CharSize(int32_t offset)
{
    // A lead byte at the very end of the text counts as one byte, so a walk by CharSize never
    // steps past the end.
    return IsLead(m_Text[static_cast<size_t>(offset)]) && offset + 1 < static_cast<int32_t>(m_Text.size()) ? 2 : 1;
}

// Gives the size in bytes of the character that ends at offset. With one single-byte and one
// two-byte character before offset 3, the walk stops at 0, 1 and 3 and answers 3 - 1 = 2. It
// relies on m_nCaretParagraph being the paragraph that holds offset.
int32_t MEditBox::CharBefore(int32_t offset)
{
    // Walk from the paragraph's start, since a trail byte can look like anything.
    int32_t at = ParagraphStart(m_nCaretParagraph);
    if (at >= offset)
        at = 0;
    int32_t last = at;
    while (at < offset)
    {
        last = at;
        at += CharSize(at);
    }
    return offset - last;
}

int32_t MEditBox::ParagraphStart(int32_t paragraph)
{
    int32_t start = 0;
    // Each paragraph takes its length plus two bytes for "\r\n": after lengths 5 and 3, paragraph
    // 2 starts at 7 + 5 = 12.
    for (int32_t p = 0; p < paragraph && p < static_cast<int32_t>(m_Paragraphs.size()); ++p)
        start += m_Paragraphs[static_cast<size_t>(p)].length + 2;
    return start;
}

int32_t MEditBox::ParagraphEnd()
{
    return MultiLine() ? static_cast<int32_t>(m_Text.size()) : m_Paragraphs.front().length;
}

// Breaks one paragraph into rows and returns where each begins, relative to text; there is always
// at least the row at 0. Take a box five equal characters wide and "ab cdefg": at "e" the row is
// full and the last word began at 3, so the starts become 0 and 3, and "cd" is measured again as
// the new row's beginning.
std::vector<int32_t> MEditBox::RowStarts(const char *text, int32_t length)
{
    std::vector<int32_t> starts = {0};
    const int32_t width = BoxWidth();
    int32_t row = 0;
    int32_t afterBlank = 0; // where the row's last word begins, after a blank; 0 when none
    for (int32_t at = 0; at < length;)
    {
        const int32_t size = IsLead(text[at]) && at + 1 < length ? 2 : 1;
        const int32_t w = MeasureBytes(text + at, size);
        // A character wider than the box stands alone on its row rather than starting rows forever.
        if (row + w > width && row > 0)
        {
            // A blank that does not fit ends the row it follows; a word that does not fit goes to
            // the next row whole, unless it is the row's only one.
            if (text[at] == ' ')
            {
                // The blank stays with the row it ends, and the next row begins after it: "abcde
                // f" in a box five characters wide gives 0 and 6. A blank at the paragraph's end
                // opens no empty row.
                if (at + 1 < length)
                    starts.push_back(at + 1);
                row = 0;
                afterBlank = ++at;
                continue;
            }
            // When the row's only word is too long, afterBlank is not past the row's start, so the
            // word is broken at the character that does not fit.
            const int32_t next = afterBlank > starts.back() ? afterBlank : at;
            starts.push_back(next);
            row = 0;
            for (int32_t c = next; c < at;)
            {
                const int32_t n = IsLead(text[c]) && c + 1 < length ? 2 : 1;
                row += MeasureBytes(text + c, n);
                c += n;
            }
        }
        row += w;
        at += size;
        if (size == 1 && text[at - 1] == ' ')
            afterBlank = at;
    }
    return starts;
}

int32_t MEditBox::RowsOf(int32_t start, int32_t length)
{
    return static_cast<int32_t>(RowStarts(m_Text.data() + start, length).size());
}

int32_t MEditBox::GetTotalRows()
{
    if (!MultiLine())
        return 1;
    int32_t total = 0;
    for (const Paragraph &paragraph : m_Paragraphs)
        total += paragraph.rows;
    return total;
}

int32_t MEditBox::GetLineCount()
{
    // A text set before the font could measure has one row per paragraph, so the layout is made
    // good before counting.
    LayOutIfMeasured();
    return GetTotalRows();
}

int32_t MEditBox::GetVisibleLineCount()
{
    return BoxHeight() / LineHeight();
}

void MEditBox::DeleteLastChar()
{
    // Nothing is removed while a composition is open, since its start and length refer to the text
    // as it stands.
    if (!Font() || m_Text.empty() || m_Paragraphs.empty() || m_nCompositionStart >= 0)
        return;
    // Backspace works at the caret, so the caret is moved to the end for the removal and then put
    // back. If it stood at or beyond the new end, it stays at that end.
    const int32_t keep = m_nCaret;
    m_nCaret = static_cast<int32_t>(m_Text.size());
    m_nCaretParagraph = static_cast<int32_t>(m_Paragraphs.size()) - 1;
    Backspace();
    if (keep < m_nCaret)
    {
        int32_t begin = 0;
        m_nCaret = keep;
        m_nCaretParagraph = ParagraphAt(keep, &begin);
        UpdateCaretRow();
    }
    RebuildRuns();
}

int32_t MEditBox::VisibleRows()
{
    return std::min(GetTotalRows(), BoxHeight() / LineHeight());
}

bool MEditBox::RowVisible(int32_t row)
{
    // A row counts as visible only when it fits whole: with rows 16 high in a box of 50, the third
    // ends at 48 and is visible, the fourth would end at 64 and is not.
    const int32_t r = row - m_nFirstRow;
    return r >= 0 && static_cast<int64_t>(BoxHeight()) >= static_cast<int64_t>(LineHeight()) * (r + 1);
}

// Finds the paragraph, text offset and byte length of a row counted over the whole text. With
// paragraphs of 2 and 3 rows, row 3 passes the first two and is row 1 of paragraph 1. The outputs
// may be partly set even when the answer is false.
bool MEditBox::LocateRow(int32_t row, int32_t *paragraph, int32_t *start, int32_t *length)
{
    if (!MultiLine())
    {
        *paragraph = 0;
        *start = 0;
        *length = m_Paragraphs.front().length;
        return row == 0;
    }
    int32_t first = 0;
    for (size_t p = 0; p < m_Paragraphs.size(); ++p)
    {
        const Paragraph &entry = m_Paragraphs[p];
        if (row < first + entry.rows)
        {
            const int32_t begin = ParagraphStart(static_cast<int32_t>(p));
            *paragraph = static_cast<int32_t>(p);
            if (!Wraps())
            {
                *start = begin;
                *length = entry.length;
                return true;
            }
            const std::vector<int32_t> starts = RowStarts(m_Text.data() + begin, entry.length);
            const size_t index = static_cast<size_t>(row - first);
            // The table's row count can lag behind the text between an edit and CaretRowInLayout,
            // so the index is checked against the rows just computed.
            if (index >= starts.size())
                return false;
            *start = begin + starts[index];
            *length = (index + 1 < starts.size() ? starts[index + 1] : entry.length) - starts[index];
            return true;
        }
        first += entry.rows;
    }
    return false;
}

// Gives the part of a row to be drawn and the x at which it starts; x is negative when its first
// character is partly scrolled out. A row that cannot be found gives an empty part at 0.
MEditBox::RowText MEditBox::TextOfRow(int32_t row)
{
    RowText text = {0, 0, 0};
    int32_t paragraph = 0;
    if (!LocateRow(row, &paragraph, &text.start, &text.length))
        return text;
    const int32_t width = BoxWidth();
    const bool scrolls = TestStyle(STYLE_NO_WRAP) && !Wraps();
    if (scrolls && (MultiLine() || Measure(text.start, text.length) > width))
    {
        // Leading characters wholly scrolled out are skipped; the row is cut at the box's edge.
        const int32_t end = text.start + text.length;
        int32_t at = text.start, skipped = 0;
        while (at < end)
        {
            const int32_t w = Measure(at, CharSize(at));
            // Stops at the first character that reaches into the box: with characters 10 wide and
            // a scroll of 25, two are skipped and x becomes 20 - 25 = -5.
            if (skipped + w > m_nScroll)
                break;
            skipped += w;
            at += CharSize(at);
        }
        text.x = skipped - m_nScroll;
        int32_t taken = 0, stop = at;
        // Characters are taken until they pass the right edge: from x -5 in a box 50 wide, six of
        // width 10 are kept, the last one cut off when drawn.
        while (stop < end && taken <= width - text.x)
        {
            taken += Measure(stop, CharSize(stop));
            stop += CharSize(stop);
        }
        text.start = at;
        text.length = stop - at;
        return text;
    }
    if (MIFont *font = Font(); font && AlignFlag() != 0)
    {
        std::string shown = TestStyle(STYLE_PASSWORD)
                                ? std::string(static_cast<size_t>(text.length), '*')
                                : m_Text.substr(static_cast<size_t>(text.start), static_cast<size_t>(text.length));
        RECT rect = {0, 0, width, LineHeight()};
        // The font moves the rectangle within the row's width according to the alignment, and its
        // left edge is the row's x.
        font->MeasureText(&rect, shown.c_str(), text.length, AlignFlag());
        text.x = rect.left;
    }
    return text;
}

// Layout.

void MEditBox::Rebuild()
{
    m_bUnmeasured = false;
    if (!Font())
        return;
    // The renderer's font measures nothing until the page's resources are attached to the device,
    // and screens set their texts before that: such a layout has one row a paragraph and rows one
    // pixel high, so it is made again once the font measures.
    m_bUnmeasured = !m_Text.empty() && MeasureBytes(m_Text.data(), static_cast<int32_t>(m_Text.size())) <= 0;
    m_nCaret = 0;
    m_nPendingLead = -1;
    m_nScroll = m_nFirstRow = m_nCaretRow = m_nCaretParagraph = 0;
    m_Paragraphs.clear();
    if (m_Text.empty())
    {
        m_Runs.clear();
        m_Paragraphs.push_back({0, 1});
        return;
    }
    size_t at = 0;
    for (;;)
    {
        const size_t end = m_Text.find("\r\n", at);
        const int32_t length = static_cast<int32_t>((end == std::string::npos ? m_Text.size() : end) - at);
        // The text "ab\r\ncd" gives lengths 2 and 2, and a text that ends in "\r\n" gets a last
        // paragraph of length 0 for the caret to stand in.
        m_Paragraphs.push_back({length, Wraps() ? RowsOf(static_cast<int32_t>(at), length) : 1});
        // A single-line box shows its first paragraph only; the rest stays in the text.
        if (end == std::string::npos || !MultiLine())
            break;
        at = end + 2;
    }
    UpdateScrollBar();
    RebuildRuns();
}

void MEditBox::LayOutIfMeasured()
{
    if (!m_bUnmeasured || MeasureBytes(m_Text.data(), static_cast<int32_t>(m_Text.size())) <= 0)
        return;
    // Rebuild puts the caret at 0, so the place set meanwhile is saved and restored.
    const int32_t caret = m_nCaret;
    Rebuild();
    MEditBox::SetCaret(caret);
}

// Cuts the visible rows into runs, the pieces drawn with one look. It reads the first row, the
// scroll, the composition and its attributes, so it must follow each change to them. Attribute -1
// marks text outside the composition; only runs inside it need a width for the underline.
void MEditBox::RebuildRuns()
{
    m_Runs.clear();
    if (!Font() || m_Text.empty())
        return;
    const int32_t total = GetTotalRows(), visible = VisibleRows();
    const int32_t cs = m_nCompositionStart, ce = m_nCompositionStart + m_nCompositionLength;
    for (int32_t i = 0; i < visible && m_nFirstRow + i < total; ++i)
    {
        const int32_t row = m_nFirstRow + i;
        const RowText text = TextOfRow(row);
        const int32_t end = text.start + text.length;
        // A row that the composition does not touch is a single run; PlaceCaret relies on this
        // when no composition is open.
        if (cs < 0 || m_nCompositionLength <= 0 || ce <= text.start || cs >= end)
        {
            m_Runs.push_back({text.x, text.start, text.length, row, 0, -1});
            continue;
        }
        int32_t x = text.x;
        if (cs > text.start)
        {
            const int32_t w = Measure(text.start, cs - text.start);
            m_Runs.push_back({x, text.start, cs - text.start, row, w, -1});
            x += w;
        }
        // One run per stretch of equal attribute bytes.
        for (int32_t at = std::max(cs, text.start); at < std::min(ce, end);)
        {
            auto attributeAt = [this, cs](int32_t offset) {
                const size_t index = static_cast<size_t>(offset - cs);
                // A byte for which the input method gave no attribute counts as 0 and still gets
                // an underline.
                return index < m_Attributes.size() ? static_cast<int32_t>(m_Attributes[index]) : 0;
            };
            const int32_t attribute = attributeAt(at);
            int32_t stop = at;
            while (stop < std::min(ce, end) && attributeAt(stop) == attribute)
                ++stop;
            const int32_t w = Measure(at, stop - at);
            m_Runs.push_back({x, at, stop - at, row, w, attribute});
            x += w;
            at = stop;
        }
        if (ce < end)
            m_Runs.push_back({x, ce, end - ce, row, 0, -1});
    }
}

// Computes the caret's row from its offset, and on the way renews the row count of the caret's
// paragraph. Edits rely on this: they change the paragraph's length but leave its count to this
// call.
int32_t MEditBox::CaretRowInLayout()
{
    if (!MultiLine())
        return 0;
    if (!Wraps())
        return m_nCaretParagraph;
    int32_t row = 0;
    for (int32_t p = 0; p < m_nCaretParagraph; ++p)
        row += m_Paragraphs[static_cast<size_t>(p)].rows;
    const int32_t begin = ParagraphStart(m_nCaretParagraph);
    Paragraph &paragraph = m_Paragraphs[static_cast<size_t>(m_nCaretParagraph)];
    const std::vector<int32_t> starts = RowStarts(m_Text.data() + begin, paragraph.length);
    paragraph.rows = static_cast<int32_t>(starts.size());
    int32_t index = 0;
    // The last row starting at or before the caret wins, so with starts 0 and 3 a caret at 3
    // stands in row 1, not at the end of row 0.
    for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i] <= m_nCaret - begin)
            index = static_cast<int32_t>(i);
    return row + index;
}

// To be called after edits and caret moves: it finds the caret's row, scrolls to it and brings the
// scroll bar up to date. The runs are left to the caller.
void MEditBox::UpdateCaretRow()
{
    m_nCaretRow = CaretRowInLayout();
    if (!MultiLine())
        m_nFirstRow = 0;
    // A caret above the view becomes the first row at once; below it the view moves down by a
    // single row, which suits steps of one row.
    if (m_nCaretRow < m_nFirstRow)
        m_nFirstRow = m_nCaretRow;
    else if (!RowVisible(m_nCaretRow))
        ++m_nFirstRow;
    // m_nFirstRow already has its value here; the call passes it on to the scroll bar when it lies
    // in range.
    SetFirstRow(m_nFirstRow);
    UpdateScrollBar();
}

void MEditBox::ScrollBack()
{
    const int32_t begin = ParagraphStart(m_nCaretParagraph);
    // When the caret is left of the view, the scroll goes back by four letters, so some text
    // before the caret shows as well: from scroll 100 with letters 8 wide it goes to 68. It never
    // goes below 0.
    if (Measure(begin, m_nCaret - begin) < m_nScroll)
        m_nScroll = std::max(0, m_nScroll - MeasureBytes("AAAA", 4));
}

// Editing.

int32_t MEditBox::InsertText(const char *text, int32_t n)
{
    if (!Font() || !text)
        return 0;
    // A digits box takes one digit at a time; a longer string is refused whole, even if it is all
    // digits.
    if (TestStyle(STYLE_DIGITS) && (n != 1 || text[0] < '0' || text[0] > '9'))
        return 0;
    // The text ends at n bytes or at the first NUL, whichever comes first, and n need not match
    // the string's length.
    std::string insert(text, strnlen(text, n > 0 ? static_cast<size_t>(n) : 0));
    // Paragraphs break only through New line, so that the paragraph table keeps matching the text.
    insert.resize(std::min(insert.size(), insert.find_first_of("\r\n")));
    // Only whole characters: a lead byte without its trail at the end is not inserted.
    int32_t whole = 0;
    for (int32_t at = 0; at < static_cast<int32_t>(insert.size());)
    {
        const int32_t size = IsLead(insert[static_cast<size_t>(at)]) ? 2 : 1;
        // Without this cut, a lone lead byte would join with whatever byte follows the caret and
        // shift the character borders after it.
        if (at + size > static_cast<int32_t>(insert.size()))
            break;
        at += size;
        whole = at;
    }
    insert.resize(static_cast<size_t>(whole));
    if (insert.empty())
        return 0;
    const int32_t begin = ParagraphStart(m_nCaretParagraph);
    Paragraph &paragraph = m_Paragraphs[static_cast<size_t>(m_nCaretParagraph)];
    const int32_t width = BoxWidth();
    if (Wraps() && !TestStyle(STYLE_UNLIMITED))
    {
        // The paragraph is laid out on trial with the new text before anything changes, since
        // wrapping can move words in all its later rows.
        std::string after = m_Text.substr(static_cast<size_t>(begin), static_cast<size_t>(paragraph.length));
        after.insert(static_cast<size_t>(m_nCaret - begin), insert);
        const int32_t rows = static_cast<int32_t>(RowStarts(after.data(), static_cast<int32_t>(after.size())).size());
        // The other paragraphs keep their rows and only this one's count is exchanged. With rows
        // 16 high in a box of 50, three rows pass, while four need 64 and the whole insertion is
        // refused.
        if (static_cast<int64_t>(LineHeight()) * (rows + GetTotalRows() - paragraph.rows) > BoxHeight())
            return 0;
    }
    else if (!MultiLine() && !TestStyle(STYLE_NO_WRAP))
    {
        // A single-line box that does not scroll accepts only what still fits its width, and takes
        // no part of a longer string.
        if (Measure(begin, paragraph.length) + MeasureBytes(insert.data(), static_cast<int32_t>(insert.size())) > width)
            return 0;
    }
    if (m_nMaxLength > 0)
    {
        // The limit counts bytes over the whole text, line breaks included. Unlike the fit to the
        // box, it shortens the insertion: with 3 bytes free, two two-byte characters are cut to
        // one. A text already over the limit gives a negative number and nothing goes in.
        const int32_t free = m_nMaxLength - static_cast<int32_t>(m_Text.size());
        int32_t fits = 0;
        for (int32_t at = 0; at < static_cast<int32_t>(insert.size());)
        {
            const int32_t size = IsLead(insert[static_cast<size_t>(at)]) ? 2 : 1;
            if (at + size > free)
                break;
            at += size;
            fits = at;
        }
        insert.resize(static_cast<size_t>(std::max(fits, 0)));
        if (insert.empty())
            return 0;
    }
    m_Text.insert(static_cast<size_t>(m_nCaret), insert);
    const int32_t count = static_cast<int32_t>(insert.size());
    paragraph.length += count;
    m_nCaret += count;
    return count;
}

// Splits the caret's paragraph at the caret: of 7 bytes with the caret after 3, the halves get 3
// and 4. Answers false and changes nothing in a single-line box or when a limited box has no room.
bool MEditBox::NewLine()
{
    if (!MultiLine())
        return false;
    const int32_t begin = ParagraphStart(m_nCaretParagraph);
    // A copy, because the old length and row count are still needed after the entry itself is
    // changed.
    const Paragraph paragraph = m_Paragraphs[static_cast<size_t>(m_nCaretParagraph)];
    const int32_t before = m_nCaret - begin, after = paragraph.length - before;
    const int64_t line = LineHeight();
    if (!TestStyle(STYLE_UNLIMITED))
    {
        // Both halves are wrapped anew and take the place of the old paragraph's rows in the
        // total; unwrapped, a split always adds exactly one row.
        const int64_t rows = Wraps() ? RowsOf(begin, before) + RowsOf(m_nCaret, after) + GetTotalRows() - paragraph.rows
                                     : GetTotalRows() + 1;
        if (line * rows > BoxHeight())
            return false;
    }
    Paragraph &split = m_Paragraphs[static_cast<size_t>(m_nCaretParagraph)];
    split.length = before;
    split.rows = Wraps() ? RowsOf(begin, before) : 1;
    m_Text.insert(static_cast<size_t>(m_nCaret), "\r\n");
    // This may move the table in memory, so the reference split must not be used after it. The new
    // entry's row count of 1 is provisional; UpdateCaretRow counts it properly, as the caret moves
    // into it.
    m_Paragraphs.insert(m_Paragraphs.begin() + m_nCaretParagraph + 1, Paragraph{after, 1});
    m_nCaret += 2;
    ++m_nCaretParagraph;
    m_nScroll = 0;
    UpdateCaretRow();
    return true;
}

// Removes the character or line break before the caret and updates the caret's row; the caller
// rebuilds the runs.
void MEditBox::Backspace()
{
    if (m_nCaret <= 0)
        return;
    // A caret right behind "\r\n" stands at a paragraph's start, so the two paragraphs are joined.
    // String and table must change together here, or later offsets would be wrong.
    if (m_nCaret >= 2 && m_nCaretParagraph > 0 && m_Text.compare(static_cast<size_t>(m_nCaret - 2), 2, "\r\n") == 0)
    {
        Paragraph &previous = m_Paragraphs[static_cast<size_t>(m_nCaretParagraph - 1)];
        // Measured before the lengths are merged, as the width is needed up to the seam only.
        const int32_t previousWidth = Measure(ParagraphStart(m_nCaretParagraph - 1), previous.length);
        previous.length += m_Paragraphs[static_cast<size_t>(m_nCaretParagraph)].length;
        m_Paragraphs.erase(m_Paragraphs.begin() + m_nCaretParagraph);
        m_Text.erase(static_cast<size_t>(m_nCaret - 2), 2);
        m_nCaret -= 2;
        --m_nCaretParagraph;
        // Puts the seam, where the caret now stands, at the right edge: a previous paragraph 120
        // wide in a box of 100 gives a scroll of 20.
        m_nScroll = std::max(0, previousWidth - BoxWidth());
    }
    else
    {
        const int32_t size = CharBefore(m_nCaret);
        m_Text.erase(static_cast<size_t>(m_nCaret - size), static_cast<size_t>(size));
        m_nCaret -= size;
        m_Paragraphs[static_cast<size_t>(m_nCaretParagraph)].length -= size;
        if (TestStyle(STYLE_NO_WRAP))
            ScrollBack();
    }
    UpdateCaretRow();
}

void MEditBox::Delete()
{
    if (m_nCaret >= ParagraphEnd())
        return;
    // At a paragraph's end the break goes and the following paragraph joins this one. The caret
    // keeps its offset in both branches, and the joined paragraph's rows are counted by
    // UpdateCaretRow.
    if (MultiLine() && m_Text.compare(static_cast<size_t>(m_nCaret), 2, "\r\n") == 0 &&
        m_nCaretParagraph + 1 < static_cast<int32_t>(m_Paragraphs.size()))
    {
        m_Paragraphs[static_cast<size_t>(m_nCaretParagraph)].length +=
            m_Paragraphs[static_cast<size_t>(m_nCaretParagraph + 1)].length;
        m_Paragraphs.erase(m_Paragraphs.begin() + m_nCaretParagraph + 1);
        m_Text.erase(static_cast<size_t>(m_nCaret), 2);
    }
    else
    {
        const int32_t size = CharSize(m_nCaret);
        m_Text.erase(static_cast<size_t>(m_nCaret), static_cast<size_t>(size));
        m_Paragraphs[static_cast<size_t>(m_nCaretParagraph)].length -= size;
    }
    UpdateCaretRow();
}

// Carries out a navigation key. Each branch sets the caret and, where needed, its paragraph and
// scroll; left, right, Home and End then share the update at the end, while up and down set the
// row themselves and return early.
void MEditBox::MoveCaret(int32_t key)
{
    const int32_t width = BoxWidth();
    const int32_t begin = ParagraphStart(m_nCaretParagraph);
    const Paragraph paragraph = m_Paragraphs[static_cast<size_t>(m_nCaretParagraph)];
    const bool limited = !TestStyle(STYLE_UNLIMITED);
    // Moving onto a next row or paragraph must keep the caret in view in a limited box.
    auto roomBelow = [this, limited]() {
        if (!limited)
            return true;
        // The row after the caret's must fit: with the caret in row 1 of a wrapped box, at least
        // three rows must be visible.
        return Wraps() ? VisibleRows() >= m_nCaretRow + 2 : VisibleRows() >= m_nCaretRow - m_nFirstRow + 2;
    };
    switch (key)
    {
    case KEY_LEFT:
        if (m_nCaret == 0)
            return;
        if (m_nCaret == begin && m_nCaretParagraph > 0)
        {
            // Steps back over the two bytes of "\r\n" to the end of the previous paragraph, and
            // scrolls so that this end lies in view.
            m_nCaret -= 2;
            --m_nCaretParagraph;
            if (TestStyle(STYLE_NO_WRAP))
                m_nScroll = std::max(0, Measure(ParagraphStart(m_nCaretParagraph),
                                                m_Paragraphs[static_cast<size_t>(m_nCaretParagraph)].length) -
                                            width);
        }
        else
        {
            m_nCaret -= CharBefore(m_nCaret);
            // Lowers the scroll just enough for the caret to stand at the left edge when it would
            // otherwise leave the view.
            if (TestStyle(STYLE_NO_WRAP))
                m_nScroll = std::min(m_nScroll, Measure(begin, m_nCaret - begin));
        }
        break;
    case KEY_RIGHT: {
        if (m_nCaret >= ParagraphEnd())
            return;
        if (MultiLine() && m_nCaret == begin + paragraph.length)
        {
            if (!roomBelow())
                return;
            // At a paragraph's end the step covers both bytes of the break, so the caret never
            // stands inside it.
            m_nCaret += 2;
            ++m_nCaretParagraph;
            m_nScroll = 0;
            break;
        }
        const int32_t size = CharSize(m_nCaret);
        const int32_t before = Measure(begin, m_nCaret - begin), w = Measure(m_nCaret, size);
        if (!Wraps())
        {
            if (!MultiLine() && !TestStyle(STYLE_NO_WRAP) && before + w > width)
                return;
            // Raises the scroll only as far as the character passed needs: with 95 before it, a
            // width of 10 and a box of 100 it becomes at least 5.
            m_nScroll = std::max(m_nScroll, before + w - width);
        }
        else
        {
            int32_t row = 0, start = 0, length = 0;
            LocateRow(m_nCaretRow, &row, &start, &length);
            // The character does not fit behind the caret in this row, so the caret would land on
            // the next one, which a limited box must have room for.
            if (Measure(start, m_nCaret - start) + w > width)
            {
                if (!roomBelow())
                    return;
                m_nScroll = 0;
            }
        }
        m_nCaret += size;
        break;
    }
    case KEY_UP:
    case KEY_DOWN: {
        if (!MultiLine())
            return;
        const int32_t target = key == KEY_UP ? m_nCaretRow - 1 : m_nCaretRow + 1;
        if (key == KEY_UP && m_nCaretRow == 0)
            return;
        if (key == KEY_DOWN && (target >= GetTotalRows() || (limited && target >= VisibleRows())))
            return;
        int32_t p = 0, start = 0, length = 0;
        if (!LocateRow(m_nCaretRow, &p, &start, &length))
            return;
        // The caret's x in its present row is taken first, because the second LocateRow overwrites
        // start and length.
        const int32_t x = Measure(start, m_nCaret - start);
        if (!LocateRow(target, &p, &start, &length))
            return;
        int32_t at = start, sum = 0;
        while (at < start + length)
        {
            sum += Measure(at, CharSize(at));
            // Stops before the character that reaches past x: for x 25 and characters 10 wide, the
            // sums 10 and 20 pass, 30 does not, and the caret stands after two. A shorter row puts
            // it at its end.
            if (sum > x)
                break;
            at += CharSize(at);
        }
        m_nCaret = at;
        m_nCaretParagraph = p;
        if (key == KEY_UP && m_nCaretRow == m_nFirstRow)
            m_nFirstRow = std::max(0, m_nFirstRow - 1);
        // Set directly and not through UpdateCaretRow: the end of a wrapped row has the same
        // offset as the start of the next, and computing the row from the offset would choose that
        // next one.
        m_nCaretRow = target;
        if (key == KEY_DOWN && !RowVisible(target))
            ++m_nFirstRow;
        SetFirstRow(m_nFirstRow);
        RebuildRuns();
        return;
    }
    case KEY_HOME:
    case KEY_END: {
        // Where a paragraph is a single row, Home and End use the paragraph's bounds; otherwise
        // the bounds of the caret's own row are looked up.
        const bool whole = !MultiLine() || (!Wraps() && AlignFlag() == 0);
        int32_t p = 0, start = begin, length = paragraph.length;
        if (!whole)
            LocateRow(m_nCaretRow, &p, &start, &length);
        if (key == KEY_HOME)
        {
            m_nCaret = start;
            m_nScroll = 0;
        }
        else
        {
            m_nCaret = start + length;
            if (whole)
                m_nScroll = std::max(0, Measure(start, length) - width);
        }
        break;
    }
    default:
        return;
    }
    UpdateCaretRow();
    RebuildRuns();
}

// Moves the caret to a clicked point by way of the runs, so the runs must be up to date. It does
// nothing during a composition, whose text the input method still controls.
void MEditBox::PlaceCaret(const POINT *pt)
{
    if (!Font() || m_nCompositionStart >= 0 || m_Text.empty())
        return;
    m_nPendingLead = -1;
    const int32_t line = LineHeight();
    const int32_t x = CoordSub(pt->x, m_Rect.left), y = CoordSub(pt->y, m_Rect.top);
    const int32_t total = GetTotalRows();
    // The row is counted from the top of the view and limited to the visible ones: y 40 with rows
    // 16 high gives row 2, and a point above the box gives row 0.
    int32_t row = std::min(std::max(y, 0) / line, std::max(VisibleRows() - 1, 0));
    // A point at or below the top of the text's last row goes to the last row.
    if (static_cast<int64_t>(y) >= static_cast<int64_t>(line) * (total - m_nFirstRow - 1))
        row = std::max(total - 1 - m_nFirstRow, 0);
    const Run *found = nullptr;
    for (const Run &run : m_Runs)
        if (run.row == m_nFirstRow + row)
        {
            found = &run;
            break;
        }
    if (!found)
        return;
    int32_t paragraph = 0, start = 0, length = 0;
    LocateRow(found->row, &paragraph, &start, &length);
    m_nCaretRow = found->row;
    m_nCaretParagraph = paragraph;
    int32_t caret = found->start + found->length, sum = found->x;
    for (int32_t at = found->start; at < found->start + found->length; at += CharSize(at))
    {
        // The caret goes before the character that was hit: at x 12 with characters 10 wide, the
        // sums are 10 and 20, so it stands before the second. A point beyond the text leaves it at
        // the run's end.
        sum += Measure(at, CharSize(at));
        if (sum > x)
        {
            caret = at;
            break;
        }
    }
    m_nCaret = caret;
    const int32_t begin = ParagraphStart(paragraph);
    // If the caret came to stand at or left of the visible edge, the row is scrolled back to its
    // beginning.
    if (m_nScroll >= Measure(begin, m_nCaret - begin) && m_nScroll != 0)
    {
        m_nScroll = 0;
        RebuildRuns();
    }
}

// Takes the provisional text of the input method out again, so the next state can be put in its
// place. m_nCompositionStart is kept on purpose, because OnText reads from it whether a
// composition is still open.
void MEditBox::RemoveComposition()
{
    if (m_nCompositionStart >= 0 && m_nCompositionLength > 0)
    {
        // Only the composition's own paragraph loses bytes, however the caret moved meanwhile.
        int32_t begin = 0;
        const int32_t paragraph = ParagraphAt(m_nCompositionStart, &begin);
        Paragraph &entry = m_Paragraphs[static_cast<size_t>(paragraph)];
        const int32_t start = std::clamp(m_nCompositionStart, begin, begin + entry.length);
        const int32_t count = std::min(m_nCompositionLength, begin + entry.length - start);
        m_Text.erase(static_cast<size_t>(start), static_cast<size_t>(count));
        entry.length -= count;
        SetCaret(start);
    }
    m_nCompositionLength = 0;
}

// The interfaces.

int32_t MEditBox::ParagraphAt(int32_t offset, int32_t *begin)
{
    const int32_t last = static_cast<int32_t>(m_Paragraphs.size()) - 1;
    int32_t start = 0, paragraph = 0;
    for (; paragraph < last; ++paragraph)
    {
        const int32_t next = start + m_Paragraphs[static_cast<size_t>(paragraph)].length + 2;
        if (offset < next)
            break;
        start = next;
    }
    *begin = start;
    return paragraph;
}

void MEditBox::SetCaret(int32_t offset)
{
    // The caret's paragraph and row follow it, and it stays where text can go: on a character of
    // a paragraph the box reaches, never inside a "\r\n" or between a character's two bytes.
    int32_t begin = 0;
    const int32_t paragraph = ParagraphAt(std::max(offset, 0), &begin);
    // Limited by the text as well as by the table, because without a font the table may still
    // describe an earlier, longer text.
    const int32_t end =
        std::min(begin + m_Paragraphs[static_cast<size_t>(paragraph)].length, static_cast<int32_t>(m_Text.size()));
    const int32_t target = std::clamp(offset, std::min(begin, end), end);
    int32_t at = std::min(begin, end);
    // Steps by whole characters up to the target: after one single-byte and one two-byte
    // character, offset 2 falls inside the second and the caret stays at 1.
    while (at < target && at + CharSize(at) <= target)
        at += CharSize(at);
    m_nCaret = at;
    m_nCaretParagraph = paragraph;
    m_nCaretRow = CaretRowInLayout();
}

// Returns the first matching scroll bar among the children with the reference QueryInterface gave,
// so the caller must release it; null when there is none.
MIScrollBar *MEditBox::FindScrollBar()
{
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next)
    {
        void *bar = nullptr;
        if (Child(p)->TestStyle(0x10000) && Child(p)->QueryInterface(&MIID_SCROLLBAR, &bar))
            return static_cast<MIScrollBar *>(bar);
    }
    return nullptr;
}

void MEditBox::UpdateScrollBar()
{
    if (MIScrollBar *bar = FindScrollBar())
    {
        // The count is the number of possible first rows: 10 rows with 4 visible can start at 0 to
        // 6, which is 7 positions.
        bar->SetCount(GetTotalRows() - VisibleRows() + 1);
        bar->SetPos(m_nFirstRow);
        bar->Release();
    }
}

bool MEditBox::IsReadOnly()
{
    return TestStyle(STYLE_READ_ONLY);
}

int32_t MEditBox::GetCaret() const
{
    return m_nCaret;
}

int32_t MEditBox::GetCaretRow() const
{
    return m_nCaretRow;
}

int32_t MEditBox::GetHorizontalScroll() const
{
    return m_nScroll;
}

const std::vector<MEditBox::Paragraph> &MEditBox::GetParagraphs() const
{
    return m_Paragraphs;
}

const std::vector<MEditBox::Run> &MEditBox::GetRuns() const
{
    return m_Runs;
}

// Gives a caret one pixel wide, relative to the box's position. It uses the run in the caret's row
// that contains the caret, both ends included; with a run at x 0 and two characters of width 10
// before the caret, x is 21. If no run matches, it stands at the top left.
RECT MEditBox::GetCaretRect()
{
    const int32_t line = LineHeight(), width = BoxWidth();
    int32_t x = 1, y = 0;
    // An empty text has no run to measure from, so the alignment alone places the caret.
    if (m_Runs.empty() && m_Text.empty())
        x = TestStyle(STYLE_RIGHT) ? width - 2 : TestStyle(STYLE_CENTRE) ? width / 2 - 1 : 1;
    else
        for (const Run &run : m_Runs)
            if (run.row == m_nCaretRow && run.start <= m_nCaret && m_nCaret <= run.start + run.length)
            {
                x = Measure(run.start, m_nCaret - run.start) + run.x + 1;
                y = (run.row - m_nFirstRow) * line;
                break;
            }
    return {x, y, x + 1, y + line};
}

uint32_t MEditBox::GetTextColor()
{
    return m_clrText;
}

void MEditBox::SetTextColor(uint32_t colour)
{
    m_clrText = colour;
}

uint32_t MEditBox::GetCaretColor()
{
    return m_clrCaret;
}

void MEditBox::SetCaretColor(uint32_t colour)
{
    m_clrCaret = colour;
}

void MEditBox::GetText(MString *out)
{
    if (out)
        *out = m_Text.c_str();
}

void MEditBox::SetText(const char *text)
{
    m_Text = text ? text : "";
    // The old composition's offsets mean nothing in the new text, so they go before the layout is
    // made.
    m_nCompositionStart = -1;
    m_nCompositionLength = 0;
    Rebuild();
}

int32_t MEditBox::GetMaxLength()
{
    return m_nMaxLength;
}

void MEditBox::SetMaxLength(int32_t length)
{
    m_nMaxLength = length;
}

void MEditBox::SetFirstRow(int32_t row)
{
    // A row outside 0 to total minus visible is ignored, not clamped. The runs are not touched, so
    // callers rebuild them.
    if (row < 0 || row > GetTotalRows() - VisibleRows())
        return;
    m_nFirstRow = row;
    if (MIScrollBar *bar = FindScrollBar())
    {
        bar->SetPos(row);
        bar->Release();
    }
}

int32_t MEditBox::GetFirstRow()
{
    return m_nFirstRow;
}

void MEditBox::SetFontInfo(const MResourceInfo *info)
{
    // Only the reference is changed here; the font is looked up in Bind, which then rebuilds the
    // layout.
    if (info)
        m_Font.Assign(*info);
}

void MEditBox::GetFontInfo(MResourceInfo *out)
{
    if (!out)
        return;
    out->m_nClassID = m_Font.m_nClassID;
    out->m_Name = m_Font.m_Name;
}

// Overrides.

bool MEditBox::HitTest(const POINT *pt)
{
    const int32_t left = std::min(m_Rect.left, m_Rect.right), right = std::max(m_Rect.left, m_Rect.right);
    const int32_t top = std::min(m_Rect.top, m_Rect.bottom), bottom = std::max(m_Rect.top, m_Rect.bottom);
    const int32_t x = CoordSub(pt->x, m_Position.x), y = CoordSub(pt->y, m_Position.y);
    return left <= x && x < right && top <= y && y < bottom;
}

// Each style change makes the layout anew, as wrapping, alignment and password display alter
// widths and rows; it therefore also sends the caret to the start.
void MEditBox::SetStyle(uint32_t mask, bool on)
{
    MControl::SetStyle(mask, on);
    // Focusability follows the read-only style whatever the caller asked for, so a read-only box
    // cannot be made focusable by itself.
    MControl::SetStyle(STYLE_FOCUSABLE, !(m_dwStyle & STYLE_READ_ONLY));
    Rebuild();
}

bool MEditBox::Clone(MINode **out)
{
    if (!MControl::Clone(out))
        return false;
    if (MIObject *copy = MDynamicCast(*out, &MEditBox::s_Class))
    {
        auto *other = static_cast<MEditBox *>(static_cast<MObject *>(copy));
        other->m_Text = m_Text;
        other->m_clrText = m_clrText;
        other->m_clrCaret = m_clrCaret;
        other->m_Paragraphs = m_Paragraphs; // the layout as it is, should no font rebuild it
        // The font reference must be in place before the rebuild, which does nothing without a
        // font.
        other->m_Font.Assign(m_Font);
        other->Rebuild();
        // The rebuilt layout starts at the text's beginning; the copy's caret is put back after.
        other->SetCaret(m_nCaret);
    }
    return true;
}

void MEditBox::Bind(MIResources *resources)
{
    m_Font.Bind(resources);
    // The layout depends on the font just bound, so it can only be made now.
    Rebuild();
    MControl::Bind(resources);
}

bool MEditBox::UsesResource(MIResource *resource)
{
    return m_Font.UsesResource(resource) || MControl::UsesResource(resource);
}

void MEditBox::DropResources(MIResources *resources)
{
    m_Font.Unbind(resources);
    MControl::DropResources(resources);
}

void MEditBox::ResetResources()
{
    Rebuild();
    MControl::ResetResources();
}

// Takes navigation keys, also in a read-only box, and Delete in an editable one; other keys go to
// the base. A waiting lead byte is dropped, since its trail could otherwise land at another place.
void MEditBox::KeyInput(int32_t key, uint32_t flags)
{
    if ((flags & 1) && Font() && key >= KEY_END && key <= KEY_DOWN)
    {
        m_nPendingLead = -1;
        MoveCaret(key);
        return;
    }
    if ((flags & 1) && Font() && key == KEY_DELETE && !IsReadOnly())
    {
        m_nPendingLead = -1;
        Delete();
        RebuildRuns();
        return;
    }
    MControl::KeyInput(key, flags);
}

// An editable box keeps mouse events for itself; a read-only one hands them to its parent, as if
// it were only a label. The point is moved into the parent's coordinates by adding the box's
// position.
bool MEditBox::PassToParent(bool (MBase2D::*handler)(const POINT *), const POINT *pt)
{
    if (!IsReadOnly())
        return true;
    MBase2D *parent = Cast(GetParent());
    const POINT converted = {CoordAdd(pt->x, m_Position.x), CoordAdd(pt->y, m_Position.y)};
    return parent && (parent->*handler)(&converted);
}

bool MEditBox::OnLButtonDown(const POINT *pt)
{
    PlaceCaret(pt);
    return PassToParent(&MBase2D::OnLButtonDown, pt);
}

bool MEditBox::OnLButtonUp(const POINT *pt)
{
    return PassToParent(&MBase2D::OnLButtonUp, pt);
}

bool MEditBox::OnLButtonDblClk(const POINT *pt)
{
    return PassToParent(&MBase2D::OnLButtonDblClk, pt);
}

bool MEditBox::OnRButtonDown(const POINT *pt)
{
    return PassToParent(&MBase2D::OnRButtonDown, pt);
}

bool MEditBox::OnRButtonUp(const POINT *pt)
{
    return PassToParent(&MBase2D::OnRButtonUp, pt);
}

bool MEditBox::OnRButtonDblClk(const POINT *pt)
{
    return PassToParent(&MBase2D::OnRButtonDblClk, pt);
}

bool MEditBox::OnMouseWheel(const POINT *, int32_t value)
{
    // A positive value scrolls towards the beginning of the text.
    SetFirstRow(m_nFirstRow - value);
    RebuildRuns();
    return true;
}

bool MEditBox::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code != NOTIFY_OK || !sender || !TestStyle(STYLE_MULTI_LINE | STYLE_UNLIMITED))
        return false;
    void *bar = nullptr;
    if (!sender->QueryInterface(&MIID_SCROLLBAR, &bar))
        return false;
    // The scroll bar has already moved, so the box follows it and shows the rows from the new
    // position; the reference from QueryInterface is then given back.
    m_nFirstRow = static_cast<MIScrollBar *>(bar)->GetPos();
    static_cast<MIScrollBar *>(bar)->Release();
    UpdateScrollBar();
    RebuildRuns();
    return true;
}

void MEditBox::OnSetFocus(MIBase2D *previous)
{
    MIIme *ime = m_pPageContext ? m_pPageContext->GetTextInput() : nullptr;
    if (!IsReadOnly() && ime)
    {
        // The box first decides whether the input method gets a context, then restores the open
        // status it had when this box last lost the focus.
        AttachIme(ime);
        ime->SetOpenStatus(m_bSavedOpen);
    }
    MControl::OnSetFocus(previous);
}

void MEditBox::OnKillFocus(MIBase2D *next)
{
    // A half character typed before the focus left is not finished by the next box's typing.
    m_nPendingLead = -1;
    if (MIIme *ime = m_pPageContext ? m_pPageContext->GetTextInput() : nullptr)
    {
        // The open status is read before the earlier context association is put back, so it is
        // this box's own status that is remembered.
        m_bSavedOpen = ime->GetOpenStatus();
        ime->AssociateContext(m_bSavedContext);
    }
    MControl::OnKillFocus(next);
}

// Text input.

void MEditBox::AttachIme(MIIme *ime)
{
    if (!ime)
        return;
    // What was associated before is remembered for OnKillFocus. Password, digits and STYLE_IME_OFF
    // boxes get no context, so their bytes arrive without composition.
    m_bSavedContext = ime->HasContext();
    ime->AssociateContext(!(m_dwStyle & (STYLE_IME_OFF | STYLE_PASSWORD | STYLE_DIGITS)));
}

void MEditBox::OnStartComposition(MIIme *)
{
    // The next composition text will then take the caret's place as its start.
    m_nCompositionStart = -1;
}

void MEditBox::OnEndComposition(MIIme *)
{
}

void MEditBox::OnConversionMode(MIIme *)
{
}

// Receives typed bytes and input method text. The earlier composition is removed, the new text
// goes in either provisionally (flag 2) or for good (flag 1 or no flags), then attributes and
// cursor are fetched if flagged, and at last scroll, caret row and runs are brought up to date in
// that order.
void MEditBox::OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length)
{
    if (!Font() || IsReadOnly() || !text || length < 0)
        return;
    // A lead byte typed alone waits for its trail; whatever else comes ends the wait.
    const int32_t lead = std::exchange(m_nPendingLead, -1);
    // The composition shown so far goes first.
    RemoveComposition();
    if (flags & 2)
    {
        const bool open = m_nCompositionStart >= 0;
        // The caret before the insertion is where a new composition starts; an open one keeps the
        // start it has.
        const int32_t before = m_nCaret;
        m_nCompositionLength = InsertText(text, length);
        if (!open)
        {
            // A composition that cannot go in while none is open changes nothing at all.
            if (m_nCompositionLength < 1)
                return;
            m_nCompositionStart = before;
        }
    }
    else if ((flags & 1) || flags == 0)
    {
        // Final text closes the composition, so the text inserted from here on is ordinary and
        // will not be removed by the next call.
        m_nCompositionStart = -1;
        const unsigned char byte = static_cast<unsigned char>(text[0]);
        if (length != 1)
            InsertText(text, length);
        else if (flags == 0 && lead >= 0 && IsTrail(static_cast<unsigned char>(lead), byte))
        {
            // The trail of a lead byte typed alone: the two go in as one character.
            const char pair[3] = {static_cast<char>(lead), static_cast<char>(byte), 0};
            InsertText(pair, 2);
        }
        else
        {
            // One byte, typed or a result string of its own: a lead byte that found no trail was
            // dropped above and this one counts alone.
            switch (byte)
            {
            case 8:
                Backspace();
                break;
            case 9:
            case 27:
                break;
            case 10:
                NewLine();
                break;
            case 13:
                // Return breaks the line in a multi-line box, and in both kinds of box the parents
                // are told.
                if (MultiLine())
                    NewLine();
                NotifyParent(Self(), NOTIFY_OK);
                break;
            default:
                if (flags == 0 && IsLead(text[0]))
                    m_nPendingLead = byte;
                else
                    InsertText(text, 1);
                break;
            }
        }
    }
    // Old attributes are dropped on each call, as they describe a composition that has just been
    // removed.
    m_Attributes.clear();
    if ((flags & 4) && ime)
    {
        // The first call, without a buffer, asks for the size only; sizes beyond 65536 bytes are
        // ignored, and the composition is then treated as attribute 0.
        const int32_t size = ime->GetCompositionString(4, nullptr, 0);
        if (size > 0 && size <= (1 << 16))
        {
            m_Attributes.resize(static_cast<size_t>(size));
            ime->GetCompositionString(4, m_Attributes.data(), size);
        }
    }
    if (m_nCompositionStart >= 0 && (flags & 8) && ime)
    {
        // Clamped to what really went in, because the box may have taken less than the input
        // method's whole text.
        const int32_t cursor = std::clamp(ime->GetCompositionString(8, nullptr, 0), 0, m_nCompositionLength);
        m_nCompositionCursor = cursor;
        SetCaret(m_nCompositionStart + cursor);
    }
    ScrollBack();
    if ((!MultiLine() && TestStyle(STYLE_NO_WRAP)) || (MultiLine() && !Wraps()))
    {
        const int32_t begin = ParagraphStart(m_nCaretParagraph);
        const int32_t w = Measure(begin, m_nCaret - begin);
        // Scrolls right until the caret is at the edge: a caret at 130 with scroll 10 in a box of
        // 100 lies at 120, so the scroll becomes 30.
        if (w - m_nScroll > BoxWidth())
            m_nScroll = w - BoxWidth();
    }
    UpdateCaretRow();
    RebuildRuns();
}

// Gives the shown candidates as a half-open range, empty when there is no list or the page size is
// 0. The unsigned values are capped at INT32_MAX before they are used as signed numbers.
void MEditBox::CandidatePage(int32_t *start, int32_t *end)
{
    *start = *end = 0;
    if (!m_pCandidates)
        return;
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(m_pCandidates->GetCount(), INT32_MAX));
    const int32_t size = static_cast<int32_t>(std::min<uint32_t>(m_pCandidates->GetPageSize(), INT32_MAX));
    const int32_t selection = static_cast<int32_t>(std::min<uint32_t>(m_pCandidates->GetSelection(), INT32_MAX));
    int32_t s = static_cast<int32_t>(std::min<uint32_t>(m_pCandidates->GetPageStart(), INT32_MAX));
    // A page of no candidates has no page to show.
    if (size <= 0)
        return;
    // If the selection lies beyond the reported page, the page holding it is used: selection 12
    // with pages of 9 gives a start of 12 / 9 * 9 = 9, and with 15 candidates the range is 9 to
    // 15.
    if (static_cast<int64_t>(selection) >= static_cast<int64_t>(s) + size)
        s = selection / size * size;
    *start = std::min(s, count);
    *end = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(s) + size, count));
}

// Keeps the list for kinds 0 and 1 and drops it for others, which closes the window. Column widths
// are measured once here, and Draw uses them until the next call.
void MEditBox::OnCandidateList(MIIme *ime, int32_t kind)
{
    if (m_pCandidates)
    {
        m_pCandidates->Release();
        m_pCandidates = nullptr;
    }
    if ((kind != 0 && kind != 1) || !Font() || !ime)
        return;
    MICandidateList *list = nullptr;
    if (!ime->GetCandidateList(&list) || !list)
        return;
    // The reference from GetCandidateList is kept; it is released by the next call or by the
    // destructor.
    m_pCandidates = list;
    int32_t s = 0, end = 0;
    CandidatePage(&s, &end);
    int32_t textWidth = 0, numberWidth = 0;
    for (int32_t i = s; i < end; ++i)
    {
        const char *candidate = list->GetCandidate(i);
        if (candidate)
            textWidth = std::max(textWidth, MeasureBytes(candidate, static_cast<int32_t>(std::strlen(candidate))));
        MString number;
        number.Format("%d", i - s + 1);
        numberWidth = std::max(numberWidth, MeasureBytes(number, number.GetLength()));
    }
    MString pager;
    pager.Format("%u/%u", list->GetSelection() + 1, list->GetCount());
    const int32_t pagerWidth = MeasureBytes(pager, pager.GetLength());
    m_nNumberWidth = numberWidth + 4;
    // If the "selection/count" line is wider than the columns, the candidate column is widened so
    // that both add up to the pager's width plus 4; otherwise each column is its text plus 4.
    m_nCandidateWidth = textWidth + numberWidth + 8 < pagerWidth + 4 ? pagerWidth - numberWidth : textWidth + 4;
}

// Paints the candidate window beside the caret: a number column, a text column and a pager row
// below. Positions are kept in 64 bits, so large page sizes and coordinates cannot overflow.
void MEditBox::DrawCandidateWindow(MRenderer *renderer, const RECT *caret)
{
    MIFont *font = Font();
    if (!font || !m_pCandidates || !renderer || !caret)
        return;
    const int64_t n = std::min<uint32_t>(m_pCandidates->GetPageSize(), 1024);
    if (n <= 0)
        return;
    int32_t s = 0, end = 0;
    CandidatePage(&s, &end);
    const MDrawTarget target(renderer);
    const int64_t f = int64_t(font->GetLineHeight()) + 2;
    // There is one row per place on the page plus the pager, so a last page with few candidates
    // keeps the full height.
    const int64_t height = f * (n + 1), width = int64_t(m_nNumberWidth) + m_nCandidateWidth;
    // The window goes above the caret if there is room, else below. With rows 18 high and 9 places
    // the height is 180; a caret at 100 would put it at -80, so with the target's top at 0 it
    // moves to 118.
    int64_t y = caret->top - height;
    if (y < target.m_nTop)
        y = caret->top + f;
    int64_t x = caret->left;
    // A window that would pass the right edge is shifted left by its own width, so it ends at the
    // caret.
    if (x + width > target.m_nRight)
        x -= width;
    const int64_t numbers = x + m_nNumberWidth;
    target.DrawRect(x, y, numbers, y + f * n, 0xFFA0A0A0, MRenderer::STYLE_FILL);
    target.DrawRect(numbers, y, x + width, y + f * n, 0xFFD0D0D0, MRenderer::STYLE_FILL);
    target.DrawRect(x, y + f * n, x + width, y + f * (n + 1), 0xFFB0B0B0, MRenderer::STYLE_FILL);
    const int32_t selection = static_cast<int32_t>(std::min<uint32_t>(m_pCandidates->GetSelection(), INT32_MAX));
    for (int32_t i = s; i < end; ++i)
    {
        const int64_t top = y + 1 + f * (i - s), bottom = top + f - 2;
        if (i == selection)
            target.DrawRect(numbers + 2, top, x + width - 2, bottom, 0xFF959595, MRenderer::STYLE_FILL);
        MString label;
        label.Format("%d", i - s + 1);
        target.DrawText(font, x + 2, top, numbers - 2, bottom, label, label.GetLength(), 0xFF000000, 0);
        if (const char *candidate = m_pCandidates->GetCandidate(i))
            target.DrawText(font, numbers + 2, top, x + width - 2, bottom, candidate,
                            static_cast<int32_t>(std::strlen(candidate)), 0xFF000000, 0);
    }
    MString pager;
    pager.Format("%u/%u", m_pCandidates->GetSelection() + 1, m_pCandidates->GetCount());
    target.DrawText(font, x + 2, y + f * n + 1, x + width - 2, y + f * (n + 1) - 1, pager, pager.GetLength(),
                    0xFF000000, MIFont::TEXT_RIGHT);
    target.DrawRect(x, y, x + width, y + height, 0xFF000000, MRenderer::STYLE_FRAME);
}

// Drawing.

void MEditBox::DrawRun(const MDrawTarget &target, int64_t left, int64_t y, const Run &run)
{
    MIFont *font = Font();
    const int64_t line = LineHeight(), width = BoxWidth();
    if (run.attribute >= 0 && target.m_pRenderer)
    {
        // Both ends are drawn in by one pixel, which leaves a gap between the underlines of
        // neighbouring runs.
        const int64_t from = left + std::max(run.x, 0) + 1,
                      to = left + std::min<int64_t>(int64_t(run.x) + run.width, width) - 1;
        // Attribute 1 gets a second line one pixel lower; the others get one line.
        for (int64_t under = y + line; under <= y + line + (run.attribute == 1 ? 1 : 0); ++under)
        {
            if (!target.Meets(std::min(from, to), under, std::max(from, to) + 1, under + 1))
                continue;
            const POINT points[] = {{target.ClampX(from), target.ClampY(under)},
                                    {target.ClampX(to), target.ClampY(under)}};
            target.m_pRenderer->DrawShape(MRenderer::SHAPE_POLYLINE, points, 2, UnderlineColour(run.attribute),
                                          MRenderer::STYLE_FRAME);
        }
    }
    if (!target.Meets(target.m_nLeft, y, target.m_nRight, y + line))
        return;
    std::string shown = TestStyle(STYLE_PASSWORD)
                            ? std::string(static_cast<size_t>(run.length), '*')
                            : m_Text.substr(static_cast<size_t>(run.start), static_cast<size_t>(run.length));
    if (shown.empty())
        return;
    if (AlignFlag() != 0 || run.x != 0)
    {
        // The first character right-aligned up to its end, so one scrolled half out shows its rest.
        const int32_t first = TestStyle(STYLE_PASSWORD) ? 1 : CharSize(run.start);
        const int64_t w1 = MeasureBytes(shown.data(), first);
        // With x -5 and a first character 10 wide, the rectangle is 5 wide; right alignment puts
        // the character's right half into it, and the remaining text follows at that edge.
        target.DrawText(font, left, y, left + run.x + w1, y + line, shown.data(), first, m_clrText, MIFont::TEXT_RIGHT);
        if (static_cast<int32_t>(shown.size()) > first)
            target.DrawText(font, left + run.x + w1, y, left + width, y + line, shown.data() + first,
                            static_cast<int32_t>(shown.size()) - first, m_clrText, 0);
    }
    else
        target.DrawText(font, left, y, left + width, y + line, shown.data(), static_cast<int32_t>(shown.size()),
                        m_clrText, 0);
}

// Paints background or frame, then the runs, then the caret and the candidate window, so the last
// two lie on top of the text.
void MEditBox::Draw(MRenderer *renderer, const POINT *offset)
{
    const POINT origin = {CoordAdd(m_Position.x, offset ? offset->x : 0),
                          CoordAdd(m_Position.y, offset ? offset->y : 0)};
    const MDrawTarget target(renderer);
    if (TestStyle(STYLE_FRAME))
        target.DrawRect(int64_t(origin.x) + m_Rect.left, int64_t(origin.y) + m_Rect.top,
                        int64_t(origin.x) + m_Rect.right, int64_t(origin.y) + m_Rect.bottom, m_clrFrame,
                        MRenderer::STYLE_FRAME);
    else
        MBase2D::Draw(renderer, offset);
    if (!Font())
        return;
    // Drawing is a moment when the font may measure for the first time, so a provisional layout is
    // replaced before its runs are used.
    LayOutIfMeasured();
    const int64_t line = LineHeight();
    if (!m_Text.empty())
        for (const Run &run : m_Runs)
            DrawRun(target, origin.x, origin.y + (int64_t(run.row) - m_nFirstRow) * line, run);
    if (!IsReadOnly() && HasFocus() && renderer)
    {
        const RECT caret = GetCaretRect();
        const int64_t l = int64_t(caret.left) + origin.x, t = int64_t(caret.top) + origin.y;
        const int64_t r = int64_t(caret.right) + origin.x, b = int64_t(caret.bottom) + origin.y;
        target.DrawRect(l, t, r, b, m_clrCaret, MRenderer::STYLE_FRAME);
        // The 64-bit values are clamped to the target before being narrowed into a RECT.
        const RECT placed = {target.ClampX(l), target.ClampY(t), target.ClampX(r), target.ClampY(b)};
        DrawCandidateWindow(renderer, &placed);
    }
}

// The page file.

int32_t MEditBox::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    const int32_t payload = static_cast<int32_t>(header->size - sizeof(MChunkHeader));
    // The box's own SetStyle: focusable exactly when not read-only, and the layout rebuilt.
    SetStyle(STYLE_FOCUSABLE, !(m_dwStyle & STYLE_READ_ONLY));
    switch (header->classId)
    {
    case CHUNK_TEXT: {
        // The bytes up to the first NUL, read in pieces as they come.
        std::string text;
        char piece[1024];
        int32_t left = payload;
        bool ended = false;
        // The whole payload is read even after the NUL, so that the stream stands at the chunk's
        // end; only the bytes before the NUL are kept.
        while (left > 0)
        {
            const int32_t n = stream->Read(piece, std::min<int32_t>(left, sizeof(piece)));
            if (n <= 0)
                return -1;
            left -= n;
            if (!ended)
            {
                const char *nul = static_cast<const char *>(std::memchr(piece, 0, static_cast<size_t>(n)));
                text.append(piece, nul ? static_cast<size_t>(nul - piece) : static_cast<size_t>(n));
                ended = nul != nullptr;
            }
        }
        // SetText also lays the text out, or leaves that to Bind when there is no font yet.
        SetText(text.c_str());
        return payload;
    }
    case CHUNK_TEXT_COLOUR:
        return ReadProperty(header, stream, &m_clrText, sizeof(m_clrText));
    case CHUNK_CARET_COLOUR:
        return ReadProperty(header, stream, &m_clrCaret, sizeof(m_clrCaret));
    case CHUNK_MAX_LENGTH:
        if (payload != static_cast<int32_t>(sizeof(m_nMaxLength)))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Chunk 0x%08x: a maximum length of %d bytes\n", header->classId, payload);
            return -1;
        }
        return ReadProperty(header, stream, &m_nMaxLength, sizeof(m_nMaxLength));
    case CHUNK_FONT: {
        MResourceInfo read;
        const int32_t result = static_cast<MIObject &>(read).ReadChildren(stream, payload);
        // The font reference is replaced only after a complete read.
        if (result >= 0)
            m_Font.Assign(read);
        return result;
    }
    case CHUNK_FONT_NAME: {
        MResourceInfo read;
        // This chunk holds a bare name, so the class that makes it a font reference is filled in
        // here.
        read.m_nClassID = MFontInfo::FONT_CLASS_ID;
        const int32_t used = MReadStringChunk(stream, payload, read.m_Name);
        m_Font.Assign(read);
        return used;
    }
    default:
        return MControl::OnUnknownChunk(header, stream);
    }
}

int32_t MEditBox::WritePayload(MFileDescriptorStream *stream)
{
    int64_t total = 0;
    // The elements of a braced list are evaluated in order, so the chunks reach the stream as
    // text, text colour, caret colour. The text is written with its NUL, and thus an empty text
    // still has one byte.
    const int32_t parts[] = {
        WriteChunk(stream, CHUNK_TEXT, m_Text.c_str(), static_cast<int32_t>(m_Text.size() + 1)),
        WriteChunk(stream, CHUNK_TEXT_COLOUR, &m_clrText, sizeof(m_clrText)),
        WriteChunk(stream, CHUNK_CARET_COLOUR, &m_clrCaret, sizeof(m_clrCaret)),
    };
    for (int32_t part : parts)
    {
        if (part < 0)
            return -1;
        total += part;
    }
    const int32_t base = MControl::WritePayload(stream);
    if (base < 0)
        return -1;
    total += base;
    const int32_t limit = WriteChunk(stream, CHUNK_MAX_LENGTH, &m_nMaxLength, sizeof(m_nMaxLength));
    if (limit < 0)
        return -1;
    total += limit;
    // The font reference goes whenever it names a font, bound or not.
    if (m_Font.m_Name.GetLength() > 0)
    {
        const int32_t font = static_cast<MIObject &>(m_Font).Write(stream, CHUNK_FONT);
        if (font < 0)
            return -1;
        total += font;
    }
    // The sum is kept in 64 bits and refused if the 32-bit result could not hold it.
    return total > INT32_MAX ? -1 : static_cast<int32_t>(total);
}
