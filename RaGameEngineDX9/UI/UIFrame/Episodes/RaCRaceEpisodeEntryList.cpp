/*
 * Serves the cells of a list box from its own copy of the rows. SetRows stores the copy first and
 * then gives the base list the matching row count; the two cell callbacks read from that copy, one
 * for text and one for the picture frame. Rows change only through SetRows, which keeps the count
 * and the vector in step.
 */
#include "RaCRaceEpisodeEntryList.h"

#include "MClassRecord.h"
#include "MString.h"

namespace
{
MObject *CreateRaceEpisodeEntryList()
{
    return new RaCRaceEpisodeEntryList;
}
} // namespace

MClassRecord RaCRaceEpisodeEntryList::s_Class("RaCRaceEpisodeEntryList", &MListBox::s_Class, CreateRaceEpisodeEntryList,
                                              0x2073152, MClassRecord::REGISTER_LATER);

RaCRaceEpisodeEntryList::RaCRaceEpisodeEntryList()
{
    SetRowCount(0);
}

const MClassRecord *RaCRaceEpisodeEntryList::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCRaceEpisodeEntryList::SetRows(const std::vector<ROW> &rows)
{
    m_Rows = rows;
    SetRowCount(static_cast<int32_t>(m_Rows.size()));
}

const std::vector<RaCRaceEpisodeEntryList::ROW> &RaCRaceEpisodeEntryList::GetRows() const
{
    return m_Rows;
}

void RaCRaceEpisodeEntryList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *)
{
    // An index outside the rows, or a null output, leaves the caller's value as it was.
    if (!text || row < 0 || static_cast<size_t>(row) >= m_Rows.size())
        return;
    const ROW &entry = m_Rows[static_cast<size_t>(row)];
    // The team column matches neither case and leaves the text untouched; its content comes from
    // GetCellImage.
    if (column == COLUMN_NAME)
        *text = entry.name.c_str();
    else if (column == COLUMN_POINT)
        text->Format("%d", static_cast<int>(entry.point));
}

void RaCRaceEpisodeEntryList::GetCellImage(int32_t row, int32_t column, int32_t *frame)
{
    if (!frame || row < 0 || static_cast<size_t>(row) >= m_Rows.size())
        return;
    if (column == COLUMN_TEAM)
        *frame = m_Rows[static_cast<size_t>(row)].team;
}
