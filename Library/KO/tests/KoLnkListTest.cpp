#include "KoLnkList.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
int g_destroyed = 0;

struct Item : KoLnkNode<Item>
{
    explicit Item(char n) : name(n)
    {
    }
    ~Item()
    {
        ++g_destroyed;
    }
    char name;
};

std::string Names(const KoLnkList<Item> &list)
{
    std::string s;
    for (Item *p = list.m_pHead; p; p = p->GetNext())
        s += p->name;
    // Walk back from the tail as well: both directions must agree.
    std::string back;
    for (Item *p = list.m_pTail; p; p = p->GetPrev())
        back.insert(back.begin(), p->name);
    EXPECT_EQ(s, back);
    return s;
}

struct KoLnkListTest : ::testing::Test
{
    Item a{'a'}, b{'b'}, c{'c'};
    KoLnkList<Item> list;
    void SetUp() override
    {
        list.AddTail(&a);
        list.AddTail(&b);
        list.AddTail(&c);
    }
};
} // namespace

TEST_F(KoLnkListTest, AddSetsCursorOnlyOnFirst)
{
    EXPECT_EQ("abc", Names(list));
    EXPECT_EQ(&a, list.m_pCurrent);
    EXPECT_EQ(3, list.m_nCount);
}

TEST_F(KoLnkListTest, CursorMovesWhenItsNodeIsRemoved)
{
    struct Case
    {
        Item *removed;
        const char *left;
        char cursor;
    };
    // Removing the head moves the cursor to the new head, the tail to the new tail, a middle
    // element to the one after it.
    for (const Case &c : {Case{&a, "bc", 'b'}, Case{&c, "ab", 'b'}, Case{&b, "ac", 'c'}})
    {
        KoLnkList<Item> l;
        Item x{'a'}, y{'b'}, z{'c'};
        Item *map[] = {&x, &y, &z};
        l.AddTail(&x);
        l.AddTail(&y);
        l.AddTail(&z);
        Item *target = map[c.removed->name - 'a'];
        l.m_pCurrent = target;
        EXPECT_EQ(2, l.RemoveCurrent());
        EXPECT_EQ(c.left, Names(l));
        ASSERT_NE(nullptr, l.m_pCurrent);
        EXPECT_EQ(c.cursor, l.m_pCurrent->name);
        EXPECT_EQ(nullptr, target->GetNext());
        EXPECT_EQ(nullptr, target->GetPrev());
    }
}

// The lists whose walks from the head must end when their last element goes leave the cursor on
// nothing; the others keep it on the new tail, as above.
TEST(KoLnkList, TheCursorToNonePolicyEndsAWalkWhenTheTailGoes)
{
    KoLnkList<Item, KoLnkCursorToNone> l;
    Item x{'x'}, y{'y'}, z{'z'};
    l.AddTail(&x);
    l.AddTail(&y);
    l.AddTail(&z);
    l.m_pCurrent = &z;
    EXPECT_EQ(2, l.RemoveCurrent());
    EXPECT_EQ(nullptr, l.m_pCurrent);
    EXPECT_EQ(&y, l.m_pTail);
    EXPECT_EQ(nullptr, y.GetNext());
    // Heads and inner elements move the cursor on, as in the other policy.
    l.m_pCurrent = &x;
    EXPECT_EQ(1, l.RemoveCurrent());
    EXPECT_EQ(&y, l.m_pCurrent);
    EXPECT_EQ(0, l.RemoveCurrent());
    EXPECT_EQ(nullptr, l.m_pHead);
    EXPECT_EQ(nullptr, l.m_pCurrent);
}

TEST_F(KoLnkListTest, RemoveKeepsCursorElsewhere)
{
    list.m_pCurrent = &c;
    EXPECT_EQ(2, list.Remove(&a));
    EXPECT_EQ(&c, list.m_pCurrent);
    EXPECT_EQ("bc", Names(list));
    EXPECT_EQ(-1, list.Remove(&a)); // not in the list any more
    EXPECT_EQ(2, list.m_nCount);
}

TEST_F(KoLnkListTest, RemovingTheOnlyElementEmptiesTheList)
{
    KoLnkList<Item> one;
    Item x{'x'};
    EXPECT_EQ(1, one.AddTail(&x));
    EXPECT_EQ(0, one.RemoveCurrent());
    EXPECT_EQ(nullptr, one.m_pHead);
    EXPECT_EQ(nullptr, one.m_pTail);
    EXPECT_EQ(nullptr, one.m_pCurrent);
    EXPECT_EQ(-1, one.RemoveCurrent());
    EXPECT_EQ(0, one.m_nCount);
}

TEST(KoLnkList, DeleteNeverLeavesTheCursorOnADeadElement)
{
    g_destroyed = 0;
    KoLnkList<Item> l;
    Item *x = new Item('x'), *y = new Item('y'), *z = new Item('z');
    l.AddTail(x);
    l.AddTail(y);
    l.AddTail(z);
    l.m_pCurrent = y;
    EXPECT_EQ(2, l.Delete(y));
    EXPECT_EQ(z, l.m_pCurrent);
    EXPECT_EQ(1, g_destroyed);
    EXPECT_EQ(1, l.DeleteCurrent());
    EXPECT_EQ(x, l.m_pCurrent);
    l.DeleteAll();
    EXPECT_EQ(3, g_destroyed);
    EXPECT_EQ(0, l.m_nCount);
    EXPECT_EQ(nullptr, l.m_pHead);
    l.DeleteAll(); // empty stays empty
    EXPECT_EQ(0, l.m_nCount);
}

TEST(KoLnkList, ElementsOfAnotherListAreNotRemoved)
{
    // Elements of "other" at its head, in its middle and at its tail, offered to lists of zero,
    // one and three elements of their own: every list and count stays as it was.
    for (int own = 0; own <= 3; own += (own == 0 ? 1 : 2))
    {
        for (int at = 0; at < 3; ++at)
        {
            for (bool destroy : {false, true})
            {
                KoLnkList<Item> other;
                Item x{'x'}, y{'y'}, z{'z'};
                Item *stranger[] = {&x, &y, &z};
                other.AddTail(&x);
                other.AddTail(&y);
                other.AddTail(&z);
                KoLnkList<Item> list;
                Item mine[3] = {Item('a'), Item('b'), Item('c')};
                for (int i = 0; i < own; ++i)
                    list.AddTail(&mine[i]);
                Item *cursor = list.m_pCurrent;
                const std::string before = Names(list);

                g_destroyed = 0;
                const int result = destroy ? list.Delete(stranger[at]) : list.Remove(stranger[at]);
                EXPECT_EQ(-1, result) << own << " " << at << " " << destroy;
                EXPECT_EQ(0, g_destroyed);
                EXPECT_EQ(own, list.m_nCount);
                EXPECT_EQ(before, Names(list));
                EXPECT_EQ(cursor, list.m_pCurrent);
                EXPECT_EQ(3, other.m_nCount);
                EXPECT_EQ("xyz", Names(other));
            }
        }
    }
}

TEST(KoLnkList, RefusesElementsAlreadyLinked)
{
    KoLnkList<Item> l;
    Item x{'x'}, y{'y'};
    l.AddTail(&x);
    l.AddTail(&y);
    EXPECT_EQ(-1, l.AddTail(&y));
    EXPECT_EQ(-1, l.AddTail(&x));
    EXPECT_EQ(-1, l.AddTail(nullptr));
    EXPECT_EQ(2, l.m_nCount);
}

TEST(KoLnkList, GuardedListUnderTwoThreads)
{
    KoLnkList<Item> l;
    l.m_Lock.CreateCS();
    std::vector<Item> items;
    items.reserve(2000);
    for (int i = 0; i < 2000; ++i)
        items.emplace_back('a');
    auto add = [&](int from) {
        for (int i = from; i < from + 1000; ++i)
            l.AddTail(&items[i]);
    };
    std::thread t1(add, 0), t2(add, 1000);
    t1.join();
    t2.join();
    EXPECT_EQ(2000, l.m_nCount);
    int walked = 0;
    for (Item *p = l.m_pHead; p; p = p->GetNext())
        ++walked;
    EXPECT_EQ(2000, walked);
    l.m_Lock.DeleteCS();
}

// A list of one thread counts plainly, through the same adds and removals as the others.
TEST(KoLnkList, ThePlainCountFollowsAddsAndRemovals)
{
    KoLnkList<Item, KoLnkCursorToNone, KoLnkCountPlain> l;
    Item x{'x'}, y{'y'}, z{'z'};
    EXPECT_EQ(1, l.AddTail(&x));
    EXPECT_EQ(2, l.AddTail(&y));
    EXPECT_EQ(-1, l.AddTail(&y)); // linked already: no count
    EXPECT_EQ(3, l.AddTail(&z));
    EXPECT_EQ(2, l.Remove(&y));
    EXPECT_EQ(-1, l.Remove(&y));
    EXPECT_EQ(2, l.m_nCount);
    l.m_pCurrent = &x;
    EXPECT_EQ(1, l.RemoveCurrent());
    EXPECT_EQ(&z, l.m_pHead);
    EXPECT_EQ(0, l.Remove(&z));
    EXPECT_EQ(0, l.m_nCount);
    EXPECT_EQ(nullptr, l.m_pHead);
    EXPECT_EQ(nullptr, l.m_pTail);
}
