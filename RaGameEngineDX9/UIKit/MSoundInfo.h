// MSoundInfo: the sound reference a control embeds: an MResourceInfo and, once bound to the
// page's resources, the sound it names (MIID_WAVE) with one reference, released when the
// reference is destroyed. Written and read as a plain MResourceInfo.
#pragma once

#include "MResourceInfo.h"

class MIWave;

class MSoundInfo : public MResourceInfo
{
  public:
    MSoundInfo();
    ~MSoundInfo() override;

    void Bind(MIResources *resources);
    // Releases the sound; it leaves resources when nothing else holds it.
    void Unbind(MIResources *resources);
    void ReplaceResource(MIResource *previous, MIResource *replacement);
    bool UsesResource(MIResource *resource);
    // Class id and name; the sound is released.
    void Assign(const MResourceInfo &from);
    // Class id, name and from's sound.
    void Assign(const MSoundInfo &from);
    // Borrowed; null while unresolved.
    MIWave *GetSound() const;

  private:
    void SetSound(MIWave *sound);

    MIWave *m_pSound;
};
