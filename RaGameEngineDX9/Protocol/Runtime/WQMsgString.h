// WQMsgString: a text member field. It holds the text in the system code page; on the wire it is
// a 16-bit byte length followed by that many bytes of UTF-16LE text with its terminating 0 unit.
#pragma once

#include "WQMsgField.h"

#include <string>

class WQMsgString final : public WQMsgField, public std::string
{
  public:
    // The most code units a text may have, its terminator excluded, for its byte length to fit
    // the 16-bit length word.
    static constexpr unsigned int MAX_UNITS = 32766;

    WQMsgString() = default;
    WQMsgString(const WQMsgString &) = default;
    WQMsgString &operator=(const WQMsgString &) = default;
    WQMsgString &operator=(const char *pszText)
    {
        assign(pszText ? pszText : "");
        return *this;
    }
    ~WQMsgString() = default;

    // Writes nothing and fails when the text has more than MAX_UNITS code units.
    int Write(IWQStream *pStream) const override;
    // Replaces the text with the received one, trailing blanks removed; a failed read leaves
    // the text as it was.
    int Read(IWQStream *pStream) override;
    void Dump() const override;
};
