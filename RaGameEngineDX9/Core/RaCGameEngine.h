// RaCGameEngine: the game's engine object, the one class the game library offers the host. It sits
// on the Direct3D 9 layer and adds the game's object lists, frame statistics, the 3D library's
// texture databases, the console it knows of and the scene grid, which it owns. The class table's
// creator makes it on the host's core; the host owns it through its reference count. m_pThis names
// it for the global game API and the game-details mix-in.
#pragma once

#include "QxCGameEngineDX9.h"
#include "RaCLuaEngine.h"
#include "RaCSceneGrid.h"

#include "KoTimer.h"
#include "VaVector2.h"

class KoCIRD;
class RaCConsole;
class RaCObject;
class RaIIconTextureDB;
class RaIUITextureDB;
struct VaINITINFO;

// The game's 26 archives by index, each "<name>.IRD" in "Models\<folder>\" of the install.
enum RAIRDDATA_TYPE
{
    RAIRD_AVATAR,
    RAIRD_ITEM,
    RAIRD_MONSTER,
    RAIRD_NPC,
    RAIRD_LMT,
    RAIRD_MAP,
    RAIRD_TILE,
    RAIRD_ACTIVE,
    RAIRD_ARTIFICIAL,
    RAIRD_CHAIR,
    RAIRD_EFFECT,
    RAIRD_FX,
    RAIRD_NATURE,
    RAIRD_POINTLIGHT,
    RAIRD_PORTAL,
    RAIRD_SKY,
    RAIRD_STRUCTURE,
    RAIRD_TEXTURE,
    RAIRD_WATER,
    RAIRD_SKILL,
    RAIRD_UI,
    RAIRD_SOUND,
    RAIRD_MOVIE,
    RAIRD_ENV,
    RAIRD_CLT,
    RAIRD_FONT,
    RAIRD_MAX
};

// An archive's folder under "Models" and its name, by RAIRDDATA_TYPE.
struct RaIRDDATA
{
    const char *szFolder;
    const char *szName;
};
extern const RaIRDDATA g_RaIRDData[RAIRD_MAX];

class RaCGameEngine : public QxCGameEngineDX9
{
  public:
    static const KoCRTClass rtClass;
    // The engine; set by the constructor, cleared by the destructor of that engine.
    static RaCGameEngine *m_pThis;

    // The game library's module handle, kept by its entry point when the library is loaded.
    static HINSTANCE ms_hGameInstance;

    explicit RaCGameEngine(crICore *core);
    // Also destroys the game window and its class, whose procedure is this library's code.
    ~RaCGameEngine() override;
    RaCGameEngine(const RaCGameEngine &) = delete;
    RaCGameEngine &operator=(const RaCGameEngine &) = delete;

    // The engine itself for "crIPlugIn" and "QxIGameEngine" in a version compatible with 1,
    // counted; anything else is the core's answer. The count and the core are the base's.
    void *QueryInterface(const char *name, int version) override;
    int AddRef() override;
    int Release() override;
    // The whole game brought up step by step (logged); 0 at the first step that fails, with what
    // was made left for Finish.
    int Init() override;
    // Takes down what Init made, in reverse, then the base's queues and pools.
    int Finish() override;
    // The game window on the options' size and mode; 0 (logged) on failure.
    int InitWindow() override;
    // Destroys the game window and posts the quit message.
    int FinishWindow() override;
    // Opens the 26 archives in order; 0 (logged) at the first that does not open, the earlier
    // ones staying open.
    virtual int InitIRD();
    virtual void FinishIRD();

    int GetClassType() override;
    const KoCRTClass *GetRTClass() const override;

    // The scene object with the id; null when no object has it or it is not a scene object.
    virtual RaCObject *FindObject(int id);
    // -1 until the first object got an id.
    virtual int GetLastCreatedObjectID();

    RaCConsole *GetConsole() const;
    RaCLuaEngine &GetLuaEngine();
    // The scene grid, built and destroyed with the engine; the receiver of -13.
    RaCSceneGrid &GetSceneGrid();
    // The 3D library from the host, for the console's commands; null before the render engine.
    using QxCGameEngineDX9::GetVane3D3;
    // -1 all objects, 0 or 1 one of the absolute lists.
    int GetObjectProcess() const;
    QxOBJECTMAP &GetObjectMap();
    // Frames a second measured on the previous frame.
    float GetFPS() const;
    void SetIIconTexDB(RaIIconTextureDB *db);
    RaIIconTextureDB *GetIIconTexDB() const;
    void SetUITexDB(RaIUITextureDB *db);
    RaIUITextureDB *GetUITexDB() const;
    // The 3D display's width and height; zero without the 3D library.
    VaVector2 GetWindowSize();
    // Passed to the 3D library's twin of the handle; 0 without the library.
    DWORD_PTR SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override;
    DWORD_PTR SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1, DWORD_PTR value2);

  protected:
    // The frame statistics, the texture databases and the window size.
    void Clear() override;
    // One frame: messages, objects, the 3D library's updates and, at 30 frames a second or more,
    // the rendering and the debug lines; 0 ends the message loop.
    int MainProcess() override;
    // Action on every object of the list the selector chooses, by ascending id.
    void ObjectProcess() override;
    // The 3D library's twin update for every object of the chosen render list, by render order.
    virtual void ObjectRdrProcess();
    virtual void CheckInsertAbsoluteObject(int id, QxIObject *object);
    virtual void CheckInsertAbsoluteObjectRdr(int order, QxIObject *object);
    // The managers' negative ids go to the library's receiver table, the others to the base.
    DWORD_PTR DispatchMsg(QxMESSAGE *msg) override;
    // The engine's option, object and render messages, then the base's handler.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // The open console takes the keys; else the UI's IME object, the window's fixed size, the
    // in-game page's keys and the web browser's close request, then the Direct3D 9 layer.
    LRESULT OnWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateObjectFactory() override;
    // The new id, or 0 (logged); an object whose Init failed stays until DestroyAllObject.
    int CreateObject(int kind) override;
    // 1, also for an id no object has; 0 on an engine without objects.
    int DestroyObject(int id) override;
    // From the highest id down, then the pools; 0.
    int DestroyAllObject() override;

    int32_t m_nObjectProcess;
    QxOBJECTMAP m_AbsObjectMap[2];  // object id to object
    QxRENDERMAP m_AbsRenderMap[2];  // render order to object
    float m_fFPS;                   // 0 after Clear
    KoTimer m_FrameRateTimer;       // measures one frame
    uint32_t m_dwTotalFrame;        // frames stepped
    uint32_t m_dwSkipFrame;         // frames stepped without rendering
    RaIIconTextureDB *m_pIconTexDB; // the 3D library's; not owned
    RaIUITextureDB *m_pUITexDB;     // the 3D library's; not owned
    RaCConsole *m_pGameConsole;     // the console object while one exists; not owned
    int32_t m_nWindowWidth;         // the game window's outer size
    int32_t m_nWindowHeight;
    int32_t m_nLastCreatedID;
    RaCLuaEngine m_LuaEngine; // the script host
    RaCSceneGrid m_SceneGrid;
    KoCIRD **m_ppOwnIRD;    // the archives InitIRD made, for FinishIRD
    int32_t m_bWindowClass; // InitWindow registered the window class

    // Hooks without behaviour in the game.
    virtual void CreateLoadingWindow();
    virtual void DestroyChild();

  private:
    // Steps 5 to 14 of Init: null when all went well, else the text of the step that failed.
    const char *InitGame(VaINITINFO &info);
    const char *CreateManagers();
    const char *InitSound();
    // Starts the settings program and waits for it; 0 when it cannot be started.
    int RunSettingsProgram();
    // The options manager's option; 0 without the manager.
    int Option(int index);
    // The option with the index set to the value and the options file written.
    void StoreOption(int index, int value);
    // The 3D library's outline settings from the tuning values, and the fog on the device.
    void SetUpOutlineAndFog();
    // The screen as a JPEG file in the user's "ScreenShot" folder, named by the local time; with
    // less than 10 MB free the UI shows why not instead.
    void TakeScreenShot();
    // The object list and render list the selector chooses.
    QxOBJECTMAP &SelectedObjects();
    QxRENDERMAP &SelectedRenders();
};
