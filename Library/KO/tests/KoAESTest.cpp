/*
 * Checks the AES class against published vectors, by round trips and by its error codes. The
 * parameterised tests run twice, with the static hardware switch left as it was and with it turned
 * off, so both implementations must give the same known answers. The plain tests after them
 * compare the two directly and cover failures and padding. An object has to be given mode,
 * direction and key by Init before it can work, and it keeps the chaining state from one call to
 * the next until Init is called again.
 */
#include "KoAES.h"

#include "TestSupport/TestBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs a test body once with the processor's instructions (where there are any) and once with
// the portable code.
class KoAESTest : public ::testing::TestWithParam<bool>
{
  protected:
    void SetUp() override
    {
        // The switch is static and so shared by all KoAES objects, which is why it is saved here
        // and put back in TearDown. It is never turned on, so where it was already off both runs
        // use the portable code.
        m_saved = KoAES::s_bUseHardware;
        if (!GetParam())
            KoAES::s_bUseHardware = false;
    }
    void TearDown() override
    {
        KoAES::s_bUseHardware = m_saved;
    }
    bool m_saved = false;
};
} // namespace

TEST_P(KoAESTest, Fips197ExampleVectors)
{
    struct Case
    {
        const char *key;
        const char *cipher;
    };
    const Case cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::vector<uint8_t> plain = HexBytes("00112233445566778899aabbccddeeff");
    for (const Case &c : cases)
    {
        const std::vector<uint8_t> key = HexBytes(c.key);
        KoAES aes;
        // The key length is given in bytes, and the three cases cover 16, 24 and 32.
        ASSERT_EQ(KoAES::Success, aes.Init(KoAES::ECB, KoAES::Encrypt, key.data(), static_cast<int>(key.size())));
        uint8_t out[16];
        EXPECT_EQ(16, aes.BlockEncrypt(plain.data(), 16, out));
        EXPECT_EQ(HexBytes(c.cipher), std::vector<uint8_t>(out, out + 16)) << c.key;
        ASSERT_EQ(KoAES::Success, aes.Init(KoAES::ECB, KoAES::Decrypt, key.data(), static_cast<int>(key.size())));
        // Input and output are the same buffer, which the class has to allow.
        EXPECT_EQ(16, aes.BlockDecrypt(out, 16, out));
        EXPECT_EQ(plain, std::vector<uint8_t>(out, out + 16)) << c.key;
    }
}

TEST_P(KoAESTest, Cbc256KnownAnswerAcrossCalls)
{
    // NIST SP 800-38A, F.2.5 and F.2.6.
    const std::vector<uint8_t> key = HexBytes("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const std::vector<uint8_t> iv = HexBytes("000102030405060708090a0b0c0d0e0f");
    const std::vector<uint8_t> plain = HexBytes("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                                "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::vector<uint8_t> cipher = HexBytes("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                                 "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    KoAES aes;
    std::vector<uint8_t> out(64);
    ASSERT_EQ(0, aes.Init(KoAES::CBC, KoAES::Encrypt, key.data(), KoAES::Key32Bytes, iv.data()));
    EXPECT_EQ(16, aes.BlockEncrypt(plain.data(), 16, out.data()));
    // Of 50 bytes just the three whole blocks are processed, so 48 is returned and the output is
    // exactly filled. The result is right only if the last cipher block of the first call was
    // kept.
    EXPECT_EQ(48, aes.BlockEncrypt(plain.data() + 16, 50, out.data() + 16)); // the chain carries over
    EXPECT_EQ(cipher, out);
    ASSERT_EQ(0, aes.Init(KoAES::CBC, KoAES::Decrypt, key.data(), KoAES::Key32Bytes, iv.data()));
    out = cipher;
    EXPECT_EQ(32, aes.BlockDecrypt(out.data(), 32, out.data())); // in place
    // The cipher block that this call chains from has already been overwritten with plain text by
    // the call before, so the object must have kept its own copy.
    EXPECT_EQ(32, aes.BlockDecrypt(out.data() + 32, 32, out.data() + 32));
    EXPECT_EQ(plain, out);
}

TEST_P(KoAESTest, Cfb1KnownAnswer)
{
    // NIST SP 800-38A, F.3.1 and F.3.2: the first 16 bits.
    const std::vector<uint8_t> key = HexBytes("2b7e151628aed2a6abf7158809cf4f3c");
    const std::vector<uint8_t> iv = HexBytes("000102030405060708090a0b0c0d0e0f");
    const uint8_t plain[2] = {0x6b, 0xc1};
    uint8_t out[2];
    KoAES aes;
    ASSERT_EQ(0, aes.Init(KoAES::CFB1, KoAES::Encrypt, key.data(), KoAES::Key16Bytes, iv.data()));
    // This mode works bit by bit, so a length of 2 is processed in full where the block modes
    // would find no whole block.
    EXPECT_EQ(2, aes.BlockEncrypt(plain, 2, out));
    EXPECT_EQ(0x68, out[0]);
    EXPECT_EQ(0xb3, out[1]);
    ASSERT_EQ(0, aes.Init(KoAES::CFB1, KoAES::Decrypt, key.data(), KoAES::Key16Bytes, iv.data()));
    EXPECT_EQ(2, aes.BlockDecrypt(out, 2, out));
    EXPECT_EQ(0x6b, out[0]);
    EXPECT_EQ(0xc1, out[1]);
}

TEST_P(KoAESTest, ManyBlocksRoundTripInEveryMode)
{
    std::vector<uint8_t> plain(16 * 37);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 31 + 7);
    const std::vector<uint8_t> key = HexBytes("000102030405060708090a0b0c0d0e0f1011121314151617");
    for (int mode : {KoAES::ECB, KoAES::CBC})
    {
        KoAES aes;
        std::vector<uint8_t> cipher(plain.size()), back(plain.size());
        // No starting vector is passed in either direction. The round trip needs only that both
        // begin from the same one.
        aes.Init(mode, KoAES::Encrypt, key.data(), KoAES::Key24Bytes);
        ASSERT_EQ(static_cast<int>(plain.size()),
                  aes.BlockEncrypt(plain.data(), static_cast<int>(plain.size()), cipher.data()));
        aes.Init(mode, KoAES::Decrypt, key.data(), KoAES::Key24Bytes);
        ASSERT_EQ(static_cast<int>(plain.size()),
                  aes.BlockDecrypt(cipher.data(), static_cast<int>(cipher.size()), back.data()));
        EXPECT_EQ(plain, back) << mode;
        // ECB repeats equal blocks, CBC does not.
        aes.Init(mode, KoAES::Encrypt, key.data(), KoAES::Key24Bytes);
        std::vector<uint8_t> same(32, 0x55), out(32);
        aes.BlockEncrypt(same.data(), 32, out.data());
        // Compares the first cipher block with the second. In CBC the second input block is
        // combined with the first cipher block, so equal plain blocks come out different.
        EXPECT_EQ(mode == KoAES::ECB, std::equal(out.begin(), out.begin() + 16, out.begin() + 16));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, KoAESTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "Hardware" : "Portable";
                         });

TEST(KoAES, HardwareAndPortableCodeAgree)
{
    const bool saved = KoAES::s_bUseHardware;
    // That is 21 whole blocks and 5 bytes more, or 341, so that the handling of the remainder is
    // compared as well.
    std::vector<uint8_t> data(16 * 21 + 5);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i ^ (i >> 3));
    const std::vector<uint8_t> key = HexBytes("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    std::vector<uint8_t> results[2];
    for (int hardware = 0; hardware < 2; ++hardware)
    {
        // Index 0 is the portable run. The second turns the hardware on only if it was on before,
        // so a processor without the instructions is not made to use them.
        KoAES::s_bUseHardware = hardware && saved;
        KoAES aes;
        std::vector<uint8_t> out(data.size());
        aes.Init(KoAES::CBC, KoAES::Decrypt, key.data(), KoAES::Key32Bytes);
        EXPECT_EQ(16 * 21, aes.BlockDecrypt(data.data(), static_cast<int>(data.size()), out.data()));
        results[hardware] = out;
    }
    // The loop above uses EXPECT, which does not leave the test early, so this line is reached
    // even after a mismatch. An ASSERT there could leave the switch changed for later tests.
    KoAES::s_bUseHardware = saved;
    // The whole buffers are compared, so the last 5 bytes, zero at first, show it if one
    // implementation writes to them.
    EXPECT_EQ(results[0], results[1]);
}

TEST(KoAES, FailuresHaveTheirCodes)
{
    const uint8_t key[32] = {};
    uint8_t buffer[64] = {};
    KoAES aes;
    EXPECT_EQ(KoAES::NotInitialized, aes.BlockEncrypt(buffer, 16, buffer));
    EXPECT_EQ(KoAES::BadMode, aes.Init(4, KoAES::Encrypt, key, 32));
    EXPECT_EQ(KoAES::BadDirection, aes.Init(KoAES::CBC, 2, key, 32));
    EXPECT_EQ(KoAES::BadKeyLength, aes.Init(KoAES::CBC, KoAES::Encrypt, key, 20));
    EXPECT_EQ(KoAES::NoKey, aes.Init(KoAES::CBC, KoAES::Encrypt, nullptr, 32));
    EXPECT_EQ(KoAES::NotInitialized, aes.BlockDecrypt(buffer, 16, buffer)); // a failed Init leaves none
    ASSERT_EQ(KoAES::Success, aes.Init(KoAES::CBC, KoAES::Encrypt, key, 32));
    EXPECT_EQ(KoAES::WrongDirection, aes.BlockDecrypt(buffer, 16, buffer));
    EXPECT_EQ(KoAES::WrongDirection, aes.PadDecrypt(buffer, 16, buffer));
    // Too little input is not an error: the result is the number of bytes processed, here 0.
    EXPECT_EQ(0, aes.BlockEncrypt(buffer, 15, buffer)); // no whole block
}

TEST(KoAES, PaddingRoundTripsAndIsChecked)
{
    const uint8_t key[16] = {1, 2, 3};
    for (int length : {0, 1, 15, 16, 17, 33})
    {
        std::vector<uint8_t> plain(static_cast<size_t>(length), 0xa5), cipher(64), back(64);
        KoAES aes;
        aes.Init(KoAES::CBC, KoAES::Encrypt, key, 16);
        const int written = aes.PadEncrypt(plain.data(), length, cipher.data());
        // There is always at least one byte of padding, so a length of 15 gives 16 bytes but 16
        // gives 32, and an empty input still gives a block.
        EXPECT_EQ((length / 16 + 1) * 16, written);
        aes.Init(KoAES::CBC, KoAES::Decrypt, key, 16);
        ASSERT_EQ(length, aes.PadDecrypt(cipher.data(), written, back.data()));
        EXPECT_EQ(plain, std::vector<uint8_t>(back.begin(), back.begin() + length));
    }
    // A last block whose padding bytes disagree.
    uint8_t block[16] = {}, cipher[16], back[16];
    // The last byte announces three padding bytes that must all be 3, but the middle one is 2.
    // BlockEncrypt adds no padding of its own, so the block reaches PadDecrypt as written here.
    block[15] = 3;
    block[14] = 2;
    block[13] = 3;
    KoAES aes;
    aes.Init(KoAES::ECB, KoAES::Encrypt, key, 16);
    aes.BlockEncrypt(block, 16, cipher);
    aes.Init(KoAES::ECB, KoAES::Decrypt, key, 16);
    EXPECT_EQ(KoAES::BadPadding, aes.PadDecrypt(cipher, 16, back));
    // A length that is not whole blocks gives the same code as wrong padding bytes.
    EXPECT_EQ(KoAES::BadPadding, aes.PadDecrypt(cipher, 15, back));
    // Padding belongs to the block modes, so the call is refused for its mode although Init
    // accepted it.
    aes.Init(KoAES::CFB1, KoAES::Decrypt, key, 16);
    EXPECT_EQ(KoAES::BadMode, aes.PadDecrypt(cipher, 16, back));
}
