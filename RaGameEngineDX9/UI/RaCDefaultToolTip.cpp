/*
 * Chooses which of the tooltip frames takes a text, by measuring its lines. Each member's
 * SetToolTipText gives its limits to Place, which keeps the text or calls HandOn; that finds the
 * next member and calls its SetToolTipText, so the decision is made afresh there. The pointer
 * returned through the chain is the frame that took the text, which need not be the one first
 * asked. InitFrame has to run before any text is set, since it finds the view that shows it.
 */
#include "RaCDefaultToolTip.h"

#include "RaCControl.h"
#include "RaCCustomTRLView.h"
#include "RaCToolTipMgr.h"
#include "RaGameText.h"

#include "KoLogger3.h"
#include "MClassRecord.h"

#include <cstring>

namespace
{
// Matched exactly as spelled here; any other tag is merely skipped when visible bytes are counted.
const char LINE_BREAK[] = "<br>";

template <class T> MObject *CreateMember()
{
    return new T;
}
} // namespace

// clang-format off
MClassRecord RaCDefaultToolTip::s_Class("RaCDefaultToolTip", &RaCCustomToolTip::s_Class, nullptr, 0,
                                        MClassRecord::REGISTER_LATER);
MClassRecord RaCDefaultToolTip_10x1::s_Class("RaCDefaultToolTip_10x1", &RaCDefaultToolTip::s_Class,
                                             CreateMember<RaCDefaultToolTip_10x1>, ID_10X1, MClassRecord::REGISTER_LATER);
MClassRecord RaCDefaultToolTip_12x1::s_Class("RaCDefaultToolTip_12x1", &RaCDefaultToolTip::s_Class,
                                             CreateMember<RaCDefaultToolTip_12x1>, ID_12X1, MClassRecord::REGISTER_LATER);
MClassRecord RaCDefaultToolTip_10x2::s_Class("RaCDefaultToolTip_10x2", &RaCDefaultToolTip::s_Class,
                                             CreateMember<RaCDefaultToolTip_10x2>, ID_10X2, MClassRecord::REGISTER_LATER);
MClassRecord RaCDefaultToolTip_12x2::s_Class("RaCDefaultToolTip_12x2", &RaCDefaultToolTip::s_Class,
                                             CreateMember<RaCDefaultToolTip_12x2>, ID_12X2, MClassRecord::REGISTER_LATER);
MClassRecord RaCDefaultToolTip_14x1::s_Class("RaCDefaultToolTip_14x1", &RaCDefaultToolTip::s_Class,
                                             CreateMember<RaCDefaultToolTip_14x1>, ID_14X1, MClassRecord::REGISTER_LATER);
MClassRecord RaCDefaultToolTip_14x2::s_Class("RaCDefaultToolTip_14x2", &RaCDefaultToolTip::s_Class,
                                             CreateMember<RaCDefaultToolTip_14x2>, ID_14X2, MClassRecord::REGISTER_LATER);
// clang-format on

RaCDefaultToolTip::RaCDefaultToolTip() : m_TextView(nullptr)
{
}

const MClassRecord *RaCDefaultToolTip::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCDefaultToolTip::InitFrame()
{
    // Runs first because the base set-up resets the frame settings.
    RaCCustomToolTip::InitFrame();
    MIBase2D *child = FindControl(&RaCCustomTRLView::s_Class, "trl_text");
    m_TextView = child ? static_cast<RaCCustomTRLView *>(
                             static_cast<MObject *>(RaCControl::MDynamicCast(child, &RaCCustomTRLView::s_Class)))
                       : nullptr;
    if (!m_TextView)
        return;
    m_TextView->SetDefaultFont(GetFontName(static_cast<RaFONT_TYPE>(TEXT_FONT_TYPE)), TEXT_FONT_SIZE, TEXT_COLOUR);
    m_TextView->SetDefaultTextAlign(TEXT_ALIGN);
    m_TextView->SetDefaultTextVertAlign(TEXT_VERT_ALIGN);
}

RaCCustomToolTip *RaCDefaultToolTip::SetToolTipText(const char *text)
{
    // Without a view the text is dropped, yet the frame still answers itself. A null text empties
    // the view.
    if (m_TextView)
        m_TextView->SetText(text ? text : "");
    return this;
}

RaCCustomTRLView *RaCDefaultToolTip::GetTextView() const
{
    return m_TextView;
}

// "<b>Hi</b> a>b" counts 6: H, i, the space, a, > and b. A "<" that is never closed hides the
// rest, so "a<b" counts 1. A double-byte character counts 2, and null gives 0.
int32_t RaCDefaultToolTip::CountVisibleBytes(const char *text)
{
    int32_t count = 0;
    bool inTag = false;
    for (const char *c = text; c && *c; ++c)
    {
        if (inTag)
            inTag = *c != '>';
        else if (*c == '<')
            inTag = true;
        else
            ++count;
    }
    return count;
}

RaCCustomToolTip *RaCDefaultToolTip::HandOn(uint32_t memberId, const char *text)
{
    RaCCustomToolTip *member = GetToolTipMgr()->FindToolTip(memberId);
    // The test against this frame prevents a member from calling itself without end. The other
    // member decides for itself and may pass the text on again.
    if (member && member != this)
        return member->SetToolTipText(text);
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Default tooltip 0x%x is not in the page; the text stays in 0x%x\n", memberId, OwnClassID());
    // The class is named to bypass the member's override, which would run Place and come straight
    // back here.
    return RaCDefaultToolTip::SetToolTipText(text);
}

RaCCustomToolTip *RaCDefaultToolTip::Place(const char *text, const Fit &fit)
{
    // Null is treated as an empty text, which has no break and no visible bytes and therefore
    // stays in this member.
    const char *safe = text ? text : "";
    const char *lineBreak = std::strstr(safe, LINE_BREAK);
    if (!fit.multiLine)
    {
        // Tested before the width, so a text with a break goes to the taller member however long
        // it is, and that member does the measuring.
        if (lineBreak)
            return HandOn(fit.tallerId, safe);
        // In 10x1 a text of 20 visible bytes stays and one of 21 goes to 12x1.
        if (CountVisibleBytes(safe) <= fit.lineBytes)
            return RaCDefaultToolTip::SetToolTipText(safe);
        return HandOn(fit.widerId, safe);
    }
    if (!lineBreak || !fit.widerId)
        return RaCDefaultToolTip::SetToolTipText(safe);
    // The first line by its raw bytes, tags included; the rest by what shows of it.
    const bool firstFits = lineBreak - safe <= fit.lineBytes;
    // sizeof counts the terminating zero, so 5 - 1 skips the four characters of the break. Later
    // breaks do not restart the count: two further lines of 12 bytes count as 24 and exceed a
    // limit of 20.
    const bool restFits = CountVisibleBytes(lineBreak + sizeof(LINE_BREAK) - 1) <= fit.lineBytes;
    if (firstFits && restFits)
        return RaCDefaultToolTip::SetToolTipText(safe);
    return HandOn(fit.widerId, safe);
}

const MClassRecord *RaCDefaultToolTip_10x1::GetRuntimeClass() const
{
    return &s_Class;
}

RaCCustomToolTip *RaCDefaultToolTip_10x1::SetToolTipText(const char *text)
{
    // A text of 26 visible bytes without a break goes from here to 12x1 (24) and on to 14x1 (28),
    // where it stays.
    return Place(text, {20, false, ID_10X2, ID_12X1});
}

const MClassRecord *RaCDefaultToolTip_12x1::GetRuntimeClass() const
{
    return &s_Class;
}

RaCCustomToolTip *RaCDefaultToolTip_12x1::SetToolTipText(const char *text)
{
    return Place(text, {24, false, ID_12X2, ID_14X1});
}

const MClassRecord *RaCDefaultToolTip_10x2::GetRuntimeClass() const
{
    return &s_Class;
}

RaCCustomToolTip *RaCDefaultToolTip_10x2::SetToolTipText(const char *text)
{
    // The taller id is 0 because Place does not read it for a multi-line member.
    return Place(text, {20, true, 0, ID_12X2});
}

const MClassRecord *RaCDefaultToolTip_12x2::GetRuntimeClass() const
{
    return &s_Class;
}

RaCCustomToolTip *RaCDefaultToolTip_12x2::SetToolTipText(const char *text)
{
    return Place(text, {24, true, 0, ID_14X2});
}

const MClassRecord *RaCDefaultToolTip_14x1::GetRuntimeClass() const
{
    return &s_Class;
}

RaCCustomToolTip *RaCDefaultToolTip_14x1::SetToolTipText(const char *text)
{
    // Both ids name 14x2, as there is no wider one-line member. A text of 30 bytes without a break
    // goes there and is kept unmeasured.
    return Place(text, {28, false, ID_14X2, ID_14X2});
}

const MClassRecord *RaCDefaultToolTip_14x2::GetRuntimeClass() const
{
    return &s_Class;
}

RaCCustomToolTip *RaCDefaultToolTip_14x2::SetToolTipText(const char *text)
{
    // The zero wider id ends the chain: Place keeps the text before measuring it.
    return Place(text, {28, true, 0, 0});
}
