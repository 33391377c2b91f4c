// MD5 (RFC 1321). The archives keep the digest of every entry as 32 lower-case hexadecimal
// digits; the table-file key preparation needs the raw 16 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Incremental form, for callers that feed data in pieces.
struct KoMD5Context
{
    uint32_t state[4];
    uint64_t length; // bytes fed so far
    uint8_t buffer[64];
};

void koMD5Init(KoMD5Context *ctx);
void koMD5Update(KoMD5Context *ctx, const void *data, size_t length);
void koMD5Final(KoMD5Context *ctx, uint8_t digest[16]);

// The digest of one buffer. Its working copies (the context, the raw digest of koMD5Hex, the
// words of the data) are wiped before it returns, as the data may be a password.
void koMD5(uint8_t digest[16], const void *data, size_t length);

// Writes the digest of the buffer as 32 lower-case hexadecimal digits and a terminating zero into
// out (at least 33 characters); returns out. A negative length counts as 0.
char *koMD5Hex(char *out, const void *data, int length);
