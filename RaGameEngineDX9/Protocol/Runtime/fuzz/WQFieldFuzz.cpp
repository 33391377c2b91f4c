// Random bytes through every field encoding: strings, blobs, lists of plain records, of strings
// and of marshalled records holding further lists, read from the whole input and from a body
// stream cut short. A read may fail but must never crash, overrun or allocate beyond the input;
// what reads back from a plain list or blob must write out as the very bytes it came from. With
// SB_FUZZ_SEEDS set, writes a field of each kind as the runtime writes it.
#include "SBMSGPlainRecords.h"
#include "WQBodyStream.h"
#include "WQByteQueue.h"
#include "WQDump.h"
#include "WQMsgBlob.h"
#include "WQMsgList.h"
#include "WQMsgString.h"

#include "TestSupport/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <list>

namespace FuzzMsg
{
struct RECORD
{
    int32_t id;
    WQMsgString text;
    WQMsgList<SBMSG::RANK_INFO> team;
    WQMsgList<WQMsgString> args;
};

int WQWriteElement(IWQStream *s, const RECORD &r)
{
    return WQWriteRaw(s, r.id) && r.text.Write(s) && r.team.Write(s) && r.args.Write(s) ? 1 : 0;
}

int WQReadElement(IWQStream *s, RECORD &r)
{
    return WQReadRaw(s, r.id) && r.text.Read(s) && r.team.Read(s) && r.args.Read(s) ? 1 : 0;
}

void WQDumpElement(const RECORD &r)
{
    r.text.Dump();
    r.team.Dump();
    r.args.Dump();
}
} // namespace FuzzMsg

namespace
{
int DiscardDump(const char *pszFormat, va_list args)
{
    char buffer[64];
    return std::vsnprintf(buffer, sizeof(buffer), pszFormat, args);
}

// Reads the field from the stream; on success writes it out again and, when the encoding is
// exact (plain lists, blobs), checks that it gives back the bytes consumed.
template <class F> void Through(IWQStream *pStream, const uint8_t *pData, size_t nSize, bool exact)
{
    unsigned int nBefore = pStream->GetSize();
    F field;
    int ok = field.Read(pStream);
    unsigned int nAfter = pStream->GetSize();
    if (nAfter > nBefore)
        __builtin_trap();
    field.Dump();
    if (!ok)
        return;
    WQByteQueue out;
    int written = field.Write(&out);
    if (exact)
    {
        size_t nConsumed = nBefore - nAfter;
        std::vector<uint8_t> bytes = out.GetBytes();
        if (!written || nConsumed > nSize || bytes.size() != nConsumed || std::memcmp(bytes.data(), pData, nConsumed))
            __builtin_trap();
    }
}

template <class F> void Each(const uint8_t *pData, size_t nSize, bool exact)
{
    {
        WQByteQueue q(pData, nSize);
        Through<F>(&q, pData, nSize, exact);
    }
    // The same bytes as the first part of a longer frame: the body ends before the input does.
    if (nSize > 2)
    {
        WQByteQueue q(pData, nSize);
        WQBodyStream body(&q, static_cast<unsigned int>(nSize / 2));
        Through<F>(&body, pData, nSize, exact);
        if (q.GetSize() < nSize - nSize / 2)
            __builtin_trap();
    }
}

template <class F> void Seed(const char *folder, const char *name, const F &field)
{
    WQByteQueue out;
    if (!field.Write(&out))
        std::abort();
    const std::vector<uint8_t> bytes = out.GetBytes();
    SbFuzz::WriteSeed(folder, name, std::string(bytes.begin(), bytes.end()));
}

void MakeSeeds(const char *folder)
{
    WQMsgString text;
    text = "seed text";
    Seed(folder, "string", text);
    WQMsgList<int32_t> numbers;
    numbers.assign({1, -2, 300000});
    Seed(folder, "numbers", numbers);
    WQMsgList<WQMsgString> texts;
    texts.resize(3);
    texts[0] = "one";
    texts[2] = "three";
    Seed(folder, "texts", texts);
    WQMsgList<WQMsgList<WQMsgString>> nested;
    nested.push_back(texts);
    nested.emplace_back();
    Seed(folder, "nested", nested);
    WQMsgList<FuzzMsg::RECORD> records;
    records.resize(2);
    records[0].id = 7;
    records[0].text = "record";
    records[0].team.resize(2);
    records[0].team[1].idChar = 42;
    records[0].args = texts;
    Seed(folder, "records", records);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    SBMSG::g_pfnDumpHook = &DiscardDump;
    Each<WQMsgString>(pData, nSize, false);
    Each<WQMsgBlob>(pData, nSize, true);
    Each<WQMsgList<int32_t>>(pData, nSize, true);
    Each<WQMsgList<uint8_t>>(pData, nSize, true);
    Each<WQMsgList<SBMSG::ROOM_INFO>>(pData, nSize, true);
    Each<WQMsgList<SBMSG::EVENT_INFO>>(pData, nSize, true);
    Each<WQMsgList<SBMSG::ITEM_REF, std::list<SBMSG::ITEM_REF>>>(pData, nSize, true);
    Each<WQMsgList<WQMsgString>>(pData, nSize, false);
    Each<WQMsgList<WQMsgList<WQMsgString>>>(pData, nSize, false);
    Each<WQMsgList<FuzzMsg::RECORD>>(pData, nSize, false);
    return 0;
}
