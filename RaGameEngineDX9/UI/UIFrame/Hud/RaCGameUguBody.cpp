/*
 * Fills and draws a status panel that lives inside an owner window: bars and texts for HP, uguu
 * and experience, the level, three badges and a row of status effect icons. InitFrame collects the
 * icon controls and makes the font; SetOwner has to come before BringToFront has any effect, since
 * a panel without an owner counts as hidden. Each BringToFront fetches the game records again,
 * bounds their values, writes them into the controls and draws the effects with the owner's
 * sprite. SetClock only stores its value, which reaches its badge at the next BringToFront.
 * Tooltips read the effect list afresh and find their effect through the icon's control id.
 */
#include "RaCGameUguBody.h"
#include "RaControlAs.h"

#include "RASTATEFFECTINFO.h"
#include "RaAVATARINFO.h"
#include "RaCAccessGameDetails.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameMinimapFrame.h"
#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaIIconTextureDB.h"
#include "RaWindowCodes.h"
#include "VaCFont.h"
#include "VaCSprite.h"
#include "VaIVane3D3.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace RaWindowCodes;

namespace
{
// The TEXT pair labels the icons and the TIP pair the tooltips; TimeText takes one pair and picks
// the seconds or the minutes string from it. Stat types from FIRST_STAT_WITHOUT_AMOUNT on get a
// tooltip without a number.
enum : int32_t
{
    TEXT_SECONDS = 5043,
    TEXT_MINUTES = 5003,
    TIP_SECONDS = 919,
    TIP_MINUTES = 917,
    TOOLTIP_PLACEMENT = 80,
    FONT_WEIGHT = 400,
    STAT_NAME_SIZE = 64,
    FIRST_STAT_WITHOUT_AMOUNT = 256,
};
constexpr float SMALL_SCALE = 0.5f;
constexpr float BLINK_STEP = 0.17f;

bool IsOf(MIBase2D *object, const MClassRecord *record)
{
    return object && RaCControl::MDynamicCast(object, record) != nullptr;
}

// Whole seconds left, plus one; a value beyond the int range is bounded before its conversion.
int32_t SecondsLeft(float remain)
{
    // Truncation goes toward zero, so 59.9 gives 60 and 0.4 gives 1, but -0.5 gives 1 as well; the
    // result reaches 0 only at -1.0.
    const double t = std::trunc(static_cast<double>(remain)) + 1.0;
    // Written as a negated comparison so that NaN, for which each comparison is false, also takes
    // this branch and never reaches the cast.
    if (!(t > -1.0e9))
        return -1000000000;
    return t < 1.0e9 ? static_cast<int32_t>(t) : 1000000000;
}

QxCPtr<QxCObject> MyAvatar()
{
    RaCAccessGameDetails access;
    return access.GetObject(GetGameDetail(0));
}

// Null when there is no own avatar or the game call is not set; DrawEffects takes that as zero
// effects and PrepareToolTip as no tooltip.
const std::vector<RASTATEFFECTINFO> *StatEffects()
{
    QxCPtr<QxCObject> avatar = MyAvatar();
    if (!avatar || !g_RaGameCalls.pfnGetStatEffectInfo)
        return nullptr;
    return g_RaGameCalls.pfnGetStatEffectInfo(avatar.Get());
}

MObject *CreateUguBody()
{
    return new RaCGameUguBody;
}
} // namespace

MClassRecord RaCGameUguBody::s_Class("RaCGameUguBody", &RaCFrameCommon::s_Class, CreateUguBody, 0x2087046,
                                     MClassRecord::REGISTER_LATER);

// A frame of -1 means that the badge has not been set yet, and a clock tick of 0 that no clock
// value with a badge has arrived. The font waits for InitFrame, which can reach the render
// library.
RaCGameUguBody::RaCGameUguBody()
    : m_pOwner(nullptr), m_pMyAvatar(nullptr), m_pHP(nullptr), m_pAvatar(nullptr), m_nHPMax(0), m_nHP(0), m_nUguuMax(0),
      m_nUguu(0), m_nExpMax(0), m_nExp(0), m_nCP(0), m_nClock(0), m_dwClockTick(0), m_pFont(nullptr),
      m_pFontOwner(nullptr), m_pLarge{}, m_pSmall{}, m_nClockFrame(-1), m_nGradeFrame(-1), m_nCPFrame(-1)
{
}

RaCGameUguBody::~RaCGameUguBody()
{
    ReleaseFont();
}

const MClassRecord *RaCGameUguBody::GetRuntimeClass() const
{
    return &s_Class;
}

// The owner is not deleted here. Its visibility gates the drawing, its position is the origin of
// the icons, and its sprite draws them.
void RaCGameUguBody::SetOwner(RaCFrameCommon *owner)
{
    m_pOwner = owner;
}

// Searches the direct children only and returns the first match, or null when the page has no such
// control. SetText, SetBar and SetBadge then do nothing, so a page may leave controls out.
MIBase2D *RaCGameUguBody::Child(int32_t id) const
{
    for (MPOSITION p = const_cast<RaCGameUguBody *>(this)->Begin(); p != const_cast<RaCGameUguBody *>(this)->End();
         p = p->next)
        if (static_cast<MIBase2D *>(p->item)->GetControlID() == id)
            return static_cast<MIBase2D *>(p->item);
    return nullptr;
}

void RaCGameUguBody::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // A slot whose control the page lacks stays null, and DrawEffects skips it. Clearing first
    // also keeps a repeated InitFrame from holding controls of an earlier pass.
    std::fill(std::begin(m_pLarge), std::end(m_pLarge), nullptr);
    std::fill(std::begin(m_pSmall), std::end(m_pSmall), nullptr);
    const int32_t large = HexDigitsAsDecimal(ID_LARGE_FIRST), small = HexDigitsAsDecimal(ID_SMALL_FIRST);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *box = RaControlAs<MEditBox>(child))
            box->SetText("");
        auto *icon = RaControlAs<RaCRenderStatic>(child);
        if (!icon)
            continue;
        icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        // The child's id and both first ids go through the same conversion, so their difference is
        // the index in the row.
        const int32_t index = HexDigitsAsDecimal(child->GetControlID());
        if (index >= large && index < large + LARGE_ICONS)
            m_pLarge[index - large] = icon;
        else if (index >= small && index < small + SMALL_ICONS)
            m_pSmall[index - small] = icon;
    }
    CreateFont();
    Show(true);
}

// Keeps an existing font, so a repeated InitFrame makes no second one. The library comes from the
// frame root's control, or from the UI manager when that path gives none; without a library or a
// face name the font stays null and the icons are drawn without time text.
void RaCGameUguBody::CreateFont()
{
    if (m_pFont)
        return;
    RaCFrameRoot *root = GetFrameRoot();
    RaCControl *control = root ? root->GetControl() : nullptr;
    VaIVane3D3 *library = control ? control->GetVane3D3() : nullptr;
    if (!library)
        if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
            library = manager->GetVane3D3();
    const char *face = GetFontName(static_cast<RaFONT_TYPE>(0));
    if (library && face)
        m_pFont = library->CreateFont(0, FONT_HEIGHT, face, FONT_WEIGHT, 0, 0, 1);
    // The font must go back to the library that made it, which may be either of the two sources
    // above, so that library is kept beside it.
    if (m_pFont)
        m_pFontOwner = library;
}

// Clears both pointers after the release, so a second call does nothing and CreateFont can make a
// new font.
void RaCGameUguBody::ReleaseFont()
{
    if (m_pFont && m_pFontOwner)
        m_pFontOwner->ReleaseFont(m_pFont);
    m_pFont = nullptr;
    m_pFontOwner = nullptr;
}

bool RaCGameUguBody::OwnerVisible()
{
    return m_pOwner && m_pOwner->IsVisible();
}

bool RaCGameUguBody::FetchSources()
{
    // Read at each render, not kept: the records belong to the own avatar, which a new login makes
    // anew.
    const auto slot = [](int index) {
        return g_RaGameCalls.pfnGetUIObjectSlotValue ? g_RaGameCalls.pfnGetUIObjectSlotValue(index) : nullptr;
    };
    m_pMyAvatar = static_cast<const RaMYAVATARINFO *>(slot(SLOT_MY_AVATAR));
    m_pHP = static_cast<const int32_t *>(slot(SLOT_HP));
    m_pAvatar = static_cast<const RaAVATARINFO *>(slot(SLOT_AVATAR));
    // The avatar record is left out of the result: without it BringToFront skips only the level
    // and the grade badge. The own avatar must exist even when the slots already give pointers.
    return m_pMyAvatar && m_pHP && MyAvatar();
}

// The update made at each render. UpdateUguu has to run before the CP badge is set, because it is
// what reads m_nCP from the record.
void RaCGameUguBody::BringToFront()
{
    if (!OwnerVisible() || !FetchSources())
        return;
    UpdateHP();
    UpdateUguu();
    UpdateExp();
    DrawEffects();
    if (m_pAvatar)
    {
        SetText(ID_LEVEL, std::to_string(m_pAvatar->nLevel));
        // Frames count from 0, so grade 1 shows frame 0.
        SetBadge(ID_GRADE_BADGE, m_pAvatar->nGrade - 1, &m_nGradeFrame);
    }
    SetBadge(ID_CP_BADGE, m_nCP, &m_nCPFrame);
    UpdateClockBadge();
}

void RaCGameUguBody::SetText(int32_t id, const std::string &text)
{
    if (auto *box = RaControlAs<MEditBox>(Child(id)))
        box->SetText(text.c_str());
}

void RaCGameUguBody::SetBar(int32_t id, int32_t max, int32_t value)
{
    if (auto *bar = RaControlAs<MProgressBar>(Child(id)))
    {
        bar->SetMax(max);
        bar->SetValue(value);
    }
}

// The frame is kept even when the page has no such badge or the badge has no picture, so the frame
// getters report what was asked for, not what is on screen.
void RaCGameUguBody::SetBadge(int32_t id, int32_t frame, int32_t *kept)
{
    *kept = frame;
    auto *badge = RaControlAs<MStatic>(Child(id));
    if (MIPlayer *picture = badge ? badge->GetImage() : nullptr)
        picture->SetFrame(frame);
}

// m_pHP points to two integers, the current value and then the maximum. The value is bounded by
// the maximum first and both are raised to 0 afterwards: 500 of 300 becomes 300 / 300, and 50 of
// -5 becomes 0 / 0. Without the HP bar the text is not written either.
void RaCGameUguBody::UpdateHP()
{
    if (!m_pHP)
        return;
    m_nHPMax = m_pHP[1];
    m_nHP = std::min(m_pHP[0], m_nHPMax);
    m_nHPMax = std::max(m_nHPMax, 0);
    m_nHP = std::max(m_nHP, 0);
    if (!Child(ID_HP_BAR))
        return;
    SetBar(ID_HP_BAR, m_nHPMax, m_nHP);
    char text[32];
    std::snprintf(text, sizeof(text), "%d / %d", m_nHP, m_nHPMax);
    SetText(ID_HP_TEXT, text);
}

void RaCGameUguBody::UpdateUguu()
{
    if (!m_pMyAvatar)
        return;
    m_nUguuMax = std::max(m_pMyAvatar->uguuMax, 0);
    // The maximum is already at least 0 here, so the upper bound cannot make the value negative
    // again.
    m_nUguu = std::min(std::max(m_pMyAvatar->uguuCurrent, 0), m_nUguuMax);
    m_nCP = m_pMyAvatar->chargePoint;
    SetBar(ID_UGUU_BAR, m_nUguuMax, m_nUguu);
}

void RaCGameUguBody::UpdateExp()
{
    if (!m_pMyAvatar)
        return;
    m_nExpMax = std::max(m_pMyAvatar->expMax, 0);
    m_nExp = std::min(std::max(m_pMyAvatar->exp, 0), m_nExpMax);
    SetBar(ID_EXP_BAR, m_nExpMax, m_nExp);
    // Without a maximum there is nothing to divide by: 0.00%.
    const float percent = m_nExpMax > 0 ? static_cast<float>(m_nExp) / static_cast<float>(m_nExpMax) * 100.0f : 0.0f;
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f%%", percent);
    SetText(ID_EXP_TEXT, text);
}

// May run before the first BringToFront, in which case it fetches the record itself; otherwise it
// uses the pointer of the last fetch. It does not ask whether the owner is visible.
void RaCGameUguBody::RefreshExpBar()
{
    if (!m_pMyAvatar && g_RaGameCalls.pfnGetUIObjectSlotValue)
        m_pMyAvatar = static_cast<const RaMYAVATARINFO *>(g_RaGameCalls.pfnGetUIObjectSlotValue(SLOT_MY_AVATAR));
    UpdateExp();
}

// Up to 60 the number is given in seconds, above that in whole minutes rounded down. A remaining
// time of 59.5 gives 60 seconds, 60.0 gives 61 and so 1 minute, and 119.0 gives 120 and so 2
// minutes.
std::string RaCGameUguBody::TimeText(float remain, int below, int above)
{
    const int32_t t = SecondsLeft(remain);
    RaTextArgList args;
    if (t < 61)
        AddTextArgInt(args, t);
    else
        AddTextArgInt(args, t / 60);
    return GetLocaleStringEx(t < 61 ? below : above, &args, LINE_BREAKS, 1);
}

// Uses one of two rows: the large icons with time text while all effects fit there, otherwise the
// small icons at half scale without text. The icon holders stay empty; the controls supply
// position and visibility, and the owner's sprite draws the textures there.
void RaCGameUguBody::DrawEffects()
{
    const std::vector<RASTATEFFECTINFO> *effects = StatEffects();
    int n = effects ? static_cast<int>(effects->size()) : 0;
    // The large row is hidden at each render and shown again below for the effects still present,
    // so an ended effect leaves no icon behind.
    for (RaCRenderStatic *icon : m_pLarge)
        if (icon)
        {
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
            icon->Show(false);
        }
    // The small row from n on; with five effects or fewer the large row shows them, and a small
    // icon left visible from a larger count would stay empty over the panel and take the pointer.
    for (int i = n <= LARGE_ICONS ? 0 : n; i < SMALL_ICONS; ++i)
        if (m_pSmall[i])
        {
            m_pSmall[i]->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
            m_pSmall[i]->Show(false);
        }
    POINT origin = {};
    if (m_pOwner)
        m_pOwner->GetPosition(&origin);
    // Control positions are relative to the panel and the panel's to its owner, while the sprite
    // and the font draw at absolute positions, so all three are added up.
    origin.x += m_Position.x;
    origin.y += m_Position.y;
    auto *minimap = dynamic_cast<RaCGameMinimapFrame *>(m_pOwner);
    VaCSprite *sprite = minimap ? minimap->GetSprite() : nullptr;
    RaIIconTextureDB *icons = GetIIconTexDB();
    // Only a minimap frame as owner supplies a sprite. Leaving before Begin keeps Begin and End
    // paired, and the loop below uses only continue for the same reason.
    if (!sprite)
        return;
    sprite->Begin();
    // The row is chosen from the full count, before the bound that keeps the index inside
    // m_pSmall.
    const bool large = n <= LARGE_ICONS;
    if (!large)
        n = std::min(n, int(SMALL_ICONS));
    const bool visible = OwnerVisible();
    for (int i = 0; i < n; ++i)
    {
        const RASTATEFFECTINFO &effect = (*effects)[i];
        VaCTexture *texture = icons ? icons->GetIconTexture(STAT_ICON_KIND, effect.nType, 0, 0) : nullptr;
        RaCRenderStatic *control = large ? m_pLarge[i] : m_pSmall[i];
        if (!texture || !control)
            continue;
        control->Show(visible);
        if (!visible)
            continue;
        POINT at = {};
        control->GetPosition(&at);
        const int x = origin.x + at.x, y = origin.y + at.y;
        DWORD colour = 0xFFFFFFFF;
        if (effect.fRemainTime <= 1.0f)
        {
            // Even phases are fully transparent, odd ones opaque. At 1.0 seconds left k is 0 and
            // the icon vanishes, at 0.8 it is 1 and the icon is back, at 0.5 it is 2. From -1.0
            // down the bound holds k at 11, so an overdue effect stays visible without blinking.
            const int k = static_cast<int>(std::trunc((1.0f - std::max(effect.fRemainTime, -1.0f)) / BLINK_STEP));
            colour = k % 2 == 0 ? 0x00FFFFFF : 0xFFFFFFFF;
        }
        const float scale = large ? 1.0f : SMALL_SCALE;
        sprite->DrawScaled(texture, x, y, scale, scale, colour);
        // The label ends once the remaining time is -1.0 or less; between 0 and -1.0 it still
        // reads 1.
        if (!large || SecondsLeft(effect.fRemainTime) <= 0 || !m_pFont)
            continue;
        const std::string text = TimeText(effect.fRemainTime, TEXT_SECONDS, TEXT_MINUTES);
        RECT rect = {x, y + ICON_TEXT_TOP, x + ICON_TEXT_WIDTH, y + ICON_TEXT_BOTTOM};
        m_pFont->PutText(text.c_str(), -1, &rect, VAFONT_CENTER, TEXT_SHADOW);
        // The shadow is drawn first and the coloured text one pixel up and left over it; the other
        // order would put the shadow on top.
        rect = {rect.left - 1, rect.top - 1, rect.right - 1, rect.bottom - 1};
        m_pFont->PutText(text.c_str(), -1, &rect, VAFONT_CENTER, TEXT_COLOUR);
    }
    sprite->End();
}

// Only 0 and 3 have a badge frame. Any other value is stored, but the badge keeps the frame it
// had.
void RaCGameUguBody::SetClock(int clock)
{
    m_nClock = clock;
    // A tick of 0 stands for no clock yet, and GetTickCount can itself return 0, so 1 replaces it.
    if (clock == 0 || clock == 3)
        m_dwClockTick = GetTickCount() ? GetTickCount() : 1;
}

void RaCGameUguBody::UpdateClockBadge()
{
    if (!m_dwClockTick)
        return;
    if (m_nClock == 0)
        SetBadge(ID_CLOCK_BADGE, 0, &m_nClockFrame);
    else if (m_nClock == 3)
        SetBadge(ID_CLOCK_BADGE, 1, &m_nClockFrame);
}

// Both rows start at the first effect, so the third icon of either row gives 2. Any control
// outside the two id ranges gives -1.
int RaCGameUguBody::EffectIndex(MIBase2D *control)
{
    if (!control)
        return -1;
    const int32_t id = HexDigitsAsDecimal(control->GetControlID());
    const int32_t large = HexDigitsAsDecimal(ID_LARGE_FIRST), small = HexDigitsAsDecimal(ID_SMALL_FIRST);
    if (id >= large && id < large + LARGE_ICONS)
        return id - large;
    if (id >= small && id < small + SMALL_ICONS)
        return id - small;
    return -1;
}

// Leaves the request untouched for a control that is no effect icon, or when the effect has ended
// and the list is now shorter than the index.
void RaCGameUguBody::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    const int index = IsOf(control, &RaCRenderStatic::s_Class) ? EffectIndex(control) : -1;
    const std::vector<RASTATEFFECTINFO> *effects = index >= 0 ? StatEffects() : nullptr;
    if (!effects || index >= static_cast<int>(effects->size()))
        return;
    const RASTATEFFECTINFO &effect = (*effects)[index];
    char name[STAT_NAME_SIZE + 1] = {};
    if (const RaSTAT *stat = g_RaCItemDB.FindStat(effect.nType))
        WideToMulti(stat->szName, name, sizeof(name));
    // The bound at -1.0 makes an overdue effect read 0 instead of a negative number.
    const std::string time = TimeText(std::max(effect.fRemainTime, -1.0f), TIP_SECONDS, TIP_MINUTES);
    std::string text;
    if (effect.nType < FIRST_STAT_WITHOUT_AMOUNT)
    {
        // The stored value is in hundredths and the fraction is cut off: 1250 shows +12, -350
        // shows -3, and 50 shows 0 without a plus sign.
        const int32_t amount = static_cast<int32_t>(std::trunc(effect.nValue * 0.01));
        text = std::string(name) + " " + (amount >= 1 ? "+" : "") + std::to_string(amount) + "<br>" + time;
    }
    else
        text = std::string(name) + "<br>" + time;
    request->bShow = true;
    request->pAnchor = control;
    request->nPlacement = TOOLTIP_PLACEMENT;
    request->strText = text;
}

// Appends to the list without clearing it, so the returned count includes rectangles the caller
// had in it before. Hidden icons are left out, which makes the result follow what the last
// DrawEffects showed.
int RaCGameUguBody::GetRectList(std::vector<RECT> *list, int offsetX, int offsetY)
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (!child->IsVisible() || !IsOf(child, &RaCRenderStatic::s_Class))
            continue;
        RECT rect = {};
        POINT at = {};
        child->GetRect(&rect);
        child->GetPosition(&at);
        const int32_t dx = CoordAdd(CoordAdd(at.x, m_Position.x), offsetX);
        const int32_t dy = CoordAdd(CoordAdd(at.y, m_Position.y), offsetY);
        list->push_back(
            {CoordAdd(rect.left, dx), CoordAdd(rect.top, dy), CoordAdd(rect.right, dx), CoordAdd(rect.bottom, dy)});
    }
    return static_cast<int>(list->size());
}

int32_t RaCGameUguBody::GetClock() const
{
    return m_nClock;
}

int32_t RaCGameUguBody::GetHP() const
{
    return m_nHP;
}

int32_t RaCGameUguBody::GetHPMax() const
{
    return m_nHPMax;
}

int32_t RaCGameUguBody::GetClockFrame() const
{
    return m_nClockFrame;
}

int32_t RaCGameUguBody::GetGradeFrame() const
{
    return m_nGradeFrame;
}

int32_t RaCGameUguBody::GetCPFrame() const
{
    return m_nCPFrame;
}

VaCFont *RaCGameUguBody::GetFont() const
{
    return m_pFont;
}

// Null for an index outside the row and also for a slot that found no control in InitFrame.
RaCRenderStatic *RaCGameUguBody::GetEffectIcon(bool large, int index) const
{
    if (index < 0)
        return nullptr;
    if (large)
        return index < LARGE_ICONS ? m_pLarge[index] : nullptr;
    return index < SMALL_ICONS ? m_pSmall[index] : nullptr;
}
