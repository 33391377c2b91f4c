// Test hook of CodePage.h: the conversion tables made from iconv can be switched off, so that
// tests compare their results with iconv's own. Only tests include this.
#pragma once

#include "Platform/Base/CodePage.h"

// While false, every conversion that is not ASCII alone goes through iconv; true by default.
void PlatformUseCodePageTables(bool use);
// Whether the code page converts by tables (made now if need be).
bool PlatformCodePageHasTables(UINT codePage);
