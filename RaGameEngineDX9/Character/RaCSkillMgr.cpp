// The skill manager's requests, its table of instances and the callbacks the skill library makes
// through the bridge. The loading half is RaCSkillMgrLoading.cpp.
#include "RaCSkillMgr.h"

#include "RaCCharacter.h"
#include "RaCGameEngine.h"
#include "RaCSkillBridgeImp.h"
#include "RaGameAPI.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"
#include "RsCAnimation.h"
#include "RsCBridge.h"
#include "RsCDiskPlayer.h"
#include "RsCGlobalConstant.h"
#include "RsRole.h"
#include "VaIVane3D3.h"

#include <cstring>

// Turns skill requests into instances in g_DiskPlayer and answers the player's callbacks about
// them. A request comes by message, by direct call or from the ready list that Action empties; it
// becomes an animation in a player slot plus an entry in m_ActiveSkills, keyed by skill id.
// Callbacks bring back id and slot, which find the entry again and lead to its targets, its owning
// event or its actor. Sub-skills have entries of their own, tied to the main slot by
// m_SubSkillLinks. m_QueueLock guards the request lists, while the table is used without a lock
// and so belongs to one thread.
const KoCRTClass RaCSkillMgr::rtClass = {"RaCSkillMgr", 14, static_cast<int32_t>(sizeof(RaCSkillMgr)),
                                         &QxCObject::rtClass};

namespace
{
enum
{
    CLASS_TYPE = 14,
    SELF = -10,
    // Slots travel as int8_t, so this value and a returned slot are both cast to uint8_t before
    // they are compared; otherwise sign extension could make equal bytes differ.
    NOT_LOADED = static_cast<uint8_t>(RsCDiskPlayer::NO_SLOT),

    MSG_ACTIVATE = 300,
    MSG_PREPARE = 301,
    MSG_STOP = 302,
    MSG_EVENT = 256,
    MSG_SWORD_TRACE_FACTOR = 262,
    MSG_SWORD_TRACE_BEGIN = 263,
    MSG_SWORD_TRACE_END = 264,
    MSG_CAMERA_OFFSET = 294,

    TARGET_EVENT_MGR = -4,
    TARGET_CAMERA_MGR = -5,

    CODE_NOTIFY = 136,
    CODE_END = 137,
    CODE_MOTION = 138,
    CODE_STOP_MOTION = 139,

    // The tags lie above the target flags, whose highest bit is 32, so GetCharacterID can join
    // both in one 16-bit role without overlap.
    TAG_ACTOR = 0x100,
    TAG_TARGET = 0x200,
    TAG_OTHER = 0x400
};

// Widens through intptr_t so that the sign survives where DWORD_PTR has 64 bits: -1 becomes all
// ones and reads back as -1.
DWORD_PTR Value(int32_t value)
{
    return static_cast<DWORD_PTR>(static_cast<intptr_t>(value));
}

// Carries the bit pattern, not a converted number: 1.0f travels as 0x3F800000. The receiver has to
// copy the bits back into a float.
DWORD_PTR FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

VaMatrix4 Identity()
{
    VaMatrix4 matrix;
    matrix.SetIdentity();
    return matrix;
}

// The request a message's parameter node carries; null when it carries none, when a buffer node is
// shorter than a whole request, or when the request counts more extra targets than it holds.
const RaCSkillData *NodeData(DWORD_PTR value)
{
    const auto *node = reinterpret_cast<const QxCParamNode *>(value);
    if (!node || node->nType == QxCParamNode::TYPE_EMPTY || node->nType == QxCParamNode::TYPE_VECTOR)
        return nullptr;
    // Only a buffer node has its size checked here; for the other accepted types dwValue1 is taken
    // as the address of a whole request.
    if (node->nType == QxCParamNode::TYPE_BUFFER && node->dwValue2 < sizeof(RaCSkillData))
        return nullptr;
    const auto *data = reinterpret_cast<const RaCSkillData *>(node->dwValue1);
    // Later loops and index checks trust this count: with 17 they would read past the 16 elements
    // of extraTargets.
    if (data && (data->nExtraTargetCount < 0 || data->nExtraTargetCount > RaCSkillData::MAX_EXTRA_TARGETS))
        return nullptr;
    return data;
}
} // namespace

RaCSkillMgr::RaCSkillMgr() : m_bThreadRunning(0), m_hThreadEvent(nullptr), m_bLoading(0), m_bFinished(0)
{
}

RaCSkillMgr::~RaCSkillMgr()
{
    // A manager destroyed without Finish still stops its thread, which would use it.
    if (m_hThreadEvent)
        Finish();
    // The table holds raw pointers that it owns, so each entry is deleted before the map is
    // cleared.
    for (auto &entry : m_ActiveSkills)
        delete entry.second;
    m_ActiveSkills.clear();
    // The registration is withdrawn before the bridge is deleted, or g_Bridge would keep a
    // dangling pointer. A different bridge registered since then is left alone.
    if (m_pBridge && g_Bridge.GetBridgeImp() == m_pBridge)
        g_Bridge.SetBridgeImp(nullptr);
    delete m_pBridge;
}

const KoCRTClass *RaCSkillMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCSkillMgr::GetClassType()
{
    return CLASS_TYPE;
}

// Handles the three request messages and returns 0 in every case. The request stays in the
// sender's node; AddEntry copies it, so the manager keeps no pointer into the node. Requests that
// come this way start no sub-skills, since the last three arguments are 0.
DWORD_PTR RaCSkillMgr::MessageProc(int, int msg, int, DWORD_PTR value1, DWORD_PTR)
{
    if (msg != MSG_ACTIVATE && msg != MSG_PREPARE && msg != MSG_STOP)
        return 0;
    const RaCSkillData *data = NodeData(value1);
    if (!data)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCSkillMgr: message %d without a whole skill request\n", msg);
        g_Log.LineSkip(1);
        return 0;
    }
    if (msg == MSG_ACTIVATE)
        ActivateSkill(*data, 0, 0, 0);
    else if (msg == MSG_PREPARE)
        PrepareSkill(*data, 0, 0, 0);
    else
        StopSkill(*data);
    return 0;
}

void RaCSkillMgr::Action(float elapsedSeconds)
{
    // Swapping the list out keeps the lock short and lets activation run without it. A request
    // queued during the loop lands in the emptied member list and waits for the next Action.
    std::vector<RaCSkillData> ready;
    m_QueueLock.Enter();
    ready.swap(m_ReadySkills);
    m_QueueLock.Leave();
    for (const RaCSkillData &data : ready)
        ActivateSkill(data, 0, 0, 0);
    // Runs after the activations, so a skill that became ready is already in the player for this
    // step.
    g_DiskPlayer.Action(elapsedSeconds);
}

int RaCSkillMgr::SetVane3D3(VaIVane3D3 *vane)
{
    g_GlobalConstant.SetVane3D3(vane);
    return 1;
}

// The order matters: the bridge is registered before the player is set up and started, so
// callbacks have a receiver. SetVane3D3 should come earlier, because without a Vane3D3 object the
// player is given a null device. A second call replaces the bridge.
int RaCSkillMgr::InitDiskPlayer()
{
    RaCSkillBridgeImp *bridge = new RaCSkillBridgeImp(GetSoundMgr());
    g_Bridge.SetBridgeImp(bridge);
    // The old bridge goes only after g_Bridge points to the new one.
    delete m_pBridge;
    m_pBridge = bridge;
    VaIVane3D3 *vane = g_GlobalConstant.GetVane3D3();
    g_DiskPlayer.SetSFX(vane ? vane->GetDevice() : nullptr, true, GetIRD(RAIRD_SKILL));
    g_DiskPlayer.Init();
    g_DiskPlayer.Start();
    return 1;
}

// ---- requests -------------------------------------------------------------------------------------

int RaCSkillMgr::IsSameSkill(const RaCSkillData &a, const RaCSkillData &b)
{
    // Identity is skill id, kind and owner; targets, speed and the critical flag do not count.
    // Event 7 asking for skill 500 with a new target is therefore the same request, while event 8
    // asking for it is another. A kind outside 0 to 3 matches nothing, not even itself.
    return a.nSkillID == b.nSkillID && a.nKind == b.nKind && a.nKind >= 0 && a.nKind <= 3 && a.nOwner == b.nOwner ? 1
                                                                                                                  : 0;
}

// Gives an owning event the same code that NotifyEndAnimation sends, so the event still gets its
// notification when the skill cannot be played. Other kinds of request get no message.
void RaCSkillMgr::NotLoaded(const RaCSkillData &data)
{
    if (data.nKind == RaCSkillData::KIND_EVENT)
        ::PostMsg(SELF, TARGET_EVENT_MGR, MSG_EVENT, data.nOwner, Value(CODE_NOTIFY), Value(data.nSkillID));
}

// Stores a copy of the request under the given skill id. For a sub-skill that id replaces the main
// one in the copy, while owner, kind and targets stay those of the main request. Entries live on
// the heap, so the returned pointer stays valid while the map changes, until the entry itself is
// deleted.
RaSActiveSkill *RaCSkillMgr::AddEntry(const RaCSkillData &data, int8_t slot, uint8_t subSkill, int32_t skillID)
{
    auto *entry = new RaSActiveSkill{subSkill, slot, data};
    entry->data.nSkillID = skillID;
    m_ActiveSkills.emplace(skillID, entry);
    return entry;
}

// Adds the instance and its entry but does not activate it. A later ActivateSkill with the same
// skill id, kind and owner finds this entry and starts the prepared instance instead of adding
// another.
void RaCSkillMgr::PrepareSkill(const RaCSkillData &data, int withSubSkills, int32_t subSkillA, int32_t subSkillB)
{
    const int8_t slot = g_DiskPlayer.AddAnimation(data.nSkillID, false);
    if (static_cast<uint8_t>(slot) == NOT_LOADED)
    {
        NotLoaded(data);
        return;
    }
    // The entry is in the table before the animation is worked on, so a callback made meanwhile
    // can already find it by id and slot.
    RaSActiveSkill *entry = AddEntry(data, slot, 0, data.nSkillID);
    if (RsCAnimation *animation = g_DiskPlayer.GetAnimation(data.nSkillID, slot))
    {
        animation->UpdatePathBaseMatrix();
        if (withSubSkills)
            SetExBattleSubSkills(entry, animation, subSkillA, subSkillB);
    }
}

// The position serves as both actor and main target, so either role yields the same matrix. Kind 1
// with this owner and skill id is what StopTerrainEffect later matches.
void RaCSkillMgr::ActivateTerrainEffect(int32_t owner, int32_t skillID, const VaVector3 &position)
{
    RaSSkillTarget at;
    at.SetPosition(position);
    RaCSkillData request;
    request.Set(1, owner, skillID, at, at, 0, nullptr, 1.0f);
    ActivateSkill(request, 0, 0, 0);
}

void RaCSkillMgr::StopTerrainEffect(int32_t owner, int32_t skillID)
{
    RaCSkillData request;
    // Empty targets are enough here, because IsSameSkill does not compare them.
    request.Set(1, owner, skillID, RaSSkillTarget(), RaSSkillTarget(), 0, nullptr, 1.0f);
    StopSkill(request);
}

void RaCSkillMgr::ActivateSkill(const RaCSkillData &data, int withSubSkills, int32_t subSkillA, int32_t subSkillB)
{
    for (auto [it, end] = m_ActiveSkills.equal_range(data.nSkillID); it != end; ++it)
    {
        RaSActiveSkill &entry = *it->second;
        if (!IsSameSkill(entry.data, data))
            continue;
        // The same request again refreshes the running instance.
        entry.data = data;
        // The entry keeps its slot and takes the new targets, which the following callbacks will
        // read. The function returns after the first match, even when the player no longer has the
        // animation, so a repeated request adds no second instance.
        if (RsCAnimation *animation = g_DiskPlayer.GetAnimation(data.nSkillID, entry.nSlot))
        {
            animation->Activate(true);
            if (withSubSkills)
                RefreshSubSkills(entry, data);
        }
        return;
    }
    // No entry matched, so this is a new instance. The same skill may run several times for
    // different owners; the slot tells these instances apart.
    const int8_t slot = g_DiskPlayer.AddAnimation(data.nSkillID, false);
    if (static_cast<uint8_t>(slot) == NOT_LOADED)
    {
        NotLoaded(data);
        return;
    }
    RaSActiveSkill *entry = AddEntry(data, slot, 0, data.nSkillID);
    if (RsCAnimation *animation = g_DiskPlayer.GetAnimation(data.nSkillID, slot))
    {
        animation->SetAnimationSpeed(data.fSpeed);
        animation->Activate(true);
        animation->UpdatePathBaseMatrix();
        if (withSubSkills)
            SetExBattleSubSkills(entry, animation, subSkillA, subSkillB);
    }
}

// Passes a repeated main request on to its running sub-skills, so that their callbacks see the new
// targets too. The link is chosen by main slot, since several instances of the main skill can each
// have one.
void RaCSkillMgr::RefreshSubSkills(const RaSActiveSkill &entry, const RaCSkillData &data)
{
    for (auto [link, end] = m_SubSkillLinks.equal_range(data.nSkillID); link != end; ++link)
    {
        if (link->second.nMainSlot != entry.nSlot)
            continue;
        const std::pair<int32_t, int8_t> subs[] = {{link->second.nSubSkillA, link->second.nSlotA},
                                                   {link->second.nSubSkillB, link->second.nSlotB}};
        for (const auto &[id, slot] : subs)
        {
            if (id <= 0)
                continue;
            for (auto [it, last] = m_ActiveSkills.equal_range(id); it != last; ++it)
            {
                if (it->second->bSubSkill == 1 && it->second->nSlot == slot)
                {
                    it->second->data = data;
                    // The copy has just brought in the main skill's id. Without this line the
                    // entry would disagree with its own map key, and IsSameSkill would no longer
                    // match it under that key.
                    it->second->data.nSkillID = id;
                    break;
                }
            }
        }
    }
}

// Starts up to two sub-skills for one main instance; an id of 0 means none. A sub-skill gets an
// entry only when the player returns its animation, and it shares the main request's owner, kind
// and targets.
void RaCSkillMgr::SetExBattleSubSkills(RaSActiveSkill *entry, RsCAnimation *main, int32_t subSkillA, int32_t subSkillB)
{
    int8_t slotA = 0;
    int8_t slotB = 0;
    RsCAnimation *animationA = nullptr;
    RsCAnimation *animationB = nullptr;
    if (subSkillA)
    {
        slotA = g_DiskPlayer.AddAnimation(subSkillA, true);
        if ((animationA = g_DiskPlayer.GetAnimation(subSkillA, slotA)) != nullptr)
            AddEntry(entry->data, slotA, 1, subSkillA);
    }
    if (subSkillB)
    {
        slotB = g_DiskPlayer.AddAnimation(subSkillB, true);
        if ((animationB = g_DiskPlayer.GetAnimation(subSkillB, slotB)) != nullptr)
            AddEntry(entry->data, slotB, 1, subSkillB);
    }
    if (!animationA && !animationB)
        return;
    // One of the two may be null here, when only the other sub-skill was given or could be loaded.
    main->SetEffectAnimations(animationA, animationB);
    // The slots are recorded because the ids alone could not tell these sub-skill instances from
    // those of another main instance.
    m_SubSkillLinks.emplace(entry->data.nSkillID, RaSSubSkillLink{entry->nSlot, subSkillA, slotA, subSkillB, slotB});
}

void RaCSkillMgr::EraseSubSkillEntry(int32_t skillID, int8_t slot)
{
    for (auto [it, end] = m_ActiveSkills.equal_range(skillID); it != end; ++it)
    {
        // The flag keeps an ordinary instance of the same skill from being deleted as a sub-skill.
        // Erasing invalidates the iterator, so the function returns at once.
        if (it->second->bSubSkill == 1 && it->second->nSlot == slot)
        {
            delete it->second;
            m_ActiveSkills.erase(it);
            return;
        }
    }
}

// Cleans up only the manager's tables and makes no call to the player. When no link has this main
// slot it does nothing, so a second call for the same instance is harmless.
void RaCSkillMgr::RemoveSubSkills(int32_t skillID, int8_t mainSlot)
{
    for (auto [link, end] = m_SubSkillLinks.equal_range(skillID); link != end; ++link)
    {
        if (link->second.nMainSlot != mainSlot)
            continue;
        // The player removes the sub-skill instances with their main one.
        if (link->second.nSubSkillA > 0)
            EraseSubSkillEntry(link->second.nSubSkillA, link->second.nSlotA);
        if (link->second.nSubSkillB > 0)
            EraseSubSkillEntry(link->second.nSubSkillB, link->second.nSlotB);
        // The link iterator is still valid here, because EraseSubSkillEntry changes only
        // m_ActiveSkills.
        m_SubSkillLinks.erase(link);
        return;
    }
}

void RaCSkillMgr::StopSkill(const RaCSkillData &data)
{
    for (auto [it, end] = m_ActiveSkills.equal_range(data.nSkillID); it != end; ++it)
    {
        if (!IsSameSkill(it->second->data, data))
            continue;
        // Copied out first, because a callback to EndAnimation during the removal can delete the
        // entry.
        const int8_t slot = it->second->nSlot;
        g_DiskPlayer.RemoveAnimation(data.nSkillID, slot, false);
        // The player may have called back; the entry is looked up again before it goes.
        auto again = FindEntry(data.nSkillID, slot);
        if (again != m_ActiveSkills.end() && again->second->bSubSkill == 0)
        {
            delete again->second;
            m_ActiveSkills.erase(again);
        }
        // If EndAnimation has already run, the link is gone and this call finds nothing to do.
        RemoveSubSkills(data.nSkillID, slot);
        return;
    }
    // Reached only when no running instance matched. The request may still be waiting, and taking
    // it off the list keeps it from being started later. The list is shared with the loading half,
    // hence the lock.
    KoCSMan guard(m_QueueLock);
    for (auto [it, end] = m_WaitingSkills.equal_range(data.nSkillID); it != end; ++it)
    {
        if (IsSameSkill(it->second, data))
        {
            m_WaitingSkills.erase(it);
            return;
        }
    }
}

// Reads the timing from the animation in slot 0 and turns frames into seconds: frame 45 at 30
// frames per second gives 1.5. Without that animation bValid and the times stay 0. The regions are
// asked for first and do not depend on bValid.
RaSSkillInfo RaCSkillMgr::GetSkillInfo(int32_t skillID)
{
    RaSSkillInfo info{0, {}, 0.0f, 0.0f, 0};
    g_DiskPlayer.GetRegion(skillID, info.regions);
    RsCAnimation *animation = g_DiskPlayer.GetAnimation(skillID, 0);
    if (!animation)
        return info;
    const float fps = animation->GetAnimationFPS();
    info.bValid = 1;
    // Guards the division; with a rate of 0 the times stay 0 although bValid is 1.
    if (fps > 0.0f)
    {
        info.fActivatingTime = static_cast<float>(animation->GetActivatingFrame()) / fps;
        info.fAttackTime = static_cast<float>(animation->GetAttackFrame()) / fps;
    }
    info.nNotifyingFrame = animation->GetNotifyingFrame();
    return info;
}

int RaCSkillMgr::RenderSkill(IDirect3DDevice9 *device, const RaCSkillData &data)
{
    // Draws each matching instance, not just the first, and the result is 1 even when none
    // matched.
    for (auto [it, end] = m_ActiveSkills.equal_range(data.nSkillID); it != end; ++it)
        if (IsSameSkill(it->second->data, data))
            g_DiskPlayer.RenderAnimation(device, data.nSkillID, it->second->nSlot);
    return 1;
}

void RaCSkillMgr::SetSkillCameraMatrix(const VaMatrix4 &matrix)
{
    g_DiskPlayer.SetSFXCameraMatrix(matrix);
}

void RaCSkillMgr::SetSFXCameraMatrix(const VaMatrix4 &matrix)
{
    g_DiskPlayer.SetSFXCameraMatrix(matrix);
}

int RaCSkillMgr::RestoreDiskPlayer(IDirect3DDevice9 *device)
{
    g_DiskPlayer.Restore(device);
    return 1;
}

int RaCSkillMgr::InvalidateDiskPlayer()
{
    g_DiskPlayer.Invalidate();
    return 1;
}

int RaCSkillMgr::RenderDiskPlayer(IDirect3DDevice9 *device)
{
    g_DiskPlayer.Render(device, false, false);
    return 1;
}

void RaCSkillMgr::UnloadEffect()
{
    for (auto it = m_ActiveSkills.begin(); it != m_ActiveSkills.end();)
    {
        RaSActiveSkill *entry = it->second;
        // Entries of kind 2 stay through an unload. Those of kind 3 do not, although they too are
        // character effects.
        if (entry->data.nKind == RaCSkillData::KIND_CHARACTER)
        {
            ++it;
            continue;
        }
        if (entry->bSubSkill == 0)
            g_DiskPlayer.RemoveAnimation(entry->data.nSkillID, entry->nSlot, false);
        delete entry;
        it = m_ActiveSkills.erase(it);
    }
    KoCSMan guard(m_QueueLock);
    m_LookAtSkills.clear();
}

// Gives out the live table, not a copy. The manager still owns the entries, so a caller must not
// delete them or keep their pointers beyond the next stop or end of a skill.
const std::multimap<int32_t, RaSActiveSkill *> &RaCSkillMgr::GetActiveSkills() const
{
    return m_ActiveSkills;
}

const std::multimap<int32_t, RaSSubSkillLink> &RaCSkillMgr::GetSubSkillLinks() const
{
    return m_SubSkillLinks;
}

// ---- the bridge's callbacks -----------------------------------------------------------------------

std::multimap<int32_t, RaSActiveSkill *>::iterator RaCSkillMgr::FindEntry(int32_t skillID, int8_t slot)
{
    // Main and sub-skill entries both count here; a caller that needs one sort has to check
    // bSubSkill itself.
    for (auto [it, end] = m_ActiveSkills.equal_range(skillID); it != end; ++it)
        if (it->second->nSlot == slot)
            return it;
    return m_ActiveSkills.end();
}

// The role goes in as a question and comes out as an answer. A main target set by SetObject gives
// 0x200 | 15 = 0x20F, one set by SetObjectPosition 0x200 | 16 = 0x210. When the result is -1 the
// role is unchanged; that includes a target that is only a position. The index matters only for
// extra targets.
int32_t RaCSkillMgr::GetCharacterID(int32_t skillID, int8_t slot, uint16_t &role, int32_t index)
{
    for (auto [it, end] = m_ActiveSkills.equal_range(skillID); it != end; ++it)
    {
        const RaSActiveSkill &entry = *it->second;
        if (entry.nSlot != slot)
            continue;
        const RaSSkillTarget *target;
        uint16_t tag;
        if (IsActor(role))
        {
            target = &entry.data.actor;
            tag = TAG_ACTOR;
        }
        else if (IsTarget(role))
        {
            target = &entry.data.mainTarget;
            tag = TAG_TARGET;
        }
        else
        {
            if (index < 0 || index >= entry.data.nExtraTargetCount)
                return -1;
            target = &entry.data.extraTargets[index];
            tag = TAG_OTHER;
        }
        if (target->IsObject() || target->IsObjectPosition())
        {
            role = static_cast<uint16_t>(tag | target->wFlags);
            return target->nObjectID;
        }
    }
    return -1;
}

// Finds the target for the role, then takes its matrix by kind: a stored matrix, a character's
// bone, or a bare position. On failure ok is false and the result is the identity, so a caller has
// to test ok to tell that from a real identity matrix.
VaMatrix4 RaCSkillMgr::GetCharacterMatrix(bool &ok, int32_t skillID, int8_t slot, uint16_t role, int32_t bone,
                                          int32_t index)
{
    ok = true;
    for (auto [it, end] = m_ActiveSkills.equal_range(skillID); it != end; ++it)
    {
        const RaSActiveSkill &entry = *it->second;
        if (entry.nSlot != slot)
            continue;
        const RaSSkillTarget *target;
        // The world role has no target of its own and uses the actor's.
        if (IsWorld(role) || IsActor(role))
            target = &entry.data.actor;
        else if (IsTarget(role))
            target = &entry.data.mainTarget;
        else if (IsOther(role))
        {
            if (index < 0 || index >= entry.data.nExtraTargetCount)
            {
                ok = false;
                return Identity();
            }
            target = &entry.data.extraTargets[index];
        }
        else
            continue;
        // SetPosition and SetMatrix both fill mMatrix, so it can be returned as it is; the bone
        // plays no part.
        if (target->IsPosition())
            return target->mMatrix;
        if (target->IsObject())
        {
            // A character answers its bone's matrix; an object that is gone, or is no character,
            // leaves the lookup to the next entry.
            QxCPtr<QxCObject> object = GetObject(target->nObjectID);
            // The cast yields null both for a missing object and for one of another class, so one
            // test covers both cases.
            if (auto *character = dynamic_cast<RaCCharacter *>(object.Get()))
                return character->GetBoneMatrix(bone);
            continue;
        }
        if (target->IsObjectPosition())
        {
            // SetObjectPosition does not fill mMatrix, so the matrix is built here: position (10,
            // 0, 5) gives no rotation and that translation. The object itself is not looked up.
            VaMatrix4 matrix = Identity();
            matrix.SetW(target->vPosition);
            return matrix;
        }
    }
    ok = false;
    return Identity();
}

int32_t RaCSkillMgr::GetOtherCharacterNumber(int32_t skillID, int8_t slot)
{
    auto it = FindEntry(skillID, slot);
    return it == m_ActiveSkills.end() ? 0 : it->second->data.nExtraTargetCount;
}

void RaCSkillMgr::SendMotion(const RaSActiveSkill &entry, int32_t code, uint16_t role, int32_t characterID,
                             int32_t motion)
{
    QxCParamNode *node = NewParam();
    // Without a free node the motion message is dropped.
    if (!node)
        return;
    const RaSSkillMotionMsg message{entry.data.nOwner, code, static_cast<int32_t>(role), characterID, motion};
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    // The message is a local variable, so its 20 bytes are copied to the heap to travel with the
    // node. dwValue2 gives the receiver the size to check.
    node->pBuffer = new char[sizeof(message)];
    std::memcpy(node->pBuffer, &message, sizeof(message));
    node->dwValue2 = sizeof(message);
    ::SendMsg(SELF, TARGET_EVENT_MGR, MSG_EVENT, entry.data.nOwner, node, 0);
}

void RaCSkillMgr::SetMotion(int32_t skillID, int8_t slot, int32_t characterID, int32_t motion, uint16_t role)
{
    auto it = FindEntry(skillID, slot);
    // Only a skill owned by an event reports its motions; for the other kinds, as for an entry
    // already gone, nothing is sent.
    if (it != m_ActiveSkills.end() && it->second->data.nKind == RaCSkillData::KIND_EVENT)
        SendMotion(*it->second, CODE_MOTION, role, characterID, motion);
}

void RaCSkillMgr::StopMotion(int32_t skillID, int8_t slot, int32_t characterID, uint16_t role)
{
    auto it = FindEntry(skillID, slot);
    if (it != m_ActiveSkills.end() && it->second->data.nKind == RaCSkillData::KIND_EVENT)
        SendMotion(*it->second, CODE_STOP_MOTION, role, characterID, -1);
}

void RaCSkillMgr::EndAnimation(int32_t skillID, int8_t slot)
{
    auto it = FindEntry(skillID, slot);
    if (it == m_ActiveSkills.end())
        return;
    RaSActiveSkill *entry = it->second;
    // Owner and kind are saved here because the entry is deleted before the message goes out.
    const int32_t owner = entry->data.nOwner;
    const bool event = entry->data.nKind == RaCSkillData::KIND_EVENT;
    // The entry goes before the event hears of the end, so that the event's answer (another
    // request of the same skill) never finds it.
    delete entry;
    m_ActiveSkills.erase(it);
    RemoveSubSkills(skillID, slot);
    if (event)
        ::SendMsg(SELF, TARGET_EVENT_MGR, MSG_EVENT, owner, Value(CODE_END), Value(skillID));
}

// Tells the owning event that the main animation gave its notification. The entry stays in the
// table, since the animation may still be running; EndAnimation removes it.
void RaCSkillMgr::NotifyEndAnimation(int32_t skillID, int8_t slot)
{
    for (auto [it, end] = m_ActiveSkills.equal_range(skillID); it != end; ++it)
    {
        const RaSActiveSkill &entry = *it->second;
        // Sub-skill entries are passed over, as they share the main request's owner and would
        // notify the same event again.
        if (entry.nSlot != slot || entry.bSubSkill != 0)
            continue;
        if (entry.data.nKind == RaCSkillData::KIND_EVENT)
            ::SendMsg(SELF, TARGET_EVENT_MGR, MSG_EVENT, entry.data.nOwner, Value(CODE_NOTIFY), Value(skillID));
        return;
    }
}

void RaCSkillMgr::SetCharacterGeneralMaterial(int32_t skillID, int8_t slot, uint16_t role, VaCMaterial *material)
{
    // After Finish no character is touched any more, even if the player still calls back.
    if (m_bFinished)
        return;
    for (auto [it, end] = m_ActiveSkills.equal_range(skillID); it != end; ++it)
    {
        const RaSActiveSkill &entry = *it->second;
        if (entry.nSlot != slot)
            continue;
        // A role that is neither actor nor main target takes in all extra targets at once, as this
        // callback has no index. The pointers lead into the entry and hold only while it exists.
        std::vector<const RaSSkillTarget *> targets;
        if (IsActor(role))
            targets.push_back(&entry.data.actor);
        else if (IsTarget(role))
            targets.push_back(&entry.data.mainTarget);
        else
            for (int32_t i = 0; i < entry.data.nExtraTargetCount; ++i)
                targets.push_back(&entry.data.extraTargets[i]);
        for (const RaSSkillTarget *target : targets)
        {
            // A target set by SetObjectPosition is skipped here too, although it has an object id,
            // because its flag 16 is outside the object bits.
            if (!target->IsObject())
                continue;
            QxCPtr<QxCObject> object = GetObject(target->nObjectID);
            if (auto *character = dynamic_cast<RaCCharacter *>(object.Get()))
                character->SetGeneralMaterial(material);
        }
    }
}

// The skill id is not used: the offset goes to the camera manager whichever skill asks. The factor
// crosses as its bit pattern.
void RaCSkillMgr::SetCameraOffset(int32_t, int32_t value, float factor)
{
    ::SendMsg(SELF, TARGET_CAMERA_MGR, MSG_CAMERA_OFFSET, value, FloatBits(factor), 0);
}

// An instance that has already ended counts as not critical.
bool RaCSkillMgr::IsCriticalSkill(int32_t skillID, int8_t slot)
{
    auto it = FindEntry(skillID, slot);
    return it != m_ActiveSkills.end() && it->second->data.bCritical != 0;
}

// The actor's object id is the address of the message, so the character itself handles the sword
// trace. Once the entry is gone the message is dropped.
void RaCSkillMgr::SendToActor(int32_t skillID, int8_t slot, int msg, DWORD_PTR value1)
{
    auto it = FindEntry(skillID, slot);
    if (it != m_ActiveSkills.end())
        ::SendMsg(SELF, it->second->data.actor.nObjectID, msg, 0, value1, 0);
}

void RaCSkillMgr::SetSwordTraceFactor(int32_t skillID, int8_t slot, float factor)
{
    // A factor of 0.5 arrives as 0x3F000000 and has to be read back as float bits.
    SendToActor(skillID, slot, MSG_SWORD_TRACE_FACTOR, FloatBits(factor));
}

void RaCSkillMgr::SwordTraceBegin(int32_t skillID, int8_t slot)
{
    SendToActor(skillID, slot, MSG_SWORD_TRACE_BEGIN, 0);
}

void RaCSkillMgr::SwordTraceEnd(int32_t skillID, int8_t slot)
{
    SendToActor(skillID, slot, MSG_SWORD_TRACE_END, 0);
}
