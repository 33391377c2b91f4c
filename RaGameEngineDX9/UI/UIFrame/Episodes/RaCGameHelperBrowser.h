// RaCGameHelperBrowser: the help browser of page "Help.mpd" (group 16): the game's help guide, a web
// page, in an embedded browser over the game at the place of its static 0x7501. Showing the frame
// opens the browser, hiding it closes it; the in-game screen then unloads the page, which destroys
// the frame and the browser with it.
//
// The address is the first word of the file "HelpURL" in the working folder; only an http or https
// address is opened. The browser is owned, made at the first opening and reached through
// RaIWebBrowser so that tests can put a recording one in its place.
#pragma once

#include "RaCFrameCommon.h"
#include "RaIWebBrowser.h"

#include <cstdint>
#include <string>

class RaCGameHelperBrowser : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 16,
        ORDER = 200,
        ID_AREA = 0x7501,
        ID_CLOSE = 0x7502,
        OPTION_ALWAYS_GUIDE = 21,
    };
    static constexpr uint32_t CLASS_ID = 0x2087500;
    static constexpr const char *ADDRESS_FILE = "HelpURL";

    static MClassRecord s_Class; // "RaCGameHelperBrowser", class id 0x2087500, made from page data

    // The browser the help is made with; tests put a recording one in. Null restores the web
    // control.
    using BrowserFactory = RaIWebBrowser *(*)();
    static void SetBrowserFactory(BrowserFactory factory);
    // The help guide's address from "HelpURL": empty without the file, a word or an http or https
    // address (logged).
    static std::string ReadHelpAddress();

    RaCGameHelperBrowser();
    ~RaCGameHelperBrowser() override;

    const MClassRecord *GetRuntimeClass() const override;
    // At (0, 0), order 200.
    void InitFrame() override;
    int GetGroup() override;
    // Brought to the front.
    void OnShow();
    // Showing opens the browser, hiding an open one closes it.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // The browser goes with the frame.
    bool Destroy() override;

    void OpenBrowser();
    void CloseBrowser();
    // 1 while the browser has its window.
    int IsBrowserOpen();
    bool IsOpen() const;
    RaIWebBrowser *GetBrowser() const;

  private:
    RaIWebBrowser *m_pBrowser; // owned
    bool m_bOpen;
};
