/*
 * Runs the last step of character creation on a working copy of the player's choices. Setup loads
 * the shared creation record into the fields and edit boxes, clicks and the date pickers change
 * that copy, and ConfirmCreate checks the boxes, writes the record back and has the listener send
 * the request. Part lists and preview messages go through RaCAvatarPartsPager, which is handed
 * pointers to this frame's positions and values. m_Editable gates the buttons and Enter: Setup
 * sets it and a completed ConfirmCreate clears it. Setup has to come first, because the
 * constructor leaves the preview and the listener empty.
 */
#include "RaCGameAvatarMakeReconFrame.h"

#include "RaCAvatarMakeData.h"
#include "RaCAvatarPartsPager.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarMakeAllOK.h"
#include "RaCGameAvatarMakeBDAndBTFrame.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCLoginEventProcess.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MHelpers.h"
#include "MIPlayer.h"
#include "MStatic.h"
#include "MString.h"

#include <climits>
#include <cstdlib>
#include <string>

using namespace RaWindowCodes;

namespace
{
enum
{
    KEY_ENTER = 13,
    DETAIL_MY_AVATAR = 0,
};

MObject *Create()
{
    return new RaCGameAvatarMakeReconFrame;
}

// Null is accepted because the callers pass on the result of a root frame lookup unchecked.
void HideFrame(RaCFrameCommon *frame)
{
    if (frame)
        frame->Show(false);
}

// The MString may yield a null pointer, and a std::string must not be built from null, so null
// becomes the empty string.
std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    const char *bytes = static_cast<const char *>(text);
    return bytes ? bytes : "";
}

// The box's text read as a decimal number the way atoi reads it, kept within the int range.
int32_t NumberOf(MEditBox *box)
{
    const std::string text = TextOf(box);
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long has 32 bits, as on Windows, strtol already stops at these limits; the tests
    // matter where long is wider. Text without a leading number gives 0, and "12ab" gives 12.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The format decides the padding: 7 becomes "7" with "%d" and "0007" with "%04d".
void SetNumber(MEditBox *box, const char *format, int value)
{
    MString text;
    text.Format(format, value);
    box->SetText(text);
}

// The phone step's rule: four digits.
bool IsPhoneNumber(const std::string &text)
{
    // With exactly four digits the value is at most 9999, so the later atoi cannot overflow.
    // "0042" passes and is stored as 42; Setup's "%04d" shows it as 0042 again.
    if (text.size() != RaCGameAvatarMakeReconFrame::PHONE_DIGITS)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

MClassRecord RaCGameAvatarMakeReconFrame::s_Class("RaCGameAvatarMakeReconFrame", &RaCFrameCommon::s_Class, Create,
                                                  0x2089800, MClassRecord::REGISTER_LATER);

RaCGameAvatarMakeReconFrame::RaCGameAvatarMakeReconFrame()
    : m_HairIndex(0), m_HairCount(0), m_FaceIndex(0), m_FaceCount(0), m_SkinIndex(0), m_SkinCount(0), m_Gender(1),
      m_Hair(0), m_Face(0), m_Skin(0), m_BloodType(0), m_BirthMonth(0), m_BirthDay(0), m_PhoneNumber(0), m_Editable(1),
      m_Preview(0), m_Listener(nullptr)
{
}

RaCGameAvatarMakeReconFrame::~RaCGameAvatarMakeReconFrame() = default;

const MClassRecord *RaCGameAvatarMakeReconFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeReconFrame::GetGroup()
{
    return GROUP;
}

void RaCGameAvatarMakeReconFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {750, 160};
    SetPosition(&at);
    // This pass empties each edit box and has to run before the next loop, or the "01" set there
    // would be wiped from a month or day box.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
            box->SetText("");
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *child = static_cast<MIBase2D *>(p->item);
        if (auto *month = dynamic_cast<RaCGameMonthEditBox *>(child))
            month->SetText("01");
        else if (auto *day = dynamic_cast<RaCGameDayEditBox *>(child))
            day->SetText("01");
    }
}

void RaCGameAvatarMakeReconFrame::ShowBloodType()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *picture = dynamic_cast<MStatic *>(static_cast<MIBase2D *>(p->item));
        MIPlayer *image = picture ? picture->GetImage() : nullptr;
        if (!image)
            continue;
        // Each picture with an image passes here, not just the blood types. Id 38920 gives type 2
        // and gets frame 1 only when m_BloodType is 2; id 38936 gives 18, is out of range and gets
        // frame 0.
        const int32_t type = picture->GetControlID() - ID_FIRST_BLOOD_TYPE;
        image->SetFrame(type >= 0 && type < BLOOD_TYPE_COUNT && type == m_BloodType ? 1 : 0);
    }
}

// Doubles as the refresh of the frame: pictures, labels and gender buttons are redrawn from the
// fields, so handlers change the fields first and call this afterwards.
void RaCGameAvatarMakeReconFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    SetFocus();
    ShowChildren(true);
    ShowBloodType();
    RaCAvatarPartsPager::SetLabel(this, ID_HAIR_LABEL, m_HairIndex, m_HairCount);
    RaCAvatarPartsPager::SetLabel(this, ID_FACE_LABEL, m_FaceIndex, m_FaceCount);
    RaCAvatarPartsPager::SetLabel(this, ID_SKIN_LABEL, m_SkinIndex, m_SkinCount);
    RaCAvatarPartsPager::ShowGender(this, ID_GENDER_1, ID_GENDER_2, m_Gender);
}

bool RaCGameAvatarMakeReconFrame::OnLButtonDown(const POINT *pt)
{
    if (!pt)
        return true;
    HideFrame(RaRootFrameAs<RaCGameAvatarMakeBirthMonth>(this));
    HideFrame(RaRootFrameAs<RaCGameAvatarMakeBirthDay>(this));
    // The point arrives relative to this frame, while the search works in the parent's
    // coordinates. With the frame at (750, 160), a press at (10, 20) is looked up at (760, 180).
    POINT inParent = {MCoordAdd(pt->x, m_Position.x), MCoordAdd(pt->y, m_Position.y)};
    MIBase2D *under = FindChildAtPoint(&inParent, Self());
    // Nothing but the frame itself under the point means the background was pressed, which the
    // base handles.
    if (!under || under == Self())
        return RaCFrameCommon::OnLButtonDown(pt);
    const int32_t type = under->GetControlID() - ID_FIRST_BLOOD_TYPE;
    if (type >= 0 && type < BLOOD_TYPE_COUNT)
    {
        // The choice is kept in the field only; the record gets it in ConfirmCreate.
        m_BloodType = type;
        BringToFront();
    }
    return true;
}

bool RaCGameAvatarMakeReconFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (m_Editable && sender && code == NOTIFY_CLICK)
    {
        static_assert(ID_SKIN_NEXT == ID_HAIR_BACK + 5, "the paging buttons are one run of ids");
        const auto apply = [this](int list) { list == 0 ? ApplyHair() : list == 1 ? ApplyFace() : ApplySkin(); };
        const int32_t id = sender->GetControlID();
        // Step receives the first button id and the three positions in the order hair, face, skin,
        // the same order apply uses for list 0, 1 and 2. Only when it returns false can the click
        // belong to a gender button.
        if (!RaCAvatarPartsPager::Step(id, ID_HAIR_BACK, {&m_HairIndex, &m_FaceIndex, &m_SkinIndex}, apply))
        {
            if (id == ID_GENDER_1)
                SelectGender(1);
            else if (id == ID_GENDER_2)
                SelectGender(2);
        }
        // This enables the create button again after a change. The check frame is raised after it,
        // so its own raise and focus come last.
        if (auto *create = RaRootFrameAs<RaCGameAvatarMakeAllOK>(this))
            create->BringToFront();
        BringToFront();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAvatarMakeReconFrame::KeyInput(int32_t key, uint32_t flags)
{
    if (IsVisible() && m_Editable)
        if (auto *create = RaRootFrameAs<RaCGameAvatarMakeAllOK>(this))
        {
            if (key != KEY_ENTER)
                create->BringToFront();
            else if (create->IsCreateEnabled())
            {
                // The button is disabled before the checks run, so a repeated Enter finds
                // IsCreateEnabled false and does not create twice.
                create->Enable(false);
                ConfirmCreate();
            }
        }
    RaCFrameCommon::KeyInput(key, flags);
}

// Unlike the appearance step, the gender goes alone and the placement is not sent again.
void RaCGameAvatarMakeReconFrame::SelectGender(int gender)
{
    // Choosing the current gender again leaves the positions alone instead of sending them back to
    // the first entries.
    if (gender == m_Gender)
        return;
    SendMsg(SENDER_UI, m_Preview, RaCAvatarPartsPager::MSG_GENDER, gender, DWORD_PTR(0), DWORD_PTR(0));
    // The new gender must be stored before the lists are rebuilt and applied, since those calls
    // read m_Gender. The positions return to 0 because an old one may lie beyond the end of a
    // shorter list.
    m_Gender = gender;
    RebuildSkinList();
    m_HairIndex = 0;
    m_FaceIndex = 0;
    m_SkinIndex = 0;
    ApplyHair();
    ApplyFace();
    ApplySkin();
}

void RaCGameAvatarMakeReconFrame::Setup(RaCLoginEventProcess *listener)
{
    m_Listener = listener;
    m_Editable = 1;
    m_Preview = GetGameDetail(DETAIL_MY_AVATAR);
    // Without a creation record the fields keep the values they had, and the name box is emptied
    // below.
    if (const RaCAvatarMakeData *made = g_AvatarMakeData)
    {
        m_HairIndex = made->GetHairIndex();
        m_FaceIndex = made->GetFaceIndex();
        m_SkinIndex = made->GetSkinIndex();
        m_Gender = made->GetGender();
        m_Hair = made->GetHair();
        m_Face = made->GetFace();
        m_Skin = made->GetSkin();
        m_BloodType = made->GetBloodType();
        m_BirthMonth = made->GetBirthMonth();
        m_BirthDay = made->GetBirthDay();
        m_PhoneNumber = made->GetPhoneNum();
    }
    // Needs the gender loaded just above. It refreshes the list sizes for the labels and leaves
    // the positions from the record as they are.
    RebuildSkinList();
    ShowBloodType();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item));
        if (!box)
            continue;
        switch (box->GetControlID())
        {
        case ID_NAME:
            box->SetText(g_AvatarMakeData ? g_AvatarMakeData->GetName() : "");
            break;
        case ID_MONTH:
            SetNumber(box, "%d", m_BirthMonth);
            break;
        case ID_DAY:
            SetNumber(box, "%d", m_BirthDay);
            break;
        case ID_PHONE:
            SetNumber(box, "%04d", m_PhoneNumber);
            box->SetStyle(MEditBox::STYLE_DIGITS, true);
            break;
        default:
            break;
        }
    }
    VaMatrix4 identity;
    identity.SetIdentity();
    RaCAvatarPartsPager::SendPlacement(m_Preview, identity);
    PostMsg(SENDER_UI, m_Preview, RaCAvatarPartsPager::MSG_IDLE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// The checks run in the order date, name, phone, and the first failure returns. m_Editable is
// cleared only after the last one, so a rejected entry can still be corrected.
void RaCGameAvatarMakeReconFrame::ConfirmCreate()
{
    // The boxes are read again because the player may have typed in them, which does not update
    // the fields. When a box is missing, the field's value is used.
    if (auto *month = dynamic_cast<MEditBox *>(FindChildById(ID_MONTH)))
        m_BirthMonth = NumberOf(month);
    if (auto *day = dynamic_cast<MEditBox *>(FindChildById(ID_DAY)))
        m_BirthDay = NumberOf(day);
    if (IsInvalidBirthday(m_BirthMonth, m_BirthDay))
    {
        RaShowLoginNotice(this, KIND_BAD_DATE);
        return;
    }
    auto *name = dynamic_cast<RaCGameCreateNameEditBox *>(FindChildById(ID_NAME));
    // A true result from CheckName stops the creation; no notice is raised from here in that case.
    if (!name || name->CheckName())
        return;
    if (g_AvatarMakeData)
    {
        // Name, appearance and blood type enter the record before the phone number is checked;
        // birthday and phone number follow only after it.
        g_AvatarMakeData->SetName(TextOf(name).c_str());
        g_AvatarMakeData->SetGender(m_Gender);
        g_AvatarMakeData->SetHair(m_Hair);
        g_AvatarMakeData->SetFace(m_Face);
        g_AvatarMakeData->SetSkin(m_Skin);
        g_AvatarMakeData->SetBloodType(m_BloodType);
    }
    auto *phone = dynamic_cast<MEditBox *>(FindChildById(ID_PHONE));
    if (!phone)
        return;
    const std::string digits = TextOf(phone);
    if (!IsPhoneNumber(digits))
    {
        RaShowLoginNotice(this, KIND_BAD_PHONE);
        return;
    }
    m_PhoneNumber = std::atoi(digits.c_str());
    if (g_AvatarMakeData)
    {
        g_AvatarMakeData->SetBirthMonth(m_BirthMonth);
        g_AvatarMakeData->SetBirthDay(m_BirthDay);
        g_AvatarMakeData->SetPhoneNum(m_PhoneNumber);
    }
    // Editing is closed and the controls are hidden before the request goes out, so the choices
    // cannot be paged while it is under way.
    m_Editable = 0;
    ShowChildren(false);
    if (m_Listener)
        m_Listener->SendCreateChar();
    PlayUISound(UI_SOUND_OK);
}

void RaCGameAvatarMakeReconFrame::SetEditable(int editable)
{
    m_Editable = editable;
}

// Box and field change together: ConfirmCreate reads the box back, so a change to the field alone
// would be lost.
void RaCGameAvatarMakeReconFrame::SetBirthMonth(int month)
{
    if (auto *box = dynamic_cast<MEditBox *>(FindChildById(ID_MONTH)))
    {
        SetNumber(box, "%d", month);
        m_BirthMonth = month;
    }
}

void RaCGameAvatarMakeReconFrame::SetBirthDay(int day)
{
    if (auto *box = dynamic_cast<MEditBox *>(FindChildById(ID_DAY)))
    {
        SetNumber(box, "%d", day);
        m_BirthDay = day;
    }
}

// The pager gets the addresses of position and value, so it can update both; m_Gender selects the
// list.
void RaCGameAvatarMakeReconFrame::ApplyHair()
{
    RaCAvatarPartsPager::ApplyHair(m_Gender, m_Preview, &m_HairIndex, &m_Hair);
}

void RaCGameAvatarMakeReconFrame::ApplyFace()
{
    RaCAvatarPartsPager::ApplyFace(m_Gender, m_Preview, &m_FaceIndex, &m_Face);
}

// Unlike hair and face, skins are looked up in m_SkinKeys and not by gender, so RebuildSkinList
// must have run for the current gender.
void RaCGameAvatarMakeReconFrame::ApplySkin()
{
    RaCAvatarPartsPager::ApplySkin(m_SkinKeys, m_Preview, &m_SkinIndex, &m_Skin);
}

// Only the keys and sizes change here. Callers that switch the gender reset the positions
// themselves.
void RaCGameAvatarMakeReconFrame::RebuildSkinList()
{
    RaCAvatarPartsPager::ListSkins(m_Gender, &m_SkinKeys);
    m_HairCount = RaCAvatarPartsPager::GetHairCount(m_Gender);
    m_FaceCount = RaCAvatarPartsPager::GetFaceCount(m_Gender);
    m_SkinCount = static_cast<int32_t>(m_SkinKeys.size());
}

int RaCGameAvatarMakeReconFrame::GetGender() const
{
    return m_Gender;
}

// The part's value, not its position in the list, which is held in m_HairIndex.
int RaCGameAvatarMakeReconFrame::GetHair() const
{
    return m_Hair;
}

int RaCGameAvatarMakeReconFrame::GetFace() const
{
    return m_Face;
}

int RaCGameAvatarMakeReconFrame::GetSkin() const
{
    return m_Skin;
}

int RaCGameAvatarMakeReconFrame::GetBloodType() const
{
    return m_BloodType;
}

int RaCGameAvatarMakeReconFrame::GetBirthMonth() const
{
    return m_BirthMonth;
}

int RaCGameAvatarMakeReconFrame::GetBirthDay() const
{
    return m_BirthDay;
}

int RaCGameAvatarMakeReconFrame::GetEditable() const
{
    return m_Editable;
}
