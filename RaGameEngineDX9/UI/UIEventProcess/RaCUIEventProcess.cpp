#include "RaCUIEventProcess.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"

void RaCUIEventProcess::SetGameControl(RaCControl *control)
{
    m_pGameControl = control;
    m_pFrameRoot = control ? control->GetFrameRoot() : nullptr;
}

void RaCUIEventProcess::OnControlFinish()
{
}

RaCControl *RaCUIEventProcess::GetGameControl() const
{
    return m_pGameControl;
}

RaCFrameRoot *RaCUIEventProcess::GetFrameRoot() const
{
    return m_pFrameRoot;
}

RaCFrameCommon *RaCUIEventProcess::FindFrame(const char *className) const
{
    if (!m_pFrameRoot)
        return nullptr;
    const uint32_t id = RaFindUIClassID(className);
    return id ? RaCFrameCommon::AsFrame(m_pFrameRoot->FindFrameById(id)) : nullptr;
}
