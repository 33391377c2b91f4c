// VaCVane3D3: the 3D scene library's stand-in. It owns the Direct3D 9 device and the display,
// follows SetActive, runs the device-object phases and draws each frame cleared to the display's
// background colour. It keeps the render-side twins of engine objects with their type and the
// latest messages they got, and the settings by index; of the twins it draws the screen holders' (type
// 36: the game draws the holder's screen with the sprite), the characters' (types 25 to 29, boxes
// of their shapes that play the characters' queued motions) and the item drag manager's (type 40):
// the dragged icon at the pointer, last in the frame. The camera
// manager's twin (type 30) takes the game's active view on render message 71: the device's view,
// projection and viewport, the math library's picking matrices and the current camera follow it. It holds no
// movies: a movie started on a twin (render messages 14, 80, 81 and 83) plays as an empty scene
// and is reported ended to the twin's VaIMovieEnd at the next frame update. The character creation
// scene's twin (type 46) reports, at that update, its next stop to the game's callbacks: 282 with 1,
// 3 and 5, then 288 with the avatar's placement, one a start or resume. The map's twin (type 31)
// stands every model as one box on the ground, picks placed objects against it and, while loaded,
// draws the ground marker: a grid over the map's extent. The footstep manager's twin (type 57)
// draws the game's live ripples and footprints as flat quads. The monster-info manager's twin
// (type 64) draws the game's hit-point bars and names over the scene.
#pragma once

#include "VaCCamera.h"
#include "VaCDisplay.h"
#include "VaCFontD3DX.h"
#include "VaCIconTextureDB.h"
#include "VaCSpriteD3DX.h"
#include "VaCUITextureDB.h"
#include "VaCHARSHAPE.h"
#include "VaIGameCallbacks.h"
#include "VaIMovieEnd.h"
#include "VaIVane3D3.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class VaCVane3D3 : public VaIVane3D3
{
  public:
    // Holds a reference to the core for the library's life.
    explicit VaCVane3D3(crICore *core);
    virtual ~VaCVane3D3();
    VaCVane3D3(const VaCVane3D3 &) = delete;
    VaCVane3D3 &operator=(const VaCVane3D3 &) = delete;

    // Answers "VaIVane3D3" and "crIPlugIn" in a version compatible with 1; other requests go to
    // the core.
    void *QueryInterface(const char *name, int version) override;
    int AddRef() override;
    // Finishes and deletes the library when the count drops to 0.
    int Release() override;
    int Initialize(ISystemManager *systemManager) override;

    int Init(VaINITINFO *info) override;
    int Finish() override;
    IDirect3DDevice9 *GetDevice() override;
    VaCDisplay *GetDisplay() override;
    void SetActive(int active) override;
    int InitDeviceObjects() override;
    int RestoreDeviceObjects() override;
    int InvalidateDeviceObjects() override;
    int DeleteDeviceObjects() override;
    int FrameMove() override;
    int Render() override;
    int PostRender() override;
    // The stand-in holds no textures of its own: the list is its count line.
    void SetFlag(int value) override;
    void SetSetting(int index, DWORD value) override;
    // The twin records the message; 0, or 0 for a handle that names no twin.
    DWORD_PTR SendMsgToRdr(DWORD_PTR twin, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    DWORD_PTR CreateObject(int type, QxIObject *object) override;
    void DestroyObject(DWORD_PTR twin) override;
    void UpdateScene() override;
    void UpdateEffects() override;
    void BeginFrameUpdate() override;
    void UpdateObject(DWORD_PTR twin, QxIObject *object) override;
    int GetLastErrorCode() override;
    // The back buffer read back from the device and written with the JPEG writer.
    int SaveScreenJPEG(const char *path, int flag) override;
    // Null until a camera manager's twin has taken a view.
    VaCCamera *GetCurrentCamera() override;
    void DumpTextures() override;
    void SetInfoColor(DWORD color) override;
    const VaWINDOWDESC *GetWindowDesc() override;
    [[noreturn]] void TerminateWithError(const char *text) override;
    // Null without a device.
    VaCFont *CreateFont(int width, int height, const char *face, int weight, int italic, int underline,
                        int charSet) override;
    void ReleaseFont(VaCFont *font) override;
    VaCAnimatedGIF *LoadAnimatedGIF(KoCIRD *archive, const char *path) override;
    void ReleaseAnimatedGIF(VaCAnimatedGIF *gif) override;
    VaCSprite *GetSprite() override;
    // The tables, made with the device and gone with it: a RaIIconTextureDB and a RaIUITextureDB.
    void *GetIconTextureDB() override;
    void *GetUITextureDB() override;
    VaCIconTextureDB *GetIconDB() const
    {
        return m_pIconDB.get();
    }
    VaCUITextureDB *GetUIDB() const
    {
        return m_pUIDB.get();
    }
    size_t GetFontCount() const
    {
        return m_Fonts.size();
    }
    size_t GetAnimatedGIFCount() const
    {
        return m_GIFs.size();
    }
    // White until set.
    DWORD GetInfoColor() const
    {
        return m_dwInfoColor;
    }

    // The messages a twin keeps at least, the latest (at most twice as many).
    static constexpr size_t TWIN_KEPT_MESSAGES = 256;

    // A twin as the library keeps it; its latest messages as (message, parameter) pairs.
    struct TWIN
    {
        int type;
        QxIObject *object;
        unsigned updates;
        std::vector<std::pair<int, int>> messages;
        std::vector<DWORD_PTR> values;   // the first value of each message, beside messages
        VaIMovieEnd *movieEnd = nullptr; // the movie object to tell of the end; not owned
        bool moviePlaying = false;
        unsigned movieStart = 0; // the frame update during which it started
        bool mapPending = false; // a map's twin: render 14 came, 78 goes at the next update
        unsigned mapStart = 0;   // the frame update during which render 14 came
        bool mapLoaded = false;  // until render 16
        // The creation scene's twin (type 46): the stops reported since render 14, and the next
        // one, due at the update after render 14 or 81.
        int creationStops = 0;
        bool creationStopPending = false;
        unsigned creationStopStart = 0;
        // A character's twin (types 25 to 29): its shape while loaded (render 14 to 16) and the
        // motion it plays, which reports its end (126) when its time is up.
        bool charLoaded = false;
        VaCHARSHAPE shape;
        bool motionPlaying = false;
        float motionLeft = 0.0f;   // seconds
        float motionLength = 0.0f; // seconds the playing motion lasts
        int motion = 0;            // the playing motion command (0 for a typed motion)
        int keyFramesDone = 0;     // of a take motion: the key frames reported
        bool swordTrace = false;   // the playing attack started a sword tail
        // The UI avatar's twin (type 58): between render 68 and 69 my avatar is drawn into the
        // episode-clear avatar texture every frame.
        bool uiAvatarShown = false;
        // An avatar's twin (types 25 to 27): the item models attached while loaded, and the
        // attachments (1) and detachments (0) to report at the next frame update.
        std::vector<VAITEMMODEL> items;
        std::vector<std::pair<int, VAITEMMODEL>> itemReports;
        // Walking: the path of the last render 26, the path being walked and the index of the
        // point aimed at, the speed factor of render 46 and the walk's rate, the cell last
        // entered and the foot that stepped.
        std::vector<VaVector3> foundPath;
        bool foundPending = false; // found and not walked yet: its first point is the target
        std::vector<VaVector3> path;
        size_t pathIndex = 0;
        bool walking = false;
        float speedFactor = 1.0f;
        float walkRate = 1.0f;
        int cellX = 0;
        int cellZ = 0;
        int foot = 0;
    };
    // Metres a second a character walks at speed factor 1 and rate 1.
    static constexpr float WALK_SPEED = 4.0f;
    // The twin types of the characters (25 to 29).
    static constexpr int TWIN_FIRST_CHARACTER = 25;
    static constexpr int TWIN_LAST_CHARACTER = 29;
    // The UI avatar's view in the episode-clear avatar texture.
    static constexpr int UI_AVATAR_CELL_W = 128;
    static constexpr int UI_AVATAR_CELL_H = 256;
    // The vertices of the lines drawn on the ground: a position and a colour.
    static constexpr DWORD MARKER_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    // Null for a handle that names no twin.
    const TWIN *FindTwin(DWORD_PTR handle) const;
    size_t GetTwinCount() const;
    // 0 for a setting never set.
    DWORD GetSetting(int index) const;
    int GetFlag() const;
    // Per-frame updates run since Init (slots 55, 45 and 47 together).
    unsigned GetUpdateCount() const;

    // Frames advanced since Init.
    unsigned GetFrameCount() const
    {
        return m_nFrames;
    }

    // The shape list of the archive (0 Avatar, 2 Monster, 3 NPC), read at the first load.
    const std::vector<VaCHARSHAPE> &GetShapes(int archive);

  private:
    // Where the device's resources stand: made and usable, made but invalid until a restore
    // (around a reset), or not made.
    enum OBJECTS
    {
        OBJECTS_NONE,
        OBJECTS_INVALID,
        OBJECTS_READY,
    };
    bool CanDraw() const;
    // Render message 71 to the camera manager's twin: the view of its active camera, asked of the
    // game, becomes the device's and the picking's.
    void TakeCameraView(QxIObject *cameraManager);
    // The screen holders' twins (type 36), after the scene: each holder draws its screen.
    void DrawControls();
    // The map's twins (type 31) while loaded: the ground marker, a grid at height 0 over the map's
    // extent with a line every 8 cells and the extent's edges, depth-tested.
    void DrawMapMarkers();
    // The footstep manager's twins (type 57): each live ripple as a square of its size and each
    // footprint by its four corners, flat in a fixed colour with the entry's opacity.
    void DrawGroundEffects();
    // The monster-info manager's twins (type 64), over the scene: the game projects its entries,
    // then each entry with its hit-point flag is a bar of two rectangles (the whole and the filled
    // part) centred on its screen position and each with its name flag its name above it, in the
    // library's own font and the entry's colour.
    void DrawMonsterInfos();
    // The item drag manager's twins (type 40), after everything else of the frame: the icon the
    // game says is held, at the pointer.
    void DrawDragIcons();
    // The console's twins (type 37), last of the frame: the panel the game gives, a dark rectangle
    // at its place with its lines in the library's own font at the game's height, the last (the
    // edit line) at the bottom, each drawn only while it lies wholly inside the panel.
    void DrawConsoles();
    // The creation scene's twin (type 46) reached its next stop: the game is told of it.
    void ReportCreationStop(TWIN &twin);
    // A message and its first value kept with the twin's latest.
    static void KeepMessage(TWIN &twin, int msg, int param, DWORD_PTR value1);
    // Characters' twins: their render messages, the motions they play each frame update and
    // their boxes, drawn where the game's transform puts them while loaded and in view.
    DWORD_PTR CharacterMsg(TWIN &twin, int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
    void DriveCharacters(float seconds);
    // A walk starts along the path; each frame moves it on, one footstep per cell entered, and
    // reports the arrival.
    void StartWalk(TWIN &twin, std::vector<VaVector3> path, float rate);
    void Walk(TWIN &twin, float seconds);
    void DrawCharacters();
    // Over every avatar in view: another player's name plate while the game shows names, and the
    // avatar's sign over it.
    void DrawPickets();
    // A board of text centred on x, its bottom edge at bottom; its top edge.
    LONG DrawBoard(const char *text, LONG x, LONG bottom, D3DCOLOR frame, D3DCOLOR board, D3DCOLOR ink);
    // The font of the monster-info names and the signs, made at first use.
    VaCFont *InfoFont();
    // A plain rectangle of the colour on the target, clipped to it (a rectangle far off is no harm).
    void FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, D3DCOLOR colour);
    // While a UI avatar's twin is shown, my avatar's box (the twin of type 26) seen from the front,
    // in its colour, standing in the top left cell (UI_AVATAR_CELL_W x UI_AVATAR_CELL_H texels) of
    // the episode-clear avatar texture, made when missing; once hidden, the texture is cleared.
    void DrawUIAvatar();
    void ItemMsg(TWIN &twin, int param, DWORD_PTR value1, DWORD_PTR value2);
    void ReportItems();
    // What the UI draws with, made with the device and released before it.
    void ReleaseUIObjects();

    IDirect3D9 *m_pD3D;
    IDirect3DDevice9 *m_pDevice;
    VaCDisplay m_Display;
    ISystemManager *m_pSystemMgr; // not owned
    int m_bActive;
    OBJECTS m_nObjects;
    unsigned m_nFrames;
    DWORD m_dwInfoColor;
    std::map<DWORD_PTR, TWIN> m_Twins;
    DWORD_PTR m_nNextTwin;
    std::map<int, DWORD> m_Settings;
    int m_nFlag;
    unsigned m_nUpdates;
    int m_nLastError;
    int m_nRefCount;
    crICore *m_pCore;
    VaIGameCallbacks *m_pGameCallbacks; // the game's; not owned
    VaCCamera m_Camera;
    VaMatrix4 m_CameraMatrix;     // the view matrix of the last camera view taken
    VaMatrix4 m_ProjectionMatrix; // and its projection
    int m_bHasCamera;
    VaWINDOWDESC m_WindowDesc;
    int m_bHasWindow; // Init was given a window
    std::unique_ptr<VaCSpriteD3DX> m_pSprite;
    std::set<VaCFontD3DX *> m_Fonts;   // owned
    VaCFont *m_pInfoFont = nullptr;    // of m_Fonts: the monster-info names and signs, made at first use
    bool m_bInfoFontTried = false;     // one try (and one logged failure) per device
    VaCFont *m_pConsoleFont = nullptr; // of m_Fonts: the console's text, at the height it was made
    int m_nConsoleFontHeight = 0;      // the height asked for last (0: none yet on this device)
    std::set<VaCAnimatedGIF *> m_GIFs; // owned
    std::unique_ptr<VaCIconTextureDB> m_pIconDB;
    std::unique_ptr<VaCUITextureDB> m_pUIDB;
    std::map<int, std::vector<VaCHARSHAPE>> m_Shapes; // by archive, read once
    std::set<int> m_UndrawnLogged;                    // the characters' render messages said once to be kept, not drawn
    DWORD m_dwCharacterTick;                          // the tick count of the last frame update
    bool m_bCharacterClock;
    bool m_bUIAvatarDrawn = false; // the episode-clear avatar texture holds a drawn avatar
};
