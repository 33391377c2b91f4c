// RaIIntroOwner: the login event process, as the intro and credits scrollers see the process that
// started them. The intro tells it through EndIntro when its text has rolled out of the band (at
// every drawing until the owner stops it); the credits only need to know that someone started
// them. The scrollers keep the owner borrowed.
#pragma once

class RaIIntroOwner
{
  public:
    virtual void EndIntro() = 0;

  protected:
    ~RaIIntroOwner() = default;
};
