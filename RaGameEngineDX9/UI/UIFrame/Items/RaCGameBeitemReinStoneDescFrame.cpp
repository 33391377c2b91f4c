/*
 * Fills a tooltip page with the data of one stone, matching child controls to record fields by
 * control id. SetStone stores the stone's number and calls BringToFront, which looks the records
 * up anew on each call and writes the boxes, slot images and icon. InitFrame has to run first,
 * since it finds the icon control that the other methods reach through m_pIcon. Hiding resets the
 * number to 0, so a refresh after that ends in ShowNothing until SetStone is called again.
 */
#include "RaCGameBeitemReinStoneDescFrame.h"

#include "RaAVATARINFO.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCItemDB.h"
#include "RaCItemDescText.h"
#include "RaCRenderItemDesc.h"
#include "RaCRenderStatic.h"
#include "RaTextArgs.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MStatic.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateStoneDesc()
{
    return new RaCGameBeitemReinStoneDescFrame;
}

enum
{
    TEXT_GRADE = 915,
    TEXT_LEVEL = 920,
    SLOT_DISPLAY = 6,
    SLOT_STATS = 7,
    SLOT_POSITIONS = 5,
};

// The bonus boxes' stone columns 15, 18, 16, 19, 21, 17, 20, 22 as indexes of the stone's bonuses
// (columns 15 to 22).
constexpr int BONUS_BOX_COLUMNS[8] = {0, 3, 1, 4, 6, 2, 5, 7};

// The slot position 0 to 4 of a slot image's id, or -1.
int SlotPositionOf(int32_t id)
{
    // Both ids are read as decimal numbers from their hexadecimal digits, so 0x20227 gives 20227 -
    // 20225 = 2. The subtraction is done in 64 bits so that an unrelated id cannot overflow it; an
    // id below the first image gives a negative value, which ends as -1.
    const int64_t position = int64_t{RaCFrameCommon::HexDigitsAsDecimal(id)} -
                             RaCFrameCommon::HexDigitsAsDecimal(RaCGameBeitemReinStoneDescFrame::ID_SLOT_IMAGE);
    return position >= 0 && position < SLOT_POSITIONS ? static_cast<int>(position) : -1;
}

bool IsSlotImage(MIBase2D *control)
{
    return RaIsPlainPicture(control) && SlotPositionOf(control->GetControlID()) >= 0;
}
} // namespace

MClassRecord RaCGameBeitemReinStoneDescFrame::s_Class("RaCGameBeitemReinStoneDescFrame", &RaCCustomToolTip::s_Class,
                                                      CreateStoneDesc, 0x2081230, MClassRecord::REGISTER_LATER);

RaCGameBeitemReinStoneDescFrame::RaCGameBeitemReinStoneDescFrame() : m_nStone(0), m_pIcon(nullptr)
{
}

RaCGameBeitemReinStoneDescFrame::~RaCGameBeitemReinStoneDescFrame() = default;

const MClassRecord *RaCGameBeitemReinStoneDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameBeitemReinStoneDescFrame::GetGroup()
{
    return GROUP;
}

void RaCGameBeitemReinStoneDescFrame::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    RaSetAllBoxes(this, "", 0);
    m_pIcon = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = Child(p);
        // The first child with this id that is also a RaCRenderItemDesc is kept. A failed cast
        // leaves m_pIcon null, so a later child with the same id can still match.
        if (child->GetControlID() == ID_ICON && !m_pIcon)
            m_pIcon = dynamic_cast<RaCRenderItemDesc *>(child);
        if (auto *icon = dynamic_cast<RaCRenderStatic *>(child))
            icon->m_IconHolder.FitToOwner();
    }
    if (m_pIcon)
        m_pIcon->ReleaseItemIcon();
}

void RaCGameBeitemReinStoneDescFrame::Show(bool show)
{
    if (!show)
    {
        if (m_pIcon)
            m_pIcon->ReleaseItemIcon();
        m_nStone = 0;
    }
    RaCCustomToolTip::Show(show);
}

void RaCGameBeitemReinStoneDescFrame::SetStone(int32_t stone)
{
    // The number must be stored before the refresh, which reads m_nStone.
    m_nStone = stone;
    BringToFront();
}

int32_t RaCGameBeitemReinStoneDescFrame::GetStone() const
{
    return m_nStone;
}

RaCRenderItemDesc *RaCGameBeitemReinStoneDescFrame::GetStoneIcon() const
{
    return m_pIcon;
}

void RaCGameBeitemReinStoneDescFrame::ShowNothing()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(Child(p)))
            box->SetText("");
        else if (IsSlotImage(Child(p)))
            Child(p)->Show(false);
    if (m_pIcon)
    {
        m_pIcon->ReleaseItemIcon();
        m_pIcon->Show(false);
    }
}

void RaCGameBeitemReinStoneDescFrame::BringToFront()
{
    const auto *me = static_cast<const RaAVATARINFO *>(RaUISlotRecord(SLOT_DISPLAY));
    const auto *stats = static_cast<const RaMYAVATARINFO *>(RaUISlotRecord(SLOT_STATS));
    // Each lookup depends on the one before it, so a non-null item implies a non-null stone and
    // the test below needs to check only item. Numbers of 0 or less are not looked up.
    const RaReinforceStoneInfo *stone = m_nStone > 0 ? g_RaCItemDB.FindReinforceStone(m_nStone) : nullptr;
    const RaConsumable *item = stone ? g_RaCItemDB.FindConsumablesItem(m_nStone) : nullptr;
    if (!me || !stats || !item)
    {
        // Another stone's texts must not stay in the boxes.
        ShowNothing();
        RaCCustomToolTip::BringToFront();
        return;
    }
    char name[RA_ITEM_NAME_BYTES] = {};
    char desc[RA_ITEM_DESC_BYTES] = {};
    RaFieldToMulti(item->szName, std::size(item->szName), name, sizeof name);
    RaFieldToMulti(item->szDesc, std::size(item->szDesc), desc, sizeof desc);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = Child(p);
        auto *box = dynamic_cast<MEditBox *>(child);
        if (!box)
        {
            const int position = IsSlotImage(child) ? SlotPositionOf(child->GetControlID()) : -1;
            if (position < 0)
                continue;
            // Each slot image is hidden first, then the one that fits is set up. nStoneClass
            // counts from 1 while positions count from 0: class 3 picks position 2, id 0x20227. A
            // class outside 1 to 5 matches no image.
            child->Show(false);
            if (stone->nStoneClass == position + 1)
                RaShowSlotImage(child, stone->nStoneKind);
            continue;
        }
        // Clearing first leaves a box empty when its id matches no branch below.
        box->SetText("");
        const int32_t id = box->GetControlID();
        if (id == ID_NAME)
            box->SetText(name);
        else if (id == ID_DESC)
            box->SetText(ApplyTextArgs(desc, nullptr, LINE_BREAKS).c_str());
        else if (id == ID_SCHOOL)
            RaShowSchoolLine(box, stone->nSchool, me);
        else if (id == ID_GENDER)
            RaShowGenderLine(box, stone->nGender);
        else if (id == ID_GRADE)
            RaShowLimitLine(box, TEXT_GRADE, stone->nMinGrade, me->nGrade);
        else if (id == ID_LEVEL)
            RaShowLimitLine(box, TEXT_LEVEL, stone->nMinLevel, me->nLevel);
        else if (id == ID_PART)
            box->SetText(RaStonePartText(*stone).c_str());
        else if (id == ID_KIND)
            box->SetText(RaStoneKindText(stone->nStoneKind).c_str());
        else
        {
            // The ids count in tens of their hexadecimal digits (0x20209, 0x20210, ...).
            const int64_t index = int64_t{HexDigitsAsDecimal(id)} - HexDigitsAsDecimal(ID_STAT_REQ);
            // One index covers three runs of boxes: 0 to 3 requirements, 4 to 7 base stats, 8 to
            // 15 bonuses. Id 0x20216 gives 20216 - 20207 = 9, so the box takes
            // BONUS_BOX_COLUMNS[1] = 3, which is nBonus[3] or column 18.
            if (index >= 0 && index < 4)
                RaShowStatLine(box, stone->nMinDex[index], stats->Stat(static_cast<int>(index)));
            else if (index >= 4 && index < 8)
                RaShowNumber(box, stone->nBaseStat[index - 4]);
            else if (index >= 8 && index < 16)
                RaShowNumber(box, stone->nBonus[BONUS_BOX_COLUMNS[index - 8]]);
        }
    }
    if (m_pIcon)
    {
        m_pIcon->SetItemIcon(STONE_ICON_KIND, m_nStone, 0);
        // ShowNothing may have hidden the icon control, so a successful refresh has to show it
        // again.
        m_pIcon->Show(true);
    }
    RaCCustomToolTip::BringToFront();
}
