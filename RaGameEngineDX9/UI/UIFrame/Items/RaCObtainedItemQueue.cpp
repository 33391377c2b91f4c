#include "RaCObtainedItemQueue.h"

#include "RaCItemDescText.h"
#include "RaCLocaleString.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaITEMINFO.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include "QxISound.h"
#include "QxISoundMgr.h"

#include <cmath>
#include <string>

using namespace RaWindowCodes;

namespace
{
const char SOUND_FILE[] = "etc_phone1_getb.wav";

enum : int32_t
{
    KIND_BELONGING = 2,
    KIND_CONSUMABLE = 3,
    KIND_ENCHANT = 5,
    KIND_PREMIUM = 105,
    FIRST_TEXT = 0,
    SECOND_TEXT = 1,
    ALARM_TYPE = 1,
    DETAIL_7 = 7,
    DETAIL_8 = 8,
};

// The notice of one reference: a single item names it, a stack adds the count; other kinds or an
// unknown type id give an empty text.
std::string NoticeText(const SBMSG::ITEM_REF &ref)
{
    RaITEMINFO item;
    item.itemCate = static_cast<uint32_t>(ref.head) >> 24;
    item.itemType = ref.head & 0xFFFFFF;
    char16_t name[RA_ITEM_WIDE_NAME_UNITS + 1] = {};
    const int32_t kind = item.itemCate;
    if (kind != KIND_BELONGING && kind != KIND_PREMIUM && kind != KIND_CONSUMABLE && kind != KIND_ENCHANT)
        return std::string();
    name[0] = u'\x1';
    GetItemWideName(&item, name);
    if (name[0] == u'\x1') // no record
        return std::string();
    RaTextArgList args;
    AddTextArgW(args, name);
    if (kind == KIND_BELONGING || kind == KIND_PREMIUM)
        return GetLocaleStringEx(RaCObtainedItemQueue::TEXT_SINGLE, &args, NO_LINE_BREAKS, SECOND_TEXT);
    AddTextArgInt(args, static_cast<int32_t>(static_cast<uint64_t>(ref.value) & 0xFFFFFFFFu));
    return GetLocaleStringEx(RaCObtainedItemQueue::TEXT_TITLE_AND_STACK, &args, NO_LINE_BREAKS, SECOND_TEXT);
}
} // namespace

RaCObtainedItemQueue *RaCObtainedItemQueue::s_pInstance = nullptr;

RaCObtainedItemQueue::RaCObtainedItemQueue()
    : m_fElapsed(0.0f), m_nLastSecond(0), m_bActive(0), m_Items(), m_pSound(nullptr), m_bTelling(0)
{
    s_pInstance = this;
    Restart();
}

RaCObtainedItemQueue::~RaCObtainedItemQueue()
{
    // The sound goes back to its manager rather than outliving the queue.
    ReleaseNoticeSound();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

RaCObtainedItemQueue *RaCObtainedItemQueue::GetInstance()
{
    return s_pInstance;
}

void RaCObtainedItemQueue::SetItems(const std::vector<SBMSG::ITEM_REF> &items)
{
    Restart();
    m_Items = items;
    m_bTelling = 1;
}

void RaCObtainedItemQueue::Restart()
{
    m_fElapsed = 0.0f;
    m_nLastSecond = 0;
    m_bActive = 1;
    if (!m_pSound)
        if (QxISoundMgr *sounds = GetSoundMgr())
            m_pSound = sounds->CreateSound(SOUND_FILE);
}

void RaCObtainedItemQueue::Stop()
{
    m_bActive = 0;
    // Only the end of a told result frees the details: the first stop after the set-up, with
    // nothing told, would otherwise clear a field load's state.
    if (m_bTelling)
    {
        SetGameDetail(DETAIL_7, 0);
        SetGameDetail(DETAIL_8, 0);
    }
    m_bTelling = 0;
    ReleaseNoticeSound();
}

void RaCObtainedItemQueue::ReleaseNoticeSound()
{
    if (!m_pSound)
        return;
    m_pSound->Stop();
    if (QxISoundMgr *sounds = GetSoundMgr())
        sounds->ReleaseSound(m_pSound);
    m_pSound = nullptr;
}

void RaCObtainedItemQueue::Update(float seconds)
{
    if (!m_bActive)
        return;
    m_fElapsed += seconds;
    const float whole = std::floor(m_fElapsed);
    // A clock far out of range stops at the largest second rather than overflowing.
    const int32_t second = whole < 2147483520.0f ? static_cast<int32_t>(whole) : INT32_MAX;
    if (second != m_nLastSecond)
    {
        ShowNext();
        m_nLastSecond = second;
    }
}

void RaCObtainedItemQueue::ShowNext()
{
    if (m_Items.empty())
    {
        Stop();
        return;
    }
    const SBMSG::ITEM_REF ref = m_Items.front();
    const std::string text = NoticeText(ref);
    const std::string title = GetLocaleStringEx(TEXT_TITLE_AND_STACK, nullptr, NO_LINE_BREAKS, FIRST_TEXT);
    UICallRaCAlmMsgMgrAddAlmMsg(ALARM_TYPE, 0, title.c_str(), text.c_str(), "", NOTICE_MS, 0, nullptr, nullptr, 0);
    if (m_pSound)
    {
        m_pSound->Stop();
        m_pSound->Play(1);
    }
    m_Items.erase(m_Items.begin());
}

bool RaCObtainedItemQueue::IsActive() const
{
    return m_bActive != 0;
}

size_t RaCObtainedItemQueue::GetQueued() const
{
    return m_Items.size();
}
