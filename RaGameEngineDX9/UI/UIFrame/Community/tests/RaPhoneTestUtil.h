// What the phone page's window tests share: a UTF-16 text put into a record's fixed field, a request
// written out as the tests' request engine writes it, and the chat window shown so that calls go.
#pragma once

#include "RaCChatBodyCtrl.h"
#include "RaCChatInput.h"
#include "RaCChatWindow.h"
#include "RaCFrameRoot.h"
#include "RaCMPD_chat_insert_body.h"
#include "RaCMPD_chat_radio_body.h"
#include "RaCMPD_chat_up_body.h"
#include "RaUIFrameTestUtil.h"

#include "MEditBox.h"
#include "MRadioButton.h"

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

// The chat window shown with its body controller: the up, radio and insert bodies in the root, set
// up, log 0 shown; true when the chat is active.
inline bool StartTestChat(RaCFrameRoot *root)
{
    auto *up = RaTestAddChild(root, new RaCMPD_chat_up_body, 0, 400, 60, 500, 0);
    for (int i = 0; i < 4; ++i)
        RaTestAddChild(up, new MEditBox, 0, 380, 14, 0, 2 + 14 * i);
    auto *radio = RaTestAddChild(root, new RaCMPD_chat_radio_body, 0, 400, 20, 0, 300);
    for (int i = 0; i < 5; ++i)
        RaTestAddChild(radio, new MRadioButton, RaCChatBodyCtrl::ID_TAB_0 + i, 40, 20, 40 * i, 0);
    auto *insert = RaTestAddChild(root, new RaCMPD_chat_insert_body, 0, 400, 24, 0, 400);
    RaTestAddChild(insert, new MEditBox, RaCChatInput::ID_INPUT, 300, 20, 0, 2);
    GetChatWindow()->Release();
    GetChatWindow()->SetFrameRoot(root);
    for (RaCFrameCommon *body : std::initializer_list<RaCFrameCommon *>{up, radio, insert})
    {
        body->InitFrame();
        body->Show(false);
    }
    GetChatWindow()->EnsureLog();
    GetChatWindow()->Activate();
    return GetChatWindow()->IsChatActive();
}

// The chat window's root forgotten again.
inline void StopTestChat()
{
    GetChatWindow()->Release();
    GetChatWindow()->SetFrameRoot(nullptr);
}
} // namespace
