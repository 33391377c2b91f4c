// QxISoundBase: what every sound object of the sound manager answers. Objects are made and
// destroyed by the manager (QxISoundMgr) only, never deleted by their users.
#pragma once

class QxISoundBase
{
  public:
    virtual int Stop() = 0;
    virtual int Pause() = 0;
    virtual int Resume() = 0;
    virtual int IsPlaying() = 0;
    // level 0 to 255
    virtual void SetVolume(int level) = 0;

  protected:
    ~QxISoundBase() = default;
};
