/*
 * Describes one item at a time in a tooltip. ShowItemDesc copies the name and description into the
 * frame's buffers, and FillKind then looks up the record for the item's category, fills a part and
 * sets the icon. The choice of parts travels back as a flag array, which ShowParts applies to the
 * registered parts. Those parts reach the tooltip through RegisterPart while InitFrame sets up the
 * children, so InitFrame has to run before a fill. The requirements part keeps its own values and
 * rebuilds its texts and colours from the player's records whenever it is brought to the front.
 */
#include "RaCGameItemDescFrame.h"

#include "RaAVATARINFO.h"
#include "RaCGameOtherItemDescFrame.h"
#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaCRenderItemDesc.h"
#include "RaCServerTime.h"
#include "RaCUIMgr.h"
#include "RaITEMINFO.h"
#include "RaTextArgs.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace RaWindowCodes;

namespace
{
template <class T> MObject *CreateFrame()
{
    return new T;
}

enum
{
    ENCHANT_RAISES_STAT = 1,
    ENCHANT_GRADE_BASE = 6,
    TEXT_QUEST = 902,
    TEXT_MONEY = 907,
    TEXT_FEMALE = 904,
    // Serves two lines: a grade requirement of 0, and a gender requirement that is neither 1 nor
    // 2.
    TEXT_EITHER = 914,
    TEXT_GRADE = 915,
    TEXT_MALE = 916,
    SLOT_GENDER = 3,
    // The record in this slot is read with the layout of RaAVATARINFO, while the one in slot 3 is
    // read as a plain integer at its start.
    SLOT_DISPLAY = 6,
    ORDER = 170,
};

constexpr uint32_t COLOUR_SHORT = 0xFFFF4040;
constexpr uint32_t COLOUR_PLAIN = 0xFFFFFFFF;

// Returns the string by value, so a c_str() taken from the result lives until the end of the
// calling statement. It can be passed on as an argument but must not be stored.
std::string GameText(int id)
{
    return GetLocaleStringEx(id, nullptr, LINE_BREAKS, 1);
}

// A record's short text (at most 40 bytes).
template <size_t N> std::string ShortText(const char16_t (&field)[N])
{
    // Zeroed first, so the result is an empty string if the conversion writes nothing.
    char text[RaCGameOtherItemDescFrame::SHORT_BYTES] = {};
    RaFieldToMulti(field, N, text, sizeof text);
    return text;
}
} // namespace

MClassRecord RaCGameItemDescFrame::s_Class("RaCGameItemDescFrame", &RaCCustomToolTip::s_Class,
                                           CreateFrame<RaCGameItemDescFrame>, 0x2089300, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameBeItemDescFrame::s_Class("RaCGameBeItemDescFrame", &RaCFrameCommon::s_Class,
                                             CreateFrame<RaCGameBeItemDescFrame>, 0x2087039,
                                             MClassRecord::REGISTER_LATER);

void RaSetAllBoxes(RaCFrameCommon *frame, const char *text, uint32_t style)
{
    for (MPOSITION p = frame->Begin(); p != frame->End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
        {
            box->SetText(text);
            if (style)
                box->SetStyle(style, true);
        }
}

MEditBox *RaFindBox(RaCFrameCommon *frame, int32_t id)
{
    // The cast passes a null child through, so a missing id and an id that belongs to another kind
    // of control both give null.
    return dynamic_cast<MEditBox *>(frame->FindChildById(id));
}

const void *RaUISlotRecord(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    // Null covers both a missing UI manager and an empty slot. Callers test it before they copy
    // from the record.
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}

// ---- the item tooltip ----------------------------------------------------------------------------

RaCGameItemDescFrame::RaCGameItemDescFrame() : m_pParts(), m_pIcon(nullptr), m_szName(), m_szDesc()
{
}

RaCGameItemDescFrame::~RaCGameItemDescFrame() = default;

const MClassRecord *RaCGameItemDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameItemDescFrame::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    // Cleared before the loop, because the children register themselves from their own InitFrame.
    // Clearing afterwards would drop the parts just registered.
    std::fill(std::begin(m_pParts), std::end(m_pParts), nullptr);
    m_pIcon = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        // Child frames are set up here and are not considered for the icon. Of the other children,
        // the first item picture wins and later ones are ignored.
        if (RaCFrameCommon *frame = AsFrame(child))
            frame->InitFrame();
        else if (!m_pIcon)
            m_pIcon = dynamic_cast<RaCRenderItemDesc *>(child);
    }
    if (m_pIcon)
        m_pIcon->ReleaseItemIcon();
    SetOrder(ORDER);
}

int RaCGameItemDescFrame::GetGroup()
{
    return GROUP;
}

void RaCGameItemDescFrame::Show(bool show)
{
    if (!show)
    {
        // The icon control itself stays known in m_pIcon, so the next SetIcon can fill it again.
        if (m_pIcon)
            m_pIcon->ReleaseItemIcon();
        PartShown(PART_REMAIN_TIME, false);
    }
    RaCCustomToolTip::Show(show);
}

void RaCGameItemDescFrame::RegisterPart(int index, RaCFrameCommon *part)
{
    // A bad index or a null part is ignored. A later part registered under the same index replaces
    // the earlier pointer.
    if (index < 0 || index >= PART_COUNT || !part)
        return;
    m_pParts[index] = part;
    part->Hide();
}

RaCFrameCommon *RaCGameItemDescFrame::GetPart(int index) const
{
    // An index out of range and a part that never registered both give null. The callers cast or
    // test the result, so a page without some part still shows the rest.
    return index >= 0 && index < PART_COUNT ? m_pParts[index] : nullptr;
}

RaCRenderItemDesc *RaCGameItemDescFrame::GetItemIcon() const
{
    return m_pIcon;
}

const char *RaCGameItemDescFrame::GetName() const
{
    return m_szName;
}

const char *RaCGameItemDescFrame::GetDesc() const
{
    return m_szDesc;
}

void RaCGameItemDescFrame::PartShown(int index, bool show)
{
    if (RaCFrameCommon *part = GetPart(index))
        part->Show(show);
}

// Visits all the slots, so a part left from the previous item is hidden when its flag is false.
// The array parameter is just a pointer, so the caller has to supply PART_COUNT entries.
void RaCGameItemDescFrame::ShowParts(const bool shown[PART_COUNT])
{
    for (int i = 0; i < PART_COUNT; ++i)
        PartShown(i, shown[i]);
}

void RaCGameItemDescFrame::SetIcon(int kind, int index, int mark)
{
    if (!m_pIcon)
        return;
    m_pIcon->SetItemIcon(kind, index, mark);
    // Needed because the path for a missing record hides the control. Without this the icon of the
    // next item would stay invisible.
    m_pIcon->Show(true);
}

void RaCGameItemDescFrame::FillTextBoxes()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
        {
            const int32_t id = box->GetControlID();
            const char *text = id == ID_NAME ? m_szName : id == ID_DESC ? m_szDesc : nullptr;
            // The string returned by ApplyTextArgs is a temporary that lasts through the SetText
            // call. Boxes with other ids get an empty text, which wipes whatever they held.
            box->SetText(text ? ApplyTextArgs(text, nullptr, LINE_BREAKS).c_str() : "");
        }
}

void RaCGameItemDescFrame::ShowItemDesc(const RaITEMINFO *item, int flag, float seconds)
{
    // With a null item nothing is refilled: the texts and parts stay as they were, and the frame
    // is still brought to the front and shown.
    if (item)
    {
        PartShown(PART_REMAIN_TIME, false);
        // Both buffers are wiped first, so no text of the previous item survives if the lookup
        // writes nothing.
        std::memset(m_szName, 0, sizeof m_szName);
        std::memset(m_szDesc, 0, sizeof m_szDesc);
        GetItemNameAndDesc(item, m_szName, m_szDesc);
        bool shown[PART_COUNT] = {};
        // The parts are switched after FillKind returns, so a lookup that fails halfway never
        // shows a half-chosen set.
        if (FillKind(*item, flag, seconds, shown))
        {
            FillTextBoxes();
            ShowParts(shown);
        }
        else
        {
            // A record gone missing leaves no part or icon of the item shown before.
            FillTextBoxes();
            const bool none[PART_COUNT] = {};
            ShowParts(none);
            if (m_pIcon)
            {
                m_pIcon->ReleaseItemIcon();
                m_pIcon->Show(false);
            }
        }
    }
    BringToFront();
    Show(true);
}

bool RaCGameItemDescFrame::FillKind(const RaITEMINFO &item, int flag, float seconds, bool shown[PART_COUNT])
{
    auto *line = dynamic_cast<RaCGameOtherItemDescFrame *>(GetPart(PART_LINE));
    // The line part is the default. Belongings, special rewards and premium items in use clear
    // this flag again and set that of their own part.
    shown[PART_LINE] = true;
    switch (item.itemCate)
    {
    case RA_KIND_MONEY:
        if (line)
            line->SetMoneyLine(GameText(TEXT_MONEY).c_str());
        SetIcon(RA_KIND_MONEY, item.itemType, 0);
        return true;
    case RA_KIND_BELONGING: {
        const RaBelonging *belonging = g_RaCItemDB.FindBelongingsItem(item.itemType);
        if (!belonging)
            return false;
        if (auto *requirements = dynamic_cast<RaCGameBeItemDescFrame *>(GetPart(PART_REQUIREMENTS)))
            requirements->SetRequirements(belonging->nMinGrade, belonging->nGender, 0, 0);
        SetIcon(RA_KIND_BELONGING, item.itemType, 0);
        shown[PART_REQUIREMENTS] = true;
        shown[PART_LINE] = false;
        return true;
    }
    case RA_KIND_CONSUMABLE: {
        const RaConsumable *consumable = g_RaCItemDB.FindConsumablesItem(item.itemType);
        if (!consumable)
            return false;
        if (line)
            line->SetConsumableLine(consumable->nEffectValue, ShortText(consumable->szEffect).c_str());
        SetIcon(RA_KIND_CONSUMABLE, item.itemType, 0);
        return true;
    }
    case RA_KIND_QUEST:
        if (line)
            line->SetQuestLine(GameText(TEXT_QUEST).c_str());
        SetIcon(RA_KIND_QUEST, item.itemType, 0);
        return true;
    case RA_KIND_ENCHANT: {
        const RaEnchantItem *enchant = g_RaCItemDB.FindEnchantItem(item.itemType);
        if (!enchant)
            return false;
        // A table value near the limit gives no grade rather than an overflow.
        const int64_t grade =
            enchant->nEnchantKind == ENCHANT_RAISES_STAT ? int64_t{enchant->nStatOrStep} + ENCHANT_GRADE_BASE : -1;
        if (line)
            line->SetEnchantLine(grade > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(grade),
                                 ShortText(enchant->szEffect).c_str());
        SetIcon(RA_KIND_ENCHANT, item.itemType, 0);
        return true;
    }
    case RA_KIND_SP_REWARD: {
        const RaSpecialReward *reward = g_RaCItemDB.FindSpecialReward(item.itemType);
        if (!reward)
            return false;
        if (auto *part = dynamic_cast<RaCGameSpRewardItemDescFrame *>(GetPart(PART_SP_REWARD)))
            part->ShowReward(reward);
        // The icon index comes from the reward record's nType, unlike the other kinds, which pass
        // the item's own type.
        SetIcon(RA_KIND_SP_REWARD, reward->nType, 0);
        shown[PART_SP_REWARD] = true;
        shown[PART_LINE] = false;
        return true;
    }
    case RA_KIND_PREMIUM: {
        const RaGlintItem *glint = g_RaCItemDB.FindGlintItem(item.itemType);
        if (!glint)
            return false;
        if (item.bUse)
        {
            // The parameter row is only tested for existence. The grade and gender come from the
            // premium item's own record, but without the row the item counts as missing.
            const RaGlintParamBeItem *param = g_RaCItemDB.FindGlintParamBeItem(glint->nParamBeItem);
            if (!param)
                return false;
            if (auto *requirements = dynamic_cast<RaCGameBeItemDescFrame *>(GetPart(PART_REQUIREMENTS)))
                requirements->SetRequirements(glint->nMinGrade, glint->nGender, 0, 0);
            if (flag)
                ShowRemainTime(RaCServerTime::FormatRemainTime(seconds).c_str());
            // Set after ShowRemainTime because ShowParts runs later and applies these flags to all
            // parts. A false flag would hide the remaining time again.
            shown[PART_REQUIREMENTS] = true;
            shown[PART_LINE] = false;
            // The part shown by ShowRemainTime stays.
            shown[PART_REMAIN_TIME] = flag != 0 && GetPart(PART_REMAIN_TIME);
        }
        else if (line)
        {
            // Without an effect row the line is the premium kind's with no text, not the last item's.
            const RaGlintEffect *effect = g_RaCItemDB.FindGlintEffect(glint->nGlintEffect);
            line->SetPremiumEffectLine(effect ? ShortText(effect->szName).c_str() : "");
        }
        // Reached by premium items in use and by the others alike. This is the one kind that
        // passes a mark from its record; the others pass 0.
        SetIcon(RA_KIND_PREMIUM, item.itemType, glint->nOverlayIcon);
        return true;
    }
    default:
        return true;
    }
}

void RaCGameItemDescFrame::ShowNamedDesc(const char *name, const char *desc, int iconKind, int iconIndex)
{
    RaCopyCut(name, m_szName, sizeof m_szName);
    RaCopyCut(desc, m_szDesc, sizeof m_szDesc);
    // The part is refreshed before ShowParts makes it visible. The other flags stay false, so a
    // remaining-time part left from an earlier item is hidden too.
    if (auto *part = dynamic_cast<RaCGameSpRewardItemDescFrame *>(GetPart(PART_SP_REWARD)))
        part->ShowCurrent();
    bool shown[PART_COUNT] = {};
    shown[PART_SP_REWARD] = true;
    ShowParts(shown);
    SetIcon(iconKind, iconIndex, 0);
    FillTextBoxes();
    BringToFront();
}

void RaCGameItemDescFrame::ShowRemainTime(const char *text)
{
    auto *part = dynamic_cast<RaCGameRemainTimeFrame *>(GetPart(PART_REMAIN_TIME));
    if (!part)
        return;
    // The text is set before the part is shown, so the old time does not appear. Without a
    // registered part the call does nothing.
    part->SetText(text);
    part->Show(true);
}

// ---- the requirements part -----------------------------------------------------------------------

RaCGameBeItemDescFrame::RaCGameBeItemDescFrame() : m_nGrade(0), m_nGender(0), m_nValue3(0), m_nValue4(0)
{
}

RaCGameBeItemDescFrame::~RaCGameBeItemDescFrame() = default;

const MClassRecord *RaCGameBeItemDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameBeItemDescFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // Under another kind of parent the cast gives null and the part works unregistered.
    // Registering also hides it until a fill asks for it.
    if (auto *tooltip = dynamic_cast<RaCGameItemDescFrame *>(GetParent()))
        tooltip->RegisterPart(RaCGameItemDescFrame::PART_REQUIREMENTS, this);
    RaSetAllBoxes(this, "", 0);
    SetOrder(ORDER);
}

int RaCGameBeItemDescFrame::GetGroup()
{
    return GROUP;
}

void RaCGameBeItemDescFrame::SetRequirements(int grade, int gender, int value3, int value4)
{
    m_nGrade = grade;
    m_nGender = gender;
    m_nValue3 = value3;
    m_nValue4 = value4;
    // The values have to be stored before this call, since BringToFront builds the box texts from
    // them.
    BringToFront();
}

void RaCGameBeItemDescFrame::BringToFront()
{
    // Stays 0 without a player record, so a positive grade requirement then shows in the short
    // colour.
    int32_t myGrade = 0;
    if (const void *display = RaUISlotRecord(SLOT_DISPLAY))
        std::memcpy(&myGrade, static_cast<const char *>(display) + offsetof(RaAVATARINFO, nGrade), sizeof myGrade);
    int32_t myGender = 0;
    if (const void *gender = RaUISlotRecord(SLOT_GENDER))
        std::memcpy(&myGender, gender, sizeof myGender);
    if (MEditBox *box = RaFindBox(this, ID_GRADE))
    {
        // With a requirement of 30, a player of grade 25 gets the short colour and one of grade 30
        // the plain one. The colour is set on each refresh, so it never carries over from the
        // previous item.
        box->SetTextColor(myGrade < m_nGrade ? COLOUR_SHORT : COLOUR_PLAIN);
        RaTextArgList args;
        AddTextArgInt(args, m_nGrade);
        box->SetText(
            (m_nGrade != 0 ? GetLocaleStringEx(TEXT_GRADE, &args, LINE_BREAKS, 1) : GameText(TEXT_EITHER)).c_str());
    }
    if (MEditBox *box = RaFindBox(this, ID_GENDER))
    {
        // A requirement of 0 fits everyone. A set one must equal the player's value, which stays 0
        // without a record and so counts as not matching.
        box->SetTextColor(m_nGender != 0 && m_nGender != myGender ? COLOUR_SHORT : COLOUR_PLAIN);
        const int text = m_nGender == 1 ? TEXT_MALE : m_nGender == 2 ? TEXT_FEMALE : TEXT_EITHER;
        box->SetText(GameText(text).c_str());
    }
    // FillKind passes 0 for both of these values, so after its fills the two boxes read "0".
    if (MEditBox *box = RaFindBox(this, ID_VALUE3))
        box->SetText(std::to_string(m_nValue3).c_str());
    if (MEditBox *box = RaFindBox(this, ID_VALUE4))
        box->SetText(std::to_string(m_nValue4).c_str());
    RaCFrameCommon::BringToFront();
}
