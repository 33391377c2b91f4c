// RaCPickingMgr: finds what lies under the mouse. Every pickable of the game (the UI manager, print
// messages, monsters, NPCs, avatars, map objects, the terrain and the map) registers here under its
// category while it lives; the lists never own them. On each mouse message, and again at intervals
// while the mouse rests, the manager casts the ray from the eye through the mouse point, asks the
// pickables category by category, keeps the nearest hit and hands the record, with the mouse action
// and the modifier keys, to the event manager as message 75 (a new parameter node that the engine
// frees after delivery). While the left button holds the avatar walking toward the ground, the
// repeated pick sends that walk again as the mouse moves over the ground. A manager engine object
// of factory kind 10 reached at receiver -6; the engine owns it.
#pragma once

#include "RaCBaseMgr.h"
#include "RaIPick.h"

#include "VaVector3.h"

#include <cstdint>
#include <vector>

class RaCPickingMgr : public RaCBaseMgr<RaCPickingMgr>
{
  public:
    enum
    {
        CATEGORY_COUNT = 7,
        PICK_MODE_NORMAL = 0,
        PICK_MODE_GROUND = 1, // ground aiming: only UI windows and the map
        MSG_PICKING = 75
    };

    static const KoCRTClass rtClass;

    RaCPickingMgr();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Mouse messages 2 and 4 to 12 pick and send the record; always 0.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // The repeated pick.
    void Action(float elapsedSeconds) override;

    // Appended to the list of its category (0 to 6; another category is logged and not kept).
    void RegisterPickObject(RaIPick *pick);
    // An object that is not listed is logged and nothing changes.
    void UnregisterPickObject(RaIPick *pick);
    // 0 normal, 1 ground aiming; any other mode picks nothing.
    void SetPickMode(int mode);
    // The search with the stored ray and mouse point; result comes cleared from the caller.
    void Pick(PICKING_INFO &result);

  private:
    void CalcPickingRay();
    // Casts the ray through the stored mouse point and picks.
    PICKING_INFO PickUnderMouse();
    void SendPickingInfo(const PICKING_INFO &info);

    std::vector<RaIPick *> m_PickLists[CATEGORY_COUNT]; // by category, in registration order
    int32_t m_nMouseX;
    int32_t m_nMouseY;
    VaVector3 m_vRayOrigin;
    VaVector3 m_vRayDirection; // unit length once a ray was cast
    int32_t m_nPickMode;
    std::vector<uint8_t> m_CategoryOrder; // the categories searched, in turn
    int32_t m_bRepeat;                    // the left button holds the avatar walking to the ground
    float m_fRepeatTimer;                 // seconds since the last pick
    float m_fRepeatInterval;              // seconds between repeated picks
};
