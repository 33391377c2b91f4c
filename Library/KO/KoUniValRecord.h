// KoUniValRecord: a row of KoDB values; value i belongs to column i of its table.
#pragma once

#include "KoUniValue.h"

class KoUniValRecord
{
  public:
    explicit KoUniValRecord(int count = 0);
    KoUniValRecord(const KoUniValRecord &other);
    ~KoUniValRecord();

    // Grows or shrinks the record to count values, keeping the first ones; nothing when count < 1.
    void Reserve(int count);
    void Clear();

    int GetRecordSize() const
    {
        return m_nCount;
    }

    // Indexes are the caller's to keep within the record.
    KoUniValue &GetValue(int index) const
    {
        return m_pValues[index];
    }
    int32_t GetInt(int index) const
    {
        return m_pValues[index].GetInt();
    }
    uint32_t GetUInt(int index) const
    {
        return m_pValues[index].GetUInt();
    }
    float GetFloat(int index) const
    {
        return m_pValues[index].GetFloat();
    }
    const char *GetCString(int index) const
    {
        return m_pValues[index].GetCString();
    }
    const KoStr &GetString(int index) const
    {
        return m_pValues[index].GetString();
    }
    KoUniValue *GetKey(int index) const
    {
        return m_pValues[index].GetKey();
    }

    void Set(int index, int value);
    void Set(int index, unsigned int value);
    void Set(int index, float value);
    void Set(int index, const char *text);
    void Set(int index, const KoStr &text);
    void Set(int index, const KoUniValue &value);

    KoUniValRecord &operator=(const KoUniValRecord &other);
    bool operator==(const KoUniValRecord &other) const;

  private:
    KoUniValue *m_pValues;
    int m_nCount;
};

// The stream forms (binary on a binary stream, HTML on any other); a bad count or value marks
// the stream failed.
KoIStream &operator<<(KoIStream &stream, const KoUniValRecord &record);
KoIStream &operator>>(KoIStream &stream, KoUniValRecord &record);
