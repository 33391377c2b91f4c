// RaIUserListOwner: the frame holding a lobby list of characters (waiters, users, friends, club
// members), told of the character the player picks.
#pragma once

class RaIUserListOwner
{
  public:
    virtual void OnUserSelected(int idChar) = 0;

  protected:
    ~RaIUserListOwner() = default;
};
