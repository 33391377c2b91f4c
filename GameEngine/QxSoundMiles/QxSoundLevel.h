// The volume scale of the sound manager and its objects: callers speak in levels 0 to 255, the
// sound system in volumes 0.0 to 1.0.
#pragma once

inline int QxClampLevel(int level)
{
    return level < 0 ? 0 : level > 255 ? 255 : level;
}

inline float QxLevelToVolume(int level)
{
    return static_cast<float>(QxClampLevel(level)) / 255.0f;
}

// The initial volume of a new object from the manager's level of its kind. Full volume reads
// back from the manager as 256; the object's volume stops at 1.0.
inline float QxInitialVolume(int managerLevel)
{
    float volume = static_cast<float>(managerLevel) / 255.0f;
    return volume > 1.0f ? 1.0f : volume < 0.0f ? 0.0f : volume;
}
