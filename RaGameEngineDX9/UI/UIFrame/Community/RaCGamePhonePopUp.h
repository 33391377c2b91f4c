// The phone window's four context popups, opened at the pointer by a right click on a row of its
// list: a call record's, a saved memo's, a friend's and a block-list record's. Each offers the
// actions of its record; deletions and additions are asked through the confirm box, whose OK sends
// the request, and the answers come back through the phone book.
//
// A popup keeps a copy of its record, not a pointer into the phone book's lists: the server adds and
// removes entries while a popup is open, which moves the lists. Before an action on the record the
// popup finds it again in the phone book by its id; a record that has gone sends nothing (one logged
// line) and the popup closes. Requests name only the copy's id or phone.
#pragma once

#include "RaCFrameCommon.h"
#include "SbMsgRecords.h"

#include <cstdint>
#include <optional>

class RaCPhoneBook;

// What the four share: set-up, placement at the pointer, the button dispatch and the notices.
class RaCGamePhonePopUp : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ORDER = 170, // above the phone window
        GROUP = 8,
        TEXT_NO_NUMBER = 765,
    };

    // The base's, order 170.
    void InitFrame() override;
    int GetGroup() override;
    // The button's action; a completed one hides the popup, one that says so leaves it open.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Moved to the point (the screen's coordinates), in front and shown.
    void PopUpAt(int x, int y);

  protected:
    enum class Done
    {
        Close,
        StayOpen,
    };
    // The button's action; false for a control that is not one of the popup's buttons.
    virtual bool Act(int32_t id, Done *done) = 0;

    static void RedNotice(int text);
    // The confirm box of the root, null when the page has none.
    RaCFrameCommon *ConfirmBox();
    RaCFrameCommon *FindWindow(const char *className);
    // The phone book, null (logged) while none lives.
    static RaCPhoneBook *Book();
    // One line: the record the popup holds is no longer in the phone book.
    void LogGone(const char *what) const;
    // The add-friend and block checks of a record's other party, shared by the call record's and the
    // memo's popups; a sender without a number (phone 0) is refused where the memo popup asks it.
    Done AddFriend(int idChar, int phone, bool needPhone);
    Done Block(int idChar, int phone, bool needPhone);
    void OpenSendMemo(int phone);
};

// A popup of one kind of record: the copy it acts on, set by the call list right after PopUpAt.
template <class Record> class RaCGamePhoneRecordPopUp : public RaCGamePhonePopUp
{
  public:
    void SetRecord(const Record &record)
    {
        m_Record = record;
    }
    const Record *GetRecord() const
    {
        return m_Record ? &*m_Record : nullptr;
    }

  protected:
    std::optional<Record> m_Record;
};

class RaCGamePhoneCallPopUp : public RaCGamePhoneRecordPopUp<SBMSG::CALL_INFO>
{
  public:
    enum : int32_t
    {
        ID_DELETE = 70656,
        ID_ADD_FRIEND = 70657,
        ID_MEMO = 70658,
        ID_BLOCK = 70659,
        ID_DELETE_ALL = 70660,
    };
    static MClassRecord s_Class; // "RaCGamePhoneCallPopUp", class id 0x2087018, made from page data

    const MClassRecord *GetRuntimeClass() const override;

  protected:
    bool Act(int32_t id, Done *done) override;
};

class RaCGamePhoneMemoPopUp : public RaCGamePhoneRecordPopUp<SBMSG::MEMO_INFO>
{
  public:
    enum : int32_t
    {
        ID_REPLY = 70912,
        ID_DELETE = 70913,
        ID_ADD_FRIEND = 70914,
        ID_BLOCK = 70915,
        ID_DELETE_ALL = 70916,
    };
    static MClassRecord s_Class; // "RaCGamePhoneMemoPopUp", class id 0x2087019, made from page data

    const MClassRecord *GetRuntimeClass() const override;

  protected:
    bool Act(int32_t id, Done *done) override;
};

class RaCGamePhoneBudiPopUp : public RaCGamePhoneRecordPopUp<SBMSG::FRIEND_INFO>
{
  public:
    enum : int32_t
    {
        ID_CALL = 71168,
        ID_MEMO = 71169,
        ID_NEW_FRIEND = 71170,
        ID_DELETE = 71171,
        ID_RECALL = 71172,
        TEXT_NO_RECALL_ITEM = 734,
        TEXT_FRIEND_OFFLINE = 738,
        RECALL_ITEM = 0x3009C3F, // a consumable (kind 3) of table id 39999 in the low 24 bits
        MSG_RECALL_START = 298,
        DETAIL_OPEN = 7,
    };
    static MClassRecord s_Class; // "RaCGamePhoneBudiPopUp", class id 0x2087020, made from page data

    const MClassRecord *GetRuntimeClass() const override;

  protected:
    bool Act(int32_t id, Done *done) override;

  private:
    void Recall(const SBMSG::FRIEND_INFO &live);
};

class RaCGamePhoneDenyPopUp : public RaCGamePhoneRecordPopUp<SBMSG::CALL_INFO>
{
  public:
    enum : int32_t
    {
        ID_UNBLOCK = 71424,
        ID_UNBLOCK_ALL = 71425,
        ID_NONE = 71426, // disabled at the set-up
    };
    static MClassRecord s_Class; // "RaCGamePhoneDenyPopUp", class id 0x2087021, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // The base's; button 71426 disabled.
    void InitFrame() override;

  protected:
    bool Act(int32_t id, Done *done) override;
};
