/*
 * Fills and places two frames of the login screen. The info panel empties its edit boxes whenever
 * it comes to the front, then writes the names and picks the grade picture if both the avatar
 * object and its record in the UI manager's slot are there. The warning is a timed animation:
 * InitFrame measures the width, Show resets the clock and parks the frame off the left edge, and
 * Update moves it by the time passed until the message is raised. InitFrame has to run before Show
 * and Update, because both place the frame by the stored width.
 */
#include "RaCGameAvatarInfo.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCEnvDB.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCGameLoginWarning.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaPropertyValues.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MHelpers.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include <cstring>
#include <string>

namespace
{
template <class T> MObject *CreateFrame()
{
    return new T;
}

constexpr float WAIT_SECONDS = 0.5f;
// This and RECOIL_END_SECONDS both count from the end of the wait, so the slide runs from 0.5 to
// 0.7 s after showing and the recoil from 0.7 to 0.8 s.
constexpr float SLIDE_SECONDS = 0.2f;
constexpr float RECOIL_END_SECONDS = 0.3f;

// Sizes and places wrap as 32-bit integers do: rectangles come from page files.
int32_t FrameWidth(MIBase2D *frame)
{
    RECT rect = {};
    frame->GetRect(&rect);
    return MCoordSub(rect.right, rect.left);
}

// The school's name in the code page, empty for an unknown school.
std::string SchoolName(int schoolID)
{
    return RaSchoolName(schoolID, RaCGameAvatarInfo::SCHOOL_NAME_BYTES);
}

std::string TextOrEmpty(const char *text)
{
    return text ? std::string(text) : std::string();
}
} // namespace

std::string RaSchoolName(int schoolID, int bytes)
{
    const RaSchool *school = g_RaCEnvDB.FindSchool(schoolID);
    if (!school || bytes <= 0)
        return std::string();
    // The record's name need not end inside its field.
    constexpr size_t UNITS = sizeof(school->szName) / sizeof(char16_t);
    // One unit longer than the field and zeroed, so a name that fills all UNITS still ends in a
    // null when WideToMulti reads it.
    char16_t wide[UNITS + 1] = {};
    std::char_traits<char16_t>::copy(wide, school->szName, UNITS);
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideToMulti(wide, narrow.data(), bytes);
    // Cuts the buffer from its full size of bytes down to the text before the first null. c_str()
    // has a null behind the last character, so strlen stops even in a full buffer.
    narrow.resize(std::strlen(narrow.c_str()));
    return narrow;
}

MClassRecord RaCGameAvatarInfo::s_Class("RaCGameAvatarInfo", &RaCFrameCommon::s_Class, CreateFrame<RaCGameAvatarInfo>,
                                        0x2087089, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAnnaWarning::s_Class("RaCGameAnnaWarning", &RaCFrameCommon::s_Class,
                                         CreateFrame<RaCGameAnnaWarning>, 0x2087096, MClassRecord::REGISTER_LATER);

RaCGameAvatarInfo::RaCGameAvatarInfo() = default;

RaCGameAvatarInfo::~RaCGameAvatarInfo() = default;

const MClassRecord *RaCGameAvatarInfo::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarInfo::GetGroup()
{
    return GROUP;
}

void RaCGameAvatarInfo::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 1024;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    // With the preset 1024 and a frame 301 wide, x is 512 - 150 = 362.
    const POINT position = {MCoordSub(static_cast<int32_t>(width / 2), FrameWidth(this) / 2), TOP};
    SetPosition(&position);
}

void RaCGameAvatarInfo::BringToFront()
{
    RaCFrameCommon::BringToFront();
    Refresh();
}

void RaCGameAvatarInfo::Refresh()
{
    QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(0));
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    const auto *record =
        static_cast<const RaAVATARINFO *>(manager ? manager->GetUIObjectSlotValue(SLOT_AVATAR_INFO) : nullptr);
    const bool known = avatar.Get() && record;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item));
        if (!box)
            continue;
        // Emptied before anything is looked up, so no name of an earlier character lingers when
        // the avatar or record is missing, a name call is absent or it answers null.
        box->SetText("");
        if (!known)
            continue;
        std::string text;
        switch (box->GetControlID())
        {
        case ID_WORLD:
            if (g_RaGameCalls.pfnGetWorldName)
                text = TextOrEmpty(g_RaGameCalls.pfnGetWorldName(avatar.Get()));
            break;
        case ID_SCHOOL:
            text = SchoolName(record->nSchoolID);
            break;
        case ID_NAME:
            if (g_RaGameCalls.pfnGetCharacterName)
                text = TextOrEmpty(g_RaGameCalls.pfnGetCharacterName(avatar.Get()));
            break;
        default:
            continue;
        }
        box->SetText(text.c_str());
    }
    // A grade of 0 from the server sets no frame (never frame -1).
    if (!known || record->nGrade < 1)
        return;
    // Each static picture with an image takes the frame, whatever its control id; grade 3 sets
    // frame 2.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIObject *found = RaCControl::MDynamicCast(static_cast<MIBase2D *>(p->item), &MStatic::s_Class);
        MStatic *picture = found ? dynamic_cast<MStatic *>(static_cast<MObject *>(found)) : nullptr;
        if (MIPlayer *player = picture ? picture->GetImage() : nullptr)
            player->SetFrame(record->nGrade - 1);
    }
}

// ---- the guide warning --------------------------------------------------------------------------

RaCGameAnnaWarning::RaCGameAnnaWarning() : m_Elapsed(0.0f), m_LastX(-5), m_Width(0), m_Done(0)
{
}

RaCGameAnnaWarning::~RaCGameAnnaWarning() = default;

const MClassRecord *RaCGameAnnaWarning::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAnnaWarning::GetGroup()
{
    return GROUP;
}

void RaCGameAnnaWarning::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    m_Width = FrameWidth(this);
    // Unsigned: a height of 766 gives 382, not 383.
    const POINT position = {MCoordSub(0, m_Width), static_cast<int32_t>(static_cast<uint32_t>(height) / 4 * 2)};
    SetPosition(&position);
}

void RaCGameAnnaWarning::BringToFront()
{
    ShowChildren(true);
}

// Clears the done flag as well as the clock, so the message comes again on each showing. Hiding
// resets nothing, and m_LastX is kept from the run before.
void RaCGameAnnaWarning::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (!show)
        return;
    m_Elapsed = 0.0f;
    m_Done = 0;
    MoveToX(MCoordSub(0, m_Width));
}

// Reads the position back first, so the y set by InitFrame stays.
void RaCGameAnnaWarning::MoveToX(int32_t x)
{
    POINT position = {};
    GetPosition(&position);
    position.x = x;
    SetPosition(&position);
}

int32_t RaCGameAnnaWarning::MoveToLerp(int32_t from, int32_t to, float f)
{
    // In float, as the animation always ran: the difference cannot overflow there.
    const int32_t x = RaTruncate(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * f);
    MoveToX(x);
    return x;
}

// The phase follows from the total time since Show, not from a count of steps, so the path does
// not depend on the frame rate. A long step can jump over phases: 1 s right after the first Show
// goes straight to the last branch, which places the frame at the constructor's m_LastX of -5.
void RaCGameAnnaWarning::Update(float seconds)
{
    if (!IsVisible())
        return;
    m_Elapsed += seconds;
    if (m_Elapsed < WAIT_SECONDS)
        return;
    const float t = m_Elapsed - WAIT_SECONDS;
    // With a width of 200, t = 0.1 gives f = 0.5 and x = -200 + 200 * 0.5 = -100. The recoil uses
    // t - 0.2 undivided as its fraction: t = 0.25 gives 0.05 and an x of about -10, so the frame
    // backs off by no more than about a tenth of its width.
    if (t < SLIDE_SECONDS)
        m_LastX = MoveToLerp(MCoordSub(0, m_Width), 0, t * 1.0f / SLIDE_SECONDS);
    else if (t < RECOIL_END_SECONDS)
        m_LastX = MoveToLerp(0, MCoordSub(0, m_Width), t - SLIDE_SECONDS);
    else if (!m_Done)
    {
        // The frame rests where the last movement left it. The done flag is set even when no login
        // warning frame is found, so the search is not repeated on later steps.
        MoveToX(m_LastX);
        if (auto *warning = dynamic_cast<RaCGameLoginWarning *>(RaFindRootFrame(this, "RaCGameLoginWarning")))
            warning->ShowMessage(KIND_GUIDE_MESSAGE);
        m_Done = 1;
    }
}

float RaCGameAnnaWarning::GetElapsed() const
{
    return m_Elapsed;
}

int32_t RaCGameAnnaWarning::GetLastX() const
{
    return m_LastX;
}

int32_t RaCGameAnnaWarning::GetWidth() const
{
    return m_Width;
}

int32_t RaCGameAnnaWarning::IsDone() const
{
    return m_Done;
}
