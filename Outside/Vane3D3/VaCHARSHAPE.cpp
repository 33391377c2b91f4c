/*
 * Turns a plain-text list into shape rows and finds rows by class type and sort.
 * vaParseCharacterShapes cuts the text into lines, strips comments and hands the rest to
 * ParseLine, which reads the words in a fixed order through strict converters; a row joins the
 * list only when its whole line parses. The finder and GetSeconds fall back in steps instead of
 * failing, so unknown characters and states still get an answer.
 */
#include "VaCHARSHAPE.h"

#include "KoLogger3.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
const float MAX_SIZE = 1000.0f; // world units a side
const float MAX_SECONDS = 3600.0f;

// The next blank-separated word of the line from pos; empty at the end.
std::string Word(const std::string &line, size_t &pos)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    const size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
        ++pos;
    return line.substr(start, pos - start);
}

// Takes a whole decimal word of at most 11 characters, the length of -2147483648. Trailing letters
// or a value outside 32 bits refuse it, and out is then left alone.
bool Int(const std::string &word, int32_t &out)
{
    if (word.empty() || word.size() > 11)
        return false;
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (errno || *end || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool Float(const std::string &word, float low, float high, float &out)
{
    if (word.empty() || word.size() > 32)
        return false;
    char *end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    // strtof also accepts words such as nan and inf, hence the test for a finite value; both
    // limits are themselves allowed.
    if (*end || !std::isfinite(value) || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool Colour(const std::string &word, uint32_t &out)
{
    if (word.size() != 6)
        return false;
    // The digits are checked one by one because strtoul alone would let a sign or a 0x prefix
    // through. 3060C0 becomes 0xFF3060C0.
    for (char c : word)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    out = 0xFF000000u | static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16));
    return true;
}

bool Timed(const std::string &word, VaCHARSHAPE::TIMED &out)
{
    // The name must be 1 to 15 lower-case letters, which leaves room for the terminator in szName;
    // attack=0.8 stores "attack" and 0.8.
    const size_t equals = word.find('=');
    if (equals == 0 || equals == std::string::npos || equals >= VaCHARSHAPE::NAME_SIZE)
        return false;
    for (size_t i = 0; i < equals; ++i)
        if (word[i] < 'a' || word[i] > 'z')
            return false;
    std::memcpy(out.szName, word.data(), equals);
    out.szName[equals] = '\0';
    return Float(word.substr(equals + 1), 0.0f, MAX_SECONDS, out.fSeconds);
}

bool ParseLine(const std::string &line, VaCHARSHAPE &row)
{
    size_t pos = 0;
    // The tests run left to right and each Word call moves pos past one column, so their order is
    // the column order of the list.
    if (!Int(Word(line, pos), row.nClassType) || !Int(Word(line, pos), row.nSort) ||
        !Float(Word(line, pos), 0.001f, MAX_SIZE, row.fWidth) ||
        !Float(Word(line, pos), 0.001f, MAX_SIZE, row.fHeight) ||
        !Float(Word(line, pos), 0.001f, MAX_SIZE, row.fDepth) || !Colour(Word(line, pos), row.dwColour))
        return false;
    // The count is tested before it is raised, so a seventeenth timed word refuses the line
    // instead of writing past the array.
    for (std::string word = Word(line, pos); !word.empty(); word = Word(line, pos))
        if (row.nTimed >= VaCHARSHAPE::MAX_NAMES || !Timed(word, row.timed[row.nTimed++]))
            return false;
    return true;
}
} // namespace

float VaCHARSHAPE::GetSeconds(const char *name) const
{
    // When a name is repeated in a row, its first entry wins.
    for (int i = 0; i < nTimed; ++i)
        if (std::strcmp(timed[i].szName, name) == 0)
            return timed[i].fSeconds;
    for (int i = 0; i < nTimed; ++i)
        if (std::strcmp(timed[i].szName, "motion") == 0)
            return timed[i].fSeconds;
    return 1.0f;
}

int vaParseCharacterShapes(const char *text, size_t length, const char *source, std::vector<VaCHARSHAPE> &rows)
{
    int refused = 0, number = 0;
    size_t start = 0;
    while (text && start < length)
    {
        const char *stop = static_cast<const char *>(std::memchr(text + start, '\n', length - start));
        const size_t end = stop ? static_cast<size_t>(stop - text) : length;
        std::string line(text + start, end - start);
        start = end + 1;
        // Blank and comment lines are counted too, so the number logged matches the one a text
        // editor shows.
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        // Lists with CRLF line ends need this: the last word would otherwise carry the carriage
        // return and be refused.
        for (char &c : line)
            if (c == '\r')
                c = ' ';
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        VaCHARSHAPE row;
        if (ParseLine(line, row))
            rows.push_back(row);
        else
        {
            ++refused;
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Vane3D3: line %d of the shape list %s does not parse; skipped\n", number,
                        source ? source : "");
        }
    }
    return refused;
}

VaCHARSHAPE vaFindCharacterShape(const std::vector<VaCHARSHAPE> &rows, int classType, int sort)
{
    // The first exact match wins, so an earlier duplicate hides a later one.
    for (const VaCHARSHAPE &row : rows)
        if (row.nClassType == classType && row.nSort == sort)
            return row;
    // Class 31 with sort 1 and no row of its own gets the row 29 1; the copy returned still says
    // class 29.
    if (classType >= 29 && classType <= 32)
        for (const VaCHARSHAPE &row : rows)
            if (row.nClassType == 29 && row.nSort == sort)
                return row;
    VaCHARSHAPE shape;
    shape.nClassType = classType;
    shape.nSort = sort;
    return shape;
}
