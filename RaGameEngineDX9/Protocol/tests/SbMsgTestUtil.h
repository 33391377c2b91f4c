// Helpers shared by the message tests: byte strings, a capture of the dump pieces, and the
// catalogue.
#pragma once

#include "SbMsgAll.h"
#include "SbMsgDump.h"
#include "SbMsgFactory.h"
#include "SbMsgList.h"
#include "SbMsgNames.h"
#include "WQByteQueue.h"

#include "Platform/Base/WinBase.h"

// Bytes, B, Concat, QueueOf, DumpCapture and SameBytes, shared with the runtime's tests, and the
// log capture.
#include "TestSupport/DebugCapture.h"
#include "TestSupport/DumpCapture.h"
#include "TestSupport/SameBytes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The little-endian bytes of a value.
template <class T> Bytes LE(T value)
{
    Bytes out(sizeof(T));
    std::memcpy(out.data(), &value, sizeof(T));
    return out;
}

inline Bytes Zeros(size_t n)
{
    return Bytes(n, 0);
}

inline Bytes Pattern(size_t n, int seed)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(seed + i * 7);
    return out;
}

inline Bytes WrittenBy(const WQMsg &msg, int *pResult = nullptr)
{
    WQByteQueue out;
    int result = msg.Write(&out);
    if (pResult)
        *pResult = result;
    return out.GetBytes();
}

typedef std::unique_ptr<WQMsg> MsgPtr;

// Collects the format of every piece the dumps print while it lives.
class PieceCapture
{
  public:
    PieceCapture()
    {
        s_formats.clear();
        SBMSG::g_pfnDumpHook = &Hook;
    }
    ~PieceCapture()
    {
        SBMSG::g_pfnDumpHook = nullptr;
    }
    const std::vector<std::string> &Formats() const
    {
        return s_formats;
    }

  private:
    static int Hook(const char *pszFormat, va_list)
    {
        s_formats.push_back(pszFormat);
        return 0;
    }
    static inline std::vector<std::string> s_formats;
};

// Every message of the catalogue as the name table lists it (id and name).
inline std::vector<SBMSG::NAME_TABLE_ENTRY> Catalogue()
{
    std::vector<SBMSG::NAME_TABLE_ENTRY> out;
    for (const SBMSG::NAME_TABLE_ENTRY *p = SBMSG::GetMsgNameTable(); p->name; ++p)
        out.push_back(*p);
    return out;
}

// The message of id read from a body of zeros: every plain field 0, every string, list and blob
// empty.
inline WQMsg *NewFromZeros(unsigned short id)
{
    WQByteQueue q = QueueOf(Bytes(8192, 0));
    return SBMSG::CreateMsg(id, &q);
}
