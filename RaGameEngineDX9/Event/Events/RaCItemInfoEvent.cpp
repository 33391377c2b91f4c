// The weapon frame information event.
#include "RaCItemInfoEvent.h"

#include "RaCBaseAttackInfo.h"
#include "RaCItemDB.h"
#include "RaCSkillMgr.h"
#include "RaGameAPI.h"
#include "RaSvrEventClasses.h"

#include <algorithm>

using namespace RaRelay;

namespace
{
enum
{
    KIND_BELONGING = 2,
    KIND_GLINT_BELONGING = 105,
    MSG_FRAME_TABLE = 366, // my avatar takes the frame table
    MSG_SEND = 212         // the server object sends a request
};

// The weapon type and blow skill of an item type; 0 for an item that is no known belonging.
int FindWeapon(uint32_t itemType, int32_t *weaponType, int32_t *blowSkill)
{
    // The top byte is the item's kind and the rest its type id: 0x69000007 gives kind 105 and id
    // 7, 0x02FFFFFF gives kind 2 and id -1. Each kind has its own table in the item database.
    const int kind = static_cast<int>(itemType >> 24);
    // The type id is the low 24 bits, signed.
    const int32_t typeID = static_cast<int32_t>(itemType << 8) >> 8;
    if (kind == KIND_BELONGING)
    {
        const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(typeID);
        if (!record)
            return 0;
        *weaponType = record->nWeaponType;
        *blowSkill = record->nWeaponSkill;
        return 1;
    }
    if (kind == KIND_GLINT_BELONGING)
    {
        const RaGlintParamBeItem *record = g_RaCItemDB.FindGlintParamBeItem(typeID);
        if (!record)
            return 0;
        *weaponType = record->nWeaponType;
        *blowSkill = record->nWeaponSkill;
        return 1;
    }
    return 0;
}
} // namespace

RaCSvrEventBase *RaCItemInfoEvent::Request() const
{
    // Looked up again at each use instead of being kept; callers must allow for null.
    return Received(GetMessage(ENGINE_CODE));
}

void RaCItemInfoEvent::Start()
{
    m_fElapsed = 0.0f;
    m_Frames = {};
    // A failed preparation does not end the event here. It sets state 1, and the first Update then
    // sends the failure answer, so the server hears back in this case too.
    m_nState = Prepare() ? 0 : 1;
}

void RaCItemInfoEvent::GiveBack()
{
    // Called from both Finish and Abandon, whichever way the event ends. The flag is set before
    // the message is freed, so a second call cannot free it twice.
    RaCSvrEventBase *msg = Request();
    if (msg && !m_bGivenBack)
    {
        m_bGivenBack = 1;
        msg->Free();
    }
}

void RaCItemInfoEvent::Finish()
{
    GiveBack();
    RaCEvent::Finish();
}

void RaCItemInfoEvent::Abandon()
{
    GiveBack();
    RaCEvent::Abandon();
}

int RaCItemInfoEvent::Prepare()
{
    // Looks up the request, the weapon and its attack row before it writes or loads anything, so a
    // failure leaves the frame table all zero.
    const auto *request = BodyOf<RaCSvrEvent_MSG_GAME_WEAPON_FRAME_INFO_REQ>(Request());
    if (!request)
        return 0;
    int32_t weaponType = 0;
    int32_t blowSkill = 0;
    if (!FindWeapon(request->idWeapon, &weaponType, &blowSkill))
        return 0;
    const RaCBaseAttackInfo *table = RaCBaseAttackInfo::GetSingletonPtr();
    const RaBasicSkillIDInfo *row = table ? table->Find(weaponType) : nullptr;
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    if (!row || !skills)
        return 0;
    // The table keeps a row's count as read; the chain has room for six.
    const int count = std::clamp<int32_t>(row->count, 0, ATTACKS);
    // Entries past the count keep skill 0, which ends the list for every later loop. A row count
    // of 9 is cut to 6, and a negative one leaves the list empty.
    for (int i = 0; i < count; ++i)
        m_Frames.attack[i].nSkillID = row->ids[i];
    skills->LoadAllAttackSkill();
    // A blow skill of 0 or less means that the weapon has none. Putting the skill on the look-at
    // list matters for Update, which goes on waiting only while it is listed.
    if (blowSkill > 0)
    {
        m_Frames.blow.nSkillID = blowSkill;
        skills->LoadBattleSkill(blowSkill);
        skills->AddLookAtSkill(blowSkill);
    }
    return 1;
}

int RaCItemInfoEvent::Update()
{
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    if (m_nState == 1 || !skills)
    {
        SendAnswer(1);
        return EVENT_DONE;
    }
    // Update may run many times. Frames found earlier stay in the table and are not asked for
    // again; the clock only limits the wait for the blow skill.
    m_fElapsed += GetElapsedTime();
    for (RaWEAPONFRAME &entry : m_Frames.attack)
    {
        if (entry.nSkillID == 0)
            break;
        if (entry.nFrame != 0)
            continue;
        // An attack skill without valid information fails the whole answer at once; there is no
        // waiting for these.
        const RaSSkillInfo info = skills->GetSkillInfo(entry.nSkillID);
        if (!info.bValid)
        {
            SendAnswer(1);
            return EVENT_DONE;
        }
        entry.nFrame = info.nNotifyingFrame;
    }
    RaWEAPONFRAME &blow = m_Frames.blow;
    if (blow.nSkillID > 0 && blow.nFrame == 0)
    {
        const RaSSkillInfo info = skills->GetSkillInfo(blow.nSkillID);
        if (!info.bValid)
        {
            // Waiting needs both conditions. Once more than 10 seconds have passed, or as soon as
            // the skill is no longer on the look-at list, the event answers with a failure.
            if (m_fElapsed <= WAIT_SECONDS && skills->IsLookAtSkill(blow.nSkillID))
                return EVENT_RUNNING;
            SendAnswer(1);
            return EVENT_DONE;
        }
        blow.nFrame = info.nNotifyingFrame;
    }
    SendAnswer(0);
    return EVENT_DONE;
}

void RaCItemInfoEvent::SendAnswer(int failed)
{
    RaCSvrEvent_MSG_GAME_WEAPON_FRAME_INFO_ANS answer;
    // Type and serial number are copied from the request, so that the server can tell which weapon
    // the answer is about, on failure as well.
    if (const auto *request = BodyOf<RaCSvrEvent_MSG_GAME_WEAPON_FRAME_INFO_REQ>(Request()))
    {
        answer.idWeapon = request->idWeapon;
        answer.snWeapon = request->snWeapon;
    }
    if (!failed)
    {
        for (const RaWEAPONFRAME &entry : m_Frames.attack)
        {
            if (entry.nSkillID == 0)
                break;
            answer.vecAttackFrame.push_back(SBMSG::WEAPON_FRAME{entry.nSkillID, entry.nFrame});
        }
        if (m_Frames.blow.nSkillID != 0)
            answer.vecSkillFrame.push_back(SBMSG::WEAPON_FRAME{m_Frames.blow.nSkillID, m_Frames.blow.nFrame});
        // My avatar gets the address of this event's own table, which the next Start clears.
        Send(MyAvatar(), MSG_FRAME_TABLE, 0, reinterpret_cast<DWORD_PTR>(&m_Frames));
    }
    // The answer is a local object and only its address travels, so it must be sent and not
    // posted: a queued message would outlive it. The cast makes the address that of the base
    // class, the type the receiver reads it as.
    Send(-8, MSG_SEND, 0, reinterpret_cast<DWORD_PTR>(static_cast<RaCSvrEventBase *>(&answer)));
}
