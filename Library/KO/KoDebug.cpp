/*
 * Turns the last system error into text, shows assertion reports and remembers the library's base
 * address. The address is found by a static object while the library loads, so koGetKoDllInstance
 * just returns a stored value. koProcessLastError builds on koGetLastError and frees the array it
 * gets from it.
 */
#include "KoDebug.h"
#include "KoLogger3.h"

#include "Platform/Debug/DebugHelp.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Texts in the Korean code page (949).
// "\r\n%s\r\n\r\n%s(%d)\r\n\r\n본 메세지는 에러가 아닙니다.\r\n디버깅을 위한 정보이며 프로그램팀에 문의
// 바랍니다.\r\n\r\n중단버튼을 누르면 프로그램이 종료되며 다시시도를 누르면\r\n디버깅 모드, 무시를 누르면 계속
// 진행 됩니다."
const char kAssertBoxFormat[] =
    "\r\n%s\r\n\r\n%s(%d)\r\n\r\n\xBA\xBB \xB8\xDE\xBC\xBC\xC1\xF6\xB4\xC2 \xBF\xA1\xB7\xAF\xB0\xA1 "
    "\xBE\xC6\xB4\xD5\xB4\xCF\xB4\xD9.\r\n\xB5\xF0\xB9\xF6\xB1\xEB\xC0\xBB \xC0\xA7\xC7\xD1 "
    "\xC1\xA4\xBA\xB8\xC0\xCC\xB8\xE7 \xC7\xC1\xB7\xCE\xB1\xD7\xB7\xA5\xC6\xC0\xBF\xA1 \xB9\xAE\xC0\xC7 "
    "\xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9.\r\n\r\n\xC1\xDF\xB4\xDC\xB9\xF6\xC6\xB0\xC0\xBB "
    "\xB4\xA9\xB8\xA3\xB8\xE9 \xC7\xC1\xB7\xCE\xB1\xD7\xB7\xA5\xC0\xCC \xC1\xBE\xB7\xE1\xB5\xC7\xB8\xE7 "
    "\xB4\xD9\xBD\xC3\xBD\xC3\xB5\xB5\xB8\xA6 \xB4\xA9\xB8\xA3\xB8\xE9\r\n\xB5\xF0\xB9\xF6\xB1\xEB "
    "\xB8\xF0\xB5\xE5, \xB9\xAB\xBD\xC3\xB8\xA6 \xB4\xA9\xB8\xA3\xB8\xE9 \xB0\xE8\xBC\xD3 "
    "\xC1\xF8\xC7\xE0 \xB5\xCB\xB4\xCF\xB4\xD9.";

// The exit code of a program ended by abort().
const int kAbortExitCode = 3;

HINSTANCE g_hKoDll = nullptr;

// Does nothing; its address lies inside this library, which is how the module lookup finds the
// right one.
void ModuleMarker()
{
}

// The library's base address, kept when it is loaded.
struct KeepModuleHandle
{
    KeepModuleHandle()
    {
        PlatformModule module;
        if (PlatformModuleFromAddress(reinterpret_cast<DWORD64>(&ModuleMarker), &module))
            g_hKoDll = reinterpret_cast<HINSTANCE>(module.base);
    }
} g_keepModuleHandle;
} // namespace

char *koGetLastError()
{
    // Read before anything else, because later system calls may overwrite it.
    DWORD error = GetLastError();
    if (error == ERROR_SUCCESS)
        return nullptr;
    char text[512];
    // System texts may hold inserts such as %1; as no arguments are passed for them, they must be
    // left as they are.
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr))
        std::snprintf(text, sizeof(text), "Unknown error %lu.\r\n", static_cast<unsigned long>(error));
    // Put back because formatting may have changed it, so the caller still finds the same error.
    SetLastError(error);
    size_t length = std::strlen(text);
    char *copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

void koProcessLastError()
{
    char *text = koGetLastError();
    if (!text)
        return;
    MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONINFORMATION);
    g_Log.PrintErrTag(__FILE__, __LINE__);
    // The text is passed as an argument because it may contain a '%'.
    g_Log.Print("%s", text);
    delete[] text;
}

int _koDbgReport(const char *file, int line, const char *format, ...)
{
    char text[1024];
    text[0] = '\0';
    if (format)
    {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
    }
    if (!file)
        file = "";

    char out[1024 + MAX_PATH + 64];
    std::snprintf(out, sizeof(out), "%s(%ld): KOASSERT: %s\n", file, static_cast<long>(line), text);
    OutputDebugStringA(out);

    // Sized from the format, the text and a path of MAX_PATH; with a longer path snprintf cuts the
    // end instead of overrunning the array.
    char box[sizeof(kAssertBoxFormat) + sizeof(text) + MAX_PATH + 16];
    std::snprintf(box, sizeof(box), kAssertBoxFormat, text, file, line);
    switch (MessageBoxA(nullptr, box, "KoAssert", MB_ABORTRETRYIGNORE | MB_TOPMOST))
    {
    case IDABORT:
        // Unlike abort, exit still runs the destructors of static objects.
        std::exit(kAbortExitCode);
    case IDRETRY:
        return 1;
    // Also taken when the box cannot be shown and returns 0, so the program then goes on as with
    // Ignore.
    default:
        return 0;
    }
}

HINSTANCE koGetKoDllInstance()
{
    // Null if the lookup at load time found no module.
    return g_hKoDll;
}
