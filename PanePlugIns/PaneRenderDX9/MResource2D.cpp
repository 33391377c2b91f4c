/*
 * Adds the 2D resource interface to what a kit resource already answers. MResource is asked first
 * and keeps its own ids; reference counting and naming go to it too, so both bases share one count
 * and one name.
 */
#include "MResource2D.h"

#include "MClassRecord.h"

MClassRecord MResource2D::s_Class("MResource2D", &MResource::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);

int32_t MResource2D::AddRef()
{
    return MResource::AddRef();
}

int32_t MResource2D::Release()
{
    return MResource::Release();
}

bool MResource2D::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MResource::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_RESOURCE2D)
        return Answer(static_cast<MIResource2D *>(this), out);
    return false;
}

const MClassRecord *MResource2D::GetRuntimeClass() const
{
    return &s_Class;
}

void MResource2D::GetName(MString *out)
{
    MResource::GetName(out);
}

void MResource2D::SetName(const char *name)
{
    MResource::SetName(name);
}
