// RaCItemIcons: the icon references an item container holds in the 3D library's icon texture table
// (GetIIconTexDB). Every entry a container adds takes one reference of its (kind, item type) and
// every entry it removes gives one back. Without the table (no 3D library yet) the first call
// says so once in the log and the containers go on without icons. Owned by its container.
#pragma once

#include <cstdint>

class RaCItemIcons
{
  public:
    void Create(int kind, int itemType);
    void Release(int kind, int itemType);

  private:
    bool HaveDB();

    int32_t m_bMissingLogged = 0;
};
