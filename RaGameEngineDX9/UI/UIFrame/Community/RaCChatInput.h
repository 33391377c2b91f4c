// RaCChatInput: the chat's input line (control 0x4601 of the insert body). Enter sends its text
// through the chat window and empties it, Escape empties it; the focus is the game page's keyboard
// focus.
#pragma once

#include <cstdint>

class MEditBox;
class MIBase2D;
class RaCFrameCommon;

class RaCChatInput
{
  public:
    enum : int32_t
    {
        ID_INPUT = 0x4601,
        KEY_ENTER = 13,
        KEY_ESCAPE = 27,
    };
    enum : uint32_t
    {
        NOTIFY_FOCUS = 1, // the input line was clicked
    };

    RaCChatInput();

    // The insert body and its input line (null when the body lacks it).
    void Bind(RaCFrameCommon *body, MEditBox *input);
    void Unbind();
    bool HasFocus() const;
    // On: the input line takes the focus while the insert body is visible. Off: the page's focus is
    // cleared when the input line holds it.
    void SetFocus(bool on);
    // The input line's notice 1 gives it the focus; true when it was the input line's.
    bool OnNotify(MIBase2D *control, uint32_t code);
    void OnKey(int key);
    void SetText(const char *text);

    MEditBox *GetEdit() const;

  private:
    RaCFrameCommon *m_pBody;
    MEditBox *m_pEdit;
};
