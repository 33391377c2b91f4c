/*
 * Lets a seller enter prices and a period, checks them, shows the fee, and puts a running sale's
 * prices on show without letting them be edited. In InitFrame the panel hands itself to the parent
 * action window, which reaches it from then on. A period click travels from the panel to the frame
 * root, which shows the popup; the popup finds the action window and sets the period there, not on
 * the panel. Prices are kept only as grouped text in their boxes and parsed again at each use,
 * while the period and the read-only flag are members.
 */
#include "RaCGameAuctionSale.h"

#include "RaCAuctionMgr.h"
#include "RaCFrameRoot.h"
#include "RaCGameAuctionActionFrame.h"
#include "RaCLocaleString.h"
#include "RaCUIMarker.h"
#include "RaControlAs.h"
#include "RaTextArgs.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MString.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateAuctionSale()
{
    return new RaCGameAuctionSale;
}

MObject *CreatePeriodPopup()
{
    return new RaCGameAuctionPeriodPopup;
}

MObject *CreatePriceEditBox()
{
    return new RaCGameAuctionPriceEditBox;
}

// A missing box and a null text both read as empty, so the parsing callers need no null test of
// their own.
std::string TextOf(MEditBox *box)
{
    MString text;
    if (box)
        box->GetText(&text);
    const char *chars = text;
    return chars ? chars : "";
}
} // namespace

MClassRecord RaCGameAuctionSale::s_Class("RaCGameAuctionSale", &RaCFrameCommon::s_Class, CreateAuctionSale, 0x2086020,
                                         MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAuctionPeriodPopup::s_Class("RaCGameAuctionPeriodPopup", &RaCFrameCommon::s_Class,
                                                CreatePeriodPopup, 0x2086030, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAuctionPriceEditBox::s_Class("RaCGameAuctionPriceEditBox", &MEditBox::s_Class, CreatePriceEditBox,
                                                 0x206330A, MClassRecord::REGISTER_LATER);

// ---- the sale panel -----------------------------------------------------------------------------

RaCGameAuctionSale::RaCGameAuctionSale() : m_bReadOnly(false), m_nPeriod(0)
{
}

const MClassRecord *RaCGameAuctionSale::GetRuntimeClass() const
{
    return &s_Class;
}

MEditBox *RaCGameAuctionSale::Box(int32_t id)
{
    return RaChildAs<MEditBox>(this, id);
}

void RaCGameAuctionSale::InitFrame()
{
    RaCFrameCommon::InitFrame();
    if (auto *action = dynamic_cast<RaCGameAuctionActionFrame *>(AsFrame(GetParent())))
        action->SetPanel(RaCGameAuctionActionFrame::PANEL_SALE, this);
    // Writes the 6 hours of period 0 into the period box, which is left out of the emptying below
    // so that this text stays.
    SetPeriod(0);
    for (int32_t id : {ID_NAME, ID_START_PRICE, ID_INSTANT_PRICE, ID_FEE})
        if (MEditBox *box = Box(id))
            box->SetText("");
    for (int32_t id : {ID_START_PRICE, ID_INSTANT_PRICE})
        if (MEditBox *box = Box(id))
        {
            // The limit counts the commas too: 123,456,789 fills all 11 characters, so a typed
            // price has at most nine digits.
            box->SetMaxLength(PRICE_CHARS);
            box->SetStyle(MEditBox::STYLE_DIGITS, true);
        }
    m_bReadOnly = false;
    m_nPeriod = 0;
}

bool RaCGameAuctionSale::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && sender->GetControlID() == ID_PERIOD_BUTTON)
        if (RaCFrameRoot *root = GetFrameRoot())
            root->ShowFrame(&RaCGameAuctionPeriodPopup::s_Class);
    return RaCFrameCommon::OnNotify(sender, code);
}

// The index is turned into hours for the text, so 1 shows 12, while the index itself is kept for
// the fee in Update.
void RaCGameAuctionSale::SetPeriod(int index)
{
    RaTextArgList args;
    AddTextArgFormat(args, "%d", RaCAuctionMgr::GetPeriodHours(index));
    if (MEditBox *box = Box(ID_PERIOD))
        box->SetText(GetLocaleStringEx(TEXT_PERIOD, &args, LINE_BREAKS, TEXT_COLUMN).c_str());
    m_nPeriod = index;
}

int RaCGameAuctionSale::GetPeriod() const
{
    return m_nPeriod;
}

// Read-only leaves the price text as it is, so a caller that opens an own sale has to fill it with
// ShowPrices. The period is kept in both directions.
void RaCGameAuctionSale::SetReadOnly(bool readOnly)
{
    if (!readOnly)
        ClearPrices();
    if (MIBase2D *button = FindChildById(ID_PERIOD_BUTTON))
        button->Show(!readOnly);
    for (int32_t id : {ID_START_PRICE, ID_INSTANT_PRICE})
        if (MEditBox *box = Box(id))
            box->SetStyle(MEditBox::STYLE_READ_ONLY, readOnly);
    m_bReadOnly = readOnly;
}

bool RaCGameAuctionSale::IsReadOnly() const
{
    return m_bReadOnly;
}

// With the flag true a price of 0 is written as "-", which is how a sale without an instant price
// looks.
void RaCGameAuctionSale::ShowPrices(int64_t startPrice, int64_t instantPrice)
{
    if (MEditBox *box = Box(ID_START_PRICE))
        box->SetText(FormatGroupedText(startPrice, true).c_str());
    if (MEditBox *box = Box(ID_INSTANT_PRICE))
        box->SetText(FormatGroupedText(instantPrice, true).c_str());
}

void RaCGameAuctionSale::SetItemName(const char *text)
{
    if (MEditBox *box = Box(ID_NAME))
        box->SetText(text ? text : "");
}

void RaCGameAuctionSale::ClearPrices()
{
    for (int32_t id : {ID_START_PRICE, ID_INSTANT_PRICE})
        if (MEditBox *box = Box(id))
            box->SetText("");
}

int64_t RaCGameAuctionSale::ReadPrice(int32_t id)
{
    return ParseGroupedText(TextOf(Box(id)).c_str());
}

int64_t RaCGameAuctionSale::GetStartPrice()
{
    return ReadPrice(ID_START_PRICE);
}

int64_t RaCGameAuctionSale::GetInstantPrice()
{
    return ReadPrice(ID_INSTANT_PRICE);
}

// The start price is tested first, so at most one red line appears. An instant price of 0 or an
// empty box means none and skips the comparison: 5,000 with 4,000 is refused, 5,000 with 5,000
// passes.
bool RaCGameAuctionSale::Validate()
{
    const int64_t start = GetStartPrice();
    const int64_t instant = GetInstantPrice();
    if (start <= 0)
    {
        RaCAuctionMgr::AddRedLine(TEXT_NO_START_PRICE);
        return false;
    }
    if (instant != 0 && instant < start)
    {
        RaCAuctionMgr::AddRedLine(TEXT_INSTANT_BELOW_START);
        return false;
    }
    return true;
}

void RaCGameAuctionSale::Update()
{
    MEditBox *fee = Box(ID_FEE);
    if (!fee)
        return;
    if (m_bReadOnly)
    {
        fee->SetText("-");
        return;
    }
    fee->SetText(FormatGroupedText(RaCAuctionMgr::CalcRegistFee(GetStartPrice(), m_nPeriod), true).c_str());
}

// ---- the period popup ---------------------------------------------------------------------------

const MClassRecord *RaCGameAuctionPeriodPopup::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameAuctionPeriodPopup::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {X, Y};
    SetPosition(&at);
    SetOrder(ORDER);
}

int RaCGameAuctionPeriodPopup::GetGroup()
{
    return GROUP;
}

void RaCGameAuctionPeriodPopup::Show(bool show)
{
    // Hiding gives the active place back before the base hides (it only does so for a shown frame).
    Activate(show);
    RaCFrameCommon::Show(show);
}

bool RaCGameAuctionPeriodPopup::OnNotify(MIBase2D *sender, uint32_t code)
{
    // A missing sender becomes id 0, which lies outside the button range. For the third button
    // 104322 - 104320 gives period 2.
    const int32_t id = sender ? sender->GetControlID() : 0;
    if (code == NOTIFY_CLICK && id >= ID_FIRST && id < ID_FIRST + PERIODS)
    {
        RaCFrameRoot *root = GetFrameRoot();
        if (auto *action =
                root ? dynamic_cast<RaCGameAuctionActionFrame *>(root->FindFrame(&RaCGameAuctionActionFrame::s_Class))
                     : nullptr)
            action->SetPeriod(id - ID_FIRST);
        Show(false);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- the price box ------------------------------------------------------------------------------

const MClassRecord *RaCGameAuctionPriceEditBox::GetRuntimeClass() const
{
    return &s_Class;
}

// The whole text is parsed to a number and written back, so a digit added to 1,234 gives 12,345
// and not 1,2345. The caret is set again because the number of commas may have changed. An emptied
// box returns early and stays blank instead of being given a number.
void RaCGameAuctionPriceEditBox::OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length)
{
    MEditBox::OnText(ime, flags, text, length);
    const std::string typed = TextOf(this);
    if (typed.empty())
        return;
    const std::string grouped = FormatGroupedText(ParseGroupedText(typed.c_str()), false);
    SetText(grouped.c_str());
    SetCaret(static_cast<int32_t>(grouped.size()));
}
