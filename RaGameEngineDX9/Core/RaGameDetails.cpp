/*
 * Serves one global array of integers by index: the get, set, add and subtract functions go
 * through IsDetail first, while ResetGameDetails assigns a fresh record over the whole array.
 */
#include "RaGameDetails.h"

#include "KoLogger3.h"

// Constant-initialised, so it reads 0 before any other load-time code of the library runs.
constinit RaGameDetails g_GameDetails;

namespace
{
bool IsDetail(int index, const char *caller)
{
    if (index >= 0 && index < RaGameDetails::COUNT)
        return true;
    // The tag names this same spot for every refused index, so the caller's name in the text is
    // what tells the accessors apart.
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("%s: no game detail %d\n", caller, index);
    return false;
}
} // namespace

int32_t GetGameDetail(int index)
{
    return IsDetail(index, "GetGameDetail") ? g_GameDetails.m_nValue[index] : 0;
}

void SetGameDetail(int index, int32_t value)
{
    if (IsDetail(index, "SetGameDetail"))
        g_GameDetails.m_nValue[index] = value;
}

void ResetGameDetails()
{
    g_GameDetails = RaGameDetails();
}

void AddGameDetail(int index, int32_t delta)
{
    // The sum is formed in uint32_t because signed overflow is undefined; 2147483647 plus 1
    // becomes -2147483648.
    if (IsDetail(index, "AddGameDetail"))
        g_GameDetails.m_nValue[index] =
            static_cast<int32_t>(static_cast<uint32_t>(g_GameDetails.m_nValue[index]) + static_cast<uint32_t>(delta));
}

void SubGameDetail(int index, int32_t delta)
{
    if (IsDetail(index, "SubGameDetail"))
        g_GameDetails.m_nValue[index] =
            static_cast<int32_t>(static_cast<uint32_t>(g_GameDetails.m_nValue[index]) - static_cast<uint32_t>(delta));
}
