// KoDBTable: a named KoDB table, its columns (KODBPROP) and its records, kept in the order of
// the value of one key column, at most one record per key.
#pragma once

#include "KoStr.h"
#include "KoUniValRecord.h"

#include <cstdarg>
#include <map>

struct KODBPROP
{
    KODBPROP(KoUniValue::TYPE type = KODB_INT, const char *name = nullptr);
    KODBPROP(const KODBPROP &other);
    KODBPROP &operator=(const KODBPROP &other);

    KoUniValue::TYPE m_eType;
    KoStr m_strName;
};

// Columns given as count pairs of variable arguments: a name (const char *, null for none) and a
// KoUniValue::TYPE.
void KoDBColumnsFromArgs(KODBPROP *columns, int count, va_list args);

class KoDBTable
{
  public:
    KoDBTable();
    KoDBTable(const char *name, const KODBPROP *properties, int count, int keyIndex);
    ~KoDBTable();
    KoDBTable(const KoDBTable &) = delete;
    KoDBTable &operator=(const KoDBTable &) = delete;

    void Create(const char *name, const KODBPROP *properties, int count, int keyIndex);
    // The columns follow keyIndex as count pairs: a name (const char *) and a KoUniValue::TYPE.
    void Create(const char *name, int count, int keyIndex, ...);
    void Clear();

    const char *GetName() const
    {
        return m_strName.CStr();
    }
    const KoStr &GetNameString() const
    {
        return m_strName;
    }
    KODBPROP *GetProperties(int &count) const
    {
        count = m_nNumProperties;
        return m_pProperties;
    }
    int GetNumProperties() const
    {
        return m_nNumProperties;
    }
    int GetKeyIndex() const
    {
        return m_nKeyIndex;
    }
    // The type of the key column; KODB_INT while the table has no key column.
    KoUniValue::TYPE GetKeyType() const;

    // A record with one KODB_INT 0 per column; the caller owns it until it is added.
    KoUniValRecord *NewRecord() const;
    // 0 when a record with the same key is present or the record has no value at the key index.
    int AddRecord(const KoUniValRecord &record);
    // As above, the table taking the record itself; on 0 the caller still owns it.
    int AddRecord(KoUniValRecord *record);
    int SetRecord(const KoUniValRecord &record);
    int RemoveRecord(const KoUniValue &key);
    void RemoveAllRecords();

    int GetNumRecords() const
    {
        return static_cast<int>(m_Records.size());
    }
    KoUniValRecord *GetRecord(const KoUniValue &key) const;
    KoUniValRecord *GetFirstRecord();
    KoUniValRecord *GetNextRecord();

  private:
    friend KoIStream &operator<<(KoIStream &stream, const KoDBTable &table);

    struct KeyLess
    {
        bool operator()(const KoUniValue *a, const KoUniValue *b) const
        {
            return KoDBKeyLess(*a, *b);
        }
    };
    // Keyed by a pointer to the record's own key value.
    typedef std::map<const KoUniValue *, KoUniValRecord *, KeyLess> RecordMap;

    // The record's key value, or null (logged) when the record is too short to have one.
    const KoUniValue *KeyOf(const KoUniValRecord &record) const;

    KoStr m_strName;
    KODBPROP *m_pProperties;
    int m_nNumProperties;
    int m_nKeyIndex;
    RecordMap m_Records;
    RecordMap::iterator m_itCursor;
};

// The stream forms (binary on a binary stream, HTML on any other). Reading replaces the table;
// a bad count, column or record marks the stream failed.
KoIStream &operator<<(KoIStream &stream, const KoDBTable &table);
KoIStream &operator>>(KoIStream &stream, KoDBTable &table);
