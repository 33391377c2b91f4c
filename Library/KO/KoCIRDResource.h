// KoCIRDResource: the back end that reads an IRD archive (an index file "IRH" and a data file
// "IRD" side by side) and, opened for editing, changes it. The index comes from patches and is
// outside input: every node's links, name and extent are checked when the archive is opened, and
// every walk over the tree is bounded by the node count.
#pragma once

#include "KoIResource.h"

#include <cstdio>

class KoCIRDResource : public KoIResource
{
  public:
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

    FILE *m_fpHeader;
    FILE *m_fpData;
    int m_bReady;
    int m_bEditMode;
    KoIRDHEADER m_Header;
    KoIRDFILEINFO *m_pNodes; // nodes 0 to N
    int m_nNodeAlloc;        // nodes the array has room for
    int m_nCurFolder;        // -1 for the root

  public:
    // Progress of the writing and checking operations: text, index, total, the user value given.
    typedef void (*ProgressProc)(const char *text, int index, int total, uintptr_t user);

  protected:
    ProgressProc m_pfnProgress;
    uintptr_t m_dwProgressUser;
    int m_nProgressTotal;
    int m_nProgressCount;
};

// The text the progress callback gets while an operation looks at the files ("searching files",
// in the system code page).
extern const char *const g_szIRDSearching;
