// CSobetingConfigDlg: the settings program's one dialog (template 102). It reads the game's options
// file "Sobeting.qcf" from the current folder when it starts, shows the options in its controls and
// writes the file when the player confirms; its texts come from the catalogue "SbSetup.clt".
//
// The file: 100 bytes, little-endian - the version 20050810, then the 24 options by index. A file
// of an older version or too short is replaced by the defaults at once; a file of a newer version
// closes the dialog and is left as it is. OK saves; Cancel (button 1000) writes back the values
// read at the start; the close box leaves the file alone. Esc and Enter never close the dialog.
#pragma once

#include "CMessageCatalog.h"

#include "Platform/Afx/AfxWin.h"
#include "Platform/Direct3D9/D3D9.h"

#include <cstdint>
#include <string>

class CSobetingConfigDlg : public CDialog
{
  public:
    enum
    {
        IDD = 102,
        IDR_MAINFRAME = 128,
        OPTION_COUNT = 24,
        FILE_VERSION = 20050810,
        FILE_SIZE = 4 + OPTION_COUNT * 4,
        // The controls.
        IDC_CANCEL = 1000,
        IDC_FULLSCREEN = 1003,
        IDC_RESOLUTION = 1004,
        IDC_COLORDEPTH = 1005,
        IDC_OUTLINE = 1006,
        IDC_SHADOW = 1008,
        IDC_MUTESOUND = 1009,
        IDC_MUTEBGM = 1010,
        IDC_SOUNDVOLUME = 1011,
        IDC_BGMVOLUME = 1012,
        IDC_SHOWNAMES = 1013,
        IDC_CHARACTERRANGE = 1014,
        IDC_VISIBILITY = 1015,
        IDC_ALWAYSGUIDE = 1018,
        IDC_SHOWHELP = 1019,
        IDC_GLOW = 1022,
        IDC_AUTOCAMERA = 1023,
        IDC_TEXTUREDETAIL = 1024,
        IDC_TEXTURECOMPRESSION = 1025,
        IDC_ALLOWINVITATION = 1039,
        IDC_INPUTMETHOD = 1040,
    };

    explicit CSobetingConfigDlg(CWnd *parent = nullptr);
    ~CSobetingConfigDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG *msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The options as the dialog holds them, and as they were read at the start.
    const int32_t *GetOptions() const
    {
        return m_Options;
    }
    const int32_t *GetLoadedOptions() const
    {
        return m_LoadedOptions;
    }
    // Whether the start closed the dialog (a file of a newer version).
    bool IsClosedAtStart() const
    {
        return m_bClosedAtStart;
    }

  protected:
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The Direct3D 9 object of the texture compression test (null when there is none).
    virtual IDirect3D9 *CreateDirect3D();

    // The catalogue's texts on the controls, the caption included.
    void ApplyCatalogue();
    // False when the dialog must close (a file of a newer version).
    bool LoadOptions();
    void SaveOptions();
    void SetDefaultOptions();
    // The options into the control variables and the controls, and back.
    void ShowOptions();
    void TakeOptions();
    void TestTextureCompression();
    void OnButtonCancel();

    int32_t m_Options[OPTION_COUNT];
    int32_t m_LoadedOptions[OPTION_COUNT];
    std::string m_strFileName;
    CConfigMessageCatalog m_Catalog;
    HICON m_hIcon;
    bool m_bClosedAtStart;

    // The control variables.
    int m_nResolution;
    int m_bFullScreen;
    int m_nColorDepth;
    int m_nTextureDetail;
    int m_bTextureCompression;
    int m_bOutline;
    int m_nShadow;
    int m_nGlow;
    int m_nVisibility;
    int m_nCharacterRange;
    int m_bMuteSound;
    int m_bMuteBgm;
    int m_nSoundVolume;
    int m_nBgmVolume;
    int m_bShowNames;
    int m_nInputMethod;
    int m_bAutoCamera;
    int m_bShowHelp;
    int m_bAlwaysGuide;
    int m_bAllowInvitation;
    CComboBox m_ResolutionCombo;
    CComboBox m_ColorDepthCombo;
    CSliderCtrl m_SoundVolumeSlider;
    CSliderCtrl m_BgmVolumeSlider;
    CSliderCtrl m_ShadowSlider;
    CSliderCtrl m_TextureDetailSlider;
    CSliderCtrl m_CharacterRangeSlider;
    CSliderCtrl m_VisibilitySlider;
    CSliderCtrl m_GlowSlider;
};
