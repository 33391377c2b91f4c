/*
 * Shows the coupon events the server sent and sends the player's number for the chosen one.
 * ShowCoupons replaces the events and loads their pictures, a row picked in the list comes back
 * through SelectCoupon, and that opens the number boxes. SubmitCoupon joins the boxes into one
 * number and locks both buttons, and CheckCouponResult frees the cancel button when the answer
 * arrives. m_nSelected indexes the events and the pictures alike, but closing the window empties
 * the pictures alone, so both bounds are checked where they are used.
 */
#include "RaCGameNPCCouponFrame.h"

#include "ListCoupon.h"
#include "RaCAccessGameDetails.h"
#include "RaCGameError1Frame.h"
#include "RaCSvrRequestSender.h"
#include "RaCTextureImage.h"
#include "RaCUIEventProcess.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPageContext.h"
#include "MStatic.h"
#include "MString.h"
#include "Platform/Base/CodePage.h"

#include <algorithm>
#include <cstdio>

using namespace RaWindowCodes;

namespace
{
using Coupon = RaCGameNPCCouponFrame;

MObject *CreateCouponFrame()
{
    return new RaCGameNPCCouponFrame;
}

MObject *CreateListCoupon()
{
    return new ListCoupon;
}

enum : int32_t
{
    MSG_LEAVE_NPC = 248,
    DETAIL_MY_AVATAR = 0,
    KIND_INVALID_NUMBER = 44,
    KIND_USED_NUMBER = 43,
    KIND_NO_EVENT = 46,
    KIND_UNAVAILABLE_EVENT = 47,
    KIND_INVENTORY_FULL = 48,
    KIND_OTHER = 45,
};

// In the order the boxes are joined: SubmitCoupon takes box 0 first, so reordering these names
// would change the number sent.
const char *const NUMBER_NAMES[Coupon::NUMBER_BOXES] = {"coupon_event_popup_number_01", "coupon_event_popup_number_02",
                                                        "coupon_event_popup_number_03", "coupon_event_popup_number_04"};

// The own avatar's coupon-entry flag; without the avatar object, or without the entry that reads
// it, entry counts as allowed.
int CouponEntryFlag()
{
    RaCAccessGameDetails details;
    QxCPtr<QxCObject> avatar = details.GetObject(GetGameDetail(DETAIL_MY_AVATAR));
    // Both gaps answer 1, so neither of them keeps the accept button grey. SubmitCoupon asks
    // AvatarExists separately for that reason.
    if (!avatar.Get() || !g_RaGameCalls.pfnGetEventCouponFlag)
        return 1;
    return g_RaGameCalls.pfnGetEventCouponFlag(avatar.Get());
}

// CouponEntryFlag can't tell a missing avatar from an allowed one, as it gives 1 for both. This
// check is what stops a number from being sent without an avatar.
bool AvatarExists()
{
    RaCAccessGameDetails details;
    return details.GetObject(GetGameDetail(DETAIL_MY_AVATAR)).Get() != nullptr;
}

// Month and day are not padded: 2024, 3 and 5 give "2024/3/5". A text longer than the buffer would
// be cut by snprintf, not written past its end.
std::string DateText(const SBMSG::WIRE_DATE &date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d/%d", date.year, date.month, date.day);
    return text;
}
} // namespace

MClassRecord RaCGameNPCCouponFrame::s_Class("RaCGameNPCCouponFrame", &RaCFrameCommon::s_Class, CreateCouponFrame,
                                            0x2086350, MClassRecord::REGISTER_LATER);
MClassRecord ListCoupon::s_Class("ListCoupon", &MListBox::s_Class, CreateListCoupon, 0x2076360,
                                 MClassRecord::REGISTER_LATER);

// ---- the list ------------------------------------------------------------------------------------

ListCoupon::ListCoupon()
{
    SetRowCount(0);
}

const MClassRecord *ListCoupon::GetRuntimeClass() const
{
    return &s_Class;
}

void ListCoupon::SetOwner(RaCGameNPCCouponFrame *owner)
{
    m_pOwner = owner;
}

// The list keeps its own copy, so its rows don't depend on the window's vector. The row count has
// to follow the copy, because GetCellText answers for rows of m_Events alone.
void ListCoupon::SetEvents(const std::vector<SBMSG::EVENT_INFO> &events)
{
    m_Events = events;
    SetRowCount(GetEventCount());
}

int ListCoupon::GetEventCount() const
{
    // Rows are signed 32-bit numbers, so the size is capped before the cast and can't turn
    // negative.
    return static_cast<int>(std::min<size_t>(m_Events.size(), INT32_MAX));
}

// A row outside the events, or an unknown column, leaves the caller's text as it was.
void ListCoupon::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *)
{
    if (row < 0 || row >= GetEventCount() || !text)
        return;
    const SBMSG::EVENT_INFO &event = m_Events[static_cast<size_t>(row)];
    switch (column)
    {
    case COLUMN_NAME:
        *text = Coupon::FieldText(event.name, std::size(event.name), NAME_BYTES).c_str();
        break;
    case COLUMN_START:
        *text = DateText(event.startDay).c_str();
        break;
    case COLUMN_END:
        *text = DateText(event.endDay).c_str();
        break;
    default:
        break;
    }
}

// The window learns of the choice before the base marks the row. Row -1 goes to the base alone, so
// clearing the list's selection does not clear the window's m_nSelected; ShowCoupons resets that
// itself.
void ListCoupon::SelectRow(int32_t row)
{
    if (row >= 0 && row < GetEventCount() && m_pOwner)
        m_pOwner->SelectCoupon(row);
    MListBox::SelectRow(row);
}

// ---- the window ----------------------------------------------------------------------------------

RaCGameNPCCouponFrame::RaCGameNPCCouponFrame()
    : m_nSelected(NO_EVENT), m_pList(nullptr), m_pExplan(nullptr), m_pNumbers(), m_pPicture(nullptr),
      m_pAccept(nullptr), m_pCancel(nullptr)
{
}

RaCGameNPCCouponFrame::~RaCGameNPCCouponFrame()
{
    // Finds nothing to give back when Destroy or CloseCoupon has already run, since releasing also
    // empties the vector.
    ReleasePictures();
}

const MClassRecord *RaCGameNPCCouponFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameNPCCouponFrame::GetGroup()
{
    return GROUP;
}

// The added byte makes up for the one WireName holds back: PICTURE_BYTES of 32 is passed as 33 and
// yields up to 32 bytes of text.
std::string RaCGameNPCCouponFrame::FieldText(const char16_t *field, size_t units, int bytes)
{
    // WireName reads within the field whether or not it ends there, and keeps bytes - 1 bytes.
    return RaCUIEventProcess::WireName(field, units, bytes + 1);
}

void RaCGameNPCCouponFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // Halves of the screen and of the window, as the notice boxes are placed.
    RaCGameError1Frame::CentreErrorBox(this);
    // A control the page lacks stays null, which is why the methods below test the pointers before
    // use.
    m_pList = RaControlAs<ListCoupon>(FindControl(&ListCoupon::s_Class, "coupon_event_popup_list"));
    m_pExplan = RaControlAs<MEditBox>(FindControl(&MEditBox::s_Class, "coupon_event_popup_explan"));
    for (int i = 0; i < NUMBER_BOXES; ++i)
        m_pNumbers[i] = RaControlAs<MEditBox>(FindControl(&MEditBox::s_Class, NUMBER_NAMES[i]));
    m_pPicture = RaControlAs<MStatic>(FindControl(&MStatic::s_Class, "coupon_event_popup_image_episode"));
    m_pAccept = RaControlAs<MButton>(FindControl(&MButton::s_Class, "coupon_event_popup_button_accept"));
    m_pCancel = RaControlAs<MButton>(FindControl(&MButton::s_Class, "coupon_event_popup_button_cancel"));
    if (m_pList)
        m_pList->SetOwner(this);
    // The boxes stay shut until SelectCoupon runs, as a number is sent together with a chosen
    // event.
    EnableNumbers(false);
    if (m_pAccept)
        m_pAccept->Enable(false);
    if (m_pCancel)
        m_pCancel->Enable(true);
}

void RaCGameNPCCouponFrame::EnableNumbers(bool enable)
{
    for (MEditBox *box : m_pNumbers)
        if (box)
            box->Enable(enable);
}

// The box index is not checked, so callers must keep it within 0 to NUMBER_BOXES - 1. A missing
// box reads as empty, which keeps the accept button disabled and makes SubmitCoupon return.
std::string RaCGameNPCCouponFrame::NumberText(int box) const
{
    if (!m_pNumbers[box])
        return std::string();
    MString text;
    m_pNumbers[box]->GetText(&text);
    return static_cast<const char *>(text);
}

void RaCGameNPCCouponFrame::ReleasePictures()
{
    for (int32_t &picture : m_Pictures)
        RaReleaseUIPicture(picture);
    m_Pictures.clear();
}

void RaCGameNPCCouponFrame::ShowCoupons(const WQMsgList<SBMSG::EVENT_INFO> &events)
{
    m_Events.assign(events.begin(), events.end());
    // A shorter list than the last must not leave a chosen index past its end.
    m_nSelected = NO_EVENT;
    EnableNumbers(false);
    if (m_pExplan)
        m_pExplan->SetText("");
    ClearNumbers();
    if (m_pNumbers[0])
        m_pNumbers[0]->SetFocus();
    // The old ids must go back before assign overwrites them, or nothing would be left to release
    // them by.
    ReleasePictures();
    // Sized to the events and zeroed first, so a picture that fails to load leaves a 0 in its
    // place and the later ones keep the index of their event.
    m_Pictures.assign(m_Events.size(), 0);
    for (size_t i = 0; i < m_Events.size(); ++i)
    {
        const SBMSG::EVENT_INFO &event = m_Events[i];
        // The name only ever names an entry of the UI archive.
        const std::string file =
            "EventCoupon\\" + FieldText(event.imageFile, std::size(event.imageFile), PICTURE_BYTES) + ".bmp";
        RaLoadUIPicture(m_Pictures[i], PICTURE_SIZE, PICTURE_SIZE, file.c_str());
        if (!m_Pictures[i])
            g_Log.Print("RaCGameNPCCouponFrame: no picture \"%s\" for event %d\n", file.c_str(), event.eventSN);
    }
    if (m_pList)
    {
        m_pList->SetOwner(this);
        m_pList->SetEvents(m_Events);
        // Matches m_nSelected, which was reset above: neither the list nor the window starts with
        // a choice.
        m_pList->SetCurSel(-1);
    }
    Show(true);
}

// Reached from ListCoupon::SelectRow. The number boxes are not cleared here, so digits already
// typed survive a change of event.
void RaCGameNPCCouponFrame::SelectCoupon(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Events.size())
        return;
    m_nSelected = index;
    EnableNumbers(true);
    if (m_pExplan)
    {
        const SBMSG::EVENT_INFO &event = m_Events[static_cast<size_t>(index)];
        const std::string text = FieldText(event.desc, std::size(event.desc), DESCRIPTION_BYTES);
        m_pExplan->SetText(ApplyTextArgs(text.c_str(), nullptr, LINE_BREAKS).c_str());
    }
}

void RaCGameNPCCouponFrame::UpdateAcceptButton()
{
    if (!m_pAccept)
        return;
    bool enable = m_nSelected != NO_EVENT && CouponEntryFlag() != 0;
    // Stops at the first box that fails. The length is in bytes of the narrow text, so two
    // double-byte characters fill a box just as four plain letters do.
    for (int i = 0; enable && i < NUMBER_BOXES; ++i)
        enable = NumberText(i).size() == NUMBER_BYTES;
    m_pAccept->Enable(enable);
}

void RaCGameNPCCouponFrame::SubmitCoupon()
{
    // Checks again what the accept button stands for, because the flag, the choice and the texts
    // can have changed since the button was last updated.
    if (!AvatarExists() || CouponEntryFlag() == 0 || m_nSelected < 0 ||
        static_cast<size_t>(m_nSelected) >= m_Events.size())
        return;
    std::string joined;
    for (int i = 0; i < NUMBER_BOXES; ++i)
    {
        const std::string part = NumberText(i);
        // One short box abandons the whole send before a button is touched, so the player can go
        // on typing.
        if (part.size() < NUMBER_BYTES)
            return;
        joined += part;
    }
    char16_t number[COUPON_UNITS + 1] = {};
    // The first call measures and the second fills. The byte length is passed, so no terminator is
    // counted in units.
    const int units = MultiByteToWideChar(CP_ACP, 0, joined.c_str(), static_cast<int>(joined.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(std::max(units, 0)), u'\0');
    if (units > 0)
        MultiByteToWideChar(CP_ACP, 0, joined.c_str(), static_cast<int>(joined.size()), wide.data(), units);
    // At most 16 units are copied into an array of 17 zeros, so the number always ends in a zero.
    // Four boxes of four plain letters fill all 16 units, while two double-byte characters per box
    // give 8 and leave the rest zero.
    std::copy_n(wide.begin(), std::min<size_t>(wide.size(), COUPON_UNITS), number);
    if (m_pAccept)
        m_pAccept->Enable(false);
    if (m_pCancel)
        m_pCancel->Enable(false);
    // The event goes out by its eventSN and not by its row, which has a meaning in this window
    // alone.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendEventSystemCouponInputNtf(m_Events[static_cast<size_t>(m_nSelected)].eventSN, number);
}

// A code without a case of its own falls to KIND_OTHER. CheckCouponResult does not come here for
// 50016, which it reports together with the value.
int RaCGameNPCCouponFrame::ResultKind(int result)
{
    switch (result)
    {
    case RC_COUPON_NO_EVENT:
        return KIND_NO_EVENT;
    case RC_COUPON_UNAVAILABLE_EVENT:
        return KIND_UNAVAILABLE_EVENT;
    case RC_COUPON_INVENTORY_FULL:
        return KIND_INVENTORY_FULL;
    case RC_COUPON_INVALID_NUMBER:
        return KIND_INVALID_NUMBER;
    case RC_COUPON_USED_NUMBER:
        return KIND_USED_NUMBER;
    default:
        return KIND_OTHER;
    }
}

int RaCGameNPCCouponFrame::CheckCouponResult(int result, int value)
{
    // Undoes the lock set by SubmitCoupon, before the result is looked at, so that the window can
    // be left after a success, after a failure and without a notice box.
    if (m_pCancel)
        m_pCancel->Enable(true);
    if (result == RC_SUCCEED)
        return 1;
    RaCFrameCommon *box = RaFindRootFrame(this, "RaCGameError1Frame");
    if (!box)
        return 0;
    if (result == RC_COUPON_INVALID_NUMBER)
        UICallRaCGameError1FrameShowCouponResult(box, value);
    else
        UICallRaCGameError1FrameShowError(box, ResultKind(result));
    return 0;
}

// The events and m_nSelected stay as they are while the pictures go. Draw copes by checking the
// index against m_Pictures, and the next ShowCoupons loads the pictures anew.
void RaCGameNPCCouponFrame::CloseCoupon()
{
    Hide();
    ReleasePictures();
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendEventSystemExitNtf();
}

void RaCGameNPCCouponFrame::ClearNumbers()
{
    for (MEditBox *box : m_pNumbers)
        if (box)
            box->SetText("");
}

// Goes round: from box 3 the next is (3 + 1) % 4 = 0. With the focus outside the four boxes
// nothing moves.
void RaCGameNPCCouponFrame::FocusNextNumber()
{
    MIPageContext *context = GetPageContext();
    MIBase2D *focus = context ? context->GetFocus() : nullptr;
    if (!focus)
        return;
    for (int i = 0; i < NUMBER_BOXES; ++i)
        if (m_pNumbers[i] && focus == static_cast<MIBase2D *>(m_pNumbers[i]))
        {
            if (MEditBox *next = m_pNumbers[(i + 1) % NUMBER_BOXES])
                next->SetFocus();
            return;
        }
}

bool RaCGameNPCCouponFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_LEAVE || id == ID_CANCEL)
        {
            // The coupon exit notice is sent first, then the UI is told to leave the NPC. Both
            // ways out share this path.
            CloseCoupon();
            PostMsg(SENDER_UI, SENDER_UI, MSG_LEAVE_NPC, 0, DWORD_PTR(0), DWORD_PTR(0));
        }
        else if (id == ID_ACCEPT)
            SubmitCoupon();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameNPCCouponFrame::Draw(MRenderer *renderer, const POINT *offset)
{
    // The frame is drawn first so that the picture lies on top of it.
    RaCFrameCommon::Draw(renderer, offset);
    if (!m_pPicture || m_nSelected < 0 || static_cast<size_t>(m_nSelected) >= m_Pictures.size())
        return;
    VaCTexture *texture = RaGetUIPicture(m_Pictures[static_cast<size_t>(m_nSelected)]);
    if (!texture)
        return;
    // The frame's origin becomes the offset for the picture control, so the picture follows the
    // window when it moves.
    const POINT frame = RaDrawOrigin(this, offset);
    const POINT at = RaDrawOrigin(m_pPicture, &frame);
    RaCTextureImage image;
    image.Draw(renderer, texture, at.x, at.y, PICTURE_SIZE, PICTURE_SIZE, 0xFFFFFFFF);
}

bool RaCGameNPCCouponFrame::Destroy()
{
    // Released here while the window still holds the ids; the destructor then has an empty vector.
    ReleasePictures();
    return RaCFrameCommon::Destroy();
}

const std::vector<SBMSG::EVENT_INFO> &RaCGameNPCCouponFrame::GetEvents() const
{
    return m_Events;
}

// Matches the events index for index after ShowCoupons, and is empty once the window has been
// closed.
const std::vector<int32_t> &RaCGameNPCCouponFrame::GetPictures() const
{
    return m_Pictures;
}

int32_t RaCGameNPCCouponFrame::GetSelected() const
{
    return m_nSelected;
}
