// ArCObject: the base of the classes that store themselves in an archive, and ArCRuntimeClass, the
// record that names such a class, gives its size and schema, links its base and makes an object of
// it. A program registers each of its records once with ClassInit at start-up; an archive makes,
// when it reads an object, only classes so registered. The records are the program's static data
// and outlive the registry.
#pragma once

#include <cstdint>

class ArCArchive;
class ArCObject;

struct ArCRuntimeClass
{
    const char *m_lpszClassName;
    int32_t m_nObjectSize;
    uint32_t m_wSchema;
    ArCObject *(*m_pfnCreateObject)(); // null for a class that makes no objects
    const ArCRuntimeClass *m_pBaseClass;

    // Null when the class makes no objects.
    ArCObject *CreateObject() const;
    bool IsDerivedFrom(const ArCRuntimeClass *base) const;
    // The registered record of that name; null when none is.
    static const ArCRuntimeClass *FromName(const char *name);
};

class ArCObject
{
  public:
    static const ArCRuntimeClass classArCObject;

    ArCObject() = default;
    ArCObject(const ArCObject &) = delete;
    ArCObject &operator=(const ArCObject &) = delete;

    virtual const ArCRuntimeClass *GetRuntimeClass() const;
    virtual ~ArCObject();
    // Reads or writes the object's items as the archive's direction says.
    virtual void Serialize(ArCArchive &archive);
};

// Registers the class record (once; a second call with the same record does nothing).
void ClassInit(const ArCRuntimeClass *record);
