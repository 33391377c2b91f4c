// The settings dialog, headless, in a scratch install folder that is the working folder: a dialog
// whose start a test scripts (through the queue, as the player's input comes) and whose texture
// compression answer is a double, and the options file as bytes.
#pragma once

#include "CSobetingConfigDlg.h"

#include "Platform/Base/ComObject.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace SettingsTest
{
using Options = std::array<int32_t, 24>;

// The settings program's defaults (index 19 on).
inline const Options kDefaults = {0, 1024, 768, 1, 32, 0, 1, 0, 1, 1, 0, 4, 2, 1, 1, 255, 255, 1, 0, 1, 1, 1, 3, 1};

inline std::string FileBytes(uint32_t version, const Options &options)
{
    std::string bytes;
    auto put = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(value >> (8 * i));
    };
    put(version);
    for (int32_t value : options)
        put(static_cast<uint32_t>(value));
    return bytes;
}

// The options of a file of 100 bytes; the test fails without them.
inline Options OptionsOf(const std::string &bytes)
{
    Options options{};
    EXPECT_EQ(100u, bytes.size());
    if (bytes.size() != 100)
        return options;
    EXPECT_EQ(FileBytes(20050810, options).substr(0, 4), bytes.substr(0, 4));
    for (size_t i = 0; i < 24; ++i)
    {
        uint32_t value = 0;
        for (int b = 0; b < 4; ++b)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[4 + 4 * i + b])) << (8 * b);
        options[i] = static_cast<int32_t>(value);
    }
    return options;
}

enum class Compression
{
    Offered,
    NoDxt5,
    NoDirect3D
};

// Direct3D 9 as far as the texture compression test asks it.
class FakeDirect3D final : public ComObject<IDirect3D9>
{
  public:
    explicit FakeDirect3D(bool dxt5) : m_dxt5(dxt5)
    {
    }
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IDirect3D9, object);
    }
    UINT GetAdapterCount() override
    {
        return 1;
    }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, DWORD, D3DRESOURCETYPE resource,
                              D3DFORMAT format) override
    {
        if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || display != D3DFMT_X8R8G8B8 ||
            resource != D3DRTYPE_TEXTURE)
            return D3DERR_INVALIDCALL;
        return format == D3DFMT_DXT1 || (format == D3DFMT_DXT5 && m_dxt5) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS *, IDirect3DDevice9 **) override
    {
        return D3DERR_NOTAVAILABLE;
    }

  private:
    bool m_dxt5;
};

class TestDialog : public CSobetingConfigDlg
{
  public:
    Compression m_compression = Compression::Offered;
    // Called at the end of the dialog's start, when it did not close.
    std::function<void(TestDialog &)> m_onStart;
    bool m_started = false;

    BOOL OnInitDialog() override
    {
        const BOOL result = CSobetingConfigDlg::OnInitDialog();
        if (!IsClosedAtStart() && m_onStart)
        {
            m_started = true;
            m_onStart(*this);
        }
        return result;
    }

  protected:
    IDirect3D9 *CreateDirect3D() override
    {
        if (m_compression == Compression::NoDirect3D)
            return nullptr;
        return new FakeDirect3D(m_compression == Compression::Offered);
    }
};

// What the player does, posted to the dialog's controls.
inline void Click(HWND dialog, int id)
{
    PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}
inline void Key(HWND dialog, int id, WPARAM key)
{
    PostMessageA(GetDlgItem(dialog, id), WM_KEYDOWN, key, 0);
    PostMessageA(GetDlgItem(dialog, id), WM_KEYUP, key, 0);
}
inline void CloseBox(HWND dialog)
{
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}
inline bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}
inline std::string Text(HWND dialog, int id)
{
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

class SettingsDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_install.Path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_oldFolder);
    }

    void WriteOptions(const std::string &bytes)
    {
        m_install.Write("Sobeting.qcf", bytes);
    }
    std::string OptionsFile() const
    {
        return ReadWholeFile(m_install.File("Sobeting.qcf"));
    }
    bool HasOptionsFile() const
    {
        return std::filesystem::exists(m_install.File("Sobeting.qcf"));
    }
    // Runs the dialog as the program's main window; DoModal's result.
    INT_PTR Run(TestDialog &dialog)
    {
        m_app.m_pMainWnd = &dialog;
        const INT_PTR result = dialog.DoModal();
        m_app.m_pMainWnd = nullptr;
        return result;
    }

    CWinApp m_app{"SobetingConfig"};
    ScratchDir m_install;
    std::filesystem::path m_oldFolder;
};
} // namespace SettingsTest
