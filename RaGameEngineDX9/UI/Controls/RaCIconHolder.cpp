#include "RaCIconHolder.h"

#include "RaGameAPI.h"

#include "RaIIconTextureDB.h"

#include "MIBase2D.h"

#include "Platform/Base/MMSystem.h"

RaCIconHolder::RaCIconHolder()
    : m_nKind(0), m_nIndex(0), m_nDrawWidth(0), m_nDrawHeight(0), m_nVariant(0), m_bHeld(0), m_bAnimated(0),
      m_dwAnimStart(0), m_nHotKey(-1), m_pIcon(nullptr), m_nCount(1), m_bOverlay(0), m_bGrey(0), m_bKind2Count(0)
{
}

RaCIconHolder::~RaCIconHolder()
{
    ReleaseIconHolder();
}

void RaCIconHolder::FitToOwner()
{
}

void RaCIconHolder::FitTo(MIBase2D *owner)
{
    if (!owner)
        return;
    RECT rect = {};
    owner->GetRect(&rect);
    // Wrapping as the kit's coordinates do: a rectangle from a page may span any 32 bits.
    m_nDrawWidth = static_cast<int32_t>(static_cast<uint32_t>(rect.right) - static_cast<uint32_t>(rect.left));
    m_nDrawHeight = static_cast<int32_t>(static_cast<uint32_t>(rect.bottom) - static_cast<uint32_t>(rect.top));
}

void RaCIconHolder::SetIconHolder(int32_t kind, int32_t index, int32_t variant, int32_t animated,
                                  int32_t kind2CountFlag)
{
    ReleaseIconHolder();
    m_nKind = kind;
    m_nIndex = index;
    m_nVariant = variant;
    m_bAnimated = animated;
    m_bKind2Count = kind2CountFlag;
    RaIIconTextureDB *icons = GetIIconTexDB();
    m_pIcon = icons ? icons->CreateIconTexture(kind, index, variant, 0) : nullptr;
    // Only a reference the table gave is held, so only that one is ever given back.
    m_bHeld = m_pIcon != nullptr;
    if (animated)
        m_dwAnimStart = timeGetTime();
}

void RaCIconHolder::ReleaseIconHolder()
{
    if (m_bHeld)
        if (RaIIconTextureDB *icons = GetIIconTexDB())
            icons->ReleaseIconTexture(m_nKind, m_nIndex, m_nVariant, 0);
    m_bHeld = 0;
    m_bAnimated = 0;
    m_pIcon = nullptr;
}

void RaCIconHolder::UpdateIconHolder(int32_t kind, int32_t index, int64_t amount, int32_t overlayFlag, int32_t greyFlag,
                                     int32_t kind2CountFlag)
{
    // An all-zero update empties the holder, even one that holds kind 0, index 0 (a record of
    // zeros with a count), which would otherwise count as the same icon and keep its reference.
    if (kind == 0 && index == 0 && amount == 0)
    {
        ReleaseIconHolder();
        return;
    }
    const bool same = m_bHeld && kind == m_nKind && index == m_nIndex && m_nVariant == 0 && !m_bAnimated;
    if (!same)
    {
        ReleaseIconHolder();
        SetIconHolder(kind, index, 0, 0, 1);
    }
    m_nCount = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(amount)));
    m_bOverlay = overlayFlag;
    m_bGrey = greyFlag;
    m_bKind2Count = kind2CountFlag;
}

void RaCIconHolder::SetHotKey(int32_t code)
{
    m_nHotKey = code;
}

VaCTexture *RaCIconHolder::GetIconTexture() const
{
    return m_pIcon;
}
