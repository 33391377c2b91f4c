// IWQStream: the byte stream every wire object is written to and read from.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire is little-endian and records travel as memory");

class IWQStream
{
  public:
    // Appends the bytes; nonzero when all of them were taken, 0 otherwise.
    virtual int Write(const void *pData, unsigned int nLength) = 0;
    // Takes exactly nLength bytes, or fails and consumes nothing. A null destination skips them.
    virtual int Read(void *pDest, unsigned int nLength) = 0;
    // The number of bytes Read can still deliver. Lengths and counts from the wire are checked
    // against it before anything is allocated for them.
    virtual unsigned int GetSize() const = 0;

  protected:
    ~IWQStream() = default;
};

// One plain value or record as its memory image, in one stream call. Results are exactly 1 or 0.
template <class T> inline int WQWriteRaw(IWQStream *pStream, const T &value)
{
    static_assert(std::is_trivially_copyable_v<T>, "only plain values travel as their memory image");
    return pStream->Write(&value, sizeof(T)) ? 1 : 0;
}

template <class T> inline int WQReadRaw(IWQStream *pStream, T &value)
{
    static_assert(std::is_trivially_copyable_v<T>, "only plain values travel as their memory image");
    return pStream->Read(&value, sizeof(T)) ? 1 : 0;
}

// A copy of the few bytes of one field (the usual sizes without a library call), for streams
// that move fields in and out of memory.
inline void WQCopyBytes(void *pDest, const void *pSrc, unsigned int nLength)
{
    switch (nLength)
    {
    case 1:
        std::memcpy(pDest, pSrc, 1);
        break;
    case 2:
        std::memcpy(pDest, pSrc, 2);
        break;
    case 4:
        std::memcpy(pDest, pSrc, 4);
        break;
    case 8:
        std::memcpy(pDest, pSrc, 8);
        break;
    default:
        std::memcpy(pDest, pSrc, nLength);
        break;
    }
}
