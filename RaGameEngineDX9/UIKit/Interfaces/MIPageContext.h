// MIPageContext: the per-page input state every 2D object of a page reaches (MIID_PAGE_CONTEXT):
// the focus, the capture, the object under the mouse (hover), two slots the page and its controls
// use (A: the object last added or reordered), the text-input object and a flag word. Getters
// return borrowed pointers; every setter takes a reference on the new object before it releases
// the old one. The page adds the object factory and the resources behind these.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MIBase2D;
class MINode;
class MIIme;
class MIResources;

class MIPageContext : public MIUnknown
{
  public:
    enum
    {
        FLAG_DROP_RESOURCES = 1, // destroyed objects give their resources up
    };

    virtual void SetFlag(int32_t flag) = 0;
    virtual int32_t GetFlag() = 0;
    virtual MIBase2D *GetFocus() = 0;
    virtual MIBase2D *GetCapture() = 0;
    // Tells the old focus OnKillFocus and hands the text-input object the new focus's listener.
    virtual void SetFocus(MIBase2D *object) = 0;
    virtual void SetCapture(MIBase2D *object) = 0;
    virtual void SetSlotA(MIBase2D *object) = 0;
    virtual MIBase2D *GetSlotA() = 0;
    virtual void SetSlotB(MIBase2D *object) = 0;
    virtual MIBase2D *GetSlotB() = 0;
    virtual MIBase2D *GetHover() = 0;
    virtual void SetHover(MIBase2D *object) = 0;
    virtual void SetTextInput(MIIme *ime) = 0;
    virtual MIIme *GetTextInput() = 0;
    // A new object of a registered class asked for iid: one reference for the caller.
    virtual bool CreateObject(const uint32_t *classId, const MInterfaceID *iid, void **out) = 0;
    virtual MIResources *GetResources() = 0;
    // A further page file read into the page, its top-level objects appended to parent (a node,
    // or null for the page's own nodes), its resources attached through services. Only a page
    // loads files; true when the file read whole.
    virtual bool LoadFromFile(const char *path, MIUnknown *services, MINode *parent) = 0;

  protected:
    ~MIPageContext() = default;
};
