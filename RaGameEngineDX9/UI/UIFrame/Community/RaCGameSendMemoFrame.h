// RaCGameSendMemoFrame: the phone page's memo writing window, opened for a phone number or for the
// player's club (-1). Sending hands the text to the request sender, which cuts it at 100 characters.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>

class MEditBox;

class RaCGameSendMemoFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_RECIPIENT = 70144,
        ID_TEXT = 70145,
        ID_SEND = 70146,
        ID_CLOSE = 70147,
        ORDER = 209,
        GROUP = 8,
        MOVE_X = 70,
        MOVE_Y = 40,
        TARGET_NONE = 0,
        TARGET_CLUB = -1,
        TEXT_CLUB = 712,
        DETAIL_OPEN = 7,
    };

    static MClassRecord s_Class; // "RaCGameSendMemoFrame", class id 0x2087016, made from page data

    RaCGameSendMemoFrame();
    ~RaCGameSendMemoFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, order 209, at the screen's centre moved by (+70, +40), the two boxes kept.
    void InitFrame() override;
    int GetGroup() override;
    // Showing sets game detail 7 to 3, hiding after a showing back to 0.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // A new memo to the phone number (-1 the club): the recipient line, an empty text box with the
    // focus, the window in front and shown.
    void OpenSendMemo(int target);
    // The memo to the target, then hidden; nothing without a target or a text.
    void SendMemo();
    void Close();

    int GetTarget() const;
    const std::string &GetRecipientText() const;

  private:
    int32_t m_Target;
    std::string m_RecipientText;
    std::string m_MemoText;
    bool m_bOpen; // shown since the last hiding (the page's own start-up showing aside)
    MEditBox *m_RecipientBox;
    MEditBox *m_TextBox;
};
