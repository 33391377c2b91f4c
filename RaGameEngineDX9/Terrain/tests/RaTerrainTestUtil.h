// Helpers of the terrain tests: log capture, the map file writer (Tools/MapWriter) under a short
// name, and archives made from such files with the archive writer.
#pragma once

#include "KoCIRD.h"
#include "RaCMapSource.h"
#include "RaMapFile.h"
#include "SbMapWriter.h"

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
typedef SbMapWriter MapWriter;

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
