// ListCoupon: the event list of the coupon window (page "NPCDialog.mpd"), one row per running coupon
// event with its name, start date and end date. It keeps its own copy of the events the window gave
// it; choosing a row that holds an event tells the window (the owner, not owned) before the kit's
// own selection follows.
#pragma once

#include "MListBox.h"

#include "SBMSGPlainRecords.h"

#include <cstdint>
#include <vector>

class RaCGameNPCCouponFrame;

class ListCoupon : public MListBox
{
  public:
    enum : int32_t
    {
        COLUMN_NAME = 0,
        COLUMN_START = 1,
        COLUMN_END = 2,
        NAME_BYTES = 48,
    };
    static MClassRecord s_Class; // "ListCoupon", base MListBox, class id 0x2076360

    // No rows until the window gives its events (the kit starts a list with a placeholder count).
    ListCoupon();

    const MClassRecord *GetRuntimeClass() const override;
    void SetOwner(RaCGameNPCCouponFrame *owner);
    // The row count becomes the number of events.
    void SetEvents(const std::vector<SBMSG::EVENT_INFO> &events);
    int GetEventCount() const;

    // The name within its field, at most 48 bytes; the dates as "year/month/day".
    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void SelectRow(int32_t row) override;

  private:
    std::vector<SBMSG::EVENT_INFO> m_Events;
    RaCGameNPCCouponFrame *m_pOwner = nullptr; // not owned
};
