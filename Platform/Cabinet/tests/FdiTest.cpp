// The cabinet interface on gcab-made cabinets: every file access through the caller's callbacks
// (headers first, then data, every handle closed), the notifications in the cabinet's order, stored
// and MSZIP data, and the failures of damaged, cut and foreign files.
#include "Platform/Cabinet/Fdi.h"

#include "TestSupport/GcabCabinet.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// What the callbacks saw; one test at a time uses it.
struct Record
{
    std::vector<std::string> events;                        // "open <name>", "close <fd>", "notify <type> <name>"
    std::map<INT_PTR, std::string> outputs;                 // memory files answered to fdintCOPY_FILE
    std::vector<std::pair<std::string, std::string>> files; // name and bytes at fdintCLOSE_FILE_INFO
    // Shallow copies: psz1 points into the open cabinet, which FDICopy closes before it returns,
    // so afterwards only plain fields such as cb and date may be read. The name is saved in files
    // instead.
    std::vector<FDINOTIFICATION> closes;
    int openHandles = 0;
    INT_PTR copyAnswer = 0; // 0: a memory file; otherwise answered as it stands
    INT_PTR closeAnswer = TRUE;
};
// The file callbacks get no user pointer, so they reach the running test's record through this.
// The fixture sets it in SetUp and clears it in TearDown.
Record *g_record = nullptr;
long g_allocated = 0; // blocks given out and not yet back
// Handles from here up stand for entries of Record::outputs, those below are real descriptors;
// Close tells them apart by this bound alone.
const INT_PTR kFirstMemoryFile = 100000;

void *Alloc(ULONG cb)
{
    g_allocated++;
    return std::malloc(cb);
}
void Free(void *pv)
{
    if (pv)
        g_allocated--;
    std::free(pv);
}
// The event is logged before the attempt, so a failed open shows up too, but only a successful one
// counts in openHandles.
INT_PTR Open(char *name, int oflag, int)
{
    EXPECT_EQ(_O_BINARY | _O_RDONLY, oflag);
    g_record->events.push_back(std::string("open ") + name);
    int fd = ::open(name, O_RDONLY);
    if (fd >= 0)
        g_record->openHandles++;
    return fd < 0 ? -1 : fd;
}
UINT Read(INT_PTR hf, void *pv, UINT cb)
{
    ssize_t got = ::read(static_cast<int>(hf), pv, cb);
    return got < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(got);
}
// A handle that is not in outputs fails the write, which FDICopy reports as FDIERROR_TARGET_FILE.
UINT Write(INT_PTR hf, void *pv, UINT cb)
{
    auto it = g_record->outputs.find(hf);
    if (it == g_record->outputs.end())
        return static_cast<UINT>(-1);
    it->second.append(static_cast<const char *>(pv), cb);
    return cb;
}
// Output handles get here only when FDICopy closes one after a failed extraction. They are logged
// but leave openHandles alone, since Open never counted them.
int Close(INT_PTR hf)
{
    g_record->events.push_back("close " + std::to_string(hf));
    if (hf >= kFirstMemoryFile)
        return 0;
    g_record->openHandles--;
    return ::close(static_cast<int>(hf));
}
LONG Seek(INT_PTR hf, LONG dist, int type)
{
    off_t at = ::lseek(static_cast<int>(hf), dist, type);
    return at < 0 ? -1 : static_cast<LONG>(at);
}
INT_PTR Notify(FDINOTIFICATIONTYPE type, PFDINOTIFICATION n)
{
    Record &r = *g_record;
    r.events.push_back("notify " + std::to_string(type) + " " + (type == fdintCABINET_INFO ? "" : n->psz1));
    if (type == fdintCOPY_FILE)
    {
        if (r.copyAnswer != 0)
            return r.copyAnswer;
        // Entries are not removed from outputs during a copy, so the size gives a fresh handle
        // each time: 100000, then 100001, then 100002.
        INT_PTR hf = kFirstMemoryFile + static_cast<INT_PTR>(r.outputs.size());
        r.outputs[hf] = "";
        return hf;
    }
    if (type == fdintCLOSE_FILE_INFO)
    {
        r.files.emplace_back(n->psz1, r.outputs[n->hf]);
        r.closes.push_back(*n);
        return r.closeAnswer;
    }
    // For the remaining notifications FDICopy stops only on -1, so 0 lets it go on after
    // fdintCABINET_INFO.
    return 0;
}

class Fdi : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_record = &m_record;
        // Must come before FDICreate, which already allocates through Alloc.
        g_allocated = 0;
        m_fdi = FDICreate(&Alloc, &Free, &Open, &Read, &Write, &Close, &Seek, cpu80386, &m_erf);
        ASSERT_NE(nullptr, m_fdi);
    }
    void TearDown() override
    {
        // The context goes first, as it still holds blocks that the count below expects back;
        // g_record is cleared last because Close writes to it.
        EXPECT_TRUE(FDIDestroy(m_fdi));
        EXPECT_EQ(0, g_allocated) << "every block given back";
        EXPECT_EQ(0, m_record.openHandles) << "every cabinet handle closed";
        g_record = nullptr;
    }
    BOOL Copy(const std::string &path)
    {
        // FDICopy takes writable strings, hence the local copies. The full path travels as the
        // cabinet name with an empty folder, so Open sees exactly this path.
        std::string name = path;
        std::string folder;
        return FDICopy(m_fdi, name.data(), folder.data(), 0, &Notify, nullptr, nullptr);
    }
    // FDIIsCabinet on the file opened directly.
    BOOL IsCabinet(const std::string &path, FDICABINETINFO *info)
    {
        // Opened and closed past the callbacks, so neither events nor openHandles change; any
        // event seen after this call would come from FDIIsCabinet itself.
        int fd = ::open(path.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        BOOL is = FDIIsCabinet(m_fdi, fd, info);
        ::close(fd);
        return is;
    }

    ScratchDir m_dir;
    Record m_record;
    ERF m_erf{};
    HFDI m_fdi = nullptr;
};

std::string Pattern(size_t count, int seed)
{
    std::string bytes(count, '\0');
    // The i / 97 term keeps the bytes from simply repeating every 256. With seed 1, byte 0 is 13,
    // byte 1 is 20 and byte 97 is (679 + 13 + 1) & 0xFF = 181.
    for (size_t i = 0; i < count; i++)
        bytes[i] = static_cast<char>((i * 7 + seed * 13 + i / 97) & 0xFF);
    return bytes;
}

std::vector<GcabFile> ThreeFiles()
{
    // The 70000 bytes need more than two data blocks of at most 32768, so one file spans several
    // blocks; the last file covers the zero-length case.
    return {{"data/ui.cfg", "[ui]\nscale=1\n"},
            {"Models/Terrain/Map.IRD/TestField/TestField.pos", Pattern(70000, 1)},
            {"readme.txt", ""}};
}

TEST_F(Fdi, ExtractsStoredAndCompressedCabinetsInOrderThroughTheCallbacks)
{
    for (bool compress : {false, true})
    {
        SCOPED_TRACE(compress ? "MSZIP" : "stored");
        // Assigned in place, so g_record stays valid. The checks on events and file indexes below
        // need a record without the previous round's entries.
        m_record = Record{};
        const std::string cab = MakeGcabCabinet(m_dir.Path(), compress ? "z.cab" : "s.cab", ThreeFiles(), compress);
        ASSERT_FALSE(cab.empty());
        const size_t size = ReadWholeFile(cab).size();

        FDICABINETINFO info{};
        ASSERT_TRUE(IsCabinet(cab, &info));
        EXPECT_EQ(3, info.cFiles);
        EXPECT_EQ(1, info.cFolders);
        EXPECT_EQ(static_cast<LONG>(size), info.cbCabinet);
        EXPECT_FALSE(info.hasnext);
        EXPECT_FALSE(info.hasprev);
        EXPECT_TRUE(m_record.events.empty()) << "the given handle is read, never opened";

        ASSERT_TRUE(Copy(cab));
        ASSERT_EQ(3u, m_record.files.size());
        const std::vector<GcabFile> expected = ThreeFiles();
        for (size_t i = 0; i < 3; i++)
        {
            // The cabinet reports its names with backslashes, so the expected name is converted
            // before comparing.
            std::string name = expected[i].name;
            for (char &c : name)
                c = c == '/' ? '\\' : c;
            EXPECT_EQ(name, m_record.files[i].first);
            EXPECT_EQ(expected[i].bytes, m_record.files[i].second);
            EXPECT_EQ(expected[i].bytes.size(), static_cast<size_t>(m_record.closes[i].cb));
            // The year since 1980 sits in the bits from 9 up: 2024 would give 44, and the bound
            // here is 40.
            EXPECT_GE(m_record.closes[i].date >> 9, 2020 - 1980) << "an MS-DOS date";
        }
        // Headers: opened and closed; then the data handle, kept to the end.
        const std::vector<std::string> &e = m_record.events;
        ASSERT_GE(e.size(), 4u);
        EXPECT_EQ("open " + cab, e[0]);
        // rfind with position 0 is a prefix test; the descriptor number after it varies between
        // runs.
        EXPECT_EQ(0u, e[1].rfind("close ", 0));
        EXPECT_EQ("notify 0 ", e[2]);
        EXPECT_EQ("notify 2 data\\ui.cfg", e[3]);
        EXPECT_EQ("open " + cab, e[4]) << "the data handle, opened at the first file";
        int opens = 0;
        for (const std::string &event : e)
            opens += event.rfind("open ", 0) == 0;
        EXPECT_EQ(2, opens);
        // FDICopy closes the cabinet after the last notification, so the data handle's close ends
        // the list.
        EXPECT_EQ(0u, e.back().rfind("close ", 0));
    }
}

TEST_F(Fdi, RefusesWhatIsNoWholeCabinet)
{
    const std::string cab = MakeGcabCabinet(m_dir.Path(), "s.cab", ThreeFiles(), false);
    ASSERT_FALSE(cab.empty());
    const std::string whole = ReadWholeFile(cab);
    struct Case
    {
        const char *what;
        std::string bytes;
        bool isCabinet;
        FDIERROR error;
        size_t filesBefore;
    };
    // Reads that come up short have no case of their own in ErrorOf and end as
    // FDIERROR_CORRUPT_CABINET. In the last case the stored data is 13 + 70000 bytes; with full
    // blocks the third holds 4477, so cutting 3000 damages only that one. The headers and the
    // first file, in block one, survive.
    const Case cases[] = {
        {"zero length", "", false, FDIERROR_CORRUPT_CABINET, 0},
        {"no cabinet", std::string(200, 'x'), false, FDIERROR_NOT_A_CABINET, 0},
        {"cut in the header", whole.substr(0, 30), false, FDIERROR_CORRUPT_CABINET, 0},
        {"cut in the data of the second file", whole.substr(0, whole.size() - 3000), true, FDIERROR_CORRUPT_CABINET, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_record = Record{};
        const std::string path = m_dir.Write("bad.cab", c.bytes);
        FDICABINETINFO info{};
        EXPECT_EQ(c.isCabinet, IsCabinet(path, &info) != FALSE);
        // FDICopy does not clear the record when it starts, so an earlier error would linger. The
        // context holds the address of m_erf, so resetting it in place is enough.
        m_erf = ERF{};
        EXPECT_FALSE(Copy(path));
        EXPECT_TRUE(m_erf.fError);
        EXPECT_EQ(c.error, m_erf.erfOper);
        EXPECT_EQ(c.filesBefore, m_record.files.size());
        EXPECT_EQ(0, m_record.openHandles);
    }
    m_erf = ERF{};
    EXPECT_FALSE(Copy(m_dir.File("missing.cab")));
    EXPECT_EQ(FDIERROR_CABINET_NOT_FOUND, m_erf.erfOper);
}

TEST_F(Fdi, TheNotificationAnswersSkipOrAbort)
{
    const std::string cab = MakeGcabCabinet(m_dir.Path(), "z.cab", ThreeFiles(), true);
    ASSERT_FALSE(cab.empty());

    m_record.copyAnswer = -1;
    EXPECT_FALSE(Copy(cab));
    EXPECT_EQ(FDIERROR_USER_ABORT, m_erf.erfOper);
    EXPECT_TRUE(m_record.files.empty());

    m_record = Record{};
    m_erf = ERF{};
    // Notify stores the file before it answers, so the refused file is still counted below.
    m_record.closeAnswer = FALSE;
    EXPECT_FALSE(Copy(cab));
    EXPECT_EQ(FDIERROR_USER_ABORT, m_erf.erfOper);
    EXPECT_EQ(1u, m_record.files.size()) << "the copy stops at the refused file";

    m_record = Record{};
    m_erf = ERF{};
    // Zero makes Notify hand out memory files, so the copy runs through all three.
    m_record.copyAnswer = 0;
    EXPECT_TRUE(Copy(cab));
    EXPECT_EQ(3u, m_record.files.size());

    // A handle that cannot be written ends the copy and is closed.
    m_record = Record{};
    m_erf = ERF{};
    // Being above kFirstMemoryFile, this handle is only logged by Close and never reaches the
    // system's close.
    m_record.copyAnswer = kFirstMemoryFile + 999; // no memory file: every write fails
    EXPECT_FALSE(Copy(cab));
    EXPECT_EQ(FDIERROR_TARGET_FILE, m_erf.erfOper);
    const std::string closed = "close " + std::to_string(kFirstMemoryFile + 999);
    EXPECT_NE(m_record.events.end(), std::find(m_record.events.begin(), m_record.events.end(), closed));
}
} // namespace
