#include "MObject.h"

#include "MClassRecord.h"

MClassRecord MObject::s_Class("MObject", nullptr, nullptr, 0, MClassRecord::REGISTER_LATER);

MObject::MObject() = default;

MObject::~MObject() = default;

int32_t MObject::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MObject::Release()
{
    return MUnknown::Release();
}

bool MObject::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_OBJECT)
        return Answer(static_cast<MIObject *>(this), out);
    return false;
}

const MClassRecord *MObject::GetRuntimeClass() const
{
    return &s_Class;
}

bool MObject::CreateInstance(const MClassRecord *record, MIObject **out)
{
    void *created = nullptr;
    if (!record || !out || !record->CreateInstance(&MIID_OBJECT, &created))
        return false;
    *out = static_cast<MIObject *>(created);
    return true;
}

uint32_t MObject::GetClassID()
{
    return GetRuntimeClass()->classId;
}

bool MObject::IsKindOf(const MClassRecord *record)
{
    return GetRuntimeClass()->IsKindOf(record);
}

MIObject *MDynamicCast(MIUnknown *object, const MClassRecord *record)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(&MIID_OBJECT, &found))
        return nullptr;
    auto *itf = static_cast<MIObject *>(found);
    // Only the temporary reference left means the object is gone now.
    if (itf->Release() <= 0)
        return nullptr;
    return itf->IsKindOf(record) ? itf : nullptr;
}

MIObject *MDynamicCast(MUnknown *object, const MClassRecord *record)
{
    return MDynamicCast(static_cast<MIUnknown *>(object), record);
}
