/*
 * Keeps one record per message type and brings the active ones up to date each frame.
 * CreateMessage copies a trigger's record into its slot and AdjustMessageType sets the start
 * values of that type. Action then walks the slots: UpdateTimer and UpdateCounter write texts and
 * colour, the elapsed time grows, and UpdateEffects works out the fades. The colour limits live
 * outside the records and are cleared whenever a counter or timer is created, so they have to be
 * set after CreateMessage. A release clears the active flag and leaves the rest of the record as
 * it was.
 */
#include "RaCPrintMessage.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaGameAPI.h"

#include <cstdio>
#include <cstring>

const KoCRTClass RaCPrintMessage::rtClass = {"RaCPrintMessage", 48, static_cast<int32_t>(sizeof(RaCPrintMessage)),
                                             &RaCObject::rtClass};

namespace
{
// Opaque white; it is both the starting value colour and the colour stored for an unset limit.
const uint32_t NO_COLOUR = 0xFFFFFFFFu;
const uint32_t EPISODE_COLOUR = 0xFF00FF00u;

bool ValidType(int type)
{
    return type >= 0 && type < RAEPRTMSG_MAX;
}

// A limit of -1 gets NO_COLOUR whatever colour came with it: limits 10, -1, 5 keep the first and
// third given colours.
void SetLimits(int32_t limits[3], uint32_t colours[3], const int32_t givenLimits[3], const uint32_t givenColours[3])
{
    for (int i = 0; i < 3; ++i)
    {
        limits[i] = givenLimits[i];
        colours[i] = givenLimits[i] == -1 ? NO_COLOUR : givenColours[i];
    }
}

void Unset(int32_t limits[3], uint32_t colours[3])
{
    for (int i = 0; i < 3; ++i)
    {
        limits[i] = -1;
        colours[i] = NO_COLOUR;
    }
}

// Replaces the top byte and keeps the other three: 0xFF112233 with alpha 0x33 becomes 0x33112233.
// The alpha must not exceed 255, as higher bits are shifted out.
void SetAlpha(uint32_t &colour, uint32_t alpha)
{
    colour = (colour & 0x00FFFFFFu) | (alpha << 24);
}
} // namespace

// The zeroed records start inactive. -10000 fills the condition values until UpdateCounter reads
// them from an episode; Init puts it back.
RaCPrintMessage::RaCPrintMessage()
    : m_Records{}, m_bPicked(0), m_nBossState(0), m_ConditionValues{-10000, -10000, -10000, -10000}, m_nPercent(0)
{
    Unset(m_CounterLimits, m_CounterColours);
    Unset(m_TimerLimits, m_TimerColours);
}

const KoCRTClass *RaCPrintMessage::GetRTClass() const
{
    return &rtClass;
}

int RaCPrintMessage::GetClassType()
{
    return 48;
}

int RaCPrintMessage::Init()
{
    RegisterPickObject(this);
    ReleaseMessageAll();
    m_bPicked = 0;
    m_nBossState = 0;
    m_nPercent = 0;
    for (int32_t &value : m_ConditionValues)
        value = -10000;
    return 1;
}

void RaCPrintMessage::Finish()
{
    UnregisterPickObject(this);
}

// A record already in the slot is overwritten, active or not. The argument must not be the slot
// itself, as GetRecord returns it, because the slot is zeroed before the copy.
void RaCPrintMessage::CreateMessage(int type, const RaSPrintMessage &record)
{
    if (!ValidType(type))
        return;
    RaSPrintMessage &slot = m_Records[type];
    std::memset(&slot, 0, sizeof(slot));
    slot = record;
    // The triggers may fill both texts to the last byte; the twin reads them as C strings.
    slot.text1[sizeof(slot.text1) - 1] = '\0';
    slot.text2[sizeof(slot.text2) - 1] = '\0';
    // Comes after the terminators are set, since it counts the lines of both texts up to their
    // end.
    AdjustMessageType(type, slot);
}

// Overrides fields of the copied record according to its type. The elapsed time stays as the
// record gave it; AdjustMessageTime is what sets it to zero.
void RaCPrintMessage::AdjustMessageType(int type, RaSPrintMessage &record)
{
    record.active = 1;
    record.settleRatio = -1.0f;
    switch (type)
    {
    case RAEPRTMSG_COUNTER:
    case RAEPRTMSG_TIMER:
        // Limits left from the previous counter or timer would otherwise colour the new one.
        if (type == RAEPRTMSG_COUNTER)
            Unset(m_CounterLimits, m_CounterColours);
        else
            Unset(m_TimerLimits, m_TimerColours);
        record.drawFlag = 1;
        record.drawState = 0;
        record.lineCount1 = CalculateLineNumber(record.text1);
        record.lineCount2 = CalculateLineNumber(record.text2);
        record.settleRatio = 0.0f;
        // With no effect bits UpdateEffects leaves the ratios alone, and with a duration of -1
        // Action does not end the message by time.
        record.effects = 0;
        record.duration = -1.0f;
        record.valueColour = NO_COLOUR;
        if (type == RAEPRTMSG_TIMER)
        {
            // UpdateTimer derives the shown time from this stopwatch, so it starts afresh with
            // each new timer.
            m_Timer.Reset();
            m_Timer.Start();
        }
        ShowGameHelp(type == RAEPRTMSG_COUNTER ? 511 : 512);
        break;
    case RAEPRTMSG_TEXT:
        record.drawFlag = 1;
        record.drawState = 0;
        record.lineCount1 = CalculateLineNumber(record.text1);
        record.lineCount2 = 0;
        record.effects = 0;
        record.duration = -1.0f;
        break;
    default:
        // Plain messages keep what the trigger gave, their duration included.
        break;
    }
}

void RaCPrintMessage::SetCounterColor(int type, const int32_t limits[3], const uint32_t colours[3])
{
    if (type == RAEPRTMSG_COUNTER)
        SetLimits(m_CounterLimits, m_CounterColours, limits, colours);
}

void RaCPrintMessage::SetTimerColor(int type, const int32_t limits[3], const uint32_t colours[3])
{
    if (type == RAEPRTMSG_TIMER)
        SetLimits(m_TimerLimits, m_TimerColours, limits, colours);
}

// Stores the value even while the counter is inactive. The colour changes here on an exact match;
// UpdateCounter compares again each frame and also accepts limits already passed.
void RaCPrintMessage::UpdateCount(int type, int value)
{
    if (type != RAEPRTMSG_COUNTER)
        return;
    RaSPrintMessage &record = m_Records[RAEPRTMSG_COUNTER];
    record.value = value;
    for (int i = 0; i < 3; ++i)
        if (m_CounterLimits[i] == value)
            record.valueColour = m_CounterColours[i];
}

void RaCPrintMessage::ReleaseMessage(int type, uint32_t key)
{
    if (!ValidType(type))
        return;
    if (type == RAEPRTMSG_TIMER)
    {
        // A release meant for an earlier timer carries a different key and leaves the present one
        // running.
        if (key != m_Records[RAEPRTMSG_TIMER].timerKey)
            return;
        m_Timer.Stop();
    }
    m_Records[type].active = 0;
}

// Asks for no timer key and does not stop the stopwatch. Action skips the inactive timer, and
// creating the next one resets the stopwatch.
void RaCPrintMessage::ReleaseMessageAll()
{
    for (RaSPrintMessage &record : m_Records)
        record.active = 0;
}

void RaCPrintMessage::SetBossState(uint32_t state)
{
    m_nBossState = state;
}

// Empty here, for a derived class to override. UpdateTimer calls it in each frame that shows the
// action time, which can be many frames within that second.
void RaCPrintMessage::SetTimerAction()
{
}

void RaCPrintMessage::Action(float elapsedSeconds)
{
    for (int type = 0; type < RAEPRTMSG_MAX; ++type)
    {
        RaSPrintMessage &record = m_Records[type];
        if (!record.active)
            continue;
        // A timer past its end ends the frame's update: the later types wait for the next frame.
        if (type == RAEPRTMSG_TIMER && !UpdateTimer(record))
            return;
        if (type == RAEPRTMSG_COUNTER)
            UpdateCounter(record);
        record.elapsed += elapsedSeconds;
        // The comparison is strict, so a message of 1.5 seconds is still active at exactly 1.5.
        // The effects below are still worked out in the frame that ends it.
        if (record.duration != -1.0f && record.elapsed > record.duration)
            record.active = 0;
        UpdateEffects(record);
    }
}

int RaCPrintMessage::UpdateTimer(RaSPrintMessage &record)
{
    // Fractions of a second are dropped: a start of 90 and an end of 0 after 25.8 seconds give 65,
    // shown as "01:05".
    const int seconds = static_cast<int>(m_Timer.GetTime());
    const bool up = record.startTime < record.endTime;
    const int value = up ? record.startTime + seconds : record.startTime - seconds;
    // The end time itself is still shown. Counting from 0 to 60, the timer shows "01:00" for a
    // second and is released at 61. Equal start and end times count down, so such a timer goes
    // after one second.
    if (up ? value > record.endTime : value < record.endTime)
    {
        ReleaseMessage(RAEPRTMSG_TIMER, record.timerKey);
        return 0;
    }
    std::memset(record.text1, 0, sizeof(record.text1));
    // Minutes are not turned into hours: 3725 seconds read "62:05".
    std::snprintf(record.text1, sizeof(record.text1), "%02d:%02d", value / 60, value % 60);
    if (record.showEnd == 1)
    {
        std::memset(record.text2, 0, sizeof(record.text2));
        std::snprintf(record.text2, sizeof(record.text2), "%02d:%02d", record.endTime / 60, record.endTime % 60);
    }
    // The first limit reached gives the colour.
    for (int i = 0; i < 3; ++i)
    {
        // The search stops at the first match, so a countdown needs its smallest limit first: with
        // 10, 30, 60 the value 25 takes the second colour and 8 the first. Counting up needs the
        // largest first.
        if (up ? m_TimerLimits[i] <= value : m_TimerLimits[i] >= value)
        {
            record.valueColour = m_TimerColours[i];
            break;
        }
    }
    if (record.actionTime == value)
        SetTimerAction();
    return 1;
}

void RaCPrintMessage::UpdateCounter(RaSPrintMessage &record)
{
    std::memset(record.text1, 0, sizeof(record.text1));
    std::memset(record.text2, 0, sizeof(record.text2));
    if (record.countSource == 4)
    {
        RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
        // Without an episode manager both texts stay empty, while colour and line counts keep
        // their last values.
        if (!episode)
            return;
        m_ConditionValues[0] = episode->GetConditionValue(0);
        m_ConditionValues[1] = episode->GetConditionValue(1);
        // Four values of at most 11 characters and three colons make 47 characters, so the text
        // fits and the length stays inside the buffer.
        char text[64];
        int length = std::snprintf(text, sizeof(text), "%d:%d", m_ConditionValues[0], m_ConditionValues[1]);
        const int count = episode->GetConditionCount();
        // At least two values are shown; with three conditions holding 5, 2 and 7 the text is
        // "5:2:7".
        if (count >= 3)
        {
            m_ConditionValues[2] = episode->GetConditionValue(2);
            length +=
                std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length), ":%d", m_ConditionValues[2]);
            m_ConditionValues[3] = episode->GetConditionValue(3);
            if (count >= 4)
                std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length), ":%d", m_ConditionValues[3]);
        }
        std::snprintf(record.text1, sizeof(record.text1), "%s", text);
        record.valueColour = EPISODE_COLOUR;
        record.lineCount1 = CalculateLineNumber(record.text1);
        // Episode values skip the percentage, the count format and the colour limits.
        return;
    }
    // The product is taken in 64 bits because a value above 21474836 times 100 would overflow 32.
    // The division truncates: 7 of 9 gives 77. A maximum of zero or less gives 0.
    m_nPercent =
        record.maximum > 0 ? static_cast<int32_t>(static_cast<int64_t>(record.value) * 100 / record.maximum) : 0;
    // Both texts were cleared above, so an unknown format shows nothing. Format 3 with 7 of 9
    // gives "7" and "77%".
    switch (record.countFormat)
    {
    case 0:
        std::snprintf(record.text1, sizeof(record.text1), "%d", record.value);
        break;
    case 1:
        std::snprintf(record.text1, sizeof(record.text1), "%d", record.value);
        std::snprintf(record.text2, sizeof(record.text2), "%d", record.maximum);
        break;
    case 2:
        std::snprintf(record.text1, sizeof(record.text1), "%d%%", m_nPercent);
        break;
    case 3:
        std::snprintf(record.text1, sizeof(record.text1), "%d", record.value);
        std::snprintf(record.text2, sizeof(record.text2), "%d%%", m_nPercent);
        break;
    default:
        break;
    }
    record.lineCount1 = CalculateLineNumber(record.text1);
    record.lineCount2 = CalculateLineNumber(record.text2);
    // Every limit reached gives its colour: the last one wins.
    for (int i = 0; i < 3; ++i)
        if (m_CounterLimits[i] <= record.value)
            record.valueColour = m_CounterColours[i];
}

void RaCPrintMessage::UpdateEffects(RaSPrintMessage &record)
{
    const float elapsed = record.elapsed;
    if (record.effects & 1)
    {
        // Rises from 0 to 1 in half a second: 0.25 seconds give 0.5.
        if (elapsed < 0.0f)
            record.appearRatio = 0.0f;
        else if (elapsed <= 0.5f)
            record.appearRatio = 2.0f * elapsed;
        else
            record.appearRatio = 1.0f;
    }
    if (record.effects & 2)
    {
        // Waits at -1 for 0.4 seconds, then falls from 1 to 0 in 0.3 seconds; the factor is 1 /
        // 0.3, so 0.55 seconds give about 0.5.
        if (elapsed < 0.4f)
            record.settleRatio = -1.0f;
        else if (elapsed <= 0.7f)
            record.settleRatio = 1.0f - (elapsed - 0.4f) * 3.3333335f;
        else
            record.settleRatio = 0.0f;
        // The waiting value -1 meets neither branch, so the colours keep their given alpha until
        // the effect starts.
        const float r = record.settleRatio;
        if (r >= 0.0f && r <= 0.7f)
        {
            // Alpha grows with the square of 1 - r: a ratio of 0.5 gives 63 and 0 gives 255.
            const auto alpha = static_cast<uint32_t>((1.0f - r) * 255.0f * (1.0f - r));
            SetAlpha(record.colour1, alpha);
            SetAlpha(record.colour2, alpha);
        }
        else if (r > 0.7f)
        {
            SetAlpha(record.colour1, 0x33);
            SetAlpha(record.colour2, 0x33);
        }
    }
}

int RaCPrintMessage::GetCategory()
{
    return 1;
}

int RaCPrintMessage::Pick(PICKING_PRECISION, int x, int y, PICKING_INFO &info)
{
    m_bPicked = 0;
    // The info is filled in on a miss too, so callers have to go by the return value.
    info.pObject = this;
    info.nObjectID = GetID();
    info.nClassType = GetClassType();
    const bool counter = m_Records[RAEPRTMSG_COUNTER].active != 0;
    const bool timer = m_Records[RAEPRTMSG_TIMER].active != 0;
    int hit = 0;
    // Two boxes reach down to y 92, one alone to 42 whichever it is. A point at y 60 therefore
    // hits only while both are active.
    if (counter && timer)
        hit = y > 9 && y <= 92 && x <= 160;
    else if (counter || timer)
        hit = y > 9 && y <= 42 && x <= 160;
    m_bPicked = hit;
    return hit;
}

// A type out of range gives record 0. The reference is to the live record, which later frames
// change.
const RaSPrintMessage &RaCPrintMessage::GetRecord(int type) const
{
    return m_Records[ValidType(type) ? type : 0];
}

int RaCPrintMessage::IsPicked() const
{
    return m_bPicked;
}

uint32_t RaCPrintMessage::GetBossState() const
{
    return m_nBossState;
}

int RaCPrintMessage::GetPercent() const
{
    return m_nPercent;
}

const int32_t *RaCPrintMessage::GetConditionValues() const
{
    return m_ConditionValues;
}

int RaCPrintMessage::CalculateLineNumber(const char *text)
{
    if (!text || !*text)
        return 0;
    int lines = 1;
    // A trailing carriage return counts as well: "one\r" gives 2.
    for (const char *p = text; *p; ++p)
        if (*p == '\r')
            ++lines;
    return lines;
}

void RaCPrintMessage::ModifyNextLine(char *text)
{
    if (!text)
        return;
    // Two characters shrink to one, so the write position never overtakes the read position.
    char *out = text;
    for (const char *in = text; *in;)
    {
        if ((in[0] == '/' || in[0] == '\\') && (in[1] == 'n' || in[1] == 'N'))
        {
            *out++ = '\n';
            in += 2;
            continue;
        }
        *out++ = *in++;
    }
    *out = '\0';
}

int RaCPrintMessage::AdjustMessageTime(RaSPrintMessage &record)
{
    record.elapsed = 0.0f;
    float shortest = 1.0f;
    // Bit 1 is tested first, so a message with both effects needs 1.7 seconds, not 2.2.
    if (record.effects & 2)
        shortest += 0.7f;
    else if (record.effects & 1)
        shortest += 0.5f;
    // A message shown until released keeps that.
    if (record.duration != -1.0f && record.duration < shortest)
    {
        record.duration = shortest;
        return 0;
    }
    return 1;
}
