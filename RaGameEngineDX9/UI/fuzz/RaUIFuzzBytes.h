// RaUIFuzzBytes: the fuzz cases' reader of their input, record by record (a record the bytes left
// cannot fill stays as it was), and the placing of a case's controls into the frame it works on.
#pragma once

#include "MIBase2D.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The control as the parent's last child with the id; the parent holds it.
template <class T> T *RaUIFuzzAddChild(MIBase2D *parent, T *object, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}
