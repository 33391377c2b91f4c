// RaCGradeUpMovie: the show of a grade-up. Made for each grade-up, it keeps the music silent from
// its creation to its destruction, plays "etc_gradeup.wav" when it starts (on the engine's
// creation message), poses my avatar for the scene and, when the scene has ended, puts everything
// back and has the engine destroy it. The scene object of factory kind 53; the engine owns it, it
// owns its sound.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCRealTimeMovie.h"

class QxISound;

class RaCGradeUpMovie : public RaCRealTimeMovie, public RaCAccessGameDetails
{
  public:
    static const KoCRTClass rtClass;

    RaCGradeUpMovie();

    const KoCRTClass *GetRTClass() const override;
    // The sound made and the music silenced.
    int Init() override;
    // The sound released and the music's volume given back.
    void Finish() override;
    // 21 starts the show; 288 gives my avatar the transform.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // A finished show ends and asks the engine to destroy the movie.
    void Action(float elapsedSeconds) override;

    const VaMatrix4 &GetSavedXform() const;

  protected:
    VaMatrix4 m_SavedXform; // my avatar's transform before the show
    int32_t m_nSavedMusicVolume;
    QxISound *m_pSound; // the sound manager's; released by Finish
};
