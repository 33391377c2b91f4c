/*
 * Implements the base node of the 2D control tree: a reference-counted object that keeps its
 * children in a ring, passes events, drawing, resources and ticks through them, and loads and
 * saves itself as chunks. Positions are relative to the parent, so each level subtracts its own
 * position from a mouse point on the way down and adds it on the way up. Ring order is drawing
 * order, and mouse events try the ring backwards so that the topmost child is asked first. Focus,
 * capture and hover live in the page context, which the whole tree shares. The ring holds a
 * reference on each child and the child holds one on its parent, so a tree must be taken apart
 * through Destroy, Clear or EraseChild to be freed.
 */
#include "MBase2D.h"

#include "KoLogger3.h"
#include "MChunkReader.h"
#include "MClassRecord.h"
#include "MHelpers.h"
#include "MIPageContext.h"
#include "MIResource.h"
#include "MStream.h"

namespace
{
// Reads a fixed-size property; a chunk too short for it is refused before anything is read.
int32_t ReadField(const MChunkHeader *header, MStream *stream, void *field, int32_t size)
{
    // The chunk size counts the header too, so the header is taken off before the comparison. The
    // sum is done in signed 64 bits: a size smaller than the header gives a negative number and is
    // refused instead of wrapping to a huge one. A longer chunk passes, and just the field's bytes
    // are read.
    if (static_cast<int64_t>(header->size) - static_cast<int64_t>(sizeof(MChunkHeader)) < size)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Chunk 0x%08x: %u bytes are too short for a %d-byte property\n", header->classId, header->size,
                    size);
        return -1;
    }
    // The result is the number of bytes consumed; a short read counts as failure.
    return stream->Read(field, size) == size ? size : -1;
}

// A child's MIInput event, by way of its input interface.
template <bool (MIInput::*Event)(const POINT *)> bool InputEvent(MIBase2D *child, const POINT *pt)
{
    // A null child, or one without the input interface, counts as not having taken the event. The
    // reference from QueryInterface keeps the child alive while its handler runs and is given back
    // afterwards.
    void *input = nullptr;
    if (!child || !child->QueryInterface(&MIID_INPUT, &input))
        return false;
    bool result = (static_cast<MIInput *>(input)->*Event)(pt);
    static_cast<MIInput *>(input)->Release();
    return result;
}

bool RButtonDblClkEvent(MIBase2D *child, const POINT *pt);

// Parallel to s_PropertyTypes; the index in both is the property index that AccessProperty
// switches on, so the three must be changed together.
const char *const s_PropertyNames[] = {"Name",   "Position X", "Position Y", "Width",
                                       "Height", "ClassID",    "SubclassID", "ControlID"};
const int32_t s_PropertyTypes[] = {8, 2, 2, 2, 2, 10, 10, 11};
} // namespace

MClassRecord MBase2D::s_Class("MBase2D", &MObject::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);

namespace
{
// The right double click reaches a child through its runtime class and not through MIInput, so a
// child that is not an MBase2D does not get it. The signature matches InputEvent so that
// DispatchMouse can take either.
bool RButtonDblClkEvent(MIBase2D *child, const POINT *pt)
{
    MIObject *object = MDynamicCast(child, &MBase2D::s_Class);
    return object && static_cast<MBase2D *>(static_cast<MObject *>(object))->RButtonDblClkDispatch(pt);
}
} // namespace

MBase2D::MBase2D() : m_dwStyle(0), m_Position{0, 0}, m_nControlID(0), m_pPageContext(nullptr), m_pParent(nullptr)
{
    m_dwStyle |= STYLE_VISIBLE; // Show(true), which needs no page context yet
}

MBase2D::~MBase2D()
{
    if (m_pParent)
        m_pParent->Release();
    if (m_pPageContext)
        m_pPageContext->Release();
    // Entries left over belong to a tree that was not taken apart; their children are not ours
    // to release any more.
    m_Children.TakeAll();
}

// Forwards to the one count in MObject, so a reference taken through any of the interfaces
// answered below keeps the whole object alive.
int32_t MBase2D::AddRef()
{
    return MObject::AddRef();
}

int32_t MBase2D::Release()
{
    return MObject::Release();
}

// The base class answers first; an id it does not know is tried here, and a null id that it
// refuses fails.
bool MBase2D::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MObject::QueryInterface(id, out))
        return true;
    if (!id)
        return false;
    // These four ids all give the MIBase2D pointer. Callers depend on it: they cast the void
    // pointer got for MIID_PARENT straight to MIBase2D, which would be wrong if another base's
    // address were returned.
    if (*id == MIID_LIST || *id == MIID_NODE || *id == MIID_PARENT || *id == MIID_BASE2D)
        return Answer(Self(), out);
    if (*id == MIID_NOTIFY_SINK)
        return Answer(static_cast<MINotifySink *>(this), out);
    if (*id == MIID_INPUT)
        return Answer(static_cast<MIInput *>(this), out);
    if (*id == MIID_PROPERTIES)
        return Answer(static_cast<MIProperties *>(this), out);
    return false;
}

const MClassRecord *MBase2D::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MBase2D::CoordAdd(int32_t a, int32_t b)
{
    return MCoordAdd(a, b);
}

int32_t MBase2D::CoordSub(int32_t a, int32_t b)
{
    return MCoordSub(a, b);
}

// The pointer that stands for this object wherever identity is compared: focus, capture, hover and
// Find. Comparing a pointer to another base could fail for the same object.
MIBase2D *MBase2D::Self()
{
    return static_cast<MIBase2D *>(this);
}

// Checks the runtime class first, then casts down in two steps, by way of MObject. Gives null for
// an object of another class; no reference is added here.
MBase2D *MBase2D::Cast(MIUnknown *object)
{
    MIObject *found = MDynamicCast(object, &s_Class);
    return found ? static_cast<MBase2D *>(static_cast<MObject *>(found)) : nullptr;
}

// The position must be a real entry, not End(), since the head of the ring carries no child. The
// loops in this class test for End() before calling it.
MIBase2D *MBase2D::Child(MPOSITION position)
{
    return static_cast<MIBase2D *>(position->item);
}

// Persistence.

int32_t MBase2D::ReadProperty(const MChunkHeader *header, MStream *stream, void *field, int32_t size)
{
    return ReadField(header, stream, field, size);
}

int32_t MBase2D::OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream, MIObject **out)
{
    // Without a page context there is nothing to create the child with, so the chunk is reported
    // as not handled (-2), as an unknown one is.
    if (!m_pPageContext || !record)
        return -2;
    void *created = nullptr;
    if (!m_pPageContext->CreateObject(&record->classId, &MIID_PARENT, &created))
        return -2;
    auto *child = static_cast<MIBase2D *>(created);
    // The context is set before Read because the child needs it to create its own children from
    // nested chunks.
    child->SetPageContext(m_pPageContext);
    void *object = nullptr;
    int32_t result = -1;
    if (child->QueryInterface(&MIID_OBJECT, &object))
    {
        // The payload is the chunk without its 8-byte header. The reference from QueryInterface is
        // handed to the caller through *out, so it is not released here.
        result = static_cast<MIObject *>(object)->Read(stream, static_cast<int32_t>(header->size - 8));
        *out = static_cast<MIObject *>(object);
    }
    MPOSITION position;
    // The child is linked after its read and whatever the read returned, so a failed child is
    // still in the tree. AddChild takes the ring's own reference; the Release below gives back the
    // one from CreateObject.
    AddChild(&position, child);
    child->Release();
    return result;
}

int32_t MBase2D::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    // Each known chunk returns the bytes read or a negative error; -2 marks a class id that is not
    // a property of this class.
    switch (header->classId)
    {
    case CHUNK_NAME:
        return MReadStringChunk(stream, static_cast<int32_t>(header->size - 8), m_Name);
    case CHUNK_STYLE:
        return ReadField(header, stream, &m_dwStyle, sizeof(m_dwStyle));
    case CHUNK_POSITION:
        return ReadField(header, stream, &m_Position, sizeof(m_Position));
    case CHUNK_CONTROL_ID:
        return ReadField(header, stream, &m_nControlID, sizeof(m_nControlID));
    default:
        return -2;
    }
}

int32_t MBase2D::WritePayload(MFileDescriptorStream *stream)
{
    static_assert(sizeof(POINT) == 8 && sizeof(m_dwStyle) == 4 && sizeof(m_nControlID) == 4, "property sizes");
    // A braced list is evaluated from left to right, so the chunks reach the stream in this order.
    // All four are attempted before any result is checked.
    const int32_t parts[] = {
        WriteStringChunk(stream, CHUNK_NAME, m_Name),
        WriteChunk(stream, CHUNK_POSITION, &m_Position, sizeof(m_Position)),
        WriteChunk(stream, CHUNK_STYLE, &m_dwStyle, sizeof(m_dwStyle)),
        WriteChunk(stream, CHUNK_CONTROL_ID, &m_nControlID, sizeof(m_nControlID)),
    };
    // Summed in 64 bits so that a large tree cannot overflow while adding; a total that does not
    // fit the 32-bit result becomes -1 at the end.
    int64_t total = 0;
    for (int32_t part : parts)
    {
        if (part < 0)
            return -1;
        total += part;
    }
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next)
    {
        // Children follow the object's own properties in ring order, so loading them with AddChild
        // restores the same order. A child without the object interface is skipped, while a failed
        // write ends the whole save.
        void *object = nullptr;
        if (!Child(p)->QueryInterface(&MIID_OBJECT, &object))
            continue;
        int32_t written = static_cast<MIObject *>(object)->Write(stream, 0);
        static_cast<MIObject *>(object)->Release();
        if (written < 0)
            return -1;
        total += written;
    }
    return total > INT32_MAX ? -1 : static_cast<int32_t>(total);
}

// The main table.

MIPageContext *MBase2D::GetPageContext()
{
    return m_pPageContext;
}

void MBase2D::DestroyChildren()
{
    // The ring is taken out first, so nothing a child does while it goes can reach it.
    for (MIBase2D *child : m_Children.TakeAll())
    {
        // The parent is cleared before Destroy, which treats an object without a parent as already
        // detached. With the parent still set, Destroy would look for the child in the emptied
        // ring, fail, and leave the child's own children in place.
        child->SetParent(nullptr);
        child->Destroy();
        child->Release();
    }
}

// Called by Destroy when the page has FLAG_DROP_RESOURCES set; the base class has no resources of
// its own to drop.
void MBase2D::DropResources(MIResources *)
{
}

void MBase2D::FocusNext()
{
    FocusAround(true);
}

void MBase2D::FocusPrev()
{
    FocusAround(false);
}

void MBase2D::FocusAround(bool forward)
{
    MIBase2D *parent = GetParent();
    if (!parent)
        return;
    // Focus moves among siblings, so the walk needs this object's own entry in the parent's ring;
    // without a parent or an entry nothing happens.
    MPOSITION self = parent->Find(Self());
    if (!self)
        return;
    // Around the ring from this object's entry; the head is passed over.
    for (MPOSITION p = forward ? self->next : self->prev; p != self; p = forward ? p->next : p->prev)
    {
        if (p == parent->End())
            continue;
        // The first sibling with STYLE_TABSTOP gets the focus. From the last of three children,
        // going forward meets the head, passes it over and goes on with the first child. If no
        // sibling qualifies, the walk comes back to this entry and the focus stays.
        if (Child(p)->TestStyle(STYLE_TABSTOP))
        {
            Child(p)->SetFocus();
            return;
        }
    }
}

bool MBase2D::HasFocus()
{
    return m_pPageContext && m_pPageContext->GetFocus() == Self();
}

void MBase2D::FindChildByClass(MPOSITION *out, MPOSITION start, const MClassRecord *record)
{
    *out = nullptr;
    // The start position is itself tested, and null means the first child. To continue a search,
    // pass the next position of the last match: if that is End(), the loop ends at once and *out
    // stays null.
    for (MPOSITION p = start ? start : m_Children.Begin(); p && p != m_Children.End(); p = p->next)
    {
        if (MDynamicCast(Child(p), record))
        {
            *out = p;
            return;
        }
    }
}

void MBase2D::FindChildByClassConst(MPOSITION *out, MPOSITION start, const MClassRecord *record)
{
    FindChildByClass(out, start, record);
}

bool MBase2D::RButtonDblClkDispatch(const POINT *pt)
{
    return DispatchMouse(pt, &RButtonDblClkEvent, &MBase2D::OnRButtonDblClk);
}

MPOSITION MBase2D::GetNullPos()
{
    return nullptr;
}

void MBase2D::AddChild(MPOSITION *out, MIBase2D *child)
{
    // Inserting before End() appends, which puts the new child on top in drawing and hit order.
    InsertChild(out, m_Children.End(), child);
}

void MBase2D::OnChildAdded(MIBase2D *)
{
}

bool MBase2D::DispatchMouse(const POINT *pt, ChildEvent childEvent, Handler handler)
{
    // The point arrives in the parent's coordinates. With this object at (100, 50), a point (130,
    // 70) becomes (30, 20), which is what the handler and the children expect.
    POINT local = {CoordSub(pt->x, m_Position.x), CoordSub(pt->y, m_Position.y)};
    // A capture holder gets the event wherever the pointer is: neither hit tests nor children are
    // consulted.
    if (MIBase2D *capture = m_pPageContext ? m_pPageContext->GetCapture() : nullptr)
    {
        if (capture == Self())
        {
            SetFocus();
            (this->*handler)(&local);
            return true;
        }
        // The handler may cause the holder to be released, so it is held for the length of the
        // call.
        capture->AddRef();
        ToCaptureHolder(&local, capture);
        bool result = childEvent(capture, &local);
        capture->Release();
        return result;
    }
    // The handlers may change the tree, so this object keeps itself alive meanwhile.
    AddRef();
    bool taken = false;
    // Walks from the last child to the first, the reverse of Draw, so that among overlapping
    // children the one drawn on top is asked first.
    for (MListEntry *p = m_Children.End()->prev; p != m_Children.End() && !taken; p = p->prev)
    {
        if (Child(p)->IsVisible() && childEvent(Child(p), &local))
            taken = true;
    }
    bool hit = false;
    // HitTest takes the original point, in the parent's coordinates. The object handles the event
    // itself when no child took it, and takes the focus before its handler runs. The handler's
    // answer is ignored: a hit alone makes the event taken.
    if (!taken && HitTest(pt))
    {
        hit = true;
        SetFocus();
        (this->*handler)(&local);
    }
    Release();
    return taken || hit;
}

void MBase2D::ToCaptureHolder(POINT *pt, MIBase2D *holder)
{
    // The holder's entry point subtracts the holder's position again, so the result must be in the
    // coordinates of the holder's parent. With this object at (10, 10) and the holder at (40, 5)
    // under a root at (0, 0), local (50, 20) becomes (60, 30) on screen, (20, 25) inside the
    // holder and (60, 30) after its position is added back.
    ClientToScreen(pt);
    holder->ScreenToClient(pt);
    POINT position;
    holder->GetPosition(&position);
    pt->x = CoordAdd(pt->x, position.x);
    pt->y = CoordAdd(pt->y, position.y);
}

// With STYLE_MOUSE_TO_PARENT an event the object does not handle goes to its parent's handler of
// the same kind, in the parent's coordinates; only the left button's press and the move report
// the parent's answer.
MBase2D *MBase2D::MouseParent(const POINT *pt, POINT *converted)
{
    // Returns null without the style or when the parent is not an MBase2D; the converted point is
    // filled in either way. A point (3, 4) in an object at (20, 10) becomes (23, 14), which is
    // local to the parent. A parent with the same style passes the event further up in turn.
    MBase2D *parent = TestStyle(STYLE_MOUSE_TO_PARENT) ? Cast(GetParent()) : nullptr;
    *converted = {CoordAdd(pt->x, m_Position.x), CoordAdd(pt->y, m_Position.y)};
    return parent;
}

// The answer is passed down the chain of parents, but DispatchMouse does not use it.
bool MBase2D::OnLButtonDown(const POINT *pt)
{
    POINT converted;
    MBase2D *parent = MouseParent(pt, &converted);
    return parent && parent->OnLButtonDown(&converted);
}

bool MBase2D::OnLButtonUp(const POINT *pt)
{
    POINT converted;
    if (MBase2D *parent = MouseParent(pt, &converted))
        parent->OnLButtonUp(&converted);
    return false;
}

bool MBase2D::OnLButtonDblClk(const POINT *pt)
{
    POINT converted;
    if (MBase2D *parent = MouseParent(pt, &converted))
        parent->OnLButtonDblClk(&converted);
    return false;
}

bool MBase2D::OnRButtonDown(const POINT *pt)
{
    POINT converted;
    if (MBase2D *parent = MouseParent(pt, &converted))
        parent->OnRButtonDown(&converted);
    return false;
}

bool MBase2D::OnRButtonUp(const POINT *pt)
{
    POINT converted;
    if (MBase2D *parent = MouseParent(pt, &converted))
        parent->OnRButtonUp(&converted);
    return false;
}

bool MBase2D::OnRButtonDblClk(const POINT *pt)
{
    POINT converted;
    if (MBase2D *parent = MouseParent(pt, &converted))
        parent->OnRButtonDblClk(&converted);
    return false;
}

bool MBase2D::OnMouseMove(const POINT *pt, int32_t buttons)
{
    POINT converted;
    MBase2D *parent = MouseParent(pt, &converted);
    return parent && parent->OnMouseMove(&converted, buttons);
}

bool MBase2D::OnMouseWheel(const POINT *pt, int32_t value)
{
    POINT converted;
    if (MBase2D *parent = MouseParent(pt, &converted))
        parent->OnMouseWheel(&converted, value);
    return false;
}

void MBase2D::OnMouseEnter(const POINT *)
{
}

void MBase2D::OnMouseLeave()
{
}

void MBase2D::Reserved33(int32_t)
{
}

// Lookups.

MIBase2D *MBase2D::FindChildByID(const MClassRecord *record, int32_t id)
{
    // Searches direct children alone, in ring order, and returns the first match as a borrowed
    // pointer. FindChildOfClassByID is the variant that adds a reference.
    MPOSITION p = nullptr;
    for (FindChildByClassConst(&p, nullptr, record); p; FindChildByClassConst(&p, p->next, record))
    {
        if (Child(p)->GetControlID() == id)
            return Child(p);
    }
    return nullptr;
}

bool MBase2D::FindChildOfClassByID(const MClassRecord *record, int32_t id, MIBase2D **out)
{
    MIBase2D *found = FindChildByID(record, id);
    if (!found || !out)
        return false;
    found->AddRef();
    *out = found;
    return true;
}

bool MBase2D::FindChildByName(const char *name, MIBase2D **out)
{
    if (!name || !out)
        return false;
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next)
    {
        MString childName;
        Child(p)->GetName(&childName);
        // Names are compared without regard to case, and the first match wins. The child is
        // returned with a reference for the caller; on failure *out is left unchanged.
        if (childName.CompareNoCase(name) == 0)
        {
            Child(p)->AddRef();
            *out = Child(p);
            return true;
        }
    }
    return false;
}

bool MBase2D::QueryChildByID(const MInterfaceID *iid, int32_t id, void **out)
{
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next)
    {
        // The search goes on when a child has the id but not the interface. If two children share
        // id 5 and just the second answers iid, the second is returned, with the reference
        // QueryInterface added.
        if (Child(p)->GetControlID() == id && Child(p)->QueryInterface(iid, out))
            return true;
    }
    return false;
}

// MIList and MINode.

void MBase2D::Clear()
{
    // Unlike DestroyChildren this does not destroy the children: they lose their parent and the
    // ring's reference, and one held elsewhere lives on with its own children.
    for (MIBase2D *child : m_Children.TakeAll())
    {
        child->SetParent(nullptr);
        child->Release();
    }
}

int32_t MBase2D::GetCount()
{
    return m_Children.GetCount();
}

MPOSITION MBase2D::Begin()
{
    return m_Children.Begin();
}

MPOSITION MBase2D::End()
{
    return m_Children.End();
}

bool MBase2D::Get(MPOSITION position, const MInterfaceID *id, void **out)
{
    return m_Children.Get(position, id, out);
}

bool MBase2D::Next(MPOSITION &position)
{
    return m_Children.Next(position);
}

bool MBase2D::Prev(MPOSITION &position)
{
    return m_Children.Prev(position);
}

MPOSITION MBase2D::Insert(MPOSITION position, MIUnknown *object)
{
    void *child = nullptr;
    // Turns any kit object into an MIBase2D. InsertChild takes its own reference, so the one from
    // the query is given back whether or not the insertion worked.
    if (!position || !object || !object->QueryInterface(&MIID_PARENT, &child))
        return nullptr;
    MPOSITION inserted = nullptr;
    InsertChild(&inserted, position, static_cast<MIBase2D *>(child));
    static_cast<MIBase2D *>(child)->Release();
    return inserted;
}

MPOSITION MBase2D::Remove(MPOSITION position)
{
    // After the last child is removed this is End(), which is not null, so null means that nothing
    // was removed. Destroy relies on that to tell success from failure.
    MPOSITION next = nullptr;
    EraseChild(&next, position);
    return next;
}

MPOSITION MBase2D::Find(MIUnknown *object)
{
    // Compares addresses and asks for no interface, so the caller must pass the pointer that
    // MIBase2D converts to, as Self() does.
    return m_Children.FindIf([object](MIBase2D *child) { return static_cast<MIUnknown *>(child) == object; });
}

bool MBase2D::Destroy()
{
    // Removal from the parent drops the ring's reference, which may be the last; this one keeps
    // the object alive to the end of the function.
    AddRef();
    // Focus and capture are given up first, so the page does not go on pointing at an object that
    // is leaving the tree.
    if (m_pPageContext && m_pPageContext->GetFocus() == Self())
        m_pPageContext->SetFocus(nullptr);
    if (m_pPageContext && m_pPageContext->GetCapture() == Self())
        m_pPageContext->SetCapture(nullptr);
    bool result = true;
    if (MIBase2D *parent = GetParent())
    {
        // If the parent does not list this object, the function stops with false and leaves the
        // children and resources as they are.
        MPOSITION position = parent->Find(Self());
        result = position && parent->Remove(position);
    }
    if (result)
    {
        // The page context can still be used here, because removal clears the parent but not the
        // context. The object's own resources go before its children.
        MIResources *resources = m_pPageContext ? m_pPageContext->GetResources() : nullptr;
        if (resources && (m_pPageContext->GetFlag() & MIPageContext::FLAG_DROP_RESOURCES))
            DropResources(resources);
        DestroyChildren();
    }
    Release();
    return result;
}

MINode *MBase2D::GetParentRaw()
{
    return m_pParent;
}

bool MBase2D::SetParentRaw(MINode *parent)
{
    // The new parent is referenced before the old one is released, so setting the same parent
    // again cannot drop its count to zero in between.
    if (parent)
        parent->AddRef();
    MINode *old = m_pParent;
    m_pParent = parent;
    if (old)
        old->Release();
    return true;
}

bool MBase2D::Clone(MINode **out)
{
    void *created = nullptr;
    // The runtime class is asked for through the object, so a derived object yields a copy of its
    // own class. The base properties and children are copied here; fields added by a derived class
    // are not.
    if (!out || !GetRuntimeClass()->CreateInstance(&MIID_PARENT, &created))
        return false;
    auto *copy = static_cast<MIBase2D *>(created);
    copy->SetPosition(&m_Position);
    // SetStyle with true just adds bits, so all bits are cleared first; otherwise a default such
    // as STYLE_VISIBLE would stay on in the copy of a hidden object.
    copy->SetStyle(0xffffffffu, false);
    copy->SetStyle(m_dwStyle, true);
    copy->SetName(m_Name);
    copy->SetControlID(m_nControlID);
    // Removes children that the new object's construction may have made, so they do not appear
    // beside the copied ones.
    copy->Clear();
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next)
    {
        MINode *childCopy = nullptr;
        // A child that cannot be cloned is left out and the copy still succeeds.
        if (!Child(p)->Clone(&childCopy))
            continue;
        void *asChild = nullptr;
        if (childCopy->QueryInterface(&MIID_PARENT, &asChild))
        {
            MPOSITION position;
            // InsertChild adds the ring's reference, after which both the query's reference and
            // the one from Clone are released.
            copy->InsertChild(&position, copy->End(), static_cast<MIBase2D *>(asChild));
            static_cast<MIBase2D *>(asChild)->Release();
        }
        childCopy->Release();
    }
    *out = copy;
    return true;
}

void MBase2D::Reorder(MIUnknown *member, int32_t kind)
{
    MPOSITION entry = Find(member);
    if (!entry)
        return;
    // The entry is moved, not recreated, so it still gives the child afterwards and the child's
    // parent and references do not change.
    m_Children.Move(entry, kind);
    MIBase2D *child = Child(entry);
    child->AddRef();
    if (m_pPageContext)
        m_pPageContext->SetSlotA(child);
    child->Release();
}

void MBase2D::GetName(MString *out)
{
    if (out)
        *out = m_Name;
}

void MBase2D::SetName(const char *name)
{
    m_Name = name ? name : "";
}

int32_t MBase2D::GetControlID()
{
    return m_nControlID;
}

void MBase2D::SetControlID(int32_t id)
{
    m_nControlID = id;
}

void MBase2D::Bind(MIResources *resources)
{
    // The base class keeps no resource references, so this and the similar calls below simply pass
    // the request on to the children.
    m_Children.ForEach([resources](MIBase2D *child) { child->Bind(resources); });
}

void MBase2D::ReplaceResource(MIResource *previous, MIResource *replacement)
{
    m_Children.ForEach([previous, replacement](MIBase2D *child) { child->ReplaceResource(previous, replacement); });
}

bool MBase2D::UsesResource(MIResource *resource)
{
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next)
    {
        if (Child(p)->UsesResource(resource))
            return true;
    }
    return false;
}

void MBase2D::OnLoaded(MINode *)
{
}

void MBase2D::ResetResources()
{
    m_Children.ForEach([](MIBase2D *child) { child->ResetResources(); });
}

void MBase2D::BroadcastValue(int32_t value)
{
    m_Children.ForEach([value](MIBase2D *child) { child->BroadcastValue(value); });
}

void MBase2D::Tick(float elapsed)
{
    m_Children.ForEach([elapsed](MIBase2D *child) { child->Tick(elapsed); });
}

bool MBase2D::IsVisible()
{
    return TestStyle(STYLE_VISIBLE);
}

void MBase2D::Show(bool show)
{
    SetStyle(STYLE_VISIBLE, show);
    // Hiding gives up the focus and the capture if this very object has them; showing does not
    // take them back.
    if (show || !m_pPageContext)
        return;
    if (m_pPageContext->GetFocus() == Self())
        m_pPageContext->SetFocus(nullptr);
    if (m_pPageContext->GetCapture() == Self())
        m_pPageContext->SetCapture(nullptr);
}

void MBase2D::Enable(bool enable)
{
    SetStyle(STYLE_DISABLED, !enable);
    // The flag is written into every descendant, not worked out from the parent. Enabling a parent
    // therefore also enables a child that had been disabled on its own.
    m_Children.ForEach([enable](MIBase2D *child) { child->Enable(enable); });
}

bool MBase2D::IsEnabled()
{
    return !TestStyle(STYLE_DISABLED);
}

bool MBase2D::IsValid()
{
    return true;
}

void MBase2D::SetStyle(uint32_t mask, bool on)
{
    if (on)
        m_dwStyle |= mask;
    else
        m_dwStyle &= ~mask;
}

bool MBase2D::TestStyleValue(uint32_t mask, uint32_t value)
{
    // Tests a field of several bits for an exact value: style 0x2A with mask 0x0C leaves 0x08, so
    // it matches value 0x08 and not 0x0C.
    return (m_dwStyle & mask) == value;
}

bool MBase2D::TestStyle(uint32_t mask)
{
    // Every bit of the mask must be set: style 0x01 fails for mask 0x03. An empty mask is always
    // true.
    return (m_dwStyle & mask) == mask;
}

// MIBase2D.

void MBase2D::GetBegin(MPOSITION *out)
{
    *out = m_Children.Begin();
}

void MBase2D::GetBeginConst(MPOSITION *out)
{
    *out = m_Children.Begin();
}

void MBase2D::GetEnd(MPOSITION *out)
{
    *out = m_Children.End();
}

void MBase2D::GetEndConst(MPOSITION *out)
{
    *out = m_Children.End();
}

void MBase2D::SetPageContext(MIPageContext *context)
{
    // Referenced before the old context is released, in case both are the same. Each object in the
    // tree holds its own reference, so the change is then passed down to all children.
    if (context)
        context->AddRef();
    MIPageContext *old = m_pPageContext;
    m_pPageContext = context;
    if (old)
        old->Release();
    m_Children.ForEach([context](MIBase2D *child) { child->SetPageContext(context); });
}

void MBase2D::SetParent(MIBase2D *parent)
{
    SetParentRaw(parent);
}

MIBase2D *MBase2D::GetParent()
{
    void *parent = nullptr;
    if (!m_pParent || !m_pParent->QueryInterface(&MIID_PARENT, &parent))
        return nullptr;
    // The query's reference is given back at once and the result is borrowed; it stays valid
    // through the reference in m_pParent. A caller that may change the tree must add its own, as
    // NotifyParent does.
    return static_cast<MIBase2D *>(parent)->Release() > 0 ? static_cast<MIBase2D *>(parent) : nullptr;
}

void MBase2D::InsertChild(MPOSITION *out, MPOSITION before, MIBase2D *child)
{
    if (out)
        *out = nullptr;
    // The child must not be in another ring: nothing here takes it out of an earlier parent. A
    // null child or position leaves *out null.
    if (!child || !before)
        return;
    child->SetParent(Self());
    child->SetPageContext(m_pPageContext);
    MPOSITION entry = m_Children.Link(before, child);
    // This is the ring's reference, released again by EraseChild, Clear or DestroyChildren.
    child->AddRef();
    // Called once the child is linked and has its parent and page context, so an override can use
    // all three.
    OnChildAdded(child);
    if (m_pPageContext)
        m_pPageContext->SetSlotA(child);
    if (out)
        *out = entry;
}

void MBase2D::EraseChild(MPOSITION *next, MPOSITION position)
{
    if (next)
        *next = nullptr;
    if (!position || position == m_Children.End())
        return;
    // Read before Take removes the entry, which may not be used after that. End() is refused above
    // because it is the ring's head.
    MListEntry *after = position->next;
    MIBase2D *child = m_Children.Take(position);
    child->SetParent(nullptr);
    child->Release();
    if (next)
        *next = after;
}

void MBase2D::FindChild(MPOSITION *out, MIBase2D *child)
{
    *out = Find(child);
}

void MBase2D::Draw(MRenderer *renderer, const POINT *offset)
{
    // The offset is the screen origin of the parent, and null means (0, 0). The sum becomes the
    // offset for the children: an object at (10, 10) drawn with offset (100, 0) draws its children
    // from (110, 10).
    POINT origin = {CoordAdd(m_Position.x, offset ? offset->x : 0), CoordAdd(m_Position.y, offset ? offset->y : 0)};
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next)
    {
        // Visibility is tested by the one who draws, so calling Draw directly on a hidden object
        // still draws its visible children.
        if (Child(p)->IsVisible())
            Child(p)->Draw(renderer, &origin);
    }
}

void MBase2D::ChildFromPoint(MPOSITION *out, const POINT *pt)
{
    *out = nullptr;
    // The point is in this object's own coordinates, which is what a child's HitTest takes. The
    // search runs from the top down, as in DispatchMouse.
    for (MListEntry *p = m_Children.End()->prev; p != m_Children.End(); p = p->prev)
    {
        if (Child(p)->IsVisible() && Child(p)->HitTest(pt))
        {
            *out = p;
            return;
        }
    }
}

void MBase2D::MoveBy(const POINT *delta)
{
    // The children's positions are relative to this one, so they move along without being changed.
    m_Position.x = CoordAdd(m_Position.x, delta->x);
    m_Position.y = CoordAdd(m_Position.y, delta->y);
}

void MBase2D::CopyPlacementFrom(MIBase2D *other)
{
    if (!other)
        return;
    POINT position;
    other->GetPosition(&position);
    SetPosition(&position);
}

void MBase2D::ClientToScreenRect(RECT *rect)
{
    POINT topLeft = {rect->left, rect->top}, bottomRight = {rect->right, rect->bottom};
    ClientToScreen(&topLeft);
    ClientToScreen(&bottomRight);
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void MBase2D::ClientToScreen(POINT *pt)
{
    // The ancestors add their positions first, then this object adds its own: (5, 5) in an object
    // at (10, 20) under a root at (100, 100) becomes (115, 125). ScreenToClient subtracts the same
    // positions.
    if (MIBase2D *parent = GetParent())
        parent->ClientToScreen(pt);
    pt->x = CoordAdd(pt->x, m_Position.x);
    pt->y = CoordAdd(pt->y, m_Position.y);
}

void MBase2D::ScreenToClientRect(RECT *rect)
{
    POINT topLeft = {rect->left, rect->top}, bottomRight = {rect->right, rect->bottom};
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void MBase2D::ScreenToClient(POINT *pt)
{
    if (MIBase2D *parent = GetParent())
        parent->ScreenToClient(pt);
    pt->x = CoordSub(pt->x, m_Position.x);
    pt->y = CoordSub(pt->y, m_Position.y);
}

void MBase2D::SetZOrder(int32_t kind)
{
    // The order belongs to the parent's ring, so an object without a parent has none to change.
    if (MIBase2D *parent = GetParent())
        parent->Reorder(Self(), kind);
}

uint32_t MBase2D::GetSubclassID()
{
    return 0;
}

void MBase2D::SetSubclassID(uint32_t)
{
}

void MBase2D::SetSubclassHigh(uint32_t)
{
}

void MBase2D::GetPosition(POINT *out)
{
    *out = m_Position;
}

void MBase2D::SetPosition(const POINT *pt)
{
    m_Position = *pt;
}

void MBase2D::SendNotify(MIUnknown *target, uint32_t code)
{
    void *sink = nullptr;
    if (!target || !target->QueryInterface(&MIID_NOTIFY_SINK, &sink))
        return;
    // The sender is this object, and the target's answer is ignored; NotifyParent is the variant
    // that climbs until someone handles the code.
    static_cast<MINotifySink *>(sink)->OnNotify(Self(), code);
    static_cast<MINotifySink *>(sink)->Release();
}

void MBase2D::NotifyParent(MIBase2D *sender, uint32_t code)
{
    MIBase2D *parent = GetParent();
    void *sink = nullptr;
    if (!parent || !parent->QueryInterface(&MIID_NOTIFY_SINK, &sink))
        return;
    // A handler may take the tree apart, so the parent is held until the climb is over.
    parent->AddRef();
    // When the parent's sink returns false the code goes on to the grandparent, with the original
    // sender kept. The climb ends at the first sink that returns true, or at a parent that has no
    // sink.
    if (!static_cast<MINotifySink *>(sink)->OnNotify(sender, code))
        parent->NotifyParent(sender, code);
    static_cast<MINotifySink *>(sink)->Release();
    parent->Release();
}

void MBase2D::SetFocus()
{
    // An object that already has the focus returns here, so repeated clicks do not send
    // NOTIFY_FOCUS again.
    if (!m_pPageContext || m_pPageContext->GetFocus() == Self())
        return;
    MIBase2D *previous = m_pPageContext->GetFocus();
    // The previous holder is kept alive because the page lets go of it in SetFocus, while
    // OnSetFocus below still receives it.
    if (previous)
        previous->AddRef();
    AddRef();
    m_pPageContext->SetFocus(Self());
    OnSetFocus(previous);
    Release();
    if (previous)
        previous->Release();
}

void MBase2D::SetCapture()
{
    if (m_pPageContext)
        m_pPageContext->SetCapture(Self());
}

MIBase2D *MBase2D::GetCapture()
{
    return m_pPageContext ? m_pPageContext->GetCapture() : nullptr;
}

void MBase2D::ReleaseCapture()
{
    // Clears the capture whoever holds it, unlike Show and Destroy, which compare first.
    if (m_pPageContext)
        m_pPageContext->SetCapture(nullptr);
}

void MBase2D::ClearSlotA()
{
    if (m_pPageContext)
        m_pPageContext->SetSlotA(nullptr);
}

void MBase2D::DrawOnScreen(MRenderer *renderer, const POINT *pt)
{
    POINT converted = *pt;
    // Draw adds this object's position itself, so the point is converted through the parent; using
    // this object's own ClientToScreen would count the position twice.
    if (MIBase2D *parent = GetParent())
        parent->ClientToScreen(&converted);
    Draw(renderer, &converted);
}

// MINotifySink.

bool MBase2D::OnNotify(MIBase2D *, uint32_t)
{
    return false;
}

void MBase2D::OnSetFocus(MIBase2D *)
{
    NotifyParent(Self(), NOTIFY_FOCUS);
}

void MBase2D::OnKillFocus(MIBase2D *)
{
}

// MIInput.

void MBase2D::KeyInput(int32_t key, uint32_t flags)
{
    // Tab is handled here only when bit 0 of flags is set, and it is then used up even if no
    // sibling can take the focus. Other keys climb to the parent until an object handles them.
    if ((flags & 1) && key == KEY_TAB)
    {
        FocusNext();
        return;
    }
    MIBase2D *parent = GetParent();
    void *input = nullptr;
    if (!parent || !parent->QueryInterface(&MIID_INPUT, &input))
        return;
    static_cast<MIInput *>(input)->KeyInput(key, flags);
    static_cast<MIInput *>(input)->Release();
}

bool MBase2D::MouseMove(const POINT *pt, int32_t buttons)
{
    POINT local = {CoordSub(pt->x, m_Position.x), CoordSub(pt->y, m_Position.y)};
    if (MIBase2D *capture = m_pPageContext ? m_pPageContext->GetCapture() : nullptr)
    {
        // While the mouse is captured both this path and the forwarded one return early, so the
        // hover object does not change and no enter or leave is reported.
        if (capture == Self())
        {
            OnMouseMove(&local, buttons);
            return true;
        }
        void *input = nullptr;
        if (!capture->QueryInterface(&MIID_INPUT, &input))
            return false;
        ToCaptureHolder(&local, capture);
        bool result = static_cast<MIInput *>(input)->MouseMove(&local, buttons);
        static_cast<MIInput *>(input)->Release();
        return result;
    }
    AddRef();
    // Tested before the children run, since their handlers may move or change this object. This
    // result is also what is returned, and the parent reads it as the child having taken the move.
    bool hit = HitTest(pt);
    bool taken = false;
    for (MListEntry *p = m_Children.End()->prev; p != m_Children.End() && !taken; p = p->prev)
    {
        MIBase2D *child = Child(p);
        if (!child->IsVisible())
            continue;
        void *input = nullptr;
        if (child->QueryInterface(&MIID_INPUT, &input))
        {
            // Each visible child is offered the move, topmost first, until one reports a hit; the
            // child does its own hit test.
            taken = static_cast<MIInput *>(input)->MouseMove(&local, buttons);
            static_cast<MIInput *>(input)->Release();
        }
    }
    if (hit && !taken)
    {
        OnMouseMove(&local, buttons);
        // Reached by the object that was hit and had no child take the move, so hover belongs to
        // the innermost object under the pointer.
        MIBase2D *hover = m_pPageContext ? m_pPageContext->GetHover() : nullptr;
        if (m_pPageContext && hover != Self())
        {
            if (hover)
                if (MBase2D *old = Cast(hover))
                {
                    // The old hover object is held while its leave handler runs. One that is not
                    // an MBase2D is replaced without being told.
                    old->AddRef();
                    old->OnMouseLeave();
                    old->Release();
                }
            // The page is updated between leave and enter, so the enter handler already finds this
            // object as the hover object. It receives the point in the parent's coordinates, not
            // the local one.
            m_pPageContext->SetHover(Self());
            OnMouseEnter(pt);
        }
    }
    Release();
    return hit;
}

bool MBase2D::LButtonDown(const POINT *pt)
{
    // Pairs the event for a child with the handler for this object; DispatchMouse decides which of
    // them runs. The other button events are built the same way.
    return DispatchMouse(pt, &InputEvent<&MIInput::LButtonDown>, &MBase2D::OnLButtonDown);
}

bool MBase2D::LButtonUp(const POINT *pt)
{
    return DispatchMouse(pt, &InputEvent<&MIInput::LButtonUp>, &MBase2D::OnLButtonUp);
}

bool MBase2D::LButtonDblClk(const POINT *pt)
{
    return DispatchMouse(pt, &InputEvent<&MIInput::LButtonDblClk>, &MBase2D::OnLButtonDblClk);
}

bool MBase2D::RButtonDown(const POINT *pt)
{
    return DispatchMouse(pt, &InputEvent<&MIInput::RButtonDown>, &MBase2D::OnRButtonDown);
}

bool MBase2D::RButtonUp(const POINT *pt)
{
    return DispatchMouse(pt, &InputEvent<&MIInput::RButtonUp>, &MBase2D::OnRButtonUp);
}

bool MBase2D::MouseWheel(const POINT *pt, int32_t value)
{
    POINT local = {CoordSub(pt->x, m_Position.x), CoordSub(pt->y, m_Position.y)};
    // The wheel is handled right here, with no hit test, capture or search of the children, and
    // always counts as taken.
    OnMouseWheel(&local, value);
    return true;
}

// MIProperties.

int32_t MBase2D::GetPropertyCount()
{
    // Both bounds checks below call this and then index the two property arrays, so it must not
    // exceed their length.
    return 8;
}

bool MBase2D::GetPropertyInfo(int32_t index, MString *name, int32_t *type, int32_t *flags)
{
    if (index < 0 || index >= GetPropertyCount())
        return false;
    if (name)
        *name = s_PropertyNames[index];
    if (type)
        *type = s_PropertyTypes[index];
    if (flags)
        *flags = 0;
    return true;
}

bool MBase2D::AccessProperty(int32_t index, int32_t op, int32_t type, void *value)
{
    // The value must point to an MString for the name and to an int32_t for the other properties;
    // the type check below is what guards these casts.
    if (index < 0 || index >= GetPropertyCount() || !value)
        return false;
    // Class and control ids are also accepted as plain integers.
    if (type != s_PropertyTypes[index] && !(type == TYPE_INT && s_PropertyTypes[index] >= TYPE_CLASS_ID))
        return false;
    const bool set = op == ACCESS_SET;
    if (!set && op != ACCESS_GET)
        return false;
    auto *number = static_cast<int32_t *>(value);
    RECT rect = {0, 0, 0, 0};
    switch (index)
    {
    case 0:
        if (set)
            SetName(*static_cast<MString *>(value));
        else
            GetName(static_cast<MString *>(value));
        return true;
    case 1:
    case 2: {
        // A reference to the chosen coordinate serves both directions. Setting writes the field
        // directly and does not go through SetPosition.
        int32_t &coordinate = index == 1 ? m_Position.x : m_Position.y;
        if (set)
            coordinate = *number;
        else
            *number = coordinate;
        return true;
    }
    case 3:
    case 4:
        // The size is worked out from GetRect: edges 10 and 74 give a width of 64. Setting it is
        // accepted and changes nothing here, and the same holds for the class id.
        if (!set)
        {
            GetRect(&rect);
            *number = index == 3 ? CoordSub(rect.right, rect.left) : CoordSub(rect.bottom, rect.top);
        }
        return true;
    case 5:
        if (!set)
            *number = static_cast<int32_t>(GetClassID());
        return true;
    case 6:
        // Goes through the accessor pair. In this class the setter does nothing and the getter
        // returns 0, yet the call still reports success.
        if (set)
            SetSubclassID(static_cast<uint32_t>(*number));
        else
            *number = static_cast<int32_t>(GetSubclassID());
        return true;
    default:
        if (set)
            SetControlID(*number);
        else
            *number = GetControlID();
        return true;
    }
}
