/*
 * Asks the engine for two marker objects and passes the glow level to the render side. Init sends
 * the configured level once, and MessageProc forwards later changes.
 */
#include "RaCBackbufferFxMgr.h"
#include "RaGameAPI.h"

const KoCRTClass RaCBackbufferFxMgr::rtClass = {"RaCBackbufferFxMgr", 18,
                                                static_cast<int32_t>(sizeof(RaCBackbufferFxMgr)), &QxCObject::rtClass};

namespace
{
enum
{
    ENGINE = -1,
    MSG_CREATE = 16,
    MSG_GLOW = 277,
    KIND_FX_BEGIN = 58,
    KIND_FX_END = 59,
    OPTION_GLOW = 10,
    RDR_GLOW = 70
};
} // namespace

const KoCRTClass *RaCBackbufferFxMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCBackbufferFxMgr::GetClassType()
{
    return 18;
}

int RaCBackbufferFxMgr::Init()
{
    PostMsg(ENGINE, MSG_CREATE, KIND_FX_BEGIN, DWORD_PTR{0}, DWORD_PTR{0});
    PostMsg(ENGINE, MSG_CREATE, KIND_FX_END, DWORD_PTR{0}, DWORD_PTR{0});
    // A configured level of 0 sends nothing.
    unsigned long level = 0;
    GetGameConfig(OPTION_GLOW, &level);
    if (level != 0)
        SendMsgToRdr(RDR_GLOW, static_cast<int>(level), 0, 0);
    return 1;
}

void RaCBackbufferFxMgr::Finish()
{
}

// The level arrives in param and both values pass through unchanged; other messages are ignored
// without calling a base handler.
DWORD_PTR RaCBackbufferFxMgr::MessageProc(int, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg == MSG_GLOW)
        SendMsgToRdr(RDR_GLOW, param, value1, value2);
    return 0;
}
