// KoAES: the Rijndael cipher of FIPS-197 (128-bit blocks) with 128, 192 and 256-bit keys in the
// modes ECB, CBC and 1-bit CFB, with an optional initial vector (zero without one). The table
// files use CBC with 256-bit keys. Where the processor has the AES instructions they are used;
// the portable code gives the same bytes everywhere else.
#pragma once

#include <cstddef>
#include <cstdint>

class KoAES
{
  public:
    enum Mode
    {
        ECB = 1,
        CBC = 2,
        CFB1 = 3
    };
    enum Direction
    {
        Encrypt = 0,
        Decrypt = 1
    };
    enum KeyLength
    {
        Key16Bytes = 16,
        Key24Bytes = 24,
        Key32Bytes = 32
    };
    // Results: byte counts are positive; failures are these codes.
    enum Result
    {
        Success = 0,
        BadMode = -1,
        BadDirection = -2,
        BadKeyLength = -3,
        NoKey = -4,
        NotInitialized = -5,
        WrongDirection = -6,
        BadPadding = -7
    };

    KoAES();

    int Init(int mode, int direction, const uint8_t *key, int keyLength, const uint8_t *iv = nullptr);

    // Whole 16-byte blocks (CFB1: whole bytes); a shorter tail is left alone. The chaining value
    // carries over from call to call. Returns the bytes done, or a failure code.
    int BlockEncrypt(const uint8_t *in, int length, uint8_t *out);
    int BlockDecrypt(const uint8_t *in, int length, uint8_t *out);
    // ECB and CBC with 1 to 16 bytes of padding, each holding the count: out takes the length
    // rounded up to the next whole block. Returns the bytes written; decrypting checks the
    // padding (BadPadding) and returns the plain length.
    int PadEncrypt(const uint8_t *in, int length, uint8_t *out);
    int PadDecrypt(const uint8_t *in, int length, uint8_t *out);

    // Whether the processor's AES instructions are used; set at load when the processor has them.
    // Tests clear it to run the portable code; it counts for keys set afterwards.
    static bool s_bUseHardware;

  private:
    void EncryptBlock(const uint8_t *in, uint8_t *out) const;
    void DecryptBlock(const uint8_t *in, uint8_t *out) const;
    int Check(int direction) const;
    int Cfb1(const uint8_t *in, int length, uint8_t *out, bool decrypt);

    int m_nState; // Success once initialised
    int m_nMode;
    int m_nDirection;
    int m_nRounds;
    bool m_bHardware;                       // as s_bUseHardware was when the key was set
    alignas(16) uint8_t m_EncKeys[15 * 16]; // round keys, FIPS-197 byte order
    alignas(16) uint8_t m_DecKeys[15 * 16]; // for the processor's inverse cipher
    uint8_t m_IV[16];
};
