// Seeds of the fuzz targets whose input is an index into a table of message ids (two bytes, little
// endian) and a body: for each id the bodies its catalogue class writes after reading zero bytes
// and patterned bytes, so that the seeds hold every message in a form that reads. Header only: the
// targets that use it link the generated messages and the utility library's fuzz helpers.
#pragma once

#include "KoFuzzScratch.h"
#include "SbMsgFactory.h"
#include "WQByteQueue.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes "<name>" (and "<name>-pattern" when that differs) for the message at index of the table.
inline void WriteMsgSeeds(const char *folder, int index, unsigned short id, const char *name)
{
    std::string previous;
    for (int pattern = 0; pattern < 2; ++pattern)
    {
        // More than any plain body; the rest stays in the queue.
        std::vector<uint8_t> bytes(8192);
        for (size_t k = 0; pattern && k < bytes.size(); ++k)
            bytes[k] = static_cast<uint8_t>(k * 7 + 1);
        WQByteQueue in(bytes.data(), bytes.size());
        WQMsg *msg = SBMSG::CreateMsg(id, &in);
        if (!msg)
            continue;
        WQByteQueue out;
        const int written = msg->Write(&out);
        delete msg;
        const std::vector<uint8_t> body = out.GetBytes();
        std::string seed{static_cast<char>(index & 0xff), static_cast<char>(index >> 8 & 0xff)};
        seed.append(body.begin(), body.end());
        if (!written || seed == previous)
            continue;
        KoFuzz::WriteSeed(folder, std::string(name) + (pattern ? "-pattern" : ""), seed);
        previous = seed;
    }
}
