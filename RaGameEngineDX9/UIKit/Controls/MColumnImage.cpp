/*
 * Ties a list box column to an icon strip through a player made over all of the strip's frames.
 * Resolving looks up the strip, makes the player and lets the strip go again; detaching offers the
 * strip back to the resources before the player is released.
 */
#include "MColumnImage.h"

#include "MClassRecord.h"
#include "MIPlayer.h"
#include "MIResource2D.h"
#include "MResourceCollection.h"

namespace
{
MObject *CreateColumnImage()
{
    return new MColumnImage;
}

// An icon strip is held by the collection, the player and the caller's temporary reference.
constexpr int32_t GIVE_BACK_COUNT = 3;
} // namespace

MClassRecord MColumnImage::s_Class("MColumnImage", &MColumnInfo::s_Class, CreateColumnImage, 0x02070010,
                                   MClassRecord::REGISTER_LATER);

MColumnImage::MColumnImage() : m_pPlayer(nullptr)
{
}

MColumnImage::~MColumnImage()
{
    if (m_pPlayer)
        m_pPlayer->Release();
}

const MClassRecord *MColumnImage::GetRuntimeClass() const
{
    return &s_Class;
}

void MColumnImage::DetachColumn(MIResources *resources)
{
    if (!m_pPlayer)
        return;
    if (MIResource2D *strip = m_pPlayer->GetResource())
    {
        // Called while the player and the reference from GetResource are both still held, which is
        // what GIVE_BACK_COUNT counts on.
        MGiveBack(strip, resources, GIVE_BACK_COUNT);
        strip->Release();
    }
    MIPlayer *player = m_pPlayer;
    // Cleared before the release, so the column no longer points at a player that may be gone.
    m_pPlayer = nullptr;
    player->Release();
}

void MColumnImage::ResolveColumn(MIResources *resources)
{
    void *found = nullptr;
    if (!Resolve(resources, &MIID_RESOURCE2D, &found))
        return;
    auto *strip = static_cast<MIResource2D *>(found);
    // Every frame of the strip: the cell picks one.
    const MPlayRange range = {0, strip->GetFrameCount(), 0, 0};
    void *made = nullptr;
    // The old player is replaced only once a new one exists, so a failed attempt leaves the column
    // drawing as before.
    if (strip->CreatePlayer(&range, &made) && made)
    {
        if (m_pPlayer)
            m_pPlayer->Release();
        m_pPlayer = static_cast<MIPlayer *>(made);
    }
    // Only the lookup's reference ends here.
    strip->Release();
}

bool MColumnImage::ColumnUses(MIResource *resource)
{
    if (!resource)
        return false;
    MString name;
    resource->GetName(&name);
    return name.Compare(m_Name) == 0;
}

MIPlayer *MColumnImage::GetPlayer() const
{
    return m_pPlayer;
}
