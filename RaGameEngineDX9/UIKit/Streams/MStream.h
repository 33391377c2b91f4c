// MStream: the stream the kit's chunk reader reads from and its text helpers; MByteSource: the
// byte channel under the memory and descriptor streams, whose Read comes before Write. Plain
// classes, owned by whoever makes them.
#pragma once

#include "MString.h"

#include <cstdint>

class MStream
{
  public:
    virtual bool CanWrite() = 0;
    virtual bool CanRead() = 0;
    // Bytes written; -1 when the stream cannot write.
    virtual int32_t Write(const void *data, int32_t len) = 0;
    // Bytes read, fewer at the end; -1 when the stream cannot read.
    virtual int32_t Read(void *buffer, int32_t len) = 0;
    // whence 0 start, 1 current, 2 end.
    virtual int32_t Seek(int32_t offset, int32_t whence) = 0;
    virtual ~MStream() = default;

    int32_t WriteString(const char *text);
    int32_t Printf(const char *format, ...) __attribute__((format(printf, 2, 3)));
    // One line into buffer (|max| + 1 bytes): '\r' is dropped, '\n' or a NUL ends the line and is
    // kept only when max is negative, |max| stored bytes end it too. Returns the bytes consumed.
    int32_t ReadLine(char *buffer, int32_t max);
    // A whole line of any length, without its '\n'; returns the bytes consumed.
    int32_t ReadLine(MString &text);
};

class MByteSource
{
  public:
    virtual bool CanWrite() = 0;
    virtual bool CanRead() = 0;
    virtual int32_t Read(void *buffer, int32_t len) = 0;
    virtual int32_t Write(const void *data, int32_t len) = 0;
    virtual int32_t WriteString(const char *text);
    virtual int32_t ReadLine(MString &text);
    virtual int32_t ReadLine(char *buffer, int32_t max);
    virtual ~MByteSource() = default;
};
