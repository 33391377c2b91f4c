// RaCPrintMessage: the field's scripted on-screen messages - plain texts, a counter, a timer - one
// record per message type, which its twin in the 3D library reads in place every frame. The field's
// triggers create, update, colour and release them; each frame the texts, colours, visibility and
// fade values are brought up to date. The counter and timer box can be picked with the mouse. The
// scene object of factory kind 48; the engine owns it.
#pragma once

#include "RaCObject.h"
#include "RaIPick.h"

#include "KoTimer.h"

#include <cstddef>
#include <cstdint>

// The message types, which are also the records' indexes.
enum RAEPRTMSGTYPE
{
    RAEPRTMSG_MESSAGE = 0,
    RAEPRTMSG_COUNTER = 1,
    RAEPRTMSG_TIMER = 2,
    RAEPRTMSG_MESSAGE2 = 3,
    RAEPRTMSG_TEXT = 4,
    RAEPRTMSG_MAX = 5
};

// One message as the twin reads it.
struct RaSPrintMessage
{
    int32_t active;
    int32_t drawFlag;
    int32_t drawState;
    int32_t lineCount1;
    int32_t lineCount2;
    float appearRatio; // effect bit 0
    float settleRatio; // effect bit 1; -1 before it starts
    uint8_t effects;
    uint8_t abPad1[3];
    float duration; // seconds; -1 until released
    float elapsed;
    uint8_t style1;
    uint8_t style2;
    uint8_t abPad2[2];
    uint32_t colour1; // ARGB
    uint32_t colour2;
    char text1[64];
    char text2[256];
    uint32_t displayParam;
    uint32_t timerKey;
    uint32_t valueColour;
    uint32_t countFormat; // 0 value, 1 value and maximum, 2 percentage, 3 value and percentage
    uint32_t countSource; // 4: the episode's condition values
    int32_t value;
    int32_t maximum;
    uint32_t showEnd;
    int32_t startTime; // seconds
    int32_t endTime;
    int32_t actionTime;
};
static_assert(sizeof(RaSPrintMessage) == 416, "RaSPrintMessage is 416 bytes as the twin reads it");
static_assert(offsetof(RaSPrintMessage, appearRatio) == 20 && offsetof(RaSPrintMessage, effects) == 28 &&
                  offsetof(RaSPrintMessage, duration) == 32 && offsetof(RaSPrintMessage, style1) == 40 &&
                  offsetof(RaSPrintMessage, style2) == 41 && offsetof(RaSPrintMessage, colour1) == 44 &&
                  offsetof(RaSPrintMessage, text1) == 52 && offsetof(RaSPrintMessage, text2) == 116 &&
                  offsetof(RaSPrintMessage, displayParam) == 372 && offsetof(RaSPrintMessage, valueColour) == 380 &&
                  offsetof(RaSPrintMessage, value) == 392 && offsetof(RaSPrintMessage, startTime) == 404 &&
                  offsetof(RaSPrintMessage, actionTime) == 412,
              "RaSPrintMessage field offsets");

class RaCPrintMessage : public RaCObject, public RaIPick
{
  public:
    static const KoCRTClass rtClass;

    RaCPrintMessage();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Registered with the picking manager; every message released. Always 1.
    int Init() override;
    void Finish() override;
    void Action(float elapsedSeconds) override;

    // Replaces the message of the type (0 to 4) with a copy of the record, its texts cut to 63
    // and 255 bytes and terminated.
    void CreateMessage(int type, const RaSPrintMessage &record);
    // The counter's (type 1) or the timer's (type 2) value colours by limit; -1 leaves one unset.
    void SetCounterColor(int type, const int32_t limits[3], const uint32_t colours[3]);
    void SetTimerColor(int type, const int32_t limits[3], const uint32_t colours[3]);
    // The counter's value; a limit equal to it gives its colour.
    void UpdateCount(int type, int value);
    // A timer only with its key.
    void ReleaseMessage(int type, uint32_t key);
    void ReleaseMessageAll();
    void SetBossState(uint32_t state);
    // Runs when a timer shows its action time.
    virtual void SetTimerAction();

    int GetCategory() override;
    // The counter and timer box (screen point, x up to 160).
    int Pick(PICKING_PRECISION precision, int x, int y, PICKING_INFO &info) override;
    using RaIPick::Pick;

    const RaSPrintMessage &GetRecord(int type) const;
    int IsPicked() const;
    uint32_t GetBossState() const;
    int GetPercent() const;
    const int32_t *GetConditionValues() const;

    // 0 for an empty text, else 1 and one more per carriage return.
    static int CalculateLineNumber(const char *text);
    // Every "/n", "/N", "\n" or "\N" becomes one line feed, in place.
    static void ModifyNextLine(char *text);
    // Raises the duration to the shortest the effects need (1 s, 1.5 s with bit 0, 1.7 s with
    // bit 1): 0 when it was raised; a message shown until released keeps that. The elapsed time
    // starts over.
    static int AdjustMessageTime(RaSPrintMessage &record);

  protected:
    void AdjustMessageType(int type, RaSPrintMessage &record);
    // The timer's frame; 0 when it passed its end and was released.
    int UpdateTimer(RaSPrintMessage &record);
    void UpdateCounter(RaSPrintMessage &record);
    static void UpdateEffects(RaSPrintMessage &record);

    RaSPrintMessage m_Records[RAEPRTMSG_MAX];
    int32_t m_bPicked;
    uint32_t m_nBossState;
    KoTimer m_Timer; // the timer message's stopwatch
    int32_t m_CounterLimits[3];
    uint32_t m_CounterColours[3];
    int32_t m_TimerLimits[3];
    uint32_t m_TimerColours[3];
    int32_t m_ConditionValues[4];
    int32_t m_nPercent;
};
