/*
 * Turns a text description of menus, dialogs, bitmaps and icons into Win32 resource data in
 * memory, and writes such data out as one file per resource. SbParseResources builds a Parser,
 * whose constructor cuts the source into lines of tokens; Parse then walks them with one shared
 * cursor and hands each block to Block, Dialog or Picture. Menus are first gathered as a tree of
 * Item and pictures drawn on a Canvas, and only then turned into bytes. Results are appended to
 * the caller's list, which SbWriteResources stores in a later, separate step.
 */
#include "SbResourceWriter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Flag bits of a menu template as Windows defines them. The first three come from option words in
// the source; MF_POPUP and MF_END describe the structure and are set by Emit alone.
const uint16_t MF_GRAYED = 0x0001;
const uint16_t MF_DISABLED = 0x0002;
const uint16_t MF_CHECKED = 0x0008;
const uint16_t MF_POPUP = 0x0010;
const uint16_t MF_END = 0x0080;

// One line cut into words: bare words, numbers and quoted texts.
struct Token
{
    // Tells "END" in quotes from the bare word END, since text holds the content without its
    // quotes in both cases.
    bool quoted;
    std::string text;
};

// Blanks and commas separate alike, so "1,,2" gives two tokens and not an empty one between them.
// A quote also ends a bare word. The only failure is a missing closing quote, and tokens read
// before it stay in the vector.
bool Tokenize(const std::string &line, std::vector<Token> &tokens)
{
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',')
        {
            ++i;
            continue;
        }
        if (c == '"')
        {
            std::string text;
            ++i;
            for (;;)
            {
                if (i >= line.size())
                    return false;
                if (line[i] == '"')
                {
                    // A doubled quote inside a text stands for one quote: "a""b" reads as a"b. The
                    // length test lets the closing quote be the last character of the line.
                    if (i + 1 < line.size() && line[i + 1] == '"')
                    {
                        text.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text.push_back(line[i++]);
            }
            // Pushed even when empty, so that "" still counts as an argument and the later ones
            // keep their positions.
            tokens.push_back({true, text});
            continue;
        }
        std::string word;
        // Takes at least one character each time, because blanks, commas and quotes were dealt
        // with above; the outer loop therefore always moves on.
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ',' &&
               line[i] != '"')
            word.push_back(line[i++]);
        tokens.push_back({false, word});
    }
    return true;
}

// Reads plain decimal from 0 to 65535, with no sign, blank or hex. On failure value is left as it
// was, which callers with a preset default can rely on.
bool ParseNumber(const std::string &text, uint16_t &value)
{
    // Five digits keep the sum at 99999 or less, so it cannot overflow. It also means that 000001
    // is refused for its length.
    if (text.empty() || text.size() > 5)
        return false;
    unsigned long number = 0;
    for (char c : text)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    // Catches five-digit numbers beyond 16 bits, such as 70000.
    if (number > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(number);
    return true;
}

// UTF-8 to UTF-16 units; false for bytes that are no UTF-8.
bool Utf16(const std::string &text, std::u16string &out)
{
    // Units are appended to out, which on failure keeps those converted before the bad byte.
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        size_t length = 0;
        // The lead byte gives the length of the sequence and the top bits of the code; each
        // following byte adds six. For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9.
        if (c < 0x80)
            code = c, length = 1;
        else if ((c & 0xE0) == 0xC0)
            code = c & 0x1F, length = 2;
        else if ((c & 0xF0) == 0xE0)
            code = c & 0x0F, length = 3;
        else if ((c & 0xF8) == 0xF0)
            code = c & 0x07, length = 4;
        else
            return false;
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // Codes beyond 16 bits become a surrogate pair. U+1F600 less 0x10000 is 0xF600, whose
        // upper ten bits give 0xD83D and lower ten 0xDE00.
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(code));
        i += length;
    }
    return true;
}

// Low byte first whatever the host's own order is, as resource data needs: 0x1234 becomes 34 12.
void PutWord(std::vector<uint8_t> &data, uint16_t value)
{
    data.push_back(static_cast<uint8_t>(value & 0xFF));
    data.push_back(static_cast<uint8_t>(value >> 8));
}

// The low word goes first, so 0x12345678 becomes 78 56 34 12.
void PutDword(std::vector<uint8_t> &data, uint32_t value)
{
    PutWord(data, static_cast<uint16_t>(value & 0xFFFF));
    PutWord(data, static_cast<uint16_t>(value >> 16));
}

// The text ends with a zero word, so an empty text is that one word alone.
void PutText(std::vector<uint8_t> &data, const std::u16string &text)
{
    for (char16_t unit : text)
        PutWord(data, static_cast<uint16_t>(unit));
    PutWord(data, 0);
}

// Kept in the order r, g, b; Dib turns it round to the blue, green, red order of a bitmap.
struct Rgb
{
    uint8_t r, g, b;
};

// Rows of three bits, top first, for the 3 by 5 face.
bool Glyph(char c, uint8_t rows[5])
{
    // Each entry is the character followed by five row bytes. They must be read by fixed index,
    // because a row may be zero and would end the string for strlen.
    static const char *const kGlyphs[] = {
        "A\2\5\7\5\5", "B\6\5\6\5\6", "C\3\4\4\4\3", "D\6\5\5\5\6", "E\7\4\6\4\7", "F\7\4\6\4\4", "G\3\4\5\5\3",
        "H\5\5\7\5\5", "I\7\2\2\2\7", "J\1\1\1\5\2", "K\5\5\6\5\5", "L\4\4\4\4\7", "M\5\7\7\5\5", "N\6\5\5\5\5",
        "O\2\5\5\5\2", "P\6\5\6\4\4", "Q\2\5\5\6\3", "R\6\5\6\5\5", "S\3\4\2\1\6", "T\7\2\2\2\2", "U\5\5\5\5\7",
        "V\5\5\5\5\2", "W\5\5\7\7\5", "X\5\5\2\5\5", "Y\5\5\2\2\2", "Z\7\1\2\4\7", "0\7\5\5\5\7", "1\2\6\2\2\7",
        "2\6\1\2\4\7", "3\6\1\2\1\6", "4\5\5\7\1\1", "5\7\4\6\1\6", "6\3\4\7\5\7", "7\7\1\1\2\2", "8\7\5\7\5\7",
        "9\7\5\7\1\6", ".\0\0\0\0\2", "-\0\0\7\0\0", "!\2\2\2\0\2", "?\6\1\2\0\2", ":\0\2\0\2\0", " \0\0\0\0\0"};
    // Small letters use the capitals' shapes. The cast to unsigned char is needed because toupper
    // is undefined for negative values.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char *glyph : kGlyphs)
        if (glyph[0] == upper)
        {
            for (int i = 0; i < 5; ++i)
                rows[i] = static_cast<uint8_t>(glyph[1 + i]);
            return true;
        }
    // For an unknown character rows stays as the caller set it.
    return false;
}

// A picture drawn from the description, then written as a DIB.
struct Canvas
{
    int width, height;
    std::vector<Rgb> pixels;
    // The canvas starts black. Pixels lie row by row from the top, so the one at (x, y) has the
    // index y * width + x.
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), Rgb{0, 0, 0})
    {
    }
    // Cuts the rectangle to the canvas, so callers may pass places partly or wholly outside. A
    // size of zero or less draws nothing.
    void Fill(int x, int y, int cx, int cy, Rgb colour)
    {
        for (int row = std::max(0, y); row < std::min(height, y + cy); ++row)
            for (int col = std::max(0, x); col < std::min(width, x + cx); ++col)
                pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)] = colour;
    }
    void Text(const std::string &text, int x, int y, int scale, Rgb colour)
    {
        for (char c : text)
        {
            uint8_t rows[5] = {};
            // The highest of the three bits is the left column: 4 >> 0 tests it and 4 >> 2 tests
            // the right one. Each set bit becomes a square of scale by scale pixels.
            if (Glyph(c, rows))
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < 3; ++col)
                        if (rows[row] & (4 >> col))
                            Fill(x + col * scale, y + row * scale, scale, scale, colour);
            // Three columns and a gap of one. Characters without a glyph advance too and so show
            // as a space.
            x += 4 * scale;
        }
    }
    // A bitmap: 24 bits, bottom-up. An icon's picture: 32 bits with its height doubled and an
    // all-clear mask after the colours.
    std::vector<uint8_t> Dib(bool icon) const
    {
        std::vector<uint8_t> d;
        const int bits = icon ? 32 : 24;
        // Each row is rounded up to a multiple of four bytes. At width 5 and 24 bits, (120 + 31) /
        // 32 is 4, so the stride is 16 for 15 bytes of colour.
        const uint32_t stride = ((static_cast<uint32_t>(width) * static_cast<uint32_t>(bits) + 31) / 32) * 4;
        // The icon mask has one bit per pixel and the same rounding: both width 16 and width 32
        // take 4 bytes.
        const uint32_t maskStride = ((static_cast<uint32_t>(width) + 31) / 32) * 4;
        // 40 is the size of the BITMAPINFOHEADER that starts here. Its fields follow in their
        // fixed order, so none of these writes may be moved or left out.
        PutDword(d, 40);
        PutDword(d, static_cast<uint32_t>(width));
        PutDword(d, static_cast<uint32_t>(icon ? height * 2 : height));
        PutWord(d, 1);
        PutWord(d, static_cast<uint16_t>(bits));
        // Zero is BI_RGB, uncompressed.
        PutDword(d, 0);
        PutDword(d, stride * static_cast<uint32_t>(height) + (icon ? maskStride * static_cast<uint32_t>(height) : 0));
        // Resolution in both directions and the two palette counts, all left at zero.
        for (int i = 0; i < 4; ++i)
            PutDword(d, 0);
        for (int row = height - 1; row >= 0; --row)
        {
            const size_t start = d.size();
            for (int col = 0; col < width; ++col)
            {
                const Rgb &p = pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)];
                d.push_back(p.b);
                d.push_back(p.g);
                d.push_back(p.r);
                // Full alpha makes each pixel of the icon opaque.
                if (icon)
                    d.push_back(0xFF);
            }
            // Fills the row up to its stride with zeros. It counts from start because the header
            // comes before the rows in the same vector.
            d.resize(start + stride, 0);
        }
        if (icon)
            d.resize(d.size() + maskStride * static_cast<uint32_t>(height), 0);
        return d;
    }
};

// One menu entry between parsing and writing. A popup uses items and has no id; a separator is an
// Item left at its defaults.
struct Item
{
    uint16_t flags = 0;
    uint16_t id = 0;
    std::u16string text;
    std::vector<Item> items; // a popup's
    bool popup = false;
};

// Writes one level of the menu, each popup followed at once by its own children. An ordinary entry
// is flags, id, text; a popup has no id word, and a reader tells the two apart by MF_POPUP.
void Emit(const std::vector<Item> &items, std::vector<uint8_t> &data)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        const Item &item = items[i];
        uint16_t flags = item.flags;
        if (item.popup)
            flags |= MF_POPUP;
        // The last entry of each level carries MF_END, the only sign of where the level stops. An
        // empty level could not be marked, which is why Parse refuses empty menus and Block empty
        // popups.
        if (i + 1 == items.size())
            flags |= MF_END;
        PutWord(data, flags);
        if (!item.popup)
            PutWord(data, item.id);
        for (char16_t unit : item.text)
            PutWord(data, static_cast<uint16_t>(unit));
        PutWord(data, 0);
        if (item.popup)
            Emit(item.items, data);
    }
}

// Reads one source, once: the cursor m_next only moves forward. The block readers expect it on the
// line after the one they were called for and leave it after their END.
class Parser
{
  public:
    // A constructor cannot return an error, so a line that does not tokenize is remembered in
    // m_badLine and reported by Parse.
    explicit Parser(const std::string &source)
    {
        std::istringstream in(source);
        std::string line;
        int number = 0;
        while (std::getline(in, line))
        {
            // Blank lines and comments are counted too, so that error messages give the line as an
            // editor shows it.
            ++number;
            // The \r is included so that an empty line of a file with CRLF endings is seen as
            // blank.
            size_t start = line.find_first_not_of(" \t\r");
            // Comments are known only at the start of a line; a # further on is ordinary data, as
            // in a control's "#101".
            if (start == std::string::npos || line[start] == '#' || line.compare(start, 2, "//") == 0)
                continue;
            std::vector<Token> tokens;
            if (!Tokenize(line, tokens))
            {
                m_badLine = number;
                return;
            }
            // A line of nothing but commas has no tokens. Leaving it out guarantees that tokens[0]
            // exists for each stored line, which the code below uses unchecked.
            if (!tokens.empty())
                m_lines.push_back({number, tokens});
        }
    }

    // Stops at the first error, with its line in error; resources finished before it stay in the
    // list. A source without any resource succeeds and adds nothing.
    bool Parse(std::vector<SbResource> &resources, std::string &error)
    {
        // Lines are counted from 1, so 0 can mean that none was bad.
        if (m_badLine)
            return Fail(m_badLine, "a text without its closing quote", error);
        while (m_next < m_lines.size())
        {
            const Line &line = m_lines[m_next++];
            uint16_t id = 0;
            const std::string kind = line.tokens.size() >= 2 ? line.tokens[1].text : std::string();
            // Bitmaps may be named by a word (in capitals), as picture buttons find theirs.
            std::string word;
            // A name must start with a letter, which keeps it apart from a number: ok_button
            // BITMAP gives the name OK_BUTTON, 101 BITMAP gives "#101".
            if (kind == "BITMAP" && !line.tokens[0].quoted && !line.tokens[0].text.empty() &&
                std::isalpha(static_cast<unsigned char>(line.tokens[0].text[0])))
            {
                for (char c : line.tokens[0].text)
                {
                    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                        return Fail(line.number, "a bitmap's name of letters, digits and _ expected", error);
                    word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
                }
            }
            // With a word name ParseNumber is skipped and id stays 0, which is not used in that
            // case.
            if (line.tokens.size() < 2 || (word.empty() && !ParseNumber(line.tokens[0].text, id)) ||
                (kind != "MENU" && kind != "DIALOG" && kind != "BITMAP" && kind != "ICON"))
                return Fail(line.number, "expected \"<number> MENU\", DIALOG, BITMAP or ICON", error);
            if (kind == "DIALOG")
            {
                if (!Dialog(line, id, resources, error))
                    return false;
                continue;
            }
            if (kind == "BITMAP" || kind == "ICON")
            {
                if (!Picture(line, word.empty() ? "#" + std::to_string(id) : word, kind == "ICON", resources, error))
                    return false;
                continue;
            }
            if (line.tokens.size() != 2)
                return Fail(line.number, "expected \"<number> MENU\"", error);
            std::vector<Item> items;
            if (!Block(items, 0, error))
                return false;
            if (items.empty())
                return Fail(line.number, "a menu without items", error);
            // Types are written as "#" and the Windows type number: 4 is a menu. The same form
            // serves for names given by number.
            SbResource resource{"#4", "#" + std::to_string(id), {}};
            PutWord(resource.data, 0); // version
            PutWord(resource.data, 0); // header size
            Emit(items, resource.data);
            resources.push_back(resource);
        }
        return true;
    }

  private:
    struct Line
    {
        int number;
        std::vector<Token> tokens;
    };

    // Always returns false, so that callers can set the message and leave in one statement.
    bool Fail(int line, const std::string &what, std::string &error)
    {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    // BEGIN, the items, END.
    bool Block(std::vector<Item> &items, int depth, std::string &error)
    {
        // The line reported when BEGIN or END is missing; 0 if the source has already ended.
        const int at = m_next < m_lines.size() ? m_lines[m_next].number : 0;
        // The menu itself has depth 0 and each popup adds one, so nine levels pass. This also
        // bounds the recursion, here and later in Emit.
        if (depth > 8)
            return Fail(at, "menus nested too deep", error);
        if (m_next >= m_lines.size() || m_lines[m_next].tokens[0].text != "BEGIN")
            return Fail(at, "expected BEGIN", error);
        ++m_next;
        for (;;)
        {
            if (m_next >= m_lines.size())
                return Fail(at, "BEGIN without END", error);
            const Line &line = m_lines[m_next++];
            const std::vector<Token> &t = line.tokens;
            // Only the bare word closes the block.
            if (t[0].text == "END" && !t[0].quoted)
                return true;
            Item item;
            if (t[0].text == "POPUP" && t.size() >= 2 && t[1].quoted)
            {
                item.popup = true;
                if (!Utf16(t[1].text, item.text))
                    return Fail(line.number, "a text that is not UTF-8", error);
                // The options stand on the popup's own line and are read first; the nested call
                // then takes the following lines up to its own END and leaves the cursor on the
                // next sibling.
                if (!Options(t, 2, item, line.number, error) || !Block(item.items, depth + 1, error))
                    return false;
                if (item.items.empty())
                    return Fail(line.number, "a popup without items", error);
            }
            else if (t[0].text == "MENUITEM" && t.size() == 2 && t[1].text == "SEPARATOR" && !t[1].quoted)
            {
                // A separator is an item with no id and no text.
            }
            else if (t[0].text == "MENUITEM" && t.size() >= 3 && t[1].quoted)
            {
                if (!Utf16(t[1].text, item.text))
                    return Fail(line.number, "a text that is not UTF-8", error);
                if (!ParseNumber(t[2].text, item.id))
                    return Fail(line.number, "a command id of 0 to 65535 expected", error);
                if (!Options(t, 3, item, line.number, error))
                    return false;
            }
            else
                return Fail(line.number, "expected POPUP, MENUITEM or END", error);
            items.push_back(item);
        }
    }

    // "<number> DIALOG x, y, cx, cy", then STYLE, EXSTYLE, CAPTION, CLASS and FONT lines, then the
    // controls between BEGIN and END: CONTROL "text", id, "class", style, x, y, cx, cy. A text
    // "#<number>" names a picture by number (a bitmap static's).
    bool Dialog(const Line &head, uint16_t id, std::vector<SbResource> &resources, std::string &error)
    {
        const std::vector<Token> &h = head.tokens;
        int16_t place[4] = {};
        if (h.size() != 6 || !Coordinates(h, 2, place))
            return Fail(head.number, "expected \"<number> DIALOG x, y, cx, cy\"", error);
        // A default for dialogs without a STYLE line. Such a line replaces it as a whole, because
        // Flags builds its result from zero.
        uint32_t style = 0x80000000 | 0x00C00000 | 0x00080000; // WS_POPUP | WS_CAPTION | WS_SYSMENU
        uint32_t exStyle = 0;
        std::u16string caption, className, face;
        uint16_t points = 0;
        for (;;)
        {
            if (m_next >= m_lines.size())
                return Fail(head.number, "a dialog without BEGIN", error);
            // Only looked at here. The cursor moves on after the test for BEGIN, which is stepped
            // over behind the loop.
            const Line &line = m_lines[m_next];
            const std::vector<Token> &t = line.tokens;
            const std::string &word = t[0].text;
            if (word == "BEGIN")
                break;
            ++m_next;
            if (word == "STYLE" || word == "EXSTYLE")
            {
                if (!Flags(t, 1, t.size(), word == "STYLE" ? style : exStyle))
                    return Fail(line.number, "a style of known names and numbers joined by | expected", error);
            }
            else if ((word == "CAPTION" || word == "CLASS") && t.size() == 2 && t[1].quoted)
            {
                if (!Utf16(t[1].text, word == "CAPTION" ? caption : className))
                    return Fail(line.number, "a text that is not UTF-8", error);
            }
            else if (word == "FONT" && t.size() == 3 && t[2].quoted && ParseNumber(t[1].text, points))
            {
                if (!Utf16(t[2].text, face))
                    return Fail(line.number, "a text that is not UTF-8", error);
                style |= 0x40; // DS_SETFONT
            }
            else
                return Fail(line.number, "expected STYLE, EXSTYLE, CAPTION, CLASS, FONT or BEGIN", error);
        }
        ++m_next;
        struct Control
        {
            std::u16string text;
            // Chooses which is written: textNumber if set, otherwise text.
            bool ordinalText = false;
            uint16_t textNumber = 0;
            uint16_t id = 0;
            std::u16string className;
            uint32_t style = 0;
            int16_t place[4] = {};
        };
        std::vector<Control> controls;
        for (;;)
        {
            if (m_next >= m_lines.size())
                return Fail(head.number, "BEGIN without END", error);
            const Line &line = m_lines[m_next++];
            const std::vector<Token> &t = line.tokens;
            if (t[0].text == "END" && !t[0].quoted)
                break;
            Control control;
            // CONTROL "text", id, "class", style..., x, y, cx, cy
            if (t[0].text != "CONTROL" || t.size() < 9 || !t[1].quoted || !t[3].quoted)
                return Fail(line.number, "expected CONTROL \"text\", id, \"class\", style, x, y, cx, cy", error);
            // "#101" becomes the number 101. A single "#", or one followed by anything but a
            // 16-bit number, stays an ordinary text.
            if (t[1].text.size() > 1 && t[1].text[0] == '#' && ParseNumber(t[1].text.substr(1), control.textNumber))
                control.ordinalText = true;
            else if (!Utf16(t[1].text, control.text) || !Utf16(t[3].text, control.className))
                return Fail(line.number, "a text that is not UTF-8", error);
            // The chain above ends early for a numbered text, so the class name still has to be
            // converted.
            if (control.ordinalText && !Utf16(t[3].text, control.className))
                return Fail(line.number, "a text that is not UTF-8", error);
            if (!Id(t[2].text, control.id))
                return Fail(line.number, "a control id of 0 to 65535 (or IDOK, IDCANCEL) expected", error);
            // Blanks around | may spread the style over several tokens. It is therefore everything
            // from the fifth token up to the last four, which are the coordinates; the minimum of
            // nine tokens leaves at least one.
            if (!Flags(t, 4, t.size() - 4, control.style))
                return Fail(line.number, "a style of known names and numbers joined by | expected", error);
            if (!Coordinates(t, t.size() - 4, control.place))
                return Fail(line.number, "coordinates of -32768 to 32767 expected", error);
            controls.push_back(control);
        }
        // The template stores the count in 16 bits.
        if (controls.size() > 0xFFFF)
            return Fail(head.number, "too many controls", error);
        SbResource resource{"#5", "#" + std::to_string(id), {}};
        std::vector<uint8_t> &d = resource.data;
        // From here on the order is that of a DLGTEMPLATE: styles, count, place, menu, class,
        // title, then the font. A reader finds each part only by passing the one before it.
        PutDword(d, style);
        PutDword(d, exStyle);
        PutWord(d, static_cast<uint16_t>(controls.size()));
        for (int16_t v : place)
            PutWord(d, static_cast<uint16_t>(v));
        PutWord(d, 0); // no menu
        // Left empty, this is a single zero word, which selects the standard dialog class.
        PutText(d, className);
        PutText(d, caption);
        // The size and face are present exactly when DS_SETFONT is set. Writing them under any
        // other condition would shift all controls for the reader.
        if (style & 0x40)
        {
            PutWord(d, points);
            PutText(d, face);
        }
        for (const Control &control : controls)
        {
            // Each control must start on a four-byte boundary. The data is made of words, so this
            // adds two bytes or none: 46 becomes 48.
            while (d.size() % 4)
                d.push_back(0);
            // Both bits are added whatever the source says, so a control cannot be described as
            // hidden.
            PutDword(d, control.style | 0x40000000 | 0x10000000); // WS_CHILD | WS_VISIBLE
            PutDword(d, 0);
            for (int16_t v : control.place)
                PutWord(d, static_cast<uint16_t>(v));
            PutWord(d, control.id);
            PutText(d, control.className);
            if (control.ordinalText)
            {
                // 0xFFFF in place of a text announces that a resource number follows, with no
                // closing zero.
                PutWord(d, 0xFFFF);
                PutWord(d, control.textNumber);
            }
            else
                PutText(d, control.text);
            PutWord(d, 0); // no creation data
        }
        resources.push_back(resource);
        return true;
    }

    // "<number> BITMAP" or "<number> ICON", then between BEGIN and END: SIZE width, height (an
    // icon may hold several SIZE lines, one picture each), FILL r, g, b, BORDER width, r, g, b,
    // RECT x, y, cx, cy, r, g, b, TEXT "caption", x, y, scale, r, g, b (capitals, digits and a
    // few signs in a 3 by 5 face).
    bool Picture(const Line &head, const std::string &name, bool icon, std::vector<SbResource> &resources,
                 std::string &error)
    {
        if (head.tokens.size() != 2)
            return Fail(head.number, icon ? "expected \"<number> ICON\"" : "expected \"<number> BITMAP\"", error);
        if (m_next >= m_lines.size() || m_lines[m_next].tokens[0].text != "BEGIN")
            return Fail(head.number, "expected BEGIN", error);
        ++m_next;
        // One canvas for each SIZE line, in source order.
        std::vector<Canvas> pictures;
        for (;;)
        {
            if (m_next >= m_lines.size())
                return Fail(head.number, "BEGIN without END", error);
            const Line &line = m_lines[m_next++];
            const std::vector<Token> &t = line.tokens;
            const std::string &word = t[0].text;
            if (word == "END" && !t[0].quoted)
                break;
            std::vector<int> n;
            // The caption of TEXT is the second token and is passed over here; whether it is there
            // and quoted is tested further down.
            size_t from = word == "TEXT" ? 2 : 1;
            for (size_t i = from; i < t.size(); ++i)
            {
                uint16_t value = 0;
                // Numbers have no sign, so drawing can start only at or inside the top left
                // corner; what runs beyond the other edges is cut off by Fill.
                if (t[i].quoted || !ParseNumber(t[i].text, value))
                    return Fail(line.number, "numbers expected after " + word, error);
                n.push_back(value);
            }
            // A second SIZE in a bitmap does not match here and ends in the error at the foot of
            // the loop.
            if (word == "SIZE" && n.size() == 2 && n[0] > 0 && n[1] > 0 && n[0] <= 1024 && n[1] <= 1024 &&
                (icon || pictures.empty()))
            {
                pictures.emplace_back(n[0], n[1]);
                continue;
            }
            if (pictures.empty())
                return Fail(line.number, "SIZE width, height (1 to 1024) expected first", error);
            // Drawing goes to the picture of the latest SIZE line. The reference is fetched anew
            // for each line because emplace_back may move the canvases.
            Canvas &canvas = pictures.back();
            // Each branch tests the count of n before calling this, so at + 2 stays inside. Only
            // the low byte of a number counts: 300 gives 44.
            const auto colour = [&n](size_t at) {
                return Rgb{uint8_t(n[at] & 0xFF), uint8_t(n[at + 1] & 0xFF), uint8_t(n[at + 2] & 0xFF)};
            };
            if (word == "FILL" && n.size() == 3)
                canvas.Fill(0, 0, canvas.width, canvas.height, colour(0));
            else if (word == "BORDER" && n.size() == 4)
            {
                // Four overlapping bars. A width larger than the picture simply fills it, since
                // Fill cuts each bar to the canvas.
                const int w = n[0];
                canvas.Fill(0, 0, canvas.width, w, colour(1));
                canvas.Fill(0, canvas.height - w, canvas.width, w, colour(1));
                canvas.Fill(0, 0, w, canvas.height, colour(1));
                canvas.Fill(canvas.width - w, 0, w, canvas.height, colour(1));
            }
            else if (word == "RECT" && n.size() == 7)
                canvas.Fill(n[0], n[1], n[2], n[3], colour(4));
            else if (word == "TEXT" && t.size() >= 2 && t[1].quoted && n.size() == 6 && n[2] > 0)
                canvas.Text(t[1].text, n[0], n[1], n[2], colour(3));
            else
                return Fail(line.number, "expected SIZE, FILL, BORDER, RECT, TEXT or END with their numbers", error);
        }
        if (pictures.empty())
            return Fail(head.number, "a picture without SIZE", error);
        if (!icon)
        {
            resources.push_back(SbResource{"#2", name, pictures[0].Dib(false)});
            return true;
        }
        // An icon becomes a group (type 14) that lists its pictures, and one resource of type 3
        // per picture. The group starts with a zero word, 1 for icons and the count.
        SbResource group{"#14", name, {}};
        PutWord(group.data, 0);
        PutWord(group.data, 1);
        PutWord(group.data, static_cast<uint16_t>(pictures.size()));
        for (const Canvas &picture : pictures)
        {
            // Counted over the whole source and not per icon, so that pictures of different icons
            // do not get the same number.
            const uint16_t imageId = ++m_lastIcon;
            SbResource image{"#3", "#" + std::to_string(imageId), picture.Dib(true)};
            // The entry has one byte for each side. 256 does not fit and is written as 0, which
            // the icon format reads as 256.
            group.data.push_back(static_cast<uint8_t>(picture.width >= 256 ? 0 : picture.width));
            group.data.push_back(static_cast<uint8_t>(picture.height >= 256 ? 0 : picture.height));
            group.data.push_back(0);
            group.data.push_back(0);
            PutWord(group.data, 1);
            PutWord(group.data, 32);
            // Needs the finished DIB, mask included, so the image is built before its entry in the
            // group.
            PutDword(group.data, static_cast<uint32_t>(image.data.size()));
            PutWord(group.data, imageId);
            resources.push_back(image);
        }
        resources.push_back(group);
        return true;
    }

    // Reads four tokens starting at from. ParseNumber knows no sign, so a minus is taken off first
    // and put back after: "-12" is read as 12 and stored as -12. On failure out may be partly
    // filled.
    bool Coordinates(const std::vector<Token> &t, size_t from, int16_t out[4])
    {
        if (from + 4 > t.size())
            return false;
        for (size_t i = 0; i < 4; ++i)
        {
            std::string text = t[from + i].text;
            const bool negative = !text.empty() && text[0] == '-';
            uint16_t value = 0;
            if (t[from + i].quoted || !ParseNumber(negative ? text.substr(1) : text, value) || value > 32767)
                return false;
            out[i] = static_cast<int16_t>(negative ? -static_cast<int>(value) : value);
        }
        return true;
    }

    static bool Id(const std::string &text, uint16_t &id)
    {
        if (text == "IDOK")
            return id = 1, true;
        if (text == "IDCANCEL")
            return id = 2, true;
        // Both spell the id of controls that need none: 0xFFFF is -1 in 16 bits.
        if (text == "IDC_STATIC" || text == "-1")
            return id = 0xFFFF, true;
        return ParseNumber(text, id);
    }

    // Names and numbers joined by '|', in words from..to.
    static bool Flags(const std::vector<Token> &t, size_t from, size_t to, uint32_t &out)
    {
        // The tokens are joined without blanks, so "A | B" and "A|B" read alike. Two names with no
        // bar between them run together into one unknown name and fail.
        std::string joined;
        for (size_t i = from; i < to; ++i)
        {
            if (t[i].quoted)
                return false;
            joined += t[i].text;
        }
        if (joined.empty())
            return false;
        // Any earlier value is dropped here, so after a failure further down out does not hold the
        // old one.
        out = 0;
        size_t start = 0;
        // The <= matters for a bar at the end: it gives one more, empty part, which FlagValue
        // refuses. With < the stray bar would pass.
        while (start <= joined.size())
        {
            const size_t bar = joined.find('|', start);
            const std::string part = joined.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            uint32_t value = 0;
            if (!FlagValue(part, value))
                return false;
            out |= value;
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        return true;
    }

    // Tries the known names, then hex, then decimal. Some names share a value because the low bits
    // mean different things for each control class; names with the value 0 are accepted and add
    // nothing.
    static bool FlagValue(const std::string &name, uint32_t &value)
    {
        static const std::pair<const char *, uint32_t> kNames[] = {{"WS_POPUP", 0x80000000},
                                                                   {"WS_CHILD", 0x40000000},
                                                                   {"WS_VISIBLE", 0x10000000},
                                                                   {"WS_DISABLED", 0x08000000},
                                                                   {"WS_CAPTION", 0x00C00000},
                                                                   {"WS_BORDER", 0x00800000},
                                                                   {"WS_SYSMENU", 0x00080000},
                                                                   {"WS_THICKFRAME", 0x00040000},
                                                                   {"WS_MINIMIZEBOX", 0x00020000},
                                                                   {"WS_GROUP", 0x00020000},
                                                                   {"WS_TABSTOP", 0x00010000},
                                                                   {"DS_SETFONT", 0x40},
                                                                   {"DS_MODALFRAME", 0x80},
                                                                   {"DS_CENTER", 0x0800},
                                                                   {"BS_PUSHBUTTON", 0},
                                                                   {"BS_DEFPUSHBUTTON", 1},
                                                                   {"BS_CHECKBOX", 2},
                                                                   {"BS_AUTOCHECKBOX", 3},
                                                                   {"BS_RADIOBUTTON", 4},
                                                                   {"BS_AUTORADIOBUTTON", 9},
                                                                   {"BS_GROUPBOX", 7},
                                                                   {"BS_OWNERDRAW", 0x0B},
                                                                   {"BS_BITMAP", 0x80},
                                                                   {"SS_LEFT", 0},
                                                                   {"SS_CENTER", 1},
                                                                   {"SS_RIGHT", 2},
                                                                   {"SS_BITMAP", 0x0E},
                                                                   {"SS_NOTIFY", 0x100},
                                                                   {"CBS_DROPDOWNLIST", 3},
                                                                   {"TBS_HORZ", 0},
                                                                   {"TBS_VERT", 2},
                                                                   {"PBS_SMOOTH", 1}};
        for (const auto &entry : kNames)
            if (name == entry.first)
                return value = entry.second, true;
        // Ten characters are 0x and eight digits, so the shifting below cannot lose bits. Values
        // above 65535 have to be given in hex, since ParseNumber ends there.
        if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X') && name.size() <= 10)
        {
            value = 0;
            for (size_t i = 2; i < name.size(); ++i)
            {
                const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
                if (!std::isxdigit(static_cast<unsigned char>(c)))
                    return false;
                // Each digit moves the earlier ones up by four bits: 0x1F gives 1, then 1 << 4 |
                // 15, which is 31.
                value = value << 4 |
                        static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
            }
            return true;
        }
        uint16_t number = 0;
        if (!ParseNumber(name, number))
            return false;
        value = number;
        return true;
    }

    // Options may be combined in any order, and repeating one changes nothing because the bits are
    // only set.
    bool Options(const std::vector<Token> &t, size_t from, Item &item, int line, std::string &error)
    {
        for (size_t i = from; i < t.size(); ++i)
        {
            if (t[i].text == "GRAYED")
                item.flags |= MF_GRAYED;
            else if (t[i].text == "INACTIVE")
                item.flags |= MF_DISABLED;
            else if (t[i].text == "CHECKED")
                item.flags |= MF_CHECKED;
            else
                return Fail(line, "unknown option \"" + t[i].text + "\"", error);
        }
        return true;
    }

    // Not changed after the constructor, so the references to lines and tokens held during parsing
    // stay valid.
    std::vector<Line> m_lines;
    // Index of the next unread line, shared by Parse and all the block readers.
    size_t m_next = 0;
    int m_badLine = 0;
    // Last number given to an icon picture; raised before use, so the first is 1.
    uint16_t m_lastIcon = 0;
};
} // namespace

// Each call has a Parser of its own, so picture numbers for icons start at 1 again.
bool SbParseResources(const std::string &source, std::vector<SbResource> &resources, std::string &error)
{
    return Parser(source).Parse(resources, error);
}

// Writes each resource to folder/type/name, for instance out/#4/#101 for menu 101. It stops at the
// first failure and leaves the files written so far in place.
bool SbWriteResources(const std::vector<SbResource> &resources, const std::string &folder, std::string &error)
{
    for (const SbResource &resource : resources)
    {
        const std::filesystem::path dir = std::filesystem::path(folder) / resource.type;
        // With the error code passed in, a failure is reported through it instead of thrown. A
        // folder that is already there is no error.
        std::error_code code;
        std::filesystem::create_directories(dir, code);
        if (code)
        {
            error = dir.string() + ": " + code.message();
            return false;
        }
        // Replaces an existing file, so of two resources with the same type and name the later one
        // remains. If opening fails the stream stays in its failed state, and the test after the
        // write reports that as well.
        std::ofstream out(dir / resource.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(resource.data.data()),
                  static_cast<std::streamsize>(resource.data.size()));
        if (!out)
        {
            error = (dir / resource.name).string() + ": cannot be written";
            return false;
        }
    }
    return true;
}
