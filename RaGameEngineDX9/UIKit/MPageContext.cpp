/*
 * Stores the objects that play the page-wide roles. Each object setter goes through Hold, so a
 * slot takes a reference on its new object and gives back the one on the old. The getters return
 * the bare pointer without adding a reference. SetFocus does more than swap: it tells the object
 * losing the focus and then points the text-input object at the new focus's listener.
 */
#include "MPageContext.h"

#include "MClassRecord.h"
#include "MDib.h"
#include "MIBase2D.h"
#include "MIIme.h"

namespace
{
// The new object's reference is taken before the old one goes, so setting the held object again
// cannot free it on the way.
template <typename T> void Hold(T *&slot, T *object)
{
    // Both sides may be null, so passing a null object empties the slot.
    if (object)
        object->AddRef();
    // The slot already holds the new object when the old one is released, so code run by that
    // release never reads the old pointer from it.
    T *old = slot;
    slot = object;
    if (old)
        old->Release();
}
} // namespace

MPageContext::MPageContext()
    : m_pFocus(nullptr), m_pCapture(nullptr), m_pSlotA(nullptr), m_pTextInput(nullptr), m_pSlotB(nullptr),
      m_pHover(nullptr), m_Records{&MDib::s_Class}, m_nFlag(1)
{
}

MPageContext::~MPageContext()
{
    CloseContext();
    Hold(m_pSlotB, static_cast<MIBase2D *>(nullptr));
}

int32_t MPageContext::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MPageContext::Release()
{
    return MUnknown::Release();
}

bool MPageContext::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_PAGE_CONTEXT)
        return Answer(static_cast<MIPageContext *>(this), out);
    return false;
}

void MPageContext::CloseContext()
{
    // Goes through Hold and not SetFocus, so the object losing the focus gets no OnKillFocus here.
    Hold(m_pFocus, static_cast<MIBase2D *>(nullptr));
    Hold(m_pCapture, static_cast<MIBase2D *>(nullptr));
    Hold(m_pSlotA, static_cast<MIBase2D *>(nullptr));
    Hold(m_pHover, static_cast<MIBase2D *>(nullptr));
    Hold(m_pTextInput, static_cast<MIIme *>(nullptr));
}

void MPageContext::SetFlag(int32_t flag)
{
    m_nFlag = flag;
}

int32_t MPageContext::GetFlag()
{
    return m_nFlag;
}

MIBase2D *MPageContext::GetFocus()
{
    return m_pFocus;
}

MIBase2D *MPageContext::GetCapture()
{
    return m_pCapture;
}

void MPageContext::SetFocus(MIBase2D *object)
{
    // The notice goes out before the swap, so GetFocus still returns the object losing the focus
    // while OnKillFocus runs.
    void *sink = nullptr;
    if (m_pFocus && m_pFocus->QueryInterface(&MIID_NOTIFY_SINK, &sink))
    {
        static_cast<MINotifySink *>(sink)->OnKillFocus(nullptr);
        static_cast<MINotifySink *>(sink)->Release();
    }
    Hold(m_pFocus, object);
    if (!m_pTextInput)
        return;
    // A focus without a text listener, or no focus at all, sets a null listener, so the former
    // focus's listener does not stay installed.
    void *listener = nullptr;
    if (m_pFocus && m_pFocus->QueryInterface(&MIID_TEXT_LISTENER, &listener))
    {
        m_pTextInput->SetListener(static_cast<MITextListener *>(listener));
        // Gives back the reference QueryInterface added; the context keeps none on the listener.
        static_cast<MITextListener *>(listener)->Release();
    }
    else
        m_pTextInput->SetListener(nullptr);
}

void MPageContext::SetCapture(MIBase2D *object)
{
    Hold(m_pCapture, object);
}

void MPageContext::SetSlotA(MIBase2D *object)
{
    Hold(m_pSlotA, object);
}

MIBase2D *MPageContext::GetSlotA()
{
    return m_pSlotA;
}

void MPageContext::SetSlotB(MIBase2D *object)
{
    Hold(m_pSlotB, object);
}

MIBase2D *MPageContext::GetSlotB()
{
    return m_pSlotB;
}

MIBase2D *MPageContext::GetHover()
{
    return m_pHover;
}

void MPageContext::SetHover(MIBase2D *object)
{
    Hold(m_pHover, object);
}

void MPageContext::SetTextInput(MIIme *ime)
{
    Hold(m_pTextInput, ime);
}

MIIme *MPageContext::GetTextInput()
{
    return m_pTextInput;
}

bool MPageContext::CreateObject(const uint32_t *classId, const MInterfaceID *iid, void **out)
{
    return MClassRecord::CreateObjectByID(classId, iid, out);
}

MIResources *MPageContext::GetResources()
{
    return nullptr;
}

bool MPageContext::LoadFromFile(const char *, MIUnknown *, MINode *)
{
    return false;
}

const std::vector<const MClassRecord *> &MPageContext::GetClassRecords() const
{
    return m_Records;
}
