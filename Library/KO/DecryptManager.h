// DecryptManager: reads one enciphered table file. The whole container is deciphered into memory
// at once; the table's values are then taken in order as 32-bit integers, floats and
// length-prefixed narrow or UTF-16 strings. The deciphered bytes are outside input: no read goes
// past them (a read there gives 0, 0.0 or an empty string, and marks the table as read past its
// data until the next file), and the forms that fill a caller's array take its size.
#pragma once

#include "KoIRDFormat.h"

#include <cstdint>
#include <cstdio>

class DecryptManager
{
  public:
    DecryptManager();
    ~DecryptManager();
    DecryptManager(const DecryptManager &) = delete;
    DecryptManager &operator=(const DecryptManager &) = delete;

    // With file information the container is the archive entry at its offset and length in the
    // handle (the archive's data file); without, the whole file. 1 on success, 0 on any failure.
    int ReadCltFile(FILE *&handle, const KoIRDFILEINFO *information);
    // Takes a copy of bytes that are deciphered already, as ReadCltFile leaves them (tools and
    // fuzz targets feed table readers this way); 1, or 0 for null or memory short.
    int ReadPlainData(const void *data, uint32_t size);
    // The deciphered bytes not read yet: what a reader checks a row count against.
    uint32_t GetBytesLeft() const;
    // 1 once a value, a string or a length did not fit the data left (a negative length too):
    // what a reader checks after each row. Cleared by reading the next file.
    int IsPastEnd() const;

    int GetInt();
    float GetFloat();
    // A 4-byte length n, then n bytes (or units): a new array of n + 1 with a terminating zero,
    // which the caller frees; null when nothing was deciphered.
    char *GetCharString();
    char16_t *GetWordString();
    // n bytes (or units) without a length before them.
    char *GetCharString(int n);
    char16_t *GetWordString(int n);
    // A length-prefixed string into the caller's array of size elements, cut to fit and always
    // terminated (size > 0); the whole string is consumed. Returns the elements copied.
    int GetCharString(char *out, int size);
    int GetWordString(char16_t *out, int size);
    // The forms without a size cannot know the array's end.
    [[deprecated("pass the array's size")]] void GetCharString(char *out);
    [[deprecated("pass the array's size")]] void GetWordString(char16_t *out);

    const char *GetData() const
    {
        return m_pData;
    }
    int32_t GetSize() const
    {
        return m_nSize;
    }

  private:
    void Free();
    // Takes count bytes from the read position; null (and the position at the end) when fewer
    // are left.
    const char *Take(uint32_t count);
    // The length before a string; -1 when it does not fit the data left.
    int32_t TakeLength(uint32_t unit);
    template <class T> T *TakeString(int n);
    template <class T> int CopyString(T *out, int size);

    char *m_pData;
    int32_t m_nPos;
    FILE *m_fp;
    int32_t m_nSize;    // as the decipherer reports it: the enciphered length plus one
    uint32_t m_nValid;  // the table's bytes at the start of the buffer
    int32_t m_bPastEnd; // a read did not fit
};
