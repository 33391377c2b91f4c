/*
 * Moves typed values and whole objects between memory and a byte stream, and keeps the
 * process-wide registry of class records from which stored objects are made again by name. Open or
 * OpenMemory sets one of three sources: a file being written, an archive entry or a block of the
 * caller's memory. Later calls choose their behaviour by which of those pointers is set. Numbers
 * come in through Take and Read and go out through Write. The first failure sets a flag that stops
 * further transfers until Close clears it.
 */
#include "ArCArchive.h"
#include "ArCObjectTesting.h"

#include "KoCIRD.h"
#include "KoLogger3.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// The registered class records, in registration order.
std::vector<const ArCRuntimeClass *> &Registry()
{
    // Built on the first call, so a record can be registered even while another source file's
    // statics are being initialised.
    static std::vector<const ArCRuntimeClass *> records;
    return records;
}

std::mutex &RegistryLock()
{
    static std::mutex lock;
    return lock;
}

uint32_t FromLE(const uint8_t bytes[4])
{
    // Each byte is widened to uint32_t before the shift; left as a promoted int, a top byte of
    // 0x80 or more would be shifted into the sign bit. D4 C3 B2 A1 gives 0xA1B2C3D4 on a host of
    // either byte order.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void ToLE(uint32_t value, uint8_t bytes[4])
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}
} // namespace

// --- class records -------------------------------------------------------------------------------

const ArCRuntimeClass ArCObject::classArCObject = {"ArCObject", int32_t(sizeof(ArCObject)), 0xFFFFu, nullptr, nullptr};

const ArCRuntimeClass *ArCObject::GetRuntimeClass() const
{
    return &classArCObject;
}

ArCObject::~ArCObject() = default;

// The base has no items, so an object whose class does not override this is stored as its class
// name alone.
void ArCObject::Serialize(ArCArchive &)
{
}

ArCObject *ArCRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool ArCRuntimeClass::IsDerivedFrom(const ArCRuntimeClass *base) const
{
    // The walk starts at the record itself, so a class counts as derived from itself. A null base
    // matches nothing and gives false, which is why ReadObject tests for null before asking.
    for (const ArCRuntimeClass *record = this; record; record = record->m_pBaseClass)
        if (record == base)
            return true;
    return false;
}

const ArCRuntimeClass *ArCRuntimeClass::FromName(const char *name)
{
    if (!name)
        return nullptr;
    std::lock_guard<std::mutex> hold(RegistryLock());
    // The search goes in registration order, so when two records share a name the earlier one is
    // found.
    for (const ArCRuntimeClass *record : Registry())
        if (std::strcmp(record->m_lpszClassName, name) == 0)
            return record;
    return nullptr;
}

void ClassInit(const ArCRuntimeClass *record)
{
    if (!record || !record->m_lpszClassName)
        return;
    std::lock_guard<std::mutex> hold(RegistryLock());
    // Duplicates are recognised by address, not by name: a different record with a known name is
    // still added.
    for (const ArCRuntimeClass *known : Registry())
        if (known == record)
            return;
    Registry().push_back(record);
}

void ClassForget(const ArCRuntimeClass *record)
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    std::erase(Registry(), record);
}

// --- the archive ---------------------------------------------------------------------------------

ArCArchive::ArCArchive()
    : m_pArchive(nullptr), m_pEntry(nullptr), m_pMemory(nullptr), m_pFile(nullptr), m_nLength(0), m_nPos(0), m_nMode(0),
      m_bFailed(false)
{
}

// The delegated constructor nulls the members first, because Open begins with Close, which acts on
// them. A failed open shows only through IsOK.
ArCArchive::ArCArchive(const char *path, char mode, KoCIRD *archive) : ArCArchive()
{
    Open(path, mode, archive);
}

ArCArchive::~ArCArchive()
{
    Close();
}

bool ArCArchive::Open(const char *path, char mode, KoCIRD *archive)
{
    // Close comes before m_Path changes, so a message about the old file still carries the old
    // name.
    Close();
    m_Path = path ? path : "";
    m_nMode = mode;
    if (mode == MODE_STORE_FILE)
    {
        // The "wb" mode empties a file that already exists. m_nLength stays 0 in this mode, and
        // Write does not advance m_nPos.
        m_pFile = path ? std::fopen(path, "wb") : nullptr;
        if (!m_pFile)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("ArCArchive::Open: %s: the file cannot be written\n", m_Path.c_str());
            return false;
        }
        return true;
    }
    if (!path || !archive)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("ArCArchive::Open: %s: no archive to open it in\n", m_Path.c_str());
        return false;
    }
    if (mode != MODE_READ_IRD)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("ArCArchive::Open: %s: mode %d is not served\n", m_Path.c_str(), mode);
        return false;
    }
    KoCIRDFile *entry = archive->OpenFile(path);
    if (!entry)
        return false; // a missing entry is the callers' answer to give (IsOK false)
    KoIRDFILEINFO info;
    if (!entry->GetFileInfo(&info))
    {
        // The members are not set yet, so Close would not know of this entry; it has to be handed
        // back here.
        archive->CloseFile(entry);
        return false;
    }
    m_pArchive = archive;
    m_pEntry = entry;
    m_nLength = info.dwLength;
    return true;
}

bool ArCArchive::OpenMemory(const void *data, uint32_t size, const char *name)
{
    Close();
    m_Path = name ? name : "";
    m_nMode = MODE_READ_IRD;
    if (!data && size)
        return false;
    static const uint8_t s_Empty = 0;
    // IsOK needs a non-null source, so empty input given as null points at a placeholder byte.
    // With a length of 0 that byte is not read.
    m_pMemory = data ? static_cast<const uint8_t *>(data) : &s_Empty;
    m_nLength = size;
    return true;
}

bool ArCArchive::Close()
{
    bool written = true;
    if (m_pFile)
    {
        // A failed flush is how buffered data that did not reach the disk shows up; an earlier
        // failed Write counts too.
        written = !m_bFailed && std::fflush(m_pFile) == 0 && !std::ferror(m_pFile);
        // fclose stands on the left of && so that the file is closed even when written is already
        // false.
        written = std::fclose(m_pFile) == 0 && written;
        if (!written)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("ArCArchive::Close: %s: the file was not written whole\n", m_Path.c_str());
        }
    }
    // The entry goes back through the KoCIRD that opened it, so this must precede the clearing of
    // m_pArchive. m_Path is not cleared, and GetPath still names the last file.
    if (m_pEntry)
        m_pArchive->CloseFile(m_pEntry);
    m_pFile = nullptr;
    m_pEntry = nullptr;
    m_pArchive = nullptr;
    m_pMemory = nullptr;
    m_nLength = 0;
    m_nPos = 0;
    m_bFailed = false;
    return written;
}

bool ArCArchive::IsOK() const
{
    return (m_pEntry || m_pMemory || m_pFile) && !m_bFailed;
}

bool ArCArchive::IsStoring() const
{
    // Goes by the open file, not by m_nMode, so a storing open that failed does not count as
    // storing.
    return m_pFile != nullptr;
}

void ArCArchive::Fail(const char *what)
{
    // Only the first failure is logged. Callers may therefore report again on top of a more
    // precise message, as ReadString does after CanRead.
    if (m_bFailed)
        return;
    m_bFailed = true;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("ArCArchive: %s: %s at byte %u of %u\n", m_Path.c_str(), what, m_nPos, m_nLength);
}

unsigned ArCArchive::Read(void *buffer, unsigned size)
{
    if (!buffer || m_bFailed || !(m_pEntry || m_pMemory))
        return 0;
    unsigned got = 0;
    if (m_pMemory)
    {
        got = size < GetLeft() ? size : GetLeft();
        std::memcpy(buffer, m_pMemory + m_nPos, got);
    }
    else
        got = m_pEntry->fRead(buffer, size);
    // A short read still delivers the bytes it got and moves past them before the archive is
    // marked as failed.
    m_nPos += got;
    if (got < size)
        Fail("the file ends early");
    return got;
}

void ArCArchive::Write(const void *buffer, unsigned size)
{
    // The size test comes before the null test, so writing nothing from a null pointer is no
    // failure; the string operator relies on this for null text.
    if (!m_pFile || m_bFailed || size == 0)
        return;
    if (!buffer || std::fwrite(buffer, 1, size, m_pFile) != size)
        Fail("a write failed");
}

uint32_t ArCArchive::GetLength() const
{
    return m_nLength;
}

uint32_t ArCArchive::GetLeft() const
{
    // The comparison keeps the unsigned subtraction from wrapping if the position were ever beyond
    // the length.
    return m_nPos < m_nLength ? m_nLength - m_nPos : 0;
}

bool ArCArchive::CanRead(uint64_t count, uint64_t itemSize, const char *what)
{
    // Serialize code can make the same check in both directions, since storing has no bytes left
    // to count.
    if (IsStoring())
        return true;
    if (!IsOK())
        return false;
    // count and itemSize are below 2^32 each in every use, so the product cannot wrap.
    if (count > 0xFFFFFFFFull || itemSize > 0xFFFFFFFFull || count * itemSize > GetLeft())
    {
        Fail(what);
        return false;
    }
    return true;
}

const char *ArCArchive::GetPath() const
{
    return m_Path.c_str();
}

bool ArCArchive::Take(void *out, unsigned size)
{
    // The length is checked before any byte is taken: with 2 bytes left and 4 wanted, the position
    // stays put and the output is zeroed.
    if (GetLeft() < size && IsOK())
        Fail("the file ends early");
    if (!IsOK() || IsStoring())
    {
        std::memset(out, 0, size);
        return false;
    }
    return Read(out, size) == size;
}

ArCArchive &ArCArchive::operator>>(int &value)
{
    uint8_t bytes[4];
    // Going through int32_t restores the sign: 0xFFFFFFFE reads as -2.
    value = Take(bytes, 4) ? int(int32_t(FromLE(bytes))) : 0;
    return *this;
}

ArCArchive &ArCArchive::operator>>(unsigned long &value)
{
    uint8_t bytes[4];
    // The stream holds 4 bytes even on platforms where unsigned long has 8; the writing side keeps
    // the low 32 bits.
    value = Take(bytes, 4) ? FromLE(bytes) : 0;
    return *this;
}

ArCArchive &ArCArchive::operator>>(float &value)
{
    uint8_t bytes[4];
    const uint32_t bits = Take(bytes, 4) ? FromLE(bytes) : 0;
    std::memcpy(&value, &bits, sizeof(value));
    return *this;
}

ArCArchive &ArCArchive::operator>>(char &value)
{
    if (!Take(&value, 1))
        value = 0;
    return *this;
}

int ArCArchive::ReadString(char *buffer, unsigned size)
{
    if (!buffer || size == 0)
        return 0;
    // The buffer is terminated before anything can fail, so an early return leaves an empty string
    // and not the old contents.
    buffer[0] = 0;
    int length = 0;
    *this >> length;
    if (!IsOK())
        return 0;
    if (length < 0 || length > STRING_LIMIT || !CanRead(uint32_t(length), 1, "a string is longer than the file"))
    {
        Fail("a string length is out of range");
        return 0;
    }
    // One byte is reserved for the terminator. For a length of 10 and a size of 5, 4 bytes are
    // kept and 6 are passed over, which leaves the position at the next item.
    const unsigned keep = unsigned(length) < size - 1 ? unsigned(length) : size - 1;
    if (Read(buffer, keep) != keep)
    {
        buffer[0] = 0;
        return 0;
    }
    buffer[keep] = 0;
    // The part that does not fit is passed over.
    char skip[256];
    for (unsigned rest = unsigned(length) - keep; rest > 0;)
    {
        const unsigned step = rest < sizeof(skip) ? rest : unsigned(sizeof(skip));
        if (Read(skip, step) != step)
            return 0;
        rest -= step;
    }
    return 1;
}

ArCArchive &ArCArchive::operator<<(int value)
{
    uint8_t bytes[4];
    ToLE(uint32_t(value), bytes);
    Write(bytes, 4);
    return *this;
}

ArCArchive &ArCArchive::operator<<(unsigned long value)
{
    uint8_t bytes[4];
    ToLE(uint32_t(value), bytes);
    Write(bytes, 4);
    return *this;
}

ArCArchive &ArCArchive::operator<<(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    uint8_t bytes[4];
    ToLE(bits, bytes);
    Write(bytes, 4);
    return *this;
}

ArCArchive &ArCArchive::operator<<(char value)
{
    Write(&value, 1);
    return *this;
}

ArCArchive &ArCArchive::operator<<(const char *text)
{
    // Null text is stored like an empty string: a length of 0 and no bytes.
    const size_t length = text ? std::strlen(text) : 0;
    *this << int(length);
    Write(text, unsigned(length));
    return *this;
}

ArCObject *ArCArchive::ReadObject(const ArCRuntimeClass *base)
{
    char name[256];
    if (!ReadString(name, sizeof(name)))
        return nullptr;
    const ArCRuntimeClass *record = ArCRuntimeClass::FromName(name);
    if (!record || !record->m_pfnCreateObject)
    {
        Fail("an object of a class not registered");
        return nullptr;
    }
    // Checked before CreateObject, so an object of an unwanted class is not even constructed.
    if (base && !record->IsDerivedFrom(base))
    {
        Fail("an object of an unexpected class");
        return nullptr;
    }
    ArCObject *object = record->CreateObject();
    if (!object)
    {
        Fail("an object could not be made");
        return nullptr;
    }
    object->Serialize(*this);
    // One check after Serialize is enough, because a failure in any item stays set. The partly
    // filled object is deleted here and the caller gets null.
    if (!IsOK())
    {
        delete object;
        return nullptr;
    }
    return object;
}

void ArCArchive::WriteObject(ArCObject *object)
{
    // A null object puts no bytes in the stream, not even an empty name, so the reading side must
    // know to leave it out.
    if (!object)
        return;
    *this << object->GetRuntimeClass()->m_lpszClassName;
    object->Serialize(*this);
}
