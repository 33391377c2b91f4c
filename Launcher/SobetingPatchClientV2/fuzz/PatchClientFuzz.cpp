// Random bytes as a patch server's answer: through the answer-head reader and then, when the head
// is taken, through the body loop to a file or into a buffer of a size the input chooses, over a
// connection that hands the bytes out from memory in pieces of chosen sizes. No reader may go past
// its line buffer or the caller's buffer, and a body past the buffer's size must fail.
//
// Input: a mode byte (bit 0: partial content accepted, bit 1: into memory, bits 2-7: the piece
// size, 0 meaning 4096), two bytes of buffer size, then the answer.
//
// A first byte of 0xCA makes the rest a patch cabinet instead, extracted through ExtractCabinet
// into a scratch install folder with the real hooks (plain files and archive entries). Nothing
// may be written outside the install folder.
//
// A first byte of 0xB0 runs the patch procedure with fetches that answer from the input: two bytes
// of length and the version file, two bytes of length and "verinfo.pkg", and the rest as the patch
// list; the patch cabinets are empty files. The counters may never pass their totals.
#include "PatchArchiveTarget.h"
#include "PatchCabinet.h"
#include "PatchDownload.h"
#include "PatchFile.h"
#include "PatchProcedure.h"
#include "PatchWorkerState.h"
#include "SocketClient.h"

#include "Platform/Base/WinModuleTesting.h"
#include "Platform/Files/FileApi.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "Platform/Window/WinUser.h"
#include "TestSupport/FuzzInput.h"
#include "TestSupport/GcabCabinet.h"
#include "TestSupport/FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
class MemoryConnection : public SocketClient
{
  public:
    MemoryConnection(const std::string &bytes, int piece) : SocketClient(NoSocket{}), m_bytes(bytes), m_piece(piece)
    {
    }
    int Receive(char *buffer, int size) override
    {
        if (m_closed)
            return -1;
        size_t left = m_bytes.size() - m_pos;
        size_t n = static_cast<size_t>(size < m_piece ? size : m_piece);
        if (n > left)
            n = left;
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return static_cast<int>(n);
    }
    void Close() override
    {
        m_closed = true;
    }

  private:
    std::string m_bytes;
    int m_piece;
    size_t m_pos = 0;
    bool m_closed = false;
};

const uint8_t kCabinetMode = 0xCA;

void MakeCabinetSeeds(const char *folder)
{
    const std::string stage = SbFuzz::ScratchFile("seeds");
    std::filesystem::create_directories(stage);
    const std::vector<GcabFile> files = {{"data/ui.cfg", "[ui]\n"},
                                         {"Models/Avatar.IRD/body/a.tga", std::string(3000, 'a')},
                                         {"Models/Avatar.IRD/b.tga", std::string(40000, 'b')},
                                         {"readme.txt", ""}};
    for (bool compress : {false, true})
    {
        const std::string cab = MakeGcabCabinet(stage, "seed.cab", files, compress);
        std::FILE *in = cab.empty() ? nullptr : std::fopen(cab.c_str(), "rb");
        if (!in)
            continue;
        std::string bytes(1, static_cast<char>(kCabinetMode));
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
            bytes.append(buffer, got);
        std::fclose(in);
        SbFuzz::WriteSeed(folder, compress ? "cabinet-mszip" : "cabinet-stored", bytes);
    }
}

// The cabinet through the extraction; everything it writes must stay in the install folder.
void ExtractRandomCabinet(const std::string &bytes)
{
    static PlatformScriptedMessageBoxes boxes; // any box answered quietly
    const std::string install = SbFuzz::ScratchFile("install");
    const std::string cabinet = SbFuzz::ScratchFile("fuzz.cab");
    std::error_code ec;
    std::filesystem::remove_all(install, ec);
    std::filesystem::create_directories(install, ec);
    SbFuzz::WriteFile(cabinet, bytes);
    std::snprintf(g_PatchWorker.installPath, sizeof(g_PatchWorker.installPath), "%s/", install.c_str());
    g_PatchWorker.cancel = false;
    SetPatchArchiveTarget(std::make_shared<PatchArchiveTarget>());
    SetApplyHook(&ApplyPatchFile);
    ExtractCabinet(cabinet.c_str());
    for (const auto &entry : std::filesystem::directory_iterator(SbFuzz::Scratch(), ec))
    {
        const std::string name = entry.path().filename().string();
        if (name != "install" && name != "fuzz.cab")
            abort();
    }
}

const uint8_t kProcedureMode = 0xB0;

// What the procedure's fetches answer with.
std::string s_versionFile;
std::string s_patchList;

bool EndsWith(const char *text, const char *end)
{
    size_t a = std::strlen(text), b = std::strlen(end);
    return a >= b && std::strcmp(text + a - b, end) == 0;
}

int AnswerToFile(const char *address, const char *localPath, DWORD, DWORD)
{
    if (EndsWith(address, "Sorbeting.cab"))
        return 0;
    SbFuzz::WriteFile(localPath, EndsWith(address, "version.ini") ? s_versionFile : std::string());
    return 1;
}

DWORD AnswerToMemory(const char *, char *buffer, size_t capacity)
{
    if (s_patchList.size() > capacity)
        return 0;
    std::memcpy(buffer, s_patchList.data(), s_patchList.size());
    return static_cast<DWORD>(s_patchList.size());
}

void RunProcedure(FuzzInput &in)
{
    s_versionFile = in.Take(in.Word16());
    const std::string installed = in.Take(in.Word16());
    s_patchList = in.Rest();
    const std::string program = SbFuzz::ScratchFile("program");
    const std::string install = SbFuzz::ScratchFile("install");
    std::error_code ec;
    std::filesystem::remove_all(install, ec);
    std::filesystem::create_directories(install, ec);
    std::filesystem::create_directories(program, ec);
    SbFuzz::WriteFile(install + "/verinfo.pkg", installed);
    PlatformSetModuleFolder(program.c_str());
    SetPatchFetchCalls(&AnswerToFile, &AnswerToMemory);
    SetApplyHook(&ReplaceFile);
    PatchWorkerState &w = g_PatchWorker;
    std::memset(&w.live, 0, sizeof(w.live));
    w.cancel = false;
    w.ownVersion = 12;
    std::snprintf(w.versionUrl, sizeof(w.versionUrl), "http://127.0.0.1/version.ini");
    std::snprintf(w.installPath, sizeof(w.installPath), "%s/", install.c_str());
    RunPatchProcedure();
    if (w.live.patches.current > w.live.patches.total || std::strlen(w.installPath) >= sizeof(w.installPath))
        abort();
    SetPatchFetchCalls(nullptr, nullptr);
    PlatformSetModuleFolder(nullptr);
    // The cabinet mode looks for anything left in the scratch folder.
    std::filesystem::remove_all(program, ec);
}

std::string Field(const std::string &bytes)
{
    return std::string{static_cast<char>(bytes.size() & 0xFF), static_cast<char>(bytes.size() >> 8)} + bytes;
}

std::string Records(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (uint32_t word : words)
        for (int i = 0; i < 4; i++)
            bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
    return bytes;
}

void MakeProcedureSeeds(const char *folder)
{
    const std::string version = "[VERSION]\r\nSelfUpdateVersion=12\r\nLatestVersion=5\r\n[PATH]\r\nRegRoot=r\r\n"
                                "PatchRoot=http://127.0.0.1/p\r\n[FUNCTION]\r\nPartialPatch=TRUE\r\n";
    const std::string mode(1, static_cast<char>(kProcedureMode));
    SbFuzz::WriteSeed(folder, "procedure-list",
                      mode + Field(version) + Field("2") + Records({3, 100, 0, 5, 300, 0, 4, 200, 0}));
    SbFuzz::WriteSeed(folder, "procedure-self-update",
                      mode + Field("[VERSION]\nSelfUpdateVersion=13\n") + Field("") + "");
    SbFuzz::WriteSeed(folder, "procedure-up-to-date", mode + Field(version) + Field(" +5\n") + Records({5, 1, 0}));
}

void MakeSeeds(const char *folder)
{
    MakeCabinetSeeds(folder);
    MakeProcedureSeeds(folder);
    std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nServer: x\r\n\r\nhello";
    SbFuzz::WriteSeed(folder, "file-200", std::string("\x00\x10\x00", 3) + head);
    SbFuzz::WriteSeed(folder, "memory-200", std::string("\x02\x10\x00", 3) + head);
    SbFuzz::WriteSeed(folder, "memory-short", std::string("\x06\x04\x00", 3) + head);
    SbFuzz::WriteSeed(folder, "partial-lf",
                      std::string("\x01\x00\x01", 3) + "HTTP/1.1 206 Partial\nContent-Length: 3\n\nabcdef");
    SbFuzz::WriteSeed(folder, "long-line",
                      std::string("\x00\x00\x01", 3) + "HTTP/1.0 200 OK\r\nX: " + std::string(4100, 'l') +
                          "\r\n\r\nab");
    SbFuzz::WriteSeed(folder, "no-length",
                      std::string("\x02\x00\x02", 3) + "HTTP/1.0 200 OK\r\n\r\n" + std::string(600, 'z'));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    SbFuzz::Scratch(); // quiet logging
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    uint8_t mode = in.Byte();
    if (mode == kProcedureMode)
    {
        RunProcedure(in);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        return 0;
    }
    if (mode == kCabinetMode)
    {
        ExtractRandomCabinet(in.Rest());
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        return 0;
    }
    size_t capacity = in.Word16();
    int piece = (mode >> 2) ? (mode >> 2) : 4096;
    MemoryConnection connection(in.Rest(), piece);
    DWORD length = 0;
    if (!connection.ReadResponseHead((mode & 1) != 0, &length))
        return 0;
    g_PatchWorker.live.download.total = length;
    if (mode & 2)
    {
        std::unique_ptr<char[]> buffer(new char[capacity ? capacity : 1]);
        DWORD count = ReceiveToMemory(connection, buffer.get(), capacity, kPatchCodeRawMemory);
        if (count > capacity)
            abort();
    }
    else
    {
        HANDLE file = PlatformCreateMemoryFile("body");
        if (file != INVALID_HANDLE_VALUE)
        {
            ReceiveToFile(connection, file, kNoDownloadLimit, kPatchCodeRawFileRead);
            FileClose(file);
        }
    }
    // The messages went to this thread's queue: take them, as the window would.
    LockStatusSnapshot();
    UnlockStatusSnapshot();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    return 0;
}
