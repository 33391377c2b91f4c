/*
 * Fills the page-built boxes of four small tooltip parts with localised text, and in the reward
 * part a progress bar too. Three parts register with the item tooltip that holds them during
 * InitFrame, and later get their content through setters or show calls. The fourth reads its
 * content from the shared g_pItemDescData record whenever it is brought to the front. In the
 * item-kind line and the status part BringToFront doubles as the refresh, so the members or the
 * shared record must be set before it runs. The reward part fills its controls first and then
 * comes to the front.
 */
#include "RaCGameOtherItemDescFrame.h"

#include "RaAVATARINFO.h"
#include "RaCGameEngine.h"
#include "RaCGameItemDescFrame.h"
#include "RaCItemDB.h"
#include "RaCItemDescData.h"
#include "RaCLocaleString.h"
#include "RaCServerTime.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaTextArgs.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace RaWindowCodes;

namespace
{
// Factory handed to the class records below; T needs a default constructor and must convert to
// MObject *.
template <class T> MObject *CreateFrame()
{
    return new T;
}

enum
{
    TEXT_PREMIUM_EFFECT = 905,
    TEXT_KIND_LINE = 906,
    TEXT_MINUTES_RUN = 917,
    TEXT_DURATION = 918,
    TEXT_SECONDS_RUN = 919,
    TEXT_NO_TIME = 2763,
    ORDER = 170,
    DETAIL_MY_AVATAR = 0,
};

constexpr uint32_t COLOUR_PLAIN = 0xFFFFFFFF;

// The grades of consumables and enchant items: 7 to 11 their own colour and text, any other grey.
struct GRADELOOK
{
    uint32_t colour;
    int text;
};
constexpr GRADELOOK GRADE_LOOKS[] = {
    {0xFFFF4040, 908}, {0xFF5AD2E0, 909}, {0xFF79E05A, 910}, {0xFFFFE65D, 911}, {0xFFA25AE0, 912}};
constexpr GRADELOOK OTHER_GRADE = {0xFF909090, 913};
constexpr int FIRST_GRADE = 7;

// Grade 9 gives index 2, so colour 0xFF79E05A and text 910; grades 6 and 12 give -1 and 5, outside
// the five entries, and get OTHER_GRADE.
GRADELOOK LookOfGrade(int grade)
{
    // Subtracting in 64 bits keeps a grade near the lowest int from overflowing before the range
    // test.
    const int64_t index = int64_t{grade} - FIRST_GRADE;
    return index >= 0 && index < static_cast<int64_t>(std::size(GRADE_LOOKS)) ? GRADE_LOOKS[index] : OTHER_GRADE;
}

std::string TextWithInt(int id, int64_t value)
{
    RaTextArgList args;
    AddTextArgInt64(args, value);
    return GetLocaleStringEx(id, &args, LINE_BREAKS, 1);
}

// Registers the part with the item tooltip it sits in.
void RegisterWithParent(RaCFrameCommon *part, int index)
{
    // A part under another kind of parent, or under none, fails the cast and stays unregistered.
    if (auto *tooltip = dynamic_cast<RaCGameItemDescFrame *>(part->GetParent()))
        tooltip->RegisterPart(index, part);
}
} // namespace

MClassRecord RaCGameOtherItemDescFrame::s_Class("RaCGameOtherItemDescFrame", &RaCFrameCommon::s_Class,
                                                CreateFrame<RaCGameOtherItemDescFrame>, 0x2087040,
                                                MClassRecord::REGISTER_LATER);
MClassRecord RaCGameSpRewardItemDescFrame::s_Class("RaCGameSpRewardItemDescFrame", &RaCFrameCommon::s_Class,
                                                   CreateFrame<RaCGameSpRewardItemDescFrame>, 0x2087106,
                                                   MClassRecord::REGISTER_LATER);
MClassRecord RaCGameRemainTimeFrame::s_Class("RaCGameRemainTimeFrame", &RaCFrameCommon::s_Class,
                                             CreateFrame<RaCGameRemainTimeFrame>, 0x2087107,
                                             MClassRecord::REGISTER_LATER);
MClassRecord RaCGameItemRemainTimeDescFrame::s_Class("RaCGameItemRemainTimeDescFrame", &RaCCustomToolTip::s_Class,
                                                     CreateFrame<RaCGameItemRemainTimeDescFrame>, 0x2081220,
                                                     MClassRecord::REGISTER_LATER);

float RaWornPremiumSecondsLeft(uint64_t serial)
{
    // Without an engine the avatar stays null, so the one test below covers both cases before the
    // call table is looked at.
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    QxIObject *avatar = engine ? engine->GetObjectInstance(GetGameDetail(DETAIL_MY_AVATAR)) : nullptr;
    if (!avatar || !RaGameCallFilled(g_RaGameCalls.pfnGetUsingGlintPartRemainTime, "pfnGetUsingGlintPartRemainTime"))
        return 0.0f;
    // The serial is passed as two 32-bit halves, low half first: 0x0000000500000002 goes in as 2
    // and 5.
    return g_RaGameCalls.pfnGetUsingGlintPartRemainTime(avatar, static_cast<int>(serial & 0xFFFFFFFFu),
                                                        static_cast<int>(serial >> 32));
}

// ---- the item-kind line --------------------------------------------------------------------------

RaCGameOtherItemDescFrame::RaCGameOtherItemDescFrame() : m_nGrade(0), m_nKind(LINE_CONSUMABLE), m_szShort()
{
}

RaCGameOtherItemDescFrame::~RaCGameOtherItemDescFrame() = default;

const MClassRecord *RaCGameOtherItemDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameOtherItemDescFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RegisterWithParent(this, RaCGameItemDescFrame::PART_LINE);
    RaSetAllBoxes(this, "", 0);
    SetOrder(ORDER);
}

// The members are stored before BringToFront because that refresh builds both boxes from them.
void RaCGameOtherItemDescFrame::SetLine(int kind, int grade, const char *text)
{
    m_nKind = kind;
    m_nGrade = grade;
    RaCopyCut(text, m_szShort, sizeof m_szShort);
    BringToFront();
}

void RaCGameOtherItemDescFrame::SetConsumableLine(int grade, const char *text)
{
    SetLine(LINE_CONSUMABLE, grade, text);
}

void RaCGameOtherItemDescFrame::SetEnchantLine(int grade, const char *text)
{
    SetLine(LINE_ENCHANT, grade, text);
}

void RaCGameOtherItemDescFrame::SetPremiumEffectLine(const char *text)
{
    // This kind shows no grade, so the stored one is passed back in and GetGrade still returns the
    // grade of the last consumable or enchant line.
    SetLine(LINE_PREMIUM_EFFECT, m_nGrade, text);
}

void RaCGameOtherItemDescFrame::SetQuestLine(const char *text)
{
    SetLine(LINE_QUEST, m_nGrade, text);
}

void RaCGameOtherItemDescFrame::SetMoneyLine(const char *text)
{
    SetLine(LINE_MONEY, m_nGrade, text);
}

int RaCGameOtherItemDescFrame::GetLineKind() const
{
    return m_nKind;
}

int RaCGameOtherItemDescFrame::GetGrade() const
{
    return m_nGrade;
}

const char *RaCGameOtherItemDescFrame::GetShortText() const
{
    return m_szShort;
}

void RaCGameOtherItemDescFrame::BringToFront()
{
    // The boxes are looked up at each refresh, and a missing one is skipped without stopping the
    // other or the base's call.
    if (MEditBox *box = RaFindBox(this, ID_LINE))
    {
        if (m_nKind == LINE_CONSUMABLE || m_nKind == LINE_ENCHANT)
        {
            const GRADELOOK look = LookOfGrade(m_nGrade);
            box->SetTextColor(look.colour);
            box->SetText(GetLocaleStringEx(look.text, nullptr, LINE_BREAKS, 1).c_str());
        }
        else
        {
            box->SetTextColor(COLOUR_PLAIN);
            // Quest and money lines share text 906, so on screen they differ by their short text
            // alone.
            const int text = m_nKind == LINE_PREMIUM_EFFECT ? TEXT_PREMIUM_EFFECT : TEXT_KIND_LINE;
            box->SetText(GetLocaleStringEx(text, nullptr, LINE_BREAKS, 1).c_str());
        }
    }
    // The short text is kept as it was given and goes through ApplyTextArgs here, so GetShortText
    // returns the unprocessed string.
    if (MEditBox *box = RaFindBox(this, ID_SHORT))
        box->SetText(ApplyTextArgs(m_szShort, nullptr, LINE_BREAKS).c_str());
    RaCFrameCommon::BringToFront();
}

// ---- the special reward --------------------------------------------------------------------------

RaCGameSpRewardItemDescFrame::RaCGameSpRewardItemDescFrame() = default;

RaCGameSpRewardItemDescFrame::~RaCGameSpRewardItemDescFrame() = default;

const MClassRecord *RaCGameSpRewardItemDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameSpRewardItemDescFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RegisterWithParent(this, RaCGameItemDescFrame::PART_SP_REWARD);
    RaSetAllBoxes(this, "", 0);
    SetOrder(ORDER);
}

void RaCGameSpRewardItemDescFrame::ShowReward(const RaSpecialReward *reward)
{
    if (!reward)
        return;
    // The null progress selects the branch of Fill that shows the plain duration and a full bar.
    Fill(*reward, nullptr);
    BringToFront();
}

void RaCGameSpRewardItemDescFrame::ShowCurrent()
{
    // The avatar's record: the part writes a progress cut to the duration back into it.
    void *record = const_cast<void *>(RaUISlotRecord(SLOT_SP_REWARD));
    if (!record)
        return;
    RaSPREWARDINFO current;
    // Works on a copy, so the original progress is still there to compare with after Fill.
    std::memcpy(&current, record, sizeof current);
    // An id of 0 or below means no running reward; the part then keeps what it last showed.
    if (current.spRewardId <= 0)
        return;
    const RaSpecialReward *reward = g_RaCItemDB.FindSpecialReward(current.spRewardId);
    if (!reward)
        return;
    float progress = current.spRewardRemain;
    Fill(*reward, &progress);
    // Fill changes progress when it exceeds the duration. Just this one field is written back, so
    // the rest of the avatar's record stays as it is.
    if (progress != current.spRewardRemain)
        std::memcpy(static_cast<char *>(record) + offsetof(RaSPREWARDINFO, spRewardRemain), &progress, sizeof progress);
    BringToFront();
}

// For a reward of 2 minutes the maximum is 120. A progress of 90 gives the minutes text with 1 and
// the bar at 90 of 120; 45 gives the seconds text with 45 and the bar at 45; 500 puts the bar at
// 120 and sets *progress to 120.
void RaCGameSpRewardItemDescFrame::Fill(const RaSpecialReward &reward, float *progress)
{
    auto *bar = dynamic_cast<MProgressBar *>(FindChildById(ID_BAR));
    MEditBox *box = RaFindBox(this, ID_TEXT);
    if (!progress)
    {
        if (box)
            box->SetText(TextWithInt(TEXT_DURATION, reward.nMinutes).c_str());
        if (bar)
        {
            // There is no progress to measure here, so 1 of 1 fills the bar.
            bar->SetMax(1);
            bar->SetValue(1);
            bar->Show(true);
        }
        return;
    }
    // The progress comes from the avatar's record: not a number or below 0 counts as 0, and it is
    // bounded to 32 bits before any conversion.
    const double seconds =
        std::isfinite(*progress) && *progress > 0.0f ? std::min<double>(*progress, 2147483647.0) : 0.0;
    // Exactly 60 seconds still reads as seconds, and fractions are dropped: 119.9 seconds reads as
    // 1 minute.
    if (box)
        box->SetText((seconds > 60.0 ? TextWithInt(TEXT_MINUTES_RUN, static_cast<int64_t>(seconds / 60.0))
                                     : TextWithInt(TEXT_SECONDS_RUN, static_cast<int64_t>(seconds)))
                         .c_str());
    // The product is made in 64 bits so that a large nMinutes can't overflow; the clamp turns a
    // negative duration into 0 and keeps the result within the bar's 32-bit range.
    const int64_t maximum = std::clamp<int64_t>(int64_t{reward.nMinutes} * 60, 0, std::numeric_limits<int32_t>::max());
    double position = seconds;
    if (position > static_cast<double>(maximum))
    {
        // The caller's progress is cut along with the bar position, even when the page has no bar.
        position = static_cast<double>(maximum);
        *progress = static_cast<float>(maximum);
    }
    if (bar)
    {
        bar->SetMax(static_cast<int32_t>(maximum));
        bar->SetValue(static_cast<int32_t>(position));
        bar->Show(true);
    }
}

// ---- the remaining time --------------------------------------------------------------------------

RaCGameRemainTimeFrame::RaCGameRemainTimeFrame() = default;

RaCGameRemainTimeFrame::~RaCGameRemainTimeFrame() = default;

const MClassRecord *RaCGameRemainTimeFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameRemainTimeFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RegisterWithParent(this, RaCGameItemDescFrame::PART_REMAIN_TIME);
    RaSetAllBoxes(this, "", BOX_STYLE);
    SetOrder(ORDER);
}

// Nothing is stored in the frame: the text lives in the box alone, and a null text empties it.
void RaCGameRemainTimeFrame::SetText(const char *text)
{
    if (MEditBox *box = RaFindBox(this, ID_TEXT))
        box->SetText(text ? text : "");
}

// ---- the status tooltip's remaining time ---------------------------------------------------------

RaCGameItemRemainTimeDescFrame::RaCGameItemRemainTimeDescFrame() = default;

RaCGameItemRemainTimeDescFrame::~RaCGameItemRemainTimeDescFrame() = default;

const MClassRecord *RaCGameItemRemainTimeDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameItemRemainTimeDescFrame::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    RaSetAllBoxes(this, "", BOX_STYLE);
}

int RaCGameItemRemainTimeDescFrame::GetGroup()
{
    return GROUP;
}

void RaCGameItemRemainTimeDescFrame::BringToFront()
{
    MEditBox *box = RaFindBox(this, ID_TEXT);
    // Without the box or the shared record the part keeps its old text and just comes to the
    // front.
    if (box && g_pItemDescData)
    {
        const RaCItemDescData &data = *g_pItemDescData;
        // The auction context is tested first, so an auction item shows the auction's text even
        // when its bUse is set.
        if (data.m_nContext == RaCItemDescData::CONTEXT_AUCTION)
            box->SetText(data.GetAuctionText().c_str());
        else if (data.m_Item.bUse)
            box->SetText(RaCServerTime::FormatRemainTime(RaWornPremiumSecondsLeft(data.m_Item.itemSN)).c_str());
        else
            box->SetText(GetLocaleStringEx(TEXT_NO_TIME, nullptr, LINE_BREAKS, 1).c_str());
    }
    RaCCustomToolTip::BringToFront();
}
