// KoCIRDResource: the back end that reads an IRD archive (an index file "IRH" and a data file
// "IRD" side by side) and, opened for editing, changes it. The index comes from patches and is
// outside input: every node's links, name and extent are checked when the archive is opened, and
// every walk over the tree is bounded by the node count.
#pragma once

#include "KoIResource.h"

#include <cstdio>
#include <string>

// The paths of an archive's two files and of the three a compaction writes beside them.
struct KoIRDSwapFiles
{
    std::string data, index;       // NAME.IRD, NAME.IRH
    std::string newData, newIndex; // the compacted pair; NAME.IRH.new exists only once complete
    std::string tempIndex;         // the compacted index while it is written
};

class KoCIRDResource : public KoIResource
{
  public:
    // Progress of the writing and checking operations: text, index, total, the user value given.
    typedef void (*ProgressProc)(const char *text, int index, int total, uintptr_t user);

    KoCIRDResource();
    ~KoCIRDResource() override;

    void Clear() override;
    int IsReady() override;
    // Mode 0 opens for editing, any other mode read-only. The path's extension is ignored.
    int OpenIRD(const char *path, int mode) override;
    int CloseIRD() override;
    int SetCurFolder(const char *path) override;
    KoCIRDFile *OpenFile(const char *path) override;
    KoIRDFINDINFO *FindFirstFile(KoIRDFILEINFO *out, const char *text, int recursive) override;
    int FindNextFile(KoIRDFINDINFO *state, KoIRDFILEINFO *out) override;
    void FindClose(KoIRDFINDINFO *state) override;
    void Separate(int flag) override;
    int GetTotalFileNum() override;

    KoCIRDFile *OpenFile(int index);
    int IsEditMode() const
    {
        return m_bEditMode;
    }
    const KoIRDHEADER &GetHeader() const
    {
        return m_Header;
    }
    // Node i (0 to N), or null.
    const KoIRDFILEINFO *GetNode(int index) const;

    // Making and changing archives. They run on the one thread that owns the archive and take no
    // lock; an archive must be open for editing (mode 0, or made by NewIRD).
    // Creates an empty archive (both files emptied); nothing is written until the first batch.
    // New files are 0644 whatever the umask; emptied ones keep their bits, as compaction's do.
    int NewIRD(const char *path);
    // Appends files and folders of the disk (each name below base, or as given without a base)
    // under the current folder, or under its child target (made when missing).
    int AppendFiles(const char *base, const char **names, int count, const char *target);
    void SetMakeIRDHandler(ProgressProc proc, uintptr_t user);
    // Compacts the data file when the free share is at least ratio percent: 1 compacted, 0
    // nothing to do, -1 failure.
    int Optimize(float ratio);
    // Writes one entry; the path begins with "" and is taken from the current folder, which
    // becomes the entry's folder.
    int PatchFile(const char *path, const char *data, unsigned size, const char *digest,
                  const WIN32_FILE_ATTRIBUTE_DATA &attributes);
    // 1 when the tree and the free records account for every node.
    int CheckListIntegrity();
    // 1 when every file's bytes have the digest of its node; every file is checked.
    int CheckFileIntegrity();

  protected:
    // Drops files and nodes without any check; back to the just-constructed state.
    void Reset();
    void CloseHandles();
    // Checks the header and every node against the rules of the format; logs and returns 0 for
    // the first fault.
    int ValidateIndex(const char *path, int mode, uint64_t dataSize);
    // The node a path names, -1 for the root, -2 when not found.
    int ResolvePath(const char *path);
    // The child of a folder (-1 for the root) with that name, -2 when there is none.
    int FindChild(int folder, const char *name);
    int FirstChild(int folder) const;
    // One step of a walk in tree order: into the first child (when descend is set), else to the
    // next sibling, climbing while there is none; -2 past the searched folder.
    int NextInWalk(int node, int descend, int32_t &depth) const;
    // Walks from node until one matches; exact selects the search by name rather than pattern.
    // Each step uses one of steps; a search of a sound tree passes each node at most twice.
    int Walk(int node, const char *pattern, int recursive, int exact, int32_t &depth, int32_t &steps);
    int32_t WalkSteps() const
    {
        return 2 * (m_Header.nNodeNum + 1) + 2;
    }
    void Progress(const char *text, int index, int total);

    // Writer helpers (KoCIRDResourceWriter.cpp).
    int CheckWritable(const char *who);
    int EnsureNodes(int index);
    void LinkChild(int parent, int index);
    // Finds the folder child of that name or makes it at *next; -2 when a file has the name.
    int FindOrMakeFolder(int parent, const char *name, int *next, const char *path);
    // Writes an entry's bytes as node k under folder; returns the next free index, -1 when the
    // data file could not be written, -2 when the entry was refused and nothing was written.
    int WriteEntry(int k, int folder, const char *name, const void *data, uint32_t size, const char *digest,
                   const FILETIME times[3], const char *path);
    int AppendNodes(const char *base, const char **names, int count, int folder, int k, const char *target, int level);
    int WriteIndex();
    std::string DataPath() const;
    // The files of a compaction's swap, and the finishing (or undoing) of one found half done:
    // 0 when it could not be finished.
    KoIRDSwapFiles SwapFiles() const;
    int RecoverSwap(const KoIRDSwapFiles &files);

    FILE *m_fpHeader;
    FILE *m_fpData;
    int m_bReady;
    int m_bEditMode;
    KoIRDHEADER m_Header;
    KoIRDFILEINFO *m_pNodes; // nodes 0 to N
    int m_nNodeAlloc;        // nodes the array has room for
    int m_nCurFolder;        // -1 for the root

    ProgressProc m_pfnProgress;
    uintptr_t m_dwProgressUser;
    int m_nProgressTotal;
    int m_nProgressCount;
};

// The texts the progress callback gets while an operation looks at the files ("searching
// files") and when a check is over ("file check complete"), in the system code page.
extern const char *const g_szIRDSearching;
extern const char *const g_szIRDCheckDone;

// The position of the base name in a path: after the last "/" or "" (a "" that is the trail
// byte of a double-byte character does not count), with trailing separators and, when given,
// a suffix that ends the path set aside for the search. The path is cut for a moment and
// restored: it must be writable.
char *gfnBaseNameSfx(char *path, unsigned length, char *suffix, unsigned suffixLength);
char *gfnBaseName(char *path);
