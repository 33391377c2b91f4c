/*
 * Puts one shared generator behind a mutex, so concurrent callers draw from a single sequence.
 */
#include "Platform/Base/CrtRandom.h"

#include <mutex>

namespace
{
std::mutex g_randLock;
CrtRandom g_rand;
} // namespace

void CrtSrand(unsigned int seed)
{
    std::lock_guard<std::mutex> guard(g_randLock);
    g_rand.Seed(seed);
}

int CrtRand()
{
    std::lock_guard<std::mutex> guard(g_randLock);
    return g_rand.Next();
}
