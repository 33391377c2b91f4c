// RaCAuctionEventProcess: the UI event process of engine message 339, the auction's answers. It
// hands product lists to the auction data holder (RaCAuctionMgr), asks for a fresh list after a
// bid, a purchase, a registration or a withdrawal, leaves the auction on the leave answer and turns
// failures into red chat notices. Everything it touches is global; it keeps no state.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

#include <cstdint>

class RaCAuctionEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        NOTICE_COLOR = 0xFFFF0000,
        LIST_WITH_BIDS = 2,
        MSG_AUCTION_LEFT = 338 // the in-game control unloads the auction page
    };

    RaCAuctionEventProcess() = default;
    ~RaCAuctionEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;

    // The notice of a result (action type and money only for a receive answer); nothing for the
    // results the auction does not announce.
    void ShowAuctionResult(int result, int actionType, int64_t money);
    // The selected product's name and amount in the text, then the list reloaded where it was.
    void ShowItemNotice(int text);
    // The money beyond the selected amount, grouped by thousands, in the text, then the list
    // reloaded where it was.
    void ShowShortfallNotice(int text, int64_t money);

  private:
    static void RequestKeptPage();
};
