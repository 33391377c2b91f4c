// RaCObtainedItemQueue: the items a present box gave, told one a second as short notices in the
// first alarm window with a sound. No window of its own: the in-game control makes the one
// instance at its set-up, hands it each box's result and steps it every frame.
#pragma once

#include "SbMsgRecords.h"

#include <cstdint>
#include <vector>

class QxISound;

class RaCObtainedItemQueue
{
  public:
    enum : int32_t
    {
        TEXT_TITLE_AND_STACK = 960, // first text: the title; second: a stack ($1 name, $2 count)
        TEXT_SINGLE = 961,          // second text: a single item ($1 name)
        NOTICE_MS = 1000,
    };

    RaCObtainedItemQueue();
    ~RaCObtainedItemQueue();
    RaCObtainedItemQueue(const RaCObtainedItemQueue &) = delete;
    RaCObtainedItemQueue &operator=(const RaCObtainedItemQueue &) = delete;

    // The instance the constructor made; null after its end.
    static RaCObtainedItemQueue *GetInstance();

    // A new result: the timing restarts and the items replace those still queued.
    void SetItems(const std::vector<SBMSG::ITEM_REF> &items);
    // One notice whenever the whole seconds since the restart change.
    void Update(float seconds);
    void Restart();
    void Stop();
    void ShowNext();

    bool IsActive() const;
    size_t GetQueued() const;

  private:
    void ReleaseNoticeSound();

    static RaCObtainedItemQueue *s_pInstance;

    float m_fElapsed;
    int32_t m_nLastSecond;
    uint8_t m_bActive;
    std::vector<SBMSG::ITEM_REF> m_Items;
    QxISound *m_pSound; // the notice sound, or null
    uint8_t m_bTelling; // a result was given since the last stop
};
