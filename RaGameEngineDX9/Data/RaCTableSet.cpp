/*
 * Binds a table index to the shared row callback, so that one function can serve all tables of a
 * catalogue. The file name array is only pointed to and must outlive the set.
 */
#include "RaCTableSet.h"
#include "RaCTableReader.h"

#include "KoLogger3.h"

#include <utility>

RaCTableSet::RaCTableSet(const char *const *files, int count, RowProc row)
    : m_pFiles(files), m_nCount(count), m_Row(std::move(row))
{
}

int RaCTableSet::Load(int table, KoCIRD *archive, const char *name) const
{
    return RaCTableReader::ReadFile(archive, name,
                                    [this, table](RaCTableReader &t, int32_t row) { m_Row(table, t, row); });
}

int RaCTableSet::LoadRows(int table, DecryptManager &data, const char *name) const
{
    if (table < 0 || table >= m_nCount)
        return 0;
    RaCTableReader reader(data, name);
    return reader.ReadRows([this, table](RaCTableReader &t, int32_t row) { m_Row(table, t, row); });
}

int RaCTableSet::LoadAll(KoCIRD *archive, const char *const *fails, const char *file, long line) const
{
    // Stops at the first failure; tables loaded before it keep their rows.
    for (int table = 0; table < m_nCount; ++table)
        if (!Load(table, archive, m_pFiles[table]))
        {
            if (fails)
            {
                g_Log.PrintErrTag(file, line);
                // The text in fails is the format string, and the file name is its one argument.
                g_Log.Print(fails[table], m_pFiles[table]);
            }
            return 0;
        }
    return 1;
}
