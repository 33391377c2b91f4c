// What the group tests of the server message classes share: a fixture that makes the pools,
// tables of read cases run on pooled objects, objects taken from slots that held an earlier
// message, the byte builders of bodies and the check of a group's rows in the factory's table.
#pragma once

#include "RaCSvrEventBase.h"
#include "SbMsgRecords.h"

#include "TestSupport/TestBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

// One received body read into a pooled object of its id: what Read gives, how many bytes it
// takes (ALL: the whole body), and what the fields hold afterwards (check may be empty).
constexpr size_t ALL = static_cast<size_t>(-1);
struct SvrReadCase
{
    const char *pszWhat;
    unsigned short wID;
    Bytes body;
    int nResult;
    size_t nConsumed;
    std::function<void(RaCSvrEventBase *)> check;
};

class RaSvrEventGroupTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Each case on an object from its class's pool, freed afterwards (the leak check shows that
// Free releases what a failed read left).
void RunReadCases(const std::vector<SvrReadCase> &cases);
// An object of id from a slot that last held a message read from fullBody: the presets must come
// from the constructor again. Null when the slot is not reused.
RaCSvrEventBase *AllocateFromUsedSlot(unsigned short wID, const Bytes &fullBody);
// The bytes the object writes; Write must succeed.
Bytes WrittenBody(const WQMsg &msg);
// The bytes of a message's body record as they lie in memory.
template <class T> Bytes BodyImage(const T &msg)
{
    const typename T::Traits::Body *pBody = &msg;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(pBody);
    return Bytes(p, p + sizeof(*pBody));
}

// An object of a class built over memory full of 0xEE, as a sender's stack that held other data
// would be: what its constructor does not set keeps 0xEE.
template <class T> class BuiltOnUsedMemory
{
  public:
    BuiltOnUsedMemory()
    {
        std::memset(m_bytes, 0xEE, sizeof(m_bytes));
        m_pObject = new (m_bytes) T;
    }
    ~BuiltOnUsedMemory()
    {
        m_pObject->~T();
    }
    BuiltOnUsedMemory(const BuiltOnUsedMemory &) = delete;
    BuiltOnUsedMemory &operator=(const BuiltOnUsedMemory &) = delete;
    T *operator->() const
    {
        return m_pObject;
    }
    T &operator*() const
    {
        return *m_pObject;
    }

  private:
    alignas(T) unsigned char m_bytes[sizeof(T)];
    T *m_pObject;
};

// Little-endian values, runs of one byte and wire strings (16-bit byte length, UTF-16LE text and
// its terminator).
Bytes I16(int value);
Bytes I32(int64_t value);
Bytes I64(int64_t value);
Bytes Fill(size_t nCount, int value);
Bytes WireString(const char *pszAscii);

// The dump line the protocol prints for a body of id.
std::string DumpedBody(unsigned short wID, const Bytes &body);
// A body of size bytes whose text field of nUnits UTF-16 units at offset holds 'Z's, the rest 0.
Bytes BodyWithText(size_t size, size_t offset, size_t nUnits);

// Reads of the body at an offset.
int32_t At32(const void *pBody, size_t offset);
int16_t At16(const void *pBody, size_t offset);
bool AllZero(const void *pBody, size_t offset, size_t count);

// The record defaults the guild and community records start with.
void ExpectGuildInfoDefaults(const SBMSG::GUILD_INFO &info);
void ExpectGuildMemberDefaults(const SBMSG::GUILD_MEMBER_INFO &member);

// Every id of ranges is in the factory's table exactly when its class is received or both; the
// ids in classless have no class at all, and silent are the ids the factory drops without a word.
void ExpectGroupBindings(std::initializer_list<std::pair<int, int>> ranges, std::initializer_list<int> classless,
                         std::initializer_list<int> silent);
