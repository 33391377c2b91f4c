// RaCItemUseStatus: the short lock that keeps the player from firing several item actions at once.
// The request sender sets it just before an item request; the item screens and the quick slots
// test m_bUsing before they act; it lifts by itself on the first frame 0.2 seconds after it was
// set, unless it is held. A singleton engine object made by the object factory (kind 9) at
// start-up and owned by the engine.
#pragma once

#include "QxCObject.h"
#include "VaCSingleton.h"

#include "KoTimer.h"

#include <cstdint>

class RaCItemUseStatus : public VaCSingleton<RaCItemUseStatus>, public QxCObject
{
  public:
    static const KoCRTClass rtClass;

    RaCItemUseStatus();
    ~RaCItemUseStatus() override;
    RaCItemUseStatus(const RaCItemUseStatus &) = delete;
    RaCItemUseStatus &operator=(const RaCItemUseStatus &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Lifts the lock once it is older than 0.2 seconds and not held.
    void Action(float elapsedSeconds) override;
    // Using without hold (re)starts the lock's timer.
    void SetUseStatus(uint8_t bUsing, uint8_t bHold);

    KoTimer m_Timer;  // since the lock was set
    uint8_t m_bUsing; // an item action is in progress
    uint8_t m_bHold;  // keep the lock until it is cleared
};
