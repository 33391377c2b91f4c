// A fuzz target's input read front to back as bytes, 16-bit words and runs of bytes; what is
// missing reads as zero. It only points at the bytes, which the caller keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput
{
  public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size)
    {
    }
    uint8_t Byte()
    {
        return m_pos < m_size ? m_data[m_pos++] : 0;
    }
    uint32_t Word16()
    {
        uint32_t low = Byte();
        return low | static_cast<uint32_t>(Byte()) << 8;
    }
    // Up to count bytes.
    std::string Take(size_t count)
    {
        if (count > m_size - m_pos)
            count = m_size - m_pos;
        std::string bytes(reinterpret_cast<const char *>(m_data + m_pos), count);
        m_pos += count;
        return bytes;
    }
    std::string Rest()
    {
        return Take(m_size - m_pos);
    }

  private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};
