/*
 * Drives the on-screen messages, one record per type from 0 to 4, through creation, per-frame
 * update and release. CreateMessage takes a record, Action then writes the texts, colours and
 * ratios, and the tests read the result back with At(). Timers follow the platform clock, which is
 * faked here and moved by Advance(), while fades and durations follow the seconds given to Action,
 * so a test has to move the right one. The picking manager is replaced by two hooks that fill
 * g_Picks, and they have to be in place for the object's whole life.
 */
#include "RaCEpisodeInfoMgr.h"
#include "RaCPrintMessage.h"
#include "RaCoreTestUtil.h"
#include "RaGameCalls.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Holds plain pointers and owns nothing; SetUp empties it so that no entry survives from an
// earlier test.
std::vector<RaIPick *> g_Picks; // what the picking manager's double holds

// Counts the timer's action.
class RaCountingPrintMessage : public RaCPrintMessage
{
  public:
    void SetTimerAction() override
    {
        // The base version is not called, so a test sees only that the action fired and how often.
        ++m_nActions;
    }
    int m_nActions = 0;
};

RaSPrintMessage Record()
{
    RaSPrintMessage record;
    std::memset(&record, 0, sizeof(record));
    // With the 0 left by memset a message would be gone after its first Action; -1 keeps it up
    // until it is released.
    record.duration = -1.0f;
    return record;
}

class RaCPrintMessageTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_Picks.clear();
        // The hooks go in before the object is created, because it registers itself without any
        // further call from the test.
        g_RaGameCalls.pfnRegisterPick = [](RaIPick *pick) { g_Picks.push_back(pick); };
        g_RaGameCalls.pfnUnregisterPick = [](RaIPick *pick) { std::erase(g_Picks, pick); };
        PlatformUseFakeClock(true);
        m_pPrint = new RaCountingPrintMessage;
        m_nID = m_Engine.Add(m_pPrint);
    }
    void TearDown() override
    {
        // The object has to go while the unregister hook is still set and the engine still exists.
        m_Engine.Destroy(m_nID);
        g_RaGameCalls.pfnRegisterPick = nullptr;
        g_RaGameCalls.pfnUnregisterPick = nullptr;
        PlatformUseFakeClock(false);
    }
    static void Advance(double seconds)
    {
        // The clock counts nanoseconds: 31.0 seconds become 31,000,000,000.
        PlatformAdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9));
    }
    const RaSPrintMessage &At(int type) const
    {
        return m_pPrint->GetRecord(type);
    }
    void Counter(int value, int maximum, uint32_t format, uint32_t source = 0)
    {
        RaSPrintMessage record = Record();
        record.value = value;
        record.maximum = maximum;
        record.countFormat = format;
        // Source 0 prints the value given here; the episode test passes 4 to print the episode's
        // conditions instead.
        record.countSource = source;
        m_pPrint->CreateMessage(RAEPRTMSG_COUNTER, record);
    }
    // A start above the end counts down, a start below it counts up. The default action time of
    // -100 lies below any time these timers reach. The key has to be given again to release the
    // timer.
    void Timer(int start, int end, uint32_t key = 9, int action = -100)
    {
        RaSPrintMessage record = Record();
        record.startTime = start;
        record.endTime = end;
        record.timerKey = key;
        record.showEnd = 1;
        record.actionTime = action;
        m_pPrint->CreateMessage(RAEPRTMSG_TIMER, record);
    }

    RaTestEngine m_Engine;
    RaCountingPrintMessage *m_pPrint = nullptr; // the engine's
    int m_nID = 0;
};

TEST_F(RaCPrintMessageTest, RegistersForPickingAndStartsEmpty)
{
    EXPECT_EQ(48, m_pPrint->GetClassType());
    ASSERT_EQ(1u, g_Picks.size());
    // The cast matters: the pick interface is a base of the object, and its address may differ
    // from that of the whole object.
    EXPECT_EQ(static_cast<RaIPick *>(m_pPrint), g_Picks[0]);
    EXPECT_EQ(1, m_pPrint->GetCategory());
    EXPECT_EQ(0, m_pPrint->IsActive());
    for (int type = 0; type < RAEPRTMSG_MAX; ++type)
        EXPECT_EQ(0, At(type).active);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(-10000, m_pPrint->GetConditionValues()[i]);
    m_pPrint->SetBossState(3);
    EXPECT_EQ(3u, m_pPrint->GetBossState());
    // Finish alone takes the object off the picking list. TearDown still destroys it afterwards,
    // and erasing a pointer that is no longer listed does nothing.
    m_pPrint->Finish();
    EXPECT_TRUE(g_Picks.empty());
}

TEST_F(RaCPrintMessageTest, CountersPrintTheirFormats)
{
    // Format 0 prints the value, 1 the value and the maximum, 2 the percentage, 3 the value and
    // the percentage. 3 of 4 gives 75%; a maximum of 0 or below gives 0% instead of a division.
    // Text 2 has to be empty again when a row with one text follows a row with two.
    const struct
    {
        int value, maximum;
        uint32_t format;
        const char *text1;
        const char *text2;
    } rows[] = {
        {3, 4, 2, "75%", ""}, {3, 0, 2, "0%", ""},   {3, -2, 2, "0%", ""},  {3, 4, 0, "3", ""},
        {3, 4, 1, "3", "4"},  {3, 4, 3, "3", "75%"}, {7, 7, 2, "100%", ""},
    };
    for (const auto &row : rows)
    {
        Counter(row.value, row.maximum, row.format);
        m_pPrint->Action(0.016f);
        EXPECT_STREQ(row.text1, At(1).text1) << row.value << "/" << row.maximum << " format " << row.format;
        EXPECT_STREQ(row.text2, At(1).text2);
        EXPECT_EQ(row.text2[0] ? 1 : 0, At(1).lineCount2);
    }
    // Help page 511 is asked for on every counter created.
    int helps = 0;
    for (const RaMsgCall &call : m_Engine.m_Messages)
    {
        // Every recorded message is compared, so a counter that sent anything besides the help
        // request would fail here.
        EXPECT_EQ((RaMsgCall{'P', -1, -17, 284, 511, 0, 0}), call);
        ++helps;
    }
    EXPECT_EQ(7, helps);
}

TEST_F(RaCPrintMessageTest, CounterColours)
{
    Counter(7, 10, 0);
    EXPECT_EQ(0xFFFFFFFFu, At(1).valueColour);
    const int32_t limits[3] = {1, 5, 10};
    const uint32_t colours[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
    // A value of 7 would turn green under these limits, so the white found below proves that the
    // call had no effect.
    m_pPrint->SetCounterColor(2, limits, colours); // the timer's type: ignored here
    m_pPrint->Action(0.016f);
    EXPECT_EQ(0xFFFFFFFFu, At(1).valueColour);
    m_pPrint->SetCounterColor(1, limits, colours);
    m_pPrint->Action(0.016f);
    // Every reached limit gives its colour: the last one (5) wins.
    EXPECT_EQ(0xFF00FF00u, At(1).valueColour);
    // UpdateCount: an equal limit gives the colour, another value keeps it.
    m_pPrint->UpdateCount(1, 1);
    // UpdateCount changes value and colour at once, with no Action in between. It matches limits
    // by equality, whereas Action takes each limit the value has reached.
    EXPECT_EQ(1, At(1).value);
    EXPECT_EQ(0xFF0000FFu, At(1).valueColour);
    m_pPrint->UpdateCount(1, 3);
    EXPECT_EQ(0xFF0000FFu, At(1).valueColour);
    m_pPrint->UpdateCount(2, 10);
    // Type 2 is not the counter, so the 10 is dropped and the 3 from the call before stays.
    EXPECT_EQ(3, At(1).value);
    // An unset limit leaves its colour unset (-1).
    const int32_t unset[3] = {-1, 5, 10};
    m_pPrint->SetCounterColor(1, unset, colours);
    // The value -1 equals the first limit, so its colour is taken. That is 0xFFFFFFFF and not the
    // 0xFF0000FF passed in, because the colour of an unset limit is not stored.
    m_pPrint->UpdateCount(1, -1);
    EXPECT_EQ(0xFFFFFFFFu, At(1).valueColour);
}

TEST_F(RaCPrintMessageTest, EpisodeConditionsAsTheCounter)
{
    // Never handed to the print message, which has to find the episode manager by itself; it must
    // therefore be alive during each Action below.
    RaCEpisodeInfoMgr episode;
    episode.Init();
    episode.SetConditionCount(2);
    episode.SetConditionValue(0, 3);
    episode.SetConditionValue(1, 5);
    Counter(0, 0, 0, 4);
    m_pPrint->Action(0.016f);
    EXPECT_STREQ("3:5", At(1).text1);
    // No colour limits were set, so this green comes with the episode source.
    EXPECT_EQ(0xFF00FF00u, At(1).valueColour);
    EXPECT_EQ(3, m_pPrint->GetConditionValues()[0]);
    EXPECT_EQ(5, m_pPrint->GetConditionValues()[1]);
    // With two conditions the third slot keeps its start value of -10000. With three, further
    // down, the fourth slot is set to -1, so both numbers mean that no condition is there.
    EXPECT_EQ(-10000, m_pPrint->GetConditionValues()[2]);
    episode.SetConditionCount(3);
    episode.SetConditionValue(2, 8);
    m_pPrint->Action(0.016f);
    EXPECT_STREQ("3:5:8", At(1).text1);
    EXPECT_EQ(-1, m_pPrint->GetConditionValues()[3]);
    episode.SetConditionCount(4);
    episode.SetConditionValue(3, 1);
    m_pPrint->Action(0.016f);
    EXPECT_STREQ("3:5:8:1", At(1).text1);
    EXPECT_EQ(1, m_pPrint->GetConditionValues()[3]);
}

TEST_F(RaCPrintMessageTest, TimerCountsDownAndEndsTheFrame)
{
    Timer(90, 0);
    EXPECT_EQ((RaMsgCall{'P', -1, -17, 284, 512, 0, 0}), m_Engine.m_Messages.back());
    // The text message is a witness: its elapsed time shows whether Action got as far as type 4 in
    // a frame.
    RaSPrintMessage text = Record();
    std::strcpy(text.text1, "note");
    m_pPrint->CreateMessage(RAEPRTMSG_TEXT, text);
    m_pPrint->Action(0.016f);
    EXPECT_STREQ("01:30", At(2).text1);
    EXPECT_STREQ("00:00", At(2).text2);
    EXPECT_EQ(1, At(4).lineCount1);
    Advance(31.0);
    m_pPrint->Action(0.016f);
    // 90 - 31 = 59 seconds left, although Action was told of only 0.016 s each time.
    EXPECT_STREQ("00:59", At(2).text1);
    const float textElapsed = At(4).elapsed;
    // At 91 s it is past its end: released, and type 4 is not updated in that frame.
    Advance(60.0);
    m_pPrint->Action(0.5f);
    EXPECT_EQ(0, At(2).active);
    EXPECT_EQ(textElapsed, At(4).elapsed);
    m_pPrint->Action(0.5f);
    EXPECT_EQ(textElapsed + 0.5f, At(4).elapsed);
}

TEST_F(RaCPrintMessageTest, TimerColoursActionAndRelease)
{
    Timer(45, 0, 9, 20);
    const int32_t limits[3] = {30, 10, -1};
    const uint32_t colours[3] = {0xFFFF0000, 0xFFFFFF00, 0xFFFFFFFF};
    m_pPrint->SetTimerColor(1, limits, colours); // the counter's type: ignored
    m_pPrint->SetTimerColor(2, limits, colours);
    m_pPrint->Action(0.016f);
    EXPECT_EQ(0xFFFFFFFFu, At(2).valueColour);
    // From 30 seconds down the first limit, red, wins - also below 10.
    for (double step : {15.0, 10.0, 15.0})
    {
        // The steps leave 30, 20 and 5 seconds. At 5 both 30 and 10 are reached, yet the colour
        // stays that of the first limit, while on a counter the last one reached wins.
        Advance(step);
        m_pPrint->Action(0.016f);
        EXPECT_EQ(0xFFFF0000u, At(2).valueColour) << At(2).text1;
    }
    // Still 1 after the later frame at 5 seconds, so the action is not repeated once its time has
    // passed.
    EXPECT_EQ(1, m_pPrint->m_nActions); // at 20 s
    // A wrong key keeps the timer running; its own key releases it.
    m_pPrint->ReleaseMessage(2, 8);
    EXPECT_EQ(1, At(2).active);
    Advance(1.0);
    m_pPrint->Action(0.016f);
    EXPECT_STREQ("00:04", At(2).text1);
    m_pPrint->ReleaseMessage(2, 9);
    EXPECT_EQ(0, At(2).active);

    // Counting up: the value rises and is released past the end.
    Timer(0, 2, 1);
    Advance(2.0);
    // At exactly the end value the timer is still shown; it takes one more second, to 3, to
    // release it.
    m_pPrint->Action(0.016f);
    EXPECT_STREQ("00:02", At(2).text1);
    Advance(1.0);
    m_pPrint->Action(0.016f);
    EXPECT_EQ(0, At(2).active);
}

TEST_F(RaCPrintMessageTest, DurationsAndEffects)
{
    // A plain message keeps what it was given; a duration of 0 shows it for one frame.
    RaSPrintMessage plain = Record();
    plain.duration = 0.0f;
    std::strcpy(plain.text1, "hi");
    m_pPrint->CreateMessage(RAEPRTMSG_MESSAGE, plain);
    EXPECT_EQ(1, At(0).active);
    // Record() left 0 here, so the -1 is written by CreateMessage.
    EXPECT_EQ(-1.0f, At(0).settleRatio);
    m_pPrint->Action(0.016f);
    EXPECT_EQ(0, At(0).active);

    // Effect bit 1 on a message of its own alpha 0x80, shown for one frame of each length: its
    // own alpha before 0.4 s, 0x33 up to the settle's 0.7, then (1 - r)^2 * 255.
    const struct
    {
        // Here r falls from 1 at 0.4 s to 0 at 0.7 s, so r = (0.7 - elapsed) / 0.3. At 0.45 s r is
        // 0.83, still above 0.7, and the alpha stays 0x33. At 0.5 s r is 0.667, and 0.333 squared
        // times 255 is 28.3, cut to 28.
        float elapsed;
        uint32_t alpha;
    } frames[] = {{0.39f, 0x80}, {0.4f, 0x33}, {0.45f, 0x33}, {0.49f, 22}, {0.5f, 28}, {0.7f, 255}, {1.0f, 255}};
    for (const auto &frame : frames)
    {
        // Each length needs a new message, since Action adds to the elapsed time and changes the
        // alpha in the stored record.
        RaSPrintMessage settle = Record();
        settle.effects = 2;
        settle.colour1 = 0x80112233;
        settle.colour2 = 0x80445566;
        m_pPrint->CreateMessage(RAEPRTMSG_MESSAGE2, settle);
        m_pPrint->Action(frame.elapsed);
        EXPECT_EQ(frame.alpha, At(3).colour1 >> 24) << frame.elapsed;
        EXPECT_EQ(frame.alpha, At(3).colour2 >> 24) << frame.elapsed;
        EXPECT_EQ(0x112233u, At(3).colour1 & 0xFFFFFFu);
        EXPECT_EQ(0x445566u, At(3).colour2 & 0xFFFFFFu);
    }
    // Effect bit 0: the fade-in.
    RaSPrintMessage fade = Record();
    fade.effects = 1;
    m_pPrint->CreateMessage(RAEPRTMSG_MESSAGE, fade);
    m_pPrint->Action(0.25f);
    // The fade takes half a second: 0.25 s gives 0.5, and 0.75 s in total would give 1.5 but is
    // held at 1.
    EXPECT_FLOAT_EQ(0.5f, At(0).appearRatio);
    m_pPrint->Action(0.5f);
    EXPECT_FLOAT_EQ(1.0f, At(0).appearRatio);

    // Types out of range change nothing.
    const RaSPrintMessage before = At(0);
    RaSPrintMessage other = Record();
    other.active = 0;
    m_pPrint->CreateMessage(5, other);
    m_pPrint->CreateMessage(-1, other);
    m_pPrint->ReleaseMessage(5, 0);
    // Compares the whole record byte by byte, so a stray write to any field of type 0 would show.
    EXPECT_EQ(0, std::memcmp(&before, &At(0), sizeof(before)));
    m_pPrint->ReleaseMessageAll();
    EXPECT_EQ(0, At(0).active);
    EXPECT_EQ(0, At(3).active);
}

TEST_F(RaCPrintMessageTest, FullTextsAreCutAndTerminated)
{
    RaSPrintMessage full = Record();
    // Fills both arrays to the last byte with no terminator. CreateMessage has to give up the last
    // character of each for the zero, which leaves 63 of 64 and 255 of 256.
    std::memset(full.text1, 'a', sizeof(full.text1));
    std::memset(full.text2, 'b', sizeof(full.text2));
    m_pPrint->CreateMessage(RAEPRTMSG_TEXT, full);
    EXPECT_EQ(63u, std::strlen(At(4).text1));
    EXPECT_EQ(255u, std::strlen(At(4).text2));
    // The twin reads the record in place: the bytes where it expects them.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&At(4));
    // The offsets are part of the contract: text 1 starts at 52 and text 2 at 52 + 64 = 116.
    // Moving, adding or resizing a field before them breaks the reader.
    EXPECT_EQ('a', bytes[52]);
    EXPECT_EQ(0, bytes[52 + 63]);
    EXPECT_EQ('b', bytes[116]);
    EXPECT_EQ(0, bytes[116 + 255]);
    int32_t active = 0;
    std::memcpy(&active, bytes, 4);
    EXPECT_EQ(1, active);
    float duration = 0.0f;
    std::memcpy(&duration, bytes + 32, 4);
    EXPECT_EQ(-1.0f, duration);
    // Record() left the draw flag at 0, so CreateMessage raises it, as it does the active flag.
    EXPECT_EQ(1, At(4).drawFlag);
}

TEST_F(RaCPrintMessageTest, PickBoxes)
{
    PICKING_INFO info = {};
    // Nothing is shown yet, so the pick misses, but the info is filled in all the same.
    EXPECT_EQ(0, m_pPrint->Pick(PICKING_PRECISION_SCREEN, 10, 20, info));
    EXPECT_EQ(static_cast<RaIPick *>(m_pPrint), info.pObject);
    EXPECT_EQ(m_nID, info.nObjectID);
    EXPECT_EQ(48, info.nClassType);
    const struct
    {
        // The edges count as inside: x runs from 0 to 160, y from 10 to 42 with one of counter and
        // timer shown, and to 92 with both. The points lie on each edge and one step beyond.
        int x, y, one, both;
    } points[] = {{0, 10, 1, 1},  {160, 42, 1, 1}, {161, 20, 0, 0}, {10, 9, 0, 0},
                  {10, 43, 0, 1}, {10, 92, 0, 1},  {10, 93, 0, 0}};
    Counter(1, 1, 0);
    for (const auto &point : points)
    {
        EXPECT_EQ(point.one, m_pPrint->Pick(PICKING_PRECISION_SCREEN, point.x, point.y, info))
            << point.x << "," << point.y;
        // IsPicked repeats the result of the latest Pick.
        EXPECT_EQ(point.one, m_pPrint->IsPicked());
    }
    Timer(10, 0);
    for (const auto &point : points)
        EXPECT_EQ(point.both, m_pPrint->Pick(PICKING_PRECISION_SCREEN, point.x, point.y, info))
            << point.x << "," << point.y;
    // The timer alone gets the one-message box, so the area depends on how many are shown and not
    // on which.
    m_pPrint->ReleaseMessage(1, 0);
    for (const auto &point : points)
        EXPECT_EQ(point.one, m_pPrint->Pick(PICKING_PRECISION_SCREEN, point.x, point.y, info))
            << point.x << "," << point.y;
    // Plain messages are never picked.
    m_pPrint->ReleaseMessageAll();
    m_pPrint->CreateMessage(RAEPRTMSG_MESSAGE, Record());
    EXPECT_EQ(0, m_pPrint->Pick(PICKING_PRECISION_SCREEN, 10, 20, info));
}

TEST(RaCPrintMessageTextTest, LinesAndEscapes)
{
    // Either slash followed by n or N becomes one newline, in place, so the text can only get
    // shorter. A slash before another letter or at the very end stays as it is.
    const struct
    {
        const char *in;
        const char *out;
    } escapes[] = {{"A/nB", "A\nB"}, {"A\\NB/N", "A\nB\n"}, {"/x/", "/x/"}, {"", ""}, {"n/", "n/"}};
    for (const auto &row : escapes)
    {
        char text[32];
        std::strcpy(text, row.in);
        RaCPrintMessage::ModifyNextLine(text);
        EXPECT_STREQ(row.out, text) << row.in;
    }
    EXPECT_EQ(0, RaCPrintMessage::CalculateLineNumber(""));
    EXPECT_EQ(1, RaCPrintMessage::CalculateLineNumber("a"));
    // Carriage returns split the lines: two of them give three lines, even with nothing after the
    // last. Empty text has none.
    EXPECT_EQ(3, RaCPrintMessage::CalculateLineNumber("a\rb\r"));

    RaSPrintMessage record = {};
    record.duration = 0.5f;
    record.elapsed = 3.0f;
    record.effects = 3;
    // With both effects on, 0.5 s is too short: the duration is raised to 1.7 s and the result is
    // 0. A duration that is left alone, such as 2.0 with one effect or the unlimited -1, gives 1.
    EXPECT_EQ(0, RaCPrintMessage::AdjustMessageTime(record));
    EXPECT_FLOAT_EQ(1.7f, record.duration);
    EXPECT_EQ(0.0f, record.elapsed);
    record.effects = 1;
    record.duration = 2.0f;
    EXPECT_EQ(1, RaCPrintMessage::AdjustMessageTime(record));
    EXPECT_EQ(2.0f, record.duration);
    record.duration = -1.0f;
    EXPECT_EQ(1, RaCPrintMessage::AdjustMessageTime(record));
    EXPECT_EQ(-1.0f, record.duration);
}
} // namespace
