// Test hook of Fdi.h, implemented beside FDICreate: while set, FDICreate fails as when its memory
// cannot be had. Only tests include this.
#pragma once

void PlatformFailFdiCreate(bool fail);
