/*
 * Fills the status window and its character page from records the UI manager hands out by slot
 * number, and switches between the five body pages. The bodies are child frames: the window's
 * InitFrame sets them up, and the character body then enters itself through RegisterBody. ShowTab
 * hides the registered bodies, refreshes and shows the chosen one and checks its radio button. The
 * window's BringToFront looks up its records, rewrites its own texts and passes the refresh to the
 * current body. The character body colours each stat by the sign of its bonus and gives the
 * breakdown as a tooltip.
 */
#include "RaCGameAvatarStatusFrame.h"
#include "RaControlAs.h"

#include "RaAVATARINFO.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCControl.h"
#include "RaCEnvDB.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCRenderSchoolEmblem.h"
#include "RaCStatBreakdown.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameText.h"
#include "RaPhoneNumber.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MRadioButton.h"
#include "MStatic.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

using namespace RaWindowCodes;

namespace
{
template <class T> MObject *CreateFrame()
{
    return new T;
}

// Output sizes for Narrow, in bytes. SCHOOL_BYTES is also the size of its buffer, so a longer text
// needs that constant raised.
enum
{
    TITLE_BYTES = 21,
    SCHOOL_BYTES = 65,
};

// The body classes by tab, as the game's class table names them.
constexpr const char *BODY_CLASSES[RaCGameAvatarStatusFrame::TAB_COUNT] = {
    "RaCGameAvatarStatusCharacterFrame", "RaCGameAvatarStatusSkillFrame", "RaCGameAvatarStatusGradeFrame",
    "RaCGameAvatarStatusGradeConfirmFrame", "RaCGameAvatarStatusNicknameFrame"};

// The result carries no type: each caller must cast to the type that belongs to the slot. It is
// null when there is no UI manager.
const void *SlotRecord(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}

MIBase2D *ChildOf(MPOSITION p)
{
    return static_cast<MIBase2D *>(p->item);
}

// The child as the kit class, or null.
template <class T> T *ChildAs(MPOSITION p)
{
    return RaControlAs<T>(ChildOf(p));
}

// The radio button of each tab.
int32_t TabButton(int tab)
{
    switch (tab)
    {
    case RaCGameAvatarStatusFrame::TAB_CHARACTER:
        return RaCGameAvatarStatusFrame::ID_TAB_CHARACTER;
    case RaCGameAvatarStatusFrame::TAB_SKILL:
        return RaCGameAvatarStatusFrame::ID_TAB_SKILL;
    // Both grade pages share one button, so it stays checked while the confirmation page is open.
    case RaCGameAvatarStatusFrame::TAB_GRADE:
    case RaCGameAvatarStatusFrame::TAB_GRADE_CONFIRM:
        return RaCGameAvatarStatusFrame::ID_TAB_GRADE;
    case RaCGameAvatarStatusFrame::TAB_NICKNAME:
        return RaCGameAvatarStatusFrame::ID_TAB_NICKNAME;
    default:
        return -1;
    }
}

std::string Narrow(const char16_t *text, int bytes)
{
    char out[SCHOOL_BYTES] = {};
    // The caller's limit is capped at the buffer: a title is converted with 21 bytes, and anything
    // above 65 is cut to 65.
    WideToMulti(text, out, std::min<int>(bytes, sizeof out));
    return out;
}
} // namespace

MClassRecord RaCGameAvatarStatusFrame::s_Class("RaCGameAvatarStatusFrame", &RaCFrameCommon::s_Class,
                                               CreateFrame<RaCGameAvatarStatusFrame>, 0x2088200,
                                               MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarStatusCharacterFrame::s_Class("RaCGameAvatarStatusCharacterFrame", &RaCFrameCommon::s_Class,
                                                        CreateFrame<RaCGameAvatarStatusCharacterFrame>, 0x2081110,
                                                        MClassRecord::REGISTER_LATER);

// Subtracts the right edge of the frame's rectangle from the configured width: with a width of
// 1024 and a right edge of 400 the frame goes to x 624, y 0.
void RaPlaceTopRight(RaCFrameCommon *frame)
{
    // The starting value holds if the option lookup writes nothing.
    unsigned long width = 1024;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    RECT rect = {};
    frame->GetRect(&rect);
    // In 64 bits: the options file may hold any width and the page any rectangle.
    const int64_t x = static_cast<int64_t>(static_cast<uint32_t>(width)) - rect.right;
    // The 64-bit difference is clamped into the range of a coordinate, so the narrowing cast
    // cannot change it.
    const POINT position = {static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), 0};
    frame->SetPosition(&position);
}

// ---- the window -----------------------------------------------------------------------------------

RaCGameAvatarStatusFrame::RaCGameAvatarStatusFrame()
    : m_CurTab(0), m_Emblem(nullptr), m_Body{}, m_BaseRecord(nullptr), m_StatRecord(nullptr), m_Inventory(nullptr)
{
}

RaCGameAvatarStatusFrame::~RaCGameAvatarStatusFrame() = default;

const MClassRecord *RaCGameAvatarStatusFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameAvatarStatusFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RaPlaceTopRight(this);
    std::vector<RaCFrameCommon *> bodies;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        // Clears whatever text the page data put in the boxes, so none of it shows before the
        // first BringToFront.
        if (MEditBox *box = ChildAs<MEditBox>(p))
            box->SetText("");
        else if (RaCFrameCommon *body = AsFrame(ChildOf(p)))
            bodies.push_back(body);
        else if (auto *emblem = ChildAs<RaCRenderSchoolEmblem>(p))
        {
            emblem->m_IconHolder.FitToOwner();
            // The window keeps one emblem; if the page had several, the last one found would be
            // the one refreshed and released.
            m_Emblem = emblem;
        }
    }
    // Set up after the walk: a body shown at its registration may move itself among the children
    // (the skill body, a tooltip frame, comes to the front).
    for (RaCFrameCommon *body : bodies)
        body->InitFrame();
}

void RaCGameAvatarStatusFrame::FinishFrame()
{
    if (m_Emblem)
        m_Emblem->m_IconHolder.ReleaseIconHolder();
    // Goes over the registered bodies only; a tab whose body never registered has a null slot.
    for (RaCFrameCommon *body : m_Body)
        if (body)
            body->FinishFrame();
}

// Gives an empty string when a record or lookup is missing and for an unknown id, so BringToFront
// can write the result into a box without testing it.
std::string RaCGameAvatarStatusFrame::TextFor(int32_t id)
{
    switch (id)
    {
    case ID_TITLE: {
        // The slot tells which title is equipped and the avatar-info table holds its name, so both
        // are needed.
        const auto *titles = static_cast<const RaMYTITLEINFO *>(SlotRecord(SLOT_TITLES));
        RaCAvatarInfoMgr *table = RaCAvatarInfoMgr::GetSingletonPtr();
        const RaTitle *title = titles && table ? table->FindTitle(titles->equipped) : nullptr;
        return title ? Narrow(title->szName, TITLE_BYTES) : std::string();
    }
    case ID_NAME: {
        // This slot points at the characters of the name themselves, not at a record with a name
        // field.
        const auto *name = static_cast<const char *>(SlotRecord(SLOT_NAME));
        return name ? name : "";
    }
    case ID_SCHOOL: {
        const RaSchool *school = m_BaseRecord ? g_RaCEnvDB.FindSchool(m_BaseRecord->nSchoolID) : nullptr;
        return school ? Narrow(school->szName, SCHOOL_BYTES) : std::string();
    }
    case ID_CLUB: {
        RaCFrameRoot *root = GetFrameRoot();
        RaCControl *control = root ? root->GetControl() : nullptr;
        // The club name is asked for only when the control reports a club state other than 0.
        const char *club = control && control->GetClubState() != 0 ? UICallRaCClubDataGetClubName() : nullptr;
        return club ? club : "";
    }
    case ID_PHONE:
        return m_StatRecord ? FormatPhoneNumber(m_StatRecord->phone) : std::string();
    case ID_MONEY: {
        if (!m_Inventory)
            return std::string();
        RaTextArgList args;
        // The grouped amount is passed as text, an argument that the locale string TEXT_MONEY
        // takes in.
        AddTextArg(args, FormatGroupedText(m_Inventory->GetMoney()));
        return GetLocaleStringEx(TEXT_MONEY, &args, LINE_BREAKS, 1);
    }
    case ID_LEVEL:
        return m_BaseRecord ? std::to_string(m_BaseRecord->nLevel) : std::string();
    default:
        return std::string();
    }
}

void RaCGameAvatarStatusFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    // The records live as long as the character: once found they are kept.
    if (!m_BaseRecord)
        m_BaseRecord = static_cast<const RaAVATARINFO *>(SlotRecord(SLOT_BASE));
    if (!m_StatRecord)
        m_StatRecord = static_cast<const RaMYAVATARINFO *>(SlotRecord(SLOT_STATS));
    if (!m_Inventory)
        m_Inventory = static_cast<const RaCItemInventory *>(SlotRecord(SLOT_INVENTORY));
    // The records are looked up first because the emblem, the texts and the grade picture below
    // all read them.
    if (m_Emblem && m_BaseRecord)
        m_Emblem->m_IconHolder.SetIconHolder(RaCRenderSchoolEmblem::EMBLEM_KIND, m_BaseRecord->nSchoolID, 0, 0, 1);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        // Every text box is rewritten, so one whose data is missing is emptied instead of keeping
        // an old value.
        if (MEditBox *box = ChildAs<MEditBox>(p))
            box->SetText(TextFor(box->GetControlID()).c_str());
        else if (MStatic *picture = ChildAs<MStatic>(p))
        {
            // Grade 1 is the picture's first frame; a grade below 1 sets none.
            MIPlayer *image = picture->GetControlID() == ID_GRADE_PICTURE ? picture->GetImage() : nullptr;
            // Grade 3 selects frame 2. Without a record, or on any other static control, the
            // picture is left alone.
            if (image && m_BaseRecord && m_BaseRecord->nGrade >= 1)
                image->SetFrame(m_BaseRecord->nGrade - 1);
        }
    }
    if (m_Emblem && m_BaseRecord)
        m_Emblem->SetSchool(m_BaseRecord->nSchoolID);
    // Passing the refresh on means that one call on the window also updates the page being shown.
    RefreshBody();
}

int RaCGameAvatarStatusFrame::GetRectList(std::vector<RECT> *list)
{
    // The window's own rectangles go in first; those of its child frames are added behind them.
    RaCFrameCommon::GetRectList(list);
    POINT at = {};
    GetPosition(&at);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (RaCFrameCommon *body = AsFrame(ChildOf(p)))
        {
            // A separate list for each body keeps the shift below to that body's rectangles; those
            // already collected must not be moved again. With the window at (624, 0), a body's
            // left edge of 10 is reported as 634.
            std::vector<RECT> rects;
            body->GetRectList(&rects);
            for (const RECT &r : rects)
                list->push_back(
                    {CoordAdd(r.left, at.x), CoordAdd(r.top, at.y), CoordAdd(r.right, at.x), CoordAdd(r.bottom, at.y)});
        }
    return static_cast<int>(list->size());
}

void RaCGameAvatarStatusFrame::SelectView(int tab)
{
    // TabButton gives -1 for an unknown tab.
    const int32_t chosen = TabButton(tab);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (MRadioButton *button = ChildAs<MRadioButton>(p))
            button->SetCheck(button->GetControlID() == chosen);
}

bool RaCGameAvatarStatusFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        // Stays -1 when the click was not on a tab button, or was on the grade button during the
        // confirmation page, and then nothing is switched.
        int tab = -1;
        switch (sender->GetControlID())
        {
        case ID_CLOSE:
            PlayUISound(UI_SOUND_CANCEL);
            // The window does not hide itself here; closing goes through the main menu frame.
            UICallRaCGameMainMenuFrameSelectMenu(0, 1);
            break;
        case ID_TAB_CHARACTER:
            tab = TAB_CHARACTER;
            break;
        case ID_TAB_SKILL:
            tab = TAB_SKILL;
            break;
        case ID_TAB_GRADE:
            // The grade confirmation is the grade tab's second page: the button stays on it.
            if (m_CurTab != TAB_GRADE_CONFIRM)
                tab = TAB_GRADE;
            break;
        case ID_TAB_NICKNAME:
            tab = TAB_NICKNAME;
            break;
        default:
            break;
        }
        // A click on the tab already open makes no sound and does not reset the page.
        if (tab >= 0 && tab != m_CurTab)
        {
            PlayUISound(UI_SOUND_OK);
            ShowTab(tab);
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAvatarStatusFrame::Show(bool show)
{
    // Before hiding, the skill body resets its main menu page. The dynamic_cast of an empty slot
    // gives null, so a skill body that never registered is simply passed over.
    if (!show)
        if (auto *skills = dynamic_cast<RaCGameAvatarStatusSkillFrame *>(m_Body[TAB_SKILL]))
            skills->ResetMainMenuSkillPage();
    RaCFrameCommon::Show(show);
}

// Compares the id with that of each body class, found by name on every call. Id 0 matches no tab,
// even if a name should resolve to 0.
int RaCGameAvatarStatusFrame::TabOfClass(uint32_t classId)
{
    for (int tab = 0; tab < TAB_COUNT; ++tab)
        if (classId != 0 && RaFindUIClassID(BODY_CLASSES[tab]) == classId)
            return tab;
    return -1;
}

// Null has two meanings: the class is not one of the five bodies, or its body has not registered.
RaCFrameCommon *RaCGameAvatarStatusFrame::GetBody(uint32_t classId) const
{
    const int tab = TabOfClass(classId);
    return tab >= 0 ? m_Body[tab] : nullptr;
}

void RaCGameAvatarStatusFrame::ShowTab(int tab)
{
    // This check keeps m_CurTab a valid index into m_Body, on which RefreshBody relies.
    if (tab < 0 || tab >= TAB_COUNT)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Status window has no tab %d\n", tab);
        return;
    }
    // RegisterBody shows each body as it comes in, so the others must be hidden here or pages
    // would lie over one another.
    for (RaCFrameCommon *body : m_Body)
        if (body)
            body->Show(false);
    // Set even when the tab has no body: the radio button still moves and the window shows no
    // page.
    m_CurTab = tab;
    if (RaCFrameCommon *body = m_Body[tab])
    {
        // Reset and refresh come before Show, so the page appears with current values and not with
        // those of its last use.
        body->ResetFrame();
        body->BringToFront();
        body->Show(true);
    }
    SelectView(m_CurTab);
}

void RaCGameAvatarStatusFrame::RegisterBody(int tab, RaCFrameCommon *body)
{
    if (tab < 0 || tab >= TAB_COUNT)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Status window has no tab %d to register\n", tab);
        return;
    }
    // A later registration for the same tab replaces the earlier one, and null empties the slot.
    m_Body[tab] = body;
    if (body)
        body->Show(true);
}

void RaCGameAvatarStatusFrame::RefreshBody()
{
    // No range test is needed: m_CurTab starts at 0 and ShowTab stores only checked values. The
    // slot itself may be null.
    if (RaCFrameCommon *body = m_Body[m_CurTab])
        body->BringToFront();
}

int RaCGameAvatarStatusFrame::GetCurTab() const
{
    return m_CurTab;
}

// ---- the character body ---------------------------------------------------------------------------

RaCGameAvatarStatusCharacterFrame::RaCGameAvatarStatusCharacterFrame() : m_StatRecord(nullptr)
{
}

RaCGameAvatarStatusCharacterFrame::~RaCGameAvatarStatusCharacterFrame() = default;

const MClassRecord *RaCGameAvatarStatusCharacterFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameAvatarStatusCharacterFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (MEditBox *box = ChildAs<MEditBox>(p))
            box->SetText("");
    // Registration needs the direct parent to be the status window. Under any other parent the
    // body is still set up, but no tab leads to it.
    MIBase2D *parent = GetParent();
    MIObject *found = parent ? RaCControl::MDynamicCast(parent, &RaCGameAvatarStatusFrame::s_Class) : nullptr;
    if (auto *window = found ? dynamic_cast<RaCGameAvatarStatusFrame *>(static_cast<MObject *>(found)) : nullptr)
        window->RegisterBody(RaCGameAvatarStatusFrame::TAB_CHARACTER, this);
}

// The position of an id in STAT_IDS is the stat number used for the record and the breakdown; -1
// means the control shows no stat.
int RaCGameAvatarStatusCharacterFrame::StatOfId(int32_t id)
{
    for (int stat = 0; stat < STAT_COUNT; ++stat)
        if (STAT_IDS[stat] == id)
            return stat;
    return -1;
}

std::string RaCGameAvatarStatusCharacterFrame::FormatStat(int stat, int32_t value)
{
    char text[64];
    // Stats below INT_STATS are whole numbers; the rest are stored in hundredths, so 1234 is
    // written as 12.34.
    if (stat < INT_STATS)
        std::snprintf(text, sizeof text, "%d", value);
    else
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(static_cast<float>(value) * 0.01f));
    return text;
}

// Only the effects and stones columns count, and they are added before the sign is taken: +5 and
// -5 cancel to 0 and the stat stays plain. No breakdown or a stat out of range, such as the -1 of
// StatOfId, also gives 0.
int RaCGameAvatarStatusCharacterFrame::BonusSign(int stat)
{
    const RaCStatBreakdown *breakdown = g_pStatBreakdown;
    if (!breakdown || stat < 0 || stat >= STAT_COUNT)
        return 0;
    if (stat < INT_STATS)
    {
        // In 64 bits: the parts are any 32-bit values.
        const int64_t bonus = int64_t{breakdown->GetInt(stat, RaCStatBreakdown::COLUMN_EFFECTS)} +
                              breakdown->GetInt(stat, RaCStatBreakdown::COLUMN_STONES);
        return bonus > 0 ? 1 : bonus < 0 ? -1 : 0;
    }
    const float bonus = breakdown->GetFloat(stat, RaCStatBreakdown::COLUMN_EFFECTS) +
                        breakdown->GetFloat(stat, RaCStatBreakdown::COLUMN_STONES);
    // Both comparisons are false for NaN, so a sum that is no number counts as no bonus.
    return bonus > 0.0f ? 1 : bonus < 0.0f ? -1 : 0;
}

std::string RaCGameAvatarStatusCharacterFrame::BreakdownText(int stat)
{
    const int sign = BonusSign(stat);
    // Past this line the breakdown is known to exist and the stat to be in range, because
    // BonusSign gives 0 otherwise. The code below uses the pointer without a test for that reason.
    if (sign == 0)
        return std::string();
    const RaCStatBreakdown *breakdown = g_pStatBreakdown;
    // Large enough for the longest case: two floats at two decimals take at most 43 characters
    // each, and the operator with the colour tags adds 29.
    char text[160];
    if (stat < INT_STATS)
    {
        const int64_t base = breakdown->GetInt(stat, RaCStatBreakdown::COLUMN_BASE);
        // The operator comes from the format and the number is printed without its sign: base 50,
        // effects 5 and stones -8 give a bonus of -3, shown as 50 - 3 with the 3 in red.
        const int64_t bonus = int64_t{breakdown->GetInt(stat, RaCStatBreakdown::COLUMN_EFFECTS)} +
                              breakdown->GetInt(stat, RaCStatBreakdown::COLUMN_STONES);
        std::snprintf(text, sizeof text,
                      sign > 0 ? "%lld + <font color=0080FF>%lld</font>" : "%lld - <font color=FF0000>%lld</font>",
                      static_cast<long long>(base), static_cast<long long>(sign > 0 ? bonus : -bonus));
    }
    else
    {
        // A part that is no number (NaN, an infinity) shows as 0, never as "nan" or "inf".
        const auto shown = [](float part) { return std::isfinite(part) ? part : 0.0f; };
        const float base = shown(breakdown->GetFloat(stat, RaCStatBreakdown::COLUMN_BASE));
        // The sum is tested, not its two parts, so an infinite effect shows as a bonus of 0.00
        // while the sign still picks the plus form.
        const float bonus = shown(breakdown->GetFloat(stat, RaCStatBreakdown::COLUMN_EFFECTS) +
                                  breakdown->GetFloat(stat, RaCStatBreakdown::COLUMN_STONES));
        std::snprintf(text, sizeof text,
                      sign > 0 ? "%.2f + <font color=0080FF>%.2f</font>" : "%.2f - <font color=FF0000>%.2f</font>",
                      static_cast<double>(base), static_cast<double>(sign > 0 ? bonus : -bonus));
    }
    return text;
}

void RaCGameAvatarStatusCharacterFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    // Looked up anew at each refresh, unlike the window's records, which are kept once found.
    m_StatRecord = static_cast<const RaMYAVATARINFO *>(SlotRecord(RaCGameAvatarStatusFrame::SLOT_STATS));
    // Without the record the boxes keep the text and colour they had.
    if (!m_StatRecord)
        return;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MEditBox *box = ChildAs<MEditBox>(p);
        if (!box)
            continue;
        const int stat = StatOfId(box->GetControlID());
        // A text box that belongs to no stat is emptied and set back to the plain colour.
        if (stat < 0)
        {
            box->SetTextColor(COLOUR_PLAIN);
            box->SetText("");
            continue;
        }
        const int sign = BonusSign(stat);
        // The number comes from the stat record and its colour from the breakdown, so without a
        // breakdown the value still shows, in the plain colour.
        box->SetText(FormatStat(stat, m_StatRecord->Stat(stat)).c_str());
        box->SetTextColor(sign > 0 ? COLOUR_BONUS : sign < 0 ? COLOUR_MALUS : COLOUR_PLAIN);
    }
}

void RaCGameAvatarStatusCharacterFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    // Anchor, placement and delay are filled in on every path; bShow is set only at the end, so an
    // early return leaves it as the caller had it.
    request->pAnchor = control;
    request->nPlacement = PLACEMENT;
    request->nDelayMs = 0;
    // Tooltips are given for text boxes only, since those are the controls that carry the stats.
    if (!control || !RaCControl::MDynamicCast(control, &MEditBox::s_Class))
        return;
    // A box without a stat passes -1 down to BonusSign, which gives 0, so the text is empty and no
    // tooltip is asked for. A stat without a bonus ends the same way.
    const std::string text = BreakdownText(StatOfId(control->GetControlID()));
    if (text.empty())
        return;
    request->strText = text;
    request->bShow = true;
}
