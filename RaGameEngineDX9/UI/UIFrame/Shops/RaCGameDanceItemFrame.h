// RaCGameDanceItemFrame: the item slot machine of page "ItemSlot.mpd" (group 22). For a fixed price
// in game money per play it hands out one of up to ten shown prizes: the window shows the price,
// the prizes and a fill gauge, sends a play per click and reveals the prize a second after the
// server's answer; until then neither the play nor the leave buttons work. The machine's state,
// picked by the gauge, goes to every engine object with engine message 344.
#pragma once

#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"
#include "SbMsgVmachine.h"

#include <cstdint>
#include <vector>

class MButton;

class RaCGameDanceItemFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 22,
        PRIZES = 10,
        ID_PRICE = 22273,
        ID_GAUGE = 22274,
        ID_FIRST_PRIZE = 22275, // to 22284
        ID_PLAY = 22291,
        ID_LEAVE = 22292,
        ID_CLOSE = 259,
        HIDDEN_PRIZE_TYPE = 69999, // the consumable a hidden prize shows
        REVEAL_MS = 1000,
        NO_MACHINE = -1,
    };

    static MClassRecord s_Class; // "RaCGameDanceItemFrame", class id 0x2085700, made from page data

    RaCGameDanceItemFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The base's; placed at (0, 0), the prizes emptied, the buttons found, the school exit hidden.
    void InitFrame() override;
    int GetGroup() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // The reveal, more than a second after a successful answer.
    void OnUpdate() override;

    // Null does nothing.
    void SetProductInfo(const SBMSG::MSG_VMACHINE_PRODUCT_INFO_NTF *info);
    // Null or a failed result gives the buttons back at once.
    void OnBuyAns(const SBMSG::MSG_VMACHINE_BUY_ANS *answer);
    // Nothing while a play runs.
    void Leave();

    // The machine states of engine message 344 for a total amount.
    static int32_t InfoState(int64_t totalAmount);
    static int32_t PlayState(int64_t totalAmount);
    // The item a product shows: a hidden one as the placeholder consumable; false when it converts
    // to none.
    static bool ProductItem(const SBMSG::VMACHINE_PRODUCT &product, RaITEMINFO &item);

    int32_t GetMachineSerial() const;
    int64_t GetPrice() const;
    const std::vector<SBMSG::VMACHINE_PRODUCT> &GetProducts() const;
    int32_t GetTotalAmount() const;
    bool IsRevealPending() const;
    int32_t MayLeave() const;

  private:
    void EnableButtons(bool enable);
    void SetGauge(int64_t totalAmount);
    // Whether the machine runs (1) or has stopped (0), and its state while it runs.
    void BroadcastState(int32_t active, int32_t state);

    int32_t m_nMachineSerial;
    int64_t m_nPrice;
    std::vector<SBMSG::VMACHINE_PRODUCT> m_Products; // at most PRIZES, in the order received
    int32_t m_nTotalAmount;
    SBMSG::MSG_VMACHINE_BUY_ANS m_LastAnswer;
    bool m_bRevealPending;
    uint32_t m_dwRevealStart; // tick count; read while m_bRevealPending
    MButton *m_pPlay;         // children; null when the page lacks them
    MButton *m_pClose;
    MButton *m_pLeave;
    int32_t m_bMayLeave;
};
