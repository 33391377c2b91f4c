// Random table files through DecryptManager and every value reader. An input is a mode byte, a
// count of reads, the reads (one byte each: the reader, and for the sized forms the size) and the
// file's bytes. With bit 0 of the mode the bytes are the table itself, enciphered here first so
// that the readers see them; otherwise they are the container as stored. With bit 1 the container
// lies inside a larger file and is read through an archive entry's offset and length. A read may
// give nothing, but no reader may go past the deciphered bytes or the caller's array.
#include "DecryptManager.h"
#include "KoCltCipher.h"

#include "TestSupport/FuzzInput.h"
#include "TestSupport/FuzzScratch.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void Read(DecryptManager &manager, FuzzInput &reads, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint8_t op = reads.Byte();
        const int size = op >> 3; // 0 to 31: a size of 0 must be refused
        switch (op & 7)
        {
        case 0:
            manager.GetInt();
            break;
        case 1:
            manager.GetFloat();
            break;
        case 2:
            delete[] manager.GetCharString();
            break;
        case 3:
            delete[] manager.GetWordString();
            break;
        case 4:
            delete[] manager.GetCharString(size - 4);
            break;
        case 5:
            delete[] manager.GetWordString(size - 4);
            break;
        case 6: {
            // Exactly the caller's array, so that any write past it is caught.
            std::vector<char> out(size ? size : 1);
            const int got = manager.GetCharString(size ? out.data() : nullptr, size);
            if (got < 0 || (size && (got >= size || out[got] != 0)))
                abort();
            break;
        }
        default: {
            std::vector<char16_t> out(size ? size : 1);
            const int got = manager.GetWordString(size ? out.data() : nullptr, size);
            if (got < 0 || (size && (got >= size || out[got] != 0)))
                abort();
            break;
        }
        }
    }
}

void MakeSeeds(const char *folder)
{
    // Tables as the game's tables hold them: counts, numbers, narrow and UTF-16 strings.
    std::string table;
    auto put = [&](const void *bytes, size_t size) { table.append(static_cast<const char *>(bytes), size); };
    const int32_t rows = 2, id = 1001, len = 5, wlen = 3;
    const float scale = 1.5f;
    const char16_t wide[3] = {u'\xd55c', u'A', u'\xae00'};
    put(&rows, 4);
    for (int r = 0; r < rows; ++r)
    {
        put(&id, 4);
        put(&scale, 4);
        put(&len, 4);
        put("sword", 5);
        put(&wlen, 4);
        put(wide, sizeof(wide));
    }
    const std::string reads("\x09\x00\x01\x02\x03\x30\x3f\x00\x01\x06\x0f", 11);
    SbFuzz::WriteSeed(folder, "plain", std::string("\x01", 1) + reads + table);
    SbFuzz::WriteSeed(folder, "plain-entry", std::string("\x03", 1) + reads + table);
    std::vector<uint8_t> container;
    KoCltCipher::Encipher(table.data(), table.size(), container);
    SbFuzz::WriteSeed(folder, "container",
                      std::string("\x00", 1) + reads + std::string(container.begin(), container.end()));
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
    FuzzInput input(pData, nSize);
    const uint8_t mode = input.Byte();
    const int count = input.Byte();
    FuzzInput reads(pData + 2, count < static_cast<int>(nSize) - 2 ? count : (nSize > 2 ? nSize - 2 : 0));
    input.Take(count);
    std::string file = input.Rest();
    const std::string plain = file;
    if (mode & 1)
    {
        std::vector<uint8_t> container;
        if (!KoCltCipher::Encipher(file.data(), file.size(), container))
            abort();
        file.assign(container.begin(), container.end());
    }
    // An entry of an archive: the container between other bytes.
    KoIRDFILEINFO info;
    memset(&info, 0, sizeof(info));
    if (mode & 2)
    {
        info.dwOffset = 3 + (mode >> 2);
        info.dwLength = static_cast<uint32_t>(file.size());
        file = std::string(info.dwOffset, '\x5a') + file + "tail";
    }
    const std::string path = SbFuzz::ScratchFile("table.clt");
    SbFuzz::WriteFile(path, file);
    FILE *fp = fopen(path.c_str(), "rb");
    if (!fp)
        abort();
    DecryptManager manager;
    const int ok = manager.ReadCltFile(fp, (mode & 2) ? &info : nullptr);
    // A container made here always deciphers to the table it was made of.
    if ((mode & 1) && (!ok || manager.GetSize() < static_cast<int32_t>(plain.size()) + 1 ||
                       memcmp(manager.GetData(), plain.data(), plain.size()) != 0))
        abort();
    Read(manager, reads, count);
    fclose(fp);
    return 0;
}
