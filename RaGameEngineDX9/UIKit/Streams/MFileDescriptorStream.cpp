/*
 * Wraps one run-time library descriptor, with -1 standing for closed. Open closes an earlier file,
 * then turns the OPEN_ flags into the library's access and permission bits; the flags are kept for
 * CanWrite and CanRead. Tell and GetSize are built on Seek, so both give -1 on a closed stream.
 */
#include "MFileDescriptorStream.h"

#include "Platform/Files/LowIo.h"

#include <cstdio>

MFileDescriptorStream::MFileDescriptorStream() : m_nFile(-1), m_nFlags(0)
{
}

MFileDescriptorStream::~MFileDescriptorStream()
{
    Close();
}

bool MFileDescriptorStream::Open(const char *path, int32_t flags)
{
    Close();
    // Binary mode matters because translated line ends would change the lengths that chunk headers
    // record.
    int how = _O_BINARY;
    switch (flags & 3)
    {
    case OPEN_WRITE:
        how |= _O_WRONLY;
        break;
    case OPEN_READ:
        how |= _O_RDONLY;
        break;
    default:
        how |= _O_RDWR;
        break;
    }
    if (flags & OPEN_CREATE)
        how |= _O_CREAT | _O_TRUNC;
    if (flags & OPEN_KEEP)
        how &= ~_O_TRUNC;
    // These bits apply only to a file that _open creates, not to what this descriptor may do.
    int permission = (flags & OPEN_READ_ONLY) ? _S_IREAD : (_S_IREAD | _S_IWRITE);
    if (flags & OPEN_NO_READ)
        permission &= ~_S_IREAD;
    m_nFile = _open(path, how, permission);
    m_nFlags = flags;
    return m_nFile != -1;
}

void MFileDescriptorStream::Close()
{
    if (m_nFile == -1)
        return;
    _close(m_nFile);
    m_nFile = -1;
}

int32_t MFileDescriptorStream::Seek(int32_t offset, int32_t whence)
{
    return m_nFile == -1 ? -1 : _lseek(m_nFile, offset, whence);
}

int32_t MFileDescriptorStream::Tell()
{
    return Seek(0, SEEK_CUR);
}

int32_t MFileDescriptorStream::GetSize()
{
    int32_t position = Tell();
    if (position < 0)
        return -1;
    int32_t size = Seek(0, SEEK_END);
    // Finding the size moved the position to the end, so it is put back.
    Seek(position, SEEK_SET);
    return size;
}

bool MFileDescriptorStream::CanWrite()
{
    return m_nFile != -1 && (m_nFlags & 3) != OPEN_READ;
}

bool MFileDescriptorStream::CanRead()
{
    return m_nFile != -1 && (m_nFlags & 3) != OPEN_WRITE;
}

int32_t MFileDescriptorStream::Read(void *buffer, int32_t len)
{
    if (m_nFile == -1 || len < 0)
        return -1;
    return _read(m_nFile, buffer, static_cast<unsigned int>(len));
}

int32_t MFileDescriptorStream::Write(const void *data, int32_t len)
{
    if (m_nFile == -1 || len < 0)
        return -1;
    return _write(m_nFile, data, static_cast<unsigned int>(len));
}
