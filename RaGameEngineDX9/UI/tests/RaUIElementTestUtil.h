// Helpers of the screen elements' tests: a sprite that records what is drawn, a UI texture table
// that keeps a ledger of the ids it handed out and the pictures asked for, an engine that serves
// the table, the tests' archives and a sound manager and shows what was posted, a device and a font
// that record what the elements ask of them behind a 3D library of the tests, and the 3D library
// stand-in on an offscreen window with the UI archive a test writes.
#pragma once

#include "RaCGameEngine.h"
#include "RaIUITextureDB.h"
#include "VaCFont.h"
#include "VaCSprite.h"
#include "VaIGameCallbacks.h"

#include "KoCIRD.h"
#include "Platform/Base/WinDef.h"
#include "Platform/Direct3D9/D3D9.h"
#include "TestSupport/RaTestGameEngine.h"
#include "TestSupport/SbNullVane3D3.h"

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

class IDirect3DDevice9;
class MModuleManager;
class MPage;
class MRenderer;
class RaIIconTextureDB;
class ScratchDir;
class VaCVane3D3;

// Found by argument-dependent lookup (RECT is global).
bool operator==(const RECT &a, const RECT &b);
std::ostream &operator<<(std::ostream &out, const RECT &r);

// Notes the sprite passes and every picture drawn.
class RaRecordingSprite : public VaCSprite
{
  public:
    struct DRAWN
    {
        VaCTexture *texture;
        RECT source;
        RECT destination;
        DWORD colour;
        VaVector3 direction = VaVector3(0.0f, 0.0f, 0.0f); // the vector the picture is turned by
        float scale = 1.0f;                                // DrawScaled's (both ways)
    };
    void Begin() override;
    void End() override;
    void Draw(VaCTexture *texture, const RECT *source, const RECT *destination, DWORD colour,
              const VaVector3 &centre) override;
    void DrawAt(VaCTexture *, const RECT *, int, int) override;
    void DrawSized(VaCTexture *, const RECT *, int, int, int, int, DWORD) override;
    void DrawScaled(VaCTexture *, int, int, float, float, DWORD) override;
    void Clear();

    int begins = 0;
    int ends = 0;
    // Draw may turn the picture by a direction vector, and DrawScaled is allowed (the whole texture
    // at the point, by one scale): the heads-up frames draw so.
    bool turnsAndScales = false;
    std::vector<DRAWN> drawn;
};

// A UI texture table of the tests: the files it has (by name, with the size the test gives), the
// ids it handed out and not yet taken back, every load asked for, and the picture loaded.
class RaLedgerUITextureDB : public RaIUITextureDB
{
  public:
    // A file the table can load.
    VaCTexture *AddFile(const std::string &name, int width, int height);
    int LoadTexture(int width, int height, const char *fileName, int archive) override;
    VaCTexture *GetTexture(int id) override;
    void ReleaseTexture(int id) override;
    int LoadPicture(const char *fileName, int archive) override;
    VaCTexture *GetPicturePart(int part) override;
    void UnloadPicture() override;
    void FreeUnusedTextures() override;
    void ReleaseEpisodeTextures() override;
    VaCTexture *GetDanceMachineTexture() override;
    void PrepareDanceMachineTexture() override;
    VaCTexture *GetInvenAvatarTexture() override;
    void PrepareInvenAvatarTexture() override;
    VaCTexture *GetEpisodeClearAvatarTexture() override;
    void PrepareEpisodeClearAvatarTexture() override;

    // The ids held, by file name.
    std::multiset<std::string> Held() const;

    std::map<std::string, std::unique_ptr<VaCTexture>> files;
    std::map<int, std::string> ids; // held
    int nextID = 100;
    std::vector<std::string> loads;                  // "name w h archive" per LoadTexture
    std::vector<std::string> pictures;               // "name archive" per LoadPicture
    std::string picture;                             // loaded; empty for none
    bool pictureParts[4] = {true, true, true, true}; // which parts a loaded picture has
    VaCTexture parts[4] = {{nullptr, 512, 512}, {nullptr, 512, 512}, {nullptr, 512, 256}, {nullptr, 512, 256}};
    int unloads = 0;
    // The render textures the table answers (null until a test sets them) and the preparations
    // asked for.
    VaCTexture *danceMachine = nullptr;
    VaCTexture *invenAvatar = nullptr;
    VaCTexture *episodeClearAvatar = nullptr;
    int danceMachinePrepared = 0;
    int invenAvatarPrepared = 0;
    int episodeClearAvatarPrepared = 0;
};

// An engine with its pools that answers the ledger table, the archives and the sound manager a
// test puts in.
class RaElementTestEngine : public RaTestGameEngine
{
  public:
    // A message waiting in the queue.
    struct POSTED
    {
        int sender;
        int receiver;
        int msg;
        int param;
        DWORD_PTR value1;
        DWORD_PTR value2;
    };
    explicit RaElementTestEngine(RaIUITextureDB *table);
    ~RaElementTestEngine() override;
    // The archive at the index (the others none); null takes it away.
    void SetArchive(int index, KoCIRD *archive);
    // Borrowed from the test.
    void SetSoundMgr(QxISoundMgr *soundMgr);
    // The messages posted and not yet delivered, in order.
    std::vector<POSTED> Posted() const;

  private:
    std::vector<KoCIRD *> m_Archives;
};

// A device that records what the elements set and draw: render states in order, the viewports
// set (GetViewport answers the last), the vertex format, the textures of stage 0 and every
// DrawPrimitiveUP's vertices. Its count of references is its own business (it lives in the test).
class RaRecordingDevice : public IDirect3DDevice9
{
  public:
    struct STATE
    {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    struct DRAWUP
    {
        D3DPRIMITIVETYPE type;
        UINT primitives;
        UINT stride;
        DWORD fvf;
        std::vector<uint8_t> bytes; // the vertices the primitives read
    };
    HRESULT QueryInterface(REFIID, void **) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9 *) override;
    void SetCursorPosition(int, int, DWORD) override;
    BOOL ShowCursor(BOOL) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS *) override;
    HRESULT Present(const RECT *, const RECT *, HWND, const RGNDATA *) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD, const D3DRECT *, DWORD, D3DCOLOR, float, DWORD) override;
    HRESULT SetViewport(const D3DVIEWPORT9 *viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9 *viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD *value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9 *texture) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void *vertexData, UINT stride) override;
    // The value the state was set to last; otherwise when never set.
    DWORD State(D3DRENDERSTATETYPE state, DWORD otherwise = 0) const;
    void Forget();

    D3DVIEWPORT9 viewport = {0, 0, 1024, 768, 0.0f, 1.0f};
    std::vector<D3DVIEWPORT9> viewports; // set, in order
    std::vector<STATE> states;
    std::vector<IDirect3DBaseTexture9 *> textures; // set on stage 0, in order
    DWORD fvf = 0;
    std::vector<DRAWUP> draws;
};

// A font that records what it draws and measures every text as the test's height, 100 wide or a
// fixed width per byte.
class RaRecordingFont : public VaCFont
{
  public:
    struct PUT
    {
        std::string text;
        RECT rect;
        DWORD format;
        DWORD colour;
    };
    int PutText(const char *text, int count, RECT *rect, DWORD format, DWORD colour = 0xFFFFFFFF) override;

    int height = 24;       // the extent a measure answers
    int widthPerByte = 0;  // a measure's width per byte of the text; 0: every text 100 wide
    int measures = 0;      // the PutText calls with VAFONT_CALCRECT
    std::vector<PUT> puts; // the others
};

// A 3D library of the tests with the recording device and recording fonts (refused while
// refuseFonts is set); it notes the fonts asked for and given back.
class RaRecordingVane3D3 : public SbNullVane3D3
{
  public:
    IDirect3DDevice9 *GetDevice() override;
    VaCFont *CreateFont(int width, int height, const char *face, int weight, int italic, int underline,
                        int charSet) override;
    void ReleaseFont(VaCFont *font) override;
    RaRecordingFont *LastFont() const;

    RaRecordingDevice device;
    bool hasDevice = true;
    bool refuseFonts = false;
    int fontHeight = 24;                 // what the fonts made from now on measure
    int fontWidthPerByte = 0;            // and their width per byte (0: 100 for any text)
    std::vector<std::string> fontsAsked; // "width height face weight italic underline set"
    std::vector<std::unique_ptr<RaRecordingFont>> fonts;
    int released = 0;
};

// A folder of files packed as an archive; names use '\' for sub-folders.
struct RaTestUIFile
{
    std::string name;
    std::string bytes;
};
// Packs the files into the archive in the folder; false (a failure of the test) when it cannot.
bool RaMakeUIArchive(const std::string &folder, const std::vector<RaTestUIFile> &files, KoCIRD &archive);

// The icon table draws counts and key labels in its "Arial": the packaged DejaVu Sans, whatever the
// machine's fontconfig makes of that name, so the glyphs' ink is the same everywhere.
extern const char RA_DEJAVU_SANS_FILE[];
// The file the icon table's glyph font opens.
std::string RaIconGlyphFontFile();

// The 3D library stand-in on an offscreen window of the size, drawing with its own sprite and UI
// texture table over the UI archive of the tests; the game engine hands the table out.
class RaOffscreenLibrary
{
  public:
    RaOffscreenLibrary(int width, int height, KoCIRD *uiArchive);
    ~RaOffscreenLibrary();
    bool Ready() const;
    VaCSprite *Sprite();
    RaIUITextureDB *Table();
    VaIVane3D3 *Library();
    // Clears the back buffer to the colour.
    void Clear(DWORD colour);
    // The back buffer's pixel as 0xRRGGBB.
    uint32_t Pixel(int x, int y) const;
    // The library's device and window, and its icon table (which the engine hands out too).
    IDirect3DDevice9 *Device();
    HWND Window() const;
    RaIIconTextureDB *Icons();

  private:
    class Callbacks;
    std::unique_ptr<Callbacks> m_pCallbacks;
    HWND m_hWnd = nullptr;
    VaCVane3D3 *m_pLibrary = nullptr;
    RaCGameEngine *m_pEngine = nullptr;
    int m_nHeight;
    bool m_bReady = false;
};

// The real renderer plug-in (RAUI_REAL_RENDERER, copied into a module folder of its own) made
// through the UI kit's module manager and started on the offscreen library's device for a screen of
// the size; shut down and the module folder forgotten when it goes.
class RaRealRenderer
{
  public:
    RaRealRenderer(RaOffscreenLibrary &library, int width, int height);
    ~RaRealRenderer();
    RaRealRenderer(const RaRealRenderer &) = delete;
    RaRealRenderer &operator=(const RaRealRenderer &) = delete;
    // Null (a failure of the test) when it could not start.
    MRenderer *Get() const;

  private:
    std::unique_ptr<ScratchDir> m_pModules;
    std::unique_ptr<MModuleManager> m_pManager;
    MRenderer *m_pRenderer = nullptr;
};

// The renderer plug-in's font resource (class 0x01010300) read from its page payload as the face
// NanumGothic of the height, under the name, into the page's collection; false (a failure of the
// test) when it cannot. It measures and draws once the page's resources are attached.
bool RaAddRendererFont(MPage *page, const char *name, int32_t height);
// The page's resources attached to the renderer's device; false (a failure of the test) when not.
bool RaAttachPageResources(MPage *page, MRenderer *renderer);
