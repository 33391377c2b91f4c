// The field's scripted world in a headless game: every trigger action that is one or more of the
// trigger manager's operations, with its arguments in their forms; the logged actions; the coded
// actions (dead monsters, moved objects, episode ends, action locks, values for characters); the
// world notices (levers, buttons, counters, timers, water, effects, field objects, alarm messages,
// carried and pushed objects); destroyed objects and the real-time movie.
#include "RaWorldEventsTestWorld.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace
{
typedef RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF Action;
typedef RaTRIGGERACT T;

// One operation that must appear in m_ActLog. The arguments are doubles so that ids, flags and
// fractional positions fit one list; whole numbers of this size convert exactly.
struct Expected
{
    int op;
    std::vector<double> args;
};

// The parameters of the actions: a byte from p5 is 44, from p11 -56; hundredths of p1 and p2.
const int32_t PARAMS[16] = {1, 250, 30, 40, 50, 300, 70, 80, 90, 100, 110, 200, 130, 140, 150, 160};

// Multiplies in float and widens the result afterwards, because ExpectActs compares doubles to
// within a few units in the last place. For 30 this gives about 0.29999998, which would not match
// the double 0.3.
double Centi(int value)
{
    return static_cast<float>(value) * 0.01f;
}

// A test fills a message, Run or Notice passes it to the event manager and steps one frame, and
// the results are then read from m_ActLog, the engine's sent messages and the lists that the hooks
// below fill.
class TriggerActionTest : public ::testing::Test, public RaWorldEventsTestWorld
{
  protected:
    // The hooks capture nothing, so those that need the fixture reach it through s_pTest, which is
    // set before they are installed.
    TriggerActionTest()
    {
        s_pTest = this;
        g_RaGameCalls.pfnGetLogicalObjectPos = [](RaCObject *, int, VaVector3 &position) {
            position = s_pTest->m_ObjectPos;
        };
        g_RaGameCalls.pfnSetLogicalObjectPos = [](RaCObject *, int index, const VaVector3 &position) {
            s_pTest->m_Moved.push_back({index, position});
        };
        // The same height everywhere, unlike the y of 1 that the field object test starts from, so
        // a y of 3.25 in m_Moved shows that the terrain was asked.
        g_RaGameCalls.pfnGetTerrainHeight = [](RaCObject *, const VaVector3 &, int &found, int &, int &) {
            found = 1;
            return 3.25f;
        };
        g_RaGameCalls.pfnSetLogicalObjectPickable = [](RaCObject *, int index, int pickable) {
            s_pTest->m_Pickable.push_back({index, pickable});
        };
    }
    // The position and pickable hooks use s_pTest without a null check, so they may run only while
    // the fixture is alive.
    ~TriggerActionTest() override
    {
        s_pTest = nullptr;
    }
    // Runs the trigger action with the parameters; the messages and Act operations from then on.
    void Run(int type, const int32_t (&param)[16])
    {
        // The type is cast through the field's own type, which lets a test pass numbers outside
        // the defined actions, such as -1 or 46. All 16 parameters are copied, so the caller's
        // array must be full size.
        Action *msg = Blank<Action>();
        msg->typeAction = static_cast<decltype(msg->typeAction)>(type);
        std::memcpy(msg->param, param, sizeof(param));
        // Not among the parameters; the characters' values test needs it to be other than 0, since
        // there action 17 must carry a second value and action 18 must not.
        msg->money = 12345;
        Notice(msg);
    }
    // Delivers any server message of this family and steps one frame, in which the event has to do
    // all its work and end.
    void Notice(RaCSvrEventBase *msg)
    {
        // Both records are emptied before the delivery, so what a test reads afterwards comes from
        // this message alone and not from an earlier case in its loop.
        m_ActLog.clear();
        m_Engine.Take();
        // The message number is the same whatever structure is passed, so the event itself has to
        // tell levers, timers, water and the rest apart.
        const uint32_t id = Deliver(RaCTriggerActionNTF::MSG_NUMBER, msg);
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(id)) << "ends on its first update";
    }
    // Compares the whole log in order, so an extra, missing or swapped operation fails. The size
    // checks stop the function before an index could run past either list, but an ASSERT here
    // leaves only this helper: the calling test goes on and must guard its own access to m_ActLog.
    void ExpectActs(const std::vector<Expected> &expected)
    {
        ASSERT_EQ(expected.size(), m_ActLog.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(expected[i].op, m_ActLog[i].op);
            ASSERT_EQ(expected[i].args.size(), m_ActLog[i].args.size());
            for (size_t a = 0; a < expected[i].args.size(); ++a)
                EXPECT_DOUBLE_EQ(expected[i].args[a], m_ActLog[i].args[a]) << "argument " << a;
        }
    }
    template <class TMsg> TMsg *Msg()
    {
        return Blank<TMsg>();
    }

    // The hooks have a single fixture to write to, so two of these tests cannot be alive at the
    // same time.
    static inline TriggerActionTest *s_pTest = nullptr;
    // What the position hook reports for whatever object is asked about; a test sets it before
    // delivering its message.
    VaVector3 m_ObjectPos{0.0f, 0.0f, 0.0f};
    std::vector<std::pair<int, VaVector3>> m_Moved;
    std::vector<std::pair<int, int>> m_Pickable;
};

// PARAMS has a different value at almost every index, so the expected lists show which parameter
// lands where. Action 0, for example, gives p9, p10, p2, p0, p11 as a signed byte (200 becomes
// -56), p1, p3, p5, a constant 0, p4, p6, p7 and p8.
TEST_F(TriggerActionTest, ActionsOfTheTrigger_managerCarryTheirParametersInOrderAndForm)
{
    struct Case
    {
        int type;
        int movedByTrigger; // game detail 7 is 1
        // Index and value pairs written over a copy of PARAMS, for actions whose result depends on
        // one parameter.
        std::vector<std::pair<int, int32_t>> set;
        // An empty list is a check too: the action must make no operation at all.
        std::vector<Expected> acts;
    };
    // Action 19 takes the kind of status from p1 and its value from p5. Kind 1 also sets an
    // animation, 1 for value 0 and 0 for value 5; kind 3 sets animation 3; kind 2 sets none and
    // passes 300 whole, not cut to a byte. In actions 9, 44 and 45 the last motion map argument is
    // the opposite of game detail 7: 1 when the detail is 0, and 0 when it is 1.
    const Case cases[] = {
        {0, 0, {}, {{T::ADD_OBJECT, {100, 110, 30, 1, -56, 250, 40, 300, 0, 50, 70, 80, 90}}}},
        {5, 0, {}, {{T::REMOVE_EFFECT, {1, 250}}}},
        {9, 0, {}, {{T::CHANGE_MOTION_MAP, {1, 40, 30, 250, 50, 1}}}},
        {9, 1, {}, {{T::CHANGE_MOTION_MAP, {1, 40, 30, 250, 50, 0}}}},
        {10, 0, {}, {{T::ADD_WARP, {1, Centi(250), Centi(30), 50, 40, 44, 70}}}},
        {11, 0, {}, {{T::REMOVE_WARP, {1}}}},
        {19, 0, {{1, 1}, {5, 0}}, {{T::CHANGE_OBJECT_STATUS, {1, 1, 0}}, {T::SET_OBJECT_ANIMATION, {1, 1, 1, 0, 1}}}},
        {19, 0, {{1, 1}, {5, 5}}, {{T::CHANGE_OBJECT_STATUS, {1, 1, 5}}, {T::SET_OBJECT_ANIMATION, {1, 0, 1, 0, 1}}}},
        {19, 0, {{1, 3}, {5, 5}}, {{T::CHANGE_OBJECT_STATUS, {1, 3, 5}}, {T::SET_OBJECT_ANIMATION, {1, 3, 1, 0, 1}}}},
        {19, 0, {{1, 2}}, {{T::CHANGE_OBJECT_STATUS, {1, 2, 300}}}},
        {20, 0, {}, {}},
        {24, 0, {}, {{T::RELEASE_PRINT_MESSAGE, {2, 1}}}},
        {27, 0, {}, {}},
        {37, 0, {}, {{T::PLAY_MOVIE, {1, 250}}}},
        {38, 0, {}, {}},
        {39, 0, {}, {{T::PLAY_SOUND, {1, 250, 30, 40}}}},
        {40, 0, {}, {{T::STOP_SOUND, {1, 250}}}},
        {43, 0, {}, {{T::RELEASE_PRINT_MESSAGE, {1, 0}}}},
        {44,
         0,
         {},
         {{T::CHANGE_OBJECT_STATUS, {1, 1, 1}},
          {T::SET_OBJECT_ANIMATION, {1, 0, 1, 0, 1}},
          {T::CHANGE_MOTION_MAP, {250, 50, 40, 30, 2, 1}}}},
        {45,
         1,
         {},
         {{T::CHANGE_OBJECT_STATUS, {1, 1, 0}},
          {T::SET_OBJECT_ANIMATION, {1, 1, 1, 0, 1}},
          {T::CHANGE_MOTION_MAP, {250, 50, 40, 30, 0, 0}}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "action " << c.type << ", moved " << c.movedByTrigger);
        // Set in each round, since the detail outlives the case and the motion map operations
        // depend on it.
        SetGameDetail(7, c.movedByTrigger);
        int32_t param[16];
        // A fresh copy each time, so the values one case overrides do not reach the next.
        std::memcpy(param, PARAMS, sizeof(param));
        for (const auto &[index, value] : c.set)
            param[index] = value;
        Run(c.type, param);
        ExpectActs(c.acts);
    }
}

TEST_F(TriggerActionTest, ActionsOfOtherMessagesIgnoredAndUndefinedOnesOnlyLogTheirLine)
{
    // "다른 대체 패킷으로 처리되는 액션", "클라이언트에서 처리하지 않는 액션", "정의되지 않은 트리거 액션"
    const char *replaced = "\xB4\xD9\xB8\xA5 \xB4\xEB\xC3\xBC";
    // The bytes are written as escapes so that they do not depend on the encoding of this source
    // file. Each is a fragment searched for within the captured text, so the rest of the logged
    // line may change.
    const char *ignored = "\xC5\xAC\xB6\xF3\xC0\xCC\xBE\xF0\xC6\xAE";
    const char *undefined = "\xC1\xA4\xC0\xC7\xB5\xC7\xC1\xF6";
    // -1 and 46 lie just outside 0 to 45, the range of the types used by the other tests here.
    const std::pair<int, const char *> cases[] = {{-1, undefined}, {46, undefined}, {1, replaced}, {42, replaced},
                                                  {14, replaced},  {6, ignored},    {30, ignored}};
    for (const auto &[type, line] : cases)
    {
        SCOPED_TRACE(type);
        // Opened for each case before the action runs, so a line logged by the previous type
        // cannot satisfy the search.
        DebugCapture log;
        Run(type, PARAMS);
        EXPECT_NE(std::string::npos, log.Text().find(line));
        EXPECT_TRUE(m_ActLog.empty());
        EXPECT_TRUE(m_Engine.m_Sent.empty());
    }
}

// Parameter 0 is the count and the ids follow it, which leaves room for at most 15 ids in the 16
// parameters.
TEST_F(TriggerActionTest, DeadMonstersOfTheListAreDestroyedWithinTheParameters)
{
    struct Case
    {
        const char *what;
        std::vector<int32_t> param;
        std::vector<int> destroyed;
    };
    // In the first case the count of 2 covers an id of -1, which is skipped. In the second the
    // count of 0 wins although an id follows. In the last the count of 99 must stop at the 15 ids
    // present instead of reading past the array.
    const Case cases[] = {
        {"two, the second unknown", {2, 17, -1}, {17}},
        {"none", {0, 17}, {}},
        {"a count beyond the list",
         {99, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Zeroed first, because most cases list fewer than 16 values.
        int32_t param[16] = {};
        std::copy(c.param.begin(), c.param.end(), param);
        Run(3, param);
        std::vector<int> destroyed;
        // The destroy messages are posted, not sent at once, and must keep the order of the list.
        for (const RaSentMsg &msg : Sent(-1, 17))
        {
            EXPECT_TRUE(msg.posted);
            destroyed.push_back(msg.param);
        }
        EXPECT_EQ(c.destroyed, destroyed);
    }
}

TEST_F(TriggerActionTest, AnObjectMovedByATriggerBecomesAnUpdatePositionEvent)
{
    // The object id comes first, then x and z. An id of -1 names no object, so nothing may be sent
    // for it.
    int32_t param[16] = {-1, 12, 34};
    Run(13, param);
    EXPECT_TRUE(Sent(-4, 90).empty());
    param[0] = 5;
    Run(13, param);
    const std::vector<RaSentMsg> moved = Sent(-4, 90);
    ASSERT_EQ(1u, moved.size());
    // Sent directly, so the event manager has already handled it when Run returns; the search
    // below depends on that.
    EXPECT_FALSE(moved[0].posted);
    EXPECT_EQ(5, moved[0].param);
    EXPECT_EQ((std::vector<float>{12.0f, 0.0f, 34.0f}), moved[0].vector);
    // Run does not hand out the id of the event made on the way, so the first 99 ids are tried
    // until one holds an RaCUpdatePosition for object 5. Unlike the trigger action's own event,
    // this one must still exist after the frame.
    bool made = false;
    for (uint32_t id = 1; id < 100 && !made; ++id)
        if (auto *event = Event<RaCUpdatePosition>(id))
            made = event->GetSkill().actor.nObjectID == 5;
    EXPECT_TRUE(made) << "the event manager made the move's event for object 5";
}

TEST_F(TriggerActionTest, EpisodeEndsLocksAndValuesForCharacters)
{
    RaTestCharacter *other = AddCharacter(4001, 1);
    const int otherId = other->GetID();
    struct Case
    {
        const char *what;
        int type;
        // -1 stands for my avatar and is replaced by its real id in the loop.
        int p0;
        // The views m_Views must have recorded, in order; -1 is the expected second number of both
        // episode actions.
        std::vector<std::pair<int, int>> views;
        int mode;       // game detail 7 after
        int over;       // game detail 12 after
        int hold;       // the request sender's trigger hold after
        size_t uiEnd;   // 243 to the UI
        size_t locked;  // 160 to p0
        size_t values;  // 214 to p0
        bool withMoney; // its second value
    };
    // Action 28 sends 160 to whichever character is named, but sets the request sender's hold only
    // when that is my avatar. Action 29 for my avatar clears the hold and sends no 160. Action 26
    // is the one that changes the game details, to 4 and 1.
    const Case cases[] = {
        {"episode end", 25, 0, {{3, -1}}, 0, 0, 0, 1, 0, 0, false},
        {"episode result", 26, 0, {{1, -1}}, 4, 1, 0, 0, 0, 0, false},
        {"my action locked", 28, -1, {}, 0, 0, 1, 0, 1, 0, false},
        {"another's action locked", 28, otherId, {}, 0, 0, 0, 0, 1, 0, false},
        {"my action free", 29, -1, {}, 0, 0, 0, 0, 0, 0, false},
        {"a character's values", 17, otherId, {}, 0, 0, 0, 0, 0, 1, true},
        {"a monster's values", 18, otherId, {}, 0, 0, 0, 0, 0, 1, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SetGameDetail(7, 0);
        SetGameDetail(12, 0);
        // Action 29 has to start from a hold of 1, otherwise its expected 0 would hold even if it
        // did nothing.
        Sender().SetTriggerHold(c.type == 29 ? 1 : 0);
        m_Views.clear();
        const int target = c.p0 == -1 ? m_nAvatar : c.p0;
        int32_t param[16] = {target, 9};
        Run(c.type, param);
        EXPECT_EQ(c.views, m_Views);
        EXPECT_EQ(c.mode, GetGameDetail(7));
        EXPECT_EQ(c.over, GetGameDetail(12));
        EXPECT_EQ(c.hold, Sender().IsTriggerHold());
        EXPECT_EQ(c.uiEnd, Sent(-7, 243).size());
        EXPECT_EQ(c.locked, Sent(target, 160).size());
        const std::vector<RaSentMsg> values = Sent(target, 214);
        ASSERT_EQ(c.values, values.size());
        if (c.values)
        {
            // Only whether a value is present is checked: the first must be there for both
            // actions, the second for action 17 alone.
            EXPECT_NE(0u, values[0].value1);
            EXPECT_EQ(c.withMoney, values[0].value2 != 0);
        }
    }
}

TEST_F(TriggerActionTest, LeversButtonsCountersTimersWaterAndEffects)
{
    struct Case
    {
        const char *what;
        RaCSvrEventBase *msg;
        std::vector<Expected> acts;
    };
    // Result 1 grants the pull and 0 refuses it. A granted pull passes the status on and sets the
    // opposite animation: status 0 gives animation 1, status 1 gives animation 0.
    auto lever = [this](int result, int status) {
        auto *m = Msg<RaCSvrEvent_MSG_GAME_PULL_LEVER_ANS>();
        m->idObject = 8;
        m->result = static_cast<SBMSG::_TypeResultCode>(result);
        m->status = static_cast<uint8_t>(status);
        return m;
    };
    auto *push = Msg<RaCSvrEvent_MSG_GAME_PUSH_BUTTON_ANS>();
    push->idObject = 8;
    push->result = static_cast<SBMSG::_TypeResultCode>(1);
    push->status = 1;
    auto *release = Msg<RaCSvrEvent_MSG_GAME_RELEASE_BUTTON_ANS>();
    release->idObject = 8;
    release->result = static_cast<SBMSG::_TypeResultCode>(1);
    // The values fill the structure in the order of its fields, so reordering that structure
    // changes this case. 3 is repeated in all three operations, 300 goes out as the byte 44, and
    // the material operation takes 6, 8, 7, 9, with the middle two exchanged.
    auto *water = Msg<RaCSvrEvent_MSG_GAME_WATER_INFO_NTF>();
    *static_cast<SBMSG::MSG_GAME_WATER_INFO_NTF *>(water) = {3, 4, 5, 6, 7, 8, 9, 300, 2};
    // The position is a cell and goes out as its centre, 10 as 10.5 and 20 as 20.5. The height is
    // in hundredths, and the direction is a signed byte, so 200 becomes -56.
    auto *effect = Msg<RaCSvrEvent_MSG_GAME_EFFECT_INFO_NTF>();
    effect->idEffect = 2;
    effect->typeEffect = 900;
    effect->posX = 10;
    effect->posY = 20;
    effect->height = 150;
    effect->direction = 200;
    // The id goes out one higher, 1 as 2, and the end time comes before the show time: 2, 4, 3.
    auto *timer = Msg<RaCSvrEvent_MSG_GAME_BEGIN_TIMER_NTF>();
    timer->idTimer = 1;
    timer->startTime = 2;
    timer->showTime = 3;
    timer->endTime = 4;
    timer->idIcon = 7;
    timer->descType = static_cast<decltype(timer->descType)>(1);
    // Different numbers in each slot, so exchanged parts or exchanged start and colour values
    // would show.
    for (int i = 0; i < 3; ++i)
    {
        timer->timeBegin[i] = 10 + i;
        timer->color[i] = 20 + i;
    }
    // The fields left unset are expected as 0 in the operations, so this case also needs Blank to
    // give a zeroed message.
    auto *show = Msg<RaCSvrEvent_MSG_GAME_SHOW_COUNTER_NTF>();
    show->maxCount = 9;
    show->idIcon = 4;
    show->counter = 2;
    show->countBegin[0] = 5;
    show->color[2] = 6;
    auto *display = Msg<RaCSvrEvent_MSG_GAME_DISPLAY_COUNTER_NTF>();
    display->counter = 6;
    auto *erase = Msg<RaCSvrEvent_MSG_GAME_ERASE_OBJECT_NTF>();
    erase->idObject = 12;
    const Case cases[] = {
        {"lever pulled to 0",
         lever(1, 0),
         {{T::CHANGE_OBJECT_STATUS, {8, 1, 0}}, {T::SET_OBJECT_ANIMATION, {8, 1, 1, 0, 1}}}},
        {"lever pulled to 1",
         lever(1, 1),
         {{T::CHANGE_OBJECT_STATUS, {8, 1, 1}}, {T::SET_OBJECT_ANIMATION, {8, 0, 1, 0, 1}}}},
        {"lever refused", lever(0, 1), {}},
        {"button pushed", push, {{T::CHANGE_OBJECT_STATUS, {8, 1, 1}}, {T::SET_OBJECT_ANIMATION, {8, 0, 1, 0, 1}}}},
        {"button released",
         release,
         {{T::CHANGE_OBJECT_STATUS, {8, 1, 0}}, {T::SET_OBJECT_ANIMATION, {8, 1, 1, 0, 1}}}},
        {"water",
         water,
         {{T::CHANGE_WATER_HEIGHT, {3, 4, 5}},
          {T::CHANGE_WATER_TEXTURE, {3, 44, 2}},
          {T::CHANGE_WATER_MAT, {3, 6, 8, 7, 9}}}},
        {"effect", effect, {{T::ADD_EFFECT, {2, 900, 10.5, Centi(150), 20.5, -56}}}},
        {"timer", timer, {{T::CREATE_TIMER, {2, 2, 4, 3, 7, 1, 1}}, {T::SET_TIMER_COLOR, {2, 10, 11, 12, 20, 21, 22}}}},
        {"counter shown",
         show,
         {{T::CREATE_COUNTER, {1, 2, 9, 4, 0, 0}}, {T::SET_COUNTER_COLOR, {1, 5, 0, 0, 0, 0, 6}}}},
        {"counter", display, {{T::UPDATE_COUNT, {1, 6}}}},
        {"object erased", erase, {{T::REMOVE_OBJECT, {12, 0}}}},
        {"play resumes", Msg<RaCSvrEvent_MSG_GAME_EPISODE_PLAY_RESUME_NTF>(), {{T::STOP_MOVIE, {}}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Notice(c.msg);
        ExpectActs(c.acts);
    }
}

TEST_F(TriggerActionTest, AFieldObjectMovesToTheCellCentreOnTheTerrainUnlessAlreadyThere)
{
    struct Case
    {
        const char *what;
        VaVector3 at;
        bool moved;
    };
    // Only the cell counts. 10.9 and 20.2 fall in cell (10, 20), so the object stays, even though
    // its height of 1 differs from the terrain's 3.25; 11.0 is already the next cell and the
    // object is moved.
    const Case cases[] = {
        {"at its cell", VaVector3(10.9f, 1.0f, 20.2f), false},
        {"elsewhere", VaVector3(11.0f, 1.0f, 20.2f), true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_ObjectPos = c.at;
        m_Moved.clear();
        auto *info = Msg<RaCSvrEvent_MSG_GAME_FIELD_OBJECT_INFO_NTF>();
        info->idFieldObject = 6;
        info->status = 0;
        info->posX = 10;
        info->posY = 20;
        info->hpCur = 70;
        Notice(info);
        // The status comes first, then its animation, then the hit points as status kind 2. The
        // animation's third and fifth arguments are 0 here, where levers and buttons have 1.
        ExpectActs({{T::CHANGE_OBJECT_STATUS, {6, 1, 0}},
                    {T::SET_OBJECT_ANIMATION, {6, 1, 0, 0, 0}},
                    {T::CHANGE_OBJECT_STATUS, {6, 2, 70}}});
        ASSERT_EQ(c.moved ? 1u : 0u, m_Moved.size());
        if (c.moved)
        {
            EXPECT_EQ(6, m_Moved[0].first);
            EXPECT_FLOAT_EQ(10.5f, m_Moved[0].second.x);
            EXPECT_FLOAT_EQ(3.25f, m_Moved[0].second.y);
            EXPECT_FLOAT_EQ(20.5f, m_Moved[0].second.z);
        }
    }
}

TEST_F(TriggerActionTest, AlarmMessagesShowSubjectAndContentByType)
{
    struct Case
    {
        const char *what;
        int type;
        const char *subject;
        std::vector<Expected> acts;
        std::vector<std::string> texts;
        const char *episodeText;
    };
    // Type 1 keeps subject and content as two texts, even with an empty subject, and also stores
    // the content as the episode's notice. Types 0 and 2 join them with a line break mark, which
    // is left out when there is no subject. Type 3 shows nothing.
    const Case cases[] = {
        {"type 1, no subject", 1, "", {{T::SHOW_ALM_TYPE1, {}}}, {"", "body"}, "body"},
        {"type 0", 0, "head", {{T::SHOW_ALM_TYPE2, {}}}, {"head<br>body"}, ""},
        {"type 2, no subject", 2, "", {{T::SHOW_ALM_TYPE2, {}}}, {"body"}, ""},
        {"type 3", 3, "head", {}, {}, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared each round, or the text stored by the type 1 case would still be there for the
        // types that must store none.
        m_Episode.SetNoticeText("");
        auto *notice = Msg<RaCSvrEvent_MSG_GAME_MESSAGE_NTF>();
        notice->typeMsg = c.type;
        notice->msgSubject = c.subject;
        notice->msgContent = "body";
        Notice(notice);
        ExpectActs(c.acts);
        // Type 3 logs no operation, so there is no first entry to read.
        if (!m_ActLog.empty())
        {
            EXPECT_EQ(c.texts, m_ActLog[0].texts);
        }
        EXPECT_STREQ(c.episodeText, m_Episode.GetNoticeText());
    }
}

// A push answer after the field entry cleared the count (a late answer for the old field) has no
// request left to account for: the count stays at 0, so pushing still works, and it is logged.
TEST_F(TriggerActionTest, AStrayPushAnswerLeavesTheCountAtZero)
{
    // Granted and refused answers each take one request off the count in the test below, so both
    // have to stop at 0 here.
    for (int result : {1, 0})
    {
        SCOPED_TRACE(result);
        m_pAvatar->m_nTakeObjectState = 3;
        GetPickingState().reactionMode = 4;
        GetPickingState().requestCount = 0;
        auto *m = Msg<RaCSvrEvent_MSG_GAME_PUSH_OBJECT_ANS>();
        *static_cast<SBMSG::MSG_GAME_PUSH_OBJECT_ANS *>(m) = {m_nAvatar, 30,
                                                              static_cast<SBMSG::_TypeResultCode>(result), 14, 27};
        DebugCapture log;
        Notice(m);
        EXPECT_EQ(0, GetPickingState().requestCount);
        EXPECT_NE(std::string::npos, log.Text().find("no push request out"));
    }
}

TEST_F(TriggerActionTest, CarriedAndPushedObjectsForMeAndForOthers)
{
    RaTestCharacter *other = AddCharacter(4002, 1);
    const int otherId = other->GetID();
    // Puts my avatar in cell (10, 20), one end of the midpoint checked at the end of the loop.
    m_pAvatar->Place(10.5f, 20.5f);
    struct Case
    {
        const char *what;
        int wire; // 0 take up, 1 put down, 2 push, 3 stop pushing
        // The state, reaction and request checks read my avatar and my picking in every case. With
        // 0 here they prove that another character's action leaves mine alone, while the message
        // goes to that character.
        int mine;
        int result;
        int takeStateBefore;
        int reactionBefore;
        int number; // the message to the character, 0 none
        int takeStateAfter;
        int reactionAfter;
        int requestsAfter; // from 2
        // Taking up makes the object unpickable and putting down makes it pickable again, whoever
        // does it; a refusal changes nothing.
        std::vector<std::pair<int, int>> pickable;
        bool stopReported; // the midpoint stored as the last position
    };
    // What a refusal does depends on the state before it. A refused push in state 5 keeps that
    // state and sets the reaction to 0, while in state 3 it resets the state to 0 and leaves the
    // reaction. A refused put-down ends in state 7.
    const Case cases[] = {
        {"I take up", 0, 1, 1, 1, 1, 122, 1, 1, 2, {{30, 0}}, false},
        {"another takes up", 0, 0, 1, 1, 1, 122, 1, 1, 2, {{30, 0}}, false},
        {"my take refused", 0, 1, 0, 1, 1, 0, 0, 1, 2, {}, false},
        {"I put down", 1, 1, 1, 2, 2, 123, 2, 0, 2, {{30, 1}}, false},
        {"another puts down", 1, 0, 1, 2, 2, 123, 2, 2, 2, {{30, 1}}, false},
        {"my put-down refused", 1, 1, 0, 2, 2, 0, 7, 2, 2, {}, false},
        {"I push", 2, 1, 1, 3, 4, 124, 3, RaPICK_PUSHING, 1, {}, true},
        {"another pushes", 2, 0, 1, 3, 4, 124, 3, 4, 2, {}, false},
        {"my push refused while pushing", 2, 1, 0, 5, 4, 0, 5, 0, 1, {}, false},
        {"my push refused", 2, 1, 0, 3, 3, 0, 0, 3, 1, {}, false},
        {"I stop pushing", 3, 1, 1, 5, 5, 125, 5, 0, 2, {}, false},
        {"another stops pushing", 3, 0, 1, 5, 5, 125, 5, 5, 2, {}, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const int character = c.mine ? m_nAvatar : otherId;
        m_pAvatar->m_nTakeObjectState = c.takeStateBefore;
        m_pAvatar->m_nTakeObjectID = 30;
        GetPickingState().reactionMode = c.reactionBefore;
        // Starting from 2 tells one request taken off, which gives 1, from a count that was simply
        // reset to 0.
        GetPickingState().requestCount = 2;
        // (0, 0) is what the cases that report no stop must still read back.
        Sender().SetLastStopPosition(0, 0);
        m_Pickable.clear();
        m_pAvatar->m_Messages.clear();
        other->m_Messages.clear();
        RaCSvrEventBase *msg = nullptr;
        switch (c.wire)
        {
        case 0: {
            auto *m = Msg<RaCSvrEvent_MSG_GAME_TAKEUP_OBJECT_ANS>();
            *static_cast<SBMSG::MSG_GAME_TAKEUP_OBJECT_ANS *>(m) = {character, 30,
                                                                    static_cast<SBMSG::_TypeResultCode>(c.result)};
            msg = m;
            break;
        }
        case 1: {
            auto *m = Msg<RaCSvrEvent_MSG_GAME_TAKEDOWN_OBJECT_ANS>();
            *static_cast<SBMSG::MSG_GAME_TAKEDOWN_OBJECT_ANS *>(m) = {
                character, 30, static_cast<SBMSG::_TypeResultCode>(c.result), 14, 27};
            msg = m;
            break;
        }
        case 2: {
            auto *m = Msg<RaCSvrEvent_MSG_GAME_PUSH_OBJECT_ANS>();
            *static_cast<SBMSG::MSG_GAME_PUSH_OBJECT_ANS *>(m) = {
                character, 30, static_cast<SBMSG::_TypeResultCode>(c.result), 14, 27};
            msg = m;
            break;
        }
        // This is a notice and not an answer: it is given no result code, so the result column has
        // no effect on these cases.
        default: {
            auto *m = Msg<RaCSvrEvent_MSG_GAME_STOP_PUSH_OBJECT_NTF>();
            m->idChar = character;
            m->idObject = 30;
            msg = m;
            break;
        }
        }
        Notice(msg);
        const auto &messages = c.mine ? m_pAvatar->m_Messages : other->m_Messages;
        std::vector<std::pair<int, int>> expected;
        if (c.number)
            expected.push_back({c.number, 30});
        // A refused push while already pushing must also tell the character to stop, with the same
        // 125 that a stop notice brings.
        if (c.wire == 2 && c.result == 0 && c.takeStateBefore == 5)
            expected.push_back({125, 30});
        // Other messages may reach the character as well; only the four of carrying and pushing
        // are compared.
        std::vector<std::pair<int, int>> seen;
        for (const auto &message : messages)
            if (message.first >= 122 && message.first <= 125)
                seen.push_back(message);
        EXPECT_EQ(expected, seen);
        EXPECT_EQ(c.takeStateAfter, m_pAvatar->m_nTakeObjectState);
        EXPECT_EQ(c.reactionAfter, GetPickingState().reactionMode);
        EXPECT_EQ(c.requestsAfter, GetPickingState().requestCount);
        EXPECT_EQ(c.pickable, m_Pickable);
        // Whole-number division: (10 + 14) / 2 is 12, and (20 + 27) / 2 is 23, not 23.5.
        int x = 0, z = 0;
        Sender().GetLastStopPosition(&x, &z);
        // The midpoint of (10, 20) and (14, 27).
        EXPECT_EQ(c.stopReported ? 12 : 0, x);
        EXPECT_EQ(c.stopReported ? 23 : 0, z);
    }
}

TEST_F(TriggerActionTest, DestroyedObjectsAndTheRealTimeMovie)
{
    for (int moved : {0, 1})
    {
        SCOPED_TRACE(moved);
        SetGameDetail(7, moved);
        auto *msg = Msg<RaCSvrEvent_MSG_GAME_DESTROY_OBJECT_NTF>();
        msg->idObject = 44;
        m_ActLog.clear();
        // Delivered directly instead of through Notice, because it has its own message number and
        // its target must be readable before the first frame.
        const uint32_t id = Deliver(RaCDestroyObject::MSG_NUMBER, msg);
        EXPECT_EQ(44, m_pMgr->FindEvent(id)->GetTargetID());
        Frame();
        EXPECT_EQ(nullptr, m_pMgr->FindEvent(id));
        // Here game detail 7 is passed on as it is, not reversed as in the motion map operations.
        ExpectActs({{T::DESTROY_OBJECT, {44, double(moved)}}});
    }

    struct MovieCase
    {
        const char *what;
        bool continuePlays;
        std::vector<int> cameraLocks; // 68 to -5, parameters
        int modeAfterEnd;
    };
    const MovieCase movies[] = {
        {"continue movie playing", true, {0, 1, 1}, 0},
        {"no continue movie", false, {1, 0}, 0},
    };
    for (const MovieCase &c : movies)
    {
        SCOPED_TRACE(c.what);
        SetGameDetail(7, 0);
        // Brings the movie to a known state before Take, so the messages caused by this setup are
        // dropped from the lists checked below.
        m_pMovie->StopContinue(0);
        if (c.continuePlays)
            m_pMovie->PlayContinue();
        m_Engine.Take();
        // Parameter 1 begins the real-time movie and 0 ends it. Nothing is taken from the engine
        // in between, so each list below holds both halves in order.
        m_Engine.RaTestGameEngine::SendMsg(-1, -4, RaCPlayedRTMovie::MSG_NUMBER, 1, DWORD_PTR(0), DWORD_PTR(0));
        Frame();
        // Game detail 7 stays at 5 while the movie runs and must return to 0 at its end.
        EXPECT_EQ(5, GetGameDetail(7));
        EXPECT_EQ(c.continuePlays ? 1 : 0, m_pMovie->IsSuspended());
        m_Engine.RaTestGameEngine::SendMsg(-1, -4, RaCPlayedRTMovie::MSG_NUMBER, 0, DWORD_PTR(0), DWORD_PTR(0));
        Frame();
        EXPECT_EQ(c.modeAfterEnd, GetGameDetail(7));
        EXPECT_EQ(c.continuePlays ? 1 : 0, m_pMovie->IsPlaying());
        std::vector<int> locks;
        for (const RaSentMsg &msg : Sent(-5, 68))
            locks.push_back(msg.param);
        // With the continue movie: its own camera messages (off when suspended, on when resumed)
        // around the lock, which it keeps; otherwise the lock and its release.
        EXPECT_EQ(c.cameraLocks, locks);
        std::vector<int> render, light;
        for (const RaSentMsg &msg : Sent(-1, 26))
            render.push_back(msg.param);
        for (const RaSentMsg &msg : Sent(-11, 71))
            light.push_back(msg.param);
        EXPECT_EQ((std::vector<int>{0, -1}), render);
        EXPECT_EQ((std::vector<int>{0, 1}), light);
    }
}
} // namespace
