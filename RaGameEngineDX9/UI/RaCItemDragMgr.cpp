/*
 * Holds one drag at a time for the windows. SetDragItem is the only place that takes an icon, and
 * ReleaseIcon returns it, either at the next SetDragItem or in the destructor. State, index and
 * pointer position are plain stored values that SetDragItem leaves alone, so passing null drops
 * the item and icon but does not reset them.
 */
#include "RaCItemDragMgr.h"

#include "RaCItemDB.h"
#include "RaGameAPI.h"
#include "RaIIconTextureDB.h"
#include "RaITEMINFO.h"

const KoCRTClass RaCItemDragMgr::rtClass = {"RaCItemDragMgr", 15, static_cast<int32_t>(sizeof(RaCItemDragMgr)),
                                            &QxCObject::rtClass};

RaCItemDragMgr::RaCItemDragMgr()
    : m_pDragItem(nullptr), m_pTexture(nullptr), m_nMouseX(0), m_nMouseY(0), m_nState(IDM_STATE_NONE), m_nIndex(0),
      m_nIconKind(0), m_nIconNumber(0)
{
}

RaCItemDragMgr::~RaCItemDragMgr()
{
    ReleaseIcon();
}

const KoCRTClass *RaCItemDragMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCItemDragMgr::GetClassType()
{
    return CLASS_TYPE;
}

DWORD_PTR RaCItemDragMgr::MessageProc(int, int, int, DWORD_PTR, DWORD_PTR)
{
    return 0;
}

void RaCItemDragMgr::ReleaseIcon()
{
    if (!m_pTexture)
        return;
    // The table lives as long as the 3D library; after shutdown there is nothing to give back.
    if (RaIIconTextureDB *icons = GetIIconTexDB())
        icons->ReleaseIconTexture(m_nIconKind, m_nIconNumber, 0, 0);
    m_pTexture = nullptr;
}

void RaCItemDragMgr::SetDragItem(const RaITEMINFO *item)
{
    // Must run before the kind and number below are overwritten, because the release uses the old
    // pair.
    ReleaseIcon();
    m_pDragItem = item;
    if (!item)
        return;
    int number = item->itemType;
    if (item->itemCate == ITEM_KIND_SKILL)
    {
        const RaSkillParam *param = g_RaCItemDB.FindSkillParam(item->itemType);
        // The record is already set here, so GetDragItem can return a skill while GetTexture
        // returns null.
        if (!param)
            return;
        number = param->nDescID;
    }
    RaIIconTextureDB *icons = GetIIconTexDB();
    if (!icons)
        return;
    m_pTexture = icons->CreateIconTexture(item->itemCate, number, 0, 0);
    // Stored even if no texture came back; ReleaseIcon tests the texture first, so the pair then
    // goes unused.
    m_nIconKind = item->itemCate;
    m_nIconNumber = number;
}

const RaITEMINFO *RaCItemDragMgr::GetDragItem() const
{
    return m_pDragItem;
}

VaCTexture *RaCItemDragMgr::GetTexture() const
{
    return m_pTexture;
}

void RaCItemDragMgr::SetMousePos(int x, int y)
{
    m_nMouseX = x;
    m_nMouseY = y;
}

void RaCItemDragMgr::GetMousePos(int &x, int &y) const
{
    x = m_nMouseX;
    y = m_nMouseY;
}

void RaCItemDragMgr::SetState(IDM_STATE state)
{
    m_nState = state;
}

IDM_STATE RaCItemDragMgr::GetState() const
{
    return m_nState;
}

void RaCItemDragMgr::SetIndex(int index)
{
    m_nIndex = index;
}

int RaCItemDragMgr::GetIndex() const
{
    return m_nIndex;
}
