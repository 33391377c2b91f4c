// The own avatar's status effects, passive effects and abnormal states: the stat record, HP and gauge
// they change, the lists and icons the user interface reads, the reservations and the regeneration.
#include "RaMyAvatarWorld.h"

#include "Platform/Base/WinBaseTesting.h"

#include <string>

namespace
{
using Effects = std::vector<std::vector<int32_t>>; // type, value, remaining time in ms

// Sends messages under code 191 and reads the outcome back through the avatar's lists. The column
// order differs between the two directions: StartStatus takes type, duration, value, while List
// returns type, value, time, so a start of {4, 5000, 20} is read back as {4, 20, 5000}.
class RaCMyAvatarStatEffectTest : public RaMyAvatarWorld
{
  protected:
    template <class T> static void Zero(T &message)
    {
        static_cast<typename T::Traits::Body &>(message) = typename T::Traits::Body{};
    }
    DWORD_PTR StartStatus(std::vector<std::vector<int32_t>> effects) // type, duration in ms, value
    {
        RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_START_NTF start;
        Zero(start);
        start.idChar = 4242;
        // Each row needs its three values, as they are indexed unchecked. The type is cut to one
        // byte, so the entries from 256 up can't be made by this message.
        for (const auto &e : effects)
            start.vecStatusChangeEffect.push_back({static_cast<uint8_t>(e[0]), e[1], e[2]});
        return Server(191, start);
    }
    // A stop carries types without values, so the avatar has to undo the amount it noted itself at
    // the start.
    DWORD_PTR StopStatus(std::vector<uint8_t> types)
    {
        RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_STOP_NTF stop;
        Zero(stop);
        for (uint8_t type : types)
            stop.vecStatusChangeEffect.push_back(type);
        return Server(191, stop);
    }
    // Passive effects have no duration; they are listed with -1.0 s, which List turns into -1000.
    DWORD_PTR Passive(std::vector<std::pair<int, int32_t>> effects)
    {
        RaCSvrEvent_MSG_GAME_PASSIVE_EFFECT_START_NTF passive;
        Zero(passive);
        for (auto [type, value] : effects)
            passive.vecPassiveEffect.push_back({static_cast<uint8_t>(type), value});
        return Server(191, passive);
    }
    // Truncates seconds to whole milliseconds. The tests use times such as 20.5 that a float holds
    // exactly; others could come out one lower. The list pointer must not be null.
    static Effects List(const std::vector<RASTATEFFECTINFO> *list)
    {
        Effects out;
        for (const RASTATEFFECTINFO &e : *list)
            out.push_back({e.nType, e.nValue, static_cast<int32_t>(e.fRemainTime * 1000.0f)});
        return out;
    }
    Effects Timed()
    {
        return List(m_pAvatar->GetStatEffectInfo());
    }
    // The HP popups sent to the monster-info manager, as minus the change.
    std::vector<intptr_t> Popups()
    {
        // Take empties the engine's record, so the popups can be read once, and other messages
        // waiting there are lost with them. HelpPages uses the record up in the same way.
        std::vector<intptr_t> out;
        for (const RaSentToMgr &s : m_Engine.Take())
            if (s.receiver == -19 && s.msg == 363 && s.param == m_nAvatar && s.value2 == 0)
                out.push_back(s.value1);
        return out;
    }
    int HelpPages(int page)
    {
        int count = 0;
        for (const RaSentToMgr &s : m_Engine.Take())
            count += s.receiver == -17 && s.msg == 284 && s.param == page;
        return count;
    }
};

// The second start of type 4 takes back the first one's 20 before adding its own: 100 + 20 = 120,
// then 100 + 30 = 130 and not 150. Entry and icon are replaced too, which leaves one reference.
TEST_F(RaCMyAvatarStatEffectTest, AStatusEffectReplacesTheRunningOneOfItsType)
{
    m_pAvatar->Info().atk = 100;
    EXPECT_EQ(0u, StartStatus({{4, 5000, 20}}));
    EXPECT_EQ(120, m_pAvatar->Info().atk);
    EXPECT_EQ(0u, StartStatus({{4, 8000, 30}}));
    EXPECT_EQ(130, m_pAvatar->Info().atk);
    EXPECT_EQ((Effects{{4, 30, 8000}}), Timed());
    EXPECT_EQ(1, m_Icons.Refs(12, 4));

    // Each stat of the table, with the server's high-bit forms.
    for (auto [type, field] :
         std::initializer_list<std::pair<int, int32_t RaMYAVATARINFO::*>>{{5, &RaMYAVATARINFO::def},
                                                                          {134, &RaMYAVATARINFO::evasion},
                                                                          {7, &RaMYAVATARINFO::atk_spd},
                                                                          {136, &RaMYAVATARINFO::mov_spd},
                                                                          {9, &RaMYAVATARINFO::cool_time},
                                                                          {10, &RaMYAVATARINFO::hit},
                                                                          {139, &RaMYAVATARINFO::crit}})
    {
        SCOPED_TRACE(type);
        const int32_t before = m_pAvatar->Info().*field;
        // A type above 128 acts as the one without the high bit: 134 is 128 + 6 and changes
        // evasion. With -7 the stop has to add 7 back, while type 4 keeps running beside it.
        StartStatus({{type, 1000, -7}});
        EXPECT_EQ(before - 7, m_pAvatar->Info().*field);
        StopStatus({static_cast<uint8_t>(type)});
        EXPECT_EQ(before, m_pAvatar->Info().*field);
    }
    StopStatus({4});
    EXPECT_EQ(100, m_pAvatar->Info().atk);
    EXPECT_EQ(Effects{}, Timed());
    EXPECT_EQ(0, m_Icons.Total());
}

// The value counts in ten-thousandths of the maximum: 100 * 5000 / 10000 = 50. The list holds the
// computed 50, so the stop can subtract the same amount. Current HP does not rise with the
// maximum.
TEST_F(RaCMyAvatarStatEffectTest, TheMaximumHPGrowsForTheEffectAndItsStopCutsHP)
{
    StartStatus({{1, 10000, 5000}});
    EXPECT_EQ(150, m_pAvatar->MaxHP());
    EXPECT_EQ(80, m_pAvatar->HP());
    EXPECT_EQ((Effects{{1, 50, 10000}}), Timed());
    m_pAvatar->SetHPInfo(140, 150);
    StopStatus({1});
    EXPECT_EQ(100, m_pAvatar->MaxHP());
    EXPECT_EQ(100, m_pAvatar->HP());
    EXPECT_EQ(Effects{}, Timed());

    // A fall below one leaves nothing.
    StartStatus({{129, 1000, -20000}});
    // -20000 asks for -200, and 100 - 200 ends at 0 instead of -100, while the entry keeps the
    // full -200.
    EXPECT_EQ(0, m_pAvatar->MaxHP());
    EXPECT_EQ(0, m_pAvatar->HP());
    EXPECT_EQ((Effects{{129, -200, 1000}}), Timed());
}

// 1500 is 15 of the maximum 100. Kind ten turns the gain into a loss, 80 - 15 = 65, while a
// negative value stays a loss with or without it. A heal of 15 is sent as the popup -15.
TEST_F(RaCMyAvatarStatEffectTest, HealingTurnsToDamageUnderKindTen)
{
    struct Row
    {
        bool kindTen;
        int32_t value;
        int hp;
        intptr_t popup;
    };
    for (const Row row :
         {Row{true, 1500, 65, 15}, {false, 1500, 95, 15 * -1}, {true, -1500, 65, 15}, {false, -1500, 65, 15}})
    {
        SCOPED_TRACE(std::to_string(row.kindTen) + " " + std::to_string(row.value));
        // Ends the kind ten left by the row before; otherwise the second row would still turn its
        // heal into damage.
        m_pAvatar->StopAbnormalState(0xFFFF);
        if (row.kindTen)
            m_pAvatar->StartAbnormalState(10, 0, 100, 100, 30.0f);
        m_pAvatar->SetHPInfo(80, 100);
        m_Engine.Take();
        StartStatus({{130, 1000, row.value}});
        EXPECT_EQ(row.hp, m_pAvatar->HP());
        EXPECT_EQ(std::vector<intptr_t>{row.popup}, Popups());
        // Not listed: only kind ten's own entry may be.
        EXPECT_EQ(row.kindTen ? (Effects{{266, 0, 30000}}) : Effects{}, Timed());
    }
    // HP stays within 0 and the maximum.
    StartStatus({{2, 1000, 100000}});
    // 100000 stands for ten times the maximum, so 65 + 1000 is held at 100. The last row left kind
    // ten off, which this heal needs.
    EXPECT_EQ(100, m_pAvatar->HP());
    StartStatus({{2, 1000, -100000}});
    EXPECT_EQ(0, m_pAvatar->HP());
}

// HP and gauge changes act at once and are not listed: -1000 takes 10 from HP 80, and 2500 adds 25
// to the gauge's 10. Type 3 is left out here, although a status message with type 3 is listed.
TEST_F(RaCMyAvatarStatEffectTest, APassiveNoticeReplacesTheList)
{
    m_pAvatar->Info().uguuMax = 100;
    m_pAvatar->Info().uguuCurrent = 10;
    m_pAvatar->Info().atk = 50;
    EXPECT_EQ(0u, Passive({{2, -1000}, {3, 700}, {4, 300}, {12, 2500}}));
    EXPECT_EQ(70, m_pAvatar->HP());
    EXPECT_EQ(std::vector<intptr_t>{10}, Popups());
    EXPECT_EQ(35, m_pAvatar->Info().uguuCurrent);
    EXPECT_EQ(50, m_pAvatar->Info().atk); // listed, not applied
    EXPECT_EQ((Effects{{4, 300, -1000}}), List(m_pAvatar->GetPassiveStatEffectInfo()));
    EXPECT_EQ(Effects{}, Timed());

    Passive({{5, 10}, {200, 1}});
    EXPECT_EQ((Effects{{5, 10, -1000}, {200, 1, -1000}}), List(m_pAvatar->GetPassiveStatEffectInfo()));
    m_pAvatar->ClearAllPassivestatEffect();
    EXPECT_EQ(Effects{}, List(m_pAvatar->GetPassiveStatEffectInfo()));
    EXPECT_EQ(0, m_Icons.Total());
}

// Time alone removes nothing: 2.0 - 3.5 leaves -1.5 s in the list, and the entry waits for its
// stop message. Code that reads the remaining time has to cope with values below zero.
TEST_F(RaCMyAvatarStatEffectTest, RunOutEffectsStayListedWithNegativeTimes)
{
    StartStatus({{5, 2000, 3}, {6, 5000, 4}});
    m_pAvatar->StartAbnormalState(0, 0, 0, 0, 1.0f);
    m_pAvatar->CalcStatEffect(3.5f);
    EXPECT_EQ((Effects{{5, 3, -1500}, {6, 4, 1500}, {256, 0, -2500}}), Timed());
    // Action counts them down too.
    m_pAvatar->Action(0.5f);
    EXPECT_EQ((Effects{{5, 3, -2000}, {6, 4, 1000}, {256, 0, -3000}}), Timed());
}

// Kind k is listed as 256 + k, so kinds 1 and 2 appear as 257 and 258. Kind 12 sets its bit but
// gets no entry: 0x1000 + 0x4 + 0x2 = 0x1006.
TEST_F(RaCMyAvatarStatEffectTest, StoppingAbnormalStatesRemovesTheirEntriesAndTheDrain)
{
    PlatformUseFakeClock(true);
    m_pAvatar->SetHPInfo(80, 100);
    m_pAvatar->StartAbnormalState(1, -2, 0, 0, 10.0f);
    m_pAvatar->StartAbnormalState(2, -3, 0, 0, 20.5f);
    m_pAvatar->StartAbnormalState(12, 0, 0, 0, 5.0f); // beyond the kinds with an entry
    StartStatus({{4, 9000, 1}});
    EXPECT_EQ((Effects{{257, 0, 10000}, {258, 0, 20500}, {4, 1, 9000}}), Timed());
    EXPECT_EQ(0x1006ul, m_pAvatar->GetAbnormalState());
    EXPECT_NE(0.0f, m_pAvatar->m_HPRecovery.m_fDrainRate);
    EXPECT_EQ(20000u, m_pAvatar->m_HPRecovery.m_dwDrainDuration); // whole seconds

    m_pAvatar->StopAbnormalState(0x1006);
    EXPECT_EQ((Effects{{4, 1, 9000}}), Timed());
    EXPECT_EQ(0ul, m_pAvatar->GetAbnormalState());
    // No HP leaves after the stop.
    PlatformAdvanceFakeClock(4000000000ull);
    // Four seconds pass on the platform clock while the frame time is 0, so a drain still running
    // would take HP here although the listed times stand still.
    m_pAvatar->Action(0.0f);
    EXPECT_EQ(80, m_pAvatar->HP());
    EXPECT_EQ(0, m_Icons.Refs(12, 257));
    EXPECT_EQ(0, m_Icons.Refs(12, 258));
    EXPECT_EQ(1, m_Icons.Refs(12, 4));

    // Bits above the kinds change no entry.
    m_pAvatar->StopAbnormalState(0xF000);
    EXPECT_EQ((Effects{{4, 1, 9000}}), Timed());
    EXPECT_EQ(0, m_Icons.m_nBadReleases);
    // The checks above are all EXPECT, which do not leave the function early, so this line is
    // reached and later tests get the real clock.
    PlatformUseFakeClock(false);
}

// The same state started twice keeps one entry (and one icon) with the newer time, so its one stop
// leaves nothing listed.
TEST_F(RaCMyAvatarStatEffectTest, AStateStartedAgainKeepsOneEntry)
{
    m_pAvatar->StartAbnormalState(4, 0, 0, 0, 10.0f);
    m_pAvatar->CalcStatEffect(4.0f);
    // By now 6 of the 10 seconds are left; the restart sets 8 and neither keeps 6 nor adds up to
    // 14.
    m_pAvatar->StartAbnormalState(4, 0, 0, 0, 8.0f);
    EXPECT_EQ((Effects{{260, 0, 8000}}), Timed());
    EXPECT_EQ(1, m_Icons.Refs(12, 260));
    m_pAvatar->StopAbnormalState(1u << 4);
    EXPECT_EQ(Effects{}, Timed());
    EXPECT_EQ(0, m_Icons.Refs(12, 260));
    EXPECT_EQ(0, m_Icons.m_nBadReleases);
}

// Suppression follows the set of running states, not the last stop: after kind 3 ends, kind 10
// still holds it, and it lifts once both are gone.
TEST_F(RaCMyAvatarStatEffectTest, RegenerationStaysSuppressedWhileAnySuppressingStateIsOn)
{
    m_pAvatar->StartAbnormalState(3, 0, 0, 0, 10.0f);
    m_pAvatar->StartAbnormalState(10, 0, 100, 100, 10.0f);
    EXPECT_EQ(1, m_pAvatar->m_HPRecovery.m_bRegenSuppressed);
    m_pAvatar->StopAbnormalState(1 << 3);
    EXPECT_EQ(1, m_pAvatar->m_HPRecovery.m_bRegenSuppressed);
    m_pAvatar->StopAbnormalState(1 << 10);
    EXPECT_EQ(0, m_pAvatar->m_HPRecovery.m_bRegenSuppressed);

    // A kind that does not suppress does not lift it either.
    m_pAvatar->StartAbnormalState(1, -1, 0, 0, 10.0f);
    m_pAvatar->StartAbnormalState(4, 0, 0, 0, 10.0f);
    m_pAvatar->StopAbnormalState(1 << 4);
    EXPECT_EQ(1, m_pAvatar->m_HPRecovery.m_bRegenSuppressed);
}

// Runs the kinds 0 to 11 against three waiting requests. The request in the current place stays in
// all cases; the waiting one, the automatic attack and the regeneration vary.
TEST_F(RaCMyAvatarStatEffectTest, EachAbnormalKindDropsItsOwnWaitingRequests)
{
    // The waiting request: a basic attack, a skill without flag, a skill with a flag.
    const std::vector<std::pair<int, int>> waiting = {{1, 0}, {2, 0}, {2, 1}};
    struct Row
    {
        int kind;
        std::vector<bool> cancelled; // per waiting request
        bool autoOff;
        bool regenSuppressed;
    };
    // Kind 3 drops the basic attack and the flagged skill but spares the skill without a flag.
    // Kinds 4, 5 and 7 drop all three, kind 0 both skills, kinds 10 and 11 the flagged skill
    // alone.
    const Row rows[] = {
        {0, {false, true, true}, false, false},   {1, {false, false, false}, false, true},
        {2, {false, false, false}, false, true},  {3, {true, false, true}, true, true},
        {4, {true, true, true}, true, false},     {5, {true, true, true}, true, false},
        {6, {false, false, false}, false, false}, {7, {true, true, true}, true, false},
        {8, {false, false, false}, false, false}, {9, {false, false, false}, false, false},
        {10, {false, false, true}, false, true},  {11, {false, false, true}, false, false},
    };
    for (const Row &row : rows)
    {
        for (size_t i = 0; i < waiting.size(); ++i)
        {
            SCOPED_TRACE(std::to_string(row.kind) + " " + std::to_string(i));
            // The rounds share one avatar, so the last state must end first; the exact mask and
            // the single entry checked below depend on it.
            m_pAvatar->StopAbnormalState(0xFFFF);
            m_Engine.Take();
            m_pAvatar->SetAutoAttackMode(2);
            // The first request takes the current place; the second, with 1 as its last argument,
            // lands in m_NextReserve.
            m_pAvatar->Reserve(1, 0, 33, 77, 0, 0, 0);
            m_pAvatar->Reserve(waiting[i].first, 900, 33, 77, 0, waiting[i].second, 1);
            m_pAvatar->StartAbnormalState(row.kind, 0, 100, 100, 3.0f);
            EXPECT_EQ(row.cancelled[i] ? 0 : waiting[i].first, m_pAvatar->m_NextReserve.type);
            EXPECT_NE(nullptr, m_pAvatar->GetCurReserveInfo());
            EXPECT_EQ(row.autoOff ? 0 : 2, m_pAvatar->GetAutoAttackMode());
            EXPECT_EQ(row.regenSuppressed ? 1 : 0, m_pAvatar->m_HPRecovery.m_bRegenSuppressed);
            EXPECT_EQ(1ul << row.kind, m_pAvatar->GetAbnormalState());
            EXPECT_EQ(1, HelpPages(513));
            EXPECT_EQ((Effects{{256 + row.kind, 0, 3000}}), Timed());
        }
    }
}

// A type without a stat is still listed and given an icon, so its stop has to release it without
// touching the record. Type 77 was not started, and its stop is ignored.
TEST_F(RaCMyAvatarStatEffectTest, OddStatusTypesAreListedWithoutEffect)
{
    const RaMYAVATARINFO before = m_pAvatar->Info();
    StartStatus({{3, 1000, 40}, {200, 2000, 50}, {0, 3000, 60}});
    EXPECT_EQ((Effects{{3, 40, 1000}, {200, 50, 2000}, {0, 60, 3000}}), Timed());
    // Compares the plain fields in front of dexInfo byte by byte; the skill lists behind it own
    // memory and can't be compared this way.
    EXPECT_EQ(0, std::memcmp(&before, &m_pAvatar->Info(), offsetof(RaMYAVATARINFO, dexInfo)));
    EXPECT_EQ(80, m_pAvatar->HP());
    EXPECT_EQ(100, m_pAvatar->MaxHP());
    EXPECT_EQ(3, m_Icons.Total());
    StopStatus({200, 77, 3, 0});
    EXPECT_EQ(Effects{}, Timed());
    EXPECT_EQ(0, std::memcmp(&before, &m_pAvatar->Info(), offsetof(RaMYAVATARINFO, dexInfo)));
    EXPECT_EQ(0, m_Icons.Total());
    EXPECT_EQ(0, m_Icons.m_nBadReleases);

    // HP and gauge changes are never listed, so their stop finds nothing.
    m_pAvatar->Info().uguuMax = 100;
    // 140 is 12 with the high bit, so the gauge gains 20 and then 10 of its maximum 100.
    StartStatus({{12, 1000, 2000}, {140, 1000, 1000}});
    EXPECT_EQ(30, m_pAvatar->Info().uguuCurrent);
    StopStatus({12, 2});
    EXPECT_EQ(30, m_pAvatar->Info().uguuCurrent);
    EXPECT_EQ(Effects{}, Timed());
}

// Five icons are held: types 4, 1 and 77 and the states 259 and 266. The passive effect takes
// none.
TEST_F(RaCMyAvatarStatEffectTest, TheIconsGoBackWithClearInfo)
{
    StartStatus({{4, 1000, 1}, {1, 1000, 100}, {77, 1000, 1}});
    m_pAvatar->StartAbnormalState(3, 0, 0, 0, 4.0f);
    m_pAvatar->StartAbnormalState(10, 0, 100, 100, 4.0f);
    Passive({{5, 1}});
    EXPECT_EQ(5, m_Icons.Total());
    EXPECT_EQ(1, m_Icons.Refs(12, 259));
    m_pAvatar->ClearInfo();
    EXPECT_EQ(0, m_Icons.Total());
    EXPECT_EQ(0, m_Icons.m_nBadReleases);
    EXPECT_EQ(Effects{}, Timed());
    // The passive list outlives ClearInfo.
    EXPECT_EQ((Effects{{5, 1, -1000}}), List(m_pAvatar->GetPassiveStatEffectInfo()));
}

TEST_F(RaCMyAvatarStatEffectTest, AWeaponChangeDropsThePassiveEffectsWithANotice)
{
    // The recorder is a plain function pointer, so its lambda can't capture and the vector has to
    // be static; clear() removes what an earlier run of the test left.
    static std::vector<int> notices;
    notices.clear();
    g_RaGameCalls.pfnNotifyItemNotice = [](int notice) { notices.push_back(notice); };
    Passive({{4, 3}});
    m_Engine.Take();
    m_pAvatar->ChangeWeaponType();
    EXPECT_EQ(Effects{}, List(m_pAvatar->GetPassiveStatEffectInfo()));
    EXPECT_EQ(std::vector<int>{2}, notices);
    std::vector<RaSentToMgr> sent = m_Engine.Take();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(-7, sent[0].receiver);
    EXPECT_EQ(227, sent[0].msg);

    // Nothing to drop, nothing to tell; without the notice's entry only the UI hears of it.
    m_pAvatar->ChangeWeaponType();
    EXPECT_EQ(1u, notices.size());
    EXPECT_TRUE(m_Engine.Take().empty());
    // With no recorder in the table the avatar must skip the call, yet still send its message to
    // receiver -7.
    g_RaGameCalls.pfnNotifyItemNotice = nullptr;
    Passive({{4, 3}});
    m_Engine.Take();
    m_pAvatar->ChangeWeaponType();
    EXPECT_EQ(1u, m_Engine.Take().size());
}

TEST_F(RaCMyAvatarStatEffectTest, OtherCharacterMessagesGoOnToTheBase)
{
    RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF other;
    Zero(other);
    EXPECT_EQ(0, m_pAvatar->CharacterEffectEvent(&other));
    EXPECT_EQ(0, m_pAvatar->CharacterEffectEvent(nullptr));
    Server(191, other);
    EXPECT_EQ(Effects{}, Timed());
}
} // namespace
