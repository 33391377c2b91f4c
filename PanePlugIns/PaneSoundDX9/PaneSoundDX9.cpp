// The plug-in's one export, as the kit's module manager finds it by name: the sound device by
// interface id. The library has no creatable kit classes of its own.
#include "MAudioDevice.h"

#include <new>

#define PANE_EXPORT extern "C" __attribute__((visibility("default")))

// A new device for either id of MIID_SOUND_DEVICE, with one reference (null when memory runs
// out, still true); any other id is refused and *out left alone.
PANE_EXPORT bool MCreateObject(const MInterfaceID *id, void **out)
{
    if (!id || !out || !(*id == MIID_SOUND_DEVICE || *id == MIID_SOUND_DEVICE_ALT))
        return false;
    MAudioDevice *device = new (std::nothrow) MAudioDevice;
    *out = device ? static_cast<MISoundDevice *>(device) : nullptr;
    return true;
}
