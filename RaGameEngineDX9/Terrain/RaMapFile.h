// The map files: the byte layout of each file a map is made of (".ifo", ".opg", ".env", ".nnn",
// ".tfx", ".qqq", ".ocg", ".mlt"), as packed records, and the readers that turn a file into them.
// Map files are little-endian and carry no magic number. They come in patched archives, so every
// count and offset is checked against the bytes the file holds before it is used; a reader logs
// what it refuses (tagged as an error) and answers 0, so its caller only reports the consequence.
// The caller opens the source (and reports a missing file); the reader does not close it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RaCMapSource;

// A map file colour (red in the lowest byte, then green, blue, an unused top byte) in the
// engine's form 0xFFRRGGBB.
uint32_t RaMapColorToEngine(uint32_t fileColor);

enum
{
    RA_ENV_VERSION_SKY = 20040630,    // three sky names
    RA_ENV_VERSION_CAMERA = 20040721, // the 40-byte camera block (12 bytes before)
    RA_ENV_VERSION_KEYS = 20040811,   // the two light-key lists
    RA_ENV_VERSION_MODE = 20050202,   // the environment mode
    RA_ENV_VERSION_SKY4 = 20050324,   // a fourth sky name
    RA_QQQ_SECTIONS = 6,
};

#pragma pack(push, 1)
// ".ifo": read at once and kept whole.
struct RaSMapLevelInfo
{
    int32_t nWidth;  // height samples along x
    int32_t nHeight; // height samples along z
    float fTileSize;
    uint8_t abyReserved[8];
    char szHeightMap[2304]; // relative to the map's folder
};

// ".env": the fog record and a light key.
struct RaSEnvFog
{
    int32_t nMode; // 2 = fog on
    float fStart;
    float fEnd;
    uint32_t dwColor;
};

struct RaSEnvLightKey
{
    float fTime; // seconds from the start of a light change
    uint32_t dwColor1;
    uint32_t dwColor2;
    uint32_t dwColor3; // fog colour
};

// ".nnn": one cell of a navigation mesh, a grid entry's head and one of its pairs.
struct RaSNavCellRecord
{
    int32_t nNumber; // the tool's numbering, not used
    float afNormal[3];
    float fDistance;
    float afVertex[3][3];
    int32_t anAttribute[4];
    uint8_t abyReserved[16];
};

struct RaSNavGridHeader
{
    uint16_t wX;
    uint16_t wZ;
    uint16_t wCount; // pairs that follow
};

struct RaSNavGridPair
{
    uint16_t wMesh; // by order in the file
    uint16_t wCell; // by position in that mesh
};

// ".tfx": one terrain effect.
struct RaSTfxRecord
{
    int32_t nOwnerId;
    int32_t nSkillId;
    float afPos[3];
    int32_t nStart; // non-zero starts the effect at load
};

// ".qqq": the section table and the records of sections 0 to 5.
struct RaSQqqSection
{
    int32_t nOffset; // from the start of the file
    int32_t nLength; // bytes
};

struct RaSQqqHeader
{
    uint8_t abyReserved[8];
    RaSQqqSection aSection[RA_QQQ_SECTIONS];
};

struct RaSQqqStaticObject // section 0, and the head of section 5
{
    int32_t bSelfShadow;
    int32_t bReceiveShadow;
    int32_t nTransType;
    float afMatrix[16]; // rows U, V, N, W
    uint16_t wObjectId;
    uint16_t wModelId; // into the ".ocg" list
};

struct RaSQqqRecord80 // section 1, kept and never read
{
    uint8_t abyData[80];
};

struct RaSQqqPlacement // section 2
{
    float afMatrix[16];
    uint16_t wObjectId;
    uint16_t wUnused;
};

struct RaSQqqTreeShape // section 3, first record
{
    int32_t nLevels;
    float fCenterX;
    float fCenterZ;
    float fHalfX;
    float fHalfZ;
};

struct RaSQqqTreeEntry // section 4
{
    int32_t nLevel;
    int32_t nIndex;
    int32_t nObjectId;
    int32_t nLayer; // low byte used
};

struct RaSQqqTriggerObject // section 5
{
    RaSQqqStaticObject object;
    int32_t nParamType;
    int32_t nParamFlags;
    int32_t nParamValue;
    int32_t nActive;
    int32_t nHitPointsA;
    int32_t nHitPointsB;
    int32_t nUseType;
};

// ".ctg": one trigger of the map. A status record (type 2) compares a trigger parameter with a
// value; a button record (type 4) is an area of the ground, bounds included.
struct RaSTriggerRecord
{
    int32_t nTriggerId; // status records
    int32_t nType;      // 2 status, 4 button; other types are skipped
    int32_t nButtonId;  // button records
    float fMinX;
    float fMaxZ;
    float fMaxX;
    float fMinZ;
    int32_t nParam; // status records
    int32_t nKind;  // status comparison kind 1 to 5
    int32_t nValue; // compared as a float
};

// ".ocg": one model of the map's object-file list.
struct RaSTrObjectFileStruct
{
    int32_t bLODBillboard;
    char szFileName[256];
};
#pragma pack(pop)

static_assert(sizeof(RaSMapLevelInfo) == 2324);
static_assert(offsetof(RaSMapLevelInfo, nHeight) == 4);
static_assert(offsetof(RaSMapLevelInfo, fTileSize) == 8);
static_assert(offsetof(RaSMapLevelInfo, abyReserved) == 12);
static_assert(offsetof(RaSMapLevelInfo, szHeightMap) == 20);
static_assert(sizeof(RaSEnvFog) == 16);
static_assert(offsetof(RaSEnvFog, fStart) == 4);
static_assert(offsetof(RaSEnvFog, fEnd) == 8);
static_assert(offsetof(RaSEnvFog, dwColor) == 12);
static_assert(sizeof(RaSEnvLightKey) == 16);
static_assert(offsetof(RaSEnvLightKey, dwColor1) == 4);
static_assert(offsetof(RaSEnvLightKey, dwColor2) == 8);
static_assert(offsetof(RaSEnvLightKey, dwColor3) == 12);
static_assert(sizeof(RaSNavCellRecord) == 88);
static_assert(offsetof(RaSNavCellRecord, afNormal) == 4);
static_assert(offsetof(RaSNavCellRecord, fDistance) == 16);
static_assert(offsetof(RaSNavCellRecord, afVertex) == 20);
static_assert(offsetof(RaSNavCellRecord, afVertex) + 12 == 32);
static_assert(offsetof(RaSNavCellRecord, afVertex) + 24 == 44);
static_assert(offsetof(RaSNavCellRecord, anAttribute) == 56);
static_assert(offsetof(RaSNavCellRecord, abyReserved) == 72);
static_assert(sizeof(RaSNavGridHeader) == 6);
static_assert(offsetof(RaSNavGridHeader, wZ) == 2);
static_assert(offsetof(RaSNavGridHeader, wCount) == 4);
static_assert(sizeof(RaSNavGridPair) == 4);
static_assert(offsetof(RaSNavGridPair, wCell) == 2);
static_assert(sizeof(RaSTfxRecord) == 24);
static_assert(offsetof(RaSTfxRecord, nSkillId) == 4);
static_assert(offsetof(RaSTfxRecord, afPos) == 8);
static_assert(offsetof(RaSTfxRecord, nStart) == 20);
static_assert(sizeof(RaSQqqSection) == 8);
static_assert(sizeof(RaSQqqHeader) == 56);
static_assert(offsetof(RaSQqqHeader, aSection) == 8);
static_assert(sizeof(RaSQqqStaticObject) == 80);
static_assert(offsetof(RaSQqqStaticObject, bReceiveShadow) == 4);
static_assert(offsetof(RaSQqqStaticObject, nTransType) == 8);
static_assert(offsetof(RaSQqqStaticObject, afMatrix) == 12);
static_assert(offsetof(RaSQqqStaticObject, wObjectId) == 76);
static_assert(offsetof(RaSQqqStaticObject, wModelId) == 78);
static_assert(sizeof(RaSQqqRecord80) == 80);
static_assert(sizeof(RaSQqqPlacement) == 68);
static_assert(offsetof(RaSQqqPlacement, wObjectId) == 64);
static_assert(sizeof(RaSQqqTreeShape) == 20);
static_assert(offsetof(RaSQqqTreeShape, fCenterX) == 4);
static_assert(offsetof(RaSQqqTreeShape, fCenterZ) == 8);
static_assert(offsetof(RaSQqqTreeShape, fHalfX) == 12);
static_assert(offsetof(RaSQqqTreeShape, fHalfZ) == 16);
static_assert(sizeof(RaSQqqTreeEntry) == 16);
static_assert(offsetof(RaSQqqTreeEntry, nIndex) == 4);
static_assert(offsetof(RaSQqqTreeEntry, nObjectId) == 8);
static_assert(offsetof(RaSQqqTreeEntry, nLayer) == 12);
static_assert(sizeof(RaSQqqTriggerObject) == 108);
static_assert(offsetof(RaSQqqTriggerObject, nParamType) == 80);
static_assert(offsetof(RaSQqqTriggerObject, nParamFlags) == 84);
static_assert(offsetof(RaSQqqTriggerObject, nParamValue) == 88);
static_assert(offsetof(RaSQqqTriggerObject, nActive) == 92);
static_assert(offsetof(RaSQqqTriggerObject, nHitPointsA) == 96);
static_assert(offsetof(RaSQqqTriggerObject, nHitPointsB) == 100);
static_assert(offsetof(RaSQqqTriggerObject, nUseType) == 104);
static_assert(sizeof(RaSTriggerRecord) == 40);
static_assert(offsetof(RaSTriggerRecord, nType) == 4 && offsetof(RaSTriggerRecord, nButtonId) == 8);
static_assert(offsetof(RaSTriggerRecord, fMinX) == 12 && offsetof(RaSTriggerRecord, fMaxZ) == 16);
static_assert(offsetof(RaSTriggerRecord, fMaxX) == 20 && offsetof(RaSTriggerRecord, fMinZ) == 24);
static_assert(offsetof(RaSTriggerRecord, nParam) == 28 && offsetof(RaSTriggerRecord, nKind) == 32);
static_assert(offsetof(RaSTriggerRecord, nValue) == 36);
static_assert(sizeof(RaSTrObjectFileStruct) == 260);
static_assert(offsetof(RaSTrObjectFileStruct, szFileName) == 4);

// ".opg": the object property cells, one int16 per cell at column + row x columns.
struct RaSMapPropertyCells
{
    int32_t nColumns = 0;
    int32_t nRows = 0;
    std::vector<int16_t> cells;
};

// ".env" as read: which blocks the version gives, with colours in the engine's form.
struct RaSMapEnv
{
    uint32_t dwVersion = 0;
    int32_t nCameraSize = 0;     // 40, or 12 before 20040721
    uint8_t abyCamera[40] = {};  // the camera block as read
    RaSEnvFog fog = {};          // colour converted
    int32_t nSkyNames = 0;       // 0, 3 or 4
    char aszSkyName[4][64] = {}; // in file order, each terminated within its 64 bytes
    int32_t bKeyLists = 0;
    std::vector<RaSEnvLightKey> keys[2]; // colours converted
    int32_t bMode = 0;
    int32_t nMode = 0; // 0 when absent

    // The 32-bit float at a byte offset of the camera block (0 beyond the block).
    float GetCameraFloat(int offset) const;
};

// ".nnn" as read: meshes in file order and the optional grid.
struct RaSMapNavMesh
{
    uint16_t wPrefix = 0; // the two bytes before the cell count
    std::vector<RaSNavCellRecord> cells;
};

struct RaSMapNavGridEntry
{
    uint16_t wX = 0;
    uint16_t wZ = 0;
    std::vector<RaSNavGridPair> pairs;
};

struct RaSMapNavFile
{
    std::vector<RaSMapNavMesh> meshes;
    int32_t bHasGrid = 0; // bytes remained after the last mesh
    std::vector<RaSMapNavGridEntry> grid;
};

// ".qqq" cut into its sections. A count is -1 for an invalid section (a length that is not a
// multiple of the record size, or bytes beyond the file), 0 for an empty one.
struct RaSMapQQQ
{
    int32_t anCount[RA_QQQ_SECTIONS] = {-1, -1, -1, -1, -1, -1};
    std::vector<RaSQqqStaticObject> statics;
    std::vector<RaSQqqRecord80> section1;
    std::vector<RaSQqqPlacement> placements;
    std::vector<RaSQqqTreeShape> shape;
    std::vector<RaSQqqTreeEntry> entries;
    std::vector<RaSQqqTriggerObject> triggers;
};

// The record size of each ".qqq" section.
extern const uint32_t g_anQqqRecordSize[RA_QQQ_SECTIONS];

// The readers. Each starts from an empty record; 0 when the file is refused (logged).
// ".ifo": a short file reads into a zeroed record; the name is terminated within its block.
int RaMapReadIFO(RaCMapSource &source, RaSMapLevelInfo &out);
// ".opg": a 16-bit picture through the BMP reader.
int RaMapReadOPG(RaCMapSource &source, RaSMapPropertyCells &out);
// ".env": 0 when the version, camera or fog block is short; later blocks missing read as zeros,
// and a key count the file cannot hold stops the reading there.
int RaMapReadENV(RaCMapSource &source, RaSMapEnv &out);
// ".nnn": a short file keeps the meshes (and grid entries) read whole before it and answers 0.
int RaMapReadNNN(RaCMapSource &source, RaSMapNavFile &out);
// ".tfx": no record unless the size is exactly 4 + 24 x count.
int RaMapReadTFX(RaCMapSource &source, std::vector<RaSTfxRecord> &out);
// ".qqq": 0 only when the section table cannot be read; bad sections count -1.
int RaMapReadQQQ(RaCMapSource &source, RaSMapQQQ &out);
// The count of a section of a ".qqq" file of the given size (-1 invalid, logged; 0 empty).
int32_t RaMapQqqSectionCount(const RaSQqqSection &section, uint32_t recordSize, uint32_t fileSize, int index,
                             const char *name);
int RaMapReadOCG(RaCMapSource &source, std::vector<RaSTrObjectFileStruct> &out);
int RaMapReadMLT(RaCMapSource &source, std::vector<int32_t> &out);
// ".ctg": a 16-bit count, then the records. Only whole records the file holds are read: a count
// beyond them is logged, the records before it are kept and the answer is 0.
int RaMapReadCTG(RaCMapSource &source, std::vector<RaSTriggerRecord> &out);
