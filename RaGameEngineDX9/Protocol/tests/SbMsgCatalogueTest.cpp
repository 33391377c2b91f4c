// Every id of the catalogue through the factory: the class, its name and the exact number of body
// bytes it reads and writes.
#include "SbMsgTestUtil.h"
#include "SbMsgNames.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{

// The body coding of every id, as the protocol lists it: the size of a body that travels as its
// memory image, m for one coded field by field, 0 for none.
const char *const s_Codings = R"(
20001 4, 20002 m, 20003 m, 20004 m, 20005 8, 20006 4, 21001 m, 21002 m, 21003 4, 21004 0, 21005 2, 21006 8,
21007 48, 21008 8, 21009 32, 21010 0, 21011 0, 21012 0, 21013 0, 21014 1, 21015 0, 21016 0, 21017 16,
21018 40, 21019 32, 21020 4, 21021 4, 21022 4, 21023 4, 21024 8, 21025 4, 21026 0, 21027 2, 21028 0,
21029 m, 21030 m, 21031 8, 21032 4, 21033 m, 21034 m, 21035 m, 21036 12, 21037 8, 21038 4, 21039 4, 21040 4,
21041 8, 21042 4, 21043 0, 21044 4, 21045 0, 21046 4, 21047 8, 21048 4, 21049 20, 21050 0, 21051 8, 21052 0,
21053 m, 21054 8, 21055 m, 21056 240, 21057 264, 21058 256, 21059 244, 21060 312, 21061 276, 21062 240,
21063 36, 21064 280, 21065 4, 21066 m, 21067 8, 21068 24, 21069 12, 21070 8, 21071 0, 21072 m, 21073 0,
21074 m, 21075 0, 21076 m, 21077 0, 21078 m, 21079 0, 21080 m, 21081 8, 21082 12, 21083 28, 21084 4,
21085 8, 21086 4, 21087 12, 21088 74, 21089 84, 21090 4, 21091 4, 21092 4, 21093 8, 21094 40, 21095 8,
21096 20, 21097 12, 21098 8, 21099 12, 21100 24, 21101 m, 21102 4, 21103 m, 21104 4, 21105 24, 21106 0,
21107 12, 21108 m, 21109 20, 21110 m, 21111 4, 21112 16, 21113 24, 30101 4, 30102 88, 30103 452, 30104 120,
30105 452, 30106 0, 30107 52, 30108 0, 30109 4, 30110 4, 30111 0, 30112 8, 30113 3208, 30114 4, 30115 732,
30116 26, 30117 32, 30118 4, 30119 8, 30120 60, 30121 360, 30122 0, 30123 4, 30124 4, 30125 4, 30126 4,
30127 4, 30128 8, 30129 4, 30130 4, 30131 0, 30201 80, 30202 8, 30203 4, 30204 0, 30205 0, 30206 0, 30207 0,
30208 m, 30209 0, 30210 4, 30211 32, 30212 m, 30301 m, 30302 0, 30303 68, 30304 4, 30305 4, 30306 m,
30307 8, 30308 4, 30309 8, 30310 44, 30311 4, 30312 0, 30313 12, 30314 72, 30315 4, 30316 0, 30317 4,
30318 m, 30319 18, 30320 4, 30321 0, 30322 0, 30323 4, 30324 4, 30325 4, 30326 m, 30327 0, 30328 0,
30329 76, 30330 68, 30331 4, 30332 44, 30333 4, 30334 8, 30335 4, 30336 8, 30337 8, 30338 8, 30339 8,
30340 8, 30341 1, 30342 132, 30343 1, 30344 4, 30345 0, 30346 4, 30347 1, 30348 8, 30349 0, 30350 12,
30351 m, 30352 m, 30353 0, 30401 1300, 30402 40, 30403 132, 30404 12, 30405 1, 30406 12, 30407 4, 30408 4,
30409 12, 30410 0, 30411 0, 30412 8, 30413 0, 30414 8, 30415 0, 30416 0, 30417 0, 30418 4, 30419 4,
30420 12, 30501 12, 30502 1604, 30503 72, 30504 4, 30505 84, 30506 4, 30507 76, 30508 8, 30509 80, 30510 4,
30511 8, 30512 0, 30513 4, 30514 4, 30515 4, 30516 5760, 30517 208, 30518 288, 30519 8, 30520 8, 30521 292,
30522 8, 30523 12, 30524 0, 30525 4, 30526 8, 30527 8, 30528 4, 30529 96, 30530 76, 30531 4, 30532 92,
30533 4, 30534 208, 30535 4, 30536 8, 30537 12, 30538 0, 30539 4, 30540 4, 30541 364, 30542 4, 30543 80,
30544 4, 30545 8, 30546 72, 30547 8, 30548 92, 30549 4, 30550 8, 30551 0, 30552 4, 30553 4, 30554 4,
30555 80, 30556 4, 30557 m, 30558 4, 30559 m, 30560 92, 30561 12, 30562 4, 30563 4, 30564 m, 30565 160,
30566 8, 30567 4, 30568 4, 30569 m, 30570 296, 30571 16, 30572 12, 30573 4, 30574 16, 30575 4, 30576 m,
30577 12, 30578 8, 30579 4, 30580 8, 30581 4, 30582 28, 30583 20, 30584 80, 30585 12, 30586 16, 30587 16,
30588 4, 30589 4, 30590 16, 30591 8, 30592 12, 30593 4, 30594 0, 30595 320, 30596 4, 30601 4, 30602 80,
30603 76, 30604 4, 30605 m, 30606 116, 30607 8, 30608 4, 30609 12, 30610 12, 30611 12, 30612 8, 30613 12,
30614 8, 30615 4, 30616 8, 30617 4, 30618 8, 30619 12, 30620 4, 30621 8, 30622 12, 30623 20, 30624 12,
30625 36, 30626 m, 30627 202, 30628 4, 30629 m, 30630 4, 30631 4, 30632 12, 30633 12, 30634 4, 30635 8,
30636 12, 30637 32, 30638 48, 30639 12, 30640 12, 30641 16, 30642 12, 30643 16, 30644 12, 30645 16,
30646 40, 30647 44, 30648 8, 30649 12, 30650 64, 30651 32, 30652 32, 30653 56, 30654 24, 30655 128,
30656 20, 30657 24, 30658 20, 30659 20, 30660 20, 30661 20, 30662 8, 30663 12, 30664 8, 30665 0, 30666 m,
30667 m, 30668 m, 30669 8, 30670 8, 31001 m, 31002 m, 31003 8, 31004 12, 31005 16, 31006 8, 31007 12,
31008 4, 31009 4, 31010 4, 31011 m, 31012 m, 31013 36, 31014 8, 31015 12, 31016 4, 31017 16, 31018 4,
31019 4, 31020 26, 31021 4, 31022 4, 31023 168, 31024 32, 31025 0, 31026 0, 31027 0, 31028 336, 31029 244,
31030 252, 31031 8, 31032 12, 31033 244, 31034 m, 31035 4, 31036 m, 31037 8, 31038 8, 31039 m, 31040 0,
31041 m, 31042 16, 31043 4, 31044 8, 31045 40, 31046 8, 31047 20, 31048 484, 31049 8, 31050 16, 31051 0,
31052 20, 31053 0, 31054 20, 31055 0, 31056 4, 31057 4, 31058 m, 31059 40, 31060 24, 31061 12, 31062 4,
31063 0, 31064 20, 31065 8, 31066 20, 31067 0, 31068 76, 31069 4, 31070 12, 31071 4, 31072 12, 31073 4,
31074 12, 31075 m, 31076 m, 31077 8, 31078 20, 31079 8, 31080 8, 31081 20, 31082 32, 31083 m, 31084 m,
31085 28, 31086 32, 31087 8, 31088 16, 31089 12, 31090 m, 31091 20, 31092 0, 31093 4, 31094 m, 31095 m,
31096 m, 31097 4, 31098 m, 31099 m, 31100 4, 31101 20, 31102 8, 31103 m, 31104 m, 31105 m, 31106 0, 31107 0,
31108 4, 31109 12, 31110 4, 31111 16, 31112 36, 31113 m, 31114 16, 31115 24, 31116 8, 31117 16, 31118 4,
31119 12, 31120 20, 31121 24, 31122 56, 31123 44, 31124 16, 31125 8, 31126 4, 31127 16, 31128 8, 31129 4,
31130 12, 31131 8, 31132 16, 31133 m, 31134 12, 31135 12, 31136 8, 31137 4, 31138 4, 31139 16, 31140 4,
31141 12, 31142 4, 31143 4, 31144 m, 31145 12, 31146 m, 31147 m, 31148 12, 31149 28, 31150 56, 31151 8,
31152 56, 31153 m, 31154 m, 31155 0, 31156 8, 31157 m, 31158 44, 31159 4, 31160 8, 31161 m, 31162 4,
31163 4, 31164 12, 31165 16, 31166 0, 31167 4, 31168 4, 31169 8, 31170 4, 31171 4, 31172 4, 31173 4,
31174 4, 31175 16, 31176 20, 31177 12, 31178 8, 31179 4, 31180 32, 31181 16, 31182 4, 31183 4, 31184 16,
31185 4, 31186 32, 31187 m, 31188 4, 31189 12, 31190 16, 31191 12, 31192 40, 31193 16, 31194 8, 31195 0,
31196 0, 31197 52, 31198 8, 31199 52, 31200 m, 31201 12, 31202 12, 31203 8, 31204 m, 31205 12, 31206 12,
31207 16, 31208 12, 31209 m, 31210 0, 31211 40, 31212 60, 31213 m, 31214 20, 31215 60, 31216 m, 31217 60,
31218 m, 31219 60, 31220 m, 31221 8, 31222 m, 31223 m, 31224 m, 31225 4, 31226 16, 31227 m, 31228 8,
31229 m, 31230 m, 31231 m, 31232 4, 31233 4, 31234 16, 31235 8, 31236 12, 32001 12, 32002 4, 32003 0,
32004 28, 32005 4, 32006 4, 32007 12, 32008 0, 32009 12, 32010 4, 32011 4, 32012 4, 32013 0, 32014 8,
32015 0, 32016 0, 32017 0, 32018 0, 32019 m, 32020 16, 40001 4, 40002 m, 40003 76, 40004 m, 40005 24,
40006 20, 40007 16, 40008 8, 40009 44, 40010 56, 40011 60, 40012 8, 40013 4, 40014 32, 40015 4, 40016 12,
40017 16, 40018 0, 40019 4, 40020 4, 40021 4, 41001 m, 41002 0, 41003 4, 41004 8, 41005 m, 41006 0,
41007 40, 41008 44, 41009 0, 41010 m, 42001 2, 42002 m, 42003 4, 42004 44, 42005 2, 42006 8, 42007 8,
42008 4, 42009 8,
)";

// One entry of the table. A marshalled body has no fixed size, so its size stays 0 and means
// nothing; for the others size is the exact byte count. An empty body is therefore one that is not
// marshalled and has size 0, and both fields have to be looked at.
struct Coding
{
    bool marshalled;
    size_t size;
};

// Splits the table at white space into pairs of id and coding: "20001 4," gives 20001 with size 4,
// and "20002 m," gives 20002 marked as marshalled. Line breaks in the table count for nothing, but
// an id needs a space before its coding, or the pairs after it shift by one word.
std::map<unsigned short, Coding> Codings()
{
    std::map<unsigned short, Coding> out;
    std::istringstream in(s_Codings);
    std::string id, coding;
    while (in >> id >> coding)
    {
        // The comma has to go before the test for m: "m," would otherwise be taken for a number,
        // and std::stoul throws when it finds no digit. back() is valid because a successful >>
        // yields at least one character.
        if (coding.back() == ',')
            coding.pop_back();
        Coding c{coding == "m", coding == "m" ? 0 : std::stoul(coding)};
        // An id listed twice overwrites its earlier entry, so the size of the map counts distinct
        // ids.
        out[static_cast<unsigned short>(std::stoul(id))] = c;
    }
    return out;
}

// Holds the table to known totals, since the tests below take their expectations from it: 697 ids,
// 94 of them marshalled and 79 empty, which leaves 524 plain bodies of at least one byte. The last
// loop goes one way, from catalogue to table; the sweep over the ids in the first MsgFactory test
// covers the other way.
TEST(MsgCatalogue, CodingsCoverTheCatalogue)
{
    std::map<unsigned short, Coding> codings = Codings();
    ASSERT_EQ(codings.size(), 697u);
    int marshalled = 0, empty = 0;
    for (const auto &[id, c] : codings)
    {
        marshalled += c.marshalled;
        // Marshalled entries have size 0 too and must be left out here, or the count would be 173
        // instead of 79.
        empty += !c.marshalled && c.size == 0;
    }
    EXPECT_EQ(marshalled, 94);
    EXPECT_EQ(empty, 79);
    for (const SBMSG::NAME_TABLE_ENTRY &cls : Catalogue())
        EXPECT_EQ(codings.count(cls.id), 1u) << cls.name;
}

// Every message of the catalogue has its class, named after it, with its id.
#define SB_CHECK_CLASS(id, name) static_assert(SBMSG::C##name::MSG_ID == (id), #name);
// Checked while compiling: an entry without a class, or with a class of another id, stops the
// build and shows the message name. For 20001 this asks that CMSG_CHECK_VERSION_NTF::MSG_ID is
// 20001.
SBMSG_CATALOGUE(SB_CHECK_CLASS)
#undef SB_CHECK_CLASS

// A plain body of N bytes reads exactly N bytes and writes the very same N bytes back; one byte
// fewer gives nothing and leaves the stream untouched. An empty body reads from an empty stream.
TEST(MsgCatalogue, PlainAndEmptyBodiesReadAndWriteTheirExactSize)
{
    // Takes in the debug text the factory writes for each body that is too short; the text itself
    // is not checked here.
    DebugCapture log;
    std::map<unsigned short, Coding> codings = Codings();
    for (const SBMSG::NAME_TABLE_ENTRY &cls : Catalogue())
    {
        // at() throws for an id the table does not list, so a gap in the table ends this test
        // instead of passing as size 0.
        const Coding &c = codings.at(cls.id);
        if (c.marshalled)
            continue;
        SCOPED_TRACE(cls.name);
        Bytes body = Pattern(c.size, cls.id);
        Bytes next = B({0xEE, 0xEF});
        // The two extra bytes stand where the next message would start. A body of 8 bytes puts 10
        // in the queue, and exactly these 2 must be left: a read that takes too much eats into
        // them, one that takes too little leaves more.
        WQByteQueue q = QueueOf(Concat({body, next}));
        MsgPtr msg(SBMSG::CreateMsg(cls.id, &q));
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->GetID(), cls.id);
        EXPECT_STREQ(msg->GetName(), cls.name);
        // EXPECT_EQ compares C strings by address and not by text, so this asks for the very same
        // string that the name lookup gives, on top of the equal text checked above.
        EXPECT_EQ(msg->GetName(), SBMSG::GetMsgName(cls.id));
        EXPECT_EQ(q.GetBytes(), next);
        int ok = 0;
        // A plain body travels as its memory image, so the bytes must come back unchanged even
        // where they fall on padding between fields.
        EXPECT_EQ(WrittenBy(*msg, &ok), body);
        EXPECT_EQ(ok, 1);

        // An empty body has no byte to take away, and body.end() - 1 would be invalid on an empty
        // vector, so it gets a check of its own: an empty queue is enough to make the message.
        if (c.size == 0)
        {
            WQByteQueue none;
            MsgPtr fromNothing(SBMSG::CreateMsg(cls.id, &none));
            ASSERT_TRUE(fromNothing);
            EXPECT_TRUE(WrittenBy(*fromNothing).empty());
        }
        else
        {
            Bytes shorter(body.begin(), body.end() - 1);
            WQByteQueue s = QueueOf(shorter);
            EXPECT_EQ(SBMSG::CreateMsg(cls.id, &s), nullptr);
            // The refused read must not have taken the bytes it did find: for a size of 4, all 3
            // are still queued.
            EXPECT_EQ(s.GetBytes(), shorter);
        }
    }
}

// A marshalled body as its class writes it with every field 0 and every member field empty reads
// back exactly, through the factory, and one byte fewer does not read.
TEST(MsgCatalogue, MarshalledBodiesReadBackWhatTheyWrite)
{
    DebugCapture log;
    std::map<unsigned short, Coding> codings = Codings();
    // The sizes the protocol states for bodies whose lists and strings are all empty.
    std::map<unsigned short, size_t> stated = {
        {20003, 4},  {21001, 2},  {21108, 16}, {21110, 32}, {30212, 248}, {30301, 8},  {30557, 40}, {30605, 202},
        {30666, 36}, {30668, 10}, {31001, 28}, {31094, 2},  {32019, 12},  {40002, 12}, {41005, 10}, {42002, 18}};
    int checked = 0;
    for (const SBMSG::NAME_TABLE_ENTRY &cls : Catalogue())
    {
        if (!codings.at(cls.id).marshalled)
            continue;
        SCOPED_TRACE(cls.name);
        // The input is not written by hand: a message made from zeros writes its own body, and
        // that body then serves as the input for the factory.
        MsgPtr cleared(NewFromZeros(cls.id));
        ASSERT_TRUE(cleared);
        int ok = 0;
        Bytes body = WrittenBy(*cleared, &ok);
        ASSERT_EQ(ok, 1);
        // Has to stop the test on failure, because the shortened copy below needs at least one
        // byte to drop.
        ASSERT_FALSE(body.empty());
        // Just 16 of the 94 have a stated size. In 32019, two 4-byte numbers and two 2-byte list
        // counts make 12. The lookup with count comes first because stated[] would insert a 0 for
        // an id that is not listed.
        if (stated.count(cls.id))
        {
            EXPECT_EQ(body.size(), stated[cls.id]);
        }

        Bytes next = B({0x5A});
        WQByteQueue q = QueueOf(Concat({body, next}));
        MsgPtr msg(SBMSG::CreateMsg(cls.id, &q));
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->GetID(), cls.id);
        EXPECT_STREQ(msg->GetName(), cls.name);
        EXPECT_EQ(q.GetBytes(), next);
        // Writing, reading and writing again must agree. A field left out by both reader and
        // writer would pass this comparison, which is where the stated sizes above add a check
        // from outside.
        EXPECT_EQ(WrittenBy(*msg), body);

        Bytes shorter(body.begin(), body.end() - 1);
        WQByteQueue s = QueueOf(shorter);
        // Unlike the test of plain bodies, this one makes no claim about what a failed read leaves
        // in the queue.
        EXPECT_EQ(SBMSG::CreateMsg(cls.id, &s), nullptr);
        ++checked;
    }
    // Shows that the loop did not skip its way to success: it has to have passed through all 94
    // marshalled classes.
    EXPECT_EQ(checked, 94);
}

TEST(MsgFactory, IdsOutsideTheCatalogueGiveNothingAndReadNothing)
{
    DebugCapture log;
    Bytes body = Pattern(16, 3);
    // Mostly the edges of the id families: 20007 is one past 20006, 21114 one past 21113, and
    // 20000, 21000 and 30100 lie just before a first id. 30699 lies in the gap after 30670, and 0
    // and 65535 are the ends of the 16-bit range.
    for (unsigned int id :
         {0u, 20000u, 20007u, 21000u, 21114u, 30100u, 30132u, 30699u, 31237u, 32021u, 40022u, 41011u, 42010u, 65535u})
    {
        SCOPED_TRACE(id);
        WQByteQueue q = QueueOf(body);
        EXPECT_EQ(SBMSG::CreateMsg(static_cast<unsigned short>(id), &q), nullptr);
        EXPECT_EQ(q.GetBytes(), body);
    }
    EXPECT_NE(log.Text().find("CreateMsg: no message has the id 32021"), std::string::npos) << log.Text();
    // Exactly the catalogue's ids make a message: no id between or around the families does.
    std::map<unsigned short, Coding> codings = Codings();
    int made = 0;
    // The counter is wider than the 16-bit id on purpose: an unsigned short would wrap from 65535
    // to 0 and the loop would not end.
    for (unsigned int id = 0; id <= 0xFFFF; ++id)
    {
        bool known = codings.count(static_cast<unsigned short>(id)) != 0;
        // Known ids are not skipped, and each id from 20000 to 42999 is tried. Outside that range
        // the multiples of 97 are tried, such as 0, 97 and 43068.
        if (!known && (id % 97 != 0) && !(id >= 20000 && id < 43000))
            continue; // a sample far from the families is enough
        // 8192 zeros are enough for the largest plain body of the table, the 5760 bytes of 30516.
        // What is left over does not matter for known ids, as the size is compared just for
        // unknown ones.
        WQByteQueue q = QueueOf(known ? Zeros(8192) : body);
        MsgPtr msg(SBMSG::CreateMsg(static_cast<unsigned short>(id), &q));
        // Fails both ways: for a listed id that makes no message and for an unlisted id that makes
        // one.
        EXPECT_EQ(msg != nullptr, known) << id;
        if (!known)
        {
            EXPECT_EQ(q.GetSize(), body.size()) << id;
        }
        made += msg != nullptr;
    }
    // Zeros read as every marshalled body too: all counts and lengths are 0.
    EXPECT_EQ(made, 697);
}

TEST(MsgFactory, TakesExactlyTheBodyOfTheId)
{
    {
        // Numbers travel with the low byte first, so 1, 0, 0, 0 reads as 1.
        WQByteQueue q = QueueOf(B({1, 0, 0, 0}));
        MsgPtr msg(SBMSG::CreateMsg(20001, &q));
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->GetID(), 20001);
        // The cast down relies on the id: the class with the id 20001 is CMSG_CHECK_VERSION_NTF,
        // as the static_assert list above checks.
        EXPECT_EQ(static_cast<SBMSG::CMSG_CHECK_VERSION_NTF *>(msg.get())->version, 1);
        EXPECT_EQ(q.GetSize(), 0u);
    }
    {
        DebugCapture log;
        // Three of the four bytes the body needs: no message, all three still queued, and a log
        // line with both name and id.
        WQByteQueue q = QueueOf(B({1, 0, 0}));
        EXPECT_EQ(SBMSG::CreateMsg(20001, &q), nullptr);
        EXPECT_EQ(q.GetSize(), 3u);
        EXPECT_NE(log.Text().find("CreateMsg: the body of MSG_CHECK_VERSION_NTF (20001) does not read"),
                  std::string::npos)
            << log.Text();
    }
    {
        // A 2-byte body followed by two others: 0x34, 0x12 gives 0x1234, and both nines stay in
        // the queue.
        WQByteQueue q = QueueOf(B({0x34, 0x12, 9, 9}));
        MsgPtr msg(SBMSG::CreateMsg(21005, &q));
        ASSERT_TRUE(msg);
        EXPECT_EQ(static_cast<SBMSG::CMSG_GAME_SET_HP_NTF *>(msg.get())->hp, 0x1234);
        EXPECT_PRED_FORMAT2(SameBytes, B({9, 9}), q.GetBytes());
    }
    {
        WQByteQueue q;
        MsgPtr msg(SBMSG::CreateMsg(21004, &q));
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->GetID(), 21004);
        EXPECT_STREQ(msg->GetName(), "MSG_GAME_STOP_REGAIN_NTF");
    }
}

} // namespace
