#include "RaCUIEventProcess.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCLocaleString.h"
#include "RaGameCalls.h"
#include "RaGameText.h"

#include <vector>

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

void RaCUIEventProcess::HideFrame(const char *className) const
{
    const uint32_t id = m_pFrameRoot ? RaFindUIClassID(className) : 0;
    if (id)
        m_pFrameRoot->HideFrameById(id);
}

void RaCUIEventProcess::ShowFrame(const char *className) const
{
    const uint32_t id = m_pFrameRoot ? RaFindUIClassID(className) : 0;
    if (id)
        m_pFrameRoot->ShowFrameById(id);
}

std::string RaCUIEventProcess::WireName(const char16_t *field, size_t units, int bytes)
{
    if (!field || bytes <= 0)
        return std::string();
    // The field need not end inside itself: a terminated copy is converted.
    std::vector<char16_t> wide(units + 1, u'\0');
    std::char_traits<char16_t>::copy(wide.data(), field, units);
    std::vector<char> narrow(static_cast<size_t>(bytes), '\0');
    WideToMulti(wide.data(), narrow.data(), bytes);
    return std::string(narrow.data());
}

void RaCUIEventProcess::ChatLine(const std::string &line, uint32_t color)
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(line.c_str(), color);
}

void RaCUIEventProcess::ChatNotice(int text, uint32_t color)
{
    ChatLine(GetLocaleStringEx(text, nullptr, 1, 1), color);
}
