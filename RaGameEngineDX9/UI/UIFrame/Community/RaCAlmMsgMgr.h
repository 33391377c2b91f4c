// RaCAlmMsgMgr: the game's notices outside the chat. It owns the queue of remembered messages
// (newest first, at most 20) and drives the five frames of the alarm page: the three timed popups,
// the list with its Yes and No and the button that opens the list. Questions learn their answer
// through the owner callback of their entry. An entry stays valid while the manager or its list is
// inside one of its callbacks: a removal asked there (RemoveAlmMsg, the limit of 20, Clear) takes
// the entry out of the queue at once and destroys it once the outermost operation is done.
#pragma once

#include "RaCAccessGameDetails.h"

#include "KoStr.h"

#include <cstdint>
#include <deque>
#include <vector>

class RaCFrameRoot;
class RaCAlmMsgT1Frame;
class RaCAlmMsgT2Frame;
class RaCAlmMsgT3Frame;
class RaCAlmMsgT4Frame;
class RaCAlmMsgBtnFrame;

// The alarm page's frame group and the popups' and list's order (the button is one above).
enum : int32_t
{
    RA_ALMMSG_GROUP = 12,
    RA_ALMMSG_ORDER = 160,
};

// The owner callback: (code, the entry's own list text, user data) -> the entry's active state.
typedef bool (*RaALMMSGCALLBACK)(int code, KoStr *listText, void *userData);

// One queued message.
struct RaSAlmMsg
{
    enum : int32_t
    {
        TYPE_TITLED = 1,
        TYPE_PLAIN = 2,
        TYPE_LIST = 3, // no popup; opens the list when queued with a time
        SEEN_NEW = 1,
        SEEN_SEEN = 3,
        CODE_YES = 1,
        CODE_NO = 2,
        CODE_ACTIVE = 7,
        CODE_MAY_ANSWER = 8,
        CODE_DESTROY = 9,
        FIRST_ID = 1001,
    };

    RaSAlmMsg(int type, int icon, const char *listText, bool active, RaALMMSGCALLBACK callback, void *userData,
              int buttons);
    RaSAlmMsg(const RaSAlmMsg &) = delete;
    RaSAlmMsg &operator=(const RaSAlmMsg &) = delete;

    // The callback's answer to the code; false without a callback.
    bool Ask(int code);
    // While active and with a callback, code 7 decides anew; the active state.
    bool IsActive();
    // Not yet seen, or still active.
    bool NeedsAttention();
    // Code 9 becomes the active state, then the user data is forgotten (the owner freed it).
    void Destroy();

    static int s_nNextId; // the id of the next message made

    int nId;
    int nType;
    int nIcon;
    int nSeen;
    KoStr listText;
    bool bActive;
    RaALMMSGCALLBACK pCallback;
    void *pUserData;
    int nButtons; // 0 Yes and No, 1 Yes only, 2 No only, another value none
};

class RaCAlmMsgMgr : public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        MAX_QUEUED = 20,
        BLINK_MS = 5000,
    };

    // Holds the manager busy while it lives: removals wait until the outermost one is gone.
    class Busy
    {
      public:
        explicit Busy(RaCAlmMsgMgr &manager);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

      private:
        RaCAlmMsgMgr &m_Manager;
    };

    RaCAlmMsgMgr();
    ~RaCAlmMsgMgr() override;
    RaCAlmMsgMgr(const RaCAlmMsgMgr &) = delete;
    RaCAlmMsgMgr &operator=(const RaCAlmMsgMgr &) = delete;

    // The five frames of the alarm page found in the root by class record, then Layout.
    void BindFrames(RaCFrameRoot *root);
    void UnbindFrames();

    int AddAlmMsg(int type, int icon, const char *title, const char *text, const char *listText, int ms, bool active,
                  RaALMMSGCALLBACK callback, void *userData, int buttons);
    int ShowAlmMsg(int type, int icon, const char *title, const char *text, bool keep, int ms);
    // The item popup shows the text with the icon for the time; nothing is queued. Always 1.
    int ShowItemAlmMsg(const char *text, int iconType, int iconIndex, int iconExtra, int ms);
    RaSAlmMsg *FindAlmMsg(int id);
    bool IsAlmMsgActive(int id);
    void MarkAlmMsgDone(int id, const char *listText);
    void RemoveAlmMsg(int id);
    void ShowList(bool show);
    bool IsListShown();
    void SetChatShown(bool show);
    // 1 yes, 2 no: the message shown in the list, when the list is shown; true when it was.
    bool Answer(int answer);
    void HideAll();
    void Clear();
    int CountNeedingAttention();
    int32_t GetGameDetail(int index);
    void Layout();
    void Arrange();

    // The queue, newest first; entries waiting for their destruction are no longer in it.
    const std::deque<RaSAlmMsg *> &GetQueue() const;
    // The queue position of the id, -1 when not queued.
    int FindPosition(int id) const;

    RaCAlmMsgT1Frame *GetT1() const;
    RaCAlmMsgT2Frame *GetT2() const;
    RaCAlmMsgT3Frame *GetT3() const;
    RaCAlmMsgT4Frame *GetT4() const;
    RaCAlmMsgBtnFrame *GetButton() const;

  private:
    // Out of the queue; destroyed now, or once the manager is no longer busy.
    void Drop(RaSAlmMsg *message);
    void FlushDropped();
    void RefreshShownList();

    RaCAlmMsgT1Frame *m_pT1;
    RaCAlmMsgT2Frame *m_pT2;
    RaCAlmMsgT3Frame *m_pT3;
    RaCAlmMsgT4Frame *m_pT4;
    RaCAlmMsgBtnFrame *m_pBtn;
    bool m_bSlotsKnown;
    int32_t m_Slots[3]; // the page's y of T1, T2 and T4
    std::deque<RaSAlmMsg *> m_Queue;
    std::vector<RaSAlmMsg *> m_Dropped;
    int m_nBusy;
};

// The manager, made on first use; it lives to the end of the program.
RaCAlmMsgMgr *GetAlmMsgMgr();
