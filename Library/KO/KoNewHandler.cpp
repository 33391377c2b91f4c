#include "KoNewHandler.h"
#include "KoLogger3.h"

#include "Platform/Window/MessageBox.h"
#include "Platform/Base/WinError.h"

#include <new>

void koNewHandler()
{
    // Fixed buffers only: the heap has just failed.
    char message[256];
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_NOT_ENOUGH_MEMORY,
                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), message, sizeof(message), nullptr))
        message[0] = '\0';
    MessageBoxA(nullptr, message, "Error", MB_OK | MB_ICONINFORMATION);
    // A C++ new handler is not told the size asked for; 0 stands in for it.
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Memory Allocation Failed!!!  %d bytes\n%s\n", 0, message);
    // Returning would make operator new try again for ever.
    throw std::bad_alloc();
}

namespace
{
struct InstallNewHandler
{
    InstallNewHandler()
    {
        std::set_new_handler(&koNewHandler);
    }
} g_installNewHandler;
} // namespace
