/*
 * Keeps the player's options in an array and mirrors them in a small binary file in the install
 * folder. Init loads the file, or creates it from the defaults; later changes go into the array
 * through SetGameConfig and reach the disk only when SaveGameConfig is called. The folder comes
 * from g_GameConfig, which has to be initialised first.
 */
#include "RaCGameConfigMgr.h"
#include "RaCGameConfig.h"

#include "KoFci.h"

#include <cstring>

const KoCRTClass RaCGameConfigMgr::rtClass = {"RaCGameConfigMgr", 21, static_cast<int32_t>(sizeof(RaCGameConfigMgr)),
                                              &QxCObject::rtClass};

namespace
{
// Ordered by option index: entry 1 is the width 1024, entry 4 the colour depth 32, entries 15 and
// 16 the sound volumes 255.
const uint32_t kDefaults[RAGAMECFG_MAX] = {0, 1024, 768, 1,   32,  0, 1, 0, 1, 1, 0, 4,
                                           2, 1,    1,   255, 255, 1, 0, 0, 1, 1, 3, 1};

KoStr FilePath()
{
    KoStr path = g_GameConfig.GetInstallPath();
    path += "Sobeting.qcf";
    return path;
}

// Builds the number byte by byte, so the result does not depend on the machine's byte order: 7A F3
// 31 01 gives 0x0131F37A, the version 20050810.
uint32_t GetLE32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void PutLE32(unsigned char *p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}
} // namespace

RaCGameConfigMgr::RaCGameConfigMgr() : m_Options{}
{
}

int RaCGameConfigMgr::Init()
{
    if (!Load())
    {
        SetDefaultValue();
        Save();
    }
    // These three override what was loaded. The next Save writes the whole array and so puts them
    // in the file too.
    m_Options[RAGAMECFG_WIDTH] = 1024;
    m_Options[RAGAMECFG_HEIGHT] = 768;
    m_Options[RAGAMECFG_FULLSCREEN] = 1;
    return 1;
}

void RaCGameConfigMgr::Finish()
{
}

DWORD_PTR RaCGameConfigMgr::MessageProc(int, int, int, DWORD_PTR, DWORD_PTR)
{
    return 0;
}

const KoCRTClass *RaCGameConfigMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCGameConfigMgr::GetClassType()
{
    return 21;
}

unsigned long RaCGameConfigMgr::GetGameCfg(int index)
{
    if (index < 0 || index >= RAGAMECFG_MAX)
        return m_Options[0];
    return m_Options[index];
}

void RaCGameConfigMgr::GetGameConfig(int index, unsigned long *value)
{
    if (value)
        *value = GetGameCfg(index);
}

void RaCGameConfigMgr::SetGameConfig(int index, unsigned long value)
{
    if (index >= 0 && index < RAGAMECFG_MAX)
        m_Options[index] = static_cast<uint32_t>(value);
}

int RaCGameConfigMgr::SaveGameConfig()
{
    return Save();
}

int RaCGameConfigMgr::Load()
{
    KoFci file;
    if (!file.Open(FilePath(), "rb"))
        return 0;
    // One byte more than the file should hold tells a longer file apart.
    unsigned char bytes[FILE_SIZE + 1];
    const size_t size = std::fread(bytes, 1, sizeof bytes, file.GetFP());
    file.Close();
    // Both tests come before the first option is stored, so a rejected file changes nothing.
    if (size != FILE_SIZE || GetLE32(bytes) != FILE_VERSION)
        return 0;
    for (int i = 0; i < RAGAMECFG_MAX; ++i)
        m_Options[i] = GetLE32(bytes + 4 + 4 * i);
    return 1;
}

int RaCGameConfigMgr::Save()
{
    unsigned char bytes[FILE_SIZE];
    PutLE32(bytes, FILE_VERSION);
    for (int i = 0; i < RAGAMECFG_MAX; ++i)
        PutLE32(bytes + 4 + 4 * i, m_Options[i]);
    KoFci file;
    if (!file.Open(FilePath(), "wb"))
        return 0;
    const int written = file.Write(bytes, sizeof bytes);
    // Flush runs only after a good write, but the file is closed in either case.
    const int flushed = written && file.Flush();
    file.Close();
    return written && flushed ? 1 : 0;
}

void RaCGameConfigMgr::SetDefaultValue()
{
    std::memcpy(m_Options, kDefaults, sizeof m_Options);
}
