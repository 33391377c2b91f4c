// RaCExitFrameMgr: knows which exit window is up - none, blocked (lobby, waiting room, result
// screens), the school exit frame, the episode room window as the episode's exit window, or the
// death frame - and what the exit key does in each. The in-game control makes the one instance
// through its screen-call entry with its frame root and deletes it in its Finish; the screens reach
// it through GetSingletonPtr. It owns nothing: the windows belong to the page.
#pragma once

#include "VaCSingleton.h"

#include <cstdint>

class RaCFrameCommon;
class RaCFrameRoot;

class RaCExitFrameMgr : public VaCSingleton<RaCExitFrameMgr>
{
  public:
    enum State : int32_t
    {
        STATE_NONE = 0,
        STATE_BLOCKED = 1,
        STATE_SCHOOL_EXIT = 2,
        STATE_EPISODE_ROOM = 3,
        STATE_DEATH = 4,
    };
    enum : int32_t
    {
        ROOM_MODE_IN_PLAY = 2,
        MSG_EXIT_SHOWN = 298, // to the own avatar when the school exit frame opens
        DETAIL_MY_AVATAR = 0,
    };

    explicit RaCExitFrameMgr(RaCFrameRoot *root);
    ~RaCExitFrameMgr() override;
    RaCExitFrameMgr(const RaCExitFrameMgr &) = delete;
    RaCExitFrameMgr &operator=(const RaCExitFrameMgr &) = delete;

    // The exit key: by zone type, opens or closes the school exit frame (school zones) or the room
    // window in its in-play view (episode zone); nothing while blocked or dead.
    void ToggleExitFrame();
    // The own character died: what states 2 and 3 showed is hidden and the death frame shown.
    void ShowDeathFrame();
    // Hides what states 2 and 3 had shown, then takes the state.
    void SetExitFrameState(int state);
    int GetState() const;
    RaCFrameRoot *GetFrameRoot() const;

  private:
    RaCFrameCommon *Find(const char *className) const;
    void HideRootFrame(const char *className);
    // The windows of the state, hidden; the state is 0 meanwhile, so a window whose hiding sets
    // the state again finds nothing left to hide.
    void HideShown(int state);

    RaCFrameRoot *m_pRoot; // borrowed from the in-game control
    int32_t m_nState;
};
