/*
 * Drives the stream classes over memory blocks the test owns and over files in a scratch
 * directory. A memory stream serves as source or sink beneath the buffered stream, so what comes
 * out can be compared byte for byte with what went in. The file tests write through a stream,
 * close it and read the result back with the standard library, so a fault in the stream's own
 * reading cannot hide one in its writing. Buffered output has to be flushed, or its stream
 * destroyed, before the sink's block is looked at.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MBufferedStream.h"
#include "MFileDescriptorStream.h"
#include "MFileStream.h"
#include "MMemoryReadStream.h"
#include "MMemoryWriteStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{
// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    // The temporary is closed at the end of the statement, so the bytes are in the file before a
    // test opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

TEST(MStream, MemoryWriteStreamGrowsToWhatIsWritten)
{
    void *buffer = nullptr;
    int32_t size = 0;
    {
        // The stream gets the addresses of both variables and updates them as it grows. The block
        // stays the caller's, who ends it with std::free.
        MMemoryWriteStream stream(&buffer, &size);
        EXPECT_TRUE(stream.CanWrite());
        EXPECT_FALSE(stream.CanRead());
        EXPECT_EQ(10, stream.Write("0123456789", 10));
        EXPECT_EQ(10, size);
        EXPECT_EQ(5, stream.Write("abcde", 5));
        EXPECT_EQ(-1, stream.Read(buffer, 1));
    }
    ASSERT_EQ(15, size);
    EXPECT_EQ("0123456789abcde", std::string(static_cast<char *>(buffer), 15));
    std::free(buffer);

    // A caller's size with a null buffer is allocated first and filled before growing.
    buffer = nullptr;
    size = 4;
    {
        MMemoryWriteStream stream(&buffer, &size);
        ASSERT_NE(nullptr, buffer);
        EXPECT_EQ(3, stream.WriteString("abc"));
        // Three bytes fit in the 4 given, so the size stays 4; the next two make 3 + 2 = 5 and
        // force it to grow.
        EXPECT_EQ(4, size);
        EXPECT_EQ(2, stream.Write("de", 2));
        EXPECT_EQ(5, size);
    }
    EXPECT_EQ("abcde", std::string(static_cast<char *>(buffer), 5));
    std::free(buffer);
}

TEST(MStream, ReadLine)
{
    // The length of 9 is given because the literal holds a NUL, at which the plain constructor
    // would stop.
    const std::string text = std::string("ab\r\ncd\0ef", 9) + "ghijkl\nlast";
    MMemoryReadStream source(text.data(), static_cast<int32_t>(text.size()));
    char line[16];
    // The results count bytes taken from the source, not bytes stored: "ab\r\n" gives 4 though
    // only three characters reach line.
    EXPECT_EQ(4, source.ReadLine(line, -10)); // the terminator kept, '\r' dropped
    EXPECT_STREQ("ab\n", line);
    EXPECT_EQ(3, source.ReadLine(line, 10)); // a NUL ends a line too
    EXPECT_STREQ("cd", line);
    EXPECT_EQ(3, source.ReadLine(line, 3)); // three stored bytes end it
    EXPECT_STREQ("efg", line);
    MString rest;
    // This overload takes no limit and drops the '\n': 6 bytes are taken and 5 kept.
    EXPECT_EQ(6, source.ReadLine(rest));
    EXPECT_STREQ("hijkl", rest);
    EXPECT_EQ(4, source.ReadLine(rest));
    EXPECT_STREQ("last", rest);
    EXPECT_EQ(0, source.ReadLine(line, 10));
    EXPECT_STREQ("", line);

    // A stream that cannot read gives nothing.
    void *buffer = nullptr;
    int32_t size = 0;
    MMemoryWriteStream sink(&buffer, &size);
    MBufferedStream writeOnly(&sink, 8);
    // Old text is put in line so that the check for "" shows that a failed read clears it.
    std::strcpy(line, "x");
    EXPECT_EQ(0, writeOnly.ReadLine(line, 10));
    EXPECT_STREQ("", line);
    EXPECT_EQ(6, writeOnly.Printf("%s=%d", "ab", 123));
    // Short text can still sit in the 8-byte buffer, so it has to be flushed before the sink's
    // block is read.
    writeOnly.Flush();
    EXPECT_EQ("ab=123", std::string(static_cast<char *>(buffer), static_cast<size_t>(size)));
    std::free(buffer);
}

TEST(MStream, BufferedStream)
{
    std::string data;
    // The text is many times longer than either buffer, and its period of 26 does not divide 100,
    // so a piece lost or repeated at a buffer end shows up.
    for (int i = 0; i < 3000; ++i)
        data += static_cast<char>('a' + i % 26);
    MMemoryReadStream source(data.data(), static_cast<int32_t>(data.size()));
    MBufferedStream in(&source, 99); // rounded to 100
    void *buffer = nullptr;
    int32_t size = 0;
    {
        MMemoryWriteStream sink(&buffer, &size);
        // Declared after sink, so it is destroyed first. No Flush is called, and the comparison
        // below the block needs every byte to have reached sink by then.
        MBufferedStream out(&sink, 61);
        EXPECT_EQ(-1, out.Seek(0, 0));
        EXPECT_EQ(-1, in.Seek(0, 0));
        // Odd pieces across buffer ends, then the rest through CopyFrom.
        char piece[333];
        EXPECT_EQ(7, in.Read(piece, 7));
        EXPECT_EQ(7, out.Write(piece, 7));
        EXPECT_EQ(333, in.Read(piece, 333));
        EXPECT_EQ(333, out.Write(piece, 333));
        // 7 + 333 = 340 bytes are gone already, which leaves 2660. After that the source is at its
        // end and a read gives 0, not -1.
        EXPECT_EQ(3000 - 340, out.CopyFrom(&in));
        EXPECT_EQ(0, in.Read(piece, 10));
    }
    EXPECT_EQ(data, std::string(static_cast<char *>(buffer), static_cast<size_t>(size)));
    std::free(buffer);

    MBufferedStream noSource(nullptr, 64);
    EXPECT_FALSE(noSource.CanRead());
    EXPECT_FALSE(noSource.CanWrite());
    EXPECT_EQ(-1, noSource.Write("x", 1));
    EXPECT_EQ(-1, noSource.Read(buffer, 1));
}

TEST(MStream, FileStreamModes)
{
    ScratchDir dir;
    const std::string path = dir.Path() + "/Page.mpd";
    WriteFile(path, "old text");
    MFileStream file;
    EXPECT_EQ(-1, file.Write("x", 1)); // not open

    // 0: writing only, the file emptied.
    ASSERT_TRUE(file.Open((dir.Path() + "\\PAGE.MPD").c_str(), MFileStream::MODE_WRITE));
    EXPECT_TRUE(file.CanWrite());
    EXPECT_FALSE(file.CanRead());
    char c;
    EXPECT_EQ(-1, file.Read(&c, 1));
    EXPECT_EQ(5, file.WriteString("hello"));
    file.Close();
    // The file was opened as \PAGE.MPD, yet the bytes are in Page.mpd, so neither the backslash
    // nor the letter case kept it from being found. "old text" is longer than "hello", so a file
    // that was not emptied would show a leftover tail.
    EXPECT_EQ("hello", ReadFile(path));

    // 1: reading only.
    ASSERT_TRUE(file.Open(path.c_str(), MFileStream::MODE_READ));
    EXPECT_TRUE(file.CanRead());
    EXPECT_FALSE(file.CanWrite());
    // Seek gives 0 for success here, while MFileDescriptorStream gives the new position.
    EXPECT_EQ(0, file.Seek(1, SEEK_SET));
    EXPECT_EQ(5, file.GetSize());
    // GetSize must leave the position where it was.
    EXPECT_EQ(1, file.Tell());
    char text[8] = {};
    EXPECT_EQ(4, file.Read(text, 7));
    EXPECT_STREQ("ello", text);
    EXPECT_EQ(-1, file.Write("x", 1));

    // 2: both, on the file as it is; a missing file is not made.
    ASSERT_TRUE(file.Open(path.c_str(), MFileStream::MODE_UPDATE));
    // Open was called while the read-only file was still open; the new mode replaces the old one.
    EXPECT_TRUE(file.CanRead() && file.CanWrite());
    // Writing starts at position 0 and replaces one byte, so "hello" becomes "Jello".
    EXPECT_EQ(1, file.Write("J", 1));
    file.Close();
    EXPECT_EQ("Jello", ReadFile(path));
    EXPECT_FALSE(file.Open((dir.Path() + "/missing").c_str(), MFileStream::MODE_UPDATE));
    EXPECT_FALSE(file.CanRead());

    // 0x10 with both: created, or emptied.
    ASSERT_TRUE(file.Open((dir.Path() + "/new").c_str(), MFileStream::MODE_UPDATE | MFileStream::MODE_CREATE));
    EXPECT_EQ(3, file.Write("new", 3));
    file.Close();
    EXPECT_EQ("new", ReadFile(dir.Path() + "/new"));
    ASSERT_TRUE(file.Open(path.c_str(), 3 | MFileStream::MODE_CREATE));
    // The file held "Jello" until now, so a size of 0 shows that it was emptied.
    EXPECT_EQ(0, file.GetSize());
}

TEST(MStream, FileDescriptorStreamFlags)
{
    ScratchDir dir;
    const std::string path = dir.Path() + "/data.bin";
    MFileDescriptorStream file;
    EXPECT_FALSE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_READ)); // missing, not created
    // A stream that is not open gives -1 even when no bytes are asked for.
    EXPECT_EQ(-1, file.Read(nullptr, 0));

    ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_WRITE | MFileDescriptorStream::OPEN_CREATE));
    EXPECT_TRUE(file.CanWrite());
    EXPECT_FALSE(file.CanRead());
    EXPECT_EQ(6, file.WriteString("abcdef"));
    EXPECT_EQ(2, file.Seek(2, SEEK_SET));
    EXPECT_EQ(6, file.GetSize());
    EXPECT_EQ(2, file.Tell());
    file.Close();
    file.Close(); // nothing the second time

    // Create without emptying keeps the bytes; plain create empties them.
    ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE |
                                            MFileDescriptorStream::OPEN_KEEP));
    EXPECT_TRUE(file.CanRead() && file.CanWrite());
    EXPECT_EQ(6, file.GetSize());
    ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
    EXPECT_EQ(0, file.GetSize());
    file.Close();

    // Each row pairs extra open flags with the permission bits the new file must get. Only owner
    // bits are expected, which the usual umask leaves alone.
    struct Case
    {
        int32_t flags;
        mode_t mode;
    } cases[] = {
        {0, S_IRUSR | S_IWUSR},
        {MFileDescriptorStream::OPEN_READ_ONLY, S_IRUSR},
        {MFileDescriptorStream::OPEN_NO_READ, S_IWUSR},
    };
    int n = 0;
    for (const Case &c : cases)
    {
        // Permission bits are set only when a file is created, so every case needs a new name.
        std::string made = dir.Path() + "/made" + std::to_string(n++);
        ASSERT_TRUE(
            file.Open(made.c_str(), MFileDescriptorStream::OPEN_WRITE | MFileDescriptorStream::OPEN_CREATE | c.flags));
        file.Close();
        struct stat info = {};
        ASSERT_EQ(0, stat(made.c_str(), &info));
        // The mask drops the file type, which st_mode holds as well.
        EXPECT_EQ(c.mode, info.st_mode & 0777) << c.flags;
    }
}
