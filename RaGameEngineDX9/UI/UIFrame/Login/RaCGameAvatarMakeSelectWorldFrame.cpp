/*
 * Lets the player pick a world for a new character from a list that the frame finds among its own
 * children. InitFrame must run first, because it stores the list pointer that SetWorldList fills
 * and ConfirmWorld reads. The list keeps its own copy of the entries, and its row numbers are
 * indexes into that copy, so a selection turns into an id and a name through one checked lookup. A
 * click on OK sends that choice to the server, the creation record and the avatar. A click on
 * cancel only posts the menu message.
 */
#include "RaCGameAvatarMakeSelectWorldFrame.h"

#include "RaCAvatarMakeData.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"
#include "VaIDisplay.h"
#include "VaIVane3D3.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MHelpers.h"
#include "MString.h"

using namespace RaWindowCodes;

namespace
{
enum
{
    MSG_CHARACTER_MENU = 240,
};

// Has the plain function form that a class record takes, so each class named here needs a default
// constructor. The new object belongs to whoever calls it.
template <class T> MObject *Create()
{
    return new T;
}
} // namespace

MClassRecord RaCGameAvatarMakeSelectWorldList::s_Class("RaCGameAvatarMakeSelectWorldList", &MListBox::s_Class,
                                                       Create<RaCGameAvatarMakeSelectWorldList>, 0x2073054,
                                                       MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarMakeSelectWorldFrame::s_Class("RaCGameAvatarMakeSelectWorldFrame", &RaCFrameCommon::s_Class,
                                                        Create<RaCGameAvatarMakeSelectWorldFrame>, 0x2088700,
                                                        MClassRecord::REGISTER_LATER);

// ---- the list -----------------------------------------------------------------------------------

const MClassRecord *RaCGameAvatarMakeSelectWorldList::GetRuntimeClass() const
{
    return &s_Class;
}

// A row outside the stored worlds leaves the text as it was. This matters because the row count
// and the world vector are set by separate calls and can differ for a moment.
void RaCGameAvatarMakeSelectWorldList::GetCellText(int32_t row, int32_t, MString *text, uint32_t *)
{
    if (row < 0 || static_cast<size_t>(row) >= m_Worlds.size() || !text)
        return;
    *text = m_Worlds[static_cast<size_t>(row)].strName.c_str();
}

int32_t RaCGameAvatarMakeSelectWorldList::SetCurSel(int32_t row)
{
    return MListBox::SetCurSel(row);
}

void RaCGameAvatarMakeSelectWorldList::SetWorlds(const std::vector<RaLOGINWORLDENTRY> &worlds)
{
    m_Worlds = worlds;
}

// The one place where a row becomes an entry. A row of -1, or row 0 of an empty list, gives null.
// The pointer leads into m_Worlds and dies with the next SetWorlds.
const RaLOGINWORLDENTRY *RaCGameAvatarMakeSelectWorldList::SelectedWorld()
{
    const int32_t row = GetCurSel();
    if (row < 0 || static_cast<size_t>(row) >= m_Worlds.size())
        return nullptr;
    return &m_Worlds[static_cast<size_t>(row)];
}

int32_t RaCGameAvatarMakeSelectWorldList::GetSelectedWorldId()
{
    const RaLOGINWORLDENTRY *world = SelectedWorld();
    return world ? world->idWorld : 0;
}

const char *RaCGameAvatarMakeSelectWorldList::GetSelectedWorldName()
{
    const RaLOGINWORLDENTRY *world = SelectedWorld();
    return world ? world->strName.c_str() : nullptr;
}

// ---- the frame ----------------------------------------------------------------------------------

RaCGameAvatarMakeSelectWorldFrame::RaCGameAvatarMakeSelectWorldFrame() : m_WorldList(nullptr)
{
}

RaCGameAvatarMakeSelectWorldFrame::~RaCGameAvatarMakeSelectWorldFrame() = default;

const MClassRecord *RaCGameAvatarMakeSelectWorldFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeSelectWorldFrame::GetGroup()
{
    return GROUP;
}

void RaCGameAvatarMakeSelectWorldFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    // For example, a frame 301 wide on a 1024 wide screen gets x = 512 - 150 = 362.
    GetRect(&rect);
    // The frame's halves as shifts, so that an odd or negative size rounds as the screen expects.
    const POINT position = {MCoordSub(static_cast<int32_t>(width / 2), MCoordSub(rect.right, rect.left) >> 1),
                            MCoordSub(static_cast<int32_t>(height / 2), MCoordSub(rect.bottom, rect.top) >> 1)};
    SetPosition(&position);
    // Only direct children are looked at. The loop does not stop at the first list, so with
    // several the last one is kept.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *child = static_cast<MIBase2D *>(p->item);
        if (auto *edit = dynamic_cast<MEditBox *>(child))
            edit->SetText("");
        else if (auto *list = dynamic_cast<RaCGameAvatarMakeSelectWorldList *>(child))
            m_WorldList = list;
    }
    // Each link of this chain may be null, and then the background colour simply stays as it is.
    RaCFrameRoot *root = GetFrameRoot();
    RaCControl *control = root ? root->GetControl() : nullptr;
    VaIVane3D3 *library = control ? control->GetVane3D3() : nullptr;
    if (VaIDisplay *display = library ? library->GetDisplay() : nullptr)
        display->SetBackgroundColor(0);
}

void RaCGameAvatarMakeSelectWorldFrame::BringToFront()
{
    // ConfirmWorld and cancel hide the children, so they are shown again when the frame returns to
    // the front.
    RaCFrameCommon::BringToFront();
    ShowChildren(true);
}

void RaCGameAvatarMakeSelectWorldFrame::SetWorldList(const RaLOGINWORLDENTRY *worlds, int count)
{
    if (!m_WorldList)
        return;
    // A null array or a negative count becomes an empty list, which keeps the range built below
    // valid.
    if (!worlds || count < 0)
        count = 0;
    m_WorldList->SetRowCount(count);
    m_WorldList->SetWorlds(std::vector<RaLOGINWORLDENTRY>(worlds, worlds + count));
    // This also runs for an empty list; SelectedWorld then still finds no entry for row 0.
    m_WorldList->SetCurSel(0);
}

RaCGameAvatarMakeSelectWorldList *RaCGameAvatarMakeSelectWorldFrame::GetWorldList() const
{
    return m_WorldList;
}

// Needs m_WorldList, which OnNotify checks before the call. With no world selected the id is 0 and
// the name null, so the avatar's name is left alone.
void RaCGameAvatarMakeSelectWorldFrame::ConfirmWorld()
{
    PlayUISound(UI_SOUND_OK);
    ShowChildren(false);
    const int32_t world = m_WorldList->GetSelectedWorldId();
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendSelectWorldNtf(world);
    if (g_AvatarMakeData)
        g_AvatarMakeData->SetWorldId(world);
    // Borrowed from the list's entries, so the list must not be refilled before the name is handed
    // on below.
    const char *name = m_WorldList->GetSelectedWorldName();
    QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(0));
    if (avatar.Get() && name && RaGameCallFilled(g_RaGameCalls.pfnSetWorldName, "pfnSetWorldName"))
        g_RaGameCalls.pfnSetWorldName(avatar.Get(), name);
}

bool RaCGameAvatarMakeSelectWorldFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (sender && code == NOTIFY_CLICK)
    {
        if (sender->GetControlID() == ID_OK && m_WorldList)
            ConfirmWorld();
        else if (sender->GetControlID() == ID_CANCEL)
        {
            ShowChildren(false);
            PostMsg(SENDER_UI, SENDER_UI, MSG_CHARACTER_MENU, 0, DWORD_PTR(0), DWORD_PTR(0));
        }
    }
    // The base class gets the notification in every case, also after a click handled here.
    return RaCFrameCommon::OnNotify(sender, code);
}
