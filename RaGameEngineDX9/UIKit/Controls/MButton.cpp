/*
 * Runs a push button as a small state machine over its child list: the number in m_nState doubles
 * as the index of the child that is drawn, hit-tested and measured. A press sets the pushed state,
 * takes the mouse capture and marks the press; the release hit-tests, lets go and only then
 * notifies the parents, while Tick repeats that notification during a hold. State changes go
 * through SetState, which forces the disabled state while the control is disabled. The sounds and
 * the repeat interval are read, written and cloned here, beside what MControl does for the rest.
 */
#include "MButton.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MIPageContext.h"
#include "MIWave.h"
#include "MRenderer.h"
#include "MStatic.h"

namespace
{
MObject *CreateButton()
{
    return new MButton;
}
} // namespace

MClassRecord MButton::s_Class("MButton", &MControl::s_Class, CreateButton, 0x02020000, MClassRecord::REGISTER_LATER);

MButton::MButton() : m_nState(STATE_NORMAL), m_dwPress(0), m_nRepeatInterval(0), m_nRepeatTime(0)
{
    // The order must match STATE_NORMAL to STATE_OVER, because ChildAt takes the state as an
    // index: STATE_PUSHED is 2 and so finds "Push".
    for (const char *name : {"Normal", "Disable", "Push", "Over"})
        AddStateChild(name);
}

void MButton::AddStateChild(const char *name)
{
    auto *child = new MStatic;
    child->SetName(name);
    // A state child is a look, not a control: what the mouse does on it goes to the button.
    child->SetStyle(STYLE_MOUSE_TO_PARENT, true);
    MPOSITION position = nullptr;
    InsertChild(&position, End(), child);
    // The reference from new is given up once the child is in the list, which keeps it alive from
    // then on.
    static_cast<MIBase2D *>(child)->Release();
}

int32_t MButton::AddRef()
{
    return MControl::AddRef();
}

int32_t MButton::Release()
{
    return MControl::Release();
}

bool MButton::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MControl::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_BUTTON)
        return Answer(static_cast<MIButton *>(this), out);
    return false;
}

const MClassRecord *MButton::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MButton::Read(MStream *stream, int32_t size)
{
    DestroyChildren();
    return MControl::Read(stream, size);
}

int32_t MButton::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    // The chunk's size counts its own header, so only the remainder is payload.
    const int32_t payload = static_cast<int32_t>(header->size - sizeof(MChunkHeader));
    switch (header->classId)
    {
    case CHUNK_PUSH_SOUND:
    case CHUNK_OVER_SOUND: {
        // Read into a temporary, so a reference that fails to read leaves the button's sound as it
        // was.
        MResourceInfo read;
        const int32_t result = static_cast<MIObject &>(read).ReadChildren(stream, payload);
        if (result >= 0)
            (header->classId == CHUNK_PUSH_SOUND ? m_PushSound : m_OverSound).Assign(read);
        return result;
    }
    case CHUNK_REPEAT:
        if (payload != static_cast<int32_t>(sizeof(m_nRepeatInterval)))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Chunk 0x%08x: a repeat interval of %d bytes\n", header->classId, payload);
            return -1;
        }
        return ReadProperty(header, stream, &m_nRepeatInterval, sizeof(m_nRepeatInterval));
    default:
        return MControl::OnUnknownChunk(header, stream);
    }
}

bool MButton::Named(MResourceInfo &reference)
{
    return reference.m_Name.GetLength() > 0;
}

int32_t MButton::WritePayload(MFileDescriptorStream *stream)
{
    // Summed in 64 bits, so the total can be compared with INT32_MAX at the end before it is
    // narrowed.
    int64_t total = 0;
    // Sound references go whenever they name a sound, bound or not, so a page saved early keeps them.
    if (Named(m_PushSound))
    {
        const int32_t written = static_cast<MIObject &>(m_PushSound).Write(stream, CHUNK_PUSH_SOUND);
        if (written < 0)
            return -1;
        total += written;
    }
    if (Named(m_OverSound))
    {
        const int32_t written = static_cast<MIObject &>(m_OverSound).Write(stream, CHUNK_OVER_SOUND);
        if (written < 0)
            return -1;
        total += written;
    }
    if (m_nRepeatInterval != 0)
    {
        const int32_t written = WriteChunk(stream, CHUNK_REPEAT, &m_nRepeatInterval, sizeof(m_nRepeatInterval));
        if (written < 0)
            return -1;
        total += written;
    }
    const int32_t rest = MControl::WritePayload(stream);
    if (rest < 0 || total + rest > INT32_MAX)
        return -1;
    return static_cast<int32_t>(total + rest);
}

void MButton::DropResources(MIResources *resources)
{
    m_PushSound.Unbind(resources);
    m_OverSound.Unbind(resources);
    MControl::DropResources(resources);
}

int32_t MButton::StateChildren() const
{
    return 4;
}

void MButton::EraseChild(MPOSITION *next, MPOSITION position)
{
    // The count is compared with the virtual StateChildren, so a derived button with a fifth state
    // child keeps five. A caller looping over next gets null and stops.
    if (m_Children.GetCount() <= StateChildren())
    {
        if (next)
            *next = nullptr;
        return;
    }
    MControl::EraseChild(next, position);
}

MIBase2D *MButton::ChildAt(int32_t index)
{
    // Counts index down while walking the list, so an index at or past the child count falls off
    // the end and gives null. STATE_PLAIN (0xFFFF) must therefore be mapped to 0 by callers that
    // want a child for it.
    if (index < 0)
        return nullptr;
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next, --index)
        if (index == 0)
            return Child(p);
    return nullptr;
}

void MButton::Play(MSoundInfo &sound)
{
    if (MIWave *wave = sound.GetSound())
        wave->Play(false);
}

void MButton::Enable(bool enable)
{
    // The base goes first, because SetState asks IsEnabled and would otherwise still see the old
    // answer.
    MControl::Enable(enable);
    SetState(enable ? STATE_NORMAL : STATE_DISABLED);
}

void MButton::Draw(MRenderer *renderer, const POINT *offset)
{
    if (m_Children.GetCount() == 0)
        return;
    if (m_nState == STATE_PLAIN)
    {
        MBase2D::Draw(renderer, offset);
        return;
    }
    int32_t shown = m_nState;
    // The hover look is tried only while no control holds the mouse capture, so dragging from
    // elsewhere does not light up idle buttons.
    if (m_nState == STATE_NORMAL && m_pPageContext && !m_pPageContext->GetCapture() && renderer)
    {
        // An idle button under the cursor looks hovered without changing its state.
        POINT cursor = {0, 0};
        if (renderer->GetCursorPos(&cursor))
        {
            // HitTest subtracts m_Position itself, so it needs the cursor in the parent's
            // coordinates, not in the button's own.
            if (MIBase2D *parent = GetParent())
                parent->ScreenToClient(&cursor);
            if (HitTest(&cursor))
                shown = STATE_OVER;
        }
    }
    const POINT origin = {CoordAdd(m_Position.x, offset ? offset->x : 0),
                          CoordAdd(m_Position.y, offset ? offset->y : 0)};
    if (MIBase2D *child = ChildAt(shown))
        child->Draw(renderer, &origin);
}

bool MButton::HitTest(const POINT *pt)
{
    MIBase2D *child = ChildAt(m_nState == STATE_PLAIN ? 0 : m_nState);
    if (!child)
        return false;
    const POINT local = {CoordSub(pt->x, m_Position.x), CoordSub(pt->y, m_Position.y)};
    return child->HitTest(&local);
}

void MButton::GetRect(RECT *out)
{
    if (!out)
        return;
    MIBase2D *child = ChildAt(m_nState == STATE_PLAIN ? 0 : m_nState);
    if (child && MDynamicCast(child, &MControl::s_Class))
        child->GetRect(out);
    else
        *out = {0, 0, 0, 0};
}

void MButton::SetRect(const RECT *rect)
{
    // Each control among the children gets the same rectangle, so GetRect and HitTest do not
    // change their area when the state picks another child.
    MControl::SetRect(rect);
    m_Children.ForEach([rect](MIBase2D *child) {
        if (MDynamicCast(child, &MControl::s_Class))
            child->SetRect(rect);
    });
}

void MButton::Tick(float elapsed)
{
    if (m_nRepeatInterval != 0 && m_nState == STATE_PUSHED)
    {
        m_nRepeatTime += static_cast<int32_t>(elapsed);
        // The excess is carried over to keep the rhythm: with an interval of 200 and 190 gathered,
        // 30 more gives 220, one notification and 20 left. At most one notification goes out per
        // tick.
        if (m_nRepeatTime > m_nRepeatInterval)
        {
            m_nRepeatTime -= m_nRepeatInterval;
            NotifyParent(Self(), NOTIFY_OK);
        }
    }
    MControl::Tick(elapsed);
}

bool MButton::OnLButtonDown(const POINT *pt)
{
    if (IsEnabled())
    {
        SetState(STATE_PUSHED);
        if (m_nState == STATE_PUSHED)
            Play(m_PushSound);
        SetCapture();
        m_dwPress |= PRESS_STARTED;
        // The repeat time starts afresh with each press, so time left from an earlier hold cannot
        // shorten the first interval.
        m_nRepeatTime = 0;
    }
    return MControl::OnLButtonDown(pt);
}

bool MButton::OnLButtonUp(const POINT *pt)
{
    bool clicked = false;
    if (IsEnabled())
    {
        // The point comes relative to the button, while HitTest expects the parent's coordinates:
        // (5, 5) in a button at (100, 50) becomes (105, 55).
        const POINT at = {CoordAdd(pt->x, m_Position.x), CoordAdd(pt->y, m_Position.y)};
        // Tested before SetState, since HitTest asks the child of the current state.
        const bool inside = HitTest(&at);
        SetState(STATE_NORMAL);
        // A click needs the release inside, the capture still held by this button and a press that
        // began here. This must be read before the capture and the press mark are cleared below.
        clicked = inside && GetCapture() == Self() && (m_dwPress & PRESS_STARTED);
    }
    // A parent told of the click may drop the button, so this reference keeps it alive until the
    // last use of its members.
    AddRef();
    ReleaseCapture();
    m_dwPress &= ~PRESS_STARTED;
    const bool result = MControl::OnLButtonUp(pt);
    if (clicked)
        NotifyParent(Self(), NOTIFY_OK);
    Release();
    return result;
}

bool MButton::Clone(MINode **out)
{
    if (!MControl::Clone(out))
        return false;
    if (MIObject *copy = MDynamicCast(*out, &MButton::s_Class))
    {
        // MDynamicCast answers with an MIObject, so the way down to MButton leads through MObject.
        auto *other = static_cast<MButton *>(static_cast<MObject *>(copy));
        other->m_PushSound.Assign(m_PushSound);
        other->m_OverSound.Assign(m_OverSound);
        other->m_nRepeatInterval = m_nRepeatInterval;
    }
    return true;
}

void MButton::Bind(MIResources *resources)
{
    m_PushSound.Bind(resources);
    m_OverSound.Bind(resources);
    MControl::Bind(resources);
}

void MButton::ReplaceResource(MIResource *previous, MIResource *replacement)
{
    m_PushSound.ReplaceResource(previous, replacement);
    m_OverSound.ReplaceResource(previous, replacement);
    MControl::ReplaceResource(previous, replacement);
}

bool MButton::UsesResource(MIResource *resource)
{
    return m_PushSound.UsesResource(resource) || m_OverSound.UsesResource(resource) || MControl::UsesResource(resource);
}

int32_t MButton::GetState()
{
    return m_nState;
}

void MButton::SetState(int32_t state)
{
    // A disabled button takes no other state, so callers that need to know whether a state was
    // accepted compare m_nState afterwards.
    m_nState = IsEnabled() ? state : STATE_DISABLED;
}

void MButton::SetCheck(bool)
{
}

bool MButton::GetCheck()
{
    return false;
}

void MButton::SetRepeatInterval(int32_t interval)
{
    m_nRepeatInterval = interval;
}

int32_t MButton::GetRepeatInterval()
{
    return m_nRepeatInterval;
}

void MButton::SetPushSoundInfo(const MResourceInfo *info)
{
    if (info)
        m_PushSound.Assign(*info);
}

MResourceInfo *MButton::GetPushSoundInfo()
{
    return &m_PushSound;
}

void MButton::SetOverSoundInfo(const MResourceInfo *info)
{
    if (info)
        m_OverSound.Assign(*info);
}

MResourceInfo *MButton::GetOverSoundInfo()
{
    return &m_OverSound;
}
