/*
 * Keeps three amounts, the current price, the bid being prepared and the instant price, and shows
 * the last two in edit boxes. Clicks on the raise and lower buttons pass through OnNotify to
 * AdjustBid, where the bid is stepped and limited. New prices come in through SetPrices, which
 * stores the instant price and then lets SetCurrentPrice restart the bid from the new price. A box
 * the frame does not have is skipped, and the amounts are kept all the same.
 */
#include "RaCGameAuctionBid.h"

#include "RaCGameAuctionActionFrame.h"
#include "RaCUIMarker.h"
#include "RaControlAs.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"

#include <cstdint>
#include <limits>

using namespace RaWindowCodes;

namespace
{
MObject *CreateAuctionBid()
{
    return new RaCGameAuctionBid;
}

constexpr int64_t MAX_PRICE = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN_PRICE = std::numeric_limits<int64_t>::min();

// The percent of the price, truncated toward zero; at least 1.
int64_t Step(int64_t price, int percent)
{
    // Worked out in double because price * percent could overflow 64 bits for a large price.
    const double step = static_cast<double>(price) * percent / 100.0;
    // Beyond 64 bits only for percents no button gives.
    if (step >= 9.2e18)
        return MAX_PRICE;
    const int64_t whole = step <= 0.0 ? 0 : static_cast<int64_t>(step);
    // Small prices would otherwise give no step: 5 per cent of 10 is 0.5, cut to 0, so the step
    // becomes 1. A zero or negative price also steps by 1.
    return whole <= 0 ? 1 : whole;
}
} // namespace

MClassRecord RaCGameAuctionBid::s_Class("RaCGameAuctionBid", &RaCFrameCommon::s_Class, CreateAuctionBid, 0x2086120,
                                        MClassRecord::REGISTER_LATER);

RaCGameAuctionBid::RaCGameAuctionBid() : m_nPrice(0), m_nBid(0), m_nInstantPrice(0)
{
}

const MClassRecord *RaCGameAuctionBid::GetRuntimeClass() const
{
    return &s_Class;
}

MEditBox *RaCGameAuctionBid::Box(int32_t id)
{
    return RaChildAs<MEditBox>(this, id);
}

void RaCGameAuctionBid::InitFrame()
{
    RaCFrameCommon::InitFrame();
    if (auto *action = dynamic_cast<RaCGameAuctionActionFrame *>(AsFrame(GetParent())))
        action->SetPanel(RaCGameAuctionActionFrame::PANEL_BID, this);
    for (int32_t id : {ID_NAME, ID_BID, ID_INSTANT_PRICE, ID_REMAIN})
        if (MEditBox *box = Box(id))
            box->SetText("");
}

bool RaCGameAuctionBid::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
        switch (sender->GetControlID())
        {
        case ID_RAISE_5:
            AdjustBid(true, 5);
            break;
        case ID_LOWER_5:
            AdjustBid(false, 5);
            break;
        case ID_RAISE_10:
            AdjustBid(true, 10);
            break;
        case ID_LOWER_10:
            AdjustBid(false, 10);
            break;
        default:
            break;
        }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAuctionBid::SetPrices(int64_t price, int64_t instantPrice)
{
    m_nInstantPrice = instantPrice;
    if (MEditBox *box = Box(ID_INSTANT_PRICE))
        box->SetText(FormatGroupedText(instantPrice, true).c_str());
    // The instant price has to be stored before this call, which ends in AdjustBid and limits the
    // new bid by it.
    SetCurrentPrice(price);
}

void RaCGameAuctionBid::SetCurrentPrice(int64_t price)
{
    m_nPrice = price;
    m_nBid = price;
    AdjustBid(true, 5);
}

void RaCGameAuctionBid::AdjustBid(bool raise, int percent)
{
    // Taken from the current price, not the bid, so repeated clicks move evenly: at price 1000,
    // raises of 5 per cent give 1050, 1100, 1150.
    const int64_t step = Step(m_nPrice, percent);
    // The server's prices can be any value: the bid stops at the ends of 64 bits.
    if (raise)
        m_nBid = m_nBid > MAX_PRICE - step ? MAX_PRICE : m_nBid + step;
    else
    {
        const int64_t lower = m_nBid < MIN_PRICE + step ? MIN_PRICE : m_nBid - step;
        // A lowering that would reach the price is dropped whole, not cut short: at price 1000 and
        // bid 1050, 10 per cent less is 950, so the bid stays 1050.
        if (lower > m_nPrice)
            m_nBid = lower;
    }
    if (m_nInstantPrice != 0 && m_nBid > m_nInstantPrice)
        m_nBid = m_nInstantPrice;
    if (MEditBox *box = Box(ID_BID))
        box->SetText(FormatGroupedText(m_nBid, true).c_str());
}

bool RaCGameAuctionBid::CanBid() const
{
    // False when the instant price is set at or below the current price, since the limit in
    // AdjustBid then pulls the bid down to it.
    return m_nBid > m_nPrice;
}

int64_t RaCGameAuctionBid::GetBid() const
{
    return m_nBid;
}

int64_t RaCGameAuctionBid::GetInstantPrice() const
{
    return m_nInstantPrice;
}

int64_t RaCGameAuctionBid::GetCurrentPrice() const
{
    return m_nPrice;
}

void RaCGameAuctionBid::SetItemName(const char *text)
{
    if (MEditBox *box = Box(ID_NAME))
        box->SetText(text ? text : "");
}

void RaCGameAuctionBid::SetRemainText(const char *text)
{
    if (MEditBox *box = Box(ID_REMAIN))
        box->SetText(text ? text : "");
}
