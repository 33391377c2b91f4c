/*
 * Lets the player pick a school and keeps the pick as an index into a list filled through
 * AddSchool. Buttons and arrow keys step through the list and wrap at its ends, while two radio
 * buttons set index 0 or 1 directly; a picture shows the index as its frame number. ConfirmSchool
 * turns the index into a school id in the shared creation record, starts the fade through the
 * listener and empties the list. The list must therefore be filled again before another school can
 * be confirmed.
 */
#include "RaCGameAvatarMakeSelectSchoolFrame.h"

#include "RaCAvatarMakeData.h"
#include "RaCLoginEventProcess.h"
#include "RaUISounds.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MIPlayer.h"
#include "MStatic.h"
#include "RaWindowCodes.h"

using namespace RaWindowCodes;

namespace
{
enum
{
    KEY_ENTER = 13,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
};

MObject *CreateSchoolFrame()
{
    return new RaCGameAvatarMakeSelectSchoolFrame;
}
} // namespace

MClassRecord RaCGameAvatarMakeSelectSchoolFrame::s_Class("RaCGameAvatarMakeSelectSchoolFrame", &RaCFrameCommon::s_Class,
                                                         CreateSchoolFrame, 0x2087800, MClassRecord::REGISTER_LATER);

RaCGameAvatarMakeSelectSchoolFrame::RaCGameAvatarMakeSelectSchoolFrame()
    : m_Selected(0), m_SchoolCount(0), m_Listener(nullptr)
{
}

RaCGameAvatarMakeSelectSchoolFrame::~RaCGameAvatarMakeSelectSchoolFrame() = default;

const MClassRecord *RaCGameAvatarMakeSelectSchoolFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeSelectSchoolFrame::GetGroup()
{
    return GROUP;
}

void RaCGameAvatarMakeSelectSchoolFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT position = {0, TOP};
    SetPosition(&position);
}

void RaCGameAvatarMakeSelectSchoolFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    ShowChildren(true);
}

// The focus is taken only when the frame is shown; hiding leaves it where it is.
void RaCGameAvatarMakeSelectSchoolFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (show)
        SetFocus();
}

void RaCGameAvatarMakeSelectSchoolFrame::AddSchool(const SchoolEntry &school)
{
    // The counter must match the size of m_Schools, because stepping uses the counter and
    // confirming uses the vector. Both change together here and at the end of ConfirmSchool.
    m_Schools.push_back(school);
    ++m_SchoolCount;
}

// Starts a new choice: the selection returns to the first school and the first radio is checked to
// match.
void RaCGameAvatarMakeSelectSchoolFrame::SetListener(RaCLoginEventProcess *listener)
{
    m_Listener = listener;
    m_Selected = 0;
    SetCheck(ID_FIRST, true);
}

void RaCGameAvatarMakeSelectSchoolFrame::SetCheck(int32_t id, bool check)
{
    if (auto *button = dynamic_cast<MButton *>(FindChildById(id)))
        button->SetCheck(check);
}

// A missing picture, or one without an image, is passed over.
void RaCGameAvatarMakeSelectSchoolFrame::SetPictureState(int32_t state)
{
    auto *picture = dynamic_cast<MStatic *>(FindChildById(ID_PICTURE));
    if (MIPlayer *image = picture ? picture->GetImage() : nullptr)
        image->SetFrame(state);
}

void RaCGameAvatarMakeSelectSchoolFrame::ShowSelected()
{
    if (!FindChildById(ID_PICTURE))
        return;
    SetPictureState(m_Selected);
    // Only indices 0 and 1 have a radio button, so later schools are shown by the picture alone.
    if (m_Selected == 0 || m_Selected == 1)
    {
        SetCheck(ID_FIRST, m_Selected == 0);
        SetCheck(ID_SECOND, m_Selected == 1);
    }
}

void RaCGameAvatarMakeSelectSchoolFrame::NextSchool()
{
    PlayUISound(UI_SOUND_OK);
    // An empty list has nothing to show: the selection stays at 0.
    if (m_SchoolCount <= 0)
        return;
    // With three schools the selection runs 0, 1, 2 and back to 0; with one it stays at 0.
    m_Selected = m_Selected < m_SchoolCount - 1 ? m_Selected + 1 : 0;
    ShowSelected();
}

void RaCGameAvatarMakeSelectSchoolFrame::PrevSchool()
{
    PlayUISound(UI_SOUND_OK);
    if (m_SchoolCount <= 0)
        return;
    // The opposite direction: with three schools, 0 goes to 2. The count test above keeps an empty
    // list from giving -1.
    m_Selected = m_Selected > 0 ? m_Selected - 1 : m_SchoolCount - 1;
    ShowSelected();
}

void RaCGameAvatarMakeSelectSchoolFrame::ConfirmSchool()
{
    // The second radio picks index 1 also when the server listed one school.
    if (m_Selected < 0 || static_cast<size_t>(m_Selected) >= m_Schools.size())
    {
        // An empty list returns without a log entry. That is also the state after a confirmed
        // school, so a second Enter or OK does nothing.
        if (!m_Schools.empty())
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("No school %d among the %d listed\n", m_Selected, static_cast<int>(m_Schools.size()));
        }
        return;
    }
    if (g_AvatarMakeData)
        g_AvatarMakeData->SetSchoolId(m_Schools[static_cast<size_t>(m_Selected)].idSchool);
    ShowChildren(false);
    if (m_Listener)
        m_Listener->FadeToCharacterMaking();
    PlayUISound(UI_SOUND_OK);
    // Emptied only after the id has been copied to the record; from here on, confirming and
    // stepping have no school to act on.
    m_Schools.clear();
    m_SchoolCount = 0;
}

bool RaCGameAvatarMakeSelectSchoolFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (sender && code == NOTIFY_CLICK)
        switch (sender->GetControlID())
        {
        case ID_OK:
            ConfirmSchool();
            break;
        case ID_NEXT:
            NextSchool();
            break;
        case ID_PREV:
            PrevSchool();
            break;
        case ID_FIRST:
        case ID_SECOND:
            PlayUISound(UI_SOUND_OK);
            // The index is not compared with the list here. With one school the second radio gives
            // 1, which ConfirmSchool logs and refuses.
            m_Selected = sender->GetControlID() == ID_FIRST ? 0 : 1;
            SetPictureState(m_Selected);
            break;
        default:
            break;
        }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAvatarMakeSelectSchoolFrame::KeyInput(int32_t key, uint32_t flags)
{
    // Keys act only while the frame is visible, but the base receives each key either way. Left
    // and down step back; up and right step forward.
    if (IsVisible())
        switch (key)
        {
        case KEY_ENTER:
            ConfirmSchool();
            break;
        case KEY_LEFT:
        case KEY_DOWN:
            PrevSchool();
            break;
        case KEY_UP:
        case KEY_RIGHT:
            NextSchool();
            break;
        default:
            break;
        }
    RaCFrameCommon::KeyInput(key, flags);
}

int RaCGameAvatarMakeSelectSchoolFrame::GetSelected() const
{
    return m_Selected;
}

int RaCGameAvatarMakeSelectSchoolFrame::GetSchoolCount() const
{
    return m_SchoolCount;
}
