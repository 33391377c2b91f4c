// MIBase2D: the interface of every 2D object (MIID_BASE2D, and MIID_PARENT for a tree member),
// with its companions MIInput (mouse and keys, MIID_INPUT), MINotifySink (notifications and focus
// changes, MIID_NOTIFY_SINK) and MIProperties (the editable properties, MIID_PROPERTIES). Points
// and rectangles are in the coordinates of the object's parent unless said otherwise. Pointers
// returned are borrowed unless an out parameter says it carries a reference.
#pragma once

#include "MINode.h"
#include "Platform/Base/WinDef.h"

#include <cstdint>

class MIPageContext;
class MRenderer;

class MIBase2D : public MINode
{
  public:
    virtual void GetBegin(MPOSITION *out) = 0;
    virtual void GetBeginConst(MPOSITION *out) = 0;
    virtual void GetEnd(MPOSITION *out) = 0;
    virtual void GetEndConst(MPOSITION *out) = 0;
    virtual void Place(const POINT *pt, MIBase2D *parent) = 0;
    virtual void SetPageContext(MIPageContext *context) = 0;
    virtual void SetParent(MIBase2D *parent) = 0;
    virtual MIBase2D *GetParent() = 0;
    virtual void InsertChild(MPOSITION *out, MPOSITION before, MIBase2D *child) = 0;
    virtual void EraseChild(MPOSITION *next, MPOSITION position) = 0;
    virtual void FindChild(MPOSITION *out, MIBase2D *child) = 0;
    // offset: the parent's origin in page coordinates.
    virtual void Draw(MRenderer *renderer, const POINT *offset) = 0;
    virtual bool HitTest(const POINT *pt) = 0;
    // The topmost visible child under pt (own coordinates), or null.
    virtual void ChildFromPoint(MPOSITION *out, const POINT *pt) = 0;
    virtual void MoveBy(const POINT *delta) = 0;
    virtual void Reserved52(int32_t value) = 0;
    // kind 1 centres across only, 2 up and down only, others both ways.
    virtual void CenterInParent(int32_t kind) = 0;
    virtual void CopyPlacementFrom(MIBase2D *other) = 0;
    // Own coordinates to page coordinates and back.
    virtual void ClientToScreenRect(RECT *rect) = 0;
    virtual void ClientToScreen(POINT *pt) = 0;
    virtual void ScreenToClientRect(RECT *rect) = 0;
    virtual void ScreenToClient(POINT *pt) = 0;
    virtual void SetZOrder(int32_t kind) = 0;
    virtual uint32_t GetSubclassID() = 0;
    virtual void SetSubclassID(uint32_t id) = 0;
    virtual void SetSubclassHigh(uint32_t id) = 0;
    virtual void GetPosition(POINT *out) = 0;
    virtual void SetPosition(const POINT *pt) = 0;
    virtual void GetRect(RECT *out) = 0;
    virtual void SetRect(const RECT *rect) = 0;
    virtual void SendNotify(MIUnknown *target, uint32_t code) = 0;
    virtual void NotifyParent(MIBase2D *sender, uint32_t code) = 0;
    virtual void SetFocus() = 0;
    virtual void SetCapture() = 0;
    virtual MIBase2D *GetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    // A new object with one reference for the caller.
    virtual bool CreateRectSibling(MIBase2D **out) = 0;
    virtual bool HitTestHandle(const POINT *pt, int32_t *code) = 0;
    virtual void ClearSlotA() = 0;
    virtual void DrawOnScreen(MRenderer *renderer, const POINT *pt) = 0;
    virtual void DrawHandles(MRenderer *renderer, const POINT *offset) = 0;
    virtual void ResizeByHandle(int32_t code, const POINT *pt) = 0;
    // On this object and every descendant that matches (matchKind 0 name, 1 class id, 2 subclass
    // id, 3 control id): action 0 SetName, 1 SetSubclassHigh, 2 SetSubclassID, 3 SetControlID.
    virtual void ApplyToMatching(int32_t action, const void *value, int32_t matchKind, const void *match) = 0;

  protected:
    ~MIBase2D() = default;
};

class MIInput : public MIUnknown
{
  public:
    virtual void KeyInput(int32_t key, uint32_t flags) = 0;
    // buttons: 1 left held, 2 right held, 0 none.
    virtual bool MouseMove(const POINT *pt, int32_t buttons) = 0;
    virtual bool LButtonDown(const POINT *pt) = 0;
    virtual bool LButtonUp(const POINT *pt) = 0;
    virtual bool LButtonDblClk(const POINT *pt) = 0;
    virtual bool RButtonDown(const POINT *pt) = 0;
    virtual bool RButtonUp(const POINT *pt) = 0;
    virtual bool MouseWheel(const POINT *pt, int32_t value) = 0;

  protected:
    ~MIInput() = default;
};

class MINotifySink : public MIUnknown
{
  public:
    // True when handled.
    virtual bool OnNotify(MIBase2D *sender, uint32_t code) = 0;
    virtual void OnSetFocus(MIBase2D *previous) = 0;
    virtual void OnKillFocus(MIBase2D *next) = 0;

  protected:
    ~MINotifySink() = default;
};

class MIProperties : public MIUnknown
{
  public:
    enum
    {
        ACCESS_GET = 0,
        ACCESS_SET = 1,
        TYPE_INT = 2,
        TYPE_STRING = 8, // value points to an MString
        TYPE_CLASS_ID = 10,
        TYPE_CONTROL_ID = 11,
    };

    virtual int32_t GetPropertyCount() = 0;
    virtual bool GetPropertyInfo(int32_t index, MString *name, int32_t *type, int32_t *flags) = 0;
    virtual bool AccessProperty(int32_t index, int32_t op, int32_t type, void *value) = 0;

  protected:
    ~MIProperties() = default;
};
