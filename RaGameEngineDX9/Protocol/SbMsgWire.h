// The stream calls the generated marshallers are made of. Each returns exactly 1 or 0, and a
// failed call leaves the stream as it was (IWQStream::Read takes all the bytes or none).
#pragma once

#include "IWQStream.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace SBMSG
{
// Gives a plain body or record its defaults over cleared bytes, padding included: the body is
// written to the wire as its memory image, and no byte of what the memory held before may go with
// it. The defaults are made in zeroed storage and the whole image copied over the object (GCC
// builds without lifetime dead-store elimination, which would drop the zeroing; see CMakeLists.txt).
template <class Plain> inline void SbClearImage(Plain *pPlain)
{
    static_assert(std::is_trivially_copyable_v<Plain> && std::is_trivially_destructible_v<Plain>);
    alignas(Plain) unsigned char image[sizeof(Plain)] = {};
    const Plain *pFresh = new (image) Plain;
    std::memcpy(static_cast<void *>(pPlain), pFresh, sizeof(Plain));
}

// One plain value, text buffer or whole fixed body, in one stream call.
inline int WQWriteField(IWQStream *pStream, const void *pField, unsigned int nSize)
{
    return pStream->Write(pField, nSize) ? 1 : 0;
}

inline int WQReadField(IWQStream *pStream, void *pField, unsigned int nSize)
{
    return pStream->Read(pField, nSize) ? 1 : 0;
}

// A fixed array, one stream call per element, stopping at the first that fails.
inline int WQWriteEach(IWQStream *pStream, const void *pFirst, unsigned int nElemSize, unsigned int nCount)
{
    const unsigned char *p = static_cast<const unsigned char *>(pFirst);
    for (unsigned int i = 0; i < nCount; ++i, p += nElemSize)
        if (!pStream->Write(p, nElemSize))
            return 0;
    return 1;
}

inline int WQReadEach(IWQStream *pStream, void *pFirst, unsigned int nElemSize, unsigned int nCount)
{
    unsigned char *p = static_cast<unsigned char *>(pFirst);
    for (unsigned int i = 0; i < nCount; ++i, p += nElemSize)
        if (!pStream->Read(p, nElemSize))
            return 0;
    return 1;
}
} // namespace SBMSG
