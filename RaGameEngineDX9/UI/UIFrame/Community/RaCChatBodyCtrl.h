// RaCChatBodyCtrl: holds the chat bodies of the common page together for the chat window (its
// controller 0): the line bodies of four heights, one shown at a time, the radio body with the tabs
// and session buttons, the insert body with the input line. It stacks them at the bottom left of the
// screen, shows and hides them as one, switches the heights and keeps the smallest while the size
// is locked (compact). The bodies belong to the page; a body going away is forgotten here.
#pragma once

#include "RaCChatControls.h"
#include "RaCChatInput.h"

#include <cstdint>
#include <vector>

class RaCChatLineView;
class RaCFrameCommon;

class RaCChatBodyCtrl
{
  public:
    enum : uint32_t
    {
        ID_UP_BODY = 0x2087049,
        ID_LINE6_BODY = 0x2084300,
        ID_LINE9_BODY = 0x2084400,
        ID_LINE12_BODY = 0x2084500,
        ID_INSERT_BODY = 0x2084600,
        ID_RADIO_BODY = 0x2087024,
    };
    enum : int32_t
    {
        ID_TAB_0 = 0x12000,     // to 0x12004
        ID_SESSION_0 = 0x12005, // to 0x12007: buttons 0 to 2
        ID_SIZE = 0x4602,       // button 4
        ID_KEEP_INPUT = 0x4603, // button 3
        ID_MACRO = 0x4604,      // button 5
    };

    RaCChatBodyCtrl();
    virtual ~RaCChatBodyCtrl();
    RaCChatBodyCtrl(const RaCChatBodyCtrl &) = delete;
    RaCChatBodyCtrl &operator=(const RaCChatBodyCtrl &) = delete;

    // The current line body, the insert and the radio body shown or hidden; shown ones come to the
    // front.
    virtual void Show(bool show);
    // The radio, insert and current line body all visible.
    virtual bool IsShown();
    // The next height, back to the smallest after the largest, at the same distance from the newest
    // line.
    virtual void CycleSize();
    // On: the smallest body, the chosen one remembered; off: the remembered one again.
    virtual void SetCompact(bool on);
    virtual bool IsCompact();
    // Once, while no line body is current: the bodies stacked at the bottom of the screen.
    virtual void Layout();
    // The current line body's view; null without one.
    virtual RaCChatLineView *GetLineView();
    virtual RaCChatInput *GetInput();
    virtual RaCChatControls *GetControls();
    // A body of the page by its class id; other ids are ignored.
    virtual void RegisterBody(uint32_t classId, RaCFrameCommon *frame);

    // The body goes away with its page: nothing keeps it.
    void ForgetBody(RaCFrameCommon *frame);
    // Every body forgotten.
    void ForgetBodies();
    // The live controller, if any: bodies being destroyed tell it.
    static RaCChatBodyCtrl *GetLive();

    RaCFrameCommon *GetLineBody() const;
    RaCFrameCommon *GetInsertBody() const;
    RaCFrameCommon *GetRadioBody() const;
    const std::vector<RaCFrameCommon *> &GetLineBodies() const;
    int GetSize() const;

  private:
    RaCFrameCommon *m_pLineBody;
    RaCFrameCommon *m_pInsertBody;
    RaCFrameCommon *m_pRadioBody;
    RaCChatInput m_Input;
    RaCChatControls m_Controls;
    std::vector<RaCFrameCommon *> m_LineBodies;
    int m_nSize;      // index into the line bodies, -1 while compact
    int m_nSavedSize; // the size to return to after compact mode, -1 when not compact

    static RaCChatBodyCtrl *s_pLive;
};

// The one controller, registered as the chat window's controller 0.
RaCChatBodyCtrl *GetChatBodyCtrl();
