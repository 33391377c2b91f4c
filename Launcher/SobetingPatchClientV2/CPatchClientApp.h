// CPatchClientApp: the patch client program. One copy runs at a time (the mutex "SorbetingDaebak",
// which the updater takes over when the patch client hands over to it); the first runs the main
// window and ends with it. Its message filter keeps the window's keys and right-button presses
// away from the controls, and turns Enter into the main window's start of the game.
#pragma once

#include "CMessageCatalog.h"

#include "Platform/Afx/AfxWin.h"

class CPatchClientDlg;

class CPatchClientApp : public CWinApp
{
  public:
    CPatchClientApp();
    ~CPatchClientApp() override;

    // Runs the whole program; FALSE, so that it ends with the main window.
    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG *msg) override;

    CMessageCatalog m_startCatalog; // the start's own messages
    HANDLE m_hInstanceMutex = nullptr;

  protected:
    // The main window, run modally to its end.
    virtual void RunMainWindow();
};

// The instance mutex of the running patch client, null once given up.
extern HANDLE g_hInstanceMutex;
// Gives the instance mutex up (released and closed), so that another program may take it.
void ReleaseInstanceMutex();
