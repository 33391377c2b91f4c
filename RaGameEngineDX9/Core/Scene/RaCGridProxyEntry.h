// RaCGridProxyEntry: the grid entry of one further cell of an object wider than a cell. It keeps
// its own cell and state and answers everything else through the object's primary entry, which
// the owner sets with SetGridEntryCallback. The owner creates and frees these in arrays.
#pragma once

#include "RaCGridEntry.h"

class RaCGridObjectEntry;

class RaCGridProxyEntry : public RaCGridEntry
{
  public:
    RaCGridProxyEntry();
    ~RaCGridProxyEntry() override;

    void SetGridEntryCallback(RaCGridObjectEntry *primary);
    RaCGridObjectEntry *GetPrimary() const;

    int GetCellCount() override;
    void GetCell(int &x, int &y) override;
    int GetOwnerID() override;
    int GetKind() override;
    int IsStateUniform() override;
    int IsDropped() override;
    int NeedsNotify() override;
    void SetNotified(int state) override;
    void SetState(int state) override;

  private:
    RaCGridObjectEntry *m_pPrimary; // not owned; null until set
};
