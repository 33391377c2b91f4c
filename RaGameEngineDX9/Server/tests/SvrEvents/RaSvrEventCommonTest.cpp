// The common group and the first game-server group: server texts with their argument lists, the
// item lists, the bodies without bytes, the NPC dialog lists and the premium shop's requests
// that are a frame header alone.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

namespace
{
// Checks both directions of the message code: bodies read into messages, and messages written out
// as bytes. A case for RunReadCases holds a message id, the body, the result Read must return and
// the number of bytes it must take, with ALL for the whole body; a last part that is not null then
// looks at the message. The bodies are put together from small helpers, so the byte counts can be
// added up by hand. Sent messages are filled in and their WrittenBody is compared with the
// expected bytes. The last test checks the id ranges of the group against its bindings.
typedef RaSvrEventGroupTest RaSvrEventCommon;

// The cast is unchecked, so T has to be the class that belongs to the id of the case. A wrong
// pairing compiles and then reads the slot through the wrong layout.
template <class T> T *As(RaCSvrEventBase *p)
{
    return static_cast<T *>(p);
}

typedef RaCSvrEvent_MSG_ERR_MSG_NTF ErrMsg;
typedef RaCSvrEvent_MSG_ALERT_MSG_NTF AlertMsg;
typedef RaCSvrEvent_MSG_GAME_UPDATE_ITEM_NTF UpdateItem;
typedef RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF DialogEx;
typedef RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF QuestList;
typedef RaCSvrEvent_MSG_EPISODE_GUIDE_INFO_NTF EpisodeGuide;

// Twelve bytes without a gap: the 4-byte head, then the 8-byte value. The list cases build on that
// length; twoItems is 2 + 2 * 12 = 26 bytes.
Bytes ItemRef(int head, int64_t value)
{
    return Concat({I32(head), I64(value)});
}

// A wire string is a 2-byte length, counted in bytes, then 2-byte characters with a closing zero:
// "a" takes 2 + 4 = 6 bytes and "bc" takes 2 + 6 = 8. The case with two arguments therefore takes
// 4 + 2 + 6 + 8 + 6 = 26 bytes.
TEST_F(RaSvrEventCommon, ServerTextsWithAndWithoutArguments)
{
    // Makes that body 27 bytes long, so a Read that takes everything in the queue fails the case.
    const Bytes after = B({0x77});
    RunReadCases({
        {"no argument", 20002, Concat({I32(7), I16(0), WireString("plain")}), 1, ALL,
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(7, As<ErrMsg>(p)->msgInfo.idText);
             EXPECT_TRUE(As<ErrMsg>(p)->msgInfo.vecArg.empty());
             EXPECT_STREQ("plain", As<ErrMsg>(p)->msg.c_str());
         }},
        {"two arguments, a byte of the next frame after", 20002,
         Concat({I32(5), I16(2), WireString("a"), WireString("bc"), WireString("m"), after}), 1, 26,
         [](RaCSvrEventBase *p) {
             auto *msg = As<ErrMsg>(p);
             // ASSERT returns from this lambda alone, which is enough to keep the lines below from
             // indexing a list that is too short.
             ASSERT_EQ(2u, msg->msgInfo.vecArg.size());
             EXPECT_STREQ("a", msg->msgInfo.vecArg[0].c_str());
             EXPECT_STREQ("bc", msg->msgInfo.vecArg[1].c_str());
             EXPECT_STREQ("m", msg->msg.c_str());
         }},
        {"cut inside the second argument", 20002, Concat({I32(5), I16(2), WireString("a"), B({6, 0, 'b', 0})}), 0, 14,
         [](RaCSvrEventBase *p) {
             // The read stops after 4 + 2 + 6 + 2 = 14 bytes: the second length says 6 and 2 bytes
             // remain. The element was already in the list by then, so the size is 2 and not 1.
             EXPECT_EQ(2u, As<ErrMsg>(p)->msgInfo.vecArg.size()) << "the failing element stays until Free";
             EXPECT_TRUE(As<ErrMsg>(p)->msg.empty());
         }},
        {"alert, both lists empty", 20004, Concat({I32(0), I16(0), I32(0), I16(0), WireString("T"), WireString("X")}),
         1, ALL,
         [](RaCSvrEventBase *p) {
             // On the wire both argument lists come before both texts, so a title argument and the
             // title itself do not lie side by side.
             auto *msg = As<AlertMsg>(p);
             EXPECT_TRUE(msg->msgInfoTitle.vecArg.empty());
             EXPECT_TRUE(msg->msgInfoText.vecArg.empty());
             EXPECT_STREQ("T", msg->title.c_str());
             EXPECT_STREQ("X", msg->text.c_str());
         }},
        {"alert, one title and two text arguments", 20004,
         Concat({I32(3), I16(1), WireString("t"), I32(4), I16(2), WireString("x"), WireString("y"), WireString(""),
                 WireString("")}),
         1, ALL,
         [](RaCSvrEventBase *p) {
             auto *msg = As<AlertMsg>(p);
             EXPECT_EQ(3, msg->msgInfoTitle.idText);
             ASSERT_EQ(1u, msg->msgInfoTitle.vecArg.size());
             EXPECT_STREQ("t", msg->msgInfoTitle.vecArg[0].c_str());
             EXPECT_EQ(4, msg->msgInfoText.idText);
             ASSERT_EQ(2u, msg->msgInfoText.vecArg.size());
             EXPECT_STREQ("y", msg->msgInfoText.vecArg[1].c_str());
         }},
    });
}

// A list of plain records is checked as a whole: 3 references need 36 bytes, 27 follow the count,
// and Read stops after the 2 count bytes. A body of fixed size is all or nothing, so 47 of 48
// bytes take 0. A body without bytes succeeds even on an empty queue.
TEST_F(RaSvrEventCommon, ItemListsAndBodiesWithoutBytes)
{
    const Bytes twoItems = Concat({I16(2), ItemRef(0x02000101, 5), ItemRef(0x03000202, -1)});
    RunReadCases({
        {"two item references", 21001, twoItems, 1, ALL,
         [](RaCSvrEventBase *p) {
             auto *msg = As<UpdateItem>(p);
             ASSERT_EQ(2u, msg->items.size());
             EXPECT_EQ(0x02000101, msg->items[0].head);
             // The braces make a temporary copy, because EXPECT_EQ binds its arguments by
             // reference and the value lies 4 bytes into a 12-byte record, where an 8-byte
             // reference may be misaligned.
             EXPECT_EQ(5, int64_t{msg->items[0].value});
             EXPECT_EQ(0x03000202, msg->items[1].head);
             EXPECT_EQ(-1, int64_t{msg->items[1].value});
         }},
        // The runtime holds the count to the frame before it makes an element, so a cut list
        // keeps nothing; what a full list read is released by Free (leak check).
        {"count beyond the frame", 21001, Concat({I16(3), ItemRef(1, 1), ItemRef(2, 2), B({1, 2, 3})}), 0, 2,
         [](RaCSvrEventBase *p) { EXPECT_TRUE(As<UpdateItem>(p)->items.empty()); }},
        {"removal, empty list", 21002, I16(0), 1, 2, nullptr},
        {"stop regain, empty", 21004, {}, 1, 0, nullptr},
        {"enter SCS, empty", 21010, {}, 1, 0, nullptr},
        {"enter ATS, empty", 21012, {}, 1, 0, nullptr},
        {"guide answer, empty", 21028, {}, 1, 0, nullptr},
        {"guide answer, the next frame's bytes stay", 21028, B({1, 2}), 1, 0, nullptr},
        {"state one byte short", 21007, Fill(47, 0x11), 0, 0, nullptr},
        {"state whole", 21007, Fill(48, 0x11), 1, 48, nullptr},
        {"escape request, one byte", 21014, B({2}), 1, 1, nullptr},
        {"escape request from nothing", 21014, {}, 0, 0, nullptr},
        {"episode guide", 21029, Concat({B({4}), I16(1), B({1, 0, 2, 0, 3, 0})}), 1, ALL,
         [](RaCSvrEventBase *p) {
             auto *msg = As<EpisodeGuide>(p);
             EXPECT_EQ(4, msg->grade);
             ASSERT_EQ(1u, msg->vecInfo.size());
             // The three fields are 2 bytes each with the low byte first, so 1, 0, 2, 0, 3, 0
             // reads as 1, 2 and 3.
             EXPECT_EQ(1, msg->vecInfo[0].status);
             EXPECT_EQ(2, msg->vecInfo[0].lobby);
             EXPECT_EQ(3, msg->vecInfo[0].episode);
         }},
    });
}

// These elements hold a string and have no fixed size, so the count cannot be checked against the
// frame in one step as for item references. The cut case takes 20 for the head, 2 for the count,
// 10 for "yes" and 2 for the next length, 34 in all, and keeps the element it failed in.
TEST_F(RaSvrEventCommon, DialogListsCodeTheirElementsThemselves)
{
    const Bytes head = Concat({I32(11), I32(12), I32(13), WireString("hi")});
    const Bytes tail = Concat({I32(30), I32(2), I32(1), I32(0)});
    RunReadCases({
        {"two selections", 21033, Concat({head, I16(2), WireString("yes"), WireString("no"), tail}), 1, ALL,
         [](RaCSvrEventBase *p) {
             auto *msg = As<DialogEx>(p);
             EXPECT_STREQ("hi", msg->sDialogText.c_str());
             ASSERT_EQ(2u, msg->vecSelectionText.size());
             EXPECT_STREQ("no", msg->vecSelectionText[1].sSelectionText.c_str());
             EXPECT_EQ(30, msg->nTimeOut);
             EXPECT_EQ(0, msg->bEnableBgFrameClick);
         }},
        {"cut in the second selection", 21033, Concat({head, I16(2), WireString("yes"), B({8, 0, 'n'})}), 0, 34,
         [](RaCSvrEventBase *p) { EXPECT_EQ(2u, As<DialogEx>(p)->vecSelectionText.size()); }},
        {"quest list", 21034, Concat({head, I16(1), I32(77), WireString("q"), I32(1), I32(1)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             auto *msg = As<QuestList>(p);
             ASSERT_EQ(1u, msg->vecQuestSelection.size());
             EXPECT_EQ(77, msg->vecQuestSelection[0].idQuest);
             EXPECT_STREQ("q", msg->vecQuestSelection[0].sSelectionText.c_str());
         }},
    });
}

TEST_F(RaSvrEventCommon, ThePremiumShopRequestsAreAHeaderAlone)
{
    RaCSvrEvent_MSG_GAME_GLINT_SHOP_BEGIN_REQ begin;
    RaCSvrEvent_MSG_GAME_GLINT_SHOP_END_REQ end;
    EXPECT_TRUE(WrittenBody(begin).empty());
    EXPECT_TRUE(WrittenBody(end).empty());
    // The one request here with a body: both fields go out as single bytes, cate before grade.
    RaCSvrEvent_MSG_GUIDE_INFO_REQ guide;
    guide.cate = 1;
    guide.grade = 2;
    EXPECT_EQ(B({1, 2}), WrittenBody(guide));
}

TEST_F(RaSvrEventCommon, ReceivedRowsOfTheGroup)
{
    ExpectGroupBindings({{20001, 20006}, {21001, 21049}},
                        {20001, 20006, 21008, 21009, 21017, 21018, 21032, 21038, 21039, 21040, 21047, 21048, 21049},
                        {21008});
}
} // namespace
