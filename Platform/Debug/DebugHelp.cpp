/*
 * Turns addresses of the running process into modules, function names and source lines, walks the
 * stack by frame pointers and writes a text crash dump. PlatformWriteDump ties most of it
 * together: from a register context it steps through the frames with PlatformStackWalkNext, finds
 * each address in /proc/self/maps and looks up its symbol in the mapped ELF file. The helpers on
 * that path work in fixed buffers, and memory that may be bad is read through PlatformReadMemory,
 * which fails instead of faulting. Source lines take a separate path through libdwfl, with a
 * PlatformSourceLines that is opened once, asked repeatedly and then closed.
 */
#include "Platform/Debug/DebugHelp.h"
#include "Platform/Base/KernelHandle.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <cxxabi.h>
#include <elf.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace
{
// ---- small async-signal-safe helpers ----------------------------------------------------------------

void CopyText(char *out, SIZE_T size, const char *text)
{
    if (!out || size == 0)
        return;
    SIZE_T i = 0;
    // The bound keeps one place for the terminator: a size of 4 turns "abcdef" into "abc". A null
    // text gives an empty string.
    for (; text && text[i] && i + 1 < size; ++i)
        out[i] = text[i];
    out[i] = '\0';
}

// Reads exactly size bytes or fails; an end of file before the last byte counts as failure. Since
// pread leaves the descriptor's position alone, callers can jump between headers, tables and
// strings in any order.
bool ReadAt(int fd, void *buffer, size_t size, off_t offset)
{
    char *p = static_cast<char *>(buffer);
    while (size > 0)
    {
        ssize_t got = pread(fd, p, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

// Moves p past the hex digits and leaves it on the first other character: "1f-" gives 31 with p on
// the dash. False when there is no digit at all.
bool ParseHex(const char *&p, DWORD64 &value)
{
    const char *start = p;
    value = 0;
    for (;; ++p)
    {
        char c = *p;
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * 16 + digit;
    }
    return p != start;
}

// Stops at the terminator, so on a line with too few fields p stays at its end and the caller's
// next check fails.
void SkipField(const char *&p)
{
    while (*p && *p != ' ')
        ++p;
    while (*p == ' ')
        ++p;
}

// One line of /proc/self/maps that maps a file.
struct Mapping
{
    DWORD64 start;
    // The first address past the mapping.
    DWORD64 end;
    DWORD64 offset;
    const char *path; // into the reader's line buffer
};

// Takes "1000-3000 r-xp 00002000 08:01 42 /lib/x.so" apart into start 0x1000, end 0x3000, offset
// 0x2000 and the path. Lines for anonymous memory, the heap or the stack have no path that begins
// with a slash and give false. On false, m may be partly filled.
bool ParseMapping(const char *line, Mapping &m)
{
    const char *p = line;
    if (!ParseHex(p, m.start) || *p++ != '-' || !ParseHex(p, m.end))
        return false;
    while (*p == ' ')
        ++p;
    SkipField(p); // permissions
    if (!ParseHex(p, m.offset))
        return false;
    while (*p == ' ')
        ++p;
    SkipField(p); // device
    SkipField(p); // inode
    if (*p != '/')
        return false;
    m.path = p;
    return true;
}

// Reads /proc/self/maps line by line with fixed buffers.
class MapsReader
{
  public:
    // A failed open leaves -1, which ReadLine treats as the end, so the caller sees an empty list.
    MapsReader() : m_fd(open("/proc/self/maps", O_RDONLY | O_CLOEXEC))
    {
    }
    ~MapsReader()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    MapsReader(const MapsReader &) = delete;
    MapsReader &operator=(const MapsReader &) = delete;

    // The next line that maps a file; false at the end.
    bool Next(Mapping &m)
    {
        for (;;)
        {
            if (!ReadLine())
                return false;
            if (ParseMapping(m_line, m))
                return true;
        }
    }

  private:
    // Moves one line from the chunk in m_buffer into m_line, without its line end. m_pos and
    // m_filled keep the unread rest of the chunk for the next call, since a chunk rarely ends
    // where a line does.
    bool ReadLine()
    {
        size_t length = 0;
        for (;;)
        {
            if (m_pos == m_filled)
            {
                if (m_fd < 0)
                    return false;
                ssize_t got = read(m_fd, m_buffer, sizeof(m_buffer));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                {
                    // Closing here and storing -1 makes later calls return false and keeps the
                    // destructor from closing the descriptor twice. Text that came without a line
                    // end is still given out as the last line.
                    close(m_fd);
                    m_fd = -1;
                    m_line[length] = '\0';
                    return length > 0;
                }
                m_filled = static_cast<size_t>(got);
                m_pos = 0;
            }
            char c = m_buffer[m_pos++];
            if (c == '\n')
            {
                m_line[length] = '\0';
                return true;
            }
            // A line too long for m_line is cut, but the rest of it is still consumed, so the next
            // call begins at a real line start.
            if (length + 1 < sizeof(m_line))
                m_line[length++] = c;
        }
    }

    int m_fd;
    char m_buffer[4096];
    size_t m_filled = 0;
    size_t m_pos = 0;
    char m_line[MAX_PATH * 4 + 128];
};

bool IsElfImage(DWORD64 start)
{
    unsigned char magic[SELFMAG];
    return PlatformReadMemory(start, magic, sizeof(magic)) && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
}

// The mapping holding an address and the start of its module's first mapping.
bool FindMapping(DWORD64 address, Mapping &found, DWORD64 &base, char *path, SIZE_T pathSize)
{
    MapsReader maps;
    Mapping m;
    DWORD64 moduleBase = 0;
    char basePath[MAX_PATH * 4] = "";
    while (maps.Next(m))
    {
        // A new path or a mapping at offset 0 begins a module. With x.so mapped at 0x1000 from
        // offset 0 and at 0x2000 from offset 0x1000, address 0x2500 lies in the second mapping but
        // gets base 0x1000. The offset test also separates two mappings of the same file that
        // follow each other.
        if (m.offset == 0 || std::strcmp(basePath, m.path) != 0)
        {
            moduleBase = m.start;
            CopyText(basePath, sizeof(basePath), m.path);
        }
        if (address >= m.start && address < m.end)
        {
            found = m;
            // m.path points into the buffer of maps, which ends with this function; the caller
            // gets the text through path instead.
            found.path = nullptr;
            base = moduleBase;
            CopyText(path, pathSize, m.path);
            return true;
        }
    }
    return false;
}

// The ELF virtual address of a file offset, from the loadable segments.
bool FileOffsetToVaddr(int fd, const Elf64_Ehdr &eh, DWORD64 fileOffset, DWORD64 &vaddr)
{
    for (unsigned i = 0; i < eh.e_phnum; ++i)
    {
        Elf64_Phdr ph;
        if (!ReadAt(fd, &ph, sizeof(ph), static_cast<off_t>(eh.e_phoff + i * eh.e_phentsize)))
            return false;
        // Only p_filesz bytes of a segment come from the file. Anything beyond them, such as
        // zeroed data, has no file offset to match.
        if (ph.p_type == PT_LOAD && fileOffset >= ph.p_offset && fileOffset < ph.p_offset + ph.p_filesz)
        {
            vaddr = ph.p_vaddr + (fileOffset - ph.p_offset);
            return true;
        }
    }
    return false;
}

bool FindSymbolTable(int fd, const Elf64_Ehdr &eh, Elf64_Shdr &symtab, Elf64_Shdr &strtab)
{
    // The full symbol table wins and ends the search. The dynamic one, which stripped files still
    // have, is only remembered in case no full table turns up.
    bool haveDynsym = false;
    Elf64_Shdr dynsym{};
    for (unsigned i = 0; i < eh.e_shnum; ++i)
    {
        Elf64_Shdr sh;
        if (!ReadAt(fd, &sh, sizeof(sh), static_cast<off_t>(eh.e_shoff + i * eh.e_shentsize)))
            return false;
        if (sh.sh_type == SHT_SYMTAB && sh.sh_entsize == sizeof(Elf64_Sym))
        {
            symtab = sh;
            haveDynsym = false;
            break;
        }
        if (sh.sh_type == SHT_DYNSYM && sh.sh_entsize == sizeof(Elf64_Sym))
        {
            dynsym = sh;
            haveDynsym = true;
        }
    }
    if (haveDynsym)
        symtab = dynsym;
    // The caller passes symtab zeroed, so its type shows whether either kind of table was found.
    if (symtab.sh_type != SHT_SYMTAB && symtab.sh_type != SHT_DYNSYM)
        return false;
    // sh_link is the index of the section with the symbols' names, and must be in range before it
    // is used to compute a file position.
    if (symtab.sh_link >= eh.e_shnum)
        return false;
    return ReadAt(fd, &strtab, sizeof(strtab), static_cast<off_t>(eh.e_shoff + symtab.sh_link * eh.e_shentsize));
}

// The best function symbol for vaddr: one whose extent holds it, else the nearest sizeless one
// below it.
bool LookUpSymbol(int fd, const Elf64_Shdr &symtab, DWORD64 vaddr, Elf64_Sym &best)
{
    bool exact = false, near = false;
    Elf64_Sym chunk[128];
    DWORD64 count = symtab.sh_size / sizeof(Elf64_Sym);
    for (DWORD64 first = 0; first < count && !exact; first += 128)
    {
        // Symbols are read 128 at a time to keep the stack buffer small without a system call for
        // each: 300 symbols come as 128, 128 and 44.
        DWORD64 n = count - first < 128 ? count - first : 128;
        if (!ReadAt(fd, chunk, n * sizeof(Elf64_Sym), static_cast<off_t>(symtab.sh_offset + first * sizeof(Elf64_Sym))))
            return false;
        for (DWORD64 i = 0; i < n; ++i)
        {
            const Elf64_Sym &s = chunk[i];
            unsigned type = ELF64_ST_TYPE(s.st_info);
            // Undefined symbols are imports whose code lies in another module, and a symbol that
            // starts above vaddr cannot hold it.
            if ((type != STT_FUNC && type != STT_GNU_IFUNC) || s.st_shndx == SHN_UNDEF || s.st_value > vaddr)
                continue;
            // A symbol at 0x100 with size 0x20 covers 0x100 to 0x11f. Such a match replaces a
            // sizeless candidate found earlier and ends both loops.
            if (s.st_size != 0 && vaddr < s.st_value + s.st_size)
            {
                best = s;
                exact = true;
                break;
            }
            // Among symbols without a size, as assembly code often has, the highest start not
            // above vaddr is kept.
            if (s.st_size == 0 && (!near || s.st_value > best.st_value))
            {
                best = s;
                near = true;
            }
        }
    }
    return exact || near;
}

// ---- dump text ---------------------------------------------------------------------------------------

class DumpWriter
{
  public:
    // The descriptor is borrowed: the destructor writes out what is buffered but does not close
    // it.
    explicit DumpWriter(int fd) : m_fd(fd)
    {
    }
    ~DumpWriter()
    {
        Flush();
    }
    DumpWriter(const DumpWriter &) = delete;
    DumpWriter &operator=(const DumpWriter &) = delete;

    void Put(const char *text)
    {
        for (; *text; ++text)
        {
            // Flush leaves the buffer empty even when the write fails, so there is room for the
            // next character in either case.
            if (m_used == sizeof(m_buffer))
                Flush();
            m_buffer[m_used++] = *text;
        }
    }
    void Format(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        // A formatted piece is cut to 1023 characters. Text of unknown length, such as the dump's
        // comment, has to go through Put.
        char line[1024];
        va_list args;
        va_start(args, format);
        vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        Put(line);
    }
    bool Flush()
    {
        const char *p = m_buffer;
        while (m_used > 0)
        {
            ssize_t wrote = write(m_fd, p, m_used);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
            {
                // The failure is kept for good, so the final Flush reports it even if later writes
                // succeed. Dropping the buffered text lets the rest of the dump carry on.
                m_failed = true;
                m_used = 0;
                break;
            }
            p += wrote;
            m_used -= static_cast<size_t>(wrote);
        }
        return !m_failed;
    }

  private:
    int m_fd;
    char m_buffer[4096];
    size_t m_used = 0;
    bool m_failed = false;
};

const char *SignalName(int sig)
{
    switch (sig)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGTRAP:
        return "SIGTRAP";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

const char *BaseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

BOOL WriteModuleLine(const PlatformModule *module, void *context)
{
    // context is the DumpWriter that PlatformWriteDump hands to PlatformEnumModules; returning
    // TRUE keeps the enumeration going.
    static_cast<DumpWriter *>(context)->Format("%016llx %s\n", static_cast<unsigned long long>(module->base),
                                               module->path);
    return TRUE;
}

// Bounds the call stack part of the dump, which endless recursion would otherwise fill.
const int kDumpFrames = 64;
} // namespace

// ---- memory ------------------------------------------------------------------------------------------

BOOL PlatformReadMemory(DWORD64 address, void *buffer, SIZE_T size)
{
    if (size == 0)
        return TRUE;
    iovec local{buffer, size};
    iovec remote{reinterpret_cast<void *>(address), size};
    // The kernel copies the bytes from this same process, so an unmapped address comes back as an
    // error or a short count instead of raising a signal.
    ssize_t got = syscall(SYS_process_vm_readv, getpid(), &local, 1UL, &remote, 1UL, 0UL);
    if (got == static_cast<ssize_t>(size))
        return TRUE;
    // A short count or EFAULT already answers the question: the range is not fully readable. Other
    // errors mean the call itself was unavailable, and the pipe is tried.
    if (got >= 0 || errno == EFAULT)
        return FALSE;
    // Without process_vm_readv (a sandbox may forbid it) the kernel still checks the range when
    // it copies it into a pipe.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return FALSE;
    // Nothing reads the pipe until the write has returned, so the size must fit into an empty pipe
    // or the write would block.
    bool ok = size <= 4096 &&
              write(pipeFds[1], reinterpret_cast<const void *>(address), size) == static_cast<ssize_t>(size) &&
              read(pipeFds[0], buffer, size) == static_cast<ssize_t>(size);
    close(pipeFds[0]);
    close(pipeFds[1]);
    return ok ? TRUE : FALSE;
}

// ---- modules -----------------------------------------------------------------------------------------

BOOL PlatformModuleFromAddress(DWORD64 address, PlatformModule *module)
{
    Mapping m;
    DWORD64 base = 0;
    // FindMapping writes its outputs only when it finds the address, so on FALSE the caller's
    // module is unchanged.
    if (!module || !FindMapping(address, m, base, module->path, sizeof(module->path)))
        return FALSE;
    module->base = base;
    return TRUE;
}

int PlatformEnumModules(PlatformModuleCallback callback, void *context)
{
    MapsReader maps;
    Mapping m;
    PlatformModule module;
    module.path[0] = '\0';
    int count = 0;
    while (maps.Next(m))
    {
        // A module starts with a mapping of its ELF header; its other mappings follow it.
        if (m.offset != 0 || std::strcmp(module.path, m.path) == 0 || !IsElfImage(m.start))
            continue;
        module.base = m.start;
        CopyText(module.path, sizeof(module.path), m.path);
        ++count;
        // The same module object is reused for each call, so a callback must copy what it wants to
        // keep. A module at which the callback stops is included in the count, and a null callback
        // only counts.
        if (callback && !callback(&module, context))
            break;
    }
    return count;
}

// ---- symbols -----------------------------------------------------------------------------------------

BOOL PlatformSymbolFromAddress(DWORD64 address, char *name, SIZE_T size, DWORD64 *displacement)
{
    Mapping m;
    DWORD64 base = 0;
    char path[MAX_PATH * 4];
    if (!FindMapping(address, m, base, path, sizeof(path)))
        return FALSE;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    BOOL result = FALSE;
    Elf64_Ehdr eh;
    Elf64_Shdr symtab{}, strtab{};
    Elf64_Sym sym{};
    DWORD64 vaddr = 0;
    // Each test prepares the next: the entry sizes must match before the tables are read with
    // them, and the symbol table must be found before it is searched. The address is converted
    // twice. With a mapping at 0x7000 from offset 0x1000, address 0x7234 is file offset 0x1234; a
    // segment with p_offset 0x1000 and p_vaddr 0x2000 makes that 0x2234, which is comparable with
    // symbol values.
    if (ReadAt(fd, &eh, sizeof(eh), 0) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
        eh.e_ident[EI_CLASS] == ELFCLASS64 && eh.e_phentsize == sizeof(Elf64_Phdr) &&
        eh.e_shentsize == sizeof(Elf64_Shdr) && FileOffsetToVaddr(fd, eh, address - m.start + m.offset, vaddr) &&
        FindSymbolTable(fd, eh, symtab, strtab) && LookUpSymbol(fd, symtab, vaddr, sym) && sym.st_name < strtab.sh_size)
    {
        if (displacement)
            *displacement = vaddr - sym.st_value;
        if (name && size > 0)
        {
            SIZE_T room = size - 1;
            // ReadAt fails on a short read, so the length must not run past the string table. With
            // a size of 64 and 10 bytes left in the table, 10 are read. They may include further
            // names, but the first one's own terminator ends the string.
            if (room > strtab.sh_size - sym.st_name)
                room = static_cast<SIZE_T>(strtab.sh_size - sym.st_name);
            if (ReadAt(fd, name, room, static_cast<off_t>(strtab.sh_offset + sym.st_name)))
            {
                name[room] = '\0';
                result = TRUE;
            }
        }
        else
            result = TRUE;
    }
    close(fd);
    return result;
}

DWORD UnDecorateSymbolName(LPCSTR name, LPSTR outputString, DWORD maxStringLength, DWORD flags)
{
    (void)flags; // UNDNAME_COMPLETE is the only form
    if (!name || !name[0] || !outputString || maxStringLength == 0)
        return 0;
    int status = 0;
    char *plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // Demangling gives null for a plain C name, which is then copied as it is: "_Z3foov" becomes
    // "foo()" while "main" stays "main". The demangled text comes from malloc, hence the free.
    CopyText(outputString, maxStringLength, plain && status == 0 ? plain : name);
    std::free(plain);
    return static_cast<DWORD>(std::strlen(outputString));
}

// ---- source lines -------------------------------------------------------------------------------------

struct PlatformSourceLines
{
    // libdwfl reaches this text through callbacks and searchPathPointer for as long as dwfl is
    // open, so the object must stay where it is and the string must not change.
    std::string searchPath;
    char *searchPathPointer = nullptr;
    Dwfl_Callbacks callbacks{};
    Dwfl *dwfl = nullptr;
};

PlatformSourceLines *PlatformSourceLinesOpen(const char *searchPath)
{
    auto *lines = new PlatformSourceLines;
    // An empty entry is the module's own folder; ".debug" beside it and the system's debug
    // folder are the usual places.
    lines->searchPath = ":.debug:/usr/lib/debug";
    if (searchPath && searchPath[0])
        lines->searchPath = std::string(searchPath) + ":" + lines->searchPath;
    // Taken only after the last change to searchPath, because an assignment may move its
    // characters.
    lines->searchPathPointer = lines->searchPath.data();
    lines->callbacks.find_elf = dwfl_linux_proc_find_elf;
    lines->callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
    lines->callbacks.debuginfo_path = &lines->searchPathPointer;
    lines->dwfl = dwfl_begin(&lines->callbacks);
    if (!lines->dwfl)
    {
        delete lines;
        return nullptr;
    }
    dwfl_report_begin(lines->dwfl);
    // Records the modules mapped at this moment. A library loaded later is not known to this
    // object, and its addresses find no line.
    int reported = dwfl_linux_proc_report(lines->dwfl, getpid());
    dwfl_report_end(lines->dwfl, nullptr, nullptr);
    if (reported != 0)
    {
        PlatformSourceLinesClose(lines);
        return nullptr;
    }
    return lines;
}

void PlatformSourceLinesClose(PlatformSourceLines *lines)
{
    if (!lines)
        return;
    // The session goes first, since it still refers to the callbacks inside the object.
    if (lines->dwfl)
        dwfl_end(lines->dwfl);
    delete lines;
}

BOOL PlatformSourceLineFromAddress(PlatformSourceLines *lines, DWORD64 address, char *file, SIZE_T size, DWORD *line,
                                   DWORD64 *displacement)
{
    if (!lines || !lines->dwfl)
        return FALSE;
    Dwfl_Module *module = dwfl_addrmodule(lines->dwfl, address);
    if (!module)
        return FALSE;
    Dwfl_Line *found = dwfl_module_getsrc(module, address);
    if (!found)
        return FALSE;
    Dwarf_Addr lineAddress = 0;
    int lineNumber = 0;
    const char *source = dwfl_lineinfo(found, &lineAddress, &lineNumber, nullptr, nullptr, nullptr);
    if (!source)
        return FALSE;
    // Nothing is stored before this point, so FALSE leaves the caller's outputs as they were.
    CopyText(file, size, source);
    if (line)
        *line = static_cast<DWORD>(lineNumber);
    if (displacement)
        *displacement = address - lineAddress;
    return TRUE;
}

// ---- stack walks ---------------------------------------------------------------------------------------

void PlatformStackWalkStart(const CONTEXT *context, PlatformStackFrame *frame)
{
    frame->pc = PlatformContextPc(context);
    frame->frame = PlatformContextFp(context);
    frame->stack = PlatformContextSp(context);
}

BOOL PlatformStackWalkNext(PlatformStackFrame *frame)
{
    // A frame record is the caller's frame pointer followed by the return address.
    DWORD64 fp = frame->frame;
    // A zero frame pointer is the normal end of the chain. An unaligned one cannot be a frame
    // record, as code built without frame pointers may use the register for other values.
    if (fp == 0 || (fp & (sizeof(void *) - 1)) != 0)
        return FALSE;
    DWORD64 record[2];
    if (!PlatformReadMemory(fp, record, sizeof(record)) || record[1] == 0)
        return FALSE;
    frame->pc = record[1];
    // With fp 0x1000 and a record of 0x1040 and a return address, the caller gets that address as
    // pc, stack 0x1010 and frame 0x1040. Since each saved pointer must be higher than the last,
    // the chain cannot loop; a bad one still yields this frame, and the next call returns FALSE.
    frame->stack = fp + sizeof(record);
    // The stack grows down, so callers' frames lie above: anything else ends the chain here.
    frame->frame = record[0] > fp ? record[0] : 0;
    return TRUE;
}

// ---- the crash dump --------------------------------------------------------------------------------------

BOOL PlatformWriteDump(HANDLE file, const EXCEPTION_POINTERS *exception, const char *comment)
{
    const int fd = PlatformHandle::FileDescriptor(file);
    if (fd < 0)
        return FALSE;
    CONTEXT own;
    const CONTEXT *context;
    bool ownState = false;
    DumpWriter out(fd);
    char text[MAX_PATH * 4];

    out.Put("Crash dump\n");
    ssize_t length = readlink("/proc/self/exe", text, sizeof(text) - 1);
    // readlink adds no terminator, so one place was kept free for it; a failed call gives an empty
    // text.
    text[length > 0 ? length : 0] = '\0';
    out.Format("Process    : %d %s\n", static_cast<int>(getpid()), text);
    out.Format("Thread     : %ld\n", static_cast<long>(syscall(SYS_gettid)));
    if (exception && exception->ExceptionRecord && exception->ContextRecord)
    {
        const EXCEPTION_RECORD *r = exception->ExceptionRecord;
        context = exception->ContextRecord;
        out.Format("Signal     : %d %s (code %d)\n", r->SignalNumber, SignalName(r->SignalNumber), r->SignalCode);
        out.Format("Code       : %08X\n", r->ExceptionCode);
        out.Format("Address    : %016llx\n",
                   static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(r->ExceptionAddress)));
        out.Format("Fault      : %016llx\n",
                   static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(r->SignalAddress)));
        for (DWORD i = 0; i < r->NumberParameters && i < EXCEPTION_MAXIMUM_PARAMETERS; ++i)
            out.Format("Parameter %u: %016llx\n", i, static_cast<unsigned long long>(r->ExceptionInformation[i]));
    }
    else
    {
        // Without a full exception the dump describes the calling thread. The context captured
        // here belongs to this function, so the walk below takes one step before it prints.
        RtlCaptureContext(&own);
        context = &own;
        ownState = true;
        out.Put("Signal     : none (state at the call)\n");
    }

    out.Put("\nRegisters\n");
    PlatformRegister registers[40];
    int count = PlatformContextRegisters(context, registers, 40);
    for (int i = 0; i < count && i < 40; ++i)
        out.Format("%-6s %016llx\n", registers[i].name, static_cast<unsigned long long>(registers[i].value));

    out.Put("\nCall stack\nAddress          Frame            Function\n");
    PlatformStackFrame frame;
    PlatformStackWalkStart(context, &frame);
    // The caller's state: its frame is the first one above ours.
    if (ownState && !PlatformStackWalkNext(&frame))
        frame.pc = 0;
    for (int depth = 0; frame.pc != 0 && depth < kDumpFrames; ++depth)
    {
        if (depth > 0 && !PlatformStackWalkNext(&frame))
            break;
        // A return address points after the call; the call itself is one byte before.
        DWORD64 lookup = (depth > 0 || ownState) ? frame.pc - 1 : frame.pc;
        // A call can be the last instruction of a function, and its return address then already
        // belongs to the next one. For return address 0x1005 the lookup uses 0x1004; in a function
        // at 0x1000 that gives displacement 4, and the 1 added when printing makes it +0x5, in
        // line with the printed pc.
        DWORD64 displacement = 0;
        PlatformModule module;
        out.Format("%016llx %016llx ", static_cast<unsigned long long>(frame.pc),
                   static_cast<unsigned long long>(frame.frame));
        if (PlatformSymbolFromAddress(lookup, text, sizeof(text), &displacement))
            out.Format("%s+0x%llx", text, static_cast<unsigned long long>(displacement + (lookup != frame.pc)));
        else
            out.Put("?");
        if (PlatformModuleFromAddress(frame.pc, &module))
            out.Format(" [%s]", BaseName(module.path));
        out.Put("\n");
    }

    out.Put("\nModules\n");
    PlatformEnumModules(WriteModuleLine, &out);

    if (comment && comment[0])
    {
        out.Put("\nComment\n");
        out.Put(comment);
        out.Put("\n");
    }
    // An explicit flush, because the one in the destructor comes too late to affect the result.
    return out.Flush() ? TRUE : FALSE;
}
