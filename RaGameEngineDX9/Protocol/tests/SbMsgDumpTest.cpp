// The one-line dumps of messages and structures: the pieces, each field kind, nesting, and the
// enumeration printers.
#include "SbMsgTestUtil.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace
{

// Dumps from bytes: DumpMsg reads the message out of the queue and prints it, and the capture has
// to exist before that call to collect the text. The result is empty when no message can be read.
std::string Dumped(unsigned short id, const Bytes &body)
{
    DumpCapture capture;
    WQByteQueue q = QueueOf(body);
    SBMSG::DumpMsg(id, &q);
    return capture.Text();
}

// Dumps a message that already exists, so a test can fill its fields directly instead of spelling
// out its bytes.
std::string Dumped(const WQMsg &msg)
{
    DumpCapture capture;
    msg.Dump();
    return capture.Text();
}

// Counts occurrences that do not overlap, since the search goes on behind each hit: "aa" is found
// once in "aaa". The text to look for must not be empty, or the search would find the same place
// again without end.
size_t Count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The pieces passed in end with their own space, because the dump puts a space after each array
// element. An n of 0 or less gives an empty string.
std::string Repeat(const std::string &piece, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

TEST(MsgDump, AMessageIsOneLineOfPieces)
{
    // Twelve bytes: two 4-byte numbers, then the two 1-byte team counts 2 and 4. The last two
    // bytes are padding and do not show in the dump.
    Bytes body = Concat({LE<int32_t>(1), LE<int32_t>(12), B({2, 4, 0, 0})});
    EXPECT_EQ(Dumped(30404, body),
              "30404|MSG_ATTR_MAKE_ANS| { result=RC_SUCCEED idEpisode=12 cntMinTeam=2 cntMaxTeam=4 }\n");

    EXPECT_EQ(Dumped(30419, LE<int32_t>(7)), "30419|MSG_ATTR_ROOM_HOST_NTF| { idNewHost=7 }\n");
    // This capture keeps the format of each piece and not the finished text, hence "%d" where the
    // line above shows 7. The id and the message name are part of the format text, whereas the
    // field name arrives as an argument of " %s=".
    PieceCapture capture;
    WQByteQueue q = QueueOf(LE<int32_t>(7));
    SBMSG::DumpMsg(30419, &q);
    EXPECT_EQ(capture.Formats(),
              (std::vector<std::string>{"30419|", "MSG_ATTR_ROOM_HOST_NTF| {", " %s=", "%d", " }", "\n"}));
}

TEST(MsgDump, EmptyBodiesPrintTheirNameAndBraces)
{
    // Without fields, both braces come in one piece with no space between them.
    // EveryMessageDumpsOneLine relies on this difference between "{}" and "{ ... }".
    PieceCapture capture;
    WQByteQueue q;
    SBMSG::DumpMsg(30410, &q);
    EXPECT_EQ(capture.Formats(), (std::vector<std::string>{"30410|", "MSG_ATTR_KICKOUT_NTF| {}", "\n"}));
    EXPECT_EQ(Dumped(31195, Bytes()), "31195|MSG_GAME_ENTER_OTHER_CHAR_INFO_NTF| {}\n");
}

// Three ways to get no message: an id outside the catalogue, three bytes for a 4-byte body, and a
// string whose length of 65535 goes far beyond its data. Not even the id is printed, so the
// message has to be read completely before the first piece goes out.
TEST(MsgDump, NothingPrintsWithoutAMessage)
{
    DebugCapture log;
    EXPECT_EQ(Dumped(30132, Pattern(8, 1)), "");
    EXPECT_EQ(Dumped(30419, B({7, 0, 0})), "");
    EXPECT_EQ(Dumped(20003, B({0xFF, 0xFF})), "");
}

TEST(MsgDump, EachKindPrintsItsValue)
{
    struct Case
    {
        unsigned short id;
        Bytes body;
        const char *line;
    };
    // The extreme values show the sign of a field: a byte of 0xFF prints as 255 in 21014 but as -1
    // for dx in 31189, and 0xFFFF prints as 65535 in 21005. The length in front of a string counts
    // bytes with the terminator: "100%" is 5 characters of 2 bytes, so 10. List counts are 2
    // bytes, whereas the data block of 31187 has a 4-byte size.
    const Case cases[] = {
        {20001, LE<int32_t>(-1), "20001|MSG_CHECK_VERSION_NTF| { version=-1 }\n"},
        {21005, B({0xFF, 0xFF}), "21005|MSG_GAME_SET_HP_NTF| { hp=65535 }\n"},
        {21014, B({0xFF}), "21014|MSG_ESCAPE_REQUEST_NTF| { svrType=255 }\n"},
        {31189, Concat({LE<int32_t>(3), LE<uint16_t>(4), LE<uint16_t>(5), B({0xFF, 2, 0, 0})}),
         "31189|MSG_GAME_MOVE_EX_NTF| { id=3 px=4 py=5 dx=-1 dy=2 }\n"},
        {21003, LE<float>(1.5f), "21003|MSG_GAME_START_REGAIN_NTF| { basicRegain=1.500000 }\n"},
        {21019,
         Concat({LE<int32_t>(9), LE<int32_t>(2), LE<int32_t>(1), LE<int32_t>(2), LE<int32_t>(3), LE<float>(0.5f),
                 LE<float>(-2.0f), B({4, 1, 0, 0})}),
         "21019|MSG_OBJECT_CREATE_NTF| { id=9 type=OBJ_LOBBY subid=1 idCli=2 shell=3 posX=0.500000 posY=-2.000000 "
         "direction=4 visible=1 usable=0 }\n"},
        {21024, Concat({LE<int32_t>(-1), LE<int32_t>(5)}), "21024|MSG_OBJECT_USE_ANS| { err=EC_FAIL id=5 }\n"},
        {31136, Concat({B({1, 0, 0, 0}), LE<int32_t>(2)}),
         "31136|MSG_GAME_CHG_MINIMAP_NTF| { idMinimap=1 typePcShow=TMPCSHOW_TEAM }\n"},
        {30210, LE<int32_t>(2), "30210|MSG_TRANS_LEAVE_ATS_ANS| { result=<unknow> }\n"},
        // Text buffers, 64-bit values and the server address have no printer.
        {21017, Concat({LE<uint32_t>(0x0100007F), LE<uint16_t>(80), B({0, 0}), LE<int64_t>(5)}),
         "21017|MSG_GOTO_SVR_BY_RECALL_NTF| { addr=<<Unknow>> idRecallInfo=<<Unknow>> }\n"},
        {30116, Zeros(26), "30116|MSG_LOGIN_CHECK_CHARNAME_REQ| { charName=<<Unknow>> }\n"},
        {31187, Concat({LE<uint32_t>(3), B({0x0a, 0xff, 0x00})}),
         "31187|MSG_GAME_BDATA_TO_AOI_NTF| { data={ size=3 [ 0a ff 00 ] } }\n"},
        {31187, LE<uint32_t>(0), "31187|MSG_GAME_BDATA_TO_AOI_NTF| { data={ size=0 [ ] } }\n"},
        {20003, Concat({LE<uint16_t>(10), B({'1', 0, '0', 0, '0', 0, '%', 0, 0, 0})}),
         "20003|MSG_PRINT_MSG_NTF| { msg=\"100%\" }\n"},
        {31094, Concat({B({2, 0}), LE<int32_t>(5), LE<int32_t>(7)}),
         "31094|MSG_GAME_QUEST_LIST_NTF| { questInfos={ cnt=2 [ 5 7 ] } }\n"},
        {31094, B({0, 0}), "31094|MSG_GAME_QUEST_LIST_NTF| { questInfos={ cnt=0 [ ] } }\n"},
        // The integer lists of the timer messages and the lobby show no values, nor do item lists.
        {32019, Concat({LE<int32_t>(1), LE<int32_t>(2), B({2, 0}), LE<int32_t>(3), LE<int32_t>(-1), B({0, 0})}),
         "32019|MSG_TIMER_SKILL_RELEASE| { seqNum=1 idField=2 vecStatusChangeTarget={ cnt=2 [ <<Unknow>> "
         "<<Unknow>> ] } vecAdjustTarget={ cnt=0 [ ] } }\n"},
        {21001, Concat({B({1, 0}), Zeros(12)}), "21001|MSG_GAME_UPDATE_ITEM_NTF| { items={ cnt=1 [ <<Unknow>> ] } }\n"},
        // The message and text references of the system texts print as opaque values.
        {20002, Concat({LE<int32_t>(4), B({0, 0}), LE<uint16_t>(4), B({'x', 0, 0, 0})}),
         "20002|MSG_ERR_MSG_NTF| { msgInfo=<<Unknow>> msg=\"x\" }\n"},
        {32004,
         Concat({LE<int32_t>(1), LE<int32_t>(2), LE<int32_t>(3), LE<int32_t>(4), LE<int32_t>(5), LE<int32_t>(6),
                 LE<int32_t>(7)}),
         "32004|MSG_TIMER_TRIGGER_EVENT| { idEpisode=1 idField=2 idTimer=3 idTeam=4 idChar=5 typeVisible=6 "
         "typeTarget=7 }\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Dumped(c.id, c.body), c.line) << c.id;
}

TEST(MsgDump, ArraysPrintEveryDeclaredElement)
{
    int32_t values[3] = {1, 2, 3};
    {
        // Called directly, without a message around it: each element is followed by a space, so
        // the closing brace needs none of its own.
        DumpCapture capture;
        SBMSG::DumpArray(values, 3);
        EXPECT_EQ(capture.Text(), "{ 1 2 3 }");
    }

    // The room's 32 characters print whatever its count says.
    Bytes body = Zeros(1300);
    // The low byte of cntChar, 12 bytes before the end of the body. Setting it to 2 makes the
    // count differ from the 32 elements expected below, so a dump that followed the count would
    // fail.
    body[1288] = 2;
    std::string line = Dumped(30401, body);
    EXPECT_EQ(Count(line, "ATTR_CHAR_INFO { idChar=0 name=<<Unknow>> idTeam=0 bStartReady=0 cateWeapon=0 } "), 32u);
    EXPECT_NE(line.find(" charInfos[32]={ ATTR_CHAR_INFO {"), std::string::npos);
    EXPECT_NE(line.find("} } cntChar=2 idHostChar=0 cntMinTeam=0 cntMaxTeam=0 }\n"), std::string::npos);

    // Log-in credentials print as arrays of opaque elements, never their characters.
    Bytes login = Zeros(88);
    // Bytes 50 to 82 are the 33 elements of userPwd. Filling them with one letter makes a printed
    // password show up as a run of that letter.
    for (int i = 50; i < 83; ++i)
        login[i] = 'p';
    std::string credentials = Dumped(30102, login);
    EXPECT_EQ(credentials, "30102|MSG_LOGIN_AUTHENTICATION_REQ| { userID=<<Unknow>> userPwd[33]={ " +
                               Repeat("<<Unknow>> ", 33) + "} encType=0 }\n");
    // Looks for two letters because a single p also stands in the field name encType.
    EXPECT_EQ(credentials.find("pp"), std::string::npos);
    std::string trust = Dumped(30104, Zeros(120));
    EXPECT_NE(trust.find("timeStamp[33]={ " + Repeat("<<Unknow>> ", 33) + "} fingerPrint[33]={ "), std::string::npos);

    // Records of two 32-bit words and reinforce slots print as one opaque value each.
    std::string item = Dumped(31045, Zeros(40));
    // No field of this message may print as an array of five elements.
    EXPECT_EQ(Count(item, "[5]"), 0u);
}

TEST(MsgDump, StructuresNestInsideFieldsAndLists)
{
    std::unique_ptr<SBMSG::CMSG_GAME_CHAR_INFO_NTF> info(new SBMSG::CMSG_GAME_CHAR_INFO_NTF());
    info->playinfo.vecSkillList.push_back(41);
    // One element with its default values, so that the list prints cnt=1 and the nested record
    // shows zeros.
    info->vecCoItem.emplace_back();
    std::string line = Dumped(*info);
    // rfind with position 0 can match only at the very start, which makes this a test of how the
    // line begins. The dump is long, so the checks below pick out parts of it instead of comparing
    // the whole line.
    EXPECT_EQ(
        line.rfind("31058|MSG_GAME_CHAR_INFO_NTF| { bAvailable=0 playinfo=CHAR_PLAY_INFO { idChar=0 name=<<Unknow>> "
                   "phone=0 gender=0 idSchool=0 idGuild=<<Unknow>> ",
                   0),
        0u);
    EXPECT_NE(
        line.find(" hot_itemCate[10]={ 0 0 0 0 0 0 0 0 0 0 } hot_itemSN[10]={ " + Repeat("<<Unknow>> ", 10) + "}"),
        std::string::npos);
    EXPECT_NE(line.find(" idCurSorbet=<<Unknow>> guildName=<<Unknow>> equipInfo=CHAR_EQUIP_INFO { curEquipPart[9]={ "),
              std::string::npos);
    EXPECT_NE(line.find(" dexInfo[4]={ " + Repeat("WEAPON_DEX_INFO { dexLevel=0 dexExp=0 dexExpMax=0 } ", 4) +
                        "} skillPoint=0 vecSkillList={ cnt=1 [ 41 ] } hot_skillBlade[9]="),
              std::string::npos);
    EXPECT_NE(line.find(" vecCoItem={ cnt=1 [ _CHAR_COITEM_LIST { typeCoItem=0 countCoItem=0 } ] }"),
              std::string::npos);
    EXPECT_NE(line.find(" infoGlintItemEffect=_CHAR_GLINTITEM_EFFECT_INFO { bShowIdTag=0 bgTypeIdTag=<<Unknow>> "),
              std::string::npos);
    EXPECT_NE(line.find(" dir=<<Unknow>> }\n"), std::string::npos);
    // Nested records and lists must not add line breaks of their own.
    EXPECT_EQ(Count(line, "\n"), 1u);

    // A ranking answer: a list of records that hold a record and a list of records.
    Bytes rankInfo = Concat({LE<int32_t>(8), Zeros(26), B({1, 2}), LE<int32_t>(300)});
    // Fields follow each other without padding: 4 bytes of idEpisodeType, 1 of cate, 4 of sn, a
    // 2-byte count, a 36-byte record, a second 2-byte count and the same record again, 85 bytes in
    // all. As info and the one team member are the same record, one expected text serves for both.
    Bytes ranking = Concat({LE<uint32_t>(3), B({1}), LE<int32_t>(4), B({1, 0}), rankInfo, B({1, 0}), rankInfo});
    const std::string rank = "RANK_INFO { idChar=8 name=<<Unknow>> gender=1 grade=2 value=300 }";
    EXPECT_EQ(Dumped(30351, ranking),
              "30351|MSG_LOBBY_RANKING_ANS| { idEpisodeType=<<Unknow>> cate=1 sn=4 rank={ cnt=1 "
              "[ RANK_DATA { info=" +
                  rank + " team={ cnt=1 [ " + rank + " ] } } ] } }\n");

    // Premium products: an error code, and list elements with a display option.
    Bytes products = Concat({LE<int32_t>(0), B({1, 0}), LE<int32_t>(5), LE<int64_t>(100), LE<int32_t>(1), Zeros(4)});
    // The one product takes 20 bytes: a 4-byte id, an 8-byte price, a 4-byte option and 4 zero
    // bytes of priceType. Of these, dp_option alone prints a readable value, 1 as BPDO_HOT.
    EXPECT_EQ(Dumped(21053, products),
              "21053|MSG_GAME_GLINT_PRODUCT_LIST_ANS| { err=EC_SUCC vecGlintProduct={ cnt=1 [ "
              "GLINT_PRODUCT { productID=<<Unknow>> productPrice=<<Unknow>> dp_option=BPDO_HOT "
              "priceType=<<Unknow>> } ] } }\n");

    // The episode title is a string field, yet it prints as an opaque value.
    std::unique_ptr<SBMSG::CMSG_GAME_EPISODE_INFO_NTF> episode(new SBMSG::CMSG_GAME_EPISODE_INFO_NTF());
    episode->title = "Run";
    EXPECT_NE(Dumped(*episode).find(" title=<<Unknow>> "), std::string::npos);
}

// Calls the printer of an enumeration with a value.
template <class E, void (*pfnDump)(const E *)> void Print(int32_t value)
{
    E e = static_cast<E>(value);
    pfnDump(&e);
}

TEST(MsgDump, EnumerationPrinters)
{
    struct Case
    {
        void (*pfnDump)(int32_t);
        int32_t value;
        const char *text;
    };
    // The printers take pointers to different enumerations. Print wraps each in a function that
    // takes an int32_t, so they all fit the one pointer type of the table.
    auto rc = &Print<SBMSG::_TypeResultCode, &SBMSG::Dump__TypeResultCode>;
    auto ec = &Print<SBMSG::_TypeErrorCode, &SBMSG::Dump__TypeErrorCode>;
    auto idStart = &Print<SBMSG::_TypeIdStart, &SBMSG::Dump__TypeIdStart>;
    auto commonStart = &Print<SBMSG::_TypeCommonIdStart, &SBMSG::Dump__TypeCommonIdStart>;
    auto object = &Print<SBMSG::_TypeObject, &SBMSG::Dump__TypeObject>;
    // The same number can have a name in one enumeration and none in another: 21000 is
    // ID_START_GAME among the common starts but unknown among the others. Values beside the named
    // ones, such as 8 after _OBJ_END at 7, must fall back to <unknow>.
    const Case cases[] = {
        {rc, 2, "<unknow>"},
        {rc, 9999, "<unknow>"},
        {rc, 10217, "<unknow>"},
        {rc, 50018, "<unknow>"},
        {rc, 10000, "RC_START"},
        {rc, 50000, "RC_GLINT_ERR_START"},
        {rc, 1, "RC_SUCCEED"},
        {ec, -1, "EC_FAIL"},
        {ec, 0, "EC_SUCC"},
        {ec, 1, "<unknow>"},
        {ec, 10071, "<unknow>"},
        {idStart, 30699, "ID_END_COMM"},
        {idStart, 21000, "<unknow>"},
        {commonStart, 21000, "ID_START_GAME"},
        {commonStart, 31000, "<unknow>"},
        {object, 7, "_OBJ_END"},
        {object, 8, "<unknow>"},
    };
    for (const Case &c : cases)
    {
        // One piece, the name itself as its format.
        PieceCapture capture;
        c.pfnDump(c.value);
        EXPECT_EQ(capture.Formats(), std::vector<std::string>{c.text}) << c.value;
    }
}

// Every message of the catalogue dumps as one line that starts with its id and name.
TEST(MsgDump, EveryMessageDumpsOneLine)
{
    DebugCapture log;
    for (const SBMSG::NAME_TABLE_ENTRY &cls : Catalogue())
    {
        MsgPtr msg(NewFromZeros(cls.id));
        ASSERT_TRUE(msg);
        std::string line = Dumped(*msg);
        std::string head = std::to_string(cls.id) + "|" + cls.name + "| {";
        EXPECT_EQ(line.rfind(head, 0), 0u) << line;
        EXPECT_EQ(Count(line, "\n"), 1u) << line;
        // A line ends in one of two ways: an empty body gives exactly the head and "}", and one
        // with fields ends in a space and a brace. The size test below comes first because size()
        // - 3 would wrap around on a shorter line.
        bool empty = line == head + "}\n";
        EXPECT_TRUE(empty || (line.size() > 3 && line.compare(line.size() - 3, 3, " }\n") == 0)) << line;
    }
}

// The hook is a plain function pointer that carries no data of its own, so the count has to live
// outside the test.
int s_hookCalls = 0;

// Returns a number unrelated to the text, so the test can tell that DumpPrint hands back the
// result of the hook.
int CountingHook(const char *, va_list)
{
    ++s_hookCalls;
    return 42;
}

// Answers 7 only if the format and its arguments arrive intact: "ab 12" is 5 characters, which is
// what vswprintf returns, and the text must match too. Anything else gives -1.
int WideHook(const wchar_t *pszFormat, va_list args)
{
    wchar_t buffer[64];
    return std::vswprintf(buffer, 64, pszFormat, args) == 5 && std::wcscmp(buffer, L"ab 12") == 0 ? 7 : -1;
}

TEST(MsgDump, HooksTakeEveryPiece)
{
    // Reset first, so the count is right even when the test runs again in the same process.
    s_hookCalls = 0;
    SBMSG::g_pfnDumpHook = &CountingHook;
    EXPECT_EQ(SBMSG::DumpPrint("%d", 1), 42);
    // The hook is global and has to be taken out again, or the dumps of later code would still
    // reach it. The check before it is an EXPECT, which does not leave the test on failure, so
    // this line is reached either way.
    SBMSG::g_pfnDumpHook = nullptr;
    EXPECT_EQ(s_hookCalls, 1);

    SBMSG::g_pfnDumpHookW = &WideHook;
    EXPECT_EQ(SBMSG::DumpPrintW(L"%ls %d", L"ab", 12), 7);
    SBMSG::g_pfnDumpHookW = nullptr;
}

} // namespace
