// The item status tooltip of page "ItemDesc.mpd" for equipment and reinforcement stones: a header
// with the item's icon, name, description and its four requirements, and under it a stack of parts
// chosen by the layout kind (stats and primary bonuses, secondary bonuses, rage skill, stone effect
// lines, stone slots with their stone icons, remaining time). Everything comes from the shared item
// description record (g_pItemDescData), which the caller fills just before. The stone slot part
// shows the stone detail tooltip beside the status tooltip while the mouse rests on a stone icon.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>
#include <string>
#include <vector>

class MEditBox;
class RaCRenderItemDesc;
class RaCRenderStatic;
struct RaAVATARINFO;
struct RaReinforceStoneInfo;

// The status tooltip's parts share these.
class RaCGameItemStatusPart : public RaCCustomToolTip
{
  public:
    enum : int32_t
    {
        GROUP = 26,
    };
    int GetGroup() override;
};

// The stat requirements (red when the player's stat is below) and the primary bonus sums.
class RaCGameItem1stStatusDescFrame : public RaCGameItemStatusPart
{
  public:
    enum : int32_t
    {
        ID_STAT_REQ = 0x20121, // to 0x20124
        ID_PRIMARY = 0x20125,  // to 0x20128
    };

    static MClassRecord s_Class; // "RaCGameItem1stStatusDescFrame", class id 0x2081170, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip base's set-up; boxes emptied.
    void InitFrame() override;
    // The refresh from the record and the player's stat block (UI object slot 7), then to the front.
    void BringToFront() override;
};

// The secondary bonus sums, in the order of stone columns 15, 18, 16, 19, 21, 17, 20, 22.
class RaCGameItem2ndStatusDescFrame : public RaCGameItemStatusPart
{
  public:
    enum : int32_t
    {
        ID_FIRST = 0x20111, // to 0x20118
    };

    static MClassRecord s_Class; // "RaCGameItem2ndStatusDescFrame", class id 0x2081160, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    void BringToFront() override;
};

// A reinforcement stone's equipment part and kind lines, or for an item with stones text 921.
class RaCGameItemEffectDescFrame : public RaCGameItemStatusPart
{
  public:
    enum : int32_t
    {
        ID_PART = 0x20161,
        ID_KIND = 0x20162,
        ID_STONES = 0x20163,
    };

    static MClassRecord s_Class; // "RaCGameItemEffectDescFrame", class id 0x2081240, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    void BringToFront() override;
};

// The item's rage skill: its name and its icon (kind 7).
class RaCGameItemRageDescFrame : public RaCGameItemStatusPart
{
  public:
    enum : int32_t
    {
        SKILL_ICON_KIND = 7,
    };

    static MClassRecord s_Class; // "RaCGameItemRageDescFrame", class id 0x2081180, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // Boxes emptied, the last one the name box; the icon control fitted, shown and kept.
    void InitFrame() override;
    // Hiding gives the icon's texture back.
    void Show(bool show) override;
    void BringToFront() override;

    MEditBox *GetNameBox() const;
    RaCRenderStatic *GetIcon() const;

  private:
    MEditBox *m_pName = nullptr;
    RaCRenderStatic *m_pIcon = nullptr;
};

// The stone slots: the slot images of the item's slots (or the one position a stone fits) and the
// icons of the stones in them; it shows the stone detail tooltip for the stone icon under the mouse.
class RaCGameItemReinstoneDescFrame : public RaCGameItemStatusPart
{
  public:
    enum : int32_t
    {
        ID_SLOT_IMAGE = 0x20141, // to 0x20145, slot positions 0 to 4
        ID_STONE_ICON = 0x20146, // to 0x20150, stone slots 0 to 4
        STONE_ICON_KIND = 3,
        DETAIL_GAP = 10,
    };

    static MClassRecord s_Class; // "RaCGameItemReinstoneDescFrame", class id 0x2081190, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip base's set-up; each icon control's holder fitted to it.
    void InitFrame() override;
    void BringToFront() override;
    // The status tooltip hands every hovered control here (also while pinned): a filled stone icon
    // shows the stone detail tooltip beside the status tooltip, anything else hides it. The request
    // stays unfilled.
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    // The hover goes through the status tooltip (PassToParent); nothing of its own.
    void ShowControlToolTip(MIBase2D *control) override;

    // The slot index 0 to 4 of a control id counting from first (hex digits read as decimal), or -1.
    static int SlotIndexOf(int32_t id, int32_t first);
};

class RaCGameItemCommonStatusDescFrame : public RaCCustomToolTip
{
  public:
    enum : int32_t
    {
        ID_ICON = 0x20101,
        ID_NAME = 0x20103,
        ID_DESC = 0x20104,
        ID_SCHOOL = 0x20105,
        ID_GENDER = 0x20106,
        ID_GRADE = 0x20107,
        ID_LEVEL = 0x20108,
        GROUP = 26,
        // The parts.
        PART_STAT = 0,
        PART_BONUS,
        PART_EFFECT,
        PART_STONES,
        PART_RAGE,
        PART_REMAIN_TIME,
        PART_COUNT,
        // ShowStatus's layouts beyond the record's: a stone, and stats with bonuses only.
        LAYOUT_STONE_SHOWN = 10,
        LAYOUT_STATS_ONLY = 11,
    };

    static MClassRecord s_Class; // "RaCGameItemCommonStatusDescFrame", class id 0x2081150, made from page data

    RaCGameItemCommonStatusDescFrame();
    ~RaCGameItemCommonStatusDescFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip base's set-up; every child frame set up, the parts taken by class, boxes emptied,
    // the item icon (0x20101) taken and emptied.
    void InitFrame() override;
    int GetGroup() override;
    // Hiding closes the parts (CloseStatus) first.
    void Show(bool show) override;
    // The refresh: the header and the parts from the record, then to the front.
    void BringToFront() override;
    // The frame's rectangle and those of its visible parts, all in the parent's coordinates.
    int GetRectList(std::vector<RECT> *list) override;
    // The hovered control goes to the stone slot part, also while the tooltip is pinned.
    void ShowControlToolTip(MIBase2D *control) override;
    // A click on any control closes the parts.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Refreshes, stands at (x, y) and shows the layout's parts one under the other.
    void ShowStatus(int layout, int x, int y);
    // The icon given back; the six parts and the stone detail tooltip hidden; the pin cleared and
    // the tooltip's delay restarted. The frame itself stays.
    void CloseStatus();
    // The described item's stone slot count (0 to 5): the belonging's or the premium parameter's.
    static int GetStoneSlotCount();

    RaCFrameCommon *GetPart(int part) const;
    RaCRenderItemDesc *GetItemIcon() const;

  private:
    RaCFrameCommon *m_pParts[PART_COUNT];
    RaCRenderItemDesc *m_pIcon;
};

// Shared by the status tooltip and the stone detail tooltip.
// Text 914 white, or the school's name (red unless the player's school; white without the record).
void RaShowSchoolLine(MEditBox *box, int32_t school, const RaAVATARINFO *me);
// Text 916, 904 or 914; red when the requirement is set and not the player's gender (slot 3).
void RaShowGenderLine(MEditBox *box, int32_t gender);
// text with the requirement as $1 (914 for 0); red when the player's value is below it.
void RaShowLimitLine(MEditBox *box, int text, int32_t requirement, int32_t mine);
// "%d" of a set stat requirement, red when the player's stat is below it; empty and the colour
// kept for 0.
void RaShowStatLine(MEditBox *box, int32_t requirement, int32_t mine);
// "%d" when not 0, else empty.
void RaShowNumber(MEditBox *box, int32_t value);
// The stone's equipment part text and kind text ("" for an unknown kind).
std::string RaStonePartText(const RaReinforceStoneInfo &stone);
std::string RaStoneKindText(int32_t kind);
// A plain picture control (MStatic itself, not a game class made from it).
bool RaIsPlainPicture(MIBase2D *control);
// Picture 0 for slot kinds 1 and 3, else 1; the image shown.
void RaShowSlotImage(MIBase2D *image, int32_t slotKind);
