// RaCChatWindow: the controller behind the chat area of the in-game screen. It is no frame: the
// chat bodies (RaCChatBodyCtrl, its controller 0) show what it decides. It chooses the shown chat
// log, wraps text to the chat's width with the chat font of the UI's 3D library, sends typed text
// to the shown log's session through the word filter, keeps the six chat buttons' states and the
// keep-input flag, and answers the in-game control's keys. One instance, built on first use; the
// logs belong to the chat manager, the bodies to the page.
#pragma once

#include "RaCAccessGameDetails.h"

#include <cstdint>
#include <string>

class RaCChatBodyCtrl;
class RaCChatLog;
class RaCFrameCommon;
class RaCFrameRoot;
class VaCFont;
class VaIVane3D3;

class RaCChatWindow : public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        CONTROLLERS = 2,
        BUTTONS = 6,
        BUTTON_INVITE = 0,
        BUTTON_BEFRIEND = 1,
        BUTTON_HANG_UP = 2,
        BUTTON_KEEP_INPUT = 3,
        BUTTON_SIZE = 4,
        BUTTON_MACRO = 5,
        WRAP_WIDTH = 360,
        NO_LOG = 5, // where the log walk starts while no log is shown
        FONT_INDEX = 7,
        FONT_HEIGHT = 13,
        FONT_WEIGHT = 400,
        HELP_PAGE_CHAT = 302,
        UI_MODE_BLOCKING_MACROS = 4,
        TEXT_NO_SESSION = 1904,
        TEXT_TAB_EMPTY_CLUB = 1905,
        TEXT_TAB_EMPTY = 1906,
        TEXT_TAB_PUBLIC = 1907,
        TEXT_TAB_CLUB = 1908,
        TEXT_TAB_PHONE = 1909,
        TEXT_BUTTON_0 = 1910, // to 1913 for buttons 0 to 3
        TEXT_KEEP_INPUT_ON = 1914,
        TEXT_BUTTON_SIZE = 1915,
        TEXT_BUTTON_MACRO = 1917,
    };

    RaCChatWindow();
    ~RaCChatWindow();
    RaCChatWindow(const RaCChatWindow &) = delete;
    RaCChatWindow &operator=(const RaCChatWindow &) = delete;

    // Hands a freshly made chat body to the controller of the index.
    void RegisterBody(int controller, uint32_t classId, RaCFrameCommon *frame);
    // Controller 0 selected, then the chat shown.
    void Activate();
    // The controller of the index becomes current, laid out, shown as the chat was.
    void SelectController(int index);
    // Log 0 when none is shown.
    void EnsureLog();
    void SelectLog(int index);
    // Null shows no log: the bodies keep what they show; the log is remembered for ReselectLog.
    void ShowLog(RaCChatLog *log);
    // The log shown before ShowLog (null) cleared it, shown again.
    void ReselectLog();
    void EnableChat(bool show);
    bool IsChatShown();
    // Shown with controller 0 current.
    bool IsChatActive();
    void SetInputFocus(bool on);
    bool HasInputFocus();
    void SetKeepInput(bool on);
    bool GetKeepInput() const;
    void ToggleKeepInput();
    void SetButtonState(int index, bool enabled);
    bool GetButtonState(int index) const;
    void LockChatWindowSize(bool lock);
    // The byte position where the first display line of the text ends.
    int FindWrapPoint(const char *text);
    void RefreshLog(RaCChatLog *log);
    void SessionEnded(RaCChatLog *log);
    void Send(const char *text);
    void SelectTab(int index);
    void CycleLog(bool forward);
    void OnButton(int index);
    void CycleSize();
    void ToggleMacroFrame();
    // False when the index names no tab or button.
    bool GetTabToolTip(int index, std::string &text);
    bool GetButtonToolTip(int index, std::string &text);
    // The font released; no log shown, no controller current, the bodies forgotten.
    void Release();

    void SetFrameRoot(RaCFrameRoot *root);
    RaCFrameRoot *GetFrameRoot() const;
    RaCChatLog *GetShownLog() const;
    // The shown log's index, -1 for none.
    int GetShownLogIndex() const;
    RaCChatBodyCtrl *GetController() const;
    void SetWrapWidth(int width);

  private:
    VaCFont *GetFont();
    void ReleaseFont();
    // The tab's picture and the buttons of the current controller.
    void ApplyButtonStates();
    void ScrollToNewest();

    RaCChatLog *m_pShownLog;
    int m_nPreviousLog; // the log ShowLog (null) cleared, -1 none
    RaCChatBodyCtrl *m_pControllers[CONTROLLERS];
    RaCChatBodyCtrl *m_pCurrent;
    bool m_bRegistered;
    bool m_bKeepInput;
    bool m_bButtons[BUTTONS];
    RaCFrameRoot *m_pFrameRoot;
    VaCFont *m_pFont;
    VaIVane3D3 *m_pFontOwner; // the library that made the font
    int m_nWrapWidth;
};

// The one chat window, built on first use with the chat body controller as controller 0.
RaCChatWindow *GetChatWindow();
