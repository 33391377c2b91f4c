/*
 * Keeps one static slot for each UI sound, together with the manager that filled them; each load
 * empties the old slots first.
 */
#include "RaUISounds.h"

#include "QxISound.h"
#include "QxISoundMgr.h"

namespace
{
QxISound *s_Sounds[RA_UI_SOUND_COUNT];
QxISoundMgr *s_pSoundMgr; // the manager that made the sounds
} // namespace

void LoadUISounds(QxISoundMgr *soundMgr)
{
    // Must run before s_pSoundMgr changes: the old sounds go back to the manager that made them,
    // not to the new one.
    UnloadUISounds();
    s_pSoundMgr = soundMgr;
    for (int i = 0; i < RA_UI_SOUND_COUNT; ++i)
        s_Sounds[i] = soundMgr ? soundMgr->CreateSound(g_UISoundNames[i]) : nullptr;
}

void UnloadUISounds()
{
    for (QxISound *&sound : s_Sounds)
    {
        if (!sound)
            continue;
        sound->Stop();
        s_pSoundMgr->ReleaseSound(sound);
        sound = nullptr;
    }
    s_pSoundMgr = nullptr;
}

void PlayUISound(int index)
{
    if (index < 0 || index >= RA_UI_SOUND_COUNT || !s_Sounds[index])
        return;
    s_Sounds[index]->Stop();
    s_Sounds[index]->Play(1);
}

bool HasUISound(int index)
{
    return index >= 0 && index < RA_UI_SOUND_COUNT && s_Sounds[index];
}
