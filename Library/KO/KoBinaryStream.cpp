/*
 * Turns numbers and strings into file bytes and back. Numbers pass through unsigned integers of a
 * fixed width, which WriteLE and ReadLE encode and decode around WriteRaw and ReadRaw;
 * floating-point values are first copied bit for bit. Strings put a 32-bit count ahead of their
 * bytes, and ReadCount checks it before the bytes are read. Nothing in the data marks a value's
 * type, so a reader must ask for the same types in the order they were written. The operators
 * return the stream, so a caller learns of a failure from the stream's state.
 */
#include "KoBinaryStream.h"
#include "KoLogger3.h"
#include "KoStr.h"

#include <cstring>
#include <memory>

namespace
{
// Values are stored little-endian whatever the machine's order.
template <class U> void EncodeLE(U value, unsigned char *out)
{
    // Lowest byte first: the 16-bit value 0x1234 is stored as 34 12.
    for (size_t i = 0; i < sizeof(U); ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <class U> U DecodeLE(const unsigned char *in)
{
    U value = 0;
    // The cast to U before the shift matters for 64-bit values, where a plain int could not be
    // shifted by 32 or more.
    for (size_t i = 0; i < sizeof(U); ++i)
        value = static_cast<U>(value | static_cast<U>(static_cast<U>(in[i]) << (8 * i)));
    return value;
}

template <class U, class T> U BitsOf(T value)
{
    static_assert(sizeof(U) == sizeof(T));
    U bits;
    // Copying the bytes keeps the exact bit pattern, where a numeric cast would round: 1.0f
    // becomes 0x3F800000, not 1.
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

template <class T, class U> T FromBits(U bits)
{
    static_assert(sizeof(T) == sizeof(U));
    T value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
} // namespace

KoBinaryStream::KoBinaryStream()
{
}

KoBinaryStream::KoBinaryStream(const char *path, int flags)
{
    // A constructor returns nothing, so the caller must ask IsOpen whether this worked.
    Open(path, flags);
}

KoBinaryStream::~KoBinaryStream()
{
    Close();
}

int KoBinaryStream::IsOpen()
{
    return m_pFile ? 1 : 0;
}

int KoBinaryStream::Open(const char *path, int flags)
{
    return OpenFile(path, flags);
}

void KoBinaryStream::Close()
{
    CloseFile();
}

KoIStream::STREAM_TYPE KoBinaryStream::GetType()
{
    return BINARY;
}

int32_t KoBinaryStream::ReadCount()
{
    // Starts at -1 because a failed read leaves the variable untouched.
    int32_t count = -1;
    *this >> count;
    if (IsFailed() || !CheckCount(count))
        return -1;
    return count;
}

int KoBinaryStream::ReadCString(char *buffer, int size)
{
    int32_t count = ReadCount();
    if (count < 0)
        return 0;
    // Equality is refused too, since the NUL needs a byte: a buffer of 16 takes at most 15
    // characters.
    if (!buffer || count >= size)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Stored string length %d does not fit a buffer of %d bytes.\n", count, size);
        SetFailed();
        return 0;
    }
    // On failure no NUL is written, so the buffer must not be used as a string after a result of
    // 0.
    if (!ReadRaw(buffer, static_cast<size_t>(count)))
        return 0;
    buffer[count] = 0;
    return 1;
}

// ---- reading --------------------------------------------------------------------------------------

template <class U> int KoBinaryStream::ReadLE(U &bits)
{
    unsigned char bytes[sizeof(U)];
    // Leaving before bits is set lets the numeric operators keep the caller's old value when the
    // read fails.
    if (!ReadRaw(bytes, sizeof(bytes)))
        return 0;
    bits = DecodeLE<U>(bytes);
    return 1;
}

template <class U> void KoBinaryStream::WriteLE(U bits)
{
    unsigned char bytes[sizeof(U)];
    EncodeLE<U>(bits, bytes);
    WriteRaw(bytes, sizeof(bytes));
}

KoIStream &KoBinaryStream::operator>>(double &value)
{
    uint64_t bits;
    if (ReadLE(bits))
        value = FromBits<double>(bits);
    return *this;
}

KoIStream &KoBinaryStream::operator>>(float &value)
{
    uint32_t bits;
    if (ReadLE(bits))
        value = FromBits<float>(bits);
    return *this;
}

// long and unsigned long are 4 bytes on disk.
KoIStream &KoBinaryStream::operator>>(unsigned long &value)
{
    uint32_t bits;
    if (ReadLE(bits))
        value = bits;
    return *this;
}

KoIStream &KoBinaryStream::operator>>(long &value)
{
    uint32_t bits;
    // Going through int32_t keeps the sign where long is wider: FF FF FF FF gives -1, not
    // 4294967295.
    if (ReadLE(bits))
        value = static_cast<int32_t>(bits);
    return *this;
}

KoIStream &KoBinaryStream::operator>>(unsigned int &value)
{
    uint32_t bits;
    if (ReadLE(bits))
        value = bits;
    return *this;
}

KoIStream &KoBinaryStream::operator>>(int &value)
{
    uint32_t bits;
    if (ReadLE(bits))
        value = static_cast<int32_t>(bits);
    return *this;
}

KoIStream &KoBinaryStream::operator>>(unsigned short &value)
{
    uint16_t bits;
    if (ReadLE(bits))
        value = bits;
    return *this;
}

KoIStream &KoBinaryStream::operator>>(short &value)
{
    uint16_t bits;
    if (ReadLE(bits))
        value = static_cast<int16_t>(bits);
    return *this;
}

KoIStream &KoBinaryStream::operator>>(unsigned char &value)
{
    ReadRaw(&value, 1);
    return *this;
}

KoIStream &KoBinaryStream::operator>>(char &value)
{
    ReadRaw(&value, 1);
    return *this;
}

KoIStream &KoBinaryStream::operator>>(KoStr &value)
{
    int32_t count = ReadCount();
    if (count < 0)
        return *this;
    // The extra zeroed byte ends the text, as the stored bytes carry no terminator.
    std::unique_ptr<char[]> text(new char[static_cast<size_t>(count) + 1]());
    if (ReadRaw(text.get(), static_cast<size_t>(count)))
        value = text.get();
    return *this;
}

KoIStream &KoBinaryStream::operator>>(unsigned char *buffer)
{
    return *this >> reinterpret_cast<char *>(buffer);
}

KoIStream &KoBinaryStream::operator>>(char *buffer)
{
    // The buffer's real size is unknown here, so the caller must provide at least CSTR_READ_MAX
    // bytes.
    ReadCString(buffer, CSTR_READ_MAX);
    return *this;
}

KoIStream &KoBinaryStream::Read(void *buffer, int count)
{
    // A negative count would turn into a huge size_t, so it is ignored along with zero.
    if (count > 0)
        ReadRaw(buffer, static_cast<size_t>(count));
    return *this;
}

// ---- writing --------------------------------------------------------------------------------------

KoIStream &KoBinaryStream::operator<<(double value)
{
    WriteLE(BitsOf<uint64_t>(value));
    return *this;
}

KoIStream &KoBinaryStream::operator<<(float value)
{
    WriteLE(BitsOf<uint32_t>(value));
    return *this;
}

// long and unsigned long keep their 4 bytes on disk: higher bits of a wider long are dropped.
KoIStream &KoBinaryStream::operator<<(unsigned long value)
{
    WriteLE(static_cast<uint32_t>(value));
    return *this;
}

KoIStream &KoBinaryStream::operator<<(long value)
{
    WriteLE(static_cast<uint32_t>(value));
    return *this;
}

KoIStream &KoBinaryStream::operator<<(unsigned int value)
{
    WriteLE(static_cast<uint32_t>(value));
    return *this;
}

KoIStream &KoBinaryStream::operator<<(int value)
{
    // Negative values keep their two's complement bits: -2 is stored as FE FF FF FF and reads back
    // as -2.
    WriteLE(static_cast<uint32_t>(value));
    return *this;
}

KoIStream &KoBinaryStream::operator<<(unsigned short value)
{
    WriteLE(static_cast<uint16_t>(value));
    return *this;
}

KoIStream &KoBinaryStream::operator<<(short value)
{
    WriteLE(static_cast<uint16_t>(value));
    return *this;
}

KoIStream &KoBinaryStream::operator<<(unsigned char value)
{
    WriteRaw(&value, 1);
    return *this;
}

KoIStream &KoBinaryStream::operator<<(char value)
{
    WriteRaw(&value, 1);
    return *this;
}

KoIStream &KoBinaryStream::operator<<(const KoStr &value)
{
    *this << static_cast<int>(value.Length());
    WriteRaw(value.CStr(), static_cast<size_t>(value.Length()));
    return *this;
}

KoIStream &KoBinaryStream::operator<<(const unsigned char *text)
{
    return *this << reinterpret_cast<const char *>(text);
}

KoIStream &KoBinaryStream::operator<<(const char *text)
{
    // A null pointer is stored as count 0, so it reads back as an empty string.
    size_t length = text ? std::strlen(text) : 0;
    *this << static_cast<int>(length);
    WriteRaw(text, length);
    return *this;
}

KoIStream &KoBinaryStream::Write(const void *buffer, int count)
{
    if (count > 0)
        WriteRaw(buffer, static_cast<size_t>(count));
    return *this;
}

KoIStream &KoBinaryStream::Seek(long offset, SEEK_DIR dir)
{
    SeekFile(offset, dir);
    return *this;
}

KoIStream &KoBinaryStream::Seek(long offset)
{
    return Seek(offset, BEGIN);
}

long KoBinaryStream::Tell()
{
    return TellFile();
}
