/*
 * Turns a server announcement into a monster and keeps its HP current. Init(void *) reduces either
 * of two messages to one Announcement, fills in the table data, runs the base initialisation and
 * last sends the facing to the renderer. From then on HP has two holders, m_HPDrain and the base
 * class: SetHPInfo() writes both, and Action() copies the drain's values to the base each frame
 * before the base acts. Abnormal states of type 1 and 2 start the drain, and their mask bits stop
 * it.
 */
#include "RaCMonster.h"
#include "VaRenderMessages.h"

#include "RaCMonsterDB.h"
#include "RaCharacterStates.h"
#include "RaGameAPI.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"

const KoCRTClass RaCMonster::rtClass = {"RaCMonster", 33, static_cast<int32_t>(sizeof(RaCMonster)),
                                        &RaCCharacter::rtClass};

namespace
{
// The drain mask joins 1 << 1 and 1 << 2, matching the types 1 and 2 that start the drain in
// StartAbnormalState().
enum
{
    MSG_TRIGGER_PROPERTY = 214,
    MSG_OWNERSHIP = 270,
    ZONE_EPISODE = 2,
    TABLE_NAME_CHARS = 32,
    ABNORMAL_DRAIN_MASK = 0x2 | 0x4
};

const float PI = 3.1415927f;

// The cast is unchecked, so the caller must have settled the message's type by its ID first.
template <class T> const typename T::Traits::Body &Body(const WQMsg *message)
{
    return *static_cast<const T *>(message);
}

// The values both announcements share.
struct Announcement
{
    int32_t id, kind, hp, maxHP;
    float x, z;
    int32_t dir[2];
};

// Works for both messages because their bodies name these fields alike. The message's posY is the
// ground coordinate z here, not a height.
template <class B> Announcement Read(const B &body)
{
    return {body.idMonster,
            body.typeMonster,
            body.hpCurrent,
            body.hpMax,
            static_cast<float>(body.posX),
            static_cast<float>(body.posY),
            {body.dir[0], body.dir[1]}};
}
} // namespace

RaCMonster::RaCMonster() : m_byBoss(0), m_nLevel(0), m_HPDrain(), m_bFixedDirection(0), m_bOwnership(0)
{
    AddStates(g_MonsterStateRows, g_MonsterStateRowCount);
}

RaCMonster::~RaCMonster() = default;

const KoCRTClass *RaCMonster::GetRTClass() const
{
    return &rtClass;
}

int RaCMonster::GetClassType()
{
    return 33;
}

int RaCMonster::GetCategory()
{
    return 2;
}

// Clears the monster's own fields before the base does its part; m_HPDrain gets its values later
// through SetHPInfo().
int RaCMonster::Init()
{
    m_byBoss = 0;
    m_bFixedDirection = 0;
    m_bOwnership = 0;
    m_nLevel = 0;
    return RaCCharacter::Init();
}

void RaCMonster::Finish()
{
    RaCCharacter::Finish();
}

// The zone decides which table is searched, with no second try in the other one. For an unknown
// kind the fields and fixedFacing keep their values, so the caller's default facing survives.
int RaCMonster::ReadKind(int kind, int &fixedFacing)
{
    const RaCMonsterDB &db = RaCMonsterDB::GetSingleton();
    const bool episode = static_cast<int>(GetZoneType()) == ZONE_EPISODE;
    if (episode)
    {
        if (const RaMonEpisodeInfo *info = db.FindMonEpisodeInfo(kind))
        {
            m_nSort = info->nShellID;
            m_nLevel = info->nLevel;
            m_byBoss = info->byBossType;
            fixedFacing = info->nFacing;
            SetName(info->szName, TABLE_NAME_CHARS);
            return 1;
        }
    }
    else if (const RaMonClassInfo *info = db.FindMonClassInfo(kind))
    {
        m_nSort = info->nShellID;
        m_nLevel = info->nLevel;
        m_byBoss = info->byBossType;
        fixedFacing = info->nFacing;
        SetName(info->szName, TABLE_NAME_CHARS);
        return 1;
    }
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Monster ID(%d) is not exist.\n", kind);
    g_Log.PrintErrTag(__FILE__, __LINE__);
    if (episode)
        // "Monster(Episode)의 정보가 clt에 없습니다. DB에 등록이 되었는지 확인하신 뒤 clt 파일을
        //  업데이트하시기 바랍니다."
        g_Log.Print(
            "Monster(Episode)\xC0\xC7 \xC1\xA4\xBA\xB8\xB0\xA1 clt\xBF\xA1 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9. "
            "DB\xBF\xA1 \xB5\xEE\xB7\xCF\xC0\xCC \xB5\xC7\xBE\xFA\xB4\xC2\xC1\xF6 \xC8\xAE\xC0\xCE\xC7\xCF\xBD\xC5 "
            "\xB5\xDA clt \xC6\xC4\xC0\xCF\xC0\xBB \xBE\xF7\xB5\xA5\xC0\xCC\xC6\xAE\xC7\xCF\xBD\xC3\xB1\xE2 "
            "\xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9.");
    else
        // "Monster(HField)의 정보가 clt에 없습니다. DB에 등록이 되었는지 확인하신 뒤 clt 파일을
        //  업데이트하시기 바랍니다."
        g_Log.Print(
            "Monster(HField)\xC0\xC7 \xC1\xA4\xBA\xB8\xB0\xA1 clt\xBF\xA1 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9. "
            "DB\xBF\xA1 \xB5\xEE\xB7\xCF\xC0\xCC \xB5\xC7\xBE\xFA\xB4\xC2\xC1\xF6 \xC8\xAE\xC0\xCE\xC7\xCF\xBD\xC5 "
            "\xB5\xDA clt \xC6\xC4\xC0\xCF\xC0\xBB \xBE\xF7\xB5\xA5\xC0\xCC\xC6\xAE\xC7\xCF\xBD\xC3\xB1\xE2 "
            "\xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9.");
    g_Log.LineSkip(1);
    return 0;
}

void RaCMonster::Init(void *createParam)
{
    const auto *message = static_cast<const WQMsg *>(createParam);
    if (!message)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCMonster::Init: no announcement (object %d)\n", m_nID);
        g_Log.LineSkip(1);
        RaCCharacter::Init(createParam);
        return;
    }
    Announcement a;
    // Every ID but this one is read as a spawn message, so callers may pass no third kind.
    // Ownership comes with the information message alone; after a spawn it keeps the 0 from
    // Init().
    if (message->GetID() == RaCSvrEvent_MSG_GAME_MON_INFO_NTF::MSG_ID)
    {
        const auto &body = Body<RaCSvrEvent_MSG_GAME_MON_INFO_NTF>(message);
        a = Read(body);
        m_bOwnership = body.bOwnership;
    }
    else
        a = Read(Body<RaCSvrEvent_MSG_GAME_MON_SPAWN_NTF>(message));
    m_nServerID = a.id;
    m_vPosition = VaVector3(a.x, 0.0f, a.z);
    SetHPInfo(a.hp, a.maxHP);

    // -1 stands for no fixed facing, because 0 is a valid direction.
    int fixedFacing = -1;
    ReadKind(a.kind, fixedFacing);
    // The shell is found by m_nSort, which ReadKind() has just set, so the order matters. Its name
    // is a fallback for a kind whose record gave none.
    if (const RaMonShellInfo *shell = RaCMonsterDB::GetSingleton().FindMonShellInfo(m_nSort))
    {
        m_nSize = shell->nSize;
        if (m_szName[0] == '\0')
            SetName(shell->szName, TABLE_NAME_CHARS);
        SetCharacterEffect(static_cast<unsigned long>(shell->nEffect));
    }
    RaCCharacter::Init(createParam);

    if (fixedFacing >= 0)
    {
        // Facings count in eighths of a turn: 2 gives 2 * 0.25 * PI, about 1.57 or 90 degrees. The
        // message carries the address of this local, which is valid only during the call.
        float angle = static_cast<float>(fixedFacing) * 0.25f * PI;
        SendMsgToRdr(RDR_FACE_ANGLE, 0, reinterpret_cast<DWORD_PTR>(&angle), 0);
        m_bFixedDirection = 1;
    }
    else if (QxCParamNode *node = NewParam())
    {
        // Without a fixed facing, the announced direction is sent as a ground vector with y 0. The
        // node is returned right after the send, so it must not be used later.
        node->Clear();
        node->nType = QxCParamNode::TYPE_VECTOR;
        node->fX = static_cast<float>(a.dir[0]);
        node->fY = 0.0f;
        node->fZ = static_cast<float>(a.dir[1]);
        SendMsgToRdr(RDR_TURN, 0, reinterpret_cast<DWORD_PTR>(node), 0);
        DeleteParam(node);
    }
}

DWORD_PTR RaCMonster::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg == MSG_TRIGGER_PROPERTY)
    {
        // The value points to at least six integers, of which the second is the property and the
        // sixth its value. Property 0 is the current HP, and the maximum is kept.
        if (const auto *values = reinterpret_cast<const int32_t *>(value1))
        {
            const int kind = values[1], value = values[5];
            if (kind == 0)
                SetHPInfo(value, m_nMaxHP);
            else
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("Monster TYPE : %d, VALUE : %d\n", kind, value);
                g_Log.PrintErrTag(__FILE__, __LINE__);
                // "Monster에게 필요없는 속성을 설정하려고 합니다."
                g_Log.Print("Monster\xBF\xA1\xB0\xD4 \xC7\xCA\xBF\xE4\xBE\xF8\xB4\xC2 \xBC\xD3\xBC\xBA\xC0\xBB "
                            "\xBC\xB3\xC1\xA4\xC7\xCF\xB7\xC1\xB0\xED \xC7\xD5\xB4\xCF\xB4\xD9.");
                g_Log.LineSkip(1);
            }
        }
    }
    else if (msg == MSG_OWNERSHIP)
        m_bOwnership = param;
    // Messages handled above still go on to the base class.
    return RaCCharacter::MessageProc(sender, msg, param, value1, value2);
}

// The drain must learn new values too; otherwise the next CalcRec() would put its old ones back
// into the base.
void RaCMonster::SetHPInfo(int current, int maximum)
{
    m_HPDrain.SetHP(current);
    m_HPDrain.SetMaxHP(maximum);
    RaCCharacter::SetHPInfo(current, maximum);
}

void RaCMonster::CalcRec(float)
{
    m_HPDrain.Update();
    // Calls the base version on purpose: this class's SetHPInfo() would feed the drained value
    // back to the drain as a fresh one. The elapsed time is unused, as Update() takes none.
    RaCCharacter::SetHPInfo(m_HPDrain.GetHP(), m_HPDrain.GetMaxHP());
}

void RaCMonster::Action(float elapsedSeconds)
{
    CalcRec(elapsedSeconds);
    RaCCharacter::Action(elapsedSeconds);
}

void RaCMonster::StartAbnormalState(int type, int hpRecovery, unsigned char moveSpeed, unsigned char attackSpeed,
                                    float seconds)
{
    // The duration is cut to whole seconds, so 4.9 runs as 4.
    if (type == 1 || type == 2)
        m_HPDrain.StartDrain(static_cast<int>(seconds), hpRecovery);
    RaCCharacter::StartAbnormalState(type, hpRecovery, moveSpeed, attackSpeed, seconds);
}

void RaCMonster::StopAbnormalState(unsigned short mask)
{
    // Both types share one drain, so either bit ends it.
    if (mask & ABNORMAL_DRAIN_MASK)
        m_HPDrain.StopDrain();
    RaCCharacter::StopAbnormalState(mask);
}

int RaCMonster::GetLevel() const
{
    return m_nLevel;
}

unsigned char RaCMonster::IsBoss() const
{
    return m_byBoss;
}

int RaCMonster::IsFixedDirection() const
{
    return m_bFixedDirection;
}

int RaCMonster::GetOwnership() const
{
    return m_bOwnership;
}
