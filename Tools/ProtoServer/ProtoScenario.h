// ProtoScenario: the script the protocol server plays, one step a line:
//   accept | expect NAME [field=value...] | send NAME [field=value...] | raw HEX | garbage N |
//   header ID LENGTH | split N | stall MS | close | serve | repeat N ... end | include FILE
// and rules, which answer a request whenever it comes, whatever step is playing:
//   on NAME [field=value...] [send NAME [field=value...]]   (several rules of one request all answer;
//                                                            without send the request is taken unanswered)
// A request that no rule names (nor the expect waiting for it) fails the scenario, naming it: a
// scenario lists by name what it lets pass unanswered.
// Blank lines and lines starting with '#' are skipped. Field values: numbers (decimal, 0x hex,
// comma lists for arrays), text for text buffers (double quotes keep blanks), hex:... for bytes
// and whole records, @name for another server's address (an address record whole, or its port
// in an unsigned 16-bit field). A bare hex:... after the name is the whole
// body (the only form for marshalled bodies). In a rule's answer $FIELD is that field of the
// request (a fixed body's), $FIELD*N that number times N (a price times the count asked), and a
// bare $body the request's whole body. Consecutive sends go out
// in one write, so the client receives them together (in pieces, after a split), and so do the
// answers of one request. A repeat block plays its steps N times; serve answers the rules until
// the client closes the connection. include reads another scenario of the same folder (a plain
// file name) in its place, so that the scenarios of one server share their opening; it needs the
// folder, which ParseFile knows.
#pragma once

#include "SbMsgFields.h"

#include <cstdint>
#include <string>
#include <vector>

struct ProtoValue
{
    const SB_FIELD *pField = nullptr; // null: the whole body
    std::vector<uint8_t> bytes;       // the value's bytes from the field's offset
    std::string ref;                  // @name: filled in when the step runs
    const SB_FIELD *pEcho = nullptr;  // $FIELD: the request's field, copied when a rule answers
    int64_t nTimes = 1;               // $FIELD*N: the request's number times N
    bool bEchoBody = false;           // $body: the request's whole body
};

struct ProtoStep
{
    enum Kind
    {
        ACCEPT,
        EXPECT,
        SEND,
        RAW,
        GARBAGE,
        HEADER,
        SPLIT,
        STALL,
        CLOSE,
        SERVE
    };

    Kind kind;
    int line;
    std::string file;     // the included scenario it was read from; empty: the scenario's own
    const SB_BODY *pBody; // expect, send
    std::vector<ProtoValue> values;
    std::vector<uint8_t> bytes; // raw
    uint32_t n;                 // garbage, split, stall, header length
    uint16_t id;                // header
};

// A rule: a request with the values it must hold, and the answer it gets (null: none).
struct ProtoRule
{
    int line;
    std::string file; // as a step's
    const SB_BODY *pRequest;
    std::vector<ProtoValue> match;
    const SB_BODY *pAnswer;
    std::vector<ProtoValue> values;
};

class ProtoScenario
{
  public:
    bool Parse(const std::string &text);     // false with GetError naming the line
    bool ParseFile(const std::string &path); // the same, includes read from the file's folder
    const std::vector<ProtoStep> &GetSteps() const;
    const std::vector<ProtoRule> &GetRules() const;
    const std::string &GetError() const;

    static constexpr uint32_t MAX_GARBAGE = 16u << 20;
    static constexpr uint32_t MAX_STALL_MS = 60000;
    static constexpr uint32_t MAX_REPEAT = 10000;
    static constexpr size_t MAX_STEPS = 1000000; // repeats included
    static constexpr int MAX_INCLUDE_DEPTH = 8;

  private:
    bool ParseText(const std::string &text);
    bool Include(const std::string &name);
    bool ParseLine(const std::string &line, int nLine);
    bool ParseRule(const std::vector<std::string> &t, int nLine);
    bool ParseValue(const SB_BODY *pBody, const std::string &token, ProtoValue *pValue,
                    const SB_BODY *pRequest = nullptr);
    bool Fail(const std::string &message);

    struct Block
    {
        size_t first; // the block's first step
        uint32_t count;
    };

    std::vector<ProtoStep> m_steps;
    std::vector<ProtoRule> m_rules;
    std::vector<Block> m_blocks; // the repeat blocks open at the line being read
    std::string m_error;
    int m_nLine = 0;
    std::string m_folder; // where includes are read; empty: none can be
    int m_depth = 0;      // includes open
    std::string m_file;   // the include being read; empty: the scenario's own file
};

// Where a step or rule was written: "line N", or "line N of FILE" in an included scenario.
std::string ProtoWhere(int line, const std::string &file);

// Hex digits (blanks allowed between pairs) into bytes; false on an odd count or another character.
bool ProtoParseHex(const std::string &text, std::vector<uint8_t> *pBytes);
