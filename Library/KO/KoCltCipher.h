// KoCltCipher: the enciphered table container ".clt". A container is a 25-byte header (19 time
// digits, the padding count as two digits, the marker 2, 8, 6, 5; every digit a byte of value 0
// to 9) and the table's bytes enciphered with AES-256 in CBC mode, chunk by chunk, each chunk
// from a zero initial vector. The key is made from the table password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#define KOCLT_HEADER_SIZE 25
#define KOCLT_CHUNK_SIZE (175 * 1024)
// The fixed seed of the key preparation, shared by every maker and reader of table files.
#define KOCLT_KEY_SEED 5

class KoCltCipher
{
  public:
    // Result codes of deciphering.
    enum Result
    {
        Success = 0,
        NoMemory = 3,
        NotEnciphered = 6,
        CipherError = 7,
        AllocFailed = 8,
        HeaderMismatch = 9
    };

    // The table password, a file-format constant ("MoorKLB" unless set); null restores it.
    static void SetPassword(const char *password);
    // The 32 key bytes: the MD5 digest of the password as hexadecimal digits, each byte's two in
    // lower case when the next number of a generator with a fixed seed is odd, else upper case.
    static void MakeKey(uint8_t key[32]);

    // Makes a container of plain bytes; chunk is a multiple of 16.
    static bool Encipher(const void *plain, size_t length, std::vector<uint8_t> &container,
                         size_t chunk = KOCLT_CHUNK_SIZE);
    // Deciphers the container of length bytes at offset in the file. On success data is a new
    // array of length - 25 + 1 bytes (the caller frees it), dataLength the table's bytes in it.
    // A cipher error leaves the bytes deciphered so far in data.
    static int Decipher(FILE *fp, uint32_t offset, uint32_t length, char **data, uint32_t *dataLength,
                        size_t chunk = KOCLT_CHUNK_SIZE);

    // Enciphers a file in place: the container goes to path + ".enc", which then replaces it.
    static bool EncipherFile(const char *path, size_t chunk = KOCLT_CHUNK_SIZE);
    // Deciphers a file in place, through path + ".dec".
    static bool DecipherFile(const char *path, size_t chunk = KOCLT_CHUNK_SIZE);
};
