#include "RaCSwordTail.h"

const KoCRTClass RaCSwordTail::rtClass = {"RaCSwordTail", 39, static_cast<int32_t>(sizeof(RaCSwordTail)),
                                          &RaCObject::rtClass};

const KoCRTClass *RaCSwordTail::GetRTClass() const
{
    return &rtClass;
}

int RaCSwordTail::GetClassType()
{
    return 39;
}

int RaCSwordTail::Init()
{
    return 1;
}

void RaCSwordTail::Finish()
{
}

DWORD_PTR RaCSwordTail::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case 260:
        SendMsgToRdr(57, param, value1, value2);
        break;
    case 261:
        SendMsgToRdr(58, param, value1, value2);
        break;
    case 262:
        SendMsgToRdr(59, param, value1, value2);
        break;
    case 263:
        SendMsgToRdr(60, param, value1, value2);
        break;
    case 264:
        SendMsgToRdr(61, param, value1, value2);
        break;
    default:
        break;
    }
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}
