/*
 * Tests the debug-help functions against the running test program itself: its own memory, symbols,
 * modules, stack and source lines. A chain of three functions with known names fills a Walk, which
 * the stack walk and source line tests then compare with what they expect. The dump tests write to
 * a temporary file or a memory file and read the text back through the same handle. The results
 * depend on how the program is built: it needs its symbol table, debug information and frame
 * pointers, and libPlatform.so as a shared library.
 */
#include "Platform/Debug/DebugHelp.h"
#include "Platform/Files/FileApi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
// Resolves links, so that /proc/self/exe can be compared with a module path; an empty string when
// that fails.
std::string RealPath(const char *path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? std::string(resolved) : std::string();
}

// The stored name of the symbol at an address, or an empty string when there is none; displacement
// is then left as it was.
std::string SymbolAt(DWORD64 address, DWORD64 *displacement = nullptr)
{
    char name[512];
    DWORD64 d = 0;
    if (!PlatformSymbolFromAddress(address, name, sizeof(name), &d))
        return "";
    if (displacement)
        *displacement = d;
    return name;
}

// Three frames with known names; the innermost captures its context and walks from there.
struct Walk
{
    // names[i] is the symbol for pcs[i], innermost frame first.
    std::vector<std::string> names;
    std::vector<DWORD64> pcs;
    // The source line of the capture call and the pc captured there, which the source line test
    // matches with each other.
    int line = 0;
    DWORD64 linePc = 0;
};

// C linkage keeps the stored names of the three functions plain, so the test can compare them
// exactly, and noinline gives each a frame to be found.
extern "C" __attribute__((noinline)) void DebugHelpInnermost(Walk *w)
{
    CONTEXT c;
    // clang-format off
    w->line = __LINE__; RtlCaptureContext(&c);
    // clang-format on
    w->linePc = PlatformContextPc(&c);
    PlatformStackFrame f;
    PlatformStackWalkStart(&c, &f);
    // The first round takes the frame from PlatformStackWalkStart as it is; later rounds move
    // outwards. Eight frames are enough to reach the test body and keep the walk short if the
    // chain goes on.
    for (int depth = 0; depth < 8; ++depth)
    {
        if (depth > 0 && !PlatformStackWalkNext(&f))
            break;
        w->pcs.push_back(f.pc);
        // A captured pc is a return address, the instruction after the call. One byte back lies
        // inside the call, so the lookup stays in the right function even when the call is its
        // last instruction.
        w->names.push_back(SymbolAt(f.pc - 1));
    }
    asm volatile("" ::: "memory");
}

extern "C" __attribute__((noinline)) void DebugHelpMiddle(Walk *w)
{
    DebugHelpInnermost(w);
    // Work after the call keeps the compiler from turning it into a jump, which would remove this
    // frame from the chain.
    asm volatile("" ::: "memory");
}

extern "C" __attribute__((noinline)) void DebugHelpOuter(Walk *w)
{
    DebugHelpMiddle(w);
    asm volatile("" ::: "memory");
}

// A function local to this file: found through the full symbol table, not the dynamic one.
__attribute__((noinline)) int LocalHelper(int x)
{
    return x * 3 + 1;
}
} // namespace

TEST(DebugHelp, ReadMemoryNeverFaults)
{
    const char text[] = "readable";
    char copy[sizeof(text)] = {};
    EXPECT_TRUE(PlatformReadMemory(reinterpret_cast<DWORD64>(text), copy, sizeof(text)));
    EXPECT_STREQ(text, copy);

    // The null page is not mapped, so the read has to report failure instead of raising a fault.
    EXPECT_FALSE(PlatformReadMemory(0, copy, 4));
    long page = sysconf(_SC_PAGESIZE);
    void *guard = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, guard);
    EXPECT_FALSE(PlatformReadMemory(reinterpret_cast<DWORD64>(guard), copy, 4));
    // A range that starts readable and runs into the unreadable page fails as a whole.
    void *pair = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, pair);
    mprotect(static_cast<char *>(pair) + page, page, PROT_NONE);
    // Two of the four bytes lie in the readable page and two in the protected one. The next read
    // ends exactly at the border and has to succeed.
    EXPECT_FALSE(PlatformReadMemory(reinterpret_cast<DWORD64>(pair) + page - 2, copy, 4));
    EXPECT_TRUE(PlatformReadMemory(reinterpret_cast<DWORD64>(pair) + page - 4, copy, 4));
    munmap(guard, page);
    munmap(pair, 2 * page);
}

TEST(DebugHelp, SymbolsOfTheProgramAndOfLibraries)
{
    // Starts at a value the lookup must overwrite; 2 bytes past the start of the function has to
    // give 2.
    DWORD64 displacement = 99;
    DWORD64 local = reinterpret_cast<DWORD64>(&LocalHelper);
    // The stored name is mangled, so the test searches for the plain name within it.
    EXPECT_NE(std::string::npos, SymbolAt(local + 2, &displacement).find("LocalHelper"));
    EXPECT_EQ(2u, displacement);

    DWORD64 library = reinterpret_cast<DWORD64>(&PlatformReadMemory);
    EXPECT_NE(std::string::npos, SymbolAt(library).find("PlatformReadMemory"));

    // The name is cut to the buffer and terminated.
    char small[6];
    // Filled with a visible character, so a missing terminator would show. Six bytes leave room
    // for five characters and the terminator.
    std::memset(small, 'x', sizeof(small));
    ASSERT_TRUE(PlatformSymbolFromAddress(local, small, sizeof(small), nullptr));
    EXPECT_EQ(5u, std::strlen(small));

    // Memory that is no code of any file has no symbol.
    int onStack = 0;
    char name[64];
    EXPECT_FALSE(PlatformSymbolFromAddress(reinterpret_cast<DWORD64>(&onStack), name, sizeof(name), nullptr));
    EXPECT_FALSE(PlatformSymbolFromAddress(16, name, sizeof(name), nullptr));
}

TEST(DebugHelp, UndecoratedNamesDemangledCopiedOrCut)
{
    struct Case
    {
        const char *name;
        // The size passed as maxStringLength, terminator included: 9 leaves "Foo::bar" with its 8
        // characters, and 2 leaves "P".
        DWORD room;
        const char *plain; // null: nothing written
    };
    const Case cases[] = {
        {"_ZN12_GLOBAL__N_13Foo3barEi", 64, "(anonymous namespace)::Foo::bar(int)"},
        {"_ZN3Foo3barEPKc", 64, "Foo::bar(char const*)"},
        // A C name, and a name that only looks mangled, as they are.
        {"PlatformReadMemory", 64, "PlatformReadMemory"},
        {"_Znot a name", 64, "_Znot a name"},
        // Cut to the room and terminated.
        {"_ZN3Foo3barEPKc", 9, "Foo::bar"},
        {"PlatformReadMemory", 2, "P"},
        {"", 64, nullptr},
        {nullptr, 64, nullptr},
        {"_ZN3Foo3barEPKc", 0, nullptr},
    };
    for (const Case &c : cases)
    {
        char out[64];
        std::memset(out, 'x', sizeof(out));
        const DWORD written = UnDecorateSymbolName(c.name, out, c.room, UNDNAME_COMPLETE);
        // For these cases only the count is checked, as nothing is promised about the buffer.
        if (!c.plain)
        {
            EXPECT_EQ(0u, written) << (c.name ? c.name : "(null)");
            continue;
        }
        EXPECT_STREQ(c.plain, out) << c.name;
        EXPECT_EQ(std::strlen(c.plain), written) << c.name;
    }
    // A null output buffer also gives 0, whatever room is claimed.
    EXPECT_EQ(0u, UnDecorateSymbolName("main", nullptr, 64, UNDNAME_COMPLETE));
}

TEST(DebugHelp, ModulesAreFoundAndListed)
{
    PlatformModule module;
    ASSERT_TRUE(PlatformModuleFromAddress(reinterpret_cast<DWORD64>(&LocalHelper), &module));
    EXPECT_EQ(RealPath("/proc/self/exe"), module.path);
    // The base is the start of the module's first mapping, so code in the module cannot lie below
    // it.
    EXPECT_LE(module.base, reinterpret_cast<DWORD64>(&LocalHelper));

    ASSERT_TRUE(PlatformModuleFromAddress(reinterpret_cast<DWORD64>(&PlatformReadMemory), &module));
    EXPECT_NE(std::string::npos, std::string(module.path).find("libPlatform.so"));
    // Kept to check below that listing the modules gives the same base as looking one up by
    // address.
    DWORD64 platformBase = module.base;

    struct Seen
    {
        std::vector<std::string> paths;
        std::vector<DWORD64> bases;
    } seen;
    // The callback is a plain function pointer, so the lambda cannot capture and gets its lists
    // through context.
    int n = PlatformEnumModules(
        [](const PlatformModule *m, void *context) -> BOOL {
            auto *s = static_cast<Seen *>(context);
            s->paths.push_back(m->path);
            s->bases.push_back(m->base);
            return TRUE;
        },
        &seen);
    EXPECT_EQ(static_cast<size_t>(n), seen.paths.size());
    bool platform = false, program = false;
    for (size_t i = 0; i < seen.paths.size(); ++i)
    {
        // Each module once.
        for (size_t j = i + 1; j < seen.paths.size(); ++j)
            EXPECT_NE(seen.paths[i], seen.paths[j]);
        if (seen.paths[i].find("libPlatform.so") != std::string::npos)
        {
            platform = true;
            EXPECT_EQ(platformBase, seen.bases[i]);
        }
        program = program || seen.paths[i] == RealPath("/proc/self/exe");
    }
    EXPECT_TRUE(platform);
    EXPECT_TRUE(program);

    // Stopping after the first.
    int calls = 0;
    // Answering FALSE on the first call has to end the listing, so the counter stays at 1 although
    // at least two modules are loaded.
    PlatformEnumModules(
        [](const PlatformModule *, void *context) -> BOOL {
            ++*static_cast<int *>(context);
            return FALSE;
        },
        &calls);
    EXPECT_EQ(1, calls);
}

TEST(DebugHelp, StackWalkFollowsTheCallers)
{
    Walk w;
    DebugHelpOuter(&w);
    // The three named functions and the test body that called them.
    ASSERT_GE(w.names.size(), 4u);
    EXPECT_EQ("DebugHelpInnermost", w.names[0]);
    EXPECT_EQ("DebugHelpMiddle", w.names[1]);
    EXPECT_EQ("DebugHelpOuter", w.names[2]);
    // The test body is a C++ method with a mangled name, so only a part of it is compared.
    EXPECT_NE(std::string::npos, w.names[3].find("StackWalkFollowsTheCallers"));
}

TEST(DebugHelp, SourceLinesFromTheDebugInformation)
{
    Walk w;
    DebugHelpOuter(&w);
    PlatformSourceLines *lines = PlatformSourceLinesOpen(nullptr);
    ASSERT_NE(nullptr, lines);
    char file[512];
    DWORD line = 0;
    DWORD64 displacement = 0;
    // One byte back from the return address falls inside the capture call. Without that step the
    // address could already belong to the next source line.
    ASSERT_TRUE(PlatformSourceLineFromAddress(lines, w.linePc - 1, file, sizeof(file), &line, &displacement));
    EXPECT_NE(std::string::npos, std::string(file).find("DebugHelpTest.cpp")) << file;
    EXPECT_EQ(static_cast<DWORD>(w.line), line);

    int onStack = 0;
    // A stack address belongs to no module's code and has no line. The null displacement shows
    // that this argument is optional.
    EXPECT_FALSE(
        PlatformSourceLineFromAddress(lines, reinterpret_cast<DWORD64>(&onStack), file, sizeof(file), &line, nullptr));
    PlatformSourceLinesClose(lines);

    // A search path of its own is accepted alongside the usual places.
    lines = PlatformSourceLinesOpen("/nonexistent/debug");
    ASSERT_NE(nullptr, lines);
    EXPECT_TRUE(PlatformSourceLineFromAddress(lines, w.linePc - 1, file, sizeof(file), &line, nullptr));
    PlatformSourceLinesClose(lines);
}

namespace
{
// Everything a file handle holds, read from its start.
std::string ReadAllFrom(HANDLE file)
{
    // Writing has left the file position at the end, so it is moved back to 0 before reading.
    LARGE_INTEGER start{};
    EXPECT_TRUE(SetFilePointerEx(file, start, nullptr, FILE_BEGIN));
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop just as a failed
    // read does.
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0)
        text.append(chunk, got);
    return text;
}
} // namespace

TEST(DebugHelp, DumpOfTheCallingThread)
{
    char path[] = "/tmp/platform_dump_XXXXXX";
    // mkstemp creates a file with a unique name; its descriptor is closed because the dump goes
    // through a handle from CreateFileA, which empties the existing file.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    HANDLE file =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_TRUE(PlatformWriteDump(file, nullptr, "note: comment line"));
    std::string text = ReadAllFrom(file);
    EXPECT_TRUE(CloseHandle(file));
    unlink(path);

    // Position 0: the dump has to begin with this title, not merely contain it.
    EXPECT_EQ(0u, text.find("Crash dump\n"));
    EXPECT_NE(std::string::npos, text.find("Signal     : none"));
    EXPECT_NE(std::string::npos, text.find("\nRegisters\n"));
    EXPECT_NE(std::string::npos, text.find("\nCall stack\n"));
    // The first frame is the caller of the dump writer: this test.
    size_t stack = text.find("\nCall stack\n");
    // Skips the column heading: the search finds "Function" after the section title, and the first
    // frame starts behind the next line break.
    size_t firstFrame = text.find('\n', text.find("Function", stack)) + 1;
    std::string first = text.substr(firstFrame, text.find('\n', firstFrame) - firstFrame);
    EXPECT_NE(std::string::npos, first.find("DumpOfTheCallingThread")) << first;
    EXPECT_NE(std::string::npos, text.find("\nModules\n"));
    EXPECT_NE(std::string::npos, text.find("libPlatform.so"));
    EXPECT_NE(std::string::npos, text.find("\nComment\nnote: comment line\n"));
}

TEST(DebugHelp, DumpOfAnException)
{
    CONTEXT c;
    RtlCaptureContext(&c);
    // A record made by hand for a write to address 0x10, so the expected text is known without
    // raising a real fault.
    EXCEPTION_RECORD r{};
    r.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    r.ExceptionAddress = reinterpret_cast<void *>(PlatformContextPc(&c));
    r.NumberParameters = 2;
    r.ExceptionInformation[0] = 1;
    r.ExceptionInformation[1] = 0x10;
    r.SignalNumber = SIGSEGV;
    r.SignalCode = 1;
    r.SignalAddress = reinterpret_cast<void *>(0x10);
    EXCEPTION_POINTERS ep{&r, &c};

    HANDLE file = PlatformCreateMemoryFile("dump");
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_TRUE(PlatformWriteDump(file, &ep, nullptr));
    std::string text = ReadAllFrom(file);
    EXPECT_TRUE(CloseHandle(file));

    char expected[64];
    // The address is printed as 16 hexadecimal digits with leading zeros.
    snprintf(expected, sizeof(expected), "Address    : %016llx\n",
             static_cast<unsigned long long>(PlatformContextPc(&c)));
    EXPECT_NE(std::string::npos, text.find(expected));
    EXPECT_NE(std::string::npos, text.find("Signal     : 11 SIGSEGV (code 1)\n"));
    EXPECT_NE(std::string::npos, text.find("Code       : C0000005\n"));
    EXPECT_NE(std::string::npos, text.find("Fault      : 0000000000000010\n"));
    EXPECT_NE(std::string::npos, text.find("Parameter 0: 0000000000000001\n"));
    // With a null comment the section is left out altogether, heading included.
    EXPECT_EQ(std::string::npos, text.find("\nComment\n"));
    // The context was captured in this test, so the call stack has to name it.
    EXPECT_NE(std::string::npos, text.find("DumpOfAnException"));

    // A handle that is no file, and a file open only for reading, fail.
    EXPECT_FALSE(PlatformWriteDump(INVALID_HANDLE_VALUE, &ep, nullptr));
    EXPECT_FALSE(PlatformWriteDump(nullptr, &ep, nullptr));
    // The program's own file certainly exists and can be opened for reading; the dump must report
    // the refused write.
    HANDLE readOnly = CreateFileA("/proc/self/exe", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, readOnly);
    EXPECT_FALSE(PlatformWriteDump(readOnly, &ep, nullptr));
    CloseHandle(readOnly);
}
