// The game's classes in the UI kit's class registry, as data: for each, its name, its base class's
// name and its 32-bit class id (0 for the four records that are only bases for kind tests). The UI
// kit registers them in this order, ahead of its own records, once the classes exist; the kit finds
// a class as the first match in that order.
#pragma once

#include <cstdint>

struct RaUICLASSRECORD
{
    const char *pszClassName;
    const char *pszBaseName;
    uint32_t dwClassID; // 0x02 in the top byte (a control); 0 for none
};

inline constexpr int RA_UI_CLASS_RECORD_COUNT = 226;

extern const RaUICLASSRECORD g_RaUIClassRecords[RA_UI_CLASS_RECORD_COUNT];
