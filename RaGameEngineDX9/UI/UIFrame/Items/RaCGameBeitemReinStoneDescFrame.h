// The stone detail tooltip of page "ItemDesc.mpd": one reinforcement stone attached to the item the
// status tooltip describes, with its name, description, requirements, stat requirements and
// bonuses, the equipment part it fits, its kind, the slot position it fits and its icon. The status
// tooltip's stone slot part hands it the stone, places it and shows it.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class RaCRenderItemDesc;

class RaCGameBeitemReinStoneDescFrame : public RaCCustomToolTip
{
  public:
    enum : int32_t
    {
        ID_ICON = 0x20200,
        ID_NAME = 0x20201,
        ID_DESC = 0x20202,
        ID_SCHOOL = 0x20203,
        ID_GENDER = 0x20204,
        ID_GRADE = 0x20205,
        ID_LEVEL = 0x20206,
        ID_STAT_REQ = 0x20207, // to 0x20210, stone columns 5 to 8
        ID_PRIMARY = 0x20211,  // to 0x20214, columns 9 to 12
        ID_BONUS = 0x20215,    // to 0x20222, columns 15, 18, 16, 19, 21, 17, 20, 22
        ID_PART = 0x20223,
        ID_KIND = 0x20224,
        ID_SLOT_IMAGE = 0x20225, // slot positions 0 on
        STONE_ICON_KIND = 3,
        GROUP = 26,
    };

    static MClassRecord s_Class; // "RaCGameBeitemReinStoneDescFrame", class id 0x2081230, made from page data

    RaCGameBeitemReinStoneDescFrame();
    ~RaCGameBeitemReinStoneDescFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip base's set-up; boxes emptied, the stone icon (0x20200) taken and emptied, every
    // icon control's holder fitted.
    void InitFrame() override;
    int GetGroup() override;
    // Hiding gives the icon back and forgets the stone.
    void Show(bool show) override;
    // The refresh from the stone's records and the player's, then to the front. Without the
    // player's records, the stone's record or its consumable record the boxes are emptied, the slot
    // images and the icon hidden.
    void BringToFront() override;

    // Stores the stone and refreshes.
    void SetStone(int32_t stone);
    int32_t GetStone() const;
    RaCRenderItemDesc *GetStoneIcon() const;

  private:
    // Every box emptied, the slot images hidden, the icon given back and hidden.
    void ShowNothing();

    int32_t m_nStone;
    RaCRenderItemDesc *m_pIcon;
};
