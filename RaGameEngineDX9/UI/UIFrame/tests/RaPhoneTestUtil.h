// What the phone page's window tests share: a UTF-16 text put into a record's fixed field, and a
// request written out as the tests' request engine writes it.
#pragma once

#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbReceived.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

// Each test's own copy: other test sources name helpers of their own so.
namespace
{
template <size_t N> void PutText(char16_t (&field)[N], const std::u16string &text)
{
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, text.data(), std::min(N, text.size()) * sizeof(char16_t));
}

// The request as the request engine writes it: the message filled by the test, written by its class.
template <class M> std::string Req(const std::function<void(M &)> &fill)
{
    SbReceived<M> msg;
    fill(*msg.operator->());
    std::string line = "Request(" + std::to_string(M::MSG_ID) + ",";
    char hex[4];
    for (uint8_t byte : WrittenRequest(msg.Get()))
    {
        std::snprintf(hex, sizeof(hex), " %02X", byte);
        line += hex;
    }
    return line + ")";
}
} // namespace
