// The writing and maintenance operations of the IRD back end: new archives, appending from the
// disk, patching one entry, compaction and the integrity checks.
#include "KoCIRDFile.h"
#include "KoCIRDResource.h"
#include "KoCIRDResourceTesting.h"
#include "KoLogger3.h"
#include "KoMD5.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Files/FileApi.h"
#include "Platform/Files/FilePath.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

// Creates, extends, patches, compacts and verifies an archive whose index is held in memory as an
// array of nodes linked by number. AppendFiles and PatchFile start with CheckWritable, copy the
// header and nodes, let FindOrMakeFolder and WriteEntry change the array while bytes go to the
// data file, and end with WriteIndex or put the copies back. Node 0 heads a chain of free records,
// which WriteEntry extends when an entry changes size and Optimize drops when it rebuilds both
// files. Optimize hands its finished pair to RecoverSwap, where the presence of the renamed new
// index decides whether the swap goes forward or is undone.
const char *const g_szIRDCheckDone = "\xc6\xc4\xc0\xcf \xb0\xcb\xbb\xe7 \xbf\xcf\xb7\xe1";
void (*g_pfnIRDSwapStep)(int step) = nullptr;

namespace
{
// Folders below this depth are not followed: a link to an ancestor folder would never end.
const int kMaxFolderDepth = 64;

// A folder's node name is its name without the part from its last dot on.
std::string FolderNodeName(const char *name)
{
    std::string text(name);
    // A dot in first place is kept, since cutting there would leave an empty name: "ui.v1.old"
    // gives "ui.v1", ".cfg" stays ".cfg". Folders "map.1" and "map.2" both give "map", so
    // FindOrMakeFolder merges them into one node.
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos && dot > 0)
        text.resize(dot);
    return text;
}

// An archive belongs to an install that others read: a new file of it is 0644 whatever the
// umask, and one written in place of another (previous, from PlatformFileMode) keeps its bits.
void SetArchiveFileMode(const std::string &path, DWORD previous)
{
    // INVALID_FILE_ATTRIBUTES in previous means there was no file before. The caller must
    // therefore ask for the mode before it opens the file for writing, because the open itself
    // creates it.
    PlatformSetFileMode(path.c_str(), previous == INVALID_FILE_ATTRIBUTES ? 0644 : previous);
}

void SwapStep(int step)
{
    if (g_pfnIRDSwapStep)
        g_pfnIRDSwapStep(step);
}

// Copies length bytes at offset of one file to the current position of another.
bool CopyRegion(FILE *from, uint32_t offset, uint32_t length, FILE *to)
{
    // The target is written at its current position, so successive calls lay regions end to end;
    // Optimize relies on this when it adds up the new offsets.
    if (fseeko(from, offset, SEEK_SET) != 0)
        return false;
    std::vector<char> buffer(64 * 1024);
    while (length)
    {
        // Works in blocks of at most 64 KB: 150000 bytes go as 65536, 65536 and 18928. A short
        // read counts as a failure, so a region that runs past the end of the data file stops the
        // copy.
        const size_t take = length < buffer.size() ? length : buffer.size();
        if (fread(buffer.data(), 1, take, from) != take || fwrite(buffer.data(), 1, take, to) != take)
            return false;
        length -= static_cast<uint32_t>(take);
    }
    return true;
}

// Counts the items a batch will append: a folder counts itself and its entries whose names do
// not begin with ".", recursively.
int CountFolder(const std::string &path, int level)
{
    // The limit and the dot test below must match those in AppendNodes, or the total given to the
    // progress callback no longer fits the items it reports.
    if (level >= kMaxFolderDepth)
        return 0;
    int count = 0;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
    {
        // This also drops the "." and ".." entries that a search returns; following them would
        // count the same folders again down to the depth limit.
        if (data.cFileName[0] == '.')
            continue;
        ++count;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            count += CountFolder(path + "\\" + data.cFileName, level + 1);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return count;
}
} // namespace

std::string KoCIRDResource::DataPath() const
{
    // The parts are joined without a separator, so m_szFolder has to end with one or be empty.
    return std::string(m_szFolder) + m_szName + ".IRD";
}

int KoCIRDResource::NewIRD(const char *path)
{
    // The archive that is open now is closed first; if that fails, nothing has been changed yet.
    if (!path || !CloseIRD())
        return 0;
    Reset();
    // The folder part keeps its trailing separator, and the extension is cut from the name:
    // "pack/ui.ird" gives "pack/" and "ui", hence the files "pack/ui.IRD" and "pack/ui.IRH".
    std::string folder(path, static_cast<size_t>(koIRDBaseName(path) - path));
    std::string name(koIRDBaseName(path));
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    // Both copies are tested before either file is opened, so a path that is refused here leaves
    // the files on disk untouched.
    if (!koStrCopy(m_szName, sizeof(m_szName), name.c_str()) ||
        !koStrCopy(m_szFolder, sizeof(m_szFolder), folder.c_str()))
    {
        Reset();
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::NewIRD(%s) : Failed to open data(%s)\n", path, name.c_str());
        return 0;
    }
    const std::string data = DataPath();
    // Asked before the open, as "wb+" creates a missing file and a new one could then not be told
    // from an old one. That open also empties an existing file, so a failure further down does not
    // bring its contents back.
    const DWORD dataMode = PlatformFileMode(data.c_str());
    m_fpData = PlatformFOpen(data.c_str(), "wb+");
    if (!m_fpData)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::NewIRD(%s) : Failed to open data(%s)\n", path, m_szName);
        Reset();
        return 0;
    }
    SetArchiveFileMode(data, dataMode);
    const std::string header = folder + name + ".IRH";
    const DWORD headerMode = PlatformFileMode(header.c_str());
    m_fpHeader = PlatformFOpen(header.c_str(), "wb+");
    if (!m_fpHeader)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::NewIRD(%s) : Failed to open header(%s)\n", path, m_szName);
        Reset();
        return 0;
    }
    SetArchiveFileMode(header, headerMode);
    // Node 0 must exist even in an empty archive: it is the head of the free chain, and the batch
    // operations copy nodes 0 to N before they start. The new array is zeroed, which is the state
    // of an empty chain.
    if (!EnsureNodes(0))
    {
        Reset();
        return 0;
    }
    m_bReady = 1;
    m_bEditMode = 1;
    return 1;
}

void KoCIRDResource::SetMakeIRDHandler(ProgressProc proc, uintptr_t user)
{
    m_pfnProgress = proc;
    // Without a callback the user value is cleared too, so no stale one is kept.
    m_dwProgressUser = proc ? user : 0;
}

// Common gate of AppendFiles and PatchFile; who names the caller in the log. Optimize makes the
// first two tests itself, as it does not add anything below the current folder.
int KoCIRDResource::CheckWritable(const char *who)
{
    if (!m_bReady)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::%s() : IRD is not ready(%s)\n", who, m_szName);
        return 0;
    }
    if (!m_bEditMode || !m_fpHeader || !m_fpData)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::%s() : IRD is not EditMode(%s)\n", who, m_szName);
        return 0;
    }
    // Entries go below the current folder: a file given children could never be read again.
    const KoIRDFILEINFO *folder = GetNode(m_nCurFolder);
    // The root passes without a node, since it has none; its first child is held in the header
    // instead.
    if (m_nCurFolder != KOIRD_ROOT && (!folder || folder->dwAttributes != KOIRD_ATTR_FOLDER))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::%s() : current folder(%d) is not a folder(%s)\n", who, m_nCurFolder, m_szName);
        return 0;
    }
    return 1;
}

// Makes sure node index can be used. Growing replaces the array, so a pointer or reference to a
// node taken before this call is invalid after it; callers take theirs afterwards. On failure the
// old array stays as it was.
int KoCIRDResource::EnsureNodes(int index)
{
    if (index < m_nNodeAlloc)
        return 1;
    // Doubling keeps the number of copies low in a long batch: with room for 16 nodes, index 16
    // gives 32, while index 100 gives exactly 101. A first call for index 0 gives 16.
    int64_t grown = static_cast<int64_t>(m_nNodeAlloc) * 2;
    if (grown < index + 1)
        grown = static_cast<int64_t>(index) + 1;
    if (grown < 16)
        grown = 16;
    // Past this size doubling is given up and just the needed count is requested.
    if (grown > 0x7fffffff / static_cast<int64_t>(sizeof(KoIRDFILEINFO)))
        grown = index + 1;
    KoIRDFILEINFO *nodes = new (std::nothrow) KoIRDFILEINFO[grown]();
    if (!nodes)
        return 0;
    if (m_pNodes)
        memcpy(nodes, m_pNodes, sizeof(KoIRDFILEINFO) * static_cast<size_t>(m_nNodeAlloc));
    delete[] m_pNodes;
    m_pNodes = nodes;
    m_nNodeAlloc = static_cast<int>(grown);
    return 1;
}

// Node index must already have nNext set to KOIRD_NONE, because the first child of a parent is
// linked without touching that field.
void KoCIRDResource::LinkChild(int parent, int index)
{
    // A reference, so that the root's first child in the header and a folder's nChild are handled
    // by the same code.
    int32_t &first = parent == KOIRD_ROOT ? m_Header.nRootIndex : m_pNodes[parent].nChild;
    if (first == KOIRD_NONE)
    {
        first = index;
        return;
    }
    // A later child goes directly after the first one.
    m_pNodes[index].nNext = m_pNodes[first].nNext;
    // Inserting behind the first child avoids a walk to the end of the list. Children added as A,
    // B, C end up in the order A, C, B.
    m_pNodes[first].nNext = index;
}

// Returns the folder's index, or KOIRD_NONE when the name is unusable, belongs to a file, or the
// array cannot grow. The value at next moves on by one just when a node is made, so the caller's
// free index stays right in either case.
int KoCIRDResource::FindOrMakeFolder(int parent, const char *name, int *next, const char *path)
{
    const std::string nodeName = FolderNodeName(name);
    if (nodeName.empty() || nodeName.size() >= KOIRD_NAME_SIZE)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::AppendNodes() : invalid folder name(%s)(%s)\n", path, m_szName);
        return KOIRD_NONE;
    }
    // The lookup uses the shortened name, the one stored in the node; with the full name a folder
    // with a dot would be made again in each batch.
    const int found = FindChild(parent, nodeName.c_str());
    if (found != KOIRD_NONE)
    {
        if (m_pNodes[found].dwAttributes == KOIRD_ATTR_FOLDER)
            return found;
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::AppendNodes() : (%s) is not a folder(%s)\n", path, m_szName);
        return KOIRD_NONE;
    }
    const int k = *next;
    if (!EnsureNodes(k))
        return KOIRD_NONE;
    // Taken after EnsureNodes, which may have moved the array.
    KoIRDFILEINFO &node = m_pNodes[k];
    memset(&node, 0, sizeof(node));
    node.nNext = KOIRD_NONE;
    node.nParent = parent;
    node.nChild = KOIRD_NONE;
    node.dwAttributes = KOIRD_ATTR_FOLDER;
    memcpy(node.szName, nodeName.c_str(), nodeName.size() + 1);
    LinkChild(parent, k);
    // The count is raised at once and not at the end of the batch, since lookups of later items
    // are bounded by it and must already reach this node.
    m_Header.nNodeNum = k;
    *next = k + 1;
    return k;
}

// Three outcomes for a name: a new entry is appended, an entry of the same size is overwritten in
// place, and one of another size also uses up node k as a free record. A return of -1 can leave
// the nodes half changed, so the callers then restore their copies.
int KoCIRDResource::WriteEntry(int k, int folder, const char *name, const void *data, uint32_t size, const char *digest,
                               const FILETIME times[3], const char *path)
{
    const size_t nameLength = strlen(name);
    // The name needs room for its terminating zero, hence the refusal at KOIRD_NAME_SIZE itself.
    // EnsureNodes comes before the node references below are taken.
    if (!nameLength || nameLength >= KOIRD_NAME_SIZE || !EnsureNodes(k))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::AppendNodes() : invalid file name(%s)(%s)\n", path, m_szName);
        return -2;
    }
    // Leaves the position at the end of the file; the appending writes further down rely on it and
    // do not seek again.
    if (fseeko(m_fpData, 0, SEEK_END) != 0)
        return -1;
    const off_t end = ftello(m_fpData);
    // Offsets and lengths are stored in 32 bits, so the end of the data after this entry must fit
    // as well. The sum is made in 64 bits, where it cannot wrap.
    if (end < 0 || static_cast<uint64_t>(end) + size > 0xffffffffull)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::AppendNodes() : data file is full(%s)(%s)\n", path, m_szName);
        return -1;
    }
    // Node k is filled in before it is known whether the name exists. It is not linked yet, so
    // FindChild cannot return it, and for an existing entry it serves as a holder for the new
    // digest.
    KoIRDFILEINFO &node = m_pNodes[k];
    memset(&node, 0, sizeof(node));
    node.nNext = KOIRD_NONE;
    node.nParent = folder;
    node.nChild = KOIRD_NONE;
    node.dwOffset = static_cast<uint32_t>(end);
    node.dwLength = size;
    node.ftCreationTime = times[0];
    node.ftLastAccessTime = times[1];
    node.ftLastWriteTime = times[2];
    memcpy(node.szName, name, nameLength + 1);
    koStrCopy(node.szMD5, sizeof(node.szMD5), digest);

    const int existing = FindChild(folder, name);
    if (existing == KOIRD_NONE)
    {
        // An empty file skips the write, so data may be null when size is 0.
        if (size && fwrite(data, 1, size, m_fpData) != size)
            return -1;
        node.dwAttributes = KOIRD_ATTR_FILE;
        LinkChild(folder, k);
        m_Header.dwAppendedSize += size;
        m_Header.nNodeNum = k;
        return k + 1;
    }
    KoIRDFILEINFO &entry = m_pNodes[existing];
    if (entry.dwAttributes != KOIRD_ATTR_FILE)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::AppendNodes() : (%s) is a folder(%s)\n", path, m_szName);
        return -2;
    }
    entry.ftCreationTime = times[0];
    entry.ftLastAccessTime = times[1];
    entry.ftLastWriteTime = times[2];
    if (!strncmp(entry.szMD5, node.szMD5, sizeof(entry.szMD5)))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::_PatchFile() : detected MD5 hash collision(%s)(%s)\n", path, m_szName);
    }
    // Stays k when the size is unchanged: node k was then just scratch space and the next item
    // uses it again.
    int next = k;
    if (size == entry.dwLength)
    {
        if (fseeko(m_fpData, entry.dwOffset, SEEK_SET) != 0 || (size && fwrite(data, 1, size, m_fpData) != size))
            return -1;
    }
    else
    {
        // Node k becomes a free record at the end of the free chain.
        KoIRDFILEINFO &free = m_pNodes[0];
        // In node 0, nNext is the first free record, nChild the last, dwOffset their number and
        // dwLength their bytes. A free record points back through nParent. An nChild of 0 means an
        // empty chain, which is unambiguous because node 0 is never a free record itself.
        node.dwAttributes = KOIRD_ATTR_FREE;
        node.nParent = free.nChild;
        if (free.nChild == 0)
            free.nNext = k;
        else
            m_pNodes[free.nChild].nNext = k;
        free.nChild = k;
        free.dwOffset += 1;
        if (size < entry.dwLength)
        {
            // The new bytes take the front of the old region and the rest becomes free: an entry
            // at 1000 with 500 bytes that shrinks to 300 leaves a free record at 1300 with 200
            // bytes.
            node.dwOffset = entry.dwOffset + size;
            node.dwLength = entry.dwLength - size;
            if (fseeko(m_fpData, entry.dwOffset, SEEK_SET) != 0 || (size && fwrite(data, 1, size, m_fpData) != size))
                return -1;
        }
        else
        {
            // The entry moves to the end of the file and its whole old region becomes free: 500
            // bytes at 1000 that grow to 800 leave a free record at 1000 with 500 bytes.
            node.dwOffset = entry.dwOffset;
            node.dwLength = entry.dwLength;
            if (fwrite(data, 1, size, m_fpData) != size)
                return -1;
            // Changed after the free record has taken over the old offset; the other way round the
            // record would name the new bytes as free.
            entry.dwOffset = static_cast<uint32_t>(end);
            m_Header.dwAppendedSize += size;
        }
        free.dwLength += node.dwLength;
        m_Header.nNodeNum = k;
        next = k + 1;
    }
    // The old length was needed up to here to choose the case and size the free record.
    entry.dwLength = size;
    memcpy(entry.szMD5, node.szMD5, sizeof(entry.szMD5));
    return next;
}

// Returns the next free index, or -1 once the data file could not be written, which ends the loops
// at all levels of the recursion. Other faults skip the one item and leave the batch going.
int KoCIRDResource::AppendNodes(const char *base, const char **names, int count, int folder, int k, const char *target,
                                int level)
{
    for (int i = 0; i < count && k >= 0; ++i)
    {
        if (!names[i])
            continue;
        const std::string path = base ? std::string(base) + "\\" + names[i] : std::string(names[i]);
        // Reported before the item is looked at, so that items which are then skipped still move
        // the progress on, as they were counted in the total.
        Progress(path.c_str(), ++m_nProgressCount, m_nProgressTotal);
        WIN32_FILE_ATTRIBUTE_DATA attributes;
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("KoCIRDResource::AppendNodes() : Error occured in GetFileAttributesEx( %s ) ( ErrorCode : %d "
                        ")(%s)\n",
                        path.c_str(), static_cast<int>(GetLastError()), m_szName);
            continue;
        }
        int into = folder;
        if (target && target[0])
        {
            // Starts from folder again for each name. The first name makes the target and later
            // ones find it; k is passed by address because making it uses up an index.
            into = FindOrMakeFolder(folder, target, &k, target);
            if (into == KOIRD_NONE)
                continue;
        }
        const char *name = koIRDBaseName(path.c_str());
        if (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            const int sub = FindOrMakeFolder(into, name, &k, path.c_str());
            if (sub == KOIRD_NONE || level + 1 >= kMaxFolderDepth)
                continue;
            // The names are gathered and the search closed before descending, so a deep tree does
            // not hold one search handle per level.
            std::vector<std::string> entries;
            WIN32_FIND_DATAA data;
            HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
            if (find != INVALID_HANDLE_VALUE)
            {
                do
                {
                    if (data.cFileName[0] != '.')
                        entries.push_back(data.cFileName);
                } while (FindNextFileA(find, &data));
                ::FindClose(find);
            }
            std::vector<const char *> list;
            for (const std::string &entry : entries)
                list.push_back(entry.c_str());
            // No target is passed on, as the entries belong directly in sub and not in a folder of
            // that name inside it.
            k = AppendNodes(path.c_str(), list.data(), static_cast<int>(list.size()), sub, k, nullptr, level + 1);
            continue;
        }
        std::vector<char> bytes;
        if (!koIRDReadFile(path.c_str(), bytes))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("KoCIRDResource::AppendNodes() : fopen( %s ) failed(%s)\n", path.c_str(), m_szName);
            continue;
        }
        char digest[33];
        koMD5Hex(digest, bytes.data(), static_cast<int>(bytes.size()));
        const FILETIME times[3] = {attributes.ftCreationTime, attributes.ftLastAccessTime, attributes.ftLastWriteTime};
        const int next =
            WriteEntry(k, into, name, bytes.data(), static_cast<uint32_t>(bytes.size()), digest, times, path.c_str());
        // A refused entry leaves k alone, so its node is used for the next item; -1 is taken over
        // and stops the loop.
        if (next != -2)
            k = next;
    }
    return k;
}

int KoCIRDResource::WriteIndex()
{
    // The bytes the index names must be in the data file before the index names them.
    if (m_fpData && fflush(m_fpData) != 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::WriteIndex() : failed to write data(%s)\n", m_szName);
        return 0;
    }
    // Node 0 is written too: an index with 3 nodes in its count holds 4 records after the header.
    // Batches never lower the count, so writing from the start covers the previous index and
    // leaves no old records behind it.
    const size_t count = static_cast<size_t>(m_Header.nNodeNum) + 1;
    if (fseeko(m_fpHeader, 0, SEEK_SET) != 0 || fwrite(&m_Header, sizeof(m_Header), 1, m_fpHeader) != 1 ||
        fwrite(m_pNodes, sizeof(KoIRDFILEINFO), count, m_fpHeader) != count || fflush(m_fpHeader) != 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::WriteIndex() : failed to write header(%s)\n", m_szName);
        return 0;
    }
    return 1;
}

// Returns 1 when the batch was written to the index, even if single items were skipped and logged
// on the way; 0 means the index was left as it was or there was nothing to append.
int KoCIRDResource::AppendFiles(const char *base, const char **names, int count, const char *target)
{
    if (!CheckWritable("AppendFiles"))
        return 0;
    Progress(g_szIRDSearching, 0, 0);
    int total = 0;
    for (int i = 0; i < count && names; ++i)
    {
        if (!names[i])
            continue;
        ++total;
        const std::string path = base ? std::string(base) + "\\" + names[i] : std::string(names[i]);
        WIN32_FILE_ATTRIBUTE_DATA attributes;
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes))
            continue;
        if (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            total += CountFolder(path, 1);
        else if (base)
            ++total;
    }
    if (total == 0)
        return 0;
    m_nProgressTotal = total;
    m_nProgressCount = 0;

    // A batch that fails leaves the index as it was, on disk and here.
    const KoIRDHEADER savedHeader = m_Header;
    // Copies the nodes in use, 0 to N. Existing nodes change during a batch through their links,
    // sizes and digests, so resetting the count alone would not undo it.
    std::vector<KoIRDFILEINFO> savedNodes(m_pNodes, m_pNodes + m_Header.nNodeNum + 1);
    const int next = AppendNodes(base, names, count, m_nCurFolder, m_Header.nNodeNum + 1, target, 0);
    if (next < 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::AppendFiles() : failed to write data(%s)\n", m_szName);
    }
    else
    {
        // AppendNodes returns the next free index, so the last used one is one lower: starting
        // with 5 nodes, two new files move k from 6 to 8 and the count becomes 7.
        m_Header.nNodeNum = next - 1;
        if (WriteIndex())
            return 1;
    }
    m_Header = savedHeader;
    // The array may have been replaced meanwhile, but it only grows, so the copy fits. Nodes
    // beyond the restored count are cleared before they are used again.
    memcpy(m_pNodes, savedNodes.data(), savedNodes.size() * sizeof(KoIRDFILEINFO));
    return 0;
}

// The digest is stored as given and not computed from the data. CheckFileIntegrity later compares
// it with the bytes, so it has to be their MD5 in lowercase hex for the entry to pass.
int KoCIRDResource::PatchFile(const char *path, const char *data, unsigned size, const char *digest,
                              const WIN32_FILE_ATTRIBUTE_DATA &attributes)
{
    if (!CheckWritable("PatchFile"))
        return 0;
    // The entry's path inside the archive: "\folder\...\name".
    std::vector<std::string> parts;
    // The order of these tests matters: a null path ends the expression before its first character
    // is read.
    bool valid = path && koIRDIsSeparator(path[0]) && (data || !size);
    for (const char *p = path; valid && *p;)
    {
        // Repeated separators count as one. A path that ends in a separator produces an empty last
        // part and is refused, since it names no entry.
        while (koIRDIsSeparator(*p))
            ++p;
        const char *end = p;
        while (*end && !koIRDIsSeparator(*end))
            ++end;
        std::string part(p, end);
        valid = !part.empty() && part != "." && part != ".." && part.size() < KOIRD_NAME_SIZE;
        parts.push_back(part);
        p = end;
    }
    if (!valid || parts.empty())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::PatchFile() : invalid path(%s)(%s)\n", path ? path : "", m_szName);
        return 0;
    }
    const KoIRDHEADER savedHeader = m_Header;
    const int savedFolder = m_nCurFolder;
    std::vector<KoIRDFILEINFO> savedNodes(m_pNodes, m_pNodes + m_Header.nNodeNum + 1);
    int k = m_Header.nNodeNum + 1;
    int folder = m_nCurFolder;
    // Each part but the last is a folder to find or make. For "/ui/icons/a.dds" the loop goes
    // through "ui" and "icons", and "a.dds" is left for WriteEntry.
    for (size_t i = 0; i + 1 < parts.size() && folder != KOIRD_NONE; ++i)
        folder = FindOrMakeFolder(folder, parts[i].c_str(), &k, path);
    int next = -1;
    if (folder != KOIRD_NONE)
    {
        m_nCurFolder = folder;
        const FILETIME times[3] = {attributes.ftCreationTime, attributes.ftLastAccessTime, attributes.ftLastWriteTime};
        next = WriteEntry(k, folder, parts.back().c_str(), data, size, digest ? digest : "", times, path);
    }
    // Unlike in a batch, a refused entry (-2) also ends in the rollback, which removes the folders
    // made for it.
    if (next >= 0)
    {
        m_Header.nNodeNum = next - 1;
        if (WriteIndex())
            return 1;
    }
    // The entry's folder may have been made by this patch and be gone again.
    m_Header = savedHeader;
    m_nCurFolder = savedFolder;
    memcpy(m_pNodes, savedNodes.data(), savedNodes.size() * sizeof(KoIRDFILEINFO));
    return 0;
}

// Needs at least one free record; the bytes are copied from the open data file, which stays
// unchanged until the swap.
int KoCIRDResource::Optimize(float ratio)
{
    if (!m_bReady)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::Optimize(%f) : IRD is not ready(%s)\n", ratio, m_szName);
        return -1;
    }
    if (!m_bEditMode || !m_fpHeader || !m_fpData)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::Optimize(%f) : IRD is not EditMode(%s)\n", ratio, m_szName);
        return -1;
    }
    const KoIRDFILEINFO &free = m_pNodes[0];
    if (free.dwOffset == 0 || m_Header.dwAppendedSize == 0)
        return 0;
    // With 200 free bytes and an appended size of 1000 the share is about 20: a ratio of 15
    // compacts, a ratio of 25 returns 0. The zero test above also guards this division.
    const float share = static_cast<float>(free.dwLength) / static_cast<float>(m_Header.dwAppendedSize) * 100.0f;
    if (share < ratio)
        return 0;

    // The live bytes go to a new data file in node order; the kept nodes are renumbered without
    // the free records.
    const int32_t n = m_Header.nNodeNum;
    std::vector<int32_t> removedBelow(static_cast<size_t>(n) + 2, 0);
    // Entry x holds the number of free records below node x. With nodes 1 to 5 of which 2 and 4
    // are free, entry 5 is 2, so node 5 becomes 3 and node 3 becomes 2.
    for (int32_t i = 1; i <= n; ++i)
        removedBelow[i + 1] = removedBelow[i] + (m_pNodes[i].dwAttributes == KOIRD_ATTR_FREE ? 1 : 0);
    // Values outside 1 to n, such as the root and "none" markers, are not node numbers and pass
    // unchanged.
    auto renumber = [&](int32_t link) { return link >= 1 && link <= n ? link - removedBelow[link] : link; };

    // The swap is made recoverable: the new data file, then the new index, are written beside the
    // old ones and flushed to the disk; the index's rename to ".IRH.new" commits the compaction.
    // Only then do the two files replace the old ones, and an open that finds the swap half done
    // finishes it (KoCIRDResource::RecoverSwap). Before the commit the old archive stands.
    const KoIRDSwapFiles files = SwapFiles();
    FILE *out = PlatformFOpen(files.newData.c_str(), "wb");
    if (!out)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::Optimize(%f) : Failed to open data(%s)\n", ratio, m_szName);
        return -1;
    }
    SetArchiveFileMode(files.newData, PlatformFileMode(files.data.c_str()));
    // The kept list starts with a zeroed node 0, an empty free chain, so that positions in the
    // list equal the new node numbers.
    std::vector<KoIRDFILEINFO> kept(1);
    memset(&kept[0], 0, sizeof(KoIRDFILEINFO));
    uint32_t position = 0;
    bool ok = true;
    for (int32_t i = 1; i <= n && ok; ++i)
    {
        KoIRDFILEINFO node = m_pNodes[i];
        if (node.dwAttributes == KOIRD_ATTR_FREE)
            continue;
        if (node.dwAttributes == KOIRD_ATTR_FILE)
        {
            ok = CopyRegion(m_fpData, node.dwOffset, node.dwLength, out);
            node.dwOffset = position;
            position += node.dwLength;
        }
        node.nNext = renumber(node.nNext);
        node.nParent = renumber(node.nParent);
        node.nChild = renumber(node.nChild);
        kept.push_back(node);
    }
    ok = ok && PlatformFlushFile(out);
    // fclose stands first so that the file is closed even after an earlier failure; a failing
    // close also spoils the result.
    ok = fclose(out) == 0 && ok;
    KoIRDHEADER header = m_Header;
    header.nNodeNum = static_cast<int32_t>(kept.size()) - 1;
    header.nRootIndex = renumber(header.nRootIndex);
    SwapStep(1);
    if (ok)
    {
        out = PlatformFOpen(files.tempIndex.c_str(), "wb");
        if (out)
            SetArchiveFileMode(files.tempIndex, PlatformFileMode(files.index.c_str()));
        ok = out && fwrite(&header, sizeof(header), 1, out) == 1 &&
             fwrite(kept.data(), sizeof(KoIRDFILEINFO), kept.size(), out) == kept.size() && PlatformFlushFile(out);
        ok = out && fclose(out) == 0 && ok;
    }
    SwapStep(2);
    // This rename is the commit. It comes after both files were flushed and closed, so the final
    // name cannot appear on an incomplete index.
    ok = ok && MoveFileExA(files.tempIndex.c_str(), files.newIndex.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!ok)
    {
        DeleteFileA(files.newData.c_str());
        DeleteFileA(files.tempIndex.c_str());
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::Optimize(%f) : failed to write data(%s)\n", ratio, m_szName);
        return -1;
    }
    SwapStep(3);

    // Committed: the old files go, and the archive continues on the new ones.
    CloseHandles();
    if (!RecoverSwap(files) || !EnsureNodes(header.nNodeNum))
    {
        // The handles are already closed and the files may be half swapped, so the object cannot
        // go on with its old state. If the new index is still there, a later RecoverSwap takes up
        // the work again.
        Reset();
        return -1;
    }
    memcpy(m_pNodes, kept.data(), kept.size() * sizeof(KoIRDFILEINFO));
    m_Header = header;
    m_nCurFolder = renumber(m_nCurFolder); // the same folder under its new index
    // "rb+" keeps the contents, where the "wb+" of NewIRD would empty the files just written.
    m_fpData = PlatformFOpen(files.data.c_str(), "rb+");
    m_fpHeader = PlatformFOpen(files.index.c_str(), "rb+");
    if (!m_fpData || !m_fpHeader)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::Optimize(%f) : Failed to open data(%s)\n", ratio, m_szName);
        Reset();
        return -1;
    }
    return 1;
}

KoIRDSwapFiles KoCIRDResource::SwapFiles() const
{
    const std::string base = std::string(m_szFolder) + m_szName;
    return {base + ".IRD", base + ".IRH", base + ".IRD.new", base + ".IRH.new", base + ".IRH.tmp"};
}

int KoCIRDResource::RecoverSwap(const KoIRDSwapFiles &files)
{
    WIN32_FILE_ATTRIBUTE_DATA info;
    const auto exists = [&](const std::string &path) {
        return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info) != FALSE;
    };
    // The new index is the mark of a committed compaction. Without it the new data file may be
    // incomplete, so it is deleted and not used.
    if (!exists(files.newIndex))
    {
        // A compaction that stopped before its commit: the old archive stands, its leftovers go.
        if (exists(files.newData))
            DeleteFileA(files.newData.c_str());
        if (exists(files.tempIndex))
            DeleteFileA(files.tempIndex.c_str());
        return 1;
    }
    // A new index without a new data file means an earlier run got past this move, and just the
    // index is left to do. The data goes first because moving the index removes the mark: a stop
    // in between would leave the new index with the old data.
    if (exists(files.newData) && !MoveFileExA(files.newData.c_str(), files.data.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::RecoverSwap() : failed to replace data(%s)\n", m_szName);
        return 0;
    }
    SwapStep(4);
    if (!MoveFileExA(files.newIndex.c_str(), files.index.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::RecoverSwap() : failed to replace header(%s)\n", m_szName);
        return 0;
    }
    SwapStep(5);
    return 1;
}

int KoCIRDResource::CheckListIntegrity()
{
    if (!m_bReady || !m_pNodes)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::CheckListIntegrity() : IRD is not ready(%s)\n", m_szName);
        return 0;
    }
    int64_t count = 0;
    int32_t depth = 0;
    int32_t steps = WalkSteps();
    // Follows the links from the first root child and counts the nodes met. A damaged link ends in
    // 0 through the range test, the self-link test or the step limit, which stops a longer loop.
    for (int node = m_Header.nRootIndex; node != KOIRD_NONE; node = NextInWalk(node, 1, depth))
    {
        if (node < 1 || node > m_Header.nNodeNum || steps-- <= 0 || m_pNodes[node].nNext == node)
            return 0;
        ++count;
    }
    // With 10 nodes and 2 free records the walk has to meet exactly 8. A node that is neither
    // linked into the tree nor counted as free makes the sums differ.
    return count + m_pNodes[0].dwOffset == static_cast<int64_t>(m_Header.nNodeNum) ? 1 : 0;
}

int KoCIRDResource::CheckFileIntegrity()
{
    if (!m_bReady || !m_pNodes || !m_fpData)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::CheckFileIntegrity() : IRD is not ready(%s)\n", m_szName);
        return 0;
    }
    const int32_t n = m_Header.nNodeNum;
    Progress(g_szIRDSearching, 0, 0);
    // The position is put back at the end, as the reads below move the handle shared with the
    // other operations.
    const off_t saved = ftello(m_fpData);
    int result = 1;
    std::vector<char> buffer(64 * 1024);
    for (int32_t i = 1; i <= n; ++i)
    {
        const KoIRDFILEINFO &node = m_pNodes[i];
        if (node.dwAttributes != KOIRD_ATTR_FILE)
            continue;
        Progress(node.szName, i - 1, n);
        KoMD5Context ctx;
        koMD5Init(&ctx);
        bool ok = fseeko(m_fpData, node.dwOffset, SEEK_SET) == 0;
        for (uint32_t left = node.dwLength; ok && left;)
        {
            const size_t take = left < buffer.size() ? left : buffer.size();
            // After a short read the digest is still finished, but ok decides the result, so the
            // file is reported as damaged whatever the digest says.
            ok = fread(buffer.data(), 1, take, m_fpData) == take;
            koMD5Update(&ctx, buffer.data(), take);
            left -= static_cast<uint32_t>(take);
        }
        uint8_t digest[16];
        koMD5Final(&ctx, digest);
        char text[33];
        // Each step writes two digits and a zero that the next step overwrites; the last zero
        // lands in text[32], the final byte of the array.
        for (int b = 0; b < 16; ++b)
            snprintf(text + 2 * b, 3, "%02x", digest[b]);
        if (!ok || strncmp(text, node.szMD5, sizeof(node.szMD5)) != 0)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("KoCIRDResource::CheckFileIntegrity() : contents of File (%s) is corrupted (%s)\n", node.szName,
                        m_szName);
            // The loop goes on after a fault, so one run logs each damaged file.
            result = 0;
        }
    }
    fseeko(m_fpData, saved, SEEK_SET);
    Progress(g_szIRDCheckDone, n, n);
    return result;
}

// Returns a pointer into path, with the suffix and trailing separators still behind the name:
// "dir/name.txt" with ".txt" gives "name.txt", and "a/b/" gives "b/". The search just moves an end
// mark and does not write to the path.
char *gfnBaseNameSfx(char *path, unsigned length, char *suffix, unsigned suffixLength)
{
    if (!path)
        return nullptr;
    const size_t real = strnlen(path, length);
    // The suffix is compared before trailing separators are dropped, so it has to be at the very
    // end of the path. It must also be shorter than the path: a path that equals the suffix keeps
    // it as its name.
    size_t end = real;
    // The suffix and the trailing separators are cut off for the search and put back after it.
    if (suffix && suffixLength && suffixLength < end && !memcmp(path + end - suffixLength, suffix, suffixLength))
        end -= suffixLength;
    // In double-byte code pages the second byte of a character can have the value of a backslash,
    // so a backslash behind a lead byte is taken as part of that character.
    auto isTrailByteSeparator = [path](size_t i) { return i > 0 && IsDBCSLeadByte(static_cast<BYTE>(path[i - 1])); };
    while (end > 0 && (path[end - 1] == '/' || (path[end - 1] == '\\' && !isTrailByteSeparator(end - 1))))
        --end;
    // Stays 0 when no separator is left, so a plain name, or a path made up of "/" alone, returns
    // path itself.
    size_t start = 0;
    for (size_t i = 0; i < end; ++i)
    {
        if (path[i] == '/' || (path[i] == '\\' && !isTrailByteSeparator(i)))
            start = i + 1;
    }
    return path + start;
}

char *gfnBaseName(char *path)
{
    // A null path is passed on with length 0 and comes back as null; strlen is not called on it.
    return gfnBaseNameSfx(path, path ? static_cast<unsigned>(strlen(path)) : 0, nullptr, 0);
}
