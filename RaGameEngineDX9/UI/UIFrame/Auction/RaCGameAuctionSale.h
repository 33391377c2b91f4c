// The action window's sale side in page "Auction.mpd": RaCGameAuctionSale, the panel (a child frame
// of RaCGameAuctionActionFrame) with the start and instant-purchase prices, the period and the
// registration fee, editable when a sale is registered and read-only for an own running sale; the
// popup RaCGameAuctionPeriodPopup in which the period is chosen; and RaCGameAuctionPriceEditBox, the
// price box that groups the typed digits with commas. The panel's controls are children found by id
// and borrowed.
#pragma once

#include "RaCFrameCommon.h"

#include "MEditBox.h"

#include <cstdint>

class RaCGameAuctionSale : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_PERIOD_BUTTON = 104269,
        ID_PERIOD = 104270,
        ID_START_PRICE = 104274,
        ID_INSTANT_PRICE = 104276,
        ID_FEE = 104278,
        ID_NAME = 104294,
        PRICE_CHARS = 11,
        TEXT_NO_START_PRICE = 5007,
        TEXT_INSTANT_BELOW_START = 5008,
        TEXT_PERIOD = 5031,
    };

    static MClassRecord s_Class; // "RaCGameAuctionSale", class id 0x2086020, made from page data

    RaCGameAuctionSale();
    const MClassRecord *GetRuntimeClass() const override;

    // Registered in the parent action window (slot 0); period 0; the boxes emptied; the price boxes
    // take 11 characters of digits; editable.
    void InitFrame() override;
    // Button 104269 shows the period popup.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void SetPeriod(int index);
    int GetPeriod() const;
    // Read-only hides the period button and gives the price boxes' mouse input to the panel;
    // editable empties the prices.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;
    void ShowPrices(int64_t startPrice, int64_t instantPrice);
    void SetItemName(const char *text);
    void ClearPrices();
    int64_t GetStartPrice();
    int64_t GetInstantPrice();
    // Text 5007 for no start price, 5008 for an instant price below it; true otherwise.
    bool Validate();
    // The fee of the typed start price and the period ("-" read-only).
    void Update();

  private:
    MEditBox *Box(int32_t id);
    int64_t ReadPrice(int32_t id);

    bool m_bReadOnly;
    int32_t m_nPeriod; // 0, 1 or 2: 6, 12 or 24 hours
};

class RaCGameAuctionPeriodPopup : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 15,
        ORDER = 143,
        X = 660,
        Y = 310,
        ID_FIRST = 104320, // to 104322: periods 0 to 2
        PERIODS = 3,
    };

    static MClassRecord s_Class; // "RaCGameAuctionPeriodPopup", class id 0x2086030, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // At (660, 310), order 143.
    void InitFrame() override;
    int GetGroup() override;
    // The parent's active frame while shown.
    void Show(bool show) override;
    // A period button sets the action window's period and hides the popup.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
};

class RaCGameAuctionPriceEditBox : public MEditBox
{
  public:
    static MClassRecord s_Class; // "RaCGameAuctionPriceEditBox", class id 0x206330A, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // The kit's own handling, then the text grouped again with the caret at its end.
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;
};
