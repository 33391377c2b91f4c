#include "KoMD5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

TEST(KoMD5, Rfc1321TestSuite)
{
    struct Case
    {
        const char *text;
        const char *digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case &c : cases)
    {
        char out[40];
        memset(out, 'x', sizeof(out));
        EXPECT_EQ(out, koMD5Hex(out, c.text, static_cast<int>(strlen(c.text))));
        EXPECT_STREQ(c.digest, out) << '"' << c.text << '"';
        EXPECT_EQ('x', out[33]); // 32 digits and the terminator, nothing more
    }
}

TEST(KoMD5, PiecewiseFeedingGivesTheDigestOfTheWhole)
{
    // Lengths around the 56-byte padding limit and the 64-byte block.
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 127u, 128u, 1000u})
    {
        uint8_t whole[16];
        koMD5(whole, data.data(), length);
        for (size_t piece : {1u, 3u, 63u, 64u, 100u})
        {
            KoMD5Context ctx;
            koMD5Init(&ctx);
            for (size_t at = 0; at < length; at += piece)
                koMD5Update(&ctx, data.data() + at, std::min(piece, length - at));
            uint8_t digest[16];
            koMD5Final(&ctx, digest);
            EXPECT_EQ(0, memcmp(whole, digest, 16)) << "length " << length << " piece " << piece;
        }
    }
}

TEST(KoMD5, MillionLettersA)
{
    std::string text(1000000, 'a');
    char out[33];
    EXPECT_STREQ("7707d6ae4e027c70eea2a935c2296f21", koMD5Hex(out, text.data(), static_cast<int>(text.size())));
}

namespace
{
// What the stack below the caller's frame holds: this frame's area lies where the frames of the
// caller's previous call lay. The area is read through a pointer the compiler cannot follow.
__attribute__((noinline)) std::string StackBelow()
{
    unsigned char area[8192];
    unsigned char *p = area;
    asm volatile("" : "+r"(p) : : "memory");
    return std::string(reinterpret_cast<const char *>(p), sizeof(area));
}

// Searched in place: a copy of the bytes on this frame would itself be left below the caller.
bool Holds(const std::string &memory, const void *bytes, size_t size)
{
    const char *first = static_cast<const char *>(bytes);
    return std::search(memory.begin(), memory.end(), first, first + size) != memory.end();
}
} // namespace

// A password's digest leaves neither the password's bytes nor its raw digest in the frames the
// digest was made in.
TEST(KoMD5, NoCopyOfTheDataOrTheDigestIsLeftOnTheStack)
{
    // Both are bound before the password is near: the first call through the dynamic linker saves
    // the registers on the stack on its way.
    uint8_t digest[16];
    char hex[33];
    koMD5(digest, "bind", 4);
    koMD5Hex(hex, "bind", 4);
    const char password[] = "Open-Sesame-2718281828";
    koMD5(digest, password, sizeof(password) - 1);
    koMD5Hex(hex, password, static_cast<int>(sizeof(password) - 1));
    std::string below = StackBelow();
    EXPECT_FALSE(Holds(below, password, 12));
    EXPECT_FALSE(Holds(below, digest, sizeof(digest)));
    koMD5(digest, password, sizeof(password) - 1);
    below = StackBelow();
    EXPECT_FALSE(Holds(below, password, 12));
    EXPECT_FALSE(Holds(below, digest, sizeof(digest)));
}
