// Deciphering a 16 MiB table file against OpenSSL's AES-256-CBC over the same bytes: from the file
// (chunk by chunk, as the reader does) and in memory.
#include "DecryptManager.h"
#include "KoAES.h"
#include "KoCltCipher.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Four benchmarks decipher the same table: two read it from the file in each round, two take the
// container already in memory, so each pair can be compared. They share one table, which Table()
// enciphers on its first call and keeps both on disk and in memory. kTableSize must stay a
// multiple of the 16-byte AES block and fit an int, since the in-memory runs decipher it without
// padding and cast it.
const size_t kTableSize = 16u << 20;

struct TableFile
{
    // Members are initialised in the order they are declared, so folder has to stand before path,
    // whose initialiser calls it.
    ScratchDir folder;
    std::string path = folder.File("table.clt");
    std::vector<uint8_t> container;
    TableFile()
    {
        std::vector<uint8_t> plain(kTableSize);
        // Bits 13 to 20 of the product make the byte: index 0 gives 0, index 1 gives 187 and index
        // 2 gives 119.
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
        KoCltCipher::Encipher(plain.data(), plain.size(), container);
        WriteWholeFile(path, std::string(container.begin(), container.end()));
    }
};

TableFile &Table()
{
    static TableFile table;
    return table;
}

void BM_DecryptManager_ReadCltFile_16MiB(benchmark::State &state)
{
    // Calling Table() here builds the table before the timed loop starts.
    FILE *fp = fopen(Table().path.c_str(), "rb");
    for (auto _ : state)
    {
        DecryptManager manager;
        if (!manager.ReadCltFile(fp, nullptr))
            state.SkipWithError("not deciphered");
        benchmark::DoNotOptimize(manager.GetData());
    }
    fclose(fp);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTableSize));
}
BENCHMARK(BM_DecryptManager_ReadCltFile_16MiB)->Unit(benchmark::kMillisecond);

void BM_OpenSSL_AES256CBC_FromFile_16MiB(benchmark::State &state)
{
    uint8_t key[32];
    KoCltCipher::MakeKey(key);
    const uint8_t iv[16] = {};
    FILE *fp = fopen(Table().path.c_str(), "rb");
    // EVP_DecryptUpdate may need room for one block more than its input, hence the 16 extra bytes.
    std::vector<uint8_t> chunk(KOCLT_CHUNK_SIZE), out(KOCLT_CHUNK_SIZE + 16);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state)
    {
        std::vector<uint8_t> result(Table().container.size() - KOCLT_HEADER_SIZE + 1);
        // The round before left the file at its end, and the header is not ciphertext.
        fseek(fp, KOCLT_HEADER_SIZE, SEEK_SET);
        size_t done = 0;
        while (size_t got = fread(chunk.data(), 1, chunk.size(), fp))
        {
            int length = 0;
            // Initialising for each chunk restarts the CBC chain from iv, whereas the in-memory
            // runs use one chain over the whole table.
            EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
            // With padding on, EVP_DecryptUpdate would hold back the last block for a final call
            // that is not made here, and the chunk would lose 16 bytes.
            EVP_CIPHER_CTX_set_padding(ctx, 0);
            EVP_DecryptUpdate(ctx, out.data(), &length, chunk.data(), static_cast<int>(got));
            memcpy(result.data() + done, out.data(), static_cast<size_t>(length));
            done += static_cast<size_t>(length);
        }
        benchmark::DoNotOptimize(result.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    fclose(fp);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTableSize));
}
BENCHMARK(BM_OpenSSL_AES256CBC_FromFile_16MiB)->Unit(benchmark::kMillisecond);

void BM_KoAES_CBC256Decrypt_InMemory_16MiB(benchmark::State &state)
{
    uint8_t key[32];
    KoCltCipher::MakeKey(key);
    const std::vector<uint8_t> &in = Table().container;
    std::vector<uint8_t> out(kTableSize);
    for (auto _ : state)
    {
        // A new object is given the key in each round, as the OpenSSL run does with
        // EVP_DecryptInit_ex, so both timings include the key setup.
        KoAES aes;
        aes.Init(KoAES::CBC, KoAES::Decrypt, key, KoAES::Key32Bytes);
        aes.BlockDecrypt(in.data() + KOCLT_HEADER_SIZE, static_cast<int>(kTableSize), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTableSize));
}
BENCHMARK(BM_KoAES_CBC256Decrypt_InMemory_16MiB)->Unit(benchmark::kMillisecond);

void BM_OpenSSL_AES256CBC_InMemory_16MiB(benchmark::State &state)
{
    uint8_t key[32];
    KoCltCipher::MakeKey(key);
    const uint8_t iv[16] = {};
    const std::vector<uint8_t> &in = Table().container;
    std::vector<uint8_t> out(kTableSize + 16);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state)
    {
        int length = 0;
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_DecryptUpdate(ctx, out.data(), &length, in.data() + KOCLT_HEADER_SIZE, static_cast<int>(kTableSize));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTableSize));
}
BENCHMARK(BM_OpenSSL_AES256CBC_InMemory_16MiB)->Unit(benchmark::kMillisecond);
} // namespace
