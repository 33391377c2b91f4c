// The request sender's item use: the checks that refuse a use, wear or take-off before it leaves,
// their texts in every chat log, the item-use status, the premium renewal, and the plain
// enhancement and dump requests byte for byte. The item database is the real one, filled from
// table rows written here; the own avatar's answers and the UI object slots are doubles.
#include "RaCSvrRequestSender.h"
#include "RaServerTestItems.h"
#include "ServerTestRecorder.h"

#include "KoLogger3.h"
#include "RaCItemDB.h"
#include "RaCItemUseStatus.h"
#include "RaCLocaleString.h"
#include "RaCObject.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/TestBytes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// BE_ ids are used with item kind 2, CO_ with kind 3 and GL_ with kind 105; stones sit in the
// slots of a belonging. WriteTables adds a row for each id but STONE_MISSING, which therefore
// stands for a stone whose record cannot be found.
enum
{
    BE_PLAIN = 1001,
    BE_WEAPON = 1002,
    BE_GENDER_2 = 1003,
    BE_SCHOOL_2 = 1004,
    BE_GRADE_7 = 1005,
    BE_NOT_WEARABLE = 1006,
    CO_NO_USE = 2000,
    CO_GENERAL_POTION = 2001,
    CO_FREE_POTION = 2002,
    CO_NOT_IN_BATTLE = 2003,
    CO_DANCE = 2004,
    CO_DETAILS_FIRST = 2005,
    GL_WEARABLE = 3001,
    GL_USABLE = 3002,
    GL_NOT_USABLE = 3003,
    GL_SCHOOL_2 = 3004,
    GL_GENDER_2 = 3005,
    GL_GRADE_9 = 3006,
    STONE_MET = 5001,
    STONE_LEVEL_11 = 5002,
    STONE_DEX_9 = 5003,
    STONE_MISSING = 5999
};

// What the doubles of the own avatar and the user interface answer.
struct World
{
    bool bAvatar = true;
    int32_t state = 0;
    int32_t reserveKind = 0;
    // Read only when bBusyBlock makes slot 14 answer with this array; a first value of 1 then
    // refuses the wear, and 0 lets it pass.
    int32_t busyBlock[1] = {0};
    bool bBusyBlock = false;
    int gender = 1;                                // UI object slot 3
    // The defaults sit right at the limits of the test rows: grade 6 and level 10 just meet
    // STONE_MET, grade 6 is one short of BE_GRADE_7, and level 10 is one short of STONE_LEVEL_11.
    int32_t values[6] = {11, 901, 1000, 1, 6, 10}; // slot 6: face, hair, skin, school, grade, level
    bool bValues = true;
    // All zero by default, so a stone that asks for an ability is refused until the case raises
    // the value. Index 35 answers the second requirement in a stone row and index 41 the fourth.
    int32_t abilities[48] = {}; // slot 7, read by index
    bool bAbilities = true;
    int potionAllowed = 1;
    bool bDragging = false;
    std::vector<std::pair<std::string, DWORD>> chat;
    std::vector<std::pair<int, int>> strips; // (premium, item type)
};

// The doubles are lambdas without captures, set from a static function, so this pointer is their
// only way to the World of the running test. They use it unchecked, so it must be set whenever one
// of them can be called.
World *g_pWorld = nullptr;
// Its contents play no part; a non-null address from the drag call is what counts as dragging. It
// outlives every test because the double hands out its address.
RaITEMINFO g_DragItem;

// The server object's double, which also notes the interaction lock as each request arrives.
class ItemServer : public ServerTestRecorder
{
  public:
    // The lock is read before the recorder handles the message, so the note shows the state at the
    // moment of sending. A lock set only after the send would be noted as 0.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (msg == MSG_SEND)
            m_LockAtSend.push_back(GetGameDetail(8));
        return ServerTestRecorder::MessageProc(sender, msg, param, value1, value2);
    }
    std::vector<int> m_LockAtSend;
};

// Builds an item with count 1. The worn value goes into both bEquip and bWear, and the stones fill
// the slots from 0, with anything past the fifth ignored: {0, STONE_MET} leaves slot 0 empty and
// puts the stone into slot 1.
RaITEMINFO Item(int kind, int type, uint64_t serial = 0, int worn = 0, std::vector<int32_t> stones = {})
{
    RaITEMINFO item;
    item.itemCate = kind;
    item.itemType = type;
    item.itemSN = serial;
    item.count = 1;
    item.bEquip = worn;
    item.bWear = worn;
    for (size_t i = 0; i < stones.size() && i < 5; ++i)
        item.stoneSlot[i] = stones[i];
    return item;
}

// GoogleTest builds a new fixture for each test, but the call table, the game details and the zone
// type are global, so SetUp and TearDown both put them back to a known state.
class RaCSvrItemUseTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_Log.Print("RaCSvrItemUseTest\n");
        g_pWorld = &m_World;
        m_pAvatar = new RaCObject();
        m_idAvatar = m_Engine.Add(m_pAvatar);
        // Game detail 0 holds the own avatar's id; the sender finds the avatar through it, and an
        // id unknown to the engine makes it refuse.
        SetGameDetail(0, m_idAvatar);
        SetGameDetail(7, 0);
        SetGameDetail(8, 0);
        SetZoneType(0);
        FillCalls();
        WriteTables();
    }
    void TearDown() override
    {
        // The call table is emptied before g_pWorld becomes null, so no double is left in place
        // that would follow a null pointer.
        g_RaGameCalls = {};
        SetGameDetail(0, 0);
        SetGameDetail(7, 0);
        SetGameDetail(8, 0);
        SetZoneType(0);
        g_pWorld = nullptr;
    }

    // Kept apart from SetUp so that a test which has set an entry to null can restore the whole
    // table halfway through.
    static void FillCalls()
    {
        g_RaGameCalls.pfnGetOwnAvatarState = [](QxIObject *, int32_t *state) {
            *state = g_pWorld->state;
            return 1;
        };
        g_RaGameCalls.pfnGetCurReserveKind = [](QxIObject *, int32_t *kind) {
            *kind = g_pWorld->reserveKind;
            return 1;
        };
        g_RaGameCalls.pfnIsEnableUseGeneralPotion = [](QxIObject *) { return g_pWorld->potionAllowed; };
        g_RaGameCalls.pfnSetSendStripWeaponReq = [](QxIObject *, int premium, int type) {
            g_pWorld->strips.push_back({premium, type});
        };
        g_RaGameCalls.pfnGetUIObjectSlot = [](int slot) { return slot == 3 ? g_pWorld->gender : 0; };
        // The return type is spelled out because the branches return different pointer types,
        // which a lambda could not deduce. Slots other than 6, 7 and 14 answer null, as do these
        // three when their flag is off.
        g_RaGameCalls.pfnGetUIObjectSlotValue = [](int slot) -> const void * {
            if (slot == 6 && g_pWorld->bValues)
                return g_pWorld->values;
            if (slot == 7 && g_pWorld->bAbilities)
                return g_pWorld->abilities;
            if (slot == 14 && g_pWorld->bBusyBlock)
                return g_pWorld->busyBlock;
            return nullptr;
        };
        g_RaGameCalls.pfnGetDragItem = []() -> const RaITEMINFO * {
            return g_pWorld->bDragging ? &g_DragItem : nullptr;
        };
        g_RaGameCalls.pfnAddChatMsgToAllLogs = [](const char *text, DWORD color) {
            g_pWorld->chat.push_back({text, color});
        };
    }

    // After the type, a belonging row gives wearable, the weapon value, minimum grade, gender and
    // school; 0 in the last three asks for nothing. Each restricted row differs from BE_PLAIN in
    // one value, so a refusal can have only that cause.
    void WriteTables()
    {
        m_Items.Belonging(BE_PLAIN, 1, 0, 0, 0, 0);
        m_Items.Belonging(BE_WEAPON, 1, 2, 0, 0, 0);
        m_Items.Belonging(BE_GENDER_2, 1, 0, 0, 2, 0);
        m_Items.Belonging(BE_SCHOOL_2, 1, 0, 0, 0, 2);
        m_Items.Belonging(BE_GRADE_7, 1, 0, 7, 0, 0);
        m_Items.Belonging(BE_NOT_WEARABLE, 0, 0, 0, 0, 0);
        // The second argument is the use kind, which selects the checks. The third marks a potion
        // that ignores the general potion answer; it is still refused in zone type 2.
        m_Items.Consumable(CO_NO_USE, 0, 0);
        m_Items.Consumable(CO_GENERAL_POTION, 1, 0);
        m_Items.Consumable(CO_FREE_POTION, 1, 1);
        m_Items.Consumable(CO_NOT_IN_BATTLE, 2, 0);
        m_Items.Consumable(CO_DANCE, 3, 0);
        m_Items.Consumable(CO_DETAILS_FIRST, 4, 0);
        // The 40 ties this row to the parameter row on the next line, and together they make the
        // item one that is worn. The premium items without a parameter row are used or refused
        // instead.
        m_Items.Glint(GL_WEARABLE, 10001, 40);
        m_Items.GlintParam(40, 1);
        m_Items.Glint(GL_USABLE, 500, 0);
        m_Items.Glint(GL_NOT_USABLE, 2400, 0);
        m_Items.Glint(GL_SCHOOL_2, 500, 0, 0, 0, 2);
        m_Items.Glint(GL_GENDER_2, 500, 0, 0, 2, 0);
        m_Items.Glint(GL_GRADE_9, 500, 0, 9, 0, 0);
        // A stone row gives the minimum grade, the minimum level and four ability minimums.
        // STONE_MET thus needs grade 6, level 10 and 5 in ability value 35, while STONE_DEX_9
        // needs only 9 in value 41.
        m_Items.Stone(STONE_MET, 6, 10, {0, 5, 0, 0});
        m_Items.Stone(STONE_LEVEL_11, 0, 11, {0, 0, 0, 0});
        m_Items.Stone(STONE_DEX_9, 0, 0, {0, 0, 0, 9});
        m_Items.Load();
        RaServerTestItems::LoadTexts(m_Texts, {951, 952, 953, 954, 957, 991, 992, 2716, 2717});
        // The tests take their expected texts from the same lookup, so this fixed string proves
        // that the texts were really loaded. A failed ASSERT during SetUp keeps GoogleTest from
        // running the test body.
        ASSERT_EQ("text 953", Text(953));
        ASSERT_NE(nullptr, g_RaCItemDB.FindReinforceStone(STONE_DEX_9));
        ASSERT_NE(nullptr, g_RaCItemDB.FindGlintParamBeItemByGlintItemType(GL_WEARABLE));
    }
    static std::string Text(int number)
    {
        return GetLocaleStringEx(number, nullptr, 0, 0);
    }

    RaServerTestEngine m_Engine;
    ItemServer m_Object;
    RaCSvrRequestSender m_Sender;
    World m_World;
    RaCObject *m_pAvatar = nullptr; // the engine's
    int m_idAvatar = 0;
    RaServerTestItems m_Items;
    RaCLocaleString m_Texts;
};

struct UseCase
{
    const char *name;
    RaITEMINFO item;
    // 1 asks to wear and 0 to take off a belonging. For kind 105 the item's own worn mark decides:
    // "premium take off" passes 1 and still sends 21095.
    int wear;
    // Changes the fresh state for this case only; the loop resets the sender, the World, the lock
    // and the zone before calling it.
    std::function<void(RaCSvrRequestSender &, World &)> setUp;
    int result;
    int text; // 0: none in the chat logs
    // 0 means that no request may be sent; sender is then not compared.
    unsigned short request;
    int sender;
};

TEST_F(RaCSvrItemUseTest, TheItemChecksAsATableOfCases)
{
    const auto none = [](RaCSvrRequestSender &, World &) {};
    const auto hold = [](RaCSvrRequestSender &s, World &) { s.SetTriggerHold(1); };
    const auto dead = [](RaCSvrRequestSender &s, World &) { s.SetMyAvatarDead(1); };
    const auto locked = [](RaCSvrRequestSender &, World &) { SetGameDetail(8, 1); };
    const auto drag = [](RaCSvrRequestSender &, World &w) { w.bDragging = true; };
    // Both halves of the serial are non-zero and different, so a request that cut it to 32 bits or
    // swapped the halves would fail the body comparison.
    const RaITEMINFO plain = Item(2, BE_PLAIN, 0x0000000100000002ull);
    const RaITEMINFO weapon = Item(2, BE_WEAPON, 77, 1);
    // Most refusals come with a neighbour that passes, to show where the limit lies: reservations
    // 1 and 2 refuse but 3 does not, and states 0x10 and 0x80 refuse but 0x20 does not. A
    // belonging answers 991 when wearing and 992 when taking off, except that a bad state answers
    // 953. A missing consumable record, premium kind 2400, missing character values for a premium
    // item and an unhandled item kind are refused without text.
    const std::vector<UseCase> cases = {
        {"wear a belonging", plain, 1, none, 1, 0, 31044, -7},
        {"take off a belonging", Item(2, BE_PLAIN, 9, 1), 0, none, 1, 0, 31046, -7},
        {"trigger hold: wear", plain, 1, hold, 0, 991, 0, 0},
        {"trigger hold: take off", weapon, 0, hold, 0, 992, 0, 0},
        {"own avatar dead: wear", plain, 1, dead, 0, 991, 0, 0},
        {"interaction lock: take off", weapon, 0, locked, 0, 992, 0, 0},
        {"dragging: wear", plain, 1, drag, 0, 991, 0, 0},
        {"pending reservation 1", plain, 1, [](auto &, World &w) { w.reserveKind = 1; }, 0, 991, 0, 0},
        {"pending reservation 2", weapon, 0, [](auto &, World &w) { w.reserveKind = 2; }, 0, 992, 0, 0},
        {"another reservation", plain, 1, [](auto &, World &w) { w.reserveKind = 3; }, 1, 0, 31044, -7},
        {"busy block set", plain, 1,
         [](auto &, World &w) {
             // Both the block and a non-zero value are needed; the next case supplies the block
             // with 0 and is allowed.
             w.bBusyBlock = true;
             w.busyBlock[0] = 1;
         },
         0, 991, 0, 0},
        {"busy block clear", plain, 1, [](auto &, World &w) { w.bBusyBlock = true; }, 1, 0, 31044, -7},
        {"state 0x10", plain, 1, [](auto &, World &w) { w.state = 0x10; }, 0, 953, 0, 0},
        {"state 0x80 on a consumable", Item(3, CO_DANCE), 1, [](auto &, World &w) { w.state = 0x80; }, 0, 953, 0, 0},
        {"another state", Item(3, CO_DANCE), 1, [](auto &, World &w) { w.state = 0x20; }, 1, 0, 31016, -7},
        {"restriction A", Item(2, BE_GENDER_2, 5), 1, none, 0, 991, 0, 0},
        {"restriction A met", Item(2, BE_GENDER_2, 5), 1, [](auto &, World &w) { w.gender = 2; }, 1, 0, 31044, -7},
        {"restriction B", Item(2, BE_SCHOOL_2, 5), 1, none, 0, 991, 0, 0},
        {"minimum C", Item(2, BE_GRADE_7, 5), 1, none, 0, 991, 0, 0},
        {"minimum C met", Item(2, BE_GRADE_7, 5), 1, [](auto &, World &w) { w.values[4] = 7; }, 1, 0, 31044, -7},
        {"not wearable", Item(2, BE_NOT_WEARABLE, 5), 1, none, 0, 991, 0, 0},
        {"no belonging record", Item(2, 1999, 5), 1, none, 0, 991, 0, 0},
        {"taking off needs no record", Item(2, 1999, 5, 1), 0, none, 1, 0, 31046, -7},
        {"stones met", Item(2, BE_PLAIN, 5, 0, {0, STONE_MET}), 1, [](auto &, World &w) { w.abilities[35] = 5; }, 1, 0,
         31044, -7},
        {"stone's dexterity in value 35", Item(2, BE_PLAIN, 5, 0, {STONE_MET}), 1,
         [](auto &, World &w) { w.abilities[35] = 4; }, 0, 991, 0, 0},
        {"stone's dexterity in value 41", Item(2, BE_PLAIN, 5, 0, {STONE_DEX_9}), 1,
         [](auto &, World &w) { w.abilities[41] = 8; }, 0, 991, 0, 0},
        {"stone's level", Item(2, BE_PLAIN, 5, 0, {STONE_LEVEL_11}), 1, none, 0, 991, 0, 0},
        {"stone without record", Item(2, BE_PLAIN, 5, 0, {0, 0, 0, 0, STONE_MISSING}), 1, none, 0, 991, 0, 0},
        {"no character values", plain, 1, [](auto &, World &w) { w.bValues = false; }, 0, 991, 0, 0},
        {"no ability values for a stone", Item(2, BE_PLAIN, 5, 0, {STONE_MET}), 1,
         [](auto &, World &w) {
             // Value 35 would satisfy the stone, so the missing ability table is the only reason
             // left for the refusal.
             w.abilities[35] = 5;
             w.bAbilities = false;
         },
         0, 991, 0, 0},
        {"no ability values needed without stones", plain, 1, [](auto &, World &w) { w.bAbilities = false; }, 1, 0,
         31044, -7},
        {"consumable use kind 0", Item(3, CO_NO_USE), 1, none, 0, 951, 0, 0},
        {"general potion not now", Item(3, CO_GENERAL_POTION), 1, [](auto &, World &w) { w.potionAllowed = 0; }, 0, 952,
         0, 0},
        {"general potion", Item(3, CO_GENERAL_POTION), 1, none, 1, 0, 31016, -7},
        {"free potion whenever", Item(3, CO_FREE_POTION), 1, [](auto &, World &w) { w.potionAllowed = 0; }, 1, 0, 31016,
         -7},
        {"potion in an episode without its allowance", Item(3, CO_FREE_POTION), 1,
         [](auto &, World &) { SetZoneType(2); }, 0, 954, 0, 0},
        {"use kind 2 in a battle zone", Item(3, CO_NOT_IN_BATTLE), 1, [](auto &, World &) { SetZoneType(4); }, 0, 957,
         0, 0},
        {"use kind 2 in a town", Item(3, CO_NOT_IN_BATTLE), 1, [](auto &, World &) { SetZoneType(1); }, 1, 0, 31016,
         -7},
        {"use kind 2 while dragging", Item(3, CO_NOT_IN_BATTLE), 1, drag, 1, 0, 31016, -7},
        {"use kind 3 while dragging", Item(3, CO_DANCE), 1, drag, 0, 953, 0, 0},
        {"consumable while dead", Item(3, CO_DANCE), 1, dead, 0, 953, 0, 0},
        {"consumable while locked", Item(3, CO_DANCE), 1, locked, 0, 953, 0, 0},
        {"no consumable record", Item(3, 2999), 1, none, 0, 0, 0, 0},
        {"premium kind 2400", Item(105, GL_NOT_USABLE, 8), 1, none, 0, 0, 0, 0},
        {"premium use", Item(105, GL_USABLE, 8), 1, none, 1, 0, 21067, -4},
        {"premium wear", Item(105, GL_WEARABLE, 8), 1, none, 1, 0, 21093, -4},
        {"premium take off", Item(105, GL_WEARABLE, 8, 1), 1, none, 1, 0, 21095, -4},
        {"premium wear on hold", Item(105, GL_WEARABLE, 8), 1, hold, 0, 991, 0, 0},
        {"premium take off on hold", Item(105, GL_WEARABLE, 8, 1), 1, hold, 0, 992, 0, 0},
        {"premium while dragging", Item(105, GL_USABLE, 8), 1, drag, 0, 953, 0, 0},
        {"premium while locked", Item(105, GL_USABLE, 8), 1, locked, 0, 953, 0, 0},
        {"premium restriction B", Item(105, GL_SCHOOL_2, 8), 1, none, 0, 2717, 0, 0},
        {"premium minimum C", Item(105, GL_GRADE_9, 8), 1, none, 0, 2717, 0, 0},
        {"premium restriction A", Item(105, GL_GENDER_2, 8), 1, none, 0, 2716, 0, 0},
        {"premium without character values", Item(105, GL_USABLE, 8), 1, [](auto &, World &w) { w.bValues = false; }, 0,
         0, 0, 0},
        {"a quest item", Item(4, 7000), 1, none, 0, 0, 0, 0},
    };
    for (const UseCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Assigning into m_World keeps its address, so g_pWorld stays valid while the chat, the
        // strips and all answers return to their defaults.
        m_World = World();
        // The sender lives through the whole table, so a hold or death set by one case would
        // otherwise refuse the cases after it.
        m_Sender.SetTriggerHold(0);
        m_Sender.SetMyAvatarDead(0);
        SetGameDetail(8, 0);
        SetZoneType(0);
        m_Object.m_Requests.clear();
        // Runs after every reset, which would otherwise wipe out what the case has just set.
        c.setUp(m_Sender, m_World);
        // The table is const and RequestUseItem takes a pointer to a changeable item, so it works
        // on a copy; the expected body is still built from the untouched original.
        RaITEMINFO item = c.item;
        EXPECT_EQ(c.result, m_Sender.RequestUseItem(&item, c.wear));
        // The whole chat list is compared, so a refusal that printed its text twice, or added a
        // second one, would fail too.
        if (c.text)
            EXPECT_EQ((std::vector<std::pair<std::string, DWORD>>{{Text(c.text), 0xFF0000}}), m_World.chat);
        else
            EXPECT_TRUE(m_World.chat.empty());
        if (c.request)
        {
            // Stops before the first request is indexed when none was sent. Being an ASSERT, it
            // ends the whole test, and later cases do not run.
            ASSERT_EQ(1u, m_Object.m_Requests.size());
            EXPECT_EQ(c.request, m_Object.m_Requests[0].id);
            EXPECT_EQ(c.sender, m_Object.m_Requests[0].sender);
            // A consumable is named by its 32-bit type, while belongings and premium items are
            // named by their 64-bit serial.
            const Bytes body = c.request == 31016 ? I32(c.item.itemType) : I64(static_cast<int64_t>(c.item.itemSN));
            EXPECT_EQ(HexDump(body), HexDump(m_Object.m_Requests[0].body));
        }
        else
        {
            EXPECT_TRUE(m_Object.m_Requests.empty());
        }
    }
}

// Each strip entry holds the premium flag and the item type. The weapon and the worn premium item
// each produce one, while the plain belonging sends its request without one, hence three requests
// but two strips.
TEST_F(RaCSvrItemUseTest, TakingOffAWeaponTellsTheOwnAvatarFirst)
{
    RaITEMINFO weapon = Item(2, BE_WEAPON, 77, 1);
    EXPECT_EQ(1, m_Sender.RequestUseItem(&weapon, 0));
    RaITEMINFO premium = Item(105, GL_WEARABLE, 78, 1);
    // The 1 does not mean wear here: the item is already worn, so the sender takes it off.
    EXPECT_EQ(1, m_Sender.RequestUseItem(&premium, 1));
    RaITEMINFO plain = Item(2, BE_PLAIN, 79, 1);
    EXPECT_EQ(1, m_Sender.RequestUseItem(&plain, 0));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, BE_WEAPON}, {1, GL_WEARABLE}}), m_World.strips);
    ASSERT_EQ(3u, m_Object.m_Requests.size());
    // Without the avatar's entry the weapon is not taken off.
    g_RaGameCalls.pfnSetSendStripWeaponReq = nullptr;
    EXPECT_EQ(0, m_Sender.RequestUseItem(&weapon, 0));
    // Still the three earlier requests, so the refusal came before anything was sent.
    EXPECT_EQ(3u, m_Object.m_Requests.size());
}

TEST_F(RaCSvrItemUseTest, UseKind4LocksTheInteractionBeforeSendingAndTheLockRefusesItemUses)
{
    RaITEMINFO consumable = Item(3, CO_DETAILS_FIRST);
    EXPECT_EQ(1, m_Sender.RequestUseItem(&consumable, 1));
    // One entry of 1 shows that exactly one request went out and that the lock was already set by
    // then.
    EXPECT_EQ(std::vector<int>{1}, m_Object.m_LockAtSend);
    EXPECT_EQ(3, GetGameDetail(7));
    EXPECT_EQ(1, GetGameDetail(8));
    // Cleared so that the empty check further down speaks only for the four refused uses.
    m_Object.m_Requests.clear();

    RaITEMINFO dance = Item(3, CO_DANCE);
    RaITEMINFO premium = Item(105, GL_USABLE, 8);
    RaITEMINFO plain = Item(2, BE_PLAIN, 9);
    EXPECT_EQ(0, m_Sender.RequestUseItem(&dance, 1));
    EXPECT_EQ(0, m_Sender.RequestUseItem(&premium, 1));
    EXPECT_EQ(0, m_Sender.RequestUseItem(&plain, 1));
    EXPECT_EQ(0, m_Sender.RequestUseItem(&plain, 0));
    EXPECT_TRUE(m_Object.m_Requests.empty());
    // The order follows the calls: consumable and premium use give 953, wearing gives 991 and
    // taking off gives 992.
    EXPECT_EQ((std::vector<std::pair<std::string, DWORD>>{
                  {Text(953), 0xFF0000}, {Text(953), 0xFF0000}, {Text(991), 0xFF0000}, {Text(992), 0xFF0000}}),
              m_World.chat);
    // The game clears the lock: items are used again.
    SetGameDetail(8, 0);
    EXPECT_EQ(1, m_Sender.RequestUseItem(&dance, 1));
}

TEST_F(RaCSvrItemUseTest, ARefusalAfterTheBusyStepLeavesTheItemUseStatusBusy)
{
    // Never passed to the sender, yet its m_bUsing changes below: the sender reaches it on its
    // own. The other tests that repeat uses create no such object, so one use does not block the
    // next there.
    RaCItemUseStatus status;
    RaITEMINFO grade7 = Item(2, BE_GRADE_7, 5);
    EXPECT_EQ(0, m_Sender.RequestUseItem(&grade7, 1));
    // The sender marks the status busy before it checks the grade (7 wanted, 6 present) and does
    // not undo the mark when it refuses.
    EXPECT_EQ(1, status.m_bUsing);
    EXPECT_EQ(1u, m_World.chat.size());
    // A second attempt while the status is busy is refused without a word.
    RaITEMINFO plain = Item(2, BE_PLAIN, 6);
    EXPECT_EQ(0, m_Sender.RequestUseItem(&plain, 1));
    EXPECT_EQ(1u, m_World.chat.size());
    EXPECT_TRUE(m_Object.m_Requests.empty());
    // A refusal before the busy step leaves it free.
    status.SetUseStatus(0, 0);
    // The hold is checked before the status is touched, so this refusal must leave m_bUsing at 0
    // and the next use can succeed.
    m_Sender.SetTriggerHold(1);
    EXPECT_EQ(0, m_Sender.RequestUseItem(&plain, 1));
    EXPECT_EQ(0, status.m_bUsing);
    m_Sender.SetTriggerHold(0);
    EXPECT_EQ(1, m_Sender.RequestUseItem(&plain, 1));
    EXPECT_EQ(1, status.m_bUsing);
    EXPECT_EQ(0, m_Sender.RequestUseItem(&plain, 1)) << "used within 0.2 s";
}

TEST_F(RaCSvrItemUseTest, MissingAvatarOrEntriesRefuseWithoutText)
{
    RaITEMINFO plain = Item(2, BE_PLAIN, 6);
    RaITEMINFO potion = Item(3, CO_GENERAL_POTION);
    EXPECT_EQ(0, m_Sender.RequestUseItem(nullptr, 1));
    // The detail now holds an id the engine never gave out, so the avatar lookup fails although an
    // id is set.
    SetGameDetail(0, m_idAvatar + 100); // no such object
    EXPECT_EQ(0, m_Sender.RequestUseItem(&plain, 1));
    EXPECT_EQ(0, m_Sender.RequestUseItem(&potion, 1));
    // The text pointer may be null; the refusal must not write through it.
    EXPECT_EQ(0, m_Sender.RequestUseCoItem(&potion, nullptr));
    EXPECT_TRUE(m_World.chat.empty());
    SetGameDetail(0, m_idAvatar);
    g_RaGameCalls.pfnGetOwnAvatarState = nullptr;
    EXPECT_EQ(0, m_Sender.RequestUseItem(&plain, 1));
    EXPECT_TRUE(m_World.chat.empty());
    // Restores the entry removed above, so that the next refusal is caused only by the entry
    // cleared after it.
    FillCalls();
    g_RaGameCalls.pfnIsEnableUseGeneralPotion = nullptr;
    int text = 0;
    EXPECT_EQ(0, m_Sender.RequestUseCoItem(&potion, &text));
    // A refusal for a missing entry leaves the text number at 0, which tells it apart from a
    // refusal with something to say, such as 952 for a potion not allowed now.
    EXPECT_EQ(0, text);
    g_RaGameCalls.pfnGetCurReserveKind = nullptr;
    // Calls the belonging path directly; the potion entry is still null, but only consumables need
    // it.
    EXPECT_EQ(0, m_Sender.RequestUseBeItem(&plain, 1));
    EXPECT_TRUE(m_Object.m_Requests.empty());
}

TEST_F(RaCSvrItemUseTest, RefusalTextsWithoutChatLogsAreLogged)
{
    g_RaGameCalls.pfnAddChatMsgToAllLogs = nullptr;
    m_World.state = 0x10;
    RaITEMINFO plain = Item(2, BE_PLAIN, 6);
    DebugCapture log;
    EXPECT_EQ(0, m_Sender.RequestUseItem(&plain, 1));
    // With no chat entry the refusal goes to the log instead, carrying both the text number and
    // the text.
    EXPECT_NE(std::string::npos, log.Text().find("item use refused (953): text 953")) << log.Text();
}

TEST_F(RaCSvrItemUseTest, CanEquipBeItemChecksTheBelongingAndItsStones)
{
    // The empty slot between the two stones must be skipped without ending the search, or the
    // third slot's need for 9 in value 41 would be missed.
    RaITEMINFO stones = Item(2, BE_PLAIN, 5, 0, {STONE_MET, 0, STONE_DEX_9});
    m_World.abilities[35] = 5;
    m_World.abilities[41] = 9;
    // Grade 6, level 10, and abilities 5 and 9 all equal their minimums, so a value equal to the
    // minimum is enough. From here each value is lowered by one in turn and then restored, so
    // every refusal has a single cause.
    EXPECT_EQ(1, m_Sender.CanEquipBeItem(&stones));
    m_World.values[5] = 9; // the first stone wants level 10
    EXPECT_EQ(0, m_Sender.CanEquipBeItem(&stones));
    m_World.values[5] = 10;
    m_World.values[4] = 5; // and grade 6
    EXPECT_EQ(0, m_Sender.CanEquipBeItem(&stones));
    m_World.values[4] = 6;
    m_World.abilities[41] = 8;
    EXPECT_EQ(0, m_Sender.CanEquipBeItem(&stones));
    m_World.abilities[41] = 9;
    g_RaGameCalls.pfnGetUIObjectSlot = nullptr; // restriction A cannot be read, and none is needed
    // BE_PLAIN has gender 0, so the missing slot call is never needed; the item with gender 2
    // below is refused because its restriction cannot be checked.
    EXPECT_EQ(1, m_Sender.CanEquipBeItem(&stones));
    RaITEMINFO gendered = Item(2, BE_GENDER_2, 5);
    EXPECT_EQ(0, m_Sender.CanEquipBeItem(&gendered));
    g_RaGameCalls.pfnGetUIObjectSlotValue = nullptr;
    EXPECT_EQ(0, m_Sender.CanEquipBeItem(&stones));
    EXPECT_EQ(0, m_Sender.CanEquipBeItem(nullptr));
    EXPECT_TRUE(m_Object.m_Requests.empty());
}

TEST_F(RaCSvrItemUseTest, APremiumBelongingIsRenewedOnlyWhenAllowed)
{
    const RaITEMINFO target = Item(105, GL_USABLE, 0x0000000500000006ull);
    const RaITEMINFO renewal = Item(105, GL_USABLE, 0x0000000700000008ull);
    // Only the target differs among the refused calls; the renewal item stays the same.
    m_Sender.SetMyAvatarDead(1);
    m_Sender.SendRenewGlintBeItemReq(target, renewal);
    m_Sender.SetMyAvatarDead(0);
    m_Sender.SendRenewGlintBeItemReq(Item(105, GL_SCHOOL_2, 1), renewal);
    m_Sender.SendRenewGlintBeItemReq(Item(105, GL_GENDER_2, 1), renewal);
    m_Sender.SendRenewGlintBeItemReq(Item(105, GL_NOT_USABLE, 1), renewal);
    EXPECT_TRUE(m_Object.m_Requests.empty());
    // Four calls were refused but only three texts appear, because the target of kind 2400 is
    // refused silently.
    EXPECT_EQ((std::vector<std::pair<std::string, DWORD>>{
                  {Text(953), 0xFF0000}, {Text(2717), 0xFF0000}, {Text(2716), 0xFF0000}}),
              m_World.chat);
    RaCItemUseStatus status;
    m_Sender.SendRenewGlintBeItemReq(target, renewal);
    ASSERT_EQ(1u, m_Object.m_Requests.size());
    EXPECT_EQ(21112, m_Object.m_Requests[0].id);
    EXPECT_EQ(-7, m_Object.m_Requests[0].sender);
    // The target's serial comes first and the renewal's second; the two differ, so a swapped order
    // would fail.
    EXPECT_EQ(HexDump(Concat({I64(0x0000000500000006ll), I64(0x0000000700000008ll)})),
              HexDump(m_Object.m_Requests[0].body));
    EXPECT_EQ(0, status.m_bUsing) << "the renewal leaves the item-use status alone";
}

TEST_F(RaCSvrItemUseTest, ThePlainEnhancementAndDumpRequests)
{
    // Stones in the first and last slots show that all five slots are sent in order, the empty
    // ones as 0.
    RaITEMINFO belonging = Item(2, BE_PLAIN, 0x0000000100000002ull, 0, {5001, 0, 0, 0, 5005});
    RaITEMINFO book = Item(3, 2101);
    book.count = 4;
    RaITEMINFO stone = Item(3, 5001);
    stone.count = 7;
    RaITEMINFO crystal = Item(3, 2201);
    crystal.count = 3;
    // An item reference is the kind and type packed into 32 bits, followed by a 64-bit value: the
    // serial for a belonging, a count for a consumable.
    const auto ref = [](int kind, int type, int64_t value) {
        return Concat({I32(static_cast<int32_t>(RaPackItemRef(kind, type))), I64(value)});
    };
    const Bytes beitem = Concat({ref(2, BE_PLAIN, 0x0000000100000002ll), I32(5001), I32(0), I32(0), I32(0), I32(5005)});
    // The stone requests send a count of 1 whatever the stack holds: the book has 4, yet its
    // reference carries 1. The last argument is cut to one byte and padded with three zeros, so
    // 0x102 arrives as 2. An empty material list is still sent, with a length of 0. The first dump
    // request takes the item's own count, 7, while the trash request takes the 2 passed in.
    const std::vector<std::pair<std::function<void()>, Request>> rows = {
        {[&] { m_Sender.SendExtractGlintBeItemReq(belonging); }, {-7, 31221, I64(0x0000000100000002ll)}},
        {[&] {
             m_Sender.SendEnchantCrystalLevelReq(2, {book, crystal});
         },
         {-4, 31144, Concat({I32(2), U16(2), ref(3, 2101, 4), ref(3, 2201, 3)})}},
        {[&] { m_Sender.SendEnchantCrystalLevelReq(1, {}); }, {-4, 31144, Concat({I32(1), U16(0)})}},
        {[&] { m_Sender.SendEnchantCrystallizeReq(3, 4, {stone}); },
         {-4, 31146, Concat({I32(3), I32(4), U16(1), ref(3, 5001, 7)})}},
        {[&] { m_Sender.SendReinforceBeItemAttachStoneReq(belonging, book, stone, 0x102); },
         {-4, 31215, Concat({beitem, ref(3, 2101, 1), ref(3, 5001, 1), U8(2), Z(3)})}},
        {[&] { m_Sender.SendReinforceBeItemDetachStoneReq(belonging, crystal, book, 4); },
         {-4, 31217, Concat({beitem, ref(3, 2201, 1), ref(3, 2101, 1), U8(4), Z(3)})}},
        {[&] { m_Sender.SendReinforceBeItemBreakStoneReq(belonging, crystal, book, 1); },
         {-4, 31219, Concat({beitem, ref(3, 2201, 1), ref(3, 2101, 1), U8(1), Z(3)})}},
        {[&] { m_Sender.SendDumpItemNtf(2, stone, 3); }, {-4, 31091, Concat({I32(2), U8(3), Z(3), ref(3, 5001, 7)})}},
        {[&] { m_Sender.SendDumpItemToTrashNtf(stone, 2); }, {-7, 31236, ref(3, 5001, 2)}},
    };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The lambdas run only here, one per pass, so clearing first leaves just this row's
        // request to compare.
        m_Object.m_Requests.clear();
        rows[i].first();
        ASSERT_EQ(1u, m_Object.m_Requests.size());
        EXPECT_EQ(rows[i].second.id, m_Object.m_Requests[0].id);
        EXPECT_EQ(rows[i].second.sender, m_Object.m_Requests[0].sender);
        EXPECT_EQ(HexDump(rows[i].second.body), HexDump(m_Object.m_Requests[0].body));
    }
}
} // namespace
