// Test hook of the event manager: the last id given, so that the next event gets serial + 1 (1
// after 0xFFFFFFFF).
#pragma once

#include <cstdint>

class RaCEventMgr;

void RaSetEventSerial(RaCEventMgr &manager, uint32_t serial);
