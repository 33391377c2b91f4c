// Random bytes as a catalogue file, through the patch client's and the settings program's loaders
// and every lookup of what they kept. No read may leave its buffer; every kept text fits the
// converted size.
#include "CMessageCatalog.h"

#include "../tests/CatalogueBytes.h"

#include "TestSupport/FuzzScratch.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void WriteSeeds(const char *folder)
{
    using namespace CatalogueBytes;
    SbFuzz::WriteSeed(folder, "two", File({{1, u"two\\nlines   "}, {2, u"\uD55C\uAE00"}}));
    SbFuzz::WriteSeed(folder, "limits",
                      File({{3, std::u16string(1024, u'l'), std::u16string(32, u's'), std::u16string(128, u'm')}}));
    SbFuzz::WriteSeed(folder, "short", File({{4, u"cut"}}, 2));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        WriteSeeds(folder);
        exit(0);
    }
    SbFuzz::Scratch(); // quiet logging
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string file = SbFuzz::Scratch() + "/Fuzz.clt";
    SbFuzz::WriteFile(file, data, size);

    CMessageCatalog patchClient;
    patchClient.Load(file.c_str());
    CConfigMessageCatalog settings;
    settings.InitHashTable(257);
    settings.Load(file.c_str());
    if (patchClient.GetCount() != settings.GetCount())
        abort();
    // The ids a small file can hold, and the first record's.
    for (int32_t id = -2; id < 64; ++id)
    {
        const char *text = patchClient.Lookup(id, nullptr);
        std::string converted;
        if ((text != nullptr) != settings.Lookup(id, converted))
            abort();
        if (text && (std::string(text).size() > MESSAGE_ANSI_MAX || converted.size() > MESSAGE_ANSI_MAX))
            abort();
    }
    return 0;
}
