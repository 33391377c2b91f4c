/*
 * Plays one sound at a point in space through a Miles 3D sample handle. Init and Reload take the
 * handle from the manager's provider and Finish gives it back. Volume, position and distances are
 * kept in the object, so they can be set at any time and Play sends them all to the handle.
 */
#include "QxC3DSound.h"

#include "QxCSoundMgrMiles.h"
#include "QxSoundLevel.h"

QxC3DSound::QxC3DSound()
    : m_fVolume(255.0f), m_dwSize(0), m_pData(nullptr), m_fX(0.0f), m_fY(0.0f), m_fZ(0.0f), m_fMinDistance(5.0f),
      m_fMaxDistance(50.0f), m_pMgr(nullptr), m_hSample(nullptr)
{
}

QxC3DSound::~QxC3DSound()
{
    Finish();
}

// The manager must not be null. The sound data is not copied here and must stay valid for as long
// as Play may be called.
int QxC3DSound::Init(QxCSoundMgrMiles *mgr, const char *name, void *data, uint32_t size)
{
    m_pMgr = mgr;
    m_fVolume = QxInitialVolume(mgr->Get3DSoundVolume());
    m_strName = name ? name : "";
    m_pData = data;
    m_dwSize = size;
    // Releases the handle of an earlier Init, which would otherwise leak.
    Finish();
    m_hSample = AIL_allocate_3D_sample_handle(mgr->Get3DProvider());
    if (!m_hSample)
        return 0;
    AIL_set_3D_sample_distances(m_hSample, m_fMaxDistance, m_fMinDistance);
    AIL_set_3D_sample_cone(m_hSample, 360.0f, 360.0f, 0);
    return 1;
}

void QxC3DSound::Finish()
{
    if (m_hSample)
        AIL_release_3D_sample_handle(m_hSample);
    // Clearing the handle makes a second Finish, such as the destructor's, do nothing.
    m_hSample = nullptr;
}

int QxC3DSound::Reload()
{
    Finish();
    // Before Init there is no manager, so Reload returns 0.
    if (m_pMgr)
        m_hSample = AIL_allocate_3D_sample_handle(m_pMgr->Get3DProvider());
    return m_hSample ? 1 : 0;
}

uint32_t QxC3DSound::Status() const
{
    return m_hSample ? AIL_3D_sample_status(m_hSample) : 0;
}

int QxC3DSound::Play(int)
{
    // A paused sound is not done, so Play refuses it and Resume has to continue it.
    if (!m_hSample || Status() != SMP_DONE)
        return 0;
    if (!AIL_set_3D_sample_file(m_hSample, m_pData))
        return 0;
    AIL_start_3D_sample(m_hSample);
    if (m_pMgr->IsRoomTypeCapable())
        AIL_set_3D_sample_effects_level(m_hSample, m_pMgr->GetRoomType() != QXS_ROOMTYPE_NONE ? -1.0f : 0.0f);
    // SetVolume and SetDistance reach the handle only during playback, so values set earlier are
    // applied here.
    AIL_set_3D_sample_volume(m_hSample, m_fVolume);
    AIL_set_3D_sample_distances(m_hSample, m_fMaxDistance, m_fMinDistance);
    AIL_set_3D_sample_cone(m_hSample, 360.0f, 360.0f, 0);
    AIL_set_3D_position(m_hSample, m_fX, m_fY, m_fZ);
    AIL_set_3D_orientation(m_hSample, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    return 1;
}

int QxC3DSound::Stop()
{
    if (Status() != SMP_PLAYING)
        return 0;
    AIL_end_3D_sample(m_hSample);
    return 1;
}

int QxC3DSound::Pause()
{
    if (Status() != SMP_PLAYING)
        return 0;
    AIL_stop_3D_sample(m_hSample);
    return 1;
}

int QxC3DSound::Resume()
{
    if (Status() != SMP_STOPPED)
        return 0;
    AIL_resume_3D_sample(m_hSample);
    return 1;
}

int QxC3DSound::IsPlaying()
{
    return Status() == SMP_PLAYING ? 1 : 0;
}

void QxC3DSound::SetVolume(int level)
{
    float volume = QxLevelToVolume(level);
    if (volume == m_fVolume)
        return;
    m_fVolume = volume;
    if (Status() == SMP_PLAYING)
        AIL_set_3D_sample_volume(m_hSample, m_fVolume);
}

const char *QxC3DSound::GetName()
{
    return m_strName.CStr();
}

void QxC3DSound::SetPos(float x, float y, float z)
{
    m_fX = x;
    m_fY = y;
    m_fZ = z;
    if (m_hSample)
        AIL_set_3D_position(m_hSample, x, y, z);
}

void QxC3DSound::SetDistance(float minimum, float maximum)
{
    m_fMinDistance = minimum;
    m_fMaxDistance = maximum;
    if (Status() == SMP_PLAYING)
        AIL_set_3D_sample_distances(m_hSample, m_fMaxDistance, m_fMinDistance);
}
