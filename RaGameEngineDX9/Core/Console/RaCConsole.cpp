/*
 * Keeps two linked states: the mode, which says which console takes input, and the slide, which
 * says where the panel is. Activate changes the mode and starts or stops the debug console's
 * thread, while ToggleGameScreenConsole only sets a target and a direction. The panel moves in
 * Action, which therefore has to be called every frame; the same call runs the lines the terminal
 * thread queued, so they run on the caller's thread. The script host is static and is read at each
 * Activate, so it should be set before a console is opened.
 */
#include "RaCConsole.h"
#include "RaCConsoleContents.h"
#include "RaCDebugConsole.h"
#include "RaCDebugConsoleLink.h"
#include "RaCLuaEngine.h"

#include "KoLogger3.h"

#include <lua.hpp>

#include <cmath>

const KoCRTClass RaCConsole::rtClass = {"RaCConsole", 42, static_cast<int32_t>(sizeof(RaCConsole)),
                                        &RaCObject::rtClass};

RaCLuaEngine *RaCConsole::ms_pLuaEngine = nullptr;

RaCConsole::RaCConsole()
    : m_nMode(CONMODE_CLOSED), m_nPrevMode(CONMODE_CLOSED), m_bActivated(0), m_pContents(new RaCConsoleContents),
      m_nWidth(1024), m_nHeight(159), m_nDrawValue{12, 14}, m_fX(0.0f), m_fY(0.0f), m_fTargetX(0.0f), m_fTargetY(0.0f),
      m_nSlide(SLIDE_HIDDEN), m_pLink(new RaCDebugConsoleLink), m_pDebugConsole(new RaCDebugConsole)
{
    // LuaPrint reaches the contents only through this pointer; their destructor clears it again.
    RaCConsoleContents::ms_pThis = m_pContents;
    m_pContents->Init();
}

RaCConsole::~RaCConsole()
{
    // The reading thread is joined before the link and the contents are freed. After Finish this
    // second Stop finds no thread and returns.
    m_pDebugConsole->Stop();
    delete m_pLink;
    delete m_pDebugConsole;
    delete m_pContents;
}

const KoCRTClass *RaCConsole::GetRTClass() const
{
    return &rtClass;
}

int RaCConsole::GetClassType()
{
    return 42;
}

void RaCConsole::Finish()
{
    m_pDebugConsole->Stop();
    RaCObject::Finish();
}

DWORD_PTR RaCConsole::MessageProc(int, int, int, DWORD_PTR, DWORD_PTR)
{
    return 0;
}

void RaCConsole::Action(float elapsedSeconds)
{
    m_pDebugConsole->RunQueuedLines();
    if (m_nSlide != SLIDE_IN && m_nSlide != SLIDE_OUT)
        return;
    // Each step covers a fraction of the distance left, ten times the elapsed seconds. At 0.016 s
    // that is 16 percent, so a panel at -164 heading for 0 moves to about -137.8. From 0.1 s on
    // the fraction is held at 1, which lands on the target without overshooting.
    float f = elapsedSeconds * 10.0f;
    if (f > 1.0f)
        f = 1.0f;
    if (!(f > 0.0f)) // a clock that went back moves nothing
        f = 0.0f;
    m_fX += (m_fTargetX - m_fX) * f;
    m_fY += (m_fTargetY - m_fY) * f;
    // Steps that shrink with the distance would creep towards the target, so the last unit is
    // snapped, and only here does the slide reach SHOWN or HIDDEN.
    if (std::fabs(m_fTargetX - m_fX) <= 1.0f && std::fabs(m_fTargetY - m_fY) <= 1.0f)
    {
        m_fX = m_fTargetX;
        m_fY = m_fTargetY;
        m_nSlide = m_nSlide == SLIDE_IN ? SLIDE_SHOWN : SLIDE_HIDDEN;
    }
}

void RaCConsole::ToggleGameScreenConsole()
{
    // The panel's height plus five units above the top edge: -159 - 5 = -164.
    const float hiddenY = static_cast<float>(-m_nHeight - 5);
    switch (m_nSlide)
    {
    // Only a hidden panel has its position reset. The other cases change just the target, so a
    // toggle in mid-slide turns the panel round from where it is.
    case SLIDE_HIDDEN:
        m_fX = 0.0f;
        m_fY = hiddenY;
        m_fTargetX = 0.0f;
        m_fTargetY = 0.0f;
        m_nSlide = SLIDE_IN;
        break;
    case SLIDE_IN:
    case SLIDE_SHOWN:
        m_fTargetX = 0.0f;
        m_fTargetY = hiddenY;
        m_nSlide = SLIDE_OUT;
        break;
    default:
        m_fTargetX = 0.0f;
        m_fTargetY = 0.0f;
        m_nSlide = SLIDE_IN;
        break;
    }
}

void RaCConsole::Activate(CONMODE mode, int activate)
{
    lua_State *state = ms_pLuaEngine ? ms_pLuaEngine->GetLuaState() : nullptr;
    if (!activate)
    {
        if (m_nMode == CONMODE_SYSTEM)
            m_pDebugConsole->Stop();
        else if (m_nSlide != SLIDE_HIDDEN)
            ToggleGameScreenConsole();
        // Closing a console that is already closed must not overwrite the mode to return to.
        if (m_nMode != CONMODE_CLOSED)
            m_nPrevMode = m_nMode;
        m_nMode = CONMODE_CLOSED;
        m_bActivated = 0;
        return;
    }
    if (mode == CONMODE_GAMESCREEN)
    {
        ToggleGameScreenConsole();
        RaCLuaEngine::SetGlobalFunction(state, "print", &RaCConsoleContents::LuaPrint);
        // Opened from closed, the mode records itself as the one to return to. A direct switch
        // from the system console leaves m_nPrevMode as it was.
        if (m_nMode != CONMODE_SYSTEM)
            m_nPrevMode = CONMODE_GAMESCREEN;
        else
            m_pDebugConsole->Stop();
    }
    else if (mode == CONMODE_SYSTEM)
    {
        // The link gets its host, state and console before RegisterPrint and before the thread
        // starts.
        m_pLink->SetLuaEngine(ms_pLuaEngine);
        m_pLink->SetLuaState(state);
        m_pLink->SetConsole(m_pDebugConsole);
        m_pDebugConsole->SetLink(m_pLink);
        m_pLink->RegisterPrint();
        m_pDebugConsole->Start();
        if (m_nMode == CONMODE_GAMESCREEN)
        {
            // A panel already sliding out is left alone, since a toggle would bring it back in.
            if (m_nSlide == SLIDE_IN || m_nSlide == SLIDE_SHOWN)
                ToggleGameScreenConsole();
        }
        else
            m_nPrevMode = CONMODE_SYSTEM;
    }
    else
    {
        // Any other value, CONMODE_CLOSED included, is logged and leaves the mode and the
        // activated flag unchanged.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCConsole::Activate: no console mode %d\n", static_cast<int>(mode));
        return;
    }
    m_nMode = mode;
    m_bActivated = 1;
}

void RaCConsole::SetLuaEngine(RaCLuaEngine *engine)
{
    ms_pLuaEngine = engine;
}

RaCLuaEngine *RaCConsole::GetLuaEngine()
{
    return ms_pLuaEngine;
}

void RaCConsole::InputChar(int c)
{
    if (m_nMode == CONMODE_GAMESCREEN)
        m_pContents->InputChar(c);
}

void RaCConsole::InputHistory()
{
    if (m_nMode == CONMODE_GAMESCREEN)
        m_pContents->InputHistory();
}

void RaCConsole::PageUp()
{
    if (m_nMode == CONMODE_GAMESCREEN)
        m_pContents->PageUp();
}

void RaCConsole::PageDown()
{
    if (m_nMode == CONMODE_GAMESCREEN)
        m_pContents->PageDown();
}

RaCConsole::CONMODE RaCConsole::GetConsoleMode() const
{
    return static_cast<CONMODE>(m_nMode);
}

RaCConsole::CONMODE RaCConsole::GetPrevMode() const
{
    return static_cast<CONMODE>(m_nPrevMode);
}

int RaCConsole::IsActivated() const
{
    return m_bActivated;
}

RaCConsoleContents *RaCConsole::GetContents() const
{
    return m_pContents;
}

RaCDebugConsole *RaCConsole::GetDebugConsole() const
{
    return m_pDebugConsole;
}

RaCConsole::SLIDE RaCConsole::GetSlideState() const
{
    return static_cast<SLIDE>(m_nSlide);
}

void RaCConsole::GetPanelPos(float &x, float &y, float &targetX, float &targetY) const
{
    x = m_fX;
    y = m_fY;
    targetX = m_fTargetX;
    targetY = m_fTargetY;
}

void RaCConsole::GetPanelSize(int &width, int &height) const
{
    width = m_nWidth;
    height = m_nHeight;
}

void RaCConsole::GetTextMetrics(int &fontHeight, int &lineHeight) const
{
    fontHeight = m_nDrawValue[0];
    lineHeight = m_nDrawValue[1];
}
