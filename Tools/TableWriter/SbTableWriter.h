// SbTableWriter: makes game table files (".clt") from typed rows, for test fixtures and the sample
// install. A table's plain bytes are the signed row count, then each row's values in order with no
// separators: Int and Float as 4 little-endian bytes, CharString as a 32-bit length and that many
// bytes of the system code page, WordString as a 32-bit length in UTF-16 units and those units.
// The plain bytes are enciphered with KoCltCipher; a folder of tables is packed into an archive
// with KoCIRD::MakeIRD. A typed source is tab-separated text: the first line names each column's
// kind (Int, Float, CharString, WordString), every further line is a row; "\t", "\n", "\r" and
// "\\" stand for those characters inside a cell; text is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SbTableWriter
{
  public:
    enum Kind
    {
        Int,
        Float,
        CharString,
        WordString
    };

    SbTableWriter();
    SbTableWriter &AddInt(int32_t value);
    SbTableWriter &AddFloat(float value);
    // Bytes of the system code page, written as they are.
    SbTableWriter &AddCharString(const std::string &bytes);
    SbTableWriter &AddWordString(const std::u16string &text);
    // Closes a row: the row count counts it.
    SbTableWriter &EndRow();
    // Announces another count than the rows written (what a damaged file holds).
    void SetRowCount(int32_t count);
    int32_t GetRowCount() const;
    // The row count, then the rows.
    std::string GetPlain() const;
    // The enciphered container of GetPlain; empty when enciphering fails.
    std::string GetClt() const;
    // Writes GetClt to the file; false on failure.
    bool WriteClt(const std::string &path) const;

    // Reads a typed source into rows; false with a message naming the line on a bad kind, a
    // wrong number of cells or a value that is not a number.
    bool ParseSource(const std::string &text, std::string &error);
    // Converts a source file to a table file; false with a message.
    static bool ConvertFile(const std::string &source, const std::string &output, std::string &error);
    // Packs every file of the folder (or the named ones) into the archive (path without or with
    // ".IRD"); false on failure.
    static bool PackFolder(const std::string &archive, const std::string &folder,
                           const std::vector<std::string> &names = {});
    // The cells of one line of a tab-separated source, escapes left as they are.
    static std::vector<std::string> SplitTabs(const std::string &line);

  private:
    bool AddCell(Kind kind, const std::string &cell, std::string &error);

    std::string m_Rows;
    int32_t m_nRows;
    int32_t m_nCount;
    bool m_bCountSet;
};
