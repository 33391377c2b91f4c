/*
 * Keeps a row of values in one owned array and streams it as a count followed by the values.
 * Copying a record copies its values deeply, nested ones included. The text form puts the count in
 * a remark and each value in a table cell, and the reader has to take these in the order the
 * writer puts them out, since position alone ties a value to its index.
 */
#include "KoUniValRecord.h"
#include "KoTextStream.h"

namespace
{
const char TD_OPEN[] = "<td align=center valign=middle>";
const char TD_CLOSE[] = "</td>";
} // namespace

KoUniValRecord::KoUniValRecord(int count) : m_pValues(nullptr), m_nCount(0)
{
    Reserve(count);
}

// Starts from the empty record because the assignment compares counts and may delete the array, so
// both members must be set first.
KoUniValRecord::KoUniValRecord(const KoUniValRecord &other) : KoUniValRecord()
{
    *this = other;
}

KoUniValRecord::~KoUniValRecord()
{
    Clear();
}

void KoUniValRecord::Reserve(int count)
{
    if (count < 1)
        return;
    // The old array is deleted only after its values are copied. Growing from 3 to 5 keeps three
    // values and adds two integers of 0; pointers into the old array go bad even when the count
    // stays the same.
    KoUniValue *values = new KoUniValue[count];
    const int kept = m_nCount < count ? m_nCount : count;
    for (int i = 0; i < kept; ++i)
        values[i] = m_pValues[i];
    delete[] m_pValues;
    m_pValues = values;
    m_nCount = count;
}

void KoUniValRecord::Clear()
{
    delete[] m_pValues;
    m_pValues = nullptr;
    m_nCount = 0;
}

void KoUniValRecord::Set(int index, int value)
{
    m_pValues[index].Set(value);
}

void KoUniValRecord::Set(int index, unsigned int value)
{
    m_pValues[index].Set(value);
}

void KoUniValRecord::Set(int index, float value)
{
    m_pValues[index].Set(value);
}

void KoUniValRecord::Set(int index, const char *text)
{
    m_pValues[index].Set(text);
}

void KoUniValRecord::Set(int index, const KoStr &text)
{
    m_pValues[index].Set(text);
}

void KoUniValRecord::Set(int index, const KoUniValue &value)
{
    m_pValues[index].Set(value);
}

KoUniValRecord &KoUniValRecord::operator=(const KoUniValRecord &other)
{
    if (this == &other)
        return *this;
    // The array is kept when the counts match, so pointers into it (a table's keys) stay good.
    if (m_nCount != other.m_nCount)
    {
        // Clearing first spares Reserve from copying values that are about to be overwritten. It
        // also empties the record when other is empty, as Reserve(0) does nothing.
        Clear();
        Reserve(other.m_nCount);
    }
    for (int i = 0; i < m_nCount; ++i)
        m_pValues[i] = other.m_pValues[i];
    return *this;
}

bool KoUniValRecord::operator==(const KoUniValRecord &other) const
{
    if (this == &other)
        return true;
    if (m_nCount != other.m_nCount)
        return false;
    for (int i = 0; i < m_nCount; ++i)
    {
        if (m_pValues[i] != other.m_pValues[i])
            return false;
    }
    return true;
}

KoIStream &operator<<(KoIStream &stream, const KoUniValRecord &record)
{
    const int count = record.GetRecordSize();
    if (stream.GetType() == KoIStream::BINARY)
    {
        stream << count;
        for (int i = 0; i < count; ++i)
            stream << record.GetValue(i);
        return stream;
    }
    stream << remark_out(count) << endl;
    for (int i = 0; i < count; ++i)
        stream << tag_out(TD_OPEN) << record.GetValue(i) << tag_out(TD_CLOSE) << endl;
    return stream;
}

KoIStream &operator>>(KoIStream &stream, KoUniValRecord &record)
{
    const bool binary = stream.GetType() == KoIStream::BINARY;
    record.Clear();
    int count = -1;
    if (binary)
        stream >> count;
    else
        stream >> remark(count);
    // Every value takes at least one byte of the file.
    if (stream.IsFailed() || !stream.CheckCount(count))
        return stream;
    // A count of 0 leaves the record empty without failing the stream. If a value fails midway,
    // the record still has count values, those after it being integers of 0.
    record.Reserve(count);
    for (int i = 0; i < count && !stream.IsFailed(); ++i)
    {
        if (binary)
            stream >> record.GetValue(i);
        else
            stream >> dummy(TD_OPEN) >> record.GetValue(i) >> dummy(TD_CLOSE);
    }
    return stream;
}
