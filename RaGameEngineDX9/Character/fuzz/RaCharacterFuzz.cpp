// Random deciphered bytes through the basic-attack table's reader, then its lookups and a motion
// state manager's chain over every row it kept; the same bytes as chat text through a speech
// balloon, as a "LandType.ltp" through the footstep manager's reader, as the bodies of the server
// messages and the trigger array an avatar applies, and as the bodies of the server's monster and
// NPC announcements (and a trigger's parameter array) that make a monster and an NPC on a small
// scene grid, and as the login answers and the stat, HP, potion and revival messages that build
// and change the player's own avatar, and the wire bodies of the abnormal-state and status-effect
// notices, the requests, skill events and weapon frames that reach its reservations and effects;
// and as the description of another player's avatar with the equipment answers, the dressing
// trigger and the status changes it follows.
#include "RaCAvatar.h"
#include "RaCBaseAttackInfo.h"
#include "RaCCharacterMovingMgr.h"
#include "RaCMonster.h"
#include "RaCMotionStateMgr.h"
#include "RaCMyAvatar.h"
#include "RaCNPC.h"
#include "RaCOtherAvatar.h"
#include "RaEventClasses.h"
#include "RaGameAPI.h"
#include "RaSSpeechBalloon.h"
#include "RaSvrEventClasses.h"

#include "TestSupport/RaTestGameEngine.h"

#include "QxMESSAGE.h"
#include "WQBodyStream.h"

#include "DecryptManager.h"
#include "../tests/RaLandTypeRow.h"
#include "SbTableWriter.h"
#include "TestSupport/FuzzScratch.h"

#include "Platform/Base/WinBaseTesting.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The basic-attack table's rows: the key, the count and six skill ids.
std::string BaseAttackTable(const std::vector<std::pair<int32_t, int32_t>> &rows)
{
    SbTableWriter w;
    for (const auto &[key, count] : rows)
    {
        w.AddInt(key).AddInt(count);
        for (int32_t i = 0; i < 6; ++i)
            w.AddInt(key * 10 + i);
        w.EndRow();
    }
    const std::string plain = w.GetPlain();
    DecryptManager bytes;
    RaCBaseAttackInfo table;
    if (!bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())) || !table.ReadSkillIDInfo(bytes) ||
        !table.Find(rows.front().first))
        std::abort();
    return plain;
}

// "LandType.ltp" with three land types (ripple, effect, step sound, track picture).
std::string LandTypeFile()
{
    const std::string bytes =
        RaLandTypeFile({{0, 70, "step.wav", ""}, {1, 71, "", "print.dds"}, {0, 72, "water.wav", "mud.dds"}});
    RaLANDTYPEFILE file;
    if (!RaCCharacterMovingMgr::ParseLandTypeFile(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                                                  file) ||
        file.types.size() != 3)
        std::abort();
    return bytes;
}

// Basic-attack tables of every weapon category, a land type file and chat text long enough to
// wrap.
void MakeSeeds(const char *folder)
{
    SbFuzz::WriteSeed(folder, "base-attack", BaseAttackTable({{101, 3}, {102, 2}, {301, 1}, {502, 3}}));
    SbFuzz::WriteSeed(folder, "base-attack-one", BaseAttackTable({{-5, 3}}));
    SbFuzz::WriteSeed(folder, "land-types", LandTypeFile());
    SbFuzz::WriteSeed(folder, "chat",
                      "Anyone for the east gate? We meet at the fountain in five minutes, bring potions.");
}
} // namespace

// The reader logs every refused table; the fuzzer's output stays readable without those lines.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    return 0;
}

// A scene grid of 40 x 40 cells around cell (10, 10), in view within 3 cells.
void SetUpSmallGrid(RaCSceneGrid &grid)
{
    grid.SetViewRadius(3);
    grid.SetCharacterRange(4);
    grid.SetEnable(1);
    grid.SetupGrid(10, 10, 40, 40);
}

// The input's first bytes as a server message's body, handed to an avatar.
template <class T> void FeedAvatar(RaCAvatar &avatar, int msg, const uint8_t *data, size_t size)
{
    T message;
    auto &body = static_cast<typename T::Traits::Body &>(message);
    std::memcpy(&body, data, std::min(size, sizeof body));
    avatar.MessageProc(-4, msg, 1, reinterpret_cast<DWORD_PTR>(&message), 0);
}

// The input as a marshalled server message's wire body, read by its class, handed to an avatar.
template <class T> void FeedWire(RaCAvatar &avatar, int msg, const uint8_t *data, size_t size)
{
    WQBodyStream body(data, static_cast<unsigned int>(size));
    T message;
    message.Read(&body);
    avatar.MessageProc(-4, msg, 1, reinterpret_cast<DWORD_PTR>(&message), 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    {
        DecryptManager bytes;
        if (!bytes.ReadPlainData(data, static_cast<uint32_t>(size)))
            return 0;
        RaCBaseAttackInfo table;
        table.ReadSkillIDInfo(bytes);
        RaCMotionStateMgr mgr;
        mgr.Init();
        // The keys the rows met sit in the input's words; a few probes and the words suffice.
        for (size_t i = 4; i + 4 <= size && i < 4096; i += 4)
        {
            int32_t key;
            std::memcpy(&key, data + i, sizeof key);
            const RaBasicSkillIDInfo *row = table.Find(key);
            RaCBaseAttackInfo::GetWeaponIndex(key & 7, key);
            if (!row)
                continue;
            mgr.SetBaseAttackInfo(row);
            for (int n = 0; n < 5; ++n)
            {
                mgr.AppendMotionState(mgr.NewData(RAMOTION_BASEATTACK, n, 0.0f, 1.0f), 0);
                const int index = mgr.GetNextBaseAttackIndex();
                if (index < 0 || index > 2)
                    std::abort();
                mgr.GetBaseAttackSkillID(index);
                mgr.GetBaseAttackSkillID(row->count == INT32_MIN ? row->count : row->count - 1);
                mgr.GetBaseAttackSkillID(row->count);
            }
            mgr.DeleteAllMotionState();
        }
        mgr.SetBaseAttackInfo(nullptr);
    }
    {
        RaLANDTYPEFILE file;
        if (RaCCharacterMovingMgr::ParseLandTypeFile(data, size, file))
        {
            // Every record it kept lies within the bytes, and every name within its field.
            if (size < 302 || (size - 302) / 520 < file.types.size() || file.rippleModel.size() > 256)
                std::abort();
            for (const RaLANDTYPEREC &type : file.types)
                if (type.sound.size() > 256 || type.track.size() > 256)
                    std::abort();
        }
        else if (!file.types.empty())
            std::abort();
    }
    {
        RaSSpeechBalloon balloon;
        const std::string text(reinterpret_cast<const char *>(data), size);
        balloon.SetText(text.c_str());
        for (const auto &line : balloon.m_szLines)
            if (line[RaSSpeechBalloon::LINE_SIZE - 1] != 0)
                std::abort();
        if (balloon.m_nLineCount < 0 || balloon.m_nLineCount > RaSSpeechBalloon::LINE_COUNT)
            std::abort();
    }
    {
        RaCAvatar avatar;
        avatar.Init();
        FeedAvatar<RaCSvrEvent_MSG_GAME_GUILD_CHANGE_NAME_NTF>(avatar, 203, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_PICKET_CONTENTS_CHANGE_ANS>(avatar, 331, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_IDTAG_EQUIP_NTF>(avatar, 331, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF>(avatar, 331, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_USE_COITEM_ANS>(avatar, 160, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS>(avatar, 192, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_ATK_MOV_CHANGE_NTF>(avatar, 186, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_START_NTF>(avatar, 181, data, size);
        int32_t trigger[6] = {};
        std::memcpy(trigger, data, std::min(size, sizeof trigger));
        avatar.MessageProc(-4, 214, 0, reinterpret_cast<DWORD_PTR>(trigger), 0);
        const RaAVATARINFO &info = avatar.GetAvatarDispInfo();
        if (std::memchr(info.szTitle, 0, sizeof info.szTitle) == nullptr ||
            std::memchr(info.szGuildName, 0, sizeof info.szGuildName) == nullptr ||
            std::memchr(avatar.GetGlintItemEffectInfo().szPicket, 0, RAGLINTITEMEFFECTINFO::PICKET_SIZE) == nullptr)
            std::abort();
        avatar.Finish();
    }
    {
        // The own avatar made from a login answer of the input's bytes, then changed by them.
        RaTestGameEngine engine;
        auto *mine = new RaCMyAvatar;
        engine.Add(mine);
        mine->Init();
        FeedAvatar<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS>(*mine, 21, data, size);
        FeedAvatar<RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS>(*mine, 21, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_SET_STATE_NTF>(*mine, 186, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_CHAR_DEX_LV_UP_NTF>(*mine, 186, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_SKILL_LEVELUP_ANS>(*mine, 186, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_ATK_MOV_CHANGE_NTF>(*mine, 186, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF>(*mine, 172, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_GRADE_UP_NTF>(*mine, 182, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_HUNT_CHAR_LV_UP_NTF>(*mine, 364, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_START_REGAIN_NTF>(*mine, 159, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_SET_HP_NTF>(*mine, 159, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_GENERAL_POTION_NTF>(*mine, 159, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_119_ANS>(*mine, 112, data, size);
        int32_t trigger[6] = {};
        int64_t money = 0;
        std::memcpy(trigger, data, std::min(size, sizeof trigger));
        if (size > sizeof trigger)
            std::memcpy(&money, data + sizeof trigger, std::min(size - sizeof trigger, sizeof money));
        mine->MessageProc(-4, 214, 0, reinterpret_cast<DWORD_PTR>(trigger), reinterpret_cast<DWORD_PTR>(&money));
        mine->ChangeHPInfo(trigger[2]);
        // Abnormal states and status effects, then requests, skill events and weapon frames.
        FeedWire<RaCSvrEvent_MSG_GAME_SKILL_EFFECT_START_NTF>(*mine, 191, data, size);
        FeedWire<RaCSvrEvent_MSG_GAME_PASSIVE_EFFECT_START_NTF>(*mine, 191, data, size);
        FeedWire<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_START_NTF>(*mine, 191, data, size);
        FeedWire<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_STOP_NTF>(*mine, 191, data, size);
        mine->StartAbnormalState(trigger[0], trigger[1], 100, 100, static_cast<float>(trigger[4] & 0xFFFF));
        QxCParamNode *node = NewParam();
        if (node)
        {
            node->Clear();
            node->nType = QxCParamNode::TYPE_BUFFER;
            node->dwValue2 = std::min<size_t>(size, 24);
            node->pBuffer = new char[node->dwValue2 + 1];
            std::memcpy(node->pBuffer, data, node->dwValue2);
            for (int param : {16, 32, trigger[3]})
                mine->MessageProc(-4, 134, param, reinterpret_cast<DWORD_PTR>(node), trigger[5] & 1);
            QxMESSAGE copy{};
            copy.nParam = trigger[3] & 1 ? 16 : 32;
            copy.dwValue1 = reinterpret_cast<DWORD_PTR>(node);
            copy.bParamNode = 1;
            const DWORD_PTR kind = static_cast<DWORD_PTR>(RaEventTypeID("RaCMySkillProcess"));
            mine->MessageProc(-4, 258, trigger[2] | 1, kind, reinterpret_cast<DWORD_PTR>(&copy));
            mine->TryFinishBlow();
            mine->MessageProc(-4, 258, 0, kind, reinterpret_cast<DWORD_PTR>(&copy));
            DeleteParam(node);
        }
        int32_t frames[14] = {};
        std::memcpy(frames, data, std::min(size, sizeof frames));
        mine->MessageProc(-4, 366, 0, reinterpret_cast<DWORD_PTR>(frames), 0);
        mine->StartSkillCoolTime(static_cast<float>(trigger[1]));
        mine->StopAbnormalState(static_cast<unsigned short>(trigger[0]));
        mine->Action(0.5f);
        for (const RASTATEFFECTINFO &effect : *mine->GetStatEffectInfo())
            if (effect.nType > 255 + 12)
                std::abort();
        int current = 0, maximum = 0;
        mine->GetHPInfo(current, maximum);
        if (current < 0 || (maximum >= 0 && current > maximum) || mine->GetPotion() < 0)
            std::abort();
        if (std::memchr(mine->GetWorldName(), 0, RaCMyAvatar::WORLD_NAME_SIZE) == nullptr ||
            std::memchr(mine->GetAvatarDispInfo().szGuildName, 0, RaAVATARINFO::GUILD_SIZE) == nullptr)
            std::abort();
        mine->Finish();
    }
    {
        // Bodies of fixed size: the input's first bytes, zeros beyond them.
        RaCSvrEvent_MSG_GAME_MON_INFO_NTF info;
        RaCSvrEvent_MSG_GAME_MON_SPAWN_NTF spawn;
        RaCSvrEvent_MSG_GAME_NPC_CREATE_NTF npc;
        int32_t values[6] = {};
        auto fill = [&](void *body, size_t bodySize) {
            std::memset(body, 0, bodySize);
            std::memcpy(body, data, std::min(size, bodySize));
        };
        fill(static_cast<SBMSG::MSG_GAME_MON_INFO_NTF *>(&info), sizeof(SBMSG::MSG_GAME_MON_INFO_NTF));
        fill(static_cast<SBMSG::MSG_GAME_MON_SPAWN_NTF *>(&spawn), sizeof(SBMSG::MSG_GAME_MON_SPAWN_NTF));
        fill(static_cast<SBMSG::MSG_GAME_NPC_CREATE_NTF *>(&npc), sizeof(SBMSG::MSG_GAME_NPC_CREATE_NTF));
        fill(values, sizeof values);
        RaTestGameEngine engine;
        SetUpSmallGrid(engine.GetSceneGrid());
        for (WQMsg *message : {static_cast<WQMsg *>(&info), static_cast<WQMsg *>(&spawn)})
        {
            auto *monster = new RaCMonster;
            engine.Add(monster);
            monster->Init();
            monster->Init(message);
            monster->StartAbnormalState(1 + (values[0] & 1), values[2], 0, 0, static_cast<float>(values[3] & 0xFF));
            monster->MessageProc(-4, 214, 0, reinterpret_cast<DWORD_PTR>(values), 0);
            monster->Action(0.5f);
            int current = 0, maximum = 0;
            monster->GetHPInfo(current, maximum);
            if (current < 0 || (maximum >= 0 && current > maximum))
                std::abort();
            monster->Finish();
        }
        auto *character = new RaCNPC;
        engine.Add(character);
        character->Init();
        character->Init(static_cast<WQMsg *>(&npc));
        character->MessageProc(-4, 111, values[1], 0, 0);
        character->Action(61.0f);
        character->Finish();
    }
    {
        // Another player's avatar described by the input, then handed the input as its equipment
        // answers, the trigger that dresses it and the status changes (wire body).
        RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF description;
        auto &body = static_cast<SBMSG::MSG_GAME_OTHER_CHAR_INFO_NTF &>(description);
        body = SBMSG::MSG_GAME_OTHER_CHAR_INFO_NTF{};
        std::memcpy(static_cast<void *>(&body), data, std::min(size, sizeof body));
        RaTestGameEngine engine;
        SetUpSmallGrid(engine.GetSceneGrid());
        auto *other = new RaCOtherAvatar;
        engine.Add(other);
        other->Init();
        other->Init(static_cast<WQMsg *>(&description));
        FeedAvatar<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(*other, 160, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS>(*other, 160, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS>(*other, 160, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS>(*other, 160, data, size);
        FeedAvatar<RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF>(*other, 160, data, size);
        FeedWire<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_START_NTF>(*other, 191, data, size);
        other->Action(0.5f);
        int current = 0, maximum = 0;
        other->GetHPInfo(current, maximum);
        if (current != 1 || maximum != 1 || other->GetTakeObjectList().size() > 1 ||
            std::memchr(other->GetName(), 0, RaCCharacter::NAME_SIZE) == nullptr ||
            std::memchr(other->GetAvatarDispInfo().szGuildName, 0, RaAVATARINFO::GUILD_SIZE) == nullptr ||
            std::memchr(other->GetGlintItemEffectInfo().szPicket, 0, RAGLINTITEMEFFECTINFO::PICKET_SIZE) == nullptr)
            std::abort();
        other->Finish();
    }
    return 0;
}
