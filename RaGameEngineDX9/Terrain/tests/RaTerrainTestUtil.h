// Helpers of the terrain tests: log capture, a writer of every map file from the
// same records the readers give, and archives made from such files with the archive writer.
#pragma once

#include "KoCIRD.h"
#include "RaCMapSource.h"
#include "RaMapFile.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef std::string Bytes;

// What the log prints while it lives.
class LogCapture : public DebugCapture
{
  public:
    bool Has(const std::string &part) const
    {
        return Text().find(part) != std::string::npos;
    }
};

// The little-endian bytes of a value or a record.
template <class T> Bytes LE(const T &value)
{
    return Bytes(reinterpret_cast<const char *>(&value), sizeof(T));
}

template <class T> Bytes Records(const std::vector<T> &records)
{
    return records.empty() ? Bytes()
                           : Bytes(reinterpret_cast<const char *>(records.data()), records.size() * sizeof(T));
}

// A map file colour (red lowest) from red, green and blue.
inline uint32_t FileColor(uint8_t r, uint8_t g, uint8_t b)
{
    return r | (g << 8) | (b << 16) | 0x55000000u;
}

// The map file writer: each file from the records its reader gives.
namespace MapWriter
{
inline Bytes IFO(const RaSMapLevelInfo &info)
{
    return LE(info);
}

// Colours are given in the file's form.
inline Bytes ENV(const RaSMapEnv &env)
{
    Bytes out = LE(env.dwVersion);
    out.append(reinterpret_cast<const char *>(env.abyCamera), env.dwVersion >= RA_ENV_VERSION_CAMERA ? 40 : 12);
    out += LE(env.fog);
    if (env.dwVersion >= RA_ENV_VERSION_SKY)
        for (int i = 0; i < (env.dwVersion >= RA_ENV_VERSION_SKY4 ? 4 : 3); ++i)
            out.append(env.aszSkyName[i], 64);
    if (env.dwVersion >= RA_ENV_VERSION_KEYS)
        for (const auto &keys : env.keys)
            out += LE(int32_t(keys.size())) + Records(keys);
    if (env.dwVersion >= RA_ENV_VERSION_MODE)
        out += LE(env.nMode);
    return out;
}

inline Bytes NNN(const RaSMapNavFile &file)
{
    Bytes out = LE(int32_t(file.meshes.size()));
    for (const RaSMapNavMesh &mesh : file.meshes)
        out += LE(mesh.wPrefix) + LE(int32_t(mesh.cells.size())) + Records(mesh.cells);
    if (file.bHasGrid)
    {
        out += LE(int32_t(file.grid.size()));
        for (const RaSMapNavGridEntry &entry : file.grid)
        {
            RaSNavGridHeader head = {entry.wX, entry.wZ, uint16_t(entry.pairs.size())};
            out += LE(head) + Records(entry.pairs);
        }
    }
    return out;
}

inline Bytes TFX(const std::vector<RaSTfxRecord> &records)
{
    return LE(int32_t(records.size())) + Records(records);
}

// Sections laid out one after another behind the table, in order 0 to 5.
inline Bytes QQQ(const RaSMapQQQ &qqq)
{
    const Bytes sections[RA_QQQ_SECTIONS] = {Records(qqq.statics), Records(qqq.section1), Records(qqq.placements),
                                             Records(qqq.shape),   Records(qqq.entries),  Records(qqq.triggers)};
    RaSQqqHeader header = {};
    std::memcpy(header.abyReserved, "QQQHEAD", 8);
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

inline Bytes OCG(const std::vector<RaSTrObjectFileStruct> &models)
{
    return LE(int32_t(7)) + LE(uint16_t(models.size())) + Records(models);
}

inline Bytes MLT(const std::vector<int32_t> &ids)
{
    return LE(int32_t(ids.size())) + Records(ids);
}
} // namespace MapWriter

// An archive made with the archive writer from files given by name (folders with '/'), opened
// read-only.
class TestArchive
{
  public:
    explicit TestArchive(const std::map<std::string, Bytes> &files)
    {
        std::vector<std::string> tops;
        for (const auto &[name, bytes] : files)
        {
            m_dir.Write("src/" + name, bytes);
            const std::string top = name.substr(0, name.find('/'));
            if (tops.empty() || tops.back() != top)
                tops.push_back(top);
        }
        std::vector<const char *> names;
        for (const std::string &top : tops)
            names.push_back(top.c_str());
        const std::string base = m_dir.File("Map");
        KoCIRD writer;
        EXPECT_EQ(1, writer.MakeIRD(base.c_str(), m_dir.File("src").c_str(), names.data(), int(names.size())));
        EXPECT_EQ(1, m_ird.OpenIRD(base.c_str(), 1));
    }
    KoCIRD *Get()
    {
        return &m_ird;
    }

  private:
    ScratchDir m_dir;
    KoCIRD m_ird;
};

// A source over bytes held by the caller.
inline std::unique_ptr<RaCMapSource> MemorySource(const Bytes &bytes, const char *name = "test")
{
    auto source = std::make_unique<RaCMapSource>();
    source->OpenMemory(bytes.data(), bytes.size(), name);
    return source;
}
