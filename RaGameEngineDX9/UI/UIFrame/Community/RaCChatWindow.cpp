/*
 * Stands between the chat manager's logs and the current controller, which draws them. Showing a
 * log runs SelectLog, ShowLog, EnableChat, RefreshLog: the log is chosen, the buttons are set for
 * its session, the body is shown and its lines are loaded. The logs call back through
 * FindWrapPoint while text is cut, and through RefreshLog and SessionEnded after a change. Nothing
 * can be shown before SelectController has set m_pCurrent, and EnableChat needs a shown log as
 * well. Release drops the selection with the page; Activate starts again from controller 0.
 */
#include "RaCChatWindow.h"

#include "RaCAlmMsgMgr.h"
#include "RaCChatBodyCtrl.h"
#include "RaCChatLineView.h"
#include "RaCChatMgr.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCLocaleString.h"
#include "RaCPicketBtnFrame.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include "KoStr.h"
#include "VaCFont.h"
#include "VaIVane3D3.h"

#include "Platform/Base/CodePage.h"

#include <algorithm>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
enum : int
{
    DETAIL_UI_MODE = 7,
    SHOP_MARK = 0,
    AUCTION_MARK = 1,
    TEXT_CHOICE = 1,
};
// Passed without alpha: AddText forces that to 0xFF, so the line is stored as 0xFF000000.
const uint32_t BLACK = 0;
const char MACRO_FRAME[] = "RaCChatMacroFrame";
const char PICKET_BUTTON[] = "RaCPicketBtnFrame";

std::string Text(int id, int lineBreak = 0)
{
    return GetLocaleStringEx(id, nullptr, lineBreak, TEXT_CHOICE);
}

// Null while the manager is being built: its construction refreshes the logs.
RaCChatLog *LogAt(int index)
{
    RaCChatMgr *manager = GetChatMgr();
    return manager ? manager->GetLog(index) : nullptr;
}
} // namespace

// Slot 1 stays null, which is why methods taking a controller index also test the slot. This runs
// while the static in GetChatWindow is being initialised, so nothing called from here may ask for
// the window again.
RaCChatWindow::RaCChatWindow()
    : m_pShownLog(nullptr), m_nPreviousLog(-1), m_pControllers{}, m_pCurrent(nullptr), m_bRegistered(false),
      m_bKeepInput(false), m_bButtons{}, m_pFrameRoot(nullptr), m_pFont(nullptr), m_pFontOwner(nullptr),
      m_nWrapWidth(WRAP_WIDTH)
{
    m_pControllers[0] = GetChatBodyCtrl();
    m_bRegistered = true;
}

// The library and the bodies may be gone at the process's end: nothing is given back there.
RaCChatWindow::~RaCChatWindow() = default;

void RaCChatWindow::RegisterBody(int controller, uint32_t classId, RaCFrameCommon *frame)
{
    if (controller >= 0 && controller < CONTROLLERS && m_pControllers[controller])
        m_pControllers[controller]->RegisterBody(classId, frame);
}

void RaCChatWindow::Activate()
{
    // The controller comes first, as EnableChat returns at once without one. With no log shown yet
    // the second call does nothing, and the chat appears when ShowLog runs.
    SelectController(0);
    EnableChat(true);
}

void RaCChatWindow::SelectController(int index)
{
    if (!m_bRegistered || index < 0 || index >= CONTROLLERS || !m_pControllers[index])
        return;
    // Read before the old controller is hidden, since IsChatShown asks m_pCurrent; read later, the
    // new controller would stay hidden.
    const bool shown = IsChatShown();
    if (m_pCurrent)
        m_pCurrent->Show(false);
    m_pCurrent = m_pControllers[index];
    m_pCurrent->Layout();
    m_pCurrent->Show(shown);
}

void RaCChatWindow::EnsureLog()
{
    if (!m_pShownLog)
        SelectLog(0);
}

void RaCChatWindow::SelectLog(int index)
{
    // An index without a log gives null, so SelectLog(7) leaves no log shown instead of being
    // ignored.
    ShowLog(LogAt(index));
}

void RaCChatWindow::ShowLog(RaCChatLog *log)
{
    if (!log)
    {
        // Only a shown log overwrites the remembered index, so a second null call keeps it.
        if (m_pShownLog)
            m_nPreviousLog = m_pShownLog->GetIndex();
        m_pShownLog = nullptr;
        return;
    }
    m_pShownLog = log;
    // Buttons 0 to 2 start off and 3 to 5 on, then the session sets the ones it uses. The reset
    // must come first or it would wipe that choice; a log without a session keeps 0 to 2 off.
    for (int i = 0; i < BUTTONS; ++i)
        m_bButtons[i] = i >= BUTTON_KEEP_INPUT;
    if (RaCChatSession *session = log->GetSession())
        session->OnActivate();
    if (m_pCurrent)
    {
        ScrollToNewest();
        // Must follow the reset above, which has just turned the size button on.
        if (m_pCurrent->IsCompact())
            m_bButtons[BUTTON_SIZE] = false;
    }
    log->SetUnseen(false);
    // Also brings up a hidden chat, and hands the button states set above to the controls.
    EnableChat(true);
}

void RaCChatWindow::ReselectLog()
{
    if (m_nPreviousLog >= 0 && !m_pShownLog)
        SelectLog(m_nPreviousLog);
}

void RaCChatWindow::EnableChat(bool show)
{
    if (!m_pCurrent || !m_pShownLog)
        return;
    m_pCurrent->Show(show);
    GetAlmMsgMgr()->SetChatShown(show);
    // The picket button comes and goes with the chat.
    if (const uint32_t id = m_pFrameRoot ? RaFindUIClassID(PICKET_BUTTON) : 0)
        if (auto *picket = dynamic_cast<RaCPicketBtnFrame *>(RaCFrameCommon::AsFrame(m_pFrameRoot->FindFrameById(id))))
            picket->FollowChat(show);
    if (show)
    {
        m_pCurrent->GetControls()->SelectTab(m_pShownLog->GetIndex());
        ApplyButtonStates();
        // The body is shown by now, so this reloads the lines instead of setting a tab's blink.
        RefreshLog(m_pShownLog);
        return;
    }
    SetInputFocus(false);
    ReleaseFont();
}

bool RaCChatWindow::IsChatShown()
{
    return m_pCurrent && m_pCurrent->IsShown();
}

bool RaCChatWindow::IsChatActive()
{
    return IsChatShown() && m_pCurrent == m_pControllers[0];
}

void RaCChatWindow::SetInputFocus(bool on)
{
    if (!m_pCurrent)
        return;
    if (!on)
    {
        m_pCurrent->GetInput()->SetFocus(false);
        return;
    }
    m_pCurrent->GetInput()->SetFocus(true);
    ShowGameHelp(HELP_PAGE_CHAT);
    ScrollToNewest();
}

bool RaCChatWindow::HasInputFocus()
{
    return IsChatShown() && m_pCurrent->GetInput()->HasFocus();
}

void RaCChatWindow::SetKeepInput(bool on)
{
    m_bKeepInput = on;
    if (!m_pCurrent)
        return;
    SetInputFocus(on);
    ApplyButtonStates();
}

bool RaCChatWindow::GetKeepInput() const
{
    return m_bKeepInput;
}

void RaCChatWindow::ToggleKeepInput()
{
    SetKeepInput(!m_bKeepInput);
}

// Only stores the state; the controls follow at the next ApplyButtonStates, which ShowLog reaches
// through EnableChat.
void RaCChatWindow::SetButtonState(int index, bool enabled)
{
    if (index >= 0 && index < BUTTONS)
        m_bButtons[index] = enabled;
}

bool RaCChatWindow::GetButtonState(int index) const
{
    return index >= 0 && index < BUTTONS && m_bButtons[index];
}

void RaCChatWindow::LockChatWindowSize(bool lock)
{
    if (!m_pCurrent)
        return;
    m_pCurrent->SetCompact(lock);
    // CycleSize tests this state, so a locked chat refuses a direct call as well as the button.
    m_bButtons[BUTTON_SIZE] = !lock;
    ApplyButtonStates();
}

// Made once and kept until ReleaseFont. A failure is not remembered: without a library or a face
// name the next call tries again.
VaCFont *RaCChatWindow::GetFont()
{
    if (m_pFont)
        return m_pFont;
    VaIVane3D3 *library = nullptr;
    if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
        library = manager->GetVane3D3();
    // Without the manager's, the library the game page's holder was given.
    if (!library && m_pFrameRoot && m_pFrameRoot->GetControl())
        library = m_pFrameRoot->GetControl()->GetVane3D3();
    const char *face = GetFontName(static_cast<RaFONT_TYPE>(FONT_INDEX));
    if (!library || !face)
        return nullptr;
    m_pFont = library->CreateFont(0, FONT_HEIGHT, face, FONT_WEIGHT, 0, 0, 1);
    // The maker is kept with the font, because the manager may be gone or hold another library
    // when ReleaseFont runs.
    if (m_pFont)
        m_pFontOwner = library;
    return m_pFont;
}

void RaCChatWindow::ReleaseFont()
{
    if (m_pFont && m_pFontOwner)
        m_pFontOwner->ReleaseFont(m_pFont);
    m_pFont = nullptr;
    m_pFontOwner = nullptr;
}

// The sum is tested before the next character is added, so a line may pass the width by its last
// character. At width 360 with single bytes 7 wide, 51 make 357 and the 52nd is still taken; at
// position 52 the sum is 364 and 52 is returned. Text that never passes the width gives its full
// length.
int RaCChatWindow::FindWrapPoint(const char *text)
{
    if (!text)
        return 0;
    const int length = static_cast<int>(std::strlen(text));
    // A wrap width of 0 or less switches wrapping off, as a missing font does.
    VaCFont *font = m_nWrapWidth > 0 ? GetFont() : nullptr;
    if (!font)
        return length;
    // Each character is measured once and the widths summed as the walk goes (the font's widths
    // add up), so that a line costs its length: characters drawn without width (controls, bytes
    // the code page does not map) never reach the wrap width. Single bytes are measured once a call.
    int byteWidths[256];
    // -1 marks a byte not yet measured, since 0 is a real width.
    std::fill(std::begin(byteWidths), std::end(byteWidths), -1);
    const auto measure = [font](const char *bytes, int count) {
        RECT extent = {0, 0, 0, 0};
        font->PutText(bytes, count, &extent, VAFONT_CALCRECT);
        return static_cast<int>(extent.right - extent.left);
    };
    const auto byteWidth = [&](const char *at) {
        // Where char is signed, a byte from 0x80 up would otherwise be a negative index.
        int &width = byteWidths[static_cast<unsigned char>(*at)];
        if (width < 0)
            width = measure(at, 1);
        return width;
    };
    int64_t width = 0; // of text[0, position)
    int position = 0;
    while (position < length)
    {
        // A lead byte at the text's end has no trail byte: it counts alone.
        const bool wide = IsDBCSLeadByte(static_cast<unsigned char>(text[position])) && position + 1 < length;
        // The line up to here, with a double-byte character's lead byte, as it is measured whole.
        if (position > 0 || wide)
        {
            // With a sum of 357 and a lead byte 7 wide, 364 passes 360 and the line ends before
            // the character, so the pair is not split. From 350 the test gives 357 and the whole
            // character goes in, even if its full width passes 360.
            const int64_t measured = width + (wide ? byteWidth(text + position) : 0);
            if (measured > m_nWrapWidth)
                return position;
        }
        width += wide ? measure(text + position, 2) : byteWidth(text + position);
        position += wide ? 2 : 1;
    }
    return length;
}

// The shown log counts as read. A background log, or the shown one while the chat is hidden, only
// has its tab's blink matched to its unseen flag.
void RaCChatWindow::RefreshLog(RaCChatLog *log)
{
    if (!m_pCurrent || !log)
        return;
    if (IsChatShown() && log == m_pShownLog)
    {
        log->SetUnseen(false);
        if (RaCChatLineView *view = m_pCurrent->GetLineView())
            view->Reload(log);
        return;
    }
    m_pCurrent->GetControls()->SetTabBlink(log->GetIndex(), log->GetUnseen());
}

// The log has no session by now, so showing it again turns buttons 0 to 2 off. A hidden chat is
// left alone, as ShowLog would bring it up.
void RaCChatWindow::SessionEnded(RaCChatLog *log)
{
    if (log && log == m_pShownLog && IsChatShown())
        ShowLog(log);
}

void RaCChatWindow::Send(const char *text)
{
    if (!IsChatShown() || !text || !*text || !m_pShownLog)
        return;
    KoStr filtered(text);
    if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
        manager->CensorText(filtered, '*');
    if (RaCChatSession *session = m_pShownLog->GetSession())
        session->Send(filtered.CStr(), BLACK);
    else
        m_pShownLog->AddText(Text(TEXT_NO_SESSION, LINE_BREAKS).c_str(), BLACK, 1);
    ScrollToNewest();
}

void RaCChatWindow::SelectTab(int index)
{
    RaCChatLog *log = LogAt(index);
    if (!log)
        return;
    // With no log shown, even an empty one is accepted.
    if (!log->HasContent() && m_pShownLog)
    {
        // The kit checked the clicked tab; the shown log's stays checked.
        if (m_pCurrent)
            m_pCurrent->GetControls()->SelectTab(m_pShownLog->GetIndex());
        return;
    }
    SelectLog(index);
}

void RaCChatWindow::CycleLog(bool forward)
{
    // NO_LOG lies one past the last index: forward, 5 + 1 = 6 wraps to 0; backward, 5 - 1 = 4 is
    // the last log.
    const int start = m_pShownLog ? m_pShownLog->GetIndex() : NO_LOG;
    const int count = RaCChatMgr::LOG_COUNT;
    int index = start;
    // At most one round: with no log shown the start is never met again.
    for (int step = 0; step < count; ++step)
    {
        index += forward ? 1 : -1;
        if (index >= count)
            index = 0;
        else if (index < 0)
            index = count - 1;
        // Back at the shown log: no other has content, so the selection stays.
        if (index == start)
            return;
        RaCChatLog *log = LogAt(index);
        if (log && log->HasContent())
        {
            SelectLog(index);
            return;
        }
    }
}

void RaCChatWindow::OnButton(int index)
{
    switch (index)
    {
    case BUTTON_SIZE:
        CycleSize();
        break;
    case BUTTON_KEEP_INPUT:
        ToggleKeepInput();
        break;
    case BUTTON_MACRO:
        ToggleMacroFrame();
        break;
    case BUTTON_INVITE:
    case BUTTON_BEFRIEND:
    case BUTTON_HANG_UP:
        // Indices 0 to 2 are the kinds the session expects. Hanging up destroys the session, so
        // the pointer must not be used after the call.
        if (RaCChatSession *session = m_pShownLog ? m_pShownLog->GetSession() : nullptr)
            session->OnButton(index);
        break;
    default:
        break;
    }
}

void RaCChatWindow::CycleSize()
{
    if (m_pCurrent && m_bButtons[BUTTON_SIZE])
        m_pCurrent->CycleSize();
}

// The refusals come before the toggle, so while they hold an open macro frame cannot be closed
// this way either.
void RaCChatWindow::ToggleMacroFrame()
{
    if (GetGameDetail(DETAIL_UI_MODE) == UI_MODE_BLOCKING_MACROS)
        return;
    if (UICallRaCGlintItemShopMgrIsOpenMark(SHOP_MARK) || UICallRaCGlintItemShopMgrIsOpenMark(AUCTION_MARK))
        return;
    const uint32_t id = RaFindUIClassID(MACRO_FRAME);
    if (!m_pFrameRoot || !id)
        return;
    if (m_pFrameRoot->IsFrameShownById(id))
        m_pFrameRoot->HideFrameById(id);
    else
        m_pFrameRoot->ShowFrameById(id);
}

bool RaCChatWindow::GetTabToolTip(int index, std::string &text)
{
    RaCChatLog *log = LogAt(index);
    if (!log)
        return false;
    // The order matters: the last two cases are for a log with lines but no session, such as an
    // ended call in log 2, which gets text 1909.
    if (!log->HasContent())
        text = Text(index == RaCChatMgr::LOG_CLUB ? TEXT_TAB_EMPTY_CLUB : TEXT_TAB_EMPTY);
    else if (RaCChatSession *session = log->GetSession())
        session->GetTabText(text);
    else if (index == RaCChatMgr::LOG_PUBLIC)
        text = Text(TEXT_TAB_PUBLIC);
    else
        text = Text(index == RaCChatMgr::LOG_CLUB ? TEXT_TAB_CLUB : TEXT_TAB_PHONE);
    return true;
}

bool RaCChatWindow::GetButtonToolTip(int index, std::string &text)
{
    switch (index)
    {
    case BUTTON_INVITE:
    case BUTTON_BEFRIEND:
    case BUTTON_HANG_UP:
        text = Text(TEXT_BUTTON_0 + index);
        return true;
    case BUTTON_KEEP_INPUT:
        // 1910 + 3 gives text 1913; 1914 is appended while the flag is on.
        text = Text(TEXT_BUTTON_0 + index);
        if (m_bKeepInput)
            text += Text(TEXT_KEEP_INPUT_ON);
        return true;
    case BUTTON_SIZE:
        text = Text(TEXT_BUTTON_SIZE);
        return true;
    case BUTTON_MACRO:
        text = Text(TEXT_BUTTON_MACRO);
        return true;
    default:
        return false;
    }
}

// The keep-input flag, the button states and the frame root outlive this call.
void RaCChatWindow::Release()
{
    ReleaseFont();
    m_pShownLog = nullptr;
    m_nPreviousLog = -1;
    m_pCurrent = nullptr;
    // Controller 0 stays registered for the next page; the bodies go with this one.
    for (RaCChatBodyCtrl *controller : m_pControllers)
        if (controller)
            controller->ForgetBodies();
}

void RaCChatWindow::SetFrameRoot(RaCFrameRoot *root)
{
    m_pFrameRoot = root;
}

RaCFrameRoot *RaCChatWindow::GetFrameRoot() const
{
    return m_pFrameRoot;
}

RaCChatLog *RaCChatWindow::GetShownLog() const
{
    return m_pShownLog;
}

int RaCChatWindow::GetShownLogIndex() const
{
    return m_pShownLog ? m_pShownLog->GetIndex() : -1;
}

RaCChatBodyCtrl *RaCChatWindow::GetController() const
{
    return m_pCurrent;
}

// Counts for text wrapped from now on; lines already in the logs keep their breaks.
void RaCChatWindow::SetWrapWidth(int width)
{
    m_nWrapWidth = width;
}

void RaCChatWindow::ApplyButtonStates()
{
    if (m_pCurrent)
        m_pCurrent->GetControls()->ApplyButtonStates();
}

void RaCChatWindow::ScrollToNewest()
{
    if (RaCChatLineView *view = m_pCurrent ? m_pCurrent->GetLineView() : nullptr)
        view->ScrollTo(0);
}

RaCChatWindow *GetChatWindow()
{
    static RaCChatWindow s_Window;
    return &s_Window;
}
