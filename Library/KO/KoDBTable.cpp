/*
 * Holds a table's columns and records and moves both to and from a binary or HTML stream. The
 * records sit in a map whose keys point into the records themselves, so a stored record's key
 * value must not change or move while its entry exists; replacing a record works around that. The
 * table has one cursor, moved by GetFirstRecord and GetNextRecord and kept usable when records are
 * removed or replaced. The reader takes the parts in the order they were written, checks counts,
 * column types and the key index before using them, and hands over finished records one at a time.
 */
#include "KoDBTable.h"
#include "KoLogger3.h"
#include "KoTextStream.h"

#include <cstdarg>
#include <memory>

namespace
{
// Shared by the writing and the reading side, so that both use the same text; a change here also
// changes what is expected of HTML files saved before.
const char TD_OPEN[] = "<td align=center valign=middle>";
const char TD_CLOSE[] = "</td>";
const char ANCHOR_FORMAT[] = "<a name=\"%s\"> </a>";

// Words read from an HTML file: names are short.
constexpr int WORD_SIZE = 256;

void WriteColumn(KoIStream &stream, const KODBPROP &column)
{
    // The type goes out as a plain int because ReadColumn takes it back as an int and checks it
    // before making it a column type again.
    const int type = column.m_eType;
    if (stream.GetType() == KoIStream::BINARY)
        stream << type << column.m_strName;
    else
        stream << tag_out(TD_OPEN) << remark_out(type) << column.m_strName << tag_out(TD_CLOSE);
}

void ReadColumn(KoIStream &stream, KODBPROP &column)
{
    int type = -1;
    if (stream.GetType() == KoIStream::BINARY)
        stream >> type >> column.m_strName;
    else
        stream >> dummy(TD_OPEN) >> remark(type) >> column.m_strName >> dummy(TD_CLOSE);
    // Tested before the type, so that a failed read is not also logged as an unknown column type.
    if (stream.IsFailed())
        return;
    if (!KoUniValue::IsValidType(type))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Unknown column type %d in the file.\n", type);
        stream.SetFailed();
        return;
    }
    column.m_eType = static_cast<KoUniValue::TYPE>(type);
}
} // namespace

// Each pair must be passed in the order name, type, as va_arg cannot check what it takes. The
// caller owns args and calls va_start and va_end around this; a count of 0 or less reads nothing.
void KoDBColumnsFromArgs(KODBPROP *columns, int count, va_list args)
{
    for (int i = 0; i < count; ++i)
    {
        columns[i].m_strName = va_arg(args, const char *);
        columns[i].m_eType = static_cast<KoUniValue::TYPE>(va_arg(args, int));
    }
}

KODBPROP::KODBPROP(KoUniValue::TYPE type, const char *name) : m_eType(type), m_strName(name)
{
}

KODBPROP::KODBPROP(const KODBPROP &other) : m_eType(other.m_eType), m_strName(other.m_strName)
{
}

KODBPROP &KODBPROP::operator=(const KODBPROP &other)
{
    m_eType = other.m_eType;
    m_strName = other.m_strName;
    return *this;
}

// The cursor can start at the end of the map because m_Records is declared before m_itCursor and
// so is built first.
KoDBTable::KoDBTable() : m_pProperties(nullptr), m_nNumProperties(0), m_nKeyIndex(-1), m_itCursor(m_Records.end())
{
}

// The default constructor runs first because Create frees the old column array, which must be null
// by then.
KoDBTable::KoDBTable(const char *name, const KODBPROP *properties, int count, int keyIndex) : KoDBTable()
{
    Create(name, properties, count, keyIndex);
}

KoDBTable::~KoDBTable()
{
    Clear();
}

// Replaces name, columns and key index but leaves the records alone, so a table that is to get
// another key column must be emptied first. The old array is freed before the copy, so properties
// must not point to the table's own columns. With null properties the columns keep the defaults of
// KODBPROP.
void KoDBTable::Create(const char *name, const KODBPROP *properties, int count, int keyIndex)
{
    if (count < 0)
        count = 0;
    m_strName = name;
    delete[] m_pProperties;
    m_pProperties = count > 0 ? new KODBPROP[count] : nullptr;
    for (int i = 0; i < count && properties; ++i)
        m_pProperties[i] = properties[i];
    m_nNumProperties = count;
    m_nKeyIndex = keyIndex;
}

void KoDBTable::Create(const char *name, int count, int keyIndex, ...)
{
    std::unique_ptr<KODBPROP[]> columns(new KODBPROP[count > 0 ? count : 1]);
    va_list args;
    va_start(args, keyIndex);
    KoDBColumnsFromArgs(columns.get(), count, args);
    va_end(args);
    Create(name, columns.get(), count, keyIndex);
}

void KoDBTable::Clear()
{
    m_strName = "";
    delete[] m_pProperties;
    m_pProperties = nullptr;
    m_nNumProperties = 0;
    m_nKeyIndex = -1;
    RemoveAllRecords();
}

KoUniValue::TYPE KoDBTable::GetKeyType() const
{
    if (m_nKeyIndex < 0 || m_nKeyIndex >= m_nNumProperties)
        return KODB_INT;
    return m_pProperties[m_nKeyIndex].m_eType;
}

KoUniValRecord *KoDBTable::NewRecord() const
{
    // The record is sized by the columns of this moment; a later Create does not resize it.
    return new KoUniValRecord(m_nNumProperties);
}

const KoUniValue *KoDBTable::KeyOf(const KoUniValRecord &record) const
{
    // Checked against the size of the record and not the number of columns, since a caller may
    // pass a record of another length. With key index 2, a record of 2 values has indices 0 and 1
    // and is refused.
    if (m_nKeyIndex < 0 || m_nKeyIndex >= record.GetRecordSize())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Record of %d values has no key column %d in table %s.\n", record.GetRecordSize(), m_nKeyIndex,
                    m_strName.CStr());
        return nullptr;
    }
    return &record.GetValue(m_nKeyIndex);
}

int KoDBTable::AddRecord(const KoUniValRecord &record)
{
    const KoUniValue *key = KeyOf(record);
    if (!key || m_Records.count(key))
        return 0;
    KoUniValRecord *copy = new KoUniValRecord(record);
    // The map key must point into the copy: the caller's record may be gone long before the table
    // is.
    m_Records.emplace(&copy->GetValue(m_nKeyIndex), copy);
    return 1;
}

int KoDBTable::AddRecord(KoUniValRecord *record)
{
    if (!record)
        return 0;
    const KoUniValue *key = KeyOf(*record);
    if (!key)
        return 0;
    // When the key is already present, emplace changes nothing and the record stays with the
    // caller. On success the table deletes it later, so it must come from new.
    return m_Records.emplace(key, record).second ? 1 : 0;
}

// Looks up the stored record by the key of the given one, so it replaces the other columns and
// never adds a record; an unknown key gives 0.
int KoDBTable::SetRecord(const KoUniValRecord &record)
{
    const KoUniValue *key = KeyOf(record);
    if (!key)
        return 0;
    RecordMap::iterator found = m_Records.find(key);
    if (found == m_Records.end())
        return 0;
    // The assignment may move the stored record's values: file it again under its new key value.
    const bool atCursor = found == m_itCursor;
    KoUniValRecord *stored = found->second;
    // The entry has to go before the assignment, because its key points into the record about to
    // change. Erasing it frees just the map entry, not the record.
    m_Records.erase(found);
    *stored = record;
    RecordMap::iterator placed = m_Records.emplace(&stored->GetValue(m_nKeyIndex), stored).first;
    // Erasing made a cursor on this record invalid; it moves to the new entry, so a walk with
    // GetNextRecord goes on from the same place.
    if (atCursor)
        m_itCursor = placed;
    return 1;
}

int KoDBTable::RemoveRecord(const KoUniValue &key)
{
    RecordMap::iterator found = m_Records.find(&key);
    if (found == m_Records.end())
        return 0;
    // A cursor on the removed record goes to the end, so the next GetNextRecord returns null. A
    // loop that removes the record it stands on has to start again with GetFirstRecord.
    if (found == m_itCursor)
        m_itCursor = m_Records.end();
    delete found->second;
    // Erasing by iterator compares no keys, which matters here because the entry's key pointed
    // into the record just deleted.
    m_Records.erase(found);
    return 1;
}

void KoDBTable::RemoveAllRecords()
{
    for (auto &entry : m_Records)
        delete entry.second;
    m_Records.clear();
    m_itCursor = m_Records.end();
}

// Returns the stored record itself, still owned by the table. Its key column must not be changed
// through this pointer, or the map's order no longer holds.
KoUniValRecord *KoDBTable::GetRecord(const KoUniValue &key) const
{
    RecordMap::const_iterator found = m_Records.find(&key);
    return found == m_Records.end() ? nullptr : found->second;
}

KoUniValRecord *KoDBTable::GetFirstRecord()
{
    m_itCursor = m_Records.begin();
    return m_itCursor == m_Records.end() ? nullptr : m_itCursor->second;
}

KoUniValRecord *KoDBTable::GetNextRecord()
{
    // The cursor must not be moved past the end, so calls after the last record keep returning
    // null.
    if (m_itCursor == m_Records.end())
        return nullptr;
    ++m_itCursor;
    return m_itCursor == m_Records.end() ? nullptr : m_itCursor->second;
}

// ---- stream forms ---------------------------------------------------------------------------------

KoIStream &operator<<(KoIStream &stream, const KoDBTable &table)
{
    const int numRecords = table.GetNumRecords();
    if (stream.GetType() == KoIStream::BINARY)
    {
        stream << table.m_strName << table.m_nNumProperties;
        for (int i = 0; i < table.m_nNumProperties; ++i)
            WriteColumn(stream, table.m_pProperties[i]);
        // Key index and record count come after the columns and in this order, as the reader takes
        // them; the records follow in key order.
        stream << table.m_nKeyIndex << numRecords;
        for (const auto &entry : table.m_Records)
            stream << *entry.second;
        return stream;
    }
    stream << tag_out("<h3>") << table.GetName() << tag_out("</h3>") << endl;
    stream << tag_fout(ANCHOR_FORMAT, table.GetName()) << endl;
    stream << tag_out("<table border=1>") << endl << remark_out(table.m_nNumProperties) << endl;
    stream << endl << tag_out("<tr>") << endl;
    for (int i = 0; i < table.m_nNumProperties; ++i)
    {
        WriteColumn(stream, table.m_pProperties[i]);
        stream << endl;
    }
    stream << tag_out("</tr>") << endl;
    stream << endl << remark_out(table.m_nKeyIndex) << endl << remark_out(numRecords) << endl;
    for (const auto &entry : table.m_Records)
        stream << endl << tag_out("<tr>") << endl << *entry.second << tag_out("</tr>") << endl;
    stream << tag_out("</table> <br><br>") << endl;
    return stream;
}

KoIStream &operator>>(KoIStream &stream, KoDBTable &table)
{
    const bool binary = stream.GetType() == KoIStream::BINARY;
    // Emptied at once, so a read that fails in the name, counts or columns leaves an empty table
    // instead of the old content.
    table.Clear();

    KoStr name;
    int numProperties = -1;
    if (binary)
        stream >> name >> numProperties;
    else
    {
        char word[WORD_SIZE] = "";
        stream >> dummy("<h3>");
        // Any stream that is not binary is taken to be a KoTextStream here. The word is kept
        // because the anchor that follows repeats the table name.
        static_cast<KoTextStream &>(stream).ReadWord(word, sizeof(word));
        name = word;
        stream >> dummy("</h3>") >> dummyf(ANCHOR_FORMAT, word) >> dummy("<table border=1>") >> remark(numProperties);
    }
    // Every column takes at least one byte of the file.
    if (stream.IsFailed() || !stream.CheckCount(numProperties))
        return stream;

    std::unique_ptr<KODBPROP[]> columns(new KODBPROP[numProperties > 0 ? numProperties : 1]);
    if (!binary)
        stream >> dummy("<tr>");
    for (int i = 0; i < numProperties && !stream.IsFailed(); ++i)
        ReadColumn(stream, columns[i]);
    if (!binary)
        stream >> dummy("</tr>");

    int keyIndex = -1;
    int numRecords = -1;
    if (binary)
        stream >> keyIndex >> numRecords;
    else
        stream >> remark(keyIndex) >> remark(numRecords);
    if (stream.IsFailed() || !stream.CheckCount(numRecords))
        return stream;
    // A table without records may have no key column, so -1 passes then. With records, a table of
    // 3 columns accepts key indices 0 to 2.
    if (numRecords > 0 && (keyIndex < 0 || keyIndex >= numProperties))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Key column %d of table %s is not one of its %d columns.\n", keyIndex, name.CStr(), numProperties);
        stream.SetFailed();
        return stream;
    }
    table.Create(name, columns.get(), numProperties, keyIndex);

    for (int i = 0; i < numRecords; ++i)
    {
        std::unique_ptr<KoUniValRecord> record(new KoUniValRecord());
        if (!binary)
            stream >> dummy("<tr>");
        stream >> *record;
        if (!binary)
            stream >> dummy("</tr>");
        // Records added before the failure stay in the table, so callers have to look at the
        // stream's state before using it.
        if (stream.IsFailed())
            return stream;
        // Callers read every column of a record: a shorter one cannot come from this table.
        if (record->GetRecordSize() < numProperties)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Record of %d values in table %s of %d columns.\n", record->GetRecordSize(), name.CStr(),
                        numProperties);
            stream.SetFailed();
            return stream;
        }
        // The key index is below the column count and the record has at least that many values, so
        // a refusal here means a duplicate key. The record is then not released, its unique_ptr
        // deletes it, and reading goes on with the stream still good.
        if (table.AddRecord(record.get()))
            record.release();
        else
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Record with a duplicate key in table %s is left out.\n", name.CStr());
        }
    }
    if (!binary)
        stream >> dummy("</table> <br><br>");
    return stream;
}
