// Random deciphered table bytes through the locale-text loader, then every loaded text through the
// lookup and the substitution.
#include "RaCLocaleString.h"

#include "DecryptManager.h"

#include "Platform/Base/WinBase.h"

#include <cstddef>
#include <cstdint>

// The loader logs every refused table; the fuzzer's output stays readable without those lines.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    DecryptManager table;
    if (!table.ReadPlainData(data, static_cast<uint32_t>(size)))
        return 0;
    RaCLocaleString strings;
    if (strings.LoadTable(table, 1, "MATCHING_SYS_MSG.clt"))
    {
        RaTextArgList args;
        AddTextArg(AddTextArgInt(args, 5), "arg");
        // The ids the loader met sit in the first bytes of each row; a few probes suffice.
        for (int id = -2; id < 64; ++id)
        {
            GetLocaleStringEx(id, &args, 1, 0);
            GetLocaleStringEx(id, nullptr, 0, 1);
        }
    }
    return 0;
}
