/*
 * Sends each transfer to a C library FILE and uses none of the base class's buffering. Open sets
 * the capability flags along with the fopen mode and Close clears them, so after either call a set
 * flag implies an open m_pFile. Write and Read test only their own flag and rely on that.
 */
#include "MFileStream.h"

#include "Platform/Files/FileApi.h"

#include <climits>

MFileStream::MFileStream() : MBufferedStream(nullptr, 0), m_pFile(nullptr), m_bCanRead(false), m_bCanWrite(false)
{
}

MFileStream::~MFileStream()
{
    Close();
}

bool MFileStream::Open(const char *path, int32_t mode)
{
    Close();
    const char *how;
    switch (mode & 3)
    {
    case MODE_WRITE:
        how = "wb";
        m_bCanWrite = true;
        break;
    case MODE_READ:
        how = "rb";
        m_bCanRead = true;
        break;
    default:
        // MODE_CREATE counts only here: "w+b" empties an existing file, while "r+b" needs one to
        // exist.
        how = (mode & MODE_CREATE) ? "w+b" : "r+b";
        m_bCanRead = m_bCanWrite = true;
        break;
    }
    m_pFile = PlatformFOpen(path, how);
    // The flags were set before the open was tried, so a failure must take them back.
    if (!m_pFile)
        m_bCanRead = m_bCanWrite = false;
    return m_pFile != nullptr;
}

void MFileStream::Close()
{
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = nullptr;
    m_bCanRead = m_bCanWrite = false;
}

int32_t MFileStream::Tell()
{
    if (!m_pFile)
        return -1;
    long position = std::ftell(m_pFile);
    // long can be wider than int32_t, so a position that does not fit is given as -1.
    return position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

int32_t MFileStream::GetSize()
{
    if (!m_pFile)
        return -1;
    long position = std::ftell(m_pFile);
    std::fseek(m_pFile, 0, SEEK_END);
    long size = std::ftell(m_pFile);
    std::fseek(m_pFile, position, SEEK_SET);
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

bool MFileStream::CanWrite()
{
    return m_bCanWrite;
}

bool MFileStream::CanRead()
{
    return m_bCanRead;
}

int32_t MFileStream::Write(const void *data, int32_t len)
{
    if (!m_bCanWrite || len < 0)
        return -1;
    return static_cast<int32_t>(std::fwrite(data, 1, static_cast<size_t>(len), m_pFile));
}

int32_t MFileStream::Read(void *buffer, int32_t len)
{
    if (!m_bCanRead || len < 0)
        return -1;
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(len), m_pFile));
}

int32_t MFileStream::Seek(int32_t offset, int32_t whence)
{
    if (!m_pFile)
        return -1;
    return std::fseek(m_pFile, offset, whence);
}
