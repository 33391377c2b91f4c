// RaCOtherAvatar: the engine object of another player's character in view (class type and factory
// kind 31). Everything it shows comes from the server: the character-appearance event makes it and
// hands it MSG_GAME_OTHER_CHAR_INFO_NTF (engine message 21), from which it takes its looks, name,
// place, team, title, premium display, worn items and the motion it is in. Afterwards it follows
// equipment changes, leaves footsteps and shows the HP popups of status changes; moves, skills and
// effects are the character base's. It has no reservations, stat record, locker, timers or requests
// of its own, and shows no real HP (1 of 1).
//
// The avatar owns its inventory, which holds only the items it wears (no serials). The received
// messages it is handed are read during the call only.
#pragma once

#include "RaCAvatar.h"

class RaCOtherAvatar : public RaCAvatar
{
  public:
    static const KoCRTClass rtClass;

    RaCOtherAvatar();
    ~RaCOtherAvatar() override;
    RaCOtherAvatar(const RaCOtherAvatar &) = delete;
    RaCOtherAvatar &operator=(const RaCOtherAvatar &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;
    // The creation parameter is the received MSG_GAME_OTHER_CHAR_INFO_NTF of the character; any
    // other message is logged and the avatar destroyed.
    void Init(void *createParam) override;

  private:
    // A motion command queued as the server reported the character (no walk: it is already there).
    void QueueReported(int motion, int param, DWORD_PTR value1, DWORD_PTR value2);
    // Message 160: the equipment answers and the trigger that put items on or off; 1 when the
    // message ends here (a refused answer).
    int HandleEquipMessage(DWORD_PTR value);
    // Message 191: the HP popups of the status changes of type 2.
    void HandleStatusChange(DWORD_PTR value);
};
