/*
 * The virtual destructor lets a derived bridge be deleted through this base.
 */
#include "RsIBridgeImp.h"

RsIBridgeImp::RsIBridgeImp() = default;

RsIBridgeImp::~RsIBridgeImp() = default;
