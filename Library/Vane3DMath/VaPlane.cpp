#include "VaPlane.h"

#include "VaInternal.h"

using namespace VaInternal;

void VaPlane::Make(const VaVector3 &p0, const VaVector3 &p1, const VaVector3 &p2)
{
    normal = Cross(Sub(p1, p0), Sub(p2, p0));
    normal.Normalize();
    d = -Dot(normal, p0);
}

void VaPlane::Make(const VaVector3 &n, const VaVector3 &p)
{
    normal = n;
    d = -Dot(n, p);
}

void VaPlane::Make(float x, float y, float z)
{
    // d turns with the normal so that the plane stays where it is.
    if (*this * VaVector3(x, y, z) > 0.0f)
    {
        normal.Negate();
        d = -d;
    }
}

float VaPlane::operator*(const VaVector3 &p) const
{
    return Dot(normal, p) + d;
}
