// RaIEpisodeListOwner: the frame holding a lobby list of episodes, told of the episode the player
// picks.
#pragma once

class RaIEpisodeListOwner
{
  public:
    virtual void OnEpisodeChosen(int episodeType) = 0;

  protected:
    ~RaIEpisodeListOwner() = default;
};
