#include "RaCControl.h"

#include "RaCUIMgr.h"

#include "MInterfaceID.h"
#include "MObject.h"
#include "MRenderer.h"

const KoCRTClass RaCControl::rtClass = {"RaCControl", CLASS_TYPE, static_cast<int32_t>(sizeof(RaCControl)),
                                        &RaCObject::rtClass};

RaCControl::RaCControl()
    : m_nCMSState(0), m_nClubState(0), m_pPage(nullptr), m_pFrameRoot(nullptr), m_nPageIndex(-1), m_pFontList(nullptr),
      m_pVane3D3(nullptr), m_bHotkey(0)
{
}

RaCControl::~RaCControl()
{
    m_ResizeFrames.clear();
}

const KoCRTClass *RaCControl::GetRTClass() const
{
    return &rtClass;
}

int RaCControl::GetClassType()
{
    return CLASS_TYPE;
}

DWORD_PTR RaCControl::MessageProc(int, int, int, DWORD_PTR, DWORD_PTR)
{
    return 0;
}

namespace
{
MRenderer *UIRenderer()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetRenderer() : nullptr;
}
} // namespace

void RaCControl::Restore()
{
    if (MRenderer *renderer = UIRenderer())
        renderer->OnResetDevice();
}

void RaCControl::Invalidate()
{
    if (MRenderer *renderer = UIRenderer())
        renderer->OnLostDevice();
}

void RaCControl::ClearMouseButtonState()
{
}

void RaCControl::EnterDialogMode(RaCFrameCommon *, int)
{
}

void RaCControl::ExitDialogMode(RaCFrameCommon *)
{
}

void RaCControl::OnDestroyFrame(RaCFrameCommon *)
{
}

RaCFrameCommon *RaCControl::GetFrameInPt(const POINT &)
{
    return nullptr;
}

int RaCControl::PickUp(const POINT &)
{
    return 0;
}

void RaCControl::ConsumeMouseEvent()
{
}

MIObject *RaCControl::MDynamicCast(MIUnknown *object, const MClassRecord *record)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(&MIID_OBJECT, &found) || !found)
        return nullptr;
    auto *kitObject = static_cast<MIObject *>(found);
    kitObject->Release();
    return kitObject->IsKindOf(record) ? kitObject : nullptr;
}

MPage *RaCControl::GetMPage() const
{
    return m_pPage;
}

RaCFrameRoot *RaCControl::GetFrameRoot() const
{
    return m_pFrameRoot;
}

void RaCControl::SetVane3D3(VaIVane3D3 *vane3D3)
{
    m_pVane3D3 = vane3D3;
}

RaCResizeFrame *RaCControl::FindResizeFrame(int32_t id) const
{
    const auto found = m_ResizeFrames.find(id);
    return found == m_ResizeFrames.end() ? nullptr : found->second;
}

VaIVane3D3 *RaCControl::GetVane3D3() const
{
    return m_pVane3D3;
}

void RaCControl::SetFontList(void *fontList)
{
    m_pFontList = fontList;
}

void RaCControl::SetHotkey(int hotkey)
{
    m_bHotkey = hotkey;
}

int RaCControl::IsHotkey() const
{
    return m_bHotkey;
}

void RaCControl::SetCMSState(int state)
{
    m_nCMSState = state;
}

int RaCControl::GetCMSState() const
{
    return m_nCMSState;
}

void RaCControl::SetClubState(int state)
{
    m_nClubState = state;
}

int RaCControl::GetClubState() const
{
    return m_nClubState;
}
