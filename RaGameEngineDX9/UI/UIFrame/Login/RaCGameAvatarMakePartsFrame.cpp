/*
 * Lets the player choose gender, hair, face and skin on a preview avatar and writes the result to
 * the shared creation record. Setup comes first: it supplies the listener, the avatar and its
 * placement, then forces a gender selection that fills the lists and dresses the avatar. Each
 * later click pages a list or changes the gender, sends the change to the avatar and refreshes the
 * labels. The list handling itself is left to RaCAvatarPartsPager, while this frame keeps the
 * indexes, counts and chosen values. Confirming stores them and asks the listener to fade on.
 */
#include "RaCGameAvatarMakePartsFrame.h"

#include "RaCAvatarMakeData.h"
#include "RaCAvatarPartsPager.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCLoginEventProcess.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"

using namespace RaWindowCodes;

namespace
{
enum
{
    KEY_ENTER = 13,
    DETAIL_MY_AVATAR = 0,
    SCHOOL_1_VALUE_1 = 0x71, // what the avatar takes with the gender for school 1
};

MObject *Create()
{
    return new RaCGameAvatarMakePartsFrame;
}
} // namespace

MClassRecord RaCGameAvatarMakePartsFrame::s_Class("RaCGameAvatarMakePartsFrame", &RaCFrameCommon::s_Class, Create,
                                                  0x2089400, MClassRecord::REGISTER_LATER);

// The gender starts at 1 and the placement as identity, both only until Setup replaces them.
RaCGameAvatarMakePartsFrame::RaCGameAvatarMakePartsFrame()
    : m_HairIndex(0), m_HairCount(0), m_FaceIndex(0), m_FaceCount(0), m_SkinIndex(0), m_SkinCount(0), m_Gender(1),
      m_Hair(0), m_Face(0), m_Skin(0), m_Preview(0), m_Listener(nullptr)
{
    m_Placement.SetIdentity();
}

RaCGameAvatarMakePartsFrame::~RaCGameAvatarMakePartsFrame() = default;

const MClassRecord *RaCGameAvatarMakePartsFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakePartsFrame::GetGroup()
{
    return GROUP;
}

void RaCGameAvatarMakePartsFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {600, 300};
    SetPosition(&at);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
            box->SetText("");
    if (MIBase2D *ok = FindChildById(ID_OK))
        ok->SetFocus();
    // Lists the skins for the current gender, so the keys are filled even before Setup selects
    // one.
    RebuildSkinList();
}

// Doubles as the refresh of the display: labels and gender marks are written from the fields each
// time.
void RaCGameAvatarMakePartsFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    RaCAvatarPartsPager::SetLabel(this, ID_HAIR_LABEL, m_HairIndex, m_HairCount);
    RaCAvatarPartsPager::SetLabel(this, ID_FACE_LABEL, m_FaceIndex, m_FaceCount);
    RaCAvatarPartsPager::SetLabel(this, ID_SKIN_LABEL, m_SkinIndex, m_SkinCount);
    RaCAvatarPartsPager::ShowGender(this, ID_GENDER_1, ID_GENDER_2, m_Gender);
    ShowChildren(true);
}

void RaCGameAvatarMakePartsFrame::Show(bool show)
{
    if (show)
    {
        if (MIBase2D *ok = FindChildById(ID_OK))
            ok->SetFocus();
        // Placed again on each showing because the school in the record can change after
        // InitFrame. A school other than 1 or 2 leaves the frame at its current position.
        RaPlaceBySchool(this, {700, 300}, {600, 300});
    }
    RaCFrameCommon::Show(show);
}

bool RaCGameAvatarMakePartsFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (!sender || code != NOTIFY_CLICK)
        return RaCFrameCommon::OnNotify(sender, code);
    // Read again on every click, since the changes below are sent to this id.
    m_Preview = GetGameDetail(DETAIL_MY_AVATAR);
    // Step works from the first id alone, so the six buttons, two for each of three lists, must
    // stay consecutive.
    static_assert(ID_SKIN_NEXT == ID_HAIR_BACK + 5, "the paging buttons are one run of ids");
    // The list number follows the order of the index pointers handed to Step: 0 hair, 1 face, 2
    // skin. Reordering one means reordering the other.
    const auto apply = [this](int list) { list == 0 ? ApplyHair() : list == 1 ? ApplyFace() : ApplySkin(); };
    const int32_t id = sender->GetControlID();
    if (!RaCAvatarPartsPager::Step(id, ID_HAIR_BACK, {&m_HairIndex, &m_FaceIndex, &m_SkinIndex}, apply))
    {
        if (id == ID_GENDER_1)
            SelectGender(1, false);
        else if (id == ID_GENDER_2)
            SelectGender(2, false);
        else if (id == ID_OK)
            ConfirmParts();
    }
    // Paging and gender changes only alter the fields; this puts the new values on the labels.
    BringToFront();
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAvatarMakePartsFrame::KeyInput(int32_t key, uint32_t flags)
{
    // The OK button must be visible too: once Enter has confirmed, the controls are hidden and
    // another Enter does not confirm again.
    if (IsVisible() && key == KEY_ENTER)
        if (MIBase2D *ok = FindChildById(ID_OK); ok && ok->IsVisible())
            ConfirmParts();
    RaCFrameCommon::KeyInput(key, flags);
}

// The avatar id and placement must be set before SelectGender, which sends to both. The selection
// is forced because the gender may already be 2, and a new avatar would otherwise receive nothing.
void RaCGameAvatarMakePartsFrame::Setup(RaCLoginEventProcess *listener, const VaMatrix4 &placement)
{
    m_Listener = listener;
    m_Preview = GetGameDetail(DETAIL_MY_AVATAR);
    m_Placement = placement;
    SelectGender(2, true);
}

// Choosing the current gender again returns early and so keeps the parts already picked. A real
// change starts every list at index 0, since the lists differ by gender.
void RaCGameAvatarMakePartsFrame::SelectGender(int gender, bool force)
{
    if (gender == m_Gender && !force)
        return;
    m_Gender = gender;
    const bool first = g_AvatarMakeData && g_AvatarMakeData->GetSchoolId() == 1;
    // School 1 sends 0x71 and 1 along with the gender; any other school, or no record, sends two
    // zeros.
    SendMsg(SENDER_UI, m_Preview, RaCAvatarPartsPager::MSG_GENDER, gender, DWORD_PTR(first ? SCHOOL_1_VALUE_1 : 0),
            DWORD_PTR(first ? 1 : 0));
    // Must come before ApplySkin, which picks from these keys, and before the skin count is taken
    // from their number.
    RebuildSkinList();
    m_HairIndex = 0;
    m_FaceIndex = 0;
    m_SkinIndex = 0;
    ApplyHair();
    ApplyFace();
    ApplySkin();
    SendPlacement();
    m_FaceCount = RaCAvatarPartsPager::GetFaceCount(m_Gender);
    m_HairCount = RaCAvatarPartsPager::GetHairCount(m_Gender);
    m_SkinCount = static_cast<int32_t>(m_SkinKeys.size());
}

// The index and the value go by address, so the pager can update both; ConfirmParts later stores
// what they hold.
void RaCGameAvatarMakePartsFrame::ApplyHair()
{
    RaCAvatarPartsPager::ApplyHair(m_Gender, m_Preview, &m_HairIndex, &m_Hair);
}

void RaCGameAvatarMakePartsFrame::ApplyFace()
{
    RaCAvatarPartsPager::ApplyFace(m_Gender, m_Preview, &m_FaceIndex, &m_Face);
}

void RaCGameAvatarMakePartsFrame::ApplySkin()
{
    RaCAvatarPartsPager::ApplySkin(m_SkinKeys, m_Preview, &m_SkinIndex, &m_Skin);
}

void RaCGameAvatarMakePartsFrame::RebuildSkinList()
{
    RaCAvatarPartsPager::ListSkins(m_Gender, &m_SkinKeys);
}

void RaCGameAvatarMakePartsFrame::SendPlacement()
{
    RaCAvatarPartsPager::SendPlacement(m_Preview, m_Placement);
}

// Stores the chosen values as well as their list positions. Without a record nothing is stored,
// but the fade is still requested. The record is filled before the fade, so what follows finds it
// complete.
void RaCGameAvatarMakePartsFrame::ConfirmParts()
{
    PlayUISound(UI_SOUND_OK);
    if (g_AvatarMakeData)
    {
        g_AvatarMakeData->SetGender(m_Gender);
        g_AvatarMakeData->SetHair(m_Hair);
        g_AvatarMakeData->SetFace(m_Face);
        g_AvatarMakeData->SetSkin(m_Skin);
        g_AvatarMakeData->SetHairIndex(m_HairIndex);
        g_AvatarMakeData->SetFaceIndex(m_FaceIndex);
        g_AvatarMakeData->SetSkinIndex(m_SkinIndex);
    }
    ShowChildren(false);
    if (m_Listener)
        m_Listener->FadeToRecon();
}

int RaCGameAvatarMakePartsFrame::GetGender() const
{
    return m_Gender;
}

int RaCGameAvatarMakePartsFrame::GetHair() const
{
    return m_Hair;
}

int RaCGameAvatarMakePartsFrame::GetFace() const
{
    return m_Face;
}

int RaCGameAvatarMakePartsFrame::GetSkin() const
{
    return m_Skin;
}

int RaCGameAvatarMakePartsFrame::GetHairIndex() const
{
    return m_HairIndex;
}

int RaCGameAvatarMakePartsFrame::GetFaceIndex() const
{
    return m_FaceIndex;
}

int RaCGameAvatarMakePartsFrame::GetSkinIndex() const
{
    return m_SkinIndex;
}

// A reference to the frame's own list, which SelectGender fills anew; copy it if it must outlast a
// change of gender.
const std::vector<int32_t> &RaCGameAvatarMakePartsFrame::GetSkinKeys() const
{
    return m_SkinKeys;
}

// Identity until Setup has passed a placement.
const VaMatrix4 &RaCGameAvatarMakePartsFrame::GetPlacement() const
{
    return m_Placement;
}
