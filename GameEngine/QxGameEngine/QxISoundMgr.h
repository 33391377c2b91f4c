// QxISoundMgr: the engine's sound manager as the engine and the game see it. The manager owns the
// sound objects it makes; callers give them back with the matching release call.
#pragma once

class QxISound;
class QxIStream;
class QxI3DSound;

class QxISoundMgr
{
  public:
    virtual QxISound *CreateSound(const char *name) = 0;
    virtual QxIStream *CreateStream(const char *name) = 0;
    virtual QxI3DSound *Create3DSound(const char *name) = 0;
    // Replaces the playing music by the named stream with a cross-fade; a null name stops it.
    virtual QxIStream *ChangeStream(QxIStream *old, const char *name, int loop) = 0;
    virtual void ReleaseSound(QxISound *sound) = 0;
    virtual void ReleaseStream(QxIStream *stream) = 0;
    virtual void Release3DSound(QxI3DSound *sound) = 0;
    virtual void SetSoundPlay(int on) = 0;
    virtual void SetStreamingPlay(int on) = 0;
    virtual void SetSoundPath(const char *path) = 0;
    virtual void SetStreamingPath(const char *path) = 0;
    virtual void PauseAllSound() = 0;
    virtual void ResumeAllSound() = 0;
    // Volume levels 0 to 255.
    virtual void SetEffectVolume(int level) = 0;
    virtual void SetMusicVolume(int level) = 0;
    virtual int GetEffectVolume() = 0;
    virtual int GetMusicVolume() = 0;
    virtual void SetListenerPos(float x, float y, float z) = 0;
    virtual void GetListenerPos(float &x, float &y, float &z) = 0;
    virtual void SetListenerOrient(float faceX, float faceY, float faceZ, float upX, float upY, float upZ) = 0;

  protected:
    ~QxISoundMgr() = default;
};
