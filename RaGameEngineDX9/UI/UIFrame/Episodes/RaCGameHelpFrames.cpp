// The help button and the help browser.
#include "RaCGameHelpButton.h"
#include "RaCGameHelperBrowser.h"
#include "RaControlAs.h"

#include "RaAddressFile.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaUIClassRegistry.h"
#include "RaUIMessages.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"

#include <cctype>

using namespace RaWindowCodes;

namespace
{
// Passed to the button's class record below as its maker, so the caller gets the new button as a
// plain MObject.
MObject *CreateHelpButton()
{
    return new RaCGameHelpButton;
}

MObject *CreateHelperBrowser()
{
    return new RaCGameHelperBrowser;
}

using Browser = RaCGameHelperBrowser;

enum : int32_t
{
    MSG_STORE_ALWAYS_GUIDE = 45,
    MSG_HELP_PAGE = 333,
};

// One factory for the whole process, read only when a frame that holds no browser yet is opened.
Browser::BrowserFactory g_BrowserFactory = &RaMakeWebBrowser;
} // namespace

// ---- the help button ------------------------------------------------------------------------------

MClassRecord RaCGameHelpButton::s_Class("RaCGameHelpButton", &RaCCustomFrame::s_Class, CreateHelpButton, CLASS_ID,
                                        MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGameHelpButton::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameHelpButton::InitFrame()
{
    RaCCustomFrame::InitFrame();
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
}

// The sender may be the frame itself or a child that is an MButton. The click is not consumed: the
// common frame still receives it, and its answer is the one returned.
bool RaCGameHelpButton::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && (sender == static_cast<MIBase2D *>(this) || RaControlAs<MButton>(sender)))
        OpenHelp();
    return RaCFrameCommon::OnNotify(sender, code);
}

// Quietly does nothing without a root frame or control. The page is loaded before the frame is
// shown because the browser frame is made from that page's data.
void RaCGameHelpButton::OpenHelp()
{
    RaCFrameRoot *root = GetFrameRoot();
    RaCControl *control = root ? root->GetControl() : nullptr;
    if (!control)
        return;
    control->LoadHelp();
    // The id is looked up by class name at run time. Zero counts as not found, and then the page
    // stays loaded with no frame shown.
    if (const uint32_t id = RaFindUIClassID("RaCGameHelperBrowser"))
        root->ShowFrameById(id);
}

// ---- the help browser -----------------------------------------------------------------------------

MClassRecord RaCGameHelperBrowser::s_Class("RaCGameHelperBrowser", &RaCFrameCommon::s_Class, CreateHelperBrowser,
                                           CLASS_ID, MClassRecord::REGISTER_LATER);

// Affects only later makings: a frame that already holds a browser keeps it.
void RaCGameHelperBrowser::SetBrowserFactory(BrowserFactory factory)
{
    g_BrowserFactory = factory ? factory : &RaMakeWebBrowser;
}

// Failure is only logged, so the caller tells a usable address by its not being empty.
std::string RaCGameHelperBrowser::ReadHelpAddress()
{
    std::string address;
    if (!ReadAddressFile(ADDRESS_FILE, address))
    {
        g_Log.Print("Help: no \"%s\"; the help browser opens empty\n", ADDRESS_FILE);
        return address;
    }
    // The reader keeps only a whole http or https address: only a web page belongs in the browser.
    return address;
}

RaCGameHelperBrowser::RaCGameHelperBrowser() : m_pBrowser(nullptr), m_bOpen(false)
{
}

// Harmless after Destroy, which leaves the pointer null.
RaCGameHelperBrowser::~RaCGameHelperBrowser()
{
    delete m_pBrowser;
}

const MClassRecord *RaCGameHelperBrowser::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameHelperBrowser::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {0, 0};
    SetPosition(&at);
    SetOrder(ORDER);
}

int RaCGameHelperBrowser::GetGroup()
{
    return GROUP;
}

void RaCGameHelperBrowser::OnShow()
{
    BringToFront();
}

// Both directions go through here, so m_bOpen decides whether a hide has anything to close.
// Closing leaves m_pBrowser in place; Destroy or the destructor deletes it.
void RaCGameHelperBrowser::Show(bool show)
{
    if (show)
    {
        RaCFrameCommon::Show(true);
        OpenBrowser();
        return;
    }
    // Hiding a page just loaded (the holder hides every frame) closes nothing.
    if (m_bOpen)
        CloseBrowser();
    RaCFrameCommon::Show(false);
}

void RaCGameHelperBrowser::OpenBrowser()
{
    // Set before anything can fail, so that a frame whose browser could not be made still runs the
    // full close when it is hidden.
    m_bOpen = true;
    RaCFrameRoot *root = GetFrameRoot();
    if (root && root->GetControl())
        root->GetControl()->HideResizeFrameAll();
    Activate(true);
    OnShow();
    if (!m_pBrowser)
        m_pBrowser = g_BrowserFactory();
    // A browser that already has its window keeps its page: it is neither placed nor navigated
    // again, and the engine message is not repeated.
    if (!m_pBrowser || m_pBrowser->GetWindowHandle())
        return;
    // The area's position is added to the frame's: a frame at (0, 0) with its area at (40, 60)
    // puts the browser at (40, 60). Without the area child, position offset and size stay zero.
    POINT frame = {};
    GetPosition(&frame);
    POINT at = {};
    RECT rect = {};
    if (MIBase2D *area = FindChildById(ID_AREA))
    {
        area->GetPosition(&at);
        area->GetRect(&rect);
    }
    // On failure the browser object is kept, and a later opening tries again while it has no
    // window handle.
    if (!m_pBrowser->Initialize(frame.x + at.x, frame.y + at.y, rect.right - rect.left, rect.bottom - rect.top,
                                GetGameWindow(), false))
    {
        g_Log.Print("Help: the browser window cannot be made\n");
        return;
    }
    // An empty address skips only the navigation; the window stays and the engine is still told.
    const std::string address = ReadHelpAddress();
    if (!address.empty())
        m_pBrowser->Navigate(address.c_str());
    Activate(true);
    PostMsg(SENDER_UI, RECEIVER_ENGINE, MSG_HELP_PAGE, 1, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCGameHelperBrowser::CloseBrowser()
{
    // Cleared first, so a second hide or close click finds nothing left to close.
    m_bOpen = false;
    RaShowBattleZoneHud(GetFrameRoot());
    unsigned long always = 0;
    GetGameConfig(OPTION_ALWAYS_GUIDE, &always);
    // The option is written back only when it is set, while the message below carries its value
    // either way.
    if (always)
        if (RaCGameConfigMgr *options = RaCGameConfigMgr::GetSingletonPtr())
            options->SetGameConfig(OPTION_ALWAYS_GUIDE, always);
    PostMsg(SENDER_UI, RECEIVER_ENGINE, MSG_STORE_ALWAYS_GUIDE, static_cast<int>(always), DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(SENDER_UI, SENDER_UI, RAUI_IN_HELP_CLOSED, 0, DWORD_PTR(0), DWORD_PTR(0));
    // The embedded page may hold the keyboard focus; without this the game window would not get
    // the keys back.
    if (HWND game = GetGameWindow())
        ::SetFocus(game);
}

// The base call comes after Show(false), so closing must not destroy this frame on the spot.
bool RaCGameHelperBrowser::OnNotify(MIBase2D *sender, uint32_t code)
{
    // The close button runs the whole close, once: the screen's parts come back and the option is
    // kept, as when the frame is hidden.
    if (code == NOTIFY_CLICK && sender && sender->GetControlID() == ID_CLOSE && m_bOpen)
        Show(false);
    return RaCFrameCommon::OnNotify(sender, code);
}

// The browser goes before the base tears the frame down, and the null keeps the destructor from
// deleting it twice.
bool RaCGameHelperBrowser::Destroy()
{
    delete m_pBrowser;
    m_pBrowser = nullptr;
    return RaCFrameCommon::Destroy();
}

// Asks about the window, where IsOpen asks about the flag. After a failed Initialize the flag can
// be true with no window; after a hide the window can outlast the flag.
int RaCGameHelperBrowser::IsBrowserOpen()
{
    return m_pBrowser && m_pBrowser->GetWindowHandle() ? 1 : 0;
}

bool RaCGameHelperBrowser::IsOpen() const
{
    return m_bOpen;
}

// Lent, not handed over: null before the first opening and after Destroy.
RaIWebBrowser *RaCGameHelperBrowser::GetBrowser() const
{
    return m_pBrowser;
}
