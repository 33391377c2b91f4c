/*
 * Loads a resource file's payload into an object the caller has already made. Load reads through
 * the object interface, attaches the result if services are given and it is a resource, then hands
 * back a new reference if out is given. The kind names come from a fixed table.
 */
#include "MResourceFileKinds.h"

#include "KoLogger3.h"
#include "MIResource.h"
#include "MObject.h"

namespace
{
const char *const s_Kinds[] = {"mres", "m3d"};
} // namespace

int32_t MResourceFileKinds::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MResourceFileKinds::Release()
{
    return MUnknown::Release();
}

bool MResourceFileKinds::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_FILE_KIND_HANDLER)
        return Answer(static_cast<MIFileKindHandler *>(this), out);
    return false;
}

int32_t MResourceFileKinds::GetKindCount()
{
    // Must match the number of entries in s_Kinds, since GetKindName uses it as the bound.
    return 2;
}

const char *MResourceFileKinds::GetKindName(int32_t index)
{
    return index >= 0 && index < GetKindCount() ? s_Kinds[index] : "";
}

void MResourceFileKinds::Reserved5()
{
}

void MResourceFileKinds::Reserved6()
{
}

bool MResourceFileKinds::Load(const char *path, MIUnknown *object, MStream *stream, int32_t size, void **out,
                              MIUnknown *services)
{
    void *found = nullptr;
    if (!object || !stream || !object->QueryInterface(&MIID_OBJECT, &found))
        return false;
    auto *target = static_cast<MIObject *>(found);
    const int32_t read = target->Read(stream, size);
    target->Release();
    // A read of 0 bytes counts as a failure too, so an empty payload is never reported as loaded.
    if (read <= 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Resource file %s could not be read\n", path ? path : "");
        return false;
    }
    void *resource = nullptr;
    if (services && object->QueryInterface(&MIID_RESOURCE, &resource))
    {
        // The attach result is not passed on: the load succeeds once the payload has been read.
        static_cast<MIResource *>(resource)->Attach(services, 0);
        static_cast<MIResource *>(resource)->Release();
    }
    if (out)
    {
        object->AddRef();
        *out = object;
    }
    return true;
}
