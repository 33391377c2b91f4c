// QxC3DSound: a positional effect with a 3D voice of its own on the manager's provider, playing
// the decoded PCM wave image of the manager's shared 3D data record.
#pragma once

#include "QxI3DSound.h"

#include "KoStr.h"
#include "Platform/Sound/MilesSound.h"

#include <cstdint>

class QxCSoundMgrMiles;

class QxC3DSound : public QxI3DSound
{
  public:
    int Stop() override;
    int Pause() override;
    int Resume() override;
    int IsPlaying() override;
    void SetVolume(int level) override;
    // A new voice on the manager's current provider; 1 when there was one to get.
    int Reload() override;
    // The argument is not used: a 3D sound plays once.
    int Play(int loop) override;
    const char *GetName() override;
    void SetPos(float x, float y, float z) override;
    void SetDistance(float minimum, float maximum) override;

    int Init(QxCSoundMgrMiles *mgr, const char *name, void *data, uint32_t size);
    // Releases the voice.
    void Finish();

    H3DSAMPLE GetSample() const
    {
        return m_hSample;
    }

  protected:
    friend class QxCSoundMgrMiles;
    QxC3DSound();
    virtual ~QxC3DSound();
    QxC3DSound(const QxC3DSound &) = delete;
    QxC3DSound &operator=(const QxC3DSound &) = delete;

  private:
    uint32_t Status() const;

    float m_fVolume;
    KoStr m_strName;
    uint32_t m_dwSize;
    void *m_pData;
    float m_fX, m_fY, m_fZ;
    float m_fMinDistance;
    float m_fMaxDistance;
    QxCSoundMgrMiles *m_pMgr;
    H3DSAMPLE m_hSample;
};
