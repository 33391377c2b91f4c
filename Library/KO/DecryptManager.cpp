/*
 * Holds one deciphered table in memory and hands out its values in order from a read position.
 * Both loading methods drop the previous table first and then record how many bytes are valid;
 * after that each getter goes through Take, which checks the request against that number before it
 * moves the position. A request that does not fit sends the position to the end and sets a flag
 * that stays set, so a caller can read a whole row and test once afterwards.
 */
#include "DecryptManager.h"
#include "KoCltCipher.h"

#include <cstring>
#include <new>

DecryptManager::DecryptManager() : m_pData(nullptr), m_nPos(0), m_fp(nullptr), m_nSize(0), m_nValid(0), m_bPastEnd(0)
{
}

DecryptManager::~DecryptManager()
{
    Free();
}

// Leaves the file handle alone: it belongs to the caller and is not closed here.
void DecryptManager::Free()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = 0;
    m_nValid = 0;
    m_nPos = 0;
    m_bPastEnd = 0;
}

int DecryptManager::ReadCltFile(FILE *&handle, const KoIRDFILEINFO *information)
{
    // Done before the checks, so a failed load cannot leave the previous table readable.
    Free();
    m_fp = handle;
    if (!handle)
        return 0;
    uint32_t offset = 0;
    uint32_t length = 0;
    if (information)
    {
        offset = information->dwOffset;
        length = information->dwLength;
    }
    else
    {
        if (fseeko(handle, 0, SEEK_END) != 0)
            return 0;
        const off_t size = ftello(handle);
        // Offsets and lengths are 32-bit here, so a larger file is refused and not cut short.
        if (size < 0 || size > 0xffffffff)
            return 0;
        length = static_cast<uint32_t>(size);
    }
    uint32_t valid = 0;
    const int result = KoCltCipher::Decipher(handle, offset, length, &m_pData, &valid);
    m_nValid = valid;
    if (result != KoCltCipher::Success)
        return 0;
    // Need not equal m_nValid, which is the number that bounds the reads.
    m_nSize = static_cast<int32_t>(length - KOCLT_HEADER_SIZE + 1);
    return 1;
}

int DecryptManager::ReadPlainData(const void *data, uint32_t size)
{
    Free();
    if (!data && size)
        return 0;
    // One byte more for the terminating zero. The sum is made in size_t, which, where it is wider
    // than 32 bits, keeps a size of 0xffffffff from wrapping to 0.
    m_pData = new (std::nothrow) char[static_cast<size_t>(size) + 1];
    if (!m_pData)
        return 0;
    if (size)
        memcpy(m_pData, data, size);
    m_pData[size] = '\0';
    m_nValid = size;
    // Capped so that size + 1 still fits a signed 32-bit value; 0x7ffffffe is the last size
    // reported exactly.
    m_nSize = static_cast<int32_t>(size > 0x7ffffffe ? 0x7fffffff : size + 1);
    return 1;
}

int DecryptManager::IsPastEnd() const
{
    return m_bPastEnd;
}

uint32_t DecryptManager::GetBytesLeft() const
{
    const uint32_t pos = static_cast<uint32_t>(m_nPos);
    return m_pData && pos < m_nValid ? m_nValid - pos : 0;
}

const char *DecryptManager::Take(uint32_t count)
{
    const uint32_t pos = static_cast<uint32_t>(m_nPos);
    // Compares with what is left and does not add count to pos, since that sum could wrap. With 10
    // valid bytes and the position at 8, a count of 4 exceeds the 2 left and fails.
    if (!m_pData || pos > m_nValid || count > m_nValid - pos)
    {
        m_nPos = static_cast<int32_t>(m_nValid);
        m_bPastEnd = 1;
        return nullptr;
    }
    m_nPos = static_cast<int32_t>(pos + count);
    return m_pData + pos;
}

int32_t DecryptManager::TakeLength(uint32_t unit)
{
    const char *p = Take(4);
    if (!p)
        return -1;
    int32_t n;
    memcpy(&n, p, 4);
    const uint32_t left = m_nValid - static_cast<uint32_t>(m_nPos);
    // Checks the whole string before it is taken: 5 units of 2 bytes need 10, so with 8 bytes left
    // the result is -1. The product is formed in 64 bits.
    if (n < 0 || static_cast<uint64_t>(n) * unit > left)
    {
        m_nPos = static_cast<int32_t>(m_nValid);
        m_bPastEnd = 1;
        return -1;
    }
    return n;
}

int DecryptManager::GetInt()
{
    const char *p = Take(4);
    if (!p)
        return 0;
    int32_t value;
    memcpy(&value, p, 4);
    return value;
}

float DecryptManager::GetFloat()
{
    const char *p = Take(4);
    if (!p)
        return 0.0f;
    float value;
    memcpy(&value, p, 4);
    return value;
}

template <class T> T *DecryptManager::TakeString(int n)
{
    if (!m_pData)
        return nullptr;
    // The upper bound keeps n * sizeof(T) within 32 bits for both element types. A length of 0 is
    // valid and gives an empty string without setting the flag.
    if (n < 0 || n > 0x3fffffff)
        m_bPastEnd = 1;
    const char *p = n > 0 && n <= 0x3fffffff ? Take(static_cast<uint32_t>(n) * sizeof(T)) : nullptr;
    const size_t count = p ? static_cast<size_t>(n) : 0;
    // Allocated with new[], so the caller has to use delete[]. A request that did not fit still
    // gets an array, holding just the terminator.
    T *text = new T[count + 1];
    if (count)
        memcpy(text, p, count * sizeof(T));
    text[count] = T();
    return text;
}

template <class T> int DecryptManager::CopyString(T *out, int size)
{
    if (!m_pData || !out || size <= 0)
        return 0;
    const int32_t n = TakeLength(sizeof(T));
    const char *p = n > 0 ? Take(static_cast<uint32_t>(n) * sizeof(T)) : nullptr;
    // A string of 10 into an array of 8 copies 7 elements and a terminator, while the position has
    // already moved past all 10.
    const int count = p ? (n < size - 1 ? n : size - 1) : 0;
    if (count)
        memcpy(out, p, static_cast<size_t>(count) * sizeof(T));
    out[count] = T();
    return count;
}

char *DecryptManager::GetCharString()
{
    // A bad length has set the flag inside TakeLength, so it can be passed on as 0 and yield an
    // empty string. Without data TakeString returns null.
    const int32_t n = m_pData ? TakeLength(1) : 0;
    return TakeString<char>(n < 0 ? 0 : n);
}

char16_t *DecryptManager::GetWordString()
{
    const int32_t n = m_pData ? TakeLength(2) : 0;
    return TakeString<char16_t>(n < 0 ? 0 : n);
}

char *DecryptManager::GetCharString(int n)
{
    return TakeString<char>(n);
}

char16_t *DecryptManager::GetWordString(int n)
{
    return TakeString<char16_t>(n);
}

int DecryptManager::GetCharString(char *out, int size)
{
    return CopyString(out, size);
}

int DecryptManager::GetWordString(char16_t *out, int size)
{
    return CopyString(out, size);
}

void DecryptManager::GetCharString(char *out)
{
    // Without the array's size only the empty string is safe to write; the string is consumed.
    CopyString(out, 1);
}

void DecryptManager::GetWordString(char16_t *out)
{
    CopyString(out, 1);
}
