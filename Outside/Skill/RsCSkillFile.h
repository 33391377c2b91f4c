// RsCSkillFile: one skill as its file describes it (the format is in this folder's README): the
// timing, the regions and the timed entries, sorted by frame with the file's order kept within a
// frame. Read once, then shared read-only by the player's loaded table and every instance playing
// it, so an instance keeps its skill after an unload. The materials live here, so the pointers the
// game is handed stay valid while anything plays the skill.
#pragma once

#include "RsSRegion.h"
#include "VaCMaterial.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RsCSkillFile
{
  public:
    enum
    {
        MAX_FILE_SIZE = 1 << 20,
        VERSION = 1,
    };
    enum EntryType : uint8_t
    {
        ENTRY_MOTION = 1,
        ENTRY_STOP_MOTION = 2,
        ENTRY_SOUND = 3,
        ENTRY_CAMERA_OFFSET = 4,
        ENTRY_TRACE_FACTOR = 5,
        ENTRY_TRACE_BEGIN = 6,
        ENTRY_TRACE_END = 7,
        ENTRY_MATERIAL = 8,
    };
    struct Entry
    {
        int32_t nFrame;
        EntryType eType;
        uint16_t wRole; // motion, stop motion, material
        int32_t nValue; // the motion, the camera offset's value
        float fFactor;  // the camera offset's and the sword trace's factor
        size_t nIndex;  // the sound's name, the material (in m_Sounds, m_Materials)
    };

    // Reads a whole file image; false, with a logged line naming the file, for a file it refuses.
    bool Parse(const void *data, size_t size, const char *name);

    int32_t m_nSkillID = 0;
    float m_fFPS = 0.0f;
    int32_t m_nLastFrame = 0;
    int32_t m_nActivatingFrame = 0;
    int32_t m_nAttackFrame = 0;
    int32_t m_nNotifyingFrame = 0;
    std::vector<RsSRegion> m_Regions;
    std::vector<Entry> m_Entries;
    std::vector<std::string> m_Sounds;
    std::vector<VaCMaterial> m_Materials;
};
