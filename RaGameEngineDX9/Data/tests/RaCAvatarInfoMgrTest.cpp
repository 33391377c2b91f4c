/*
 * Checks how the avatar manager turns its client tables into lookups by gender, text, position and
 * ID. Most tests write rows through File, pack them with MakeArchive, call Init and then query the
 * manager, so every row has to be written before MakeArchive. The last test skips the archive and
 * hands plain bytes straight to LoadRows. Failures are seen in three places: the return value, the
 * captured debug text, and the records that stay behind.
 */
#include "RaDataTest.h"

#include "DecryptManager.h"
#include "TestSupport/DebugCapture.h"

#include <algorithm>

namespace
{
// Copies the list into a vector so that it can be compared in one expectation. m_nLast is an index
// and not a count, hence the <= in the loop; positions where GetAt gives null are skipped.
std::vector<int> Entries(KoArray<int> &list)
{
    std::vector<int> values;
    for (int i = 0; i <= list.m_nLast; ++i)
        if (const int *value = list.GetAt(i))
            values.push_back(*value);
    return values;
}

// The face and emotion tables share this four-column layout. The text and the float are filler
// that no test here reads back.
void AddFace(SbTableWriter &w, int32_t id, int32_t gender)
{
    w.AddInt(id).AddCharString("face").AddFloat(1.0f).AddInt(gender).EndRow();
}

// A row has ten text columns whatever the number of texts given: missing ones are written as empty
// strings, and texts past the tenth are ignored.
void AddEmoticon(SbTableWriter &w, int32_t value, const std::vector<std::u16string> &texts)
{
    w.AddInt(value);
    for (size_t i = 0; i < 10; ++i)
        w.AddWordString(i < texts.size() ? texts[i] : u"");
    w.EndRow();
}

// A manager on the test engine, as the factory and the engine make it.
class RaCAvatarInfoMgrTest : public RaDataTest
{
  protected:
    RaCAvatarInfoMgrTest()
    {
        // The engine has to be set before Init, because the tests supply their archives and read
        // back the render messages through m_Engine. It belongs to the base fixture, so it exists
        // before the manager and outlives it.
        m_Manager.SetGameEngine(&m_Engine);
    }
    // GoogleTest builds a new fixture for each test, so no records carry over from one test to the
    // next.
    RaCAvatarInfoMgr m_Manager;
};

TEST_F(RaCAvatarInfoMgrTest, LooksComeByGenderAndTheLoadIsAnnounced)
{
    SbTableWriter &hair = File("MATCHING_HAIR.clt");
    // Gender 1 goes to index 0 and gender 2 to index 1. Genders 3 and 0 have no list, so 104 and
    // 105 must turn up in neither.
    for (auto [id, gender] : {std::pair{101, 1}, {102, 2}, {103, 1}, {104, 3}, {105, 0}})
        hair.AddInt(id).AddInt(gender).EndRow();
    // A base face ID is the face ID without its last digit: 1010 and 1011 both give 101, 1020
    // gives 102 and 2050 gives 205. Gender 7 drops 3000.
    for (auto [id, gender] : {std::pair{1010, 1}, {1011, 1}, {1020, 1}, {2050, 2}, {3000, 7}})
        AddFace(File("MATCHING_FACE.clt"), id, gender);
    AddFace(File("MATCHING_EMOTION.clt"), 5, 2);
    SbTableWriter &skin = File("MATCHING_SKIN_COLOR.clt");
    // Skin rows carry no gender column; the ID decides. 2005 is found under gender 2 and 1999
    // under gender 1. The top byte of the colour is forced to FF, so 0x00336699 reads back as
    // 0xFF336699 and 0x80112233 as 0xFF112233.
    skin.AddInt(2005).AddInt(0x00336699).EndRow();
    skin.AddInt(1999).AddInt(static_cast<int32_t>(0x80112233)).EndRow();
    MakeArchive();
    ASSERT_EQ(1, m_Manager.Init());
    EXPECT_EQ(1, m_Manager.IsLoaded());
    // Exactly one message is expected, so a load that announced itself twice would fail here too.
    EXPECT_EQ((std::vector<std::vector<int>>{{14, 0, 0, 0}}), m_Engine.m_RenderMessages);

    EXPECT_EQ((std::vector<int>{101, 103}), Entries(m_Manager.GetHairInfos(0)));
    EXPECT_EQ((std::vector<int>{102}), Entries(m_Manager.GetHairInfos(1)));
    std::vector<int> faces = Entries(m_Manager.GetBaseFaceIDInfos(0));
    // Sorted first, so the test does not depend on the order in which base IDs are listed.
    std::sort(faces.begin(), faces.end());
    EXPECT_EQ((std::vector<int>{101, 102}), faces);
    EXPECT_EQ((std::vector<int>{205}), Entries(m_Manager.GetBaseFaceIDInfos(1)));
    // All three faces are kept one by one, although two of them share a base ID.
    EXPECT_EQ(3u, m_Manager.GetBaseFaceInfos(0).size());
    EXPECT_EQ(1u, m_Manager.GetEmotionInfos(1).count(5));
    EXPECT_TRUE(m_Manager.GetEmotionInfos(0).empty());
    EXPECT_EQ(0xFF336699u, m_Manager.GetSkinInfos(1).at(2005));
    // GetSkinColor takes the gender itself, 1 or 2, while GetSkinInfos takes the index 0 or 1. A
    // gender that does not match the ID, or does not exist, gives opaque white.
    EXPECT_EQ(0xFF336699u, m_Manager.GetSkinColor(2005, 2));
    EXPECT_EQ(0xFFFFFFFFu, m_Manager.GetSkinColor(2005, 1));
    EXPECT_EQ(0xFFFFFFFFu, m_Manager.GetSkinColor(2005, 3));
    EXPECT_EQ(0xFF112233u, m_Manager.GetSkinColor(1999, 1));
    for (int index : {-1, 2})
    {
        EXPECT_TRUE(Entries(m_Manager.GetHairInfos(index)).empty());
        // An index outside 0 and 1 still returns a list that can be written to. The 5 added here
        // must not show up in the next line's list, nor in the hair list when the loop comes round
        // with index 2.
        m_Manager.GetHairInfos(index).Add(5);
        EXPECT_TRUE(Entries(m_Manager.GetBaseFaceIDInfos(index)).empty());
        EXPECT_TRUE(m_Manager.GetBaseFaceInfos(index).empty());
        EXPECT_TRUE(m_Manager.GetEmotionInfos(index).empty());
        EXPECT_TRUE(m_Manager.GetSkinInfos(index).empty());
    }
    EXPECT_EQ(&m_Manager, RaCBaseMgr<RaCAvatarInfoMgr>::GetSingletonPtr());
    EXPECT_STREQ("QxCObject", m_Manager.GetRTClass()->m_lpszClassName);
}

TEST_F(RaCAvatarInfoMgrTest, ChatTextsAndTitlesAreFoundInFileOrder)
{
    // 57 comes back as nID 5, which is 57 / 10 in whole numbers. The empty second text makes no
    // entry, so the texts after it move up and three entries remain.
    AddEmoticon(File("MATCHING_EMOTICON.clt"), 57, {u"^^", u"", u":)", u"\uD558\uD558  "});
    SbTableWriter &motions = File("CLI_COMMAND_MOTION.clt");
    motions.AddInt(30).AddWordString(u"dance").AddInt(2).EndRow();
    motions.AddInt(31).AddWordString(u"bow").AddInt(3).EndRow();
    File("TITLE.clt").AddInt(7).AddWordString(u"Hero").AddWordString(u"one").AddWordString(u"two").AddInt(1).EndRow();
    SbTableWriter &effects = File("TITLE_EFFECT.clt");
    // Kind 1 comes twice for title 7, with 10 and then 20; the lookup must give 10, the earlier
    // row.
    for (auto [kind, value] : {std::pair{1, 10}, {3, 55}, {1, 20}})
        effects.AddInt(7).AddInt(kind).AddInt(value).EndRow();
    MakeArchive();
    ASSERT_EQ(1, m_Manager.Init());

    const std::vector<RaEMOTICON> &emoticons = m_Manager.GetEmoticons();
    ASSERT_EQ(3u, emoticons.size());
    EXPECT_EQ(5, emoticons[0].nID);
    EXPECT_EQ("^^", emoticons[0].text);
    EXPECT_EQ(":)", emoticons[1].text);
    EXPECT_EQ("\xC7\xCF\xC7\xCF", emoticons[2].text); // code page 949, trailing blanks gone
    EXPECT_EQ(5, emoticons[2].nID);

    // The result is the row's position in the file. Letter case is ignored but the whole text must
    // match, so longer texts, sentences containing the command and prefixes all give -1.
    EXPECT_EQ(0, m_Manager.FindMotionCommandIndex("DANCE"));
    EXPECT_EQ(1, m_Manager.FindMotionCommandIndex("Bow"));
    EXPECT_EQ(-1, m_Manager.FindMotionCommandIndex("dance2"));
    EXPECT_EQ(-1, m_Manager.FindMotionCommandIndex("let us dance"));
    EXPECT_EQ(-1, m_Manager.FindMotionCommandIndex("danc"));
    EXPECT_EQ(-1, m_Manager.FindMotionCommandIndex(nullptr));
    EXPECT_EQ(2, m_Manager.GetMotionCommand(0)->nParam);
    EXPECT_EQ(nullptr, m_Manager.GetMotionCommand(-1));
    EXPECT_EQ(nullptr, m_Manager.GetMotionCommand(2));

    const RaTitleEffect *effect = m_Manager.FindTitleEffect(7, 1);
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(10, effect->nValue);
    EXPECT_EQ(55, m_Manager.FindTitleEffect(7, 3)->nValue);
    EXPECT_EQ(nullptr, m_Manager.FindTitleEffect(7, 4));
    EXPECT_EQ(nullptr, m_Manager.FindTitleEffect(8, 1));
    EXPECT_EQ(std::u16string(u"Hero"), m_Manager.FindTitle(7)->szName);
    EXPECT_EQ(1, m_Manager.GetTitleNum());
    EXPECT_EQ(7, m_Manager.GetTitleTypeID(0));
    // A position past the end gives type ID 0 here, while GetTitle gives null for the same
    // position.
    EXPECT_EQ(0, m_Manager.GetTitleTypeID(1));
    EXPECT_EQ(nullptr, m_Manager.GetTitle(1));
}

TEST_F(RaCAvatarInfoMgrTest, AMissingTitleFileKeepsWhatLoadedBeforeAndSaysNothingToTheRenderer)
{
    File("MATCHING_HAIR.clt").AddInt(101).AddInt(1).EndRow();
    AddFace(File("MATCHING_FACE.clt"), 1010, 1);
    File("MATCHING_SKIN_COLOR.clt").AddInt(5).AddInt(6).EndRow();
    AddEmoticon(File("MATCHING_EMOTICON.clt"), 10, {u"a"});
    Omit("TITLE.clt");
    MakeArchive();
    // The capture starts before Init so that the failure text falls inside it.
    DebugCapture log;
    EXPECT_EQ(0, m_Manager.Init());
    EXPECT_NE(std::string::npos, log.Text().find("LoadTitle failed! - TITLE.clt\n")) << log.Text();
    EXPECT_EQ(0, m_Manager.IsLoaded());
    EXPECT_TRUE(m_Engine.m_RenderMessages.empty());
    EXPECT_EQ((std::vector<int>{101}), Entries(m_Manager.GetHairInfos(0)));
    EXPECT_EQ(1u, m_Manager.GetBaseFaceInfos(0).size());
    // White is the answer for an unknown skin, so any other colour proves that the row was loaded.
    EXPECT_NE(0xFFFFFFFFu, m_Manager.GetSkinColor(5, 1));
    EXPECT_EQ(1u, m_Manager.GetEmoticons().size());

    // Reload empties everything and reads again.
    File("TITLE.clt");
    // File returns a reference to the stored table, so this assignment replaces the hair rows with
    // an empty table for the next archive.
    File("MATCHING_HAIR.clt") = SbTableWriter();
    MakeArchive();
    ASSERT_EQ(1, m_Manager.Reload());
    EXPECT_EQ(1, m_Manager.IsLoaded());
    EXPECT_TRUE(Entries(m_Manager.GetHairInfos(0)).empty());
    // The emoticon file is unchanged, so a Reload that did not empty the list first would give 2.
    EXPECT_EQ(1u, m_Manager.GetEmoticons().size());
}
// A hair file announcing far more rows than it holds fails without sizing its lists for them.
TEST_F(RaCAvatarInfoMgrTest, AHairCountBeyondTheDataFailsWithoutReserving)
{
    SbTableWriter hair;
    hair.AddInt(101).AddInt(1).EndRow();
    // The header now announces 2147483647 rows while the data holds one.
    hair.SetRowCount(0x7FFFFFFF);
    const std::string plain = hair.GetPlain();
    DecryptManager data;
    ASSERT_EQ(1, data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    DebugCapture log;
    // Loading fails when the data runs out, but rows already read are not taken back: 101 stays in
    // the list.
    EXPECT_EQ(0, m_Manager.LoadRows(RaCAvatarInfoMgr::TABLE_HAIR, data, "MATCHING_HAIR.clt"));
    EXPECT_NE(std::string::npos, log.Text().find("MATCHING_HAIR.clt")) << log.Text();
    EXPECT_EQ((std::vector<int>{101}), Entries(m_Manager.GetHairInfos(0)));
    // The capacity has to follow the rows actually read, not the announced count.
    EXPECT_LE(m_Manager.GetHairInfos(0).m_nCapacity, 16);
}
} // namespace
