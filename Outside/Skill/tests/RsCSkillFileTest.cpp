/*
 * Feeds RsCSkillFile::Parse byte strings made by RsSkillFileWriter and checks both outcomes: a
 * good file yields its timing, regions and entries, a bad one returns false and logs a line with
 * its name and the reason. Bad files come from wrong values given to the writer, from bytes
 * patched afterwards, from cutting a file short and from making it too long. The name is only a
 * label for the log, as the bytes come straight from memory.
 */
#include "RsCSkillFile.h"
#include "RsRole.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RsSkillFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{
// Gives each file the same name, which the expected log lines below repeat.
bool Parse(RsCSkillFile &skill, const std::string &bytes)
{
    return skill.Parse(bytes.data(), bytes.size(), "\\Skill\\sk000042.skl");
}

TEST(RsCSkillFileTest, ReadsTheTimingRegionsAndEntriesInFrameOrder)
{
    RsSkillFileWriter w;
    w.nSkillID = 42;
    w.fFPS = 24.0f;
    w.nLastFrame = 30;
    w.nActivatingFrame = 5;
    w.nAttackFrame = 12;
    w.nNotifyingFrame = 25;
    w.Region(3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The entries go in with frames 20, 4, 20, 0 and 4 and have to come out as 0, 4, 4, 20, 20. A
    // sort that is not stable could swap the sound and the trace end of frame 20.
    w.Sound(20, "sound\\swing.wav");
    w.Motion(4, RSROLE_ACTOR, 17);
    w.TraceEnd(20);
    w.Material(0, RSROLE_TARGET | RSROLE_ACTIVEOBJECT, 0.5f, 0.25f, 1.0f, 0.75f);
    w.CameraOffset(4, -3, 1.5f);
    RsCSkillFile skill;
    ASSERT_TRUE(Parse(skill, w.Bytes()));
    EXPECT_EQ(42, skill.m_nSkillID);
    EXPECT_EQ(24.0f, skill.m_fFPS);
    EXPECT_EQ(30, skill.m_nLastFrame);
    EXPECT_EQ(5, skill.m_nActivatingFrame);
    EXPECT_EQ(12, skill.m_nAttackFrame);
    EXPECT_EQ(25, skill.m_nNotifyingFrame);
    ASSERT_EQ(1u, skill.m_Regions.size());
    EXPECT_EQ(3, skill.m_Regions[0].wKind);
    EXPECT_EQ(1, skill.m_Regions[0].wFlag);
    EXPECT_EQ(3.0f, skill.m_Regions[0].vCenter.z);
    EXPECT_EQ(4.0f, skill.m_Regions[0].vSize.x);
    EXPECT_EQ(9.0f, skill.m_Regions[0].vDirection.z);

    // Sorted by frame; within a frame the file's order stays.
    ASSERT_EQ(5u, skill.m_Entries.size());
    const RsCSkillFile::EntryType types[] = {RsCSkillFile::ENTRY_MATERIAL, RsCSkillFile::ENTRY_MOTION,
                                             RsCSkillFile::ENTRY_CAMERA_OFFSET, RsCSkillFile::ENTRY_SOUND,
                                             RsCSkillFile::ENTRY_TRACE_END};
    const int32_t frames[] = {0, 4, 4, 20, 20};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(types[i], skill.m_Entries[i].eType) << i;
        EXPECT_EQ(frames[i], skill.m_Entries[i].nFrame) << i;
    }
    EXPECT_EQ(RSROLE_ACTOR, skill.m_Entries[1].wRole);
    EXPECT_EQ(17, skill.m_Entries[1].nValue);
    EXPECT_EQ(-3, skill.m_Entries[2].nValue);
    EXPECT_EQ(1.5f, skill.m_Entries[2].fFactor);
    // Sounds and materials lie in their own lists; an entry holds the index, not the data.
    EXPECT_EQ("sound\\swing.wav", skill.m_Sounds[skill.m_Entries[3].nIndex]);
    const D3DMATERIAL9 &m = skill.m_Materials[skill.m_Entries[0].nIndex].m_Material;
    EXPECT_EQ(0.25f, m.Diffuse.g);
    // The file gives one colour, which goes to both diffuse and ambient; specular stays 0.
    EXPECT_EQ(0.75f, m.Ambient.a);
    EXPECT_EQ(0.0f, m.Specular.r);
}

TEST(RsCSkillFileTest, RefusesWhatDoesNotFitTheFileWithALineNamingIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char *what;
        // A change spoils a value before the bytes are made, an edit patches the finished bytes.
        // Setting the count at byte 32 or 34 to 1, in a file with no regions or entries, announces
        // one that is not there.
        std::function<void(RsSkillFileWriter &)> change;
        std::function<void(std::string &)> edit;
        const char *line;
    } cases[] = {
        {"magic", nullptr, [](std::string &b) { b[0] = 'X'; }, "not a skill file"},
        {"version", nullptr, [](std::string &b) { b[4] = 2; }, "a version this library does not read"},
        {"id 0", [](RsSkillFileWriter &w) { w.nSkillID = 0; }, nullptr, "no skill id above 0"},
        {"rate 0", [](RsSkillFileWriter &w) { w.fFPS = 0; }, nullptr, "a frame rate outside 0 to 1000"},
        {"rate NaN", [&](RsSkillFileWriter &w) { w.fFPS = nan; }, nullptr, "a frame rate outside 0 to 1000"},
        {"rate huge", [](RsSkillFileWriter &w) { w.fFPS = 5000; }, nullptr, "a frame rate outside 0 to 1000"},
        {"last -1", [](RsSkillFileWriter &w) { w.nLastFrame = -1; }, nullptr, "no last frame"},
        {"attack past last", [](RsSkillFileWriter &w) { w.nAttackFrame = 11; }, nullptr,
         "a frame outside 0 to the last frame"},
        {"notify below 0", [](RsSkillFileWriter &w) { w.nNotifyingFrame = -1; }, nullptr,
         "a frame outside 0 to the last frame"},
        {"region NaN",
         [&](RsSkillFileWriter &w) {
             // The fourth number is vSize.x; one NaN among the nine is enough to refuse the
             // region.
             w.Region(0, 0, {0, 0, 0, nan, 0, 0, 0, 0, 0});
         },
         nullptr, "a region that is not numbers"},
        {"entry past last", [](RsSkillFileWriter &w) { w.TraceBegin(11); }, nullptr,
         "an entry's frame outside 0 to the last frame"},
        {"entry below 0", [](RsSkillFileWriter &w) { w.TraceBegin(-1); }, nullptr,
         "an entry's frame outside 0 to the last frame"},
        {"unknown type", [](RsSkillFileWriter &w) { w.Raw(1, 9, ""); }, nullptr, "an entry of an unknown type"},
        {"type 0", [](RsSkillFileWriter &w) { w.Raw(1, 0, ""); }, nullptr, "an entry of an unknown type"},
        {"role 0", [](RsSkillFileWriter &w) { w.StopMotion(1, 0); }, nullptr,
         "an entry whose values are cut short or wrong"},
        {"role with the game's flags", [](RsSkillFileWriter &w) { w.Motion(1, RSROLE_ACTOR | 15, 1); }, nullptr,
         "an entry whose values are cut short or wrong"},
        {"empty sound", [](RsSkillFileWriter &w) { w.Sound(1, ""); }, nullptr,
         "an entry whose values are cut short or wrong"},
        {"sound with a NUL", [](RsSkillFileWriter &w) { w.Sound(1, std::string("a\0b", 3)); }, nullptr,
         "an entry whose values are cut short or wrong"},
        {"factor NaN", [&](RsSkillFileWriter &w) { w.TraceFactor(1, nan); }, nullptr,
         "an entry whose values are cut short or wrong"},
        {"colour infinite", [](RsSkillFileWriter &w) { w.Material(1, RSROLE_ACTOR, 1, INFINITY, 1, 1); }, nullptr,
         "an entry whose values are cut short or wrong"},
        {"byte after", nullptr, [](std::string &b) { b += '\0'; }, "bytes after the last entry"},
        {"region count", nullptr, [](std::string &b) { b[32] = 1; }, "more regions than the file holds"},
        {"entry count", nullptr, [](std::string &b) { b[34] = 1; }, "more entries than the file holds"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        RsSkillFileWriter w;
        // A case without a change holds an empty std::function, and calling one throws.
        if (c.change)
            c.change(w);
        std::string bytes = w.Bytes();
        if (c.edit)
            c.edit(bytes);
        // A capture for each case, so that a line logged by an earlier one cannot satisfy the
        // search.
        DebugCapture log;
        RsCSkillFile skill;
        EXPECT_FALSE(Parse(skill, bytes));
        EXPECT_NE(std::string::npos,
                  log.Text().find(std::string("RsCSkillFile: \\Skill\\sk000042.skl: ") + c.line + "\n"))
            << log.Text();
    }
}

TEST(RsCSkillFileTest, EveryCutOfAFileIsRefused)
{
    // One region and an entry of each type that carries values, so the cuts fall inside the values
    // as well as between entries.
    RsSkillFileWriter w;
    w.Region(1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    w.Motion(1, RSROLE_ACTOR, 3);
    w.StopMotion(2, RSROLE_OTHER);
    w.Sound(3, "a.wav");
    w.CameraOffset(4, 1, 2.0f);
    w.TraceFactor(5, 0.5f);
    w.Material(6, RSROLE_TARGET, 1, 0, 0, 1);
    const std::string bytes = w.Bytes();
    RsCSkillFile skill;
    ASSERT_TRUE(Parse(skill, bytes));
    DebugCapture log;
    // Size 0 is tried too. A cut exactly between two entries leaves only whole entries, but the
    // count in the header still asks for more, so it has to fail. The skill object holds a good
    // file from before, and that must not make a cut one pass.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(skill.Parse(bytes.data(), size, "cut")) << size;
}

TEST(RsCSkillFileTest, RefusesAFileOverOneMiB)
{
    RsSkillFileWriter w;
    std::string bytes = w.Bytes();
    RsCSkillFile skill;
    ASSERT_TRUE(Parse(skill, bytes));
    // The added zero bytes would also be refused as bytes after the last entry; the line looked
    // for shows that the size is checked first.
    bytes.resize(RsCSkillFile::MAX_FILE_SIZE + 1);
    DebugCapture log;
    EXPECT_FALSE(Parse(skill, bytes));
    EXPECT_NE(std::string::npos, log.Text().find("RsCSkillFile: \\Skill\\sk000042.skl: larger than 1 MiB\n"));
}
} // namespace
