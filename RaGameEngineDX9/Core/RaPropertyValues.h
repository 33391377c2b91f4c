// The values of the property messages 313, 314 and 315 (titleproperty, mistproperty and
// logoproperty): the console posts them in a vector node - the count of further numbers, then the
// second and third numbers. A number the node does not carry is missing.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <cstdint>

struct RaPROPERTYVALUES
{
    int32_t bHas1; // the first value is there
    int32_t bHas2;
    float fValue1;
    float fValue2;
};

// Both values missing for a null node or another kind of node.
RaPROPERTYVALUES RaReadPropertyValues(DWORD_PTR node);
// Toward zero, held to the range of an int32; NaN is 0.
int32_t RaTruncate(float value);
// The C run time's way of drawing between two bounds in either order, on the process-wide
// generator: a when both are equal.
float RaRandomFloat(float a, float b);
int32_t RaRandomInt(int32_t a, int32_t b);
