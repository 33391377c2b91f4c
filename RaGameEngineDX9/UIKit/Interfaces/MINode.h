// MIList and MINode: the list and node interfaces (MIID_LIST, MIID_NODE) that 2D objects and the
// kit's collections share, so that a collection and a control stand in the same places. They are
// the first 13 and 37 operations of the 2D interface, which derives from MINode. A position is a
// list entry; End is the list's head, one past the last entry; a null position means none.
#pragma once

#include "MString.h"
#include "MUnknown.h"

#include <cstdint>

class MIResource;
class MIResources;

// One entry of a kit list: a circular, doubly linked ring around a head entry.
struct MListEntry
{
    MListEntry *prev;
    MListEntry *next;
    void *item; // the member's interface; null in the head
};
typedef MListEntry *MPOSITION;

class MIList : public MIUnknown
{
  public:
    virtual void Clear() = 0;
    virtual int32_t GetCount() = 0;
    virtual MPOSITION Begin() = 0;
    virtual MPOSITION End() = 0;
    // Asks the member at position for id (one reference).
    virtual bool Get(MPOSITION position, const MInterfaceID *id, void **out) = 0;
    // Move on or back; true while not at End.
    virtual bool Next(MPOSITION &position) = 0;
    virtual bool Prev(MPOSITION &position) = 0;
    // Before position; the new position, or null when the object does not fit the list.
    virtual MPOSITION Insert(MPOSITION position, MIUnknown *object) = 0;
    // Releases the member and unlinks it; the next position.
    virtual MPOSITION Remove(MPOSITION position) = 0;
    virtual MPOSITION Find(MIUnknown *object) = 0;

  protected:
    ~MIList() = default;
};

class MINode : public MIList
{
  public:
    virtual bool Destroy() = 0;
    virtual MINode *GetParentRaw() = 0;
    virtual bool SetParentRaw(MINode *parent) = 0;
    virtual bool Clone(MINode **out) = 0;
    // kind 0 to the front, 1 to the back, 2 one place back, 3 one place forward.
    virtual void Reorder(MIUnknown *member, int32_t kind) = 0;
    virtual void GetName(MString *out) = 0;
    virtual void SetName(const char *name) = 0;
    virtual int32_t GetControlID() = 0;
    virtual void SetControlID(int32_t id) = 0;
    virtual void Bind(MIResources *resources) = 0;
    virtual void ReplaceResource(MIResource *previous, MIResource *replacement) = 0;
    virtual bool UsesResource(MIResource *resource) = 0;
    virtual void OnLoaded(MINode *nodes) = 0;
    virtual void ResetResources() = 0;
    virtual void BroadcastValue(int32_t value) = 0;
    virtual void Tick(float elapsed) = 0;
    virtual bool IsVisible() = 0;
    virtual void Show(bool show) = 0;
    virtual void Enable(bool enable) = 0;
    virtual bool IsEnabled() = 0;
    virtual bool IsValid() = 0;
    virtual void SetStyle(uint32_t mask, bool on) = 0;
    virtual bool TestStyleValue(uint32_t mask, uint32_t value) = 0;
    virtual bool TestStyle(uint32_t mask) = 0;

  protected:
    ~MINode() = default;
};
