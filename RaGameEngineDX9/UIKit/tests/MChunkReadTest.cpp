/*
 * Feeds hand-built chunk bytes through memory and buffered streams into the chunk reading code. A
 * chunk is an 8-byte header, class id and size, followed by its payload; the size counts the
 * header, and a child object is a chunk inside its parent's payload. The tests compare the
 * returned value, the bytes taken from the stream and the resulting node tree, for whole input as
 * well as for input that is cut off, too large or nested too deep. The last test reads a top-level
 * header and drives a chunk reader of its own.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MBufferedStream.h"
#include "MChunkReader.h"
#include "MMemoryReadStream.h"
#include "MTestNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// A negative size means the true one, so Chunk(0x20, "abcd") gets 12 in its header. Any other
// value goes in as given, which lets a case claim more or less than the payload holds.
std::string Chunk(uint32_t classId, const std::string &payload, int64_t size = -1)
{
    MChunkHeader header = {classId, static_cast<uint32_t>(size < 0 ? payload.size() + 8 : size)};
    return std::string(reinterpret_cast<const char *>(&header), sizeof(header)) + payload;
}

// The payload's bytes read into a fresh node as a memory stream sees them.
struct ReadResult
{
    int32_t result;
    // Counts skipped bytes too, and is filled in even when the read fails.
    int32_t consumed;
    std::string tree;
    int hooks;
};

// Reads the bytes as the payload of one new node; they carry no header for that node itself.
ReadResult ReadPayload(const std::string &bytes, int32_t size)
{
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The 16-byte buffer is shorter than many cases, so single reads have to go past its end.
    MBufferedStream stream(&source, 16);
    auto *node = new MTestNode(&MTestNode::Class());
    ReadResult r;
    r.result = static_cast<MIObject *>(node)->Read(&stream, size);
    char rest[64 * 1024];
    // Whatever is left is drained in one Read and subtracted from the total, so the rest must fit
    // in the array. A negative return counts as nothing left.
    r.consumed = static_cast<int32_t>(bytes.size()) - std::max(0, stream.Read(rest, sizeof(rest)));
    r.tree = node->Describe();
    r.hooks = node->m_nHooks;
    // Expected once for each read, failed ones included.
    EXPECT_EQ(1, node->m_nLoaded);
    node->Release();
    // Children made before a failure must go with the node. The tree and the hooks are therefore
    // copied out before the Release.
    EXPECT_EQ(0, MTestNode::s_nAlive);
    return r;
}
} // namespace

TEST(MChunkRead, EdgeCases)
{
    MTestNode::Class();
    MTestNode::ButtonClass();
    const std::string longName(300, 'n');
    const std::string button = Chunk(0x7e030000, Chunk(0x10, std::string("ok") + '\0'));
    struct Case
    {
        const char *name;
        std::string bytes;
        // Payload size handed to Read; -1 reads on until the stream ends. That case returns -1
        // although both children, 2 * 19 = 38 bytes, arrive whole.
        int32_t size;
        int32_t result;
        // On a bad size only the header is gone: a chunk of 12 bytes in a parent of 10 fails after
        // 8. With the payload cut off, all 10 bytes present are taken and "ab" stays in the node.
        int32_t consumed;
        const char *tree;
        int hooks;
    } cases[] = {
        {"empty object", "", 0, 0, 0, "MTestNode(,)", 0},
        {"short property skipped", Chunk(0x20, "abcdef") + Chunk(0x10, std::string("nm") + '\0'), 25, 25, 25,
         "MTestNode(nm,ab)", 2},
        {"size 7", Chunk(0x20, "", 7) + "x", 8, -1, 8, "MTestNode(,)", 0},
        {"two 8-byte chunks", Chunk(0x30, "") + Chunk(0x31, ""), 16, 16, 16, "MTestNode(,)", 2},
        {"one 24-byte chunk in 16", Chunk(0x30, "0123456789abcdef"), 16, -1, 8, "MTestNode(,)", 0},
        {"child", button, 19, 19, 19, "MTestNode(,,MTestButton(ok,))", 1},
        {"subclass through its family", Chunk(0x7e030007, Chunk(0x10, std::string("sub") + '\0')), 20, 20, 20,
         "MTestNode(,,MTestButton(sub,))", 2},
        {"300-character name", Chunk(0x10, longName + '\0'), 309, 309, 309, nullptr /* checked below */, 1},
        {"to the end of the stream", button + button, -1, -1, 38, "MTestNode(,,MTestButton(ok,),MTestButton(ok,))", 2},
        {"unknown chunk skipped", Chunk(0x55, std::string(10000, 'z')) + Chunk(0x20, "q"), 10017, 10017, 10017,
         "MTestNode(,q)", 2},
        {"header cut off", std::string("\x10\0\0", 3), 8, -1, 3, "MTestNode(,)", 0},
        {"child runs past its parent", Chunk(0x20, "abcd"), 10, -1, 8, "MTestNode(,)", 0},
        {"payload cut off", Chunk(0x20, "abcd").substr(0, 10), 12, -1, 10, "MTestNode(,ab)", 1},
        {"child chunk overruns its own payload", Chunk(0x7e030000, Chunk(0x10, "abc"), 12), 12, -1, 16,
         "MTestNode(,,MTestButton(,))", 1},
    };
    // Has to exist before the loop, since the message checked at the end comes from the "size 7"
    // case.
    DebugCapture capture;
    for (const Case &c : cases)
    {
        ReadResult r = ReadPayload(c.bytes, c.size);
        EXPECT_EQ(c.result, r.result) << c.name;
        EXPECT_EQ(c.consumed, r.consumed) << c.name;
        if (c.tree)
        {
            EXPECT_EQ(c.tree, r.tree) << c.name;
        }
        EXPECT_EQ(c.hooks, r.hooks) << c.name;
    }
    EXPECT_NE(std::string::npos, capture.Text().find("Chunk 0x00000020: the size is below 8"));
}

TEST(MChunkRead, LongNameReadAsOneLine)
{
    std::string name(300, 'n');
    name[150] = '\r'; // dropped
    std::string bytes = name + '\0' + "after";
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 0); // no source buffer: straight through
    MString text;
    // 299 kept characters, the dropped '\r' and the closing zero make 301 bytes taken, while the
    // text is 299 long.
    EXPECT_EQ(301, stream.ReadLine(text));
    EXPECT_EQ(299, text.GetLength());
    EXPECT_EQ(std::string(299, 'n'), std::string(text));
    char rest[8] = {};
    // Reading goes on right behind the zero. Asking for 7 leaves the last byte of the array as the
    // terminator.
    EXPECT_EQ(5, stream.Read(rest, 7));
    EXPECT_STREQ("after", rest);
}

TEST(MChunkRead, NestingDeeperThanTheLimitFails)
{
    MTestNode::Class();
    // Wraps from the inside out, adding one header a level: nest(3) is 24 bytes with the sizes 24,
    // 16 and 8.
    auto nest = [](int levels) {
        std::string bytes;
        for (int i = 0; i < levels; ++i)
            bytes = Chunk(0x7e000000, bytes);
        return bytes;
    };
    DebugCapture capture;
    // Together with the node ReadPayload makes, this is MAX_READ_DEPTH objects, the most that
    // still reads. One level more fails.
    std::string ok = nest(MObject::MAX_READ_DEPTH - 1);
    EXPECT_EQ(static_cast<int32_t>(ok.size()), ReadPayload(ok, static_cast<int32_t>(ok.size())).result);
    // Checked before the deep read, which puts this very message into the same capture.
    EXPECT_EQ(std::string::npos, capture.Text().find("nested too deep"));
    std::string deep = nest(MObject::MAX_READ_DEPTH);
    EXPECT_EQ(-1, ReadPayload(deep, static_cast<int32_t>(deep.size())).result);
    EXPECT_NE(std::string::npos, capture.Text().find("nested too deep"));
}

TEST(MChunkRead, TopLevelHeaderAndChunkReader)
{
    MTestNode::Class();
    std::string bytes = Chunk(0x7e000000, "abc");
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 0);
    MClassRecord *record = nullptr;
    int32_t payload = 0;
    EXPECT_EQ(8, ReadChunkHeader(&stream, &record, &payload));
    EXPECT_EQ(&MTestNode::Class(), record);
    // The header says 11; the payload size comes back without the 8 header bytes.
    EXPECT_EQ(3, payload);

    std::string tiny = Chunk(0x7e000000, "", 4);
    MMemoryReadStream tinySource(tiny.data(), static_cast<int32_t>(tiny.size()));
    MBufferedStream tinyStream(&tinySource, 0);
    EXPECT_EQ(-1, ReadChunkHeader(&tinyStream, &record, &payload));

    // A reader that takes one byte of each chunk.
    struct FirstBytes : MChunkReader
    {
        std::string seen;
        // Returns the bytes it took, or -1 to stop the run. The base skips what is left: after 'a'
        // of "ab" the next byte seen is 'c', not 'b'.
        int32_t OnChunk(const MChunkHeader *header, MStream *stream) override
        {
            // An empty chunk has no byte to give; reading one would eat into the next header.
            if (header->size == 8)
                return 0;
            char c;
            stream->Read(&c, 1);
            seen += c;
            return header->classId == 0xbad ? -1 : 1;
        }
    };
    std::string run = Chunk(1, "ab") + Chunk(2, "") + Chunk(3, "cd");
    struct Case
    {
        std::string bytes;
        // -1 reads a single chunk and returns its size, 10 for the first of the run, where 28
        // reads all three.
        int32_t total;
        int32_t result;
        const char *seen;
    } cases[] = {
        {run, static_cast<int32_t>(run.size()), static_cast<int32_t>(run.size()), "ac"},
        {run, -1, 10, "a"},
        {run, 12, -1, "a"}, // the third chunk does not fit
        {Chunk(1, "", 5), -1, -1, ""},
        {Chunk(0xbad, "x"), -1, -1, "x"},
        {"", 0, 0, ""},
    };
    DebugCapture capture;
    for (const Case &c : cases)
    {
        MMemoryReadStream caseSource(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        MBufferedStream caseStream(&caseSource, 0);
        // A new reader for each case, so that seen starts empty.
        FirstBytes reader;
        EXPECT_EQ(c.result, reader.Read(&caseStream, c.total)) << c.total;
        EXPECT_EQ(c.seen, reader.seen) << c.total;
    }
}
