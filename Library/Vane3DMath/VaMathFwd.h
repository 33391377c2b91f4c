// Vane3DMath's value types. The vectors and matrices are one template per shape, instantiated for
// float (VaVector3, VaMatrix4...) and double (VaVector3d, VaMatrix4d...) inside the library.
#pragma once

template <typename T> class VaVector3T;
template <typename T> class VaVector4T;
template <typename T> class VaMatrix3T;
template <typename T> class VaMatrix4T;

using VaVector3 = VaVector3T<float>;
using VaVector3d = VaVector3T<double>;
using VaVector4 = VaVector4T<float>;
using VaVector4d = VaVector4T<double>;
using VaMatrix3 = VaMatrix3T<float>;
using VaMatrix3d = VaMatrix3T<double>;
using VaMatrix4 = VaMatrix4T<float>;
using VaMatrix4d = VaMatrix4T<double>;

struct VaAngle;
class VaAngleRad;
class VaQuat;
class VaPlane;

// The other precision of a vector or matrix type: what its float/double conversions go to.
template <typename T> struct VaOtherPrecision;
template <> struct VaOtherPrecision<float>
{
    using type = double;
};
template <> struct VaOtherPrecision<double>
{
    using type = float;
};
