// The object and facility event: the field objects' notices reach the trigger manager with their
// fields in body order, entering and leaving facilities keep the interaction details, and a hair
// change plays its effect on the character until the skill manager's end.
#include "RaCObjectEvent.h"
#include "RaRelayTestWorld.h"

#include "RaCPicking.h"
#include "RaEventTriggerCalls.h"

#include <cstring>
#include <sstream>

namespace
{
typedef std::vector<std::string> Lines;

const RaEVENTCLASS OBJECT_CLASSES[] = {RaCObjectEvent::Row(), {-1, nullptr, nullptr, nullptr}};

// Writes each value after a space, so a line reads as the call's name and its arguments. Default
// stream formatting drops trailing zeros: 4 becomes "4" and -3.25 stays "-3.25".
std::string Join(std::initializer_list<double> values)
{
    std::ostringstream out;
    for (double v : values)
        out << " " << v;
    return out.str();
}

// Fills the last four trigger calls with recorders and leaves the first three null. Each recorder
// writes one journal line in the order of its parameters, which is what makes a swapped argument
// visible.
const RaEVENTTRIGGERCALLS TRIGGER_RECORDER = {
    nullptr,
    nullptr,
    nullptr,
    [](int id, int type, int subid, int idCli, int shell, float x, float y, int direction, int visible, int usable) {
        // The integers are converted explicitly because a braced list of doubles rejects a
        // narrowing from a non-constant int. The two floats widen without loss and need no cast.
        RaRelayNote("add" + Join({double(id), double(type), double(subid), double(idCli), double(shell), x, y,
                                  double(direction), double(visible), double(usable)}));
    },
    [](int id) { RaRelayNote("destroy" + Join({double(id)})); },
    [](int id, int visible) {
        RaRelayNote("visible" + Join({double(id), double(visible)}));
    },
    [](int id, int state) {
        RaRelayNote("state" + Join({double(id), double(state)}));
    },
};

// A snapshot of game details 7, 8 and 9, compared as a whole so that a case also notices a detail
// that should have stayed untouched.
struct Details
{
    int interaction; // 7
    int vending;     // 8
    int counter;     // 9
    bool operator==(const Details &) const = default;
};
void PrintTo(const Details &d, std::ostream *os)
{
    *os << "7=" << d.interaction << " 8=" << d.vending << " 9=" << d.counter;
}

// A case holds a function that makes its message, not the message itself. Were the whole table
// allocated up front, later messages would still be in use when Run() checks for 0 after the first
// case.
struct ObjectCase
{
    const char *name;
    std::function<RaCSvrEventBase *()> make;
    Lines expected;
    Details after;
};

class RaCObjectEventTest : public RaRelayTestWorld
{
  protected:
    RaCObjectEventTest() : m_Triggers(TRIGGER_RECORDER)
    {
        // Detail 1 names my character by its server id, which the hair cases compare with the id
        // in the message. The three interaction details start at 0 for every test.
        StartEvents(OBJECT_CLASSES);
        SetGameDetail(1, SV_ME);
        SetGameDetail(7, 0);
        SetGameDetail(8, 0);
        SetGameDetail(9, 0);
    }

    static Details Now()
    {
        return {GetGameDetail(7), GetGameDetail(8), GetGameDetail(9)};
    }
    // Each case in turn on the details the earlier ones left.
    void Run(const std::vector<ObjectCase> &cases)
    {
        for (const ObjectCase &c : cases)
        {
            SCOPED_TRACE(c.name);
            RaCSvrEventBase *msg = c.make();
            // A fatal check leaves this helper and skips the remaining cases, which would
            // otherwise start from details that the failed case never set.
            ASSERT_NE(nullptr, msg);
            EXPECT_EQ(c.expected, Deliver(201, msg));
            EXPECT_EQ(c.after, Now());
            EXPECT_EQ(0, GetStorageUseSize()) << "the message and the event are back in their pools";
        }
    }
    // The handler's code with the message and one frame's walk; the event's id.
    uint32_t Start(RaCSvrEventBase *msg)
    {
        m_Journal.clear();
        // The engine learns the message's address before the send, so that the journal can name it
        // "msg" where a raw pointer would differ from run to run.
        m_Engine.m_Msg = reinterpret_cast<DWORD_PTR>(msg);
        const auto id = static_cast<uint32_t>(SendMsg(-8, -4, 201, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0)));
        m_pMgr->Update();
        return id;
    }
    // Sends an event code the way the skill manager does: message 256 to the event manager, with
    // the event's id as parameter and the code in the first value.
    void Code(uint32_t id, int code)
    {
        SendMsg(-1, -4, 256, static_cast<int>(id), static_cast<DWORD_PTR>(code), DWORD_PTR(0));
    }
    // Builds the motion notice that an effect sends. The record is copied as bytes into a buffer
    // node, and its first field is the event's id, by which the manager can find the event, since
    // the message's own parameter is 0.
    void Motion(uint32_t id, int character, int motion)
    {
        QxCParamNode *node = m_Engine.NewParam();
        const RaSSkillMotionMsg rec{static_cast<int32_t>(id), 138, 1, character, motion};
        node->Clear();
        node->nType = QxCParamNode::TYPE_BUFFER;
        // The buffer is allocated here and handed over inside the node, so neither may be freed or
        // used again after the send.
        node->pBuffer = new char[sizeof(rec)];
        std::memcpy(node->pBuffer, &rec, sizeof(rec));
        node->dwValue2 = sizeof(rec);
        // The qualified name calls the base engine's own SendMsg, whatever a derived test engine
        // puts in its place.
        m_Engine.RaTestGameEngine::SendMsg(-1, -4, 256, 0, node, 0); // the message takes the node
    }
    // Gives null once the event has ended, which is how the tests see its end. A pointer taken
    // earlier must not be used after that.
    RaCObjectEvent *Event(uint32_t id)
    {
        return dynamic_cast<RaCObjectEvent *>(m_pMgr->FindEvent(id));
    }

    RaEventTriggerCalls m_Triggers;
};

// Wraps the making of a message whose fields do not matter, for tables that check just the relay
// and the details.
template <class T> std::function<RaCSvrEventBase *()> Empty()
{
    return [] { return RaRelayTestWorld::Make<T>(); };
}
template <class T> std::function<RaCSvrEventBase *()> Id(int32_t id)
{
    // Both lambdas copy the id, so the returned function stays valid after this call has returned.
    return [=] { return RaRelayTestWorld::Make<T>([=](auto &b) { b.id = id; }); };
}
std::function<RaCSvrEventBase *()> Used(int err)
{
    return [=] {
        return RaRelayTestWorld::Make<RaCSvrEvent_MSG_OBJECT_USE_ANS>([=](auto &b) {
            // The cast goes through the field's own type, so the tests can write plain numbers
            // even where the field is an enumeration.
            b.err = static_cast<decltype(b.err)>(err);
            b.id = 40;
        });
    };
}
// Makes the message at once instead of returning a function, so the tables wrap it in a lambda
// while Start() takes it directly.
RaCSvrEventBase *Hair(int err, int32_t idChar)
{
    return RaRelayTestWorld::Make<RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS>([=](auto &b) {
        b.err = static_cast<decltype(b.err)>(err);
        b.idChar = idChar;
        b.gender = 1;
        b.idHair = 12;
    });
}
} // namespace

TEST_F(RaCObjectEventTest, FieldObjectNoticesReachTheTriggerManagerInBodyOrder)
{
    // Each field of the creation gets a distinct value where it can, so an exchanged pair changes
    // the line. Showing and hiding share one trigger call and differ in its last argument, 1 or 0.
    // None of the notices may touch the interaction details.
    Run({
        {"create",
         [] {
             return Make<RaCSvrEvent_MSG_OBJECT_CREATE_NTF>([](auto &b) {
                 b.id = 31;
                 b.type = static_cast<decltype(b.type)>(6);
                 b.subid = 2;
                 b.idCli = 77;
                 b.shell = 505;
                 b.posX = 10.5f;
                 b.posY = -3.25f;
                 b.direction = 4;
                 b.visible = 1;
                 b.usable = 0;
             });
         },
         {"add 31 6 2 77 505 10.5 -3.25 4 1 0"},
         {0, 0, 0}},
        {"destroy", Id<RaCSvrEvent_MSG_OBJECT_DESTROY_NTF>(31), {"destroy 31"}, {0, 0, 0}},
        {"show", Id<RaCSvrEvent_MSG_OBJECT_SHOW_NTF>(32), {"visible 32 1"}, {0, 0, 0}},
        {"hide", Id<RaCSvrEvent_MSG_OBJECT_HIDE_NTF>(33), {"visible 33 0"}, {0, 0, 0}},
        {"lobby state",
         [] {
             return Make<RaCSvrEvent_MSG_LOBBY_STATE_NTF>([](auto &b) {
                 b.id = 34;
                 b.state = 200;
             });
         },
         {"state 34 200"},
         {0, 0, 0}},
    });
}

TEST_F(RaCObjectEventTest, EnteringAndLeavingFacilitiesKeepTheInteractionDetails)
{
    // Entering sets detail 7 to 3 and the counter to 1, and the vending machine sets detail 8 as
    // well. The notices in between must leave them alone, so the counter stays 1 through products
    // and purchase, and leaving clears all three.
    Run({
        {"vending machine entered", Empty<RaCSvrEvent_MSG_VMACHINE_ENTER_NTF>(), {"ui 345 msg"}, {3, 1, 1}},
        {"its products", Empty<RaCSvrEvent_MSG_VMACHINE_PRODUCT_INFO_NTF>(), {"ui 345 msg"}, {3, 1, 1}},
        {"bought", Empty<RaCSvrEvent_MSG_VMACHINE_BUY_ANS>(), {"ui 345 msg"}, {3, 1, 1}},
        {"vending machine left", Empty<RaCSvrEvent_MSG_VMACHINE_LEAVE_ANS>(), {"ui 345 msg"}, {0, 0, 0}},
        {"guide board entered", Empty<RaCSvrEvent_MSG_GUIDE_BOARD_ENTER_NTF>(), {"ui 202 msg"}, {3, 0, 1}},
        {"guide", Empty<RaCSvrEvent_MSG_GUIDE_INFO_ANS>(), {"ui 202 msg"}, {3, 0, 1}},
        {"episode guide", Empty<RaCSvrEvent_MSG_EPISODE_GUIDE_INFO_NTF>(), {"ui 202 msg"}, {3, 0, 1}},
        {"quest guide", Empty<RaCSvrEvent_MSG_QUEST_GUIDE_INFO_NTF>(), {"ui 202 msg"}, {3, 0, 1}},
        {"guide board left", Empty<RaCSvrEvent_MSG_GUIDE_BOARD_LEAVE_NTF>(), {"ui 202 msg"}, {0, 0, 0}},
        {"hair shop entered", Empty<RaCSvrEvent_MSG_GAME_ENTER_HAIRSHOP_NTF>(), {"ui 355 msg"}, {3, 0, 1}},
        {"hair styles", Empty<RaCSvrEvent_MSG_GAME_HAIR_INFO_ANS>(), {"ui 355 msg"}, {3, 0, 1}},
        {"hair shop left", Empty<RaCSvrEvent_MSG_GAME_LEAVE_HAIRSHOP_NTF>(), {"ui 355 msg"}, {0, 0, 0}},
    });
}

TEST_F(RaCObjectEventTest, AnObjectUseAnswerAlwaysLowersTheCounterAndForgetsThePendingClick)
{
    // The counter starts at 2 so that both answers can lower it: 2 to 1 for the accepted use, 1 to
    // 0 for the refused one. The UI is told either way, with parameter 1 on success alone.
    SetGameDetail(9, 2);
    GetPickingState().requestCount = 3;
    GetPickingState().pendingClick.bPicked = 1;
    Run({
        {"used", Used(0), {"ui 322 p1"}, {0, 0, 1}},
        {"refused", Used(5), {"ui 322"}, {0, 0, 0}},
    });
    // The request count is cleared and not counted down: two answers taken from 3 would have left
    // 1.
    EXPECT_EQ(0, GetPickingState().requestCount);
    EXPECT_EQ(0, GetPickingState().pendingClick.bPicked);
}

TEST_F(RaCObjectEventTest, AHairChangePlaysItsEffectOnTheCharacterUntilTheSkillManagersEnd)
{
    struct Case
    {
        const char *name;
        int32_t idChar;
        int character; // its object, or -1
        Lines started;
    };
    // The message goes to the character whose hair changed, and mine also reaches the UI. For an
    // id the table does not hold, the event still runs with object -1.
    const Case cases[] = {
        {"another player", SV_OTHER, m_nOther, {"other 355 msg"}},
        {"my own character", SV_ME, m_nMe, {"me 355 msg", "ui 355 msg"}},
        {"a character the table does not hold", SV_UNKNOWN, -1, {"none 355 msg"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint32_t id = Start(Hair(0, c.idChar));
        EXPECT_EQ(c.started, m_Journal);
        RaCObjectEvent *event = Event(id);
        ASSERT_NE(nullptr, event);
        EXPECT_EQ(RaCObjectEvent::STATE_EFFECT, event->GetState());
        const RaCSkillData &skill = event->GetSkill();
        EXPECT_EQ(100011, skill.nSkillID);
        EXPECT_EQ(RaCSkillData::KIND_EVENT, skill.nKind);
        // The skill's owner is the event's own id, so that the codes sent about this effect come
        // back to this event.
        EXPECT_EQ(static_cast<int32_t>(id), skill.nOwner);
        // The character is both actor and main target, with no extra targets: the effect plays on
        // the one who changed hair.
        EXPECT_EQ(c.character, skill.actor.nObjectID);
        EXPECT_EQ(c.character, skill.mainTarget.nObjectID);
        EXPECT_EQ(0, skill.nExtraTargetCount);
        EXPECT_FLOAT_EQ(1.0f, skill.fSpeed);

        m_Journal.clear();
        // Two more walks must neither end the event nor repeat its messages. Only the code 136
        // below lets the next walk finish it.
        m_pMgr->Update();
        m_pMgr->Update();
        EXPECT_NE(nullptr, Event(id)) << "it waits for the effect";
        EXPECT_TRUE(m_Journal.empty()) << "nothing is sent twice";

        Code(id, 136);
        m_pMgr->Update();
        EXPECT_EQ(nullptr, Event(id));
        EXPECT_TRUE(m_Journal.empty());
        EXPECT_EQ(0, GetStorageUseSize());
    }
}

TEST_F(RaCObjectEventTest, AFailedHairChangeEndsAtOnceAndReachesTheUIOnlyForMine)
{
    // No effect starts after an error, so Run() sees the event gone without any code being sent.
    // Even for my own failure the character itself gets no message; another player's failure
    // leaves the journal empty.
    Run({
        {"mine", [] { return Hair(3, SV_ME); }, {"ui 355 msg"}, {0, 0, 0}},
        {"another's", [] { return Hair(3, SV_OTHER); }, {}, {0, 0, 0}},
    });
}

TEST_F(RaCObjectEventTest, TheEffectsMotionsGoToTheirCharacterWithMotionType9)
{
    const uint32_t id = Start(Hair(0, SV_OTHER));
    m_Journal.clear();
    Motion(id, m_nOther, 42);
    // The record's motion 42 arrives as the parameter of message 138, and the event adds 9 as the
    // value. The journal was cleared first, so this line comes from the motion alone.
    EXPECT_EQ((Lines{"other 138 p42 9"}), m_Journal);
    Code(id, 136);
    m_pMgr->Update();
    EXPECT_EQ(nullptr, Event(id));
}

TEST_F(RaCObjectEventTest, OtherMessagesDoNothing)
{
    // The message is delivered under the object event's own code 201, so the event does start. It
    // must still end by itself and return the message to its pool.
    Run({{"not an object message", Empty<RaCSvrEvent_MSG_GAME_NPC_ACTION_END_NTF>(), {}, {0, 0, 0}}});
}
