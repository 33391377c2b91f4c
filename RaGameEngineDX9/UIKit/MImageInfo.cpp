/*
 * Turns a stored image reference (class id, name and frame range) into a player and keeps the two
 * in step. Bind asks Resolve whether a new player is needed, and Resolve has CreateFromResources
 * find the resource and make it. The shared state is m_pPlayer, which owns one reference: a newly
 * made player is stored with the reference it came with, while SetPlayer adds its own. Unbind,
 * ReplaceResource, UsesResource and Reset do nothing useful until a player exists.
 */
#include "MImageInfo.h"

#include "MIResource2D.h"
#include "MResourceCollection.h"
#include "Platform/Base/MbString.h"

namespace
{
// An image player's resource is held by the collection, the player and the caller's temporary
// reference; more than that means another reference still uses it.
constexpr int32_t GIVE_BACK_COUNT = 3;
} // namespace

MImageInfo::MImageInfo() : m_pPlayer(nullptr)
{
}

MImageInfo::~MImageInfo()
{
    SetPlayer(nullptr);
}

bool MImageInfo::Resolve(MIResources *resources, MIPlayer *current, MIPlayer **out)
{
    if (!current)
        return m_Name.GetLength() > 0 && CreateFromResources(resources, out);
    // The current player stays only if its resource is in this collection and has the same class
    // id and name, ignoring case. False from Resolve thus means either "still right" or "none
    // could be made", and Bind leaves the player alone in both cases.
    bool same = false;
    if (MIResource2D *resource = current->GetResource())
    {
        MString name;
        resource->GetName(&name);
        same = resources && resources->Find(resource) && MGetClassID(resource) == m_nClassID &&
               _mbsicmp(reinterpret_cast<const unsigned char *>(static_cast<const char *>(name)),
                        reinterpret_cast<const unsigned char *>(static_cast<const char *>(m_Name))) == 0;
        resource->Release();
    }
    return !same && CreateFromResources(resources, out);
}

bool MImageInfo::CreateFromResources(MIResources *resources, MIPlayer **out)
{
    void *found = nullptr;
    if (!resources || !resources->FindByClassAndName(m_Name, m_nClassID, &MIID_RESOURCE2D, &found))
        return false;
    auto *resource = static_cast<MIResource2D *>(found);
    void *made = nullptr;
    bool result = resource->CreatePlayer(&m_Range, &made);
    resource->Release();
    // A caller may pass a null out just to learn whether a player can be made; the player is then
    // released at once so that it does not leak.
    if (result && out)
        *out = static_cast<MIPlayer *>(made);
    else if (result && made)
        static_cast<MIPlayer *>(made)->Release();
    return result && made;
}

bool MImageInfo::CreateFromResource(MIUnknown *resource, MIPlayer **out)
{
    void *found = nullptr;
    if (!resource || !resource->QueryInterface(&MIID_RESOURCE2D, &found))
        return false;
    auto *resource2D = static_cast<MIResource2D *>(found);
    void *made = nullptr;
    bool result = resource2D->CreatePlayer(&m_Range, &made);
    resource2D->Release();
    if (result && out)
        *out = static_cast<MIPlayer *>(made);
    else if (result && made)
        static_cast<MIPlayer *>(made)->Release();
    return result && made;
}

void MImageInfo::Bind(MIResources *resources)
{
    MIPlayer *player = nullptr;
    if (!Resolve(resources, m_pPlayer, &player))
        return;
    MIPlayer *old = m_pPlayer;
    m_pPlayer = player; // the new player's one reference
    if (old)
        old->Release();
}

void MImageInfo::Unbind(MIResources *resources)
{
    if (!m_pPlayer)
        return;
    // This must run before SetPlayer(nullptr): GIVE_BACK_COUNT includes the player's reference and
    // the temporary one taken here.
    if (MIResource2D *resource = m_pPlayer->GetResource())
    {
        MGiveBack(resource, resources, GIVE_BACK_COUNT);
        resource->Release();
    }
    SetPlayer(nullptr);
}

void MImageInfo::ReplaceResource(MIResource *previous, MIResource *replacement)
{
    if (!m_pPlayer || !previous)
        return;
    MIResource2D *resource = m_pPlayer->GetResource();
    void *found = nullptr;
    bool match = false;
    // Both sides are compared as the same interface, since pointers to different interfaces of one
    // object may differ.
    if (previous->QueryInterface(&MIID_RESOURCE2D, &found))
    {
        match = resource && static_cast<MIResource2D *>(found) == resource;
        static_cast<MIResource2D *>(found)->Release();
    }
    if (resource)
        resource->Release();
    if (!match)
        return;
    m_nClassID = MGetClassID(replacement);
    if (replacement)
        replacement->GetName(&m_Name);
    // The old player goes first, so if none can be made from the replacement, or it is null, the
    // reference ends up without a player instead of still playing the previous resource.
    SetPlayer(nullptr);
    MIPlayer *player = nullptr;
    if (CreateFromResource(replacement, &player))
        m_pPlayer = player;
}

bool MImageInfo::UsesResource(MIResource *resource)
{
    if (!m_pPlayer || !resource)
        return false;
    MIResource2D *played = m_pPlayer->GetResource();
    if (!played)
        return false;
    // Any interface of the played resource's object counts.
    const bool uses = MSameResource(played, resource);
    played->Release();
    return uses;
}

void MImageInfo::Reset()
{
    if (!m_pPlayer)
        return;
    MIResource2D *resource = m_pPlayer->GetResource();
    if (!resource)
        return;
    // The end is set first because the start is checked against it: with 10 frames a start of 4
    // stays and a start of 12 becomes 0.
    m_Range.end = resource->GetFrameCount();
    m_Range.first = 0;
    if (m_Range.start < 0 || m_Range.start >= m_Range.end)
        m_Range.start = 0;
    resource->Release();
}

void MImageInfo::Assign(const MResource2DInfo &from)
{
    if (&from == this)
        return;
    // The player belongs to the old name, so it is dropped; a later Bind makes one for the new
    // name.
    SetPlayer(nullptr);
    m_nClassID = from.m_nClassID;
    m_Name = from.m_Name;
    m_Range = from.m_Range;
}

void MImageInfo::Assign(const MImageInfo &from)
{
    if (&from == this)
        return;
    m_nClassID = from.m_nClassID;
    m_Name = from.m_Name;
    m_Range = from.m_Range;
    if (!from.m_pPlayer)
        return;
    MIResource2D *resource = from.m_pPlayer->GetResource();
    if (!resource)
        return;
    SetPlayer(nullptr);
    void *made = nullptr;
    // The player is made with the range copied above and is not shared with from, so each
    // reference owns its own.
    if (resource->CreatePlayer(&m_Range, &made) && made)
        m_pPlayer = static_cast<MIPlayer *>(made);
    resource->Release();
}

MIPlayer *MImageInfo::GetPlayer() const
{
    return m_pPlayer;
}

void MImageInfo::SetPlayer(MIPlayer *player)
{
    // Adding before releasing keeps the player alive when the same one is set again.
    if (player)
        player->AddRef();
    MIPlayer *old = m_pPlayer;
    m_pPlayer = player;
    if (old)
        old->Release();
}
