// The wire item reference: conversions between the item records of messages (SBMSG::ITEM_REF,
// 12 bytes, and SBMSG::ITEM_REF_EX, which adds the five reinforce-stone slots) and RaITEMINFO.
// The head packs the kind (top 8 bits, signed) and the item type id (low 24 bits, signed); the
// 64-bit value is the money amount (kind 1), the serial (2 and 105, single items) or the count in
// the low word (3 to 5). Other kinds are refused: the result is 0 and the output all zero.
#pragma once

#include "RaITEMINFO.h"
#include "SbMsgRecords.h"

int ItemRefToItemInfo(const SBMSG::ITEM_REF &ref, RaITEMINFO &item);
int ItemRefExToItemInfo(const SBMSG::ITEM_REF_EX &ref, RaITEMINFO &item);
// countOverride: for kinds 3 to 5, written as the count when 0 or more; below 0 the item's own.
int ItemInfoToItemRef(const RaITEMINFO &item, SBMSG::ITEM_REF &ref, int countOverride);
int ItemInfoToItemRefEx(const RaITEMINFO &item, SBMSG::ITEM_REF_EX &ref, int countOverride);
