// RaCGameItemDescFrame and RaCGameBeItemDescFrame: the item tooltip of page "ItemDesc.mpd" for the
// items the item status tooltip does not describe (money, consumables but stones, quest and enchant
// items, special rewards, premium items that are not worn with parameters, and the rewards that
// windows show directly), with its requirements part. The tooltip shows the item's icon, name and
// description and one of its registered parts below them: 0 requirements, 1 the item-kind line, 2
// the special reward, 3 the remaining time of a worn premium item.
#pragma once

#include "RaCCustomFrame.h"
#include "RaCItemDescText.h"

#include <cstdint>

class RaCRenderItemDesc;
struct RaITEMINFO;

class RaCGameItemDescFrame : public RaCCustomToolTip
{
  public:
    enum : int32_t
    {
        PART_REQUIREMENTS = 0,
        PART_LINE = 1,
        PART_SP_REWARD = 2,
        PART_REMAIN_TIME = 3,
        PART_COUNT = 4,
        ID_NAME = 0x9307,
        ID_DESC = 0x9302,
        // The page's group: the merge of "ItemDesc.mpd" sets up and hides the frames of its group,
        // and its unload destroys them.
        GROUP = 26,
    };

    static MClassRecord s_Class; // "RaCGameItemDescFrame", class id 0x2089300, made from page data

    RaCGameItemDescFrame();
    ~RaCGameItemDescFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip base's set-up (order 170); every child frame set up (the parts register), the
    // child item picture taken as the icon and emptied.
    void InitFrame() override;
    int GetGroup() override;
    // Hiding gives the icon's references back and hides the remaining-time part.
    void Show(bool show) override;

    // Fills the tooltip for the item and shows it at the front. flag 1 with seconds: the time left
    // of a worn premium item of the player's own inventory. A kind whose record is missing shows
    // empty texts without parts and icon.
    void ShowItemDesc(const RaITEMINFO *item, int flag, float seconds);
    // The special-reward part alone with the given texts and icon, at the front (the caller's
    // tooltip request shows the frame).
    void ShowNamedDesc(const char *name, const char *desc, int iconKind, int iconIndex);
    // The remaining-time part with the text, shown.
    void ShowRemainTime(const char *text);
    // Index 0 to 3; the part is kept (borrowed: a child of this frame) and hidden.
    void RegisterPart(int index, RaCFrameCommon *part);

    RaCFrameCommon *GetPart(int index) const;
    RaCRenderItemDesc *GetItemIcon() const;
    const char *GetName() const;
    const char *GetDesc() const;

  private:
    // Step 3 of a fill: the kind's part and icon; false when a record it needs is missing.
    bool FillKind(const RaITEMINFO &item, int flag, float seconds, bool shown[PART_COUNT]);
    // Name and description into their boxes (with "<br>" as line breaks), every other box emptied.
    void FillTextBoxes();
    void SetIcon(int kind, int index, int mark);
    void ShowParts(const bool shown[PART_COUNT]);
    void PartShown(int index, bool show);

    RaCFrameCommon *m_pParts[PART_COUNT];
    RaCRenderItemDesc *m_pIcon;
    char m_szName[RA_ITEM_NAME_BYTES];
    char m_szDesc[RA_ITEM_DESC_BYTES];
};

// The requirements part: grade (red while the player's grade is below it), gender (red when it is
// not the player's) and two plain numbers.
class RaCGameBeItemDescFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_GRADE = 0x13600,
        ID_GENDER = 0x13601,
        ID_VALUE3 = 0x13602,
        ID_VALUE4 = 0x13603,
        GROUP = 0,
    };

    static MClassRecord s_Class; // "RaCGameBeItemDescFrame", class id 0x2087039, made from page data

    RaCGameBeItemDescFrame();
    ~RaCGameBeItemDescFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The frame base's set-up; registered as part 0 with a parent item tooltip; boxes emptied;
    // order 170.
    void InitFrame() override;
    int GetGroup() override;
    // The refresh: the four boxes from the values and the own character's records, then to the front.
    void BringToFront() override;

    void SetRequirements(int grade, int gender, int value3, int value4);

  private:
    int32_t m_nGrade;
    int32_t m_nGender;
    int32_t m_nValue3;
    int32_t m_nValue4;
};

// Every edit box child of the frame given the text (and, when style is not 0, the style bits).
void RaSetAllBoxes(RaCFrameCommon *frame, const char *text, uint32_t style);
// The frame's edit box child of the id, or null.
class MEditBox *RaFindBox(RaCFrameCommon *frame, int32_t id);
// The own character's record of the UI object slot, or null.
const void *RaUISlotRecord(int slot);
