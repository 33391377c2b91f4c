/*
 * Checks the readers that turn map files into records: environment, terrain effects, quad tree,
 * model and monster lists, property cells, level info and navigation meshes. Round-trip tests fill
 * a record, let a writer turn it into bytes, read those back through a RaCMapSource and compare
 * fields. Damaged input is made by cutting or patching such bytes and is read through
 * MemorySource, whose name argument then appears in the expected log text. Readers return 1 or 0,
 * and the tests also pin what is left in the output after a failure, because that differs by
 * format: the effect list is emptied, while the navigation reader keeps the meshes it read whole.
 */
#include "BMPImage.h"
#include "RaCMapSource.h"
#include "RaMapFile.h"
#include "RaTerrainTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Fills every field whatever the version is, so a block that the version leaves out of the file
// must come back as zero or empty rather than match by chance.
RaSMapEnv EnvOfVersion(uint32_t version)
{
    RaSMapEnv env;
    env.dwVersion = version;
    // Float i lies at byte offset i * 4 and holds 1.5 + i, so the value at offset 16 is number 4,
    // 5.5. The tests use this to tell which offset was read.
    for (int i = 0; i < 10; ++i)
    {
        const float value = 1.5f + i;
        std::memcpy(env.abyCamera + i * 4, &value, 4);
    }
    env.fog = {2, 10.0f, 80.0f, FileColor(0x11, 0x22, 0x33)};
    for (int i = 0; i < 4; ++i)
        std::snprintf(env.aszSkyName[i], 64, "sky%d.dds", i);
    // The two lists differ in length, one key against two, so swapped or merged lists show up in
    // the size checks.
    env.keys[0] = {{5.0f, FileColor(1, 2, 3), FileColor(4, 5, 6), FileColor(7, 8, 9)}};
    env.keys[1] = {{0.0f, FileColor(10, 11, 12), FileColor(13, 14, 15), FileColor(16, 17, 18)},
                   {30.0f, FileColor(19, 20, 21), FileColor(22, 23, 24), FileColor(25, 26, 27)}};
    env.nMode = 2;
    return env;
}

// Builds a level triangle at height y. With the normal (0, 1, 0) and distance -y, normal · point +
// distance is 0 for all three vertices. The negative attribute shows whether the sign survives,
// and the 0xAB filling makes lost reserved bytes visible to a memcmp.
RaSNavCellRecord Cell(int number, float y)
{
    RaSNavCellRecord cell = {};
    cell.nNumber = number;
    cell.afNormal[1] = 1.0f;
    cell.fDistance = -y;
    const float vertices[3][3] = {{0, y, 0}, {0, y, 1}, {1, y, 0}};
    std::memcpy(cell.afVertex, vertices, sizeof(vertices));
    cell.anAttribute[0] = number * 10;
    cell.anAttribute[3] = -number;
    std::memset(cell.abyReserved, 0xAB, sizeof(cell.abyReserved));
    return cell;
}

// Reads bytes through an archive entry, as the game does.
template <class Reader, class Out> int ReadThroughArchive(const Bytes &bytes, Reader reader, Out &out)
{
    // The entry is stored with a forward slash and opened below with a backslash, so each call
    // also relies on the two being treated alike. The archive is declared before the source and
    // therefore outlives it.
    TestArchive archive({{"Map/field.bin", bytes}});
    RaCMapSource source;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns int.
    EXPECT_EQ(1, source.OpenIRD(archive.Get(), "Map\\field.bin"));
    return reader(source, out);
}
} // namespace

TEST(RaMapFile, ColoursTurnToAlphaRedGreenBlue)
{
    // Red sits in the lowest byte of the file value: 0x00332211 has red 0x11, green 0x22 and blue
    // 0x33. The top byte is ignored and alpha becomes 0xFF, which is why 0xAB on top gives the
    // same result.
    EXPECT_EQ(0xFF112233u, RaMapColorToEngine(0x00332211u));
    EXPECT_EQ(0xFF112233u, RaMapColorToEngine(0xAB332211u));
    EXPECT_EQ(0xFF000000u, RaMapColorToEngine(0));
}

TEST(RaMapFile, SourcesGiveTheSameBytesFromAnArchiveAFileAndMemory)
{
    const Bytes bytes = "0123456789";
    ScratchDir dir;
    WriteWholeFile(dir.File("plain.bin"), bytes);
    TestArchive archive({{"a/b.bin", bytes}});
    RaCMapSource sources[3];
    ASSERT_EQ(1, sources[0].OpenIRD(archive.Get(), "a\\b.bin"));
    ASSERT_EQ(1, sources[1].OpenFile(dir.File("plain.bin").c_str()));
    ASSERT_EQ(1, sources[2].OpenMemory(bytes.data(), bytes.size(), "memory"));
    // The same steps run on each source, and every step depends on the position left by the one
    // before, so their order matters.
    for (RaCMapSource &source : sources)
    {
        SCOPED_TRACE(source.GetName());
        EXPECT_EQ(10u, source.GetSize());
        char buffer[8] = {};
        EXPECT_EQ(4u, source.Read(buffer, 4));
        EXPECT_EQ("0123", std::string(buffer, 4));
        EXPECT_EQ(1, source.Seek(7));
        // Asking for 8 bytes at position 7 of 10 gives the 3 that remain: Read returns a short
        // count, where ReadAll below reports failure.
        EXPECT_EQ(3u, source.Read(buffer, 8));
        EXPECT_EQ("789", std::string(buffer, 3));
        EXPECT_EQ(0u, source.GetLeft());
        EXPECT_EQ(0u, source.Read(buffer, 1));
        // Seeking past the end is refused and leaves the position at 10, where the last read
        // stopped.
        EXPECT_EQ(0, source.Seek(11));
        EXPECT_EQ(10u, source.Tell());
        EXPECT_EQ(1, source.Seek(0));
        EXPECT_EQ(1, source.ReadAll(buffer, 8));
        EXPECT_EQ(0, source.ReadAll(buffer, 8)); // two bytes left
    }
    // One source goes through three failed opens, including one with a null archive, and must
    // still count as closed.
    RaCMapSource missing;
    EXPECT_EQ(0, missing.OpenIRD(archive.Get(), "a\\none.bin"));
    EXPECT_EQ(0, missing.OpenIRD(nullptr, "a\\b.bin"));
    EXPECT_EQ(0, missing.OpenFile(dir.File("none.bin").c_str()));
    EXPECT_EQ(0, missing.IsOpen());
}

TEST(RaMapFile, EnvironmentBlocksFollowTheVersion)
{
    // Each row gives a version and the blocks its file holds. The neighbours 20050201 and 20050202
    // pin the exact version at which the mode value appears; the other changes are only bracketed
    // by the rows around them.
    struct Case
    {
        uint32_t version;
        int cameraSize;
        int skyNames;
        bool keys;
        bool mode;
    } cases[] = {
        {20040101, 12, 0, false, false}, {20040630, 12, 3, false, false}, {20040721, 40, 3, false, false},
        {20040811, 40, 3, true, false},  {20050201, 40, 3, true, false},  {20050202, 40, 3, true, true},
        {20050324, 40, 4, true, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.version);
        const RaSMapEnv written = EnvOfVersion(c.version);
        const Bytes bytes = MapWriter::ENV(written);
        // Four bytes of version, the camera block, 16 of fog, 64 per sky name, then two 4-byte
        // counts with three 16-byte keys, and 4 for the mode. For 20050324 this is 4 + 40 + 16 +
        // 256 + 56 + 4 = 376.
        EXPECT_EQ(4u + c.cameraSize + 16 + 64 * c.skyNames + (c.keys ? 8 + 16 * 3 : 0) + (c.mode ? 4 : 0),
                  bytes.size());
        RaSMapEnv env;
        ASSERT_EQ(1, ReadThroughArchive(bytes, RaMapReadENV, env));
        EXPECT_EQ(c.version, env.dwVersion);
        EXPECT_EQ(c.cameraSize, env.nCameraSize);
        if (c.cameraSize == 40)
        {
            EXPECT_EQ(2.5f, env.GetCameraFloat(4));
            EXPECT_EQ(5.5f, env.GetCameraFloat(16));
            EXPECT_EQ(7.5f, env.GetCameraFloat(24));
            EXPECT_EQ(10.5f, env.GetCameraFloat(36));
        }
        else
        {
            EXPECT_EQ(2.5f, env.GetCameraFloat(4));
            EXPECT_EQ(0.0f, env.GetCameraFloat(16)); // the old block has three values only
        }
        // The unary plus yields a temporary value, so the macro's reference parameter does not
        // bind to the record field itself.
        EXPECT_EQ(2, +env.fog.nMode);
        EXPECT_EQ(10.0f, +env.fog.fStart);
        EXPECT_EQ(80.0f, +env.fog.fEnd);
        EXPECT_EQ(0xFF112233u, +env.fog.dwColor);
        EXPECT_EQ(c.skyNames, env.nSkyNames);
        // Names beyond the version's count must be empty, even though the written record had all
        // four filled.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(i < c.skyNames ? "sky" + std::to_string(i) + ".dds" : "", std::string(env.aszSkyName[i]));
        EXPECT_EQ(c.keys, env.bKeyLists != 0);
        // The sizes are asserted fatally because the elements are indexed right after; going on
        // with a short list would read out of bounds.
        ASSERT_EQ(c.keys ? 1u : 0u, env.keys[0].size());
        ASSERT_EQ(c.keys ? 2u : 0u, env.keys[1].size());
        if (c.keys)
        {
            EXPECT_EQ(5.0f, +env.keys[0][0].fTime);
            EXPECT_EQ(0xFF010203u, +env.keys[0][0].dwColor1);
            EXPECT_EQ(0xFF040506u, +env.keys[0][0].dwColor2);
            EXPECT_EQ(0xFF070809u, +env.keys[0][0].dwColor3);
            EXPECT_EQ(30.0f, +env.keys[1][1].fTime);
            EXPECT_EQ(0xFF191A1Bu, +env.keys[1][1].dwColor3);
        }
        EXPECT_EQ(c.mode, env.bMode != 0);
        EXPECT_EQ(c.mode ? 2 : 0, env.nMode);
    }
}

TEST(RaMapFile, EnvironmentRefusesShortHeadBlocksAndKeyCountsTheFileCannotHold)
{
    const Bytes full = MapWriter::ENV(EnvOfVersion(20050324));
    LogCapture log;
    RaSMapEnv env;
    // The cuts leave an empty file, part of the version, a camera block one byte short and a fog
    // record one byte short. None of these can be read as an environment.
    for (size_t cut : {size_t(0), size_t(3), size_t(4 + 39), size_t(4 + 40 + 15)})
    {
        SCOPED_TRACE(cut);
        EXPECT_EQ(0, RaMapReadENV(*MemorySource(full.substr(0, cut), "cut.env"), env));
    }
    EXPECT_TRUE(log.Has("ERROR:"));
    EXPECT_TRUE(log.Has("[RaCTrHMapNvMesh::LoadEnv] Failed to read cut.env file.\n"));

    // After the fog record missing bytes read as zeros.
    ASSERT_EQ(1, RaMapReadENV(*MemorySource(full.substr(0, 4 + 40 + 16 + 70)), env));
    EXPECT_EQ("sky0.dds", std::string(env.aszSkyName[0]));
    // The 70 bytes after the fog record are the 64 of the first name and six of the second, so
    // only "sky1.d" is there, followed by zeros.
    EXPECT_EQ("sky1", std::string(env.aszSkyName[1]).substr(0, 4)); // what is there of it
    EXPECT_EQ("", std::string(env.aszSkyName[2]));
    EXPECT_TRUE(env.keys[0].empty());
    EXPECT_EQ(0, env.nMode);

    // A first list of a million keys: nothing is taken from there on.
    RaSMapEnv big = EnvOfVersion(20050324);
    Bytes bytes = MapWriter::ENV(big);
    // Offset of the first key count: version, 40-byte camera, fog and four names of 64 bytes, 316
    // in total.
    const size_t countAt = 4 + 40 + 16 + 256;
    const int32_t million = 1000000;
    std::memcpy(&bytes[countAt], &million, 4);
    // The read still succeeds, because the parts before the lists are intact. The second list and
    // the mode are dropped too, as their place in the file depends on the first list's length.
    ASSERT_EQ(1, RaMapReadENV(*MemorySource(bytes, "big.env"), env));
    EXPECT_TRUE(env.keys[0].empty());
    EXPECT_TRUE(env.keys[1].empty());
    EXPECT_EQ(0, env.nMode);
    EXPECT_TRUE(log.Has("big.env: 1000000 light keys do not fit in the file.\n"));

    // A negative count reads no key; the next list follows at once.
    big.keys[0].clear();
    // With the first list empty, its count is followed directly by the second list's count.
    // Patching that count from 0 to -5 therefore leaves the rest of the file in its right place.
    bytes = MapWriter::ENV(big);
    const int32_t negative = -5;
    std::memcpy(&bytes[countAt], &negative, 4);
    ASSERT_EQ(1, RaMapReadENV(*MemorySource(bytes), env));
    EXPECT_TRUE(env.keys[0].empty());
    EXPECT_EQ(2u, env.keys[1].size());
    EXPECT_EQ(2, env.nMode);

    // Names filling their 64 bytes are cut to 63.
    std::memset(big.aszSkyName[1], 'n', 64);
    ASSERT_EQ(1, RaMapReadENV(*MemorySource(MapWriter::ENV(big)), env));
    EXPECT_EQ(std::string(63, 'n'), std::string(env.aszSkyName[1]));
    // The next name is unharmed, so cutting the overlong one does not shift what follows.
    EXPECT_EQ("sky2.dds", std::string(env.aszSkyName[2]));
}

TEST(RaMapFile, TerrainEffectsNeedExactlyTheirSize)
{
    const std::vector<RaSTfxRecord> records = {{7, 1001, {1.0f, 2.0f, 3.0f}, 1}, {8, 1002, {4.0f, 5.0f, 6.0f}, 0}};
    std::vector<RaSTfxRecord> out;
    ASSERT_EQ(1, ReadThroughArchive(MapWriter::TFX(records), RaMapReadTFX, out));
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(7, +out[0].nOwnerId);
    EXPECT_EQ(1001, +out[0].nSkillId);
    EXPECT_EQ(3.0f, +out[0].afPos[2]);
    EXPECT_EQ(1, +out[0].nStart);
    EXPECT_EQ(0, +out[1].nStart);

    const Bytes good = MapWriter::TFX(records);
    Bytes tooMany = good;
    // Raises the low byte of the record count from 2 to 3 while the data still holds two records.
    tooMany[0] = 3;
    // In order: one byte too many, one too few, a count above the data, an empty file, half a
    // count, and a negative count. Unlike in the monster list, a negative count is an error here.
    const Bytes cases[] = {good + "x",           good.substr(0, good.size() - 1), tooMany, Bytes(),
                           Bytes("\x01\x00", 2), LE(int32_t(-1)) + Bytes(20, 0)};
    for (const Bytes &bytes : cases)
    {
        SCOPED_TRACE(bytes.size());
        LogCapture log;
        // Starts with one record in the list, so the check for an empty list proves that the
        // reader clears it on failure.
        out.assign(1, RaSTfxRecord{});
        EXPECT_EQ(0, RaMapReadTFX(*MemorySource(bytes), out));
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(log.Has("[RaCTrHMapNvMesh::LoadTfx] Invalid data\n"));
    }
    // A count of zero with nothing after it is valid; only the return value tells this empty list
    // from a failed read.
    ASSERT_EQ(1, RaMapReadTFX(*MemorySource(MapWriter::TFX({})), out));
    EXPECT_TRUE(out.empty());
}

TEST(RaMapFile, QuadTreeFileIsCutIntoItsSections)
{
    RaSMapQQQ qqq;
    RaSQqqStaticObject object = {1, 0, 2, {}, 501, 3};
    object.afMatrix[15] = 1.0f;
    qqq.statics = {object, object};
    // Different ids in otherwise equal records show whether the reader steps by the right record
    // size.
    qqq.statics[1].wObjectId = 502;
    qqq.section1.resize(1);
    qqq.placements = {{{}, 77, 0}};
    qqq.shape = {{3, 64.0f, 64.0f, 64.0f, 64.0f}};
    qqq.entries = {{0, 0, 501, 0x102}, {2, 15, 502, 1}};
    RaSQqqTriggerObject trigger = {object, 6, 0x100, 9, 1, 40, 70, 0};
    qqq.triggers = {trigger};
    RaSMapQQQ out;
    ASSERT_EQ(1, ReadThroughArchive(MapWriter::QQQ(qqq), RaMapReadQQQ, out));
    // Counts in section order: statics, section1, placements, shape, entries, triggers.
    const int32_t counts[] = {2, 1, 1, 1, 2, 1};
    for (int i = 0; i < RA_QQQ_SECTIONS; ++i)
        EXPECT_EQ(counts[i], out.anCount[i]) << i;
    ASSERT_EQ(2u, out.statics.size());
    EXPECT_EQ(502, +out.statics[1].wObjectId);
    EXPECT_EQ(3, +out.statics[1].wModelId);
    EXPECT_EQ(1.0f, +out.statics[0].afMatrix[15]);
    EXPECT_EQ(77, +out.placements[0].wObjectId);
    EXPECT_EQ(3, +out.shape[0].nLevels);
    EXPECT_EQ(15, +out.entries[1].nIndex);
    EXPECT_EQ(0x102, +out.entries[0].nLayer);
    EXPECT_EQ(70, +out.triggers[0].nHitPointsB);
    EXPECT_EQ(501, +out.triggers[0].object.wObjectId);
}

TEST(RaMapFile, QuadTreeSectionsThatDoNotCutEvenlyOrReachPastTheFileAreInvalid)
{
    RaSMapQQQ qqq;
    qqq.entries = {{0, 0, 1, 0}, {1, 2, 3, 0}};
    qqq.shape = {{2, 0, 0, 10, 10}};
    const Bytes good = MapWriter::QQQ(qqq);
    RaSQqqHeader header;
    std::memcpy(&header, good.data(), sizeof(header));
    // A count of -1 marks a section that could not be used, while 0 means an empty one. A length
    // of zero or less counts as empty without a message, and its offset is not checked, so 12345
    // passes. The offset -20 with 20 bytes ends at 0, so checking the end alone would accept it,
    // and 0x7FFFFFF0 + 20 exceeds the 32-bit signed range.
    struct Case
    {
        const char *what;
        int section;
        int32_t offset;
        int32_t length;
        int32_t count;
        const char *message;
    } cases[] = {
        {"not a multiple", 4, header.aSection[4].nOffset, 31, -1, "section 4 holds 31 bytes, not records of 16.\n"},
        {"empty", 4, 12345, 0, 0, nullptr},
        {"negative length", 4, -7, -16, 0, nullptr},
        {"past the end", 4, header.aSection[4].nOffset, 48, -1, "lies beyond the end of the file.\n"},
        {"negative offset", 3, -20, 20, -1, "section 3 (offset -20, 20 bytes) lies beyond"},
        {"huge offset", 3, 0x7FFFFFF0, 20, -1, "lies beyond the end of the file.\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        RaSQqqSection section = {c.offset, c.length};
        // The header starts with 8 bytes, followed by 8 bytes of offset and length per section, so
        // section 4 is patched at byte 40.
        std::memcpy(&bytes[8 + 8 * c.section], &section, 8);
        // A new capture for each case, since the cases without a message expect an empty log.
        LogCapture log;
        RaSMapQQQ out;
        // One bad section does not fail the whole file: the reader returns 1 and the damage shows
        // only in that section's count.
        ASSERT_EQ(1, RaMapReadQQQ(*MemorySource(bytes, "q.qqq"), out));
        EXPECT_EQ(c.count, out.anCount[c.section]);
        EXPECT_TRUE((c.section == 3 ? out.shape.size() : out.entries.size()) == 0);
        EXPECT_EQ(c.section == 3 ? 2 : 1, c.section == 3 ? out.anCount[4] : out.anCount[3]); // the other one reads
        if (c.message)
            EXPECT_TRUE(log.Has(c.message) && log.Has("q.qqq: quad-tree section")) << log.Text();
        else
            EXPECT_EQ("", log.Text());
    }
    // The header takes 8 + 6 * 8 = 56 bytes, so 55 is one short. That fails the whole read and
    // leaves every count at -1.
    LogCapture log;
    RaSMapQQQ out;
    EXPECT_EQ(0, RaMapReadQQQ(*MemorySource(good.substr(0, 55), "short.qqq"), out));
    EXPECT_TRUE(log.Has("short.qqq: the quad-tree file is too short for its section table.\n"));
    for (int32_t count : out.anCount)
        EXPECT_EQ(-1, count);
}

TEST(RaMapFile, ModelListNamesAreTerminatedAndCountsChecked)
{
    std::vector<RaSTrObjectFileStruct> models(2);
    models[0].bLODBillboard = 1;
    std::snprintf(models[0].szFileName, 256, "tree.vmd");
    // Fills the name without a terminator; the reader has to give up the last character for one,
    // leaving 255.
    std::memset(models[1].szFileName, 'm', 256);
    std::vector<RaSTrObjectFileStruct> out;
    ASSERT_EQ(1, ReadThroughArchive(MapWriter::OCG(models), RaMapReadOCG, out));
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(1, +out[0].bLODBillboard);
    EXPECT_EQ("tree.vmd", std::string(out[0].szFileName));
    EXPECT_EQ(std::string(255, 'm'), std::string(out[1].szFileName));

    LogCapture log;
    // A 6-byte head and two records of 260 bytes, less the last byte. The first model is complete,
    // yet the whole list is refused and emptied.
    const Bytes cut = MapWriter::OCG(models).substr(0, 6 + 260 + 259);
    EXPECT_EQ(0, RaMapReadOCG(*MemorySource(cut, "cut.ocg"), out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Has("cut.ocg: 2 models do not fit in the file.\n"));
    EXPECT_EQ(0, RaMapReadOCG(*MemorySource(Bytes(5, 0), "head.ocg"), out));
    EXPECT_TRUE(log.Has("head.ocg: the model list has no count.\n"));
    // The count is a 16-bit value: 0xFFFF models, not -1.
    EXPECT_EQ(0, RaMapReadOCG(*MemorySource(LE(int32_t(0)) + LE(uint16_t(0xFFFF)), "many.ocg"), out));
    EXPECT_TRUE(log.Has("many.ocg: 65535 models do not fit in the file.\n"));
}

TEST(RaMapFile, MonsterListCountIsChecked)
{
    std::vector<int32_t> out;
    // The -1 must come back as an ordinary entry, and 70000 does not fit in 16 bits, so a narrower
    // read would change it.
    ASSERT_EQ(1, ReadThroughArchive(MapWriter::MLT({3001, -1, 70000}), RaMapReadMLT, out));
    EXPECT_EQ((std::vector<int32_t>{3001, -1, 70000}), out);

    LogCapture log;
    EXPECT_EQ(0, RaMapReadMLT(*MemorySource(LE(int32_t(3)) + LE(int32_t(1)), "m.mlt"), out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Has("m.mlt: 3 monsters do not fit in the file.\n"));
    // A negative count reads as an empty list and succeeds, whereas a file without a count fails.
    EXPECT_EQ(1, RaMapReadMLT(*MemorySource(LE(int32_t(-4))), out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(0, RaMapReadMLT(*MemorySource(Bytes()), out));
}

TEST(RaMapFile, PropertyCellsAreLittleEndianInt16ThroughTheBmpReader)
{
    ScratchDir dir;
    BMPImage image;
    int bytesPerPixel = 0;
    ASSERT_TRUE(NewBMP(bytesPerPixel, 3, 2, 16, image));
    // Two bytes per cell, low byte first: 0xFE, 0xFF is 0xFFFE, which is -2 as a signed value, and
    // 0x34, 0x12 is 0x1234. Three columns by two rows make 12 bytes.
    const uint8_t pixels[12] = {0x01, 0x00, 0xFE, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x34, 0x12, 0xFF, 0x7F};
    std::memcpy(image.pData, pixels, 12);
    ASSERT_TRUE(WriteBMP(dir.File("c.opg").c_str(), image));
    // Frees the pixels before the same image variable is used again for the 8-bit file below.
    FreeBMP(image);
    RaSMapPropertyCells cells;
    ASSERT_EQ(1, ReadThroughArchive(ReadWholeFile(dir.File("c.opg")), RaMapReadOPG, cells));
    EXPECT_EQ(3, cells.nColumns);
    EXPECT_EQ(2, cells.nRows);
    EXPECT_EQ((std::vector<int16_t>{1, -2, 256, 0, 0x1234, 0x7FFF}), cells.cells);

    ASSERT_TRUE(NewBMP(bytesPerPixel, 3, 2, 8, image));
    ASSERT_TRUE(WriteBMP(dir.File("8.opg").c_str(), image));
    FreeBMP(image);
    LogCapture log;
    EXPECT_EQ(0, RaMapReadOPG(*MemorySource(ReadWholeFile(dir.File("8.opg")), "8.opg"), cells));
    // The cells still held the six values of the good read, so this shows that a refused file
    // clears them.
    EXPECT_TRUE(cells.cells.empty());
    EXPECT_TRUE(log.Has("Object property cells of 8.opg are 8 bits per pixel, not 16.\n"));
    // The data begins with the BMP signature but ends long before a whole header.
    EXPECT_EQ(0, RaMapReadOPG(*MemorySource("BMxx", "bad.opg"), cells));
    EXPECT_TRUE(log.Has("Unable to read in bitmap header.\n"));
}

TEST(RaMapFile, LevelInfoGivesSizeTileAndATerminatedHeightMapName)
{
    RaSMapLevelInfo info = {};
    info.nWidth = 257;
    info.nHeight = 129;
    info.fTileSize = 1.0f;
    std::snprintf(info.szHeightMap, sizeof(info.szHeightMap), "field_h.bmp");
    std::memset(info.szHeightMap + 100, 'z', 50); // bytes after the name are kept
    RaSMapLevelInfo out;
    ASSERT_EQ(1, ReadThroughArchive(MapWriter::IFO(info), RaMapReadIFO, out));
    EXPECT_EQ(257, +out.nWidth);
    EXPECT_EQ(129, +out.nHeight);
    EXPECT_EQ(1.0f, +out.fTileSize);
    EXPECT_EQ("field_h.bmp", std::string(out.szHeightMap));
    // Compares the whole record, including the bytes behind the name's terminator, which the
    // string comparison above does not reach.
    EXPECT_EQ(0, std::memcmp(&info, &out, sizeof(info)));

    // A short file reads into a zeroed record.
    std::memset(&out, 0x5A, sizeof(out));
    // The 24 bytes hold the 20 in front of the name and four of its letters. If the reader did not
    // zero the record first, the 0x5A filling would run on after "fiel".
    ASSERT_EQ(1, RaMapReadIFO(*MemorySource(MapWriter::IFO(info).substr(0, 24)), out));
    EXPECT_EQ(257, +out.nWidth);
    EXPECT_EQ("fiel", std::string(out.szHeightMap));
    // A name that fills the block is cut at its last byte.
    std::memset(info.szHeightMap, 'a', sizeof(info.szHeightMap));
    ASSERT_EQ(1, RaMapReadIFO(*MemorySource(MapWriter::IFO(info)), out));
    EXPECT_EQ(std::string(2303, 'a'), std::string(out.szHeightMap));

    LogCapture log;
    EXPECT_EQ(0, RaMapReadIFO(*MemorySource(Bytes(), "empty.ifo"), out));
    EXPECT_TRUE(log.Has("[RaCTrHMapNvMesh::Load] Failed to read empty.ifo level info.\n"));
    // The previous read left a width of 257, so zero here means that the record is reset even when
    // the read fails.
    EXPECT_EQ(0, +out.nWidth);
}

TEST(RaMapFile, NavigationMeshesAndTheirGridReadBack)
{
    RaSMapNavFile nav;
    nav.meshes.resize(2);
    nav.meshes[0].wPrefix = 0x0102;
    nav.meshes[0].cells = {Cell(0, 1.0f), Cell(1, 2.0f)};
    nav.meshes[1].cells = {Cell(5, 3.0f)};
    nav.bHasGrid = 1;
    nav.grid.resize(2);
    nav.grid[0].wX = 3;
    nav.grid[0].wZ = 4;
    // Each pair is a mesh index and then a cell index: {0, 1} is cell 1 of mesh 0.
    nav.grid[0].pairs = {{0, 1}, {1, 0}};
    nav.grid[1].wX = 65535; // the grid does not know the map's size
    RaSMapNavFile out;
    ASSERT_EQ(1, ReadThroughArchive(MapWriter::NNN(nav), RaMapReadNNN, out));
    ASSERT_EQ(2u, out.meshes.size());
    EXPECT_EQ(0x0102, out.meshes[0].wPrefix);
    ASSERT_EQ(2u, out.meshes[0].cells.size());
    // A byte comparison, so the reserved bytes have to survive as well.
    EXPECT_EQ(0, std::memcmp(&nav.meshes[0].cells[1], &out.meshes[0].cells[1], sizeof(RaSNavCellRecord)));
    EXPECT_EQ(-5, +out.meshes[1].cells[0].anAttribute[3]);
    EXPECT_EQ(1, out.bHasGrid);
    ASSERT_EQ(2u, out.grid.size());
    EXPECT_EQ(3, out.grid[0].wX);
    EXPECT_EQ(4, out.grid[0].wZ);
    ASSERT_EQ(2u, out.grid[0].pairs.size());
    EXPECT_EQ(1, +out.grid[0].pairs[1].wMesh);
    EXPECT_EQ(0, +out.grid[0].pairs[1].wCell);
    EXPECT_TRUE(out.grid[1].pairs.empty());

    nav.bHasGrid = 0;
    // Reads into the same output as before, so the old grid entries and flag must be cleared when
    // a file has no grid.
    ASSERT_EQ(1, RaMapReadNNN(*MemorySource(MapWriter::NNN(nav)), out));
    EXPECT_EQ(2u, out.meshes.size());
    EXPECT_EQ(0, out.bHasGrid);
    EXPECT_TRUE(out.grid.empty());
}

TEST(RaMapFile, ShortNavigationFilesKeepTheMeshesReadWhole)
{
    RaSMapNavFile nav;
    nav.meshes.resize(2);
    nav.meshes[0].cells = {Cell(0, 1.0f)};
    nav.meshes[1].cells = {Cell(1, 2.0f), Cell(2, 2.0f)};
    nav.bHasGrid = 1;
    nav.grid.resize(1);
    nav.grid[0].pairs = {{0, 0}, {1, 1}};
    const Bytes full = MapWriter::NNN(nav);
    // A 4-byte mesh count, then for each mesh a 6-byte head and 88 bytes per cell. The first mesh
    // ends at 98 and the second at 98 + 6 + 176 = 280.
    const size_t mesh0End = 4 + 6 + 88, mesh1End = mesh0End + 6 + 2 * 88;
    // A failure inside a mesh drops that mesh but keeps those before it. The grid flag is set as
    // soon as bytes follow the last mesh, even if the count itself is cut; a file that ends
    // exactly there simply has no grid. A grid entry that is cut short is not kept.
    struct Case
    {
        const char *what;
        Bytes bytes;
        size_t meshes;
        int hasGrid;
        size_t entries;
        const char *message;
    } cases[] = {
        {"no count", Bytes(3, 0), 0, 0, 0, "cut.nnn has no mesh count.\n"},
        {"inside the second mesh's cells", full.substr(0, mesh1End - 1), 1, 0, 0,
         "cut.nnn: 2 cells of mesh 1 do not fit in the file.\n"},
        {"inside the second mesh's head", full.substr(0, mesh0End + 3), 1, 0, 0, "cut.nnn ends inside mesh 1.\n"},
        {"inside the grid count", full.substr(0, mesh1End + 2), 2, 1, 0, "cut.nnn ends inside the grid count.\n"},
        {"inside the grid pairs", full.substr(0, full.size() - 1), 2, 1, 0, "cut.nnn ends inside grid entry 0.\n"},
        {"a million meshes", LE(int32_t(1000000)) + full.substr(4), 0, 0, 0,
         "cut.nnn: 1000000 meshes do not fit in the file.\n"},
        {"a million grid entries", full.substr(0, mesh1End) + LE(int32_t(1000000)) + full.substr(mesh1End + 4), 2, 1, 0,
         "cut.nnn: 1000000 grid entries do not fit in the file.\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        RaSMapNavFile out;
        // The reader reports failure although usable meshes may be in the output, so a caller
        // cannot take 0 to mean that nothing was read.
        EXPECT_EQ(0, RaMapReadNNN(*MemorySource(c.bytes, "cut.nnn"), out));
        EXPECT_EQ(c.meshes, out.meshes.size());
        EXPECT_EQ(c.hasGrid, out.bHasGrid);
        EXPECT_EQ(c.entries, out.grid.size());
        EXPECT_TRUE(log.Has("ERROR:"));
        EXPECT_TRUE(log.Has(c.message)) << log.Text();
    }
    // Negative counts read as none.
    RaSMapNavFile out;
    // The file ends right after the count, so the read succeeds with no meshes and no grid.
    EXPECT_EQ(1, RaMapReadNNN(*MemorySource(LE(int32_t(-3))), out));
    EXPECT_TRUE(out.meshes.empty());
    EXPECT_EQ(0, out.bHasGrid);
}
