#include "WQSelectSocket.h"
#include "WQNet.h"

int WQSelectSocket::Connect(const WQAddress &address, int nFlag)
{
    // Flag 0 waits as long as the setting allows (a blocking connect could hang for minutes);
    // the community's flag 1 keeps its 3 seconds.
    uint32_t nLimit = nFlag ? WQ_COMMUNITY_CONNECT_LIMIT_MS : WQReadSettings().nConnectLimitMs;
    Lock();
    int nResult = OpenAndConnect(address, nLimit);
    Unlock();
    return nResult;
}

void WQSelectSocket::Close()
{
    Lock();
    CloseHandle();
    Unlock();
}
