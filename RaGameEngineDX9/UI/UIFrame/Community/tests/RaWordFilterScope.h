// The UI manager of the screens' tests with the word list "badword" (through the test word list
// library copied into a scratch module folder), for the screens that filter typed names.
#pragma once

#include "RaCUIMgr.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNullSoundMgr.h"
#include "TestSupport/SbNullVane3D3.h"
#include "TestSupport/ScratchDir.h"

#include "Platform/Base/WinModuleTesting.h"

#include <filesystem>
#include <fstream>
#include <memory>

class RaWordFilterScope
{
  public:
    RaWordFilterScope()
    {
        namespace fs = std::filesystem;
        const fs::path folder = m_Modules.Path();
        fs::copy_file(fs::path(RAUI_TEST_PLUGINS) / "libwordsieve.so", folder / "libwordsieve.so");
        fs::create_directories(folder / "libwordsieve.so.res" / "TEXT");
        std::ofstream(folder / "libwordsieve.so.res" / "TEXT" / "#110", std::ios::binary) << "badword\t1\r\n";
        PlatformSetModuleFolder(folder.string().c_str());
        DebugCapture quiet;
        m_pMgr->InitPlugins(&m_Vane3D3, &m_Sounds, 0);
    }
    ~RaWordFilterScope()
    {
        m_pMgr->Finish();
        PlatformSetModuleFolder(nullptr);
    }
    RaWordFilterScope(const RaWordFilterScope &) = delete;
    RaWordFilterScope &operator=(const RaWordFilterScope &) = delete;

    ScratchDir m_Modules;
    SbNullVane3D3 m_Vane3D3;
    SbNullSoundMgr m_Sounds;
    std::unique_ptr<RaCUIMgr> m_pMgr = std::make_unique<RaCUIMgr>();
};
