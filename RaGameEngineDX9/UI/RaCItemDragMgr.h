// RaCItemDragMgr: what the player drags with the mouse between windows (an item or a skill), the
// icon drawn under the pointer, the pointer position, the drag state and the slot the dragging
// window keeps. A manager engine object of factory kind 15, made at start-up and living to
// shutdown; windows set and read it, the in-game screen feeds the position, and the 3D library's
// twin of it (type 40) draws the icon at the pointer. The dragged record stays the caller's (the
// window that started the drag keeps it alive until the drag ends); the icon texture is the icon
// table's, of which the manager holds one reference.
#pragma once

#include "RaCBaseMgr.h"

#include <cstdint>

struct RaITEMINFO;
class VaCTexture;

// The drag state, set by the window that starts or ends a drag; the manager only stores it.
enum IDM_STATE
{
    IDM_STATE_NONE = 0,
    IDM_STATE_INVENTORY = 1,
    IDM_STATE_INVENTORY2 = 2,
    IDM_STATE_NPC_BUY = 5,
    IDM_STATE_TRADE_CART = 6,
    IDM_STATE_WEAPON = 7,
    IDM_STATE_QUICK_SLOT = 10,
    IDM_STATE_LOCKER = 11,
    IDM_STATE_SKILL_LIST = 12
};

class RaCItemDragMgr : public RaCBaseMgr<RaCItemDragMgr>
{
  public:
    enum
    {
        CLASS_TYPE = 15,
        ITEM_KIND_SKILL = 7
    };

    static const KoCRTClass rtClass;

    RaCItemDragMgr();
    // Gives the icon back.
    ~RaCItemDragMgr() override;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Always 0.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;

    // Gives the previous icon back, keeps the pointer and, for a record, takes its icon: a skill's
    // (kind 7) by its parameter record's icon number (none without a record), any other kind's by
    // its table id.
    void SetDragItem(const RaITEMINFO *item);
    const RaITEMINFO *GetDragItem() const;
    VaCTexture *GetTexture() const;
    void SetMousePos(int x, int y);
    void GetMousePos(int &x, int &y) const;
    void SetState(IDM_STATE state);
    IDM_STATE GetState() const;
    void SetIndex(int index);
    int GetIndex() const;

  private:
    void ReleaseIcon();

    const RaITEMINFO *m_pDragItem; // the caller's
    VaCTexture *m_pTexture;        // one reference of the icon table's entry
    int32_t m_nMouseX;
    int32_t m_nMouseY;
    IDM_STATE m_nState;
    int32_t m_nIndex;
    // The key the icon was taken with, to give it back with the same values.
    int32_t m_nIconKind;
    int32_t m_nIconNumber;
};
