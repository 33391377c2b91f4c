// RaCChatLineView: the line display inside each chat line body. It keeps the body's edit boxes as
// line controls, lowest on the screen first, and its scroll bar, and copies the lines of the chat
// window's shown log into them: the newest at the bottom, the scroll position counting lines from
// the oldest. The controls belong to the body; the view only keeps plain pointers.
#pragma once

#include <cstdint>
#include <vector>

class MEditBox;
class MIBase2D;
class MScrollBar;
class RaCChatLog;
class RaCFrameCommon;

class RaCChatLineView
{
  public:
    enum : uint32_t
    {
        NOTIFY_CHANGED = 0x10000, // the scroll bar moved
    };

    RaCChatLineView();

    // Every edit box child becomes an empty line control, the scroll bar child gets range 1 and
    // position 0; the controls are sorted lowest on the screen first.
    void BindControls(RaCFrameCommon *body);
    // Forgets the body and its controls.
    void Unbind();
    // The scroll range for the log, then its lines.
    void Reload(const RaCChatLog *log);
    // For the chat window's shown log.
    void UpdateScrollRange();
    void Refill();
    // linesUp lines above the newest (0 the newest); refills only when the position changes.
    void ScrollTo(int linesUp);
    // How many lines the view is above the newest.
    int LinesUp() const;
    // The scroll bar's change refills and plays UI sound 2; true when it was the scroll bar's.
    bool OnNotify(MIBase2D *control, uint32_t code);

    int GetLineControlCount() const;
    const std::vector<MEditBox *> &GetLineControls() const;
    MScrollBar *GetScrollBar() const;

  private:
    void UpdateScrollRange(const RaCChatLog *log);
    void Refill(const RaCChatLog *log);

    RaCFrameCommon *m_pBody;
    MScrollBar *m_pScrollBar;
    std::vector<MEditBox *> m_Lines; // lowest on the screen first
};
