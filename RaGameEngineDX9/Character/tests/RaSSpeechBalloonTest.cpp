/*
 * Tests of the speech balloon's line ring and its life from WAITING through SHOWN and FADING to
 * HIDDEN. SetText breaks a text into byte-limited lines and puts them in the ring, and Update
 * drives the state by elapsed seconds. The tests read the balloon's members directly and use Lines
 * to turn the ring back into text order. Several of them depend on call order: a text has to be
 * shown by one Update before time starts to count.
 */
#include "RaSSpeechBalloon.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/CrtRandom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// CP949: "가" is B0 A1, "안녕" is BE C8 B3 E7.
const std::string GA = "\xB0\xA1";
const std::string ANNYEONG = "\xBE\xC8\xB3\xE7";

// The lines in use, oldest first.
std::vector<std::string> Lines(const RaSSpeechBalloon &b)
{
    // The ring may wrap, so slots are read from m_nFirstLine modulo LINE_COUNT. With five slots,
    // first 1 and count 5, the order is 1, 2, 3, 4, 0. strnlen bounds the read even if a line had
    // lost its terminator.
    std::vector<std::string> lines;
    for (int i = 0; i < b.m_nLineCount; ++i)
    {
        const char *line = b.m_szLines[(b.m_nFirstLine + i) % RaSSpeechBalloon::LINE_COUNT];
        lines.emplace_back(line, strnlen(line, RaSSpeechBalloon::LINE_SIZE));
    }
    return lines;
}

// A step of zero seconds is enough to take a WAITING balloon to SHOWN, and it leaves the timer at
// 0 for the steps that follow.
void Show(RaSSpeechBalloon &b)
{
    b.Update(0.0f, VaVector3(0.0f, 0.0f, 0.0f), 0.0f);
}

TEST(RaSSpeechBalloon, StartsHiddenAndEmpty)
{
    RaSSpeechBalloon b;
    EXPECT_EQ(RaSSpeechBalloon::HIDDEN, b.m_nState);
    EXPECT_EQ(1.0f, b.m_fScale);
    EXPECT_EQ(0.0f, b.m_fAlpha);
    EXPECT_EQ(3.0f, b.m_fDuration);
    EXPECT_EQ(10, b.m_nLastColumn);
    EXPECT_EQ(0, b.m_nLineCount);
    for (const auto &line : b.m_szLines)
        EXPECT_EQ(0, line[0]);
}

TEST(RaSSpeechBalloon, TextsBreakIntoLinesOfThirtyBytes)
{
    // lastColumn is the byte column where the last character of the last line starts, not the
    // line's length. The Korean case has 4 + 1 + 4 = 9 bytes, and its last double byte starts at
    // 7. A line breaks once it holds 30 bytes or more, so a double byte starting at 29 makes a
    // line of 31.
    struct
    {
        const char *name;
        std::string text;
        std::vector<std::string> lines;
        int lastColumn;
    } cases[] = {
        {"70 single bytes",
         std::string(70, 'a'),
         {std::string(30, 'a'), std::string(30, 'a'), std::string(10, 'a')},
         9},
        {"exactly 30", std::string(30, 'b'), {std::string(30, 'b')}, 29},
        {"a double byte at 29 stays whole", std::string(29, 'c') + GA + "xyz", {std::string(29, 'c') + GA, "xyz"}, 2},
        {"a double byte at 28 fills 30", std::string(28, 'd') + GA + "e", {std::string(28, 'd') + GA, "e"}, 0},
        {"Korean", ANNYEONG + " " + ANNYEONG, {ANNYEONG + " " + ANNYEONG}, 7},
        {"ends on a lead byte", "ab\xB0", {"ab\xB0"}, 2},
        {"a lead byte at 29 ends the text", std::string(29, 'f') + "\xB0", {std::string(29, 'f') + "\xB0"}, 29},
        {"one byte", "!", {"!"}, 0},
        {"empty", "", {""}, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        RaSSpeechBalloon b;
        b.SetText(c.text.c_str());
        EXPECT_EQ(c.lines, Lines(b));
        EXPECT_EQ(c.lastColumn, b.m_nLastColumn);
        // The balloon is fresh, so its lines start at slot 0 and the next free slot is the line
        // count, wrapped at the ring's end.
        EXPECT_EQ(static_cast<int>(c.lines.size()) % RaSSpeechBalloon::LINE_COUNT, b.m_nNextLine);
        EXPECT_EQ(RaSSpeechBalloon::WAITING, b.m_nState);
        for (const auto &line : b.m_szLines)
            EXPECT_EQ(0, line[RaSSpeechBalloon::LINE_SIZE - 1]);
    }
}

// The three texts make six lines for five slots. The sixth, the double byte with "three",
// overwrites slot 0, where the row of '1' was, so the oldest line is now in slot 1 and the next
// write goes there too.
TEST(RaSSpeechBalloon, TheOldestLinesGiveWay)
{
    RaSSpeechBalloon b;
    const std::string texts[] = {std::string(30, '1') + "one", std::string(30, '2') + "two",
                                 std::string(30, '3') + GA + "three"};
    for (const std::string &text : texts)
    {
        b.SetText(text.c_str());
        Show(b);
    }
    EXPECT_EQ(5, b.m_nLineCount);
    EXPECT_EQ(1, b.m_nFirstLine);
    EXPECT_EQ(1, b.m_nNextLine);
    EXPECT_EQ((std::vector<std::string>{"one", std::string(30, '2'), "two", std::string(30, '3'), GA + "three"}),
              Lines(b));

    // A text of more than five lines keeps its last five.
    RaSSpeechBalloon c;
    std::string text;
    // The letters A to G give 210 bytes, which is seven full lines, so the rows of A and B are
    // overwritten within a single SetText.
    for (char ch = 'A'; ch < 'H'; ++ch)
        text += std::string(30, ch);
    c.SetText(text.c_str());
    EXPECT_EQ((std::vector<std::string>{std::string(30, 'C'), std::string(30, 'D'), std::string(30, 'E'),
                                        std::string(30, 'F'), std::string(30, 'G')}),
              Lines(c));
    // The null text is none.
    c.SetText(nullptr);
    EXPECT_EQ(5, c.m_nLineCount);
}

// Follows one text through every state with steps chosen around the limits. The height passed to
// Update is added to y only: 2.0 + 1.5 = 3.5.
TEST(RaSSpeechBalloon, ItAppearsStaysAndFades)
{
    RaSSpeechBalloon b;
    b.SetText((ANNYEONG + "!").c_str());
    b.Update(3.0f, VaVector3(1.0f, 2.0f, 3.0f), 1.5f);
    EXPECT_EQ(RaSSpeechBalloon::SHOWN, b.m_nState);
    EXPECT_EQ(0.0f, b.m_fTimer); // no time counted in the call that shows it
    EXPECT_EQ(0.8f, b.m_fAlpha);
    EXPECT_EQ(5.0f, b.m_fDuration);
    EXPECT_EQ(1.0f, b.m_vPosition.x);
    EXPECT_EQ(3.5f, b.m_vPosition.y);
    EXPECT_EQ(3.0f, b.m_vPosition.z);

    const VaVector3 here(0.0f, 0.0f, 0.0f);
    b.Update(5.0f, here, 0.0f);
    EXPECT_EQ(RaSSpeechBalloon::SHOWN, b.m_nState); // five seconds are not more than five
    b.Update(0.01f, here, 0.0f);
    EXPECT_EQ(RaSSpeechBalloon::FADING, b.m_nState);
    EXPECT_EQ(0.0f, b.m_fTimer);
    // The fade lasts one second and scales the alpha of 0.8 by the time left: after 0.5 s it is
    // 0.4, after 0.995 s it would be 0.004 and is set to 0. The state stays FADING until the timer
    // passes one second, which the next step does at 1.005.
    b.Update(0.5f, here, 0.0f);
    EXPECT_FLOAT_EQ(0.4f, b.m_fAlpha);
    b.Update(0.495f, here, 0.0f);
    EXPECT_EQ(0.0f, b.m_fAlpha); // below 0.01
    EXPECT_EQ(RaSSpeechBalloon::FADING, b.m_nState);
    b.Update(0.01f, here, 0.0f);
    EXPECT_EQ(RaSSpeechBalloon::HIDDEN, b.m_nState);
    EXPECT_EQ(0, b.m_nLineCount);
    // Hiding drops the lines by moving the first index up to the next one; the ring is not rewound
    // to slot 0.
    EXPECT_EQ(b.m_nNextLine, b.m_nFirstLine);
    b.Update(10.0f, here, 0.0f);
    EXPECT_EQ(RaSSpeechBalloon::HIDDEN, b.m_nState);
}

// "first" and "second" take slots 0 and 1. A text that arrives during the fade discards both, so
// "third" stands alone in slot 2 and the next write goes to slot 3.
TEST(RaSSpeechBalloon, ATextWhileShownJoinsWhileFadingStartsAlone)
{
    const VaVector3 here(0.0f, 0.0f, 0.0f);
    RaSSpeechBalloon b;
    b.SetText("first");
    Show(b);
    b.Update(4.0f, here, 0.0f);
    b.SetText("second");
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), Lines(b));
    EXPECT_EQ(RaSSpeechBalloon::WAITING, b.m_nState);
    Show(b);
    EXPECT_EQ(0.0f, b.m_fTimer); // a full five seconds again
    b.Update(5.5f, here, 0.0f);
    EXPECT_EQ(RaSSpeechBalloon::FADING, b.m_nState);
    b.SetText(("third " + GA).c_str());
    EXPECT_EQ((std::vector<std::string>{"third " + GA}), Lines(b));
    EXPECT_EQ(2, b.m_nFirstLine);
    EXPECT_EQ(3, b.m_nNextLine);
    EXPECT_EQ(RaSSpeechBalloon::WAITING, b.m_nState);
}

// 150 bytes fill all five slots, so the next write wraps to slot 0, which still held a row of 'z'.
// An empty text counts as one line and has to clear that slot, or the old row would show again.
TEST(RaSSpeechBalloon, AnEmptyTextShowsNoOldLine)
{
    const VaVector3 here(0.0f, 0.0f, 0.0f);
    RaSSpeechBalloon b;
    b.SetText(std::string(150, 'z').c_str()); // every line of the ring
    Show(b);
    b.Update(5.5f, here, 0.0f);
    b.Update(1.0f, here, 0.0f);
    ASSERT_EQ(RaSSpeechBalloon::HIDDEN, b.m_nState);
    b.SetText("");
    EXPECT_EQ((std::vector<std::string>{""}), Lines(b));
}

TEST(RaSSpeechBalloon, AnyBytesStayInsideTheLines)
{
    // Texts of up to 140 bytes fit five lines: read back in order they are the text, and no line
    // ends on a lead byte whose trail went to the next line.
    CrtSrand(70);
    for (int round = 0; round < 2000; ++round)
    {
        // Each line but the last takes at least 30 bytes, so 140 bytes need five lines at most and
        // nothing is overwritten. Bytes run from 1 to 255, because a zero would end the text
        // early.
        std::string text(1 + CrtRand() % 140, ' ');
        for (char &ch : text)
            ch = static_cast<char>(1 + CrtRand() % 255);
        RaSSpeechBalloon b;
        b.SetText(text.c_str());
        std::string joined;
        for (const std::string &line : Lines(b))
        {
            ASSERT_LE(line.size(), 31u);
            // Walks the line by characters. A lead byte in the last position pushes i one past the
            // size, which is how a split pair is detected.
            size_t i = 0;
            while (i < line.size())
                i += IsDBCSLeadByte(static_cast<BYTE>(line[i])) ? 2 : 1;
            // A lead byte alone at the end only where the text itself ends with it.
            ASSERT_TRUE(i == line.size() || (i == line.size() + 1 && joined.size() + line.size() == text.size()))
                << round;
            joined += line;
        }
        ASSERT_EQ(text, joined) << round;
        for (const auto &line : b.m_szLines)
            ASSERT_EQ(0, line[RaSSpeechBalloon::LINE_SIZE - 1]);
    }
}
} // namespace
