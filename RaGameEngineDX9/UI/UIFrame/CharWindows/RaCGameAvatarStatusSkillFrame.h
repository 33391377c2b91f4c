// RaCGameAvatarStatusSkillFrame: the status window's skill tab (body 1 of RaCGameAvatarStatusFrame),
// made from page data. Four tab buttons choose the weapon type; the body shows the four weapon
// masteries, the skill points and the chosen type's skills in a grid of 25 icons (five rows of
// five, scrolled by rows), each with a mark that lights when its next level can be learned. An icon
// shows the skill tooltip, drags to the main menu's skill quick slots and is learned by a double
// click; a quick-slot skill dropped on the body leaves its quick slot. Everything is read from
// the character's stat record (UI object slot 7), its display record (slot 6) and the skill table.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCCustomFrame.h"
#include "RaITEMINFO.h"

#include <cstdint>

class MScrollBar;
struct RaSkillParam;

class RaCGameAvatarStatusSkillFrame : public RaCCustomToolTip, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        WEAPON_TYPES = 4,
        GRID_COLUMNS = 5,
        GRID_ROWS = 5,
        GRID_SIZE = GRID_COLUMNS * GRID_ROWS,
        LAST_LEVEL = 10,
        ID_MASTERY_PERCENT = 0x20020, // weapon type 1 to 4 by the hexadecimal digits read as decimal
        ID_MASTERY_LEVEL = 0x20024,
        ID_FIRST_ICON = 0x20028,
        ID_FIRST_MARK = 0x20054,
        ID_TAB_FIRST = 0x20079, // 0x20079, 0x20080, 0x20081, 0x20082: weapon types 1 to 4
        ID_SKILL_POINTS = 0x20083,
        TEXT_MASTERY_LEVEL = 602,
        TEXT_LAST_LEVEL = 7138,
        TEXT_CANNOT_LEARN = 7145,
        SKILL_KIND = 7,
        MARK_DARK = 0,
        MARK_LIT = 1,
        TOOLTIP_X = 560,
        TOOLTIP_Y = 355,
        TOOLTIP_Y_BELOW_LAST = 265,
        TOOLTIP_PLACEMENT = 255,
        // The drop area for a quick-slot skill, in the body's coordinates.
        DROP_LEFT = 0,
        DROP_RIGHT = 271,
        DROP_TOP = 145,
        DROP_BOTTOM = 379,
    };

    static MClassRecord s_Class; // "RaCGameAvatarStatusSkillFrame", class id 0x2081120, made from page data

    RaCGameAvatarStatusSkillFrame();
    ~RaCGameAvatarStatusSkillFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The frame base's, every edit box emptied, every icon fitted, the scroll bar found, registered
    // with the window as tab 1.
    void InitFrame() override;
    // To the top, the equipped weapon's tab (1 without a weapon).
    void ResetFrame() override;
    // The refresh: scroll range, masteries, points, icons and marks.
    void BringToFront() override;
    // The skill tooltip at a fixed place for a grid icon with a skill.
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnLButtonDblClk(const POINT *pt) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The tab of the weapon type checked, the body refreshed, the main menu's skill slots set to it.
    void SelectWeaponTab(int weapon);
    // The main menu's skill slots back to the equipped weapon type.
    void ResetMainMenuSkillPage();
    void UpdateScrollRange();
    int GetWeapon() const;

    // The grid position (0 to 24) of an icon or mark id from the group's first id; -1 for another.
    static int GridPosition(int32_t id, int32_t firstId);
    // The scroll positions for a skill count: rows of five, five rows shown, at least one.
    static int32_t ScrollPositions(size_t skills);
    // "%.2f %%" of exp / max; a maximum of 0 or below shows 0.00 %.
    static std::string MasteryText(int32_t exp, int32_t max);
    // The live record of the skill of that id in the own avatar's lists of the four weapon types;
    // null when the record or the skill is gone.
    static const RaITEMINFO *FindSkill(int32_t skillId);

  private:
    // The skill record at a grid position of the selected type, or null.
    const RaITEMINFO *SkillAt(int position) const;
    int FirstIndex() const;
    bool IsLearnable(const RaITEMINFO &skill) const;
    // The equipped weapon's type from the inventory (slot 1); 0 without one.
    static int EquippedWeaponType();

    int32_t m_Weapon;
    MScrollBar *m_ScrollBar;
    // The skill dragged from the grid: a copy, since a skill answer during the drag rebuilds the
    // lists; the drop finds it again by its id.
    RaITEMINFO m_DragSkill;
};
