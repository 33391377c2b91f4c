// RaCTableSet: the tables of one game catalogue, with the loading every catalogue does alike: one
// table from the table archive or from deciphered bytes, and all of them in order at start-up. The
// catalogue owns the set, the file names it points to and the row reader, which calls back into
// the catalogue with the table's index.
#pragma once

#include <cstdint>
#include <functional>

class DecryptManager;
class KoCIRD;
class RaCTableReader;

class RaCTableSet
{
  public:
    using RowProc = std::function<void(int table, RaCTableReader &t, int32_t row)>;

    RaCTableSet(const char *const *files, int count, RowProc row);

    // Table's file from the archive; 1, or 0 as the table reader says.
    int Load(int table, KoCIRD *archive, const char *name) const;
    // Deciphered bytes as table's rows; 0 for a table outside the set.
    int LoadRows(int table, DecryptManager &data, const char *name) const;
    // Every table's file in order; at the first that fails, its text in fails (when given) is
    // logged with the file's name under the caller's file and line, and 0 returned.
    int LoadAll(KoCIRD *archive, const char *const *fails, const char *file, long line) const;

  private:
    const char *const *m_pFiles;
    int m_nCount;
    RowProc m_Row;
};
