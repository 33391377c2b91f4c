#include "SbResourceWriter.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
const uint16_t MF_GRAYED = 0x0001;
const uint16_t MF_DISABLED = 0x0002;
const uint16_t MF_CHECKED = 0x0008;
const uint16_t MF_POPUP = 0x0010;
const uint16_t MF_END = 0x0080;

// One line cut into words: bare words, numbers and quoted texts.
struct Token
{
    bool quoted;
    std::string text;
};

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
            tokens.push_back({true, text});
            continue;
        }
        std::string word;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ',' &&
               line[i] != '"')
            word.push_back(line[i++]);
        tokens.push_back({false, word});
    }
    return true;
}

bool ParseNumber(const std::string &text, uint16_t &value)
{
    if (text.empty() || text.size() > 5)
        return false;
    unsigned long number = 0;
    for (char c : text)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    if (number > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(number);
    return true;
}

// UTF-8 to UTF-16 units; false for bytes that are no UTF-8.
bool Utf16(const std::string &text, std::u16string &out)
{
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        size_t length = 0;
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
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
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

void PutWord(std::vector<uint8_t> &data, uint16_t value)
{
    data.push_back(static_cast<uint8_t>(value & 0xFF));
    data.push_back(static_cast<uint8_t>(value >> 8));
}

struct Item
{
    uint16_t flags = 0;
    uint16_t id = 0;
    std::u16string text;
    std::vector<Item> items; // a popup's
    bool popup = false;
};

void Emit(const std::vector<Item> &items, std::vector<uint8_t> &data)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        const Item &item = items[i];
        uint16_t flags = item.flags;
        if (item.popup)
            flags |= MF_POPUP;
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

class Parser
{
  public:
    explicit Parser(const std::string &source)
    {
        std::istringstream in(source);
        std::string line;
        int number = 0;
        while (std::getline(in, line))
        {
            ++number;
            size_t start = line.find_first_not_of(" \t\r");
            if (start == std::string::npos || line[start] == '#' || line.compare(start, 2, "//") == 0)
                continue;
            std::vector<Token> tokens;
            if (!Tokenize(line, tokens))
            {
                m_badLine = number;
                return;
            }
            if (!tokens.empty())
                m_lines.push_back({number, tokens});
        }
    }

    bool Parse(std::vector<SbResource> &resources, std::string &error)
    {
        if (m_badLine)
            return Fail(m_badLine, "a text without its closing quote", error);
        while (m_next < m_lines.size())
        {
            const Line &line = m_lines[m_next++];
            uint16_t id = 0;
            if (line.tokens.size() != 2 || line.tokens[1].text != "MENU" || !ParseNumber(line.tokens[0].text, id))
                return Fail(line.number, "expected \"<number> MENU\"", error);
            std::vector<Item> items;
            if (!Block(items, 0, error))
                return false;
            if (items.empty())
                return Fail(line.number, "a menu without items", error);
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

    bool Fail(int line, const std::string &what, std::string &error)
    {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    // BEGIN, the items, END.
    bool Block(std::vector<Item> &items, int depth, std::string &error)
    {
        const int at = m_next < m_lines.size() ? m_lines[m_next].number : 0;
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
            if (t[0].text == "END" && !t[0].quoted)
                return true;
            Item item;
            if (t[0].text == "POPUP" && t.size() >= 2 && t[1].quoted)
            {
                item.popup = true;
                if (!Utf16(t[1].text, item.text))
                    return Fail(line.number, "a text that is not UTF-8", error);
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

    std::vector<Line> m_lines;
    size_t m_next = 0;
    int m_badLine = 0;
};
} // namespace

bool SbParseResources(const std::string &source, std::vector<SbResource> &resources, std::string &error)
{
    return Parser(source).Parse(resources, error);
}

bool SbWriteResources(const std::vector<SbResource> &resources, const std::string &folder, std::string &error)
{
    for (const SbResource &resource : resources)
    {
        const std::filesystem::path dir = std::filesystem::path(folder) / resource.type;
        std::error_code code;
        std::filesystem::create_directories(dir, code);
        if (code)
        {
            error = dir.string() + ": " + code.message();
            return false;
        }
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
