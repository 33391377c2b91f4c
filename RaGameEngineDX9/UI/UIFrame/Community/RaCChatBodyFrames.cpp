// The chat bodies of the common page: four line bodies, the insert body, the radio body and the
// plain chat2 body. Each registers with the chat window from its set-up and is forgotten by the
// chat body controller when it goes.
#include "RaCMPD_chat2_body.h"
#include "RaCMPD_chat_body_common.h"
#include "RaCMPD_chat_insert_body.h"
#include "RaCMPD_chat_line12_body.h"
#include "RaCMPD_chat_line6_body.h"
#include "RaCMPD_chat_line9_body.h"
#include "RaCMPD_chat_radio_body.h"
#include "RaCMPD_chat_up_body.h"

#include "RaCChatBodyCtrl.h"
#include "RaCChatControls.h"
#include "RaCChatInput.h"
#include "RaCChatWindow.h"

#include "MClassRecord.h"
#include "MEditBox.h"

#include "Platform/Base/MMSystem.h"

namespace
{
// Has the plain function form that a class record takes as its creator.
template <class T> MObject *Create()
{
    return new T;
}

// Goes through GetLive and not GetChatBodyCtrl, which would construct the controller if none
// existed yet. Without a live controller there is nothing to forget.
void Forget(RaCFrameCommon *frame)
{
    if (RaCChatBodyCtrl *controller = RaCChatBodyCtrl::GetLive())
        controller->ForgetBody(frame);
}
} // namespace

// No creator and class id 0: this record only serves as the parent of the four line bodies'
// records.
MClassRecord RaCMPD_chat_body_common::s_Class("RaCMPD_chat_body_common", &RaCFrameCommon::s_Class, nullptr, 0,
                                              MClassRecord::REGISTER_LATER);
// The ids of the line, insert and radio bodies must equal the ID_ constants of RaCChatBodyCtrl,
// whose RegisterBody ignores an id it does not know.
MClassRecord RaCMPD_chat_up_body::s_Class("RaCMPD_chat_up_body", &RaCMPD_chat_body_common::s_Class,
                                          Create<RaCMPD_chat_up_body>, 0x2087049, MClassRecord::REGISTER_LATER);
MClassRecord RaCMPD_chat_line6_body::s_Class("RaCMPD_chat_line6_body", &RaCMPD_chat_body_common::s_Class,
                                             Create<RaCMPD_chat_line6_body>, 0x2084300, MClassRecord::REGISTER_LATER);
MClassRecord RaCMPD_chat_line9_body::s_Class("RaCMPD_chat_line9_body", &RaCMPD_chat_body_common::s_Class,
                                             Create<RaCMPD_chat_line9_body>, 0x2084400, MClassRecord::REGISTER_LATER);
MClassRecord RaCMPD_chat_line12_body::s_Class("RaCMPD_chat_line12_body", &RaCMPD_chat_body_common::s_Class,
                                              Create<RaCMPD_chat_line12_body>, 0x2084500, MClassRecord::REGISTER_LATER);
MClassRecord RaCMPD_chat_insert_body::s_Class("RaCMPD_chat_insert_body", &RaCFrameCommon::s_Class,
                                              Create<RaCMPD_chat_insert_body>, 0x2084600, MClassRecord::REGISTER_LATER);
MClassRecord RaCMPD_chat_radio_body::s_Class("RaCMPD_chat_radio_body", &RaCFrameCommon::s_Class,
                                             Create<RaCMPD_chat_radio_body>, 0x2087024, MClassRecord::REGISTER_LATER);
MClassRecord RaCMPD_chat2_body::s_Class("RaCMPD_chat2_body", &RaCFrameCommon::s_Class, Create<RaCMPD_chat2_body>,
                                        0x2084700, MClassRecord::REGISTER_LATER);

// The line bodies.

RaCMPD_chat_body_common::~RaCMPD_chat_body_common()
{
    // Placed in the shared base, so it covers all four heights. The derived part is already gone
    // here, which is harmless because the controller only compares the pointer.
    Forget(this);
}

const MClassRecord *RaCMPD_chat_body_common::GetRuntimeClass() const
{
    return &s_Class;
}

// The line view binds its controls before the body is registered, so the controller never receives
// a body whose view is still unbound.
void RaCMPD_chat_body_common::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetHitMode(HIT_CHILDREN_ONLY);
    SetOrder(ORDER);
    m_LineView.BindControls(this);
    // OwnClassID gives the id of the actual height, where s_Class would name this base with its id
    // 0. The first 0 is the chat window's controller index.
    GetChatWindow()->RegisterBody(0, OwnClassID(), this);
}

// RaCChatBodyCtrl::Show relies on this to bring the lines up to date when the chat appears; a
// hidden body skips the work.
void RaCMPD_chat_body_common::BringToFront()
{
    RaCFrameCommon::BringToFront();
    if (IsVisible())
        m_LineView.Refill();
}

bool RaCMPD_chat_body_common::OnNotify(MIBase2D *sender, uint32_t code)
{
    return m_LineView.OnNotify(sender, code) || RaCFrameCommon::OnNotify(sender, code);
}

// A hit on an edit box counts as no hit, so the pointer passes through it. The result is gathered
// in a local first, which leaves the caller's control untouched in that case and allows a null
// control.
uint32_t RaCMPD_chat_body_common::HitTest(const POINT *pt, MIBase2D **control)
{
    MIBase2D *found = nullptr;
    const uint32_t hit = RaCFrameCommon::HitTest(pt, &found);
    if (hit && dynamic_cast<MEditBox *>(found))
        return 0;
    if (control)
        *control = found;
    return hit;
}

RaCChatLineView &RaCMPD_chat_body_common::GetLineView()
{
    return m_LineView;
}

const MClassRecord *RaCMPD_chat_up_body::GetRuntimeClass() const
{
    return &s_Class;
}

const MClassRecord *RaCMPD_chat_line6_body::GetRuntimeClass() const
{
    return &s_Class;
}

const MClassRecord *RaCMPD_chat_line9_body::GetRuntimeClass() const
{
    return &s_Class;
}

const MClassRecord *RaCMPD_chat_line12_body::GetRuntimeClass() const
{
    return &s_Class;
}

// The insert body.

RaCMPD_chat_insert_body::RaCMPD_chat_insert_body() : m_pControls(nullptr), m_pInput(nullptr)
{
}

RaCMPD_chat_insert_body::~RaCMPD_chat_insert_body()
{
    Forget(this);
}

const MClassRecord *RaCMPD_chat_insert_body::GetRuntimeClass() const
{
    return &s_Class;
}

// Registration is the point where the controller looks up the child controls and hands its
// bindings back through SetBindings.
void RaCMPD_chat_insert_body::InitFrame()
{
    RaCFrameCommon::InitFrame();
    GetChatWindow()->RegisterBody(0, s_Class.classId, this);
    SetHitMode(HIT_CHILDREN_ONLY);
    SetOrder(ORDER);
}

// The input line is asked first, then the buttons, and the base gets what neither takes. The two
// do not compete: the input answers only its own edit box's focus notice, the controls only clicks
// on bound entries.
bool RaCMPD_chat_insert_body::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (m_pInput && m_pInput->OnNotify(sender, code))
        return true;
    if (m_pControls && m_pControls->OnNotify(sender, code))
        return true;
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCMPD_chat_insert_body::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (m_pControls)
        m_pControls->GetToolTip(control, request);
}

// The input line sees a key only when bit 0 of flags is set; the base receives the key in either
// case, even after Enter has sent the line.
void RaCMPD_chat_insert_body::KeyInput(int32_t key, uint32_t flags)
{
    if ((flags & 1) && m_pInput)
        m_pInput->OnKey(key);
    RaCFrameCommon::KeyInput(key, flags);
}

// Both are borrowed from members of the controller, so the body must not delete them. Until this
// call they are null and notices go straight to the base.
void RaCMPD_chat_insert_body::SetBindings(RaCChatControls *controls, RaCChatInput *input)
{
    m_pControls = controls;
    m_pInput = input;
}

// The radio body.

RaCMPD_chat_radio_body::RaCMPD_chat_radio_body() : m_pControls(nullptr), m_dwLastDraw(0)
{
}

RaCMPD_chat_radio_body::~RaCMPD_chat_radio_body()
{
    Forget(this);
}

const MClassRecord *RaCMPD_chat_radio_body::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCMPD_chat_radio_body::InitFrame()
{
    RaCFrameCommon::InitFrame();
    GetChatWindow()->RegisterBody(0, s_Class.classId, this);
    SetHitMode(HIT_CHILDREN_ONLY);
    SetOrder(ORDER);
    // Starts the animation clock at set-up; from the constructor's 0 the first Draw would advance
    // the animations by the whole timeGetTime value.
    m_dwLastDraw = timeGetTime();
}

bool RaCMPD_chat_radio_body::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (m_pControls && m_pControls->OnNotify(sender, code))
        return true;
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCMPD_chat_radio_body::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (m_pControls)
        m_pControls->GetToolTip(control, request);
}

// Advances the frame's direct children by the time since the last draw, after drawing, so a change
// made by Tick shows at the next draw.
void RaCMPD_chat_radio_body::Draw(MRenderer *renderer, const POINT *offset)
{
    RaCFrameCommon::Draw(renderer, offset);
    const uint32_t now = timeGetTime();
    // Unsigned subtraction stays right across the clock's wrap: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    const uint32_t elapsed = now - m_dwLastDraw;
    m_dwLastDraw = now;
    const float step = static_cast<float>(elapsed) * static_cast<float>(ANIMATION_SPEED);
    // The next node is read after Tick returns, so a Tick must not remove its own control from
    // this list.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        static_cast<MIBase2D *>(p->item)->Tick(step);
}

void RaCMPD_chat_radio_body::SetControls(RaCChatControls *controls)
{
    m_pControls = controls;
}

const MClassRecord *RaCMPD_chat2_body::GetRuntimeClass() const
{
    return &s_Class;
}
