// QxCParamNode: a typed parameter block that rides on an engine message. Nodes come from the
// engine's pool (NewParam) and go back to it after delivery or through DeleteParam.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <cstdint>

struct QxCParamNode
{
    enum
    {
        TYPE_EMPTY = 0,
        TYPE_VALUE = 1,  // one value in dwValue1
        TYPE_VALUE2 = 2, // one value in dwValue1
        TYPE_VECTOR = 3, // three floats fX, fY, fZ
        TYPE_BUFFER = 4  // pBuffer, owned, allocated with new[]; its length in bytes in dwValue2
    };

    int32_t nType;
    union {
        DWORD_PTR dwValue1;
        float fX;
        char *pBuffer;
    };
    union {
        DWORD_PTR dwValue2;
        float fY;
    };
    union {
        DWORD_PTR dwValue3;
        float fZ;
    };
    QxCParamNode *m_pPrev;
    QxCParamNode *m_pNext;

    // Frees an owned buffer and empties the node; the links are left alone.
    void Clear()
    {
        if (nType == TYPE_BUFFER)
        {
            delete[] pBuffer;
            pBuffer = nullptr;
            dwValue2 = 0;
        }
        nType = TYPE_EMPTY;
    }
};
