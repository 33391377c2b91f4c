// RIFF files through the multimedia file I/O, from memory and from a file: descending into the
// chunks of a wave, reading by call and through the I/O buffer, and chunks whose sizes lie.
#include "Platform/Base/MMSystem.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::string Word(uint32_t value)
{
    return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

std::string Chunk(const char *id, const std::string &data)
{
    std::string out = std::string(id, 4) + Word(uint32_t(data.size())) + data;
    if (data.size() % 2)
        out.push_back('\0'); // the pad byte
    return out;
}

// A RIFF WAVE with a 16-byte format, an odd "junk" chunk and data of the given size.
std::string Wave(size_t dataSize)
{
    std::string format =
        std::string("\x01\x00\x02\x00", 4) + Word(22050) + Word(88200) + std::string("\x04\x00\x10\x00", 4);
    std::string data(dataSize, '\0');
    for (size_t i = 0; i < dataSize; ++i)
        data[i] = char(i * 7);
    return Chunk("RIFF", "WAVE" + Chunk("fmt ", format) + Chunk("junk", "abc") + Chunk("data", data));
}

class MmioFileTest : public ::testing::TestWithParam<bool>
{
  protected:
    // The bytes opened from memory or, for the file case, from a file holding them.
    HMMIO Open(const std::string &bytes)
    {
        m_Bytes = bytes;
        if (!GetParam())
        {
            MMIOINFO info = {};
            info.fccIOProc = FOURCC_MEM;
            info.pchBuffer = m_Bytes.data();
            info.cchBuffer = LONG(m_Bytes.size());
            return mmioOpenA(nullptr, &info, MMIO_READ);
        }
        const std::string path = m_Dir.Write("sound.wav", bytes);
        return mmioOpenA(const_cast<char *>(path.c_str()), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    }

    ScratchDir m_Dir;
    std::string m_Bytes;
};

TEST_P(MmioFileTest, AWaveIsReadChunkByChunk)
{
    // Larger than the file buffer, so the file case refills it.
    const size_t dataSize = 20001;
    HMMIO file = Open(Wave(dataSize));
    ASSERT_NE(nullptr, file);
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(0u, mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF));
    EXPECT_EQ(FOURCC_RIFF, riff.ckid);
    EXPECT_EQ(8u, riff.dwDataOffset);
    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    ASSERT_EQ(0u, mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK));
    EXPECT_EQ(16u, chunk.cksize);
    char format[16];
    ASSERT_EQ(16, mmioRead(file, format, 16));
    EXPECT_EQ(2, format[2]);
    ASSERT_EQ(0u, mmioAscend(file, &chunk, 0));

    // Past the odd "junk" chunk and its pad byte to "data".
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(0u, mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK));
    EXPECT_EQ(dataSize, chunk.cksize);
    EXPECT_EQ(LONG(chunk.dwDataOffset), mmioSeek(file, 0, SEEK_CUR));

    // Through the I/O buffer: read what it holds, advance for more, hand the pointer back.
    MMIOINFO info = {};
    ASSERT_EQ(0u, mmioGetInfo(file, &info, 0));
    std::string read;
    while (read.size() < dataSize)
    {
        if (info.pchNext == info.pchEndRead)
        {
            ASSERT_EQ(0u, mmioAdvance(file, &info, MMIO_READ));
            ASSERT_LT(info.pchNext, info.pchEndRead) << "no progress at " << read.size();
        }
        read.push_back(*info.pchNext++);
    }
    ASSERT_EQ(0u, mmioSetInfo(file, &info, 0));
    for (size_t i = 0; i < dataSize; ++i)
        ASSERT_EQ(char(i * 7), read[i]) << i;
    EXPECT_EQ(LONG(chunk.dwDataOffset + dataSize), mmioSeek(file, 0, SEEK_CUR));

    // Back to the data and read by call, the end giving fewer bytes.
    ASSERT_EQ(LONG(chunk.dwDataOffset + dataSize - 3),
              mmioSeek(file, LONG(chunk.dwDataOffset + dataSize - 3), SEEK_SET));
    char tail[8];
    EXPECT_EQ(4, mmioRead(file, tail, 8)); // three bytes of data and the pad byte
    EXPECT_EQ(char((dataSize - 1) * 7), tail[2]);
    EXPECT_EQ(0, mmioRead(file, tail, 8));
    EXPECT_EQ(-1, mmioSeek(file, 1, SEEK_END));
    EXPECT_EQ(-1, mmioSeek(file, -1, SEEK_SET));
    EXPECT_EQ(0u, mmioClose(file, 0));
}

TEST_P(MmioFileTest, ChunksWhoseSizesLieAreNotEntered)
{
    // A "data" chunk claiming more than the file holds, and one claiming more than its parent.
    std::string lying = Wave(10);
    const size_t dataAt = lying.find("data");
    lying.replace(dataAt + 4, 4, Word(1000));
    HMMIO file = Open(lying);
    ASSERT_NE(nullptr, file);
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(0u, mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF));
    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    EXPECT_EQ(UINT(MMIOERR_CHUNKNOTFOUND), mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK));
    mmioClose(file, 0);

    std::string small = Wave(10);
    small.replace(4, 4, Word(20)); // the RIFF ends inside "fmt "
    file = Open(small);
    ASSERT_EQ(0u, mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF));
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    EXPECT_EQ(UINT(MMIOERR_CHUNKNOTFOUND), mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK));
    mmioClose(file, 0);

    // Not a RIFF WAVE at all, and a file too short for a header.
    file = Open("RIFX\x04\x00\x00\x00WAVE");
    EXPECT_EQ(UINT(MMIOERR_CHUNKNOTFOUND), mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF));
    mmioClose(file, 0);
    file = Open("RIF");
    chunk = {};
    EXPECT_EQ(UINT(MMIOERR_CHUNKNOTFOUND), mmioDescend(file, &chunk, nullptr, 0));
    mmioClose(file, 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, MmioFileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "File" : "Memory"; });

TEST(MmioFile, WhatCannotBeOpenedSaysWhy)
{
    MMIOINFO info = {};
    EXPECT_EQ(nullptr, mmioOpenA(const_cast<char *>("/nonexistent/sound.wav"), &info, MMIO_READ));
    EXPECT_EQ(UINT(MMIOERR_FILENOTFOUND), info.wErrorRet);
    info = {};
    info.fccIOProc = FOURCC_MEM;
    EXPECT_EQ(nullptr, mmioOpenA(nullptr, &info, MMIO_READ)); // no memory given
    EXPECT_EQ(UINT(MMIOERR_CANNOTOPEN), info.wErrorRet);
    char byte = 0;
    EXPECT_EQ(-1, mmioRead(reinterpret_cast<HMMIO>(&info), &byte, 1)); // not a handle
    EXPECT_NE(0u, mmioClose(reinterpret_cast<HMMIO>(&info), 0));
}
} // namespace
