// KoTextStream: values written as text with printf conversions and read back as words and
// numbers; keeps an indentation level for the writer. Also the manipulators that only text
// streams (and so HTML streams) understand.
#pragma once

#include "KoIStream.h"

class KoTextStream : public KoIStream
{
  public:
    KoTextStream();
    KoTextStream(const char *path, int flags);
    ~KoTextStream() override;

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

    void IncreaseIndent();
    void DecreaseIndent();
    void PrintIndent();
    void EatWhiteSpace();
    // Skips white space, then as many characters as text has (not compared), then white space.
    void EatDummyString(const char *text);
    void EndLine();
    void EndString();

    // Reads one word (up to white space) of at most size - 1 characters into buffer; 1 on success.
    int ReadWord(char *buffer, int size);

  private:
    // Reads a decimal integer within [min, max]; out of range or no digits marks the stream
    // failed and leaves value unchanged.
    int ScanInteger(long long &value, long long min, long long max);
    void Print(const char *format, ...) __attribute__((format(printf, 2, 3)));

    int m_nIndent;
};

// Manipulators for text and HTML streams; on a binary stream they do nothing.
KoIStream &incidt(KoIStream &stream);
KoIStream &decidt(KoIStream &stream);
KoIStream &idt(KoIStream &stream);
KoIStream &ws(KoIStream &stream);
KoIStream &endl(KoIStream &stream);
KoIStream &ends(KoIStream &stream);
KoIStream &eatdummy(KoIStream &stream, const char *text);

template <class T> KoIStream &eatremark(KoIStream &stream, T &value)
{
    if (stream.GetType() == KoIStream::BINARY)
        return stream;
    KoTextStream &text = static_cast<KoTextStream &>(stream);
    text.EatDummyString("<!--");
    text >> value;
    text.EatDummyString("-->");
    return stream;
}

STRMANIP<const char *> dummy(const char *text);
STRMANIP<const char *> dummyf(const char *format, ...) __attribute__((format(printf, 1, 2)));

template <class T> STRMANIP_REF<T> remark(T &value)
{
    return STRMANIP_REF<T>{&value, &eatremark<T>};
}
