// RaCGameNPCCouponFrame: the event coupon window of page "NPCDialog.mpd" (group 10). At an event NPC
// it lists the running coupon events the server sent, shows the chosen one's description and
// picture, takes a coupon number in four boxes of four characters and sends it; the server's answer
// is reported through the first notice box. The window owns the events (a copy of the message's)
// and one UI-texture picture per event, given back when the events change, the window closes or it
// is destroyed. The boxes, buttons and list are children found by widget name at set-up.
#pragma once

#include "RaCFrameCommon.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <string>
#include <vector>

class ListCoupon;
class MButton;
class MEditBox;
class MStatic;

class RaCGameNPCCouponFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 10,
        NUMBER_BOXES = 4,
        NUMBER_BYTES = 4,   // per box
        COUPON_UNITS = 16,  // the number sent
        PICTURE_SIZE = 128, // the event's picture, square
        PICTURE_BYTES = 32, // of its name
        DESCRIPTION_BYTES = 512,
        ID_NUMBER_1 = 25431,
        ID_NUMBER_2 = 25440,
        ID_NUMBER_3 = 25441,
        ID_NUMBER_4 = 25442,
        ID_ACCEPT = 25432,
        ID_CANCEL = 25433,
        ID_LEAVE = 25427,
        NO_EVENT = -1,
        // Result codes of the coupon answers.
        RC_SUCCEED = 1,
        RC_COUPON_NO_EVENT = 10186,
        RC_COUPON_UNAVAILABLE_EVENT = 10187,
        RC_COUPON_INVENTORY_FULL = 10188,
        RC_COUPON_INVALID_NUMBER = 50016,
        RC_COUPON_USED_NUMBER = 50017,
    };

    static MClassRecord s_Class; // "RaCGameNPCCouponFrame", class id 0x2086350, made from page data

    RaCGameNPCCouponFrame();
    ~RaCGameNPCCouponFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's; centred on the screen, the controls found, the number boxes and the accept button
    // disabled, the cancel button enabled.
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // The chosen event's picture over the frame.
    void Draw(MRenderer *renderer, const POINT *offset) override;
    // The pictures go back first.
    bool Destroy() override;

    // The events of the entry notice replace the shown ones; no event is chosen afterwards.
    void ShowCoupons(const WQMsgList<SBMSG::EVENT_INFO> &events);
    // 1 for RC_SUCCEED; otherwise the notice box shows the result's kind (50016 with the value) and 0.
    int CheckCouponResult(int result, int value);
    void SubmitCoupon();
    void CloseCoupon();
    // Nothing for an index outside the events.
    void SelectCoupon(int index);
    void FocusNextNumber();
    // Every frame: enabled exactly when each box holds four bytes, the own avatar may enter a
    // coupon and an event is chosen.
    void UpdateAcceptButton();
    // After the notice box's confirmation of a used coupon.
    void ClearNumbers();

    // The notice box's kind for a result other than RC_SUCCEED.
    static int ResultKind(int result);
    // The narrow text of a UTF-16 field of units within at most bytes bytes.
    static std::string FieldText(const char16_t *field, size_t units, int bytes);

    const std::vector<SBMSG::EVENT_INFO> &GetEvents() const;
    const std::vector<int32_t> &GetPictures() const;
    int32_t GetSelected() const;

  private:
    void ReleasePictures();
    void EnableNumbers(bool enable);
    std::string NumberText(int box) const;

    std::vector<SBMSG::EVENT_INFO> m_Events;
    std::vector<int32_t> m_Pictures; // UI-texture ids, one per event; 0 for none
    int32_t m_nSelected;
    ListCoupon *m_pList; // children; null when the page lacks them
    MEditBox *m_pExplan;
    MEditBox *m_pNumbers[NUMBER_BOXES];
    MStatic *m_pPicture;
    MButton *m_pAccept;
    MButton *m_pCancel;
};
