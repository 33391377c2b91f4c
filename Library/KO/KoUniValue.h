// KoUniValue: the variant value of KoDB, a signed or unsigned 32-bit integer, a float, an owned
// string or an owned nested value. Values are written to and read from binary and HTML streams.
#pragma once

#include <cstdint>

class KoIStream;
class KoStr;

class KoUniValue
{
  public:
    enum TYPE : int
    {
        KODB_INT = 0,
        KODB_UINT = 1,
        KODB_FLOAT = 2,
        KODB_STRING = 3,
        KODB_TABLE = 4,
    };

    KoUniValue();
    KoUniValue(int value);
    KoUniValue(unsigned int value);
    KoUniValue(float value);
    KoUniValue(const char *text);
    KoUniValue(const KoStr &text);
    KoUniValue(const KoUniValue &other);
    ~KoUniValue();

    void Clear();
    void SetType(TYPE type);

    TYPE GetType() const
    {
        return m_eType;
    }
    // The payload word read as that kind; 0 for a string or nested value.
    int32_t GetInt() const;
    uint32_t GetUInt() const;
    float GetFloat() const;
    // For KODB_STRING; any other value gives an empty string.
    const char *GetCString() const;
    const KoStr &GetString() const;
    // For KODB_TABLE; null for any other value.
    KoUniValue *GetKey() const;

    void Set(int value);
    void Set(unsigned int value);
    void Set(float value);
    void Set(const char *text);
    void Set(const KoStr &text);
    void Set(const KoUniValue &other);

    KoUniValue &operator=(const KoUniValue &other);
    bool operator==(const KoUniValue &other) const;
    bool operator!=(const KoUniValue &other) const
    {
        return !(*this == other);
    }

    static bool IsValidType(int type)
    {
        return type >= KODB_INT && type <= KODB_TABLE;
    }

    // A nested value read from a file may be at most this deep.
    static constexpr int MAX_NESTING = 64;

  private:
    friend KoIStream &operator>>(KoIStream &stream, KoUniValue &value);
    // depth counts the values this one is nested in.
    void ReadFrom(KoIStream &stream, int depth);

    TYPE m_eType;
    uint32_t m_uWord;     // the number of KODB_INT, KODB_UINT and KODB_FLOAT
    KoStr *m_pStr;        // the string of KODB_STRING
    KoUniValue *m_pValue; // the nested value of KODB_TABLE
};

constexpr KoUniValue::TYPE KODB_INT = KoUniValue::KODB_INT;
constexpr KoUniValue::TYPE KODB_UINT = KoUniValue::KODB_UINT;
constexpr KoUniValue::TYPE KODB_FLOAT = KoUniValue::KODB_FLOAT;
constexpr KoUniValue::TYPE KODB_STRING = KoUniValue::KODB_STRING;
constexpr KoUniValue::TYPE KODB_TABLE = KoUniValue::KODB_TABLE;

// Key order of KoDB tables: values of one type by number or strcmp; nested values are all
// equivalent; a float that is not a number comes after every number. Values of different types
// are ordered by type.
bool KoDBKeyLess(const KoUniValue &a, const KoUniValue &b);

// The stream forms: binary on a binary stream, the HTML form on any other. A read that meets a
// bad type, a bad count or the end of the file marks the stream failed.
KoIStream &operator<<(KoIStream &stream, const KoUniValue &value);
KoIStream &operator>>(KoIStream &stream, KoUniValue &value);
