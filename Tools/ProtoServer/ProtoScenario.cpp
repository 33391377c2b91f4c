/*
 * Compiles a text scenario into a flat list of steps and a list of rules, checking names, ranges
 * and sizes against the message tables while it reads. Parse clears the old result and ParseText
 * hands over one line at a time. ParseLine splits the line and acts on its first word: it appends
 * a step, adds a rule, opens or closes a repeat, or reads another file through Include. Included
 * files add to the same lists, so an include inside a repeat is repeated as well. ParseValue turns
 * each message argument into bytes or a reference. Errors found in a line go through Fail, which
 * relies on the current line number being set first.
 */
#include "ProtoScenario.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace
{
// Splits on blanks; double quotes keep blanks inside a token and are dropped.
bool Tokens(const std::string &line, std::vector<std::string> *pOut, std::string *pError)
{
    std::string token;
    // bAny tells an empty quoted token from no token at all: a "" b gives three tokens, while
    // several blanks in a row give none.
    bool bQuoted = false, bAny = false;
    for (char c : line)
    {
        if (c == '"')
        {
            // A quote may open in the middle of a token, so name="two words" is one token.
            bQuoted = !bQuoted;
            bAny = true;
        }
        else if (!bQuoted && (c == ' ' || c == '\t' || c == '\r'))
        {
            if (bAny)
                pOut->push_back(token);
            token.clear();
            bAny = false;
        }
        else
        {
            token += c;
            bAny = true;
        }
    }
    if (bQuoted)
    {
        *pError = "unclosed quote";
        return false;
    }
    if (bAny)
        pOut->push_back(token);
    return true;
}

// Base 0 lets the text choose its notation: 0x10 is 16 and 010 is 8. Signs are refused because
// strtoull would turn -1 into a huge value. The result is written only on success.
bool Number(const std::string &text, uint64_t nMax, uint64_t *pValue)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    errno = 0;
    char *pEnd = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &pEnd, 0);
    if (errno || *pEnd || v > nMax)
        return false;
    *pValue = v;
    return true;
}

// One integer of the field's width, signed or not, little-endian.
bool Integer(const std::string &text, const SB_FIELD &f, std::vector<uint8_t> *pBytes)
{
    if (text.empty())
        return false;
    bool bNegative = text[0] == '-';
    uint64_t v = 0;
    // Shifting a 64-bit value by 64 is undefined, so the full width has its own case. A width of 2
    // gives 0xFFFF.
    uint64_t nMax = f.width >= 8 ? ~0ull : (1ull << (8 * f.width)) - 1;
    if (!Number(bNegative ? text.substr(1) : text, nMax, &v))
        return false;
    if (bNegative)
    {
        // A negative number may go one further than half the range: for one byte nMax is 255, so
        // -128 passes and -129 fails. Positive numbers may use the full width even in a signed
        // field.
        if (f.kind != SB_FIELD_INT || v > (nMax >> 1) + 1)
            return false;
        // Unsigned wrap-around gives the two's complement: -2 in two bytes becomes FE FF.
        v = 0 - v;
    }
    for (uint32_t i = 0; i < f.width; ++i)
        pBytes->push_back(static_cast<uint8_t>(v >> (8 * i)));
    return true;
}

// UTF-8 into UTF-16 units; false on a malformed sequence.
bool Utf16(const std::string &text, std::vector<char16_t> *pUnits)
{
    for (size_t i = 0; i < text.size();)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp;
        size_t n;
        // The lead byte gives the sequence's length and its first bits. A continuation byte in the
        // lead's place matches none of the cases and fails.
        if (c < 0x80)
            cp = c, n = 1;
        else if ((c & 0xE0) == 0xC0)
            cp = c & 0x1F, n = 2;
        else if ((c & 0xF0) == 0xE0)
            cp = c & 0x0F, n = 3;
        else if ((c & 0xF8) == 0xF0)
            cp = c & 0x07, n = 4;
        else
            return false;
        if (i + n > text.size())
            return false;
        for (size_t k = 1; k < n; ++k)
        {
            unsigned char t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29, which is 0xE9.
            cp = cp << 6 | (t & 0x3F);
        }
        if (cp > 0x10FFFF)
            return false;
        // Code points above 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
        // splits into D83D and DE00.
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            pUnits->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            pUnits->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
            pUnits->push_back(static_cast<char16_t>(cp));
        i += n;
    }
    return true;
}
} // namespace

std::string ProtoWhere(int line, const std::string &file)
{
    return "line " + std::to_string(line) + (file.empty() ? "" : " of " + file);
}

// Blanks are skipped even between the two digits of a byte, so "1 2" gives 0x12. Empty text
// succeeds without bytes and an odd number of digits fails. Bytes are appended, and those read
// before a bad digit stay in the vector.
bool ProtoParseHex(const std::string &text, std::vector<uint8_t> *pBytes)
{
    int nHigh = -1;
    for (char c : text)
    {
        if (c == ' ' || c == '\t')
            continue;
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        if (nHigh < 0)
            nHigh = d;
        else
        {
            pBytes->push_back(static_cast<uint8_t>(nHigh << 4 | d));
            nHigh = -1;
        }
    }
    return nHigh < 0;
}

bool ProtoScenario::Parse(const std::string &text)
{
    m_steps.clear();
    m_rules.clear();
    m_blocks.clear();
    m_error.clear();
    if (!ParseText(text))
        return false;
    // An open repeat can only be known at the end of the text, so the error carries the last
    // line's number.
    if (!m_blocks.empty())
        return Fail("repeat without end");
    return true;
}

bool ProtoScenario::ParseFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        m_error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The folder is what makes includes possible: "a/b.txt" gives "a", and a bare file name gives
    // the current folder.
    const size_t slash = path.rfind('/');
    m_folder = slash == std::string::npos ? "." : path.substr(0, slash);
    m_depth = 0;
    const bool ok = Parse(text.str());
    // Cleared again so that a later Parse of plain text refuses includes instead of looking in
    // this file's folder.
    m_folder.clear();
    return ok;
}

bool ProtoScenario::ParseText(const std::string &text)
{
    size_t pos = 0;
    int nLine = 0;
    // The test includes the end position so that a last line without a newline is read too. For
    // "a\nb" the lines start at 0 and 2, and the next position, 4, ends the loop.
    while (pos <= text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        ++nLine;
        if (!ParseLine(text.substr(pos, end - pos), nLine))
            return false;
        pos = end + 1;
    }
    m_nLine = nLine;
    return true;
}

// Another scenario of the folder read in the include's place; its errors name it and its line.
bool ProtoScenario::Include(const std::string &name)
{
    if (m_folder.empty())
        return Fail("include needs the scenario's folder (a scenario read from a file)");
    // Only a bare name is accepted, which keeps every include within the scenario's own folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return Fail("include takes a file name of the scenario's folder: " + name);
    // The limit also ends a file that includes itself, directly or through others.
    if (m_depth >= MAX_INCLUDE_DEPTH)
        return Fail("include: more than " + std::to_string(MAX_INCLUDE_DEPTH) + " deep");
    std::ifstream in(m_folder + "/" + name, std::ios::binary);
    if (!in)
        return Fail("include: cannot read " + name);
    std::stringstream text;
    text << in.rdbuf();
    // The nested ParseText overwrites the line number, and m_file changes as well. Both are put
    // back so that later steps and errors of the including file are placed correctly.
    const int line = m_nLine;
    const std::string file = m_file;
    m_file = name;
    ++m_depth;
    const bool ok = ParseText(text.str());
    --m_depth;
    m_file = file;
    m_nLine = line;
    if (!ok)
        m_error = name + ": " + m_error;
    return ok;
}

const std::vector<ProtoStep> &ProtoScenario::GetSteps() const
{
    return m_steps;
}

const std::vector<ProtoRule> &ProtoScenario::GetRules() const
{
    return m_rules;
}

const std::string &ProtoScenario::GetError() const
{
    return m_error;
}

// Returns false so that a caller can report and leave in one statement.
bool ProtoScenario::Fail(const std::string &message)
{
    m_error = "line " + std::to_string(m_nLine) + ": " + message;
    return false;
}

bool ProtoScenario::ParseLine(const std::string &line, int nLine)
{
    // Must come before anything that can fail, since Fail reads the line from here.
    m_nLine = nLine;
    std::vector<std::string> t;
    std::string error;
    if (!Tokens(line, &t, &error))
        return Fail(error);
    // A '#' starts a comment only at the first token; further on it is data. The line has already
    // been split, so an unclosed quote in a comment still stops the parse.
    if (t.empty() || t[0][0] == '#')
        return true;
    ProtoStep step{};
    step.line = nLine;
    step.file = m_file;
    const std::string &verb = t[0];
    // n counts the verb itself, so count(2) asks for one argument.
    auto count = [&](size_t n) {
        if (t.size() != n)
            return Fail(verb + " takes " + std::to_string(n - 1) + " argument(s)");
        return true;
    };
    uint64_t v = 0;
    // The verbs from here to "end" return on their own, because none of them adds a step of its
    // own kind below.
    if (verb == "on")
    {
        if (!m_blocks.empty())
            return Fail("a rule cannot be repeated");
        return ParseRule(t, nLine);
    }
    if (verb == "include")
    {
        if (!count(2))
            return false;
        return Include(t[1]);
    }
    if (verb == "repeat")
    {
        if (!count(2))
            return false;
        if (!Number(t[1], MAX_REPEAT, &v) || v == 0)
            return Fail("repeat: bad count " + t[1]);
        // The block remembers where its first step will stand; the steps themselves go into the
        // common list as usual.
        m_blocks.push_back({m_steps.size(), static_cast<uint32_t>(v)});
        return true;
    }
    if (verb == "end")
    {
        if (!count(1))
            return false;
        if (m_blocks.empty())
            return Fail("end without repeat");
        Block block = m_blocks.back();
        m_blocks.pop_back();
        const size_t n = m_steps.size() - block.first;
        // With 10 steps, a block starting at 4 and a count of 3, n is 6 and the list grows to 10 +
        // 6 * 2 = 22. The limit is tested before anything is copied.
        if (n * block.count > MAX_STEPS || m_steps.size() + n * (block.count - 1) > MAX_STEPS)
            return Fail("repeat: more than " + std::to_string(MAX_STEPS) + " steps");
        // Counting starts at 1 because the first pass is already in the list. An inner repeat is
        // unrolled before its outer one ends, so the outer one copies the full result: 2 times 3
        // sends gives 6.
        for (uint32_t k = 1; k < block.count; ++k)
            for (size_t i = 0; i < n; ++i)
                m_steps.push_back(m_steps[block.first + i]);
        return true;
    }
    if (verb == "accept" || verb == "close" || verb == "serve")
    {
        if (!count(1))
            return false;
        step.kind = verb == "accept" ? ProtoStep::ACCEPT : verb == "close" ? ProtoStep::CLOSE : ProtoStep::SERVE;
    }
    else if (verb == "expect" || verb == "send")
    {
        if (t.size() < 2)
            return Fail(verb + " needs a message name");
        step.kind = verb == "expect" ? ProtoStep::EXPECT : ProtoStep::SEND;
        step.pBody = SbFindBody(t[1].c_str());
        if (!step.pBody)
            return Fail("no message is named " + t[1]);
        for (size_t i = 2; i < t.size(); ++i)
        {
            ProtoValue value;
            // ParseValue has already set the error, so it is only passed on.
            if (!ParseValue(step.pBody, t[i], &value))
                return false;
            step.values.push_back(std::move(value));
        }
    }
    else if (verb == "raw")
    {
        if (t.size() < 2)
            return Fail("raw needs hex bytes");
        step.kind = ProtoStep::RAW;
        // Every token must hold whole bytes: "raw 12 34" is accepted, while "raw 1 2" fails.
        for (size_t i = 1; i < t.size(); ++i)
            if (!ProtoParseHex(t[i], &step.bytes))
                return Fail("raw: not hex: " + t[i]);
    }
    else if (verb == "garbage" || verb == "split" || verb == "stall")
    {
        if (!count(2))
            return false;
        // Zero is accepted for garbage and stall but refused for split.
        uint64_t nMax = verb == "garbage" ? MAX_GARBAGE : verb == "stall" ? MAX_STALL_MS : 0xFFFFFFFFu;
        if (!Number(t[1], nMax, &v) || (verb == "split" && v == 0))
            return Fail(verb + ": bad count " + t[1]);
        step.kind = verb == "garbage" ? ProtoStep::GARBAGE : verb == "split" ? ProtoStep::SPLIT : ProtoStep::STALL;
        step.n = static_cast<uint32_t>(v);
    }
    else if (verb == "header")
    {
        if (!count(3))
            return false;
        step.kind = ProtoStep::HEADER;
        // A message name is tried before a number, so the header can also carry an id that no
        // message has. The length is not compared with the message's body.
        const SB_BODY *pBody = SbFindBody(t[1].c_str());
        if (pBody)
            step.id = pBody->id;
        else if (Number(t[1], 0xFFFF, &v))
            step.id = static_cast<uint16_t>(v);
        else
            return Fail("header: no message is named " + t[1]);
        if (!Number(t[2], 0xFFFFFFFFu, &v))
            return Fail("header: bad length " + t[2]);
        step.n = static_cast<uint32_t>(v);
    }
    else
        return Fail("unknown step " + verb);
    // This guards steps added one at a time; a repeat tests its own growth above.
    if (m_steps.size() >= MAX_STEPS)
        return Fail("more than " + std::to_string(MAX_STEPS) + " steps");
    m_steps.push_back(std::move(step));
    return true;
}

// The line reads: on REQUEST, conditions, then optionally send ANSWER with its values. Without the
// send part the answer stays unset and the rule only matches the request.
bool ProtoScenario::ParseRule(const std::vector<std::string> &t, int nLine)
{
    if (t.size() < 2)
        return Fail("on needs a message name");
    // Every request a scenario lets pass is named, so that one nobody asked for fails it.
    if (t[1] == "*")
        return Fail("on * would take any request; name each one the scenario takes (on NAME)");
    ProtoRule rule{};
    rule.line = nLine;
    rule.file = m_file;
    rule.pRequest = SbFindBody(t[1].c_str());
    if (!rule.pRequest)
        return Fail("no message is named " + t[1]);
    size_t i = 2;
    // The first token that is exactly "send" ends the conditions. No request is passed to
    // ParseValue here, so the $ forms are refused in a condition.
    for (; i < t.size() && t[i] != "send"; ++i)
    {
        ProtoValue value;
        if (!ParseValue(rule.pRequest, t[i], &value))
            return false;
        if (!value.ref.empty())
            return Fail("a request cannot be compared with @" + value.ref);
        rule.match.push_back(std::move(value));
    }
    if (i < t.size())
    {
        if (i + 1 >= t.size())
            return Fail("send needs a message name");
        rule.pAnswer = SbFindBody(t[i + 1].c_str());
        if (!rule.pAnswer)
            return Fail("no message is named " + t[i + 1]);
        for (size_t k = i + 2; k < t.size(); ++k)
        {
            // Passing the request is what allows the answer's values to echo its fields or its
            // whole body.
            ProtoValue value;
            if (!ParseValue(rule.pAnswer, t[k], &value, rule.pRequest))
                return false;
            rule.values.push_back(std::move(value));
        }
    }
    m_rules.push_back(std::move(rule));
    return true;
}

// The forms are tried from the most general to the most specific: the whole body, then a field
// given by echo, by reference, as hex, and last by the field's own kind. A null pField marks a
// value for the whole body. pRequest is set only for a rule's answer.
bool ProtoScenario::ParseValue(const SB_BODY *pBody, const std::string &token, ProtoValue *pValue,
                               const SB_BODY *pRequest)
{
    if (token == "$body")
    {
        if (!pRequest)
            return Fail("$body fits a rule's answer only");
        pValue->pField = nullptr;
        pValue->bEchoBody = true;
        return true;
    }
    if (token.compare(0, 4, "hex:") == 0)
    {
        // The whole body.
        pValue->pField = nullptr;
        if (!ProtoParseHex(token.substr(4), &pValue->bytes))
            return Fail(std::string(pBody->name) + ": not hex: " + token);
        // "hex:" with nothing behind it is still accepted for a message with an empty body.
        if (pBody->coding == SB_CODING_EMPTY && !pValue->bytes.empty())
            return Fail(std::string(pBody->name) + " has an empty body");
        return true;
    }
    // Only the first '=' separates, so the value may contain more of them.
    size_t eq = token.find('=');
    if (eq == std::string::npos)
        return Fail(std::string(pBody->name) + ": expected field=value, got " + token);
    std::string name = token.substr(0, eq), text = token.substr(eq + 1);
    const SB_FIELD *f = SbFindField(pBody, name.c_str());
    if (!f)
        return Fail(std::string(pBody->name) + " has no field " + name +
                    (pBody->coding == SB_CODING_MARSHALLED ? " (a marshalled body goes as hex:...)" : ""));
    pValue->pField = f;
    // Widened before multiplying so that the product cannot wrap in 32 bits.
    uint64_t nSize = uint64_t(f->width) * f->count;
    // The prefixes $, @ and hex: are tested before the field's kind, so a text field cannot hold
    // literal text that starts with one of them.
    if (!text.empty() && text[0] == '$')
    {
        if (!pRequest)
            return Fail(name + ": $FIELD fits a rule's answer only");
        if (pRequest->coding != SB_CODING_FIXED)
            return Fail(name + ": " + pRequest->name + " is not a fixed body; echo it whole with $body");
        // "$A*3" gives the field name "A" and the factor 3; without a star the factor is 1.
        std::string from = text.substr(1);
        const size_t star = from.find('*');
        uint64_t nTimes = 1;
        if (star != std::string::npos)
        {
            // The factor is kept as a signed 64-bit number, hence the limit. A sign is refused by
            // Number.
            if (!Number(from.substr(star + 1), uint64_t(std::numeric_limits<int64_t>::max()), &nTimes))
                return Fail(name + ": bad factor in " + text);
            from.resize(star);
        }
        pValue->pEcho = SbFindField(pRequest, from.c_str());
        if (!pValue->pEcho)
            return Fail(name + ": " + pRequest->name + " has no field " + from);
        // Two single integers may differ in width, and only they can take a factor. Everything
        // else must match in total bytes: 17 units of two bytes need a source of 34 bytes.
        const bool bNumbers = (f->kind == SB_FIELD_INT || f->kind == SB_FIELD_UINT) && f->count == 1 &&
                              (pValue->pEcho->kind == SB_FIELD_INT || pValue->pEcho->kind == SB_FIELD_UINT) &&
                              pValue->pEcho->count == 1;
        if (star != std::string::npos && !bNumbers)
            return Fail(name + ": " + text + ": only a number times a number");
        if (!bNumbers && uint64_t(pValue->pEcho->width) * pValue->pEcho->count != nSize)
            return Fail(name + ": " + from + " is not of its size");
        pValue->nTimes = static_cast<int64_t>(nTimes);
        return true;
    }
    if (!text.empty() && text[0] == '@')
    {
        // A reference is kept by name and not resolved here, so only the field's shape can be
        // tested: an 8-byte record or a single 16-bit unsigned number.
        const bool bAddress = f->kind == SB_FIELD_RECORD && f->width == 8;
        const bool bPort = f->kind == SB_FIELD_UINT && f->count == 1 && f->width == 2;
        if (!bAddress && !bPort)
            return Fail(name + ": @name fits address records and 16-bit ports only");
        pValue->ref = text.substr(1);
        if (pValue->ref.empty())
            return Fail(name + ": @ without a name");
        return true;
    }
    if (text.compare(0, 4, "hex:") == 0)
    {
        // Fewer bytes than the field holds are accepted, more are refused.
        if (!ProtoParseHex(text.substr(4), &pValue->bytes) || pValue->bytes.size() > nSize)
            return Fail(name + ": hex of at most " + std::to_string(nSize) + " bytes expected");
        return true;
    }
    switch (f->kind)
    {
    case SB_FIELD_INT:
    case SB_FIELD_UINT: {
        size_t pos = 0;
        uint32_t n = 0;
        // A list may be shorter than the field's count but not longer. Since the end position is
        // included, "1," yields an empty last piece, which Integer refuses, as it does an empty
        // value.
        while (pos <= text.size())
        {
            size_t comma = text.find(',', pos);
            if (comma == std::string::npos)
                comma = text.size();
            if (++n > f->count || !Integer(text.substr(pos, comma - pos), *f, &pValue->bytes))
                return Fail(name + ": bad number(s) " + text);
            pos = comma + 1;
        }
        return true;
    }
    case SB_FIELD_FLOAT: {
        errno = 0;
        char *pEnd = nullptr;
        float value = std::strtof(text.c_str(), &pEnd);
        // errno catches values out of float's range and *pEnd catches trailing text. Arrays of
        // floats are refused here and have to be given as hex.
        if (text.empty() || *pEnd || errno || f->count != 1)
            return Fail(name + ": bad number " + text);
        uint8_t b[4];
        std::memcpy(b, &value, 4);
        pValue->bytes.assign(b, b + 4);
        return true;
    }
    case SB_FIELD_TEXT16: {
        std::vector<char16_t> units;
        // One unit is kept for the terminating zero, so a count of 17 takes 16 units. A character
        // outside the 16-bit range uses two of them.
        if (!Utf16(text, &units) || units.size() + 1 > f->count)
            return Fail(name + ": text does not fit " + std::to_string(f->count - 1) + " units");
        units.push_back(0);
        // The low byte goes first, whatever the machine's own order.
        for (char16_t u : units)
        {
            pValue->bytes.push_back(static_cast<uint8_t>(u));
            pValue->bytes.push_back(static_cast<uint8_t>(u >> 8));
        }
        return true;
    }
    case SB_FIELD_TEXT8:
        // The length is counted in bytes, not characters, and includes the terminating zero.
        if (text.size() + 1 > f->count)
            return Fail(name + ": text does not fit " + std::to_string(f->count - 1) + " bytes");
        pValue->bytes.assign(text.begin(), text.end());
        pValue->bytes.push_back(0);
        return true;
    // Kinds without a text form end here; their hex and @ forms were handled above.
    default:
        return Fail(name + ": give bytes as hex:...");
    }
}
