// MImageInfo: the image reference a control embeds: an MResource2DInfo and the player made from
// the resource it names once the page's resources are bound. The reference holds one reference
// on its player and releases it when destroyed. Its class record is MResource2DInfo's.
#pragma once

#include "MResource2DInfo.h"

class MIResource;
class MIResources;

class MImageInfo : public MResource2DInfo
{
  public:
    MImageInfo();
    ~MImageInfo() override;

    // A new player into *out (one reference) unless the current one still plays this reference's
    // resource of resources.
    bool Resolve(MIResources *resources, MIPlayer *current, MIPlayer **out);
    bool CreateFromResources(MIResources *resources, MIPlayer **out);
    bool CreateFromResource(MIUnknown *resource, MIPlayer **out);
    void Bind(MIResources *resources);
    // Releases the player; the resource leaves resources when nothing else holds it.
    void Unbind(MIResources *resources);
    void ReplaceResource(MIResource *previous, MIResource *replacement);
    bool UsesResource(MIResource *resource);
    // The range set to the whole animation, the start frame kept when it lies inside.
    void Reset();
    // Class id, name and range; the player is released.
    void Assign(const MResource2DInfo &from);
    // Class id, name and range, and a player of its own for from's resource.
    void Assign(const MImageInfo &from);
    // Borrowed; null while unresolved.
    MIPlayer *GetPlayer() const;

  private:
    void SetPlayer(MIPlayer *player);

    MIPlayer *m_pPlayer;
};
