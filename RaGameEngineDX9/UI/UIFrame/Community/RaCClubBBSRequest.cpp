/*
 * Turns one board action into an ordered list of named values, sends it and takes the answer apart
 * line by line. A setter for the action comes first, since it sets the address and starts the list
 * afresh. Perform then fetches the body and reads the result code; ParseList and ParseArticle call
 * it themselves before they read the fields. The readers share one position in the body, so the
 * order of their calls is the order of the fields in the answer.
 */
#include "RaCClubBBSRequest.h"

#include "RaCLocaleString.h"
#include "RaCServerTime.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"

#include "KoLogger3.h"
#include "KoMD5.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace
{
std::string Decimal(int64_t value)
{
    return std::to_string(value);
}

// The number a line starts with (blanks skipped, an optional sign, the digits), clamped to 32
// bits; 0 without digits.
int32_t LeadingNumber(const std::string &line)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    bool negative = false;
    if (line[i] == '-' || line[i] == '+')
        negative = line[i++] == '-';
    int64_t value = 0;
    // The cap in each round keeps the product far inside 64 bits, however long the line is.
    // "99999999999" is held at 4294967296 and the clamp below makes it 2147483647; "-12abc" ends
    // at the 'a' and gives -12.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (line[i] - '0'), int64_t(1) << 32);
    value = negative ? -value : value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

RaCClubBBSRequest::AnswerSource &AnswerSourceForTesting()
{
    static RaCClubBBSRequest::AnswerSource source;
    return source;
}

// The game text of a board result code; 0 for a code without one.
int TextOfCode(int32_t code)
{
    switch (code)
    {
    case 2001:
        return 660;
    case 3001:
        return 661;
    case 3002:
    case 4001:
        return 662;
    case 5001:
    case 6001:
        return 663;
    case 6002:
        return 664;
    case 6003:
        return 665;
    case 6004:
        return 666;
    case 7001:
    case 7002:
    case 7003:
    case 7004:
    case 7005:
    case 7006:
        // The six codes run parallel to six texts: 7001 gives 667, 7003 gives 669 and 7006 gives
        // 672.
        return 667 + (code - 7001);
    default:
        return 0;
    }
}
} // namespace

uint64_t MakeBBSFingerprint(int kind, std::initializer_list<int32_t> numbers, char out[33])
{
    out[0] = '\0';
    // How many numbers the kind takes. An unknown kind gets 0, which is refused below even when
    // the list is empty too.
    const size_t wanted = kind == 3 || kind == 4 ? 2 : kind == 2 || kind == 5 ? 3 : 0;
    if (!wanted || numbers.size() != wanted)
        return 0;
    // Without a server clock the fingerprint is still made, over time 0, so a returned 0 does not
    // prove a refused call.
    const uint64_t time = g_pServerTime ? g_pServerTime->GetServerTime() : 0;
    // The parts are joined without separators and closed by a bar: kind 3 for board 12 and user
    // 345 at time 1000 hashes "3123451000|".
    std::string text = Decimal(kind);
    for (int32_t number : numbers)
        text += Decimal(number);
    // Cut to a signed 32-bit number, the form in which the frames send the time as "TS"; both must
    // stay equal.
    text += Decimal(static_cast<int32_t>(static_cast<uint32_t>(time))) + "|";
    koMD5Hex(out, text.data(), static_cast<int>(text.size()));
    return time;
}

void RaCClubBBSRequest::SetCommonParams(const std::string &address, int32_t boardSerial, int32_t userSerial,
                                        int32_t time, const std::string &fingerprint, int32_t worldSerial)
{
    m_Url = address;
    // Drops what an earlier action left, so this call has to come before the action's own AddParam
    // calls.
    m_Params.clear();
    AddParam("bsrl", Decimal(boardSerial), false);
    AddParam("GUSN", Decimal(userSerial), false);
    AddParam("TS", Decimal(time), false);
    AddParam("FP", fingerprint, false);
    AddParam("WorldSN", Decimal(worldSerial), false);
}

void RaCClubBBSRequest::AddParam(const std::string &name, const std::string &value, bool encode)
{
    m_Params.emplace_back(name, encode ? UrlEncode(value) : value);
}

std::string RaCClubBBSRequest::UrlEncode(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Read as unsigned, because a byte above 127 held in a signed char would give a negative index
    // into hex. The text "a b&" becomes "a+b%26".
    for (unsigned char c : text)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.')
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void RaCClubBBSRequest::SetListParams(const std::string &base, int32_t boardSerial, int32_t userSerial, int32_t page,
                                      const std::string &query, int32_t time, const std::string &fingerprint,
                                      int32_t worldSerial)
{
    SetCommonParams(base + "/list", boardSerial, userSerial, time, fingerprint, worldSerial);
    if (page > 0)
        AddParam("page", Decimal(page), false);
    AddParam("query", query, true);
    // Noted now because the head of a list's answer has no board number; ParseList carries this
    // one into its result.
    m_List.boardSerial = boardSerial;
}

void RaCClubBBSRequest::SetReadParams(const std::string &base, int32_t boardSerial, int32_t userSerial,
                                      int32_t articleSerial, int32_t time, const std::string &fingerprint,
                                      int32_t worldSerial)
{
    SetCommonParams(base + "/read", boardSerial, userSerial, time, fingerprint, worldSerial);
    AddParam("ASN", Decimal(articleSerial), false);
}

void RaCClubBBSRequest::SetDeleteParams(const std::string &base, int32_t boardSerial, int32_t userSerial,
                                        int32_t articleSerial, int32_t time, const std::string &fingerprint,
                                        int32_t worldSerial, int32_t page)
{
    SetCommonParams(base + "/del", boardSerial, userSerial, time, fingerprint, worldSerial);
    AddParam("ASN", Decimal(articleSerial), false);
    AddParam("page", Decimal(page), false);
}

void RaCClubBBSRequest::SetPostParams(const std::string &base, const RaSClubBBSArticle &article, int32_t time,
                                      const std::string &fingerprint)
{
    const int32_t world = GetGameDetail(15);
    SetCommonParams(base + "/post", article.boardSerial, GetGameDetail(16), time, fingerprint, world);
    AddParam("wdesc", article.writer, true);
    AddParam("subj", article.subject, true);
    AddParam("notice", std::string(1, article.notice), false);
    AddParam("WorldSN", Decimal(world), false);
    // The serials tell the posts apart: both 0 for a new article, a parent alone for a reply, the
    // article's own for an edit. A reply to article 57 sends "PASN" 57 and no "ASN".
    if (article.parentSerial > 0)
        AddParam("PASN", Decimal(article.parentSerial), false);
    if (article.articleSerial > 0)
        AddParam("ASN", Decimal(article.articleSerial), false);
    if (article.rval1 > 0)
        AddParam("rval1", Decimal(article.rval1), false);
    // The first entry spells out the pair type, from which the list's type is deduced. The pairs
    // hold references, so the article's texts are not copied here.
    for (const auto &[name, text] : {std::pair<const char *, const std::string &>{"wdesc2", article.writerWorld},
                                     {"rstr1", article.rstr1},
                                     {"rstr2", article.rstr2}})
        if (!text.empty())
            AddParam(name, text, true);
    if (article.content)
    {
        AddParam("content", article.content->content, true);
        if (!article.content->rcont1.empty())
            AddParam("rcont1", article.content->rcont1, true);
        if (!article.content->rcont2.empty())
            AddParam("rcont2", article.content->rcont2, true);
    }
}

void RaCClubBBSRequest::SetAnswerForTesting(const std::string &body)
{
    m_CannedAnswer = body;
}

void RaCClubBBSRequest::SetAnswerSourceForTesting(AnswerSource source)
{
    AnswerSourceForTesting() = std::move(source);
}

bool RaCClubBBSRequest::Perform()
{
    // Set before anything can fail: after a broken connection the readers then return false and do
    // not read an earlier body.
    m_nReadPos = NO_POSITION;
    // A copy, since the answer is moved into the client below and the canned one must serve later
    // calls too.
    std::optional<std::string> answer = m_CannedAnswer;
    if (!answer && AnswerSourceForTesting())
        answer = AnswerSourceForTesting()(*this);
    if (answer)
    {
        m_Client.response = std::move(*answer);
        m_Client.status = "200 OK";
    }
    else if (!m_Client.RequestWithParams(m_Url, m_Params))
        return false;
    m_nReadPos = 0;
    // True means that a first line was there, not that the board agreed; callers also compare the
    // code with 0. An empty body returns false and leaves the earlier code.
    return ReadIntLine(m_nResultCode);
}

bool RaCClubBBSRequest::ReadLine(std::string &line)
{
    // A line end at the very end of the body ends the body: no empty line follows it.
    const std::string &body = m_Client.response;
    if (m_nReadPos == NO_POSITION || m_nReadPos >= body.size())
        return false;
    const size_t end = body.find('\n', m_nReadPos);
    if (end == std::string::npos)
    {
        // The last line needs no line end; after it nothing is left to read.
        line.assign(body, m_nReadPos, std::string::npos);
        m_nReadPos = NO_POSITION;
    }
    else
    {
        // The LF is dropped, but a CR before it stays in the text. The body "0\n5" gives "0", then
        // "5", then false.
        line.assign(body, m_nReadPos, end - m_nReadPos);
        m_nReadPos = end + 1;
    }
    return true;
}

bool RaCClubBBSRequest::ReadIntLine(int32_t &value)
{
    std::string line;
    if (!ReadLine(line))
        return false;
    // A line without digits counts as 0 and is no failure; a missing line leaves value as it was.
    value = LeadingNumber(line);
    return true;
}

bool RaCClubBBSRequest::ReadTextLine(std::string &value)
{
    return ReadLine(value);
}

bool RaCClubBBSRequest::ReadCharLine(char &value)
{
    std::string line;
    if (!ReadLine(line))
        return false;
    value = line.empty() ? ' ' : line[0];
    return true;
}

bool RaCClubBBSRequest::ReadRest(std::string &value)
{
    const std::string &body = m_Client.response;
    // Standing exactly at the end is allowed, unlike in ReadLine: it yields an empty text once,
    // then false.
    if (m_nReadPos == NO_POSITION || m_nReadPos > body.size())
        return false;
    value.assign(body, m_nReadPos, std::string::npos);
    m_nReadPos = NO_POSITION;
    return true;
}

const RaSClubBBSList *RaCClubBBSRequest::ParseList()
{
    // Saved across the reset below, which would lose the number from SetListParams.
    const int32_t board = m_List.boardSerial;
    m_List = RaSClubBBSList();
    m_List.boardSerial = board;
    bool ok = Perform();
    if (ok && m_nResultCode != 0)
    {
        std::string message;
        if (ReadTextLine(message) && g_RaGameCalls.pfnAddChatMsgToAllLogs)
            g_RaGameCalls.pfnAddChatMsgToAllLogs(message.c_str(), ERROR_RED);
        ok = false;
    }
    int32_t count = 0;
    ok = ok && ReadIntLine(m_List.headerValue) && ReadIntLine(m_List.totalPages) && ReadIntLine(count);
    // The count only says how often to read: each article must be there line by line.
    for (int32_t i = 0; ok && i < count; ++i)
    {
        RaSClubBBSArticle a;
        std::string skipped;
        // This chain is the order of the lines in the answer, and && stops at the first missing
        // one. The line read into skipped has no field, yet it must be consumed or the fields
        // after it would shift by one.
        ok = ReadIntLine(a.boardSerial) && ReadIntLine(a.articleSerial) && ReadIntLine(a.isReply) &&
             ReadTextLine(a.subject) && ReadIntLine(a.extraInt3) && ReadTextLine(skipped) && ReadTextLine(a.writer) &&
             ReadTextLine(a.dateText) && ReadIntLine(a.countValue) && ReadIntLine(a.extraInt2) &&
             ReadTextLine(a.writerWorld) && ReadIntLine(a.extraInt1) && ReadTextLine(a.extraText1) &&
             ReadIntLine(a.rval1) && ReadTextLine(a.extraText2) && ReadTextLine(a.rstr1) && ReadCharLine(a.notice) &&
             ReadTextLine(a.rstr2);
        if (ok)
            m_List.articles.push_back(std::move(a));
    }
    if (ok)
        return &m_List;
    // Articles read before the failure are thrown away, so no half page is left.
    m_List.articles.clear();
    if (const int32_t code = GetErrorCode())
    {
        const char *text = GetErrorText();
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The club board's list failed: %d %s\n", code, text ? text : "");
    }
    return nullptr;
}

const RaSClubBBSArticle *RaCClubBBSRequest::ParseArticle()
{
    // Cleared before asking, so a failed read leaves no fields of an earlier article. The returned
    // pointer leads into this request and ends with it.
    m_Article = RaSClubBBSArticle();
    RaSClubBBSArticle &a = m_Article;
    if (!Perform() || m_nResultCode != 0)
        return nullptr;
    const bool ok = ReadIntLine(a.boardSerial) && ReadIntLine(a.articleSerial) && ReadIntLine(a.extraInt2) &&
                    ReadCharLine(a.notice) && ReadTextLine(a.subject) && ReadIntLine(a.extraInt3) &&
                    ReadIntLine(a.countValue) && ReadIntLine(a.rval1) && ReadTextLine(a.extraText2) &&
                    ReadTextLine(a.rstr1) && ReadTextLine(a.dateText) && ReadIntLine(a.extraInt1) &&
                    ReadTextLine(a.writer) && ReadTextLine(a.writerWorld) && ReadTextLine(a.rstr2) &&
                    ReadTextLine(a.extraText1);
    if (!ok)
        return nullptr;
    // The content's lines may be missing: they stay empty.
    a.content.emplace();
    // The content comes last because it may hold line breaks: after two single lines, everything
    // left belongs to it.
    if (ReadTextLine(a.content->rcont1) && ReadTextLine(a.content->rcont2))
        ReadRest(a.content->content);
    return &m_Article;
}

int32_t RaCClubBBSRequest::GetErrorCode()
{
    const int32_t status = LeadingNumber(m_Client.status);
    if (status != 200)
    {
        // The status replaces the board's code, so GetResultCode reports it from here on: "404 Not
        // Found" gives 404.
        m_nResultCode = status;
        return status;
    }
    return m_nResultCode > 0 ? m_nResultCode : 0;
}

const char *RaCClubBBSRequest::GetErrorText()
{
    const int32_t code = GetErrorCode();
    if (code == 0)
        return nullptr;
    if (code < 1000)
        return m_Client.status.c_str();
    const int text = TextOfCode(code);
    if (!text)
        return nullptr;
    // Kept in a member so that the returned pointer outlives the call; the next call that builds a
    // text replaces it.
    m_ErrorText = GetLocaleStringEx(text, nullptr, 1, 1);
    return m_ErrorText.c_str();
}

int32_t RaCClubBBSRequest::GetResultCode() const
{
    return m_nResultCode;
}

const RaCHttpClient::Params &RaCClubBBSRequest::GetParams() const
{
    return m_Params;
}

const std::string &RaCClubBBSRequest::GetUrl() const
{
    return m_Url;
}

RaCHttpClient &RaCClubBBSRequest::GetClient()
{
    return m_Client;
}
