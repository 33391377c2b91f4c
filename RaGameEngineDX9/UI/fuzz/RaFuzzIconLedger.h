// What the UI fuzz target's item cases share: item tables loaded from rows written with the table
// writer, and an icon table that counts the references it hands out.
#pragma once

#include "RaCItemDB.h"
#include "RaIIconTextureDB.h"
#include "SbTableWriter.h"

#include "DecryptManager.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

// Loads the rows written so far into the item database; a table that does not load aborts.
inline void RaFuzzLoadItemTables(std::map<int, SbTableWriter> &tables)
{
    for (auto &[table, writer] : tables)
    {
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        if (!bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())) ||
            !g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)))
            std::abort();
    }
}

// Icon references by key, none with a picture; a key given back more often than taken aborts.
class RaFuzzIconLedger : public RaIIconTextureDB
{
  public:
    VaCTexture *CreateIconTexture(int kind, int index, int variant, int reserved) override
    {
        ++m_Refs[{kind, index, variant, reserved}];
        return reinterpret_cast<VaCTexture *>(&m_Refs);
    }
    void ReleaseIconTexture(int kind, int index, int variant, int reserved) override
    {
        if (--m_Refs[{kind, index, variant, reserved}] < 0)
            std::abort();
    }
    int Held() const
    {
        int held = 0;
        for (const auto &entry : m_Refs)
            held += entry.second;
        return held;
    }

  private:
    std::map<std::array<int, 4>, int> m_Refs;
};
