/*
 * Builds a table's bytes in memory and turns them into an enciphered file. The Add methods append
 * each value to one string, EndRow counts the rows, and GetPlain puts the count in front once it
 * is known. ParseSource drives these from text: it takes the column kinds from the first line,
 * splits each further line and has AddCell convert every cell. ConvertFile runs the whole path
 * from source to file with a writer of its own. PackFolder works only on files already on disk and
 * uses no writer.
 */
#include "SbTableWriter.h"

#include "KoCIRD.h"
#include "KoCltCipher.h"

#include "Platform/Base/CodePage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// Copies the value as it lies in memory, so the bytes come out little-endian only on a
// little-endian machine. The row count, both string lengths and Int values go through here.
void PutInt(std::string &bytes, int32_t value)
{
    char raw[4];
    memcpy(raw, &value, 4);
    bytes.append(raw, 4);
}

// UTF-8 to UTF-16 or to the system code page; false when the text is not UTF-8.
bool ToWide(const std::string &text, std::u16string &out)
{
    out.clear();
    // Empty text is settled here because the conversion call treats a length of zero as an error.
    if (text.empty())
        return true;
    // The first call has no output buffer and only returns the number of units needed.
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail instead of being replaced.
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return false;
    out.resize(static_cast<size_t>(n));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(),
                               n) == n;
}

// Goes through UTF-16, since there is no direct call from UTF-8 to the code page. With code page
// 949 the bytes ED 95 9C become the single unit D55C and then C7 D1.
bool ToNarrow(const std::string &text, std::string &out)
{
    std::u16string wide;
    out.clear();
    if (!ToWide(text, wide))
        return false;
    if (wide.empty())
        return true;
    // No report of substituted characters is requested, so a character the code page lacks is not
    // told apart from a converted one.
    const int n =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return false;
    out.resize(static_cast<size_t>(n));
    return WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                               nullptr) == n;
}

std::string Unescape(const std::string &cell)
{
    std::string out;
    for (size_t i = 0; i < cell.size(); ++i)
    {
        // A backslash that ends the cell has nothing to escape and is kept as it is.
        if (cell[i] != '\\' || i + 1 == cell.size())
        {
            out += cell[i];
            continue;
        }
        // Stepping over the escaped character keeps it from starting another escape: two
        // backslashes and a t give one backslash and a t, not a tab. Any character other than t, n
        // and r stands for itself.
        const char c = cell[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

} // namespace

// Gives at least one cell: an empty line yields one empty cell, and a tab at the end yields an
// empty last cell. ParseSource relies on this when it compares the number of cells with the number
// of kinds.
std::vector<std::string> SbTableWriter::SplitTabs(const std::string &line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return cells;
        start = tab + 1;
    }
}

SbTableWriter::SbTableWriter() : m_nRows(0), m_nCount(0), m_bCountSet(false)
{
}

SbTableWriter &SbTableWriter::AddInt(int32_t value)
{
    PutInt(m_Rows, value);
    return *this;
}

SbTableWriter &SbTableWriter::AddFloat(float value)
{
    char raw[4];
    memcpy(raw, &value, 4);
    m_Rows.append(raw, 4);
    return *this;
}

SbTableWriter &SbTableWriter::AddCharString(const std::string &bytes)
{
    PutInt(m_Rows, static_cast<int32_t>(bytes.size()));
    m_Rows += bytes;
    return *this;
}

// The length counts UTF-16 units, not bytes, so four units are written as the number 4 and 8
// bytes. A surrogate pair counts as two.
SbTableWriter &SbTableWriter::AddWordString(const std::u16string &text)
{
    PutInt(m_Rows, static_cast<int32_t>(text.size()));
    for (char16_t c : text)
    {
        m_Rows += static_cast<char>(c & 0xFF);
        m_Rows += static_cast<char>(c >> 8);
    }
    return *this;
}

// Writes no marker into the bytes. Values added without a closing EndRow are still in the output
// but not in the count.
SbTableWriter &SbTableWriter::EndRow()
{
    ++m_nRows;
    return *this;
}

// The separate flag lets any number be announced, 0 and negative ones included. EndRow goes on
// counting, but GetRowCount no longer shows it.
void SbTableWriter::SetRowCount(int32_t count)
{
    m_nCount = count;
    m_bCountSet = true;
}

int32_t SbTableWriter::GetRowCount() const
{
    return m_bCountSet ? m_nCount : m_nRows;
}

// One row holding the Int 5 gives 01 00 00 00 05 00 00 00.
std::string SbTableWriter::GetPlain() const
{
    std::string bytes;
    PutInt(bytes, GetRowCount());
    return bytes + m_Rows;
}

std::string SbTableWriter::GetClt() const
{
    const std::string plain = GetPlain();
    std::vector<uint8_t> container;
    if (!KoCltCipher::Encipher(plain.data(), plain.size(), container))
        return std::string();
    return std::string(container.begin(), container.end());
}

bool SbTableWriter::WriteClt(const std::string &path) const
{
    // Enciphering comes before the file is opened, so a failure there leaves an existing file
    // untouched.
    const std::string clt = GetClt();
    if (clt.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(clt.data(), static_cast<std::streamsize>(clt.size()));
    // Closing flushes the stream, so the state tested afterwards covers opening, writing and the
    // final flush together.
    out.close();
    return static_cast<bool>(out);
}

// Appends only after the conversion has succeeded, so a bad cell adds no bytes. The message
// carries no position; ParseSource puts the line in front.
bool SbTableWriter::AddCell(Kind kind, const std::string &cell, std::string &error)
{
    const std::string text = Unescape(cell);
    switch (kind)
    {
    case Int:
    case Float: {
        char *end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old value would
        // reject a good number.
        errno = 0;
        if (kind == Int)
        {
            // Base 0 also takes hexadecimal with 0x and octal with a leading 0: "010" is 8.
            const long long value = strtoll(text.c_str(), &end, 0);
            // Accepts the signed and the unsigned 32-bit range together, from -2147483648 to
            // 4294967295. The latter is stored as the same four bytes as -1.
            if (text.empty() || *end || errno || value < INT32_MIN || value > UINT32_MAX)
            {
                error = "not a 32-bit number: " + text;
                return false;
            }
            AddInt(static_cast<int32_t>(static_cast<uint32_t>(value)));
        }
        else
        {
            const float value = strtof(text.c_str(), &end);
            // Empty text needs its own test, because there the end pointer already stands on the
            // terminator.
            if (text.empty() || *end)
            {
                error = "not a number: " + text;
                return false;
            }
            AddFloat(value);
        }
        return true;
    }
    case CharString: {
        std::string narrow;
        if (!ToNarrow(text, narrow))
        {
            error = "not UTF-8 text: " + text;
            return false;
        }
        AddCharString(narrow);
        return true;
    }
    case WordString: {
        std::u16string wide;
        if (!ToWide(text, wide))
        {
            error = "not UTF-8 text: " + text;
            return false;
        }
        AddWordString(wide);
        return true;
    }
    }
    return false;
}

// Rows are appended as they are read, so after a failure the writer still holds the earlier rows
// and the good cells of the failing one. A second call adds to what is there.
bool SbTableWriter::ParseSource(const std::string &text, std::string &error)
{
    static const char *const names[] = {"Int", "Float", "CharString", "WordString"};
    std::vector<Kind> kinds;
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Without a final line break this lands one past the size, which ends the loop just as
        // well.
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> cells = SplitTabs(line);
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (kinds.empty())
        {
            for (const std::string &cell : cells)
            {
                int found = -1;
                for (int i = 0; i < 4; ++i)
                    if (cell == names[i])
                        found = i;
                if (found < 0)
                {
                    error = where + "unknown kind " + cell;
                    return false;
                }
                kinds.push_back(static_cast<Kind>(found));
            }
            continue;
        }
        // Only an empty line at the very end is dropped. Further up it counts as one empty cell: a
        // row with empty text in a table of one string column, an error for a number column.
        if (line.empty() && start >= text.size())
            break; // the last line's end
        if (cells.size() != kinds.size())
        {
            error = where + std::to_string(cells.size()) + " cells, " + std::to_string(kinds.size()) + " kinds";
            return false;
        }
        for (size_t i = 0; i < cells.size(); ++i)
            if (!AddCell(kinds[i], cells[i], error))
            {
                error = where + error;
                return false;
            }
        EndRow();
    }
    // Only empty input gets here, since a first line either fills the kinds or fails.
    if (kinds.empty())
    {
        error = "no line of kinds";
        return false;
    }
    return true;
}

bool SbTableWriter::ConvertFile(const std::string &source, const std::string &output, std::string &error)
{
    std::ifstream in(source, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + source;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SbTableWriter writer;
    if (!writer.ParseSource(text, error))
    {
        error = source + ": " + error;
        return false;
    }
    // The output is opened only after the whole source has parsed, so a bad source does not
    // destroy an earlier table.
    if (!writer.WriteClt(output))
    {
        error = "cannot write " + output;
        return false;
    }
    return true;
}

bool SbTableWriter::PackFolder(const std::string &archive, const std::string &folder,
                               const std::vector<std::string> &names)
{
    std::vector<std::string> entries = names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception, and the call then returns false. Subfolders and names starting with a dot are
    // left out.
    if (entries.empty())
        for (const auto &entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) && entry.path().filename().string()[0] != '.')
                entries.push_back(entry.path().filename().string());
    if (entries.empty())
        return false;
    // These pointers refer to the strings in entries, so entries must not change from here until
    // MakeIRD returns.
    std::vector<const char *> list;
    for (const std::string &entry : entries)
        list.push_back(entry.c_str());
    KoCIRD ird;
    return ird.MakeIRD(archive.c_str(), folder.c_str(), list.data(), static_cast<int>(list.size())) != 0;
}
