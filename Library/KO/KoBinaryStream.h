// KoBinaryStream: raw little-endian values of exact widths (long is 4 bytes, as everywhere on
// disk) and strings as a 32-bit byte count followed by the bytes, without a terminator.
#pragma once

#include "KoIStream.h"

class KoBinaryStream : public KoIStream
{
  public:
    KoBinaryStream();
    KoBinaryStream(const char *path, int flags);
    ~KoBinaryStream() override;

    int IsOpen() override;
    int Open(const char *path, int flags) override;
    void Close() override;
    STREAM_TYPE GetType() override;

    using KoIStream::operator>>;
    using KoIStream::operator<<;

    KoIStream &operator>>(double &value) override;
    KoIStream &operator>>(float &value) override;
    KoIStream &operator>>(unsigned long &value) override;
    KoIStream &operator>>(long &value) override;
    KoIStream &operator>>(unsigned int &value) override;
    KoIStream &operator>>(int &value) override;
    KoIStream &operator>>(unsigned short &value) override;
    KoIStream &operator>>(short &value) override;
    KoIStream &operator>>(unsigned char &value) override;
    KoIStream &operator>>(char &value) override;
    KoIStream &operator>>(KoStr &value) override;
    KoIStream &operator>>(unsigned char *buffer) override;
    KoIStream &operator>>(char *buffer) override;
    KoIStream &Read(void *buffer, int count) override;

    KoIStream &operator<<(double value) override;
    KoIStream &operator<<(float value) override;
    KoIStream &operator<<(unsigned long value) override;
    KoIStream &operator<<(long value) override;
    KoIStream &operator<<(unsigned int value) override;
    KoIStream &operator<<(int value) override;
    KoIStream &operator<<(unsigned short value) override;
    KoIStream &operator<<(short value) override;
    KoIStream &operator<<(unsigned char value) override;
    KoIStream &operator<<(char value) override;
    KoIStream &operator<<(const KoStr &value) override;
    KoIStream &operator<<(const unsigned char *text) override;
    KoIStream &operator<<(const char *text) override;
    KoIStream &Write(const void *buffer, int count) override;

    KoIStream &Seek(long offset, SEEK_DIR dir) override;
    KoIStream &Seek(long offset) override;
    long Tell() override;

    // Reads a stored string (count and bytes) into a buffer of size bytes and ends it with a NUL.
    // A count that does not fit the buffer or the rest of the file is refused: 0, the stream
    // marked failed and nothing read past the count.
    int ReadCString(char *buffer, int size);

  private:
    template <class U> int ReadLE(U &bits);
    template <class U> void WriteLE(U bits);
    // The stored byte count of a string, checked against the rest of the file; -1 when bad.
    int32_t ReadCount();
};
