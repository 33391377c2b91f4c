// Random bytes through the game core's readers of outside files: as deciphered table bytes through
// the locale-text loader (then every loaded text through the lookup and the substitution), as a
// tuning file through the tuning loader (then the names it held through the lookups), and as the
// options file through the options manager (whose options must then be the file's or the
// defaults), and as a light file through the light-file parser (whose lights and presets must
// then lie inside the bytes). With SB_FUZZ_SEEDS set, writes an options file and a tuning file.
#include "RaCGameConfig.h"
#include "RaCGameConfigMgr.h"
#include "RaCLightMgr.h"
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"
#include "RaCLocaleString.h"
#include "RaTuneValue.h"

#include "DecryptManager.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Files/ProcessEnvTesting.h"

#include "TestSupport/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// The harness makes no objects and has no later folders: an empty factory and no calls.
extern const RaOBJECTKIND g_RaObjectKinds[] = {{-1, nullptr}};
RaGAMECALLS g_RaGameCalls = {};

namespace
{
std::string s_Install;
const uint32_t kDefaults[24] = {0, 1024, 768, 1, 32, 0, 1, 0, 1, 1, 0, 4, 2, 1, 1, 255, 255, 1, 0, 0, 1, 1, 3, 1};

void Locale(const uint8_t *data, size_t size)
{
    DecryptManager table;
    if (!table.ReadPlainData(data, static_cast<uint32_t>(size)))
        return;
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
}

void Tuning(const uint8_t *data, size_t size)
{
    if (LoadTuneValueBytes(data, size, "Sobeting.qiv"))
    {
        // The first entry's name, when the file has one, must be found.
        int32_t count = 0;
        if (size >= 8)
            std::memcpy(&count, data, 4);
        if (count > 0)
        {
            int32_t length;
            std::memcpy(&length, data + 4, 4);
            if (length >= 0 && length <= 255 && static_cast<size_t>(length) <= size - 8)
            {
                const std::string name(reinterpret_cast<const char *>(data + 8), static_cast<size_t>(length));
                const RaTuneValue *value = FindTuneValue(name.c_str());
                if (name.find('\0') == std::string::npos && !value)
                    std::abort();
                GetTuneValueInt(value);
                GetTuneValueFloat(value);
                if (value && value->GetText() && std::strlen(value->GetText()) > 255)
                    std::abort();
            }
        }
    }
    ClearTuneValues();
}

void Options(const uint8_t *data, size_t size)
{
    const std::string path = s_Install + "/Sobeting.qcf";
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        std::abort();
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
    auto mgr = std::make_unique<RaCGameConfigMgr>();
    mgr->Init();
    uint32_t version = 0;
    if (size >= 4)
        std::memcpy(&version, data, 4);
    const bool used = size == 100 && version == 20050810;
    for (int i = 0; i < 24; ++i)
    {
        uint32_t expected = 0;
        if (used && i != 1 && i != 2 && i != 3)
            std::memcpy(&expected, data + 4 + 4 * i, 4);
        else
            expected = kDefaults[i];
        if (mgr->GetGameCfg(i) != expected)
            std::abort();
    }
}

void Lights(const uint8_t *data, size_t size)
{
    RaLIGHTSETTINGS settings;
    if (!RaCLightMgr::ParseLightSettings(data, size, settings))
        return;
    size_t used = sizeof(DirectionLight) + 4 + settings.points.size() * sizeof(PointLightData);
    if (!settings.presets.empty())
        used += 4 + (settings.presets.size() - 1) * sizeof(DirectionLight);
    if (used > size || settings.presets.size() == 1)
        std::abort();
    if (!settings.presets.empty() && std::memcmp(&settings.presets[0], data, sizeof(DirectionLight)) != 0)
        std::abort();
}

void Put32(std::string &out, uint32_t value)
{
    out.append(reinterpret_cast<const char *>(&value), 4);
}

void PutText(std::string &out, const std::string &text)
{
    Put32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

void MakeSeeds(const char *folder)
{
    // The options file: its version and 24 options, some of them not the defaults.
    std::string options;
    Put32(options, 20050810);
    for (int i = 0; i < 24; ++i)
        Put32(options, kDefaults[i] ^ (i % 3 == 0 ? 1 : 0));
    SbFuzz::WriteSeed(folder, "options", options);

    // Tuning values: an integer, a float and a text.
    std::string tuning;
    Put32(tuning, 3);
    PutText(tuning, "Speed");
    Put32(tuning, RaTuneValue::TYPE_INT);
    Put32(tuning, 7);
    PutText(tuning, "Scale");
    Put32(tuning, RaTuneValue::TYPE_FLOAT);
    const float scale = 1.5f;
    uint32_t bits;
    std::memcpy(&bits, &scale, 4);
    Put32(tuning, bits);
    PutText(tuning, "Title");
    Put32(tuning, RaTuneValue::TYPE_TEXT);
    PutText(tuning, "seed");
    if (!LoadTuneValueBytes(tuning.data(), tuning.size(), "seed.qiv"))
        std::abort(); // the seed reads
    ClearTuneValues();
    SbFuzz::WriteSeed(folder, "tuning", tuning);
}
} // namespace

// The loaders log every refused file; the fuzzer's output stays readable without those lines.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    char folder[] = "/tmp/racore-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    s_Install = folder;
    PlatformSetCommandLineText("game -nocheckregistry");
    PlatformScriptedCurrentDirectory install(folder);
    if (!g_GameConfig.Init())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    Locale(data, size);
    Tuning(data, size);
    Options(data, size);
    Lights(data, size);
    return 0;
}
