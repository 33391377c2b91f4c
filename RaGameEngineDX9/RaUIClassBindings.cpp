// The game's UI classes this build has, by the names of the core's class list: each window and
// control class adds its record's row as it comes.
#include "RaUIClassRegistry.h"

// clang-format off
extern const RaUICLASSBINDING g_RaUIClassBindings[] = {
    {nullptr, nullptr},
};
// clang-format on
