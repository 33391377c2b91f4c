// The music cross-fade: ChangeStream hands the old and the new stream to a thread of their own,
// which fades the old one out in steps of 25 every 100 ms, releases it, then starts the new one
// and fades it in the same way. Fades run one at a time (s_FadeLock), and no stream of a running
// fade can be released under it (s_StreamLock).
#include "QxCSoundMgrMiles.h"
#include "QxCSoundMgrMilesTesting.h"

#include "QxCStream.h"
#include "QxSoundMilesModule.h"

#include "KoLogger3.h"
#include "Platform/Base/WinBase.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace
{

constexpr int FADE_STEP = 25;
constexpr DWORD FADE_STEP_MS = 100;

// The caller of ChangeStream waits on it until the thread holds both locks. It lives on the
// caller's stack, so the thread signals under its mutex and never touches it again.
struct StartedSignal
{
    std::mutex lock;
    std::condition_variable cv;
    bool started = false;

    void Set()
    {
        std::lock_guard<std::mutex> guard(lock);
        started = true;
        cv.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        cv.wait(guard, [this] { return started; });
    }
};

void DefaultSleep(DWORD milliseconds)
{
    Sleep(milliseconds);
}

int DefaultStarter(void (*run)(void *), void *argument)
{
    try
    {
        std::thread(run, argument).detach();
        return 1;
    }
    catch (const std::system_error &)
    {
        return 0;
    }
}

QxFadeSleepProc s_pfnFadeSleep = DefaultSleep;
QxFadeThreadStarter s_pfnFadeStarter = DefaultStarter;

} // namespace

void QxSetFadeHooks(QxFadeSleepProc sleep, QxFadeThreadStarter starter)
{
    s_pfnFadeSleep = sleep ? sleep : DefaultSleep;
    s_pfnFadeStarter = starter ? starter : DefaultStarter;
}

struct QxCSoundMgrMiles::QXFADE_REQUEST
{
    QxCSoundMgrMiles *pMgr;
    QxIStream *pOld;
    QxIStream *pNew;
    int nLoop;
    StartedSignal *pStarted;
};

QxIStream *QxCSoundMgrMiles::ChangeStream(QxIStream *old, const char *name, int loop)
{
    if (!m_bInit)
        return nullptr;
    if (old && name && strcmp(static_cast<QxCStream *>(old)->GetName(), name) == 0)
        return old;
    QxIStream *stream = name && *name ? CreateStream(name) : nullptr;
    StartedSignal started;
    auto *request = new QXFADE_REQUEST{this, old, stream, loop, &started};
    if (!s_pfnFadeStarter(&QxCSoundMgrMiles::FadeThread, request))
    {
        delete request;
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[SoundMgr] Cannot start the music fade thread: the music changes without a fade\n");
        // Nothing would ever signal: change at once on this thread, under the same locks.
        s_FadeLock.EnterCS();
        s_StreamLock.EnterCS();
        if (old)
        {
            {
                KoCSMan guard(m_csStream);
                old->Stop();
            }
            ReleaseStream(old);
        }
        if (stream)
        {
            KoCSMan guard(m_csStream);
            stream->Play(loop);
        }
        s_StreamLock.LeaveCS();
        s_FadeLock.LeaveCS();
        return stream;
    }
    started.Wait();
    return stream;
}

void QxCSoundMgrMiles::FadeThread(void *argument)
{
    auto *request = static_cast<QXFADE_REQUEST *>(argument);
    s_FadeLock.EnterCS();
    s_StreamLock.EnterCS();
    request->pStarted->Set();
    QxCSoundMgrMiles *mgr = request->pMgr;
    if (request->pOld)
        mgr->FadeOut(request->pOld);
    if (request->pNew)
        mgr->FadeIn(request->pNew, request->nLoop);
    s_StreamLock.LeaveCS();
    delete request;
    s_FadeLock.LeaveCS();
}

// Each step takes the stream lock of the manager, but not the sleep after it, so the main
// thread's walks of the streams wait at most one step.
void QxCSoundMgrMiles::FadeOut(QxIStream *stream)
{
    int level = GetMusicVolume();
    while (level > 0)
    {
        level -= FADE_STEP;
        {
            KoCSMan guard(m_csStream);
            stream->SetVolume(level);
        }
        s_pfnFadeSleep(FADE_STEP_MS);
    }
    {
        KoCSMan guard(m_csStream);
        stream->Stop();
    }
    ReleaseStream(stream);
}

void QxCSoundMgrMiles::FadeIn(QxIStream *stream, int loop)
{
    {
        KoCSMan guard(m_csStream);
        stream->Play(loop);
    }
    int level = 0;
    int target = GetMusicVolume();
    while (level < target)
    {
        level = std::min(level + FADE_STEP, target);
        {
            KoCSMan guard(m_csStream);
            stream->SetVolume(level);
        }
        s_pfnFadeSleep(FADE_STEP_MS);
    }
}
