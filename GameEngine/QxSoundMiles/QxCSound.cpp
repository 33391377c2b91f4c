/*
 * Plays a 2D effect by borrowing a pool voice at each Play and keeping its handle in m_hSample.
 * The later control calls reach the voice through OwnVoice, which asks the manager whether it is
 * still registered to this object. Init has to come before Play, as it supplies the manager, the
 * image and the size.
 */
#include "QxCSound.h"

#include "QxCSoundMgrMiles.h"
#include "QxSoundLevel.h"

QxCSound::QxCSound() : m_fVolume(255.0f), m_dwSize(0), m_pData(nullptr), m_pMgr(nullptr), m_hSample(nullptr)
{
}

QxCSound::~QxCSound()
{
    Finish();
}

int QxCSound::Init(QxCSoundMgrMiles *mgr, const char *name, void *data, uint32_t size)
{
    m_pMgr = mgr;
    m_fVolume = QxInitialVolume(mgr->GetSoundVolume());
    m_strName = name ? name : "";
    m_pData = data;
    m_dwSize = size;
    Finish();
    return 1;
}

void QxCSound::Finish()
{
}

HSAMPLE QxCSound::OwnVoice() const
{
    return m_hSample && m_pMgr && m_pMgr->IsVoiceOwner(m_hSample, this) ? m_hSample : nullptr;
}

int QxCSound::Play(int loop)
{
    if (!m_pMgr)
        return 0;
    // Only the latest voice is remembered: if an earlier Play still sounds, it plays on, out of
    // reach of Stop and SetVolume.
    m_hSample = m_pMgr->Get2DSoundSample();
    if (!m_hSample || AIL_sample_status(m_hSample) != SMP_DONE)
        return 0;
    AIL_init_sample(m_hSample);
    if (!AIL_set_named_sample_file(m_hSample, m_strName.CStr(), m_pData, m_dwSize, 0))
    {
        // The voice now holds nothing, so its entry is cleared; a previous owner would otherwise
        // still pass the ownership check.
        m_pMgr->SetVoiceOwner(m_hSample, nullptr, nullptr);
        return 0;
    }
    m_pMgr->SetVoiceOwner(m_hSample, this, m_pData);
    AIL_set_sample_volume_pan(m_hSample, m_fVolume, 0.5f);
    AIL_set_sample_loop_count(m_hSample, loop);
    AIL_start_sample(m_hSample);
    return 1;
}

int QxCSound::Stop()
{
    HSAMPLE voice = OwnVoice();
    if (!voice || AIL_sample_status(voice) != SMP_PLAYING)
        return 0;
    AIL_end_sample(voice);
    return 1;
}

int QxCSound::Pause()
{
    HSAMPLE voice = OwnVoice();
    if (!voice || AIL_sample_status(voice) != SMP_PLAYING)
        return 0;
    AIL_stop_sample(voice);
    return 1;
}

int QxCSound::Resume()
{
    HSAMPLE voice = OwnVoice();
    if (!voice || AIL_sample_status(voice) != SMP_STOPPED)
        return 0;
    AIL_resume_sample(voice);
    return 1;
}

int QxCSound::IsPlaying()
{
    HSAMPLE voice = OwnVoice();
    return voice && AIL_sample_status(voice) == SMP_PLAYING ? 1 : 0;
}

void QxCSound::SetVolume(int level)
{
    float volume = QxLevelToVolume(level);
    if (volume == m_fVolume)
        return;
    // Stored even with no voice playing, so that the next Play starts with it.
    m_fVolume = volume;
    HSAMPLE voice = OwnVoice();
    if (voice && AIL_sample_status(voice) == SMP_PLAYING)
        AIL_set_sample_volume_pan(voice, m_fVolume, 0.5f);
}

const char *QxCSound::GetName()
{
    return m_strName.CStr();
}
