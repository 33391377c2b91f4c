/*
 * Implements AES in ECB, CBC and one-bit CFB, with portable rounds driven by tables and, on x86, a
 * faster path through the processor's AES instructions. Init has to succeed first: it fixes the
 * mode and direction, expands the key and chooses the path, and later calls in the other direction
 * are refused. The chaining vector lives in the object and moves on with each CBC or CFB call, so
 * a long message may be split over several calls, but a new message needs a new Init. The padded
 * calls are built on the plain block calls.
 */
#include "KoAES.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Compiles the instruction path in; whether it is used is still decided on the running processor.
#define KO_AES_X86 1
#endif

namespace
{
// Multiplies by 2 in GF(2^8). When the top bit is shifted out, 0x1b folds the result back into
// eight bits: 0x57 gives 0xae, and 0xae gives 0x47.
constexpr uint8_t XTime(uint8_t x)
{
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

// Adds, by XOR, the doublings of a that the set bits of b select. Mul(0x57, 0x13) takes the
// multiples by 1, 2 and 16: 0x57 ^ 0xae ^ 0x07 = 0xfe.
constexpr uint8_t Mul(uint8_t a, uint8_t b)
{
    uint8_t r = 0;
    while (b)
    {
        if (b & 1)
            r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

// The S-box of FIPS-197 5.1.1: the multiplicative inverse in GF(2^8) followed by the affine map.
struct Tables
{
    // mul2 and mul3 serve the column mixing of encryption, the other four its inverse in
    // decryption.
    std::array<uint8_t, 256> sbox{}, inv{}, mul2{}, mul3{}, mul9{}, mul11{}, mul13{}, mul14{};
    constexpr Tables()
    {
        for (int x = 0; x < 256; ++x)
        {
            // The inverse is x^254 in GF(2^8) (and 0 for 0): square and multiply, which keeps the
            // constant evaluation short enough for every compiler.
            uint8_t inverse = 1;
            uint8_t power = static_cast<uint8_t>(x);
            // 254 has bits 1 to 7 set, so the product collects x^2, x^4 and so on up to x^128,
            // whose exponents add up to 254.
            for (int e = 254; e; e >>= 1)
            {
                if (e & 1)
                    inverse = Mul(inverse, power);
                power = Mul(power, power);
            }
            uint8_t s = inverse;
            uint8_t r = inverse;
            // The affine map as four rotations: s becomes the inverse XORed with itself rotated
            // left by 1, 2, 3 and 4 bits.
            for (int i = 0; i < 4; ++i)
            {
                r = static_cast<uint8_t>((r << 1) | (r >> 7));
                s ^= r;
            }
            s ^= 0x63;
            sbox[x] = s;
            // The S-box is a permutation, so over the 256 passes this fills each entry of inv
            // exactly once.
            inv[s] = static_cast<uint8_t>(x);
            const uint8_t b = static_cast<uint8_t>(x);
            mul2[x] = Mul(b, 2);
            mul3[x] = Mul(b, 3);
            mul9[x] = Mul(b, 9);
            mul11[x] = Mul(b, 11);
            mul13[x] = Mul(b, 13);
            mul14[x] = Mul(b, 14);
        }
    }
};

// Built by the compiler, so the tables are ready even for code that runs during static
// initialisation.
constexpr Tables kT;
static_assert(kT.sbox[0x00] == 0x63 && kT.sbox[0x53] == 0xed && kT.inv[0x63] == 0x00);

void AddRoundKey(uint8_t *s, const uint8_t *k)
{
    for (int i = 0; i < 16; ++i)
        s[i] ^= k[i];
}

// Works byte by byte, so out may be the same buffer as a or b; BlockDecrypt relies on that.
void Xor16(uint8_t *out, const uint8_t *a, const uint8_t *b)
{
    for (int i = 0; i < 16; ++i)
        out[i] = a[i] ^ b[i];
}

#ifdef KO_AES_X86
bool DetectHardware()
{
    // The detection runs while static objects are being initialised, so the processor data is set
    // up explicitly before it is queried.
    __builtin_cpu_init();
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
}

// Enables the AES instructions for single functions, so the rest of the program still runs on
// processors without them. Functions marked this way may be reached only when m_bHardware is set.
#define KO_AES_NI __attribute__((target("aes,sse2")))

// The decryption instruction expects the round keys in reverse order, with all but the first and
// last passed through the inverse column mixing. With 10 rounds, dec key 0 is enc key 10, dec key
// 1 is the transformed enc key 9, and dec key 10 is enc key 0.
KO_AES_NI void NiMakeDecKeys(const uint8_t *enc, int rounds, uint8_t *dec)
{
    auto load = [](const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    auto store = [](uint8_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); };
    store(dec, load(enc + 16 * rounds));
    for (int i = 1; i < rounds; ++i)
        store(dec + 16 * i, _mm_aesimc_si128(load(enc + 16 * (rounds - i))));
    store(dec + 16 * rounds, load(enc));
}

// Uses rounds + 1 keys: one before the first round, one for each full round, and one for the last
// round, which has no column mixing and so needs its own instruction.
KO_AES_NI inline __m128i NiEncrypt(__m128i s, const __m128i *k, int rounds)
{
    s = _mm_xor_si128(s, k[0]);
    for (int r = 1; r < rounds; ++r)
        s = _mm_aesenc_si128(s, k[r]);
    return _mm_aesenclast_si128(s, k[rounds]);
}

// k must come from NiMakeDecKeys; with the encryption keys the result would be wrong.
KO_AES_NI inline __m128i NiDecrypt(__m128i s, const __m128i *k, int rounds)
{
    s = _mm_xor_si128(s, k[0]);
    for (int r = 1; r < rounds; ++r)
        s = _mm_aesdec_si128(s, k[r]);
    return _mm_aesdeclast_si128(s, k[rounds]);
}

KO_AES_NI void NiLoadKeys(const uint8_t *bytes, int rounds, __m128i *keys)
{
    for (int r = 0; r <= rounds; ++r)
        keys[r] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + 16 * r));
}

// Eight blocks through the rounds side by side, so that the processor overlaps their latencies.
// The loops are unrolled by hand-given pragmas: the eight states must stay in registers in the -O2
// build players run, where the compiler would otherwise keep them on the stack.
template <bool Encrypt> KO_AES_NI inline void NiRounds8(__m128i *s, const __m128i *k, int rounds)
{
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j)
        s[j] = _mm_xor_si128(s[j], k[0]);
    for (int r = 1; r < rounds; ++r)
    {
        const __m128i key = k[r];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            s[j] = Encrypt ? _mm_aesenc_si128(s[j], key) : _mm_aesdec_si128(s[j], key);
    }
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j)
        s[j] = Encrypt ? _mm_aesenclast_si128(s[j], k[rounds]) : _mm_aesdeclast_si128(s[j], k[rounds]);
}

// ECB and CBC over whole blocks. ECB, and CBC decryption, work on eight blocks at once, since each
// block needs only its own ciphertext and the one before.
template <bool Encrypt>
KO_AES_NI void NiRun(bool cbc, const uint8_t *keyBytes, int rounds, uint8_t *iv, const uint8_t *in, uint8_t *out,
                     size_t blocks)
{
    // Room for the longest schedule: 14 rounds with a 32-byte key, plus the initial key.
    __m128i k[15];
    NiLoadKeys(keyBytes, rounds, k);
    auto load = [](const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    auto store = [](uint8_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); };
    __m128i chain = load(iv);
    size_t i = 0;
    // CBC encryption cannot be spread over eight blocks, because each block is mixed with the
    // ciphertext of the one before it.
    if (cbc && Encrypt)
    {
        for (; i < blocks; ++i)
        {
            chain = NiEncrypt(_mm_xor_si128(load(in + 16 * i), chain), k, rounds);
            store(out + 16 * i, chain);
        }
        store(iv, chain);
        return;
    }
    for (; i + 8 <= blocks; i += 8)
    {
        // c keeps the ciphertext, which CBC still needs after the rounds have changed s. All eight
        // blocks are loaded before any is stored, so in and out may be the same buffer.
        __m128i c[8], s[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            s[j] = c[j] = load(in + 16 * (i + j));
        NiRounds8<Encrypt>(s, k, rounds);
        // Only decryption gets here with cbc set, as CBC encryption has already returned.
        if (cbc)
        {
            // The first block of a batch pairs with the last ciphertext of the batch before, or
            // with the vector at the start.
            s[0] = _mm_xor_si128(s[0], chain);
#pragma GCC unroll 8
            for (int j = 1; j < 8; ++j)
                s[j] = _mm_xor_si128(s[j], c[j - 1]);
            chain = c[7];
        }
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            store(out + 16 * (i + j), s[j]);
    }
    // The remaining blocks, at most seven: of 19 blocks, 16 go through two batches and 3 through
    // here.
    for (; i < blocks; ++i)
    {
        const __m128i c = load(in + 16 * i);
        __m128i s = Encrypt ? NiEncrypt(c, k, rounds) : NiDecrypt(c, k, rounds);
        if (cbc)
        {
            s = _mm_xor_si128(s, chain);
            chain = c;
        }
        store(out + 16 * i, s);
    }
    // Lets the next call continue the chain. In ECB the chain was never changed, so the vector is
    // written back as it was.
    store(iv, chain);
}
#else
// Without the instruction path the flag stays false and the portable rounds do all the work.
bool DetectHardware()
{
    return false;
}
#endif
} // namespace

// Read by Init and copied into the object, so a change affects only objects initialised
// afterwards.
bool KoAES::s_bUseHardware = DetectHardware();

KoAES::KoAES() : m_nState(NotInitialized), m_nMode(0), m_nDirection(0), m_nRounds(0), m_bHardware(false)
{
    memset(m_EncKeys, 0, sizeof(m_EncKeys));
    memset(m_DecKeys, 0, sizeof(m_DecKeys));
    memset(m_IV, 0, sizeof(m_IV));
}

int KoAES::Init(int mode, int direction, const uint8_t *key, int keyLength, const uint8_t *iv)
{
    // Cleared first, so that an object whose second Init fails refuses to work and does not go on
    // with the old key.
    m_nState = NotInitialized;
    if (mode != ECB && mode != CBC && mode != CFB1)
        return BadMode;
    if (direction != Encrypt && direction != Decrypt)
        return BadDirection;
    if (keyLength != Key16Bytes && keyLength != Key24Bytes && keyLength != Key32Bytes)
        return BadKeyLength;
    if (!key)
        return NoKey;
    m_nMode = mode;
    m_nDirection = direction;
    if (iv)
        memcpy(m_IV, iv, 16);
    else
        memset(m_IV, 0, 16);

    // Key expansion of FIPS-197 5.2, on bytes: word i is bytes 4i to 4i + 3.
    const int nk = keyLength / 4;
    // A 16-byte key gives nk 4, 10 rounds and 44 words (176 bytes); a 32-byte key gives nk 8, 14
    // rounds and 60 words (240 bytes).
    m_nRounds = nk + 6;
    const int words = 4 * (m_nRounds + 1);
    uint8_t *w = m_EncKeys;
    memcpy(w, key, static_cast<size_t>(keyLength));
    uint8_t rcon = 1;
    for (int i = nk; i < words; ++i)
    {
        uint8_t t[4];
        memcpy(t, w + 4 * (i - 1), 4);
        if (i % nk == 0)
        {
            // Rotation and substitution are done in one go, so the first byte is saved before it
            // is overwritten; the last byte needs it.
            const uint8_t first = t[0];
            t[0] = static_cast<uint8_t>(kT.sbox[t[1]] ^ rcon);
            t[1] = kT.sbox[t[2]];
            t[2] = kT.sbox[t[3]];
            t[3] = kT.sbox[first];
            // Runs through 1, 2, 4 up to 0x80, then 0x1b and 0x36, the tenth and last value a
            // 16-byte key uses.
            rcon = XTime(rcon);
        }
        else if (nk > 6 && i % nk == 4)
        {
            // An additional substitution halfway through each group of eight words, for 32-byte
            // keys only.
            for (uint8_t &b : t)
                b = kT.sbox[b];
        }
        for (int j = 0; j < 4; ++j)
            w[4 * i + j] = w[4 * (i - nk) + j] ^ t[j];
    }
    m_bHardware = s_bUseHardware;
#ifdef KO_AES_X86
    // Only the instructions need the second schedule; DecryptBlock walks m_EncKeys backwards.
    if (m_bHardware)
        NiMakeDecKeys(m_EncKeys, m_nRounds, m_DecKeys);
#endif
    // Set last, when the vector, keys and path are all in place, since Check lets calls through on
    // this value alone.
    m_nState = Success;
    return Success;
}

void KoAES::EncryptBlock(const uint8_t *in, uint8_t *out) const
{
    // Works on a copy and writes out at the end, so in and out may be the same block.
    uint8_t s[16];
    memcpy(s, in, 16);
    AddRoundKey(s, m_EncKeys);
    for (int round = 1; round <= m_nRounds; ++round)
    {
        uint8_t t[16];
        // SubBytes and ShiftRows: row r of column c comes from column c + r.
        for (int c = 0; c < 4; ++c)
        {
            // For c = 3 and r = 2 the source column is (3 + 2) & 3 = 1, so t[14] comes from s[6].
            for (int r = 0; r < 4; ++r)
                t[4 * c + r] = kT.sbox[s[4 * ((c + r) & 3) + r]];
        }
        // The last round leaves out the column mixing, as decryption expects.
        if (round < m_nRounds)
        {
            for (int c = 0; c < 4; ++c)
            {
                const uint8_t *a = t + 4 * c;
                // Each output byte is the column times one row of the matrix 2 3 1 1, with the row
                // rotated by one place for each following byte; + is XOR.
                s[4 * c + 0] = kT.mul2[a[0]] ^ kT.mul3[a[1]] ^ a[2] ^ a[3];
                s[4 * c + 1] = a[0] ^ kT.mul2[a[1]] ^ kT.mul3[a[2]] ^ a[3];
                s[4 * c + 2] = a[0] ^ a[1] ^ kT.mul2[a[2]] ^ kT.mul3[a[3]];
                s[4 * c + 3] = kT.mul3[a[0]] ^ a[1] ^ a[2] ^ kT.mul2[a[3]];
            }
        }
        else
            memcpy(s, t, 16);
        AddRoundKey(s, m_EncKeys + 16 * round);
    }
    memcpy(out, s, 16);
}

// Undoes the rounds of EncryptBlock from last to first. The round key is removed before the
// inverse column mixing, which is why the plain encryption keys serve here, whereas NiDecrypt
// needs transformed ones.
void KoAES::DecryptBlock(const uint8_t *in, uint8_t *out) const
{
    uint8_t s[16];
    memcpy(s, in, 16);
    AddRoundKey(s, m_EncKeys + 16 * m_nRounds);
    for (int round = m_nRounds - 1; round >= 0; --round)
    {
        uint8_t t[16];
        // InvShiftRows and InvSubBytes: row r of column c comes from column c - r.
        for (int c = 0; c < 4; ++c)
        {
            // The + 4 keeps the column index from going negative: c = 0 and r = 1 give column 3.
            for (int r = 0; r < 4; ++r)
                t[4 * c + r] = kT.inv[s[4 * ((c - r + 4) & 3) + r]];
        }
        AddRoundKey(t, m_EncKeys + 16 * round);
        if (round > 0)
        {
            for (int c = 0; c < 4; ++c)
            {
                const uint8_t *a = t + 4 * c;
                s[4 * c + 0] = kT.mul14[a[0]] ^ kT.mul11[a[1]] ^ kT.mul13[a[2]] ^ kT.mul9[a[3]];
                s[4 * c + 1] = kT.mul9[a[0]] ^ kT.mul14[a[1]] ^ kT.mul11[a[2]] ^ kT.mul13[a[3]];
                s[4 * c + 2] = kT.mul13[a[0]] ^ kT.mul9[a[1]] ^ kT.mul14[a[2]] ^ kT.mul11[a[3]];
                s[4 * c + 3] = kT.mul11[a[0]] ^ kT.mul13[a[1]] ^ kT.mul9[a[2]] ^ kT.mul14[a[3]];
            }
        }
        else
            memcpy(s, t, 16);
    }
    memcpy(out, s, 16);
}

int KoAES::Cfb1(const uint8_t *in, int length, uint8_t *out, bool decrypt)
{
    // One cipher run per bit, most significant first; the ciphertext bit shifts into the vector.
    for (int i = 0; i < length; ++i)
    {
        // Read before out[i] is written, so the conversion may be done in place.
        const uint8_t source = in[i];
        uint8_t byte = 0;
        for (int bit = 7; bit >= 0; --bit)
        {
            uint8_t o[16];
            // Both directions encrypt the vector, as only the key stream is needed; decryption in
            // this mode never uses DecryptBlock.
            EncryptBlock(m_IV, o);
            const uint8_t value = static_cast<uint8_t>(((source >> bit) & 1) ^ (o[0] >> 7));
            byte = static_cast<uint8_t>(byte | (value << bit));
            // The vector must take in the ciphertext bit on both sides: the input bit when
            // decrypting, the bit just produced when encrypting. Otherwise the two key streams
            // would part.
            const uint8_t cipherBit = decrypt ? static_cast<uint8_t>((source >> bit) & 1) : value;
            // Shifts all 128 bits left by one, each byte taking the top bit of its neighbour; the
            // last byte has none and takes the new bit.
            for (int j = 0; j < 15; ++j)
                m_IV[j] = static_cast<uint8_t>((m_IV[j] << 1) | (m_IV[j + 1] >> 7));
            m_IV[15] = static_cast<uint8_t>((m_IV[15] << 1) | cipherBit);
        }
        out[i] = byte;
    }
    return length;
}

// The direction is fixed by Init because the instruction path uses a different key schedule for
// each.
int KoAES::Check(int direction) const
{
    if (m_nState != Success)
        return NotInitialized;
    if (direction != m_nDirection)
        return WrongDirection;
    return Success;
}

int KoAES::BlockEncrypt(const uint8_t *in, int length, uint8_t *out)
{
    if (const int result = Check(Encrypt))
        return result;
    if (!in || !out || length <= 0)
        return 0;
    if (m_nMode == CFB1)
        return Cfb1(in, length, out, false);
    // Only whole blocks are processed, and the result tells how many bytes that was: a length of
    // 40 gives 2 blocks and returns 32. The caller has to keep the other 8 bytes or use
    // PadEncrypt.
    const int blocks = length / 16;
#ifdef KO_AES_X86
    if (m_bHardware)
    {
        NiRun<true>(m_nMode == CBC, m_EncKeys, m_nRounds, m_IV, in, out, static_cast<size_t>(blocks));
        return 16 * blocks;
    }
#endif
    for (int b = 0; b < blocks; ++b)
    {
        if (m_nMode == CBC)
        {
            uint8_t t[16];
            Xor16(t, in + 16 * b, m_IV);
            EncryptBlock(t, out + 16 * b);
            // The ciphertext just written becomes the vector for the next block, in this call or a
            // later one.
            memcpy(m_IV, out + 16 * b, 16);
        }
        else
            EncryptBlock(in + 16 * b, out + 16 * b);
    }
    return 16 * blocks;
}

int KoAES::BlockDecrypt(const uint8_t *in, int length, uint8_t *out)
{
    if (const int result = Check(Decrypt))
        return result;
    if (!in || !out || length <= 0)
        return 0;
    if (m_nMode == CFB1)
        return Cfb1(in, length, out, true);
    const int blocks = length / 16;
#ifdef KO_AES_X86
    if (m_bHardware)
    {
        NiRun<false>(m_nMode == CBC, m_DecKeys, m_nRounds, m_IV, in, out, static_cast<size_t>(blocks));
        return 16 * blocks;
    }
#endif
    for (int b = 0; b < blocks; ++b)
    {
        uint8_t c[16];
        memcpy(c, in + 16 * b, 16); // in and out may be the same buffer
        DecryptBlock(c, out + 16 * b);
        if (m_nMode == CBC)
        {
            Xor16(out + 16 * b, out + 16 * b, m_IV);
            // The next block needs this ciphertext, which an in-place call has already overwritten
            // in the buffer, hence the saved copy.
            memcpy(m_IV, c, 16);
        }
    }
    return 16 * blocks;
}

// Padding is added even to a length that is already a multiple of 16, so that it can always be
// recognised. out needs room for the next larger multiple: 0 bytes become 16, 16 become 32 and 20
// become 32.
int KoAES::PadEncrypt(const uint8_t *in, int length, uint8_t *out)
{
    if (const int result = Check(Encrypt))
        return result;
    if (m_nMode == CFB1)
        return BadMode;
    if (length < 0 || (!in && length) || !out)
        return 0;
    const int whole = length / 16 * 16;
    // Encrypted before the last block, so that in CBC the vector is ready for it.
    int done = whole ? BlockEncrypt(in, whole, out) : 0;
    if (done < 0)
        return done;
    uint8_t last[16];
    const int pad = 16 - (length - whole);
    if (length > whole)
        memcpy(last, in + whole, static_cast<size_t>(length - whole));
    // Each padding byte holds the number of padding bytes: 20 bytes leave 4 in the last block,
    // followed by twelve bytes of value 12.
    memset(last + (length - whole), pad, static_cast<size_t>(pad));
    BlockEncrypt(last, 16, out + whole);
    return whole + 16;
}

int KoAES::PadDecrypt(const uint8_t *in, int length, uint8_t *out)
{
    if (const int result = Check(Decrypt))
        return result;
    if (m_nMode == CFB1)
        return BadMode;
    if (!in || !out || length <= 0 || length % 16)
        return BadPadding;
    // Writes all length bytes, padding included, so out must hold the full length although the
    // result is smaller. When the padding proves bad, out has already been changed.
    BlockDecrypt(in, length, out);
    const int pad = out[length - 1];
    if (pad < 1 || pad > 16)
        return BadPadding;
    // The whole run has to match, not just the last byte. For 32 bytes ending in 12, bytes 20 to
    // 31 are checked and 20 is returned.
    for (int i = length - pad; i < length; ++i)
    {
        if (out[i] != pad)
            return BadPadding;
    }
    return length - pad;
}
