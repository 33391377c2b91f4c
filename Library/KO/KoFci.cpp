/*
 * Wraps a stdio stream and turns its failures into Windows error codes. Opening measures the
 * length once, and both the whole-file read and the end test rely on that number, which later
 * writes do not change. Failing accesses that are reported go through Report, which settles the
 * thread's last error and hands it to _FCI_ErrorHandler; there the code and the installed handler
 * decide between a log line, a callback and a message box.
 */
#include "KoFci.h"
#include "KoLogger3.h"

#include "Platform/Files/FilePath.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Base/WinError.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace
{
// Atomic, so that one thread may set the handler while another reports a failure.
std::atomic<KoFciErrorHandler> g_fciErrorHandler{nullptr};
}

void koFciSetErrorHandler(KoFciErrorHandler handler)
{
    g_fciErrorHandler.store(handler);
}

void _FCI_ErrorHandler(int code, const char *path)
{
    const char *shownPath = path ? path : "";
    if (code == 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("File access error! '%s'\n", shownPath);
        return;
    }
    // Loaded once into a local, so the pointer tested is the one called even if it is replaced
    // meanwhile.
    if (KoFciErrorHandler handler = g_fciErrorHandler.load())
    {
        handler(code, path);
        return;
    }
    char message[512];
    // No arguments are passed, so placeholders such as %1 in a system text must be left as they
    // are. Without a text the buffer becomes an empty string, because it is shown and logged
    // either way.
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code),
                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), message, sizeof(message), nullptr))
        message[0] = '\0';
    MessageBoxA(nullptr, message, "Error", MB_OK | MB_ICONINFORMATION);
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("%s, File : '%s'\n", message, shownPath);
}

KoFci::KoFci() : m_nLength(0)
{
    // The other constructors delegate to this one, so that the Close inside Open finds null
    // pointers and not random ones.
    Clear();
}

KoFci::KoFci(const char *path) : KoFci()
{
    Open(path);
}

KoFci::KoFci(const char *path, const char *mode) : KoFci()
{
    Open(path, mode);
}

KoFci::~KoFci()
{
    Close();
}

int KoFci::Open(const char *path, const char *mode)
{
    if (!path || !mode)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The array holds 4 bytes, so "r+b" just fits with its terminator. The test stands before
    // Close, so a refused mode leaves the current file open.
    if (std::strlen(mode) >= sizeof(m_szMode))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("File open mode '%s' is not valid. '%s'\n", mode, path);
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Close();
    std::strcpy(m_szMode, mode);
    FILE *fp = std::fopen(PlatformPath(path).c_str(), m_szMode);
    if (!fp)
    {
        SetLastError(PlatformErrorFromErrno(errno));
        return 0;
    }
    m_fp = fp;
    size_t length = std::strlen(path);
    m_pszPath = new char[length + 1];
    std::memcpy(m_pszPath, path, length + 1);

    long size = 0;
    if (std::fseek(m_fp, 0, SEEK_END) == 0)
        size = std::ftell(m_fp);
    std::fseek(m_fp, 0, SEEK_SET);
    // A failed ftell gives -1, which is stored as 0; a size above INT32_MAX is capped to it.
    m_nLength = size < 0 ? 0 : (size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size));
    return 1;
}

int KoFci::Open(const char *path)
{
    return Open(path, "rb");
}

int KoFci::Open()
{
    if (!m_fp || !m_pszPath)
        return 0;
    // Copies are needed because the Open called below frees m_pszPath through Close and writes
    // into m_szMode.
    std::string path = m_pszPath;
    std::string mode = m_szMode;
    return Open(path.c_str(), mode.c_str());
}

void KoFci::Close()
{
    if (m_fp)
    {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    delete[] m_pszPath;
    m_pszPath = nullptr;
}

void KoFci::Clear()
{
    m_fp = nullptr;
    m_pszPath = nullptr;
    m_szMode[0] = '\0';
}

void KoFci::Report(bool streamError)
{
    if (!m_fp)
        SetLastError(ERROR_INVALID_HANDLE);
    else if (streamError)
    {
        // errno is read before another library call can change it. Clearing the stream's flag
        // keeps a later end of file from being taken for this error.
        SetLastError(PlatformErrorFromErrno(errno));
        std::clearerr(m_fp);
    }
    _FCI_ErrorHandler(static_cast<int>(GetLastError()), m_pszPath);
}

char *KoFci::Read()
{
    return Read(static_cast<unsigned int>(m_nLength));
}

char *KoFci::Read(unsigned int size)
{
    if (!m_fp)
    {
        Report(false);
        return nullptr;
    }
    char *data = new char[size ? size : 1];
    // The block is read as one item, so a short read counts as 0 and the partly filled array is
    // freed. A size of 0 also counts as 0 items and ends in null.
    if (std::fread(data, size, 1, m_fp) != 1)
    {
        delete[] data;
        Report(std::ferror(m_fp) != 0);
        return nullptr;
    }
    return data;
}

unsigned int KoFci::Read(void *buffer, unsigned int size)
{
    if (!m_fp || !buffer)
    {
        Report(false);
        return 0;
    }
    // Items of one byte make the result a byte count: 100 asked with 30 left gives 30 and no
    // report.
    size_t count = std::fread(buffer, 1, size, m_fp);
    if (count == 0)
    {
        Report(std::ferror(m_fp) != 0);
        return 0;
    }
    return static_cast<unsigned int>(count);
}

int KoFci::Write(const void *buffer, unsigned int size)
{
    if (!m_fp || !buffer)
    {
        Report(false);
        return 0;
    }
    if (std::fwrite(buffer, 1, size, m_fp) == 0)
    {
        Report(std::ferror(m_fp) != 0);
        return 0;
    }
    return 1;
}

int KoFci::PutByte(char value)
{
    if (!m_fp)
    {
        Report(false);
        return 0;
    }
    if (std::fputc(static_cast<unsigned char>(value), m_fp) == EOF)
    {
        Report(true);
        return 0;
    }
    return 1;
}

int KoFci::PutWord(short value)
{
    if (!m_fp)
    {
        Report(false);
        return 0;
    }
    // Unsigned, so the shift brings in no sign bits: -2 is 0xFFFE and is written as FE FF.
    const uint16_t v = static_cast<uint16_t>(value);
    const unsigned char bytes[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
    if (std::fwrite(bytes, 1, 2, m_fp) != 2)
    {
        Report(true);
        return 0;
    }
    return 1;
}

int KoFci::PutDWord(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    // Low half first: 0x12345678 is written as 78 56 34 12. Stopping after a failed first half
    // also keeps it to one report.
    if (!PutWord(static_cast<short>(v & 0xFFFF)))
        return 0;
    return PutWord(static_cast<short>(v >> 16));
}

int KoFci::GetByte()
{
    if (!m_fp)
    {
        Report(false);
        return -1;
    }
    int c = std::fgetc(m_fp);
    if (c == EOF)
    {
        Report(std::ferror(m_fp) != 0);
        return -1;
    }
    return c;
}

short KoFci::GetWord()
{
    if (!m_fp)
        return -1;
    int low = std::fgetc(m_fp);
    if (low == EOF)
        return -1;
    int high = std::fgetc(m_fp);
    if (high == EOF)
        return -1;
    // Bytes FE FF combine to 0xFFFE, which becomes -2 as a short.
    return static_cast<short>(static_cast<uint16_t>(low | (high << 8)));
}

// Reads the four bytes itself rather than through GetWord, whose -1 for a missing byte cannot be
// told from a stored 0xFFFF: a low word of 0xFFFF must not turn the whole value into -1.
int32_t KoFci::GetDWord()
{
    if (!m_fp)
        return -1;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
    {
        int c = std::fgetc(m_fp);
        if (c == EOF)
            return -1;
        // Widened to unsigned before the shift, so a fourth byte of 0x80 or more does not overflow
        // a signed int.
        value |= static_cast<uint32_t>(c) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

int KoFci::Seek(long offset, long origin)
{
    if (!m_fp)
    {
        Report(false);
        return 0;
    }
    if (std::fseek(m_fp, offset, static_cast<int>(origin)) != 0)
    {
        Report(true);
        return 0;
    }
    return 1;
}

int KoFci::Seek(long offset)
{
    return Seek(offset, SEEK_SET);
}

long KoFci::Tell()
{
    return m_fp ? std::ftell(m_fp) : -1L;
}

int KoFci::Flush()
{
    return m_fp && std::fflush(m_fp) == 0 ? 1 : 0;
}

int KoFci::IsEOF()
{
    // Compares positions and ignores the stream's own end flag, so it gives 1 right after the last
    // byte, before any read has failed. Having no stream counts as the end.
    return !m_fp || Tell() >= m_nLength ? 1 : 0;
}
