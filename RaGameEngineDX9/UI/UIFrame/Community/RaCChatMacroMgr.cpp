#include "RaCChatMacroMgr.h"

#include "RaCChatMacroFrame.h"
#include "RaCSvrRequestSender.h"

#include "KoLogger3.h"
#include "KoStr.h"

#include "Platform/Files/FilePath.h"

#include <cstring>

RaCChatMacroMgr *RaCChatMacroMgr::ms_pInstance = nullptr;

RaCChatMacroMgr::RaCChatMacroMgr(RaCChatMacroFrame *frame) : m_pFrame(frame)
{
    ms_pInstance = this;
}

RaCChatMacroMgr::~RaCChatMacroMgr()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

RaCChatMacroMgr *RaCChatMacroMgr::GetSingletonPtr()
{
    return ms_pInstance;
}

std::string RaCChatMacroMgr::GetMacroText(int index) const
{
    return m_pFrame ? m_pFrame->GetMacro(index) : std::string();
}

void RaCChatMacroMgr::LoadChatMacros()
{
    if (!m_pFrame)
        return;
    m_pFrame->LoadMacros(GetMacroFileName().c_str());
}

void RaCChatMacroMgr::SaveChatMacros()
{
    if (!m_pFrame)
        return;
    const std::string name = GetMacroFileName();
    if (!name.empty())
        m_pFrame->SaveMacros(name.c_str());
}

std::string RaCChatMacroMgr::GetMacroFileName()
{
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    const char *account = sender ? sender->GetLoginAccountId() : nullptr;
    if (!account || !*account)
        return std::string();
    // The id comes from the player or the launcher: one that climbs out of the data folder or
    // names a folder would read and write another file.
    if (std::strchr(account, '/') || std::strchr(account, '\\') || std::strstr(account, ".."))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCChatMacroMgr: the account id cannot name a macro file; the macros are neither read nor kept\n");
        return std::string();
    }
    return PlatformUserDataDir() + "/" + account + ".qdm";
}
