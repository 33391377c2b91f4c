// The digest and the archive reads against their usual yardsticks: OpenSSL's MD5 over the same
// buffer, and the same bytes read from a plain file with stdio.
#include "KoCIRD.h"
#include "KoMD5.h"

#include "TestSupport/ScratchDir.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Times MD5 over 1 MiB and sequential reads of 64 MiB, each beside a yardstick run on the same
// input. MakeBuffer starts from a fixed seed and gives the same bytes on every call, so both
// digest runs hash equal data. TheFiles() writes the archive and the plain file from one buffer on
// its first call, and both read runs then go through them with buffers of 64 KiB.
std::vector<uint8_t> MakeBuffer(size_t size)
{
    std::vector<uint8_t> data(size);
    uint32_t x = 12345;
    for (auto &b : data)
    {
        // The low bits of such a generator repeat after short periods, so the byte is taken from
        // bits 16 to 23: the first step gives x = 3554416254 and the byte 220.
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return data;
}

const size_t kDigestSize = 1 << 20;
const size_t kEntrySize = 64u << 20;
const size_t kReadSize = 64u << 10;

void BM_koMD5Hex_1MiB(benchmark::State &state)
{
    const std::vector<uint8_t> data = MakeBuffer(kDigestSize);
    // Room for 32 hex digits and the terminator.
    char out[33];
    for (auto _ : state)
    {
        koMD5Hex(out, data.data(), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_koMD5Hex_1MiB);

void BM_OpenSSL_MD5_1MiB(benchmark::State &state)
{
    const std::vector<uint8_t> data = MakeBuffer(kDigestSize);
    // OpenSSL leaves the digest as 16 raw bytes, so this run has no conversion to hex, which the
    // koMD5Hex timing includes.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state)
    {
        EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_OpenSSL_MD5_1MiB);

// One archive with a single 64 MiB entry, and the same bytes as a plain file, made once.
struct Files
{
    ScratchDir folder;
    std::string base;
    std::string plain;
    Files()
    {
        // The base has no extension: .IRH is added for the index file and .IRD for the data file.
        base = folder.File("Bench");
        plain = folder.File("plain.bin");
        const std::vector<uint8_t> data = MakeBuffer(kEntrySize);
        FILE *fp = fopen(plain.c_str(), "wb");
        fwrite(data.data(), 1, data.size(), fp);
        fclose(fp);

        KoIRDHEADER header;
        memset(&header, 0, sizeof(header));
        memcpy(header.szMagic, "IRD", 3);
        memcpy(header.szVersion, "0.2", 3);
        header.nNodeNum = 1;
        header.nRootIndex = 1;
        header.dwAppendedSize = static_cast<uint32_t>(data.size());
        // The entry is node 1: slot 0 stays zeroed and is written too, though nNodeNum does not
        // count it.
        KoIRDFILEINFO nodes[2];
        // Zeroing also leaves dwOffset at 0, which is where the entry's bytes start in the data
        // file.
        memset(nodes, 0, sizeof(nodes));
        nodes[1].nNext = KOIRD_NONE;
        nodes[1].nParent = KOIRD_ROOT;
        nodes[1].nChild = KOIRD_NONE;
        nodes[1].dwLength = static_cast<uint32_t>(data.size());
        nodes[1].dwAttributes = KOIRD_ATTR_FILE;
        strcpy(nodes[1].szName, "big.bin");
        koMD5Hex(nodes[1].szMD5, data.data(), static_cast<int>(data.size()));
        fp = fopen((base + ".IRH").c_str(), "wb");
        fwrite(&header, sizeof(header), 1, fp);
        fwrite(nodes, sizeof(nodes), 1, fp);
        fclose(fp);
        fp = fopen((base + ".IRD").c_str(), "wb");
        fwrite(data.data(), 1, data.size(), fp);
        fclose(fp);
    }
};

Files &TheFiles()
{
    static Files files;
    return files;
}

void BM_ArchiveEntry_64MiB_In64KiBReads(benchmark::State &state)
{
    KoCIRD ird;
    if (!ird.OpenIRD(TheFiles().base.c_str(), 1))
    {
        state.SkipWithError("archive did not open");
        return;
    }
    std::vector<char> buffer(kReadSize);
    for (auto _ : state)
    {
        // Opening and closing the entry are timed, as fopen and fclose are in the plain-file run;
        // the archive itself is opened once, before the loop.
        KoCIRDFile *entry = ird.OpenFile("big.bin");
        size_t total = 0;
        while (unsigned got = entry->fRead(buffer.data(), static_cast<unsigned>(buffer.size())))
            total += got;
        ird.CloseFile(entry);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_ArchiveEntry_64MiB_In64KiBReads)->Unit(benchmark::kMillisecond);

void BM_PlainFile_64MiB_In64KiBReads(benchmark::State &state)
{
    std::vector<char> buffer(kReadSize);
    for (auto _ : state)
    {
        // The system may serve this file and the archive from its cache, as this process wrote
        // both, so the timings can reflect the reading code more than the disk.
        FILE *fp = fopen(TheFiles().plain.c_str(), "rb");
        size_t total = 0;
        while (size_t got = fread(buffer.data(), 1, buffer.size(), fp))
            total += got;
        fclose(fp);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_PlainFile_64MiB_In64KiBReads)->Unit(benchmark::kMillisecond);
} // namespace
