// KoHtmlStream: a text stream whose strings carry their length in an HTML remark before them
// ("<!--3-->abc"), so that the HTML dump of KoDB can be read back.
#pragma once

#include "KoTextStream.h"

class KoHtmlStream : public KoTextStream
{
  public:
    KoHtmlStream();
    KoHtmlStream(const char *path, int flags);

    STREAM_TYPE GetType() override;

    using KoTextStream::operator>>;
    using KoTextStream::operator<<;

    // Reads the remark, then one word of at most that many characters.
    KoIStream &operator>>(KoStr &value) override;
    KoIStream &operator<<(const KoStr &value) override;
};
