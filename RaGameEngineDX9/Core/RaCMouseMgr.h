// RaCMouseMgr: passes the cursor the game wants to the render-side twin, which owns the cursor
// images, and keeps which character is selected by a click and which one the mouse hovers over,
// telling each character when it gains or loses its highlight (message 269). A manager engine
// object of factory kind 13 reached at receiver -9; the engine owns it.
#pragma once

#include "RaCBaseMgr.h"

#include <cstdint>

class RaCMouseMgr : public RaCBaseMgr<RaCMouseMgr>
{
  public:
    static const KoCRTClass rtClass;

    RaCMouseMgr();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Always 0; messages not listed are ignored.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;

    // A click on the character (0: none): the previous selection loses its highlight.
    void ChangeSelectMon(int id);
    // The character under the mouse (0: none); the selected one is never hovered.
    void ChangeMouseOverMon(int id);
    int GetForwardTarget() const;
    int GetSelectID() const;
    int GetMouseOverID() const;

  protected:
    // Message 269 to a character, sent as -9, the manager's receiver id, whatever its object id.
    void SendHighlight(int receiver, int highlighted, int selected);

    int32_t m_nForwardTarget; // the move arrow that message 98 is passed on to; 0 none
    int32_t m_nSelectID;      // 0 none
    int32_t m_nMouseOverID;   // 0 none
};
