// SbNullSound: a sound of the tests that does nothing and answers success; tests derive from it to
// note the operations they look at. Header only: for test programs that link the engine.
#pragma once

#include "QxISound.h"

class SbNullSound : public QxISound
{
  public:
    virtual ~SbNullSound() = default;
    int Stop() override
    {
        return 1;
    }
    int Pause() override
    {
        return 1;
    }
    int Resume() override
    {
        return 1;
    }
    int IsPlaying() override
    {
        return 0;
    }
    void SetVolume(int) override
    {
    }
    int Play(int) override
    {
        return 1;
    }
    const char *GetName() override
    {
        return "";
    }
};
