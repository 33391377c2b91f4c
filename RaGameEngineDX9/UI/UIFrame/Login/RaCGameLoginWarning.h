// RaCGameLoginWarning: the login screen's one warning frame: the scrolling notice while no message
// is open (kind 14), and the message box of the login steps (kinds 1 to 25) with OK, or Yes and
// No. It also times the running login attempt: the connecting text after 2.3 s, and after 10 s
// the attempt is given up.
#pragma once

#include "RaCFrameCommon.h"

#include "Platform/Base/WinDef.h"

#include <cstdint>

class MEditBox;
class RaCGameLoginFrame;

class RaCGameLoginWarning : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_MESSAGE = 100352,
        ID_NO = 100353,
        ID_OK = 100354,
        ID_YES = 100355,
        ID_NOTICE = 100356,
        GROUP = 1,
        KIND_INPUT_ERROR = 1,
        KIND_SHUT_DOWN = 12,
        KIND_NOTICE = 14,
        KIND_KICK_OUT = 15,
        KIND_CONNECTING = 23,
        KIND_TIMED_OUT = 24,
        KIND_COUNT = 25,
        CONNECTING_MS = 2300,
        GIVE_UP_MS = 10000,
    };

    static MClassRecord s_Class; // "RaCGameLoginWarning", class id 0x2087093, made from page data

    RaCGameLoginWarning();

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Enter confirms while the frame is shown.
    void KeyInput(int32_t key, uint32_t flags) override;

    void ShowMessage(int kind);
    // 0 no button, 1 OK, 2 Yes and No.
    void ShowButtons(int mode);
    // 0 the message box, 1 the notice box; other values change nothing.
    void SetNoticeMode(int mode);
    void StartTimeout();
    void ClearTimeout();
    void CheckTimeout();
    void OnCancel();
    void OnConfirm();

    int GetKind() const;
    DWORD GetAttemptStart() const;

  private:
    RaCGameLoginFrame *FindLoginFrame();
    void Close();

    MEditBox *m_MessageBox; // children of the frame
    MEditBox *m_NoticeBox;
    int32_t m_Kind;
    DWORD m_AttemptStart; // 0: no attempt runs
    int32_t m_ConnectingShown;
};
