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
    // Only the first unit of each name is cleared, and the list's own fields are not set.
    EXPECT_EQ(worlds.BodyByte<SBMSG::MSG_LOGIN_WORLD_LIST_NTF>(8 + 2), kMarker);
    EXPECT_EQ(worlds.BodyByte<SBMSG::MSG_LOGIN_WORLD_LIST_NTF>(0), kMarker);

    Built<SBMSG::CMSG_LOGIN_SCHOOL_LIST_NTF> schools;
    for (const SBMSG::LOGIN_SCHOOL_INFO &s : schools->infoSchool)
    {
        EXPECT_EQ(s.idSchool, 0);
        EXPECT_EQ(s.name[0], 0);
    }

    // The character shown at log-in starts with its nine reinforce slots cleared.
    Built<SBMSG::CMSG_LOGIN_AUTHENTICATION_ANS> auth;
    EXPECT_TRUE(AllZero(auth->infoChar.reinforceslot));
    EXPECT_EQ(auth.BodyByte<SBMSG::MSG_LOGIN_AUTHENTICATION_ANS>(0), kMarker);
    Built<SBMSG::CMSG_LOGIN_CREATE_CHAR_ANS> created;
    EXPECT_TRUE(AllZero(created->infoChar.reinforceslot));
}

TEST(MsgDefaults, PlainBodiesWithoutDefaultsAreNotCleared)
{
    Built<SBMSG::CMSG_GAME_SET_STATE_NTF> state;
    Built<SBMSG::CMSG_LOGIN_AUTHENTICATION_REQ> login;
    Built<SBMSG::CMSG_TRANS_JOIN_ATS_REQ> join;
    for (size_t i = 0; i < sizeof(SBMSG::MSG_GAME_SET_STATE_NTF); ++i)
        EXPECT_EQ(state.BodyByte<SBMSG::MSG_GAME_SET_STATE_NTF>(i), kMarker);
    for (size_t i = 0; i < sizeof(SBMSG::MSG_LOGIN_AUTHENTICATION_REQ); ++i)
        EXPECT_EQ(login.BodyByte<SBMSG::MSG_LOGIN_AUTHENTICATION_REQ>(i), kMarker);
    for (size_t i = 0; i < sizeof(SBMSG::MSG_TRANS_JOIN_ATS_REQ); ++i)
        EXPECT_EQ(join.BodyByte<SBMSG::MSG_TRANS_JOIN_ATS_REQ>(i), kMarker);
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
    // isReg, the brief record and the server time are left as they were.
    EXPECT_TRUE(Untouched(ans->isReg));
    EXPECT_TRUE(Untouched(ans->briefInfo));
    EXPECT_TRUE(Untouched(ans->svrtime));

    Built<SBMSG::CMSG_TRANS_GET_ATS_ADDR_ANS> addr;
    EXPECT_TRUE(addr->addr.empty());
    EXPECT_TRUE(addr->port.empty());
}

TEST(MsgDefaults, CommunityBodiesSetTheirRecords)
{
    Built<SBMSG::CMSG_COMM_FRIEND_LIST_NTF> list;
    for (const SBMSG::FRIEND_INFO &f : list->friends)
        ExpectFriendDefaults(f);
    EXPECT_EQ(list.BodyByte<SBMSG::MSG_COMM_FRIEND_LIST_NTF>(0), kMarker); // errCode

    Built<SBMSG::CMSG_COMM_GET_CHAR_COMM_INFO_ANS> info;
    EXPECT_EQ(info->optPhone.limitMemo, 20);
    EXPECT_EQ(info->optPhone.limitFriend, 20);
    EXPECT_EQ(info->optPhone.reserved8, 20);
    EXPECT_TRUE(AllZero(info->optPhone.reserved12));
    EXPECT_TRUE(info->lstFriendInfo.empty());
    EXPECT_TRUE(info->lstMemoInfo.empty());
    EXPECT_TRUE(info->lstCallInfo.empty());
    EXPECT_TRUE(info->lstRcvDenyInfo.empty());
    EXPECT_TRUE(Untouched(info->result));

    Built<SBMSG::CMSG_COMM_ADD_CALL_INFO_NTF> call;
    EXPECT_EQ(call->phoneInfo.typeCall, -1);
    EXPECT_EQ(call->phoneInfo.idChar, -1);
    EXPECT_EQ(call->phoneInfo.phone, -1);
    EXPECT_TRUE(AllZero(call->phoneInfo.name));
    EXPECT_TRUE(Untouched(call->phoneInfo.idCallInfo));
    EXPECT_TRUE(Untouched(call->phone));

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
    EXPECT_TRUE(Untouched(dialog->idNpc));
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
}

} // namespace
