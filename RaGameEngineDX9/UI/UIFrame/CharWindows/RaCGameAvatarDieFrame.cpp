/*
 * Turns the revival counters of the episode-info manager into digit glyphs and button states,
 * draws the digits, and answers button clicks with a question or an error box. BringToFront is the
 * refresh step: Enable ends with it, and Show(true) reaches it through Enable. Clicks enter at
 * OnNotify and end in Ask or AskPaid, which only open a box; no money is taken and no revival is
 * sent here. LoadDigits is a separate call, and Draw leaves the numbers out while no digits
 * picture can be had.
 */
#include "RaCGameAvatarDieFrame.h"

#include "RaCControl.h"
#include "RaCEnvDB.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCItemInventory.h"
#include "RaCTextureImage.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaItemWindowParts.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"
#include "VaCSprite.h"
#include "VaIVane3D3.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace RaWindowCodes;

namespace
{
MObject *CreateDieFrame()
{
    return new RaCGameAvatarDieFrame;
}

const char DIGITS_FILE[] = "print_rank.tga";
// The position of an id here is its slot in m_pControls: InitFrame fills the slots in this order
// and Control searches by it. The loops over both run to 5, so a new id needs the array, the
// member and those loops changed together.
constexpr int32_t CONTROL_IDS[] = {RaCGameAvatarDieFrame::ID_SCHOOL, RaCGameAvatarDieFrame::ID_EPISODE_START,
                                   RaCGameAvatarDieFrame::ID_EMERGENCY, RaCGameAvatarDieFrame::ID_TOTAL_TEXT,
                                   RaCGameAvatarDieFrame::ID_FREE_TEXT};
constexpr int32_t BUTTON_IDS[] = {RaCGameAvatarDieFrame::ID_SCHOOL, RaCGameAvatarDieFrame::ID_EPISODE_START,
                                  RaCGameAvatarDieFrame::ID_EMERGENCY};

// Takes the library from the control that owns the frame root and falls back to the UI manager's.
// A null result makes Draw skip the digits.
VaIVane3D3 *Library(RaCFrameCommon *frame)
{
    RaCFrameRoot *root = frame->GetFrameRoot();
    RaCControl *control = root ? root->GetControl() : nullptr;
    VaIVane3D3 *library = control ? control->GetVane3D3() : nullptr;
    if (!library)
        if (RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr())
            library = ui->GetVane3D3();
    return library;
}
} // namespace

MClassRecord RaCGameAvatarDieFrame::s_Class("RaCGameAvatarDieFrame", &RaCFrameCommon::s_Class, CreateDieFrame,
                                            0x2087048, MClassRecord::REGISTER_LATER);

RaCGameAvatarDieFrame::RaCGameAvatarDieFrame() : m_Glyphs{}, m_Digits{}, m_nDigitsPicture(0), m_pControls{}
{
    // Fills the table at once, so GetGlyph gives real rectangles even before InitFrame writes the
    // same values again.
    FillGlyphs();
}

RaCGameAvatarDieFrame::~RaCGameAvatarDieFrame()
{
    // Covers a frame that is destroyed without FinishFrame having run.
    ReleaseDigits();
}

const MClassRecord *RaCGameAvatarDieFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameAvatarDieFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
    RaCGameError1Frame::CentreErrorBox(this);
    for (int i = 0; i < 5; ++i)
    {
        // A missing control leaves null in its slot. PlaceButton, ShowControl and EnableControl
        // test for that, so the window still works with the controls the page does have.
        m_pControls[i] = FindChildById(CONTROL_IDS[i]);
        if (!m_pControls[i])
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Frame 0x%x lacks control %d; it is skipped\n", s_Class.classId, CONTROL_IDS[i]);
        }
    }
    FillGlyphs();
}

void RaCGameAvatarDieFrame::FinishFrame()
{
    ReleaseDigits();
    RaCFrameCommon::FinishFrame();
}

void RaCGameAvatarDieFrame::FillGlyphs()
{
    // The digits lie in two rows of five cells, each 28 by 32, starting at (115, 312). Digit 7 is
    // column 2 of row 1, so its rectangle is (171, 344, 199, 376).
    for (int d = 0; d < 10; ++d)
        m_Glyphs[d] = {115 + 28 * (d % 5), 312 + 32 * (d / 5), 143 + 28 * (d % 5), 344 + 32 * (d / 5)};
    m_Glyphs[GLYPH_SLASH] = {115, 376, 143, 408};
    m_Glyphs[GLYPH_HUNDRED] = {143, 376, 171, 408};
    m_Glyphs[12] = {171, 376, 199, 408};
}

void RaCGameAvatarDieFrame::ToDigits(int64_t count, bool hundred, int32_t digits[2])
{
    // The server's counts may be anything: a negative one would index below the glyph table.
    count = std::max<int64_t>(count, 0);
    // With hundred set, 100 and 250 both become glyph 11 and -1; without it, both end as 9 and 9
    // through the clamp below.
    if (hundred && count >= 100)
    {
        digits[0] = GLYPH_HUNDRED;
        // The -1 marks an empty place, which Draw passes over without moving on.
        digits[1] = -1;
        return;
    }
    count = std::min<int64_t>(count, 99);
    // Small counts keep a leading zero: 7 becomes 0 and 7, 42 becomes 4 and 2.
    digits[0] = static_cast<int32_t>(count / 10);
    digits[1] = static_cast<int32_t>(count % 10);
}

int32_t RaCGameAvatarDieFrame::RevivalCost(float factor, int32_t price)
{
    // The title's factor comes from the server; a cast of a product outside int is undefined.
    const double f = std::isfinite(factor) ? static_cast<double>(factor) : 1.0;
    // A double holds every int32_t price exactly, so only the fraction is lost: factor 0.5 and
    // price 1001 give 500.5, which becomes 500.
    const double cost = std::trunc(f * static_cast<double>(price));
    // A negative product, or one that truncates to zero such as 0.4 times 2, costs nothing.
    if (!(cost > 0.0))
        return 0;
    // The limit is tested before the cast: factor 3 and price 1,000,000,000 return 2,147,483,647
    // instead of casting 3,000,000,000.
    return cost >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(cost);
}

void RaCGameAvatarDieFrame::UpdateDigits()
{
    // Without the manager these zeros stay, and both pairs read 00/00.
    int totalLimit = 0, freeLimit = 0, totalUsed = 0, freeUsed = 0, bonus = 0;
    if (const RaCEpisodeInfoMgr *info = RaCEpisodeInfoMgr::GetSingletonPtr())
    {
        info->GetRevivals(totalLimit, freeLimit, totalUsed, freeUsed);
        bonus = info->GetExtraFreeRevivals();
    }
    // Only the allowed numbers may use the hundred glyph; a used count above 99 stays at 99.
    ToDigits(totalUsed, false, m_Digits[USED_TOTAL]);
    ToDigits(totalLimit, true, m_Digits[ALLOWED_TOTAL]);
    ToDigits(freeUsed, false, m_Digits[USED_FREE]);
    // Widened before the addition, so a limit near the top of int plus the bonus cannot overflow.
    ToDigits(int64_t{freeLimit} + bonus, true, m_Digits[ALLOWED_FREE]);
}

void RaCGameAvatarDieFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    UpdateDigits();
    UpdateButtons();
}

void RaCGameAvatarDieFrame::UpdateButtons()
{
    int totalLimit = 0, freeLimit = 0, totalUsed = 0, freeUsed = 0;
    if (const RaCEpisodeInfoMgr *info = RaCEpisodeInfoMgr::GetSingletonPtr())
        info->GetRevivals(totalLimit, freeLimit, totalUsed, freeUsed);
    // While the frame is disabled (a revival asked for) its buttons stay disabled, so the request
    // cannot be sent twice.
    const bool enabled = IsEnabled();
    EnableControl(ID_EPISODE_START, enabled);
    EnableControl(ID_EMERGENCY, enabled);
    // The school button also needs an episode whose byMode is not 0. When no episode is found its
    // state is left as it was, except that a disabled frame still disables it.
    if (const RaEpisode *episode = g_RaCEnvDB.FindEpisode(GetGameDetail(DETAIL_EPISODE)))
        EnableControl(ID_SCHOOL, enabled && episode->byMode != 0);
    else if (!enabled)
        EnableControl(ID_SCHOOL, false);
    // The total limit alone decides the layout. With 5 of 5 used, neither revival is offered, even
    // if the free count has some left.
    if (totalLimit > totalUsed)
    {
        PlaceButton(ID_SCHOOL, SCHOOL_X);
        PlaceButton(ID_EPISODE_START, START_X);
        PlaceButton(ID_EMERGENCY, EMERGENCY_X);
        for (int32_t id : CONTROL_IDS)
            ShowControl(id, true);
        return;
    }
    // Overrides the enabled state set above, since no revival is left to ask for.
    EnableControl(ID_EPISODE_START, false);
    EnableControl(ID_EMERGENCY, false);
    // The school button moves to the middle place, x 395, which the hidden start button leaves
    // free.
    PlaceButton(ID_SCHOOL, START_X);
    ShowControl(ID_SCHOOL, true);
    for (int32_t id : {ID_EPISODE_START, ID_EMERGENCY, ID_TOTAL_TEXT, ID_FREE_TEXT})
        ShowControl(id, false);
}

void RaCGameAvatarDieFrame::Enable(bool enable)
{
    // The frame's own flag must change first, because UpdateButtons reads it back through
    // IsEnabled.
    RaCFrameCommon::Enable(enable);
    for (int32_t id : BUTTON_IDS)
        EnableControl(id, enable);
    // Runs after the loop so that UpdateButtons has the last word: it can disable again what the
    // loop has just enabled, such as the start button when no revival is left.
    BringToFront();
}

void RaCGameAvatarDieFrame::Show(bool show)
{
    // Without this test a repeated Show(true) would reach Enable(true) and free the buttons while
    // a revival request is still pending.
    if (show == IsVisible())
        return;
    RaCFrameCommon::Show(show);
    if (show)
    {
        m_bShown = true;
        SetGameDetail(DETAIL_OPEN, 3);
        // The frame may still be disabled from the request of an earlier death; this frees it and
        // refreshes digits and buttons.
        Enable(true);
        UICallRaCChatWindowLockChatWindowSize(1);
        return;
    }
    // The page's set-up hides the frame before it was ever shown: game detail 7 and the chat
    // window's size stay with whoever set them (the field's entry among others).
    if (!m_bShown)
        return;
    m_bShown = false;
    if (IsActive())
        Activate(false);
    SetGameDetail(DETAIL_OPEN, 0);
    UICallRaCChatWindowLockChatWindowSize(0);
}

void RaCGameAvatarDieFrame::Draw(MRenderer *renderer, const POINT *offset)
{
    // A null picture also keeps the library from being looked up, so zone 4 goes straight to the
    // kit's drawing.
    VaCTexture *digits = static_cast<int>(GetZoneType()) == ZONE_NO_DIGITS ? nullptr : RaGetUIPicture(m_nDigitsPicture);
    VaIVane3D3 *library = digits ? Library(this) : nullptr;
    if (VaCSprite *sprite = library ? library->GetSprite() : nullptr)
    {
        sprite->Begin();
        const auto put = [&](int32_t glyph, int32_t &x, int32_t y) {
            // Returning before x is moved means a skipped glyph leaves no gap.
            if (glyph < 0 || glyph >= GLYPH_COUNT)
                return;
            const RECT destination = {x, y, x + GLYPH_WIDTH, y + GLYPH_HEIGHT};
            sprite->Draw(digits, &m_Glyphs[glyph], &destination, 0xFFFFFFFF, VaVector3(0.0f, 0.0f, 0.0f));
            // The step is half the glyph width, so neighbouring cells overlap by 14.
            x += GLYPH_STEP;
        };
        // x is a copy that put advances. The pair 03/10 at x 700 is drawn at 700, 714, 728 for the
        // slash, 742 and 756.
        const auto pair = [&](Number used, Number allowed, int32_t x, int32_t y) {
            put(m_Digits[used][0], x, y);
            put(m_Digits[used][1], x, y);
            put(GLYPH_SLASH, x, y);
            put(m_Digits[allowed][0], x, y);
            put(m_Digits[allowed][1], x, y); // -1 after glyph 11: skipped
        };
        pair(USED_TOTAL, ALLOWED_TOTAL, TOTAL_X, TOTAL_Y);
        pair(USED_FREE, ALLOWED_FREE, FREE_X, FREE_Y);
        sprite->End();
    }
    RaCFrameCommon::Draw(renderer, offset);
}

bool RaCGameAvatarDieFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        switch (sender->GetControlID())
        {
        case ID_SCHOOL:
            PlayUISound(UI_SOUND_OK);
            Ask(QUESTION_SCHOOL);
            break;
        case ID_EPISODE_START:
            AskStart();
            break;
        case ID_EMERGENCY:
            AskEmergency();
            break;
        default:
            break;
        }
    }
    // The base class gets every notification, including the clicks handled above.
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAvatarDieFrame::AskStart()
{
    const RaCEpisodeInfoMgr *info = RaCEpisodeInfoMgr::GetSingletonPtr();
    int totalLimit = 0, freeLimit = 0, totalUsed = 0, freeUsed = 0;
    if (info)
        info->GetRevivals(totalLimit, freeLimit, totalUsed, freeUsed);
    // The same sum as in UpdateDigits, so the question agrees with the number on screen: limit 1,
    // bonus 2 and 2 used still leave one free.
    const int64_t freeAllowed = int64_t{freeLimit} + (info ? info->GetExtraFreeRevivals() : 0);
    if (freeUsed < freeAllowed)
    {
        PlayUISound(UI_SOUND_OK);
        Ask(QUESTION_FREE_START);
        return;
    }
    // Only the paid way needs the inventory; without one the click does nothing and makes no
    // sound.
    if (!RaOwnInventory())
        return;
    PlayUISound(UI_SOUND_OK);
    // Without the manager the factor is 1 and the price 0, which makes the cost 0.
    AskPaid(RevivalCost(info ? info->GetTitleFactor() : 1.0f, info ? info->GetRevivalPriceLow() : 0), ERROR_START_MONEY,
            QUESTION_PAID_START);
}

// Has no free branch: free revivals are not looked at, and the cost comes from the higher of the
// two price getters.
void RaCGameAvatarDieFrame::AskEmergency()
{
    if (!RaOwnInventory())
        return;
    const RaCEpisodeInfoMgr *info = RaCEpisodeInfoMgr::GetSingletonPtr();
    PlayUISound(UI_SOUND_OK);
    AskPaid(RevivalCost(info ? info->GetTitleFactor() : 1.0f, info ? info->GetRevivalPriceHigh() : 0),
            ERROR_EMERGENCY_MONEY, QUESTION_EMERGENCY);
}

void RaCGameAvatarDieFrame::AskPaid(int32_t cost, int error, int question)
{
    const RaCItemInventory *inventory = RaOwnInventory();
    if (!inventory)
        return;
    // Money equal to the cost is enough: with a cost of 500, holding 500 brings the question and
    // 499 the error.
    if (inventory->GetMoney() < cost)
    {
        if (RaCFrameCommon *box = RaFindRootFrame(this, "RaCGameError1Frame"))
        {
            // The cost is handed over before the box is shown, as it is for the confirm box below.
            UICallRaCGameError1FrameSetValue(box, cost);
            UICallRaCGameError1FrameShowError(box, error);
        }
        return;
    }
    if (RaCFrameCommon *box = RaFindRootFrame(this, "RaCGameError2Frame"))
    {
        UICallRaCGameError2FrameSetIntArg(box, cost);
        UICallRaCGameError2FrameShowError(box, question);
    }
}

void RaCGameAvatarDieFrame::Ask(int question)
{
    if (RaCFrameCommon *box = RaFindRootFrame(this, "RaCGameError2Frame"))
        UICallRaCGameError2FrameShowError(box, question);
}

void RaCGameAvatarDieFrame::LoadDigits()
{
    RaLoadUIPicture(m_nDigitsPicture, DIGITS_WIDTH, DIGITS_HEIGHT, DIGITS_FILE);
}

void RaCGameAvatarDieFrame::ReleaseDigits()
{
    RaReleaseUIPicture(m_nDigitsPicture);
}

const RECT &RaCGameAvatarDieFrame::GetGlyph(int glyph) const
{
    // Out-of-range indexes are clamped: -1 gives glyph 0 and 99 gives glyph 12.
    return m_Glyphs[std::clamp(glyph, 0, GLYPH_COUNT - 1)];
}

int RaCGameAvatarDieFrame::GetDigit(Number number, int place) const
{
    // The -1 for a bad argument is also a regular value, the empty second place of a hundred.
    if (number < 0 || number >= NUMBER_COUNT || place < 0 || place > 1)
        return -1;
    return m_Digits[number][place];
}

int RaCGameAvatarDieFrame::GetDigitsPicture() const
{
    return m_nDigitsPicture;
}

// Null means either an id outside CONTROL_IDS or a control the page lacks; callers treat both
// alike.
MIBase2D *RaCGameAvatarDieFrame::Control(int32_t id) const
{
    for (int i = 0; i < 5; ++i)
        if (CONTROL_IDS[i] == id)
            return m_pControls[i];
    return nullptr;
}

void RaCGameAvatarDieFrame::PlaceButton(int32_t id, int32_t x)
{
    if (MIBase2D *control = Control(id))
    {
        const POINT at = {x, BUTTONS_Y};
        control->SetPosition(&at);
    }
}

void RaCGameAvatarDieFrame::ShowControl(int32_t id, bool show)
{
    if (MIBase2D *control = Control(id))
        control->Show(show);
}

void RaCGameAvatarDieFrame::EnableControl(int32_t id, bool enable)
{
    if (MIBase2D *control = Control(id))
        control->Enable(enable);
}
