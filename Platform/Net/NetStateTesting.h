// Test hook of the connected-state calls, implemented beside them: while set, the machine is off
// line (InternetGetConnectedState FALSE, GetBestInterface ERROR_NETWORK_UNREACHABLE). Only tests
// include this.
#pragma once

void PlatformSetOfflineForTesting(bool offline);
