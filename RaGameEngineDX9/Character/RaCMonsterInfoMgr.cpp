/*
 * Collects what the interface draws over monsters, objects and the player: target, recent hits,
 * bosses, damage numbers, combo, kills, gauge and skill area. MessageProc() fills these entries,
 * Action() ages them and drops the expired ones, and GenerateInfos() refreshes HP and projects the
 * positions to the screen. The readers at the end hand out the stored state without computing
 * anything. Screen positions and show flags are therefore as old as the last GenerateInfos() call,
 * while ages depend on Action().
 */
#include "RaCMonsterInfoMgr.h"
#include "VaRenderMessages.h"

#include "RaCAvatar.h"
#include "RaCCharacter.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCMonster.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"

#include "KoStr.h"
#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaITEMINFO.h"
#include "RaMapCells.h"
#include "VaBoundingVol.h"
#include "VaCCamera.h"
#include "VaIVane3D3.h"

#include "Platform/Direct3D9/D3DX9.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

const KoCRTClass RaCMonsterInfoMgr::rtClass = {"RaCMonsterInfoMgr", 24, static_cast<int32_t>(sizeof(RaCMonsterInfoMgr)),
                                               &RaCObject::rtClass};

namespace
{
enum
{
    MSG_SHOW_MONSTER = 268,
    MSG_SHOW_OBJECT = 271,
    MSG_SHOW_BOSS = 272,
    MSG_SHOW_SKILL_AREA = 273,
    MSG_CLEAR = 274,
    MSG_MARK = 275,
    MSG_MARK2 = 276,
    MSG_COMBO = 357,
    MSG_KILL = 358,
    MSG_GAUGE = 360,
    MSG_GAUGE_FRAMES = 362,
    MSG_DAMAGE = 363,
    STATE_DEAD = 5,
    ITEM_SKILL = 7,
    TRIGGER_WARP = 6,
    LEVEL_CLASS_HIDDEN = 5, // 16 or more levels above the player
};
// Seconds a hit entry stays after its last hit.
const float HIT_TIME = 1.0f;
// Both the default length of the gauge in seconds and the longest that SetGauge() accepts.
const float GAUGE_DEFAULT = 0.67f;
const float GAUGE_END_SPAN = 0.1f;
const char *const HIDDEN_NAME = "????";

// The height of the box the object's twin gives (render message 4); 0 when it gives none.
float TwinHeight(QxCObject *object)
{
    VaBoundingVol volume = {};
    object->SendMsgToRdr(RDR_BOUNDS, 0, reinterpret_cast<DWORD_PTR>(&volume), 0);
    return volume.vMax.y - volume.vMin.y;
}

float VolumeHeight(const VaBoundingVol &volume)
{
    return volume.vMax.y - volume.vMin.y;
}

// The translation of the object's transform, raised by the height.
VaVector3 RaisedPosition(RaCObject *object, float height)
{
    const VaMatrix4 xform = object->GetXformMat();
    return VaVector3(xform.m[3][0], xform.m[3][1] + height, xform.m[3][2]);
}

// Characters and terrain objects are looked up in different places by ID, so the same number can
// mean one of each. Comparing IDs needs this check beside it.
bool IsLogicalSort(const RaCMonsterInfoMgr::MONSTERINFO &info, int isLogical)
{
    return isLogical ? info.nClassType == RaCMonsterInfoMgr::CLASS_LOGICAL
                     : info.nClassType != RaCMonsterInfoMgr::CLASS_LOGICAL;
}

// The screen coordinate truncated toward zero; 0 for a value no int holds (not a number, or a
// point that projected to infinity).
int ToScreen(float value, int &out)
{
    // Written as a negated range test because a value that is not a number fails every comparison
    // and so ends here too. Casting such a value to int would be undefined.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    out = static_cast<int>(value);
    return 1;
}
} // namespace

RaCMonsterInfoMgr::RaCMonsterInfoMgr()
    : m_Target(), m_ObjectInfo(), m_fMyHeight(0.0f), m_SkillArea{0, 0, 0, -1, {}}, m_Combo(), m_bHideOtherName(0),
      m_nGaugeState(0), m_fGaugeTime(-1.0f), m_bMark(0), m_nMarkParam(-1), m_MarkValue(), m_MarkValue2(),
      m_fGaugeDuration(GAUGE_DEFAULT), m_fShowTime(2.0f), m_fShowTime2(2.0f), m_fDamageTime(1.2f)
{
    // The entries start zeroed, which would read as ID 0; clearing gives the target and the object
    // entry the ID -1 that marks them hidden.
    ClearAllInfos();
}

RaCMonsterInfoMgr::~RaCMonsterInfoMgr() = default;

const KoCRTClass *RaCMonsterInfoMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCMonsterInfoMgr::GetClassType()
{
    return CLASS_TYPE;
}

int RaCMonsterInfoMgr::Init()
{
    // Starts at 0, so names are shown if the option cannot be read. The option is read only here,
    // and a later change needs another Init().
    unsigned long hide = 0;
    GetGameConfig(OPTION_HIDE_OTHER_NAME, &hide);
    m_bHideOtherName = hide ? 1 : 0;
    return RaCObject::Init();
}

void RaCMonsterInfoMgr::Finish()
{
    m_HitList.clear();
    RaCObject::Finish();
}

DWORD_PTR RaCMonsterInfoMgr::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_SHOW_MONSTER:
        ShowMonsterInfo(param, static_cast<int>(value1), static_cast<int>(value2));
        break;
    case MSG_SHOW_OBJECT:
        ShowObjectInfo(param, static_cast<int>(value1));
        break;
    case MSG_SHOW_BOSS:
        ShowBossMonInfo(param, static_cast<int>(value1));
        break;
    case MSG_SHOW_SKILL_AREA:
        ShowSkillAreaInfo(param, static_cast<int>(value1), static_cast<int>(value2));
        break;
    case MSG_CLEAR:
        // A nonzero parameter also forgets the player's height, so the next damage on the player
        // measures it again.
        if (param)
            m_fMyHeight = 0.0f;
        ClearAllInfos();
        break;
    case MSG_MARK:
        m_nMarkParam = param;
        // The values are copied, so the sender's array need not outlive the call. Without an array
        // the former values stay, but the mark is still set.
        if (value1)
            std::memcpy(m_MarkValue, reinterpret_cast<const void *>(value1), sizeof(m_MarkValue));
        m_bMark = 1;
        break;
    case MSG_MARK2:
        if (value1)
            std::memcpy(m_MarkValue2, reinterpret_cast<const void *>(value1), sizeof(m_MarkValue2));
        break;
    case MSG_COMBO:
        SetCombo(param);
        break;
    case MSG_KILL:
        m_KillList.push_back({param, 0.0f});
        break;
    case MSG_GAUGE:
        SetGauge(param, value1);
        break;
    case MSG_GAUGE_FRAMES:
        // Frames are counted at 30 a second: 15 gives 0.5 seconds. SetGauge() writes the same
        // field, so this message has to follow the start of the gauge it is meant for.
        m_fGaugeDuration = static_cast<float>(param) / 30.0f;
        return 0;
    case MSG_DAMAGE:
        // An unknown target ends the message here with 0; otherwise it goes on to the base class.
        if (!AddDamage(param, static_cast<int>(value1), static_cast<int>(value2)))
            return 0;
        break;
    default:
        break;
    }
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}

// ---- the entries ---------------------------------------------------------------------------------

void RaCMonsterInfoMgr::Hide(MONSTERINFO &info)
{
    info.nClassType = CLASS_NONE;
    info.nID = -1;
}

void RaCMonsterInfoMgr::SetName(MONSTERINFO &info, const char *text)
{
    // A null text gives an empty name. At most NAME_SIZE - 1 bytes are kept, which leaves room for
    // the closing zero.
    const size_t length = text ? std::strlen(text) : 0;
    const size_t kept = length ? FitBytes(text, length, NAME_SIZE - 1) : 0;
    if (kept)
        std::memcpy(info.szName, text, kept);
    info.szName[kept] = '\0';
}

// Without add the ID becomes the target; with add it joins the hit list for a short time. The
// checks for both places come first, so one monster or object is not entered in both and its bar
// is not drawn twice.
void RaCMonsterInfoMgr::ShowMonsterInfo(int id, int add, int isLogical)
{
    add = add ? 1 : 0;
    if (id < 0 && !add)
    {
        Hide(m_Target);
        return;
    }
    if (!isLogical)
    {
        // The player's own character gets no entry, and a listed boss already has one in the boss
        // list.
        if (id == GetGameDetail(DETAIL_MY_AVATAR))
            return;
        for (const MONSTERINFO &boss : m_BossList)
            if (boss.nID == id)
                return;
    }
    if (m_Target.nID == id && IsLogicalSort(m_Target, isLogical))
        return;
    for (MONSTERINFO &hit : m_HitList)
        if (hit.nID == id && IsLogicalSort(hit, isLogical))
        {
            // A new hit restarts the entry's time instead of adding a second entry. A plain target
            // request for it changes nothing.
            if (add)
                hit.fTime = 0.0f;
            return;
        }

    MONSTERINFO entry = {};
    entry.nClassType = CLASS_NONE;
    entry.dwColor = 0xFF000000u;
    float height = 0.0f;
    if (isLogical)
    {
        auto *map = dynamic_cast<RaCTrHMapNvMesh *>(GetObject(GetGameDetail(DETAIL_TERRAIN)).Get());
        RaCTrLogicalObject *object = map ? map->GetLogicalTerrainObject(id) : nullptr;
        // Objects that are missing, inactive or destroyed leave the present entries untouched.
        if (!object || !object->GetParam().bActive || object->GetParam().bDestroyed)
            return;
        entry.nClassType = CLASS_LOGICAL;
        height = VolumeHeight(object->GetBoundingVol());
    }
    else
    {
        auto *monster = dynamic_cast<RaCMonster *>(GetObject(id).Get());
        const auto *me = static_cast<const RaAVATARINFO *>(
            g_RaGameCalls.pfnGetUIObjectSlotValue ? g_RaGameCalls.pfnGetUIObjectSlotValue(UI_SLOT_MY_CHARACTER)
                                                  : nullptr);
        // The player's record is needed because colour and name depend on the difference in level.
        // Anything that is not a RaCMonster is turned away here.
        if (!monster || !me)
            return;
        height = TwinHeight(monster);
        entry.nClassType = monster->GetClassType();
        int levelClass = 0;
        entry.dwColor = GetLevelColorKind(me->nLevel, monster->GetLevel(), &levelClass, nullptr);
        SetName(entry, levelClass == LEVEL_CLASS_HIDDEN ? HIDDEN_NAME : monster->GetName());
    }
    entry.nID = id;
    if (add)
    {
        entry.fTime = 0.0f;
        entry.fHeight = height;
        m_HitList.push_back(entry);
        return;
    }
    // Fields are copied singly, so the target's HP, screen position and show flags stay those of
    // the former target until the next GenerateInfos().
    m_Target.nClassType = entry.nClassType;
    m_Target.nID = id;
    m_Target.dwColor = entry.dwColor;
    m_Target.fHeight = height;
    std::memcpy(m_Target.szName, entry.szName, sizeof(m_Target.szName));
}

// Fills the single object entry, with an NPC's name or, in a school zone, the name of the map a
// warp leads to. It is written only after all checks have passed, so a refused ID leaves the
// former entry on show; a negative ID hides it.
void RaCMonsterInfoMgr::ShowObjectInfo(int id, int isLogical)
{
    if (id < 0)
    {
        Hide(m_ObjectInfo);
        return;
    }
    int classType = CLASS_NONE;
    float height = 0.0f;
    KoStr name;
    std::string characterName;
    if (isLogical)
    {
        if (!IsSchoolZoneType())
            return;
        auto *map = dynamic_cast<RaCTrHMapNvMesh *>(GetObject(GetGameDetail(DETAIL_TERRAIN)).Get());
        RaCTrLogicalObject *object = map ? map->GetLogicalTerrainObject(id) : nullptr;
        if (!object || object->GetType() != RaOBJ_TRIGGER || object->GetParam().nType != TRIGGER_WARP)
            return;
        if (!GetFieldName(name, map->GetWarpDestMapID(id)))
            return;
        classType = CLASS_LOGICAL;
        characterName = static_cast<const char *>(name);
        height = VolumeHeight(object->GetBoundingVol());
    }
    else
    {
        auto *character = dynamic_cast<RaCCharacter *>(GetObject(id).Get());
        if (!character || character->GetClassType() != CLASS_NPC)
            return;
        classType = CLASS_NPC;
        characterName = character->GetName();
        height = TwinHeight(character);
    }
    m_ObjectInfo.nClassType = classType;
    m_ObjectInfo.nID = id;
    SetName(m_ObjectInfo, characterName.c_str());
    m_ObjectInfo.fHeight = height;
}

void RaCMonsterInfoMgr::ShowBossMonInfo(int id, int show)
{
    auto it =
        std::find_if(m_BossList.begin(), m_BossList.end(), [id](const MONSTERINFO &boss) { return boss.nID == id; });
    // Only a boss not yet listed is added and opens the help page, so repeated messages are
    // harmless. HP stays 0 until GenerateBossInfo() reads it.
    if (show && it == m_BossList.end())
    {
        MONSTERINFO boss = {};
        boss.nID = id;
        m_BossList.push_back(boss);
        ShowGameHelp(BOSS_HELP_PAGE);
    }
    else if (!show && it != m_BossList.end())
        m_BossList.erase(it);
}

void RaCMonsterInfoMgr::ShowSkillAreaInfo(int show, int cellX, int cellY)
{
    if (!show)
    {
        // The ID alone marks the area hidden; the cells remain, so readers must test it first. It
        // also makes the next show compute the cells again, even for the same cell and skill.
        m_SkillArea.nSkillID = -1;
        return;
    }
    RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr();
    const RaITEMINFO *slot = hotKeys ? hotKeys->GetSelectedSkillSlot() : nullptr;
    if (!slot || slot->itemCate != ITEM_SKILL)
        return;
    const int skill = slot->itemType;
    // The request may repeat while nothing moves; the cells are computed again only when the cell
    // or the skill differs.
    if (m_SkillArea.nCellX == cellX && m_SkillArea.nCellY == cellY && m_SkillArea.nSkillID == skill)
        return;
    const RaATK *attack = g_RaCItemDB.FindATK(skill);
    if (!attack)
        return;
    m_SkillArea.nReserved = 0;
    m_SkillArea.nCellX = cellX;
    m_SkillArea.nCellY = cellY;
    m_SkillArea.nSkillID = skill;
    m_SkillArea.cells.clear();
    GetSkillAreaCells(attack->nAreaID, GetGameDetail(DETAIL_MY_AVATAR), cellX, cellY, m_SkillArea.cells);
}

// Kill notices, gauge and mark are not cleared here and run on.
void RaCMonsterInfoMgr::ClearAllInfos()
{
    m_HitList.clear();
    m_BossList.clear();
    Hide(m_Target);
    Hide(m_ObjectInfo);
    m_SkillArea.nSkillID = -1;
    for (std::vector<DamageInfo> &list : m_DamageList)
        list.clear();
    m_Combo[0].bShow = 0;
    m_Combo[1].bShow = 0;
}

void RaCMonsterInfoMgr::SetCombo(int count)
{
    if (count <= 0)
        return;
    count = std::min(count, static_cast<int>(COMBO_MAX));
    // The first entry is renewed only by counts ending in 9 or 0, the second by each count: 19 and
    // 20 renew both, 21 only the second. The limit is applied before this test, so the limited
    // count decides.
    if (count % 10 == 0 || count % 10 == 9)
        m_Combo[0] = {1, count, 0.0f};
    m_Combo[1] = {1, count, 0.0f};
}

void RaCMonsterInfoMgr::SetGauge(int param, DWORD_PTR duration)
{
    // A start while the gauge is on is ignored, so the running gauge is not set back. DETAIL_GAUGE
    // and m_nGaugeState are switched together from here on.
    if (param == GetGameDetail(DETAIL_GAUGE))
        return;
    if (!param)
    {
        SetGameDetail(DETAIL_GAUGE, 0);
        m_nGaugeState = 0;
        return;
    }
    SetGameDetail(DETAIL_GAUGE, 1);
    m_nGaugeState = 1;
    m_fGaugeTime = -1.0f;
    // The duration arrives as the address of a float. 0.5 is taken as it is, while 0 or 0.9 runs
    // for 0.67 seconds.
    float seconds = 0.0f;
    if (duration)
        std::memcpy(&seconds, reinterpret_cast<const void *>(duration), sizeof(seconds));
    // A duration of no length (or none, or no number) runs the default, and no gauge runs longer.
    m_fGaugeDuration = seconds > 0.0f && seconds <= GAUGE_DEFAULT ? seconds : GAUGE_DEFAULT;
}

int RaCMonsterInfoMgr::AddDamage(int id, int value, int list)
{
    // Returns 1 although nothing is added, so the message still reaches the base class; 0 is kept
    // for a target that cannot be found.
    if (list < 0 || list >= LIST_COUNT)
        return 1;
    // The age of -1 marks a number that Action() has not seen yet.
    DamageInfo damage = {id, -1.0f, 0.0f, 0.0f, 0.0f, value};
    if (list == 2)
    {
        auto *map = dynamic_cast<RaCTrHMapNvMesh *>(GetObject(GetGameDetail(DETAIL_TERRAIN)).Get());
        RaCTrLogicalObject *object = map ? map->GetLogicalTerrainObject(id) : nullptr;
        if (!object)
            return 0;
        const VaVector3 &centre = object->GetCenter();
        damage.fX = centre.x;
        damage.fZ = centre.z;
        // For a terrain object this is a height in the world: a centre at 1.0 and a box 2.0 high
        // give 2.0. For characters fHeight is the height of the box alone, so the two must not be
        // drawn alike.
        damage.fHeight = centre.y + VolumeHeight(object->GetBoundingVol()) * 0.5f;
    }
    else if (list == 1 || m_fMyHeight <= 0.0f)
    {
        auto *character = dynamic_cast<RaCCharacter *>(GetObject(id).Get());
        if (!character)
            return 0;
        damage.fHeight = TwinHeight(character);
        // List 0 is the player, whose height is measured once and kept. Later entries of that list
        // have fHeight 0, and GetMyHeight() supplies the value.
        if (list == 0)
            m_fMyHeight = damage.fHeight;
    }
    m_DamageList[list].push_back(damage);
    return 1;
}

void RaCMonsterInfoMgr::Action(float elapsedSeconds)
{
    for (MONSTERINFO &hit : m_HitList)
        hit.fTime += elapsedSeconds;
    // Entries leave only when older than the limit; one exactly 1.0 second old stays for another
    // frame.
    std::erase_if(m_HitList, [](const MONSTERINFO &hit) { return hit.fTime > HIT_TIME; });
    for (std::vector<DamageInfo> &list : m_DamageList)
    {
        // The first step only moves the age from -1 to 0, so a long frame does not eat into the
        // time of a new number. With steps of 0.1 the ages run -1, 0, 0.1.
        for (DamageInfo &damage : list)
            damage.fTime = damage.fTime < 0.0f ? 0.0f : damage.fTime + elapsedSeconds;
        std::erase_if(list, [this](const DamageInfo &damage) { return damage.fTime > m_fDamageTime; });
    }
    // The two combo entries are fixed places, so an expired one is switched off instead of
    // removed.
    for (COMBO &combo : m_Combo)
        if (combo.bShow)
        {
            combo.fTime += elapsedSeconds;
            if (combo.fTime > m_fShowTime)
                combo.bShow = 0;
        }
    for (KILLNOTICE &kill : m_KillList)
        kill.fTime += elapsedSeconds;
    std::erase_if(m_KillList, [this](const KILLNOTICE &kill) { return kill.fTime > m_fShowTime; });
    if (m_nGaugeState)
    {
        // The gauge begins at 0 on its first frame, like the damage numbers. With a duration of
        // 0.67 it is in state 1 up to 0.57, in state 2 for the last 0.1 seconds, and off from
        // 0.67.
        m_fGaugeTime = m_fGaugeTime < 0.0f ? 0.0f : m_fGaugeTime + elapsedSeconds;
        if (m_fGaugeTime >= m_fGaugeDuration)
        {
            SetGameDetail(DETAIL_GAUGE, 0);
            m_nGaugeState = 0;
        }
        else if (m_fGaugeTime >= m_fGaugeDuration - GAUGE_END_SPAN)
            m_nGaugeState = 2;
    }
    RaCObject::Action(elapsedSeconds);
}

// ---- the projection for the renderer ---------------------------------------------------------------

void RaCMonsterInfoMgr::GenerateInfos()
{
    // Without library, device, camera or transforms nothing is updated: entries keep their last
    // screen position and HP, and dead bosses stay listed.
    VaIVane3D3 *library = RaCGameEngine::m_pThis ? RaCGameEngine::m_pThis->GetVane3D3() : nullptr;
    IDirect3DDevice9 *device = library ? library->GetDevice() : nullptr;
    const auto *camera = library ? dynamic_cast<const VaCCamera *>(library->GetCurrentCamera()) : nullptr;
    if (!device || !camera)
        return;
    D3DXMATRIX world, view, projection;
    D3DVIEWPORT9 viewport = {};
    // The anchors are already world positions, so the world matrix for the projection is the
    // identity.
    D3DXMatrixIdentity(&world);
    if (FAILED(device->GetTransform(D3DTS_VIEW, &view)) ||
        FAILED(device->GetTransform(D3DTS_PROJECTION, &projection)) || FAILED(device->GetViewport(&viewport)))
        return;
    for (MONSTERINFO &hit : m_HitList)
        GenerateMonsterInfo(hit, *camera, viewport, world, view, projection);
    GenerateMonsterInfo(m_Target, *camera, viewport, world, view, projection);
    GenerateObjectInfo(*camera, viewport, world, view, projection);
    GenerateBossInfo();
}

namespace
{
// The anchor's screen position when the camera sees it; 0 (position untouched) otherwise.
int Project(const VaVector3 &anchor, const VaCCamera &camera, const D3DVIEWPORT9 &viewport, const D3DXMATRIX &world,
            const D3DXMATRIX &view, const D3DXMATRIX &projection, int32_t &x, int32_t &y)
{
    // The frustum test has to come first, because a point behind the camera would still project to
    // some screen position.
    if (!camera.CheckPointInFrustum(anchor, 0.0f))
        return 0;
    const D3DXVECTOR3 point = {anchor.x, anchor.y, anchor.z};
    D3DXVECTOR3 screen = {};
    D3DXVec3Project(&screen, &point, &viewport, &projection, &view, &world);
    int sx = 0, sy = 0;
    // Both coordinates are converted before either is stored, so a failure on the second cannot
    // leave a mixed position.
    if (!ToScreen(screen.x, sx) || !ToScreen(screen.y, sy))
        return 0;
    x = sx;
    y = sy;
    return 1;
}
} // namespace

void RaCMonsterInfoMgr::GenerateMonsterInfo(MONSTERINFO &info, const VaCCamera &camera, const _D3DVIEWPORT9 &viewport,
                                            const D3DXMATRIX &world, const D3DXMATRIX &view,
                                            const D3DXMATRIX &projection)
{
    // Cleared first, so each early return below leaves the entry undrawn. The entry itself stays
    // and can show again on a later call.
    info.bShowHP = 0;
    info.bShowName = 0;
    VaVector3 anchor(0.0f, 0.0f, 0.0f);
    switch (info.nClassType)
    {
    case CLASS_OTHER_AVATAR: {
        if (m_bHideOtherName)
            return;
        auto *avatar = dynamic_cast<RaCAvatar *>(GetObject(info.nID).Get());
        if (!avatar)
            return;
        // A character's transform stands at its foot, so the full height is added; a terrain
        // object is anchored at its centre and needs half.
        anchor = RaisedPosition(avatar, info.fHeight);
        const char *title = avatar->GetTitle();
        if (title && title[0])
            SetName(info, (std::string(title) + " " + avatar->GetName()).c_str());
        else
            SetName(info, avatar->GetName());
        info.bShowName = 1;
        break;
    }
    case CLASS_MONSTER: {
        auto *character = dynamic_cast<RaCCharacter *>(GetObject(info.nID).Get());
        if (!character)
            return;
        anchor = RaisedPosition(character, info.fHeight);
        int hp = 0, maxHP = 0;
        // HP is read anew on each call, so the bar follows a running drain without any message.
        character->GetHPInfo(hp, maxHP);
        info.nHP = hp;
        info.nMaxHP = maxHP;
        info.bShowName = 1;
        info.bShowHP = 1;
        break;
    }
    case CLASS_LOGICAL: {
        auto *map = dynamic_cast<RaCTrHMapNvMesh *>(GetObject(GetGameDetail(DETAIL_TERRAIN)).Get());
        RaCTrLogicalObject *object = map ? map->GetLogicalTerrainObject(info.nID) : nullptr;
        if (!object)
            return;
        anchor = object->GetCenter();
        anchor.y += info.fHeight * 0.5f;
        info.nHP = object->GetParam().nHP;
        info.nMaxHP = object->GetParam().nMaxHP;
        info.bShowHP = 1;
        break;
    }
    default:
        return;
    }
    if (!Project(anchor, camera, viewport, world, view, projection, info.nScreenX, info.nScreenY))
    {
        info.bShowHP = 0;
        info.bShowName = 0;
    }
}

// Unlike a monster entry, the object entry is hidden for good once its character or terrain object
// is gone, and needs a new ShowObjectInfo() to return.
void RaCMonsterInfoMgr::GenerateObjectInfo(const VaCCamera &camera, const _D3DVIEWPORT9 &viewport,
                                           const D3DXMATRIX &world, const D3DXMATRIX &view,
                                           const D3DXMATRIX &projection)
{
    if (m_ObjectInfo.nID < 0)
        return;
    VaVector3 anchor(0.0f, 0.0f, 0.0f);
    if (m_ObjectInfo.nClassType == CLASS_NPC)
    {
        auto *character = dynamic_cast<RaCCharacter *>(GetObject(m_ObjectInfo.nID).Get());
        if (!character)
        {
            Hide(m_ObjectInfo);
            return;
        }
        anchor = RaisedPosition(character, m_ObjectInfo.fHeight);
    }
    else if (m_ObjectInfo.nClassType == CLASS_LOGICAL)
    {
        auto *map = dynamic_cast<RaCTrHMapNvMesh *>(GetObject(GetGameDetail(DETAIL_TERRAIN)).Get());
        RaCTrLogicalObject *object = map ? map->GetLogicalTerrainObject(m_ObjectInfo.nID) : nullptr;
        if (!object)
        {
            Hide(m_ObjectInfo);
            return;
        }
        anchor = object->GetCenter();
        anchor.y += m_ObjectInfo.fHeight * 0.5f;
    }
    else
        return;
    // The projection's result is the show flag itself: out of view the name is off, but the entry
    // stays.
    m_ObjectInfo.bShowName =
        Project(anchor, camera, viewport, world, view, projection, m_ObjectInfo.nScreenX, m_ObjectInfo.nScreenY);
}

void RaCMonsterInfoMgr::GenerateBossInfo()
{
    for (auto it = m_BossList.begin(); it != m_BossList.end();)
    {
        auto *boss = dynamic_cast<RaCCharacter *>(GetObject(it->nID).Get());
        // A boss that is dead or no longer exists leaves the list here without a hide message.
        if (!boss || boss->GetCurState() == STATE_DEAD)
        {
            // erase() returns the next entry, so the loop must not advance again after it.
            it = m_BossList.erase(it);
            continue;
        }
        int hp = 0, maxHP = 0;
        boss->GetHPInfo(hp, maxHP);
        it->nHP = hp;
        it->nMaxHP = maxHP;
        ++it;
    }
}

// ---- readers -----------------------------------------------------------------------------------------

const std::vector<RaCMonsterInfoMgr::MONSTERINFO> &RaCMonsterInfoMgr::GetHitList() const
{
    // The list itself is handed out, not a copy; messages, Action() and clearing change it, so no
    // reference to an entry should be kept across them.
    return m_HitList;
}

const RaCMonsterInfoMgr::MONSTERINFO &RaCMonsterInfoMgr::GetTarget() const
{
    return m_Target;
}

const std::vector<RaCMonsterInfoMgr::MONSTERINFO> &RaCMonsterInfoMgr::GetBossList() const
{
    return m_BossList;
}

const RaCMonsterInfoMgr::MONSTERINFO &RaCMonsterInfoMgr::GetObjectInfo() const
{
    return m_ObjectInfo;
}

const std::vector<RaCMonsterInfoMgr::DamageInfo> *RaCMonsterInfoMgr::GetDamageList(int list) const
{
    // Null for an unknown list, which callers have to check.
    return list >= 0 && list < LIST_COUNT ? &m_DamageList[list] : nullptr;
}

float RaCMonsterInfoMgr::GetMyHeight() const
{
    return m_fMyHeight;
}

const RaCMonsterInfoMgr::SKILLAREA &RaCMonsterInfoMgr::GetSkillArea() const
{
    return m_SkillArea;
}

const RaCMonsterInfoMgr::COMBO *RaCMonsterInfoMgr::GetCombo(int index) const
{
    // Index 0 is the entry renewed by counts ending in 9 or 0, index 1 the running count. Callers
    // must still test bShow.
    return index == 0 || index == 1 ? &m_Combo[index] : nullptr;
}

const std::vector<RaCMonsterInfoMgr::KILLNOTICE> &RaCMonsterInfoMgr::GetKillList() const
{
    return m_KillList;
}

int RaCMonsterInfoMgr::GetGaugeState() const
{
    // 0 is off, 1 running, 2 the closing span.
    return m_nGaugeState;
}

float RaCMonsterInfoMgr::GetGaugeTime() const
{
    // -1 from the start of a gauge until the next Action(); after the end it keeps the last age,
    // so the state has to be read with it.
    return m_fGaugeTime;
}

float RaCMonsterInfoMgr::GetGaugeDuration() const
{
    return m_fGaugeDuration;
}

// Returns whether a mark has arrived; nothing in this class sets that back. The two pointers lead
// to the manager's own arrays, which later mark messages overwrite in place.
int RaCMonsterInfoMgr::GetMark(int &param, const int32_t *&values, const int32_t *&values2) const
{
    param = m_nMarkParam;
    values = m_MarkValue;
    values2 = m_MarkValue2;
    return m_bMark;
}
