// RaCTableReader: the one way every game table is read from its table file. A loader hands it the
// table archive, the entry's name and its row reader; the reader opens and deciphers the entry,
// reads the signed row count and calls the row reader once per row, which takes the row's values
// in the table's order and stores the row only while IsGood holds. The deciphered bytes are outside
// input: a row that runs past them fails the table (with a log line), a text longer than its array
// is cut to fit (logged once per table) and nothing is reserved ahead of the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class DecryptManager;
class KoCIRD;

class RaCTableReader
{
  public:
    using RowProc = std::function<void(RaCTableReader &table, int32_t row)>;

    RaCTableReader(DecryptManager &data, const char *name);
    RaCTableReader(const RaCTableReader &) = delete;
    RaCTableReader &operator=(const RaCTableReader &) = delete;

    // Opens the entry, deciphers it and reads its rows; 1, or 0 for a missing entry, one that
    // cannot be deciphered or one that ends before its rows.
    static int ReadFile(KoCIRD *archive, const char *name, const RowProc &row);
    // Opens the entry and deciphers it into data; 1, or 0 for a missing entry or one that cannot be
    // deciphered. For the tables whose rows are not read as counted rows of this reader.
    static int Decipher(KoCIRD *archive, const char *name, DecryptManager &data);
    // The rows of deciphered bytes; a count of 0 or less is an empty table.
    int ReadRows(const RowProc &row);

    int32_t Int();
    float Float();
    template <size_t N> void Text(char (&out)[N]);
    template <size_t N> void Text(char16_t (&out)[N]);
    // 1 while every value of the table so far lay inside the data.
    int IsGood() const;
    // The count the table announced (while its rows are read) and the bytes not read yet: what a
    // loader that sizes a list ahead keeps its size within.
    int32_t GetRowCount() const;
    uint32_t GetBytesLeft() const;
    const char *GetName() const;

  private:
    void Narrow(char *out, size_t size);
    void Wide(char16_t *out, size_t size);
    void LogCut(size_t length, size_t size);

    DecryptManager &m_Data;
    const char *m_pszName;
    int32_t m_bCutLogged;
    int32_t m_nRowCount;
};

template <size_t N> void RaCTableReader::Text(char (&out)[N])
{
    Narrow(out, N);
}

template <size_t N> void RaCTableReader::Text(char16_t (&out)[N])
{
    Wide(out, N);
}
