/*
 * Computes MD5 digests, either piece by piece through a context or in one call over a buffer. Init
 * sets the chaining state, Update feeds bytes, and Final pads and writes the digest, in that order
 * on one context. Update hands whole 64-byte blocks to Transform and keeps the remainder in the
 * context's buffer until later bytes complete it. The one-call form runs the same three steps on a
 * context of its own, and the hexadecimal form turns its 16 raw bytes into text.
 */
#include "KoMD5.h"

#include <cstring>

namespace
{
// s must lie between 1 and 31: a shift by 32, which s = 0 would cause, is undefined. The steps
// below use 4 to 23.
inline uint32_t Rotl(uint32_t x, int s)
{
    return (x << s) | (x >> (32 - s));
}

// Builds the word byte by byte, so p needs no alignment and the result does not depend on the
// machine's byte order: 01 02 03 04 gives 0x04030201.
inline uint32_t LoadLE(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Zeroes what held a secret's bytes or digest; the stores are not optimised away.
void Wipe(void *bytes, size_t size)
{
    volatile uint8_t *p = static_cast<volatile uint8_t *>(bytes);
    for (size_t i = 0; i < size; ++i)
        p[i] = 0;
}

inline void StoreLE(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// The four auxiliary functions in the forms that need fewest operations; they give the same
// values as RFC 1321's F, G, H and I.
#define KO_MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// Takes the bit of x where z has a 1 and the bit of y where z has a 0.
#define KO_MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define KO_MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define KO_MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Expands to two statements, so it needs braces under an if or a loop. Each use changes only its
// a; the calls below pass the four variables in rotated order instead of moving values between
// them. The sums wrap modulo 2^32, which MD5 relies on.
#define KO_MD5_STEP(f, a, b, c, d, x, t, s)                                                                            \
    (a) += f((b), (c), (d)) + (x) + (t);                                                                               \
    (a) = Rotl((a), (s)) + (b)

// Folds count blocks of 64 bytes into state; a count of 0 leaves state unchanged. The chaining
// values live in locals across the blocks and are written back once, after the loop.
void Transform(uint32_t state[4], const uint8_t *blocks, size_t count)
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // The words of the data, wiped once at the end: the data may be a password.
    uint32_t x[16];
    for (; count; --count, blocks += 64)
    {
        for (int i = 0; i < 16; ++i)
            x[i] = LoadLE(blocks + 4 * i);
        // The values from before this block are added back after its 64 steps, and the sums are
        // the input of the next block.
        const uint32_t aa = a, bb = b, cc = c, dd = d;

        KO_MD5_STEP(KO_MD5_F, a, b, c, d, x[0], 0xd76aa478, 7);
        KO_MD5_STEP(KO_MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12);
        KO_MD5_STEP(KO_MD5_F, c, d, a, b, x[2], 0x242070db, 17);
        KO_MD5_STEP(KO_MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22);
        KO_MD5_STEP(KO_MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7);
        KO_MD5_STEP(KO_MD5_F, d, a, b, c, x[5], 0x4787c62a, 12);
        KO_MD5_STEP(KO_MD5_F, c, d, a, b, x[6], 0xa8304613, 17);
        KO_MD5_STEP(KO_MD5_F, b, c, d, a, x[7], 0xfd469501, 22);
        KO_MD5_STEP(KO_MD5_F, a, b, c, d, x[8], 0x698098d8, 7);
        KO_MD5_STEP(KO_MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12);
        KO_MD5_STEP(KO_MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17);
        KO_MD5_STEP(KO_MD5_F, b, c, d, a, x[11], 0x895cd7be, 22);
        KO_MD5_STEP(KO_MD5_F, a, b, c, d, x[12], 0x6b901122, 7);
        KO_MD5_STEP(KO_MD5_F, d, a, b, c, x[13], 0xfd987193, 12);
        KO_MD5_STEP(KO_MD5_F, c, d, a, b, x[14], 0xa679438e, 17);
        KO_MD5_STEP(KO_MD5_F, b, c, d, a, x[15], 0x49b40821, 22);

        // The second round starts at word 1 and advances by 5 modulo 16: 1, 6, 11, 0.
        KO_MD5_STEP(KO_MD5_G, a, b, c, d, x[1], 0xf61e2562, 5);
        KO_MD5_STEP(KO_MD5_G, d, a, b, c, x[6], 0xc040b340, 9);
        KO_MD5_STEP(KO_MD5_G, c, d, a, b, x[11], 0x265e5a51, 14);
        KO_MD5_STEP(KO_MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
        KO_MD5_STEP(KO_MD5_G, a, b, c, d, x[5], 0xd62f105d, 5);
        KO_MD5_STEP(KO_MD5_G, d, a, b, c, x[10], 0x02441453, 9);
        KO_MD5_STEP(KO_MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14);
        KO_MD5_STEP(KO_MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
        KO_MD5_STEP(KO_MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5);
        KO_MD5_STEP(KO_MD5_G, d, a, b, c, x[14], 0xc33707d6, 9);
        KO_MD5_STEP(KO_MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14);
        KO_MD5_STEP(KO_MD5_G, b, c, d, a, x[8], 0x455a14ed, 20);
        KO_MD5_STEP(KO_MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5);
        KO_MD5_STEP(KO_MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9);
        KO_MD5_STEP(KO_MD5_G, c, d, a, b, x[7], 0x676f02d9, 14);
        KO_MD5_STEP(KO_MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

        // The third round starts at word 5 and advances by 3 modulo 16: 5, 8, 11, 14, 1.
        KO_MD5_STEP(KO_MD5_H, a, b, c, d, x[5], 0xfffa3942, 4);
        KO_MD5_STEP(KO_MD5_H, d, a, b, c, x[8], 0x8771f681, 11);
        KO_MD5_STEP(KO_MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16);
        KO_MD5_STEP(KO_MD5_H, b, c, d, a, x[14], 0xfde5380c, 23);
        KO_MD5_STEP(KO_MD5_H, a, b, c, d, x[1], 0xa4beea44, 4);
        KO_MD5_STEP(KO_MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11);
        KO_MD5_STEP(KO_MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16);
        KO_MD5_STEP(KO_MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23);
        KO_MD5_STEP(KO_MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4);
        KO_MD5_STEP(KO_MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11);
        KO_MD5_STEP(KO_MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16);
        KO_MD5_STEP(KO_MD5_H, b, c, d, a, x[6], 0x04881d05, 23);
        KO_MD5_STEP(KO_MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4);
        KO_MD5_STEP(KO_MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11);
        KO_MD5_STEP(KO_MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16);
        KO_MD5_STEP(KO_MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23);

        // The fourth round starts at word 0 and advances by 7 modulo 16: 0, 7, 14, 5.
        KO_MD5_STEP(KO_MD5_I, a, b, c, d, x[0], 0xf4292244, 6);
        KO_MD5_STEP(KO_MD5_I, d, a, b, c, x[7], 0x432aff97, 10);
        KO_MD5_STEP(KO_MD5_I, c, d, a, b, x[14], 0xab9423a7, 15);
        KO_MD5_STEP(KO_MD5_I, b, c, d, a, x[5], 0xfc93a039, 21);
        KO_MD5_STEP(KO_MD5_I, a, b, c, d, x[12], 0x655b59c3, 6);
        KO_MD5_STEP(KO_MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10);
        KO_MD5_STEP(KO_MD5_I, c, d, a, b, x[10], 0xffeff47d, 15);
        KO_MD5_STEP(KO_MD5_I, b, c, d, a, x[1], 0x85845dd1, 21);
        KO_MD5_STEP(KO_MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6);
        KO_MD5_STEP(KO_MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
        KO_MD5_STEP(KO_MD5_I, c, d, a, b, x[6], 0xa3014314, 15);
        KO_MD5_STEP(KO_MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21);
        KO_MD5_STEP(KO_MD5_I, a, b, c, d, x[4], 0xf7537e82, 6);
        KO_MD5_STEP(KO_MD5_I, d, a, b, c, x[11], 0xbd3af235, 10);
        KO_MD5_STEP(KO_MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
        KO_MD5_STEP(KO_MD5_I, b, c, d, a, x[9], 0xeb86d391, 21);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
    Wipe(x, sizeof(x));
}
} // namespace

// Must run before the first Update, and again to reuse a context after Final, which leaves the
// padded state behind. The buffer needs no clearing, as a length of 0 marks it empty.
void koMD5Init(KoMD5Context *ctx)
{
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    ctx->length = 0;
}

// Between calls, the first length % 64 bytes of the buffer are the input not yet transformed. With
// 10 bytes held and 100 more coming, 54 complete the buffer and the remaining 46 are kept, which
// matches 110 % 64.
void koMD5Update(KoMD5Context *ctx, const void *data, size_t length)
{
    const uint8_t *p = static_cast<const uint8_t *>(data);
    // Read before length grows, since it tells where the held bytes end.
    size_t used = static_cast<size_t>(ctx->length & 63);
    ctx->length += length;
    if (used)
    {
        size_t take = 64 - used;
        if (take > length)
            take = length;
        memcpy(ctx->buffer + used, p, take);
        p += take;
        length -= take;
        if (used + take < 64)
            return;
        Transform(ctx->state, ctx->buffer, 1);
    }
    // The buffer holds nothing pending here, so whole blocks are transformed straight from the
    // caller's data without a copy.
    if (length >= 64)
    {
        Transform(ctx->state, p, length / 64);
        p += length & ~static_cast<size_t>(63);
        length &= 63;
    }
    if (length)
        memcpy(ctx->buffer, p, length);
}

// Appends 0x80, then zeros up to 8 bytes before a block's end, then the message length in bits.
void koMD5Final(KoMD5Context *ctx, uint8_t digest[16])
{
    static const uint8_t s_Padding[64] = {0x80};
    // Saved first, because the padding also goes through Update and is added to length.
    const uint64_t bits = ctx->length * 8;
    const size_t used = static_cast<size_t>(ctx->length & 63);
    // Adds between 1 and 64 bytes, so the 0x80 is always written and s_Padding is never overrun.
    // With 3 bytes held it adds 53 and stops at 56; with 60 held the length no longer fits in that
    // block, so it adds 60 and stops at 120.
    koMD5Update(ctx, s_Padding, used < 56 ? 56 - used : 120 - used);
    uint8_t tail[8];
    StoreLE(tail, static_cast<uint32_t>(bits));
    StoreLE(tail + 4, static_cast<uint32_t>(bits >> 32));
    // These 8 bytes complete the last block, so Update transforms it at once and the state becomes
    // final.
    koMD5Update(ctx, tail, 8);
    for (int i = 0; i < 4; ++i)
        StoreLE(digest + 4 * i, ctx->state[i]);
}

void koMD5(uint8_t digest[16], const void *data, size_t length)
{
    KoMD5Context ctx;
    koMD5Init(&ctx);
    koMD5Update(&ctx, data, length);
    koMD5Final(&ctx, digest);
    // The context holds the data's last bytes and the digest: the data may be a password.
    Wipe(&ctx, sizeof(ctx));
}

char *koMD5Hex(char *out, const void *data, int length)
{
    static const char s_Digits[] = "0123456789abcdef";
    uint8_t digest[16];
    koMD5(digest, data, length > 0 ? static_cast<size_t>(length) : 0);
    for (int i = 0; i < 16; ++i)
    {
        // The high half comes first, so 0x3a is written as "3a".
        out[2 * i] = s_Digits[digest[i] >> 4];
        out[2 * i + 1] = s_Digits[digest[i] & 15];
    }
    Wipe(digest, sizeof(digest));
    out[32] = '\0';
    return out;
}
