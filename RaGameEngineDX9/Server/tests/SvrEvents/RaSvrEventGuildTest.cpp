// The guild group: the guild and member records with their defaults, the member list kept as a
// linked list, the chat's string, and the ids of the group without a class.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

namespace
{
typedef RaSvrEventGroupTest RaSvrEventGuild;
typedef RaCSvrEvent_MSG_COMM_GUILD_JOIN_NTF JoinNtf;
typedef RaCSvrEvent_MSG_COMM_GUILD_INFO_ANS InfoAns;
typedef RaCSvrEvent_MSG_COMM_GUILD_ADD_MEMBER_NTF AddMember;

JoinNtf *Join(RaCSvrEventBase *p)
{
    return static_cast<JoinNtf *>(p);
}

// The record is 24 + 4 + 88 = 116 bytes, with idChar at offset 24.
Bytes Member(int idChar)
{
    return Concat({Fill(24, 0x31), I32(idChar), Fill(88, 0x32)});
}

// The guild record is 84 bytes and begins with its eight-byte id.
const Bytes GUILD = Concat({I64(5), Fill(76, 0x21)});

TEST_F(RaSvrEventGuild, TheJoinNoticeAndItsMemberList)
{
    const Bytes empty = Concat({GUILD, Member(1), I16(0)});
    // The fixed parts, 84 and 116 bytes, are each read whole or not at all, so a member record
    // with 100 bytes fails at 84 and keeps its defaults. For the list, two members need 232 bytes;
    // with 116 + 50 = 166 behind the count, Read stops at 202.
    RunReadCases({
        {"empty member list", 30605, empty, 1, 84 + 116 + 2,
         [&empty](RaCSvrEventBase *p) {
             EXPECT_EQ(5, int64_t{Join(p)->guildInfo.idGuild});
             EXPECT_EQ(1, Join(p)->memberInfo.idChar);
             EXPECT_TRUE(Join(p)->lstGuildMember.empty());
             EXPECT_EQ(empty, WrittenBody(*p));
         }},
        {"two members in list order", 30605, Concat({GUILD, Member(1), I16(2), Member(2), Member(3)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             // The size is asserted first because front and back on an empty list are undefined.
             ASSERT_EQ(2u, Join(p)->lstGuildMember.size());
             EXPECT_EQ(2, Join(p)->lstGuildMember.front().idChar);
             EXPECT_EQ(3, Join(p)->lstGuildMember.back().idChar);
         }},
        // The count is held to the frame before a member is made: no member is kept.
        {"cut inside the second member", 30605, Concat({GUILD, Member(1), I16(2), Member(2), Fill(50, 0x33)}), 0,
         84 + 116 + 2, [](RaCSvrEventBase *p) { EXPECT_TRUE(Join(p)->lstGuildMember.empty()); }},
        {"cut inside the member record", 30605, Concat({GUILD, Fill(100, 0x31)}), 0, 84,
         [](RaCSvrEventBase *p) { ExpectGuildMemberDefaults(Join(p)->memberInfo); }},
        {"guild information", 30629, Concat({I32(9), GUILD, I16(1), Member(4)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             // The body is 4 + 84 + 2 + 116 = 206 bytes: unlike the join notice it starts with
             // idChar and has no member record before the list.
             auto *m = static_cast<InfoAns *>(p);
             EXPECT_EQ(9, m->idChar);
             ASSERT_EQ(1u, m->lstGuildMember.size());
             EXPECT_EQ(4, m->lstGuildMember.front().idChar);
         }},
        {"chat", 30626, Concat({I32(3), Fill(26, 0), WireString("hello")}), 1, ALL,
         [](RaCSvrEventBase *p) {
             // The string starts at offset 30, behind the sender and 26 further bytes, and brings
             // its own length.
             auto *m = static_cast<RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF *>(p);
             EXPECT_EQ(3, m->idSender);
             EXPECT_STREQ("hello", m->msg.c_str());
         }},
        {"memo", 30627, Fill(202, 0x41), 1, 202, nullptr},
    });
}

TEST_F(RaSvrEventGuild, RecordsStartWithTheirDefaultsOnAUsedSlot)
{
    // The 200 bytes of 0xA5 cover both records, 84 + 116, and a list with one member follows, so
    // the three checks below each have old data to find.
    RaCSvrEventBase *p = AllocateFromUsedSlot(30605, Concat({Fill(200, 0xA5), I16(1), Member(7)}));
    ASSERT_NE(nullptr, p);
    ExpectGuildInfoDefaults(Join(p)->guildInfo);
    ExpectGuildMemberDefaults(Join(p)->memberInfo);
    EXPECT_TRUE(Join(p)->lstGuildMember.empty());
    p->Free();

    p = AllocateFromUsedSlot(30629, Concat({I32(1), Fill(84, 0xA5), I16(0)}));
    ASSERT_NE(nullptr, p);
    ExpectGuildInfoDefaults(static_cast<InfoAns *>(p)->guildInfo);
    p->Free();

    // This message is the member record alone, 116 bytes.
    p = AllocateFromUsedSlot(30606, Fill(116, 0xA5));
    ASSERT_NE(nullptr, p);
    auto *add = static_cast<AddMember *>(p);
    ExpectGuildMemberDefaults(add->memberInfo);
    // One byte short: Read must refuse before it copies anything, so all 115 bytes stay in the
    // stream and the defaults survive instead of turning into 0x5A.
    const Bytes shortBody = Fill(115, 0x5A);
    WQByteQueue stream(shortBody.data(), shortBody.size());
    EXPECT_EQ(0, p->Read(&stream));
    EXPECT_EQ(115u, stream.GetSize());
    ExpectGuildMemberDefaults(add->memberInfo);
    p->Free();
}

TEST_F(RaSvrEventGuild, TheChatWritesItsString)
{
    // The test sets only the sender and the text; the 26 bytes between them must come out as zero
    // without its help.
    RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF chat;
    chat.idSender = 3;
    chat.msg = "hi";
    EXPECT_EQ(Concat({I32(3), Fill(26, 0), WireString("hi")}), WrittenBody(chat));
}

TEST_F(RaSvrEventGuild, ReceivedRowsOfTheGroup)
{
    // The eleven ids named apart lie within the range and must have neither a class nor a row; the
    // rest follow the direction in the class list.
    ExpectGroupBindings({{30601, 30670}}, {30624, 30634, 30635, 30636, 30637, 30639, 30640, 30642, 30644, 30650, 30670},
                        {});
}
} // namespace
