/*
 * Opens the Miles driver and a 3D provider, hands out sounds and streams, and closes everything in
 * order. Create calls build an object on a shared data record or, for streams, on a joined path,
 * and enter it in a list that the volume, pause and resume calls walk. A 2D sound has no voice
 * until its Play asks the pool, and a table per voice records who holds it. 3D sounds keep voices
 * of their own, which are renewed when the provider changes. Init comes first, since m_bInit gates
 * creation, release and volume changes, and Finish undoes it.
 */
#include "QxCSoundMgrMiles.h"

#include "QxC3DSound.h"
#include "QxCSound.h"
#include "QxCStream.h"
#include "QxSoundLevel.h"
#include "QxSoundMilesModule.h"

#include "KoCIRD.h"
#include "KoLogger3.h"
#include "Platform/Sound/SoundLibraryLog.h"

#include <algorithm>
#include <cstring>
#include <new>

// Indexed by QXS_3DPROVIDER and compared with strcmp to the names the sound system reports, so
// both the order and the exact spelling matter.
const char *const QxCSoundMgrMiles::ms_szProviderName[QXS_3DPROVIDER_COUNT] = {
    "Miles Fast 2D Positional Audio",
    "DirectSound3D Software Emulation",
    "DirectSound3D Hardware Support",
    "Creative Labs EAX (TM)",
    "Creative Labs EAX 2 (TM)",
    "Creative Labs EAX 3 (TM)",
    "Dolby Surround",
};

namespace
{
// Volumes come back from the float exactly: level / 255 * 255 truncates to the level again.
int SavedLevel(float volume)
{
    return static_cast<int>(volume * 255);
}

// An item that is not in the list changes nothing; the others keep their order.
template <class T> void RemoveFrom(std::vector<T *> &list, T *item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}
} // namespace

QxCSoundMgrMiles::QxCSoundMgrMiles()
    : m_pIRD(nullptr), m_hDriver(nullptr), m_phSample(nullptr), m_hProvider(0), m_hListener(nullptr),
      m_bRoomTypeCapable(0), m_pszProviderName(), m_hProviders(), m_eBits(QXS_BITS_8), m_eRate(QXS_RATE_22050),
      m_eStereo(QXS_STEREO_STEREO), m_eChannel(QXS_CHANNEL_16), m_e3DProvider(QXS_3DPROVIDER_MILES_FAST_2D),
      m_eSpeaker(QXS_SPEAKER_DEFAULT), m_eRoomType(QXS_ROOMTYPE_NONE), m_pSoundDataMap(nullptr),
      m_p3DSoundDataMap(nullptr), m_fSoundVolume(1.0f), m_fStreamVolume(1.0f), m_f3DSoundVolume(1.0f),
      m_fSavedSoundVolume(1.0f), m_fSavedStreamVolume(1.0f), m_fSaved3DSoundVolume(1.0f), m_bSoundPlay(1),
      m_bStreamingPlay(1), m_bInit(0), m_nLastSample(0), m_ppVoiceOwner(nullptr), m_ppVoiceData(nullptr)
{
}

QxCSoundMgrMiles::~QxCSoundMgrMiles()
{
}

// ---- start-up and shutdown -----------------------------------------------------------------------

int QxCSoundMgrMiles::Init(KoCIRD *archive, QXS_CHANNEL voices, QXS_BITS bits, QXS_RATE rate, QXS_STEREO channels,
                           QXS_3DPROVIDER provider)
{
    // A repeated Init first closes the earlier session's driver, voices and data maps, before the
    // new ones take their place.
    Finish();
    // A negative count cannot size the arrays in InitMiles, so it becomes 0, an empty pool.
    m_eChannel = voices < 0 ? static_cast<QXS_CHANNEL>(0) : voices;
    m_eBits = bits;
    m_eRate = rate;
    m_eStereo = channels;
    m_e3DProvider = provider;
    m_pSoundDataMap = new QXSOUND_DATA_MAP;
    m_p3DSoundDataMap = new QXSOUND_DATA_MAP;
    m_pIRD = archive;
    QxSetSoundArchive(archive);
    s_FadeLock.CreateCS();
    s_StreamLock.CreateCS();
    // Set ahead of InitMiles because Change3DProvider, ChangeSpeaker and ChangeRoomType return
    // early while it is 0. The real result then replaces it.
    m_bInit = 1;
    m_bInit = InitMiles();
    return m_bInit;
}

namespace
{
// The sound libraries' own complaints (ALSA's, OpenAL Soft's) join the game's log, once each.
void LogLibraryLine(const char *line, void *)
{
    g_Log.Print("[SND] %s\n", line);
}
} // namespace

int QxCSoundMgrMiles::InitMiles()
{
    // Installed before start-up, so that messages given while the driver opens are caught as well.
    PlatformSoundSetLibraryLogSink(&LogLibraryLine, nullptr);
    AIL_set_redist_directory("miles");
    AIL_startup();
    if (m_pIRD && m_pIRD->IsReady())
        QxInstallSoundFileCallbacks();
    else
        AIL_set_file_callbacks(nullptr, nullptr, nullptr, nullptr); // plain files, also after an archive
    m_hDriver = AIL_open_digital_driver(m_eRate, m_eBits, m_eStereo, 0);
    if (!m_hDriver)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[SND] Miles : %s\n", AIL_last_error());
        return 0;
    }
    int count = m_eChannel;
    // The trailing parentheses zero the arrays, so each voice begins with no owner and no image. A
    // handle that stays null is skipped by Get2DSoundSample and ClearMiles.
    m_phSample = new HSAMPLE[count]();
    m_ppVoiceOwner = new QxCSound *[count]();
    m_ppVoiceData = new const void *[count]();
    for (int i = 0; i < count; ++i)
        m_phSample[i] = AIL_allocate_sample_handle(m_hDriver);
    // The search begins one past this index: with 16 voices the first request tries (15 + 1) % 16,
    // voice 0.
    m_nLastSample = count - 1;
    Gather3DProviderList();
    if (!Test3DProviderList())
        return 0;
    return Change3DProvider(m_e3DProvider) ? 1 : 0;
}

void QxCSoundMgrMiles::Finish()
{
    s_FadeLock.EnterCS();
    // Runs before the lists are emptied, because it reads the names from the objects still in
    // them.
    ReportLeaks();
    {
        KoCSMan guard(m_csStream);
        m_vecStream.clear();
    }
    m_vecSound.clear();
    m_vec3DSound.clear();
    // The records go after the voices, so that no voice is left reading a freed image.
    QXSOUND_DATA_MAP *maps[2] = {m_pSoundDataMap, m_p3DSoundDataMap};
    // The members are null before the lock is let go, while the local array keeps both maps for
    // freeing after ClearMiles.
    m_pSoundDataMap = m_p3DSoundDataMap = nullptr;
    s_FadeLock.LeaveCS();
    s_FadeLock.DeleteCS();
    s_StreamLock.DeleteCS();
    ClearMiles();
    for (QXSOUND_DATA_MAP *map : maps)
        FreeDataMap(map);
    // These records were parked because a voice was still playing their image. ClearMiles has
    // closed the voices by now, so the image can go, and then the record that points to it.
    for (QXSOUND_DATA *data : m_vecIdle2DData)
    {
        AIL_mem_free_lock(data->pData);
        delete data;
    }
    m_vecIdle2DData.clear();
    m_pIRD = nullptr;
    QxSetSoundArchive(nullptr);
    // Reset last, because ClearMiles releases the pool voices only while this is still set.
    m_bInit = 0;
}

// Logs the name of each object still listed; the lists are only read and nothing is deleted here.
void QxCSoundMgrMiles::ReportLeaks()
{
    if (!m_vecSound.empty())
    {
        g_Log.Print("[SoundMgr] Count of QxISound not released : %d\n", static_cast<int>(m_vecSound.size()));
        for (size_t i = 0; i < m_vecSound.size(); ++i)
            g_Log.Print("[SoundMgr] %d, %s \n", static_cast<int>(i + 1), m_vecSound[i]->GetName());
    }
    {
        KoCSMan guard(m_csStream);
        if (!m_vecStream.empty())
        {
            g_Log.Print("[SoundMgr] Count of QxIStream not released : %d\n", static_cast<int>(m_vecStream.size()));
            for (size_t i = 0; i < m_vecStream.size(); ++i)
                g_Log.Print("[SoundMgr] %d, %s \n", static_cast<int>(i + 1),
                            static_cast<QxCStream *>(m_vecStream[i])->GetName());
        }
    }
    if (!m_vec3DSound.empty())
    {
        g_Log.Print("[SoundMgr] Count of QxI3DSound not released : %d\n", static_cast<int>(m_vec3DSound.size()));
        for (size_t i = 0; i < m_vec3DSound.size(); ++i)
            g_Log.Print("[SoundMgr] %d, %s \n", static_cast<int>(i + 1), m_vec3DSound[i]->GetName());
    }
}

void QxCSoundMgrMiles::ClearMiles()
{
    // Each thing is closed before what it depends on: the 3D listener and provider, the pool
    // voices, the driver they were allocated from, and at last the library itself.
    Clear3D();
    if (m_phSample)
    {
        if (m_bInit)
            for (int i = 0; i < m_eChannel; ++i)
                if (m_phSample[i])
                    AIL_release_sample_handle(m_phSample[i]);
        delete[] m_phSample;
        m_phSample = nullptr;
    }
    delete[] m_ppVoiceOwner;
    m_ppVoiceOwner = nullptr;
    delete[] m_ppVoiceData;
    m_ppVoiceData = nullptr;
    if (m_hDriver)
        AIL_close_digital_driver(m_hDriver);
    m_hDriver = nullptr;
    AIL_shutdown();
    PlatformSoundSetLibraryLogSink(nullptr, nullptr);
}

// ---- 3D providers --------------------------------------------------------------------------------

void QxCSoundMgrMiles::Clear3D()
{
    // The listener was opened on the provider, so it is closed first. Both handles are reset,
    // which makes a second call harmless.
    if (m_hListener)
        AIL_close_3D_listener(m_hListener);
    m_hListener = nullptr;
    if (m_hProvider)
        AIL_close_3D_provider(m_hProvider);
    m_hProvider = 0;
}

void QxCSoundMgrMiles::Gather3DProviderList()
{
    // Reset first, so that a provider absent from this enumeration is left with handle 0, which
    // Change3DProvider refuses.
    for (int i = 0; i < QXS_3DPROVIDER_COUNT; ++i)
    {
        m_pszProviderName[i] = nullptr;
        m_hProviders[i] = 0;
    }
    HPROENUM next = HPROENUM_FIRST;
    HPROVIDER provider = 0;
    char *name = nullptr;
    while (AIL_enumerate_3D_providers(&next, &provider, &name))
    {
        // A reported provider whose name matches no table entry is passed over and cannot be
        // selected.
        for (int i = 0; i < QXS_3DPROVIDER_COUNT; ++i)
            if (name && strcmp(name, ms_szProviderName[i]) == 0)
            {
                m_pszProviderName[i] = name;
                m_hProviders[i] = provider;
            }
    }
}

int QxCSoundMgrMiles::Test3DProviderList()
{
    // Opens each provider and closes it at once to learn whether it works on this machine. One
    // that fails loses its handle and can no longer be chosen.
    for (int i = 0; i < QXS_3DPROVIDER_COUNT; ++i)
    {
        if (m_hProviders[i] && AIL_open_3D_provider(m_hProviders[i]) == M3D_NOERR)
        {
            AIL_close_3D_provider(m_hProviders[i]);
            continue;
        }
        // Index 0 is what Change3DProvider falls back on, so start-up fails without it, while the
        // others may be missing.
        if (i == 0)
            return 0;
        m_pszProviderName[i] = nullptr;
        m_hProviders[i] = 0;
    }
    return 1;
}

// Works in a fixed order: stop the 3D sounds, remember the listener, close the old provider, open
// the new one, restore speaker, room and listener, then renew the voices. An index out of range or
// with handle 0 returns 0 and leaves the current provider as it is.
int QxCSoundMgrMiles::Change3DProvider(QXS_3DPROVIDER provider)
{
    if (!m_bInit || provider < 0 || provider >= QXS_3DPROVIDER_COUNT || !m_hProviders[provider])
        return 0;
    for (QxI3DSound *sound : m_vec3DSound)
        sound->Stop();
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // With no earlier listener, as during InitMiles, the new one stands at the origin, facing +z
    // with +y up.
    float faceX = 0.0f, faceY = 0.0f, faceZ = 1.0f, upX = 0.0f, upY = 1.0f, upZ = 0.0f;
    if (m_hListener)
    {
        AIL_3D_position(m_hListener, &x, &y, &z);
        AIL_3D_orientation(m_hListener, &faceX, &faceY, &faceZ, &upX, &upY, &upZ);
    }
    // The listener had to be read before this call, which closes it along with its provider.
    Clear3D();
    if (AIL_open_3D_provider(m_hProviders[provider]) != M3D_NOERR)
    {
        // The fallback can still end in a return of 1, so m_e3DProvider, not the argument, tells
        // which provider was opened.
        provider = QXS_3DPROVIDER_MILES_FAST_2D;
        if (AIL_open_3D_provider(m_hProviders[provider]) != M3D_NOERR)
            return 0;
    }
    m_e3DProvider = provider;
    m_hProvider = m_hProviders[provider];
    // Worked out before ChangeRoomType is called below, since that returns early when this is 0.
    m_bRoomTypeCapable = AIL_3D_room_type(m_hProvider) != -1 ? 1 : 0;
    ChangeSpeaker(m_eSpeaker);
    ChangeRoomType(m_eRoomType);
    m_hListener = AIL_open_3D_listener(m_hProvider);
    if (!m_hListener)
        return 0;
    SetListenerPos(x, y, z);
    SetListenerOrient(faceX, faceY, faceZ, upX, upY, upZ);
    // The old voices belonged to the closed provider. This comes after m_hProvider is set, because
    // Reload takes its voice from the manager's current provider.
    for (QxI3DSound *sound : m_vec3DSound)
        sound->Reload();
    return 1;
}

void QxCSoundMgrMiles::ChangeSpeaker(QXS_SPEAKER speakerType)
{
    if (!m_bInit)
        return;
    // Kept so that Change3DProvider can apply it again to the next provider.
    m_eSpeaker = speakerType;
    AIL_set_3D_speaker_type(m_hProvider, speakerType);
}

void QxCSoundMgrMiles::ChangeRoomType(QXS_ROOMTYPE roomType)
{
    // Without room support the request is dropped rather than remembered, so m_eRoomType keeps its
    // earlier value.
    if (!m_bInit || !m_hProvider || !m_bRoomTypeCapable)
        return;
    m_eRoomType = roomType;
    AIL_set_3D_room_type(m_hProvider, roomType);
    // The effects level belongs to each voice, so sounds that already exist have to be updated one
    // by one.
    for (QxI3DSound *sound : m_vec3DSound)
        AIL_set_3D_sample_effects_level(static_cast<QxC3DSound *>(sound)->GetSample(),
                                        roomType != QXS_ROOMTYPE_NONE ? -1.0f : 0.0f);
}

// ---- volumes -------------------------------------------------------------------------------------

void QxCSoundMgrMiles::SetSoundVolume(int level)
{
    if (!m_bInit)
        return;
    level = QxClampLevel(level);
    float volume = QxLevelToVolume(level);
    // While effects are switched off, the new level goes only to the saved volume, which
    // SetSoundPlay applies later. Otherwise an unchanged volume skips the walk over the sounds.
    if (!m_bSoundPlay)
        m_fSavedSoundVolume = volume;
    else if (volume != m_fSoundVolume)
    {
        m_fSoundVolume = volume;
        for (QxISound *sound : m_vecSound)
            sound->SetVolume(level);
    }
}

void QxCSoundMgrMiles::Set3DSoundVolume(int level)
{
    if (!m_bInit)
        return;
    level = QxClampLevel(level);
    float volume = QxLevelToVolume(level);
    if (!m_bSoundPlay)
        m_fSaved3DSoundVolume = volume;
    else if (volume != m_f3DSoundVolume)
    {
        m_f3DSoundVolume = volume;
        for (QxI3DSound *sound : m_vec3DSound)
            sound->SetVolume(level);
    }
}

void QxCSoundMgrMiles::SetStreamVolume(int level)
{
    if (!m_bInit)
        return;
    level = QxClampLevel(level);
    float volume = QxLevelToVolume(level);
    // Held from the test of the flag to the last stream, so that the cross-fade thread does not
    // take a step between the change of level and the change of the streams.
    KoCSMan guard(m_csStream);
    if (!m_bStreamingPlay)
        m_fSavedStreamVolume = volume;
    else if (volume != m_fStreamVolume)
    {
        m_fStreamVolume = volume;
        for (QxIStream *stream : m_vecStream)
            stream->SetVolume(level);
    }
}

int QxCSoundMgrMiles::GetSoundVolume()
{
    // Level 128 is kept as about 0.502 and gives 128.5, read back as 128; level 255 is kept as 1.0
    // and gives 256.
    return static_cast<int>(m_fSoundVolume * 256);
}

int QxCSoundMgrMiles::GetStreamVolume()
{
    KoCSMan guard(m_csStream);
    return static_cast<int>(m_fStreamVolume * 256);
}

int QxCSoundMgrMiles::Get3DSoundVolume()
{
    return static_cast<int>(m_f3DSoundVolume * 256);
}

void QxCSoundMgrMiles::SetSoundPlay(int on)
{
    if (!m_bInit || on == m_bSoundPlay)
        return;
    if (on)
    {
        // The flag goes first: with it still 0, the two setters would only write the saved volumes
        // and the sounds would stay silent.
        m_bSoundPlay = on;
        SetSoundVolume(SavedLevel(m_fSavedSoundVolume));
        Set3DSoundVolume(SavedLevel(m_fSaved3DSoundVolume));
    }
    else
    {
        // The volumes are saved first and the flag is cleared last. While it is still 1, the
        // setters carry the 0 to the live sounds instead of overwriting the saved values.
        m_fSavedSoundVolume = m_fSoundVolume;
        m_fSaved3DSoundVolume = m_f3DSoundVolume;
        SetSoundVolume(0);
        Set3DSoundVolume(0);
        m_bSoundPlay = 0;
    }
}

void QxCSoundMgrMiles::SetStreamingPlay(int on)
{
    if (!m_bInit || on == m_bStreamingPlay)
        return;
    // Follows the same order as SetSoundPlay: the flag is set before the volume when switching on,
    // and cleared after it when switching off.
    if (on)
    {
        m_bStreamingPlay = on;
        SetStreamVolume(SavedLevel(m_fSavedStreamVolume));
    }
    else
    {
        m_fSavedStreamVolume = m_fStreamVolume;
        SetStreamVolume(0);
        m_bStreamingPlay = 0;
    }
}

void QxCSoundMgrMiles::SetEffectVolume(int level)
{
    if (!m_bInit)
        return;
    Set3DSoundVolume(level);
    SetSoundVolume(level);
}

void QxCSoundMgrMiles::SetMusicVolume(int level)
{
    if (m_bInit)
        SetStreamVolume(level);
}

int QxCSoundMgrMiles::GetEffectVolume()
{
    // SetEffectVolume sets the 2D and 3D volumes together, so the 3D one answers for both unless
    // they were set singly.
    return Get3DSoundVolume();
}

int QxCSoundMgrMiles::GetMusicVolume()
{
    return GetStreamVolume();
}

// ---- the 2D voice pool ---------------------------------------------------------------------------

HSAMPLE QxCSoundMgrMiles::Get2DSoundSample()
{
    if (!m_bInit || !m_phSample)
        return nullptr;
    // Each request for a voice also gives released images a chance to be freed, so no timer is
    // needed for them.
    FreeIdle2DImages();
    int count = m_eChannel;
    // With 16 voices and voice 3 handed out last, this tries 4 to 15 and then 0 to 2; voice 3
    // itself is left out of the round. A paused voice reports SMP_STOPPED rather than SMP_DONE, so
    // it is not taken from its sound.
    for (int i = 1; i < count; ++i)
    {
        int index = (m_nLastSample + i) % count;
        if (m_phSample[index] && AIL_sample_status(m_phSample[index]) == SMP_DONE)
        {
            m_nLastSample = index;
            return m_phSample[index];
        }
    }
    return nullptr;
}

int QxCSoundMgrMiles::VoiceIndex(HSAMPLE voice) const
{
    // A null voice or a pool already closed gives -1, which SetVoiceOwner ignores and IsVoiceOwner
    // answers with 0.
    for (int i = 0; voice && m_phSample && i < m_eChannel; ++i)
        if (m_phSample[i] == voice)
            return i;
    return -1;
}

void QxCSoundMgrMiles::SetVoiceOwner(HSAMPLE voice, QxCSound *sound, const void *data)
{
    int index = VoiceIndex(voice);
    if (index < 0)
        return;
    m_ppVoiceOwner[index] = sound;
    // The image is recorded apart from the owner because a voice can go on playing it after its
    // sound has been released.
    m_ppVoiceData[index] = data;
}

int QxCSoundMgrMiles::IsVoiceOwner(HSAMPLE voice, const QxCSound *sound) const
{
    int index = VoiceIndex(voice);
    // The test for a null sound matters: a voice without an owner has null in the table, which a
    // null argument would match.
    return index >= 0 && sound && m_ppVoiceOwner[index] == sound ? 1 : 0;
}

// ---- objects -------------------------------------------------------------------------------------

QxISound *QxCSoundMgrMiles::CreateSound(const char *name)
{
    if (!m_bInit)
        return nullptr;
    QXSOUND_DATA *data = LoadSoundData(name);
    if (!data)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[Miles Sound] Cannot find file : \"%s\"!\n", name ? name : "");
        return nullptr;
    }
    QxCSound *sound = new (std::nothrow) QxCSound;
    if (!sound)
    {
        // The load has already counted a reference for this sound, so it is given back when the
        // object cannot be made.
        UnloadSoundData(name);
        return nullptr;
    }
    // The sound keeps only a pointer to the shared image, so other sounds of the same name play
    // from the same memory.
    sound->Init(this, name, data->pData, data->dwSize);
    m_vecSound.push_back(sound);
    return sound;
}

QxI3DSound *QxCSoundMgrMiles::Create3DSound(const char *name)
{
    if (!m_bInit)
        return nullptr;
    QXSOUND_DATA *data = Load3DSoundData(name);
    if (!data)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[Miles Sound] Cannot find file : \"%s\"!\n", name ? name : "");
        return nullptr;
    }
    QxC3DSound *sound = new (std::nothrow) QxC3DSound;
    if (!sound)
    {
        Unload3DSoundData(name);
        return nullptr;
    }
    sound->Init(this, name, data->pData, data->dwSize);
    m_vec3DSound.push_back(sound);
    return sound;
}

QxIStream *QxCSoundMgrMiles::CreateStream(const char *name)
{
    if (!m_bInit)
        return nullptr;
    QxCStream *stream = new (std::nothrow) QxCStream;
    if (!stream)
        return nullptr;
    // The two parts are joined with nothing between them, so the path must bring its own
    // separator: "music/" and "a.mp3" give "music/a.mp3". A null name leaves the path alone.
    KoStr path(m_strStreamingPath);
    path += name ? name : "";
    stream->Init(this, path);
    // Taken only now, because walks of the list cannot reach the new stream until it has been
    // added.
    KoCSMan guard(m_csStream);
    m_vecStream.push_back(stream);
    return stream;
}

void QxCSoundMgrMiles::ReleaseSound(QxISound *sound)
{
    if (!m_bInit || !sound)
        return;
    // CreateSound makes no other class than QxCSound, so the cast holds for sounds that came from
    // this manager.
    auto *own = static_cast<QxCSound *>(sound);
    RemoveFrom(m_vecSound, sound);
    // A voice still playing the sound plays on, but no longer belongs to it.
    for (int i = 0; m_ppVoiceOwner && i < m_eChannel; ++i)
        if (m_ppVoiceOwner[i] == own)
            m_ppVoiceOwner[i] = nullptr;
    // The name is stored inside the object, so the data is unloaded before the object is deleted.
    // The voice's image entry was left in place above, since the voice may still be playing it.
    UnloadSoundData(own->GetName());
    DestroyObject(sound);
}

void QxCSoundMgrMiles::Release3DSound(QxI3DSound *sound)
{
    if (!m_bInit || !sound)
        return;
    auto *own = static_cast<QxC3DSound *>(sound);
    RemoveFrom(m_vec3DSound, sound);
    // Copied because the original goes with the object, while the unload that follows the deletion
    // still needs it.
    KoStr name(own->GetName());
    DestroyObject(sound); // releases the voice before the data goes
    Unload3DSoundData(name);
}

void QxCSoundMgrMiles::ReleaseStream(QxIStream *stream)
{
    if (!m_bInit)
        return;
    // Taken even for a null stream, so the call waits for whoever holds the lock. A real stream
    // leaves the list before it is deleted, so a walk under m_csStream cannot meet a dead pointer.
    s_StreamLock.EnterCS();
    if (stream)
    {
        {
            KoCSMan guard(m_csStream);
            RemoveFrom(m_vecStream, stream);
        }
        DestroyObject(stream);
    }
    s_StreamLock.LeaveCS();
}

void QxCSoundMgrMiles::DestroyObject(QxISound *sound)
{
    // Deleted as the concrete class, whose protected destructor is open to the manager as a
    // friend.
    delete static_cast<QxCSound *>(sound);
}

void QxCSoundMgrMiles::DestroyObject(QxIStream *stream)
{
    delete static_cast<QxCStream *>(stream);
}

void QxCSoundMgrMiles::DestroyObject(QxI3DSound *sound)
{
    delete static_cast<QxC3DSound *>(sound);
}

void QxCSoundMgrMiles::SetSoundPath(const char *path)
{
    m_strSoundPath = path ? path : "";
}

void QxCSoundMgrMiles::SetStreamingPath(const char *path)
{
    // Read when CreateStream joins the path, so a change does not move streams already made.
    m_strStreamingPath = path ? path : "";
}

// ---- pause and resume ----------------------------------------------------------------------------

void QxCSoundMgrMiles::PauseAllSound()
{
    if (!m_bInit)
        return;
    PauseSound();
    PauseStream();
    Pause3DSound();
}

void QxCSoundMgrMiles::ResumeAllSound()
{
    if (!m_bInit)
        return;
    ResumeSound();
    ResumeStream();
    Resume3DSound();
}

void QxCSoundMgrMiles::PauseSound()
{
    // A sound with no playing voice of its own returns 0 from Pause and is left as it was.
    for (QxISound *sound : m_vecSound)
        sound->Pause();
}

void QxCSoundMgrMiles::PauseStream()
{
    KoCSMan guard(m_csStream);
    for (QxIStream *stream : m_vecStream)
        stream->Pause();
}

void QxCSoundMgrMiles::Pause3DSound()
{
    for (QxI3DSound *sound : m_vec3DSound)
        sound->Pause();
}

void QxCSoundMgrMiles::ResumeSound()
{
    // Resumes a sound whenever its own voice is stopped, including one that was paused singly
    // before PauseAllSound.
    for (QxISound *sound : m_vecSound)
        sound->Resume();
}

void QxCSoundMgrMiles::ResumeStream()
{
    KoCSMan guard(m_csStream);
    for (QxIStream *stream : m_vecStream)
        stream->Resume();
}

void QxCSoundMgrMiles::Resume3DSound()
{
    for (QxI3DSound *sound : m_vec3DSound)
        sound->Resume();
}

// ---- listener ------------------------------------------------------------------------------------

void QxCSoundMgrMiles::SetListenerPos(float x, float y, float z)
{
    if (m_bInit && m_hListener)
        AIL_set_3D_position(m_hListener, x, y, z);
}

void QxCSoundMgrMiles::GetListenerPos(float &x, float &y, float &z)
{
    // The outputs are written either way, so the caller gets the origin when no listener is open.
    if (m_bInit && m_hListener)
        AIL_3D_position(m_hListener, &x, &y, &z);
    else
        x = y = z = 0.0f;
}

void QxCSoundMgrMiles::SetListenerOrient(float faceX, float faceY, float faceZ, float upX, float upY, float upZ)
{
    // The vectors are passed on as given, without being normalised here.
    if (m_bInit && m_hListener)
        AIL_set_3D_orientation(m_hListener, faceX, faceY, faceZ, upX, upY, upZ);
}
