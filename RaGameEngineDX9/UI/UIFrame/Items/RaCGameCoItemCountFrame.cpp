/*
 * Lets a player enter an item count in a popup with a text field, a slider and a separate number
 * pad, and hands the result to a listener. Open sets the listener, name, count and limit, and
 * ShowAt then places and shows the popup. Clicking the field shows or hides the pad, whose keys go
 * to the popup's KeyInput. m_Count holds the count as text for the pad and the slider, while
 * Confirm reads the field itself, clamps the value and reports it. Field and pad find the popup
 * through the frame root by its class record.
 */
#include "RaCGameCoItemCountFrame.h"

#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaGameAPI.h"
#include "RaCGameError1Frame.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MScrollBar.h"
#include "MString.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

namespace
{
MObject *CreateCountField()
{
    return new RaCCoItemCountEditBox;
}

MObject *CreateCountFrame()
{
    return new RaCGameCoItemCountFrame;
}

MObject *CreatePad()
{
    return new RaCGameCoitemCountPopupFrame;
}

// The slider takes 32-bit positions: counts beyond saturate.
int32_t SliderValue(int64_t count)
{
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, INT32_MAX));
}

// The screen of game options 1 and 2.
SIZE ScreenSize()
{
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    // Capping before the cast keeps a huge option value from becoming a negative LONG.
    return {static_cast<LONG>(std::min<unsigned long>(width, INT32_MAX)),
            static_cast<LONG>(std::min<unsigned long>(height, INT32_MAX))};
}

RaCGameCoItemCountFrame *FindPopup(RaCFrameRoot *root)
{
    return root ? dynamic_cast<RaCGameCoItemCountFrame *>(root->FindFrame(&RaCGameCoItemCountFrame::s_Class)) : nullptr;
}

RaCGameCoitemCountPopupFrame *FindPad(RaCFrameRoot *root)
{
    return root ? dynamic_cast<RaCGameCoitemCountPopupFrame *>(root->FindFrame(&RaCGameCoitemCountPopupFrame::s_Class))
                : nullptr;
}
} // namespace

// Skips leading blanks, takes one optional sign and then digits up to the first other character,
// so "12x" gives 12 and an empty or null text gives 0. Values beyond the int64_t range saturate
// instead of wrapping.
int64_t RaParseCount(const char *text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    uint64_t value = 0;
    // A negative number may be one larger in size than INT64_MAX, which is exactly INT64_MIN.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
    {
        const uint64_t digit = uint64_t(*text - '0');
        // Tests value * 10 + digit > limit without computing the product, which could wrap. With a
        // limit of 9223372036854775807 and a value of 922337203685477580, digit 7 still passes,
        // while digit 8 lowers the quotient to 922337203685477579 and saturates.
        if (value > (limit - digit) / 10)
            return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + digit;
    }
    // Negating in uint64_t stays defined for 2^63, where negating an int64_t would overflow.
    return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

// ---- the count field --------------------------------------------------------------------------------

MClassRecord RaCCoItemCountEditBox::s_Class("RaCCoItemCountEditBox", &MEditBox::s_Class, CreateCountField, 0x2063100,
                                            MClassRecord::REGISTER_LATER);

const MClassRecord *RaCCoItemCountEditBox::GetRuntimeClass() const
{
    return &s_Class;
}

bool RaCCoItemCountEditBox::OnLButtonDown(const POINT *pt)
{
    // After a click the next typed digit no longer wipes the text.
    m_bReplaceOnType = 0;
    SetFocus();
    RaCGameCoItemCountFrame *popup = FindPopup(m_pFrameRoot);
    if (popup)
    {
        // The pad's real visibility counts: a pad its own close, OK or cancel hid opens again.
        RaCGameCoitemCountPopupFrame *pad = FindPad(m_pFrameRoot);
        if (!pad || !pad->IsVisible())
        {
            if (pad)
            {
                // Opening the pad starts a new entry: the field and the popup's stored count are
                // emptied, so the first pad digit has nothing to be appended to.
                popup->SetValue(0);
                POINT at = {};
                popup->GetPosition(&at);
                pad->MoveTo(at.x + RaCGameCoItemCountFrame::PAD_OFFSET_X, at.y + RaCGameCoItemCountFrame::PAD_OFFSET_Y);
                m_bPadShown = 1;
            }
        }
        else
        {
            popup->HideNumberPad();
            m_bPadShown = 0;
        }
    }
    return MEditBox::OnLButtonDown(pt);
}

void RaCCoItemCountEditBox::OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length)
{
    // Applies only to the first text after TakeFocusForTyping. With "25" in the field, typing 7
    // clears it before the base class handles the 7, and a following 3 is handled normally. A
    // first character that is not a digit also uses up the mark but leaves the text standing.
    if (m_bReplaceOnType && text && length > 0 && !(flags & 2))
    {
        m_bReplaceOnType = 0;
        if (std::isdigit(static_cast<unsigned char>(text[0])))
            SetText("");
    }
    MEditBox::OnText(ime, flags, text, length);
}

void RaCCoItemCountEditBox::TakeFocusForTyping()
{
    SetFocus();
    m_bReplaceOnType = 1;
}

void RaCCoItemCountEditBox::SetMaximum(int64_t maximum)
{
    m_nMaximum = maximum;
}

void RaCCoItemCountEditBox::SetSlider(MScrollBar *slider)
{
    m_pSlider = slider;
}

void RaCCoItemCountEditBox::SetFrameRoot(RaCFrameRoot *root)
{
    m_pFrameRoot = root;
}

int64_t RaCCoItemCountEditBox::GetValue()
{
    MString text;
    GetText(&text);
    return RaParseCount(static_cast<const char *>(text));
}

// ---- the popup ------------------------------------------------------------------------------------

MClassRecord RaCGameCoItemCountFrame::s_Class("RaCGameCoItemCountFrame", &RaCFrameCommon::s_Class, CreateCountFrame,
                                              0x2086500, MClassRecord::REGISTER_LATER);

RaCGameCoItemCountFrame::RaCGameCoItemCountFrame()
    : m_pSlider(nullptr), m_nIndex(0), m_nMaximum(999), m_pListener(nullptr), m_pCountField(nullptr)
{
}

RaCGameCoItemCountFrame::~RaCGameCoItemCountFrame() = default;

const MClassRecord *RaCGameCoItemCountFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameCoItemCountFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
    const SIZE screen = ScreenSize();
    RECT rect = {};
    GetRect(&rect);
    const POINT centre = {screen.cx / 2 - (rect.right - rect.left) / 2, screen.cy / 2 - (rect.bottom - rect.top) / 2};
    SetPosition(&centre);
    m_pSlider = nullptr;
    m_pCountField = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *child = static_cast<MIBase2D *>(p->item);
        if (auto *slider = dynamic_cast<MScrollBar *>(child); slider && child->GetControlID() == ID_SLIDER)
            m_pSlider = slider;
        if (auto *box = dynamic_cast<MEditBox *>(child))
        {
            box->SetText("");
            if (!m_pCountField)
                m_pCountField = dynamic_cast<RaCCoItemCountEditBox *>(box);
        }
    }
    if (m_pCountField)
        m_pCountField->SetSlider(m_pSlider);
}

void RaCGameCoItemCountFrame::BringToFront()
{
    RaSetBoxText(dynamic_cast<MEditBox *>(FindChildById(ID_NAME)), m_Name);
    RaSetBoxText(dynamic_cast<MEditBox *>(FindChildById(ID_COUNT)), m_Count);
    RaCFrameCommon::BringToFront();
}

bool RaCGameCoItemCountFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (RaIsClickOn(sender, code, ID_CANCEL))
        Cancel();
    else if (RaIsClickOn(sender, code, ID_OK))
        Confirm();
    else if (RaIsClickOn(sender, code, ID_SLIDER))
    {
        PlayUISound(UI_SOUND_OK);
        const int32_t position = m_pSlider ? m_pSlider->GetPos() : 0;
        // Position 0 gives 1, so the slider cannot produce a count of 0. m_Count must be set
        // before BringToFront, which copies it to the count box.
        m_Count = std::to_string(position == 0 ? 1 : position);
        BringToFront();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameCoItemCountFrame::Cancel()
{
    PlayUISound(UI_SOUND_CANCEL);
    Hide();
    if (m_pListener)
        m_pListener->OnCountCanceled(m_nIndex);
    HidePad();
}

void RaCGameCoItemCountFrame::Confirm()
{
    PlayUISound(UI_SOUND_OK);
    Hide();
    // Typed digits never pass the pad's clamp: the count handed on stays within the stack.
    const int64_t typed = m_pCountField ? m_pCountField->GetValue() : RaParseCount(m_Count.c_str());
    // std::clamp needs a lower bound no greater than the upper one, hence the inner maximum with 0
    // for a negative m_nMaximum. With a maximum of 99, a typed 150 is reported as 99, and a typed
    // -5 or an empty field as 0.
    if (m_pListener)
        m_pListener->OnCountEntered(m_nIndex, std::clamp<int64_t>(typed, 0, std::max<int64_t>(m_nMaximum, 0)));
    HidePad();
}

// Prepares the popup but leaves placing and showing it to ShowAt. The listener is kept as a plain
// pointer, so it has to be detached with DetachListener before it is destroyed.
void RaCGameCoItemCountFrame::Open(RaICoItemCountListener *listener, int32_t index, const char *name, int64_t count,
                                   int64_t maximum)
{
    m_nIndex = index;
    m_Name = name ? name : "";
    // One position more than the maximum makes room for 0: a maximum of 99 gives 100. The
    // comparison comes before the addition, so a maximum of INT32_MAX or above is capped and
    // cannot overflow.
    if (m_pSlider)
        m_pSlider->SetCount(SliderValue(maximum < INT32_MAX ? maximum + 1 : INT32_MAX));
    Activate(true);
    m_pListener = listener;
    m_nMaximum = maximum;
    m_MaximumText = std::to_string(maximum);
    if (m_pCountField)
    {
        m_pCountField->SetMaximum(maximum);
        m_pCountField->SetFrameRoot(GetFrameRoot());
    }
    SetValue(count);
}

void RaCGameCoItemCountFrame::ShowAt(int32_t x, int32_t y)
{
    const SIZE screen = ScreenSize();
    RECT rect = {};
    GetRect(&rect);
    // The minimum pulls the popup back from the right and bottom edges, with PAD_ROOM kept free
    // below it. The maximum with 0 is applied last, so the top left corner stays on screen even if
    // the popup is larger than the screen. On a 1024 wide screen a 200 wide popup asked for at x =
    // 900 lands at 824.
    const int64_t right = int64_t(screen.cx) - (rect.right - rect.left);
    const int64_t bottom = int64_t(screen.cy) - (rect.bottom - rect.top + PAD_ROOM);
    const POINT at = {static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(x, right), 0)),
                      static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(y, bottom), 0))};
    SetPosition(&at);
    BringToFront();
    Activate(true);
    Show(true);
    // The player types the count at once, without clicking the field first.
    if (m_pCountField)
        m_pCountField->TakeFocusForTyping();
}

// A count of 0 becomes an empty field, which GetValue reads back as 0.
void RaCGameCoItemCountFrame::SetValue(int64_t count)
{
    m_Count = count == 0 ? std::string() : std::to_string(count);
    SetSliderPos(count);
    RaSetBoxText(m_pCountField, m_Count);
}

void RaCGameCoItemCountFrame::KeyInput(int32_t key)
{
    std::string text;
    if (key == KEY_ONE)
        text = "1";
    else if (key == KEY_MAXIMUM)
        text = m_MaximumText;
    else if (key == KEY_CLEAR)
        text.clear();
    else if (key >= 0 && key <= 9)
    {
        if (!m_pCountField || m_pCountField->GetValue() == 0)
        {
            // No leading zero: the field shows "0" and a 0 ends there.
            RaSetBoxText(m_pCountField, "0");
            // Returning here keeps the 0 out of m_Count, so after a 0 on an empty count the key 5
            // gives "5" and not "05".
            if (key == 0)
                return;
        }
        text = m_Count + std::to_string(key);
        // Digit texts of equal length compare in numeric order, and a longer one counts as larger.
        // With a maximum of "250", "25" and key 7 make "257", which becomes "250". Comparing as
        // text also avoids overflow on long entries.
        if (text.size() > m_MaximumText.size() ||
            (text.size() == m_MaximumText.size() && text.compare(m_MaximumText) > 0))
            text = m_MaximumText;
    }
    else
        return;
    m_Count = text;
    RaSetBoxText(m_pCountField, m_Count);
    SetSliderPos(m_pCountField ? m_pCountField->GetValue() : RaParseCount(m_Count.c_str()));
}

void RaCGameCoItemCountFrame::HideNumberPad()
{
    HidePad();
    // MoveTo activated the pad when it opened, so the popup has to be made active again.
    Activate(true);
    Show(true);
}

void RaCGameCoItemCountFrame::DetachListener(RaICoItemCountListener *listener)
{
    // A call from an earlier listener does nothing once another has opened the popup. For the
    // current one the popup closes without a call to OnCountCanceled.
    if (!listener || listener != m_pListener)
        return;
    m_pListener = nullptr;
    Hide();
    HidePad();
}

const std::string &RaCGameCoItemCountFrame::GetCountText() const
{
    return m_Count;
}

int64_t RaCGameCoItemCountFrame::GetMaximum() const
{
    return m_nMaximum;
}

RaCCoItemCountEditBox *RaCGameCoItemCountFrame::GetCountField() const
{
    return m_pCountField;
}

void RaCGameCoItemCountFrame::SetSliderPos(int64_t count)
{
    if (m_pSlider)
        m_pSlider->SetPos(SliderValue(count));
}

void RaCGameCoItemCountFrame::HidePad()
{
    if (RaCFrameRoot *root = GetFrameRoot())
        root->HideFrame(&RaCGameCoitemCountPopupFrame::s_Class);
}

// ---- the number pad ---------------------------------------------------------------------------------

MClassRecord RaCGameCoitemCountPopupFrame::s_Class("RaCGameCoitemCountPopupFrame", &RaCFrameCommon::s_Class, CreatePad,
                                                   0x2087041, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGameCoitemCountPopupFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameCoitemCountPopupFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // The pad stays hidden until a click on the count field calls MoveTo.
    Hide();
    SetOrder(RaCGameCoItemCountFrame::ORDER);
}

bool RaCGameCoitemCountPopupFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // Without the popup the pad's buttons do nothing at all.
    RaCGameCoItemCountFrame *popup = FindPopup(GetFrameRoot());
    if (!popup)
        return false;
    if (code == RaWindowCodes::NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_CLOSE)
        {
            // The buttons are unchecked before the pad is hidden, so none is still checked when it
            // opens again.
            for (MPOSITION p = Begin(); p != End(); p = p->next)
                if (auto *button = dynamic_cast<MButton *>(static_cast<MIBase2D *>(p->item)))
                    button->SetCheck(false);
            popup->HideNumberPad();
        }
        else if (const int32_t key = KeyOf(id); key >= 0)
            popup->KeyInput(key);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameCoitemCountPopupFrame::MoveTo(int32_t x, int32_t y)
{
    const POINT at = {x, y};
    SetPosition(&at);
    Activate(true);
    Show(true);
    BringToFront();
}

// Finds the popup when the mouse event belongs to it and not to the active pad: no capture is
// held, and the point misses the pad but hits the visible popup. Both frames must share a parent
// because the same point is tested against both. Null sends the event down the pad's own path.
RaCGameCoItemCountFrame *RaCGameCoitemCountPopupFrame::PopupBeside(const POINT *pt)
{
    if (!pt || GetCapture() || !IsActive() || HitTest(pt))
        return nullptr;
    RaCGameCoItemCountFrame *popup = FindPopup(GetFrameRoot());
    if (!popup || popup->GetParent() != GetParent() || !popup->IsVisible() || !popup->HitTest(pt))
        return nullptr;
    return popup;
}

bool RaCGameCoitemCountPopupFrame::DispatchMouse(const POINT *pt, ChildEvent childEvent, Handler handler)
{
    if (RaCGameCoItemCountFrame *popup = PopupBeside(pt))
    {
        // The popup's handlers may hide the pad, which then stops being active.
        popup->AddRef();
        // The extra reference keeps the popup alive through its handler, and the result is stored
        // so that Release can follow.
        const bool taken = childEvent(popup, pt);
        popup->Release();
        return taken;
    }
    return RaCFrameCommon::DispatchMouse(pt, childEvent, handler);
}

bool RaCGameCoitemCountPopupFrame::MouseMove(const POINT *pt, int32_t buttons)
{
    RaCGameCoItemCountFrame *popup = PopupBeside(pt);
    return popup ? popup->MouseMove(pt, buttons) : RaCFrameCommon::MouseMove(pt, buttons);
}

// Digits 1 to 9 have consecutive ids, so ID_DIGIT_1 + 4 gives 5, while 0 has an id of its own. The
// -1 for other ids makes OnNotify skip KeyInput.
int32_t RaCGameCoitemCountPopupFrame::KeyOf(int32_t id)
{
    if (id >= ID_DIGIT_1 && id <= ID_DIGIT_1 + 8)
        return id - ID_DIGIT_1 + 1;
    switch (id)
    {
    case ID_DIGIT_0:
        return 0;
    case ID_MAXIMUM:
        return RaCGameCoItemCountFrame::KEY_MAXIMUM;
    case ID_ONE:
        return RaCGameCoItemCountFrame::KEY_ONE;
    case ID_CLEAR:
        return RaCGameCoItemCountFrame::KEY_CLEAR;
    default:
        return -1;
    }
}
