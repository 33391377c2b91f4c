// The C run-time pseudo-random generator of Windows: seed = seed * 214013 + 2531011, and each
// number is bits 16 to 30 of the new seed (0 to 32767). The system relies on its exact sequence.
#pragma once

#include <cstdint>

#define CRT_RAND_MAX 0x7fff

class CrtRandom
{
  public:
    explicit CrtRandom(uint32_t seed = 1) : m_seed(seed)
    {
    }
    void Seed(uint32_t seed)
    {
        m_seed = seed;
    }
    int Next()
    {
        m_seed = m_seed * 214013u + 2531011u;
        return static_cast<int>((m_seed >> 16) & 0x7fff);
    }

  private:
    uint32_t m_seed;
};

// The process-wide generator (one per process, shared by every library), as srand and rand.
void CrtSrand(unsigned int seed);
int CrtRand();
