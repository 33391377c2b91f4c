// RaCGameConfigMgr: the player's 24 options, in memory and in the options file "Sobeting.qcf" of
// the install folder, which the settings program writes too. The engine object of factory kind 21,
// created first among the managers and reached as the singleton or by the engine receiver -16.
// The file: 100 bytes, little-endian - the version 20050810, then the options in index order.
#pragma once

#include "RaCBaseMgr.h"

#include <cstdint>

enum RAGAMECFG_TYPE
{
    RAGAMECFG_WIDTH = 1,
    RAGAMECFG_HEIGHT = 2,
    RAGAMECFG_FULLSCREEN = 3,
    RAGAMECFG_MAX = 24
};

class RaCGameConfigMgr : public RaCBaseMgr<RaCGameConfigMgr>
{
  public:
    enum
    {
        FILE_VERSION = 20050810,
        FILE_SIZE = 4 + RAGAMECFG_MAX * 4
    };
    static const KoCRTClass rtClass;

    RaCGameConfigMgr();

    // Loads the file, or writes the defaults when it cannot; then width 1024, height 768 and full
    // screen in memory only. Always 1.
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;

    // Option 0 for an index outside 0 to 23.
    unsigned long GetGameCfg(int index);
    void GetGameConfig(int index, unsigned long *value);
    // Nothing for an index outside 0 to 23.
    void SetGameConfig(int index, unsigned long value);
    int SaveGameConfig();

  protected:
    // 0 (options unchanged) for a missing file, another size or another version.
    int Load();
    int Save();
    void SetDefaultValue();

    uint32_t m_Options[RAGAMECFG_MAX];
};
