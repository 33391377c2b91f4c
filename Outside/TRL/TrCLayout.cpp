/*
 * Turns tagged text into positioned runs in two passes. First Parser::Run walks the bytes and
 * appends a Glyph for each character or line break, carrying the style, link, alignment and
 * measured size in effect there; tags change that state or add breaks. TrCLayout::Parse then cuts
 * the glyph list into Lines, trims and adds them up, places them in the rectangle and merges
 * neighbouring glyphs of one style and link into runs. Styles go straight into the layout's own
 * list and links are moved over after the parse, so the indices in the runs fit both. Move and
 * HitLink work on the finished runs.
 */
#include "TrCLayout.h"

#include "KoLogger3.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
// Blanks are kept apart from characters because lines wrap at them and they are trimmed from line
// ends.
enum GlyphKind : uint8_t
{
    GLYPH_CHAR,
    GLYPH_BLANK,
    GLYPH_BREAK, // ends the line; its height is the font's in effect, for an empty line
};

// One character or break of the text. offset and count name its bytes in the caller's text, from
// which the runs are copied; a break keeps count 0 and width 0.
struct Glyph
{
    uint32_t offset = 0;
    uint8_t count = 0;
    GlyphKind kind = GLYPH_CHAR;
    int style = 0;
    int link = -1;
    int align = 0;
    int width = 0;
    int height = 0;
};

// TAG_COUNT sizes Parser::m_Ignored, so it has to stay last.
enum TagKind
{
    TAG_FONT,
    TAG_BOLD,
    TAG_ITALIC,
    TAG_UNDERLINE,
    TAG_LINK,
    TAG_CENTER,
    TAG_RIGHT,
    TAG_COUNT
};

// The state in force before a tag was opened, put back by Close. Each entry holds the whole state,
// so closing an outer tag also undoes whatever was left open inside it.
struct OpenTag
{
    TagKind kind;
    TrStyle style;
    int link;
    int align;
};

// What went wrong in one parse, each logged once.
enum Problem
{
    PROBLEM_TOO_LONG,
    PROBLEM_LONG_VALUE,
    PROBLEM_BAD_COLOUR,
    PROBLEM_BAD_SIZE,
    PROBLEM_TOO_DEEP,
    PROBLEM_UNKNOWN_TAG,
    PROBLEM_STRAY_CLOSE,
    PROBLEM_COUNT
};

// Indexed by Problem, so the texts have to keep the enum's order. A new problem added without a
// text would leave a null pointer at the end of the table.
const char *const PROBLEM_TEXT[PROBLEM_COUNT] = {
    "TRL: text longer than 65536 bytes, laid out up to that length\n",
    "TRL: attribute value longer than 63 bytes, cut\n",
    "TRL: font colour is not six hexadecimal digits, ignored\n",
    "TRL: font size out of range, ignored\n",
    "TRL: tags nested deeper than 32 levels, the deeper ones ignored\n",
    "TRL: unknown tag skipped\n",
    "TRL: closing tag without its opening tag skipped\n",
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// ASCII letters only, whatever the locale; bytes from 0x80 up are never letters, whether char is
// signed or not.
bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Only s is lowered, so name has to be given in lower case.
bool SameName(const char *s, size_t n, const char *name)
{
    if (std::strlen(name) != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(s[i]) != name[i])
            return false;
    return true;
}

bool IsLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

// The range begins above '<', '>', '/' and the quotes, so a search for those bytes cannot stop on
// the second half of a two-byte character.
bool IsTrailByte(unsigned char c)
{
    return c >= 0x41 && c <= 0xFE;
}

// Value of a hexadecimal digit in either case, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Holds the state of one pass over the text. It refers to the caller's text, fonts and style list
// without copying them, so these have to outlive it. A second Run would append to the same glyphs.
class Parser
{
  public:
    Parser(const char *text, size_t length, const TrStyle &defaults, int align, TrIFontSource &fonts,
           std::vector<TrStyle> &styles)
        : m_Text(text), m_Length(length), m_Fonts(fonts), m_Styles(styles), m_Style(defaults), m_Align(align)
    {
    }

    void Run();
    void Log() const;

    std::vector<Glyph> glyphs;
    std::vector<std::string> links;
    bool problems[PROBLEM_COUNT] = {};

  private:
    struct Attribute
    {
        std::string name, value;
    };

    int StyleIndex();
    void AddGlyph(size_t offset, int count, GlyphKind kind);
    void AddBreak();
    void BreakIfLineOpen();
    bool LineOpen() const;
    // Reads the tag at m_Text[at] == '<'; false when it is no complete tag.
    bool Tag(size_t at, size_t &end);
    std::vector<Attribute> Attributes(const char *s, size_t n);
    void Open(TagKind kind, const std::vector<Attribute> &attributes);
    void Close(TagKind kind);

    const char *m_Text;
    size_t m_Length;
    TrIFontSource &m_Fonts;
    std::vector<TrStyle> &m_Styles;
    // Finds a style already in m_Styles, so equal styles share one index and adjoining text of
    // equal look can merge into one run.
    std::map<std::string, int> m_StyleIndex;
    TrStyle m_Style;
    int m_StyleNow = -1; // index of m_Style, -1 when it changed
    int m_Link = -1;
    int m_Align;
    std::vector<OpenTag> m_Open;
    // Per kind, how many opening tags beyond the nesting limit still await their closing tag.
    int m_Ignored[TAG_COUNT] = {};
};

// Looks the current style up by a text key and appends it to m_Styles when it is new. The result
// is cached in m_StyleNow, so whoever changes m_Style has to set that to -1.
int Parser::StyleIndex()
{
    if (m_StyleNow >= 0)
        return m_StyleNow;
    // The zero bytes keep the fields apart: without them face "A1" at size 2 and face "A" at size
    // 12 would give the same key. The three flags need none, being one character each at the end.
    const std::string key = m_Style.font.face + '\0' + std::to_string(m_Style.font.size) + '\0' +
                            std::to_string(m_Style.colour) + char('0' + m_Style.font.bold) +
                            char('0' + m_Style.italic) + char('0' + m_Style.underline);
    auto found = m_StyleIndex.find(key);
    if (found == m_StyleIndex.end())
    {
        found = m_StyleIndex.emplace(key, int(m_Styles.size())).first;
        m_Styles.push_back(m_Style);
    }
    m_StyleNow = found->second;
    return m_StyleNow;
}

// Measures the character at once with the font in effect, so the line pass needs no font calls.
// Negative sizes from the font source count as 0.
void Parser::AddGlyph(size_t offset, int count, GlyphKind kind)
{
    Glyph glyph;
    glyph.offset = uint32_t(offset);
    glyph.count = uint8_t(count);
    glyph.kind = kind;
    glyph.style = StyleIndex();
    glyph.link = m_Link;
    glyph.align = m_Align;
    glyph.width = std::max(0, m_Fonts.CharWidth(m_Style.font, m_Text + offset, count));
    glyph.height = std::max(0, m_Fonts.LineHeight(m_Style.font));
    glyphs.push_back(glyph);
}

void Parser::AddBreak()
{
    Glyph glyph;
    glyph.kind = GLYPH_BREAK;
    glyph.style = StyleIndex();
    glyph.align = m_Align;
    glyph.height = std::max(0, m_Fonts.LineHeight(m_Style.font));
    glyphs.push_back(glyph);
}

// False at the start of the text and just after a break, which keeps a center or right tag there
// from adding an empty line.
bool Parser::LineOpen() const
{
    return !glyphs.empty() && glyphs.back().kind != GLYPH_BREAK;
}

void Parser::BreakIfLineOpen()
{
    if (LineOpen())
        AddBreak();
}

// Splits the inside of a tag into names and values. Each pass consumes a name, an '=' or the last
// spaces, so the loop ends on malformed input as well. A name without '=' gets an empty value, and
// a value without a name is dropped.
std::vector<Parser::Attribute> Parser::Attributes(const char *s, size_t n)
{
    std::vector<Attribute> attributes;
    size_t i = 0;
    while (i < n)
    {
        while (i < n && IsSpace(s[i]))
            ++i;
        const size_t nameBegin = i;
        while (i < n && !IsSpace(s[i]) && s[i] != '=')
            ++i;
        Attribute attribute;
        for (size_t k = nameBegin; k < i; ++k)
            attribute.name += Lower(s[k]);
        while (i < n && IsSpace(s[i]))
            ++i;
        if (i < n && s[i] == '=')
        {
            ++i;
            while (i < n && IsSpace(s[i]))
                ++i;
            size_t valueBegin = i, valueEnd;
            if (i < n && (s[i] == '"' || s[i] == '\''))
            {
                // A quote left open takes the rest of the tag as its value.
                const char quote = s[i++];
                valueBegin = i;
                while (i < n && s[i] != quote)
                    ++i;
                valueEnd = i;
                if (i < n)
                    ++i;
            }
            else
            {
                while (i < n && !IsSpace(s[i]))
                    ++i;
                valueEnd = i;
            }
            if (valueEnd - valueBegin > TR_MAX_VALUE)
            {
                problems[PROBLEM_LONG_VALUE] = true;
                valueEnd = valueBegin + TR_MAX_VALUE;
            }
            attribute.value.assign(s + valueBegin, valueEnd - valueBegin);
        }
        if (!attribute.name.empty())
            attributes.push_back(std::move(attribute));
    }
    return attributes;
}

// Saves the current state, then changes it for the given tag. Attributes matter to font and link
// tags only, and names not known there are passed over.
void Parser::Open(TagKind kind, const std::vector<Attribute> &attributes)
{
    if (int(m_Open.size()) >= TR_MAX_NESTING)
    {
        problems[PROBLEM_TOO_DEEP] = true;
        // Counted so that the matching closing tag is swallowed too and does not close an outer
        // tag of the same kind. With 33 nested bold tags the first closing tag uses up the count
        // and the second closes the 32nd.
        ++m_Ignored[kind];
        return;
    }
    m_Open.push_back({kind, m_Style, m_Link, m_Align});
    m_StyleNow = -1;
    switch (kind)
    {
    case TAG_FONT:
        for (const Attribute &attribute : attributes)
        {
            const std::string &value = attribute.value;
            if (attribute.name == "color")
            {
                uint32_t rgb = 0;
                bool good = value.size() == 6;
                for (size_t k = 0; good && k < 6; ++k)
                {
                    const int digit = HexDigit(value[k]);
                    good = digit >= 0;
                    rgb = rgb << 4 | uint32_t(digit < 0 ? 0 : digit);
                }
                // Only the low 24 bits change, so the alpha in effect stays: FF8000 over
                // 0x80FFFFFF gives 0x80FF8000.
                if (good)
                    m_Style.colour = (m_Style.colour & 0xFF000000u) | rgb;
                else
                    problems[PROBLEM_BAD_COLOUR] = true;
            }
            else if (attribute.name == "size")
            {
                int size = 0;
                // At most three characters are read, so the number cannot overflow before the
                // range test.
                bool good = !value.empty() && value.size() <= 3;
                for (size_t k = 0; good && k < value.size(); ++k)
                {
                    good = value[k] >= '0' && value[k] <= '9';
                    size = size * 10 + (value[k] - '0');
                }
                if (good && size >= TR_MIN_SIZE && size <= TR_MAX_SIZE)
                    m_Style.font.size = size;
                else
                    problems[PROBLEM_BAD_SIZE] = true;
            }
            else if (attribute.name == "face" && !value.empty())
                m_Style.font.face = value;
        }
        break;
    case TAG_BOLD:
        m_Style.font.bold = true;
        break;
    case TAG_ITALIC:
        m_Style.italic = true;
        break;
    case TAG_UNDERLINE:
        m_Style.underline = true;
        break;
    case TAG_LINK:
        // A link tag without href ends the outer link for its own text. With href given twice the
        // last one counts.
        m_Link = -1;
        for (const Attribute &attribute : attributes)
            if (attribute.name == "href")
            {
                m_Link = int(links.size());
                links.push_back(attribute.value);
            }
        break;
    case TAG_CENTER:
    case TAG_RIGHT:
        // The break comes before the new alignment because a line takes the alignment of its first
        // glyph, so the tag's text has to start a line of its own.
        BreakIfLineOpen();
        m_Align = kind == TAG_CENTER ? TRALIGN_CENTER : TRALIGN_RIGHT;
        break;
    case TAG_COUNT:
        break;
    }
}

void Parser::Close(TagKind kind)
{
    if (m_Ignored[kind] > 0)
    {
        --m_Ignored[kind];
        return;
    }
    // Searched from the innermost tag outwards, as m_Open grows at its end.
    auto open = std::find_if(m_Open.rbegin(), m_Open.rend(), [kind](const OpenTag &tag) { return tag.kind == kind; });
    if (open == m_Open.rend())
    {
        problems[PROBLEM_STRAY_CLOSE] = true;
        return;
    }
    // Tags opened inside it and left open end with it.
    const OpenTag saved = *open;
    // open.base() points one past the found tag, hence std::prev. The copy in saved is taken first
    // because erasing destroys the entry.
    m_Open.erase(std::prev(open.base()), m_Open.end());
    if (kind == TAG_CENTER || kind == TAG_RIGHT)
        BreakIfLineOpen();
    m_Style = saved.style;
    m_Link = saved.link;
    m_Align = saved.align;
    m_StyleNow = -1;
}

// Recognises a tag, applies it and sets end to the byte after its '>'. When it returns false
// nothing has changed, and Run treats the '<' as text.
bool Parser::Tag(size_t at, size_t &end)
{
    size_t i = at + 1;
    const bool closing = i < m_Length && m_Text[i] == '/';
    if (closing)
        ++i;
    if (i >= m_Length || !IsAlpha(m_Text[i]))
        return false;
    const size_t nameBegin = i;
    while (i < m_Length && (IsAlpha(m_Text[i]) || (m_Text[i] >= '0' && m_Text[i] <= '9')))
        ++i;
    const size_t nameLength = i - nameBegin;
    // Quotes are not considered here, so a '>' inside a quoted value ends the tag as well. A
    // second '<' before any '>' makes the first one text.
    size_t close = i;
    while (close < m_Length && m_Text[close] != '>' && m_Text[close] != '<')
        ++close;
    if (close >= m_Length || m_Text[close] != '>')
        return false;
    if (i < close && !IsSpace(m_Text[i]) && m_Text[i] != '/')
        return false; // "<font:x>" and the like: not a tag name
    end = close + 1;

    const char *name = m_Text + nameBegin;
    static const struct
    {
        const char *name;
        TagKind kind;
    } KINDS[] = {{"font", TAG_FONT}, {"b", TAG_BOLD},        {"i", TAG_ITALIC},   {"u", TAG_UNDERLINE},
                 {"a", TAG_LINK},    {"center", TAG_CENTER}, {"right", TAG_RIGHT}};
    if (SameName(name, nameLength, "br"))
    {
        // A closing br is skipped without a break.
        if (!closing)
            AddBreak();
        return true;
    }
    for (const auto &known : KINDS)
        if (SameName(name, nameLength, known.name))
        {
            if (closing)
                Close(known.kind);
            else
                Open(known.kind, Attributes(m_Text + i, close - i));
            return true;
        }
    problems[PROBLEM_UNKNOWN_TAG] = true;
    return true;
}

// The tag test comes first, and a '<' that fails it falls through to the character branch.
// Carriage returns and other control characters give no glyph, so a CR LF pair makes one break.
void Parser::Run()
{
    size_t i = 0;
    while (i < m_Length)
    {
        const unsigned char c = static_cast<unsigned char>(m_Text[i]);
        size_t end = 0;
        if (c == '<' && Tag(i, end))
        {
            i = end;
            continue;
        }
        if (c == '\n')
            AddBreak();
        else if (c == ' ' || c == '\t')
            AddGlyph(i, 1, GLYPH_BLANK);
        else if (IsLeadByte(c) && i + 1 < m_Length && IsTrailByte(static_cast<unsigned char>(m_Text[i + 1])))
        {
            // A lead byte at the end of the text or without a valid trail byte does not come here
            // and becomes a one-byte glyph below.
            AddGlyph(i, 2, GLYPH_CHAR);
            ++i;
        }
        else if (c >= 0x20 && c != 0x7F)
            AddGlyph(i, 1, GLYPH_CHAR);
        ++i;
    }
}

void Parser::Log() const
{
    for (int p = 0; p < PROBLEM_COUNT; ++p)
        if (problems[p])
            g_Log.Print("%s", PROBLEM_TEXT[p]);
}

// Glyphs [begin, end) of one display line; a break that ends it is not included.
struct Line
{
    size_t begin = 0, end = 0; // glyphs
    int width = 0, height = 0, align = 0;
};
} // namespace

void TrCLayout::Clear()
{
    m_Runs.clear();
    m_Styles.clear();
    m_Links.clear();
    m_Width = m_Height = m_Left = m_Top = m_LineCount = 0;
}

// Drops the former layout first, so a null text leaves an empty one. Line sizes have to be final
// before placing starts, because the alignments need the total width and height.
void TrCLayout::Parse(const char *text, size_t length, const TrStyle &defaults, int align, int vertAlign,
                      const RECT &area, TrIFontSource &fonts)
{
    Clear();
    // A control placed by page data may lie anywhere in 32 bits; its rectangle is kept within
    // +-2^24, where the text's own extent (at most 64 KiB of 128-pixel characters) adds up without
    // overflow. Text placed that far off the screen shows nothing either way.
    static constexpr LONG REACH = LONG(1) << 24;
    const auto within = [](LONG value) { return std::clamp(value, -REACH, REACH); };
    const RECT rect = {within(area.left), within(area.top), within(area.right), within(area.bottom)};
    if (!text)
        return;
    bool tooLong = false;
    // The search covers one byte more than the limit: a text of exactly 65536 bytes followed by
    // its zero byte is complete, while 65537 bytes without one are cut and reported.
    if (const void *zero = std::memchr(text, 0, std::min(length, TR_MAX_TEXT + 1)))
        length = size_t(static_cast<const char *>(zero) - text);
    else if (length > TR_MAX_TEXT)
    {
        length = TR_MAX_TEXT;
        tooLong = true;
    }

    // Values other than centre and right count as left, TRALIGN_LEFT2 included.
    const int lineAlign = (align == TRALIGN_CENTER || align == TRALIGN_RIGHT) ? align : TRALIGN_LEFT;
    Parser parser(text, length, defaults, lineAlign, fonts, m_Styles);
    parser.problems[PROBLEM_TOO_LONG] = tooLong;
    parser.Run();
    parser.Log();
    m_Links = std::move(parser.links);
    const std::vector<Glyph> &glyphs = parser.glyphs;

    // Lines: greedy, wrapping at the last blank, else between characters.
    const int maxWidth = rect.right - rect.left;
    // Without a positive width lines end only at breaks.
    const bool wrap = maxWidth > 0;
    std::vector<Line> lines;
    size_t begin = 0;
    // Closes the glyphs [from, to) as a line, as wide as their sum and as high as the highest. An
    // empty line takes breakHeight instead.
    auto finish = [&](size_t from, size_t to, int breakHeight) {
        Line line;
        line.begin = from;
        line.end = to;
        for (size_t k = from; k < to; ++k)
        {
            line.width += glyphs[k].width;
            line.height = std::max(line.height, glyphs[k].height);
        }
        line.align = from < to ? glyphs[from].align : lineAlign;
        if (from == to)
            line.height = breakHeight;
        lines.push_back(line);
    };
    auto skipBlanks = [&](size_t from) {
        while (from < glyphs.size() && glyphs[from].kind == GLYPH_BLANK)
            ++from;
        return from;
    };
    // x is the width of the current line before glyph k. With an area 50 wide and every glyph of
    // "ab cd ef" 10 wide, the second blank runs past the edge without wrapping, the e would reach
    // 70, and the lines become "ab cd" and "ef".
    int x = 0;
    size_t lastBlank = SIZE_MAX;
    for (size_t k = 0; k < glyphs.size(); ++k)
    {
        const Glyph &glyph = glyphs[k];
        if (glyph.kind == GLYPH_BREAK)
        {
            finish(begin, k, glyph.height);
            begin = k + 1;
            x = 0;
            lastBlank = SIZE_MAX;
            continue;
        }
        // Blanks hang in the margin; a character that does not fit ends the line.
        while (wrap && k > begin && x + glyph.width > maxWidth && glyph.kind != GLYPH_BLANK)
        {
            // The test k > begin above lets a character wider than the area stand alone on its
            // line, so the loop ends. A blank that begins the line is no place to cut, as that
            // would give an empty line.
            if (lastBlank != SIZE_MAX && lastBlank > begin)
            {
                finish(begin, lastBlank, 0);
                // This stops at k at the latest, since glyph k is no blank.
                begin = skipBlanks(lastBlank);
            }
            else
            {
                finish(begin, k, 0);
                begin = k;
            }
            lastBlank = SIZE_MAX;
            x = 0;
            // The part carried over can still be too wide, hence the loop. In an area of 35, a
            // letter of 2, a blank of 3 and three letters of 10 fill the line; a fourth cuts at
            // the blank, finds 30 + 10 still too wide, and cuts again before itself.
            for (size_t m = begin; m < k; ++m)
                x += glyphs[m].width;
        }
        if (glyph.kind == GLYPH_BLANK)
        {
            if (k == begin && !lines.empty() && glyphs[k - 1].kind != GLYPH_BREAK)
            {
                begin = k + 1; // a wrapped line does not start with blanks
                continue;
            }
            // Of several blanks in a row the last is kept; the earlier ones stay at the end of the
            // line and are trimmed below.
            lastBlank = k;
        }
        x += glyph.width;
    }
    // A text that ends with a break gets no empty line after it.
    if (begin < glyphs.size())
        finish(begin, glyphs.size(), 0);

    // Blanks at the end of a wrapped or last line take no room.
    for (Line &line : lines)
        while (line.end > line.begin && glyphs[line.end - 1].kind == GLYPH_BLANK)
            line.width -= glyphs[--line.end].width;

    // The trimming covers lines ended by a break too and leaves the height alone, so a line of
    // blanks keeps its height but gives no run.
    m_LineCount = int(lines.size());
    for (const Line &line : lines)
    {
        m_Width = std::max(m_Width, line.width);
        m_Height += line.height;
    }
    // Without wrapping, lines are aligned against the widest one. Without a height, the text's own
    // height makes the vertical alignment shift nothing.
    const int areaWidth = wrap ? maxWidth : m_Width;
    const int areaHeight = rect.bottom - rect.top > 0 ? int(rect.bottom - rect.top) : m_Height;
    int y = rect.top;
    // In a height of 100, text 40 high starts 30 down when centred and 60 down at the bottom. Text
    // taller than the area gets a negative shift and starts above it.
    if (vertAlign == TRVALIGN_CENTER)
        y += (areaHeight - m_Height) / 2;
    else if (vertAlign == TRVALIGN_BOTTOM)
        y += areaHeight - m_Height;
    m_Top = y;
    // Starts at the maximum so that the leftmost line sets it.
    m_Left = lines.empty() ? int(rect.left) : INT32_MAX;

    for (const Line &line : lines)
    {
        int left = rect.left;
        if (line.align == TRALIGN_CENTER)
            left += (areaWidth - line.width) / 2;
        else if (line.align == TRALIGN_RIGHT)
            left += areaWidth - line.width;
        m_Left = std::min(m_Left, left);
        int runX = left;
        // One run per stretch of equal style and link. Glyphs of one style share a font, so the
        // first one's height serves the whole run.
        for (size_t k = line.begin; k < line.end;)
        {
            TrRun run;
            run.style = glyphs[k].style;
            run.link = glyphs[k].link;
            run.x = runX;
            run.height = glyphs[k].height;
            for (; k < line.end && glyphs[k].style == run.style && glyphs[k].link == run.link; ++k)
            {
                run.text.append(text + glyphs[k].offset, glyphs[k].count);
                run.width += glyphs[k].width;
            }
            run.y = y + line.height - run.height;
            runX += run.width;
            m_Runs.push_back(std::move(run));
        }
        y += line.height;
    }
}

// Shifts the finished runs by the distance from m_Left and m_Top, without wrapping again. The
// leftmost line lands on x, and lines further right keep their offset.
void TrCLayout::Move(int x, int y)
{
    const int dx = x - m_Left, dy = y - m_Top;
    if (dx == 0 && dy == 0)
        return;
    for (TrRun &run : m_Runs)
    {
        run.x += dx;
        run.y += dy;
    }
    m_Left = x;
    m_Top = y;
}

// Right and bottom edges are excluded, so runs side by side do not both match. The pointer leads
// into m_Links and is good only until the next Parse or Clear.
const char *TrCLayout::HitLink(int x, int y) const
{
    for (const TrRun &run : m_Runs)
        if (run.link >= 0 && x >= run.x && x < run.x + run.width && y >= run.y && y < run.y + run.height)
            return m_Links[size_t(run.link)].c_str();
    return nullptr;
}
