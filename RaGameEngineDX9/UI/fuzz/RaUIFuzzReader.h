// What the UI fuzz target's cases of a screen share: the readers that take values from the bytes in
// turn (RaUIFuzzReader: zeros past their end, with a byte, a number, a wire record, a field and a
// text taken from it; RaUIFuzzBytes: whole records, a record the bytes left cannot fill stays as it
// was) and the adding of a control with its id to a test-made window.
#pragma once

#include "MIBase2D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class RaUIFuzzReader
{
  public:
    RaUIFuzzReader(const uint8_t *data, size_t size) : m_pData(data), m_nSize(size)
    {
    }
    template <class T> T Take()
    {
        T value{};
        const size_t n = m_nPos < m_nSize ? std::min(sizeof(T), m_nSize - m_nPos) : 0;
        if (n)
            std::memcpy(&value, m_pData + m_nPos, n);
        m_nPos += sizeof(T);
        return value;
    }
    uint8_t Byte()
    {
        return Take<uint8_t>();
    }
    int32_t Int()
    {
        return Take<int32_t>();
    }
    // The object's bytes from the input, zeros where it has run out (a wire record, a name field).
    template <class T> void Fill(T &out)
    {
        std::memset(static_cast<void *>(&out), 0, sizeof(out));
        const size_t n = m_nPos < m_nSize ? std::min(sizeof(out), m_nSize - m_nPos) : 0;
        if (n)
            std::memcpy(static_cast<void *>(&out), m_pData + m_nPos, n);
        m_nPos += sizeof(out);
    }
    template <class T> T Record()
    {
        T record;
        Fill(record);
        return record;
    }
    // The bytes not read yet, as they stand.
    std::string Rest() const
    {
        return m_nPos < m_nSize ? std::string(reinterpret_cast<const char *>(m_pData + m_nPos), m_nSize - m_nPos)
                                : std::string();
    }
    bool More() const
    {
        return m_nPos < m_nSize;
    }

  private:
    const uint8_t *m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

class RaUIFuzzBytes
{
  public:
    RaUIFuzzBytes(const uint8_t *data, size_t size) : m_pData(data), m_nSize(size)
    {
    }
    bool Take(void *out, size_t size)
    {
        if (m_nSize - m_nAt < size)
            return false;
        std::memcpy(out, m_pData + m_nAt, size);
        m_nAt += size;
        return true;
    }
    uint8_t Byte()
    {
        uint8_t value = 0;
        Take(&value, 1);
        return value;
    }
    bool Left() const
    {
        return m_nAt < m_nSize;
    }

  private:
    const uint8_t *m_pData;
    size_t m_nSize;
    size_t m_nAt = 0;
};

inline uint8_t RaUIFuzzByte(RaUIFuzzReader &in)
{
    return in.Byte();
}

// At most n bytes of the input as a text, its zero bytes left out.
inline std::string RaUIFuzzText(RaUIFuzzReader &in, size_t n)
{
    std::string text;
    for (; n > 0 && in.More(); --n)
        if (const char c = static_cast<char>(in.Take<uint8_t>()))
            text += c;
    return text;
}

// The object as the parent's last child with the id; the parent holds it.
template <class T> T *RaUIFuzzAdd(MIBase2D *parent, T *object, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}
