// MBase2D: the abstract base of everything the kit shows (controls, frames, the game's windows):
// a name, a position in the parent's coordinates, a style word, a control id, an ordered list of
// children (drawn first to last, hit last to first) and the page context shared by the page's
// objects. A parent holds one reference on each child and each child one on its parent, so a tree
// lives until Destroy, DestroyChildren or Clear takes it apart; the destructor only frees the list
// entries. Input goes to children before their parent; focus, capture and hover live in the page
// context. Persisted as the name, position, style and id chunks followed by the children.
#pragma once

#include "MIBase2D.h"
#include "MObject.h"
#include "MRefList.h"
#include "MString.h"

class MIPageContext;

class MBase2D : public MObject, public MIBase2D, public MINotifySink, public MIInput, public MIProperties
{
  public:
    enum : uint32_t
    {
        STYLE_VISIBLE = 0x01,
        STYLE_TABSTOP = 0x08, // takes the focus when Tab moves it
        STYLE_DISABLED = 0x10,
        STYLE_MOUSE_TO_PARENT = 0x20, // mouse events it does not handle go to the parent
    };
    enum : uint32_t
    {
        CHUNK_NAME = 0x00000010,
        CHUNK_STYLE = 0x02000010,
        CHUNK_POSITION = 0x02000020,
        CHUNK_CONTROL_ID = 0x02000040,
        NOTIFY_FOCUS = 0x10, // the sender took the focus
        KEY_TAB = 9,
    };
    // A child's mouse event, given the child and a point in its parent's coordinates.
    typedef bool (*ChildEvent)(MIBase2D *child, const POINT *pt);
    typedef bool (MBase2D::*Handler)(const POINT *pt);

    static MClassRecord s_Class;

    MBase2D();
    ~MBase2D() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    int32_t OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream,
                         MIObject **out) override;
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    using MObject::OnLoaded;

    // The main table's operations.
    virtual MIPageContext *GetPageContext();
    virtual void DestroyChildren();
    virtual void DropResources(MIResources *resources);
    virtual void FocusNext();
    virtual void FocusPrev();
    virtual bool HasFocus();
    virtual void FindChildByClass(MPOSITION *out, MPOSITION start, const MClassRecord *record);
    virtual void FindChildByClassConst(MPOSITION *out, MPOSITION start, const MClassRecord *record);
    virtual bool RButtonDblClkDispatch(const POINT *pt);
    virtual MPOSITION GetNullPos();
    virtual void AddChild(MPOSITION *out, MIBase2D *child);
    virtual void OnChildAdded(MIBase2D *child);
    virtual bool DispatchMouse(const POINT *pt, ChildEvent childEvent, Handler handler);
    virtual bool OnLButtonDown(const POINT *pt);
    virtual bool OnLButtonUp(const POINT *pt);
    virtual bool OnLButtonDblClk(const POINT *pt);
    virtual bool OnRButtonDown(const POINT *pt);
    virtual bool OnRButtonUp(const POINT *pt);
    virtual bool OnRButtonDblClk(const POINT *pt);
    virtual bool OnMouseMove(const POINT *pt, int32_t buttons);
    virtual bool OnMouseWheel(const POINT *pt, int32_t value);
    virtual void OnMouseEnter(const POINT *pt);
    virtual void OnMouseLeave();
    virtual void Reserved33(int32_t value);

    // Lookups of the game's windows among the direct children.
    MIBase2D *FindChildByID(const MClassRecord *record, int32_t id);
    bool FindChildOfClassByID(const MClassRecord *record, int32_t id, MIBase2D **out);
    bool FindChildByName(const char *name, MIBase2D **out);
    bool QueryChildByID(const MInterfaceID *iid, int32_t id, void **out);

    // MIList and MINode.
    void Clear() override;
    int32_t GetCount() override;
    MPOSITION Begin() override;
    MPOSITION End() override;
    bool Get(MPOSITION position, const MInterfaceID *id, void **out) override;
    bool Next(MPOSITION &position) override;
    bool Prev(MPOSITION &position) override;
    MPOSITION Insert(MPOSITION position, MIUnknown *object) override;
    MPOSITION Remove(MPOSITION position) override;
    MPOSITION Find(MIUnknown *object) override;
    bool Destroy() override;
    MINode *GetParentRaw() override;
    bool SetParentRaw(MINode *parent) override;
    bool Clone(MINode **out) override;
    void Reorder(MIUnknown *member, int32_t kind) override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    int32_t GetControlID() override;
    void SetControlID(int32_t id) override;
    void Bind(MIResources *resources) override;
    void ReplaceResource(MIResource *previous, MIResource *replacement) override;
    bool UsesResource(MIResource *resource) override;
    void OnLoaded(MINode *nodes) override;
    void ResetResources() override;
    void BroadcastValue(int32_t value) override;
    void Tick(float elapsed) override;
    bool IsVisible() override;
    void Show(bool show) override;
    void Enable(bool enable) override;
    bool IsEnabled() override;
    bool IsValid() override;
    void SetStyle(uint32_t mask, bool on) override;
    bool TestStyleValue(uint32_t mask, uint32_t value) override;
    bool TestStyle(uint32_t mask) override;

    // MIBase2D.
    void GetBegin(MPOSITION *out) override;
    void GetBeginConst(MPOSITION *out) override;
    void GetEnd(MPOSITION *out) override;
    void GetEndConst(MPOSITION *out) override;
    void SetPageContext(MIPageContext *context) override;
    void SetParent(MIBase2D *parent) override;
    MIBase2D *GetParent() override;
    void InsertChild(MPOSITION *out, MPOSITION before, MIBase2D *child) override;
    void EraseChild(MPOSITION *next, MPOSITION position) override;
    void FindChild(MPOSITION *out, MIBase2D *child) override;
    void Draw(MRenderer *renderer, const POINT *offset) override;
    void ChildFromPoint(MPOSITION *out, const POINT *pt) override;
    void MoveBy(const POINT *delta) override;
    void CopyPlacementFrom(MIBase2D *other) override;
    void ClientToScreenRect(RECT *rect) override;
    void ClientToScreen(POINT *pt) override;
    void ScreenToClientRect(RECT *rect) override;
    void ScreenToClient(POINT *pt) override;
    void SetZOrder(int32_t kind) override;
    uint32_t GetSubclassID() override;
    void SetSubclassID(uint32_t id) override;
    void SetSubclassHigh(uint32_t id) override;
    void GetPosition(POINT *out) override;
    void SetPosition(const POINT *pt) override;
    void SendNotify(MIUnknown *target, uint32_t code) override;
    void NotifyParent(MIBase2D *sender, uint32_t code) override;
    void SetFocus() override;
    void SetCapture() override;
    MIBase2D *GetCapture() override;
    void ReleaseCapture() override;
    void ClearSlotA() override;
    void DrawOnScreen(MRenderer *renderer, const POINT *pt) override;

    // MINotifySink.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void OnSetFocus(MIBase2D *previous) override;
    void OnKillFocus(MIBase2D *next) override;

    // MIInput.
    void KeyInput(int32_t key, uint32_t flags) override;
    bool MouseMove(const POINT *pt, int32_t buttons) override;
    bool LButtonDown(const POINT *pt) override;
    bool LButtonUp(const POINT *pt) override;
    bool LButtonDblClk(const POINT *pt) override;
    bool RButtonDown(const POINT *pt) override;
    bool RButtonUp(const POINT *pt) override;
    bool MouseWheel(const POINT *pt, int32_t value) override;

    // MIProperties.
    int32_t GetPropertyCount() override;
    bool GetPropertyInfo(int32_t index, MString *name, int32_t *type, int32_t *flags) override;
    bool AccessProperty(int32_t index, int32_t op, int32_t type, void *value) override;

  protected:
    // Coordinates wrap around as 32-bit integers do: positions and rectangles come from files.
    static int32_t CoordAdd(int32_t a, int32_t b);
    static int32_t CoordSub(int32_t a, int32_t b);
    MIBase2D *Self();
    // The object as an MBase2D of this module, or null.
    static MBase2D *Cast(MIUnknown *object);
    static MIBase2D *Child(MPOSITION position);
    // The focus to the next (or previous) tab stop among the siblings, around the ring.
    void FocusAround(bool forward);
    // pt (own coordinates) in the coordinates of the object holding the capture's parent.
    void ToCaptureHolder(POINT *pt, MIBase2D *holder);
    // The parent that takes the mouse events this object passes on (null when none) and pt in its
    // coordinates.
    MBase2D *MouseParent(const POINT *pt, POINT *converted);
    // Reads a fixed-size property chunk; one too short for the field is refused (logged) with -1
    // before anything is read.
    static int32_t ReadProperty(const MChunkHeader *header, MStream *stream, void *field, int32_t size);

    MString m_Name;
    uint32_t m_dwStyle;
    POINT m_Position;
    int32_t m_nControlID;
    MRefList<MIBase2D> m_Children;
    MIPageContext *m_pPageContext;
    MINode *m_pParent;
};
