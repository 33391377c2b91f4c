// KoIStream: the interface of the library's small file streams (binary, text and HTML) with typed
// << and >> operators, and the manipulators that put indentation, tags and fixed words into a
// stream or skip them when reading. KoDB writes and reads its files through them.
#pragma once

#include <cstdint>
#include <cstdio>

class KoStr;

// Open flags.
#define KOSTREAM_READ 1      // open for reading, else for writing
#define KOSTREAM_MUSTEXIST 4 // never create the file
#define KOSTREAM_APPEND 8    // when writing, append instead of truncating

class KoIStream
{
  public:
    enum STREAM_TYPE : int
    {
        TEXT = 1,
        HTML = 2,
        BINARY = 3,
    };
    enum SEEK_DIR : int
    {
        BEGIN = 1,
        CURRENT = 2,
        END = 3, // as any other value: from the end
    };

    // A C-string read (operator >> of char * or unsigned char *) fills at most this many bytes,
    // the NUL included: the caller's buffer must hold them.
    static constexpr int CSTR_READ_MAX = 256;

    KoIStream() = default;
    KoIStream(const KoIStream &) = delete;
    KoIStream &operator=(const KoIStream &) = delete;

    virtual ~KoIStream();
    virtual int IsOpen() = 0;
    virtual int Open(const char *path, int flags) = 0;
    virtual void Close() = 0;
    virtual STREAM_TYPE GetType() = 0;

    virtual KoIStream &operator>>(double &value) = 0;
    virtual KoIStream &operator>>(float &value) = 0;
    virtual KoIStream &operator>>(unsigned long &value) = 0;
    virtual KoIStream &operator>>(long &value) = 0;
    virtual KoIStream &operator>>(unsigned int &value) = 0;
    virtual KoIStream &operator>>(int &value) = 0;
    virtual KoIStream &operator>>(unsigned short &value) = 0;
    virtual KoIStream &operator>>(short &value) = 0;
    virtual KoIStream &operator>>(unsigned char &value) = 0;
    virtual KoIStream &operator>>(char &value) = 0;
    virtual KoIStream &operator>>(KoStr &value) = 0;
    virtual KoIStream &operator>>(unsigned char *buffer) = 0;
    virtual KoIStream &operator>>(char *buffer) = 0;
    virtual KoIStream &Read(void *buffer, int count) = 0;

    virtual KoIStream &operator<<(double value) = 0;
    virtual KoIStream &operator<<(float value) = 0;
    virtual KoIStream &operator<<(unsigned long value) = 0;
    virtual KoIStream &operator<<(long value) = 0;
    virtual KoIStream &operator<<(unsigned int value) = 0;
    virtual KoIStream &operator<<(int value) = 0;
    virtual KoIStream &operator<<(unsigned short value) = 0;
    virtual KoIStream &operator<<(short value) = 0;
    virtual KoIStream &operator<<(unsigned char value) = 0;
    virtual KoIStream &operator<<(char value) = 0;
    virtual KoIStream &operator<<(const KoStr &value) = 0;
    virtual KoIStream &operator<<(const unsigned char *text) = 0;
    virtual KoIStream &operator<<(const char *text) = 0;
    virtual KoIStream &Write(const void *buffer, int count) = 0;

    virtual KoIStream &Seek(long offset, SEEK_DIR dir) = 0;
    virtual KoIStream &Seek(long offset) = 0;
    virtual long Tell() = 0;

    typedef KoIStream &(*MANIP)(KoIStream &);
    KoIStream &operator>>(MANIP manip)
    {
        return manip(*this);
    }
    KoIStream &operator<<(MANIP manip)
    {
        return manip(*this);
    }

    // Set when a read ran short, a stored count or number was out of range or a write failed;
    // cleared by a successful Open. Whoever reads a file checks it once at the end.
    int IsFailed() const
    {
        return m_bFailed ? 1 : 0;
    }
    void SetFailed()
    {
        m_bFailed = true;
    }

    // Bytes between the position and the end of the file; 0 when not open.
    long Remaining();
    // A count or length stored in the file is used only when it is not negative and not larger
    // than what is left of the file; otherwise an error is logged, the stream marked failed and
    // 0 returned.
    int CheckCount(int32_t count);

  protected:
    // What the binary and text streams share: text and binary modes are the same here.
    // OpenFile: 0 when a file is open already or the path cannot be opened as the flags ask.
    int OpenFile(const char *path, int flags);
    void CloseFile();
    void SeekFile(long offset, SEEK_DIR dir);
    long TellFile();
    // Move exactly count bytes; a short transfer (or no file) marks the stream failed.
    int ReadRaw(void *buffer, size_t count);
    void WriteRaw(const void *buffer, size_t count);

    int m_nFlags = 0;
    FILE *m_pFile = nullptr; // owned; null when closed

  private:
    bool m_bFailed = false;
};

// Manipulator objects: a stream applies one by calling its function with its argument.
template <class T> struct STRMANIP
{
    T m_Arg;
    KoIStream &(*m_pfnManip)(KoIStream &, T);
};

template <class T> struct STRMANIP_REF
{
    T *m_pArg;
    KoIStream &(*m_pfnManip)(KoIStream &, T &);
};

template <class T> KoIStream &operator<<(KoIStream &stream, const STRMANIP<T> &manip)
{
    return manip.m_pfnManip(stream, manip.m_Arg);
}
template <class T> KoIStream &operator>>(KoIStream &stream, const STRMANIP<T> &manip)
{
    return manip.m_pfnManip(stream, manip.m_Arg);
}
template <class T> KoIStream &operator<<(KoIStream &stream, const STRMANIP_REF<T> &manip)
{
    return manip.m_pfnManip(stream, *manip.m_pArg);
}
template <class T> KoIStream &operator>>(KoIStream &stream, const STRMANIP_REF<T> &manip)
{
    return manip.m_pfnManip(stream, *manip.m_pArg);
}

// Manipulators that work on any stream through its virtual operators.
KoIStream &putdummy(KoIStream &stream, const char *text);
KoIStream &puttag(KoIStream &stream, const char *text);

template <class T> KoIStream &putremark(KoIStream &stream, T value)
{
    return stream << "<!--" << value << "-->";
}

STRMANIP<const char *> dummy_out(const char *text);
STRMANIP<const char *> tag_out(const char *text);
STRMANIP<const char *> dummy_fout(const char *format, ...) __attribute__((format(printf, 1, 2)));
STRMANIP<const char *> tag_fout(const char *format, ...) __attribute__((format(printf, 1, 2)));

template <class T> STRMANIP<T> remark_out(T value)
{
    return STRMANIP<T>{value, &putremark<T>};
}
