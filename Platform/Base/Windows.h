// The Windows interface of the system on Linux, as far as it is used.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinDef.h"
#include "Platform/Base/WinError.h"
#include "Platform/Base/WinNls.h"
#include "Platform/Base/CodePage.h"
#include "Platform/Base/CrtRandom.h"
