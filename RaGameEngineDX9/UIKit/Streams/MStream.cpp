/*
 * Gives both stream kinds the same text functions on top of their Read and Write. ReadLineBytes
 * fetches one byte at a time, so it asks for nothing past the line's end, and ReadLineString joins
 * fixed pieces into a line of any length. The templates take a callable because MStream and
 * MByteSource share no base class.
 */
#include "MStream.h"

#include <climits>
#include <cstring>

namespace
{
// The line reader of both stream kinds, one byte at a time through read.
template <typename ReadByte> int32_t ReadLineBytes(ReadByte readByte, char *buffer, int32_t max)
{
    bool keep = max < 0;
    // INT32_MIN has no positive counterpart, so it is handled apart from the negation.
    int32_t most = max == INT32_MIN ? INT32_MAX : (keep ? -max : max);
    int32_t stored = 0;
    int32_t consumed = 0;
    char c;
    // Room is tested before reading, so a full buffer leaves the next byte in the stream.
    while (stored < most && readByte(&c))
    {
        ++consumed;
        if (c == '\r')
            continue;
        if (c == '\n' || c == 0)
        {
            if (keep)
                buffer[stored++] = c;
            break;
        }
        buffer[stored++] = c;
    }
    buffer[stored] = 0;
    // Dropped and terminating bytes count too: "ab\r\n" with max 10 stores 2 and returns 4.
    return consumed;
}

// Pieces of 128 bytes, kept with their terminator so that a full piece tells whether the line
// goes on.
template <typename ReadPiece> int32_t ReadLineString(ReadPiece readPiece, MString &text)
{
    const int32_t piece = 128;
    char buffer[piece + 1];
    text.Empty();
    int32_t consumed = 0;
    for (;;)
    {
        int32_t n = readPiece(buffer, -piece);
        consumed += n;
        int32_t length = static_cast<int32_t>(std::strlen(buffer));
        text += buffer;
        // A line of 300 characters and its '\n' comes as 128, 128 and 45; only a full piece
        // without a final '\n' goes on. A kept NUL makes strlen fall short of 128, which also
        // stops here.
        if (n == 0 || length < piece || buffer[piece - 1] == '\n')
            break;
    }
    if (text.GetLength() > 0 && text.GetAt(text.GetLength() - 1) == '\n')
        text.Delete(text.GetLength() - 1, 1);
    return consumed;
}
} // namespace

int32_t MStream::WriteString(const char *text)
{
    if (!CanWrite() || !text)
        return -1;
    return Write(text, static_cast<int32_t>(std::strlen(text)));
}

int32_t MStream::Printf(const char *format, ...)
{
    MString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return WriteString(text);
}

int32_t MStream::ReadLine(char *buffer, int32_t max)
{
    if (!buffer)
        return 0;
    if (!CanRead())
    {
        buffer[0] = 0;
        return 0;
    }
    return ReadLineBytes([this](char *c) { return Read(c, 1) == 1; }, buffer, max);
}

int32_t MStream::ReadLine(MString &text)
{
    if (!CanRead())
    {
        text.Empty();
        return 0;
    }
    return ReadLineString([this](char *buffer, int32_t max) { return ReadLine(buffer, max); }, text);
}

int32_t MByteSource::WriteString(const char *text)
{
    if (!text)
        return -1;
    return Write(text, static_cast<int32_t>(std::strlen(text)));
}

int32_t MByteSource::ReadLine(MString &text)
{
    return ReadLineString([this](char *buffer, int32_t max) { return ReadLine(buffer, max); }, text);
}

int32_t MByteSource::ReadLine(char *buffer, int32_t max)
{
    if (!buffer)
        return 0;
    // There is no CanRead test here: a source whose Read gives -1 yields an empty line and 0.
    return ReadLineBytes([this](char *c) { return Read(c, 1) == 1; }, buffer, max);
}
