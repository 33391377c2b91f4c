/*
 * Walks the core's ordered class list, registers the record bound to each name, and ends with the
 * kit's control classes.
 */
#include "RaUIClassRegistry.h"

#include "RaUIClassRecords.h"

#include "MClassRecord.h"
#include "MKitControlClasses.h"

#include <cstring>

namespace
{
MClassRecord *BoundRecord(const char *className)
{
    for (const RaUICLASSBINDING *row = g_RaUIClassBindings; row->szClassName; ++row)
        if (std::strcmp(row->szClassName, className) == 0)
            return row->pRecord;
    return nullptr;
}
} // namespace

void RaRegisterUIClasses()
{
    // The list drives the loop, so the binding rows may stand in any order.
    for (const RaUICLASSRECORD &listed : g_RaUIClassRecords)
        if (MClassRecord *record = BoundRecord(listed.pszClassName))
            MClassRecord::Register(record);
    MRegisterKitControlClasses();
}
