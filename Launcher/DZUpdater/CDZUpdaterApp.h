// CDZUpdaterApp: the updater program. It takes the mutex "SorbetingDaebak" that the patch client
// gave up when it handed over (so only one of the two runs at a time), requires the start token
// the patch client passes, and runs its hidden dialog, which does the update.
#pragma once

#include "CMessageCatalog.h"

#include "Platform/Afx/AfxWin.h"

class CDZUpdaterApp : public CWinApp
{
  public:
    CDZUpdaterApp();
    ~CDZUpdaterApp() override;

    // The start checks, then the dialog; FALSE, so that the program ends with it.
    BOOL InitInstance() override;

    CMessageCatalog m_startCatalog; // the start's own messages

  protected:
    // The updater's dialog, run modally to its end.
    virtual void RunDialog();
};

// The mutex the updater holds, null once given up.
extern HANDLE g_hUpdaterMutex;
// Gives the mutex up (released and closed), so that the restarted patch client may take it.
void ReleaseUpdaterMutex();
