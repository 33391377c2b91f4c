// A sound manager of tests that makes nothing and keeps nothing: every operation answers as an
// empty manager would. Tests derive from it and override what they watch.
#pragma once

#include "QxISoundMgr.h"

// Holds no state, so a setter never changes what a getter answers, and a derived class that hands
// out objects must also override the matching release, which here frees nothing.
class SbNullSoundMgr : public QxISoundMgr
{
  public:
    virtual ~SbNullSoundMgr() = default;
    QxISound *CreateSound(const char *) override
    {
        return nullptr;
    }
    QxIStream *CreateStream(const char *) override
    {
        return nullptr;
    }
    QxI3DSound *Create3DSound(const char *) override
    {
        return nullptr;
    }
    // The stream passed in is neither released nor handed back, so a caller that overwrites its
    // pointer with the result loses it.
    QxIStream *ChangeStream(QxIStream *, const char *, int) override
    {
        return nullptr;
    }
    void ReleaseSound(QxISound *) override
    {
    }
    void ReleaseStream(QxIStream *) override
    {
    }
    void Release3DSound(QxI3DSound *) override
    {
    }
    void SetSoundPlay(int) override
    {
    }
    void SetStreamingPlay(int) override
    {
    }
    void SetSoundPath(const char *) override
    {
    }
    void SetStreamingPath(const char *) override
    {
    }
    void PauseAllSound() override
    {
    }
    void ResumeAllSound() override
    {
    }
    void SetEffectVolume(int) override
    {
    }
    void SetMusicVolume(int) override
    {
    }
    // Stays 0 even after SetEffectVolume(50).
    int GetEffectVolume() override
    {
        return 0;
    }
    int GetMusicVolume() override
    {
        return 0;
    }
    void SetListenerPos(float, float, float) override
    {
    }
    // Leaves the three references unwritten: a caller must set them beforehand or it reads
    // whatever they held.
    void GetListenerPos(float &, float &, float &) override
    {
    }
    void SetListenerOrient(float, float, float, float, float, float) override
    {
    }
};
