// ProtoScenario: the script the protocol server plays, one step a line:
//   accept | expect NAME [field=value...] | send NAME [field=value...] | raw HEX | garbage N |
//   header ID LENGTH | split N | stall MS | close
// Blank lines and lines starting with '#' are skipped. Field values: numbers (decimal, 0x hex,
// comma lists for arrays), text for text buffers (double quotes keep blanks), hex:... for bytes
// and whole records, @name for an address record (another server's address). A bare hex:...
// after the name is the whole body (the only form for marshalled bodies). Consecutive sends go out
// in one write, so the client receives them together (in pieces, after a split).
#pragma once

#include "SbMsgFields.h"

#include <cstdint>
#include <string>
#include <vector>

struct ProtoValue
{
    const SB_FIELD *pField;     // null: the whole body
    std::vector<uint8_t> bytes; // the value's bytes from the field's offset
    std::string ref;            // @name: filled in when the step runs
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
        CLOSE
    };

    Kind kind;
    int line;
    const SB_BODY *pBody; // expect, send
    std::vector<ProtoValue> values;
    std::vector<uint8_t> bytes; // raw
    uint32_t n;                 // garbage, split, stall, header length
    uint16_t id;                // header
};

class ProtoScenario
{
  public:
    bool Parse(const std::string &text); // false with GetError naming the line
    const std::vector<ProtoStep> &GetSteps() const;
    const std::string &GetError() const;

    static constexpr uint32_t MAX_GARBAGE = 16u << 20;
    static constexpr uint32_t MAX_STALL_MS = 60000;

  private:
    bool ParseLine(const std::string &line, int nLine);
    bool ParseValue(const SB_BODY *pBody, const std::string &token, ProtoValue *pValue);
    bool Fail(const std::string &message);

    std::vector<ProtoStep> m_steps;
    std::string m_error;
    int m_nLine = 0;
};

// Hex digits (blanks allowed between pairs) into bytes; false on an odd count or another character.
bool ProtoParseHex(const std::string &text, std::vector<uint8_t> *pBytes);
