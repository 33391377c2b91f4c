// The plug-in's exports, as the kit's module manager finds them by name: the renderer object by
// interface id, and the chain of the library's creatable class records.
#include "MRendererD3D.h"

#include "MClassRecord.h"
#include "MData.h"
#include "MDib.h"
#include "MDibList.h"
#include "MFont.h"
#include "MFontDx.h"
#include "MNodeCollection.h"
#include "MObject.h"
#include "MResource.h"
#include "MResourceCollection.h"
#include "MImage.h"
#include "MResource2D.h"
#include "MResource2DList.h"
#include "MResourceInfo.h"
#include "MToonTextureDx.h"

#include <new>

#define PANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
// Registers the library's records in its own list, once, in the library's order; the creatable
// ones (with a create operation and an id) form the chain that GetFirst heads. The module manager
// asks for the chain right after loading, after every static record of the library is made.
void RegisterLibraryClasses()
{
    static const bool registered = [] {
        MClassRecord *const records[] = {
            &MFontDx::s_Class,
            &MFont::s_Class,
            &MToonTextureDx::s_Class,
            &MObject::s_Class,
            &MResource2D::s_Class,
            &MResource2DList::s_Class,
            &MImage::s_Class,
            &MResource::s_Class,
            &MResourceInfo::s_Class,
            &MResourceCollection::s_Class,
            &MNodeCollection::s_Class,
            &MData::s_Class,
            &MDib::s_Class,
            &MDibList::s_Class,
        };
        for (MClassRecord *record : records)
            MClassRecord::Register(record);
        return true;
    }();
    (void)registered;
}
} // namespace

// The renderer for MIID_RENDERER, MIID_RENDERER_2D and MIID_RENDERER_3D, as its MRenderer with
// one reference; any other id is refused and *out left alone.
PANE_EXPORT bool MCreateObject(const MInterfaceID *id, void **out)
{
    RegisterLibraryClasses();
    if (!id || !out || !(*id == MIID_RENDERER || *id == MIID_RENDERER_2D || *id == MIID_RENDERER_3D))
        return false;
    MRendererD3D *renderer = new (std::nothrow) MRendererD3D;
    *out = renderer ? static_cast<MRenderer *>(renderer) : nullptr;
    return true;
}

PANE_EXPORT int32_t MGetClassFactoryCount()
{
    RegisterLibraryClasses();
    return 1;
}

// 0: the first record the library registered, heading its creatable chain; 1: the toon texture's.
PANE_EXPORT MClassRecord *MGetClassFactory(int32_t index)
{
    RegisterLibraryClasses();
    if (index == 0)
        return MClassRecord::GetFirst();
    return index == 1 ? &MToonTextureDx::s_Class : nullptr;
}
