/*
 * Joins the registrations to the rows of the class table, by kind, to make the event pools and
 * fill the message mapper. The constructor does this in two passes and then builds the mapper. The
 * table is searched only there, so RaSetEventClasses must run before a registry is made; a later
 * table adds nothing to it.
 */
#include "RaCEventFactoryRegistry.h"

#include "RaEventClasses.h"

#include "CStorageList.h"
#include "KoLogger3.h"

const RaEVENTCLASS *g_pRaEventClasses = nullptr;

void RaSetEventClasses(const RaEVENTCLASS *table)
{
    g_pRaEventClasses = table;
}

namespace
{
const RaEVENTCLASS *FindClass(int kind)
{
    // With no table set the loop ends at once and every kind counts as missing.
    for (const RaEVENTCLASS *row = g_pRaEventClasses; row && row->nKind != -1; ++row)
        if (row->nKind == kind)
            return row;
    return nullptr;
}
} // namespace

RaCEventFactoryRegistry::RaCEventFactoryRegistry()
{
    CreateStorageList();
    // The pools first, in the registrations' order, which is also their order in the pool list.
    for (const RaEVENTREGROW &reg : RA_EVENT_REGISTRATIONS)
    {
        const RaEVENTCLASS *row = FindClass(reg.nKind);
        if (!row)
        {
            // Its family is not in the library: the number makes no event.
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCEventFactoryRegistry: no class %s for message %d\n", RaEventClassName(reg.nKind), reg.nMsg);
            continue;
        }
        if (row->pfnCreatePool)
            row->pfnCreatePool();
    }
    for (const RaEVENTREGROW &reg : RA_EVENT_REGISTRATIONS)
    {
        // The first pass has already logged a kind without a row.
        if (const RaEVENTCLASS *row = FindClass(reg.nKind))
        {
            const int32_t numbers[] = {reg.nMsg, -1};
            m_Mapper.Register(reg.nKind, row->pfnCreate, row->pfnFree, &AcceptAll, numbers);
        }
    }
    m_Mapper.Build();
}

RaCEventFactoryRegistry::~RaCEventFactoryRegistry()
{
    m_Mapper.ClearRegistrations();
}

RaCEvtMsgMapper &RaCEventFactoryRegistry::GetMapper()
{
    return m_Mapper;
}

int RaCEventFactoryRegistry::AcceptAll(const QxMESSAGE * /*msg*/)
{
    return 1;
}
