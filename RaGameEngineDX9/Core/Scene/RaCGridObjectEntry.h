// RaCGridObjectEntry: the primary grid entry that a game object embeds. It names the owner, its
// object kind and team marker, and remembers the state the owner was last told; for an object N
// cells wide it points at the owner's array of N x N - 1 proxy entries, which the owner keeps.
#pragma once

#include "RaCGridEntry.h"

class RaCGridProxyEntry;

class RaCGridObjectEntry : public RaCGridEntry
{
  public:
    explicit RaCGridObjectEntry(int ownerID = -1);
    ~RaCGridObjectEntry() override;

    int GetCellCount() override;
    void GetCell(int &x, int &y) override;
    int GetOwnerID() override;
    int GetKind() override;
    int GetMarker() override;
    // 1 when the object covers one cell or every extra entry has this entry's state.
    int IsStateUniform() override;
    int IsDropped() override;
    // 1 when the state differs from the one last told and all the object's entries agree on it.
    int NeedsNotify() override;
    void SetNotified(int state) override;
    int GetLowestState();
    // A further entry's state changed from before to after; the counts follow it.
    void OnExtraState(const RaCGridProxyEntry *extra, int before, int after);
    // The further entries changed hands: count their states again when next asked.
    void ForgetExtraStates();

    void ConstructGridEntry(int ownerID);
    void SetGridEntry(int ownerID, int kind, int cellCount, int marker, RaCGridProxyEntry *extra);
    void DestroyGridEntry();
    RaCGridProxyEntry *GetExtraEntries() const;
    int GetNotified() const;

  private:
    int32_t m_nKind; // 30 my avatar, 31 other avatar, 33 monster, 47 logical map object
    int32_t m_nOwnerID;
    int32_t m_nCellCount;
    int32_t m_nMarker; // 1 for an avatar of the other team
    int32_t m_nNotified;
    RaCGridProxyEntry *m_pExtra; // cell count - 1 entries, or null; the owner's
    // How many further entries are in each view state (others: any other value), counted once and
    // then kept as they change, so that filing an object of N cells costs N steps, not N x N.
    int32_t m_nExtraStates[4] = {};
    int32_t m_nExtraOther = 0;
    bool m_bExtraCounted = false;

    bool HasExtra() const;
    void CountExtraStates();
    int32_t ExtraIn(int state);
};
