/*
 * Builds the files of a map as byte strings and writes a flat, uniform map from a short text
 * description. There is one function per file format; most put counts and records together through
 * LE and Records, while WTR and Picture write their fields value by value. WriteField reads and
 * checks the whole description first, then fills the records and only then touches the disk, so a
 * bad description leaves no files behind.
 */
#include "SbMapWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Upper limit for both sides of "size". It keeps the pictures small against their 32-bit size
// fields: the largest, 4095 by 4095 cells at 16 bits, has 8192 * 4095 = 33546240 bytes of pixels.
const int MAX_SAMPLES = 4096;

// The words of a line, split at tabs and blanks.
std::vector<std::string> Words(const std::string &line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal, so "010" is 8. The whole
// text must be a number within low and high, and value is set only on success. errno is cleared
// first because strtoll sets it on overflow but never resets it.
bool ToInt(const std::string &text, long long low, long long high, int32_t &value)
{
    char *end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || errno != 0 || *end != '\0' || number < low || number > high)
        return false;
    // With a high limit of UINT32_MAX the result keeps only the bit pattern: 0xFFFFFFFF arrives as
    // -1.
    value = static_cast<int32_t>(number);
    return true;
}

// strtof also accepts "inf" and "nan", which the isfinite test turns away; a number too large for
// a float, such as 1e50, fails through errno. value is set only on success.
bool ToFloat(const std::string &text, float &value)
{
    char *end = nullptr;
    errno = 0;
    const float number = std::strtof(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

bool WriteFile(const fs::path &path, const std::string &bytes, std::string &error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush pushes the buffered bytes out before the check, so a full disk is noticed here. A
    // file that could not be opened fails at the same place.
    if (!out.flush())
    {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void Put16(std::string &out, uint32_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

// The low half goes first, so 0x12345678 becomes 78 56 34 12.
void Put32(std::string &out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
} // namespace

SbMapWriter::Bytes SbMapWriter::IFO(const RaSMapLevelInfo &info)
{
    return LE(info);
}

// The version at the front decides what follows: a camera block of 40 or 12 bytes, the fog, four,
// three or no sky names of 64 bytes each, then the key lists and the mode from their own versions
// on.
SbMapWriter::Bytes SbMapWriter::ENV(const RaSMapEnv &env)
{
    Bytes out = LE(env.dwVersion);
    out.append(reinterpret_cast<const char *>(env.abyCamera), env.dwVersion >= RA_ENV_VERSION_CAMERA ? 40 : 12);
    out += LE(env.fog);
    if (env.dwVersion >= RA_ENV_VERSION_SKY)
        for (int i = 0; i < (env.dwVersion >= RA_ENV_VERSION_SKY4 ? 4 : 3); ++i)
            out.append(env.aszSkyName[i], 64);
    // Each list is preceded by its count, so an empty one still takes four bytes.
    if (env.dwVersion >= RA_ENV_VERSION_KEYS)
        for (const auto &keys : env.keys)
            out += LE(int32_t(keys.size())) + Records(keys);
    if (env.dwVersion >= RA_ENV_VERSION_MODE)
        out += LE(env.nMode);
    return out;
}

SbMapWriter::Bytes SbMapWriter::NNN(const RaSMapNavFile &file)
{
    Bytes out = LE(int32_t(file.meshes.size()));
    for (const RaSMapNavMesh &mesh : file.meshes)
        out += LE(mesh.wPrefix) + LE(int32_t(mesh.cells.size())) + Records(mesh.cells);
    // Nothing in the file says whether a grid follows; without one the data simply ends after the
    // last mesh.
    if (file.bHasGrid)
    {
        out += LE(int32_t(file.grid.size()));
        for (const RaSMapNavGridEntry &entry : file.grid)
        {
            // The number of pairs goes out in 16 bits, so an entry can have at most 65535.
            RaSNavGridHeader head = {entry.wX, entry.wZ, uint16_t(entry.pairs.size())};
            out += LE(head) + Records(entry.pairs);
        }
    }
    return out;
}

SbMapWriter::Bytes SbMapWriter::TFX(const std::vector<RaSTfxRecord> &records)
{
    return LE(int32_t(records.size())) + Records(records);
}

SbMapWriter::Bytes SbMapWriter::QQQ(const RaSMapQQQ &qqq)
{
    // The order here is the order of the sections in the header and in the file.
    const Bytes sections[RA_QQQ_SECTIONS] = {Records(qqq.statics), Records(qqq.section1), Records(qqq.placements),
                                             Records(qqq.shape),   Records(qqq.entries),  Records(qqq.triggers)};
    RaSQqqHeader header = {};
    // Seven characters and the terminating zero make the eight bytes.
    std::memcpy(header.abyReserved, "QQQHEAD", 8);
    // Sections lie back to back behind the header. An empty one gets length 0 and shares its
    // offset with the next: if only shape is filled, the first four sections start at
    // sizeof(header) and the last two behind the shape.
    int32_t offset = sizeof(header);
    for (int i = 0; i < RA_QQQ_SECTIONS; ++i)
    {
        header.aSection[i].nOffset = offset;
        header.aSection[i].nLength = int32_t(sections[i].size());
        offset += int32_t(sections[i].size());
    }
    Bytes out = LE(header);
    for (const Bytes &s : sections)
        out += s;
    return out;
}

SbMapWriter::Bytes SbMapWriter::OCG(const std::vector<RaSTrObjectFileStruct> &models)
{
    // The leading 7 takes four bytes, but the count only two, so at most 65535 models fit.
    return LE(int32_t(7)) + LE(uint16_t(models.size())) + Records(models);
}

SbMapWriter::Bytes SbMapWriter::MLT(const std::vector<int32_t> &ids)
{
    return LE(int32_t(ids.size())) + Records(ids);
}

SbMapWriter::Bytes SbMapWriter::CTG(const std::vector<RaSTriggerRecord> &records)
{
    return CTG(uint16_t(records.size()), records);
}

// Writes the count as given, without comparing it with the records, so the two may differ.
SbMapWriter::Bytes SbMapWriter::CTG(uint16_t count, const std::vector<RaSTriggerRecord> &records)
{
    return LE(count) + Records(records);
}

// The array parameter is really a pointer, so the caller must supply all 15 floats. They take 60
// bytes, and the closing zero makes 64.
SbMapWriter::Bytes SbMapWriter::PLT(const float sun[15])
{
    Bytes out(reinterpret_cast<const char *>(sun), 15 * sizeof(float));
    return out + LE(int32_t(0));
}

SbMapWriter::Bytes SbMapWriter::WTR()
{
    // The zero fields are 4 counts, 1 name count, 2 values and 4 floats, 11 in all; a float of 0
    // is four zero bytes too, so Put32 serves for them. With the two -1 and the surface count the
    // file has 14 fields, or 56 bytes.
    Bytes out;
    // Vertex and strip counts of both lists, the name count, two values, four floats.
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    Put32(out, uint32_t(-1));
    Put32(out, uint32_t(-1));
    // No surfaces.
    Put32(out, 0);
    return out;
}

// Builds an uncompressed BMP in which every pixel has the same value. With 8 bits the value is an
// index into a grey palette, with 16 bits it is stored directly.
SbMapWriter::Bytes SbMapWriter::Picture(int width, int height, int bits, uint32_t value)
{
    const int bytesPerPixel = bits / 8;
    // BMP rows are padded to a multiple of four bytes: 5 pixels of 16 bits need 10 bytes and take
    // 12.
    const size_t stride = (size_t(width) * size_t(bytesPerPixel) + 3) & ~size_t(3);
    const uint32_t palette = bits == 8 ? 256 * 4 : 0;
    // The file header has 14 bytes and the info header 40, so pixels start at 54, or at 1078
    // behind a palette of 1024 bytes.
    const uint32_t offset = 14 + 40 + palette;
    const size_t pixels = stride * size_t(height);
    Bytes out;
    out += "BM";
    Put32(out, uint32_t(offset + pixels));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, uint32_t(bits));
    Put32(out, 0); // no compression
    Put32(out, uint32_t(pixels));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, bits == 8 ? 256 : 0);
    Put32(out, 0);
    // Entry i has blue, green and red equal to i and a zero fourth byte, so index 5 is stored as
    // 05 05 05 00.
    for (uint32_t i = 0; i < palette / 4; ++i)
        Put32(out, i | (i << 8) | (i << 16));
    // The padding at the end of the row keeps these zeros.
    Bytes row(stride, '\0');
    for (int x = 0; x < width; ++x)
        for (int b = 0; b < bytesPerPixel; ++b)
            row[size_t(x * bytesPerPixel + b)] = char((value >> (8 * b)) & 0xFF);
    // All rows are equal, so the bottom-up row order of the format makes no difference.
    for (int y = 0; y < height; ++y)
        out += row;
    return out;
}

bool SbMapWriter::WriteField(const std::string &description, const std::string &folder, const std::string &name,
                             std::string &error)
{
    std::ifstream in(description, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + description;
        return false;
    }
    // The keys of the description with the number of values each takes. The table also serves
    // below to find keys that are missing.
    static const std::map<std::string, size_t> s_Fields = {
        {"size", 2}, {"tile", 1}, {"heightmap", 2}, {"cells", 1}, {"env", 1},     {"camera", 10},
        {"fog", 4},  {"mode", 1}, {"quadtree", 1},  {"sun", 15},  {"landmap", 1}, {"water", 1}};
    std::map<std::string, std::vector<std::string>> values;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        const std::string where = description + ":" + std::to_string(number) + ": ";
        // Cut off before the line is split, so no value can contain a '#'.
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        auto field = s_Fields.find(words[0]);
        if (field == s_Fields.end())
        {
            error = where + "unknown key \"" + words[0] + "\"";
            return false;
        }
        // words also holds the key itself, hence the one more.
        if (words.size() != field->second + 1)
        {
            error = where + "\"" + words[0] + "\" takes " + std::to_string(field->second) + " values";
            return false;
        }
        if (values.count(words[0]))
        {
            error = where + "\"" + words[0] + "\" given twice";
            return false;
        }
        // Each value checked where it stands.
        bool good = true;
        // These two only receive the results of the checks; the values are kept as text and
        // converted again when the records are filled.
        int32_t number32 = 0;
        float real = 0.0f;
        const std::string &key = words[0];
        for (size_t i = 1; i < words.size() && good; ++i)
        {
            // The height map's name must be shorter than szHeightMap, since it is copied there
            // later with its terminator, and must have no separator, so that its file stays in the
            // target folder. A size of at least 2 leaves at least one cell, because cells number
            // one fewer than samples on each side.
            const std::string &w = words[i];
            if (key == "size")
                good = ToInt(w, 2, MAX_SAMPLES, number32);
            else if (key == "tile")
                good = ToFloat(w, real) && real >= 1.0f;
            else if (key == "heightmap")
                good = i == 1 ? (w.size() < sizeof(RaSMapLevelInfo::szHeightMap) &&
                                 w.find_first_of("/\\") == std::string::npos && w != "." && w != "..")
                              : ToInt(w, 0, 255, number32);
            else if (key == "cells")
                good = ToInt(w, INT16_MIN, INT16_MAX, number32);
            else if (key == "env")
                good = ToInt(w, RA_ENV_VERSION_CAMERA, INT32_MAX, number32);
            else if (key == "camera")
                good = ToFloat(w, real);
            else if (key == "fog")
                good = i == 4   ? ToInt(w, 0, UINT32_MAX, number32)
                       : i == 1 ? ToInt(w, 0, 2, number32)
                                : ToFloat(w, real);
            else if (key == "mode")
                good = ToInt(w, INT32_MIN, INT32_MAX, number32);
            else if (key == "quadtree")
                good = ToInt(w, 1, 10, number32);
            else if (key == "sun")
                good = ToFloat(w, real);
            else if (key == "landmap" || key == "water")
                good = ToInt(w, 0, 255, number32);
            if (!good)
            {
                error = where + "bad value \"" + w + "\" for \"" + key + "\"";
                return false;
            }
        }
        values[key] = std::vector<std::string>(words.begin() + 1, words.end());
    }
    // The light file, the land map and the water may be left out: their files are then not written.
    static const std::set<std::string> s_Optional = {"sun", "landmap", "water"};
    // The table is sorted by key, so of several missing keys the alphabetically first is reported.
    for (const auto &[key, count] : s_Fields)
        if (!values.count(key) && !s_Optional.count(key))
        {
            error = description + ": no \"" + key + "\" line";
            return false;
        }
    // Both helpers rely on the checks above and test nothing. They must be asked only for keys
    // that were given: looking up an absent one would insert an empty list and then read past its
    // end.
    auto integer = [&](const std::string &key, size_t i) {
        return int32_t(std::strtoll(values[key][i].c_str(), nullptr, 0));
    };
    auto real = [&](const std::string &key, size_t i) { return std::strtof(values[key][i].c_str(), nullptr); };

    const int32_t width = integer("size", 0), height = integer("size", 1);
    RaSMapLevelInfo info = {};
    info.nWidth = width;
    info.nHeight = height;
    info.fTileSize = real("tile", 0);
    std::strcpy(info.szHeightMap, values["heightmap"][0].c_str());

    RaSMapEnv env;
    env.dwVersion = uint32_t(integer("env", 0));
    // Ten floats fill the 40 bytes of the camera block. The check of "env" admits no version below
    // RA_ENV_VERSION_CAMERA, so ENV writes all of them.
    for (size_t i = 0; i < 10; ++i)
    {
        const float value = real("camera", i);
        std::memcpy(env.abyCamera + i * 4, &value, 4);
    }
    env.fog.nMode = integer("fog", 0);
    env.fog.fStart = real("fog", 1);
    env.fog.fEnd = real("fog", 2);
    // Read as unsigned, since the colour may use all 32 bits and would be out of range for a
    // signed conversion to 32 bits.
    env.fog.dwColor = uint32_t(std::strtoull(values["fog"][3].c_str(), nullptr, 0));
    env.nMode = integer("mode", 0);

    RaSMapQQQ qqq;
    // The last four values are half the map's extent in each direction, given twice: 257 samples
    // with a tile size of 8 give 1028.
    qqq.shape = {{integer("quadtree", 0), width * info.fTileSize * 0.5f, height * info.fTileSize * 0.5f,
                  width * info.fTileSize * 0.5f, height * info.fTileSize * 0.5f}};

    std::error_code ec;
    const fs::path dir(folder);
    // A folder that already exists is no error.
    fs::create_directories(dir, ec);
    if (ec)
    {
        error = "cannot make " + folder + ": " + ec.message();
        return false;
    }
    const fs::path base = dir / name;
    // The chain stops at the first file that fails, with error set; files written before it
    // remain. The height map has one pixel per sample, the .opg picture one per cell. The cast to
    // 16 bits turns a negative cell value into its bit pattern, -1 into 0xFFFF. The formats
    // without content are still written, with zero counts.
    if (!(WriteFile(base.string() + ".ifo", IFO(info), error) &&
          WriteFile(dir / info.szHeightMap, Picture(width, height, 8, uint32_t(integer("heightmap", 1))), error) &&
          WriteFile(base.string() + ".opg", Picture(width - 1, height - 1, 16, uint32_t(uint16_t(integer("cells", 0)))),
                    error) &&
          WriteFile(base.string() + ".env", ENV(env), error) &&
          WriteFile(base.string() + ".nnn", NNN(RaSMapNavFile()), error) &&
          WriteFile(base.string() + ".qqq", QQQ(qqq), error) && WriteFile(base.string() + ".tfx", TFX({}), error) &&
          WriteFile(base.string() + ".ctg", CTG({}), error) && WriteFile(base.string() + ".mlt", MLT({}), error)))
        return false;
    if (values.count("sun"))
    {
        float sun[15] = {};
        for (size_t i = 0; i < 15; ++i)
            sun[i] = real("sun", i);
        if (!WriteFile(base.string() + ".plt", PLT(sun), error))
            return false;
    }
    // The land map and the water heights hold one value per cell.
    if (values.count("landmap") &&
        !WriteFile(base.string() + ".lnt", Picture(width - 1, height - 1, 8, uint32_t(integer("landmap", 0))), error))
        return false;
    // Without a "water" line there is nothing left to do and the map is complete. Otherwise the
    // empty surface list and the height picture are written as a pair.
    return !values.count("water") ||
           (WriteFile(base.string() + ".wtr", WTR(), error) &&
            WriteFile(base.string() + ".hwt", Picture(width - 1, height - 1, 8, uint32_t(integer("water", 0))), error));
}
