// RaLandTypeRow: a land type's record of "LandType.ltp", and the file's bytes made from such
// records, for the footstep manager's tests and the character fuzz target's seeds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct RaLandTypeRow
{
    int32_t ripple;
    int32_t effect;
    std::string sound;
    std::string track;
};

// "LandType.ltp": the header's values from 0.1 up by 0.1 (alphaStart 0.1 ... sizeEnd 0.8,
// trackLife 0.9, trackFade 1.0, trackHalfSize 1.1), the model name, the count and the rows.
inline std::string RaLandTypeFile(const std::vector<RaLandTypeRow> &rows, const std::string &model = "ripple.tmd")
{
    std::string bytes(302 + rows.size() * 520, '\0');
    auto put = [&bytes](size_t at, const void *value) { std::memcpy(&bytes[at], value, 4); };
    for (int i = 0; i < 8; ++i)
    {
        const float value = 0.1f * float(i + 1);
        put(size_t(i) * 4, &value);
    }
    std::memcpy(&bytes[32], model.data(), std::min<size_t>(model.size(), 256));
    for (int i = 0; i < 3; ++i)
    {
        const float value = 0.1f * float(i + 9);
        put(288 + size_t(i) * 4, &value);
    }
    bytes[300] = char(rows.size() & 0xFF);
    bytes[301] = char(rows.size() >> 8);
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const size_t at = 302 + r * 520;
        put(at, &rows[r].ripple);
        put(at + 4, &rows[r].effect);
        std::memcpy(&bytes[at + 8], rows[r].sound.data(), std::min<size_t>(rows[r].sound.size(), 256));
        std::memcpy(&bytes[at + 264], rows[r].track.data(), std::min<size_t>(rows[r].track.size(), 256));
    }
    return bytes;
}
