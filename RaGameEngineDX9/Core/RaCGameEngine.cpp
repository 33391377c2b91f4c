#include "RaCGameEngine.h"
#include "RaCObject.h"

#include "VaIVane3D3.h"

const KoCRTClass RaCGameEngine::rtClass = {"RaCGameEngine", 6, static_cast<int32_t>(sizeof(RaCGameEngine)),
                                           &QxCGameEngineDX9::rtClass};

RaCGameEngine *RaCGameEngine::m_pThis = nullptr;

RaCGameEngine::RaCGameEngine(crICore *core)
    : QxCGameEngineDX9(core), m_nObjectProcess(-1), m_fFPS(0.0f), m_dwTotalFrame(0), m_dwSkipFrame(0),
      m_pIconTexDB(nullptr), m_pUITexDB(nullptr), m_pGameConsole(nullptr), m_nWindowWidth(0), m_nWindowHeight(0),
      m_nLastCreatedID(-1)
{
    RaCGameEngine::Clear();
    m_pThis = this;
}

RaCGameEngine::~RaCGameEngine()
{
    // Nothing may reach a deleted engine through the global API.
    if (m_pThis == this)
        m_pThis = nullptr;
}

void RaCGameEngine::Clear()
{
    m_fFPS = 0.0f;
    m_dwTotalFrame = 0;
    m_dwSkipFrame = 0;
    m_pIconTexDB = nullptr;
    m_pUITexDB = nullptr;
    m_nWindowWidth = 1024;
    m_nWindowHeight = 768;
}

int RaCGameEngine::GetClassType()
{
    return 6;
}

const KoCRTClass *RaCGameEngine::GetRTClass() const
{
    return &rtClass;
}

RaCObject *RaCGameEngine::FindObject(int id)
{
    auto it = m_ObjectMap.find(id);
    return it == m_ObjectMap.end() ? nullptr : dynamic_cast<RaCObject *>(it->second);
}

int RaCGameEngine::GetLastCreatedObjectID()
{
    return m_nLastCreatedID;
}

RaCConsole *RaCGameEngine::GetConsole() const
{
    return m_pGameConsole;
}

RaCLuaEngine &RaCGameEngine::GetLuaEngine()
{
    return m_LuaEngine;
}

RaCSceneGrid &RaCGameEngine::GetSceneGrid()
{
    return m_SceneGrid;
}

int RaCGameEngine::GetObjectProcess() const
{
    return m_nObjectProcess;
}

QxOBJECTMAP &RaCGameEngine::GetObjectMap()
{
    return m_ObjectMap;
}

float RaCGameEngine::GetFPS() const
{
    return m_fFPS;
}

void RaCGameEngine::SetIIconTexDB(RaIIconTextureDB *db)
{
    m_pIconTexDB = db;
}

RaIIconTextureDB *RaCGameEngine::GetIIconTexDB() const
{
    return m_pIconTexDB;
}

void RaCGameEngine::SetUITexDB(RaIUITextureDB *db)
{
    m_pUITexDB = db;
}

RaIUITextureDB *RaCGameEngine::GetUITexDB() const
{
    return m_pUITexDB;
}

VaVector2 RaCGameEngine::GetWindowSize()
{
    VaIVane3D3 *library = GetVane3D3();
    VaIDisplay *display = library ? library->GetDisplay() : nullptr;
    const D3DPRESENT_PARAMETERS *parameters = display ? display->GetPresentParameters() : nullptr;
    if (!parameters)
        return VaVector2();
    return VaVector2(static_cast<float>(parameters->BackBufferWidth), static_cast<float>(parameters->BackBufferHeight));
}
