/*
 * Turns an archive entry into typed values, row by row. ReadFile deciphers the entry into a local
 * DecryptManager, wraps it in a reader and lets ReadRows drive the callback. Values come strictly
 * in sequence from the shared m_Data, so a callback that reads one value too few or too many
 * shifts all that follows.
 */
#include "RaCTableReader.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "KoLogger3.h"
#include "RaGameText.h"

#include <cstring>
#include <memory>

// Neither data nor name is copied, so both must outlive the reader; a null name becomes "" for the
// log lines.
RaCTableReader::RaCTableReader(DecryptManager &data, const char *name)
    : m_Data(data), m_pszName(name ? name : ""), m_bCutLogged(0), m_nRowCount(0)
{
}

int RaCTableReader::Decipher(KoCIRD *archive, const char *name, DecryptManager &data)
{
    KoCIRDFile *entry = archive && name ? archive->OpenFile(name) : nullptr;
    if (!entry)
        return 0;
    KoIRDFILEINFO info;
    FILE *fp = entry->GetFilePointer();
    // The result is kept rather than returned at once, so that the entry is closed on failure too.
    const int read = entry->GetFileInfo(&info) && data.ReadCltFile(fp, &info);
    archive->CloseFile(entry);
    return read;
}

int RaCTableReader::ReadFile(KoCIRD *archive, const char *name, const RowProc &row)
{
    DecryptManager data;
    if (!Decipher(archive, name, data))
        return 0;
    RaCTableReader table(data, name);
    return table.ReadRows(row);
}

int RaCTableReader::ReadRows(const RowProc &row)
{
    const int32_t count = m_Data.GetInt();
    if (!IsGood())
    {
        g_Log.Print("RaCTableReader: %s holds no row count\n", m_pszName);
        return 0;
    }
    m_nRowCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        row(*this, i);
        // Checked after each row, so an oversized count stops at the first row that runs past the
        // data. Rows stored before it remain with the loader.
        if (!IsGood())
        {
            g_Log.Print("RaCTableReader: %s ends within row %d of %d\n", m_pszName, i + 1, count);
            return 0;
        }
    }
    return 1;
}

int32_t RaCTableReader::Int()
{
    return m_Data.GetInt();
}

float RaCTableReader::Float()
{
    return m_Data.GetFloat();
}

int RaCTableReader::IsGood() const
{
    return !m_Data.IsPastEnd();
}

int32_t RaCTableReader::GetRowCount() const
{
    return m_nRowCount;
}

uint32_t RaCTableReader::GetBytesLeft() const
{
    return m_Data.GetBytesLeft();
}

const char *RaCTableReader::GetName() const
{
    return m_pszName;
}

void RaCTableReader::Narrow(char *out, size_t size)
{
    std::unique_ptr<char[]> text(m_Data.GetCharString());
    // A null string is stored as empty text. One of 40 bytes for a char[33] keeps at most 32,
    // leaving room for the terminator.
    const size_t length = text ? strlen(text.get()) : 0;
    // Never the lead byte of a double-byte character without its trail.
    const size_t kept = text ? FitBytes(text.get(), length, size - 1) : 0;
    if (kept)
        memcpy(out, text.get(), kept);
    out[kept] = '\0';
    if (kept < length)
        LogCut(length, size);
}

void RaCTableReader::Wide(char16_t *out, size_t size)
{
    std::unique_ptr<char16_t[]> text(m_Data.GetWordString());
    size_t length = 0;
    while (text && text[length])
        ++length;
    // Never the first half of a surrogate pair without its second.
    const size_t kept = text ? FitUnits(text.get(), length, size - 1) : 0;
    // kept counts UTF-16 units, while memcpy needs bytes.
    if (kept)
        memcpy(out, text.get(), kept * sizeof(char16_t));
    out[kept] = u'\0';
    if (kept < length)
        LogCut(length, size);
}

void RaCTableReader::LogCut(size_t length, size_t size)
{
    if (m_bCutLogged)
        return;
    m_bCutLogged = 1;
    g_Log.Print("RaCTableReader: %s holds a text of %zu characters for a field of %zu; cut to fit\n", m_pszName, length,
                size - 1);
}
