// The cabinet decompression interface on libmspack. libmspack reaches files through a table of
// its own (mspack_system); here that table forwards to the caller's callbacks. libmspack opens a
// cabinet by name once for its headers (and closes it) and again for its data when the first file
// is extracted, keeping that handle until the cabinet is closed: the order the callers rely on.
// Output files are the handles the notification callback answers; they are never opened or
// closed here, except that a handle whose file failed is closed before the copy gives up.
#include "Platform/Cabinet/Fdi.h"
#include "Platform/Cabinet/FdiTesting.h"

#include "Platform/Base/WinBase.h"

#include <mspack.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <new>
#include <string>

namespace
{
std::atomic<bool> s_failCreate{false};

// The names by which the library is made to open a handle it did not open: the one FDIIsCabinet
// is given, and the output handle of the file being extracted. Recognised by address.
const char kGivenCabinet[] = "<given cabinet handle>";
const char kOutputFile[] = "<output file handle>";

// Every block the library asks for carries the caller's free callback before it, since the
// library frees without its table.
struct alignas(16) BlockHead
{
    PFNFREE free;
};

struct FdiContext
{
    mspack_system sys; // the library's table of our callbacks
    PFNALLOC alloc;
    PFNFREE free;
    PFNOPEN open;
    PFNREAD read;
    PFNWRITE write;
    PFNCLOSE close;
    PFNSEEK seek;
    PERF perf;
    mscab_decompressor *cabd;
    INT_PTR given;  // the handle behind kGivenCabinet
    INT_PTR output; // the handle behind kOutputFile
};

struct FdiFile
{
    FdiContext *ctx;
    INT_PTR hf;
    bool borrowed; // the caller's own handle: not closed here
};

// The context of the interface call running on this thread. The library hands its decompressors
// a copy of the table, so the table's address cannot lead back to the context.
thread_local FdiContext *t_current = nullptr;

class CurrentContext
{
  public:
    explicit CurrentContext(FdiContext *ctx) : m_saved(t_current)
    {
        t_current = ctx;
    }
    ~CurrentContext()
    {
        t_current = m_saved;
    }
    CurrentContext(const CurrentContext &) = delete;
    CurrentContext &operator=(const CurrentContext &) = delete;

  private:
    FdiContext *m_saved;
};

FdiContext *ContextOf(mspack_system *)
{
    return t_current;
}

void *SysAlloc(mspack_system *self, size_t bytes)
{
    FdiContext *ctx = ContextOf(self);
    if (bytes > 0xFFFFFFFFu - sizeof(BlockHead))
        return nullptr;
    void *block = ctx->alloc(static_cast<ULONG>(bytes + sizeof(BlockHead)));
    if (!block)
        return nullptr;
    BlockHead *head = static_cast<BlockHead *>(block);
    head->free = ctx->free;
    return head + 1;
}

void SysFree(void *ptr)
{
    if (!ptr)
        return;
    BlockHead *head = static_cast<BlockHead *>(ptr) - 1;
    head->free(head);
}

void SysCopy(void *src, void *dest, size_t bytes)
{
    std::memmove(dest, src, bytes);
}

mspack_file *SysOpen(mspack_system *self, const char *filename, int mode)
{
    FdiContext *ctx = ContextOf(self);
    INT_PTR hf = -1;
    bool borrowed = true;
    if (filename == kGivenCabinet && mode == MSPACK_SYS_OPEN_READ)
        hf = ctx->given;
    else if (filename == kOutputFile && mode == MSPACK_SYS_OPEN_WRITE)
        hf = ctx->output;
    else if (mode == MSPACK_SYS_OPEN_READ && filename)
    {
        std::string name = filename; // the callback takes a writable name
        hf = ctx->open(name.data(), _O_BINARY | _O_RDONLY, _S_IREAD | _S_IWRITE);
        borrowed = false;
    }
    if (hf == -1)
        return nullptr;
    FdiFile *file = static_cast<FdiFile *>(SysAlloc(self, sizeof(FdiFile)));
    if (!file)
    {
        if (!borrowed)
            ctx->close(hf);
        return nullptr;
    }
    file->ctx = ctx;
    file->hf = hf;
    file->borrowed = borrowed;
    return reinterpret_cast<mspack_file *>(file);
}

void SysClose(mspack_file *handle)
{
    FdiFile *file = reinterpret_cast<FdiFile *>(handle);
    if (!file)
        return;
    if (!file->borrowed)
        file->ctx->close(file->hf);
    SysFree(file);
}

int SysRead(mspack_file *handle, void *buffer, int bytes)
{
    FdiFile *file = reinterpret_cast<FdiFile *>(handle);
    if (!file || bytes < 0)
        return -1;
    UINT got = file->ctx->read(file->hf, buffer, static_cast<UINT>(bytes));
    if (got == static_cast<UINT>(-1) || got > static_cast<UINT>(bytes))
        return -1;
    return static_cast<int>(got);
}

int SysWrite(mspack_file *handle, void *buffer, int bytes)
{
    FdiFile *file = reinterpret_cast<FdiFile *>(handle);
    if (!file || bytes < 0)
        return -1;
    UINT put = file->ctx->write(file->hf, buffer, static_cast<UINT>(bytes));
    return put == static_cast<UINT>(bytes) ? bytes : -1;
}

int SysSeek(mspack_file *handle, off_t offset, int mode)
{
    FdiFile *file = reinterpret_cast<FdiFile *>(handle);
    if (!file || offset < INT32_MIN || offset > INT32_MAX)
        return -1;
    int origin = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return file->ctx->seek(file->hf, static_cast<LONG>(offset), origin) == -1 ? -1 : 0;
}

off_t SysTell(mspack_file *handle)
{
    FdiFile *file = reinterpret_cast<FdiFile *>(handle);
    if (!file)
        return -1;
    LONG at = file->ctx->seek(file->hf, 0, SEEK_CUR);
    return at < 0 ? -1 : static_cast<off_t>(at);
}

// The library's complaints (damaged data, unknown compression) go to the debugger output.
void SysMessage(mspack_file *, const char *format, ...)
{
    char text[512];
    std::memcpy(text, "Cabinet: ", 9);
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + 9, sizeof(text) - 10, format, args);
    va_end(args);
    std::strcat(text, "\n");
    OutputDebugStringA(text);
}

void SetError(FdiContext *ctx, FDIERROR oper, int type)
{
    if (!ctx->perf)
        return;
    ctx->perf->erfOper = oper;
    ctx->perf->erfType = type;
    ctx->perf->fError = TRUE;
}

// The library's error after a failed open or extraction as the interface's.
FDIERROR ErrorOf(int error)
{
    switch (error)
    {
    case MSPACK_ERR_OPEN:
        return FDIERROR_CABINET_NOT_FOUND;
    case MSPACK_ERR_SIGNATURE:
        return FDIERROR_NOT_A_CABINET;
    case MSPACK_ERR_NOMEMORY:
        return FDIERROR_ALLOC_FAIL;
    case MSPACK_ERR_WRITE:
        return FDIERROR_TARGET_FILE;
    default:
        return FDIERROR_CORRUPT_CABINET;
    }
}

USHORT DosDate(const mscabd_file *file)
{
    int year = file->date_y - 1980;
    if (year < 0)
        year = 0;
    return static_cast<USHORT>((year & 0x7F) << 9 | (file->date_m & 0x0F) << 5 | (file->date_d & 0x1F));
}

USHORT DosTime(const mscabd_file *file)
{
    return static_cast<USHORT>((file->time_h & 0x1F) << 11 | (file->time_m & 0x3F) << 5 | ((file->time_s / 2) & 0x1F));
}

USHORT FolderIndex(const mscabd_cabinet *cab, const mscabd_folder *folder)
{
    USHORT index = 0;
    for (const mscabd_folder *f = cab->folders; f && f != folder; f = f->next)
        index++;
    return index;
}

// Bytes one data block of a folder holds at most.
const uint64_t kBlockMax = 32768;

// A file of the last folder of a cabinet that a further cabinet continues, whose data goes past
// the blocks this cabinet holds.
bool GoesOnInNextCabinet(const mscabd_cabinet *cab, const mscabd_file *file)
{
    if (!(cab->flags & MSCAB_HDR_NEXTCAB) || !file->folder || file->folder->next)
        return false;
    return static_cast<uint64_t>(file->offset) + file->length > file->folder->num_blocks * kBlockMax;
}
} // namespace

void PlatformFailFdiCreate(bool fail)
{
    s_failCreate = fail;
}

HFDI FDICreate(PFNALLOC pfnalloc, PFNFREE pfnfree, PFNOPEN pfnopen, PFNREAD pfnread, PFNWRITE pfnwrite,
               PFNCLOSE pfnclose, PFNSEEK pfnseek, int cpuType, PERF perf)
{
    if (perf)
        std::memset(perf, 0, sizeof(*perf));
    if (!pfnalloc || !pfnfree || !pfnopen || !pfnread || !pfnwrite || !pfnclose || !pfnseek || cpuType < cpuUNKNOWN ||
        cpuType > cpu80386)
    {
        if (perf)
        {
            perf->erfOper = FDIERROR_ALLOC_FAIL;
            perf->fError = TRUE;
        }
        return nullptr;
    }
    void *memory = s_failCreate ? nullptr : pfnalloc(sizeof(FdiContext));
    if (!memory)
    {
        if (perf)
        {
            perf->erfOper = FDIERROR_ALLOC_FAIL;
            perf->fError = TRUE;
        }
        return nullptr;
    }
    FdiContext *ctx = new (memory) FdiContext{};
    ctx->sys.open = &SysOpen;
    ctx->sys.close = &SysClose;
    ctx->sys.read = &SysRead;
    ctx->sys.write = &SysWrite;
    ctx->sys.seek = &SysSeek;
    ctx->sys.tell = &SysTell;
    ctx->sys.message = &SysMessage;
    ctx->sys.alloc = &SysAlloc;
    ctx->sys.free = &SysFree;
    ctx->sys.copy = &SysCopy;
    ctx->sys.null_ptr = nullptr;
    ctx->alloc = pfnalloc;
    ctx->free = pfnfree;
    ctx->open = pfnopen;
    ctx->read = pfnread;
    ctx->write = pfnwrite;
    ctx->close = pfnclose;
    ctx->seek = pfnseek;
    ctx->perf = perf;
    ctx->given = -1;
    ctx->output = -1;
    CurrentContext current(ctx);
    ctx->cabd = mspack_create_cab_decompressor(&ctx->sys);
    if (!ctx->cabd)
    {
        SetError(ctx, FDIERROR_ALLOC_FAIL, 0);
        ctx->~FdiContext();
        pfnfree(memory);
        return nullptr;
    }
    return ctx;
}

BOOL FDIIsCabinet(HFDI hfdi, INT_PTR hf, PFDICABINETINFO pfdici)
{
    FdiContext *ctx = static_cast<FdiContext *>(hfdi);
    if (!ctx || !pfdici || hf == -1)
        return FALSE;
    CurrentContext current(ctx);
    ctx->given = hf;
    mscabd_cabinet *cab = ctx->cabd->open(ctx->cabd, kGivenCabinet);
    ctx->given = -1;
    if (!cab)
    {
        int error = ctx->cabd->last_error(ctx->cabd);
        if (error != MSPACK_ERR_SIGNATURE && error != MSPACK_ERR_READ && error != MSPACK_ERR_DATAFORMAT)
            SetError(ctx, ErrorOf(error), error);
        return FALSE;
    }
    std::memset(pfdici, 0, sizeof(*pfdici));
    pfdici->cbCabinet = static_cast<LONG>(cab->length > INT32_MAX ? INT32_MAX : cab->length);
    for (const mscabd_folder *f = cab->folders; f; f = f->next)
        pfdici->cFolders++;
    for (const mscabd_file *f = cab->files; f; f = f->next)
        pfdici->cFiles++;
    pfdici->setID = cab->set_id;
    pfdici->iCabinet = cab->set_index;
    pfdici->fReserve = (cab->flags & MSCAB_HDR_RESV) ? TRUE : FALSE;
    pfdici->hasprev = (cab->flags & MSCAB_HDR_PREVCAB) ? TRUE : FALSE;
    pfdici->hasnext = (cab->flags & MSCAB_HDR_NEXTCAB) ? TRUE : FALSE;
    ctx->cabd->close(ctx->cabd, cab);
    return TRUE;
}

BOOL FDICopy(HFDI hfdi, char *pszCabinet, char *pszCabPath, int, PFNFDINOTIFY pfnfdin, PFNFDIDECRYPT pfnfdid,
             void *pvUser)
{
    FdiContext *ctx = static_cast<FdiContext *>(hfdi);
    if (!ctx)
        return FALSE;
    CurrentContext current(ctx);
    if (!pfnfdin || pfnfdid || !pszCabinet)
    {
        SetError(ctx, FDIERROR_USER_ABORT, 0);
        return FALSE;
    }
    std::string path = pszCabPath ? pszCabPath : "";
    const std::string name = path + pszCabinet; // must live while the cabinet is open
    mscabd_cabinet *cab = ctx->cabd->open(ctx->cabd, name.c_str());
    if (!cab)
    {
        int error = ctx->cabd->last_error(ctx->cabd);
        SetError(ctx, ErrorOf(error), error);
        return FALSE;
    }

    std::string nextName = cab->nextname ? cab->nextname : "";
    std::string nextDisk = cab->nextinfo ? cab->nextinfo : "";
    FDINOTIFICATION info{};
    info.psz1 = nextName.data();
    info.psz2 = nextDisk.data();
    info.psz3 = path.data();
    info.pv = pvUser;
    info.setID = cab->set_id;
    info.iCabinet = cab->set_index;
    BOOL ok = TRUE;
    if (pfnfdin(fdintCABINET_INFO, &info) == -1)
    {
        SetError(ctx, FDIERROR_USER_ABORT, 0);
        ok = FALSE;
    }
    else if (cab->flags & MSCAB_HDR_PREVCAB)
    {
        // A set is only read from its first cabinet.
        SetError(ctx, FDIERROR_WRONG_CABINET, 0);
        ok = FALSE;
    }
    for (mscabd_file *file = cab->files; ok && file; file = file->next)
    {
        if (GoesOnInNextCabinet(cab, file))
        {
            FDINOTIFICATION next{};
            next.psz1 = nextName.data();
            next.psz2 = nextDisk.data();
            next.psz3 = path.data();
            next.pv = pvUser;
            next.setID = cab->set_id;
            next.iCabinet = static_cast<USHORT>(cab->set_index + 1);
            next.fdie = FDIERROR_NONE;
            INT_PTR answer = pfnfdin(fdintNEXT_CABINET, &next);
            SetError(ctx, answer == -1 ? FDIERROR_USER_ABORT : FDIERROR_CABINET_NOT_FOUND, 0);
            ok = FALSE;
            break;
        }
        FDINOTIFICATION copy{};
        copy.cb = static_cast<LONG>(file->length > INT32_MAX ? INT32_MAX : file->length);
        copy.psz1 = file->filename;
        copy.pv = pvUser;
        copy.date = DosDate(file);
        copy.time = DosTime(file);
        copy.attribs = static_cast<USHORT>(file->attribs);
        copy.setID = cab->set_id;
        copy.iCabinet = cab->set_index;
        copy.iFolder = FolderIndex(cab, file->folder);
        INT_PTR hf = pfnfdin(fdintCOPY_FILE, &copy);
        if (hf == 0)
            continue; // skipped
        if (hf == -1)
        {
            SetError(ctx, FDIERROR_USER_ABORT, 0);
            ok = FALSE;
            break;
        }
        ctx->output = hf;
        int error = ctx->cabd->extract(ctx->cabd, file, kOutputFile);
        ctx->output = -1;
        if (error != MSPACK_ERR_OK)
        {
            ctx->close(hf);
            SetError(ctx, ErrorOf(error), error);
            ok = FALSE;
            break;
        }
        copy.hf = hf;
        if (pfnfdin(fdintCLOSE_FILE_INFO, &copy) != TRUE)
        {
            SetError(ctx, FDIERROR_USER_ABORT, 0);
            ok = FALSE;
        }
    }
    ctx->cabd->close(ctx->cabd, cab);
    return ok;
}

BOOL FDIDestroy(HFDI hfdi)
{
    FdiContext *ctx = static_cast<FdiContext *>(hfdi);
    if (!ctx)
        return FALSE;
    {
        CurrentContext current(ctx);
        mspack_destroy_cab_decompressor(ctx->cabd);
    }
    PFNFREE free = ctx->free;
    ctx->~FdiContext();
    free(ctx);
    return TRUE;
}
