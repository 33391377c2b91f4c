// Helpers of the frame-step tests: objects of chosen class types that record their Action and
// Finish in one shared journal, a 3D library that keeps twins and settings, a device that keeps
// render states, and an engine that opens the frame step and routing to the tests.
#pragma once

#include "RaConsoleTestUtil.h"
#include "RaCoreTestUtil.h"

#include "VaCDisplay.h"
#include "VaCObject.h"

#include "TestSupport/SbNullD3DDevice.h"
#include "TestSupport/SbNullSoundMgr.h"

#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Files/FilePath.h"

#include <cstdio>

#include <map>
#include <string>
#include <vector>

// What the objects did, in order: "A<type>" for Action, "F<type>" for Finish.
extern std::vector<std::string> g_FrameJournal;
// Nanoseconds every Action moves the fake clock on, so that a frame takes a chosen time.
extern uint64_t g_nFrameActionNs;

template <int TYPE> class RaKindObject : public RaCObject
{
  public:
    int GetClassType() override
    {
        return TYPE;
    }
    void Action(float elapsed) override
    {
        g_FrameJournal.push_back("A" + std::to_string(TYPE));
        if (g_nFrameActionNs)
            PlatformAdvanceFakeClock(g_nFrameActionNs);
        RaCObject::Action(elapsed);
    }
    void Finish() override
    {
        g_FrameJournal.push_back("F" + std::to_string(TYPE));
        RaCObject::Finish();
    }
};

// An object that, in its Finish, messages the object m_nPeer names and journals the answer
// ("S<answer>"); it journals the message when it gets one ("M72").
class RaFinishMessenger : public RaKindObject<72>
{
  public:
    enum
    {
        MSG_PEER = 9001
    };
    void Finish() override
    {
        // Through the engine's own routing, which the test engine otherwise records instead.
        auto *engine = static_cast<QxCGameEngine *>(m_pGameEngine);
        const DWORD_PTR answer =
            engine->QxCGameEngine::SendMsg(GetID(), m_nPeer, MSG_PEER, 0, DWORD_PTR(0), DWORD_PTR(0));
        g_FrameJournal.push_back("S" + std::to_string(answer));
        RaKindObject<72>::Finish();
    }
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (msg != MSG_PEER)
            return RaKindObject<72>::MessageProc(sender, msg, param, value1, value2);
        g_FrameJournal.push_back("M72");
        return 1;
    }
    int m_nPeer = 0;
};

// An object whose Init fails.
class RaFailingObject : public RaKindObject<70>
{
  public:
    int Init() override
    {
        return 0;
    }
};

class RaStateDevice : public SbNullD3DDevice
{
  public:
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        m_States[state] = value;
        return D3D_OK;
    }
    std::map<int, DWORD> m_States;
};

// Records the calls the engine makes of the sound manager, by name and value.
class RaRecordingSoundMgr : public SbNullSoundMgr
{
  public:
    void SetSoundPlay(int on) override
    {
        m_Calls.push_back("SetSoundPlay(" + std::to_string(on) + ")");
    }
    void SetStreamingPlay(int on) override
    {
        m_Calls.push_back("SetStreamingPlay(" + std::to_string(on) + ")");
    }
    void SetEffectVolume(int level) override
    {
        m_Calls.push_back("SetEffectVolume(" + std::to_string(level) + ")");
    }
    void SetMusicVolume(int level) override
    {
        m_Calls.push_back("SetMusicVolume(" + std::to_string(level) + ")");
    }
    void SetListenerPos(float, float, float) override
    {
        m_Calls.push_back("SetListenerPos");
    }
    void SetListenerOrient(float, float, float, float, float, float) override
    {
        m_Calls.push_back("SetListenerOrient");
    }
    std::vector<std::string> m_Calls;
};

// Keeps twins by handle, settings by index and the calls of the frame.
class RaFrameVane3D3 : public RaTestVane3D3
{
  public:
    struct Twin
    {
        int type;
        QxIObject *object;
    };
    IDirect3DDevice9 *GetDevice() override
    {
        return &m_Device;
    }
    VaIDisplay *GetDisplay() override
    {
        return &m_Display;
    }
    void SetFlag(int value) override
    {
        m_Calls.push_back("SetFlag(" + std::to_string(value) + ")");
    }
    void SetSetting(int index, DWORD value) override
    {
        m_Settings[index] = value;
    }
    DWORD_PTR SendMsgToRdr(DWORD_PTR twin, int msg, int, DWORD_PTR, DWORD_PTR) override
    {
        m_Calls.push_back("Msg(" + std::to_string(twin) + "," + std::to_string(msg) + ")");
        return 0x77;
    }
    DWORD_PTR CreateObject(int type, QxIObject *object) override
    {
        if (type == m_nRefusedType)
            return 0;
        const DWORD_PTR handle = m_nNextHandle++;
        m_Twins[handle] = {type, object};
        return handle;
    }
    void DestroyObject(DWORD_PTR twin) override
    {
        m_Twins.erase(twin);
    }
    VaCObject *GetCurrentCamera() override
    {
        return m_pCamera;
    }
    // Writes a stand-in file at the path, so that the name is taken.
    int SaveScreenJPEG(const char *path, int flag) override
    {
        m_Shots.push_back(path);
        FILE *file = std::fopen(PlatformPath(path).c_str(), "wb");
        if (!file)
            return 0;
        std::fputs("jpeg", file);
        std::fclose(file);
        return flag;
    }
    void UpdateScene() override
    {
        m_Calls.push_back("45");
    }
    void UpdateEffects() override
    {
        m_Calls.push_back("47");
    }
    void BeginFrameUpdate() override
    {
        m_Calls.push_back("55");
    }
    void UpdateObject(DWORD_PTR twin, QxIObject *) override
    {
        m_Calls.push_back("U" + std::to_string(m_Twins.count(twin) ? m_Twins[twin].type : -1));
    }
    int FrameMove() override
    {
        m_Calls.push_back("FrameMove");
        return 1;
    }

    RaStateDevice m_Device;
    VaCDisplay m_Display;
    std::map<DWORD_PTR, Twin> m_Twins;
    std::map<int, DWORD> m_Settings;
    std::vector<std::string> m_Calls;
    VaCObject *m_pCamera = nullptr;
    std::vector<std::string> m_Shots;
    int m_nRefusedType = -1;
    DWORD_PTR m_nNextHandle = 100;
};

// The engine with the frame step, routing and object operations open to the tests, on the
// library above.
class RaFrameTestEngine : public RaTestEngine
{
  public:
    RaFrameTestEngine()
    {
        m_pVane3D3 = &m_Library;
        m_bRender = 1;
        CreateObjectFactory();
    }
    ~RaFrameTestEngine() override
    {
        DestroyAllObject();
        m_pVane3D3 = nullptr;
        m_pSoundMgr = nullptr;
    }
    using RaCGameEngine::CreateObject;
    using RaCGameEngine::DestroyAllObject;
    using RaCGameEngine::DestroyObject;
    using RaCGameEngine::DispatchMsg;
    using RaCGameEngine::MainProcess;
    using RaCGameEngine::MessageProc;
    using RaCGameEngine::OnWndProc;
    void SetSoundMgr(QxISoundMgr *manager)
    {
        m_pSoundMgr = manager;
    }
    void SetConsole(RaCConsole *console)
    {
        m_pGameConsole = console;
    }
    int Modifier() const
    {
        return m_nModifier;
    }
    void DetachLibrary()
    {
        m_pVane3D3 = nullptr;
    }
    QxOBJECTMAP &Absolute(int list)
    {
        return m_AbsObjectMap[list];
    }
    QxRENDERMAP &AbsoluteRender(int list)
    {
        return m_AbsRenderMap[list];
    }
    QxRENDERMAP &Renders()
    {
        return m_RenderMap;
    }
    uint32_t Skipped() const
    {
        return m_dwSkipFrame;
    }

    RaFrameVane3D3 m_Library;
};
