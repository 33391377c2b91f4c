/*
 * Scans g_RaObjectKinds up to the -1 row and calls the first matching creator; a kind without a
 * row is logged and gives null.
 */
#include "RaCObjectFactory.h"

#include "KoLogger3.h"

RaCObjectFactory::~RaCObjectFactory() = default;

QxIObject *RaCObjectFactory::NewObject(int kind)
{
    for (const RaOBJECTKIND *row = g_RaObjectKinds; row->nKind != -1; ++row)
    {
        if (row->nKind == kind)
            return row->pfnNewObject ? row->pfnNewObject() : nullptr;
    }
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("RaCStgGame::CreateObject Failed!\n");
    return nullptr;
}
