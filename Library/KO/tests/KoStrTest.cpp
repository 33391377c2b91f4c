/*
 * Checks the string class KoStr, the copy function koStrdup and the sort InsertionSort2. Each test
 * builds its own strings or records, applies one group of operations and compares the characters
 * and often the length, because the two can disagree once a string holds a NUL. The sort tests
 * give records with equal keys different tags, so that the order of equals shows in the result.
 */
#include "KoStr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(KoStr, NullGivesEmpty)
{
    KoStr a(nullptr);
    EXPECT_EQ(0, a.Length());
    ASSERT_NE(nullptr, a.CStr());
    EXPECT_STREQ("", a.CStr());
    KoStr b("x");
    b = static_cast<const char *>(nullptr);
    EXPECT_EQ(0, b.Length());
    EXPECT_STREQ("", b.CStr());
    b.Append(static_cast<const char *>(nullptr));
    EXPECT_STREQ("", b.CStr());
}

TEST(KoStr, Substrings)
{
    struct Case
    {
        const char *source;
        int start, end;
        const char *expected;
    };
    // The end is exclusive and cut to the text: 2 to 100 of six characters gives positions 2 to 5,
    // "cdef". A reversed range or a start past the end gives an empty string.
    const Case cases[] = {
        {"abcdef", 2, 100, "cdef"}, {"abcdef", 4, 2, ""},   {"abcdef", 10, 12, ""},
        {"abcdef", 0, 6, "abcdef"}, {"abcdef", 1, 3, "bc"}, {"", 0, 5, ""},
    };
    for (const auto &c : cases)
    {
        KoStr s(KoStr(c.source), c.start, c.end);
        EXPECT_STREQ(c.expected, s.CStr()) << c.source << " " << c.start << " " << c.end;
        EXPECT_EQ(static_cast<int>(std::strlen(c.expected)), s.Length());
    }
}

TEST(KoStr, NegativeStartPadsWithNulsAndAppendResyncs)
{
    // Position -1 has no source character, so a NUL fills it and the length still is 2 - (-1) = 3.
    KoStr s(KoStr("abc"), -1, 2);
    ASSERT_EQ(3, s.Length());
    EXPECT_EQ(0, s.CStr()[0]);
    EXPECT_EQ('a', s.CStr()[1]);
    EXPECT_EQ('b', s.CStr()[2]);
    s.Append("xy");
    EXPECT_EQ(2, s.Length()); // measured from the C string, which ends at the first NUL
    EXPECT_STREQ("xy", s.CStr());
}

TEST(KoStr, IndexingOutOfRange)
{
    const KoStr c("ab");
    EXPECT_EQ('a', c[0]);
    EXPECT_EQ(0, c[-1]);
    EXPECT_EQ(0, c[2]);
    KoStr m("ab");
    // Writes outside the text must change neither this string nor one made later.
    m[-1] = 'z';
    m[2] = 'z';
    m[5] = 'q';
    EXPECT_STREQ("ab", m.CStr());
    m[1] = 'c';
    EXPECT_STREQ("ac", m.CStr());
    KoStr other("zz");
    EXPECT_STREQ("zz", other.CStr());
}

TEST(KoStr, AssignAppendAndSelfAssign)
{
    KoStr a("abc");
    a = a;
    EXPECT_STREQ("abc", a.CStr());
    a += "de";
    a += KoStr("f");
    // Source and target are the same string, so its six characters must survive the growth to
    // twelve.
    a.Append(a);
    EXPECT_STREQ("abcdefabcdef", a.CStr());
    EXPECT_EQ(12, a.Length());
    KoStr b(a);
    b.UpperCasing();
    EXPECT_STREQ("ABCDEFABCDEF", b.CStr());
    b.LowerCasing();
    EXPECT_STREQ("abcdefabcdef", b.CStr());
}

TEST(KoStr, FormatIsBoundedAndTruncates)
{
    KoStr s;
    s.Format("%s(%ld): %d", "file.cpp", 42L, -7);
    EXPECT_STREQ("file.cpp(42): -7", s.CStr());
    std::string longText(2000, 'x');
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ(KoStr::FORMAT_MAX, s.Length());
    EXPECT_EQ('<', s[0]);
    EXPECT_EQ('x', s[KoStr::FORMAT_MAX - 1]);
    // A text of exactly FORMAT_MAX characters fits whole: the limit does not count the terminator.
    std::string exact(KoStr::FORMAT_MAX, 'y');
    s.Format("%s", exact.c_str());
    EXPECT_EQ(KoStr::FORMAT_MAX, s.Length());
}

TEST(KoStr, Strdup)
{
    char *p = koStrdup("hello");
    EXPECT_STREQ("hello", p);
    // The copy belongs to the caller and is released as an array.
    delete[] p;
}

namespace
{
struct Rec
{
    char key;
    char tag;
};
int ByKey(const void *a, const void *b)
{
    return static_cast<const Rec *>(a)->key - static_cast<const Rec *>(b)->key;
}
std::string Tags(const Rec *r, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += r[i].tag;
    return s;
}
} // namespace

TEST(InsertionSort2, StableInBothDirections)
{
    Rec up[] = {{2, 'a'}, {1, 'b'}, {2, 'c'}};
    InsertionSort2(up, 3, sizeof(Rec), ByKey, 1);
    EXPECT_EQ("bac", Tags(up, 3));
    // Descending order keeps equals in place as well: merely reversing an ascending result would
    // give "cab".
    Rec down[] = {{2, 'a'}, {1, 'b'}, {2, 'c'}};
    InsertionSort2(down, 3, sizeof(Rec), ByKey, 0);
    EXPECT_EQ("acb", Tags(down, 3));
    Rec many[] = {{5, 'a'}, {3, 'b'}, {5, 'c'}, {1, 'd'}, {3, 'e'}, {9, 'f'}};
    InsertionSort2(many, 6, sizeof(Rec), ByKey, 1);
    EXPECT_EQ("dbeacf", Tags(many, 6));
    Rec none[] = {{1, 'z'}};
    InsertionSort2(none, 0, sizeof(Rec), ByKey, 1);
    InsertionSort2(none, 1, 0, ByKey, 1);
    EXPECT_EQ('z', none[0].tag);
}
