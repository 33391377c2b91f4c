/*
 * Remembers the NPC, page and situation reported last and looks them up in the NPC trade message
 * table whenever a text or a picture is asked for. Storing a situation reads nothing, so the text
 * and the cut-in belong to whatever was stored last before the call. Both lookups scan the rows
 * from the start with the same test, but the text stops at the first match while the picture goes
 * on to the last.
 */
#include "RaCNPCTradeMsgState.h"

#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaGameText.h"
#include "RaWindowCodes.h"

#include <cstring>
#include <string>

using namespace RaWindowCodes;

namespace
{

RaCNPCTradeMsgState *s_pInstance = nullptr;

bool Matches(const RaNPCTradeAlramMsgInfo &row, int32_t npc, int32_t page, int32_t situation)
{
    return row.nNpcID == npc && row.nSituation == situation && row.nDialogGroup == page;
}
} // namespace

RaCNPCTradeMsgState *RaCNPCTradeMsgState::GetInstance()
{
    return s_pInstance;
}

RaCNPCTradeMsgState::RaCNPCTradeMsgState() : m_nNpc(0), m_nSituation(0), m_nPage(0)
{
    // The newest object becomes the instance, even while an older one is still alive.
    s_pInstance = this;
}

RaCNPCTradeMsgState::~RaCNPCTradeMsgState()
{
    // An object that was replaced leaves the newer instance registered when it goes.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void RaCNPCTradeMsgState::SetSituation(int32_t npc, int32_t page, int32_t situation)
{
    m_nNpc = npc;
    m_nPage = page;
    m_nSituation = situation;
}

void RaCNPCTradeMsgState::GetMsgText(char *buffer)
{
    if (!buffer)
        return;
    int32_t textId = 0;
    const int count = g_RaCItemDB.GetNPCTradeMsgNum();
    for (int i = 0; i < count; ++i)
    {
        const RaNPCTradeAlramMsgInfo *row = g_RaCItemDB.GetNPCTradeAlramMsg(i);
        if (row && Matches(*row, m_nNpc, m_nPage, m_nSituation))
        {
            textId = row->nTextID;
            break;
        }
    }
    const std::string text = GetLocaleStringEx(textId, nullptr, LINE_BREAKS, TEXT_COLUMN);
    // A longer line is cut on a whole character.
    const size_t length = FitBytes(text.c_str(), text.size(), TEXT_BYTES - 1);
    std::memcpy(buffer, text.data(), length);
    // The length is at most 110, so the zero falls at the latest on buffer[110], the last of the
    // 111 bytes.
    buffer[length] = '\0';
}

void RaCNPCTradeMsgState::GetCutIn(int32_t *npc, int32_t *cutIn)
{
    const int count = g_RaCItemDB.GetNPCTradeMsgNum();
    for (int i = 0; i < count; ++i)
    {
        const RaNPCTradeAlramMsgInfo *row = g_RaCItemDB.GetNPCTradeAlramMsg(i);
        if (!row || !Matches(*row, m_nNpc, m_nPage, m_nSituation))
            continue;
        // The last matching row gives the picture.
        if (npc)
            *npc = row->nNpcID;
        if (cutIn)
            *cutIn = row->nCutIn;
    }
}

int32_t RaCNPCTradeMsgState::GetNpc() const
{
    return m_nNpc;
}

int32_t RaCNPCTradeMsgState::GetPage() const
{
    return m_nPage;
}

int32_t RaCNPCTradeMsgState::GetSituation() const
{
    return m_nSituation;
}
