// Catalogue files as the tests write them: records of three UTF-16 texts, with lengths that may
// lie about their texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CatalogueBytes
{
inline void Int(std::string &bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

inline void Units(std::string &bytes, const std::u16string &text)
{
    for (char16_t unit : text)
        bytes += static_cast<char>(unit & 0xFF), bytes += static_cast<char>(unit >> 8);
}

// One text: its length (the text's own unless given) and its units.
inline void Text(std::string &bytes, const std::u16string &text, std::optional<int32_t> length = std::nullopt)
{
    Int(bytes, length ? *length : static_cast<int32_t>(text.size()));
    Units(bytes, text);
}

struct Record
{
    int32_t id;
    std::u16string text;
    std::u16string shortText = u"name";
    std::u16string midText = u"";
};

// The records under their own count or the one given.
inline std::string File(const std::vector<Record> &records, std::optional<int32_t> count = std::nullopt)
{
    std::string bytes;
    Int(bytes, count ? *count : static_cast<int32_t>(records.size()));
    for (const Record &r : records)
    {
        Int(bytes, r.id);
        Text(bytes, r.shortText);
        Text(bytes, r.midText);
        Text(bytes, r.text);
    }
    return bytes;
}
} // namespace CatalogueBytes
