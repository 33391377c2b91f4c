// RaCGameAvatarMakeSelectWorldFrame and its list RaCGameAvatarMakeSelectWorldList: the first screen
// of character creation, where the player picks the world (server group) the character will live
// on. The login event process hands the frame the worlds of the world list answer; OK tells the
// server the chosen world, keeps it in the creation record and gives the own avatar its name;
// cancel goes back to the character menu.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"
#include "RaCLoginEventProcess.h"

#include "MListBox.h"

#include <cstdint>
#include <vector>

// The worlds by row: every column of a world's row shows its name.
class RaCGameAvatarMakeSelectWorldList : public MListBox
{
  public:
    static MClassRecord s_Class; // "RaCGameAvatarMakeSelectWorldList", class id 0x2073054

    const MClassRecord *GetRuntimeClass() const override;
    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    int32_t SetCurSel(int32_t row) override;

    void SetWorlds(const std::vector<RaLOGINWORLDENTRY> &worlds);
    // The selected row's world id, 0 when the row is none of the worlds.
    int32_t GetSelectedWorldId();
    // The selected row's world name, null when the row is none of the worlds (borrowed).
    const char *GetSelectedWorldName();

  private:
    const RaLOGINWORLDENTRY *SelectedWorld();

    std::vector<RaLOGINWORLDENTRY> m_Worlds;
};

class RaCGameAvatarMakeSelectWorldFrame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_OK = 34561,
        ID_CANCEL = 34562,
        GROUP = 2,
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakeSelectWorldFrame", class id 0x2088700, made from page data

    RaCGameAvatarMakeSelectWorldFrame();
    ~RaCGameAvatarMakeSelectWorldFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Centred on the screen, the edit boxes emptied, the list found, the 3D display's background
    // made black.
    void InitFrame() override;
    void BringToFront() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The list shows the count worlds with the first row selected; nothing without the list.
    void SetWorldList(const RaLOGINWORLDENTRY *worlds, int count);
    RaCGameAvatarMakeSelectWorldList *GetWorldList() const;

  private:
    void ConfirmWorld();

    RaCGameAvatarMakeSelectWorldList *m_WorldList; // a child, borrowed; null until the set-up finds it
};
