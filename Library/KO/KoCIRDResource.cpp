/*
 * Opens an IRD archive, made of an index file (.IRH) and a data file (.IRD), and finds, opens and
 * unpacks its entries. The index is loaded whole into an array of records that refer to one
 * another by number: first child, next sibling, parent. Record 0 is no tree node but keeps the
 * ends of the free chain, so tree nodes start at 1. OpenIRD checks the links before the archive
 * becomes ready; path lookup, searches and Separate then follow them under step limits. Open
 * entries point into the array, so closing is refused until they are gone.
 */
#include "KoCIRDResource.h"
#include "KoCIRDFile.h"
#include "KoLogger3.h"

#include "Platform/Files/FileApi.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

const char *const g_szIRDSearching = "\xc6\xc4\xc0\xcf \xb0\xcb\xbb\xf6\xc1\xdf...";

namespace
{

// The pattern match of the archive's file search. A '*' jumps to the name's last dot (or matches
// the rest when there is none), '.' must stand at that dot, '?' takes any one character, every
// other character must be equal; a used-up pattern matches whatever is left of the name.
bool PatternMatch(const char *pattern, const char *name)
{
    if (!strcmp(pattern, "*"))
        return true;
    const char *dot = strrchr(name, '.');
    const size_t lastDot = dot ? static_cast<size_t>(dot - name) : 0;
    const size_t length = strlen(name);
    size_t pos = 0;
    for (const char *p = pattern; *p; ++p)
    {
        if (*p == '*')
        {
            if (!dot)
                return true;
            // For "*.tx" and "a.b.txt" the jump goes to position 3, the last dot. The '.', 't' and
            // 'x' match from there, and the final 't' is left over and accepted.
            pos = lastDot;
            continue;
        }
        if (pos >= length)
            return false;
        if (*p == '.')
        {
            if (!dot || pos != lastDot)
                return false;
        }
        else if (*p != '?' && *p != name[pos])
            return false;
        ++pos;
    }
    return true;
}

// Splits a path into drive plus folder (with its final separator) and the rest.
void SplitFolder(const char *path, std::string &folder, std::string &file)
{
    const char *last = nullptr;
    for (const char *p = path; *p; ++p)
    {
        if (koIRDIsSeparator(*p))
            last = p;
    }
    if (last)
    {
        folder.assign(path, last + 1);
        file.assign(last + 1);
    }
    else if (path[0] && path[1] == ':')
    {
        // A drive without a folder still counts as the folder part: "C:ui.ird" gives "C:" and
        // "ui.ird".
        folder.assign(path, 2);
        file.assign(path + 2);
    }
    else
    {
        folder.clear();
        file.assign(path);
    }
}

// Whether a ".." component follows anything but other ".." components: such a path stays inside
// the archive.
bool HasInnerDotDot(const char *path)
{
    const char *p = path;
    // Steps over a leading ".." with its separator, or over the two dots alone at the end of the
    // string, so that p does not pass the terminator.
    while (p[0] == '.' && p[1] == '.' && (koIRDIsSeparator(p[2]) || !p[2]))
        p += p[2] ? 3 : 2;
    for (; *p; ++p)
    {
        const bool starts = p == path || koIRDIsSeparator(p[-1]);
        // In "../a/../b" the first ".." is skipped above and the second is found here. A name such
        // as "..x" does not count, since a separator or the end must follow the dots.
        if (starts && p[0] == '.' && p[1] == '.' && (koIRDIsSeparator(p[2]) || !p[2]))
            return true;
    }
    return false;
}

// A node name that may become a file or folder name on disk: no separators, no drive, no "..".
bool IsSafeDiskName(const char *name)
{
    if (!name[0] || !strcmp(name, "."))
        return false;
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    return !strpbrk(name, "\\/:") && !strstr(name, "..");
}

bool IsTreeLink(int32_t index, int32_t none, int32_t count)
{
    // The value for "no link" is passed in because it differs: KOIRD_ROOT for a parent, KOIRD_NONE
    // for a sibling or child. Record 0 is not a valid target.
    return index == none || (index >= 1 && index <= count);
}
} // namespace

// The pointers must be null before Reset runs, because it closes and frees whatever they hold.
KoCIRDResource::KoCIRDResource() : m_fpHeader(nullptr), m_fpData(nullptr), m_pNodes(nullptr)
{
    Reset();
    Register();
}

KoCIRDResource::~KoCIRDResource()
{
    Unregister();
    // CloseIRD refuses while entries are open. They are deleted first because they point into the
    // node array, which the second call frees.
    if (!CloseIRD())
    {
        m_OpenFiles.DeleteAll();
        CloseIRD();
    }
}

void KoCIRDResource::CloseHandles()
{
    if (m_fpHeader)
        fclose(m_fpHeader);
    if (m_fpData)
        fclose(m_fpData);
    m_fpHeader = nullptr;
    m_fpData = nullptr;
    // The pointers are cleared along with this, so a second call, such as Reset after CloseIRD,
    // finds nothing left to free.
    delete[] m_pNodes;
    m_pNodes = nullptr;
    m_nNodeAlloc = 0;
}

void KoCIRDResource::Reset()
{
    // Frees the node array without looking for open entries, so on an archive in use CloseIRD must
    // have succeeded first, as Clear and OpenIRD see to.
    CloseHandles();
    m_bReady = 0;
    m_bEditMode = 0;
    memset(&m_Header, 0, sizeof(m_Header));
    memcpy(m_Header.szMagic, "IRD", 3);
    // The zero left by memset ends the text; OpenIRD compares the same four bytes in a file's
    // header.
    memcpy(m_Header.szVersion, "0.2", 3);
    // An empty tree needs this value: the 0 from memset would name record 0, which is no tree
    // node.
    m_Header.nRootIndex = KOIRD_NONE;
    m_szName[0] = '\0';
    m_szFolder[0] = '\0';
    m_nCurFolder = KOIRD_ROOT;
    m_pfnProgress = nullptr;
    m_dwProgressUser = 0;
    m_nProgressTotal = 0;
    m_nProgressCount = 0;
}

void KoCIRDResource::Clear()
{
    // With entries open nothing is dropped: they point into the node array.
    if (!CloseIRD())
        return;
    Reset();
}

int KoCIRDResource::IsReady()
{
    return m_bReady;
}

const KoIRDFILEINFO *KoCIRDResource::GetNode(int index) const
{
    // The array holds nNodeNum + 1 records, so the last index is valid and so is 0. Callers that
    // want a tree node must test for an index above 0 themselves.
    if (!m_pNodes || index < 0 || index > m_Header.nNodeNum)
        return nullptr;
    return &m_pNodes[index];
}

int KoCIRDResource::OpenIRD(const char *path, int mode)
{
    // CloseIRD takes this lock again further down, so it has to allow re-entry by the thread that
    // holds it.
    KoCSMan guard(m_Lock);
    if (!path)
        return 0;
    // Must come before Reset, which would free the records that open entries point to.
    if (!CloseIRD())
        return 0;
    Reset();
    // Set after Reset, which clears it.
    m_bEditMode = mode == 0 ? 1 : 0;

    // Every failure is logged with the archive's name and leaves the back end as constructed.
    auto fail = [&](const char *what) {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        // Logged before Reset, which empties the archive name printed here.
        g_Log.Print("KoCIRDResource::OpenIRD(%s, %d) : %s(%s)\n", path, mode, what, m_szName);
        Reset();
        return 0;
    };
    std::string folder, file;
    SplitFolder(path, folder, file);
    // The extension is searched in the file part, so a dot in a folder name does no harm.
    // "data/item.ird" leads to data/item.IRH and data/item.IRD, whatever extension was given.
    const char *dot = strrchr(file.c_str(), '.');
    if (dot)
        file.resize(static_cast<size_t>(dot - file.c_str()));
    if (!koStrCopy(m_szName, sizeof(m_szName), file.c_str()) ||
        !koStrCopy(m_szFolder, sizeof(m_szFolder), folder.c_str()))
        return fail("Failed to open header");
    const char *fileMode = m_bEditMode ? "rb+" : "rb";
    const std::string base = folder + file;
    // Comes before either file is opened, so that both are opened after an unfinished compaction
    // has been settled.
    if (!RecoverSwap(SwapFiles()))
        return fail("Failed to finish the compaction");

    m_fpHeader = PlatformFOpen((base + ".IRH").c_str(), fileMode);
    if (!m_fpHeader)
        return fail("Failed to open header");
    fseeko(m_fpHeader, 0, SEEK_END);
    const uint64_t indexSize = static_cast<uint64_t>(ftello(m_fpHeader));
    rewind(m_fpHeader);
    // An index to which nothing was written yet is an empty archive.
    if (indexSize > 0)
    {
        KoIRDHEADER header;
        if (fread(&header, sizeof(header), 1, m_fpHeader) != 1)
            return fail("index is truncated");
        // Four bytes take in the terminating zero, so a longer version such as "0.2x" does not
        // pass.
        if (memcmp(header.szVersion, "0.2", 4) != 0)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("KoCIRDResource::OpenIRD(%s, %d) : version(%.13s) mismatch(%s)\n", path, mode, header.szVersion,
                        m_szName);
            Reset();
            return 0;
        }
        // Record 0 comes on top of the counted nodes: with nNodeNum 10 the file must hold the
        // header and 11 records. The sum is made in 64 bits, and it ties the allocation below to
        // the real size of the file.
        if (header.nNodeNum < 0 ||
            sizeof(KoIRDHEADER) + (static_cast<uint64_t>(header.nNodeNum) + 1) * sizeof(KoIRDFILEINFO) > indexSize)
            return fail("index is truncated");
        m_Header = header;
    }
    const int count = m_Header.nNodeNum + 1;
    // The parentheses zero the records. For an empty index nothing is read into them, and record 0
    // then says that there is no free chain.
    m_pNodes = new (std::nothrow) KoIRDFILEINFO[count]();
    if (!m_pNodes ||
        (indexSize > 0 && fread(m_pNodes, sizeof(KoIRDFILEINFO), count, m_fpHeader) != static_cast<size_t>(count)))
        return fail("index is truncated");
    m_nNodeAlloc = count;

    m_fpData = PlatformFOpen((base + ".IRD").c_str(), fileMode);
    if (!m_fpData)
        return fail("Failed to open data");
    fseeko(m_fpData, 0, SEEK_END);
    const uint64_t dataSize = static_cast<uint64_t>(ftello(m_fpData));
    // ValidateIndex has logged the bad node itself, so the fail helper is not used here.
    if (!ValidateIndex(path, mode, dataSize))
    {
        Reset();
        return 0;
    }

    if (m_bEditMode)
        rewind(m_fpHeader);
    else
    {
        // Read-only use is served from the array, so the index file is not needed any more; in
        // edit mode it stays open.
        fclose(m_fpHeader);
        m_fpHeader = nullptr;
    }
    rewind(m_fpData);
    // Set once all checks have passed; OpenFile by index refuses until then.
    m_bReady = 1;
    m_nCurFolder = KOIRD_ROOT;
    return 1;
}

int KoCIRDResource::ValidateIndex(const char *path, int mode, uint64_t dataSize)
{
    const int32_t n = m_Header.nNodeNum;
    // -1 means nothing wrong, 0 a fault in the header or record 0, and any other value is the
    // number of the bad node.
    int bad = -1;
    // Tree links lead to live records only: a free record in the tree would be dropped by the next
    // compaction and leave the link pointing past the index.
    const auto isLiveLink = [&](int32_t link, int32_t none) {
        // The test for a link below 1 comes before the array access, so the "no link" value is not
        // used as an index.
        return IsTreeLink(link, none, n) && (link < 1 || m_pNodes[link].dwAttributes != KOIRD_ATTR_FREE);
    };
    if (!isLiveLink(m_Header.nRootIndex, KOIRD_NONE))
        bad = 0;
    // Node 0 keeps the free chain's ends (0 while there is none). They name free records only: a
    // patch links the next freed record after the last end, which must not rewrite a live link.
    const KoIRDFILEINFO &free = m_pNodes[0];
    const auto isChainEnd = [&](int32_t end) {
        return end == 0 || (end >= 1 && end <= n && m_pNodes[end].dwAttributes == KOIRD_ATTR_FREE);
    };
    if (!isChainEnd(free.nNext) || !isChainEnd(free.nChild))
        bad = 0;
    // Links are checked one by one, so a ring of live nodes passes. The step limits in FindChild,
    // NextInWalk, Walk and Separate are what end a walk through one.
    for (int32_t i = 1; i <= n && bad < 0; ++i)
    {
        const KoIRDFILEINFO &node = m_pNodes[i];
        // Both texts need a terminator within their fields, because later code handles names as C
        // strings.
        bool ok = memchr(node.szName, 0, sizeof(node.szName)) && memchr(node.szMD5, 0, sizeof(node.szMD5));
        switch (node.dwAttributes)
        {
        case KOIRD_ATTR_FILE:
            // Added in 64 bits: offset 4,000,000,000 plus length 500,000,000 would wrap to
            // 205,032,704 in 32 bits and could pass. An entry may end exactly at the end of the
            // data.
            ok = ok && node.nChild == KOIRD_NONE && static_cast<uint64_t>(node.dwOffset) + node.dwLength <= dataSize;
            // A file must meet the folder's link rules as well.
            [[fallthrough]];
        case KOIRD_ATTR_FOLDER:
            ok = ok && isLiveLink(node.nNext, KOIRD_NONE) && isLiveLink(node.nChild, KOIRD_NONE) &&
                 isLiveLink(node.nParent, KOIRD_ROOT);
            break;
        case KOIRD_ATTR_FREE:
            // The links of a free record are tested for range alone, since they need not lead to
            // live nodes; here the parent may be 0.
            ok = ok && IsTreeLink(node.nNext, KOIRD_NONE, n) && node.nParent >= 0 && node.nParent <= n;
            break;
        default:
            ok = false;
        }
        if (!ok)
            bad = i;
    }
    if (bad < 0)
        return 1;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("KoCIRDResource::OpenIRD(%s, %d) : index is corrupted at node(%d)(%s)\n", path, mode, bad, m_szName);
    return 0;
}

int KoCIRDResource::CloseIRD()
{
    KoCSMan guard(m_Lock);
    if (!CheckNoOpenFiles("KoCIRDResource"))
        return 0;
    m_bReady = 0;
    // The header and the names keep their values after this; Reset is what clears them.
    CloseHandles();
    return 1;
}

int KoCIRDResource::FirstChild(int folder) const
{
    // The root has no record of its own; its first child is kept in the header.
    if (folder == KOIRD_ROOT)
        return m_Header.nRootIndex;
    const KoIRDFILEINFO *node = GetNode(folder);
    // Record 0 is kept out because its nChild is an end of the free chain, not a child.
    return node && folder > 0 ? node->nChild : KOIRD_NONE;
}

int KoCIRDResource::FindChild(int folder, const char *name)
{
    const int32_t n = m_Header.nNodeNum;
    int index = FirstChild(folder);
    for (int steps = 0; index != KOIRD_NONE; ++steps)
    {
        const KoIRDFILEINFO *node = index > 0 ? GetNode(index) : nullptr;
        // A proper chain has at most n nodes, so more steps than that prove a ring. A node linked
        // to itself is caught at once.
        if (!node || steps > n || node->nNext == index)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("KoCIRDResource::FindChild : ird tree index(%d) is corrupted(%s)\n", index, m_szName);
            return KOIRD_NONE;
        }
        if (!koIRDNameCmp(node->szName, name))
            return index;
        index = node->nNext;
    }
    return KOIRD_NONE;
}

int KoCIRDResource::ResolvePath(const char *path)
{
    KoCSMan guard(m_Lock);
    // In an empty archive no path resolves, not even the root's.
    if (!m_pNodes || m_Header.nRootIndex < 0)
        return KOIRD_NONE;
    // An empty path means the root, not the current folder; FindFirstFile handles its empty folder
    // part itself for that reason.
    if (!path[0])
        return KOIRD_ROOT;
    int node = koIRDIsSeparator(path[0]) ? KOIRD_ROOT : m_nCurFolder;
    const char *p = path;
    while (*p)
    {
        while (koIRDIsSeparator(*p))
            ++p;
        const char *end = p;
        while (*end && !koIRDIsSeparator(*end))
            ++end;
        const size_t length = static_cast<size_t>(end - p);
        // Reached after a trailing separator, so "a/" gives the same node as "a".
        if (!length)
            break;
        if (length == 2 && p[0] == '.' && p[1] == '.')
        {
            if (node == KOIRD_ROOT)
                return KOIRD_NONE;
            const KoIRDFILEINFO *current = GetNode(node);
            // From folder "a" at the top level, "../b" goes to KOIRD_ROOT here, and the next round
            // looks for "b" among the root's children.
            node = current ? current->nParent : KOIRD_NONE;
            if (node == KOIRD_NONE)
                return KOIRD_NONE;
        }
        else if (p[0] != '.')
        {
            // Names in the index fit their field with a terminator, so a longer component cannot
            // match, and it would not fit the buffer below.
            if (length >= KOIRD_NAME_SIZE)
                return KOIRD_NONE;
            char name[KOIRD_NAME_SIZE];
            memcpy(name, p, length);
            name[length] = '\0';
            node = FindChild(node, name);
            if (node == KOIRD_NONE)
                return KOIRD_NONE;
        }
        p = end;
    }
    return node;
}

int KoCIRDResource::SetCurFolder(const char *path)
{
    KoCSMan guard(m_Lock);
    if (!path)
    {
        m_nCurFolder = KOIRD_ROOT;
        return KOIRD_ROOT;
    }
    const int node = ResolvePath(path);
    // A path that is not found leaves the current folder as it was.
    if (node != KOIRD_NONE)
        m_nCurFolder = node;
    return node;
}

int KoCIRDResource::NextInWalk(int node, int descend, int32_t &depth) const
{
    const int32_t n = m_Header.nNodeNum;
    const KoIRDFILEINFO *current = node > 0 ? GetNode(node) : nullptr;
    if (!current)
        return KOIRD_NONE;
    if (descend && current->nChild != KOIRD_NONE)
    {
        // depth is 0 at the level where the search began and falls by one per level down. Take a
        // folder "a" holding "x", followed by "b": going to "x" makes depth -1, climbing back to
        // "a" makes it 0, and the sibling "b" comes next.
        --depth;
        return current->nChild;
    }
    for (int steps = 0; current->nNext == KOIRD_NONE; ++steps)
    {
        // Without a sibling at the searched folder's level the walk is over; below it, it climbs.
        if (depth >= 0 || steps > n)
            return KOIRD_NONE;
        node = current->nParent;
        ++depth;
        current = node > 0 ? GetNode(node) : nullptr;
        // The climb stops before the searched folder, so a missing parent here means broken links.
        // 0 is the mark for that, which the callers log.
        if (!current)
            return node == 0 ? 0 : KOIRD_NONE;
    }
    return current->nNext;
}

int KoCIRDResource::Walk(int node, const char *pattern, int recursive, int exact, int32_t &depth, int32_t &steps)
{
    while (node != KOIRD_NONE)
    {
        if (node == 0)
            return 0;
        const KoIRDFILEINFO *current = node > 0 ? GetNode(node) : nullptr;
        // steps belongs to the caller and runs down over the whole search, so the limit also holds
        // across many FindNextFile calls.
        if (!current || steps-- <= 0 || current->nNext == node)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("KoCIRDResource::FindNextFile() : IRD List is corrupted(%s)\n", m_szName);
            return KOIRD_NONE;
        }
        // Without wildcards a node that has children is passed over, so an exact name finds a file
        // or an empty folder, not a filled one.
        const bool match = exact ? current->nChild == KOIRD_NONE && !koIRDNameCmp(current->szName, pattern)
                                 : PatternMatch(pattern, current->szName);
        if (match)
            return node;
        node = NextInWalk(node, recursive, depth);
    }
    return KOIRD_NONE;
}

KoIRDFINDINFO *KoCIRDResource::FindFirstFile(KoIRDFILEINFO *out, const char *text, int recursive)
{
    KoCSMan guard(m_Lock);
    if (!text || !m_pNodes)
        return nullptr;
    std::string folderText, pattern;
    SplitFolder(text, folderText, pattern);
    // The archive knows no drives: "C:/data/" becomes "/data/" and is resolved from the root.
    if (folderText.size() >= 2 && folderText[1] == ':')
        folderText.erase(0, 2);
    // Keeps the later copy into szPattern within its size, terminator included.
    if (pattern.size() >= KOIRD_NAME_SIZE)
        return nullptr;
    const int folder = folderText.empty() ? m_nCurFolder : ResolvePath(folderText.c_str());
    if (folder == KOIRD_NONE)
        return nullptr;
    const bool wildcard = pattern.find_first_of("*?") != std::string::npos;
    int32_t depth = 0;
    int32_t steps = WalkSteps();
    const int node = Walk(FirstChild(folder), pattern.c_str(), recursive, !wildcard, depth, steps);
    if (node == 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::FindNextFile() : IRD List is corrupted(%s)\n", m_szName);
    }
    if (node < 1)
        return nullptr;
    // The state carries the last node, the depth and the steps left, which is all FindNextFile
    // needs to go on. The caller gives it back through FindClose.
    KoIRDFINDINFO *state = new KoIRDFINDINFO;
    memset(state, 0, sizeof(*state));
    memcpy(state->szPattern, pattern.c_str(), pattern.size() + 1);
    state->nLast = node;
    state->bRecursive = recursive;
    state->nDepth = depth;
    state->nSteps = steps;
    if (out)
        memcpy(out, &m_pNodes[node], sizeof(KoIRDFILEINFO));
    return state;
}

int KoCIRDResource::FindNextFile(KoIRDFINDINFO *state, KoIRDFILEINFO *out)
{
    KoCSMan guard(m_Lock);
    if (!state || state->nLast == KOIRD_NONE || !m_pNodes)
        return 0;
    // The caller holds the state between calls, so the pattern's end is set again before it is
    // used as a string.
    state->szPattern[KOIRD_NAME_SIZE - 1] = '\0';
    int node = NextInWalk(state->nLast, state->bRecursive, state->nDepth);
    if (node != 0)
        node = Walk(node, state->szPattern, state->bRecursive, 0, state->nDepth, state->nSteps);
    if (node == 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::FindNextFile() : IRD List is corrupted(%s)\n", m_szName);
    }
    if (node < 1)
    {
        // Marks the search as finished, so further calls return 0 at once.
        state->nLast = KOIRD_NONE;
        return 0;
    }
    state->nLast = node;
    if (out)
        memcpy(out, &m_pNodes[node], sizeof(KoIRDFILEINFO));
    return 1;
}

void KoCIRDResource::FindClose(KoIRDFINDINFO *state)
{
    delete state;
}

KoCIRDFile *KoCIRDResource::OpenFile(const char *path)
{
    if (!path)
        return nullptr;
    int found = KOIRD_NONE;
    // Declared outside the locked block because resolved may point into it after the block has
    // ended.
    char resolvedBuffer[MAX_PATH];
    const char *resolved = nullptr;
    {
        // Held for the search in this archive and given up at the end of the block, before the
        // other archives are asked.
        KoCSMan guard(m_Lock);
        if (m_bEditMode)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("KoCIRDResource::OpenFile(%s) : cannot open file when m_bEditMode is TRUE(%s)\n", path,
                        m_szName);
            return nullptr;
        }
        if (!strpbrk(path, "\\/"))
        {
            // A bare name is compared with the children of the current folder as it stands. A path
            // with a separator goes through FindFirstFile, where '*' and '?' act as wildcards.
            if (m_pNodes)
                found = FindChild(m_nCurFolder, path);
        }
        else
        {
            if (KoIRDFINDINFO *state = FindFirstFile(nullptr, path, 0))
            {
                found = state->nLast;
                FindClose(state);
            }
            // Only a path that leaves this archive by its leading ".." goes on to the others; a
            // node found here is opened whatever the path to another archive would be.
            if (found <= 0 && !HasInnerDotDot(path))
            {
                resolved = ResolveOutsidePath(path, resolvedBuffer);
                // A path without ".." may lack a resolved form and still goes on to the other
                // archives as it was given.
                if (!resolved && strstr(path, ".."))
                    return nullptr;
            }
        }
    }
    // The lock was released in between, so the overload checks readiness and the range of the
    // index again.
    if (found > 0)
        return OpenFile(found);
    if (KoCIRDFile *entry = OpenFromOtherResources(path, resolved))
        return entry;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("KoCIRDResource::OpenFile(%s) : unable to find file(%s)\n", path, m_szName);
    return nullptr;
}

KoCIRDFile *KoCIRDResource::OpenFile(int index)
{
    KoCSMan guard(m_Lock);
    if (m_bEditMode)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::OpenFile(%d) : cannot open file when m_bEditMode is TRUE(%s)\n", index, m_szName);
        return nullptr;
    }
    if (!m_bReady || index < 1 || index > m_Header.nNodeNum)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::OpenFile(%d) : unavailable file index(%s)\n", index, m_szName);
        return nullptr;
    }
    // The entry receives a pointer into the node array and the shared data file, which is why
    // CloseIRD refuses while it is listed as open.
    return AddOpenFile(new KoCIRDFile(this, m_fpData, &m_pNodes[index]));
}

int KoCIRDResource::GetTotalFileNum()
{
    // Folders and free records are counted too; record 0 is not.
    return m_Header.nNodeNum;
}

void KoCIRDResource::Progress(const char *text, int index, int total)
{
    if (m_pfnProgress)
        m_pfnProgress(text, index, total, m_dwProgressUser);
}

void KoCIRDResource::Separate(int flag)
{
    if (!m_bReady)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("KoCIRDResource::Separate() : IRD is not ready(%s)\n", m_szName);
        return;
    }
    const int32_t n = m_Header.nNodeNum;
    if (n == 0)
        return;
    // n includes free records, which the walk does not meet, so the count may end below the total.
    m_nProgressTotal = n;
    m_nProgressCount = 0;
    Progress(g_szIRDSearching, 0, 0);
    // Open entries use the same stdio file, so its position is put back at the end.
    const off_t saved = ftello(m_fpData);

    std::string target = m_szFolder;
    if (flag && !target.empty() && koIRDIsSeparator(target.back()))
    {
        // With the flag set, "C:\data\" becomes "C:\data.IRD\". A folder part without a final
        // separator, such as a bare drive, stays as it is.
        target.pop_back();
        target += ".IRD\\";
    }
    // The result is not looked at, since the folder may well exist already; a real failure shows
    // when the files are opened.
    CreateDirectoryA(target.c_str(), nullptr);

    // The walk keeps the folder path from the target down to the current node's folder.
    std::vector<std::string> folders;
    auto diskPath = [&](const char *name) {
        // With "ui" and "icons" on the stack, "a.dds" becomes the target followed by
        // "ui\icons\a.dds".
        std::string path = target;
        for (const std::string &folder : folders)
            path += folder + "\\";
        return path + name;
    };
    std::vector<char> buffer(64 * 1024);
    int node = m_Header.nRootIndex;
    for (int32_t budget = WalkSteps(); node != KOIRD_NONE; --budget)
    {
        const KoIRDFILEINFO *current = node > 0 ? GetNode(node) : nullptr;
        if (!current || budget <= 0)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("KoCIRDResource::FindNextFile() : IRD List is corrupted(%s)\n", m_szName);
            break;
        }
        Progress(current->szName, ++m_nProgressCount, m_nProgressTotal);
        bool descend = false;
        // A refused name costs the node and everything below it, since descend stays false; the
        // walk goes on with the next sibling.
        if (!IsSafeDiskName(current->szName))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("KoCIRDResource::_Separate() : invalid file name(%s)(%s)\n", current->szName, m_szName);
        }
        else if (current->dwAttributes == KOIRD_ATTR_FOLDER)
        {
            CreateDirectoryA(diskPath(current->szName).c_str(), nullptr);
            descend = current->nChild != KOIRD_NONE;
        }
        else if (current->dwAttributes == KOIRD_ATTR_FILE)
        {
            const std::string path = diskPath(current->szName);
            WIN32_FILE_ATTRIBUTE_DATA existing;
            // Success means that something of this name is there already, and it is left alone. A
            // repeated run therefore fills in what is missing.
            if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &existing))
            {
                FILE *out = PlatformFOpen(path.c_str(), "wb");
                if (!out)
                {
                    g_Log.PrintErrTag(__FILE__, __LINE__);
                    g_Log.Print("KoCIRDResource::_Separate() : open file(%s) failed(%s)\n", path.c_str(), m_szName);
                }
                else
                {
                    uint32_t left = current->dwLength;
                    bool ok = fseeko(m_fpData, current->dwOffset, SEEK_SET) == 0;
                    while (ok && left)
                    {
                        // A length of 150,000 is copied in pieces of 65,536, 65,536 and 18,928
                        // bytes.
                        const size_t take = left < buffer.size() ? left : buffer.size();
                        ok = fread(buffer.data(), 1, take, m_fpData) == take &&
                             fwrite(buffer.data(), 1, take, out) == take;
                        left -= static_cast<uint32_t>(take);
                    }
                    // fclose stands first so that the file is closed even when the copy failed.
                    // Its own result counts because buffered bytes may be written only at that
                    // point.
                    if (fclose(out) != 0 || !ok)
                    {
                        g_Log.PrintErrTag(__FILE__, __LINE__);
                        g_Log.Print("KoCIRDResource::_Separate() : write file(%s) failed(%s)\n", path.c_str(),
                                    m_szName);
                    }
                }
            }
        }
        if (descend)
        {
            // Pushed on the way down and popped on the way up, so the stack matches the folder of
            // the current node.
            folders.push_back(current->szName);
            node = current->nChild;
            continue;
        }
        // On to the next sibling, climbing out of folders whose chain has ended.
        while (current && current->nNext == KOIRD_NONE && !folders.empty())
        {
            folders.pop_back();
            current = current->nParent > 0 ? GetNode(current->nParent) : nullptr;
        }
        // With the stack empty and no sibling left this is KOIRD_NONE, which ends the walk.
        node = current ? current->nNext : KOIRD_NONE;
    }
    fseeko(m_fpData, saved, SEEK_SET);
}
