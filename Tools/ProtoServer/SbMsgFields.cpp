/*
 * Finds messages and their fields by linear scans that return a pointer into the table itself, or
 * null on no match.
 */
#include "SbMsgFields.h"

#include <cstring>

const SB_BODY *SbFindBody(const char *pszName)
{
    unsigned int n = 0;
    const SB_BODY *p = SbGetBodies(&n);
    for (unsigned int i = 0; pszName && i < n; ++i)
        if (std::strcmp(p[i].name, pszName) == 0)
            return &p[i];
    return nullptr;
}

const SB_BODY *SbFindBodyById(uint16_t id)
{
    unsigned int n = 0;
    const SB_BODY *p = SbGetBodies(&n);
    for (unsigned int i = 0; i < n; ++i)
        if (p[i].id == id)
            return &p[i];
    return nullptr;
}

const SB_FIELD *SbFindField(const SB_BODY *pBody, const char *pszName)
{
    // A null body or name ends the loop at once, so an SbFindBody result can be passed on
    // unchecked.
    for (uint32_t i = 0; pBody && pszName && i < pBody->fieldCount; ++i)
        if (std::strcmp(pBody->fields[i].name, pszName) == 0)
            return &pBody->fields[i];
    return nullptr;
}
