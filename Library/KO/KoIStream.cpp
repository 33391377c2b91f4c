/*
 * Gives the concrete streams their shared file access and supplies the bodies of the manipulators.
 * Opening, closing, seeking and exact-length transfers all go through one FILE pointer, and any
 * short transfer sets a failure flag that stays set until the next successful open, so a caller
 * can run a whole sequence and test once. The manipulators are free functions that either write
 * through the virtual operators or, after a type check, call the text stream directly.
 */
#include "KoIStream.h"
#include "KoLogger3.h"
#include "KoTextStream.h"

#include "Platform/Files/FileApi.h"
#include "Platform/Files/FilePath.h"

#include <cstdarg>

namespace
{
// Paths in the system are Windows paths.
FILE *FOpen(const char *path, const char *mode)
{
    return std::fopen(PlatformPath(path).c_str(), mode);
}

// The formatting makers share these: dummyf and dummy_fout the first, tag_fout the second.
constexpr int MANIP_BUFFER_SIZE = 512;
// A manipulator made from either buffer points into it, so it must be applied before the next call
// that formats into the same buffer. With two buffers, a formatted tag and a formatted word can be
// pending together.
char s_szManipBuffer[MANIP_BUFFER_SIZE];
char s_szTagBuffer[MANIP_BUFFER_SIZE];

// Guards the static_casts below, which have no run-time check of their own: a stream reporting
// TEXT or HTML must derive from KoTextStream.
bool IsTextStream(KoIStream &stream)
{
    KoIStream::STREAM_TYPE type = stream.GetType();
    return type == KoIStream::TEXT || type == KoIStream::HTML;
}
} // namespace

KoIStream::~KoIStream() = default;

int KoIStream::OpenFile(const char *path, int flags)
{
    if (m_pFile)
        return 0;
    m_nFlags = flags;
    if (!path)
        return 0;
    if (flags & KOSTREAM_READ)
    {
        m_pFile = FOpen(path, "rb");
        if (!m_pFile && !(flags & KOSTREAM_MUSTEXIST))
        {
            // Reading without KOSTREAM_MUSTEXIST creates an empty file first, so the open succeeds
            // and the stream starts with 0 bytes remaining.
            FILE *created = FOpen(path, "wb");
            if (created)
                std::fclose(created);
            m_pFile = FOpen(path, "rb");
        }
    }
    else
    {
        // Both "wb" and "ab" would create a missing file, so existence is tested by opening for
        // reading before either is used.
        FILE *probe = (flags & KOSTREAM_MUSTEXIST) ? FOpen(path, "rb") : nullptr;
        if (probe)
            std::fclose(probe);
        if (probe || !(flags & KOSTREAM_MUSTEXIST))
            m_pFile = FOpen(path, (flags & KOSTREAM_APPEND) ? "ab" : "wb");
    }
    if (!m_pFile)
        return 0;
    m_bFailed = false;
    return 1;
}

void KoIStream::CloseFile()
{
    // fclose writes out what is still buffered, so a write error may show up only here. The
    // failure flag outlives the close and can still be checked afterwards.
    if (m_pFile && std::fclose(m_pFile) != 0)
        SetFailed();
    m_pFile = nullptr;
    m_nFlags = 0;
}

long KoIStream::TellFile()
{
    return m_pFile ? std::ftell(m_pFile) : -1;
}

// A count of 0 succeeds even without a file. After a short read the buffer may be partly filled,
// so its contents count only when 1 is returned.
int KoIStream::ReadRaw(void *buffer, size_t count)
{
    if (count == 0)
        return 1;
    if (!m_pFile || !buffer || std::fread(buffer, 1, count, m_pFile) != count)
    {
        SetFailed();
        return 0;
    }
    return 1;
}

void KoIStream::WriteRaw(const void *buffer, size_t count)
{
    if (count == 0)
        return;
    if (!m_pFile || !buffer || std::fwrite(buffer, 1, count, m_pFile) != count)
        SetFailed();
}

long KoIStream::Remaining()
{
    if (!m_pFile)
        return 0;
    ULONGLONG size = 0;
    if (!PlatformGetFileSize(m_pFile, &size))
        return 0;
    long position = std::ftell(m_pFile);
    // A seek may leave the position past the end; the unsigned subtraction below would then wrap.
    // With size 100 and position 40 the result is 60.
    if (position < 0 || size < static_cast<ULONGLONG>(position))
        return 0;
    return static_cast<long>(size - static_cast<ULONGLONG>(position));
}

int KoIStream::CheckCount(int32_t count)
{
    long left = Remaining();
    // The limit is in bytes: with 60 left, 60 passes, while 61 and -1 fail. A count of 0 passes
    // even at the end of the file.
    if (count >= 0 && count <= left)
        return 1;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Stored count %d does not fit the %ld bytes left in the file.\n", count, left);
    SetFailed();
    return 0;
}

void KoIStream::SeekFile(long offset, SEEK_DIR dir)
{
    if (!m_pFile)
        return;
    int origin = dir == BEGIN ? SEEK_SET : dir == CURRENT ? SEEK_CUR : SEEK_END;
    std::fseek(m_pFile, offset, origin);
}

// ---- manipulators ---------------------------------------------------------------------------------

KoIStream &putdummy(KoIStream &stream, const char *text)
{
    return stream << text;
}

KoIStream &puttag(KoIStream &stream, const char *text)
{
    return stream << ' ' << text << ' ';
}

// The indentation, line and skipping manipulators belong to text streams; on any other stream
// they do nothing.
KoIStream &incidt(KoIStream &stream)
{
    if (IsTextStream(stream))
        static_cast<KoTextStream &>(stream).IncreaseIndent();
    return stream;
}

KoIStream &decidt(KoIStream &stream)
{
    if (IsTextStream(stream))
        static_cast<KoTextStream &>(stream).DecreaseIndent();
    return stream;
}

KoIStream &idt(KoIStream &stream)
{
    if (IsTextStream(stream))
        static_cast<KoTextStream &>(stream).PrintIndent();
    return stream;
}

KoIStream &ws(KoIStream &stream)
{
    if (IsTextStream(stream))
        static_cast<KoTextStream &>(stream).EatWhiteSpace();
    return stream;
}

KoIStream &endl(KoIStream &stream)
{
    if (IsTextStream(stream))
        static_cast<KoTextStream &>(stream).EndLine();
    return stream;
}

KoIStream &ends(KoIStream &stream)
{
    if (IsTextStream(stream))
        static_cast<KoTextStream &>(stream).EndString();
    return stream;
}

KoIStream &eatdummy(KoIStream &stream, const char *text)
{
    if (IsTextStream(stream))
        static_cast<KoTextStream &>(stream).EatDummyString(text);
    return stream;
}

STRMANIP<const char *> dummy(const char *text)
{
    // Only the pointer is kept, so the text must live until the manipulator is applied.
    return STRMANIP<const char *>{text, &eatdummy};
}

STRMANIP<const char *> dummy_out(const char *text)
{
    return STRMANIP<const char *>{text, &putdummy};
}

STRMANIP<const char *> tag_out(const char *text)
{
    return STRMANIP<const char *>{text, &puttag};
}

STRMANIP<const char *> dummyf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_szManipBuffer, sizeof(s_szManipBuffer), format, args);
    va_end(args);
    return STRMANIP<const char *>{s_szManipBuffer, &eatdummy};
}

STRMANIP<const char *> dummy_fout(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_szManipBuffer, sizeof(s_szManipBuffer), format, args);
    va_end(args);
    return STRMANIP<const char *>{s_szManipBuffer, &putdummy};
}

STRMANIP<const char *> tag_fout(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_szTagBuffer, sizeof(s_szTagBuffer), format, args);
    va_end(args);
    return STRMANIP<const char *>{s_szTagBuffer, &puttag};
}
