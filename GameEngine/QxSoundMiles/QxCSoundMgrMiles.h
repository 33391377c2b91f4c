// QxCSoundMgrMiles: the engine's sound manager, the one implementation of QxISoundMgr. It plays
// 2D effects on a fixed pool of voices, 3D effects on voices of the selected 3D provider, and
// music streams changed with a cross-fade on a thread of their own. Sound files come from the
// sound archive given to Init (or from disk without one); 2D and 3D file data is loaded once per
// name and shared by reference count.
#pragma once

#include "QxISound.h"
#include "QxI3DSound.h"
#include "QxISoundMgr.h"
#include "QxIStream.h"

#include "KoCriSec.h"
#include "KoStr.h"
#include "Platform/Sound/MilesSound.h"
#include "Platform/Base/WinTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KoCIRD;
class QxCSound;
class QxC3DSound;
class QxCStream;

// The settings passed to the sound system as they are; each carries its number.
enum QXS_CHANNEL : int32_t
{
    QXS_CHANNEL_8 = 8,
    QXS_CHANNEL_16 = 16,
    QXS_CHANNEL_32 = 32,
};
enum QXS_BITS : int32_t
{
    QXS_BITS_8 = 8,
    QXS_BITS_16 = 16,
};
enum QXS_RATE : int32_t
{
    QXS_RATE_11025 = 11025,
    QXS_RATE_22050 = 22050,
    QXS_RATE_44100 = 44100,
};
enum QXS_STEREO : int32_t
{
    QXS_STEREO_MONO = 1,
    QXS_STEREO_STEREO = 2,
};
// Index into the provider table (QxCSoundMgrMiles::ms_szProviderName).
enum QXS_3DPROVIDER : int32_t
{
    QXS_3DPROVIDER_MILES_FAST_2D = 0,
    QXS_3DPROVIDER_DS3D_SOFTWARE = 1,
    QXS_3DPROVIDER_DS3D_HARDWARE = 2,
    QXS_3DPROVIDER_EAX = 3,
    QXS_3DPROVIDER_EAX2 = 4,
    QXS_3DPROVIDER_EAX3 = 5,
    QXS_3DPROVIDER_DOLBY_SURROUND = 6,
    QXS_3DPROVIDER_COUNT = 7,
};
enum QXS_SPEAKER : int32_t
{
    QXS_SPEAKER_DEFAULT = 0,
};
// 0 leaves the 3D voices dry (effects level 0.0); any other room type gives them -1.0.
enum QXS_ROOMTYPE : int32_t
{
    QXS_ROOMTYPE_NONE = 0,
};

// One loaded sound file, shared by every sound object of its name.
struct QXSOUND_DATA
{
    int32_t nRef;    // live sound objects of this name
    uint32_t dwSize; // bytes of pData
    void *pData;     // the file image (2D) or the decoded PCM wave image (3D), from the sound system
};

class QxCSoundMgrMiles : public QxISoundMgr
{
  public:
    QxCSoundMgrMiles();
    virtual ~QxCSoundMgrMiles();
    QxCSoundMgrMiles(const QxCSoundMgrMiles &) = delete;
    QxCSoundMgrMiles &operator=(const QxCSoundMgrMiles &) = delete;

    QxISound *CreateSound(const char *name) override;
    QxIStream *CreateStream(const char *name) override;
    QxI3DSound *Create3DSound(const char *name) override;
    QxIStream *ChangeStream(QxIStream *old, const char *name, int loop) override;
    void ReleaseSound(QxISound *sound) override;
    void ReleaseStream(QxIStream *stream) override;
    void Release3DSound(QxI3DSound *sound) override;
    void SetSoundPlay(int on) override;
    void SetStreamingPlay(int on) override;
    void SetSoundPath(const char *path) override;
    void SetStreamingPath(const char *path) override;
    void PauseAllSound() override;
    void ResumeAllSound() override;
    void SetEffectVolume(int level) override;
    void SetMusicVolume(int level) override;
    int GetEffectVolume() override;
    int GetMusicVolume() override;
    void SetListenerPos(float x, float y, float z) override;
    void GetListenerPos(float &x, float &y, float &z) override;
    void SetListenerOrient(float faceX, float faceY, float faceZ, float upX, float upY, float upZ) override;

    // 1 on success. Only one manager can be initialised at a time (the archive of the file
    // callbacks and the cross-fade locks are shared by the library).
    int Init(KoCIRD *archive, QXS_CHANNEL voices, QXS_BITS bits, QXS_RATE rate, QXS_STEREO channels,
             QXS_3DPROVIDER provider);
    // Waits for a running cross-fade, reports the objects never released and closes everything.
    void Finish();
    int Change3DProvider(QXS_3DPROVIDER provider);
    void ChangeRoomType(QXS_ROOMTYPE roomType);
    void ChangeSpeaker(QXS_SPEAKER speakerType);

    void SetSoundVolume(int level);
    void SetStreamVolume(int level);
    void Set3DSoundVolume(int level);
    // Level times 256/255, truncated: every level below 255 reads back unchanged, full volume
    // reads 256.
    int GetSoundVolume();
    int GetStreamVolume();
    int Get3DSoundVolume();

    // The next free 2D voice after the one handed out last, or null.
    HSAMPLE Get2DSoundSample();

    // What the sound objects need of the manager.
    HDIGDRIVER GetDriver() const
    {
        return m_hDriver;
    }
    HPROVIDER Get3DProvider() const
    {
        return m_hProvider;
    }
    int IsRoomTypeCapable() const
    {
        return m_bRoomTypeCapable;
    }
    QXS_ROOMTYPE GetRoomType() const
    {
        return m_eRoomType;
    }
    QXS_3DPROVIDER Get3DProviderIndex() const
    {
        return m_e3DProvider;
    }
    // A pool voice was given this sound's image (null sound and data: the voice holds nothing).
    void SetVoiceOwner(HSAMPLE voice, QxCSound *sound, const void *data);
    // 1 while the voice still holds the image the sound gave it, so that a sound never acts on
    // a voice the pool has handed to another sound.
    int IsVoiceOwner(HSAMPLE voice, const QxCSound *sound) const;

    static const char *const ms_szProviderName[QXS_3DPROVIDER_COUNT];

  protected:
    int InitMiles();
    void ClearMiles();
    void Clear3D();
    void Gather3DProviderList();
    int Test3DProviderList();

    QXSOUND_DATA *LoadSoundData(const char *name);
    QXSOUND_DATA *Load3DSoundData(const char *name);
    void UnloadSoundData(const char *name);
    void Unload3DSoundData(const char *name);

    void PauseSound();
    void PauseStream();
    void Pause3DSound();
    void ResumeSound();
    void ResumeStream();
    void Resume3DSound();

    // The objects are made and destroyed by the manager only.
    static void DestroyObject(QxISound *sound);
    static void DestroyObject(QxIStream *stream);
    static void DestroyObject(QxI3DSound *sound);

    typedef std::map<std::string, QXSOUND_DATA *> QXSOUND_DATA_MAP;

    KoCIRD *m_pIRD;
    HDIGDRIVER m_hDriver;
    HSAMPLE *m_phSample;
    HPROVIDER m_hProvider;
    H3DPOBJECT m_hListener;
    int m_bRoomTypeCapable;
    char *m_pszProviderName[QXS_3DPROVIDER_COUNT];
    HPROVIDER m_hProviders[QXS_3DPROVIDER_COUNT];
    QXS_BITS m_eBits;
    QXS_RATE m_eRate;
    QXS_STEREO m_eStereo;
    QXS_CHANNEL m_eChannel;
    QXS_3DPROVIDER m_e3DProvider;
    QXS_SPEAKER m_eSpeaker;
    QXS_ROOMTYPE m_eRoomType;
    QXSOUND_DATA_MAP *m_pSoundDataMap;
    QXSOUND_DATA_MAP *m_p3DSoundDataMap;
    std::vector<QxISound *> m_vecSound;
    std::vector<QxIStream *> m_vecStream;
    std::vector<QxI3DSound *> m_vec3DSound;
    float m_fSoundVolume;
    float m_fStreamVolume;
    float m_f3DSoundVolume;
    float m_fSavedSoundVolume;
    float m_fSavedStreamVolume;
    float m_fSaved3DSoundVolume;
    int m_bSoundPlay;
    int m_bStreamingPlay;
    KoStr m_strSoundPath;
    KoStr m_strStreamingPath;
    int m_bInit;
    int m_nLastSample;

    // Per pool voice: the sound that started it last and the image it holds.
    QxCSound **m_ppVoiceOwner;
    const void **m_ppVoiceData;
    // 2D records whose count fell to 0 while a voice still played their image.
    std::vector<QXSOUND_DATA *> m_vecIdle2DData;
    // Keeps the main thread's walks of the stream list, the music level and the streams' own
    // state apart from the cross-fade thread, which takes it for each step but not while it
    // sleeps.
    mutable KoCriSec m_csStream;

  private:
    struct QXFADE_REQUEST;
    static void FadeThread(void *argument);
    void FadeOut(QxIStream *stream);
    void FadeIn(QxIStream *stream, int loop);
    int VoiceIndex(HSAMPLE voice) const;
    // The record of the name with one more reference, or null when the map has none.
    QXSOUND_DATA *TakeData(QXSOUND_DATA_MAP *map, const char *name);
    // The sound path and the name joined, read whole; null when it cannot be read.
    void *ReadSoundFile(const char *name, uint32_t *size);
    // Frees 2D file images whose records went while a voice still played them, once none does.
    void FreeIdle2DImages();
    void FreeDataMap(QXSOUND_DATA_MAP *&map);
    void ReportLeaks();
};
