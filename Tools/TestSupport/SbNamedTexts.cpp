/*
 * Writes the rows as bytes in memory, has DecryptManager parse them and loads the result into a
 * fresh table. The earlier table's pointer is saved before the new one is made, so nested objects
 * must end in reverse order.
 */
#include "TestSupport/SbNamedTexts.h"

#include "DecryptManager.h"
#include "RaCLocaleString.h"

#include <cstdint>
#include <string>

namespace
{
std::u16string Named(int id, int column, int arguments)
{
    std::string text = "T" + std::to_string(id) + "/" + std::to_string(column);
    for (int i = 1; i <= arguments; ++i)
        text += (i == 1 ? ":$" : ",$") + std::to_string(i);
    return std::u16string(text.begin(), text.end());
}
} // namespace

SbNamedTexts::SbNamedTexts(std::initializer_list<Text> texts) : m_pOld(RaCLocaleString::ms_pCurrent)
{
    std::string plain;
    auto put = [&plain](int32_t v) { plain.append(reinterpret_cast<const char *>(&v), 4); };
    auto text = [&](const std::u16string &t) {
        // The length counts UTF-16 units, not bytes: "T7/1:$1" is stored as 7, followed by 14
        // bytes.
        put(static_cast<int32_t>(t.size()));
        plain.append(reinterpret_cast<const char *>(t.data()), t.size() * 2);
    };
    put(static_cast<int32_t>(texts.size()));
    for (const Text &row : texts)
    {
        put(row.id);
        text(u"");
        text(Named(row.id, 0, row.arguments));
        text(Named(row.id, 1, row.arguments));
    }
    m_pTable = std::make_unique<RaCLocaleString>(); // the lookups' table from here on
    DecryptManager rows;
    if (rows.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())))
        m_pTable->LoadTable(rows, 0, "named texts");
}

SbNamedTexts::~SbNamedTexts()
{
    // The table goes first, so the restored pointer stands whatever its destructor does to
    // ms_pCurrent.
    m_pTable.reset();
    RaCLocaleString::ms_pCurrent = m_pOld;
}
