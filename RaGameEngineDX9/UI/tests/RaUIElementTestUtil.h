// Helpers of the screen elements' tests: a sprite that records what is drawn, a UI texture table
// that keeps a ledger of the ids it handed out and the pictures asked for, an engine that serves
// the table and the tests' archives, and the 3D library stand-in on an offscreen window with the UI
// archive a test writes.
#pragma once

#include "RaCGameEngine.h"
#include "RaIUITextureDB.h"
#include "VaCSprite.h"
#include "VaIGameCallbacks.h"

#include "KoCIRD.h"
#include "Platform/Base/WinDef.h"
#include "TestSupport/RaTestGameEngine.h"

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

class IDirect3DDevice9;
class RaIIconTextureDB;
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

// An engine with its pools that answers the ledger table and the archives a test puts in.
class RaElementTestEngine : public RaTestGameEngine
{
  public:
    explicit RaElementTestEngine(RaIUITextureDB *table);
    ~RaElementTestEngine() override;
    // The archive at the index (the others none); null takes it away.
    void SetArchive(int index, KoCIRD *archive);

  private:
    std::vector<KoCIRD *> m_Archives;
};

// A folder of files packed as an archive; names use '\' for sub-folders.
struct RaTestUIFile
{
    std::string name;
    std::string bytes;
};
// Packs the files into the archive in the folder; false (a failure of the test) when it cannot.
bool RaMakeUIArchive(const std::string &folder, const std::vector<RaTestUIFile> &files, KoCIRD &archive);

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
