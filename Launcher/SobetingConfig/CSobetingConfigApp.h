// CSobetingConfigApp: the settings program. One copy runs at a time for the user (the mutex
// "SorbetingConfig"): a second start ends at once without a message. The first runs the dialog
// and ends with it.
#pragma once

#include "Platform/Afx/AfxWin.h"

class CSobetingConfigApp : public CWinApp
{
  public:
    CSobetingConfigApp();

    // Runs the dialog when no other copy runs; FALSE always, so the program ends after it.
    BOOL InitInstance() override;

  protected:
    // The dialog, run modally as the main window.
    virtual void RunDialog();
};
