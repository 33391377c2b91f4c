/*
 * Shows a skill's icon, name, level and description in a tooltip, with a nested part for what the
 * next level requires. SetCommonSkill and SetSkill look the skill up in g_RaCItemDB, keep its
 * texts in members and end in BringToFront, which copies the members into the child controls.
 * SetSkill also drives the nested part, which compares the next level's demands with the player's
 * records and picks its colour from the result. InitFrame has to run before either setter, since
 * it finds the nested part.
 */
#include "RaCGameSkillItemDescFrame.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCGameItemDescFrame.h"
#include "RaCItemDB.h"
#include "RaCItemDescText.h"
#include "RaCLocaleString.h"
#include "RaCRenderStatic.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaTextArgs.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"

using namespace RaWindowCodes;

namespace
{
template <class T> MObject *CreateFrame()
{
    return new T;
}

enum : int32_t
{
    KIND_SKILL = 7,
    TEXT_LEVEL = 602,
    TEXT_COMMON_LEVEL_LINE = 1918,
    TEXT_FIRST_STAT = 7140, // to 7143 for stat kinds 1 to 4
    TEXT_REQUIREMENTS = 7150,
    DETAIL_MY_AVATAR = 0,
    SLOT_DISPLAY = 6,
    SLOT_STATS = 7,
};

constexpr uint32_t COLOUR_MET = 0xFFFFFF80;
constexpr uint32_t COLOUR_SHORT = 0xFFFF0000;

// A record's UTF-16 field read within its units, terminated or not.
std::u16string FieldText(const char16_t *field, size_t units)
{
    size_t n = 0;
    while (n < units && field[n])
        ++n;
    return std::u16string(field, n);
}

// The text cut on a whole character at max bytes.
std::string CutTo(const std::string &text, size_t max)
{
    return text.substr(0, FitBytes(text.c_str(), text.size(), max));
}
} // namespace

MClassRecord RaCGameSkillDescRequireNextLvFrame::s_Class("RaCGameSkillDescRequireNextLvFrame", &RaCFrameCommon::s_Class,
                                                         CreateFrame<RaCGameSkillDescRequireNextLvFrame>, 0x2081131,
                                                         MClassRecord::REGISTER_LATER);
MClassRecord RaCGameSkillItemDescFrame::s_Class("RaCGameSkillItemDescFrame", &RaCCustomToolTip::s_Class,
                                                CreateFrame<RaCGameSkillItemDescFrame>, 0x2081130,
                                                MClassRecord::REGISTER_LATER);

// ---- the requirement part -------------------------------------------------------------------------

RaCGameSkillDescRequireNextLvFrame::RaCGameSkillDescRequireNextLvFrame() : m_pText(nullptr)
{
}

const MClassRecord *RaCGameSkillDescRequireNextLvFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// The part writes to a single box: each edit box on the page is emptied, and the last one found
// becomes m_pText.
void RaCGameSkillDescRequireNextLvFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(RaCCustomToolTip::TOOLTIP_ORDER);
    m_pText = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
        {
            box->SetText("");
            m_pText = box;
        }
}

int RaCGameSkillDescRequireNextLvFrame::GetGroup()
{
    return GROUP;
}

// An unknown skill leaves the part unchanged. A known skill without a next one still fills the
// text, with grade and stat value 0 and an empty stat name.
void RaCGameSkillDescRequireNextLvFrame::SetNextLevel(int32_t skill)
{
    const RaSkillParam *param = g_RaCItemDB.FindSkillParam(skill);
    if (!param)
        return;
    const RaSkillParam *next = g_RaCItemDB.FindSkillParam(param->nNextSkill);
    // The stat kind comes from the next skill's common record, its grade and stat value from the
    // skill record itself.
    const RaSklCommon *common = next ? g_RaCItemDB.FindSklCommon(next->nDescID) : nullptr;
    const int32_t statKind = next && common ? common->nWeaponCategory : 0;
    const int32_t grade = next ? next->nMinGrade : 0;
    const int32_t statValue = next ? next->nMinDex : 0;

    // Starts as met, and the tests below can only turn it to short. A record that isn't there
    // skips its test, so it leaves the colour as it was.
    uint32_t colour = COLOUR_MET;
    if (GetGameDetail(DETAIL_MY_AVATAR))
        if (const auto *me = static_cast<const RaMYAVATARINFO *>(RaUISlotRecord(SLOT_STATS)))
        {
            // Stat kinds count from 1 and dexInfo from 0, so kind 2 reads dexInfo[1]. The range
            // test comes first because kind 0, meaning no stat, would index -1.
            const bool statShort = statKind >= 1 && statKind <= RaMYAVATARINFO::CATEGORIES &&
                                   me->dexInfo[statKind - 1].dexLevel < statValue;
            // Learning takes a skill point.
            if (statShort || me->skillPoint < 1)
                colour = COLOUR_SHORT;
        }
    // The grade is tested apart from the stats because it comes from another record, and this test
    // doesn't depend on the avatar id above.
    if (const auto *display = static_cast<const RaAVATARINFO *>(RaUISlotRecord(SLOT_DISPLAY)))
        if (display->nGrade < grade)
            colour = COLOUR_SHORT;

    RaTextArgList args;
    // The order matches the placeholders of text 7150: the one skill point tested above, the
    // grade, the stat's name and its value.
    AddTextArgInt(args, 1);
    AddTextArgInt(args, grade);
    // Kind 2 gives text 7141. A kind outside 1 to 4 still adds an empty argument, so the stat
    // value keeps its place as the fourth.
    AddTextArg(args, statKind >= 1 && statKind <= 4
                         ? GetLocaleStringEx(TEXT_FIRST_STAT + statKind - 1, nullptr, LINE_BREAKS, TEXT_COLUMN)
                         : std::string());
    AddTextArgInt(args, statValue);
    if (m_pText)
    {
        m_pText->SetText(GetLocaleStringEx(TEXT_REQUIREMENTS, &args, LINE_BREAKS, TEXT_COLUMN).c_str());
        m_pText->SetTextColor(colour);
    }
}

MEditBox *RaCGameSkillDescRequireNextLvFrame::GetTextBox() const
{
    return m_pText;
}

// ---- the tooltip ----------------------------------------------------------------------------------

RaCGameSkillItemDescFrame::RaCGameSkillItemDescFrame() : m_nIconIndex(0), m_nLevel(0), m_pRequire(nullptr)
{
}

const MClassRecord *RaCGameSkillItemDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// Keeps the nested requirement part for the setters and runs its set-up from here; without that
// part the tooltip works and shows no requirements. Icon children are fitted to their own control.
void RaCGameSkillItemDescFrame::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    SetOrder(TOOLTIP_ORDER);
    m_pRequire = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *part = dynamic_cast<RaCGameSkillDescRequireNextLvFrame *>(AsFrame(child)))
        {
            m_pRequire = part;
            part->InitFrame();
        }
        else if (auto *icon = dynamic_cast<RaCRenderStatic *>(child))
            icon->m_IconHolder.FitToOwner();
    }
}

int RaCGameSkillItemDescFrame::GetGroup()
{
    return GROUP;
}

void RaCGameSkillItemDescFrame::Show(bool show)
{
    // Hiding empties the icon holders. Showing doesn't fill them again; that takes a BringToFront,
    // which both setters end with.
    if (!show)
        for (MPOSITION p = Begin(); p != End(); p = p->next)
            if (auto *icon = dynamic_cast<RaCRenderStatic *>(static_cast<MIBase2D *>(p->item)))
                icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    RaCCustomToolTip::Show(show);
}

// Changes the icon index, name and description together, or none of them when the id is unknown.
void RaCGameSkillItemDescFrame::TakeCommon(int32_t commonSkill)
{
    const RaSklCommon *common = g_RaCItemDB.FindSklCommon(commonSkill);
    if (!common)
        return;
    m_nIconIndex = commonSkill;
    char name[NAME_BYTES] = {};
    RaFieldToMulti(common->szName, std::size(common->szName), name, sizeof name);
    m_strName = name;
    const std::u16string desc = FieldText(common->szDesc, std::size(common->szDesc));
    // The arguments are applied before the cut because the limit is on the finished text; one byte
    // of DESC_BYTES is left for a terminator.
    m_strDesc = CutTo(ApplyTextArgsW(desc.c_str(), nullptr, LINE_BREAKS), DESC_BYTES - 1);
}

void RaCGameSkillItemDescFrame::SetCommonSkill(int32_t commonSkill)
{
    // TakeCommon makes the same lookup, but testing here also keeps the level and level line of
    // the last skill when the id is unknown. The refresh below runs either way.
    if (g_RaCItemDB.FindSklCommon(commonSkill))
    {
        TakeCommon(commonSkill);
        const std::string line = GetLocaleStringEx(TEXT_COMMON_LEVEL_LINE, nullptr, LINE_BREAKS, TEXT_COLUMN);
        // A line too long for LEVEL_LINE_BYTES with its terminator is dropped whole, unlike the
        // description, which is cut.
        m_strLevelLine = line.size() > LEVEL_LINE_BYTES - 1 ? std::string() : line;
        // Level 0 stands for a skill shown without a level: BringToFront then blanks the level
        // box.
        m_nLevel = 0;
        if (m_pRequire)
            m_pRequire->Show(false);
    }
    BringToFront();
}

void RaCGameSkillItemDescFrame::SetSkill(int32_t skill)
{
    if (const RaSkillParam *param = g_RaCItemDB.FindSkillParam(skill))
    {
        // The skill's nDescID is the key of its common record, so different levels of a skill can
        // share one name, icon and description.
        TakeCommon(param->nDescID);
        const std::u16string text = FieldText(param->szLevelText, std::size(param->szLevelText));
        const std::string line = ApplyTextArgsW(text.c_str(), nullptr, LINE_BREAKS);
        m_strLevelLine = line.size() > LEVEL_LINE_BYTES - 1 ? std::string() : line;
        m_nLevel = param->nLevel;
        if (m_pRequire)
        {
            // The top level has no next one to ask requirements for, so the part is hidden instead
            // of filled.
            if (m_nLevel == TOP_LEVEL)
                m_pRequire->Show(false);
            else
            {
                // Filled before it is shown, so the part doesn't appear with the previous skill's
                // requirements.
                m_pRequire->SetNextLevel(skill);
                m_pRequire->Show(true);
            }
        }
    }
    BringToFront();
}

// Rewrites each known child from the members, so it can be called at any time to repeat the last
// state. Edit boxes with other ids are left alone.
void RaCGameSkillItemDescFrame::BringToFront()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *icon = dynamic_cast<RaCRenderStatic *>(child))
        {
            // The all-zero call empties the holder, as on hiding, before it gets the skill
            // category, the common skill's id and the level.
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
            icon->m_IconHolder.UpdateIconHolder(KIND_SKILL, m_nIconIndex, m_nLevel, 0, 0, 0);
            continue;
        }
        auto *box = dynamic_cast<MEditBox *>(child);
        if (!box)
            continue;
        switch (child->GetControlID())
        {
        case ID_NAME:
            box->SetText(m_strName.c_str());
            break;
        case ID_LEVEL:
            if (m_nLevel == 0)
                box->SetText("");
            else
            {
                RaTextArgList args;
                AddTextArgInt(args, m_nLevel);
                box->SetText(GetLocaleStringEx(TEXT_LEVEL, &args, 0, TEXT_COLUMN).c_str());
            }
            break;
        case ID_DESC:
            box->SetText(m_strDesc.c_str());
            break;
        case ID_LEVEL_LINE:
            box->SetText(m_strLevelLine.c_str());
            break;
        default:
            break;
        }
    }
    RaCCustomToolTip::BringToFront();
}

int32_t RaCGameSkillItemDescFrame::GetIconIndex() const
{
    return m_nIconIndex;
}

int32_t RaCGameSkillItemDescFrame::GetLevel() const
{
    return m_nLevel;
}

const std::string &RaCGameSkillItemDescFrame::GetName() const
{
    return m_strName;
}

const std::string &RaCGameSkillItemDescFrame::GetDesc() const
{
    return m_strDesc;
}

const std::string &RaCGameSkillItemDescFrame::GetLevelLine() const
{
    return m_strLevelLine;
}

RaCGameSkillDescRequireNextLvFrame *RaCGameSkillItemDescFrame::GetRequirePart() const
{
    return m_pRequire;
}
