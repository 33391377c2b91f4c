/*
 * Unpacks up to two numbers from a posted vector node, and supplies the clamped float-to-integer
 * cut and the random draws between two bounds.
 */
#include "RaPropertyValues.h"

#include "QxCParamNode.h"

#include "Platform/Base/CrtRandom.h"

#include <cmath>

RaPROPERTYVALUES RaReadPropertyValues(DWORD_PTR value)
{
    RaPROPERTYVALUES values = {0, 0, 0.0f, 0.0f};
    const auto *node = reinterpret_cast<const QxCParamNode *>(value);
    if (!node || node->nType != QxCParamNode::TYPE_VECTOR)
        return values;
    const float count = node->fX;
    // A count of 1.0 marks only the first value as present; both floats are copied either way, so
    // the flags decide.
    values.bHas1 = count >= 1.0f;
    values.bHas2 = count >= 2.0f;
    values.fValue1 = node->fY;
    values.fValue2 = node->fZ;
    return values;
}

int32_t RaTruncate(float value)
{
    if (std::isnan(value))
        return 0;
    // The float literal rounds to 2147483648.0, the first value past the range, where the cast
    // would be undefined.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

float RaRandomFloat(float a, float b)
{
    if (a == b)
        return a;
    const float low = a < b ? a : b;
    const float high = a < b ? b : a;
    return low + static_cast<float>(CrtRand()) / 32767.0f * (high - low);
}

int32_t RaRandomInt(int32_t a, int32_t b)
{
    if (a == b)
        return a;
    // 64 bits, because the full int32 range spans 4294967296 values. Bounds 3 and 5 leave a
    // remainder of 0 to 2, so both ends can come up.
    const int64_t low = a < b ? a : b;
    const int64_t high = a < b ? b : a;
    return static_cast<int32_t>(low + CrtRand() % (high - low + 1));
}
