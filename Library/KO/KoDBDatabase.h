// KoDBDatabase: a named set of KoDB tables, found by their exact (case-sensitive) names. It owns
// its tables and is written to and read from binary and HTML streams.
#pragma once

#include "KoDBTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

// The hash of a table name: 0xDEADBEEF plus the signed values of every s-th character
// (s = length / 16 + 1) from the first up to length - s.
uint32_t KoDBHashName(const char *name);

class KoDBDatabase
{
  public:
    explicit KoDBDatabase(const char *name = nullptr);
    ~KoDBDatabase();
    KoDBDatabase(const KoDBDatabase &) = delete;
    KoDBDatabase &operator=(const KoDBDatabase &) = delete;

    const char *GetName() const
    {
        return m_strName.CStr();
    }
    int GetNumTables() const
    {
        return static_cast<int>(m_Tables.size());
    }

    // A new table under its name; null (logged) when the database holds that name already.
    KoDBTable *CreateTable(const char *name, const KODBPROP *properties, int count, int keyIndex);
    KoDBTable *FindTable(const char *name) const;
    // Adds a table under its own name and takes it; 0 when the name is taken (the caller keeps it).
    int AddTable(KoDBTable *table);
    void DeleteAllTables();
    // Exchanges names and tables, so that a database read aside can replace this one whole.
    void Swap(KoDBDatabase &other);

  private:
    friend KoIStream &operator<<(KoIStream &stream, const KoDBDatabase &database);
    friend KoIStream &operator>>(KoIStream &stream, KoDBDatabase &database);

    struct NameHash
    {
        size_t operator()(const std::string &name) const
        {
            return KoDBHashName(name.c_str());
        }
    };

    KoStr m_strName;
    std::unordered_map<std::string, std::unique_ptr<KoDBTable>, NameHash> m_Tables;
};

// The stream forms (binary on a binary stream, the HTML page on any other). Reading replaces
// every table; a bad count or table marks the stream failed.
KoIStream &operator<<(KoIStream &stream, const KoDBDatabase &database);
KoIStream &operator>>(KoIStream &stream, KoDBDatabase &database);
