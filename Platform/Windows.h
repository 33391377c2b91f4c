// The Windows interface of the system on Linux, as far as it is used.
#pragma once

#include "WinTypes.h"
#include "WinBase.h"
#include "WinDef.h"
#include "WinError.h"
#include "WinNls.h"
#include "CodePage.h"
#include "CrtRandom.h"
