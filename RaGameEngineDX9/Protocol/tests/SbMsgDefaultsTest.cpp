// What the constructors of the bodies and records set, and what they leave: each object is built
// over memory full of a marker byte, so a value the constructor does not set keeps the marker.
#include "SbMsgTestUtil.h"

#include <gtest/gtest.h>

#include <new>

namespace
{

const uint8_t kMarker = 0xCD;

// An object of T built with its constructor only, in storage that held the marker.
template <class T> class Built
{
  public:
    Built()
    {
        std::memset(m_storage, kMarker, sizeof(m_storage));
        m_p = new (m_storage) T;
    }
    ~Built()
    {
        m_p->~T();
    }
    T *operator->() const
    {
        return m_p;
    }
    T &operator*() const
    {
        return *m_p;
    }
    // The byte at an offset of the body part of the object.
    template <class Body> uint8_t BodyByte(size_t offset) const
    {
        return reinterpret_cast<const uint8_t *>(static_cast<const Body *>(m_p))[offset];
    }

  private:
    alignas(T) unsigned char m_storage[sizeof(T)];
    T *m_p;
};

// Whether every byte of a field still holds the marker, read as bytes (the field itself was never
// given a value).
template <class T> bool Untouched(const T &field)
{
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&field);
    for (size_t i = 0; i < sizeof(T); ++i)
        if (p[i] != kMarker)
            return false;
    return true;
}

template <class T> bool AllZero(const T &value)
{
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&value);
    for (size_t i = 0; i < sizeof(T); ++i)
        if (p[i] != 0)
            return false;
    return true;
}

void ExpectFriendDefaults(const SBMSG::FRIEND_INFO &info)
{
    EXPECT_EQ(info.idChar, -1);
    EXPECT_EQ(info.phone, -1);
    EXPECT_TRUE(AllZero(info.name));
    EXPECT_EQ(info.bConnect, 0);
}

void ExpectGuildMemberDefaults(const SBMSG::GUILD_MEMBER_INFO &info)
{
    EXPECT_EQ(static_cast<int64_t>(info.idGuild), 0);
    EXPECT_EQ(info.reserved8, -1);
    EXPECT_EQ(info.rights, 99);
    EXPECT_EQ(info.reserved16, 0);
    EXPECT_EQ(info.reserved20, 0);
    EXPECT_EQ(info.idChar, -1);
    EXPECT_EQ(info.phone, -1);
    EXPECT_EQ(info.name[0], 0);
    EXPECT_EQ(info.bConnect, 0);
    for (int32_t v : info.reserved104)
        EXPECT_EQ(v, 0);
}

TEST(MsgDefaults, LoginListsStartWithEmptyRecords)
{
    Built<SBMSG::CMSG_LOGIN_WORLD_LIST_NTF> worlds;
    for (const SBMSG::LOGIN_WORLD_INFO &w : worlds->infoWorld)
    {
        EXPECT_EQ(w.name[0], 0);
        EXPECT_EQ(w.value1, 0);
        EXPECT_EQ(w.value2, 0);
    }
    // The rest of each name and the list's own fields are cleared with the body.
    EXPECT_EQ(worlds.BodyByte<SBMSG::MSG_LOGIN_WORLD_LIST_NTF>(8 + 2), 0);
    EXPECT_EQ(worlds.BodyByte<SBMSG::MSG_LOGIN_WORLD_LIST_NTF>(0), 0);

    Built<SBMSG::CMSG_LOGIN_SCHOOL_LIST_NTF> schools;
    for (const SBMSG::LOGIN_SCHOOL_INFO &s : schools->infoSchool)
    {
        EXPECT_EQ(s.idSchool, 0);
        EXPECT_EQ(s.name[0], 0);
    }

    // The character shown at log-in starts with its nine reinforce slots cleared.
    Built<SBMSG::CMSG_LOGIN_AUTHENTICATION_ANS> auth;
    EXPECT_TRUE(AllZero(auth->infoChar.reinforceslot));
    EXPECT_EQ(auth.BodyByte<SBMSG::MSG_LOGIN_AUTHENTICATION_ANS>(0), 0);
    Built<SBMSG::CMSG_LOGIN_CREATE_CHAR_ANS> created;
    EXPECT_TRUE(AllZero(created->infoChar.reinforceslot));
}

// A message built over memory full of the marker writes none of it: fixed bodies are cleared,
// padding included, before their defaults; fields of bodies and records that travel field by
// field start at zero where they have no default.
struct BuiltWriter
{
    unsigned short id;
    const char *name;
    Bytes (*write)();
};
template <class T> Bytes WrittenByBuilt()
{
    return WrittenBy(*Built<T>());
}
#define SB_BUILT_WRITER(id, name) {id, #name, &WrittenByBuilt<SBMSG::C##name>},
const BuiltWriter s_BuiltWriters[] = {SBMSG_CATALOGUE(SB_BUILT_WRITER)};
#undef SB_BUILT_WRITER

TEST(MsgDefaults, NoByteOfFormerMemoryReachesTheWire)
{
    for (const BuiltWriter &w : s_BuiltWriters)
    {
        const Bytes body = w.write();
        for (size_t i = 0; i < body.size(); ++i)
            EXPECT_NE(body[i], kMarker) << w.name << " byte " << i;
    }
    // The padding byte between the 1-byte grade and the 2-byte level is 0.
    const Bytes state = WrittenBy(*Built<SBMSG::CMSG_GAME_SET_STATE_NTF>());
    ASSERT_GT(state.size(), 2u);
    EXPECT_EQ(state[1], 0);
}

TEST(MsgDefaults, CommunityJoinAnswerStartsWithItsRecordDefaults)
{
    Built<SBMSG::CMSG_TRANS_JOIN_CMS_ANS> ans;
    EXPECT_TRUE(ans->lstFriendInfo.empty());
    EXPECT_TRUE(ans->lstMemoInfo.empty());
    EXPECT_TRUE(ans->lstCallInfo.empty());
    EXPECT_TRUE(ans->lstRcvDenyInfo.empty());
    EXPECT_EQ(ans->optPhone.limitMemo, 20);
    EXPECT_EQ(ans->optPhone.limitFriend, 20);
    EXPECT_EQ(ans->optPhone.reserved8, 20);
    EXPECT_TRUE(AllZero(ans->optPhone.reserved12));
    ExpectGuildMemberDefaults(ans->guildMemberInfo);
    // isReg, the brief record and the server time have no defaults: they start at zero.
    EXPECT_TRUE(AllZero(ans->isReg));
    EXPECT_TRUE(AllZero(ans->briefInfo));
    EXPECT_TRUE(AllZero(ans->svrtime));

    Built<SBMSG::CMSG_TRANS_GET_ATS_ADDR_ANS> addr;
    EXPECT_TRUE(addr->addr.empty());
    EXPECT_TRUE(addr->port.empty());
}

TEST(MsgDefaults, CommunityBodiesSetTheirRecords)
{
    Built<SBMSG::CMSG_COMM_FRIEND_LIST_NTF> list;
    for (const SBMSG::FRIEND_INFO &f : list->friends)
        ExpectFriendDefaults(f);
    EXPECT_EQ(list.BodyByte<SBMSG::MSG_COMM_FRIEND_LIST_NTF>(0), 0); // errCode

    Built<SBMSG::CMSG_COMM_GET_CHAR_COMM_INFO_ANS> info;
    EXPECT_EQ(info->optPhone.limitMemo, 20);
    EXPECT_EQ(info->optPhone.limitFriend, 20);
    EXPECT_EQ(info->optPhone.reserved8, 20);
    EXPECT_TRUE(AllZero(info->optPhone.reserved12));
    EXPECT_TRUE(info->lstFriendInfo.empty());
    EXPECT_TRUE(info->lstMemoInfo.empty());
    EXPECT_TRUE(info->lstCallInfo.empty());
    EXPECT_TRUE(info->lstRcvDenyInfo.empty());
    EXPECT_TRUE(AllZero(info->result));

    Built<SBMSG::CMSG_COMM_ADD_CALL_INFO_NTF> call;
    EXPECT_EQ(call->phoneInfo.typeCall, -1);
    EXPECT_EQ(call->phoneInfo.idChar, -1);
    EXPECT_EQ(call->phoneInfo.phone, -1);
    EXPECT_TRUE(AllZero(call->phoneInfo.name));
    EXPECT_TRUE(AllZero(call->phoneInfo.idCallInfo));
    EXPECT_TRUE(AllZero(call->phone));

    Built<SBMSG::CMSG_COMM_ADD_FRIEND_INFO_NTF> add;
    ExpectFriendDefaults(add->myInfo);
    ExpectFriendDefaults(add->friendInfo);
}

TEST(MsgDefaults, MemberFieldsStartEmpty)
{
    Built<SBMSG::CMSG_ERR_MSG_NTF> err;
    EXPECT_TRUE(err->msgInfo.vecArg.empty());
    EXPECT_TRUE(err->msg.empty());
    Built<SBMSG::CMSG_ALERT_MSG_NTF> alert;
    EXPECT_TRUE(alert->msgInfoTitle.vecArg.empty());
    EXPECT_TRUE(alert->msgInfoText.vecArg.empty());
    EXPECT_TRUE(alert->title.empty());
    EXPECT_TRUE(alert->text.empty());
    Built<SBMSG::CMSG_GAME_UPDATE_ITEM_NTF> items;
    EXPECT_TRUE(items->items.empty());
    Built<SBMSG::CMSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF> dialog;
    EXPECT_TRUE(dialog->sDialogText.empty());
    EXPECT_TRUE(dialog->vecSelectionText.empty());
    EXPECT_TRUE(AllZero(dialog->idNpc));
    Built<SBMSG::CMSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF> quests;
    EXPECT_TRUE(quests->vecQuestSelection.empty());
    Built<SBMSG::CMSG_GAME_BDATA_TO_AOI_NTF> blob;
    EXPECT_EQ(blob->data.GetSize(), 0u);
    EXPECT_EQ(blob->data.GetData(), nullptr);
}

TEST(MsgDefaults, ItemReferencesAndAddresses)
{
    // The 32-byte reference clears its slots and leaves the 12 bytes of the item itself.
    Built<SBMSG::ITEM_REF_EX> ex;
    EXPECT_TRUE(AllZero(ex->reinforceslot));
    EXPECT_TRUE(Untouched(ex->head));

    Built<WQAddress> address;
    EXPECT_EQ(address->ip, 0xFFFFFFFFu);
    EXPECT_EQ(address->port, 0); // no port yet, rather than what the memory held
}

} // namespace
