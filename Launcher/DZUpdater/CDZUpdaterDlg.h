// CDZUpdaterDlg: the updater's dialog (template 102, no controls). It never shows: its start hides
// it and does the whole update - the cabinet's files in place of the old patch client's, the
// cabinet deleted, the patch client started again with the command line it had - then ends.
#pragma once

#include "CMessageCatalog.h"

#include "Platform/Afx/AfxWin.h"

#include <string>

enum
{
    IDD_DZUPDATER = 102,
    IDI_DZUPDATER = 128,
};

class CDZUpdaterDlg : public CDialog
{
  public:
    explicit CDZUpdaterDlg(CWnd *parent = nullptr);
    ~CDZUpdaterDlg() override;

    BOOL OnInitDialog() override;
    // The update, from the words of the command line; the dialog is ended by it.
    void RunUpdate();
    const char *Text(int32_t id, const char *defaultText) const;

    CMessageCatalog m_catalog;

  protected:
    void OnTimer(UINT_PTR id) override;
    // The current folder, ending in "\".
    virtual std::string CurrentFolder() const;
    // How long the update waits for the patch client to end.
    virtual DWORD WaitBeforeUpdateMs() const
    {
        return 500;
    }
    virtual BOOL DeleteCabinet(const char *path);

  private:
    HICON m_hIcon = nullptr;
};
