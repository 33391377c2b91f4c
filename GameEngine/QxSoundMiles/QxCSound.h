// QxCSound: a 2D effect. Its file image lives in the manager's shared data record; each Play
// takes a voice from the manager's pool, and the other calls act on that voice only while it
// still plays this sound.
#pragma once

#include "QxISound.h"

#include "KoStr.h"
#include "Platform/Sound/MilesSound.h"

#include <cstdint>

class QxCSoundMgrMiles;

class QxCSound : public QxISound
{
  public:
    int Stop() override;
    int Pause() override;
    int Resume() override;
    int IsPlaying() override;
    void SetVolume(int level) override;
    int Play(int loop) override;
    const char *GetName() override;

    int Init(QxCSoundMgrMiles *mgr, const char *name, void *data, uint32_t size);
    // The voice belongs to the pool: nothing to give back.
    void Finish();

  protected:
    friend class QxCSoundMgrMiles;
    QxCSound();
    virtual ~QxCSound();
    QxCSound(const QxCSound &) = delete;
    QxCSound &operator=(const QxCSound &) = delete;

  private:
    // The voice of the last Play, while it still holds this sound.
    HSAMPLE OwnVoice() const;

    float m_fVolume;
    KoStr m_strName;
    uint32_t m_dwSize;
    void *m_pData;
    QxCSoundMgrMiles *m_pMgr;
    HSAMPLE m_hSample;
};
