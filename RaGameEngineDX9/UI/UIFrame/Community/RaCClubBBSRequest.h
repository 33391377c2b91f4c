// RaCClubBBSRequest: one action on the club's bulletin board (list a page, read, delete or post an
// article): its parameters in order, the HTTP request that carries them, and the readers of the
// answer, whose body is plain text, one field per line, starting with a result code (0 success).
// A request is made for one action by the board frame's handler and dropped at its end; it owns
// what it parsed. Answers are outside input: a missing line fails the answer, numbers are clamped
// to 32 bits, counts never reserve memory.
#pragma once

#include "RaCHttpClient.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// An article's body and its two further texts.
struct RaSClubBBSContent
{
    std::string content; // may hold line breaks
    std::string rcont1;
    std::string rcont2;
};

// One article as the board lists, reads and takes it; a new one has every number 0, every text
// empty, no notice and no content.
struct RaSClubBBSArticle
{
    int32_t boardSerial = 0;
    int32_t articleSerial = 0;
    int32_t extraInt1 = 0;
    int32_t extraInt2 = 0;
    int32_t parentSerial = 0; // the article a reply answers
    int32_t isReply = 0;
    std::string writer;
    std::string subject;
    char notice = 0;
    std::string dateText;
    std::string extraText1;
    std::string writerWorld;
    std::string extraText2;
    int32_t countValue = 0;
    int32_t extraInt3 = 0;
    std::string rstr1;
    std::string rstr2;
    int32_t rval1 = 0;
    int32_t extraInt4 = 1;
    std::optional<RaSClubBBSContent> content;
};

// A listed page: the board asked for, its articles, the answer's header value and page count.
struct RaSClubBBSList
{
    int32_t boardSerial = -1;
    std::vector<RaSClubBBSArticle> articles;
    int32_t headerValue = -1;
    int32_t totalPages = -1;
};

// The MD5 fingerprint of the kind's text in out (32 hexadecimal digits and a NUL), for the kinds
// 2 (delete: board, article, user), 3 (list: board, user), 4 (post: board, user) and 5 (read: board,
// article, user), with the server's time appended; returns that time (seconds since 1970). An
// unknown kind or a wrong count of numbers leaves out empty and returns 0.
uint64_t MakeBBSFingerprint(int kind, std::initializer_list<int32_t> numbers, char out[33]);

class RaCClubBBSRequest
{
  public:
    enum
    {
        TEXT_FIRST_ERROR = 660
    };
    static constexpr uint32_t ERROR_RED = 0xFFFF0000;

    RaCClubBBSRequest() = default;
    RaCClubBBSRequest(const RaCClubBBSRequest &) = delete;
    RaCClubBBSRequest &operator=(const RaCClubBBSRequest &) = delete;

    // url := the address; the parameters become "bsrl", "GUSN", "TS", "FP" and "WorldSN".
    void SetCommonParams(const std::string &address, int32_t boardSerial, int32_t userSerial, int32_t time,
                         const std::string &fingerprint, int32_t worldSerial);
    void AddParam(const std::string &name, const std::string &value, bool encode);
    // Letters, digits, '-', '_' and '.' kept, a blank "+", every other byte "%XX".
    static std::string UrlEncode(const std::string &text);

    // The four actions on the board at base.
    void SetListParams(const std::string &base, int32_t boardSerial, int32_t userSerial, int32_t page,
                       const std::string &query, int32_t time, const std::string &fingerprint, int32_t worldSerial);
    void SetReadParams(const std::string &base, int32_t boardSerial, int32_t userSerial, int32_t articleSerial,
                       int32_t time, const std::string &fingerprint, int32_t worldSerial);
    void SetDeleteParams(const std::string &base, int32_t boardSerial, int32_t userSerial, int32_t articleSerial,
                         int32_t time, const std::string &fingerprint, int32_t worldSerial, int32_t page);
    // The writer's serial and world are the game's (details 16 and 15).
    void SetPostParams(const std::string &base, const RaSClubBBSArticle &article, int32_t time,
                       const std::string &fingerprint);

    // Sends the request; true when the answer came and its first line is there (the result code).
    bool Perform();
    // Perform, then the page or the article; null when anything fails. A list the board refuses
    // puts the board's message into every chat log in red and its error into the game log.
    const RaSClubBBSList *ParseList();
    const RaSClubBBSArticle *ParseArticle();

    // The next line of the answer's body; false past its end.
    bool ReadIntLine(int32_t &value);
    bool ReadTextLine(std::string &value);
    bool ReadCharLine(char &value);
    // Everything left, line breaks included.
    bool ReadRest(std::string &value);

    // The status's number unless it is 200, else the result code when above 0, else 0.
    int32_t GetErrorCode();
    // Null for 0; the status text below 1000; the game's text of a board code; null otherwise.
    const char *GetErrorText();

    int32_t GetResultCode() const;
    const RaCHttpClient::Params &GetParams() const;
    const std::string &GetUrl() const;
    RaCHttpClient &GetClient();

    // Tests and fuzzing: Perform reads this body as a status-200 answer instead of asking the board.
    void SetAnswerForTesting(const std::string &body);
    // Tests and fuzzing: while a source is set, every request without an answer of its own reads the
    // body the source gives for it as a status-200 answer instead of asking the board. Empty clears.
    using AnswerSource = std::function<std::string(const RaCClubBBSRequest &request)>;
    static void SetAnswerSourceForTesting(AnswerSource source);

  private:
    bool ReadLine(std::string &line);

    RaCHttpClient::Params m_Params;
    std::string m_Url;
    RaCHttpClient m_Client;
    int32_t m_nResultCode = 0;
    size_t m_nReadPos = NO_POSITION;
    RaSClubBBSList m_List;
    RaSClubBBSArticle m_Article;
    std::string m_ErrorText;
    std::optional<std::string> m_CannedAnswer;

    static constexpr size_t NO_POSITION = static_cast<size_t>(-1);
};
