// The monster-info manager over characters of the character classes whose twins answer render
// message 4, a map holding logical objects (trigger values, hit points, a warp), the hot keys with
// a selected skill and the item table's attack and area records, a recorder in UI object slot 6's
// entry and of the posted messages (the help page), a fixed camera and fixed device transforms.
#include "RaCMonsterInfoMgr.h"

#include "RaCAvatar.h"
#include "RaCGameConfigMgr.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCMonster.h"
#include "RaCNPC.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"

#include "DecryptManager.h"
#include "KoFSMachine.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "SbTableWriter.h"
#include "VaCCamera.h"

#include "Platform/Direct3D9/D3DX9.h"
#include "TestSupport/RaTestGameEngine.h"
#include "TestSupport/SbNullD3DDevice.h"
#include "TestSupport/SbNullVane3D3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using MONSTERINFO = RaCMonsterInfoMgr::MONSTERINFO;

struct Posted
{
    int target, msg, param;
    bool operator==(const Posted &) const = default;
};

// The device of the renderer: the fixed view, projection and viewport GenerateInfos reads.
class TransformDevice : public SbNullD3DDevice
{
  public:
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX *matrix) override
    {
        *matrix = state == D3DTS_VIEW ? m_View : m_Projection;
        return D3D_OK;
    }
    HRESULT GetViewport(D3DVIEWPORT9 *viewport) override
    {
        *viewport = m_Viewport;
        return D3D_OK;
    }
    D3DMATRIX m_View = {};
    D3DMATRIX m_Projection = {};
    D3DVIEWPORT9 m_Viewport = {0, 0, 800, 600, 0.0f, 1.0f};
};

class CameraLibrary : public SbNullVane3D3
{
  public:
    IDirect3DDevice9 *GetDevice() override
    {
        return m_bDevice ? &m_Device : nullptr;
    }
    VaCObject *GetCurrentCamera() override
    {
        return m_bCamera ? &m_Camera : nullptr;
    }
    TransformDevice m_Device;
    VaCCamera m_Camera;
    bool m_bDevice = true;
    bool m_bCamera = true;
};

// Twins answer render message 4 with a box of the height given to their handle; the posted
// messages are recorded.
class InfoEngine : public RaTestGameEngine
{
  public:
    DWORD_PTR SendMsgToRdr(DWORD_PTR twin, int msg, int, DWORD_PTR value1, DWORD_PTR) const override
    {
        auto it = m_Heights.find(twin);
        if (msg == 4 && value1 && it != m_Heights.end())
        {
            ++m_BoundsAsked[twin];
            auto *volume = reinterpret_cast<VaBoundingVol *>(value1);
            volume->vMin = VaVector3(-0.5f, 1.0f, -0.5f);
            volume->vMax = VaVector3(0.5f, 1.0f + it->second, 0.5f);
        }
        return 0;
    }
    void PostMsg(int, int receiver, int msg, int param, DWORD_PTR, DWORD_PTR) override
    {
        m_Posted.push_back({receiver, msg, param});
    }
    void SetLibrary(VaIVane3D3 *library)
    {
        m_pVane3D3 = library;
    }
    std::map<DWORD_PTR, float> m_Heights;
    mutable std::map<DWORD_PTR, int> m_BoundsAsked;
    std::vector<Posted> m_Posted;
};

class TestMonster : public RaCMonster
{
  public:
    void Set(int level, const char *name, int hp, int maxHP)
    {
        m_nLevel = level;
        std::snprintf(m_szName, sizeof(m_szName), "%s", name);
        m_nHP = hp;
        m_nMaxHP = maxHP;
    }
    void SetState(int state)
    {
        m_pStateMachine->SetCurrentState(state);
    }
};

class TestAvatar : public RaCAvatar
{
  public:
    void Set(const char *title, const char *name)
    {
        std::snprintf(m_AvatarInfo.szTitle, sizeof(m_AvatarInfo.szTitle), "%s", title);
        std::snprintf(m_szName, sizeof(m_szName), "%s", name);
    }
};

class TestNPC : public RaCNPC
{
  public:
    void SetName(const char *name)
    {
        std::snprintf(m_szName, sizeof(m_szName), "%s", name);
    }
};

// The manager with its entries reachable, as the twin would see them after a projection.
class TestInfoMgr : public RaCMonsterInfoMgr
{
  public:
    MONSTERINFO &Target()
    {
        return m_Target;
    }
    MONSTERINFO &ObjectInfo()
    {
        return m_ObjectInfo;
    }
    using RaCMonsterInfoMgr::SetName;
};

// UI object slot 6: the player's character record, while published; every read recorded.
RaAVATARINFO s_MyInfo = {};
bool s_MyInfoPublished = true;
std::vector<int> s_SlotReads;

const void *SlotValue(int slot)
{
    s_SlotReads.push_back(slot);
    return slot == 6 && s_MyInfoPublished ? &s_MyInfo : nullptr;
}

int FindField(int id, const char **folder, const char16_t **name)
{
    static const char16_t display[] = u"Harbor";
    if (id != 12)
        return 0;
    *folder = "Harbor";
    *name = display;
    return 1;
}

int FindArea(int areaID, const std::vector<RaPOS> **straight, const std::vector<RaPOS> **diagonal)
{
    const RaAreaInfo *area = g_RaCItemDB.FindAreaInfo(areaID);
    if (!area)
        return 0;
    *straight = &area->straight;
    *diagonal = &area->diagonal;
    return 1;
}

// Skills 700 (area 70: two cells ahead) and 701 (area 71: one cell) in the item table.
void LoadSkillTables()
{
    g_RaCItemDB.Reload(); // the rows another test left are gone
    SbTableWriter areas, attacks;
    areas.AddInt(70).AddInt(1).AddInt(0).AddInt(1).EndRow();
    areas.AddInt(70).AddInt(1).AddInt(0).AddInt(2).EndRow();
    areas.AddInt(71).AddInt(1).AddInt(0).AddInt(1).EndRow();
    attacks.AddInt(700).AddInt(3).AddInt(70).AddInt(0).AddInt(0).AddInt(1).EndRow();
    attacks.AddInt(701).AddInt(3).AddInt(71).AddInt(0).AddInt(0).AddInt(1).EndRow();
    for (auto [table, writer, name] : {std::tuple{int(RaCItemDB::TABLE_AREA_INFO), &areas, "SKL_AREA.clt"},
                                       std::tuple{int(RaCItemDB::TABLE_ATKS), &attacks, "ATK_WEAPON.clt"}})
    {
        const std::string plain = writer->GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, name));
    }
}

VaMatrix4 At(float x, float y, float z)
{
    VaMatrix4 xform(_vaMat4Identity);
    xform.m[3][0] = x;
    xform.m[3][1] = y;
    xform.m[3][2] = z;
    return xform;
}

class MonsterInfoTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LoadSkillTables();
        g_RaGameCalls = {};
        g_RaGameCalls.pfnGetUIObjectSlotValue = &SlotValue;
        g_RaGameCalls.pfnFindField = &FindField;
        g_RaGameCalls.pfnFindAreaInfo = &FindArea;
        s_MyInfo = {};
        s_MyInfo.nLevel = 20;
        s_MyInfoPublished = true;
        s_SlotReads.clear();
        SetZone(0, 0);
        SetGameDetail(18, 0);

        m_pManager = new TestInfoMgr;
        m_Engine.Add(m_pManager);
        ASSERT_EQ(1, m_pManager->Init());

        m_pMe = new TestAvatar;
        SetGameDetail(0, Place(m_pMe, 2.0f));
        m_pMe->Set("", "Me");
        m_pOther = new TestAvatar;
        Place(m_pOther, 2.0f);
        m_pOther->Set("Brave", "Kim");
        m_pSlime = MakeMonster(20, "Slime", 2.0f);
        m_pDragon = MakeMonster(36, "Dragon", 4.0f);
        m_pImp = MakeMonster(35, "Imp", 1.0f);
        m_pNPC = new TestNPC;
        Place(m_pNPC, 3.0f);
        m_pNPC->SetName("Merchant");

        m_pMap = new RaCTrHMapNvMesh;
        SetGameDetail(3, m_Engine.Add(m_pMap));
        // 40: an attackable target; 41: its third value 0; 42: destroyed; 43: a warp to field 12.
        Logical(40, RaOBJ_TRIGGER, 1, 1, 0, 30, 90);
        Logical(41, RaOBJ_TRIGGER, 1, 0, 0, 30, 90);
        Logical(42, RaOBJ_TRIGGER, 1, 1, 1, 30, 90);
        Logical(43, RaOBJ_TRIGGER, 6, 1, 0, 0, 0);
        m_pMap->AddWarp(5, 43, 0, 12);
    }
    void TearDown() override
    {
        m_Engine.SetLibrary(nullptr);
        m_pMap->GetLogical().Unload();
        g_RaGameCalls = {};
        g_RaCItemDB.Reload();
        for (int detail : {0, 3, 18})
            SetGameDetail(detail, 0);
        SetZone(0, 0);
    }
    // The object's id is its twin's handle; its box is height high.
    int Place(RaCObject *object, float height, const VaMatrix4 &xform = VaMatrix4(_vaMat4Identity))
    {
        const int id = m_Engine.Add(object);
        object->SetRenderer(DWORD_PTR(id));
        object->SetXformMat(xform);
        m_Engine.m_Heights[DWORD_PTR(id)] = height;
        return id;
    }
    TestMonster *MakeMonster(int level, const char *name, float height)
    {
        auto *monster = new TestMonster;
        Place(monster, height);
        monster->Set(level, name, 70, 100);
        return monster;
    }
    // A logical object of the map, its box 2 high centred at (5, 1, 4).
    RaCTrLogicalObject *Logical(int id, RaOBJ_TYPE type, int kind, int third, int destroyed, int hp, int maxHP)
    {
        RaCTrLogicalObject *object =
            m_pMap->GetLogical().AddLogicalObject(id, 5.5f, 5.5f, 0, VaBoundingVol{}, 0, 1, type, kind, 0, third,
                                                  destroyed, 0, hp, maxHP, static_cast<RaOBJUSE_TYPE>(0));
        EXPECT_NE(nullptr, object) << id;
        if (object)
            object->SetBoundingVol({VaVector3(4.0f, 0.0f, 3.0f), VaVector3(6.0f, 2.0f, 5.0f), 1.5f});
        return object;
    }
    DWORD_PTR Send(int msg, int param, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0)
    {
        return m_pManager->MessageProc(0, msg, param, value1, value2);
    }
    std::vector<int> HitIDs() const
    {
        std::vector<int> ids;
        for (const MONSTERINFO &hit : m_pManager->GetHitList())
            ids.push_back(hit.nID);
        return ids;
    }
    // A camera at the origin looking along +z (fov 120, so that points beyond the device's 90
    // degrees are still seen) and a left-handed device projection of 90 degrees, 800 x 600.
    void UseCamera()
    {
        m_Library.m_Camera.SetView(VaVector3(0, 0, 0), VaVector3(1, 0, 0), VaVector3(0, 1, 0), VaVector3(0, 0, 1));
        m_Library.m_Camera.SetFrustum(120.0f, 1.0f, 1.0f, 100.0f);
        D3DXMATRIX view;
        D3DXMatrixIdentity(&view);
        m_Library.m_Device.m_View = view;
        D3DMATRIX &p = m_Library.m_Device.m_Projection;
        p = {};
        p.m[0][0] = 0.75f; // aspect 4:3
        p.m[1][1] = 1.0f;
        p.m[2][2] = 100.0f / 99.0f;
        p.m[2][3] = 1.0f;
        p.m[3][2] = -100.0f / 99.0f;
        m_Engine.SetLibrary(&m_Library);
    }

    InfoEngine m_Engine;
    CameraLibrary m_Library;
    TestInfoMgr *m_pManager = nullptr;
    TestAvatar *m_pMe = nullptr;
    TestAvatar *m_pOther = nullptr;
    TestMonster *m_pSlime = nullptr;
    TestMonster *m_pDragon = nullptr;
    TestMonster *m_pImp = nullptr;
    TestNPC *m_pNPC = nullptr;
    RaCTrHMapNvMesh *m_pMap = nullptr;
};

TEST_F(MonsterInfoTest, TheManagerIsKindTwentyFourWithItsDefaults)
{
    EXPECT_EQ(24, m_pManager->GetClassType());
    EXPECT_STREQ("RaCMonsterInfoMgr", m_pManager->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(24, m_pManager->GetRTClass()->m_nClassType);
    EXPECT_EQ(m_pManager, RaCMonsterInfoMgr::GetSingletonPtr());
    EXPECT_EQ(-1, m_pManager->GetTarget().nID);
    EXPECT_EQ(-1, m_pManager->GetTarget().nClassType);
    EXPECT_EQ(-1, m_pManager->GetObjectInfo().nID);
    EXPECT_EQ(-1, m_pManager->GetSkillArea().nSkillID);
    EXPECT_EQ(0, m_pManager->GetGaugeState());
    EXPECT_FLOAT_EQ(0.67f, m_pManager->GetGaugeDuration());
    int param = 0;
    const int32_t *values = nullptr, *values2 = nullptr;
    EXPECT_EQ(0, m_pManager->GetMark(param, values, values2));
    EXPECT_EQ(-1, param);
    // 275 and 276 keep what they point at for the renderer.
    const int32_t three[3] = {7, 8, 9}, other[3] = {4, 5, 6};
    Send(275, 3, reinterpret_cast<DWORD_PTR>(three));
    Send(276, 0, reinterpret_cast<DWORD_PTR>(other));
    EXPECT_EQ(1, m_pManager->GetMark(param, values, values2));
    EXPECT_EQ(3, param);
    EXPECT_EQ(8, values[1]);
    EXPECT_EQ(6, values2[2]);
    Send(275, 4, 0); // no values: only the mark and its parameter
    EXPECT_EQ(1, m_pManager->GetMark(param, values, values2));
    EXPECT_EQ(4, param);
    EXPECT_EQ(9, values[2]);
}

TEST_F(MonsterInfoTest, HitsTargetsBossesAndNames)
{
    const int slime = m_pSlime->GetID(), dragon = m_pDragon->GetID(), imp = m_pImp->GetID();
    struct Step
    {
        const char *what;
        int msg, param;
        DWORD_PTR value1, value2;
        float seconds; // Action afterwards
        std::vector<int> hits;
        int target;
    };
    const Step steps[] = {
        {"a hit", 268, slime, 1, 0, 0.75f, {slime}, -1},
        {"hit again within the second: once, its second restarted", 268, slime, 1, 0, 0.75f, {slime}, -1},
        {"its whole second since the second hit: kept", 0, 0, 0, 0, 0.25f, {slime}, -1},
        {"past its second", 0, 0, 0, 0, 0.015625f, {}, -1},
        {"the target", 268, imp, 0, 0, 0.0f, {}, imp},
        {"the target is never a hit entry", 268, imp, 1, 0, 0.0f, {}, imp},
        {"my own avatar is never a hit entry", 268, m_pMe->GetID(), 1, 0, 0.0f, {}, imp},
        {"nor the target", 268, m_pMe->GetID(), 0, 0, 0.0f, {}, imp},
        {"a boss announced", 272, dragon, 1, 0, 0.0f, {}, imp},
        {"a boss is never a hit entry", 268, dragon, 1, 0, 0.0f, {}, imp},
        {"nor the target", 268, dragon, 0, 0, 0.0f, {}, imp},
        {"an NPC is no monster", 268, m_pNPC->GetID(), 1, 0, 0.0f, {}, imp},
        {"no object", 268, 999, 1, 0, 0.0f, {}, imp},
        {"the target hidden", 268, -1, 0, 0, 0.0f, {}, -1},
    };
    for (const Step &step : steps)
    {
        if (step.msg)
            Send(step.msg, step.param, step.value1, step.value2);
        m_pManager->Action(step.seconds);
        EXPECT_EQ(step.hits, HitIDs()) << step.what;
        EXPECT_EQ(step.target, m_pManager->GetTarget().nID) << step.what;
    }
    EXPECT_EQ((std::vector<Posted>{{-17, 284, 551}}), m_Engine.m_Posted); // the boss's help page

    // A logical object of the same id as a monster is an entry of another sort.
    Send(268, slime, 1, 0);
    Logical(slime, RaOBJ_TRIGGER, 1, 1, 0, 10, 20);
    Send(268, slime, 1, 1);
    Send(268, slime, 1, 0);
    ASSERT_EQ((std::vector<int>{slime, slime}), HitIDs());
    EXPECT_EQ(33, m_pManager->GetHitList()[0].nClassType);
    EXPECT_EQ(47, m_pManager->GetHitList()[1].nClassType);
    m_pManager->Action(1.5f);

    // Names and colours: 16 levels above mine is hidden, 15 is not; the height of the twin's box.
    Send(268, dragon, 0); // a boss: refused
    Send(272, dragon, 0); // taken off the list
    Send(268, dragon, 0);
    const MONSTERINFO &target = m_pManager->GetTarget();
    EXPECT_EQ(dragon, target.nID);
    EXPECT_EQ(33, target.nClassType);
    EXPECT_STREQ("????", target.szName);
    EXPECT_EQ(0xFFE70000u, target.dwColor);
    EXPECT_FLOAT_EQ(4.0f, target.fHeight);
    Send(268, imp, 0);
    EXPECT_STREQ("Imp", target.szName);
    EXPECT_EQ(0xFFC70000u, target.dwColor);
    Send(268, slime, 0);
    EXPECT_STREQ("Slime", target.szName);
    EXPECT_EQ(0xFF005AFFu, target.dwColor);
    EXPECT_FLOAT_EQ(2.0f, target.fHeight);
    EXPECT_NE(0u, s_SlotReads.size());
    EXPECT_EQ(std::vector<int>(s_SlotReads.size(), 6), s_SlotReads);

    // Without the player's record in slot 6, nothing changes.
    s_MyInfoPublished = false;
    Send(268, imp, 0);
    Send(268, imp, 1);
    EXPECT_EQ(slime, target.nID);
    EXPECT_TRUE(HitIDs().empty());
}

TEST_F(MonsterInfoTest, LogicalObjectsShowOnlyWithTheirThirdValueAndNotDestroyed)
{
    struct Case
    {
        int id;
        bool shown;
    };
    for (const Case c : {Case{40, true}, Case{41, false}, Case{42, false}, Case{77, false}})
    {
        Send(268, c.id, 1, 1);
        const bool listed = !HitIDs().empty() && HitIDs().back() == c.id;
        EXPECT_EQ(c.shown, listed) << c.id;
    }
    ASSERT_EQ(1u, m_pManager->GetHitList().size());
    const MONSTERINFO &hit = m_pManager->GetHitList()[0];
    EXPECT_EQ(47, hit.nClassType);
    EXPECT_FLOAT_EQ(2.0f, hit.fHeight);
    EXPECT_STREQ("", hit.szName);
    // Listed as hit, it does not become the target; once gone from the list it does, and the
    // target is then never a hit entry.
    Send(268, 40, 0, 1);
    EXPECT_EQ(-1, m_pManager->GetTarget().nID);
    m_pManager->Action(1.5f);
    Send(268, 40, 0, 1);
    EXPECT_EQ(40, m_pManager->GetTarget().nID);
    EXPECT_EQ(47, m_pManager->GetTarget().nClassType);
    Send(268, 40, 1, 1);
    EXPECT_TRUE(HitIDs().empty());
    Send(268, 40, 0, 0); // no monster of that id: the target stays
    EXPECT_EQ(47, m_pManager->GetTarget().nClassType);
    // Without a loaded map nothing is shown.
    SetGameDetail(3, 0);
    Send(268, 40, 0, 0);
    Send(268, 43, 1, 1);
    EXPECT_TRUE(HitIDs().empty());
}

TEST_F(MonsterInfoTest, TheObjectUnderThePointerIsAnNPCOrAWarpInASchoolZone)
{
    const MONSTERINFO &info = m_pManager->GetObjectInfo();
    Send(271, m_pNPC->GetID(), 0);
    EXPECT_EQ(34, info.nClassType);
    EXPECT_STREQ("Merchant", info.szName);
    EXPECT_FLOAT_EQ(3.0f, info.fHeight);
    Send(271, m_pSlime->GetID(), 0); // no NPC: unchanged
    EXPECT_EQ(m_pNPC->GetID(), info.nID);
    Send(271, 43, 1); // a warp outside a school zone: unchanged
    EXPECT_EQ(34, info.nClassType);
    SetZone(1, 0);
    Send(271, 40, 1); // not a warp
    EXPECT_EQ(34, info.nClassType);
    Send(271, 43, 1);
    EXPECT_EQ(47, info.nClassType);
    EXPECT_EQ(43, info.nID);
    EXPECT_STREQ("Harbor", info.szName);
    EXPECT_FLOAT_EQ(2.0f, info.fHeight);
    m_pMap->RemoveWarp(5); // no destination, no field name: unchanged
    Send(271, m_pNPC->GetID(), 0);
    Send(271, 43, 1);
    EXPECT_EQ(34, info.nClassType);
    Send(271, -1, 0);
    EXPECT_EQ(-1, info.nClassType);
    EXPECT_EQ(-1, info.nID);
}

TEST_F(MonsterInfoTest, CombosKillNoticesAndDamageNumbers)
{
    struct ComboCase
    {
        int count;
        int shown0, value0, value1;
    };
    for (const ComboCase c : {ComboCase{19, 1, 19, 19}, ComboCase{23, 1, 19, 23}, ComboCase{12000, 1, 9999, 9999},
                              ComboCase{0, 1, 9999, 9999}, ComboCase{-4, 1, 9999, 9999}})
    {
        Send(357, c.count);
        EXPECT_EQ(c.shown0, m_pManager->GetCombo(0)->bShow) << c.count;
        EXPECT_EQ(c.value0, m_pManager->GetCombo(0)->nValue) << c.count;
        EXPECT_EQ(1, m_pManager->GetCombo(1)->bShow) << c.count;
        EXPECT_EQ(c.value1, m_pManager->GetCombo(1)->nValue) << c.count;
    }
    Send(357, 23);
    Send(358, 5);
    m_pManager->Action(2.0f); // exactly the display time: kept
    EXPECT_EQ(1, m_pManager->GetCombo(1)->bShow);
    EXPECT_EQ(1u, m_pManager->GetKillList().size());
    Send(358, 6);
    m_pManager->Action(0.01f);
    EXPECT_EQ(0, m_pManager->GetCombo(1)->bShow);
    ASSERT_EQ(1u, m_pManager->GetKillList().size());
    EXPECT_EQ(6, m_pManager->GetKillList()[0].nValue);

    // Damage numbers: my avatar's height is measured once until 274 with a non-zero parameter.
    const DWORD_PTR me = DWORD_PTR(m_pMe->GetID());
    Send(363, m_pMe->GetID(), 50, 0);
    Send(363, m_pMe->GetID(), 51, 0);
    EXPECT_EQ(1, m_Engine.m_BoundsAsked[me]);
    EXPECT_FLOAT_EQ(2.0f, m_pManager->GetMyHeight());
    ASSERT_EQ(2u, m_pManager->GetDamageList(0)->size());
    EXPECT_FLOAT_EQ(2.0f, (*m_pManager->GetDamageList(0))[0].fHeight);
    EXPECT_FLOAT_EQ(0.0f, (*m_pManager->GetDamageList(0))[1].fHeight); // not measured
    EXPECT_EQ(51, (*m_pManager->GetDamageList(0))[1].nValue);
    EXPECT_FLOAT_EQ(-1.0f, (*m_pManager->GetDamageList(0))[1].fTime);
    Send(274, 0);
    Send(363, m_pMe->GetID(), 52, 0);
    EXPECT_EQ(1, m_Engine.m_BoundsAsked[me]);
    Send(274, 1);
    EXPECT_FLOAT_EQ(0.0f, m_pManager->GetMyHeight());
    Send(363, m_pMe->GetID(), 53, 0);
    EXPECT_EQ(2, m_Engine.m_BoundsAsked[me]);
    // List 1 measures every time; a missing object answers 0 and adds nothing.
    Send(363, m_pSlime->GetID(), 7, 1);
    Send(363, m_pSlime->GetID(), 8, 1);
    EXPECT_EQ(2, m_Engine.m_BoundsAsked[DWORD_PTR(m_pSlime->GetID())]);
    EXPECT_EQ(0u, Send(363, 999, 9, 1));
    ASSERT_EQ(2u, m_pManager->GetDamageList(1)->size());
    // List 2: the logical object's centre, lifted by half its box.
    Send(363, 40, 30, 2);
    EXPECT_EQ(0u, Send(363, 77, 30, 2));
    ASSERT_EQ(1u, m_pManager->GetDamageList(2)->size());
    const auto &logical = (*m_pManager->GetDamageList(2))[0];
    EXPECT_FLOAT_EQ(5.0f, logical.fX);
    EXPECT_FLOAT_EQ(4.0f, logical.fZ);
    EXPECT_FLOAT_EQ(2.0f, logical.fHeight);
    // Another list is ignored.
    Send(363, m_pSlime->GetID(), 9, 3);
    EXPECT_EQ(nullptr, m_pManager->GetDamageList(3));
    // Every number: the first frame starts its time, 1.2 s are shown, then it goes.
    m_pManager->Action(5.0f);
    EXPECT_EQ(2u, m_pManager->GetDamageList(1)->size());
    m_pManager->Action(1.2f);
    EXPECT_EQ(2u, m_pManager->GetDamageList(1)->size());
    m_pManager->Action(0.01f);
    EXPECT_TRUE(m_pManager->GetDamageList(1)->empty());
    EXPECT_TRUE(m_pManager->GetDamageList(2)->empty());
    EXPECT_TRUE(m_pManager->GetDamageList(0)->empty());

    // 274 clears the lists and the combos, not the kill notices.
    Send(363, m_pSlime->GetID(), 7, 1);
    Send(357, 19);
    Send(358, 4);
    Send(274, 0);
    EXPECT_TRUE(m_pManager->GetDamageList(1)->empty());
    EXPECT_EQ(0, m_pManager->GetCombo(0)->bShow);
    EXPECT_EQ(0, m_pManager->GetCombo(1)->bShow);
    ASSERT_EQ(1u, m_pManager->GetKillList().size()); // the earlier ones aged out
    EXPECT_EQ(4, m_pManager->GetKillList()[0].nValue);
}

TEST_F(MonsterInfoTest, TheAttackGauge)
{
    struct Step
    {
        const char *what;
        int msg, param;
        float duration; // 360's; not a number: no address
        float seconds;  // Action afterwards; below 0: none
        int state, detail;
        float gaugeDuration;
    };
    const float none = NAN;
    const Step steps[] = {
        {"0 asked: 0.67", 360, 1, 0.0f, -1.0f, 1, 1, 0.67f},
        {"the first frame starts the clock", 0, 0, 0, 0.3f, 1, 1, 0.67f},
        {"0.5 s", 0, 0, 0, 0.5f, 1, 1, 0.67f},
        {"0.625 s: its last 0.1 s", 0, 0, 0, 0.125f, 2, 1, 0.67f},
        {"0.75 s: ended", 0, 0, 0, 0.125f, 0, 0, 0.67f},
        {"1.5 asked: 0.67", 360, 1, 1.5f, -1.0f, 1, 1, 0.67f},
        {"the first frame", 0, 0, 0, 0.0f, 1, 1, 0.67f},
        {"0.25 s", 0, 0, 0, 0.25f, 1, 1, 0.67f},
        {"360 with the current detail value changes nothing", 360, 1, 0.25f, -1.0f, 1, 1, 0.67f},
        {"15 frames during the run: 0.5 s", 362, 15, 0, -1.0f, 1, 1, 0.5f},
        {"0.4375 s: its last 0.1 s", 0, 0, 0, 0.1875f, 2, 1, 0.5f},
        {"0.5 s: ended", 0, 0, 0, 0.0625f, 0, 0, 0.5f},
        {"stopping while off changes nothing", 360, 0, 0, -1.0f, 0, 0, 0.5f},
        {"0.25 asked", 360, 1, 0.25f, -1.0f, 1, 1, 0.25f},
        {"stopped", 360, 0, 0, -1.0f, 0, 0, 0.25f},
        {"a frame while stopped", 0, 0, 0, 1.0f, 0, 0, 0.25f},
        {"no duration given: 0.67", 360, 1, none, -1.0f, 1, 1, 0.67f},
    };
    for (const Step &step : steps)
    {
        float duration = step.duration;
        if (step.msg == 360)
        {
            Send(360, step.param, std::isnan(duration) ? 0 : reinterpret_cast<DWORD_PTR>(&duration));
        }
        else if (step.msg)
        {
            EXPECT_EQ(0u, Send(step.msg, step.param)) << step.what;
        }
        if (step.seconds >= 0.0f)
            m_pManager->Action(step.seconds);
        EXPECT_EQ(step.state, m_pManager->GetGaugeState()) << step.what;
        EXPECT_EQ(step.detail, GetGameDetail(18)) << step.what;
        EXPECT_FLOAT_EQ(step.gaugeDuration, m_pManager->GetGaugeDuration()) << step.what;
    }
    // Detail 18 set elsewhere: 360 with 1 changes nothing, with 0 clears it.
    Send(360, 0);
    SetGameDetail(18, 1);
    float half = 0.5f;
    Send(360, 1, reinterpret_cast<DWORD_PTR>(&half));
    EXPECT_EQ(0, m_pManager->GetGaugeState());
    Send(360, 0);
    EXPECT_EQ(0, GetGameDetail(18));
}

TEST_F(MonsterInfoTest, TheSkillAreaComesFromTheSelectedHotKey)
{
    auto *hotKeys = new RaCHotKeyMgr;
    m_Engine.Add(hotKeys);
    m_pMe->SetXformMat(At(0.5f, 0.0f, 0.5f)); // cell (0, 0)
    Send(273, 1, 0, 3);                       // no page: nothing
    EXPECT_EQ(-1, m_pManager->GetSkillArea().nSkillID);
    hotKeys->SetWeaponBlowSkill(static_cast<RAWEAPON_TYPE>(1), 700);
    hotKeys->SelectSkillSlot(0);
    Send(273, 1, 0, 3);
    const RaCMonsterInfoMgr::SKILLAREA &area = m_pManager->GetSkillArea();
    EXPECT_EQ(700, area.nSkillID);
    EXPECT_EQ(0, area.nCellX);
    EXPECT_EQ(3, area.nCellY);
    const std::vector<RaPOS> cells = area.cells;
    EXPECT_EQ(2u, cells.size());
    // The same cell and skill: not filled again (the list stays as it is, even emptied by hand).
    const_cast<RaCMonsterInfoMgr::SKILLAREA &>(area).cells.clear();
    Send(273, 1, 0, 3);
    EXPECT_TRUE(area.cells.empty());
    // Another cell fills it again.
    Send(273, 1, 0, 4);
    EXPECT_EQ(4, area.nCellY);
    EXPECT_EQ(2u, area.cells.size());
    // Another skill of the page, selected: refilled at the same cell.
    RaITEMINFO skill = {};
    skill.itemCate = 7;
    skill.itemType = 701;
    hotKeys->SetSkillHotKey(1, 2, &skill);
    hotKeys->SelectSkillSlot(2);
    Send(273, 1, 0, 4);
    EXPECT_EQ(701, area.nSkillID);
    EXPECT_EQ(1u, area.cells.size());
    // Hidden by 273 with 0; shown again at the same cell.
    Send(273, 0, 0, 4);
    EXPECT_EQ(-1, area.nSkillID);
    Send(273, 1, 0, 4);
    EXPECT_EQ(701, area.nSkillID);
    // A skill without an attack record: unchanged.
    skill.itemType = 702;
    hotKeys->SetSkillHotKey(1, 3, &skill);
    hotKeys->SelectSkillSlot(3);
    Send(273, 1, 5, 5);
    EXPECT_EQ(701, area.nSkillID);
    EXPECT_EQ(4, area.nCellY);
    // An empty slot: unchanged.
    hotKeys->SelectSkillSlot(5);
    Send(273, 1, 6, 6);
    EXPECT_EQ(701, area.nSkillID);
}

TEST_F(MonsterInfoTest, GenerateInfosProjectsTheAnchorsItSees)
{
    // Without a renderer, a device or a camera nothing is projected.
    Send(268, m_pSlime->GetID(), 0);
    m_pManager->GenerateInfos();
    EXPECT_EQ(0, m_pManager->GetTarget().bShowHP);
    UseCamera();
    m_Library.m_bCamera = false;
    m_pManager->GenerateInfos();
    EXPECT_EQ(0, m_pManager->GetTarget().bShowHP);
    m_Library.m_bCamera = true;

    // The slime stands at (2.0625, 0, 8) with a box 2 high: the anchor (2.0625, 2, 8) is x
    // 400 + 0.2578125 * 0.75 * 400 = 477.34375 and y 300 - 0.25 * 300 = 225.
    m_pSlime->SetXformMat(At(2.0625f, 0.0f, 8.0f));
    m_pSlime->Set(20, "Slime", 40, 100);
    m_pManager->GenerateInfos();
    const MONSTERINFO &target = m_pManager->GetTarget();
    EXPECT_EQ(1, target.bShowHP);
    EXPECT_EQ(1, target.bShowName);
    EXPECT_EQ(477, target.nScreenX);
    EXPECT_EQ(225, target.nScreenY);
    EXPECT_EQ(40, target.nHP);
    EXPECT_EQ(100, target.nMaxHP);

    // Left of the device's view but within the camera's: x = 400 - 1.6875 * 0.75 * 400 = -106.25,
    // truncated toward zero to -106.
    m_pSlime->SetXformMat(At(-13.5f, -2.0f, 8.0f));
    m_pManager->GenerateInfos();
    EXPECT_EQ(-106, target.nScreenX);
    EXPECT_EQ(300, target.nScreenY);
    EXPECT_EQ(1, target.bShowHP);

    // Behind the camera: both flags cleared, the position left.
    m_pSlime->SetXformMat(At(0.0f, 0.0f, -5.0f));
    m_pManager->GenerateInfos();
    EXPECT_EQ(0, target.bShowHP);
    EXPECT_EQ(0, target.bShowName);
    EXPECT_EQ(-106, target.nScreenX);

    // A hit logical object: its centre (5, 1, 5) lifted by half its height, its hit points.
    Send(268, 40, 1, 1);
    m_pManager->GenerateInfos();
    const MONSTERINFO &hit = m_pManager->GetHitList().at(0);
    EXPECT_EQ(1, hit.bShowHP);
    EXPECT_EQ(0, hit.bShowName);
    EXPECT_EQ(30, hit.nHP);
    EXPECT_EQ(90, hit.nMaxHP);
    EXPECT_EQ(775, hit.nScreenX); // 400 + 5 / 4 * 0.75 * 400
    EXPECT_EQ(150, hit.nScreenY); // 300 - 2 / 4 * 300
}

TEST_F(MonsterInfoTest, BossesLeaveAtTheFirstProjectionAfterDeathOrVanishing)
{
    UseCamera();
    Send(272, m_pDragon->GetID(), 1);
    Send(272, m_pImp->GetID(), 1);
    Send(272, 999, 1);
    Send(272, m_pImp->GetID(), 1); // announced once
    ASSERT_EQ(3u, m_pManager->GetBossList().size());
    EXPECT_EQ(3u, m_Engine.m_Posted.size());
    m_pDragon->Set(36, "Dragon", 500, 900);
    m_pImp->SetState(5);
    m_pManager->GenerateInfos();
    ASSERT_EQ(1u, m_pManager->GetBossList().size());
    const MONSTERINFO &boss = m_pManager->GetBossList()[0];
    EXPECT_EQ(m_pDragon->GetID(), boss.nID);
    EXPECT_EQ(500, boss.nHP);
    EXPECT_EQ(900, boss.nMaxHP);
    Send(272, m_pDragon->GetID(), 0);
    EXPECT_TRUE(m_pManager->GetBossList().empty());
}

TEST_F(MonsterInfoTest, OtherAvatarsAreNamedByTitleAndName)
{
    UseCamera();
    MONSTERINFO &target = m_pManager->Target();
    target.nClassType = 31;
    target.nID = m_pOther->GetID();
    target.fHeight = 2.0f;
    m_pOther->SetXformMat(At(0.0f, 0.0f, 8.0f));
    m_pManager->GenerateInfos();
    EXPECT_STREQ("Brave Kim", target.szName);
    EXPECT_EQ(1, target.bShowName);
    EXPECT_EQ(0, target.bShowHP);
    EXPECT_EQ(400, target.nScreenX);
    EXPECT_EQ(225, target.nScreenY);
    m_pOther->Set("", "Kim");
    m_pManager->GenerateInfos();
    EXPECT_STREQ("Kim", target.szName);
    // Option 17, read by Init: no name plate for other avatars.
    {
        RaCGameConfigMgr options;
        options.SetGameConfig(17, 1);
        ASSERT_EQ(1, m_pManager->Init());
        m_pManager->GenerateInfos();
        EXPECT_EQ(0, target.bShowName);
        options.SetGameConfig(17, 0);
        ASSERT_EQ(1, m_pManager->Init());
        m_pManager->GenerateInfos();
        EXPECT_EQ(1, target.bShowName);
    }
    // Not an avatar: nothing.
    target.nID = m_pSlime->GetID();
    m_pManager->GenerateInfos();
    EXPECT_EQ(0, target.bShowName);
}

TEST_F(MonsterInfoTest, NamesAreCutAtAWholeCharacterOfTheSystemCodePage)
{
    // The longest title and name an avatar holds (20 and 64 bytes; "\xb0\xa1" is one CP949
    // character) and the blank fit the 88 bytes whole.
    UseCamera();
    std::string title, name;
    for (int i = 0; i < 10; ++i)
        title += "\xb0\xa1";
    for (int i = 0; i < 32; ++i)
        name += "\xb0\xa1";
    m_pOther->Set(title.c_str(), name.c_str());
    MONSTERINFO &target = m_pManager->Target();
    target.nClassType = 31;
    target.nID = m_pOther->GetID();
    m_pOther->SetXformMat(At(0.0f, 0.0f, 8.0f));
    m_pManager->GenerateInfos();
    EXPECT_EQ(title + " " + name, std::string(target.szName));

    // Longer texts are cut to 87 bytes, never after a lead byte.
    std::string even, odd = "a";
    for (int i = 0; i < 50; ++i)
    {
        even += "\xb0\xa1";
        odd += "\xb0\xa1";
    }
    struct Case
    {
        std::string text;
        size_t kept;
    };
    for (const Case &c : {Case{even, 86}, Case{odd, 87}, Case{std::string(100, 'x'), 87}, Case{"", 0}})
    {
        MONSTERINFO info = {};
        std::memset(info.szName, '#', sizeof(info.szName));
        TestInfoMgr::SetName(info, c.text.c_str());
        EXPECT_EQ(c.text.substr(0, c.kept), std::string(info.szName)) << c.text.size();
    }
}
} // namespace
