// RaCGameSkillItemDescFrame: the skill tooltip of page "ItemDesc.mpd" that every window listing
// skills shows for a hovered skill (the quick slots, the NPC buy window, the trade cart, the status
// window's skill list): icon, name, level, description and level line, and under it its child
// RaCGameSkillDescRequireNextLvFrame with what the skill's next level requires, red while the
// player falls short. The callers find the tooltip by class, call a setter and hand it to the
// tooltip manager.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>
#include <string>

class MEditBox;

// The next level's requirements: one line of text 7150.
class RaCGameSkillDescRequireNextLvFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        // The page's group, as the item tooltip's: with group 0 the merge of "ItemDesc.mpd" would
        // neither set up nor hide it and its unload would never destroy it.
        GROUP = 26,
    };

    static MClassRecord s_Class; // "RaCGameSkillDescRequireNextLvFrame", class id 0x2081131, made from page data

    RaCGameSkillDescRequireNextLvFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, order 170; every edit box emptied, the last one kept as the text.
    void InitFrame() override;
    int GetGroup() override;

    // Nothing without the skill's parameter record.
    void SetNextLevel(int32_t skill);
    MEditBox *GetTextBox() const;

  private:
    MEditBox *m_pText; // a child; null when the page lacks it
};

class RaCGameSkillItemDescFrame : public RaCCustomToolTip
{
  public:
    enum : int32_t
    {
        // The page's group, as the item tooltip's: with group 0 the merge of "ItemDesc.mpd" would
        // neither set up nor hide it and its unload would never destroy it.
        GROUP = 26,
        ID_NAME = 131153,
        ID_LEVEL = 131154,
        ID_DESC = 131155,
        ID_LEVEL_LINE = 131156,
        NAME_BYTES = 65,       // 64 bytes and the terminator
        DESC_BYTES = 2049,     // 2048 bytes and the terminator
        LEVEL_LINE_BYTES = 67, // 66 bytes and the terminator
        TOP_LEVEL = 10,        // a skill at this level has no next one
    };

    static MClassRecord s_Class; // "RaCGameSkillItemDescFrame", class id 0x2081130, made from page data

    RaCGameSkillItemDescFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip base's, order 170; the requirement part taken and set up.
    void InitFrame() override;
    int GetGroup() override;
    // The refresh: icon, boxes, to the front.
    void BringToFront() override;
    // Hidden: the icons' references go back.
    void Show(bool show) override;

    void SetCommonSkill(int32_t commonSkill);
    void SetSkill(int32_t skill);

    int32_t GetIconIndex() const;
    int32_t GetLevel() const;
    const std::string &GetName() const;
    const std::string &GetDesc() const;
    const std::string &GetLevelLine() const;
    RaCGameSkillDescRequireNextLvFrame *GetRequirePart() const;

  private:
    // Name and description from the common skill record.
    void TakeCommon(int32_t commonSkill);

    int32_t m_nIconIndex;
    std::string m_strName;
    int32_t m_nLevel;
    std::string m_strDesc;
    std::string m_strLevelLine;
    RaCGameSkillDescRequireNextLvFrame *m_pRequire; // a child; null when the page lacks it
};
