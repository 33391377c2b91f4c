// Seeds of the fuzz targets that take message bodies or frames: the body a catalogue class writes
// after reading zero bytes or patterned bytes, so that the seeds hold every message in a form that
// reads, and frames of such bodies as the links send them. Header only: the targets that use it
// link the generated messages and the utility library's fuzz helpers.
#pragma once

#include "SbMsgFactory.h"
#include "WQByteQueue.h"

#include "TestSupport/FuzzScratch.h"

#include <cstdint>
#include <string>
#include <vector>

// The body the class of id writes after reading zeros (or a pattern); false when none reads.
inline bool MsgSeedBody(unsigned short id, bool pattern, std::string &body)
{
    // More than any plain body; the rest stays in the queue.
    std::vector<uint8_t> bytes(8192);
    for (size_t k = 0; pattern && k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(k * 7 + 1);
    WQByteQueue in(bytes.data(), bytes.size());
    WQMsg *msg = SBMSG::CreateMsg(id, &in);
    if (!msg)
        return false;
    WQByteQueue out;
    const int written = msg->Write(&out);
    delete msg;
    const std::vector<uint8_t> wrote = out.GetBytes();
    body.assign(wrote.begin(), wrote.end());
    return written != 0;
}

// A frame as the links send it: the body's length (32 bits), the id (16 bits), the body.
inline std::string MsgFrame(unsigned short id, const std::string &body)
{
    const uint32_t n = static_cast<uint32_t>(body.size());
    const char header[6] = {static_cast<char>(n),       static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                            static_cast<char>(n >> 24), static_cast<char>(id),     static_cast<char>(id >> 8)};
    return std::string(header, sizeof(header)) + body;
}

// For inputs of an index into a table of ids (two bytes, little endian) and a body: writes
// "<name>", and "<name>-pattern" when that differs, for the message at index of the table.
inline void WriteMsgSeeds(const char *folder, int index, unsigned short id, const char *name)
{
    const std::string prefix{static_cast<char>(index & 0xff), static_cast<char>(index >> 8 & 0xff)};
    std::string zeros, pattern;
    if (MsgSeedBody(id, false, zeros))
        SbFuzz::WriteSeed(folder, name, prefix + zeros);
    if (MsgSeedBody(id, true, pattern) && pattern != zeros)
        SbFuzz::WriteSeed(folder, std::string(name) + "-pattern", prefix + pattern);
}
