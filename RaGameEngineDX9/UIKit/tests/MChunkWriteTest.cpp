/*
 * Writes chunks to scratch files and checks the bytes on disk, the returned sizes and the way
 * failures travel upwards. A chunk whose size is not known yet is opened by reserving room for its
 * header, filled, and closed by writing the header into that room, so chunks nest and must be
 * closed innermost first. The same layout is then tested through a chunk writer and through a
 * whole node tree, which is read back and compared with the first one.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MChunkWriter.h"
#include "MFileDescriptorStream.h"
#include "MFileStream.h"
#include "MTestNode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Header(uint32_t classId, uint32_t size)
{
    MChunkHeader header = {classId, size};
    return std::string(reinterpret_cast<const char *>(&header), sizeof(header));
}

// The new node carries one reference. Pushing it into m_Children hands that reference to the
// parent, so releasing the root frees the whole tree.
MTestNode *Node(const MClassRecord &record, const char *name, const char *shortValue)
{
    auto *node = new MTestNode(&record);
    node->m_Name = name;
    node->m_Short = shortValue;
    return node;
}
} // namespace

TEST(MChunkWrite, HeadersGoToTheReservedPlace)
{
    ScratchDir dir;
    const std::string path = dir.Path() + "/chunks";
    MFileDescriptorStream file;
    ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
    // Each takes the position of its reserved header, which EndChunk needs to find the place
    // again.
    int32_t outer, inner;
    ASSERT_TRUE(BeginChunk(&file, &outer));
    EXPECT_EQ(0, outer);
    EXPECT_EQ(11, WriteChunk(&file, 0x20, "abc", 3));
    ASSERT_TRUE(BeginChunk(&file, &inner));
    // 8 bytes reserved for the outer header and 11 for the first chunk lie before it.
    EXPECT_EQ(19, inner);
    EXPECT_EQ(11, WriteStringChunk(&file, 0x10, "ok"));
    EXPECT_EQ(8, WriteEmptyChunk(&file, 0x30));
    // 8 for its own header, 11 for the string chunk with its closing zero and 8 for the empty
    // chunk. The outer chunk then comes to 8 + 11 + 27 = 46.
    EXPECT_EQ(27, EndChunk(&file, 0x02030000, inner));
    EXPECT_EQ(46, EndChunk(&file, 0x7e000000, outer));
    EXPECT_EQ(46, file.Tell()); // back at the end
    file.Close();
    EXPECT_EQ(Header(0x7e000000, 46) + Header(0x20, 11) + "abc" + Header(0x02030000, 27) + Header(0x10, 11) +
                  std::string("ok\0", 3) + Header(0x30, 8),
              ReadFile(path));

    // Nothing can be written to a stream opened for reading.
    ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_READ));
    EXPECT_EQ(-1, WriteChunk(&file, 0x20, "abc", 3));
    EXPECT_EQ(-1, WriteEmptyChunk(&file, 0x20));
}

TEST(MChunkWrite, ChunkWriterChecksThePayload)
{
    struct Writer : MChunkWriter
    {
        // Below zero it is returned as it stands, as a failure; otherwise it is added to the true
        // count.
        int32_t claimed;
        int32_t WritePayload(MFileDescriptorStream *stream) override
        {
            // Writes 8 + 4 = 12 bytes. Claiming 12 gives a chunk of 20 with the outer header;
            // claiming 13 does not match what reached the file, and Write returns -1.
            int32_t written = WriteChunk(stream, 0x20, "abcd", 4);
            return claimed < 0 ? claimed : written + claimed;
        }
    };
    ScratchDir dir;
    MFileDescriptorStream file;
    ASSERT_TRUE(file.Open((dir.Path() + "/w").c_str(),
                          MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
    struct Case
    {
        int32_t claimed; // added to what was written
        int32_t result;
    } cases[] = {{0, 20}, {1, -1}, {-3, -1}, {-2, -1}};
    for (const Case &c : cases)
    {
        Writer writer;
        writer.claimed = c.claimed;
        int32_t start = file.Tell();
        EXPECT_EQ(c.result, writer.Write(&file, 0x7e000000)) << c.claimed;
        if (c.result > 0)
        {
            file.Seek(start, SEEK_SET);
            MChunkHeader header = {};
            ASSERT_EQ(8, file.Read(&header, 8));
            EXPECT_EQ(0x7e000000u, header.classId);
            EXPECT_EQ(20u, header.size);
            // Back to the end, or the next case would write over this chunk's payload.
            file.Seek(0, SEEK_END);
        }
    }
}

TEST(MChunkWrite, TreeWrittenAndReadBackIsEqual)
{
    ScratchDir dir;
    const std::string path = dir.Path() + "\\Tree.mpd";
    auto *root = Node(MTestNode::Class(), "root", "xy");
    // Bytes above 0x7f and an empty short value have to survive the round trip. Below it, the
    // 300-character name adds a third level.
    auto *child = Node(MTestNode::ButtonClass(), "\xB0\xA1\xB3\xAA", "");
    child->m_Children.push_back(Node(MTestNode::Class(), std::string(300, 'n').c_str(), "q"));
    root->m_Children.push_back(child);
    root->m_Children.push_back(Node(MTestNode::Class(), "", ""));
    MFileDescriptorStream out;
    ASSERT_TRUE(out.Open(path.c_str(), MFileDescriptorStream::OPEN_WRITE | MFileDescriptorStream::OPEN_CREATE));
    int32_t size = static_cast<MIObject *>(root)->Write(&out, 0);
    // The returned size includes the root's own header, so it equals the length of the file.
    EXPECT_EQ(out.GetSize(), size);
    // Closed before the same path is opened for reading.
    out.Close();

    MFileStream in;
    ASSERT_TRUE(in.Open(path.c_str(), MFileStream::MODE_READ));
    MClassRecord *record = nullptr;
    int32_t payload = 0;
    ASSERT_EQ(8, ReadChunkHeader(&in, &record, &payload));
    ASSERT_EQ(&MTestNode::Class(), record);
    MIObject *copy = nullptr;
    ASSERT_TRUE(root->CreateInstance(record, &copy));
    // ReadChunkHeader has already taken the header, so the copy reads only the payload and must
    // use up all of it.
    EXPECT_EQ(payload, copy->Read(&in, payload));
    EXPECT_EQ(root->Describe(), static_cast<MTestNode *>(copy)->Describe());
    EXPECT_EQ(0, copy->Release());
    EXPECT_EQ(0, static_cast<MIObject *>(root)->Release());
    // The counter covers both trees, so it reaches 0 only after the copy and the root are
    // released.
    EXPECT_EQ(0, MTestNode::s_nAlive);

    // A failing child fails the whole write.
    struct Failing : MTestNode
    {
        // Carries the ordinary node's record; only its WritePayload differs.
        Failing() : MTestNode(&MTestNode::Class())
        {
        }
        int32_t WritePayload(MFileDescriptorStream *) override
        {
            return -1;
        }
    };
    auto *parent = Node(MTestNode::Class(), "p", "");
    parent->m_Children.push_back(new Failing);
    ASSERT_TRUE(out.Open(path.c_str(), MFileDescriptorStream::OPEN_WRITE | MFileDescriptorStream::OPEN_CREATE));
    // The child's -1 must come out of the parent's Write, not a size that leaves the child out.
    EXPECT_EQ(-1, static_cast<MIObject *>(parent)->Write(&out, 0));
    EXPECT_EQ(0, static_cast<MIObject *>(parent)->Release());
}
