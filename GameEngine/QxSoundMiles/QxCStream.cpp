/*
 * Plays one music file through a sound system stream whose status decides what each call may do.
 * Play refuses a stream already playing, Stop and Pause need a playing one, and Resume needs a
 * stopped one. Without a handle the status is 0, which matches none of these states, so the calls
 * do nothing.
 */
#include "QxCStream.h"

#include "QxCSoundMgrMiles.h"
#include "QxSoundLevel.h"

QxCStream::QxCStream() : m_fVolume(255.0f), m_pMgr(nullptr), m_hStream(nullptr), m_nSavedPos(0)
{
}

QxCStream::~QxCStream()
{
    Finish();
}

int QxCStream::Init(QxCSoundMgrMiles *mgr, const char *fullPath)
{
    m_pMgr = mgr;
    m_fVolume = QxInitialVolume(mgr->GetStreamVolume());
    m_strName = fullPath ? fullPath : "";
    // Closes the stream of an earlier Init, whose handle would otherwise be lost.
    Finish();
    m_hStream = AIL_open_stream(mgr->GetDriver(), m_strName.CStr(), 0);
    return m_hStream ? 1 : 0;
}

void QxCStream::Finish()
{
    if (m_hStream)
        AIL_close_stream(m_hStream);
    m_hStream = nullptr;
}

uint32_t QxCStream::Status() const
{
    return m_hStream ? AIL_stream_status(m_hStream) : 0;
}

int QxCStream::Play(int loop)
{
    if (!m_hStream || Status() == SMP_PLAYING)
        return 0;
    AIL_set_stream_volume_pan(m_hStream, m_fVolume, 0.5f);
    AIL_set_stream_loop_count(m_hStream, loop);
    // Fills the buffers before the start, so playback begins with data ready.
    AIL_service_stream(m_hStream, 1);
    AIL_start_stream(m_hStream);
    return 1;
}

int QxCStream::Stop()
{
    if (Status() != SMP_PLAYING)
        return 0;
    AIL_pause_stream(m_hStream, 1);
    return 1;
}

int QxCStream::Pause()
{
    if (Status() != SMP_PLAYING)
        return 0;
    // Resume seeks back to this position.
    m_nSavedPos = AIL_stream_position(m_hStream);
    AIL_pause_stream(m_hStream, 1);
    return 1;
}

int QxCStream::Resume()
{
    if (Status() != SMP_STOPPED)
        return 0;
    AIL_set_stream_position(m_hStream, m_nSavedPos);
    AIL_start_stream(m_hStream);
    return 1;
}

int QxCStream::IsPlaying()
{
    return Status() == SMP_PLAYING ? 1 : 0;
}

void QxCStream::SetVolume(int level)
{
    float volume = QxLevelToVolume(level);
    if (volume == m_fVolume)
        return;
    m_fVolume = volume;
    if (m_hStream)
        AIL_set_stream_volume_pan(m_hStream, m_fVolume, 0.5f);
}
