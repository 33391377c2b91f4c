// SbUICallRecorder: the tests' recorder of the UI core's calls into the screens. While one lives,
// every entry of the screen-call table (g_RaUICalls, from RaUICalls.txt) and the chat-log line of
// g_RaGameCalls note their calls as lines "Owner::Operation(arguments)" in one journal, in order;
// the UI sounds note "PlayUISound(index)" there, and the test frames their generic operations. An
// entry with a result answers what the test set with Answer (zero when nothing). The destructor puts
// the tables back as they were. Arguments are written as: numbers in decimal (unsigned ones in
// hexadecimal), texts quoted, frames by their class name, other pointers as null or ptr.
// Header and library for test programs that link the UI core (SbTestSupportUI).
#pragma once

#include "RaGameCalls.h"
#include "RaUICalls.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class MIBase2D;
class RaCFrameCommon;
class KoStr;

// The journal of the recorder that lives; calls while none lives are dropped.
void SbUICallRecord(const char *call, const std::string &arguments);
void SbUICallNote(const std::string &line);

std::string SbUICallArg(const char *text);
std::string SbUICallArg(bool value);
std::string SbUICallArg(float value);
std::string SbUICallArg(double value);
std::string SbUICallArg(const RaCFrameCommon *frame);
std::string SbUICallArg(RaCFrameCommon *frame);
template <typename T> std::string SbUICallArg(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return value ? "ptr" : "null";
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<int64_t>(value));
    else if constexpr (std::is_unsigned_v<T>)
    {
        char text[24];
        snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(value));
        return text;
    }
    else
        return std::to_string(value);
}

inline std::string SbUICallArgs()
{
    return std::string();
}
template <typename First, typename... Rest> std::string SbUICallArgs(First first, Rest... rest)
{
    std::string text = SbUICallArg(first);
    if constexpr (sizeof...(rest) > 0)
        text += ", " + SbUICallArgs(rest...);
    return text;
}

// What the test set for the call ("Owner::Operation"), as its result type.
uint64_t SbUICallAnswerBits(const char *call);
template <typename R> R SbUICallAnswer(const char *call)
{
    const uint64_t bits = SbUICallAnswerBits(call);
    if constexpr (std::is_pointer_v<R>)
        return reinterpret_cast<R>(static_cast<uintptr_t>(bits));
    else if constexpr (std::is_same_v<R, bool>)
        return bits != 0;
    else
        return static_cast<R>(bits);
}

// Made by the generator from RaUICalls.txt: a recorder in every entry.
void SbFillUICallRecorders(RaUICALLS &calls);

class SbUICallRecorder
{
  public:
    SbUICallRecorder();
    ~SbUICallRecorder();
    SbUICallRecorder(const SbUICallRecorder &) = delete;
    SbUICallRecorder &operator=(const SbUICallRecorder &) = delete;

    // The answer of a call with a result, until set again.
    template <typename T> void Answer(const char *call, T value)
    {
        if constexpr (std::is_pointer_v<T>)
            m_Answers[call] = reinterpret_cast<uintptr_t>(value);
        else
            m_Answers[call] = static_cast<uint64_t>(value);
    }
    // The lines since the last Clear.
    const std::vector<std::string> &Lines() const;
    void Clear();

    static SbUICallRecorder *GetCurrent();

  private:
    friend void SbUICallNote(const std::string &line);
    friend uint64_t SbUICallAnswerBits(const char *call);

    std::vector<std::string> m_Lines;
    std::map<std::string, uint64_t> m_Answers;
    RaUICALLS m_OldUICalls;
    RaGAMECALLS m_OldGameCalls;
    SbUICallRecorder *m_pOuter;
};
