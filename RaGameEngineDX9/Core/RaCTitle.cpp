/*
 * Holds the title's parameter record and two whole numbers, which message 313 changes one
 * parameter at a time. Init adds the record that those changes go to, so 313 has no effect before
 * it. Init and parameter 0 notify the render side; the other parameters are written to the record
 * without a message.
 */
#include "RaCTitle.h"
#include "RaPropertyValues.h"
#include "VaRenderMessages.h"

const KoCRTClass RaCTitle::rtClass = {"RaCTitle", 61, static_cast<int32_t>(sizeof(RaCTitle)), &RaCObject::rtClass};

RaCTitle::RaCTitle() : m_nTitleValueA(30), m_nTitleValueB(30)
{
}

const KoCRTClass *RaCTitle::GetRTClass() const
{
    return &rtClass;
}

int RaCTitle::GetClassType()
{
    return 61;
}

void RaCTitle::Clear()
{
    m_bActive = 0;
}

int RaCTitle::Init()
{
    const int result = RaCObject::Init();
    Clear();
    m_TitleParams.push_back({1, {0.0f, 0.0f, 1.0f, 0.5f, 0.02f, 10.0f, 3.0f}, 0});
    SendMsgToRdr(RDR_PARAMETERS, 0, 0, 0);
    return result;
}

DWORD_PTR RaCTitle::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg != 313)
        return RaCObject::MessageProc(sender, msg, param, value1, value2);
    const RaPROPERTYVALUES values = RaReadPropertyValues(value1);
    // Message 313 ends here with 0 even when it carries no usable value.
    if (!values.bHas1 || m_TitleParams.empty())
        return 0;
    RaTITLEPARAM &record = m_TitleParams.front();
    switch (param)
    {
    case 0:
        // Parameters 0, 2 and 3 take a pair; with one value missing nothing is changed.
        if (!values.bHas2)
            break;
        m_nTitleValueA = RaTruncate(values.fValue1);
        m_nTitleValueB = RaTruncate(values.fValue2);
        SendMsgToRdr(RDR_PARAMETERS, 0, 0, 0);
        break;
    case 1:
        record.nValue0 = RaTruncate(values.fValue1);
        break;
    case 2:
    case 3:
        if (!values.bHas2)
            break;
        // Maps the pairs onto the array: parameter 2 fills entries 0 and 1, parameter 3 fills 2
        // and 3.
        record.fValue[2 * param - 4] = values.fValue1;
        record.fValue[2 * param - 3] = values.fValue2;
        break;
    case 4:
    case 5:
    case 6:
        record.fValue[param] = values.fValue1;
        break;
    default:
        break;
    }
    return 0;
}

const std::vector<RaTITLEPARAM> &RaCTitle::GetParams() const
{
    return m_TitleParams;
}

int RaCTitle::GetValueA() const
{
    return m_nTitleValueA;
}

int RaCTitle::GetValueB() const
{
    return m_nTitleValueB;
}
