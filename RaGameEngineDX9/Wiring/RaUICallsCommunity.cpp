// The community stores' entries of the UI core's call table: the phone book and the club data, each
// reached through its instance (nothing, or the answer of an empty store, while none lives). The
// records are the received message's, the lists its lists of them.
#include "RaCClubData.h"
#include "RaCPhoneBook.h"
#include "RaUICallFills.h"

#include "SbMsgRecords.h"
#include "WQMsgList.h"

#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace
{
template <class T> using ReceivedList = WQMsgList<T, std::list<T>>;

// The store made with the window it redraws (null: none); deleted through what the entry answered.
template <class Store, void (Store::*SetWindow)(RaCFrameCommon *)> void *CreateStore(RaCFrameCommon *window)
{
    auto *store = new Store;
    (store->*SetWindow)(window);
    return store;
}

template <class Store> void DeleteStore(void *store)
{
    delete static_cast<Store *>(store);
}

// An operation on the living store; nothing while none lives.
template <class Store, auto Operation, class... Args> void OnStore(Args... args)
{
    if (Store *store = Store::GetSingletonPtr())
        (store->*Operation)(args...);
}

// A question to the living store; the answer of an empty one while none lives.
template <class Store, auto Operation, auto Otherwise, class... Args> auto AskStore(Args... args)
{
    Store *store = Store::GetSingletonPtr();
    return store ? (store->*Operation)(args...) : decltype((store->*Operation)(args...))(Otherwise);
}

// A received record handed on as its type; nothing for a null one.
template <class Store, class Record, void (Store::*Operation)(const Record &)> void OnRecord(const void *record)
{
    Store *store = Store::GetSingletonPtr();
    if (store && record)
        (store->*Operation)(*static_cast<const Record *>(record));
}

// A received list handed on; nothing for a null one.
template <class Record, void (RaCPhoneBook::*Operation)(const std::list<Record> &)> void OnList(const void *list)
{
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    if (book && list)
        (book->*Operation)(*static_cast<const ReceivedList<Record> *>(list));
}

// The club's records are the wire records' bytes.
static_assert(sizeof(RaSGuildInfo) == sizeof(SBMSG::GUILD_INFO));
static_assert(sizeof(RaSGuildMember) == sizeof(SBMSG::GUILD_MEMBER_INFO));

RaSGuildMember MemberOf(const SBMSG::GUILD_MEMBER_INFO &received)
{
    RaSGuildMember member;
    std::memcpy(&member, &received, sizeof(member));
    return member;
}

void FillPhoneBookCalls(RaUICALLS &calls)
{
    using Book = RaCPhoneBook;
    calls.pfnRaCPhoneBookCreate = &CreateStore<Book, &Book::SetPhoneWindow>;
    calls.pfnRaCPhoneBookDelete = &DeleteStore<Book>;
    // The community join.
    calls.pfnRaCPhoneBookLoadSpecialPhones = &AskStore<Book, &Book::LoadSpecialPhones, 0>;
    calls.pfnRaCPhoneBookSetCallList = &OnList<SBMSG::CALL_INFO, &Book::SetCallList>;
    calls.pfnRaCPhoneBookSetMemoList = &OnList<SBMSG::MEMO_INFO, &Book::SetMemoLists>;
    calls.pfnRaCPhoneBookSetFriendList = &OnList<SBMSG::FRIEND_INFO, &Book::SetFriendList>;
    calls.pfnRaCPhoneBookSetDenyList = &OnList<SBMSG::CALL_INFO, &Book::SetDenyList>;
    calls.pfnRaCPhoneBookSetOwnPhoneNumber = &OnStore<Book, &Book::SetMyPhoneNumber, int>;
    calls.pfnRaCPhoneBookSetLimits = &OnStore<Book, &Book::SetListLimits, int, int>;
    calls.pfnRaCPhoneBookSetFriendLimit = &OnStore<Book, &Book::SetFriendLimit, int>;
    // The friends process.
    calls.pfnRaCPhoneBookAddFriend = &OnRecord<Book, SBMSG::FRIEND_INFO, &Book::AddFriend>;
    calls.pfnRaCPhoneBookSetFriendOnline = &OnStore<Book, &Book::SetFriendOnline, int, int>;
    calls.pfnRaCPhoneBookRemoveFriend = &OnStore<Book, &Book::RemoveFriend, int>;
    calls.pfnRaCPhoneBookRemoveAllFriends = &OnStore<Book, &Book::ClearFriends>;
    calls.pfnRaCPhoneBookIsFriend = &AskStore<Book, &Book::IsFriend, 0, int>;
    calls.pfnRaCPhoneBookFindFriendIndex = &AskStore<Book, &Book::FindFriendIndex, -1, int>;
    calls.pfnRaCPhoneBookAddDeny = &OnRecord<Book, SBMSG::CALL_INFO, &Book::AddDenyRecord>;
    calls.pfnRaCPhoneBookRemoveDeny = &OnStore<Book, &Book::RemoveDenyRecord, int>;
    calls.pfnRaCPhoneBookRemoveAllDeny = &OnStore<Book, &Book::ClearDenyRecords>;
    calls.pfnRaCPhoneBookAddCallRecord = &OnRecord<Book, SBMSG::CALL_INFO, &Book::AddCallRecord>;
    calls.pfnRaCPhoneBookRemoveCallRecord = &OnStore<Book, &Book::RemoveCallRecord, int, int>;
    calls.pfnRaCPhoneBookRemoveAllCallRecords = &OnStore<Book, &Book::ClearCallRecords>;
    calls.pfnRaCPhoneBookAddSavedMemo = &OnRecord<Book, SBMSG::MEMO_INFO, &Book::AddSavedMemo>;
    calls.pfnRaCPhoneBookRemoveMemo = &OnStore<Book, &Book::RemoveSavedMemo, int, int>;
    calls.pfnRaCPhoneBookRemoveAllMemos = &OnStore<Book, &Book::ClearSavedMemos>;
    calls.pfnRaCPhoneBookCanSaveMemo = &AskStore<Book, &Book::CanSaveMemo, 0>;
    calls.pfnRaCPhoneBookFindSpecialPhone = [](int number, int *size) -> const void * {
        RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
        const RaSSpecialPhone *phone = book ? book->FindSpecialPhone(number) : nullptr;
        if (size)
            *size = phone ? static_cast<int>(sizeof(RaSSpecialPhone)) : 0;
        return phone;
    };
    calls.pfnRaCPhoneBookSetIncomingPhone = &OnStore<Book, &Book::SetCurrentCaller, int>;
    calls.pfnRaCPhoneBookGetIncomingPhone = &AskStore<Book, &Book::GetCurrentCaller, int(Book::NO_PHONE)>;
    calls.pfnRaCPhoneBookSetPhoneFrameState = &OnStore<Book, &Book::SetPhoneState, int>;
    // The field entry's memos that arrived while the player was away.
    calls.pfnRaCPhoneBookGetNewMemoCount = &AskStore<Book, &Book::GetPendingMemoCount, 0>;
    calls.pfnRaCPhoneBookGetNewMemo = [](int index) -> const void * {
        RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
        return book ? book->GetPendingMemo(index) : nullptr;
    };
    calls.pfnRaCPhoneBookClearNewMemos = &OnStore<Book, &Book::ClearPendingMemos>;
    // The friend at a row of the lobby's friend list.
    calls.pfnRaCPhoneBookGetFriend = [](int index) -> const void * {
        const RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
        return book ? book->GetFriend(index) : nullptr;
    };
}

void FillClubDataCalls(RaUICALLS &calls)
{
    using Club = RaCClubData;
    calls.pfnRaCClubDataCreate = &CreateStore<Club, &Club::SetClubFrame>;
    calls.pfnRaCClubDataDelete = &DeleteStore<Club>;
    calls.pfnRaCClubDataSetOwnCharId = [](int id) {
        if (RaCClubData *club = RaCClubData::GetSingletonPtr())
            club->myCharId = id;
    };
    calls.pfnRaCClubDataSetOwnGrade = [](int rank) {
        if (RaCClubData *club = RaCClubData::GetSingletonPtr())
            club->myRank = rank;
    };
    calls.pfnRaCClubDataSetGuildInfo = [](const void *received) {
        RaCClubData *club = RaCClubData::GetSingletonPtr();
        if (!club || !received)
            return;
        RaSGuildInfo info;
        std::memcpy(&info, received, sizeof(info));
        club->SetGuildInfo(info);
    };
    calls.pfnRaCClubDataSetMemberList = [](const void *received) {
        RaCClubData *club = RaCClubData::GetSingletonPtr();
        if (!club || !received)
            return;
        std::vector<RaSGuildMember> members;
        for (const SBMSG::GUILD_MEMBER_INFO &member :
             *static_cast<const ReceivedList<SBMSG::GUILD_MEMBER_INFO> *>(received))
            members.push_back(MemberOf(member));
        club->SetMembers(members);
    };
    calls.pfnRaCClubDataSetCloseReserved = &OnStore<Club, &Club::SetCloseReserved, int>;
    calls.pfnRaCClubDataAddMember = [](const void *received) {
        RaCClubData *club = RaCClubData::GetSingletonPtr();
        if (club && received)
            club->AddMember(MemberOf(*static_cast<const SBMSG::GUILD_MEMBER_INFO *>(received)));
    };
    calls.pfnRaCClubDataRemoveMember = &OnStore<Club, &Club::RemoveMember, int>;
    // The texts live until the next question of their kind (the callers print them at once).
    calls.pfnRaCClubDataGetMemberName = [](int idChar) -> const char * {
        static std::string name;
        RaCClubData *club = RaCClubData::GetSingletonPtr();
        if (!club || !club->IsMember(idChar))
            return nullptr;
        name = club->GetMemberName(idChar);
        return name.c_str();
    };
    calls.pfnRaCClubDataGetClubName = []() -> const char * {
        static std::string name;
        RaCClubData *club = RaCClubData::GetSingletonPtr();
        if (!club)
            return nullptr;
        name = club->GetClubName();
        return name.c_str();
    };
    calls.pfnRaCClubDataChangeCaptain = &OnStore<Club, &Club::ChangeCaptain, int, int>;
    calls.pfnRaCClubDataSetMemberConnected = &OnStore<Club, &Club::SetMemberOnline, int, int>;
    calls.pfnRaCClubDataSetClubLevel = &OnStore<Club, &Club::SetLevel, int, int, int>;
    calls.pfnRaCClubDataSetClubScore = &OnStore<Club, &Club::SetScore, int>;
    calls.pfnRaCClubDataSetClubMemoCount = &OnStore<Club, &Club::SetMemoCount, int>;
    calls.pfnRaCClubDataSetClubName = &OnStore<Club, &Club::SetClubName, const char16_t *, int>;
    // The member at a row of the lobby's club list, and the member count.
    calls.pfnRaCClubDataGetMemberAt = [](int index) -> const void * {
        const RaCClubData *club = RaCClubData::GetSingletonPtr();
        return club ? club->GetMemberAt(index) : nullptr;
    };
    calls.pfnRaCClubDataGetMemberCount = []() -> int {
        const RaCClubData *club = RaCClubData::GetSingletonPtr();
        return club ? club->GetMemberCount() : 0;
    };
}
} // namespace

void FillCommunityCalls(RaUICALLS &calls)
{
    FillPhoneBookCalls(calls);
    FillClubDataCalls(calls);
}
