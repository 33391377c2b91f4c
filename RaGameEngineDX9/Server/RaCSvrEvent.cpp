#include "RaCSvrEvent.h"

#include "CStorageList.h"
#include "KoLogger3.h"
#include "Platform/Base/WinBase.h"

#include <cstdlib>

namespace
{
// The log keeps Korean texts in the system code page (CP949), as the rest of the game does:
// "[RaCSvrEvent::Allocate 실패] EvtID : %d\n" and "[RaCSvrEvent::Free 실패] EvtID : %d\n".
const char ALLOCATE_FAILED[] = "[RaCSvrEvent::Allocate \xBD\xC7\xC6\xD0] EvtID : %d\n";
const char FREE_FAILED[] = "[RaCSvrEvent::Free \xBD\xC7\xC6\xD0] EvtID : %d\n";
} // namespace

int RaCSvrEventFreed::Write(IWQStream *) const
{
    return 0;
}

int RaCSvrEventFreed::Read(IWQStream *)
{
    return 0;
}

unsigned short RaCSvrEventFreed::GetID() const
{
    return 0;
}

const char *RaCSvrEventFreed::GetName() const
{
    return "";
}

void RaCSvrEventFreed::Free()
{
}

void RaSvrEventLogAllocateFailed(int id)
{
    g_Log.Print(ALLOCATE_FAILED, id);
}

void RaSvrEventLogFreeFailed(int id)
{
    g_Log.Print(FREE_FAILED, id);
}

void RaSvrEventRegisterStorage(CStorageBase *pStorage)
{
    RegisterStorage(pStorage);
}

void RaSvrEventDebugBreak()
{
    DebugBreak();
    // Without a debugger the trap ends the process; a debugger that resumes lands here.
    std::abort();
}
