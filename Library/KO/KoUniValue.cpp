/*
 * Holds one value as a type tag plus either a 32-bit word or an owned heap object, a string or a
 * nested value. Changing the value goes through Clear, which frees what was owned and returns to
 * the integer 0, so at most one of the two pointers is set. On a stream the type comes first,
 * since the reader needs it to choose how to read the rest; nested values repeat this recursively.
 * Assignment, comparison and streaming all follow the nesting.
 */
#include "KoUniValue.h"
#include "KoBinaryStream.h"
#include "KoLogger3.h"
#include "KoStr.h"
#include "KoTextStream.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// One shared object, so that GetString can return a reference even when the value has no string.
const KoStr &EmptyString()
{
    static const KoStr s_empty;
    return s_empty;
}

// Copies the bits instead of converting the number: 1.0f becomes 0x3F800000, not 1. GetFloat does
// the reverse.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
} // namespace

// The other constructors delegate here first, because Set and the assignment call Clear, which
// deletes both pointers.
KoUniValue::KoUniValue() : m_eType(KODB_INT), m_uWord(0), m_pStr(nullptr), m_pValue(nullptr)
{
}

KoUniValue::KoUniValue(int value) : KoUniValue()
{
    Set(value);
}

KoUniValue::KoUniValue(unsigned int value) : KoUniValue()
{
    Set(value);
}

KoUniValue::KoUniValue(float value) : KoUniValue()
{
    Set(value);
}

KoUniValue::KoUniValue(const char *text) : KoUniValue()
{
    Set(text);
}

KoUniValue::KoUniValue(const KoStr &text) : KoUniValue()
{
    Set(text);
}

KoUniValue::KoUniValue(const KoUniValue &other) : KoUniValue()
{
    *this = other;
}

KoUniValue::~KoUniValue()
{
    Clear();
}

void KoUniValue::Clear()
{
    delete m_pStr;
    m_pStr = nullptr;
    delete m_pValue;
    m_pValue = nullptr;
    m_eType = KODB_INT;
    m_uWord = 0;
}

// Makes the owned object along with the type, so a string value has m_pStr and a table value has
// m_pValue. The stream operators dereference them without a check and rely on this. A new nested
// value is the integer 0.
void KoUniValue::SetType(TYPE type)
{
    Clear();
    m_eType = type;
    if (type == KODB_STRING)
        m_pStr = new KoStr();
    else if (type == KODB_TABLE)
        m_pValue = new KoUniValue();
}

int32_t KoUniValue::GetInt() const
{
    return static_cast<int32_t>(m_uWord);
}

uint32_t KoUniValue::GetUInt() const
{
    return m_uWord;
}

float KoUniValue::GetFloat() const
{
    float value;
    std::memcpy(&value, &m_uWord, sizeof(value));
    return value;
}

const char *KoUniValue::GetCString() const
{
    return m_pStr ? m_pStr->CStr() : "";
}

const KoStr &KoUniValue::GetString() const
{
    return m_pStr ? *m_pStr : EmptyString();
}

KoUniValue *KoUniValue::GetKey() const
{
    return m_pValue;
}

void KoUniValue::Set(int value)
{
    // Clear has already set the type to KODB_INT, so only the word is left to store.
    Clear();
    m_uWord = static_cast<uint32_t>(value);
}

void KoUniValue::Set(unsigned int value)
{
    Clear();
    m_eType = KODB_UINT;
    m_uWord = value;
}

void KoUniValue::Set(float value)
{
    Clear();
    m_eType = KODB_FLOAT;
    m_uWord = FloatBits(value);
}

void KoUniValue::Set(const char *text)
{
    SetType(KODB_STRING);
    *m_pStr = text;
}

void KoUniValue::Set(const KoStr &text)
{
    SetType(KODB_STRING);
    *m_pStr = text;
}

void KoUniValue::Set(const KoUniValue &other)
{
    *this = other;
}

KoUniValue &KoUniValue::operator=(const KoUniValue &other)
{
    if (this == &other)
        return *this;
    // Copy first: other may be nested inside this value.
    KoUniValue copy;
    copy.m_eType = other.m_eType;
    copy.m_uWord = other.m_uWord;
    if (other.m_pStr)
        copy.m_pStr = new KoStr(*other.m_pStr);
    if (other.m_pValue)
        copy.m_pValue = new KoUniValue(*other.m_pValue);
    Clear();
    m_eType = copy.m_eType;
    m_uWord = copy.m_uWord;
    m_pStr = copy.m_pStr;
    m_pValue = copy.m_pValue;
    // The objects now belong to this value; without these two lines the destructor of copy would
    // delete them as well.
    copy.m_pStr = nullptr;
    copy.m_pValue = nullptr;
    return *this;
}

bool KoUniValue::operator==(const KoUniValue &other) const
{
    if (m_eType != other.m_eType)
        return false;
    switch (m_eType)
    {
    case KODB_INT:
    case KODB_UINT:
        return m_uWord == other.m_uWord;
    // Compared as numbers, not bits: 0.0 equals -0.0, and a NaN differs even from itself.
    case KODB_FLOAT:
        return GetFloat() == other.GetFloat();
    case KODB_STRING:
        return std::strcmp(GetCString(), other.GetCString()) == 0;
    case KODB_TABLE:
        return m_pValue && other.m_pValue ? *m_pValue == *other.m_pValue : m_pValue == other.m_pValue;
    }
    return false;
}

bool KoDBKeyLess(const KoUniValue &a, const KoUniValue &b)
{
    // The type decides before the number does, so the signed integer 5 comes before the unsigned
    // integer 3.
    if (a.GetType() != b.GetType())
        return a.GetType() < b.GetType();
    switch (a.GetType())
    {
    case KODB_INT:
        return a.GetInt() < b.GetInt();
    case KODB_UINT:
        return a.GetUInt() < b.GetUInt();
    case KODB_FLOAT: {
        float x = a.GetFloat();
        float y = b.GetFloat();
        // With a plain x < y, a NaN would seem equivalent to every number, which breaks the
        // consistent order that sorting and binary search need. Here numbers come before NaN, and
        // two NaNs are equivalent.
        if (std::isnan(x))
            return false;
        if (std::isnan(y))
            return true;
        return x < y;
    }
    case KODB_STRING:
        return std::strcmp(a.GetCString(), b.GetCString()) < 0;
    case KODB_TABLE:
        return false;
    }
    return false;
}

// ---- stream forms ---------------------------------------------------------------------------------

KoIStream &operator<<(KoIStream &stream, const KoUniValue &value)
{
    const bool binary = stream.GetType() == KoIStream::BINARY;
    const int type = value.GetType();
    if (binary)
        stream << type;
    else
        putremark(stream, type);
    switch (value.GetType())
    {
    case KODB_INT:
        stream << value.GetInt();
        break;
    case KODB_UINT:
        stream << value.GetUInt();
        break;
    case KODB_FLOAT:
        stream << value.GetFloat();
        break;
    case KODB_STRING:
        // The binary form carries the length twice: once here, once in the string itself.
        if (binary)
            stream << value.GetString().Length() << value.GetCString();
        else
            stream << value.GetString();
        break;
    case KODB_TABLE:
        stream << *value.GetKey();
        break;
    }
    return stream;
}

KoIStream &operator>>(KoIStream &stream, KoUniValue &value)
{
    value.ReadFrom(stream, 0);
    return stream;
}

// Reads the type, then the payload. A failure up to the nesting check leaves the value as it was;
// after SetType the old content is gone, and a failed read leaves the new type with whatever was
// read.
void KoUniValue::ReadFrom(KoIStream &stream, int depth)
{
    const bool binary = stream.GetType() == KoIStream::BINARY;
    int type = -1;
    if (binary)
        stream >> type;
    else
        eatremark(stream, type);
    if (stream.IsFailed())
        return;
    if (!IsValidType(type))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Unknown value type %d in the file.\n", type);
        stream.SetFailed();
        return;
    }
    // The outermost value has depth 0, so a table at depth 63 is still read, but the value inside
    // it, at depth 64, may not be a table. This bounds the recursion.
    if (type == KODB_TABLE && depth >= MAX_NESTING)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Values in the file are nested deeper than %d.\n", MAX_NESTING);
        stream.SetFailed();
        return;
    }
    SetType(static_cast<TYPE>(type));
    switch (m_eType)
    {
    case KODB_INT: {
        // The signed local selects the signed read; -1 is then kept in the word as 0xFFFFFFFF,
        // which GetInt turns back into -1.
        int32_t number = 0;
        stream >> number;
        m_uWord = static_cast<uint32_t>(number);
        break;
    }
    case KODB_UINT: {
        uint32_t number = 0;
        stream >> number;
        m_uWord = number;
        break;
    }
    case KODB_FLOAT: {
        float number = 0.0f;
        stream >> number;
        m_uWord = FloatBits(number);
        break;
    }
    case KODB_STRING:
        if (binary)
        {
            KoBinaryStream &file = static_cast<KoBinaryStream &>(stream);
            int32_t length = -1;
            file >> length;
            // The length must pass the check before it sizes the buffer. On failure the value
            // stays an empty string.
            if (file.IsFailed() || !file.CheckCount(length))
                break;
            // Zero-filled, with one byte more than the length for the terminator: a length of 3
            // takes 4 bytes.
            std::unique_ptr<char[]> text(new char[static_cast<size_t>(length) + 1]());
            if (file.ReadCString(text.get(), length + 1))
                *m_pStr = text.get();
        }
        else
            stream >> *m_pStr;
        break;
    case KODB_TABLE:
        m_pValue->ReadFrom(stream, depth + 1);
        break;
    }
}
