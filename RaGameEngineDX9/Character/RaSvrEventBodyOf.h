// What the avatars read of received server messages: the body of a message of one class (null for
// another id or no message) and a wire text, which need not end in a terminator, converted into a
// narrow buffer of the system code page.
#pragma once

#include "RaCSvrEventBase.h"
#include "RaGameText.h"

#include <cstddef>
#include <cstring>

template <class T> const typename T::Traits::Body *BodyOf(const RaCSvrEventBase *message)
{
    if (!message || message->GetID() != T::MSG_ID)
        return nullptr;
    return static_cast<const typename T::Traits::Body *>(static_cast<const T *>(message));
}

// A text of the wire (N UTF-16 units, not always terminated) into out, of size bytes.
template <size_t N> void WireTextToMulti(const char16_t (&text)[N], char *out, int size)
{
    char16_t copy[N + 1];
    std::memcpy(copy, text, sizeof(text));
    copy[N] = u'\0';
    WideToMulti(copy, out, size);
}
