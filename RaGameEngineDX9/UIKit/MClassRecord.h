// MClassRecord: the run-time record of a kit class (name, base, create operation, 32-bit class
// id). Registered records form one list per module, in registration order: the game's window
// classes first (their records register themselves when constructed), then the kit's own, which
// MRegisterKitClasses adds in one go, then the records of plug-ins as they load. Lookups return
// the earliest match. Records live as long as the module that holds them; the module manager
// unlinks a plug-in's records before it frees the plug-in.
#pragma once

#include "MInterfaceID.h"
#include "MString.h"

#include <cstdint>

class MObject;

// Makes a new object (count 1, held by the caller), or null when that fails.
typedef MObject *(*MCreateFunc)();

class MClassRecord
{
  public:
    enum RegisterLater
    {
        REGISTER_LATER
    };

    // Copies the name and registers the record.
    MClassRecord(const char *className, MClassRecord *baseRecord, MCreateFunc createFunc, uint32_t id);
    // The same without registering: the kit's own records, which MRegisterKitClasses registers.
    MClassRecord(const char *className, MClassRecord *baseRecord, MCreateFunc createFunc, uint32_t id, RegisterLater);
    MClassRecord(const MClassRecord &) = delete;
    MClassRecord &operator=(const MClassRecord &) = delete;

    // This record or one of its bases is other, or carries other's name (ignoring case), which is
    // how a record of one module matches the same class's record in another.
    bool IsKindOf(const MClassRecord *other) const;
    // Creates an object and asks it for iid; the creator's reference is released either way, so
    // on success the caller holds exactly the one that QueryInterface added.
    bool CreateInstance(const MInterfaceID *iid, void **out) const;

    // Appends a record that has a create operation and a class id, with the chain its next link
    // brings along (a plug-in's records); records already in the list are not added again.
    static void Register(MClassRecord *record);
    // Takes the run first..last (linked in that order) out of the list; the records after last
    // stay linked, and the run keeps its own links, so it can be registered again.
    static void Unlink(MClassRecord *first, MClassRecord *last);
    static MClassRecord *FindClassByID(uint32_t id);
    // By name ignoring case, in the system code page.
    static MClassRecord *FindClassByName(const char *className);
    static bool CreateObjectByID(const uint32_t *id, const MInterfaceID *iid, void **out);
    // The first registered record; follow next for the rest.
    static MClassRecord *GetFirst();

    MString name;
    MClassRecord *base; // null only for MObject
    MCreateFunc create; // null for classes not created by id
    uint32_t classId;   // 0 for abstract classes
    MClassRecord *next; // the next registered record
};
