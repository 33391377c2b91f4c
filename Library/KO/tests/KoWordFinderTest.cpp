#include "KoWordFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// Texts in the system code page, 949 (Korean). Characters used below:
#define NA "\xB3\xAA"    // U+B098
#define PPEUN "\xBB\xDB" // U+BF1C
#define NEO "\xB3\xCA"   // U+B108
#define GA "\xB0\xA1"    // U+AC00
#define GAKK "\x81\x41"  // U+AC02: its trail byte is 'A'
#define GAEOT "\x81\x61" // U+AC35: its trail byte is 'a'
#define FW_A "\xA3\xC1"  // full-width A
#define FW_B "\xA3\xC2"  // full-width B

namespace
{
struct Word
{
    const char *word;
    int value;
};

struct FindCase
{
    const char *name;
    bool caseInsensitive;
    const char *ignored;
    std::vector<Word> words;
    const char *text;
    int start; // -1: no match (the result's start is the end of the text)
    int length;
    int value;
    int returned; // offset of the returned pointer
};

void Fill(KoWordFinder &f, const std::vector<Word> &words, bool canonicalize)
{
    for (const Word &w : words)
    {
        std::string word = w.word;
        if (canonicalize)
            f.Canonicalize(word);
        f.AddToDictionary(word.c_str(), w.value);
    }
}
} // namespace

TEST(KoWordFinder, FindTakesTheLongestWordAtTheFirstBoundary)
{
    const std::vector<FindCase> cases = {
        {"separators inside", false, ".", {{"bad", 7}}, "a b.a.d x", 2, 5, 7, 7},
        {"separators after", false, ".", {{"bad", 7}}, "b.a.d..x", 0, 7, 7, 7},
        {"separators before", false, ".", {{"bad", 7}}, "..bad", 2, 3, 7, 5},
        {"longest", false, "", {{"ab", 1}, {"abc", 2}}, "xabcd", 1, 3, 2, 4},
        {"shorter", false, "", {{"ab", 1}, {"abc", 2}}, "xabd", 1, 2, 1, 3},
        {"first boundary wins", false, "", {{"bad", 1}, {"a", 2}}, "xbad a", 1, 3, 1, 4},
        {"retry after a partial match", false, "", {{"abc", 1}, {"b", 2}}, "abd", 1, 1, 2, 2},
        {"partial match at the end", false, "", {{"abc", 1}, {"b", 2}}, "ab", 1, 1, 2, 2},
        {"case sensitive", false, "", {{"bad", 7}}, "BaD", -1, 0, 0, 3},
        {"case folded", true, "", {{"bad", 7}}, "xBaD", 1, 3, 7, 4},
        {"no word", false, ".", {{"bad", 7}}, "nothing here", -1, 0, 0, 12},
        {"empty text", false, "", {{"bad", 7}}, "", -1, 0, 0, 0},
        {"empty dictionary", false, "", {}, "bad", -1, 0, 0, 3},
        // Double-byte text: a word never starts on a trail byte, and trail bytes are not folded.
        {"trail byte is no start", false, "", {{"A", 1}}, GAKK "A", 2, 1, 1, 3},
        {"trail byte is not folded", true, "", {{GAEOT, 1}}, GAKK, -1, 0, 0, 2},
        {"hangul with separators", true, " .", {{NA PPEUN, 3}}, NEO " " NA ". " PPEUN "!", 3, 6, 3, 9},
        {"ignored byte inside a character", false, "A", {{GAKK GA, 4}}, "x" GAKK GA, 1, 4, 4, 5},
        {"full-width folded", true, ".", {{FW_A FW_B, 5}}, "x" FW_A "." FW_B "y", 1, 5, 5, 6},
        {"hangul after ascii", false, "", {{GA, 9}}, "abc" GA, 3, 2, 9, 5},
    };
    for (const FindCase &c : cases)
    {
        KoWordFinder f(c.caseInsensitive, c.ignored);
        Fill(f, c.words, true);
        KoWordFinder::FindResult r;
        const char *end = f.Find(c.text, &r);
        const int textLength = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(c.returned, end - c.text) << c.name;
        EXPECT_EQ(c.start < 0 ? textLength : c.start, r.m_pszStart - c.text) << c.name;
        EXPECT_EQ(c.length, r.m_nLength) << c.name;
        EXPECT_EQ(c.value, r.m_nValue) << c.name;
    }
}

TEST(KoWordFinder, ScanningOnFromTheReturnedPosition)
{
    KoWordFinder f(true, " .");
    Fill(f, {{"bad", 1}, {"worse", 2}}, true);
    const char *text = "a BAD day, w.o.r.s.e, bad";
    std::vector<std::pair<int, int>> found;
    for (const char *p = text; *p;)
    {
        p = f.Find(p); // into the finder's own record
        const KoWordFinder::FindResult &r = f.GetLastFindResult();
        if (r.m_nLength)
            found.emplace_back(static_cast<int>(r.m_pszStart - text), r.m_nValue);
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 1}, {11, 2}, {22, 1}}), found);
}

TEST(KoWordFinder, DictionaryChanges)
{
    KoWordFinder f(false, nullptr);
    EXPECT_TRUE(f.IsEmpty());
    f.AddToDictionary("", 1);
    f.AddToDictionary(nullptr, 1);
    EXPECT_TRUE(f.IsEmpty());
    f.AddToDictionary("mmm", 1);
    EXPECT_FALSE(f.IsEmpty());
    KoWordFinder::FindResult r;
    f.Find("zz aa mmm", &r);
    EXPECT_EQ(std::string("mmm"), r.m_pszStart);
    // Words added after a search (before and after the others in byte order) are found too.
    f.AddToDictionary("zz", 2);
    f.AddToDictionary("aa", 3);
    f.AddToDictionary("mmm", 4); // again: new value
    const char *text = "zz aa mmm";
    EXPECT_EQ(text + 2, f.Find(text, &r));
    EXPECT_EQ(2, r.m_nValue);
    EXPECT_EQ(text + 5, f.Find(text + 2, &r));
    EXPECT_EQ(3, r.m_nValue);
    EXPECT_EQ(text + 9, f.Find(text + 5, &r));
    EXPECT_EQ(4, r.m_nValue);
}

TEST(KoWordFinder, CanonicalizeAndRemoveIgnored)
{
    struct Case
    {
        bool caseInsensitive;
        const char *ignored;
        const char *text;
        const char *canonical;
    } cases[] = {
        {true, ".-", "B.a-D", "bad"},
        {false, ".-", "B.a-D", "BaD"},
        {true, " ", NA " " PPEUN " ", NA PPEUN},
        {false, "A", GAKK "A", GAKK}, // the trail byte 'A' stays, the letter goes
        {true, "", FW_A FW_B, "\xA3\xE1\xA3\xE2"},
        {true, ".", "...", ""},
    };
    for (const Case &c : cases)
    {
        KoWordFinder f(c.caseInsensitive, c.ignored);
        std::string s = c.text;
        f.Canonicalize(s);
        EXPECT_EQ(std::string(c.canonical), s) << c.text;
    }

    KoWordFinder f(false, "..");
    std::string s = ".a.b..c.";
    f.RemoveIgnoredChars(s);
    EXPECT_EQ(".abc", s); // a leading ignored byte stays
    EXPECT_TRUE(f.IsIgnored('.'));
    EXPECT_FALSE(f.IsIgnored('a'));
    const char *dots = "..x";
    EXPECT_EQ(dots + 2, f.SkipIgnored(dots));
    f.SetIgnoredCharSet(nullptr);
    EXPECT_FALSE(f.IsIgnored('.'));
}

TEST(KoWordFinder, DumpListsWordsInByteOrder)
{
    KoWordFinder f(false, nullptr);
    std::vector<std::string> lines;
    f.DumpToString(lines);
    EXPECT_EQ((std::vector<std::string>{", ERR\n"}), lines);

    f.AddToDictionary("b", 2);
    f.AddToDictionary("a", 1);
    f.AddToDictionary("ab", 3);
    f.AddToDictionary(GA, 4); // high bytes sort after ASCII
    f.AddToDictionary("z", 5);
    lines.clear();
    f.DumpToString(lines);
    EXPECT_EQ((std::vector<std::string>{"a, 1\n", "ab, 3\n", "b, 2\n", "z, 5\n", GA ", 4\n"}), lines);

    // A word too long for a line is cut at a character boundary; its value stays.
    KoWordFinder g(false, nullptr);
    std::string hangul;
    for (int i = 0; i < 60; ++i)
        hangul += GA;
    g.AddToDictionary(std::string(200, 'w').c_str(), 123456);
    g.AddToDictionary(hangul.c_str(), 7);
    lines.clear();
    g.DumpToString(lines);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(std::string(70, 'w') + ", 123456\n", lines[0]);
    EXPECT_EQ(hangul.substr(0, 74) + ", 7\n", lines[1]);
}

// Each search has its own copy of the text: long texts fit, and finders on different threads
// (other players' chat lines) never see each other's text.
TEST(KoWordFinder, LongTextsAndThreads)
{
    KoWordFinder f(true, ".");
    Fill(f, {{"needle", 1}}, true);
    std::string hay(300000, 'x');
    hay += "N.E.E.D.L.E";
    KoWordFinder::FindResult r;
    f.Find(hay.c_str(), &r);
    EXPECT_EQ(300000, r.m_pszStart - hay.c_str());
    EXPECT_EQ(11, r.m_nLength);

    auto worker = [](const char *word, std::string text, int at, int *failures) {
        KoWordFinder finder(true, nullptr);
        finder.AddToDictionary(word, 1);
        for (int i = 0; i < 2000; ++i)
        {
            KoWordFinder::FindResult res;
            finder.Find(text.c_str(), &res);
            if (res.m_pszStart - text.c_str() != at || res.m_nLength != 3)
                ++*failures;
        }
    };
    int failuresA = 0, failuresB = 0;
    std::thread a(worker, "abc", std::string(40, 'q') + "ABC", 40, &failuresA);
    std::thread b(worker, "xyz", "XYZ" + std::string(90, 'r'), 0, &failuresB);
    a.join();
    b.join();
    EXPECT_EQ(0, failuresA);
    EXPECT_EQ(0, failuresB);
}
