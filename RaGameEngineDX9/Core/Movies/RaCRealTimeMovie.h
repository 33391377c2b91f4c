// RaCRealTimeMovie: a pre-made scene that its render-side twin plays (the trigger manager's and
// the console's cut-scenes), and the base of the game's other movies. The game side starts and
// stops playback and hands over the movie number, which it keeps as the sort value; the twin
// tells it of the movie's end through VaIMovieEnd, handed over at Init. The scene object of
// factory kind 49; the engine owns it.
#pragma once

#include "RaCObject.h"
#include "VaIMovieEnd.h"

#include <cstdint>

class RaCRealTimeMovie : public RaCObject, public VaIMovieEnd
{
  public:
    static const KoCRTClass rtClass;

    RaCRealTimeMovie();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Idle, with play mode 0; the twin gets the end interface.
    int Init() override;
    void Finish() override;
    // 84 (mode, number): mode 0 sets auto-stop, mode 1 plays the number; 85 ends a suspension.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // A finished movie with auto-stop stops.
    void Action(float elapsedSeconds) override;
    // Idle: active, finished, auto-stop and suspended cleared.
    void Clear() override;
    void OnMovieEnd() override;

    // Playing from the start; the event manager is told (86 with 1).
    virtual void StartMovie();
    // Idle; the twin stops and the event manager is told (86 with 0).
    virtual void StopMovie();

    void SetFinished(int finished);
    int IsFinished() const;
    int IsAutoStop() const;
    int IsSuspended() const;
    int GetPlayMode() const;

  protected:
    int32_t m_nPlayMode;
    int32_t m_bFinished; // set by the twin through OnMovieEnd
    int32_t m_bAutoStop;
    int32_t m_bSuspended;
};

// A copy of the transform node of message 288 (a VaMatrix4 with its changed flag) from the
// engine's pool, or null (logged) when the node holds no transform.
QxCParamNode *RaCopyXformNode(DWORD_PTR node, const char *who);
// A node from the engine's pool holding the transform; null without a pool.
QxCParamNode *RaNewXformNode(const VaMatrix4 &xform);
