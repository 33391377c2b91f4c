// RaCRaceEpisodeEntryList: the list control of the race result's entry list (one page of players):
// column 0 the name, column 1 the team's picture (0 to 3), column 2 the points. Made by the UI kit
// from page data under its class record; the entry list frame gives it its rows.
#pragma once

#include "MListBox.h"

#include <cstdint>
#include <string>
#include <vector>

class RaCRaceEpisodeEntryList : public MListBox
{
  public:
    struct ROW
    {
        std::string name;
        int32_t team = 0;
        int32_t point = 0;
    };
    enum : int32_t
    {
        COLUMN_NAME = 0,
        COLUMN_TEAM = 1,
        COLUMN_POINT = 2,
    };

    static MClassRecord s_Class; // "RaCRaceEpisodeEntryList", class id 0x2073152

    // No rows until the frame gives some.
    RaCRaceEpisodeEntryList();

    const MClassRecord *GetRuntimeClass() const override;
    void SetRows(const std::vector<ROW> &rows);
    const std::vector<ROW> &GetRows() const;

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;

  private:
    std::vector<ROW> m_Rows;
};
