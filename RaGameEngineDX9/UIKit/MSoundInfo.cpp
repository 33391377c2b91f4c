/*
 * Ties a saved sound reference to the live sound it names. Bind looks the sound up and keeps a
 * reference in m_pSound; Unbind drops it and may take the resource out of the collection. SetSound
 * does the counting when a sound is shared or dropped.
 */
#include "MSoundInfo.h"

#include "MIWave.h"
#include "MResourceCollection.h"

namespace
{
// A sound is held by the collection, this reference and the temporary reference.
constexpr int32_t GIVE_BACK_COUNT = 2;
} // namespace

MSoundInfo::MSoundInfo() : m_pSound(nullptr)
{
}

MSoundInfo::~MSoundInfo()
{
    SetSound(nullptr);
}

void MSoundInfo::Bind(MIResources *resources)
{
    void *found = nullptr;
    if (!Resolve(resources, &MIID_RESOURCE, &found))
        return;
    auto *resource = static_cast<MIResource *>(found);
    // Reached only after a successful lookup, so a failed one keeps the earlier sound.
    SetSound(nullptr);
    void *sound = nullptr;
    if (resource->QueryInterface(&MIID_WAVE, &sound))
        m_pSound = static_cast<MIWave *>(sound);
    resource->Release();
}

void MSoundInfo::Unbind(MIResources *resources)
{
    if (!m_pSound)
        return;
    // Must come before SetSound(nullptr), as the threshold counts this object's reference.
    MGiveBack(m_pSound, resources, GIVE_BACK_COUNT);
    SetSound(nullptr);
}

void MSoundInfo::ReplaceResource(MIResource *previous, MIResource *replacement)
{
    if (!m_pSound || !MSameResource(m_pSound, previous))
        return;
    SetSound(nullptr);
    void *sound = nullptr;
    if (replacement && replacement->QueryInterface(&MIID_WAVE, &sound))
        m_pSound = static_cast<MIWave *>(sound);
}

bool MSoundInfo::UsesResource(MIResource *resource)
{
    return m_pSound && MSameResource(m_pSound, resource);
}

void MSoundInfo::Assign(const MResourceInfo &from)
{
    if (&from == this)
        return;
    m_nClassID = from.m_nClassID;
    m_Name = from.m_Name;
    // A plain reference has no live sound, so Bind is needed again.
    SetSound(nullptr);
}

void MSoundInfo::Assign(const MSoundInfo &from)
{
    if (&from == this)
        return;
    m_nClassID = from.m_nClassID;
    m_Name = from.m_Name;
    SetSound(from.m_pSound);
}

MIWave *MSoundInfo::GetSound() const
{
    return m_pSound;
}

void MSoundInfo::SetSound(MIWave *sound)
{
    // Adding before releasing keeps the sound alive when the same one is set again.
    if (sound)
        sound->AddRef();
    MIWave *old = m_pSound;
    m_pSound = sound;
    if (old)
        old->Release();
}
