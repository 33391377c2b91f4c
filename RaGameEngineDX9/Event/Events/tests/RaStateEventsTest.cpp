// The character and world state events: each message with its body and the id tables gives the
// engine messages in their order (hand-overs, forwards to the UI, refreshes) and the details after.
#include "RaRelayTestWorld.h"
#include "RaStateEvents.h"

#include "RaCAvatarInfoMgr.h"
#include "DecryptManager.h"
#include "SbTableWriter.h"

#include <cstring>

namespace
{
// Feeds server messages to the state event classes and compares the engine traffic they cause,
// written out as short text lines, with an expected list. The fixture starts the event classes and
// loads a two-row chat motion table. A test then mostly hands a table of cases to Run, which
// builds one message at a time, delivers it under its event code and compares the whole list of
// lines, so a missing, extra or reordered line fails. Effects that leave no line, such as hit
// points, gauges and game details, are read back from the objects afterwards.
typedef std::vector<std::string> Lines;

// One delivery and the lines it must cause. The message is not stored but built by make when the
// case's turn comes, so a table can be laid out without taking any message from its pool. An empty
// expected list is a real check: the event must cause no line at all.
struct StateCase
{
    const char *name;
    int code;
    std::function<RaCSvrEventBase *(const RaRelayTestWorld &)> make;
    Lines expected;
};

// The row with code -1 and null pointers closes the table; a new class goes in before it.
const RaEVENTCLASS STATE_CLASSES[] = {
    RaCUpdateGaugeInfo::Row(),       RaCUpdateCharState::Row(), RaCTimeInfoEvent::Row(), RaCCharStateEvent::Row(),
    RaCCharacterEffectEvent::Row(),  RaCTitleEvent::Row(),      RaCEscapeEvent::Row(),   RaCAOIEvent::Row(),
    {-1, nullptr, nullptr, nullptr},
};

// A chat motion command of the table: id 12, motion 34.
enum
{
    // Both numbers stand together in the first row loaded by the fixture. The area data test
    // relies on the pair, because either number with a wrong partner must be turned down.
    CMD_ID = 12,
    CMD_MOTION = 34
};

class RaStateEventsTest : public RaRelayTestWorld
{
  protected:
    // Starts the events and then fills the motion table from rows written in memory, so no file is
    // needed. The checks are EXPECT ones because the fatal ASSERT macros return from the function
    // and cannot be used in a constructor.
    RaStateEventsTest()
    {
        StartEvents(STATE_CLASSES);
        // The chat motion commands.
        SbTableWriter w;
        w.AddInt(CMD_ID).AddWordString(u"dance").AddInt(CMD_MOTION).EndRow();
        // The second row makes mixed pairs possible: 12 with 35 uses two numbers that both occur
        // in the table, but in different rows.
        w.AddInt(13).AddWordString(u"wave").AddInt(35).EndRow();
        const std::string plain = w.GetPlain();
        DecryptManager data;
        EXPECT_EQ(1, data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        m_pInfo = new RaCAvatarInfoMgr;
        m_Engine.Add(m_pInfo);
        EXPECT_EQ(1, m_pInfo->LoadRows(RaCAvatarInfoMgr::TABLE_MOTION, data, "CLI_COMMAND_MOTION.clt"));
    }

    // Plays the cases in order on the same world, so details and object state changed by one case
    // are still there for the next. A null message ends only this call, not the calling test.
    void Run(const std::vector<StateCase> &cases)
    {
        for (const StateCase &c : cases)
        {
            // Adds the case's name to a failure, since the failing line is the same for the whole
            // table.
            SCOPED_TRACE(c.name);
            RaCSvrEventBase *msg = c.make(*this);
            ASSERT_NE(nullptr, msg);
            EXPECT_EQ(c.expected, Deliver(c.code, msg));
            // Checked after each case, so a message or event that was not given back is reported
            // under the case that kept it.
            EXPECT_EQ(0, GetStorageUseSize()) << "the message and the event are back in their pools";
        }
    }

    // A block of the area data notice with the bytes of the values, cut to size bytes.
    static RaCSvrEventBase *Aoi(std::vector<int32_t> values, size_t size)
    {
        // The filler changes the by-value copy of the numbers, so the caller's list stays as it
        // was. Padding to eight numbers gives 32 bytes to read from: a size of 20 on four values
        // takes one zero number more instead of running past the vector, and an empty list still
        // has a valid buffer.
        return Make<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>([&](auto &b) {
            values.resize(8, 0);
            b.data.Assign(values.data(), static_cast<uint32_t>(size));
        });
    }

    RaCAvatarInfoMgr *m_pInfo = nullptr;
};

// Has the signature of StateCase's make, so its address can stand in a table directly. It suits
// messages where only the kind decides the outcome and no field has to be set.
template <class T> RaCSvrEventBase *Empty(const RaRelayTestWorld &)
{
    return RaRelayTestWorld::Make<T>();
}

TEST_F(RaStateEventsTest, GaugesGoToMyAvatarAndMonsterHitPointsToTheMonster)
{
    Run({
        {"regain start", 159, &Empty<RaCSvrEvent_MSG_GAME_START_REGAIN_NTF>, {"me 159 msg"}},
        {"regain stop", 159, &Empty<RaCSvrEvent_MSG_GAME_STOP_REGAIN_NTF>, {"me 159 msg"}},
        {"hp", 159, &Empty<RaCSvrEvent_MSG_GAME_SET_HP_NTF>, {"me 159 msg"}},
        {"potion", 159, &Empty<RaCSvrEvent_MSG_GAME_GENERAL_POTION_NTF>, {"me 159 msg"}},
        {"monster hp",
         159,
         [](auto &) {
             return Make<RaCSvrEvent_MSG_GAME_MON_HPINFO_NTF>([](auto &b) {
                 b.idMonster = SV_MONSTER;
                 b.hpCurrent = 40;
                 b.hpMax = 90;
             });
         },
         {}},
    });
    // The monster's case expects no lines, so the values stored in the object are the only proof
    // that the message arrived.
    EXPECT_EQ(40, m_pMonster->m_nCurrent);
    EXPECT_EQ(90, m_pMonster->m_nMax);

    // A monster the table does not know, or a character's id in the monster field: nothing.
    m_pMonster->m_nCurrent = -1;
    // The current value was set to -1 beforehand, which differs from the 1 sent here, so a write
    // to the monster by mistake would show.
    for (int32_t id : {SV_UNKNOWN, SV_OTHER})
    {
        Deliver(159, Make<RaCSvrEvent_MSG_GAME_MON_HPINFO_NTF>([id](auto &b) {
                    b.idMonster = id;
                    b.hpCurrent = 1;
                }));
        EXPECT_EQ(-1, m_pMonster->m_nCurrent);
    }
}

TEST_F(RaStateEventsTest, ChargePointsSetTheGaugeThenThePointsOfMyAvatarOnly)
{
    // The current value lies above the maximum on purpose: 130 of 100 must be stored as 100 of
    // 100, while the 2 points end up in detail 6.
    auto cp = [](auto &b) {
        b.chargePoint = 2;
        b.uguuToNextUpdate = 100;
        b.uguuCurrent = 130; // held to the gauge's end
    };
    Deliver(159, Make<RaCSvrEvent_MSG_GAME_UPDATE_CHARGE_POINT_NTF>(cp)); // my avatar's first points bring help
    int current = 0, maximum = 0;
    m_pMe->GetUguu(current, maximum);
    EXPECT_EQ(100, current);
    EXPECT_EQ(100, maximum);
    EXPECT_EQ(2, GetGameDetail(6));

    // Without my avatar's object (another object under the id, or none) nothing happens.
    SetGameDetail(6, 0);
    // Detail 0 names my avatar's object. The first round points it at an object that is not the
    // avatar, the second at none. Detail 6 was cleared before, so it would read 2 if the points
    // were still taken.
    for (int id : {m_nThing, 0})
    {
        SetGameDetail(0, id);
        EXPECT_TRUE(Deliver(159, Make<RaCSvrEvent_MSG_GAME_UPDATE_CHARGE_POINT_NTF>(cp)).empty());
        EXPECT_EQ(0, GetGameDetail(6));
    }
}

TEST_F(RaStateEventsTest, CharacterStatesReachTheirCharacterAndRefreshMyWindows)
{
    // The id is a server id, which the event has to translate to an object. The inner lambda
    // captures it again because the body is filled only when the case runs.
    auto atk = [](int32_t id) {
        return [id](auto &) { return Make<RaCSvrEvent_MSG_GAME_ATK_MOV_CHANGE_NTF>([id](auto &b) { b.idChar = id; }); };
    };
    auto dex = [](int32_t id) {
        return [id](auto &) { return Make<RaCSvrEvent_MSG_GAME_CHAR_DEX_LV_UP_NTF>([id](auto &b) { b.idChar = id; }); };
    };
    // The order inside a list matters: an acquired skill reaches the UI before my avatar, while a
    // level-up reaches my avatar first. A speed change refreshes no window even when it is mine,
    // but a dexterity change of mine does.
    Run({
        {"set state", 186, &Empty<RaCSvrEvent_MSG_GAME_SET_STATE_NTF>, {"me 186 msg", "ui 217", "ui 227"}},
        {"speed of mine", 186, atk(SV_ME), {"me 186 msg"}},
        {"speed of another", 186, atk(SV_OTHER), {"other 186 msg"}},
        {"speed of nobody known", 186, atk(SV_UNKNOWN), {}},
        {"dexterity of mine", 186, dex(SV_ME), {"me 186 msg", "ui 227"}},
        {"dexterity of another", 186, dex(SV_OTHER), {"other 186 msg"}},
        {"skill acquired", 186, &Empty<RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_ANS>, {"ui 161 msg", "me 186 msg", "ui 227"}},
        {"skill level up", 186, &Empty<RaCSvrEvent_MSG_GAME_SKILL_LEVELUP_ANS>, {"me 186 msg", "ui 227", "ui 225"}},
        {"world time", 189, &Empty<RaCSvrEvent_MSG_WORLD_TIME_NTF>, {"terrain 189 msg", "ui 189 msg"}},
    });
}

TEST_F(RaStateEventsTest, SittingStandingTurningAndMotionsBecomeMotionCommands)
{
    // Returns a maker that holds result and chair by value. It is called later from Run, after
    // this lambda's own parameters are gone, so capturing them by reference would leave it reading
    // dead variables.
    auto sit = [](int result, int chair) {
        return [=](auto &) {
            return Make<RaCSvrEvent_MSG_GAME_CHAR_SIT_RESULT_NTF>([=](auto &b) {
                b.result = static_cast<decltype(b.result)>(result);
                b.idChar = SV_OTHER;
                // Whole cells come out as the middle of the cell on the ground plane: 10 and 20
                // become [10.5,0,20.5], with the second number as the third coordinate.
                b.posX = 10;
                b.posY = 20;
                b.bChair = chair;
            });
        };
    };
    // A second motion of 5 is passed on after the first, giving "7 5"; a negative one such as -3
    // is dropped, leaving "7".
    auto motion = [](int32_t second) {
        return [=](auto &) {
            return Make<RaCSvrEvent_MSG_GAME_CHG_PC_MOTION_NTF>([=](auto &b) {
                b.idChar = SV_OTHER;
                b.bChgType = 1;
                b.idMotion1 = 7;
                b.idMotion2 = second;
            });
        };
    };
    Run({
        {"sit on the floor", 190, sit(1, 0), {"other 114 [10.5,0,20.5]"}},
        {"sit on a chair", 190, sit(1, 1), {"other 113 [10.5,0,20.5]"}},
        {"sit refused", 190, sit(0, 0), {"other 190 msg"}},
        {"stand",
         190,
         [](auto &) { return Make<RaCSvrEvent_MSG_GAME_CHAR_STAND_NTF>([](auto &b) { b.idChar = SV_OTHER; }); },
         {"other 115"}},
        {"turn",
         190,
         [](auto &) {
             return Make<RaCSvrEvent_MSG_GAME_CHAR_DIRECT_NTF>([](auto &b) {
                 b.idChar = SV_OTHER;
                 // A direction is not a cell, so no half is added: 3 and -4 become [3,0,-4].
                 b.dir[0] = 3;
                 b.dir[1] = -4;
             });
         },
         {"other 109 [3,0,-4]"}},
        {"one-off motion", 190, motion(5), {"other 335 p1 7 5"}},
        {"one-off motion without a second", 190, motion(-3), {"other 335 p1 7"}},
    });
    // The motion commands carry their vectors and numbers in parameter nodes, and all of these
    // must be back with the engine by now.
    EXPECT_EQ(0, m_Engine.NodesOut());
}

TEST_F(RaStateEventsTest, EffectsReachTheirTargetAndOnlyCharactersForIdsTheHandlerLeftAlone)
{
    // These are object ids, not the server ids used by the status cases. The effect cases play the
    // event with the id as it stands in the body after translation.
    const int other = m_nOther, monster = m_nMonster, thing = m_nThing, npc = m_nNpc;
    auto skillOn = [](int type, int id) {
        return [=](auto &) {
            return Make<RaCSvrEvent_MSG_GAME_SKILL_EFFECT_START_NTF>([=](auto &b) {
                b.type = type;
                b.id = id;
            });
        };
    };
    auto skillOff = [](int type, int id) {
        return [=](auto &) {
            return Make<RaCSvrEvent_MSG_GAME_SKILL_EFFECT_STOP_NTF>([=](auto &b) {
                b.type = type;
                b.id = id;
            });
        };
    };
    auto effectOn = [](int type, int id) {
        return [=](auto &) {
            return Make<RaCSvrEvent_MSG_GAME_EFFECT_ON_NTF>([=](auto &b) {
                b.typeTarget = static_cast<uint8_t>(type);
                b.idTarget = id;
            });
        };
    };
    auto effectOff = [](int type, int id) {
        return [=](auto &) {
            return Make<RaCSvrEvent_MSG_GAME_EFFECT_OFF_NTF>([=](auto &b) {
                b.typeTarget = static_cast<uint8_t>(type);
                b.idTarget = id;
            });
        };
    };
    // Takes a server id, unlike the four makers above, so the unknown case fails in the
    // translation itself.
    auto status = [](int32_t id) {
        return [=](auto &) {
            return Make<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_START_NTF>([=](auto &b) { b.idChar = id; });
        };
    };
    // For the untranslated types the id is used as it stands, but only if it belongs to a
    // character: the NPC gets the message, while the plain object and 4242, which names nothing,
    // get none.
    Run({
        {"skill effect on a character", 191, skillOn(1, other), {"other 191 msg"}},
        {"skill effect on a monster", 191, skillOn(2, monster), {"monster 191 msg"}},
        {"skill effect of type 12", 191, skillOn(12, other), {"other 191 msg"}},
        {"skill effect untranslated on a character", 191, skillOn(3, npc), {"npc 191 msg"}},
        {"skill effect untranslated on no character", 191, skillOn(3, thing), {}},
        {"skill effect untranslated on nothing", 191, skillOn(6, 4242), {}},
        {"skill effect stop", 191, skillOff(4, other), {"other 191 msg"}},
        {"skill effect stop untranslated", 191, skillOff(5, thing), {}},
        {"skill effect on nobody known", 191, skillOn(1, -1), {}},
        {"effect on a monster", 191, effectOn(2, monster), {"monster 191 msg"}},
        {"effect on untranslated", 191, effectOn(7, thing), {}},
        {"effect on untranslated character", 191, effectOn(7, other), {"other 191 msg"}},
        {"effect off a character", 191, effectOff(1, other), {"other 191 msg"}},
        {"passive effect", 191, &Empty<RaCSvrEvent_MSG_GAME_PASSIVE_EFFECT_START_NTF>, {"me 191 msg"}},
        {"status change of mine", 191, status(SV_ME), {"me 191 msg", "ui 217 p2", "ui 227"}},
        {"status change of another", 191, status(SV_OTHER), {"other 191 msg"}},
        {"status change of nobody known", 191, status(SV_UNKNOWN), {}},
        {"status change stop",
         191,
         &Empty<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_STOP_NTF>,
         {"me 191 msg", "ui 217 p2", "ui 227"}},
    });
}

TEST_F(RaStateEventsTest, TitlesOfMineRefreshAndReachTheUIOthersOnlyTheirCharacter)
{
    const int me = m_nMe, other = m_nOther;
    // The id is an object id here. The result decides about the refresh: 1 puts "ui 227" between
    // the avatar's and the UI's message, 0 leaves it out, and another character's title never
    // reaches the UI.
    auto equip = [](int id, int result) {
        return [=](auto &) {
            return Make<RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS>([=](auto &b) {
                b.result = static_cast<decltype(b.result)>(result);
                b.idChar = id;
            });
        };
    };
    auto strip = [](int id, int result) {
        return [=](auto &) {
            return Make<RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS>([=](auto &b) {
                b.result = static_cast<decltype(b.result)>(result);
                b.idChar = id;
            });
        };
    };
    Run({
        {"equip mine", 192, equip(me, 1), {"me 192 msg", "ui 227", "ui 192 msg"}},
        {"equip mine refused", 192, equip(me, 0), {"me 192 msg", "ui 192 msg"}},
        {"equip another's", 192, equip(other, 1), {"other 192 msg"}},
        {"strip mine", 192, strip(me, 1), {"me 192 msg", "ui 227", "ui 192 msg"}},
        {"strip another's", 192, strip(other, 1), {"other 192 msg"}},
        {"title got", 192, &Empty<RaCSvrEvent_MSG_GAME_GET_TITLE_NTF>, {"me 192 msg", "ui 192 msg"}},
        {"title off", 192, &Empty<RaCSvrEvent_MSG_GAME_DEACTIVATE_TITLE_NTF>, {"me 192 msg", "ui 192 msg"}},
        {"title on", 192, &Empty<RaCSvrEvent_MSG_GAME_ACTIVATE_TITLE_NTF>, {"me 192 msg", "ui 192 msg"}},
    });
}

TEST_F(RaStateEventsTest, EscapeCountsThePendingStateAndLeavesTheSchoolZoneOnAccept)
{
    // Starting at 2 rather than 0 shows that a request adds one and a cancel takes one away, 2 to
    // 3 to 2, instead of setting and clearing a flag.
    SetGameDetail(9, 2);
    Run({{"request", 200, &Empty<RaCSvrEvent_MSG_ESCAPE_REQUEST_NTF>, {"me 298", "ui 200 msg"}}});
    EXPECT_EQ(3, GetGameDetail(9));
    Run({{"cancel", 200, &Empty<RaCSvrEvent_MSG_ESCAPE_CANCEL_NTF>, {"ui 200 msg"}}});
    EXPECT_EQ(2, GetGameDetail(9));

    // Accepted: the leave notice goes to the server object in zone types 1 and 4 only.
    for (int zone : {0, 1, 2, 3, 4})
    {
        SCOPED_TRACE(zone);
        SetZoneType(zone);
        std::vector<int> sent;
        // Notes the message's number while it is being sent, because the message may be back in
        // its pool once Deliver returns.
        m_Engine.m_OnSend = [&](const RaRelayTestEngine::SENT &s) {
            if (s.target == -8 && s.msg == 212)
                sent.push_back(reinterpret_cast<RaCSvrEventBase *>(s.value1)->GetID());
        };
        // Set again in each round, since an accept clears the detail to 0 and the next round could
        // not show the change otherwise.
        SetGameDetail(9, 1);
        const Lines lines = Deliver(200, Make<RaCSvrEvent_MSG_ESCAPE_ACCEPT_NTF>());
        // The hook refers to this round's list, so it must be taken off before the list goes out
        // of scope.
        m_Engine.m_OnSend = nullptr;
        EXPECT_EQ(0, GetGameDetail(9));
        // Must be fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ("ui 200 msg", lines.back());
        // Compares whole lists, so a leave notice sent twice in zone type 1 or 4 fails as well as
        // one sent in another type.
        EXPECT_EQ(zone == 1 || zone == 4 ? std::vector<int>{RaCSvrEvent_MSG_LEAVE_SCS_NTF::MSG_ID} : std::vector<int>{},
                  sent);
    }
    // The loop ends with type 4 set, so the type is put back to 0.
    SetZoneType(0);
}

TEST_F(RaStateEventsTest, AreaDataMovesOnlyAnotherPlayersAvatarWithAChatMotionOfTheTable)
{
    const int other = m_nOther, me = m_nMe, npc = m_nNpc;
    // Keeps its own copy of the numbers for the later call. A full block is four numbers of 4
    // bytes: object id, parameter 1, command and motion.
    auto aoi = [](std::vector<int32_t> values, size_t size) { return [=](auto &) { return Aoi(values, size); }; };
    // Comes to "other 329 p1 12 34".
    const std::string played = "other 329 p1 " + std::to_string(CMD_ID) + " " + std::to_string(CMD_MOTION);
    // Only exactly 16 bytes count. At 15 bytes just the motion's high byte is cut off, which is 0
    // for 34, and at 20 the four numbers are intact, so these two cases test the size and not the
    // values. The last two cases pair 12 with the other row's motion and 34 with a command the
    // table lacks.
    Run({
        {"a chat motion", 204, aoi({other, 1, CMD_ID, CMD_MOTION}, 16), {played}},
        {"the second command", 204, aoi({other, 1, 13, 35}, 16), {"other 329 p1 13 35"}},
        {"4 bytes", 204, aoi({other, 1, CMD_ID, CMD_MOTION}, 4), {}},
        {"8 bytes", 204, aoi({other, 1, CMD_ID, CMD_MOTION}, 8), {}},
        {"15 bytes", 204, aoi({other, 1, CMD_ID, CMD_MOTION}, 15), {}},
        {"20 bytes", 204, aoi({other, 1, CMD_ID, CMD_MOTION}, 20), {}},
        {"empty", 204, aoi({}, 0), {}},
        {"another parameter", 204, aoi({other, 2, CMD_ID, CMD_MOTION}, 16), {}},
        {"my avatar", 204, aoi({me, 1, CMD_ID, CMD_MOTION}, 16), {}},
        {"an NPC", 204, aoi({npc, 1, CMD_ID, CMD_MOTION}, 16), {}},
        {"no object", 204, aoi({4242, 1, CMD_ID, CMD_MOTION}, 16), {}},
        {"a motion of no command", 204, aoi({other, 1, CMD_ID, 35}, 16), {}},
        {"a command of no motion", 204, aoi({other, 1, 99, CMD_MOTION}, 16), {}},
    });
}
} // namespace
