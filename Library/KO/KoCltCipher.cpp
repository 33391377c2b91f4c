/*
 * Turns table bytes into a header and AES cipher text and back, in memory or over a whole file.
 * Encipher builds the container; Decipher checks its header in steps, so that the result code
 * tells a plain file from a damaged container. Both get their key from MakeKey, so the shared
 * password must be the same for both, and so must the chunk size, because the cipher chain
 * restarts at each chunk. The file methods wrap these two and replace the file only after success.
 */
#include "KoCltCipher.h"
#include "KoAES.h"
#include "KoIRDFormat.h"
#include "KoMD5.h"

#include "Platform/Base/CrtRandom.h"
#include "Platform/Base/SystemInfo.h"
#include "Platform/Files/FileApi.h"
#include "Platform/Base/WinNls.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace
{
const char kDefaultPassword[] = "MoorKLB";
const uint8_t kMarker[4] = {2, 8, 6, 5};

std::mutex s_PasswordLock;
std::string s_Password = kDefaultPassword;

bool IsLetter(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A failed query counts as no free memory, so Decipher then returns NoMemory.
uint64_t AvailableMemory()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}

} // namespace

void KoCltCipher::SetPassword(const char *password)
{
    std::lock_guard<std::mutex> guard(s_PasswordLock);
    s_Password = password && password[0] ? password : kDefaultPassword;
}

void KoCltCipher::MakeKey(uint8_t key[32])
{
    // The password is copied under the lock and hashed after it, so the lock is held only for the
    // copy.
    std::string password;
    {
        std::lock_guard<std::mutex> guard(s_PasswordLock);
        password = s_Password;
    }
    uint8_t digest[16];
    koMD5(digest, password.data(), password.size());
    // A generator of its own: the process-wide one belongs to the game.
    CrtRandom random(KOCLT_KEY_SEED);
    static const char lower[] = "0123456789abcdef";
    static const char upper[] = "0123456789ABCDEF";
    // One number is drawn per digest byte, in byte order; an extra or skipped draw would change
    // the case of later digits and so the key. A digest byte 0x3A gives '3' and 'a' after an odd
    // number, '3' and 'A' after an even one.
    for (int i = 0; i < 16; ++i)
    {
        const char *digits = (random.Next() & 1) ? lower : upper;
        key[2 * i] = static_cast<uint8_t>(digits[digest[i] >> 4]);
        key[2 * i + 1] = static_cast<uint8_t>(digits[digest[i] & 15]);
    }
}

bool KoCltCipher::Encipher(const void *plain, size_t length, std::vector<uint8_t> &container, size_t chunk)
{
    if ((!plain && length) || !chunk || chunk % 16 || chunk > 0x7fffffff)
        return false;
    // Padding of 1 to 16 bytes makes the last chunk whole blocks; a table that fills its chunks
    // exactly gets none, and the count then says 16.
    const size_t tail = length % chunk;
    // For 40 bytes in one larger chunk, tail is 40, pad is 16 - 8 = 8 and 48 bytes are enciphered.
    // A tail of 32 gets 16 more, not none.
    const size_t pad = tail ? 16 - tail % 16 : 16;
    const size_t cipherLength = length + (tail ? pad : 0);
    if (cipherLength + KOCLT_HEADER_SIZE > 0xffffffffu)
        return false;
    container.assign(KOCLT_HEADER_SIZE + cipherLength, 0);

    SYSTEMTIME now;
    GetLocalTime(&now);
    char digits[32];
    snprintf(digits, sizeof(digits), "01100%d%02d%02d%02d%02d%02d", now.wYear % 10000, now.wMonth % 100, now.wDay % 100,
             now.wHour % 100, now.wMinute % 100, now.wSecond % 100);
    for (int i = 0; i < 19; ++i)
        container[i] = static_cast<uint8_t>(digits[i] >= '0' && digits[i] <= '9' ? digits[i] - '0' : 0);
    container[19] = static_cast<uint8_t>(pad / 10);
    container[20] = static_cast<uint8_t>(pad % 10);
    memcpy(&container[21], kMarker, 4);

    uint8_t key[32];
    MakeKey(key);
    const uint8_t *in = static_cast<const uint8_t *>(plain);
    uint8_t *out = container.data() + KOCLT_HEADER_SIZE;
    KoAES aes;
    for (size_t done = 0; done < cipherLength; done += chunk)
    {
        const size_t take = cipherLength - done < chunk ? cipherLength - done : chunk;
        // Init runs again for each chunk to drop the chain of the one before; Decipher does the
        // same at the same offsets.
        aes.Init(KoAES::CBC, KoAES::Encrypt, key, KoAES::Key32Bytes);
        const size_t plainTake = done + take <= length ? take : length - done;
        if (plainTake == take)
        {
            if (aes.BlockEncrypt(in + done, static_cast<int>(take), out + done) != static_cast<int>(take))
                return false;
        }
        else
        {
            // The chunk is filled with the pad value first and the remaining plain bytes are
            // copied over its start, so nothing is read past the end of the input.
            std::vector<uint8_t> last(take, static_cast<uint8_t>(pad));
            if (plainTake)
                memcpy(last.data(), in + done, plainTake);
            if (aes.BlockEncrypt(last.data(), static_cast<int>(take), out + done) != static_cast<int>(take))
                return false;
        }
    }
    return true;
}

int KoCltCipher::Decipher(FILE *fp, uint32_t offset, uint32_t length, char **data, uint32_t *dataLength, size_t chunk)
{
    *data = nullptr;
    *dataLength = 0;
    if (!fp || !chunk || chunk % 16 || chunk > 0x7fffffff)
        return NotEnciphered;
    if (2 * chunk + 16 >= AvailableMemory())
        return NoMemory;
    uint8_t header[KOCLT_HEADER_SIZE];
    if (length < KOCLT_HEADER_SIZE || fseeko(fp, offset, SEEK_SET) != 0 || fread(header, 1, 19, fp) != 19)
        return NotEnciphered;
    for (int i = 0; i < 19; ++i)
    {
        if (IsLetter(header[i]))
            return NotEnciphered;
    }
    if (fseeko(fp, offset, SEEK_SET) != 0 || fread(header, 1, KOCLT_HEADER_SIZE, fp) != KOCLT_HEADER_SIZE)
        return NotEnciphered;
    for (int i = 0; i < KOCLT_HEADER_SIZE; ++i)
    {
        if (IsLetter(header[i]))
            return NotEnciphered;
    }
    if (memcmp(header + 21, kMarker, 4) != 0)
        return NotEnciphered;
    // The marker has matched by now, so a bad digit means a damaged container and not a plain
    // file.
    for (int i = 0; i < 21; ++i)
    {
        if (header[i] > 9)
            return HeaderMismatch;
    }
    const uint32_t pad = header[19] * 10u + header[20];
    const uint32_t total = length - KOCLT_HEADER_SIZE;
    // A 73-byte container leaves total 48; with pad 8 the table is 40 bytes. The cipher works on
    // whole blocks of 16, hence the test of total.
    if (pad < 1 || pad > 16 || total % 16)
        return HeaderMismatch;

    uint8_t key[32];
    MakeKey(key);
    // Each chunk is read straight into its place in the result and deciphered there: the cipher
    // reads a run of blocks before it writes them back, and the result never runs ahead of the
    // file. The byte after the data stays a terminator.
    char *buffer = new (std::nothrow) char[static_cast<size_t>(total) + 1];
    if (!buffer)
        return AllocFailed;
    *data = buffer;
    KoAES aes;
    uint32_t written = 0;
    for (uint32_t done = 0; done < total;)
    {
        const uint32_t take = total - done < chunk ? total - done : static_cast<uint32_t>(chunk);
        uint8_t *place = reinterpret_cast<uint8_t *>(buffer) + done;
        // The second header read left the file position at the first cipher byte, so no further
        // seek is needed.
        if (fread(place, 1, take, fp) != take ||
            aes.Init(KoAES::CBC, KoAES::Decrypt, key, KoAES::Key32Bytes) != KoAES::Success ||
            aes.BlockDecrypt(place, static_cast<int>(take), place) != static_cast<int>(take))
        {
            // Clears what the failed chunk left behind; data stays set, so the caller must free it
            // on this result too.
            memset(buffer + written, 0, static_cast<size_t>(total) + 1 - written);
            *dataLength = written;
            return CipherError;
        }
        // Only a last chunk shorter than a whole one carries the padding.
        const uint32_t keep = take < chunk ? (take >= pad ? take - pad : 0) : take;
        written += keep;
        done += take;
    }
    memset(buffer + written, 0, static_cast<size_t>(total) + 1 - written);
    *dataLength = written;
    return Success;
}

bool KoCltCipher::EncipherFile(const char *path, size_t chunk)
{
    std::vector<char> plain;
    std::vector<uint8_t> container;
    return path && koIRDReadFile(path, plain) && Encipher(plain.data(), plain.size(), container, chunk) &&
           koIRDReplaceFile(path, ".enc", container.data(), container.size());
}

bool KoCltCipher::DecipherFile(const char *path, size_t chunk)
{
    if (!path)
        return false;
    FILE *fp = PlatformFOpen(path, "rb");
    if (!fp)
        return false;
    off_t size = -1;
    if (fseeko(fp, 0, SEEK_END) == 0)
        size = ftello(fp);
    char *data = nullptr;
    uint32_t length = 0;
    // A size beyond 32 bits is refused, as the cast would cut it short; the -1 of a failed seek
    // ends the same way.
    const int result = size >= 0 && size <= 0xffffffff
                           ? Decipher(fp, 0, static_cast<uint32_t>(size), &data, &length, chunk)
                           : static_cast<int>(NotEnciphered);
    fclose(fp);
    const bool ok = result == Success && koIRDReplaceFile(path, ".dec", data, length);
    // Needed on failure too, since CipherError also returns a buffer.
    delete[] data;
    return ok;
}
