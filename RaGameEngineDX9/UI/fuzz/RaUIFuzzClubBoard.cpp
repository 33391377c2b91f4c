// The UI fuzz target's case of the club board's answers: the input as the body of a list answer
// and of a read answer (any bytes, any counts, any line lengths), and as an address to split and a
// text to encode. Whatever the bytes, the readers keep to the body and the encoding to its
// alphabet.
#include "RaCClubBBSRequest.h"
#include "RaCHttpClient.h"
#include "RaUIFuzzCase.h"

#include <cstdlib>
#include <string>

namespace
{
void CheckArticle(const RaSClubBBSArticle &article, size_t size)
{
    // Every text is a piece of the body.
    for (const std::string *text : {&article.writer, &article.subject, &article.dateText, &article.extraText1,
                                    &article.writerWorld, &article.extraText2, &article.rstr1, &article.rstr2})
        if (text->size() > size)
            std::abort();
    if (article.content && article.content->content.size() > size)
        std::abort();
}

void ReadAnswers(const uint8_t *data, size_t size)
{
    const std::string body(reinterpret_cast<const char *>(data), size);
    RaCClubBBSRequest list;
    list.SetAnswerForTesting(body);
    if (const RaSClubBBSList *page = list.ParseList())
    {
        // Each article takes 18 lines of at least their line end but the last.
        if (page->articles.size() * 18 > size / 2 + 18)
            std::abort();
        for (const RaSClubBBSArticle &article : page->articles)
            CheckArticle(article, size);
    }
    list.GetErrorText();

    RaCClubBBSRequest read;
    read.SetAnswerForTesting(body);
    if (const RaSClubBBSArticle *article = read.ParseArticle())
        CheckArticle(*article, size);

    RaCHttpClient client;
    client.url = body;
    client.SplitAddress();
    if (client.port < 0 || client.port > 65535 || client.host.find('/') != std::string::npos ||
        (!client.path.empty() && client.path[0] != '/'))
        std::abort();

    for (char c : RaCClubBBSRequest::UrlEncode(body))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == '+' || c == '%'))
            std::abort();
}

const RaUIFuzzCase s_Case(RAUI_FUZZ_CLUB_BOARD, "club board answers", ReadAnswers);
} // namespace
