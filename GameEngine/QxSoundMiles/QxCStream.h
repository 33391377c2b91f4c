// QxCStream: music streamed from its file by the sound system, one stream per object.
#pragma once

#include "QxIStream.h"

#include "KoStr.h"
#include "Platform/Sound/MilesSound.h"

#include <cstdint>

class QxCSoundMgrMiles;

class QxCStream : public QxIStream
{
  public:
    int Stop() override;
    int Pause() override;
    int Resume() override;
    int IsPlaying() override;
    void SetVolume(int level) override;
    int Play(int loop) override;

    // Opens the stream; 0 when the file cannot be streamed (the object then never plays).
    int Init(QxCSoundMgrMiles *mgr, const char *fullPath);
    // Closes the stream.
    void Finish();

    // The full path the stream was opened with (the streaming path and the name).
    const char *GetName() const
    {
        return m_strName.CStr();
    }
    HSTREAM GetStream() const
    {
        return m_hStream;
    }

  protected:
    friend class QxCSoundMgrMiles;
    QxCStream();
    virtual ~QxCStream();
    QxCStream(const QxCStream &) = delete;
    QxCStream &operator=(const QxCStream &) = delete;

  private:
    uint32_t Status() const;

    float m_fVolume;
    KoStr m_strName;
    QxCSoundMgrMiles *m_pMgr;
    HSTREAM m_hStream;
    int32_t m_nSavedPos;
};
