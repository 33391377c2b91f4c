// Helpers of the UI tests: an engine with its message pools and object factory that makes the
// recording frame bar and UI movies of the test links, the messages those objects got, and the
// pickables the UI manager registered through the game calls.
#pragma once

#include "RaCObject.h"
#include "TestSupport/RaTestGameEngine.h"

#include "TestSupport/SbNullSound.h"
#include "TestSupport/SbNullSoundMgr.h"
#include "TestSupport/SbNullVane3D3.h"

#include <memory>
#include <string>
#include <vector>

class RaIPick;

// A message one of the recording objects got: its id, the sender, number, parameter and value 1.
struct RaUIGotMsg
{
    int object;
    int kind;
    int sender;
    int msg;
    int param;
    DWORD_PTR value1;
};
extern std::vector<RaUIGotMsg> g_UIGotMsgs;
// The game's window records of the test bindings.
class MClassRecord;
extern MClassRecord g_TestRootRecord;
extern MClassRecord g_TestLockerRecord;
extern MClassRecord g_TestStrayRecord;
// The object at the server's receiver (-8); null: none.
extern QxIObject *g_pUITestServer;
// The pickables registered and not yet unregistered, in order.
extern std::vector<RaIPick *> g_UIPicks;

// A sound that notes Stop and Play in its manager's journal.
class RaUITestSound : public SbNullSound
{
  public:
    RaUITestSound(std::vector<std::string> &journal, const char *name) : m_Journal(journal), m_Name(name)
    {
    }
    int Stop() override
    {
        m_Journal.push_back("Stop " + m_Name);
        return 1;
    }
    int Play(int loop) override
    {
        m_Journal.push_back("Play " + m_Name + " " + std::to_string(loop));
        return 1;
    }
    const char *GetName() override
    {
        return m_Name.c_str();
    }

  private:
    std::vector<std::string> &m_Journal;
    std::string m_Name;
};

// Makes a sound for every name but the refused one, and notes what it made and released.
class RaUITestSoundMgr : public SbNullSoundMgr
{
  public:
    QxISound *CreateSound(const char *name) override
    {
        m_Journal.push_back(std::string("Create ") + name);
        if (m_Refused == name)
            return nullptr;
        m_Sounds.push_back(std::make_unique<RaUITestSound>(m_Journal, name));
        return m_Sounds.back().get();
    }
    void ReleaseSound(QxISound *sound) override
    {
        m_Journal.push_back(std::string("Release ") + sound->GetName());
    }

    std::string m_Refused;
    std::vector<std::string> m_Journal;
    std::vector<std::unique_ptr<RaUITestSound>> m_Sounds;
};

// A 3D library that has a device and a window description of the test's choice.
class RaUITestVane3D3 : public SbNullVane3D3
{
  public:
    IDirect3DDevice9 *GetDevice() override
    {
        return m_pDevice;
    }
    const VaWINDOWDESC *GetWindowDesc() override
    {
        return &m_Window;
    }
    VaIDisplay *GetDisplay() override
    {
        return m_pDisplay;
    }

    IDirect3DDevice9 *m_pDevice = reinterpret_cast<IDirect3DDevice9 *>(0x1000);
    VaIDisplay *m_pDisplay = nullptr; // the test's, when it wants one
    VaWINDOWDESC m_Window = {reinterpret_cast<HWND>(0x2000), 640, 480, 0};
};

class RaUITestEngine : public RaTestGameEngine
{
  public:
    RaUITestEngine()
    {
        CreateObjectFactory();
    }
    ~RaUITestEngine() override
    {
        m_pSoundMgr = nullptr; // borrowed from the test
    }
    // Whether the quit message was among the posted ones; they are delivered.
    bool QuitPosted()
    {
        MsgProcess();
        return m_bQuit != 0;
    }
    void SetSoundMgr(QxISoundMgr *soundMgr)
    {
        m_pSoundMgr = soundMgr;
    }
    size_t ObjectCount() const
    {
        return m_ObjectMap.size();
    }
    // The posted messages up to now, delivered.
    void Deliver()
    {
        MsgProcess();
    }
};
