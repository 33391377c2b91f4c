/*
 * Loads named tuning values from a binary file into a table for the process and converts them on
 * lookup. The file's bytes are gathered in memory first, then parsed as a count followed by
 * entries of name, type and value. Parsing stores entries as it goes, and a failure on the way
 * empties the table again, so callers see a whole file or nothing. Lookups hand out pointers that
 * the table still owns.
 */
#include "RaTuneValue.h"

#include "KoFci.h"
#include "KoLogger3.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The process's table; owns its values.
std::unordered_map<std::string, std::unique_ptr<RaTuneValue>> s_TuneValues;

// The file's bytes with a read position that never passes their end.
class Reader
{
  public:
    Reader(const unsigned char *data, size_t size) : m_pData(data), m_nSize(size), m_nPos(0)
    {
    }
    size_t Left() const
    {
        return m_nSize - m_nPos;
    }
    size_t Pos() const
    {
        return m_nPos;
    }
    bool Int32(int32_t &value)
    {
        // Tested before anything moves, so a failed read leaves both the value and the position as
        // they were.
        if (Left() < 4)
            return false;
        const unsigned char *p = m_pData + m_nPos;
        // Joined low byte first, whatever the machine's own order: 2C 01 00 00 reads as 300.
        value = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
        m_nPos += 4;
        return true;
    }
    // A length of 0 to 255 followed by that many bytes.
    bool Text(const char *&text, int32_t &length)
    {
        // The negative test has to come before the cast, which would turn -1 into a huge size.
        // When the length itself is bad, the position already stands just after it, and that is
        // what gets logged.
        if (!Int32(length) || length < 0 || length > RaTuneValue::MAX_LENGTH || static_cast<size_t>(length) > Left())
            return false;
        text = reinterpret_cast<const char *>(m_pData + m_nPos);
        m_nPos += static_cast<size_t>(length);
        return true;
    }

  private:
    const unsigned char *m_pData;
    size_t m_nSize;
    size_t m_nPos;
};

int Refuse(const char *name, const char *why, size_t pos)
{
    // Drops the entries stored before the bad one.
    ClearTuneValues();
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("LoadTuneValues %s: %s at byte %zu\n", name, why, pos);
    return 0;
}
} // namespace

RaTuneValue::RaTuneValue() : m_nType(TYPE_INT), m_nValue(0), m_nLength(0)
{
}

RaTuneValue::~RaTuneValue()
{
    FreeText();
}

void RaTuneValue::FreeText()
{
    // The type tells whether the union holds an owned pointer. It is not changed here, so a setter
    // must store the new type and value right after this call.
    if (m_nType == TYPE_TEXT)
        delete[] m_pszText;
    m_nValue = 0;
    m_nLength = 0;
}

void RaTuneValue::SetValue(int32_t value)
{
    FreeText();
    m_nType = TYPE_INT;
    m_nValue = value;
}

void RaTuneValue::SetValue(float value)
{
    FreeText();
    m_nType = TYPE_FLOAT;
    m_fValue = value;
}

void RaTuneValue::SetValue(const char *text, int32_t length)
{
    if (length < 0 || (!text && length > 0))
        length = 0;
    // Copied before the old text is freed, so the source may lie inside the text this value
    // already holds.
    char *copy = new char[static_cast<size_t>(length) + 1];
    if (length > 0)
        std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = 0;
    FreeText();
    m_nType = TYPE_TEXT;
    m_pszText = copy;
    m_nLength = length;
}

int32_t RaTuneValue::GetType() const
{
    return m_nType;
}

int32_t RaTuneValue::GetInt() const
{
    return m_nType == TYPE_INT ? m_nValue : 0;
}

float RaTuneValue::GetFloat() const
{
    return m_nType == TYPE_FLOAT ? m_fValue : 0.0f;
}

const char *RaTuneValue::GetText() const
{
    return m_nType == TYPE_TEXT ? m_pszText : nullptr;
}

int32_t RaTuneValue::GetLength() const
{
    return m_nLength;
}

int LoadTuneValues(const char *path)
{
    ClearTuneValues();
    KoFci file;
    if (!path || !file.Open(path, "rb"))
        return 0;
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.GetFP())) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // The stream's error flag has to be read before the file is closed.
    const bool failed = std::ferror(file.GetFP()) != 0;
    file.Close();
    if (failed)
        return Refuse(path, "read error", bytes.size());
    return LoadTuneValueBytes(bytes.data(), bytes.size(), path);
}

int LoadTuneValueBytes(const void *data, size_t size, const char *name)
{
    ClearTuneValues();
    if (!name)
        name = "";
    Reader in(static_cast<const unsigned char *>(data), data ? size : 0);
    int32_t count = 0;
    if (!in.Int32(count))
        return Refuse(name, "no count", in.Pos());
    // The smallest entry is a name length and a type (8 bytes).
    if (count < 0 || static_cast<size_t>(count) > in.Left() / 8)
        return Refuse(name, "count beyond the file", 0);
    for (int32_t i = 0; i < count; ++i)
    {
        const char *text = nullptr;
        int32_t length = 0;
        if (!in.Text(text, length))
            return Refuse(name, "bad name", in.Pos());
        // The length is explicit, so a zero byte becomes part of the key, while FindTuneValue's
        // key ends at the first zero.
        std::string key(text, static_cast<size_t>(length));
        int32_t type = 0;
        if (!in.Int32(type))
            return Refuse(name, "no type", in.Pos());
        auto value = std::make_unique<RaTuneValue>();
        if (type == RaTuneValue::TYPE_INT || type == RaTuneValue::TYPE_FLOAT)
        {
            int32_t bits = 0;
            if (!in.Int32(bits))
                return Refuse(name, "no value", in.Pos());
            if (type == RaTuneValue::TYPE_INT)
                value->SetValue(bits);
            else
            {
                float f;
                // Reinterprets the bits instead of converting the number: 0x3F800000 becomes 1.0.
                std::memcpy(&f, &bits, sizeof f);
                value->SetValue(f);
            }
        }
        else if (type == RaTuneValue::TYPE_TEXT)
        {
            if (!in.Text(text, length))
                return Refuse(name, "bad text", in.Pos());
            value->SetValue(text, length);
        }
        // Another type carries no value bytes and holds 0. A name met again keeps its first value.
        s_TuneValues.emplace(std::move(key), std::move(value));
    }
    return 1;
}

RaTuneValue *FindTuneValue(const char *name)
{
    if (!name)
        return nullptr;
    auto it = s_TuneValues.find(name);
    return it == s_TuneValues.end() ? nullptr : it->second.get();
}

int32_t GetTuneValueInt(const RaTuneValue *value)
{
    if (!value)
        return 0;
    if (value->GetType() == RaTuneValue::TYPE_FLOAT)
    {
        const float f = value->GetFloat();
        // Out of the int's range (or not a number) the cut has no meaning; clamp instead.
        if (!(f > -2147483648.0f))
            return f != f ? 0 : INT32_MIN;
        if (f >= 2147483648.0f)
            return INT32_MAX;
        // The cut goes toward zero: -2.7 gives -2.
        return static_cast<int32_t>(f);
    }
    return value->GetInt();
}

float GetTuneValueFloat(const RaTuneValue *value)
{
    if (!value)
        return 0.0f;
    if (value->GetType() == RaTuneValue::TYPE_INT)
        return static_cast<float>(value->GetInt());
    return value->GetFloat();
}

void ClearTuneValues()
{
    // Deletes the values too, so pointers from FindTuneValue end here. Each load starts with this
    // call.
    s_TuneValues.clear();
}
