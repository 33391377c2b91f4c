// RaCChatMgr: the five chat logs and the sessions bound to them. Log 0 is the public chat of the
// area around the player, log 1 the club chat, logs 2 to 4 up to three phone calls at once. Every
// line the chat window shows lives in one of the logs; a log's session decides where typed text
// goes and how received text is printed. Every screen prints its notices through
// AddChatMsgToAllLogs. The chat window (its rows FindWrapPoint, RefreshLog, SessionEnded, ShowLog
// and SetButtonState) wraps, shows and refreshes the logs; until it exists a text is one display
// line and nothing is refreshed.
#pragma once

#include "RaCAccessGameDetails.h"

#include "KoCBase.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace SBMSG
{
struct CALL_INFO;
struct FRIEND_INFO;
struct MSG_GAME_CHAT_NTF;
struct MSG_COMM_GUILD_CHAT_NTF;
} // namespace SBMSG

class RaCChatMgr;
class RaCChatSession;

class RaCChatLog
{
  public:
    enum
    {
        LINE_LIMIT = 100
    };
    struct Line
    {
        std::string text; // one display line, already wrapped
        uint32_t color;   // 0xAARRGGBB, alpha always 0xFF
    };

    RaCChatLog(RaCChatMgr *manager, int index);
    // Frees the session without closing it: at the game's end nothing is sent any more.
    virtual ~RaCChatLog();
    RaCChatLog(const RaCChatLog &) = delete;
    RaCChatLog &operator=(const RaCChatLog &) = delete;

    // The text cut into physical lines (CR LF, a lone CR, a lone LF; an empty one adds nothing),
    // each wrapped into display lines in rgb (alpha forced to 0xFF); attention 1 sets the unseen
    // flag. The oldest lines go beyond the limit. One change notice per call.
    void AddText(const char *text, uint32_t rgb, int attention);
    // Closes the bound session, removes every line, clears the unseen flag.
    void Clear();
    // The log owns the session from now on. A session still bound is closed first, so that a phone
    // partner gets his disconnect. Then the session's Bind (this log, key).
    void BindSession(RaCChatSession *session, int key);
    // Close of the bound session, if any.
    void CloseSession();
    // The session's own end: unbound and destroyed, then the chat window is told.
    void SessionClosed(RaCChatSession *session);
    // A session bound or a line held.
    bool HasContent() const;

    int GetIndex() const;
    RaCChatSession *GetSession() const;
    bool GetUnseen() const;
    void SetUnseen(bool unseen);
    int GetLineCount() const;
    // The line at the position (0 the oldest); empty and 0 outside the log.
    const char *GetLineText(int position) const;
    uint32_t GetLineColor(int position) const;
    // 0 switches trimming off.
    void SetLineLimit(unsigned int limit);

  protected:
    // The outermost change ended: the chat window refreshes the log.
    virtual void OnChanged();

  private:
    void BeginChange();
    void EndChange();
    void AddPhysicalLine(const std::string &line, uint32_t color, int attention);

    RaCChatMgr *m_pManager;
    int m_nIndex;
    unsigned int m_nLineLimit;
    std::deque<Line> m_Lines;
    std::unique_ptr<RaCChatSession> m_pSession;
    bool m_bUnseen;
    int m_nChangeDepth;
};

// A chat session: where typed text goes and how received text is printed. Found by its key (the
// public 0x1633CAFE, the club 0x637CAFE, a call its idPhoneSession); its kind is tested through its
// run-time class.
class RaCChatSession : public KoCBase, public RaCAccessGameDetails
{
  public:
    static const KoCRTClass rtClass;

    RaCChatSession();
    ~RaCChatSession() override;
    RaCChatSession(const RaCChatSession &) = delete;
    RaCChatSession &operator=(const RaCChatSession &) = delete;

    const KoCRTClass *GetRTClass() const override;
    virtual int GetClassType() const;

    virtual void OnOpen() = 0;
    virtual void OnClose() = 0;
    virtual void PrintReceived(const char *text) = 0;
    virtual void Send(const char *text, uint32_t rgb) = 0;
    // Its log is being shown: the chat buttons it uses.
    virtual void OnActivate() = 0;
    // Chat button 0, 1 or 2. Button 2 of a call hangs up: the session is gone on return.
    virtual void OnButton(int kind) = 0;
    virtual void GetTabText(std::string &text) = 0;

    // Stores both, then OnOpen.
    void Bind(RaCChatLog *log, int key);
    // OnClose, then the log's SessionClosed: the session no longer exists afterwards.
    void Close();

    int GetKey() const;
    RaCChatLog *GetLog() const;

  protected:
    // A line into the log; nothing while unbound.
    void Print(const std::string &text, uint32_t rgb) const;
    // The own character name, "> " and the text, attention 1.
    void Echo(const char *text, uint32_t rgb) const;

  private:
    int m_nKey;
    RaCChatLog *m_pLog;
};

class RaCChatPublicSession : public RaCChatSession
{
  public:
    static const KoCRTClass rtClass;
    static constexpr int KEY = 0x1633CAFE;

    const KoCRTClass *GetRTClass() const override;

    void OnOpen() override;
    void OnClose() override;
    void PrintReceived(const char *text) override;
    // Engine message 144 with the text from the UI to the game manager, then the echo.
    void Send(const char *text, uint32_t rgb) override;
    void OnActivate() override;
    void OnButton(int kind) override;
    void GetTabText(std::string &text) override;

    // A plain notice in the colour of the kind, attention 1.
    void AddKindText(const char *text, int kind);
    // A received public line: the sender's first word, "> ", the text (or the game text of its id).
    void OnChatNtf(const SBMSG::MSG_GAME_CHAT_NTF &body);

    // 0 black, 1 red, 2 0x3535FF, 3 0xF0F787, 4 0x663399, any other blue.
    static uint32_t KindColor(int kind);
};

class RaCChatClubSession : public RaCChatSession
{
  public:
    static const KoCRTClass rtClass;
    static constexpr int KEY = 0x637CAFE;

    const KoCRTClass *GetRTClass() const override;

    void OnOpen() override;
    void OnClose() override;
    void PrintReceived(const char *text) override;
    // The guild chat to the server, then the echo.
    void Send(const char *text, uint32_t rgb) override;
    void OnActivate() override;
    void OnButton(int kind) override;
    void GetTabText(std::string &text) override;

    void OnGuildChatNtf(const SBMSG::MSG_COMM_GUILD_CHAT_NTF &body);
};

class RaCChatPhoneSession : public RaCChatSession
{
  public:
    enum
    {
        NAME_BYTES = 25 // the partner's name shown: 24 bytes and the terminator
    };
    static const KoCRTClass rtClass;

    // The partner of the call record the server sent with the call's start.
    explicit RaCChatPhoneSession(const SBMSG::CALL_INFO &callInfo);
    const KoCRTClass *GetRTClass() const override;

    // Text 762 with the partner, red.
    void OnOpen() override;
    // The disconnect to the server and text 763, red: however the call ends.
    void OnClose() override;
    void PrintReceived(const char *text) override;
    void Send(const char *text, uint32_t rgb) override;
    // Buttons 1 and 2 on; 0 (club invitation) only for a club's captain or sub-captain.
    void OnActivate() override;
    // 0 invites the partner into the club, 1 asks to befriend him, 2 hangs up.
    void OnButton(int kind) override;
    void GetTabText(std::string &text) override;

    // The display name again after the friend list changed (entry null: the friend went).
    void UpdateName(const SBMSG::FRIEND_INFO *entry);

    int GetPartnerId() const;
    int GetPartnerPhone() const;
    const std::string &GetPartnerName() const;

  private:
    int m_nPartnerId;
    int m_nPartnerPhone;
    std::string m_PartnerName;
};

class RaCChatMgr
{
  public:
    enum
    {
        LOG_COUNT = 5,
        LOG_PUBLIC = 0,
        LOG_CLUB = 1
    };
    static constexpr uint32_t RED = 0xFF0000;

    // Five logs, ResetLogs, then the chat window shows no log.
    RaCChatMgr();
    ~RaCChatMgr();
    RaCChatMgr(const RaCChatMgr &) = delete;
    RaCChatMgr &operator=(const RaCChatMgr &) = delete;

    // Null outside 0 to 4 and after DestroyLogs.
    RaCChatLog *GetLog(int index) const;
    RaCChatSession *GetLogSession(int index) const;
    // The first log of [first, end) without a session; null for none.
    RaCChatLog *FindFreeLog(int first, int end) const;
    // The first session of the logs [first, end) under the key; null for none.
    RaCChatSession *FindSessionLog(int key, int first, int end) const;
    // Each bound session of the logs [first, end) to the visitor until it answers true.
    void ForEachSession(bool (*visitor)(RaCChatSession *, void *), void *context, int first, int end) const;
    // The sessions of the logs [first, end) closed, then the chat window shows no log.
    void CloseChatSessions(int first, int end);
    // Every log cleared (open calls disconnected), a public session bound to log 0.
    void ResetLogs();
    void DestroyLogs();
    // Log 0 always, logs 1 to 4 with content; never the unseen flag.
    void AddChatMsgToAllLogs(const char *text, uint32_t rgb);
    void AddRedChatMsgToAllLogs(const char *text);
    void LogChanged(RaCChatLog *log);
    void LogSessionEnded(RaCChatLog *log);

  private:
    std::unique_ptr<RaCChatLog> m_pLogs[LOG_COUNT];
};

// The one manager, built on first use; it goes at the library's end. Null while it is being built.
RaCChatMgr *GetChatMgr();
// The global entry of every screen's notices.
void AddChatMsgToAllLogs(const char *text, uint32_t rgb);
