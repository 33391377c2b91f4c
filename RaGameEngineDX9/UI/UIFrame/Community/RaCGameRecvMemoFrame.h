// RaCGameRecvMemoFrame: the phone page's window that shows the memos that arrived, one after the
// other. The friends process and the in-game control hand it memo records (copies are kept); the
// player keeps the shown memo in the memo box (the save request; the server's answer brings the next
// memo) or marks it read, which shows the next one at once.
#pragma once

#include "RaCFrameCommon.h"
#include "SbMsgRecords.h"

#include <cstdint>
#include <deque>
#include <string>

class MEditBox;

class RaCGameRecvMemoFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_SENDER = 70400,
        ID_TEXT = 70401,
        ID_SAVE = 70402,
        ID_READ = 70403,
        ID_REPLY = 70404,
        ORDER = 209,
        GROUP = 8,
        MOVE_X = 40,
        MOVE_Y = -10,
        NAME_BYTES = 25,  // a friend's name in the sender line, with its zero
        TEXT_BYTES = 201, // the memo text, with its zero
        SAVED_BYTE = 1,   // the memo's status byte set once it is in the memo box
        ERROR_MEMO_BOX_FULL = 23,
        TEXT_NO_SENDER = 766,
        TEXT_NO_REPLY = 765,
    };
    static constexpr uint32_t BLACK = 0xFF000000;
    static constexpr uint32_t RED = 0xFFFF0000;

    static MClassRecord s_Class; // "RaCGameRecvMemoFrame", class id 0x2087017, made from page data

    RaCGameRecvMemoFrame();
    ~RaCGameRecvMemoFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, order 209, at the screen's centre moved by (+40, -10), the two text boxes kept.
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The memo (a 288-byte record) becomes the one shown; the window shows it.
    void ShowMemo(const SBMSG::MEMO_INFO &memo);
    // The memo waits behind the others.
    void QueueMemo(const SBMSG::MEMO_INFO &memo);
    // In front, the sender line (with its colour) and the text into their boxes.
    void Refresh();
    // The shown memo is done: the first waiting memo not yet in the memo box is shown (those already
    // there are dropped); the window hides when none is left.
    void ShowNextMemo();
    // The save request for the shown memo when the memo box has room, else error box kind 23.
    void SaveMemo();
    // The shown memo marked read, then the next one.
    void ReadMemo();
    // A memo to the sender's number; a sender without one gets red notice 765.
    void Reply();

    bool HasMemo() const;
    const SBMSG::MEMO_INFO &GetMemo() const;
    size_t GetQueuedCount() const;
    const std::string &GetSenderText() const;
    uint32_t GetSenderColor() const;
    const std::string &GetMemoText() const;

  private:
    void ClearMemo();

    SBMSG::MEMO_INFO m_Memo; // all zero when none is shown
    bool m_bHasMemo;
    std::deque<SBMSG::MEMO_INFO> m_Queue;
    std::string m_SenderText;
    uint32_t m_SenderColor;
    std::string m_MemoText;
    MEditBox *m_SenderBox;
    MEditBox *m_TextBox;
};
