// WQMsgList<T>: a variable number of records as a member field; on the wire a 16-bit element
// count followed by the elements. The elements live in the container the list derives from (a
// vector, or a linked list where the body asks for one) and are used directly through it.
//
// How an element travels depends on its type:
// - a plain record (trivially copyable): its memory image, padding included (a vector of them in
//   one stream call, the same bytes);
// - a member field (derived from WQMsgField): its own Write and Read;
// - a marshalled record: overloads of WQWriteElement and WQReadElement, declared next to the
//   record's writer and reader and found by argument-dependent lookup (a plain record with such
//   overloads travels through them).
#pragma once

#include "WQDump.h"
#include "WQMsgField.h"

#include <type_traits>
#include <utility>
#include <vector>

template <class T, class C = std::vector<T>> class WQMsgList final : public WQMsgField, public C
{
  public:
    static constexpr size_t MAX_COUNT = 0xFFFF; // the most elements the 16-bit count can announce

    WQMsgList() = default;
    WQMsgList(const WQMsgList &) = default;
    WQMsgList &operator=(const WQMsgList &) = default;
    ~WQMsgList() = default;

    int Write(IWQStream *pStream) const override; // fails, writing nothing, above MAX_COUNT elements
    int Read(IWQStream *pStream) override;        // appends the received elements
    void Dump() const override;
};

// ---- elements ------------------------------------------------------------------------------------

// The result of the element codings below, an int of its own type so that a list can tell them
// from a record's own marshaller overloads (which answer a plain int).
struct WQElementResult
{
    int nResult;
    operator int() const
    {
        return nResult;
    }
};

template <class T> inline WQElementResult WQWriteElement(IWQStream *pStream, const T &element)
{
    if constexpr (std::is_base_of_v<WQMsgField, T>)
        return {element.Write(pStream)};
    else
        return {WQWriteRaw(pStream, element)};
}

template <class T> inline WQElementResult WQReadElement(IWQStream *pStream, T &element)
{
    if constexpr (std::is_base_of_v<WQMsgField, T>)
        return {element.Read(pStream)};
    else
        return {WQReadRaw(pStream, element)};
}

// Whether an element travels as its memory image: a plain record without a marshaller of its own.
template <class T> constexpr bool WQIsImageElement()
{
    if constexpr (!std::is_trivially_copyable_v<T>)
        return false;
    else
        return std::is_same_v<decltype(WQWriteElement(std::declval<IWQStream *>(), std::declval<const T &>())),
                              WQElementResult> &&
               std::is_same_v<decltype(WQReadElement(std::declval<IWQStream *>(), std::declval<T &>())),
                              WQElementResult>;
}

// Whether the elements of a list travel as one memory image: image elements lying side by side
// in a vector give the same bytes as written one by one.
template <class T, class C> constexpr bool WQIsImageList()
{
    if constexpr (std::is_same_v<T, bool> || !std::is_same_v<C, std::vector<T>>)
        return false;
    else
        return WQIsImageElement<T>();
}

// The fewest bytes one element can take on the wire: an image element its size; a plain record
// with its own marshaller at least one byte (fields travel without padding); anything else holds
// a member field, and the smallest member field (an empty string or list) is 2 bytes.
template <class T> constexpr unsigned int WQWireMinSize()
{
    if constexpr (WQIsImageElement<T>())
        return sizeof(T);
    else if constexpr (std::is_trivially_copyable_v<T>)
        return 1;
    else
        return 2;
}

// ---- WQMsgList ----------------------------------------------------------------------------------

// Writes nothing and fails when the list holds more than MAX_COUNT elements.
template <class T, class C> int WQMsgList<T, C>::Write(IWQStream *pStream) const
{
    if (this->size() > MAX_COUNT)
        return 0;
    uint16_t nCount = static_cast<uint16_t>(this->size());
    if (!WQWriteRaw(pStream, nCount))
        return 0;
    if constexpr (WQIsImageList<T, C>())
        return nCount == 0 || pStream->Write(this->data(), static_cast<unsigned int>(nCount * sizeof(T))) ? 1 : 0;
    for (const T &element : static_cast<const C &>(*this))
        if (!WQWriteElement(pStream, element))
            return 0;
    return 1;
}

// Appends the received elements after those the list holds. A count the stream cannot deliver
// fails before any element is made; a failed element stays at the end, partly read.
template <class T, class C> int WQMsgList<T, C>::Read(IWQStream *pStream)
{
    uint16_t nCount = 0;
    if (!WQReadRaw(pStream, nCount))
        return 0;
    if (static_cast<unsigned long long>(nCount) * WQWireMinSize<T>() > pStream->GetSize())
        return 0;
    if constexpr (WQIsImageList<T, C>())
    {
        if (nCount == 0)
            return 1;
        // The stream holds them all (checked above), so they are read as one image; a stream
        // that fails anyway leaves one empty element at the end, as an element read alone would.
        size_t nOld = this->size();
        this->resize(nOld + nCount);
        if (pStream->Read(this->data() + nOld, static_cast<unsigned int>(nCount * sizeof(T))))
            return 1;
        this->resize(nOld + 1);
        return 0;
    }
    if constexpr (std::is_trivially_copyable_v<T> && std::is_same_v<C, std::vector<T>>)
        this->reserve(this->size() + nCount);
    for (unsigned int i = 0; i < nCount; ++i)
    {
        T &element = this->emplace_back();
        if (!WQReadElement(pStream, element))
            return 0;
    }
    return 1;
}

template <class T, class C> void WQMsgList<T, C>::Dump() const
{
    SBMSG::DumpPrint("{ cnt=%d [", static_cast<int>(this->size()));
    for (const T &element : static_cast<const C &>(*this))
    {
        SBMSG::DumpPrint(" ");
        WQDumpElement(element);
    }
    SBMSG::DumpPrint(" ] }");
}
