/*
 * Turns the data files of a map into plain structures: level info, property cells, environment,
 * navigation meshes, the quad-tree, and the model, monster and trigger lists. Each reader resets
 * its output, reads front to back from a RaCMapSource and returns 1 or 0. Counts taken from the
 * stream are checked against the bytes left before memory is reserved for them, so a damaged count
 * fails instead of asking for a huge block. A result of 0 does not mean empty output: some readers
 * leave what they had read so far. The quad-tree reader works the other way, returning 1 while
 * marking single sections as bad.
 */
#include "RaMapFile.h"

#include "BMPImage.h"
#include "KoLogger3.h"
#include "RaCMapSource.h"

#include <cstring>

// The do/while makes the two log calls one statement, so the macro also works as the body of an if
// without braces. File and line are those of the place that uses it.
#define RA_MAP_ERROR(...)                                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        g_Log.PrintErrTag(__FILE__, __LINE__);                                                                         \
        g_Log.Print(__VA_ARGS__);                                                                                      \
    } while (0)

// Indexed by section number, so the order must match the types RaMapReadQQQ passes to CutSection
// for sections 0 to 5.
const uint32_t g_anQqqRecordSize[RA_QQQ_SECTIONS] = {sizeof(RaSQqqStaticObject), sizeof(RaSQqqRecord80),
                                                     sizeof(RaSQqqPlacement),    sizeof(RaSQqqTreeShape),
                                                     sizeof(RaSQqqTreeEntry),    sizeof(RaSQqqTriggerObject)};

// Swaps the lowest and third bytes, keeps the second and forces the top byte to 0xFF, whatever the
// file had there. For example 0x00112233 becomes 0xFF332211.
uint32_t RaMapColorToEngine(uint32_t fileColor)
{
    return 0xFF000000u | ((fileColor & 0xFFu) << 16) | (fileColor & 0xFF00u) | ((fileColor >> 16) & 0xFFu);
}

namespace
{
// Copies raw bytes, so T must have exactly the layout of the file. False when the source cannot
// give all of them.
template <class T> bool ReadValue(RaCMapSource &source, T &value)
{
    return source.ReadAll(&value, sizeof(T)) != 0;
}

// count records of T, when the bytes left hold them all.
template <class T> bool ReadRecords(RaCMapSource &source, int64_t count, std::vector<T> &out)
{
    // The sign is tested first, because a negative count would turn into a huge unsigned one. The
    // product is taken in 64 bits so that it cannot wrap and pass the test.
    if (count < 0 || uint64_t(count) * sizeof(T) > source.GetLeft())
        return false;
    out.resize(static_cast<size_t>(count));
    // With no records nothing is read, as data() of an empty vector may be null.
    return count == 0 || source.ReadAll(out.data(), static_cast<unsigned>(count * sizeof(T)));
}

// Reads what is there of size bytes; the rest stays as it was (zero).
void ReadOptional(RaCMapSource &source, void *buffer, unsigned size)
{
    source.Read(buffer, size);
}

// Converts in place and must run once per list: a second pass would swap the colour bytes back.
void ConvertKeys(std::vector<RaSEnvLightKey> &keys)
{
    for (RaSEnvLightKey &key : keys)
    {
        key.dwColor1 = RaMapColorToEngine(key.dwColor1);
        key.dwColor2 = RaMapColorToEngine(key.dwColor2);
        key.dwColor3 = RaMapColorToEngine(key.dwColor3);
    }
}

// The count becomes -1 for a bad section and 0 for an empty one; in both cases the output is left
// untouched. The copy needs no bounds test of its own because RaMapQqqSectionCount has already
// checked offset and length against the file.
template <class T>
void CutSection(const std::vector<uint8_t> &file, const RaSQqqHeader &header, int index, const char *name,
                int32_t &count, std::vector<T> &out)
{
    count = RaMapQqqSectionCount(header.aSection[index], sizeof(T), static_cast<uint32_t>(file.size()), index, name);
    if (count <= 0)
        return;
    out.resize(static_cast<size_t>(count));
    std::memcpy(out.data(), file.data() + header.aSection[index].nOffset, size_t(count) * sizeof(T));
}
} // namespace

float RaSMapEnv::GetCameraFloat(int offset) const
{
    float value = 0.0f;
    // The sign test must come first: the sum is unsigned, so an offset of -4 would wrap to 0 and
    // pass. The copy allows offsets that are not aligned for a float; one out of range gives 0.
    if (offset >= 0 && offset + sizeof(float) <= sizeof(abyCamera))
        std::memcpy(&value, abyCamera + offset, sizeof(value));
    return value;
}

int RaMapReadIFO(RaCMapSource &source, RaSMapLevelInfo &out)
{
    // Cleared first so that bytes a short read does not fill are zero.
    std::memset(&out, 0, sizeof(out));
    if (!source.Read(&out, sizeof(out)))
    {
        RA_MAP_ERROR("[RaCTrHMapNvMesh::Load] Failed to read %s level info.\n", source.GetName());
        return 0;
    }
    // The name in the file may fill its whole field, so the end is forced.
    out.szHeightMap[sizeof(out.szHeightMap) - 1] = '\0';
    return 1;
}

int RaMapReadOPG(RaCMapSource &source, RaSMapPropertyCells &out)
{
    out = RaSMapPropertyCells();
    BMPImage image;
    if (!ReadBMPFromSource(source, source.GetName(), image))
        return 0;
    if (image.nBitsPerPixel != 16)
    {
        RA_MAP_ERROR("Object property cells of %s are %d bits per pixel, not 16.\n", source.GetName(),
                     image.nBitsPerPixel);
        // Once the image has been read, every way out has to free it.
        FreeBMP(image);
        return 0;
    }
    out.nColumns = image.nWidth;
    out.nRows = image.nHeight;
    const size_t cells = size_t(image.nWidth) * size_t(image.nHeight);
    out.cells.resize(cells);
    // Joins two bytes, low byte first: 0x34, 0x12 gives 0x1234.
    for (size_t i = 0; i < cells; ++i)
        out.cells[i] = static_cast<int16_t>(image.pData[i * 2] | (image.pData[i * 2 + 1] << 8));
    FreeBMP(image);
    return 1;
}

int RaMapReadENV(RaCMapSource &source, RaSMapEnv &out)
{
    out = RaSMapEnv();
    const char *name = source.GetName();
    if (!ReadValue(source, out.dwVersion))
    {
        RA_MAP_ERROR("[RaCTrHMapNvMesh::LoadEnv] Failed to read %s file.\n", name);
        return 0;
    }
    // The version decides how many camera bytes precede the fog; a wrong size here would shift
    // everything read after it.
    out.nCameraSize = out.dwVersion >= RA_ENV_VERSION_CAMERA ? 40 : 12;
    if (!source.ReadAll(out.abyCamera, out.nCameraSize) || !ReadValue(source, out.fog))
    {
        RA_MAP_ERROR("[RaCTrHMapNvMesh::LoadEnv] Failed to read %s file.\n", name);
        return 0;
    }
    out.fog.dwColor = RaMapColorToEngine(out.fog.dwColor);
    if (out.dwVersion >= RA_ENV_VERSION_SKY)
        out.nSkyNames = out.dwVersion >= RA_ENV_VERSION_SKY4 ? 4 : 3;
    // Names missing at the end of a short file stay empty and are not an error.
    for (int i = 0; i < out.nSkyNames; ++i)
    {
        ReadOptional(source, out.aszSkyName[i], sizeof(out.aszSkyName[i]));
        out.aszSkyName[i][sizeof(out.aszSkyName[i]) - 1] = '\0';
    }
    out.bKeyLists = out.dwVersion >= RA_ENV_VERSION_KEYS;
    out.bMode = out.dwVersion >= RA_ENV_VERSION_MODE;
    // A file that ends before a list's count leaves the count at 0, and the list is then simply
    // empty.
    for (int list = 0; out.bKeyLists && list < 2; ++list)
    {
        int32_t count = 0;
        ReadOptional(source, &count, sizeof(count));
        if (count <= 0)
            continue;
        if (!ReadRecords(source, count, out.keys[list]))
        {
            RA_MAP_ERROR("[RaCTrHMapNvMesh::LoadEnv] %s: %d light keys do not fit in the file.\n", name, count);
            out.keys[list].clear();
            // The position of whatever follows is unknown now, so the remaining lists and the mode
            // are skipped. The camera, fog and sky names already read are still good, hence the 1.
            return 1;
        }
        ConvertKeys(out.keys[list]);
    }
    if (out.bMode)
        ReadOptional(source, &out.nMode, sizeof(out.nMode));
    return 1;
}

// Reads the meshes, then an optional grid. Negative counts are taken as zero. On failure the
// meshes and grid entries completed before the bad one stay in the output.
int RaMapReadNNN(RaCMapSource &source, RaSMapNavFile &out)
{
    out = RaSMapNavFile();
    const char *name = source.GetName();
    int32_t meshes = 0;
    if (!ReadValue(source, meshes))
    {
        RA_MAP_ERROR("[RaCTrNavMesh::LoadNNN] %s has no mesh count.\n", name);
        return 0;
    }
    // Each mesh takes at least its two-byte prefix and its cell count.
    if (meshes > 0 && uint64_t(meshes) * 6 > source.GetLeft())
    {
        RA_MAP_ERROR("[RaCTrNavMesh::LoadNNN] %s: %d meshes do not fit in the file.\n", name, meshes);
        return 0;
    }
    for (int32_t i = 0; i < meshes; ++i)
    {
        RaSMapNavMesh mesh;
        int32_t cells = 0;
        if (!ReadValue(source, mesh.wPrefix) || !ReadValue(source, cells))
        {
            RA_MAP_ERROR("[RaCTrNavMesh::LoadNNN] %s ends inside mesh %d.\n", name, i);
            return 0;
        }
        if (!ReadRecords(source, cells < 0 ? 0 : cells, mesh.cells))
        {
            RA_MAP_ERROR("[RaCTrNavMesh::LoadNNN] %s: %d cells of mesh %d do not fit in the file.\n", name, cells, i);
            return 0;
        }
        out.meshes.push_back(std::move(mesh));
    }
    // A file that ends right after its meshes is valid and has no grid.
    if (!source.GetLeft())
        return 1;
    out.bHasGrid = 1;
    int32_t entries = 0;
    if (!ReadValue(source, entries))
    {
        RA_MAP_ERROR("[RaCTrNavMesh::LoadNNN] %s ends inside the grid count.\n", name);
        return 0;
    }
    if (entries > 0 && uint64_t(entries) * sizeof(RaSNavGridHeader) > source.GetLeft())
    {
        RA_MAP_ERROR("[RaCTrNavMesh::LoadNNN] %s: %d grid entries do not fit in the file.\n", name, entries);
        return 0;
    }
    for (int32_t i = 0; i < entries; ++i)
    {
        RaSNavGridHeader head;
        RaSMapNavGridEntry entry;
        if (!ReadValue(source, head) || !ReadRecords(source, head.wCount, entry.pairs))
        {
            RA_MAP_ERROR("[RaCTrNavMesh::LoadNNN] %s ends inside grid entry %d.\n", name, i);
            return 0;
        }
        entry.wX = head.wX;
        entry.wZ = head.wZ;
        out.grid.push_back(std::move(entry));
    }
    return 1;
}

int RaMapReadTFX(RaCMapSource &source, std::vector<RaSTfxRecord> &out)
{
    out.clear();
    int32_t count = 0;
    // The size must match the count exactly, so trailing bytes are refused as well as missing
    // ones. A negative count fails here too.
    if (!ReadValue(source, count) || int64_t(source.GetSize()) != 4 + int64_t(sizeof(RaSTfxRecord)) * count ||
        !ReadRecords(source, count, out))
    {
        out.clear();
        RA_MAP_ERROR("[RaCTrHMapNvMesh::LoadTfx] Invalid data\n");
        return 0;
    }
    return 1;
}

// Returns the number of whole records, 0 for an empty section or -1 for a bad one. With records of
// 40 bytes, a length of 120 gives 3 and a length of 100 gives -1.
int32_t RaMapQqqSectionCount(const RaSQqqSection &section, uint32_t recordSize, uint32_t fileSize, int index,
                             const char *name)
{
    // Tested before the offset, so an empty section may carry any offset.
    if (section.nLength < 1)
        return 0;
    // Added in 64 bits, since offset plus length could overflow 32.
    if (section.nOffset < 0 || int64_t(section.nOffset) + section.nLength > int64_t(fileSize))
    {
        RA_MAP_ERROR("%s: quad-tree section %d (offset %d, %d bytes) lies beyond the end of the file.\n", name, index,
                     section.nOffset, section.nLength);
        return -1;
    }
    if (section.nLength % recordSize)
    {
        RA_MAP_ERROR("%s: quad-tree section %d holds %d bytes, not records of %u.\n", name, index, section.nLength,
                     recordSize);
        return -1;
    }
    return static_cast<int32_t>(section.nLength / recordSize);
}

// Loads the whole file, because sections are found by offset and not by order. Only a file too
// short for its header, or one that cannot be read, gives 0; callers must look at anCount for -1
// to notice a bad section.
int RaMapReadQQQ(RaCMapSource &source, RaSMapQQQ &out)
{
    out = RaSMapQQQ();
    const char *name = source.GetName();
    std::vector<uint8_t> file(source.GetSize());
    RaSQqqHeader header;
    if (file.size() < sizeof(header) || !source.ReadAll(file.data(), static_cast<unsigned>(file.size())))
    {
        RA_MAP_ERROR("%s: the quad-tree file is too short for its section table.\n", name);
        return 0;
    }
    std::memcpy(&header, file.data(), sizeof(header));
    CutSection(file, header, 0, name, out.anCount[0], out.statics);
    CutSection(file, header, 1, name, out.anCount[1], out.section1);
    CutSection(file, header, 2, name, out.anCount[2], out.placements);
    CutSection(file, header, 3, name, out.anCount[3], out.shape);
    CutSection(file, header, 4, name, out.anCount[4], out.entries);
    CutSection(file, header, 5, name, out.anCount[5], out.triggers);
    return 1;
}

int RaMapReadOCG(RaCMapSource &source, std::vector<RaSTrObjectFileStruct> &out)
{
    out.clear();
    int32_t unused = 0;
    uint16_t count = 0;
    // The first four bytes are read only to reach the count behind them.
    if (!ReadValue(source, unused) || !ReadValue(source, count))
    {
        RA_MAP_ERROR("%s: the model list has no count.\n", source.GetName());
        return 0;
    }
    if (!ReadRecords(source, count, out))
    {
        out.clear();
        RA_MAP_ERROR("%s: %u models do not fit in the file.\n", source.GetName(), count);
        return 0;
    }
    for (RaSTrObjectFileStruct &model : out)
        model.szFileName[sizeof(model.szFileName) - 1] = '\0';
    return 1;
}

int RaMapReadMLT(RaCMapSource &source, std::vector<int32_t> &out)
{
    out.clear();
    int32_t count = 0;
    if (!ReadValue(source, count))
    {
        RA_MAP_ERROR("[RaCTrHMapNvMesh::LoadMonsterList] %s has no count.\n", source.GetName());
        return 0;
    }
    // A negative count is an empty list, not an error.
    if (!ReadRecords(source, count < 0 ? 0 : count, out))
    {
        out.clear();
        RA_MAP_ERROR("[RaCTrHMapNvMesh::LoadMonsterList] %s: %d monsters do not fit in the file.\n", source.GetName(),
                     count);
        return 0;
    }
    return 1;
}

int RaMapReadCTG(RaCMapSource &source, std::vector<RaSTriggerRecord> &out)
{
    out.clear();
    uint16_t count = 0;
    if (!ReadValue(source, count))
    {
        RA_MAP_ERROR("[RaCTrHMapNvMesh::LoadTrigger] %s has no count.\n", source.GetName());
        return 0;
    }
    // A patched file may be cut: the whole records it holds are kept.
    const uint32_t whole = source.GetLeft() / sizeof(RaSTriggerRecord);
    // With 10 announced and 7 whole records present, 7 are read, and the result is 0 although the
    // output holds those 7.
    const uint32_t read = count < whole ? count : whole;
    if (read)
        ReadRecords(source, read, out);
    if (read < count)
    {
        RA_MAP_ERROR("[RaCTrHMapNvMesh::LoadTrigger] %s: %u triggers announced, %u in the file.\n", source.GetName(),
                     unsigned(count), unsigned(read));
        return 0;
    }
    return 1;
}
