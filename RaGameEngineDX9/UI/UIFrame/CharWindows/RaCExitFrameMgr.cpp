/*
 * Swaps the exit windows of the play screen by one state number. The exit key opens or closes a
 * window chosen by the zone, death replaces whatever is open, and SetExitFrameState forces a state
 * without opening anything. Windows are looked up by class name in the frame root at each use, so
 * no frame pointer can go stale, and the state changes even when a window is not found.
 */
#include "RaCExitFrameMgr.h"

#include "RaCFrameRoot.h"
#include "RaCGameAvatarDieFrame.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"

using namespace RaWindowCodes;

namespace
{
const char SCHOOL_EXIT_FRAME[] = "RaCGameSchoolExitFrame";
const char ROOM_FRAME[] = "RaCGameEpisodeRoomCommonFrame";
const char JOINER_LIST[] = "RaCGameEpisodeJoinerListFrame";
const char DEATH_FRAME[] = "RaCGameAvatarDieFrame";

enum : int
{
    ZONE_SCHOOL = 1,
    ZONE_EPISODE = 2,
    ZONE_SCHOOL_BATTLE = 4,
    MENU_CLOSE = 0,
};
} // namespace

RaCExitFrameMgr::RaCExitFrameMgr(RaCFrameRoot *root) : m_pRoot(root), m_nState(STATE_NONE)
{
}

RaCExitFrameMgr::~RaCExitFrameMgr() = default;

int RaCExitFrameMgr::GetState() const
{
    return m_nState;
}

RaCFrameRoot *RaCExitFrameMgr::GetFrameRoot() const
{
    return m_pRoot;
}

RaCFrameCommon *RaCExitFrameMgr::Find(const char *className) const
{
    const uint32_t id = RaFindUIClassID(className);
    MIBase2D *frame = m_pRoot && id ? m_pRoot->FindFrameById(id) : nullptr;
    return RaCFrameCommon::AsFrame(frame);
}

void RaCExitFrameMgr::HideRootFrame(const char *className)
{
    const uint32_t id = RaFindUIClassID(className);
    if (m_pRoot && id)
        m_pRoot->HideFrameById(id);
}

// The state comes by value because m_nState is cleared before the comparison. For the blocked and
// death states nothing is hidden, so the death frame stays up.
void RaCExitFrameMgr::HideShown(int state)
{
    m_nState = STATE_NONE;
    if (state == STATE_SCHOOL_EXIT)
        HideRootFrame(SCHOOL_EXIT_FRAME);
    else if (state == STATE_EPISODE_ROOM)
    {
        HideRootFrame(ROOM_FRAME);
        HideRootFrame(JOINER_LIST);
    }
}

// The only way out of the blocked and death states, as the other two entry points return at once
// in them.
void RaCExitFrameMgr::SetExitFrameState(int state)
{
    HideShown(m_nState);
    m_nState = state;
}

void RaCExitFrameMgr::ToggleExitFrame()
{
    if (m_nState == STATE_BLOCKED || m_nState == STATE_DEATH)
        return;
    const int zone = static_cast<int>(GetZoneType());
    if (zone == ZONE_SCHOOL || zone == ZONE_SCHOOL_BATTLE)
    {
        if (m_nState == STATE_NONE)
        {
            PlayUISound(UI_SOUND_OK);
            if (RaCFrameCommon *frame = Find(SCHOOL_EXIT_FRAME))
            {
                frame->Activate(true);
                frame->Show(true);
            }
            PostMsg(SENDER_UI, GetGameDetail(DETAIL_MY_AVATAR), MSG_EXIT_SHOWN, 0, DWORD_PTR{0}, DWORD_PTR{0});
            m_nState = STATE_SCHOOL_EXIT;
        }
        else if (m_nState == STATE_SCHOOL_EXIT)
        {
            PlayUISound(UI_SOUND_OK);
            HideShown(m_nState);
        }
        return;
    }
    // In other zones the key does nothing and the state stays as it was.
    if (zone != ZONE_EPISODE)
        return;
    if (m_nState == STATE_NONE)
    {
        if (RaCFrameCommon *room = Find(ROOM_FRAME))
        {
            // Mode, episode and place are set before Show, so the window does not appear with what
            // it held before.
            UICallRaCGameEpisodeRoomCommonFrameSetRoomMode(room, ROOM_MODE_IN_PLAY);
            UICallRaCGameEpisodeRoomCommonFrameShowCurrentEpisode(room);
            UICallRaCGameEpisodeRoomCommonFramePlaceFrame(room);
            room->BringToFront();
            room->Activate(true);
            room->Show(true);
        }
        const uint32_t joiners = RaFindUIClassID(JOINER_LIST);
        if (m_pRoot && joiners)
            m_pRoot->ShowFrameById(joiners);
        m_nState = STATE_EPISODE_ROOM;
    }
    else if (m_nState == STATE_EPISODE_ROOM)
        HideShown(m_nState);
}

void RaCExitFrameMgr::ShowDeathFrame()
{
    if (m_nState == STATE_BLOCKED || m_nState == STATE_DEATH)
        return;
    // The menu is closed and the old exit window hidden before the death frame comes to the front.
    UICallRaCGameMainMenuFrameSelectMenu(MENU_CLOSE, 1);
    HideShown(m_nState);
    PlayUISound(UI_SOUND_OK);
    if (RaCFrameCommon *frame = Find(DEATH_FRAME))
    {
        // A frame of another class under this name is still shown, just without its digits loaded.
        if (auto *death = dynamic_cast<RaCGameAvatarDieFrame *>(frame))
            death->LoadDigits();
        frame->BringToFront();
        frame->Activate(true);
        frame->Show(true);
    }
    // Set last, since HideShown has put the state to none; from here on a second call returns
    // early.
    m_nState = STATE_DEATH;
}
