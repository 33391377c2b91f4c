#include "KoHtmlStream.h"
#include "KoStr.h"

#include <memory>

KoHtmlStream::KoHtmlStream()
{
}

KoHtmlStream::KoHtmlStream(const char *path, int flags)
{
    Open(path, flags);
}

KoIStream::STREAM_TYPE KoHtmlStream::GetType()
{
    return HTML;
}

KoIStream &KoHtmlStream::operator>>(KoStr &value)
{
    int length = 10;
    eatremark(*this, length);
    if (IsFailed() || !CheckCount(length))
        return *this;
    // An empty string has no word after its remark: reading one would take the next item.
    if (length == 0)
    {
        value = "";
        return *this;
    }
    std::unique_ptr<char[]> text(new char[static_cast<size_t>(length) + 1]());
    if (ReadWord(text.get(), length + 1))
        value = text.get();
    return *this;
}

KoIStream &KoHtmlStream::operator<<(const KoStr &value)
{
    putremark(*this, value.Length());
    return *this << value.CStr();
}
