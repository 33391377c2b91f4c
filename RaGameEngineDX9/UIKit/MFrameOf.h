// MFrameOf: what both frame classes share, built on either base: the active (modal) child frame
// the frame holds with one reference, dragging by the left button when the frame is movable
// (style 4), bringing it to the front, routing input to the active child frame, the text of edit
// children, and closing with an OK or Cancel notification. Itf is the frame interface it answers.
#pragma once

#include "MControl.h"
#include "MIEdit.h"
#include "MIFrame.h"
#include "MIPageContext.h"

// Both Base and Itf are inherited, so AddRef, Release and QueryInterface are overridden here and
// handed to Base; a caller holding the frame through Itf then shares the one reference count Base
// keeps. Members of Base are reached through this->, because a template does not look up names in
// a dependent base by itself.
template <typename Base, typename Itf> class MFrameOf : public Base, public Itf
{
  public:
    enum : uint32_t
    {
        STYLE_MOVABLE = 0x04,
    };

    MFrameOf();
    ~MFrameOf() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;

    virtual bool GetChildText(int32_t controlId, MString *out);
    virtual bool SetChildText(int32_t controlId, const char *text);
    // Hide, give up being active and tell the parents (0x10000 OK, 0x20000 Cancel).
    virtual void CloseOk();
    virtual void CloseCancel();

    bool SetActiveFrame(MIBase2D *frame) override;
    bool IsActiveFrame(MIBase2D *frame) override;
    bool Activate(bool on) override;
    bool IsActive() override;

    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnMouseMove(const POINT *pt, int32_t buttons) override;
    // With an active child frame every mouse message goes to it, in this frame's coordinates.
    bool DispatchMouse(const POINT *pt, MBase2D::ChildEvent childEvent, MBase2D::Handler handler) override;
    bool MouseMove(const POINT *pt, int32_t buttons) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void OnSetFocus(MIBase2D *previous) override;

  protected:
    void Close(uint32_t code);
    // The child with the control id asked for MIID_EDIT (one reference), or null.
    MIEdit *EditChild(int32_t controlId);
    MIFrame *ParentFrame();

    // Owned: SetActiveFrame takes the reference and gives it back on replacement, the destructor
    // at the end. Null means no modal child, and then mouse input takes Base's ordinary route.
    MIBase2D *m_pActiveFrame;
    // Where the button went down, set by OnLButtonDown on a movable frame and read by OnMouseMove
    // only while this frame has the capture.
    POINT m_ptGrab;
};

template <typename Base, typename Itf> MFrameOf<Base, Itf>::MFrameOf() : m_pActiveFrame(nullptr), m_ptGrab{0, 0}
{
}

template <typename Base, typename Itf> MFrameOf<Base, Itf>::~MFrameOf()
{
    if (m_pActiveFrame)
        m_pActiveFrame->Release();
}

template <typename Base, typename Itf> int32_t MFrameOf<Base, Itf>::AddRef()
{
    return Base::AddRef();
}

template <typename Base, typename Itf> int32_t MFrameOf<Base, Itf>::Release()
{
    return Base::Release();
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::QueryInterface(const MInterfaceID *id, void **out)
{
    if (Base::QueryInterface(id, out))
        return true;
    // Reached only for ids Base does not answer. With two bases the Itf part may lie at another
    // address than the object's start, so the cast must come before the pointer is turned into an
    // untyped one.
    if (id && *id == MIID_FRAME)
        return this->Answer(static_cast<Itf *>(this), out);
    return false;
}

template <typename Base, typename Itf> MIEdit *MFrameOf<Base, Itf>::EditChild(int32_t controlId)
{
    for (MPOSITION p = this->Begin(); p != this->End(); p = p->next)
    {
        MIBase2D *child = MBase2D::Child(p);
        void *edit = nullptr;
        // The id is compared first, so other children are never asked for the interface. A child
        // with the right id that is no edit is passed over and the search goes on; among
        // duplicates the first edit in list order wins.
        if (child->GetControlID() == controlId && child->QueryInterface(&MIID_EDIT, &edit))
            return static_cast<MIEdit *>(edit);
    }
    return nullptr;
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::GetChildText(int32_t controlId, MString *out)
{
    // The reference EditChild returns must be released after use. When no edit is found, out is
    // left untouched.
    MIEdit *edit = EditChild(controlId);
    if (!edit)
        return false;
    edit->GetText(out);
    edit->Release();
    return true;
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::SetChildText(int32_t controlId, const char *text)
{
    MIEdit *edit = EditChild(controlId);
    if (!edit)
        return false;
    edit->SetText(text);
    edit->Release();
    return true;
}

template <typename Base, typename Itf> void MFrameOf<Base, Itf>::Close(uint32_t code)
{
    // Activate(false) makes the parent drop its reference to this frame, and the parent's answer
    // to the notification may drop others. This reference keeps the object alive until the last
    // line. The parent is told last, so it finds the frame already hidden and no longer active.
    this->AddRef();
    this->Show(false);
    Activate(false);
    this->NotifyParent(this->Self(), code);
    this->Release();
}

template <typename Base, typename Itf> void MFrameOf<Base, Itf>::CloseOk()
{
    Close(MControl::NOTIFY_OK);
}

template <typename Base, typename Itf> void MFrameOf<Base, Itf>::CloseCancel()
{
    Close(MControl::NOTIFY_CANCEL);
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::SetActiveFrame(MIBase2D *frame)
{
    // The new frame is referenced before the old one is released, so setting the frame that is
    // already active cannot destroy it in between.
    if (frame)
        frame->AddRef();
    MIBase2D *old = m_pActiveFrame;
    m_pActiveFrame = frame;
    if (old)
        old->Release();
    // Clearing the active frame ends here with false; order and focus change only when a frame is
    // set.
    if (!frame)
        return false;
    this->Reorder(frame, 1);
    // Focus goes to the first valid child in list order; with no valid child, the focus stays
    // where it was.
    for (MPOSITION p = frame->Begin(); p != frame->End(); p = p->next)
    {
        MIBase2D *child = MBase2D::Child(p);
        if (child->IsValid())
        {
            child->SetFocus();
            break;
        }
    }
    return true;
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::IsActiveFrame(MIBase2D *frame)
{
    // The null test matters: without an active child, a null argument would otherwise compare
    // equal and count as active.
    return frame && frame == m_pActiveFrame;
}

template <typename Base, typename Itf> MIFrame *MFrameOf<Base, Itf>::ParentFrame()
{
    MIBase2D *parent = this->GetParent();
    void *frame = nullptr;
    // The reference gained by the query passes to the caller, which must release it. Null covers
    // both a missing parent and a parent that is no frame.
    if (!parent || !parent->QueryInterface(&MIID_FRAME, &frame))
        return nullptr;
    return static_cast<MIFrame *>(frame);
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::Activate(bool on)
{
    MIFrame *parent = ParentFrame();
    if (!parent)
        return false;
    // SetActiveFrame returns false when it clears, so its result is not passed on; true from
    // Activate means only that a parent frame was there to ask.
    parent->SetActiveFrame(on ? this->Self() : nullptr);
    parent->Release();
    return true;
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::IsActive()
{
    MIFrame *parent = ParentFrame();
    if (!parent)
        return false;
    const bool active = parent->IsActiveFrame(this->Self());
    parent->Release();
    return active;
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::OnLButtonDown(const POINT *pt)
{
    // Any press brings the frame forward, movable or not; only a movable one also takes the
    // capture and starts a drag.
    this->SetZOrder(1);
    if (this->TestStyle(STYLE_MOVABLE))
    {
        this->SetCapture();
        m_ptGrab = *pt;
    }
    return true;
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::OnLButtonUp(const POINT *)
{
    if (this->TestStyle(STYLE_MOVABLE))
        this->ReleaseCapture();
    return true;
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::OnMouseMove(const POINT *pt, int32_t buttons)
{
    // Without the capture no drag is under way: the move counts as handled and the frame stays
    // put.
    if (this->GetCapture() != this->Self())
        return true;
    // A release outside the frame never reached it: the first move without the button ends the drag.
    if (!(buttons & 1))
        this->ReleaseCapture();
    else if (this->TestStyle(STYLE_MOVABLE))
    {
        // New position = old position + (pointer - grab point). A frame at x = 100 grabbed at 20
        // goes to 105 when the pointer is at 25. The grab point is not updated between moves.
        const POINT moved = {MBase2D::CoordAdd(this->m_Position.x, MBase2D::CoordSub(pt->x, m_ptGrab.x)),
                             MBase2D::CoordAdd(this->m_Position.y, MBase2D::CoordSub(pt->y, m_ptGrab.y))};
        this->SetPosition(&moved);
    }
    return true;
}

template <typename Base, typename Itf>
bool MFrameOf<Base, Itf>::DispatchMouse(const POINT *pt, MBase2D::ChildEvent childEvent, MBase2D::Handler handler)
{
    if (!m_pActiveFrame)
        return Base::DispatchMouse(pt, childEvent, handler);
    // For a frame at (100, 50) the point (130, 70) becomes (30, 20). The handler argument is
    // unused on this path, so the frame's own handler does not run while a child is active.
    const POINT local = {MBase2D::CoordSub(pt->x, this->m_Position.x), MBase2D::CoordSub(pt->y, this->m_Position.y)};
    MIBase2D *active = m_pActiveFrame;
    // The message may close the child, which clears m_pActiveFrame and releases its reference;
    // this one keeps the child alive until the call returns.
    active->AddRef();
    const bool result = childEvent(active, &local);
    active->Release();
    return result;
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::MouseMove(const POINT *pt, int32_t buttons)
{
    if (!m_pActiveFrame)
        return Base::MouseMove(pt, buttons);
    // The reference from this query also protects the child during the call, so no separate AddRef
    // is needed as in DispatchMouse. A child without the input interface gets nothing, and the
    // move is reported as unhandled.
    void *input = nullptr;
    if (!m_pActiveFrame->QueryInterface(&MIID_INPUT, &input))
        return false;
    const POINT local = {MBase2D::CoordSub(pt->x, this->m_Position.x), MBase2D::CoordSub(pt->y, this->m_Position.y)};
    const bool result = static_cast<MIInput *>(input)->MouseMove(&local, buttons);
    static_cast<MIInput *>(input)->Release();
    return result;
}

template <typename Base, typename Itf> bool MFrameOf<Base, Itf>::OnNotify(MIBase2D *, uint32_t)
{
    // Every notification is left unhandled here; a derived frame overrides this to react to its
    // controls.
    return false;
}

template <typename Base, typename Itf> void MFrameOf<Base, Itf>::OnSetFocus(MIBase2D *previous)
{
    this->SetZOrder(1);
    Base::OnSetFocus(previous);
}
