// The characters the library's factory makes (avatars, the own avatar, monsters, NPCs) and the
// skill manager's start: the global API and the 3D library's twins reach them through the table of
// calls and the game's callbacks.
#include "RaGameEngineDX9TestUtil.h"

#include "KoCIRD.h"
#include "RaCAvatar.h"
#include "RaCCharacter.h"
#include "RaCGameCallbacks.h"
#include "RaCItemDB.h"
#include "RaCMonster.h"
#include "RaCMyAvatar.h"
#include "RaCNPC.h"
#include "RaCObjectFactory.h"
#include "RaCOtherAvatar.h"
#include "RaCSkillBridgeImp.h"
#include "RaCSkillMgr.h"
#include "RaCharacterStates.h"
#include "RaGameCalls.h"
#include "RaITEMINFO.h"
#include "RaReceivers.h"
#include "RaSMoveInfo.h"
#include "RaStartUpCalls.h"
#include "RsCBridge.h"
#include "RsCDiskPlayer.h"
#include "RsCGlobalConstant.h"
#include "SbTableWriter.h"
#include "VaCVane3D3.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/SbNullVane3D3.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A 3D library whose device is only a name, and an engine that has it and a Skill archive.
class RaDeviceVane3D3 : public SbNullVane3D3
{
  public:
    IDirect3DDevice9 *GetDevice() override
    {
        return reinterpret_cast<IDirect3DDevice9 *>(&m_Device);
    }
    int m_Device = 0;
};

class RaSkillStartEngine : public RaCGameEngine
{
  public:
    RaSkillStartEngine(VaIVane3D3 *library, KoCIRD **archives) : RaCGameEngine(nullptr)
    {
        m_pVane3D3 = library;
        m_ppIRD = archives;
        m_nIRDCount = RAIRD_MAX;
    }
    ~RaSkillStartEngine() override
    {
        m_pVane3D3 = nullptr;
        m_ppIRD = nullptr;
        m_nIRDCount = 0;
    }
};

// A monster-like character made by hand, as no factory kind makes the base.
class PlainCharacter : public RaCCharacter
{
  public:
    PlainCharacter()
    {
        AddStates(g_MonsterStateRows, g_MonsterStateRowCount);
        m_nSort = 1201;
    }
    int GetClassType() override
    {
        return 33;
    }
    int GetCategory() override
    {
        return 2; // as a monster
    }
};

// An engine whose renderer is the 3D library's stand-in, drawing on an offscreen window.
class RaTwinEngine : public RaCGameEngine
{
  public:
    explicit RaTwinEngine(VaIVane3D3 *library) : RaCGameEngine(nullptr)
    {
        m_pVane3D3 = library;
    }
    ~RaTwinEngine() override
    {
        m_pVane3D3 = nullptr;
    }
};

// A monster whose boss value and carried object the test sets.
class BossMonster : public RaCMonster
{
  public:
    explicit BossMonster(unsigned char boss)
    {
        m_byBoss = boss;
    }
    void Carry(int objectID)
    {
        m_nTakeObjectID = objectID;
        m_nTakeObjectState = RATAKEOBJ_LIFT_START;
    }
};
} // namespace

// A player's avatar: factory kind 29; its twin reaches it through the game's callbacks.
TEST(RaGameEngineDX9Test, TheFactoryMakesAnAvatarAndItsTwinReachesIt)
{
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> object(factory.NewObject(29));
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("RaCAvatar", object->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(29, object->GetClassType());
    auto *avatar = dynamic_cast<RaCAvatar *>(object.get());
    ASSERT_NE(nullptr, avatar);
    EXPECT_EQ(4, avatar->GetCategory());
    EXPECT_EQ(1, avatar->IsEnableAction());
    // A detach block lists the models of its slots, at most as many as asked for.
    RaITEMINFO hat, sword;
    hat.itemType = 100;
    sword.itemType = 110;
    KoArray<RaEQUIPITEMINFO> slots;
    slots.Add({&hat, 0});
    slots.Add({&sword, 1});
    RaSItemPartInfo block{7, 0x5, &slots};
    VAITEMMODEL models[2] = {};
    EXPECT_EQ(2, g_GameCallbacks.ListItemModels(object.get(), &block, models, 2));
    EXPECT_EQ(100, models[0].nItemType);
    EXPECT_EQ(1, models[1].bGlint);
    EXPECT_EQ(110, models[1].nItemType);
    EXPECT_EQ(0, models[1].nStoneEffect);
    EXPECT_EQ(1, g_GameCallbacks.ListItemModels(object.get(), &block, models, 1));
    RaCObject other;
    EXPECT_EQ(0, g_GameCallbacks.ListItemModels(&other, &block, models, 2));
    // The reward type for the stat breakdown; without a skill manager nothing is drawn.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetSpRewardType);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetSpRewardType(object.get()));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetSpRewardType(&other));
    VaMatrix4 camera(_vaMat4Identity), restore(_vaMat4Identity);
    g_GameCallbacks.RenderItemEffect(object.get(), nullptr, camera, restore);
    g_GameCallbacks.LoadedItem(object.get(), 1, models[0]);
    EXPECT_TRUE(avatar->GetDecorateEffects().empty()) << "the empty item tables give no decoration";
}

// The skill manager: factory kind 14, found at -10 while it lives. The start-up's two calls right
// after its creation hand it the 3D library and start the skill player with the bridge registered,
// on the library's device and the Skill archive; the inventory's weapon blows and the console's
// skill commands reach it through the table of calls.
TEST(RaGameEngineDX9Test, TheSkillManagerIsKindFourteenAtMinusTenAndStartsThePlayer)
{
    const RaRECEIVER *receiver = nullptr;
    for (const RaRECEIVER *row = g_pRaReceivers; row->nID != 0; ++row)
        if (row->nID == -10)
            receiver = row;
    ASSERT_NE(nullptr, receiver);
    ASSERT_NE(nullptr, receiver->pfnFind);
    EXPECT_EQ(nullptr, receiver->pfnFind());
    RaSTARTUPFN setVane = RaFindStartUpCall(RASTARTUP_SKILLMGR_SETVANE3D3);
    RaSTARTUPFN diskPlayer = RaFindStartUpCall(RASTARTUP_SKILLMGR_DISKPLAYER);
    ASSERT_NE(nullptr, setVane);
    ASSERT_NE(nullptr, diskPlayer);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnLoadBattleSkill);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnLoadConsoleSkills);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnUnloadConsoleSkills);

    RaDeviceVane3D3 library;
    KoCIRD skill;
    KoCIRD *archives[RAIRD_MAX] = {};
    archives[RAIRD_SKILL] = &skill;
    auto *engine = new RaSkillStartEngine(&library, archives);
    EXPECT_EQ(0, setVane(*engine)) << "no manager";
    EXPECT_EQ(0, diskPlayer(*engine));
    EXPECT_EQ(0, g_RaGameCalls.pfnLoadConsoleSkills());
    {
        DebugCapture log;
        g_RaGameCalls.pfnLoadBattleSkill(700);
        EXPECT_NE(std::string::npos, log.Text().find("no skill manager")) << log.Text();
    }
    {
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> object(factory.NewObject(14));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ("RaCSkillMgr", object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(14, object->GetClassType());
        EXPECT_EQ(14, object->GetRTClass()->m_nClassType);
        auto *manager = dynamic_cast<RaCSkillMgr *>(object.get());
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(object.get(), receiver->pfnFind());
        EXPECT_EQ(1, setVane(*engine));
        EXPECT_EQ(&library, g_GlobalConstant.GetVane3D3());
        EXPECT_EQ(1, diskPlayer(*engine));
        EXPECT_NE(nullptr, dynamic_cast<RaCSkillBridgeImp *>(g_Bridge.GetBridgeImp()));
        EXPECT_EQ(library.GetDevice(), g_DiskPlayer.GetSFXDevice());
        EXPECT_EQ(&skill, g_DiskPlayer.GetSFXArchive());
        g_RaGameCalls.pfnLoadBattleSkill(700);
        g_RaGameCalls.pfnLoadBattleSkill(700);
        EXPECT_EQ((std::deque<int32_t>{700}), manager->GetLoadingQueue());
        EXPECT_EQ(1, g_RaGameCalls.pfnLoadConsoleSkills()); // an empty archive: nothing to load
        EXPECT_EQ(1, g_RaGameCalls.pfnUnloadConsoleSkills());
        EXPECT_EQ(1, manager->Init());
        manager->Finish();
    }
    EXPECT_EQ(nullptr, receiver->pfnFind());
    EXPECT_EQ(nullptr, g_Bridge.GetBridgeImp()) << "the bridge goes with its manager";
    g_GlobalConstant.SetVane3D3(nullptr);
    EXPECT_EQ(0, engine->Release());
}

// The global API's character questions and the 3D library's twin reach characters through the
// library's table of calls and the game's callbacks; other objects are no characters.
TEST(RaGameEngineDX9Test, CharactersAnswerTheAPIAndTheTwinsCallbacks)
{
    auto *engine = new RaCGameEngine(nullptr);
    auto *character = new PlainCharacter;
    auto *other = new RaCObject;
    int id = 0, otherID = 0;
    for (auto [object, out] : {std::pair<QxIObject *, int *>{character, &id}, {other, &otherID}})
    {
        *out = 100 + static_cast<int>(engine->GetObjectMap().size());
        object->SetID(*out);
        object->SetGameEngine(engine);
        engine->GetObjectMap()[*out] = object;
    }
    character->Init();
    character->SetName(u"Orc", 3);
    character->StartAbnormalState(3, 0, 0, 0, 1.0f);

    EXPECT_STREQ("Orc", GetCharacterName(id));
    EXPECT_EQ(nullptr, GetCharacterName(otherID));
    int state = -1;
    EXPECT_EQ(1, GetObjectState(id, 28, &state));
    EXPECT_EQ(1, state);
    EXPECT_EQ(0, GetObjectState(id, 29, &state)) << "a monster is no avatar";
    EXPECT_EQ(8ul, GetAbnormalState(id));
    EXPECT_EQ(0ul, GetAbnormalState(otherID));
    std::vector<QxIObject *> characters;
    CollectCharacters(characters);
    EXPECT_EQ(std::vector<QxIObject *>{character}, characters);

    // The twin's calls: the key, the transform, a motion taken and carried out, its end.
    int classType = 0, sort = 0;
    EXPECT_EQ(1, g_GameCallbacks.GetCharacterKey(character, classType, sort));
    EXPECT_EQ(33, classType);
    EXPECT_EQ(1201, sort);
    EXPECT_EQ(0, g_GameCallbacks.GetCharacterKey(other, classType, sort));
    VaMatrix4 xform(_vaMat4Identity);
    xform.SetW(VaVector3(4.0f, 5.0f, 6.0f));
    g_GameCallbacks.SetWorldXform(character, xform);
    VaMatrix4 read(_vaMat4Identity);
    EXPECT_EQ(1, g_GameCallbacks.GetWorldXform(character, read));
    EXPECT_EQ(5.0f, read.GetW().y);
    EXPECT_EQ(0, g_GameCallbacks.GetSpaceScope(character)) << "not placed yet";
    character->MessageProc(-13, 94, 0, 0, 0);
    EXPECT_EQ(1, g_GameCallbacks.GetSpaceScope(character));

    character->MessageProc(-4, 106, 0, 0, 0);
    VACHARMOTION motion = {};
    ASSERT_EQ(1, g_GameCallbacks.TakeMotion(character, 0, motion));
    EXPECT_EQ(0, motion.nKind);
    EXPECT_EQ(106, motion.nMotion);
    EXPECT_EQ(0, g_GameCallbacks.TakeMotion(character, 1, motion));
    EXPECT_EQ(0, g_GameCallbacks.TakeMotion(other, 0, motion));
    g_GameCallbacks.ExecuteMotion(character, 0);
    EXPECT_EQ(4, character->GetCurState());
    EXPECT_EQ(0, g_GameCallbacks.TakeMotion(character, 0, motion)) << "carried out and gone";
    g_GameCallbacks.ChangeMotionState(character, 126);
    EXPECT_EQ(5, character->GetCurState());
    EXPECT_EQ(0, g_GameCallbacks.InitSwordTrace(other, 1, 2));

    // The balloon's lines, oldest first, after the ring has turned.
    for (const char *text : {"one", "two", "three", "four", "five", "six"})
        character->MessageProc(-4, 143, 0, reinterpret_cast<DWORD_PTR>(text), 0);
    character->Action(0.1f);
    VASPEECHBALLOON balloon = {};
    ASSERT_EQ(1, g_GameCallbacks.GetSpeechBalloon(character, balloon));
    EXPECT_EQ(0, g_GameCallbacks.GetSpeechBalloon(other, balloon));
    ASSERT_EQ(5, balloon.nLineCount);
    EXPECT_STREQ("two", balloon.szLines[0]);
    EXPECT_STREQ("six", balloon.szLines[4]);
    EXPECT_EQ(2, balloon.nState);
    EXPECT_EQ(4.0f, balloon.vPosition[0]) << "over the transform's place";
    EXPECT_EQ(6.0f, balloon.vPosition[2]);

    engine->GetObjectMap().clear();
    delete character;
    delete other;
    engine->Release();
}

// An avatar coming into view with two worn items: its twin gets both models, reports them at the
// next frame update and the avatar starts their decorations (parked with the skill manager until
// their skills are loaded); each frame the twin draws the avatar, the avatar draws them.
TEST(RaGameEngineDX9Test, AnAvatarComingIntoViewIsDressedOnItsTwin)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RaAvatarTwinTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    HWND window =
        CreateWindowExA(0, "RaAvatarTwinTest", "", WS_OVERLAPPED, 0, 0, 48, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    // A hat (100) and a sword (110, weapon effect 900) with stones of effect 5 (skills 902, 903).
    SbTableWriter belongings, weapons, stones;
    for (int type : {100, 110})
    {
        belongings.AddInt(type).AddCharString(type == 100 ? "hat" : "sword").AddWordString(u"b").AddWordString(u"");
        for (int value : {0, 0, type == 100 ? 0x1 : 0x4, 0, type == 100 ? 0 : 2, 0, 0, 0, 21, 0, 0, 5, 0})
            belongings.AddInt(value);
        belongings.EndRow();
    }
    weapons.AddCharString("sword").AddInt(900).EndRow();
    stones.AddInt(5).AddInt(1).AddInt(902).AddInt(903).EndRow();
    g_RaCItemDB.Reload();
    LoadItemRows(RaCItemDB::TABLE_BELONGINGS, belongings);
    LoadItemRows(RaCItemDB::TABLE_WEAPON_EFFECT, weapons);
    LoadItemRows(RaCItemDB::TABLE_RS_EFFECT, stones);
    {
        auto *library = new VaCVane3D3(nullptr);
        VaINITINFO info = {window, 48, 32, 32, 0, 0, 0, 1, &g_GameCallbacks};
        ASSERT_EQ(1, library->Init(&info));
        ASSERT_EQ(1, library->InitDeviceObjects());
        auto *engine = new RaTwinEngine(library);
        RaCObjectFactory factory;
        std::unique_ptr<QxIObject> skills(factory.NewObject(14));
        std::unique_ptr<QxIObject> object(factory.NewObject(29));
        auto *avatar = dynamic_cast<RaCAvatar *>(object.get());
        ASSERT_NE(nullptr, avatar);
        avatar->SetID(77);
        avatar->SetGameEngine(engine);
        const DWORD_PTR twin = library->CreateObject(25, avatar);
        avatar->SetRenderer(twin);
        avatar->Init();
        avatar->MessageProc(-1, 80, 1, 0, 0); // gender 1: the body is loaded
        avatar->MessageProc(-1, 94, 1, 0, 0);
        avatar->UnloadModel(0); // long enough out of view
        const int slots[5] = {3, 0, 0, 0, 0};
        ASSERT_EQ(1, avatar->GetInventory().AppendBelonging(100, 1, 0, nullptr));
        ASSERT_EQ(1, avatar->GetInventory().AppendBelonging(110, 2, 0, slots));
        avatar->GetInventory().EquipItem2(0, 100, nullptr);
        avatar->GetInventory().EquipItem2(0, 110, nullptr);
        const size_t before = library->FindTwin(twin)->messages.size();

        avatar->MessageProc(-1, 94, 0, 0, 0);
        int attached = 0;
        const auto &messages = library->FindTwin(twin)->messages;
        for (size_t i = before; i < messages.size(); ++i)
            attached += messages[i].first == 43 && messages[i].second == 1;
        EXPECT_EQ(2, attached);
        EXPECT_TRUE(avatar->GetDecorateEffects().empty()) << "the models report at the next update";
        library->BeginFrameUpdate();
        EXPECT_EQ((std::vector<int32_t>{900}), avatar->GetDecorateEffects()) << "the stones have no record: 0";
        auto *manager = dynamic_cast<RaCSkillMgr *>(skills.get());
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ((std::deque<int32_t>{900}), manager->GetLoadingQueue());
        EXPECT_EQ(1u, manager->GetWaitingCount());
        EXPECT_EQ(1, library->FrameMove());
        EXPECT_EQ(1, library->Render());
        EXPECT_EQ(1, library->PostRender());
        avatar->SetGameEngine(nullptr);
        object.reset();
        skills.reset();
        library->Release();
        EXPECT_EQ(0, engine->Release());
    }
    g_RaCItemDB.Reload();
    DestroyWindow(window);
    UnregisterClassA("RaAvatarTwinTest", nullptr);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}

// The player's own avatar: factory kind 30, named by game detail 0; the global API, the continue
// movies, the server object and the request sender reach it through the table of calls, and answer
// as for no avatar once it is gone.
TEST(RaGameEngineDX9Test, TheFactoryMakesTheOwnAvatarAndTheAPIReachesIt)
{
    SbTableWriter rewards;
    rewards.AddInt(6).AddInt(4).AddInt(3).AddInt(10).AddWordString(u"r").EndRow();
    LoadItemRows(RaCItemDB::TABLE_SPECIAL_REWARDS, rewards);
    auto *engine = new RaCGameEngine(nullptr);
    RaCObjectFactory factory;
    QxIObject *object = factory.NewObject(30);
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("RaCMyAvatar", object->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(30, object->GetClassType());
    auto *avatar = dynamic_cast<RaCMyAvatar *>(object);
    ASSERT_NE(nullptr, avatar);
    const int id = 500;
    avatar->SetID(id);
    avatar->SetGameEngine(engine);
    engine->GetObjectMap()[id] = avatar;
    SetGameDetail(0, id);
    avatar->Init();

    avatar->SetHPInfo(40, 90);
    avatar->SetSpRewardInfo(6, 60.0f, 3);
    avatar->MessageProc(-4, 132, 3, 0, 0); // face 3
    avatar->StartAbnormalState(2, 0, 0, 0, 1.0f);

    int hp = 0, maxHP = 0;
    GetMyAvatarHPInfo(hp, maxHP);
    EXPECT_EQ(40, hp);
    EXPECT_EQ(90, maxHP);
    EXPECT_EQ(0, GetMyAvatarPotion());
    StartMyAvatarGeneralEffect();
    EXPECT_EQ(4, avatar->GetSpRewardType());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetFaceType);
    EXPECT_EQ(3, g_RaGameCalls.pfnGetFaceType(avatar));
    avatar->SetWorldName("Seoul");
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetWorldName);
    EXPECT_STREQ("Seoul", g_RaGameCalls.pfnGetWorldName(avatar));
    QxCObject notAnAvatar;
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetWorldName(&notAnAvatar));
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetOwnInventory);
    EXPECT_EQ(&avatar->GetInventory(), g_RaGameCalls.pfnGetOwnInventory(avatar));
    int32_t state = -1;
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetOwnAvatarState);
    EXPECT_EQ(1, g_RaGameCalls.pfnGetOwnAvatarState(avatar, &state));
    EXPECT_EQ(4, state);
    RaCObject other;
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetOwnInventory(&other));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetOwnAvatarState(&other, &state));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetFaceType(&other));
    // The reservation, the attack chain's skills, the finishing blow and the effects.
    int32_t kind = -1;
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetCurReserveKind);
    EXPECT_EQ(1, g_RaGameCalls.pfnGetCurReserveKind(avatar, &kind));
    EXPECT_EQ(0, kind);
    avatar->Reserve(2, 900, 33, 7, 0, 0, 0);
    EXPECT_EQ(1, g_RaGameCalls.pfnGetCurReserveKind(avatar, &kind));
    EXPECT_EQ(2, kind);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCurReserveKind(&other, &kind));
    int32_t skill = -1;
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetBaseAttackSkillID);
    const RaBasicSkillIDInfo row = {21, 3, {1001, 1002, 1003, 0, 0, 0}};
    avatar->GetMotionStateMgr()->SetBaseAttackInfo(&row);
    EXPECT_EQ(1, g_RaGameCalls.pfnGetBaseAttackSkillID(avatar, 1, &skill));
    EXPECT_EQ(1002, skill);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetBaseAttackSkillID(avatar, 3, &skill));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetBaseAttackSkillID(&other, 0, &skill));
    avatar->GetMotionStateMgr()->SetBaseAttackInfo(nullptr);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnTryFinishBlow);
    g_RaGameCalls.pfnTryFinishBlow(&other);
    g_RaGameCalls.pfnTryFinishBlow(avatar); // no gauge shown: nothing
    EXPECT_EQ(0, avatar->GetInteraction().m_FinishBlow);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetStatEffectInfo);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetPassiveStatEffectInfo);
    EXPECT_EQ(avatar->GetStatEffectInfo(), g_RaGameCalls.pfnGetStatEffectInfo(avatar));
    EXPECT_EQ(1u, g_RaGameCalls.pfnGetStatEffectInfo(avatar)->size()); // abnormal state 2
    EXPECT_EQ(avatar->GetPassiveStatEffectInfo(), g_RaGameCalls.pfnGetPassiveStatEffectInfo(avatar));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetStatEffectInfo(&other));
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetPassiveStatEffectInfo(&other));
    // The request sender's weapon-strip note and the API's weapon blow reach the own avatar.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetSendStripWeaponReq);
    g_RaGameCalls.pfnSetSendStripWeaponReq(avatar, 1, 110);
    g_RaGameCalls.pfnSetSendStripWeaponReq(&other, 0, 120);
    EXPECT_EQ(110, avatar->GetStripWeaponType());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnLoadCurrentWeaponBlow);
    LoadMyAvatarBattleSkill();
    // Movement: a walk's move information for the twin, the in-game input's questions.
    QxCParamNode source{};
    RaSMoveInfo move{};
    move.pathFind = 1;
    move.dest[0] = 4.5f;
    move.dest[2] = 6.5f;
    source.nType = QxCParamNode::TYPE_BUFFER;
    source.pBuffer = new char[sizeof(move)]; // the walk's entry gives its node back
    std::memcpy(source.pBuffer, &move, sizeof(move));
    source.dwValue2 = sizeof(move);
    avatar->GetMotionStateMgr()->DeleteAllMotionState();
    avatar->GetMotionStateMgr()->AppendMotionState(
        avatar->GetMotionStateMgr()->NewData(0, 102, 0, reinterpret_cast<DWORD_PTR>(&source), 0), 1);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetCharacterMoveInfo);
    RaSMoveInfo read{};
    EXPECT_EQ(1, g_RaGameCalls.pfnGetCharacterMoveInfo(avatar, 0, &read, sizeof(read)));
    EXPECT_EQ(6.5f, read.dest[2]);
    EXPECT_EQ(1, read.pathFind);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCharacterMoveInfo(avatar, 0, &read, sizeof(read) - 4));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCharacterMoveInfo(avatar, 1, &read, sizeof(read)));
    EXPECT_EQ(0, g_RaGameCalls.pfnGetCharacterMoveInfo(&other, 0, &read, sizeof(read)));
    avatar->GetMotionStateMgr()->DeleteAllMotionState();
    ASSERT_NE(nullptr, g_RaGameCalls.pfnIsMotionCommandEnable);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnTrySit);
    EXPECT_EQ(0, g_RaGameCalls.pfnIsMotionCommandEnable(&other));
    avatar->MessageProc(-4, 336, 0, 0, 0); // actions disabled
    EXPECT_EQ(0, g_RaGameCalls.pfnIsMotionCommandEnable(avatar));
    g_RaGameCalls.pfnTrySit(&other, 0);
    // The worn premium part's time: the own avatar's, none for another object or an unknown serial.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetUsingGlintPartRemainTime);
    EXPECT_EQ(0.0f, g_RaGameCalls.pfnGetUsingGlintPartRemainTime(&other, 7, 5));
    EXPECT_EQ(0.0f, g_RaGameCalls.pfnGetUsingGlintPartRemainTime(avatar, 7, 5));

    avatar->Finish();
    engine->GetObjectMap().clear();
    delete avatar;
    hp = maxHP = -1;
    GetMyAvatarHPInfo(hp, maxHP);
    EXPECT_EQ(-1, hp) << "no avatar: nothing is written";
    EXPECT_EQ(0, GetMyAvatarPotion());
    StartMyAvatarGeneralEffect();
    SetGameDetail(0, 0);
    engine->Release();
    g_RaCItemDB.Reload();
}

// Monsters and NPCs: factory kinds 33 and 34. The API finds a boss of a kind in the object map's
// order through the table's boss value; the twin's key frames and the terrain's reset of an
// object id reach characters through the table of calls.
TEST(RaGameEngineDX9Test, MonstersAndNPCsAreKindsThirtyThreeAndThirtyFour)
{
    RaCObjectFactory factory;
    const struct
    {
        int kind;
        const char *name;
        int category;
    } kinds[] = {{33, "RaCMonster", 2}, {34, "RaCNPC", 3}};
    for (const auto &k : kinds)
    {
        std::unique_ptr<QxIObject> object(factory.NewObject(k.kind));
        ASSERT_NE(nullptr, object) << k.name;
        EXPECT_STREQ(k.name, object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(k.kind, object->GetClassType());
        EXPECT_EQ(k.kind, object->GetRTClass()->m_nClassType);
        auto *character = dynamic_cast<RaCCharacter *>(object.get());
        ASSERT_NE(nullptr, character) << k.name;
        EXPECT_EQ(k.category, character->GetCategory());
    }
    EXPECT_NE(nullptr, dynamic_cast<RaCNPC *>(std::unique_ptr<QxIObject>(factory.NewObject(34)).get()));

    auto *engine = new RaCGameEngine(nullptr);
    EXPECT_EQ(-1, FindBossID1()) << "no monster at all";
    std::vector<QxIObject *> objects = {new BossMonster(0), new RaCObject, new BossMonster(2), new BossMonster(1),
                                        new BossMonster(1)};
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const int id = 100 + static_cast<int>(i);
        objects[i]->SetID(id);
        objects[i]->SetGameEngine(engine);
        engine->GetObjectMap()[id] = objects[i];
    }
    EXPECT_EQ(103, FindBossID1()) << "the first of kind 1 in the map's order";
    EXPECT_EQ(102, FindBossID2());
    EXPECT_EQ(-1, FindBossID(3));
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetBossValue);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetBossValue(objects[1])) << "no monster";

    auto *carrier = static_cast<BossMonster *>(objects[0]);
    carrier->Carry(7);
    g_GameCallbacks.GoNextTakeObjectState(carrier);
    EXPECT_EQ(RATAKEOBJ_LIFTING, carrier->GetTakeObjectState());
    g_GameCallbacks.GoNextTakeObjectState(objects[1]); // no character: nothing
    ASSERT_NE(nullptr, g_RaGameCalls.pfnResetTakeObjectID);
    g_RaGameCalls.pfnResetTakeObjectID(carrier, 8);
    EXPECT_EQ(7, carrier->GetTakeObjectID());
    g_RaGameCalls.pfnResetTakeObjectID(carrier, 7);
    EXPECT_EQ(-1, carrier->GetTakeObjectID());
    g_RaGameCalls.pfnResetTakeObjectID(objects[1], 7);

    engine->GetObjectMap().clear();
    for (QxIObject *object : objects)
        delete object;
    engine->Release();
}

// The factory's rows of the avatars that are not the player's own: each kind makes its class, an
// avatar picked in the avatars' category.
TEST(RaGameEngineDX9Test, TheFactoryMakesTheOtherAvatarClasses)
{
    const struct
    {
        int kind;
        const char *name;
    } rows[] = {{31, "RaCOtherAvatar"}, {32, "RaCHairShopAvatar"}};
    RaCObjectFactory factory;
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.kind);
        std::unique_ptr<QxIObject> object(factory.NewObject(row.kind));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ(row.name, object->GetRTClass()->m_lpszClassName);
        EXPECT_EQ(row.kind, object->GetClassType());
        auto *avatar = dynamic_cast<RaCAvatar *>(object.get());
        ASSERT_NE(nullptr, avatar);
        EXPECT_EQ(4, avatar->GetCategory());
    }
}
