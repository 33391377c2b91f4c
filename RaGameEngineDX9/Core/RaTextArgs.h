// Text arguments of the game's texts: the caller fills a list with the append functions (numbers
// become decimal text), and the substitution puts element n - 1 where $n stands ($1 to $9), a
// dollar sign for "$$" and, when asked, CR LF for "<br>" in any letter case. The list is the
// protocol's string list, so a list received from a server can be passed on as it is.
#pragma once

#include <cstddef> // before the list header, which uses size_t

#include "WQMsgList.h"
#include "WQMsgString.h"

#include <cstdint>
#include <string>

using RaTextArgList = WQMsgList<WQMsgString>;

// A placeholder without its argument, and any placeholder without a list, stays as written;
// "<br>" too when the line-break flag's low byte is 0.
std::string ApplyTextArgs(const char *text, const RaTextArgList *args, int lineBreak);
// The UTF-16 text converted with WideToMulti (trailing blanks go), then substituted.
std::string ApplyTextArgsW(const char16_t *text, const RaTextArgList *args, int lineBreak);

RaTextArgList &AddTextArg(RaTextArgList &list, const char *text);
RaTextArgList &AddTextArg(RaTextArgList &list, const std::string &text);
// At most 32 bytes of the converted text.
RaTextArgList &AddTextArgW(RaTextArgList &list, const char16_t *text);
// printf rules; output beyond 599 bytes is cut.
RaTextArgList &AddTextArgFormat(RaTextArgList &list, const char *format, ...) __attribute__((format(printf, 2, 3)));
RaTextArgList &AddTextArgInt(RaTextArgList &list, int32_t value);
RaTextArgList &AddTextArgInt64(RaTextArgList &list, int64_t value);
RaTextArgList &AddTextArgFloat(RaTextArgList &list, float value);
