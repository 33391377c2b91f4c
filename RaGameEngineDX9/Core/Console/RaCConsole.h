// RaCConsole: the game's console object (factory kind 42). It has two faces: a panel that slides
// down over the game screen, showing RaCConsoleContents, and the debug console on the terminal
// (RaCDebugConsole, joined to the script host by RaCDebugConsoleLink). Activate switches between
// them and installs the matching "print"; the frame step slides the panel and runs the lines the
// debug console read. The console owns its contents, link and debug console; the engine owns the
// console and records it while it lives.
#pragma once

#include "RaCObject.h"

class RaCConsoleContents;
class RaCDebugConsole;
class RaCDebugConsoleLink;
class RaCLuaEngine;

class RaCConsole : public RaCObject
{
  public:
    enum CONMODE
    {
        CONMODE_SYSTEM = 0,     // the debug console on the terminal
        CONMODE_GAMESCREEN = 1, // the panel
        CONMODE_CLOSED = 2
    };
    enum SLIDE
    {
        SLIDE_HIDDEN = 0,
        SLIDE_IN = 1,
        SLIDE_SHOWN = 2,
        SLIDE_OUT = 3
    };
    static const KoCRTClass rtClass;

    RaCConsole();
    ~RaCConsole() override;
    RaCConsole(const RaCConsole &) = delete;
    RaCConsole &operator=(const RaCConsole &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Stops the debug console's thread; lines it read and nobody ran are dropped.
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // Runs the debug console's lines, then slides the panel.
    void Action(float elapsedSeconds) override;

    // Opens the console in the mode when activate is nonzero, else closes it.
    void Activate(CONMODE mode, int activate);
    // The script host the consoles run lines in; one for the process.
    static void SetLuaEngine(RaCLuaEngine *engine);
    static RaCLuaEngine *GetLuaEngine();
    // The panel's input, taken only in game-screen mode.
    void InputChar(int c);
    void InputHistory();
    void PageUp();
    void PageDown();
    CONMODE GetConsoleMode() const;
    CONMODE GetPrevMode() const;
    int IsActivated() const;
    RaCConsoleContents *GetContents() const;
    RaCDebugConsole *GetDebugConsole() const;
    void ToggleGameScreenConsole();
    SLIDE GetSlideState() const;
    // The panel's current and target top-left corners.
    void GetPanelPos(float &x, float &y, float &targetX, float &targetY) const;
    // The panel's size, and the font height and line pitch its text is drawn with.
    void GetPanelSize(int &width, int &height) const;
    void GetTextMetrics(int &fontHeight, int &lineHeight) const;

  private:
    static RaCLuaEngine *ms_pLuaEngine;

    int32_t m_nMode;     // CONMODE
    int32_t m_nPrevMode; // the mode to return to
    int32_t m_bActivated;
    RaCConsoleContents *m_pContents;
    int32_t m_nWidth; // the panel
    int32_t m_nHeight;
    int32_t m_nDrawValue[2]; // for the drawing side: the font height and the line pitch
    float m_fX, m_fY, m_fTargetX, m_fTargetY;
    int32_t m_nSlide; // SLIDE
    RaCDebugConsoleLink *m_pLink;
    RaCDebugConsole *m_pDebugConsole;
};
