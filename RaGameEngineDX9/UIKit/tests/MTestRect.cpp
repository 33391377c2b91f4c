/*
 * Supplies rectangle objects that record which input, focus and notify handlers reach them,
 * together with a text-listening edit and an inert input method. Handlers append a line to the
 * shared s_Events log, and some then forward to MRectObject, so a test reads the log to learn the
 * route and order of delivery. Objects come from Make, which names and places them, or from a
 * class record's creator, which passes on the record it belongs to. s_Events and s_nAlive are
 * static and nothing here resets them, so entries and counts carry over from one test to the next.
 */
#include "MTestRect.h"

#include "MClassRecord.h"

#include <cstdio>
#include <string>

namespace
{
// A creator takes no arguments, so the record function is a template argument: each instantiation
// knows which record its objects must report.
template <MClassRecord &(*Record)()> MObject *Create()
{
    return new MTestRect(&Record());
}
} // namespace

std::vector<std::string> MTestRect::s_Events;
int MTestRect::s_nAlive = 0;

MClassRecord &MTestRect::Class()
{
    // The record is built on the first call, so a test must call this before it relies on the
    // class being known.
    static MClassRecord record("MTest2DRect", &MRectObject::s_Class, &Create<&MTestRect::Class>, 0x7e200000);
    return record;
}

MClassRecord &MTestRect::ButtonClass()
{
    // Calling Class() here builds the parent record first, whichever record a test asks for first.
    static MClassRecord record("MTest2DButton", &Class(), &Create<&MTestRect::ButtonClass>, 0x7e210000);
    return record;
}

MClassRecord &MTestRect::CheckClass()
{
    static MClassRecord record("MTest2DCheck", &ButtonClass(), &Create<&MTestRect::CheckClass>, 0x7e220000);
    return record;
}

MClassRecord &MTestRect::StaticClass()
{
    static MClassRecord record("MTest2DStatic", &Class(), &Create<&MTestRect::StaticClass>, 0x7e230000);
    return record;
}

MTestRect::MTestRect(const MClassRecord *record) : m_pRecord(record)
{
    ++s_nAlive;
}

MTestRect::~MTestRect()
{
    --s_nAlive;
}

MTestRect *MTestRect::Make(const char *name, int32_t x, int32_t y, int32_t width, int32_t height,
                           const MClassRecord *record)
{
    // Make("a", 10, 20, 30, 40) gives position (10, 20) and rectangle {0, 0, 30, 40}: the place is
    // held by the position alone.
    auto *object = new MTestRect(record);
    object->SetName(name);
    const POINT position = {x, y};
    const RECT rect = {0, 0, width, height};
    object->SetPosition(&position);
    object->SetRect(&rect);
    return object;
}

const MClassRecord *MTestRect::GetRuntimeClass() const
{
    return m_pRecord;
}

std::string MTestRect::Name()
{
    return static_cast<const char *>(m_Name);
}

void MTestRect::Event(const char *handler, const POINT *pt)
{
    // An object named a logs "a:LDown(5,7)" for a press at 5,7; a null point leaves out the
    // brackets, as in "a:Leave".
    std::string text = Name() + ":" + handler;
    if (pt)
        text += "(" + std::to_string(pt->x) + "," + std::to_string(pt->y) + ")";
    s_Events.push_back(text);
}

bool MTestRect::OnLButtonDown(const POINT *pt)
{
    Event("LDown", pt);
    // With m_bPassOn off the base is not called and the answer is false; the event is logged
    // either way.
    return m_bPassOn && MRectObject::OnLButtonDown(pt);
}

bool MTestRect::OnLButtonUp(const POINT *pt)
{
    Event("LUp", pt);
    return m_bPassOn && MRectObject::OnLButtonUp(pt);
}

bool MTestRect::OnRButtonDblClk(const POINT *pt)
{
    Event("RDblClk", pt);
    return m_bPassOn && MRectObject::OnRButtonDblClk(pt);
}

bool MTestRect::OnMouseMove(const POINT *pt, int32_t buttons)
{
    Event(buttons ? "MoveHeld" : "Move", pt);
    return m_bPassOn && MRectObject::OnMouseMove(pt, buttons);
}

bool MTestRect::OnMouseWheel(const POINT *pt, int32_t value)
{
    // The value becomes part of the handler's name, as in "a:Wheel-120(5,7)". m_bPassOn is not
    // asked, and the base never sees the wheel.
    Event(("Wheel" + std::to_string(value)).c_str(), pt);
    return false;
}

void MTestRect::OnMouseEnter(const POINT *pt)
{
    Event("Enter", pt);
}

void MTestRect::OnMouseLeave()
{
    Event("Leave", nullptr);
}

void MTestRect::KeyInput(int32_t key, uint32_t flags)
{
    // Nonzero flags add a plus: key 13 with flags 1 logs "a:Key13+". The base runs whatever
    // m_bPassOn says.
    s_Events.push_back(Name() + ":Key" + std::to_string(key) + (flags ? "+" : ""));
    MRectObject::KeyInput(key, flags);
}

bool MTestRect::OnNotify(MIBase2D *sender, uint32_t code)
{
    MString senderName;
    if (sender)
        sender->GetName(&senderName);
    char text[32];
    snprintf(text, sizeof(text), "(0x%x)", code);
    s_Events.push_back(Name() + ":Notify " + static_cast<const char *>(senderName) + text);
    return m_bHandlesNotify;
}

void MTestRect::OnSetFocus(MIBase2D *previous)
{
    Event("SetFocus", nullptr);
    MRectObject::OnSetFocus(previous);
}

void MTestRect::OnKillFocus(MIBase2D *next)
{
    // A null next is logged apart, so a test can tell focus that moved to another object from
    // focus that was dropped.
    Event(next ? "KillFocus" : "KillFocus(null)", nullptr);
}

void MTestRect::SetFill(uint32_t colour)
{
    m_clrFill = colour;
}

void MTestRect::SetFrame(uint32_t colour)
{
    m_clrFrame = colour;
}

// MTestEdit.

MTestEdit::MTestEdit() : MTestRect(&Class())
{
}

int32_t MTestEdit::AddRef()
{
    return MTestRect::AddRef();
}

int32_t MTestEdit::Release()
{
    return MTestRect::Release();
}

bool MTestEdit::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MTestRect::QueryInterface(id, out))
        return true;
    // The cast matters: the listener part lies at another address than the MTestRect part, so a
    // plain this would be the wrong pointer.
    if (id && *id == MIID_TEXT_LISTENER)
        return Answer(static_cast<MITextListener *>(this), out);
    return false;
}

void MTestEdit::OnStartComposition(MIIme *)
{
}

void MTestEdit::OnEndComposition(MIIme *)
{
}

void MTestEdit::OnText(MIIme *, uint32_t, const char *, int32_t)
{
}

void MTestEdit::OnCandidateList(MIIme *, int32_t)
{
}

void MTestEdit::OnConversionMode(MIIme *)
{
}

void MTestEdit::AttachIme(MIIme *)
{
}

// MTestIme.

int32_t MTestIme::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MTestIme::Release()
{
    return MUnknown::Release();
}

bool MTestIme::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_IME)
        return Answer(static_cast<MIIme *>(this), out);
    return false;
}

bool MTestIme::AttachWindow(const MWindowInfo *)
{
    return false;
}

void MTestIme::AssociateContext(bool)
{
}

bool MTestIme::HasContext()
{
    return false;
}

bool MTestIme::CreateSwitch(void **)
{
    return false;
}

bool MTestIme::SetConversionStatus(const MImeConversion *)
{
    return false;
}

bool MTestIme::GetConversionStatus(MImeConversion *)
{
    return false;
}

void MTestIme::SetOpenStatus(bool)
{
}

bool MTestIme::GetOpenStatus()
{
    return false;
}

int32_t MTestIme::GetCompositionString(uint32_t, void *, int32_t)
{
    return 0;
}

bool MTestIme::GetCandidateList(MICandidateList **)
{
    return false;
}

void MTestIme::SetListener(MITextListener *listener)
{
    // Stored without a reference; nulls and repeats are kept too, so the list shows the sequence
    // of calls.
    m_Listeners.push_back(listener);
}

bool MTestIme::HandleWindowMessage(uint32_t, uint32_t, int32_t)
{
    return false;
}
