/*
 * Runs a notice box in which one stored kind decides the texts, the visible button and what a
 * click does. ShowError records the kind, fills the texts from a table or a special case, then
 * raises and shows the box; the other Show methods wrap it and supply the values it needs. A click
 * travels from OnNotify to OnOk, which switches on the same kind and, for nearly every kind, hides
 * the box. InitFrame has to run first, because it finds the text boxes and buttons used later. The
 * kind outlives the hiding, so queries report the last one shown.
 */
#include "RaCGameError1Frame.h"

#include "RaCControl.h"
#include "RaCEventCouponMgr.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"

#include "Platform/Base/MMSystem.h"

#include <cstdio>

using namespace RaWindowCodes;

namespace
{
MObject *CreateError1Frame()
{
    return new RaCGameError1Frame;
}

enum
{
    MSG_LEAVE_FIELD = 211,
    MSG_LOGIN_DONE = 240,
    MSG_EVENT_COUPON = 354,
    TEXT_COUNT_BE = 962,
    TEXT_COUNT_CO = 963,
    TEXT_COUPON_DONE = 5208,
    TEXT_COUPON_VALUE = 5209,
    TEXT_LEAVE = 203,
    TEXT_LEAVE_VALUE = 207,
};
// Two hours, handed to the coupon manager when a finished coupon notice is confirmed.
constexpr float COUPON_LIMIT_SECONDS = 7200.0f;

// What a kind's body takes as $1.
enum Argument : uint8_t
{
    ARG_NONE,
    ARG_VALUE,
    ARG_SECONDS, // the value's milliseconds as whole seconds, truncated toward zero
    ARG_REMAIN,  // the premium shop's remaining balance
};

// A row is found by using the kind as the index, so rows must stay in kind order. Kind 39, for
// example, takes title 2724 from column 1 and body 2743 with the remaining balance filled in.
struct KindTexts
{
    int16_t title;
    // Zero reads the title through GetLocaleString; any other value reads it through
    // GetLocaleStringEx, the way bodies are read.
    uint8_t titleColumn;
    int16_t body;
    Argument argument;
};

// By kind; a title of 0 sets no text (kinds 0, 2, 44, 50 and 52 are composed in SetTexts).
constexpr KindTexts KIND_TEXTS[RaCGameError1Frame::KIND_COUNT] = {
    {0, 0, 0, ARG_NONE},        {337, 0, 337, ARG_SECONDS}, {0, 0, 0, ARG_NONE},       {326, 0, 326, ARG_VALUE},
    {411, 1, 411, ARG_NONE},    {201, 0, 201, ARG_NONE},    {202, 0, 202, ARG_NONE},   {1552, 0, 1552, ARG_VALUE},
    {1553, 0, 1553, ARG_VALUE}, {1503, 0, 1503, ARG_NONE},  {1501, 0, 1501, ARG_NONE}, {1502, 0, 1502, ARG_NONE},
    {1504, 0, 1504, ARG_NONE},  {1505, 0, 1505, ARG_NONE},  {1506, 0, 1506, ARG_NONE}, {1601, 0, 1601, ARG_NONE},
    {725, 0, 725, ARG_NONE},    {727, 0, 727, ARG_NONE},    {727, 0, 727, ARG_NONE},   {726, 0, 726, ARG_NONE},
    {729, 0, 729, ARG_NONE},    {730, 0, 730, ARG_NONE},    {754, 0, 754, ARG_NONE},   {754, 0, 754, ARG_NONE},
    {512, 0, 512, ARG_NONE},    {2724, 1, 2723, ARG_NONE},  {2724, 1, 2750, ARG_NONE}, {2724, 1, 2722, ARG_NONE},
    {2724, 1, 2721, ARG_NONE},  {2724, 1, 2720, ARG_NONE},  {2724, 1, 2719, ARG_NONE}, {2724, 1, 2718, ARG_NONE},
    {2724, 1, 2716, ARG_NONE},  {2724, 1, 2717, ARG_NONE},  {2724, 1, 2715, ARG_NONE}, {2724, 1, 2714, ARG_NONE},
    {2724, 1, 2713, ARG_NONE},  {2724, 1, 2712, ARG_NONE},  {2724, 1, 2711, ARG_NONE}, {2724, 1, 2743, ARG_REMAIN},
    {2724, 1, 2744, ARG_NONE},  {2724, 1, 2753, ARG_NONE},  {2724, 1, 2754, ARG_NONE}, {5201, 0, 5201, ARG_NONE},
    {0, 0, 0, ARG_NONE},        {5203, 0, 5203, ARG_NONE},  {5204, 0, 5204, ARG_NONE}, {5205, 0, 5205, ARG_NONE},
    {5206, 0, 5206, ARG_NONE},  {5207, 0, 5207, ARG_NONE},  {0, 0, 0, ARG_NONE},       {1524, 0, 1524, ARG_NONE},
    {0, 0, 0, ARG_NONE},        {1442, 0, 1442, ARG_NONE},  {1444, 0, 1444, ARG_NONE}, {1443, 0, 1443, ARG_NONE},
};

std::string Title(int id, int column)
{
    return column == 0 ? GetLocaleString(id, nullptr, LINE_BREAKS) : GetLocaleStringEx(id, nullptr, LINE_BREAKS, 1);
}

std::string Body(int id, const RaTextArgList *args)
{
    return GetLocaleStringEx(id, args, LINE_BREAKS, 1);
}

std::string BodyWith(int id, int32_t value)
{
    RaTextArgList args;
    AddTextArgInt(args, value);
    return Body(id, &args);
}

// Kinds 1, 3 and 24 show the second button.
bool UsesSecondButton(int kind)
{
    return kind == RaCGameError1Frame::KIND_WAIT || kind == RaCGameError1Frame::KIND_QUEUE ||
           kind == RaCGameError1Frame::KIND_ESCAPE;
}
} // namespace

MClassRecord RaCGameError1Frame::s_Class("RaCGameError1Frame", &RaCFrameCommon::s_Class, CreateError1Frame, 0x2089100,
                                         MClassRecord::REGISTER_LATER);

void RaSetBoxText(MEditBox *box, const std::string &text)
{
    if (box)
        box->SetText(text.c_str());
}

MEditBox *RaFindBoxText(RaCFrameCommon *frame, int32_t id)
{
    MIBase2D *found = frame->FindChildByID(&MEditBox::s_Class, id);
    // The lookup hands back the base type; a child that fails the cast is treated like a missing
    // one, and RaSetBoxText later ignores the null.
    MEditBox *box = found ? dynamic_cast<MEditBox *>(found) : nullptr;
    if (!box)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Frame 0x%x has no text box %d; its text is skipped\n", frame->GetRuntimeClass()->classId, id);
    }
    return box;
}

void RaCGameError1Frame::SetUpErrorBox(RaCFrameCommon *frame)
{
    // The qualified name avoids virtual dispatch. A plain call would reach the InitFrame override,
    // which calls this method again, and recurse without end.
    frame->RaCFrameCommon::InitFrame();
    frame->SetOrder(ORDER);
    CentreErrorBox(frame);
}

void RaCGameError1Frame::CentreErrorBox(RaCFrameCommon *frame)
{
    // Preset so that a size still stands if a lookup leaves its variable untouched.
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    // Only the size of this rectangle matters, not its position. A 400 by 200 box on a 1024 by 768
    // screen goes to 512 - 200 = 312 and 384 - 100 = 284; a box 1100 wide gets 512 - 550, which
    // comes out as -38 after the cast back to signed.
    frame->GetRect(&rect);
    // Unsigned screen halves, the size halves as arithmetic shifts, as the game places its boxes.
    const POINT position = {
        static_cast<int32_t>(static_cast<uint32_t>(width / 2) - static_cast<uint32_t>((rect.right - rect.left) >> 1)),
        static_cast<int32_t>(static_cast<uint32_t>(height / 2) - static_cast<uint32_t>((rect.bottom - rect.top) >> 1))};
    frame->SetPosition(&position);
}

void RaCGameError1Frame::PostDisconnect()
{
    PostMsg(SENDER_UI, RECEIVER_SERVER, MSG_DISCONNECT, 0, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(SENDER_UI, RECEIVER_EVENT_MGR, MSG_EVENT_STEP, 0, DWORD_PTR(0), DWORD_PTR(0));
}

RaCGameError1Frame::RaCGameError1Frame()
    : m_Value(0), m_Kind(0), m_Title(nullptr), m_Body(nullptr), m_Button1(nullptr), m_Button2(nullptr), m_Deadline(0),
      m_CouponValue(0), m_Count1(0), m_Count2(0)
{
}

RaCGameError1Frame::~RaCGameError1Frame() = default;

const MClassRecord *RaCGameError1Frame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameError1Frame::InitFrame()
{
    SetUpErrorBox(this);
    m_Title = RaFindBoxText(this, ID_TITLE);
    m_Body = RaFindBoxText(this, ID_BODY);
    m_Button1 = FindChildByID(&MButton::s_Class, ID_BUTTON1);
    m_Button2 = FindChildByID(&MButton::s_Class, ID_BUTTON2);
    if (!m_Button1 || !m_Button2)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Frame 0x%x lacks a button; it is skipped\n", s_Class.classId);
    }
    Hide();
}

void RaCGameError1Frame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    // This turns on both buttons, so the choice between them has to follow it.
    ShowChildren(true);
    const bool second = UsesSecondButton(m_Kind);
    if (m_Button1)
        m_Button1->Show(!second);
    if (m_Button2)
        m_Button2->Show(second);
}

// Example of the wrap: a 5000 ms countdown begun at clock 0xFFFFFF00 has the deadline 0x1288. The
// difference at the start is -5000 as a signed number, so the box waits, where a plain comparison
// would see the clock already past the deadline.
void RaCGameError1Frame::OnUpdate()
{
    // By signed difference, so a countdown across the 32-bit wrap of the clock still waits.
    if (m_Kind != KIND_ESCAPE || static_cast<int32_t>(timeGetTime() - m_Deadline) < 0)
        return;
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendEscapeAcceptNtf();
    Hide();
}

bool RaCGameError1Frame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // Both buttons lead to the same action, since the kind and not the button decides it. The base
    // still receives the click afterwards and supplies the return value.
    if (code == NOTIFY_CLICK && sender &&
        (sender->GetControlID() == ID_BUTTON1 || sender->GetControlID() == ID_BUTTON2))
        OnOk();
    return RaCFrameCommon::OnNotify(sender, code);
}

bool RaIsClickOn(MIBase2D *sender, uint32_t code, int32_t id)
{
    return code == RaWindowCodes::NOTIFY_CLICK && sender && sender->GetControlID() == id;
}

RaCFrameCommon *RaFindRootFrame(RaCFrameCommon *frame, const char *className)
{
    RaCFrameRoot *root = frame->GetFrameRoot();
    const uint32_t id = RaFindUIClassID(className);
    // An id of 0 counts as an unknown class name, and the root is then not searched.
    return root && id ? RaCFrameCommon::AsFrame(root->FindFrameById(id)) : nullptr;
}

void RaCGameError1Frame::ShowError(int kind)
{
    Activate(true);
    // An open helper browser is hidden for every kind, even KIND_HIDE.
    if (RaCFrameCommon *browser = RaFindRootFrame(this, "RaCGameHelperBrowser"))
        if (UICallRaCGameHelperBrowserIsBrowserOpen(browser))
            browser->Hide();
    // Stored before the rest because BringToFront picks the button from m_Kind, not from the
    // argument.
    m_Kind = kind;
    if (kind == KIND_HIDE)
    {
        Hide();
        return;
    }
    SetTexts(kind);
    BringToFront();
    Show(true);
}

// Kinds that need more than one fixed text pair are handled first and return; the others fall
// through to the table.
void RaCGameError1Frame::SetTexts(int kind)
{
    switch (kind)
    {
    case KIND_LEAVE: {
        // The value only selects between the two texts; the number itself is not put into either.
        const int id = m_Value ? TEXT_LEAVE_VALUE : TEXT_LEAVE;
        RaSetBoxText(m_Title, Title(id, 0));
        RaSetBoxText(m_Body, Body(id, nullptr));
        return;
    }
    // Zero means the plain text without a number. OnOk makes the same zero test, so text and
    // action agree.
    case KIND_COUPON_RESULT:
        RaSetBoxText(m_Title, Title(m_CouponValue ? TEXT_COUPON_VALUE : TEXT_COUPON_DONE, 0));
        RaSetBoxText(m_Body,
                     m_CouponValue ? BodyWith(TEXT_COUPON_VALUE, m_CouponValue) : Body(TEXT_COUPON_DONE, nullptr));
        return;
    case KIND_COUNTS:
        RaSetBoxText(m_Title, Title(TEXT_COUNT_BE, 0));
        // The second count comes first in the body: counts 3 and 5 give text 963 with 5, a line
        // break, then text 962 with 3. A single nonzero count gets its own line alone, and two
        // zeros leave the previous body standing.
        if (m_Count1 && m_Count2)
        {
            const std::string co = BodyWith(TEXT_COUNT_CO, m_Count2);
            const std::string be = BodyWith(TEXT_COUNT_BE, m_Count1);
            RaSetBoxText(m_Body, co + "\r\n" + be);
        }
        else if (m_Count1)
            RaSetBoxText(m_Body, BodyWith(TEXT_COUNT_BE, m_Count1));
        else if (m_Count2)
            RaSetBoxText(m_Body, BodyWith(TEXT_COUNT_CO, m_Count2));
        SetGameDetail(7, 0);
        SetGameDetail(8, 0);
        return;
    default:
        break;
    }
    // The range test must precede the table access, as it guards the index. The zero title also
    // ends KIND_TEXT here, which keeps the strings ShowText has just written.
    if (kind < 0 || kind >= KIND_COUNT || KIND_TEXTS[kind].title == 0)
        return;
    const KindTexts &texts = KIND_TEXTS[kind];
    // Showing this kind posts the message; its button plays no part in it.
    if (kind == KIND_LOGIN_DONE)
        PostMsg(SENDER_UI, SENDER_UI, MSG_LOGIN_DONE, 1, DWORD_PTR(0), DWORD_PTR(0));
    RaSetBoxText(m_Title, Title(texts.title, texts.titleColumn));
    switch (texts.argument)
    {
    case ARG_NONE:
        RaSetBoxText(m_Body, Body(texts.body, nullptr));
        break;
    case ARG_VALUE:
        RaSetBoxText(m_Body, BodyWith(texts.body, m_Value));
        break;
    case ARG_SECONDS:
        // 4999 is shown as 4, and values from 0 to 999 as 0.
        RaSetBoxText(m_Body, BodyWith(texts.body, m_Value / 1000));
        break;
    case ARG_REMAIN:
        RaSetBoxText(m_Body, BodyWith(texts.body, UICallRaCGlintItemShopMgrGetLastGlintRemain()));
        break;
    }
}

// Start the countdown here and not with ShowError(KIND_ESCAPE), which would leave the previous
// deadline in force. With any other kind the deadline is stored but OnUpdate ignores it.
void RaCGameError1Frame::ShowEscapeCountdown(int kind, int milliseconds)
{
    ShowError(kind);
    m_Deadline = timeGetTime() + static_cast<uint32_t>(milliseconds);
}

// The texts can be written before ShowError because SetTexts leaves them alone for KIND_TEXT. A
// null string clears its box.
void RaCGameError1Frame::ShowText(const char *title, const char *body)
{
    if (m_Title)
        m_Title->SetText(title ? title : "");
    if (m_Body)
        m_Body->SetText(body ? body : "");
    ShowError(KIND_TEXT);
}

void RaCGameError1Frame::ShowCouponResult(int value)
{
    // Must be set before ShowError, which reads it for the text; it is kept for the click, where
    // OnOk reads it again.
    m_CouponValue = value;
    ShowError(KIND_COUPON_RESULT);
}

void RaCGameError1Frame::ShowCounts(int count1, int count2)
{
    m_Count1 = count1;
    m_Count2 = count2;
    ShowError(KIND_COUNTS);
}

// Tells which kind was shown last, not whether the box is visible: m_Kind changes only in
// ShowError, so the answer stays true after the notice is closed.
bool RaCGameError1Frame::IsDeathNotice() const
{
    return m_Kind == KIND_DEATH || m_Kind == KIND_DEATH_PENALTY;
}

int RaCGameError1Frame::GetKind() const
{
    return m_Kind;
}

void RaCGameError1Frame::LeaveServer()
{
    UICallRaCChatMgrCloseChatSessions(2, 5);
    PostMsg(SENDER_UI, SENDER_UI, MSG_LEAVE_FIELD, 0, DWORD_PTR(0), DWORD_PTR(0));
    // The frame is looked up only as a test that it exists; the menu call itself does not take it.
    if (RaFindRootFrame(this, "RaCGameMainMenuFrame"))
        UICallRaCGameMainMenuFrameSelectMenu(0, 1);
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendLeaveScsNtf();
    // These game calls are function pointers that may be unset, so each is tested before use.
    if (g_RaGameCalls.pfnActStopBGM)
        g_RaGameCalls.pfnActStopBGM();
    if (g_RaGameCalls.pfnUnloadTrigger)
        g_RaGameCalls.pfnUnloadTrigger();
    if (RaCFrameRoot *root = GetFrameRoot())
        root->HideAllFrames();
}

// Leaving the switch by break hides the box, while return keeps it up. Kinds without a case simply
// close.
void RaCGameError1Frame::OnOk()
{
    PlayUISound(UI_SOUND_OK);
    switch (m_Kind)
    {
    case KIND_LEAVE:
        LeaveServer();
        break;
    case KIND_WAIT:
    case KIND_QUEUE:
        PostDisconnect();
        break;
    case KIND_DISCONNECTED:
        // Unlike the wait and queue kinds, this one posts the event step alone, without a
        // disconnect message.
        PostMsg(SENDER_UI, RECEIVER_EVENT_MGR, MSG_EVENT_STEP, 0, DWORD_PTR(0), DWORD_PTR(0));
        break;
    case KIND_DEATH:
    case KIND_DEATH_PENALTY:
        if (RaCFrameCommon *death = RaFindRootFrame(this, "RaCGameAvatarDieFrame"))
            death->Activate(true);
        break;
    // All three give the room window its buttons back; kind 12 also activates and shows that
    // window.
    case 10:
    case 11:
    case 12:
        if (RaCFrameCommon *room = RaFindRootFrame(this, "RaCGameEpisodeRoomCommonFrame"))
        {
            UICallRaCGameEpisodeRoomCommonFrameEnableRoomButtons(room, 1);
            if (m_Kind == 12)
            {
                room->Activate(true);
                room->Show(true);
            }
        }
        break;
    case KIND_ESCAPE:
        // The box stays until the server's answer or the countdown's end hides it.
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendEscapeCancelNtf();
        return;
    case KIND_COUPON_RESULT:
        // A nonzero value was only a notice, so the box just closes. With zero the coupon is reset
        // and given its new limit, and the message below is posted even when there is no coupon
        // manager.
        if (m_CouponValue != 0)
            break;
        if (RaCEventCouponMgr *coupons = RaCEventCouponMgr::GetSingletonPtr())
        {
            coupons->ResetEventCoupon();
            coupons->SetLimit(COUPON_LIMIT_SECONDS);
        }
        PostMsg(SENDER_UI, SENDER_UI, MSG_EVENT_COUPON, 0, DWORD_PTR(0), DWORD_PTR(0));
        break;
    case KIND_COUPON_NUMBERS:
        if (RaCFrameCommon *coupon = RaFindRootFrame(this, "RaCGameNPCCouponFrame"))
            UICallRaCGameNPCCouponFrameClearNumbers(coupon);
        break;
    case 53:
    case 54:
    case 55:
        if (RaCFrameCommon *hairShop = RaFindRootFrame(this, "RaCGameHairShopFrame"))
            UICallRaCGameHairShopFrameOnErrorClosed(hairShop);
        break;
    default:
        break;
    }
    Hide();
}

int RaCGameError1Frame::GetScreenErrorKind()
{
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    // Control 1 is tried before control 0. The first box found ends the search, whatever its kind
    // and even if it is hidden; a missing manager, control, root or box just moves on to the next
    // index.
    for (int index : {1, 0})
    {
        RaCControl *control = manager ? manager->GetControl(index) : nullptr;
        RaCFrameRoot *root = control ? control->GetFrameRoot() : nullptr;
        if (RaCGameError1Frame *box = root ? dynamic_cast<RaCGameError1Frame *>(root->FindFrame(&s_Class)) : nullptr)
            return box->GetKind();
    }
    // Zero is also KIND_LEAVE and the kind of a box that has shown nothing yet, so callers cannot
    // read it as proof that no box exists.
    return 0;
}
