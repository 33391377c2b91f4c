/*
 * Counts what drops from one chosen booty box by category and lists the categories with a count in
 * consecutive rows of a picture and a number. SetBootyBox has to name the box first, because
 * AddCount ignores other boxes. AddCount and ResetCounts change the counts and then call Refresh,
 * which rebuilds the rows. StartFlash makes the frame blink by suppressing Draw until OnUpdate
 * finds the flash time over.
 */
#include "RaCGameItemDropCateFrame.h"

#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaCGameConfigMgr.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MStatic.h"

#include <algorithm>
#include <climits>
#include <string>

namespace
{
MObject *CreateDropCateFrame()
{
    return new RaCGameItemDropCateFrame;
}

constexpr float FLASH_SECONDS = 0.2f;

// The row of a picture or count box by its id's hexadecimal digits read as decimal; -1 for none.
int32_t RowOf(int32_t id, int32_t first)
{
    // The ids skip the hexadecimal letters: from 0x109 to 0x110 is one row (110 - 109), although
    // the plain difference is 7.
    const int32_t decimal = RaCFrameCommon::HexDigitsAsDecimal(id);
    const int32_t row = decimal - RaCFrameCommon::HexDigitsAsDecimal(first);
    return decimal >= 0 && row >= 0 && row < RaCGameItemDropCateFrame::CATEGORIES ? row : -1;
}
} // namespace

MClassRecord RaCGameItemDropCateFrame::s_Class("RaCGameItemDropCateFrame", &RaCFrameCommon::s_Class,
                                               CreateDropCateFrame, 0x2087700, MClassRecord::REGISTER_LATER);

RaCGameItemDropCateFrame::RaCGameItemDropCateFrame() : m_nCounts(), m_nBootyBox(-1), m_FlashTimer(), m_bFlashing(0)
{
}

const MClassRecord *RaCGameItemDropCateFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameItemDropCateFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    m_FlashTimer.Stop();
    m_bFlashing = 0;
    // The default width applies if the configuration call leaves the variable untouched.
    unsigned long width = 1024;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    const POINT position = {static_cast<int32_t>(width) - LEFT_OF_RIGHT_EDGE, TOP};
    SetPosition(&position);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = RaControlAs<MEditBox>(static_cast<MIBase2D *>(p->item)))
            box->SetText("");
    std::fill(std::begin(m_nCounts), std::end(m_nCounts), 0);
    SetHitMode(HIT_NEVER);
}

void RaCGameItemDropCateFrame::AddCount(int32_t box, int32_t category, int64_t count)
{
    // The box number starts at -1, which the range test rejects, so nothing is counted before
    // SetBootyBox.
    if (box < 0 || box >= BOXES || category < 1 || category > CATEGORIES || box != m_nBootyBox)
        return;
    // The server's counts add up to the largest count rather than overflowing.
    const int64_t sum = int64_t{m_nCounts[category]} + (count <= 0 ? 1 : std::min<int64_t>(count, INT32_MAX));
    m_nCounts[category] = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
    Refresh();
}

void RaCGameItemDropCateFrame::StartFlash()
{
    m_bFlashing = 1;
    m_FlashTimer.Start();
}

void RaCGameItemDropCateFrame::ResetCounts()
{
    std::fill(std::begin(m_nCounts), std::end(m_nCounts), 0);
    Refresh();
}

void RaCGameItemDropCateFrame::SetBootyBox(int32_t box)
{
    // The counts stay as they are, so the former box's numbers remain until ResetCounts or
    // InitFrame clears them.
    m_nBootyBox = box;
}

void RaCGameItemDropCateFrame::Refresh()
{
    int32_t rows[CATEGORIES] = {};
    int32_t shown = 0;
    // Closes the gaps: with counts in categories 2 and 5 alone, rows becomes 2, 5 and shown
    // becomes 2. Categories start at 1, so entry 0 of the counts is skipped.
    for (int32_t category = 1; category <= CATEGORIES; ++category)
        if (m_nCounts[category] > 0)
            rows[shown++] = category;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        if (auto *box = RaControlAs<MEditBox>(child))
        {
            const int32_t row = RowOf(id, ID_FIRST_COUNT);
            if (row < 0)
                continue;
            // The row test comes first, so unused entries of rows are not consulted.
            // NO_COUNT_CATEGORY keeps its picture but shows no number.
            const bool counted = row < shown && rows[row] != NO_COUNT_CATEGORY;
            if (counted)
                box->SetText(std::to_string(m_nCounts[rows[row]]).c_str());
            box->Show(counted);
        }
        else if (auto *picture = RaControlAs<MStatic>(child))
        {
            const int32_t row = RowOf(id, ID_FIRST_PICTURE);
            if (row < 0)
                continue;
            if (row < shown)
                if (MIPlayer *image = picture->GetImage())
                    image->SetFrame(rows[row]);
            picture->Show(row < shown);
        }
    }
}

void RaCGameItemDropCateFrame::OnUpdate()
{
    // Ends the blink; without these updates Draw would go on skipping the frame.
    if (m_bFlashing && m_FlashTimer.GetTime() > FLASH_SECONDS)
    {
        m_bFlashing = 0;
        m_FlashTimer.Stop();
    }
}

void RaCGameItemDropCateFrame::Draw(MRenderer *renderer, const POINT *offset)
{
    if (!m_bFlashing)
        RaCFrameCommon::Draw(renderer, offset);
}

int32_t RaCGameItemDropCateFrame::GetCount(int32_t category) const
{
    // Categories outside 1 to CATEGORIES give 0 instead of reading past the array.
    return category >= 1 && category <= CATEGORIES ? m_nCounts[category] : 0;
}

int32_t RaCGameItemDropCateFrame::GetBootyBox() const
{
    return m_nBootyBox;
}

bool RaCGameItemDropCateFrame::IsFlashing() const
{
    return m_bFlashing != 0;
}
