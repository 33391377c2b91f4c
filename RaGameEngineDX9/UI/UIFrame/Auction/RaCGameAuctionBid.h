// RaCGameAuctionBid: the action window's bid panel (a child frame of RaCGameAuctionActionFrame): the
// goods' name, instant-purchase price and remaining time, and the bid being prepared, raised or
// lowered in steps of 5 or 10 per cent of the current price. The bid stays above the current price
// and never passes the instant-purchase price, nor the largest 64-bit value. The boxes are children
// found by id and borrowed.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class MEditBox;

class RaCGameAuctionBid : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_RAISE_5 = 104279,
        ID_LOWER_5 = 104280,
        ID_RAISE_10 = 104281,
        ID_LOWER_10 = 104282,
        ID_REMAIN = 104290,
        ID_INSTANT_PRICE = 104291,
        ID_BID = 104292,
        ID_NAME = 104295,
    };

    static MClassRecord s_Class; // "RaCGameAuctionBid", class id 0x2086120, made from page data

    RaCGameAuctionBid();
    const MClassRecord *GetRuntimeClass() const override;

    // Registered in the parent action window (slot 1); the four boxes emptied.
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The instant price shown ("-" for none), then SetCurrentPrice.
    void SetPrices(int64_t price, int64_t instantPrice);
    // Current price and bid the price, then a raise of 5 per cent.
    void SetCurrentPrice(int64_t price);
    void AdjustBid(bool raise, int percent);
    bool CanBid() const;
    int64_t GetBid() const;
    int64_t GetInstantPrice() const;
    int64_t GetCurrentPrice() const;
    void SetItemName(const char *text);
    void SetRemainText(const char *text);

  private:
    MEditBox *Box(int32_t id);

    int64_t m_nPrice;
    int64_t m_nBid;
    int64_t m_nInstantPrice; // 0 none
};
