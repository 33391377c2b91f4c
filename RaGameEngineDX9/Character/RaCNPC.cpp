/*
 * Sets up a non-player character from its announcement and turns talk and long standing into
 * queued motions. Init(void *) copies the identity and place, looks up name and effect in the
 * tables, runs the base set-up and then sends the facing to the renderer. MessageProc and Action
 * only queue motion entries; ExecuteMotionState handles them when they are played. The idle time
 * links these steps: Action raises it while the character stands, and playing a motion or
 * returning to standing clears it.
 */
#include "RaCNPC.h"
#include "VaRenderMessages.h"

#include "RaCNpcDB.h"
#include "RaCharacterStates.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"
#include "Platform/Base/CrtRandom.h"

const KoCRTClass RaCNPC::rtClass = {"RaCNPC", 34, static_cast<int32_t>(sizeof(RaCNPC)), &RaCCharacter::rtClass};

namespace
{
enum
{
    MSG_WALK = 102,
    MSG_IDLE = 104,
    MSG_TALK = 111,
    STATE_STANDING = 1,
    STATE_WALKING = 2,
    TABLE_NAME_CHARS = 32
};

const float PI = 3.1415927f;
// Standing longer than this, the NPC fidgets.
const float IDLE_SECONDS = 60.0f;
} // namespace

RaCNPC::RaCNPC() : m_fIdleTime(0.0f)
{
    AddStates(g_NPCStateRows, g_NPCStateRowCount);
}

RaCNPC::~RaCNPC() = default;

const KoCRTClass *RaCNPC::GetRTClass() const
{
    return &rtClass;
}

int RaCNPC::GetClassType()
{
    return 34;
}

int RaCNPC::GetCategory()
{
    return 3;
}

int RaCNPC::Init()
{
    return RaCCharacter::Init();
}

void RaCNPC::Finish()
{
    RaCCharacter::Finish();
}

void RaCNPC::Init(void *createParam)
{
    // The creating event is registered for the announcement alone, so its body is read as one.
    const auto *message = static_cast<const RaCSvrEvent_MSG_GAME_NPC_CREATE_NTF *>(static_cast<WQMsg *>(createParam));
    // Without an announcement the base set-up still runs, but identity, position, name and facing
    // are not filled in here.
    if (!message)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCNPC::Init: no announcement (object %d)\n", m_nID);
        g_Log.LineSkip(1);
        RaCCharacter::Init(createParam);
        return;
    }
    const RaCSvrEvent_MSG_GAME_NPC_CREATE_NTF::Traits::Body &body = *message;
    m_nServerID = body.idNpc;
    m_nSort = body.idShellType;
    // The server's map is flat: its y becomes the engine's z, and the height starts at 0.
    m_vPosition = VaVector3(static_cast<float>(body.posX), 0.0f, static_cast<float>(body.posY));
    const RaCNpcDB &db = g_RaCNpcDB;
    // A missing table row is only logged. Set-up goes on, and no name is set here.
    if (const RaNpcZoneProp *zone = db.FindNpcZoneProp(body.idNpc))
        SetName(zone->szName, TABLE_NAME_CHARS);
    else
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("NPC ID(%d) is not exist.\n", body.idNpc);
        g_Log.PrintErrTag(__FILE__, __LINE__);
        // "NPC의 정보가 clt에 없습니다. DB에 등록이 되었는지 확인하신 뒤 NPC.clt 파일을 업데이트하시기
        //  바랍니다."
        g_Log.Print(
            "NPC\xC0\xC7 \xC1\xA4\xBA\xB8\xB0\xA1 clt\xBF\xA1 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9. DB\xBF\xA1 "
            "\xB5\xEE\xB7\xCF\xC0\xCC \xB5\xC7\xBE\xFA\xB4\xC2\xC1\xF6 \xC8\xAE\xC0\xCE\xC7\xCF\xBD\xC5 \xB5\xDA "
            "NPC.clt \xC6\xC4\xC0\xCF\xC0\xBB \xBE\xF7\xB5\xA5\xC0\xCC\xC6\xAE\xC7\xCF\xBD\xC3\xB1\xE2 "
            "\xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9.");
        g_Log.LineSkip(1);
    }
    if (const RaNpcShellProp *shell = db.FindNpcShellProp(body.idShellType))
        SetCharacterEffect(static_cast<unsigned long>(shell->nEffect));
    RaCCharacter::Init(createParam);
    // Directions count in eighths of a turn: 2 gives 2 x 0.25 x pi, about 1.57 radians or 90
    // degrees. The message carries the address of this local, which is valid only until Init
    // returns.
    float angle = static_cast<float>(body.direction) * 0.25f * PI;
    SendMsgToRdr(RDR_FACE_ANGLE, 0, reinterpret_cast<DWORD_PTR>(&angle), 0);
}

DWORD_PTR RaCNPC::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg == MSG_TALK)
    {
        // A walking NPC, or one about to walk, does not stop to react.
        if (GetCurState() != STATE_WALKING && !m_MotionStateMgr.IsExistMotion(RAMOTIONSTATE_MSG, MSG_WALK))
            SaveMotionState(m_MotionStateMgr.NewData(0, msg, param, value1, value2));
        return 0;
    }
    return RaCCharacter::MessageProc(sender, msg, param, value1, value2);
}

void RaCNPC::Action(float elapsedSeconds)
{
    // Time in other states is not counted, but the sum is kept until a reset.
    if (GetCurState() == STATE_STANDING)
        m_fIdleTime += elapsedSeconds;
    // Queued every frame until the twin plays it; playing it resets the idle time.
    if (m_fIdleTime > IDLE_SECONDS)
        SaveMotionState(m_MotionStateMgr.NewData(0, MSG_IDLE, (CrtRand() & 1) ? 2 : 1, 0, 0));
    RaCCharacter::Action(elapsedSeconds);
}

void RaCNPC::ExecuteMotionState(RaMOTIONSTATEDATA *entry, int executed)
{
    RaCCharacter::ExecuteMotionState(entry, executed);
    // The state is read after the base has run the entry. Any motion executed that leaves the
    // character standing restarts the minute, not just the fidget.
    if (GetCurState() == STATE_STANDING)
        m_fIdleTime = 0.0f;
}

void RaCNPC::ChangeMotionState(int command)
{
    ChangeMotionState(command, 1);
}

void RaCNPC::ChangeMotionState(int command, int unused)
{
    const int before = GetCurState();
    RaCCharacter::ChangeMotionState(command, unused);
    // Only a change into standing resets the time. A command that leaves a standing character
    // standing does not, so such commands cannot put off the fidget.
    if (GetCurState() != before && GetCurState() == STATE_STANDING)
        m_fIdleTime = 0.0f;
}

float RaCNPC::GetIdleTime() const
{
    return m_fIdleTime;
}
