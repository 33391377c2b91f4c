// Everything Vane3DMath exports.
#pragma once

#include "VaAngle.h"
#include "VaCBSpline.h"
#include "VaCollision.h"
#include "VaGeometry.h"
#include "VaMath.h"
#include "VaMatrix3.h"
#include "VaMatrix4.h"
#include "VaPicking.h"
#include "VaPlane.h"
#include "VaQuat.h"
#include "VaVector3.h"
#include "VaVector4.h"
