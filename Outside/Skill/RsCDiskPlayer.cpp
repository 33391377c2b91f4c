/*
 * Keeps the loaded skills and the playing instances in two tables and moves the instances through
 * time. LoadAnimation parses a file into the skill table, AddAnimation makes an instance that
 * shares the parsed skill, and Action hands the active instances to Play, which turns seconds into
 * frames and makes the bridge calls of those frames. An instance taken out of the table is marked
 * removed under the lock, and that mark is how a Play still in progress learns to stop. Shared
 * pointers keep its memory valid until then.
 */
#include "RsCDiskPlayer.h"

#include "ArCArchive.h"
#include "KoLogger3.h"
#include "QxISound.h"
#include "RsCAnimation.h"
#include "RsCBridge.h"
#include "RsCSkillFile.h"
#include "RsIBridgeImp.h"
#include "RsRole.h"

#include <algorithm>
#include <cmath>

RsCDiskPlayer g_DiskPlayer;

namespace
{
// The kind IsCriticalSkill is asked with at a skill's attack frame.
const int8_t CRITICAL_KIND = 6;

// Seconds, speeds: anything that is not a number above 0 moves nothing.
double Forward(double value)
{
    // A NaN let through would stay in m_dPosition for good, because std::min keeps it, and turning
    // it into a frame number is undefined. A negative value would move the position back; -0.5
    // gives 0 instead.
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}
} // namespace

RsCDiskPlayer::RsCDiskPlayer()
{
    m_CameraMatrix.SetIdentity();
}

RsCDiskPlayer::~RsCDiskPlayer()
{
    // At the process's end the game and its bridge are gone: nothing is called back.
    std::lock_guard<std::mutex> hold(m_Lock);
    for (auto &[key, animation] : m_Instances)
        animation->m_bRemoved = true;
    m_Instances.clear();
    m_Skills.clear();
}

void RsCDiskPlayer::SetSFX(IDirect3DDevice9 *device, bool enable, KoCIRD *archive)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_pDevice = device;
    m_bEnabled = enable;
    m_pArchive = archive;
}

IDirect3DDevice9 *RsCDiskPlayer::GetSFXDevice()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_pDevice;
}

KoCIRD *RsCDiskPlayer::GetSFXArchive()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_pArchive;
}

int RsCDiskPlayer::Init()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_bInit = true;
    m_bDeviceObjects = m_pDevice != nullptr;
    return 1;
}

int RsCDiskPlayer::Start()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_bStarted = true;
    return 1;
}

void RsCDiskPlayer::Stop()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    // Positions are left as they are, so a later Start continues each instance from where it
    // stood.
    m_bStarted = false;
}

void RsCDiskPlayer::Finish()
{
    // Collected under the lock but released after it: ReleaseSound is a bridge call, and a
    // callback into the player would lock the same non-recursive mutex again.
    std::vector<QxISound *> sounds;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        for (auto &[key, animation] : m_Instances)
        {
            // A Play that holds its own shared pointer to the instance sees this mark and makes no
            // further calls.
            animation->m_bRemoved = true;
            sounds.insert(sounds.end(), animation->m_Sounds.begin(), animation->m_Sounds.end());
            animation->m_Sounds.clear();
        }
        m_Instances.clear();
        m_Skills.clear();
        m_bInit = false;
        m_bDeviceObjects = false;
    }
    ReleaseSounds(g_Bridge.GetBridgeImp(), sounds);
}

int32_t RsCDiskPlayer::LoadAnimation(ArCArchive &archive)
{
    if (!archive.IsOK())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RsCDiskPlayer::LoadAnimation: %s: the file is not open\n", archive.GetPath());
        return 0;
    }
    const uint32_t length = archive.GetLength();
    // Tested before the buffer is allocated. A file of exactly 1048576 bytes still passes.
    if (length > RsCSkillFile::MAX_FILE_SIZE)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RsCDiskPlayer::LoadAnimation: %s: larger than 1 MiB\n", archive.GetPath());
        return 0;
    }
    std::vector<uint8_t> bytes(length);
    if (archive.Read(bytes.data(), length) != length)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RsCDiskPlayer::LoadAnimation: %s: cut short\n", archive.GetPath());
        return 0;
    }
    // Read outside the lock: the main thread plays on meanwhile.
    auto skill = std::make_shared<RsCSkillFile>();
    if (!skill->Parse(bytes.data(), bytes.size(), archive.GetPath()))
        return 0;
    const int32_t id = skill->m_nSkillID;
    std::lock_guard<std::mutex> hold(m_Lock);
    // For a new id the lookup inserts an empty pointer, so the test below tells a first load from
    // a reload. A reload swaps the skill inside the existing object, so a pointer to slot 0
    // obtained earlier stays valid.
    std::unique_ptr<RsCAnimation> &loaded = m_Skills[id];
    if (loaded)
        loaded->m_pSkill = std::move(skill); // a patched file: the next instances play it
    else
        loaded = std::make_unique<RsCAnimation>(this, std::move(skill), id, 0, false);
    return id;
}

void RsCDiskPlayer::UnloadAnimation(int32_t id)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    // This destroys the slot 0 object, so a pointer GetAnimation returned for slot 0 must not be
    // used afterwards.
    m_Skills.erase(id);
}

int8_t RsCDiskPlayer::AddAnimation(int32_t id, bool effect)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    auto loaded = m_Skills.find(id);
    if (loaded == m_Skills.end())
        return NO_SLOT;
    // Takes the lowest free slot: with 1 and 3 in use the result is 2. Slot 0 means the loaded
    // skill and 255 is NO_SLOT seen as a byte, so neither is given out. A removed instance's
    // number can come back for a new one.
    for (int slot = 1; slot < 255; ++slot)
    {
        const Key key(id, static_cast<uint8_t>(slot));
        if (m_Instances.count(key))
            continue;
        m_Instances[key] =
            std::make_shared<RsCAnimation>(this, loaded->second->m_pSkill, id, static_cast<uint8_t>(slot), effect);
        // Slots above 127 come out negative: slot 200 is returned as -56. A caller must therefore
        // compare with NO_SLOT rather than test for a value below 0.
        return static_cast<int8_t>(slot);
    }
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("RsCDiskPlayer::AddAnimation: skill %d plays in every slot already\n", id);
    return NO_SLOT;
}

RsCAnimation *RsCDiskPlayer::GetAnimation(int32_t id, int8_t slot)
{
    // Undoes the sign of AddAnimation's result, so -56 finds slot 200 again. NO_SLOT becomes 255,
    // which has no entry, and gives null.
    const uint8_t number = static_cast<uint8_t>(slot);
    std::lock_guard<std::mutex> hold(m_Lock);
    if (number == 0)
    {
        auto loaded = m_Skills.find(id);
        return loaded == m_Skills.end() ? nullptr : loaded->second.get();
    }
    auto found = m_Instances.find({id, number});
    return found == m_Instances.end() ? nullptr : found->second.get();
}

void RsCDiskPlayer::RemoveAnimation(int32_t id, int8_t slot, bool)
{
    std::vector<QxISound *> sounds;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        // The loaded skill at slot 0 is not in this table, so it cannot be removed here. Removing
        // an instance twice simply returns.
        auto found = m_Instances.find({id, static_cast<uint8_t>(slot)});
        if (found == m_Instances.end())
            return;
        // A copy of the shared pointer, not a reference: TakeInstance erases the table entry and
        // still reads the instance's effects after that.
        const std::shared_ptr<RsCAnimation> animation = found->second;
        TakeInstance(animation, sounds);
    }
    ReleaseSounds(g_Bridge.GetBridgeImp(), sounds);
}

int RsCDiskPlayer::GetRegion(int32_t id, std::vector<RsSRegion> &regions)
{
    regions.clear();
    std::lock_guard<std::mutex> hold(m_Lock);
    auto loaded = m_Skills.find(id);
    if (loaded == m_Skills.end())
        return 0;
    // Copied under the lock, because a reload on the loading thread may replace the skill this
    // list belongs to.
    regions = loaded->second->m_pSkill->m_Regions;
    return 1;
}

void RsCDiskPlayer::RenderAnimation(IDirect3DDevice9 *, int32_t, int8_t)
{
}

void RsCDiskPlayer::Render(IDirect3DDevice9 *, bool, bool)
{
}

int RsCDiskPlayer::Restore(IDirect3DDevice9 *device)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_pDevice = device;
    m_bDeviceObjects = device != nullptr;
    return 1;
}

void RsCDiskPlayer::Invalidate()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_bDeviceObjects = false;
}

void RsCDiskPlayer::SetSFXCameraMatrix(const VaMatrix4 &matrix)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_CameraMatrix = matrix;
}

VaMatrix4 RsCDiskPlayer::GetSFXCameraMatrix()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_CameraMatrix;
}

void RsCDiskPlayer::TakeInstance(const std::shared_ptr<RsCAnimation> &animation, std::vector<QxISound *> &sounds)
{
    auto take = [&](const std::shared_ptr<RsCAnimation> &one) {
        auto found = m_Instances.find({one->m_nSkillID, one->m_nSlot});
        // The pointer is compared as well as the key, because the slot may have been reused. If
        // the bridge removes the instance at slot 1 and adds another there, a late call for the
        // old one must leave the new one alone.
        if (found == m_Instances.end() || found->second != one)
            return;
        one->m_bRemoved = true;
        sounds.insert(sounds.end(), one->m_Sounds.begin(), one->m_Sounds.end());
        one->m_Sounds.clear();
        m_Instances.erase(found);
    };
    take(animation);
    for (std::weak_ptr<RsCAnimation> &bound : animation->m_Effects)
    {
        if (std::shared_ptr<RsCAnimation> effect = bound.lock())
            take(effect);
        bound.reset();
    }
}

bool RsCDiskPlayer::Alive(const std::shared_ptr<RsCAnimation> &animation)
{
    // Held only for the read, so that the caller can make its bridge call without the lock.
    std::lock_guard<std::mutex> hold(m_Lock);
    return !animation->m_bRemoved;
}

void RsCDiskPlayer::ReleaseSounds(RsIBridgeImp *bridge, std::vector<QxISound *> &sounds)
{
    if (bridge)
    {
        for (QxISound *sound : sounds)
            bridge->ReleaseSound(sound);
    }
    // Emptied so that no sound is released twice when the caller fills the same list again, as
    // Play does at the last frame.
    sounds.clear();
}

void RsCDiskPlayer::Action(float seconds)
{
    // A snapshot, since the bridge may add or remove instances during the calls and so change the
    // table. The shared pointers keep each instance's memory until the step is over; instances
    // added meanwhile first move in the next Action.
    std::vector<std::shared_ptr<RsCAnimation>> playing;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        if (!m_bStarted)
            return;
        for (auto &[key, animation] : m_Instances)
        {
            // Effect instances are left out because the Play of the instance they are bound to
            // advances them.
            if (animation->m_bActive && !animation->m_bEffect)
                playing.push_back(animation);
        }
    }
    RsIBridgeImp *bridge = g_Bridge.GetBridgeImp();
    for (const std::shared_ptr<RsCAnimation> &animation : playing)
        Play(animation, Forward(seconds), bridge);
}

// One step of one instance: the frames it reaches, then their calls in the file's order, with the
// attack, notifying and last frame after the entries of their frame.
void RsCDiskPlayer::Play(const std::shared_ptr<RsCAnimation> &animation, double seconds, RsIBridgeImp *bridge)
{
    std::shared_ptr<RsCSkillFile> skill;
    int32_t first, reached;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        // Tested again because the calls of an instance played earlier in the same Action may have
        // removed or held this one.
        if (animation->m_bRemoved || !animation->m_bActive)
            return;
        // This reference keeps the entries, sound names and materials valid through the whole
        // step, even if a bridge call removes the instance and unloads the skill.
        skill = animation->m_pSkill;
        const double speed = Forward(animation->m_fSpeed);
        // With 0.1 seconds, 30 frames a second and speed 2, the position moves 6 frames, say from
        // 3.5 to 9.5. The cap stops it exactly on the last frame, so that frame is reached however
        // long the step is.
        animation->m_dPosition =
            std::min(animation->m_dPosition + seconds * skill->m_fFPS * speed, double(skill->m_nLastFrame));
        first = animation->m_nNextFrame;
        reached = static_cast<int32_t>(std::floor(animation->m_dPosition));
        // In that example first is 4 and reached is 9, so frames 4 to 9 are due and 10 comes next.
        // They are claimed here, before any call is made. A new instance starts with next frame 0,
        // so even a step of zero seconds plays frame 0.
        animation->m_nNextFrame = std::max(first, reached + 1);
        // The effect instances move with it, each at its own frame rate, and call nothing.
        for (std::weak_ptr<RsCAnimation> &bound : animation->m_Effects)
        {
            std::shared_ptr<RsCAnimation> effect = bound.lock();
            if (!effect || effect->m_bRemoved)
                continue;
            // The speed is that of the instance that leads, not the effect's own. An effect that
            // reaches its last frame waits there until the leading instance goes.
            const RsCSkillFile &own = *effect->m_pSkill;
            effect->m_dPosition =
                std::min(effect->m_dPosition + seconds * own.m_fFPS * speed, double(own.m_nLastFrame));
        }
    }
    if (!bridge)
    {
        // Nobody to call: the instance still ends at its last frame.
        if (reached >= skill->m_nLastFrame && first <= reached)
        {
            std::vector<QxISound *> sounds;
            std::lock_guard<std::mutex> hold(m_Lock);
            TakeInstance(animation, sounds);
        }
        return;
    }
    const int32_t id = animation->m_nSkillID;
    const int8_t slot = static_cast<int8_t>(animation->m_nSlot);

    bool ok = false;
    const VaMatrix4 actor = bridge->GetCharacterMatrix(ok, id, slot, RSROLE_ACTOR, 0, 0);
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        // When the bridge has no matrix, the one from an earlier step is kept.
        if (ok && !animation->m_bRemoved)
            animation->m_ActorMatrix = actor;
    }

    const std::vector<RsCSkillFile::Entry> &entries = skill->m_Entries;
    // The entries are sorted by frame, so a binary search finds the first one not yet played.
    // Entries of frames jumped over in a long step are still called, in order.
    auto entry = std::lower_bound(entries.begin(), entries.end(), first,
                                  [](const RsCSkillFile::Entry &e, int32_t frame) { return e.nFrame < frame; });
    // These frames need a stop even when no entry falls on them.
    const int32_t marks[] = {skill->m_nAttackFrame, skill->m_nNotifyingFrame, skill->m_nLastFrame};
    for (int32_t frame = first; frame <= reached; ++frame)
    {
        // Skip to the next frame that has something to call.
        int32_t next = reached + 1;
        if (entry != entries.end())
            next = std::min(next, entry->nFrame);
        for (int32_t mark : marks)
        {
            // Marks already passed are ignored. With first 4, reached 9, an attack frame of 6 and
            // an entry at 7, the loop stops at 6, then at 7, then finds nothing up to 9 and
            // leaves.
            if (mark >= frame)
                next = std::min(next, mark);
        }
        if (next > reached)
            break;
        frame = next;
        for (; entry != entries.end() && entry->nFrame == frame; ++entry)
        {
            // Asked before each call, because the previous one may have removed the instance. Only
            // removal ends the step early: an instance held by Activate(false) meanwhile still
            // gets the calls already due.
            if (!Alive(animation))
                return;
            switch (entry->eType)
            {
            case RsCSkillFile::ENTRY_MOTION:
                bridge->SetMotion(id, slot, entry->wRole, entry->nValue, 0);
                break;
            case RsCSkillFile::ENTRY_STOP_MOTION:
                bridge->StopMotion(id, slot, entry->wRole);
                break;
            case RsCSkillFile::ENTRY_SOUND:
                if (QxISound *sound = bridge->CreateSound(skill->m_Sounds[entry->nIndex].c_str()))
                {
                    sound->Play(0);
                    // The instance may have been removed while the sound was created or started.
                    // Its list has then been collected already, so the sound is released here,
                    // after unlocking because that is a bridge call.
                    std::unique_lock<std::mutex> hold(m_Lock);
                    if (animation->m_bRemoved)
                    {
                        hold.unlock();
                        bridge->ReleaseSound(sound);
                    }
                    else
                        animation->m_Sounds.push_back(sound);
                }
                break;
            case RsCSkillFile::ENTRY_CAMERA_OFFSET:
                bridge->SetCameraOffset(id, entry->nValue, entry->fFactor);
                break;
            case RsCSkillFile::ENTRY_TRACE_FACTOR:
                bridge->SetSwordTraceFactor(id, slot, entry->fFactor);
                break;
            case RsCSkillFile::ENTRY_TRACE_BEGIN:
                bridge->SwordTraceBegin(id, slot);
                break;
            case RsCSkillFile::ENTRY_TRACE_END:
                bridge->SwordTraceEnd(id, slot);
                break;
            case RsCSkillFile::ENTRY_MATERIAL:
                bridge->SetCharacterGeneralMaterial(id, slot, entry->wRole, &skill->m_Materials[entry->nIndex]);
                break;
            }
        }
        if (frame == skill->m_nAttackFrame)
        {
            if (!Alive(animation))
                return;
            bridge->IsCriticalSkill(id, slot, CRITICAL_KIND);
        }
        if (frame == skill->m_nNotifyingFrame)
        {
            if (!Alive(animation))
                return;
            bridge->NotifyEndAnimation(id, slot);
        }
        if (frame == skill->m_nLastFrame)
        {
            // The sounds go first, so that EndAnimation is the instance's last call; whatever the
            // bridge left of it then goes without a call.
            std::vector<QxISound *> sounds;
            {
                std::lock_guard<std::mutex> hold(m_Lock);
                if (animation->m_bRemoved)
                    return;
                // Swapping empties the instance's list, so a removal during the calls below cannot
                // release these sounds a second time.
                sounds.swap(animation->m_Sounds);
            }
            ReleaseSounds(bridge, sounds);
            // Releasing sounds is a bridge call too and may have removed the instance.
            if (!Alive(animation))
                return;
            bridge->EndAnimation(id, slot);
            std::lock_guard<std::mutex> hold(m_Lock);
            // If EndAnimation already removed the instance, TakeInstance no longer finds it in the
            // table and leaves any newcomer in its slot untouched.
            TakeInstance(animation, sounds);
            return;
        }
    }
}
