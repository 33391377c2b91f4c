#include "SbSampleInstall.h"

#include "SbMapWriter.h"
#include "SbTableWriter.h"

#include "BMPBufferToJPEG.h"
#include "KoCIRD.h"
#include "MClassRecord.h"
#include "MButton.h"
#include "MCheckButton.h"
#include "MProgressBar.h"
#include "MScrollBar.h"
#include "MEditBox.h"
#include "MListBox.h"
#include "MDib.h"
#include "MFileDescriptorStream.h"
#include "MFrame.h"
#include "MKitClasses.h"
#include "MKitControlClasses.h"
#include "MColumnImage.h"
#include "MColumnInfo.h"
#include "MColumnText.h"
#include "MPage.h"
#include "MResource.h"
#include "MResource2DInfo.h"
#include "MResourceCollection.h"
#include "MStatic.h"
#include "Platform/Direct3D9/GdiFontFace.h"
#include "Platform/Files/WinReg.h"
#include "RaUIClassRecords.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const int OPTION_COUNT = 24;
const uint32_t OPTIONS_VERSION = 20050810;
const int JPEG_QUALITY = 90;

// The lines of a text source without comments and surrounding blanks, with their numbers; empty
// lines are left out.
bool ReadLines(const std::string &path, std::vector<std::pair<int, std::string>> &lines, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        lines.emplace_back(number, line);
    }
    return true;
}

std::string Where(const std::string &path, int line)
{
    return path + ":" + std::to_string(line) + ": ";
}

// A decimal number of 32 bits (negative ones as their two's complement).
bool ParseNumber(const std::string &text, uint32_t &value)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < INT32_MIN || number > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// A folder of the game's own form ("Terrain\Object\Sky") below a base, refused when it could
// leave it.
bool SubFolder(const std::string &folder, fs::path &out)
{
    out.clear();
    std::stringstream parts(folder);
    std::string part;
    while (std::getline(parts, part, '\\'))
    {
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos)
            return false;
        out /= part;
    }
    return !out.empty();
}

// A land type file ("LandType.ltp") from its source: a line for each land type, "ripple<TAB>
// effect<TAB>sound<TAB>track" (the flag and the skill id as numbers, the names empty or up to 255
// bytes; empty names at the end may be left off). The header's tuning values are all 0: the
// install has no ripple model to tune.
bool WriteLandTypes(const fs::path &source, const fs::path &target, std::string &error)
{
    const int HEADER = 300, NAME = 256, RECORD = 520, MAX_TYPES = 65535;
    std::vector<std::pair<int, std::string>> lines;
    if (!ReadLines(source.string(), lines, error))
        return false;
    if (lines.size() > size_t(MAX_TYPES))
    {
        error = source.string() + ": more than 65535 land types";
        return false;
    }
    std::string bytes(HEADER, '\0');
    bytes.push_back(static_cast<char>(lines.size() & 0xFF));
    bytes.push_back(static_cast<char>(lines.size() >> 8));
    for (const auto &[number, line] : lines)
    {
        std::vector<std::string> cells = SbTableWriter::SplitTabs(line);
        cells.resize(std::max<size_t>(cells.size(), 4));
        uint32_t ripple = 0, effect = 0;
        if (cells.size() != 4 || !ParseNumber(cells[0], ripple) || !ParseNumber(cells[1], effect) ||
            cells[2].size() >= size_t(NAME) || cells[3].size() >= size_t(NAME))
        {
            error = Where(source.string(), number) + "not \"ripple<TAB>effect<TAB>sound<TAB>track\": " + line;
            return false;
        }
        std::string record(RECORD, '\0');
        for (int shift = 0; shift < 32; shift += 8)
        {
            record[size_t(shift / 8)] = static_cast<char>((ripple >> shift) & 0xFF);
            record[size_t(4 + shift / 8)] = static_cast<char>((effect >> shift) & 0xFF);
        }
        record.replace(8, cells[2].size(), cells[2]);
        record.replace(8 + NAME, cells[3].size(), cells[3]);
        bytes += record;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        error = "cannot write " + target.string();
    return bool(out);
}

// The picture kinds a ".solid" source makes.
enum class SolidKind
{
    BMP,
    TGA,
    JPG,
};

// A plain picture: the ".solid" source's first line "width height colour [second border [grid N]]"
// (sides 1 to 1024; a border of the second colour, at most half the shorter side wide, around the
// first, and with "grid N" lines of the second colour every N pixels from the top left), then any
// number of painted cells "cell x y width height colour" inside the picture, later ones over
// earlier ones. Written as a bottom-up 24-bit BMP from colours RRGGBB, for a TGA as an uncompressed
// 32-bit TGA from RRGGBB (opaque) or AARRGGBB, for a JPEG as a JPEG of that BMP (the utility library's
// BMPBufferToJPEG).
bool WriteSolidPicture(const fs::path &source, const fs::path &target, SolidKind kind, std::string &error)
{
    const bool tga = kind == SolidKind::TGA;
    std::vector<std::pair<int, std::string>> lines;
    if (!ReadLines(source.string(), lines, error))
        return false;
    const auto parse = [tga](const std::string &text, uint32_t &argb) {
        char *end = nullptr;
        if (text.size() != 6 && !(tga && text.size() == 8))
            return false;
        const unsigned long value = std::strtoul(text.c_str(), &end, 16);
        argb = text.size() == 6 ? uint32_t(value) | 0xFF000000u : uint32_t(value);
        return *end == '\0';
    };
    // Every line after the first is a painted cell; another line refuses the whole source.
    const bool cellsOnly = std::all_of(lines.begin() + std::min<size_t>(lines.size(), 1), lines.end(),
                                       [](const auto &line) { return line.second.rfind("cell", 0) == 0; });
    std::istringstream in(!lines.empty() && cellsOnly ? lines[0].second : std::string());
    long width = 0, height = 0, borderWidth = 0, grid = 0;
    std::string colour, border, gridWord, rest;
    bool read = bool(in >> width >> height >> colour);
    if (read && in >> border)
        read = bool(in >> borderWidth) && (!(in >> gridWord) || (gridWord == "grid" && in >> grid && !(in >> rest)));
    uint32_t argb = 0, borderArgb = 0;
    const bool coloured = read && parse(colour, argb) && (border.empty() || parse(border, borderArgb));
    if (!coloured || width < 1 || width > 1024 || height < 1 || height > 1024 || borderWidth < 0 ||
        (!border.empty() && (borderWidth < 1 || borderWidth > std::min(width, height) / 2)) ||
        (!gridWord.empty() && (grid < 2 || grid > std::max(width, height))))
    {
        error = Where(source.string(), lines.empty() ? 1 : lines[0].first) +
                (tga ? "not \"width height RRGGBB\" or \"width height AARRGGBB\"" : "not \"width height RRGGBB\"");
        return false;
    }
    struct CELL
    {
        long x, y, w, h;
        uint32_t argb;
    };
    std::vector<CELL> cells;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        std::istringstream cell(lines[i].second);
        std::string word, painted;
        CELL c = {};
        if (!(cell >> word >> c.x >> c.y >> c.w >> c.h >> painted) || (cell >> rest) || !parse(painted, c.argb) ||
            c.x < 0 || c.y < 0 || c.w < 1 || c.h < 1 || c.x + c.w > width || c.y + c.h > height)
        {
            error = Where(source.string(), lines[i].first) + "not \"cell x y width height colour\" inside the picture";
            return false;
        }
        cells.push_back(c);
    }
    // The picture's colours, row by row from the top: the border and grid over the first colour,
    // then the cells in order, later ones over earlier ones.
    std::vector<uint32_t> painted(size_t(width) * size_t(height));
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
        {
            const bool edge =
                x < borderWidth || y < borderWidth || x >= width - borderWidth || y >= height - borderWidth;
            const bool line = grid && (x % grid == 0 || y % grid == 0);
            painted[size_t(y) * size_t(width) + size_t(x)] = edge || line ? borderArgb : argb;
        }
    for (const CELL &c : cells)
        for (long y = c.y; y < c.y + c.h; ++y)
            std::fill_n(painted.begin() + std::ptrdiff_t(y * width + c.x), c.w, c.argb);
    std::string bytes;
    const auto put = [&bytes](uint32_t number, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(char(number >> (8 * i)));
    };
    // Blue, green, red (and alpha).
    const int depth = tga ? 4 : 3;
    const uint32_t stride = tga ? uint32_t(width) * 4 : (uint32_t(width) * 3 + 3) & ~3u;
    // Row y from the top.
    const auto row = [&](long y) {
        std::string pixels(stride, '\0');
        const uint32_t *colours = painted.data() + size_t(y) * size_t(width);
        for (long x = 0; x < width; ++x)
            for (int i = 0; i < depth; ++i)
                pixels[size_t(x) * size_t(depth) + size_t(i)] = char(colours[x] >> (8 * i));
        return pixels;
    };
    if (tga)
    {
        // No image ID, no colour map, true colour; origin 0, 0; 8 alpha bits, rows from the bottom.
        put(0, 2);
        put(2, 1);
        put(0, 4);
        put(0, 4);
        put(0, 1);
        put(uint32_t(width), 2);
        put(uint32_t(height), 2);
        put(32, 1);
        put(8, 1);
    }
    else
    {
        const uint32_t size = stride * uint32_t(height);
        bytes = "BM";
        put(54 + size, 4);
        put(0, 4);
        put(54, 4);
        put(40, 4);
        put(uint32_t(width), 4);
        put(uint32_t(height), 4);
        put(1, 2);
        put(24, 2);
        put(0, 4);
        put(size, 4);
        put(0, 4);
        put(0, 4);
        put(0, 4);
        put(0, 4);
    }
    for (long y = height - 1; y >= 0; --y)
        bytes += row(y);
    if (kind == SolidKind::JPG)
    {
        if (BMPBufferToJPEG(target.string().c_str(), reinterpret_cast<const uint8_t *>(bytes.data()), JPEG_QUALITY))
            return true;
        error = "cannot write " + target.string();
        return false;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        error = "cannot write " + target.string();
    return bool(out);
}

// A ".floats" source: numbers split by blanks, each written as a little-endian float32.
bool WriteFloats(const fs::path &source, const fs::path &target, std::string &error)
{
    std::vector<std::pair<int, std::string>> lines;
    if (!ReadLines(source.string(), lines, error))
        return false;
    std::string bytes;
    for (const auto &[number, line] : lines)
    {
        std::istringstream in(line);
        std::string word;
        while (in >> word)
        {
            char *end = nullptr;
            const float value = std::strtof(word.c_str(), &end);
            if (*end != '\0' || !std::isfinite(value))
            {
                error = Where(source.string(), number) + "not a number: " + word;
                return false;
            }
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof(bits));
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(char(bits >> shift));
        }
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        error = "cannot write " + target.string();
    return bool(out);
}

// The file's bytes in the folder under its install name: a table source converted to its table.
bool StageFile(const fs::path &source, const fs::path &folder, std::string &name, std::string &error)
{
    name = source.filename().string();
    if (source.extension() == ".landtypes")
    {
        name = source.stem().string() + ".ltp";
        return WriteLandTypes(source, folder / name, error);
    }
    if (source.extension() == ".tsv")
    {
        name = source.stem().string() + ".clt";
        return SbTableWriter::ConvertFile(source.string(), (folder / name).string(), error);
    }
    if (source.extension() == ".map")
    {
        // A field: its files in a folder of its name, "<name>\<name>.ifo" and the others.
        name = source.stem().string();
        std::error_code ec;
        fs::remove_all(folder / name, ec);
        return SbMapWriter::WriteField(source.string(), (folder / name).string(), name, error);
    }
    if (source.extension() == ".solid")
    {
        // "X.tga.solid" becomes the TGA "X.tga", "X.jpg.solid" the JPEG "X.jpg", any other "X.solid"
        // the BMP "X.bmp".
        const fs::path type = source.stem().extension();
        const SolidKind kind = type == ".tga" ? SolidKind::TGA : type == ".jpg" ? SolidKind::JPG : SolidKind::BMP;
        name = kind == SolidKind::BMP ? source.stem().string() + ".bmp" : source.stem().string();
        return WriteSolidPicture(source, folder / name, kind, error);
    }
    if (source.extension() == ".floats")
    {
        name = source.stem().string();
        return WriteFloats(source, folder / name, error);
    }
    fs::path from = source;
    if (source.extension() == ".copy")
    {
        // A file of the system (a font of a package), named by its absolute path on the one line.
        std::ifstream in(source, std::ios::binary);
        std::string line;
        std::getline(in, line);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        from = line;
        if (!from.is_absolute())
        {
            error = source.string() + ": not an absolute path: " + line;
            return false;
        }
        name = from.filename().string();
    }
    std::error_code ec;
    fs::copy_file(from, folder / name, fs::copy_options::overwrite_existing, ec);
    if (ec)
        error = "cannot copy " + from.string() + ": " + ec.message();
    return !ec;
}

// The sub-folders of a folder, by name; none when it does not exist.
std::vector<fs::path> FoldersOf(const fs::path &folder)
{
    std::vector<fs::path> folders;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(folder, ec))
        if (entry.is_directory(ec) && entry.path().filename().string()[0] != '.')
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The regular files of a folder, by name; none when it does not exist.
std::vector<fs::path> FilesOf(const fs::path &folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().filename().string()[0] != '.')
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

std::string SbSampleInstall::ConfigHome(const std::string &install)
{
    return (fs::path(install) / "config").string();
}

bool SbSampleInstall::Build(const std::string &sources, const std::string &install, std::string &error)
{
    std::error_code ec;
    fs::create_directories(install, ec);
    if (ec)
    {
        error = "cannot make " + install + ": " + ec.message();
        return false;
    }
    // The quick steps first: a bad option, registry, tuning or page source stops the build before
    // the archives are packed.
    return CopyFiles((fs::path(sources) / "files").string(), install, error) && WriteOptions(sources, install, error) &&
           WriteRegistry(sources, install, error) && WriteTuning(sources, install, error) &&
           WritePages(sources, install, error) && BuildArchives(sources, install, error);
}

bool SbSampleInstall::CopyFiles(const std::string &from, const std::string &to, std::string &error)
{
    for (const fs::path &file : FilesOf(from))
    {
        std::string name;
        if (!StageFile(file, to, name, error))
            return false;
    }
    return true;
}

bool SbSampleInstall::BuildArchives(const std::string &sources, const std::string &install, std::string &error)
{
    const std::string list = (fs::path(sources) / "archives.txt").string();
    std::vector<std::pair<int, std::string>> lines;
    if (!ReadLines(list, lines, error))
        return false;
    const fs::path staging = fs::path(install) / ".staging";
    for (const auto &[number, line] : lines)
    {
        const std::vector<std::string> cells = SbTableWriter::SplitTabs(line);
        fs::path folder;
        if (cells.size() != 2 || cells[1].empty() || !SubFolder(cells[0], folder) ||
            cells[1].find_first_of("/\\") != std::string::npos || cells[1] == "..")
        {
            error = Where(list, number) + "not \"folder<TAB>name\": " + line;
            return false;
        }
        std::error_code ec;
        fs::remove_all(staging, ec);
        fs::create_directories(staging, ec);
        const fs::path target = fs::path(install) / "Models" / folder;
        fs::create_directories(target, ec);
        if (ec)
        {
            error = "cannot make " + target.string() + ": " + ec.message();
            return false;
        }
        std::vector<std::string> names;
        for (const fs::path &file : FilesOf(fs::path(sources) / "archives" / folder))
        {
            names.emplace_back();
            if (!StageFile(file, staging, names.back(), error))
                return false;
        }
        // A sub-folder's files go into the archive's folder of that name, beside what the files
        // above made there (a field's files beside those of its ".map").
        for (const fs::path &sub : FoldersOf(fs::path(sources) / "archives" / folder))
        {
            const std::string subName = sub.filename().string();
            fs::create_directories(staging / subName, ec);
            for (const fs::path &file : FilesOf(sub))
            {
                std::string staged;
                if (!StageFile(file, staging / subName, staged, error))
                    return false;
            }
            if (std::find(names.begin(), names.end(), subName) == names.end())
                names.push_back(subName);
        }
        // A new archive, never files added to an old one.
        const fs::path archive = target / (cells[1] + ".IRD");
        fs::remove(archive, ec);
        fs::remove(target / (cells[1] + ".IRH"), ec);
        std::vector<const char *> list;
        for (const std::string &name : names)
            list.push_back(name.c_str());
        KoCIRD ird;
        const std::string base = staging.string();
        const bool made =
            ird.NewIRD(archive.string().c_str()) &&
            (list.empty() || ird.AppendFiles(base.c_str(), list.data(), static_cast<int>(list.size()), nullptr));
        ird.CloseIRD();
        if (!made)
        {
            error = "cannot make the archive " + archive.string();
            return false;
        }
    }
    std::error_code ec;
    fs::remove_all(staging, ec);
    return true;
}

bool SbSampleInstall::WriteOptions(const std::string &sources, const std::string &install, std::string &error)
{
    const std::string path = (fs::path(sources) / "options.txt").string();
    std::vector<std::pair<int, std::string>> lines;
    if (!ReadLines(path, lines, error))
        return false;
    std::string bytes;
    auto put = [&bytes](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    put(OPTIONS_VERSION);
    for (const auto &[number, line] : lines)
    {
        uint32_t value = 0;
        if (!ParseNumber(line, value))
        {
            error = Where(path, number) + "not a number: " + line;
            return false;
        }
        put(value);
    }
    if (lines.size() != OPTION_COUNT)
    {
        error = path + ": " + std::to_string(lines.size()) + " options, not " + std::to_string(OPTION_COUNT);
        return false;
    }
    const std::string file = (fs::path(install) / "Sobeting.qcf").string();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
    {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

bool SbSampleInstall::WriteRegistry(const std::string &sources, const std::string &install, std::string &error)
{
    const std::string path = (fs::path(sources) / "registry.txt").string();
    std::vector<std::pair<int, std::string>> lines;
    if (!ReadLines(path, lines, error))
        return false;
    std::error_code ec;
    const std::string installPath = fs::absolute(install, ec).lexically_normal().string();
    const std::string configHome = fs::absolute(ConfigHome(install), ec).string();

    // The store of the install's own config folder, started afresh from the sources.
    const char *previous = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    fs::remove(fs::path(configHome) / "Sorbeting" / "registry.txt", ec);
    bool written = true;
    for (const auto &[number, line] : lines)
    {
        const std::vector<std::string> cells = SbTableWriter::SplitTabs(line);
        uint32_t dword = 0;
        if (cells.size() != 4 || cells[0].empty() || (cells[2] != "sz" && cells[2] != "dword") ||
            (cells[2] == "dword" && !ParseNumber(cells[3], dword)))
        {
            error = Where(path, number) + "not \"key<TAB>name<TAB>sz|dword<TAB>value\": " + line;
            written = false;
            break;
        }
        std::string text = cells[3];
        for (size_t at = text.find("@INSTALL@"); at != std::string::npos; at = text.find("@INSTALL@"))
            text.replace(at, 9, installPath);
        HKEY key = nullptr;
        LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, cells[0].c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_WRITE, nullptr, &key, nullptr);
        if (status == ERROR_SUCCESS)
        {
            if (cells[2] == "sz")
                status = RegSetValueExA(key, cells[1].c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                                        static_cast<DWORD>(text.size() + 1));
            else
                status = RegSetValueExA(key, cells[1].c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dword),
                                        sizeof(dword));
            RegCloseKey(key);
        }
        if (status != ERROR_SUCCESS)
        {
            error = Where(path, number) + "cannot write the registry store in " + configHome;
            written = false;
            break;
        }
    }
    if (previous)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    return written;
}

bool SbSampleInstall::WriteTuning(const std::string &sources, const std::string &install, std::string &error)
{
    const std::string path = (fs::path(sources) / "tuning.txt").string();
    std::vector<std::pair<int, std::string>> lines;
    if (!ReadLines(path, lines, error))
        return false;
    // A count, then each value: its name, its type (0 integer, 1 float, 2 text) and its four bytes
    // or its text, every length and number 32 bits, least significant byte first.
    const size_t MAX_LENGTH = 255;
    std::string bytes;
    auto put = [&bytes](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    auto putText = [&](const std::string &text) {
        put(static_cast<uint32_t>(text.size()));
        bytes += text;
    };
    put(static_cast<uint32_t>(lines.size()));
    for (const auto &[number, line] : lines)
    {
        const std::vector<std::string> cells = SbTableWriter::SplitTabs(line);
        if (cells.size() != 3 || cells[0].empty() || cells[0].size() > MAX_LENGTH || cells[2].size() > MAX_LENGTH)
        {
            error = Where(path, number) + "not \"name<TAB>int|float|text<TAB>value\": " + line;
            return false;
        }
        putText(cells[0]);
        if (cells[1] == "int")
        {
            uint32_t value = 0;
            if (!ParseNumber(cells[2], value))
            {
                error = Where(path, number) + "not a number: " + cells[2];
                return false;
            }
            put(0);
            put(value);
        }
        else if (cells[1] == "float")
        {
            char *end = nullptr;
            const float value = std::strtof(cells[2].c_str(), &end);
            if (cells[2].empty() || *end != '\0' || !std::isfinite(value))
            {
                error = Where(path, number) + "not a number: " + cells[2];
                return false;
            }
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            put(1);
            put(bits);
        }
        else if (cells[1] == "text")
        {
            put(2);
            putText(cells[2]);
        }
        else
        {
            error = Where(path, number) + "not \"name<TAB>int|float|text<TAB>value\": " + line;
            return false;
        }
    }
    const fs::path folder = fs::path(install) / "Models";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string file = (folder / "Sobeting.qiv").string();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
    {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

namespace
{
// The game's frame root as page files name it (class id 0x2083200): the game makes its own root
// from that id, so the builder writes a plain kit frame under it.
MClassRecord s_GameFrameRootRecord("RaCGameFrameRoot", &MFrame::s_Class, nullptr, 0x2083200,
                                   MClassRecord::REGISTER_LATER);

class SbGameFrameRoot : public MFrame
{
  public:
    const MClassRecord *GetRuntimeClass() const override
    {
        return &s_GameFrameRootRecord;
    }
};

// The root's picture: an image resource of the renderer plug-in (class id 0x01010200: its name,
// then its bitmap) as large as the screen and fully transparent. A kit frame without a picture
// draws its rectangle in its fill colour, which would cover the whole scene; with it the root still
// spans the screen for the pointer and draws nothing.
MClassRecord s_ImageResourceRecord("MImage", &MResource::s_Class, nullptr, 0x01010200, MClassRecord::REGISTER_LATER);
constexpr char ROOT_PICTURE[] = "GameFrameRoot";

// A resource the builder only writes; the game's renderer makes it its own when it reads the page.
class SbWrittenResource : public MResource
{
  public:
    explicit SbWrittenResource(const MClassRecord *record) : m_pRecord(record)
    {
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return m_pRecord;
    }
    bool Attach(MIUnknown *, int32_t) override
    {
        return false;
    }
    void Detach() override
    {
    }
    void OnLostDevice() override
    {
    }
    void OnResetDevice() override
    {
    }

  private:
    const MClassRecord *m_pRecord;
};

class SbRootPicture : public SbWrittenResource
{
  public:
    SbRootPicture() : SbWrittenResource(&s_ImageResourceRecord)
    {
        SetName(ROOT_PICTURE);
    }
    int32_t WritePayload(MFileDescriptorStream *stream) override
    {
        const int32_t name = MResource::WritePayload(stream);
        if (name < 0)
            return -1;
        // A new bitmap is all zero: every pixel fully transparent.
        MDib dib;
        if (!dib.CreateByFormat(1024, 768, 6, true))
            return -1;
        const int32_t bitmap = static_cast<MIObject &>(dib).Write(stream, 0);
        if (bitmap < 0 || bitmap > INT32_MAX - name)
            return -1;
        return name + bitmap;
    }
};

// A picture of one colour (AARRGGBB) that a frame source's picture line gives the frame or control
// above it: a plain backdrop, e.g. for white texts that would not show on a bright scene.
// A word drawn in black over the middle of a plain picture, with the face of the page's font.
struct SbPictureWord
{
    std::u32string text;
    std::shared_ptr<GdiFontFace> face;
};

class SbSolidPicture : public SbWrittenResource
{
  public:
    SbSolidPicture(const std::string &name, int32_t width, int32_t height, uint32_t colour, SbPictureWord word = {})
        : SbWrittenResource(&s_ImageResourceRecord), m_nWidth(width), m_nHeight(height), m_Colour(colour),
          m_Word(std::move(word))
    {
        SetName(name.c_str());
    }
    int32_t WritePayload(MFileDescriptorStream *stream) override
    {
        const int32_t name = MResource::WritePayload(stream);
        if (name < 0)
            return -1;
        MDib dib;
        if (!dib.CreateByFormat(m_nWidth, m_nHeight, 6, true))
            return -1;
        if (!m_Word.face)
        {
            const uint8_t pixel[4] = {uint8_t(m_Colour), uint8_t(m_Colour >> 8), uint8_t(m_Colour >> 16),
                                      uint8_t(m_Colour >> 24)};
            // Every row alike: the first made pixel by pixel, the others copied from it.
            uint8_t *bits = dib.GetBits();
            const size_t stride = size_t(dib.GetStride()), rowBytes = size_t(m_nWidth) * 4;
            if (!bits || stride < rowBytes)
                return -1;
            for (size_t x = 0; x < rowBytes; x += 4)
                std::memcpy(bits + x, pixel, 4);
            for (int32_t y = 1; y < m_nHeight; ++y)
                std::memcpy(bits + size_t(y) * stride, bits, rowBytes);
        }
        else
        {
            std::vector<uint8_t> cover(size_t(m_nWidth) * size_t(m_nHeight), 0);
            DrawWord(cover);
            for (int32_t y = 0; y < m_nHeight; ++y)
                for (int32_t x = 0; x < m_nWidth; ++x)
                {
                    // The letters' coverage darkens the colour; on a clear state they are as opaque
                    // as they cover.
                    const uint32_t ink = cover[size_t(y) * size_t(m_nWidth) + size_t(x)], keep = 255 - ink;
                    const uint8_t pixel[4] = {
                        uint8_t((m_Colour & 0xFF) * keep / 255), uint8_t(((m_Colour >> 8) & 0xFF) * keep / 255),
                        uint8_t(((m_Colour >> 16) & 0xFF) * keep / 255), uint8_t(std::max(m_Colour >> 24, ink))};
                    dib.SetPixel(x, y, pixel, 4);
                }
        }
        const int32_t bitmap = static_cast<MIObject &>(dib).Write(stream, 0);
        if (bitmap < 0 || bitmap > INT32_MAX - name)
            return -1;
        return name + bitmap;
    }

  private:
    // The word's coverage, centred on the picture (the caller made sure it fits across).
    void DrawWord(std::vector<uint8_t> &cover)
    {
        GdiFontFace &face = *m_Word.face;
        const std::u32string &text = m_Word.text;
        int32_t pen = (m_nWidth - face.LineWidth(text, 0, text.size())) / 2;
        const int32_t baseline = (m_nHeight - face.CellHeight()) / 2 + face.Ascent();
        for (char32_t ch : text)
        {
            const GdiGlyph &glyph = face.Glyph(ch);
            for (int32_t row = 0; row < glyph.rows; ++row)
                for (int32_t column = 0; column < glyph.width; ++column)
                {
                    const int32_t x = pen + glyph.left + column, y = baseline - glyph.top + row;
                    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
                        continue;
                    uint8_t &at = cover[size_t(y) * size_t(m_nWidth) + size_t(x)];
                    at = std::max(at, glyph.coverage[size_t(row) * size_t(glyph.width) + size_t(column)]);
                }
            pen += glyph.advance;
        }
    }

    int32_t m_nWidth;
    int32_t m_nHeight;
    uint32_t m_Colour;
    SbPictureWord m_Word;
};

// A picture of several states: a list resource of the renderer plug-in (class id 0x01010100: its
// name, then its members' chunks), one plain picture per state, which a static's content object
// plays by state.
MClassRecord s_ImageListResourceRecord("MResource2DList", &MResource::s_Class, nullptr, 0x01010100,
                                       MClassRecord::REGISTER_LATER);

class SbSolidPictureList : public SbWrittenResource
{
  public:
    explicit SbSolidPictureList(const std::string &name) : SbWrittenResource(&s_ImageListResourceRecord)
    {
        SetName(name.c_str());
    }
    ~SbSolidPictureList() override
    {
        for (SbSolidPicture *state : m_States)
            static_cast<MIResource *>(state)->Release();
    }
    void Add(const std::string &name, int32_t width, int32_t height, uint32_t colour, SbPictureWord word = {})
    {
        m_States.push_back(new SbSolidPicture(name, width, height, colour, std::move(word)));
    }
    int32_t WritePayload(MFileDescriptorStream *stream) override
    {
        int32_t total = MResource::WritePayload(stream);
        for (SbSolidPicture *state : m_States)
        {
            if (total < 0)
                return -1;
            const int32_t written = static_cast<MIObject *>(state)->Write(stream, 0);
            if (written < 0 || written > INT32_MAX - total)
                return -1;
            total += written;
        }
        return total;
    }

  private:
    std::vector<SbSolidPicture *> m_States;
};

// A font resource of the renderer plug-in (class id 0x01010300: its name, the face, the height,
// the width and a reserved word), which the page's edit boxes name: a box without a font takes no
// typed text.
MClassRecord s_FontResourceRecord("MFont", &MResource::s_Class, nullptr, 0x01010300, MClassRecord::REGISTER_LATER);

class SbFontResource : public SbWrittenResource
{
  public:
    SbFontResource(const std::string &name, const std::string &face, int32_t height)
        : SbWrittenResource(&s_FontResourceRecord), m_Face(face), m_nHeight(height)
    {
        SetName(name.c_str());
    }
    // Unlike a picture's, a font's name is a plain zero-ended string, not a chunk.
    int32_t WritePayload(MFileDescriptorStream *stream) override
    {
        const std::string name = static_cast<const char *>(m_Name);
        const int32_t nameLength = int32_t(name.size() + 1), faceLength = int32_t(m_Face.size() + 1);
        const uint32_t height = uint32_t(m_nHeight);
        const uint8_t numbers[12] = {uint8_t(height), uint8_t(height >> 8), uint8_t(height >> 16),
                                     uint8_t(height >> 24)};
        if (stream->Write(name.c_str(), nameLength) != nameLength ||
            stream->Write(m_Face.c_str(), faceLength) != faceLength ||
            stream->Write(numbers, int32_t(sizeof numbers)) != int32_t(sizeof numbers))
            return -1;
        return nameLength + faceLength + int32_t(sizeof numbers);
    }

  private:
    std::string m_Face;
    int32_t m_nHeight;
};

// A frame or control of the game's class table as page files name it (its class id): the game makes
// its own object from that id, so the builder writes the kit base (a frame, or the kit control the
// game's control is made on) under the class's record.
template <class KitBase> class SbNamed : public KitBase
{
  public:
    explicit SbNamed(const MClassRecord *record) : m_pRecord(record)
    {
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return m_pRecord;
    }

  private:
    const MClassRecord *m_pRecord;
};

// The record of a class of the game's class table with an id whose base is one of bases, made
// once per name under the kit's base; null for a name the table lacks or another base.
const MClassRecord *GameRecord(const std::string &name, std::initializer_list<const char *> bases,
                               MClassRecord *kitBase)
{
    static std::deque<MClassRecord> records;
    for (const MClassRecord &known : records)
        if (name == static_cast<const char *>(known.name))
            return known.base == kitBase ? &known : nullptr;
    for (const RaUICLASSRECORD &row : g_RaUIClassRecords)
        if (name == row.pszClassName && row.dwClassID)
        {
            // The base named, or a base of the table's own on the way to it (the chat line bodies'
            // common base), a few steps up at most.
            const char *baseName = row.pszBaseName;
            for (int step = 0; baseName && step < 8; ++step)
            {
                for (const char *base : bases)
                    if (std::strcmp(baseName, base) == 0)
                        return &records.emplace_back(row.pszClassName, kitBase, nullptr, row.dwClassID,
                                                     MClassRecord::REGISTER_LATER);
                const char *next = nullptr;
                for (const RaUICLASSRECORD &above : g_RaUIClassRecords)
                    if (above.pszClassName && std::strcmp(above.pszClassName, baseName) == 0)
                        next = above.pszBaseName;
                baseName = next;
            }
        }
    return nullptr;
}

// The record of a frame class of the game's class table (the frame base's, the custom frame's or
// the tooltip frame's); null for a name the table lacks or a class that is no frame.
const MClassRecord *FrameRecord(const std::string &name)
{
    return GameRecord(name, {"RaCFrameCommon", "RaCCustomFrame", "RaCCustomToolTip"}, &MFrame::s_Class);
}

template <class Base> MIBase2D *MakeNamedControl(const std::string &name)
{
    const MClassRecord *record = GameRecord(name, {static_cast<const char *>(Base::s_Class.name)}, &Base::s_Class);
    return record ? static_cast<MIBase2D *>(new SbNamed<Base>(record)) : nullptr;
}

// A control line's class: a kit control class, or a game class on one of these kit controls.
MIBase2D *MakeControl(const std::string &name)
{
    if (const MClassRecord *record = MClassRecord::FindClassByName(name.c_str()); record && record->create)
        return dynamic_cast<MIBase2D *>(record->create());
    for (MIBase2D *(*make)(const std::string &) : {&MakeNamedControl<MEditBox>, &MakeNamedControl<MButton>,
                                                   &MakeNamedControl<MStatic>, &MakeNamedControl<MListBox>})
        if (MIBase2D *made = make(name))
            return made;
    return nullptr;
}

// What the lines of one frame source share: the page, the font the lines below a font line write
// with, the frames so far (a frame line names its parent among them), the frame or control of the
// line above (which name, picture and column lines are about) and the plain pictures already in
// the page.
struct SbPageSource
{
    MPage *page = nullptr;
    std::string font;
    std::string fontFace;
    int32_t fontHeight = 0;
    // The face the words of pictures are drawn with, opened at the first words line.
    std::shared_ptr<GdiFontFace> wordFace;
    // The state colours of the picture line above, when it gave a static several states.
    std::vector<uint32_t> stateColours;
    std::vector<std::pair<std::string, MIBase2D *>> frames;
    MIBase2D *last = nullptr;
    // A column line after the list box above has replaced its default columns.
    bool ownColumns = false;
    // The button of the line above, dressed when the next line is not its picture line.
    MButton *pending = nullptr;
    std::vector<uint32_t> pendingLooks;
    std::string pendingCaption;
    std::map<std::string, std::string> pictures;
};

constexpr uint32_t FONT_CLASS = 0x01010300;
constexpr uint32_t IMAGE_CLASS = 0x01010200;
constexpr uint32_t IMAGE_LIST_CLASS = 0x01010100;
constexpr int32_t MAX_PICTURE_SIDE = 4096;

// The looks the builder gives a button's states when its source gives none: a push button's
// normal, disabled, pushed and hovered states; a check or radio button's unchecked, disabled,
// checked, hovered and checked-and-hovered ones, the checked ones green. Dark captions show on all.
const std::vector<uint32_t> PUSH_BUTTON_LOOKS = {0xFFB8C0D0, 0xFF80848C, 0xFF8890A8, 0xFFD8E0F0};
const std::vector<uint32_t> CHECK_BUTTON_LOOKS = {0xFF8C9098, 0xFF686C70, 0xFF38B058, 0xFFA8ACB4, 0xFF58D078};
// A scroll bar's step buttons and its thumb.
const std::vector<uint32_t> SCROLL_STEP_LOOKS = {0xFF586068, 0xFF404448, 0xFF30363C, 0xFF6C7480};
const std::vector<uint32_t> SCROLL_THUMB_LOOKS = {0xFFA0A8B8, 0xFF707478, 0xFF8088A0, 0xFFC0C8D8};

std::string Hex(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// The name of a plain picture of the page, added the first time it is asked for. Named by size and
// colour, so the same name means the same picture in every page.
std::string PlainPicture(SbPageSource &source, int32_t width, int32_t height, uint32_t colour)
{
    const std::string name = "Solid" + std::to_string(width) + "x" + std::to_string(height) + "_" + Hex(colour);
    if (source.pictures.emplace(name, name).second)
    {
        auto *picture = new SbSolidPicture(name, width, height, colour);
        source.page->GetResources()->Insert(source.page->GetResources()->End(), static_cast<MIResource *>(picture));
        static_cast<MIResource *>(picture)->Release();
    }
    return name;
}

// The page's picture of one state per colour, each width x height, written once; its name.
std::string StatePictures(SbPageSource &source, int32_t width, int32_t height, const std::vector<uint32_t> &colours)
{
    std::string name = "SolidStates" + std::to_string(width) + "x" + std::to_string(height);
    for (uint32_t colour : colours)
        name += "_" + Hex(colour);
    if (source.pictures.emplace(name, name).second)
    {
        auto *states = new SbSolidPictureList(name);
        for (size_t i = 0; i < colours.size(); ++i)
            states->Add(name + "." + std::to_string(i), width, height, colours[i]);
        source.page->GetResources()->Insert(source.page->GetResources()->End(), static_cast<MIResource *>(states));
        static_cast<MIResource *>(states)->Release();
    }
    return name;
}

// Gives a picture control a plain picture of its size: one colour, or a state per colour, played
// over all its states.
bool GivePicture(SbPageSource &source, MStatic *picture, const std::vector<uint32_t> &colours, std::string &error)
{
    RECT rect = {};
    static_cast<MIBase2D *>(picture)->GetRect(&rect);
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width < 1 || height < 1 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE)
    {
        error = "a picture without a frame or static control of 1 to 4096 pixels a side above it";
        return false;
    }
    MResource2DInfo image;
    if (colours.size() == 1)
    {
        image.m_nClassID = IMAGE_CLASS;
        image.m_Name = PlainPicture(source, width, height, colours[0]).c_str();
    }
    else
    {
        image.m_nClassID = IMAGE_LIST_CLASS;
        image.m_Name = StatePictures(source, width, height, colours).c_str();
        // Every state playable: the players keep a frame within the range.
        image.m_Range = {0, int32_t(colours.size()), 0, 0};
    }
    picture->SetImageInfo(&image);
    return true;
}

// A read-only text in the page's font over the middle of a holder of width x height: a button
// state's caption or a static's text. The mouse goes on to the holder.
bool AddCaption(SbPageSource &source, MIBase2D *holder, int32_t width, int32_t height, const std::string &text,
                std::string &error)
{
    if (source.font.empty())
    {
        error = "a text without a font line above it";
        return false;
    }
    auto *caption = new MEditBox;
    MResourceInfo font;
    font.m_nClassID = FONT_CLASS;
    font.m_Name = source.font.c_str();
    caption->SetFontInfo(&font);
    caption->SetStyle(MEditBox::STYLE_FOCUSABLE, false);
    caption->SetStyle(MBase2D::STYLE_VISIBLE | MBase2D::STYLE_MOUSE_TO_PARENT | MEditBox::STYLE_READ_ONLY |
                          MEditBox::STYLE_CENTRE,
                      true);
    // A row of the font is about a fifth taller than its height.
    const int32_t row = std::min(height, source.fontHeight + source.fontHeight / 5 + 1);
    const RECT rect = {0, 0, width, row};
    const POINT position = {0, (height - row) / 2};
    MIBase2D *node = static_cast<MIBase2D *>(caption);
    node->SetRect(&rect);
    node->SetPosition(&position);
    caption->SetText(text.c_str());
    MPOSITION at = nullptr;
    holder->InsertChild(&at, holder->End(), node);
    node->Release();
    return true;
}

// The state children of a button (or a scroll bar's part) get a plain picture each, of the state's
// look, and the caption when there is one.
bool DressButton(SbPageSource &source, MButton *button, const std::vector<uint32_t> &looks, const std::string &text,
                 std::string &error)
{
    MIBase2D *node = static_cast<MIBase2D *>(button);
    RECT rect = {};
    node->GetRect(&rect);
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    MPOSITION p = nullptr, end = nullptr;
    node->GetBegin(&p);
    node->GetEnd(&end);
    for (size_t state = 0; p != end; p = p->next, ++state)
    {
        auto *look = dynamic_cast<MStatic *>(static_cast<MIBase2D *>(p->item));
        if (!look || width < 1 || height < 1)
            continue;
        if (!GivePicture(source, look, {looks[std::min(state, looks.size() - 1)]}, error) ||
            (!text.empty() && !AddCaption(source, static_cast<MIBase2D *>(look), width, height, text, error)))
            return false;
    }
    return true;
}

// Dresses the button of the line above with its looks and caption.
bool FinishButton(SbPageSource &source, std::string &error)
{
    MButton *button = source.pending;
    source.pending = nullptr;
    return !button || DressButton(source, button, source.pendingLooks, source.pendingCaption, error);
}

// A scroll bar's parts: the step buttons square at its two ends, the thumb twice as long at its
// start (the bar moves it), each with its looks.
bool DressScrollBar(SbPageSource &source, MScrollBar *bar, std::string &error)
{
    MIBase2D *node = static_cast<MIBase2D *>(bar);
    RECT rect = {};
    node->GetRect(&rect);
    const bool vertical = node->TestStyle(MScrollBar::STYLE_VERTICAL);
    const int32_t length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    const int32_t thickness = vertical ? rect.right - rect.left : rect.bottom - rect.top;
    const int32_t step = std::min(thickness, length / 3), thumb = std::min(2 * step, length - 2 * step);
    if (step < 1 || thumb < 1)
        return true;
    MPOSITION p = nullptr, end = nullptr;
    node->GetBegin(&p);
    node->GetEnd(&end);
    for (int part = 0; p != end && part < 3; p = p->next, ++part)
    {
        auto *button = dynamic_cast<MButton *>(static_cast<MIBase2D *>(p->item));
        if (!button)
            continue;
        const int32_t along = part == 2 ? thumb : step, at = part == 1 ? length - step : 0;
        const RECT partRect = vertical ? RECT{0, 0, thickness, along} : RECT{0, 0, along, thickness};
        const POINT position = vertical ? POINT{0, at} : POINT{at, 0};
        static_cast<MIBase2D *>(button)->SetRect(&partRect);
        static_cast<MIBase2D *>(button)->SetPosition(&position);
        if (!DressButton(source, button, part == 2 ? SCROLL_THUMB_LOOKS : SCROLL_STEP_LOOKS, "", error))
            return false;
    }
    return true;
}

// A font line of a page's frame source: "font<TAB>name<TAB>face<TAB>height". The texts below it
// write with it.
bool AddFontLine(SbPageSource &source, const std::vector<std::string> &cells, std::string &error)
{
    char *end = nullptr;
    errno = 0;
    const long height = cells.size() == 4 ? std::strtol(cells[3].c_str(), &end, 10) : 0;
    if (cells.size() != 4 || cells[1].empty() || cells[2].empty() || cells[3].empty() || errno || *end || height < 1 ||
        height > 256)
    {
        error = "not \"font<TAB>name<TAB>face<TAB>height\" (height 1 to 256)";
        return false;
    }
    auto *resource = new SbFontResource(cells[1], cells[2], int32_t(height));
    source.page->GetResources()->Insert(source.page->GetResources()->End(), static_cast<MIResource *>(resource));
    static_cast<MIResource *>(resource)->Release();
    source.font = cells[1];
    source.fontFace = cells[2];
    source.fontHeight = int32_t(height);
    source.wordFace.reset();
    return true;
}

// One line of a page's frame source: "frame<TAB>class<TAB>parent class or -<TAB>x y w h" or
// "control<TAB>kit class<TAB>control id<TAB>x y w h<TAB>style bits (hexadecimal)[<TAB>text]". An
// edit box holds the text, a button shows it as the caption of each of its states, a picture
// control over its middle; any other control refuses it.
bool AddFrameLine(SbPageSource &source, const std::vector<std::string> &cells, std::string &error)
{
    const bool frame = !cells.empty() && cells[0] == "frame" && cells.size() == 4;
    const bool control = !cells.empty() && cells[0] == "control" && (cells.size() == 5 || cells.size() == 6);
    if (!frame && !control)
    {
        error = "not a frame or a control line";
        return false;
    }
    std::istringstream box(cells[3]);
    int32_t x = 0, y = 0, w = 0, h = 0;
    std::string rest;
    if (!(box >> x >> y >> w >> h) || (box >> rest) || w < 0 || h < 0)
    {
        error = "not \"x y width height\": " + cells[3];
        return false;
    }
    MIBase2D *node = nullptr;
    MIBase2D *parent = nullptr;
    if (frame)
    {
        const MClassRecord *record = FrameRecord(cells[1]);
        if (!record)
        {
            error = "no frame class of the game's class table: " + cells[1];
            return false;
        }
        if (cells[2] != "-")
        {
            const auto found = std::find_if(source.frames.rbegin(), source.frames.rend(),
                                            [&](const auto &known) { return known.first == cells[2]; });
            if (found == source.frames.rend())
            {
                error = "no frame " + cells[2] + " above this line";
                return false;
            }
            parent = found->second;
        }
        node = static_cast<MIBase2D *>(new SbNamed<MFrame>(record));
    }
    else
    {
        char *idEnd = nullptr;
        char *end = nullptr;
        errno = 0;
        const long id = std::strtol(cells[2].c_str(), &idEnd, 10);
        const unsigned long style = std::strtoul(cells[4].c_str(), &end, 16);
        if (source.frames.empty())
        {
            error = "a control before any frame";
            return false;
        }
        if (errno || cells[2].empty() || *idEnd || id < 0 || id > INT32_MAX || cells[4].empty() || *end ||
            style > UINT32_MAX)
        {
            error = "not a control id and hexadecimal style bits: " + cells[2] + " " + cells[4];
            return false;
        }
        node = MakeControl(cells[1]);
        if (!node)
        {
            error = "no kit control class " + cells[1];
            return false;
        }
        node->SetControlID(static_cast<int32_t>(id));
        node->SetStyle(static_cast<uint32_t>(style), true);
        // The bits are added to the control's defaults, and the edit box's keep its rows unwrapped
        // (no-wrap), which bits cannot take off: a line that names the multi-line style asks for
        // the pages' multi-line box, which wraps.
        auto *edit = dynamic_cast<MEditBox *>(node);
        if (edit && (style & MEditBox::STYLE_MULTI_LINE) && !(style & MEditBox::STYLE_NO_WRAP))
            edit->SetStyle(MEditBox::STYLE_NO_WRAP, false);
        parent = source.frames.back().second;
    }
    const RECT rect = {0, 0, w, h};
    const POINT position = {x, y};
    node->SetRect(&rect);
    node->SetPosition(&position);
    if (parent)
    {
        MPOSITION at = nullptr;
        parent->InsertChild(&at, parent->End(), node);
    }
    else
        source.page->AddNode(node);
    node->Release();
    if (frame)
        source.frames.emplace_back(cells[1], node);
    source.last = node;
    source.ownColumns = false;
    if (frame)
        return true;

    const std::string text = cells.size() == 6 ? cells[5] : std::string();
    if (auto *edit = dynamic_cast<MEditBox *>(node))
    {
        if (!source.font.empty())
        {
            MResourceInfo info;
            info.m_nClassID = FONT_CLASS;
            info.m_Name = source.font.c_str();
            edit->SetFontInfo(&info);
        }
        else if (!text.empty())
        {
            error = "a text without a font line above it";
            return false;
        }
        edit->SetText(text.c_str());
        return true;
    }
    if (auto *button = dynamic_cast<MButton *>(node))
    {
        if (!text.empty() && source.font.empty())
        {
            error = "a text without a font line above it";
            return false;
        }
        // Dressed at the next line, which may give its looks.
        source.pending = button;
        source.pendingLooks = dynamic_cast<MCheckButton *>(node) ? CHECK_BUTTON_LOOKS : PUSH_BUTTON_LOOKS;
        source.pendingCaption = text;
        return true;
    }
    if (auto *bar = dynamic_cast<MScrollBar *>(node); bar && text.empty())
        return DressScrollBar(source, bar, error);
    if (dynamic_cast<MStatic *>(node) && !dynamic_cast<MProgressBar *>(node))
        return text.empty() || AddCaption(source, node, w, h, text, error);
    // A list box's text columns write with the font too.
    if (auto *list = dynamic_cast<MListBox *>(node); list && text.empty())
    {
        if (!source.font.empty())
            for (MColumnInfo *column : *list->GetColumns())
            {
                column->m_nClassID = FONT_CLASS;
                column->m_Name = source.font.c_str();
            }
        return true;
    }
    if (!text.empty())
    {
        error = "a text on a control that shows none: " + cells[1];
        return false;
    }
    return true;
}

// The AARRGGBB colours of a line's cells from the first one given, up to the first that is not one.
std::vector<uint32_t> ReadColours(const std::vector<std::string> &cells, size_t first)
{
    std::vector<uint32_t> colours;
    for (size_t i = first; i < cells.size(); ++i)
    {
        char *end = nullptr;
        errno = 0;
        const unsigned long colour = std::strtoul(cells[i].c_str(), &end, 16);
        if (cells[i].size() != 8 || errno || *end)
            break;
        colours.push_back(static_cast<uint32_t>(colour));
    }
    return colours;
}

// A picture line of a page's frame source: "picture<TAB>AARRGGBB..." gives the frame or picture
// control above a picture of that colour as large as its rectangle (more colours: a state each,
// every state playable), a button its states' looks (one colour for all, or one per state).
bool AddPictureLine(SbPageSource &source, const std::vector<std::string> &cells, std::string &error)
{
    const std::vector<uint32_t> colours = ReadColours(cells, 1);
    if (cells.size() < 2 || colours.size() != cells.size() - 1)
    {
        error = "not \"picture<TAB>AARRGGBB\" (a state per colour)";
        return false;
    }
    if (source.pending)
    {
        if (colours.size() != 1 && colours.size() != source.pendingLooks.size())
        {
            error = "not one look or a look per state (" + std::to_string(source.pendingLooks.size()) +
                    ") of the button above";
            return false;
        }
        source.pendingLooks = colours;
        return FinishButton(source, error);
    }
    auto *picture = source.last ? dynamic_cast<MStatic *>(source.last) : nullptr;
    if (!picture)
    {
        error = "a picture without a frame or static control of 1 to 4096 pixels a side above it";
        return false;
    }
    if (!GivePicture(source, picture, colours, error))
        return false;
    if (colours.size() > 1 && dynamic_cast<MFrame *>(source.last) == nullptr)
        source.stateColours = colours;
    return true;
}

// A words line of a page's frame source: "words<TAB>WORD<TAB>WORD...", after the picture line that
// gave the static above a state per colour: each state's word in black over its middle, in the
// page's font ("-" for a state without one), so that the state the game chooses says what it
// means.
bool AddWordsLine(SbPageSource &source, const std::vector<std::string> &cells, std::string &error)
{
    const std::vector<uint32_t> colours = source.stateColours;
    source.stateColours.clear();
    auto *picture = source.last ? dynamic_cast<MStatic *>(source.last) : nullptr;
    if (!picture || colours.empty() || cells.size() != colours.size() + 1)
    {
        error = "not \"words<TAB>WORD...\", a word or \"-\" for each state of the picture line above";
        return false;
    }
    if (source.font.empty())
    {
        error = "a text without a font line above it";
        return false;
    }
    if (!source.wordFace)
    {
        LOGFONTA font = {};
        font.lfHeight = source.fontHeight;
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        std::strncpy(font.lfFaceName, source.fontFace.c_str(), LF_FACESIZE - 1);
        source.wordFace = GdiFontFace::Open(font);
        if (!source.wordFace)
        {
            error = "no face to draw the words with: " + source.fontFace;
            return false;
        }
    }
    RECT rect = {};
    static_cast<MIBase2D *>(picture)->GetRect(&rect);
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::string name = "LetteredStates" + std::to_string(width) + "x" + std::to_string(height) + "_" + source.font;
    std::vector<SbPictureWord> words;
    for (size_t i = 0; i < colours.size(); ++i)
    {
        const std::string &word = cells[i + 1];
        name += "_" + Hex(colours[i]) + "_" + word;
        if (word == "-")
        {
            words.emplace_back();
            continue;
        }
        SbPictureWord drawn = {GdiFontFace::Decode(word.c_str(), -1), source.wordFace};
        if (word.empty() || drawn.text.empty() ||
            source.wordFace->LineWidth(drawn.text, 0, drawn.text.size()) > width ||
            source.wordFace->CellHeight() > height)
        {
            error = "the word \"" + word + "\" does not fit its picture of " + std::to_string(width) + " x " +
                    std::to_string(height);
            return false;
        }
        words.push_back(std::move(drawn));
    }
    if (source.pictures.emplace(name, name).second)
    {
        auto *states = new SbSolidPictureList(name);
        for (size_t i = 0; i < colours.size(); ++i)
            states->Add(name + "." + std::to_string(i), width, height, colours[i], words[i]);
        source.page->GetResources()->Insert(source.page->GetResources()->End(), static_cast<MIResource *>(states));
        static_cast<MIResource *>(states)->Release();
    }
    MResource2DInfo image;
    image.m_nClassID = IMAGE_LIST_CLASS;
    image.m_Name = name.c_str();
    image.m_Range = {0, int32_t(colours.size()), 0, 0};
    picture->SetImageInfo(&image);
    return true;
}

// A rows line of a page's frame source: "rows<TAB>visible height", the list box above shows that
// many rows of that height (so that its rows can line up with controls beside them).
bool AddRowsLine(SbPageSource &source, const std::vector<std::string> &cells, std::string &error)
{
    auto *list = source.last ? dynamic_cast<MListBox *>(source.last) : nullptr;
    std::istringstream sizes(cells.size() == 2 ? cells[1] : std::string());
    int32_t visible = 0, height = 0;
    std::string rest;
    if (cells.size() != 2 || !(sizes >> visible >> height) || (sizes >> rest) || visible < 1 || height < 1)
    {
        error = "not \"rows<TAB>visible height\"";
        return false;
    }
    if (!list)
    {
        error = "rows without a list box above them";
        return false;
    }
    list->SetVisibleRows(visible);
    list->SetRowHeight(height);
    return true;
}

// A select line of a page's frame source: "select<TAB>AARRGGBB", the picture behind the chosen row of
// the list box above, as wide as the box and as high as its rows (a rows line comes first).
bool AddSelectLine(SbPageSource &source, const std::vector<std::string> &cells, std::string &error)
{
    auto *list = source.last ? dynamic_cast<MListBox *>(source.last) : nullptr;
    const std::vector<uint32_t> colours = ReadColours(cells, 1);
    if (cells.size() != 2 || colours.size() != 1)
    {
        error = "not \"select<TAB>AARRGGBB\"";
        return false;
    }
    RECT rect = {};
    if (list)
        static_cast<MIBase2D *>(list)->GetRect(&rect);
    const int32_t width = rect.right - rect.left, height = list ? list->GetRowHeight() : 0;
    if (!list || width < 1 || width > MAX_PICTURE_SIDE || height < 1 || height > MAX_PICTURE_SIDE)
    {
        error = "select without a list box of 1 to 4096 pixels wide and its rows line above it";
        return false;
    }
    MResource2DInfo image;
    image.m_nClassID = IMAGE_CLASS;
    image.m_Name = PlainPicture(source, width, height, colours[0]).c_str();
    list->SetSelectImageInfo(&image);
    return true;
}

// A colour line of a page's frame source: "colour<TAB>AARRGGBB", the colour the edit box above writes
// its text in until the game sets one (the kit's default is black).
bool AddColourLine(SbPageSource &source, const std::vector<std::string> &cells, std::string &error)
{
    auto *edit = source.last ? dynamic_cast<MEditBox *>(source.last) : nullptr;
    const std::vector<uint32_t> colours = ReadColours(cells, 1);
    if (cells.size() != 2 || colours.size() != 1)
    {
        error = "not \"colour<TAB>AARRGGBB\"";
        return false;
    }
    if (!edit)
    {
        error = "a colour without an edit box above it";
        return false;
    }
    edit->SetTextColor(colours[0]);
    return true;
}

// A scroll line of a page's frame source: "scroll<TAB>x y width height", a vertical scroll bar inside
// the list box above, in the box's own coordinates: the box finds it among its children and keeps it
// at its first row, and the bar's steps, track and thumb move the box's rows; it shows only while
// the box has rows out of view.
bool AddScrollLine(SbPageSource &source, const std::vector<std::string> &cells, std::string &error)
{
    auto *list = source.last ? dynamic_cast<MListBox *>(source.last) : nullptr;
    std::istringstream box(cells.size() == 2 ? cells[1] : std::string());
    int32_t x = 0, y = 0, w = 0, h = 0;
    std::string rest;
    if (cells.size() != 2 || !(box >> x >> y >> w >> h) || (box >> rest) || x < 0 || y < 0 || w < 1 || h < 1)
    {
        error = "not \"scroll<TAB>x y width height\"";
        return false;
    }
    if (!list)
    {
        error = "scroll without a list box above it";
        return false;
    }
    RECT area = {};
    static_cast<MIBase2D *>(list)->GetRect(&area);
    if (int64_t{x} + w > area.right - area.left || int64_t{y} + h > area.bottom - area.top)
    {
        error = "a scroll bar outside its list box";
        return false;
    }
    auto *bar = new MScrollBar;
    MIBase2D *node = static_cast<MIBase2D *>(bar);
    // Drawn only while the list holds more rows than it shows (0x100000 of the empty-draw bits).
    node->SetStyle(MScrollBar::STYLE_VERTICAL | 0x100000, true);
    const RECT rect = {0, 0, w, h};
    const POINT position = {x, y};
    node->SetRect(&rect);
    node->SetPosition(&position);
    MPOSITION at = nullptr;
    static_cast<MIBase2D *>(list)->InsertChild(&at, static_cast<MIBase2D *>(list)->End(), node);
    node->Release();
    return DressScrollBar(source, bar, error);
}

// A column line of a page's frame source: "column<TAB>text|none<TAB>x width", a column of the list
// box above, in the order the screen fills them: a text column writes with the font, a column of
// none draws nothing (cells the screen fills only for itself); "column<TAB>picture<TAB>x width<TAB>
// AARRGGBB..." a column of pictures, one state per colour, each as wide as the column and as high as
// the box's rows, the cell choosing its state. The first one replaces the box's default columns.
bool AddColumnLine(SbPageSource &source, const std::vector<std::string> &cells, std::string &error)
{
    auto *list = source.last ? dynamic_cast<MListBox *>(source.last) : nullptr;
    std::istringstream place(cells.size() >= 3 ? cells[2] : std::string());
    int32_t x = 0, width = 0;
    std::string rest;
    const bool picture = cells.size() >= 2 && cells[1] == "picture";
    const std::vector<uint32_t> colours = picture ? ReadColours(cells, 3) : std::vector<uint32_t>();
    const bool shape = picture ? cells.size() > 3 && colours.size() == cells.size() - 3
                               : cells.size() == 3 && (cells[1] == "text" || cells[1] == "none");
    if (!shape || !(place >> x >> width) || (place >> rest) || x < 0 || width < 0 || (picture && width < 1))
    {
        error = "not \"column<TAB>text|none<TAB>x width\" or \"column<TAB>picture<TAB>x width<TAB>AARRGGBB...\"";
        return false;
    }
    if (!list)
    {
        error = "a column without a list box above it";
        return false;
    }
    if (cells[1] == "text" && source.font.empty())
    {
        error = "a text column without a font line above it";
        return false;
    }
    MColumnList *columns = list->GetColumns();
    if (!source.ownColumns)
    {
        for (MColumnInfo *column : *columns)
            static_cast<MIObject *>(column)->Release();
        columns->clear();
        source.ownColumns = true;
    }
    if (picture)
    {
        const int32_t height = list->GetRowHeight();
        if (width > MAX_PICTURE_SIDE || height < 1 || height > MAX_PICTURE_SIDE)
        {
            error = "a picture column of 1 to 4096 pixels a side";
            return false;
        }
        auto *column = new MColumnImage;
        column->m_nX = x;
        column->m_nWidth = width;
        column->m_nClassID = IMAGE_LIST_CLASS;
        column->m_Name = StatePictures(source, width, height, colours).c_str();
        columns->push_back(column);
        return true;
    }
    auto *column = new MColumnText;
    column->m_nX = x;
    column->m_nWidth = width;
    if (cells[1] == "text")
    {
        column->m_nClassID = FONT_CLASS;
        column->m_Name = source.font.c_str();
    }
    columns->push_back(column);
    return true;
}

// A name line of a page's frame source: "name<TAB>widget name" names the frame or control of the
// line above, for the windows that find their controls by name.
bool AddNameLine(SbPageSource &source, const std::vector<std::string> &cells, std::string &error)
{
    if (cells.size() != 2 || cells[1].empty())
    {
        error = "not \"name<TAB>widget name\"";
        return false;
    }
    if (!source.last)
    {
        error = "a name before any frame or control";
        return false;
    }
    source.last->SetName(cells[1].c_str());
    return true;
}

// A page file at target: the frame root alone, the frames of a frame source, or nothing.
bool WritePageFile(const fs::path &target, bool withRoot, const fs::path &frameSource, std::string &error)
{
    std::error_code ec;
    fs::remove(target, ec);
    MPage *page = new MPage;
    page->EnsureCollections();
    // A frame source names the game's frame root as a parent by its class name.
    SbPageSource source;
    source.page = page;
    if (withRoot)
    {
        auto *picture = new SbRootPicture;
        page->GetResources()->Insert(page->GetResources()->End(), static_cast<MIResource *>(picture));
        static_cast<MIResource *>(picture)->Release();
        auto *frame = new SbGameFrameRoot;
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = ROOT_PICTURE;
        frame->SetImageInfo(&image);
        MIBase2D *root = static_cast<MIBase2D *>(frame);
        const RECT rect = {0, 0, 1024, 768};
        root->SetRect(&rect);
        page->AddNode(root);
        source.frames.emplace_back("RaCGameFrameRoot", root);
        root->Release();
    }
    bool made = true;
    if (fs::exists(frameSource))
    {
        std::vector<std::pair<int, std::string>> lines;
        made = ReadLines(frameSource.string(), lines, error);
        for (size_t i = 0; made && i < lines.size(); ++i)
        {
            const std::vector<std::string> cells = SbTableWriter::SplitTabs(lines[i].second);
            const std::string kind = cells.empty() ? std::string() : cells[0];
            // A words line is about the picture line just above it.
            if (kind != "words")
                source.stateColours.clear();
            // A button is dressed once the lines about it are read: its name and its looks.
            bool added = kind == "picture" || kind == "name" || FinishButton(source, error);
            if (added && kind == "font")
                added = AddFontLine(source, cells, error);
            else if (added && kind == "name")
                added = AddNameLine(source, cells, error);
            else if (added && kind == "picture")
                added = AddPictureLine(source, cells, error);
            else if (added && kind == "column")
                added = AddColumnLine(source, cells, error);
            else if (added && kind == "rows")
                added = AddRowsLine(source, cells, error);
            else if (added && kind == "select")
                added = AddSelectLine(source, cells, error);
            else if (added && kind == "scroll")
                added = AddScrollLine(source, cells, error);
            else if (added && kind == "colour")
                added = AddColourLine(source, cells, error);
            else if (added && kind == "words")
                added = AddWordsLine(source, cells, error);
            else if (added)
                added = AddFrameLine(source, cells, error);
            if (!added)
            {
                error = Where(frameSource.string(), lines[i].first) + error;
                made = false;
            }
        }
        if (made && !FinishButton(source, error))
        {
            error = Where(frameSource.string(), lines.empty() ? 1 : lines.back().first) + error;
            made = false;
        }
    }
    // Made as the install's other files are made (the kit's stream would make it the owner's
    // alone); the stream then opens what is there.
    if (made)
        std::ofstream(target, std::ios::binary | std::ios::trunc);
    MFileDescriptorStream file;
    const bool written =
        made &&
        file.Open(target.string().c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE) &&
        static_cast<MIObject *>(page)->Write(&file, 0) > 8;
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
    if (made && !written)
        error = "cannot write the page " + target.string();
    return written;
}
} // namespace

bool SbSampleInstall::WritePages(const std::string &sources, const std::string &install, std::string &error)
{
    const std::string list = (fs::path(sources) / "pages.txt").string();
    std::vector<std::pair<int, std::string>> lines;
    if (!ReadLines(list, lines, error))
        return false;
    MRegisterKitClasses();
    MRegisterKitControlClasses();
    const fs::path target = fs::path(install) / "Models" / "Panecraft";
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec)
    {
        error = "cannot make " + target.string() + ": " + ec.message();
        return false;
    }
    for (const auto &[number, line] : lines)
    {
        const std::vector<std::string> cells = SbTableWriter::SplitTabs(line);
        const bool root = cells.size() == 2 && cells[1] == "root";
        if (cells.empty() || cells.size() > 2 || (cells.size() == 2 && !root) || cells[0].empty() ||
            cells[0].find_first_of("/\\") != std::string::npos || cells[0] == "." || cells[0] == "..")
        {
            error = Where(list, number) + "not \"name\" or \"name<TAB>root\": " + line;
            return false;
        }
        if (!WritePageFile(target / cells[0], root, fs::path(sources) / (cells[0] + ".frames"), error))
            return false;
    }
    return true;
}
