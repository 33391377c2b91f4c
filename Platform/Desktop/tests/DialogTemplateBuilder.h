// Dialog templates in the standard binary form, built for tests.
#pragma once

#include "Platform/Desktop/WinDialog.h"

#include <cstdint>
#include <string>
#include <vector>

// Assembles a dialog template byte by byte in memory, so a test needs no compiled resource. The
// constructor writes the header with an item count of zero; each Item call appends one control and
// rewrites that count in place, which leaves a complete template after every call. Bytes hands out
// the builder's own buffer, so it must be copied before a temporary builder dies.
class DialogTemplateBuilder
{
  public:
    DialogTemplateBuilder(DWORD style, short cx, short cy, const std::string &title, const std::string &className = "")
    {
        Dword(style);
        Dword(0);
        m_countAt = m_bytes.size();
        Word(0);
        Word(0), Word(0), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
        Word(0); // no menu
        if (className.empty())
            Word(0);
        else
            Text(className);
        Text(title);
        if (style & DS_SETFONT)
        {
            Word(9);
            Text("Gulim");
        }
    }
    // Class by atom (0x80 button, 0x82 static, 0x85 combo box) or by name when atom is 0.
    DialogTemplateBuilder &Item(WORD id, WORD atom, const std::string &className, DWORD style, const std::string &text,
                                short x = 0, short y = 0, short cx = 40, short cy = 12)
    {
        // An item has to start on a four-byte boundary: a header that ends at byte 78 gets two
        // zero bytes and its item begins at 80.
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)),
            Word(static_cast<WORD>(cy));
        Word(id);
        if (atom)
            Word(0xFFFF), Word(atom);
        else
            Text(className);
        Text(text);
        Word(0);
        ++m_count;
        m_bytes[m_countAt] = static_cast<uint8_t>(m_count);
        m_bytes[m_countAt + 1] = static_cast<uint8_t>(m_count >> 8);
        return *this;
    }
    const std::vector<uint8_t> &Bytes() const
    {
        return m_bytes;
    }

  private:
    void Word(WORD value)
    {
        m_bytes.push_back(static_cast<uint8_t>(value));
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    void Dword(DWORD value)
    {
        Word(static_cast<WORD>(value));
        Word(static_cast<WORD>(value >> 16));
    }
    void Text(const std::string &ascii)
    {
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xC7
        // becomes 0x00C7, not 0xFFC7.
        for (char c : ascii)
            Word(static_cast<WORD>(static_cast<unsigned char>(c)));
        Word(0);
    }
    std::vector<uint8_t> m_bytes;
    size_t m_countAt = 0;
    WORD m_count = 0;
};
