// RaCNPCTradeMsgState: what an NPC says while the player trades with it. Every trade window records
// the NPC, the page of the trade and what just happened here and posts 226; the NPC shop window then
// reads the line and the cut-in picture that the NPC trade message table gives for that state. One
// instance, made and deleted by the in-game control; it is the class-wide instance while it lives.
#pragma once

#include <cstdint>

class RaCNPCTradeMsgState
{
  public:
    enum : int32_t
    {
        TEXT_BYTES = 111, // 110 bytes of text and the terminating zero
    };

    // The one state, or null.
    static RaCNPCTradeMsgState *GetInstance();

    RaCNPCTradeMsgState();
    ~RaCNPCTradeMsgState();
    RaCNPCTradeMsgState(const RaCNPCTradeMsgState &) = delete;
    RaCNPCTradeMsgState &operator=(const RaCNPCTradeMsgState &) = delete;

    void SetSituation(int32_t npc, int32_t page, int32_t situation);
    // The text of the first matching row (game text 0 without one), cut at 110 bytes on a whole
    // character; buffer holds TEXT_BYTES bytes.
    void GetMsgText(char *buffer);
    // The NPC and cut-in number of the last matching row; both left as they are without one.
    void GetCutIn(int32_t *npc, int32_t *cutIn);

    int32_t GetNpc() const;
    int32_t GetPage() const;
    int32_t GetSituation() const;

  private:
    int32_t m_nNpc;
    int32_t m_nSituation;
    int32_t m_nPage;
};
