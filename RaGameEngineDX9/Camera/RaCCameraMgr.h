// RaCCameraMgr: the engine object behind receiver -5 (factory kind and class type 11) that owns
// every camera of the game: the world cameras of the 3D fields (made from the tuning values when the
// world is first entered), the stage camera of the character screens and the debug camera. It keeps
// which set is current and which camera of it is active, hands that camera the input and camera
// messages unless a cut-scene holds the view, runs it once a frame, and tells its render-side twin
// (type 30) when the view changed, the cut-scene data, a set's set-up and the debug view. The engine
// owns the manager; the manager owns its cameras.
#pragma once

#include "RaCBaseMgr.h"

#include "QxCPtr.h"

#include <cstdint>
#include <vector>

class RaCCamera;
class RaCDebugCamera;
struct VACAMERAVIEW;

class RaCCameraMgr : public RaCBaseMgr<RaCCameraMgr>
{
  public:
    enum
    {
        SET_STAGE = 0,
        SET_WORLD = 1,
        CAMERA_TYPE_FOLLOW = 1,
        MAX_WORLD_CAMERAS = 16, // a tuning file asking for more is held to this
        UI_SLOT_CAMERA = 15,
        // Render messages to the twin.
        RDR_VIEW_CHANGED = 71,
        RDR_CUT_SCENE = 72,
        RDR_SET_READY = 73,
        RDR_DEBUG_VIEW = 74
    };

    static const KoCRTClass rtClass;

    RaCCameraMgr();
    ~RaCCameraMgr() override;
    RaCCameraMgr(const RaCCameraMgr &) = delete;
    RaCCameraMgr &operator=(const RaCCameraMgr &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Initialises every camera that exists; 1.
    int Init() override;
    // Finishes the cameras, empties the UI's camera slot, and no camera is active.
    void Finish() override;
    // Runs the active camera unless held; a changed view goes to the twin and the map.
    void Action(float elapsedSeconds) override;
    // Always 0.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;

    // The debug camera while the debug view is on; else the active camera of the current set, null
    // when none is active.
    RaCCamera *GetActiveCamera() const;
    // Ignored outside the current set's range; publishes the camera's view direction to the UI.
    void SetActiveCamera(int index);
    int GetCameraMode() const;
    void SetCameraMode(int mode);
    // 0 without an active camera or with the debug view on.
    int InWater() const;
    // The active camera's eye, axes and frustum, which the twin draws from; 0 without one.
    int GetCameraView(VACAMERAVIEW &view) const;

    int IsHeld() const;
    int IsDebugView() const;
    int GetCurrentSet() const;
    int GetActiveIndex() const;
    int GetWorldCount() const;
    int GetStageCount() const;
    // Null for an index outside the set or an empty slot.
    RaCCamera *GetWorldCamera(int index) const;
    RaCCamera *GetStageCamera(int index) const;
    RaCDebugCamera *GetDebugCamera() const;
    QxCObject *GetMap() const;

  private:
    void SetUpWorldCameras();
    void SetUpStageCamera();
    void SwitchDebugView(int param);
    void CreateDebugCamera();
    // To the active camera's MessageProc, when there is one.
    void ToActiveCamera(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
    // Every camera that exists, the debug camera first.
    std::vector<RaCCamera *> AllCameras() const;

    int32_t m_bHeld;
    int32_t m_bDebugView;
    RaCDebugCamera *m_pDebugCamera;
    std::vector<RaCCamera *> m_WorldCameras; // a slot stays empty for a camera that cannot be made
    std::vector<RaCCamera *> m_StageCameras;
    int32_t m_nCurrentSet;
    int32_t m_nActiveIndex; // -1 none
    QxCPtr<QxCObject> m_pMap;
    int32_t m_nCameraMode; // 1 while the player drags the follow camera round
};
