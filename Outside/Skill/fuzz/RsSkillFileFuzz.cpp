// Random skill files through the skill file reader. A file is read whole or refused; nothing may
// crash or overrun, and what is read holds together: entries in frame order within 0 to the last
// frame, each pointing at a sound or material that exists.
#include "RsCSkillFile.h"
#include "RsRole.h"

#include "TestSupport/FuzzScratch.h"
#include "TestSupport/RsSkillFileWriter.h"

#include <cstdlib>

namespace
{
void MakeSeeds(const char *folder)
{
    RsSkillFileWriter all;
    all.nSkillID = 1234;
    all.fFPS = 30.0f;
    all.nLastFrame = 40;
    all.nActivatingFrame = 3;
    all.nAttackFrame = 10;
    all.nNotifyingFrame = 35;
    all.Region(1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    all.Motion(0, RSROLE_ACTOR, 12);
    all.StopMotion(30, RSROLE_OTHER);
    all.Sound(5, "sound\\skill\\hit01.wav");
    all.CameraOffset(10, 2, 0.5f);
    all.TraceFactor(8, 1.5f);
    all.TraceBegin(8);
    all.TraceEnd(20);
    all.Material(10, RSROLE_TARGET | RSROLE_ACTIVEOBJECT, 1, 0, 0, 1);
    SbFuzz::WriteSeed(folder, "all-entries", all.Bytes());
    RsSkillFileWriter empty;
    SbFuzz::WriteSeed(folder, "empty", empty.Bytes());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    SbFuzz::Scratch(); // quiet logging
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    RsCSkillFile skill;
    if (!skill.Parse(pData, nSize, "fuzz.skl"))
        return 0;
    if (skill.m_nSkillID <= 0 || !(skill.m_fFPS > 0.0f) || skill.m_nLastFrame < 0)
        abort();
    int32_t previous = 0;
    for (const RsCSkillFile::Entry &entry : skill.m_Entries)
    {
        if (entry.nFrame < previous || entry.nFrame > skill.m_nLastFrame)
            abort();
        previous = entry.nFrame;
        if (entry.eType == RsCSkillFile::ENTRY_SOUND &&
            (entry.nIndex >= skill.m_Sounds.size() || skill.m_Sounds[entry.nIndex].empty()))
            abort();
        if (entry.eType == RsCSkillFile::ENTRY_MATERIAL && entry.nIndex >= skill.m_Materials.size())
            abort();
    }
    return 0;
}
