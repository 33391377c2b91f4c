/*
 * Owns the debug camera and two sets of cameras, world and stage, and picks the active one from
 * the debug flag, the current set and an index. Engine messages drive it: they build a set on
 * first need, switch the debug view, hold the view for a cut-scene and pass input on to the active
 * camera. Each frame Action runs that camera and, if its view is marked changed, reports this
 * through SendMsgToRdr and has the map's visibility updated. No camera is active until a set-up
 * message arrives, so the users of GetActiveCamera check for null.
 */
#include "RaCCameraMgr.h"

#include "QxMESSAGE.h"
#include "RaCCamera.h"
#include "RaCFollowCamera.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaTuneValue.h"

#include "KoLogger3.h"
#include "VaIGameCallbacks.h"

#include <cstdio>

// The 11 is the class number that GetClassType returns as well; the two have to agree.
const KoCRTClass RaCCameraMgr::rtClass = {"RaCCameraMgr", 11, static_cast<int32_t>(sizeof(RaCCameraMgr)),
                                          &QxCObject::rtClass};

namespace
{
enum
{
    SELF = -5,
    MSG_OBJECT_CREATED = 18,
    MSG_WORLD_CAMERAS = 64,
    MSG_ENVIRONMENT = 65,
    MSG_AVATAR_MOVED = 66,
    MSG_DEBUG_VIEW = 67,
    MSG_HOLD = 68,
    MSG_CUT_SCENE = 69,
    MSG_PULL_IN = 70,
    MSG_STAGE_CAMERA = 72,
    MSG_LOOK_OFFSET = 294,
    MSG_CAMERA_KEY_DOWN = 295,
    MSG_CAMERA_KEY_UP = 296,
    MSG_AVATAR_WALKING = 297,

    CLASS_MAP = 36,
    UI_SLOT_KIND_RECORD = 5
};
} // namespace

RaCCameraMgr::RaCCameraMgr()
    : m_bHeld(0), m_bDebugView(0), m_pDebugCamera(nullptr), m_nCurrentSet(SET_STAGE), m_nActiveIndex(-1),
      m_nCameraMode(0)
{
}

RaCCameraMgr::~RaCCameraMgr()
{
    delete m_pDebugCamera;
    // World slots can be null where a camera could not be made; deleting null does nothing.
    for (RaCCamera *camera : m_WorldCameras)
        delete camera;
    m_WorldCameras.clear();
    for (RaCCamera *camera : m_StageCameras)
        delete camera;
    m_StageCameras.clear();
}

const KoCRTClass *RaCCameraMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCCameraMgr::GetClassType()
{
    return 11;
}

// Leaves out the null slots, so Init and Finish can call each entry without a check.
std::vector<RaCCamera *> RaCCameraMgr::AllCameras() const
{
    std::vector<RaCCamera *> cameras;
    if (m_pDebugCamera)
        cameras.push_back(m_pDebugCamera);
    for (RaCCamera *camera : m_WorldCameras)
        if (camera)
            cameras.push_back(camera);
    for (RaCCamera *camera : m_StageCameras)
        if (camera)
            cameras.push_back(camera);
    return cameras;
}

int RaCCameraMgr::Init()
{
    for (RaCCamera *camera : AllCameras())
        camera->Init();
    return 1;
}

void RaCCameraMgr::Finish()
{
    for (RaCCamera *camera : AllCameras())
        camera->Finish();
    // The slot holds the address of a camera's N, given out by SetActiveCamera, and must not
    // outlive the cameras. They are deleted only in the destructor.
    if (g_RaGameCalls.pfnClearUIObjectSlot)
        g_RaGameCalls.pfnClearUIObjectSlot(UI_SLOT_CAMERA);
    m_nActiveIndex = -1;
}

void RaCCameraMgr::Action(float elapsedSeconds)
{
    RaCCamera *camera = GetActiveCamera();
    if (!camera || m_bHeld)
        return;
    camera->Action(elapsedSeconds);
    // Asked after the camera's Action, which sets the mark. The manager does not clear it, so the
    // report repeats each frame while the mark stands.
    if (!camera->IsValid())
    {
        SendMsgToRdr(RDR_VIEW_CHANGED, 0, 0, 0);
        QxCObject *map = m_pMap.Get();
        if (map && g_RaGameCalls.pfnUpdateVisibility)
            g_RaGameCalls.pfnUpdateVisibility(map);
    }
}

DWORD_PTR RaCCameraMgr::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case QXMSG_MOUSEMOVE:
    case QXMSG_MOUSEWHEEL:
    case QXMSG_LBUTTONDOWN:
    case QXMSG_RBUTTONDOWN:
    case QXMSG_MBUTTONDOWN:
    case QXMSG_MBUTTONDBLCLK:
    case MSG_LOOK_OFFSET:
    case MSG_CAMERA_KEY_DOWN:
    case MSG_AVATAR_WALKING:
        // While held, new input is dropped and the view stays where it is.
        if (!m_bHeld)
            ToActiveCamera(sender, msg, param, value1, value2);
        break;
    // A drag or a key begun before a cut-scene still ends, and a map's environment is taken.
    case QXMSG_LBUTTONUP:
    case QXMSG_RBUTTONUP:
    case QXMSG_MBUTTONUP:
    case MSG_CAMERA_KEY_UP:
    case MSG_ENVIRONMENT:
        ToActiveCamera(sender, msg, param, value1, value2);
        break;
    case MSG_OBJECT_CREATED:
        if (param == CLASS_MAP)
        {
            // value1 is the new object's id, not a pointer.
            QxCPtr<QxCObject> map = GetObject(static_cast<int>(value1));
            m_pMap = map.Get();
        }
        break;
    case MSG_WORLD_CAMERAS:
        SetUpWorldCameras();
        break;
    case MSG_AVATAR_MOVED:
        // Puts the camera in its new place at once; zero seconds let no shake time pass.
        Action(0.0f);
        break;
    case MSG_DEBUG_VIEW:
        SwitchDebugView(param);
        break;
    case MSG_HOLD:
        m_bHeld = param;
        if (m_bHeld)
        {
            RaCCamera *camera = GetActiveCamera();
            // Action returns early from now on, so a change still unreported is sent here.
            if (camera && !camera->IsValid())
                SendMsgToRdr(RDR_VIEW_CHANGED, 0, 0, 0);
        }
        break;
    case MSG_CUT_SCENE:
        // The node rides in the first value. The twin reads the cut-scene data during the call and
        // keeps nothing of the node, so it goes back to the engine either way.
        if (m_bHeld)
            SendMsgToRdr(RDR_CUT_SCENE, param, value1, value2);
        if (value1)
            DeleteParam(reinterpret_cast<QxCParamNode *>(value1));
        break;
    case MSG_PULL_IN:
        if (!m_bHeld)
        {
            ToActiveCamera(sender, msg, param, value1, value2);
            // Sent without waiting for the next Action.
            SendMsgToRdr(RDR_VIEW_CHANGED, 0, 0, 0);
        }
        break;
    case MSG_STAGE_CAMERA:
        SetUpStageCamera();
        break;
    default:
        break;
    }
    return 0;
}

void RaCCameraMgr::ToActiveCamera(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (RaCCamera *camera = GetActiveCamera())
        camera->MessageProc(sender, msg, param, value1, value2);
}

void RaCCameraMgr::CreateDebugCamera()
{
    // Both the world set-up and the debug switch call this; only the first call makes a camera. It
    // runs Init itself because the manager's Init reaches only cameras that exist by then.
    if (m_pDebugCamera)
        return;
    m_pDebugCamera = new RaCDebugCamera;
    m_pDebugCamera->Init();
}

void RaCCameraMgr::SetUpWorldCameras()
{
    // Set first, because SetActiveCamera chooses its list by it.
    m_nCurrentSet = SET_WORLD;
    CreateDebugCamera();
    // Cameras are made on the first entry and kept with their state for later ones. A count of 0
    // leaves the list empty, so the next entry reads the tuning values again.
    if (m_WorldCameras.empty())
    {
        int count = 1;
        if (const RaTuneValue *value = FindTuneValue("NumCameras"))
        {
            count = GetTuneValueInt(value);
        }
        else
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCCameraMgr: no \"NumCameras\" tuning value; one camera is made\n");
            g_Log.LineSkip(1);
        }
        if (count < 0 || count > MAX_WORLD_CAMERAS)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCCameraMgr: \"NumCameras\" %d is outside 0 to %d\n", count, int{MAX_WORLD_CAMERAS});
            g_Log.LineSkip(1);
            // A bad count is brought to the nearer limit: -2 becomes 0.
            count = count < 0 ? 0 : int{MAX_WORLD_CAMERAS};
        }
        // Every slot starts as null, and a camera of another type leaves its slot so. Slot i thus
        // stays camera i + 1 of the tuning values.
        m_WorldCameras.assign(static_cast<size_t>(count), nullptr);
        for (int i = 0; i < count; ++i)
        {
            char name[32];
            // Names count from 1: slot 0 reads "Cam1_Type". The longest int gives 19 characters,
            // so 32 are enough.
            std::snprintf(name, sizeof name, "Cam%d_Type", i + 1);
            int type = CAMERA_TYPE_FOLLOW;
            if (const RaTuneValue *value = FindTuneValue(name))
            {
                type = GetTuneValueInt(value);
            }
            else
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("RaCCameraMgr: no \"%s\" tuning value; the camera is of type 1\n", name);
                g_Log.LineSkip(1);
            }
            if (type != CAMERA_TYPE_FOLLOW)
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("RaCCameraMgr: camera %d is of type %d, which cannot be made\n", i + 1, type);
                g_Log.LineSkip(1);
                continue;
            }
            m_WorldCameras[static_cast<size_t>(i)] = new RaCFollowCamera;
            m_WorldCameras[static_cast<size_t>(i)]->Init();
        }
        // A second pass, once all cameras are made and initialised, tells each its number, counted
        // from 1 as in the tuning names.
        for (int i = 0; i < count; ++i)
            if (RaCCamera *camera = m_WorldCameras[static_cast<size_t>(i)])
                camera->MessageProc(SELF, MSG_WORLD_CAMERAS, i + 1, 0, 0);
    }
    // With an empty list this changes nothing, and with a null first slot GetActiveCamera gives
    // null.
    SetActiveCamera(0);
    SendMsgToRdr(RDR_SET_READY, 0, 0, 0);
}

void RaCCameraMgr::SetUpStageCamera()
{
    m_nCurrentSet = SET_STAGE;
    if (m_StageCameras.empty())
        m_StageCameras.push_back(new RaCStageCamera);
    // Run on every entry, unlike the world cameras' Init, so the stage view starts from its first
    // position each time.
    m_StageCameras[0]->Init();
    SetActiveCamera(0);
    SendMsgToRdr(RDR_SET_READY, 0, 0, 0);
}

void RaCCameraMgr::SwitchDebugView(int param)
{
    if (param)
    {
        // Before the world was first entered there is no debug camera yet: it is made now.
        CreateDebugCamera();
        RaCCamera *source = GetActiveCamera();
        // Copied before the flag is set, while GetActiveCamera still gives the set's camera. If
        // the debug view is already on, source and target are the same, CopyView returns at once
        // and the view stays as it was turned.
        if (source)
            CopyView(*source, *m_pDebugCamera);
    }
    m_bDebugView = param;
    SendMsgToRdr(RDR_DEBUG_VIEW, param, 0, 0);
}

RaCCamera *RaCCameraMgr::GetActiveCamera() const
{
    // The debug view goes before set and index, which stay as they are, so switching it off
    // returns to the same camera.
    if (m_bDebugView)
        return m_pDebugCamera;
    if (m_nActiveIndex < 0)
        return nullptr;
    return m_nCurrentSet == SET_STAGE ? GetStageCamera(m_nActiveIndex) : GetWorldCamera(m_nActiveIndex);
}

void RaCCameraMgr::SetActiveCamera(int index)
{
    const std::vector<RaCCamera *> &set = m_nCurrentSet == SET_STAGE ? m_StageCameras : m_WorldCameras;
    // An index out of range keeps the earlier choice.
    if (index < 0 || index >= static_cast<int>(set.size()))
        return;
    m_nActiveIndex = index;
    if (RaCCamera *camera = set[static_cast<size_t>(index)])
        if (g_RaGameCalls.pfnSetUIObjectSlot)
            g_RaGameCalls.pfnSetUIObjectSlot(UI_SLOT_CAMERA, UI_SLOT_KIND_RECORD, &camera->GetNRef());
}

int RaCCameraMgr::GetCameraMode() const
{
    return m_nCameraMode;
}

void RaCCameraMgr::SetCameraMode(int mode)
{
    m_nCameraMode = mode;
}

int RaCCameraMgr::InWater() const
{
    // CopyView does not carry the water flag over, so the debug view counts as out of the water.
    if (m_bDebugView)
        return 0;
    RaCCamera *camera = GetActiveCamera();
    return camera ? camera->InWater() : 0;
}

// Returns 0 and leaves view untouched when no camera is active.
int RaCCameraMgr::GetCameraView(VACAMERAVIEW &view) const
{
    RaCCamera *camera = GetActiveCamera();
    if (!camera)
        return 0;
    const VaVector3 vectors[4] = {camera->GetPosition(), camera->GetU(), camera->GetV(), camera->GetN()};
    // Has to keep the order of the vectors above, since the loop pairs them by index.
    float *fields[4] = {view.vEye, view.vU, view.vV, view.vN};
    for (int i = 0; i < 4; ++i)
    {
        fields[i][0] = vectors[i].x;
        fields[i][1] = vectors[i].y;
        fields[i][2] = vectors[i].z;
    }
    camera->GetFrustum(view.fFov, view.fNear, view.fFar);
    return 1;
}

int RaCCameraMgr::IsHeld() const
{
    return m_bHeld;
}

int RaCCameraMgr::IsDebugView() const
{
    return m_bDebugView;
}

int RaCCameraMgr::GetCurrentSet() const
{
    return m_nCurrentSet;
}

int RaCCameraMgr::GetActiveIndex() const
{
    return m_nActiveIndex;
}

// Counts the null slots too, so an index below it can still give a null camera.
int RaCCameraMgr::GetWorldCount() const
{
    return static_cast<int>(m_WorldCameras.size());
}

int RaCCameraMgr::GetStageCount() const
{
    return static_cast<int>(m_StageCameras.size());
}

RaCCamera *RaCCameraMgr::GetWorldCamera(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_WorldCameras.size()))
        return nullptr;
    return m_WorldCameras[static_cast<size_t>(index)];
}

RaCCamera *RaCCameraMgr::GetStageCamera(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_StageCameras.size()))
        return nullptr;
    return m_StageCameras[static_cast<size_t>(index)];
}

RaCDebugCamera *RaCCameraMgr::GetDebugCamera() const
{
    return m_pDebugCamera;
}

QxCObject *RaCCameraMgr::GetMap() const
{
    return m_pMap.Get();
}
