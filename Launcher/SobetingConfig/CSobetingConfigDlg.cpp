/*
 * Edits the options file through a dialog, with m_Options as the state between the two.
 * OnInitDialog fills the lists and ranges, then LoadOptions reads the file and ShowOptions turns
 * the numbers into control values. TakeOptions is the way back, and SaveOptions calls it before
 * writing. Because saving reads the controls again, a change made directly to m_Options must go
 * through ShowOptions first or it is lost. m_LoadedOptions keeps the set from the start for the
 * cancel button, which also writes the file.
 */
#include "CSobetingConfigDlg.h"

#include "LauncherMessages.h"

#include "KoLogger3.h"

#include "Platform/Files/FileApi.h"

#include <cstdio>
#include <cstring>

namespace
{
// The options the program writes when the file is missing or cannot be taken. Index 19 (the
// automatic camera) is on here; the game's own default for it is off.
const int32_t kDefaultOptions[CSobetingConfigDlg::OPTION_COUNT] = {0, 1024, 768, 1,   32,  0, 1, 0, 1, 1, 0, 4,
                                                                   2, 1,    1,   255, 255, 1, 0, 1, 1, 1, 3, 1};

// Shown when the file cannot be written: no catalogue text exists for it.
const char kSaveFailedText[] = "Cannot write Sobeting.qcf: the options were not saved.";

// Builds the number byte by byte, so the result doesn't depend on the machine's byte order: 00 04
// 00 00 gives 1024. Each byte is widened before the shift, as a top byte of 0x80 or more would
// otherwise reach the sign bit of an int.
uint32_t GetLE32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The inverse of GetLE32, lowest byte first: 768 is stored as 00 03 00 00.
void PutLE32(unsigned char *p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}
} // namespace

CSobetingConfigDlg::CSobetingConfigDlg(CWnd *parent)
    : CDialog(IDD, parent), m_Options{}, m_LoadedOptions{}, m_hIcon(nullptr), m_bClosedAtStart(false), m_nResolution(0),
      m_bFullScreen(0), m_nColorDepth(0), m_nTextureDetail(0), m_bTextureCompression(0), m_bOutline(0), m_nShadow(0),
      m_nGlow(0), m_nVisibility(0), m_nCharacterRange(0), m_bMuteSound(0), m_bMuteBgm(0), m_nSoundVolume(0),
      m_nBgmVolume(0), m_bShowNames(0), m_nInputMethod(0), m_bAutoCamera(0), m_bShowHelp(0), m_bAlwaysGuide(0),
      m_bAllowInvitation(0)
{
    // Both sets start as the defaults, so neither holds only zeroes before LoadOptions runs.
    SetDefaultOptions();
    std::memcpy(m_LoadedOptions, m_Options, sizeof m_Options);
}

CSobetingConfigDlg::~CSobetingConfigDlg()
{
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

// Runs in both directions: UpdateData(FALSE) moves the members into the controls, UpdateData(TRUE)
// moves the controls into the members. The DDX_Control lines attach the control objects on the
// first pass, which OnInitDialog needs before it fills them.
void CSobetingConfigDlg::DoDataExchange(CDataExchange *dx)
{
    DDX_Control(dx, IDC_RESOLUTION, m_ResolutionCombo);
    DDX_Control(dx, IDC_COLORDEPTH, m_ColorDepthCombo);
    DDX_Control(dx, IDC_SOUNDVOLUME, m_SoundVolumeSlider);
    DDX_Control(dx, IDC_BGMVOLUME, m_BgmVolumeSlider);
    DDX_Control(dx, IDC_SHADOW, m_ShadowSlider);
    DDX_Control(dx, IDC_TEXTUREDETAIL, m_TextureDetailSlider);
    DDX_Control(dx, IDC_CHARACTERRANGE, m_CharacterRangeSlider);
    DDX_Control(dx, IDC_VISIBILITY, m_VisibilitySlider);
    DDX_Control(dx, IDC_GLOW, m_GlowSlider);
    DDX_CBIndex(dx, IDC_RESOLUTION, m_nResolution);
    DDX_Check(dx, IDC_FULLSCREEN, m_bFullScreen);
    DDX_CBIndex(dx, IDC_COLORDEPTH, m_nColorDepth);
    DDX_Slider(dx, IDC_TEXTUREDETAIL, m_nTextureDetail);
    DDX_Check(dx, IDC_TEXTURECOMPRESSION, m_bTextureCompression);
    DDX_Check(dx, IDC_OUTLINE, m_bOutline);
    DDX_Slider(dx, IDC_SHADOW, m_nShadow);
    DDX_Slider(dx, IDC_GLOW, m_nGlow);
    DDX_Slider(dx, IDC_VISIBILITY, m_nVisibility);
    DDX_Slider(dx, IDC_CHARACTERRANGE, m_nCharacterRange);
    DDX_Check(dx, IDC_MUTESOUND, m_bMuteSound);
    DDX_Check(dx, IDC_MUTEBGM, m_bMuteBgm);
    DDX_Slider(dx, IDC_SOUNDVOLUME, m_nSoundVolume);
    DDX_Slider(dx, IDC_BGMVOLUME, m_nBgmVolume);
    DDX_Check(dx, IDC_SHOWNAMES, m_bShowNames);
    DDX_Radio(dx, IDC_INPUTMETHOD, m_nInputMethod);
    DDX_Check(dx, IDC_AUTOCAMERA, m_bAutoCamera);
    DDX_Check(dx, IDC_SHOWHELP, m_bShowHelp);
    DDX_Check(dx, IDC_ALWAYSGUIDE, m_bAlwaysGuide);
    DDX_Check(dx, IDC_ALLOWINVITATION, m_bAllowInvitation);
}

BOOL CSobetingConfigDlg::OnInitDialog()
{
    // The base class runs the first data exchange here, so the combo boxes and sliders below are
    // attached only after this call.
    CDialog::OnInitDialog();
    const CWinApp *app = AfxGetApp();
    m_hIcon = LoadIconA(app ? app->m_hInstance : nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    m_Catalog.InitHashTable(257);
    m_strFileName = "Sobeting.qcf";
    m_Catalog.Load("SbSetup.clt");
    ApplyCatalogue();

    m_ResolutionCombo.ResetContent();
    m_ResolutionCombo.AddString("1024 * 768");
    // The order of the entries matters: ShowOptions and TakeOptions use index 0 for 16 and index 1
    // for 32.
    m_ColorDepthCombo.ResetContent();
    m_ColorDepthCombo.AddString("16");
    m_ColorDepthCombo.AddString("32");
    // The ranges are set before LoadOptions shows any values, since a slider keeps its position
    // within its range.
    m_SoundVolumeSlider.SetRange(0, 255);
    m_BgmVolumeSlider.SetRange(0, 255);
    m_ShadowSlider.SetRange(0, 4);
    m_TextureDetailSlider.SetRange(0, 1);
    m_CharacterRangeSlider.SetRange(0, 4);
    m_VisibilitySlider.SetRange(0, 4);
    m_GlowSlider.SetRange(0, 255);

    // LoadOptions fails only for a file of a newer version. The dialog then ends from within its
    // own start, and the file stays as it was.
    if (!LoadOptions())
    {
        m_bClosedAtStart = true;
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Needs the loaded options, as it may clear one of them and show the set again.
    TestTextureCompression();
    ::EnableWindow(GetDlgItemHandle(IDC_FULLSCREEN), FALSE);
    return TRUE;
}

void CSobetingConfigDlg::ApplyCatalogue()
{
    // A text that the catalogue lacks leaves its control with the wording it already has.
    std::string text;
    if (m_Catalog.Lookup(SBSETUP_CAPTION, text))
        SetWindowText(text.c_str());
    for (const LauncherControlText &control : kSbSetupControlTexts)
        if (m_Catalog.Lookup(control.id, text))
            SetDlgItemTextA(m_hWnd, control.control, text.c_str());
}

// Reads the version and the options, then decides between the file's values and the defaults. A
// missing file gives the defaults without a message, an older or short one gives them after a
// message, and a newer one returns false before anything is shown or written.
bool CSobetingConfigDlg::LoadOptions()
{
    // Starts as the current version, so a missing file, or one with fewer than 4 bytes, passes
    // both version checks and is handled by the later branches.
    uint32_t version = FILE_VERSION;
    bool complete = false;
    const bool opened = [&] {
        std::FILE *file = PlatformFOpen(m_strFileName.c_str(), "rb");
        if (!file)
            return false;
        unsigned char bytes[FILE_SIZE - 4];
        if (std::fread(bytes, 1, 4, file) == 4)
            version = GetLE32(bytes);
        // Continues after the version and reuses the buffer, so option i lies at 4 * i here but at
        // 4 + 4 * i in SaveOptions. m_Options changes only when the whole block was read.
        complete = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
        if (complete)
            for (int i = 0; i < OPTION_COUNT; ++i)
                m_Options[i] = static_cast<int32_t>(GetLE32(bytes + 4 * i));
        std::fclose(file);
        return true;
    }();

    bool defaults = false;
    if (version > FILE_VERSION)
    {
        g_Log.Print("LoadOptions: \"%s\" is of a newer version (%u)\n", m_strFileName.c_str(), version);
        AfxMessageBox(m_Catalog.Lookup(SBSETUP_NEWER_VERSION, SBSETUP_NEWER_VERSION_TEXT).c_str(), MB_OK);
        return false;
    }
    // The defaults replace an older file even when all its options could be read.
    if (version < FILE_VERSION)
    {
        g_Log.Print("LoadOptions: \"%s\" is of an older version (%u); the defaults replace it\n", m_strFileName.c_str(),
                    version);
        AfxMessageBox(m_Catalog.Lookup(SBSETUP_OLDER_VERSION, SBSETUP_OLDER_VERSION_TEXT).c_str(), MB_OK);
        defaults = true;
    }
    else if (opened && !complete)
    {
        g_Log.Print("LoadOptions: \"%s\" is too short; the defaults replace it\n", m_strFileName.c_str());
        AfxMessageBox(m_Catalog.Lookup(SBSETUP_FILE_TOO_SHORT, SBSETUP_FILE_TOO_SHORT_TEXT).c_str(), MB_OK);
        defaults = true;
    }
    else if (!opened)
        defaults = true;
    if (defaults)
        SetDefaultOptions();

    // Copied before the controls are filled, so cancelling returns to the loaded values, or to the
    // defaults that replaced them.
    std::memcpy(m_LoadedOptions, m_Options, sizeof m_Options);
    ShowOptions();
    // Comes after ShowOptions because SaveOptions takes its values from the controls.
    if (defaults)
        SaveOptions();
    return true;
}

void CSobetingConfigDlg::SetDefaultOptions()
{
    std::memcpy(m_Options, kDefaultOptions, sizeof m_Options);
}

// Turns m_Options into control values. Options 0, 5 and 22 have no control here.
void CSobetingConfigDlg::ShowOptions()
{
    // The list offers one resolution, so whatever the file held becomes 1024 by 768.
    m_Options[1] = 1024;
    m_Options[2] = 768;
    m_nResolution = 0;
    m_bFullScreen = m_Options[3] != 0;
    // Any depth other than 32 selects the first entry: a stored 24 is shown as 16 and saved as 16.
    m_nColorDepth = m_Options[4] == 32 ? 1 : 0;
    m_nTextureDetail = m_Options[6];
    m_bTextureCompression = m_Options[7] != 0;
    m_bOutline = m_Options[8] != 0;
    m_nShadow = m_Options[9];
    m_nGlow = m_Options[10];
    m_nVisibility = m_Options[11];
    m_nCharacterRange = m_Options[12];
    // The file stores sound as on, the box as muted, so the value is inverted: a stored 1 leaves
    // the box clear, and TakeOptions turns the clear box back into 1.
    m_bMuteSound = m_Options[13] == 0;
    m_bMuteBgm = m_Options[14] == 0;
    m_nSoundVolume = m_Options[15];
    m_nBgmVolume = m_Options[16];
    m_bShowNames = m_Options[17] != 0;
    m_nInputMethod = m_Options[18];
    m_bAutoCamera = m_Options[19] != 0;
    m_bShowHelp = m_Options[20] != 0;
    m_bAlwaysGuide = m_Options[21] != 0;
    m_bAllowInvitation = m_Options[23] != 0;
    UpdateData(FALSE);
}

// The reverse of ShowOptions. Options 0 and 22 aren't touched, so they go back to the file as they
// were loaded, while option 5 is always written as 0.
void CSobetingConfigDlg::TakeOptions()
{
    UpdateData(TRUE);
    m_Options[1] = 1024;
    m_Options[2] = 768;
    m_Options[3] = m_bFullScreen ? 1 : 0;
    m_Options[4] = m_nColorDepth == 1 ? 32 : 16;
    m_Options[5] = 0;
    m_Options[6] = m_nTextureDetail;
    m_Options[7] = m_bTextureCompression ? 1 : 0;
    m_Options[8] = m_bOutline ? 1 : 0;
    m_Options[9] = m_nShadow;
    m_Options[10] = m_nGlow;
    m_Options[11] = m_nVisibility;
    m_Options[12] = m_nCharacterRange;
    m_Options[13] = m_bMuteSound ? 0 : 1;
    m_Options[14] = m_bMuteBgm ? 0 : 1;
    m_Options[15] = m_nSoundVolume;
    m_Options[16] = m_nBgmVolume;
    m_Options[17] = m_bShowNames ? 1 : 0;
    m_Options[18] = m_nInputMethod;
    m_Options[19] = m_bAutoCamera ? 1 : 0;
    m_Options[20] = m_bShowHelp ? 1 : 0;
    m_Options[21] = m_bAlwaysGuide ? 1 : 0;
    m_Options[23] = m_bAllowInvitation ? 1 : 0;
}

// Writes the version and then the 24 options, 4 bytes each. The values come from the controls, so
// the dialog's window must still exist: callers save before EndDialog.
void CSobetingConfigDlg::SaveOptions()
{
    TakeOptions();
    unsigned char bytes[FILE_SIZE];
    PutLE32(bytes, FILE_VERSION);
    for (int i = 0; i < OPTION_COUNT; ++i)
        PutLE32(bytes + 4 + 4 * i, static_cast<uint32_t>(m_Options[i]));
    std::FILE *file = PlatformFOpen(m_strFileName.c_str(), "wb");
    bool written = false;
    if (file)
    {
        written = std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
        // fclose stands first so that the file is closed even after a short write. Its result
        // counts too, since buffered bytes may fail only when they are flushed.
        written = std::fclose(file) == 0 && written;
    }
    if (!written)
    {
        // The dialog still closes: the player is told the options did not reach the game.
        g_Log.Print("SaveOptions: cannot write \"%s\"\n", m_strFileName.c_str());
        AfxMessageBox(kSaveFailedText, MB_OK);
    }
}

// Switches texture compression off and greys its box unless the display adapter takes both DXT1
// and DXT5 textures. Without a Direct3D object nothing can be asked, and the option stays as
// loaded.
void CSobetingConfigDlg::TestTextureCompression()
{
    IDirect3D9 *d3d = CreateDirect3D();
    if (!d3d)
        return;
    const HRESULT dxt1 =
        d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1);
    const HRESULT dxt5 =
        d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5);
    d3d->Release();
    if (SUCCEEDED(dxt1) && SUCCEEDED(dxt5))
        return;
    m_Options[7] = 0;
    // Puts the cleared option into its box; otherwise the next save would read the old tick back.
    ShowOptions();
    ::EnableWindow(GetDlgItemHandle(IDC_TEXTURECOMPRESSION), FALSE);
}

IDirect3D9 *CSobetingConfigDlg::CreateDirect3D()
{
    return Direct3DCreate9(D3D_SDK_VERSION);
}

void CSobetingConfigDlg::OnOK()
{
    SaveOptions();
    EndDialog(IDOK);
}

// Cancelling also writes the file, with the options held at the start. ShowOptions has to come
// between the copy and the save, or TakeOptions would bring the player's edits back from the
// controls.
void CSobetingConfigDlg::OnButtonCancel()
{
    std::memcpy(m_Options, m_LoadedOptions, sizeof m_Options);
    ShowOptions();
    SaveOptions();
    EndDialog(IDCANCEL);
}

BOOL CSobetingConfigDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam is the control and the high word its notification, so only a click on
    // this button counts. Other commands go on to the base class.
    if (LOWORD(wParam) == IDC_CANCEL && HIWORD(wParam) == BN_CLICKED)
    {
        OnButtonCancel();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSobetingConfigDlg::PreTranslateMessage(MSG *msg)
{
    // Neither Esc nor Enter may close the dialog, wherever the focus is.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN))
        return TRUE;
    // Releases of all keys stop here, while presses other than Esc and Enter still reach the base
    // class.
    if (msg->message == WM_KEYUP)
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CSobetingConfigDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Gives the system the dialog's own icon when it asks for one to drag; before OnInitDialog has
    // loaded it, the answer is null.
    if (message == WM_QUERYDRAGICON)
        return reinterpret_cast<LRESULT>(m_hIcon);
    return CDialog::WindowProc(message, wParam, lParam);
}
