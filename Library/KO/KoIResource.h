// KoIResource: the interface every archive back end serves (the IRD archive, the unpacked
// folder), with the state both share: the open entries, the archive's name and folder, the lock.
// Every back end of the process is linked into one list, through which an entry path that leaves
// its archive with ".." reaches the archive whose folder it names.
#pragma once

#include "KoCriSec.h"
#include "KoIRDFormat.h"
#include "KoLnkList.h"

class KoCIRDFile;

// The state of a search, made by FindFirstFile and freed by FindClose.
struct KoIRDFINDINFO
{
    char szPattern[KOIRD_NAME_SIZE]; // base name and extension of the search text
    int32_t nLast;                   // the node last returned, -2 at the end
    int32_t bRecursive;
    int32_t nDepth; // 0 at the searched folder, one lower for each level below it
    int32_t nSteps; // steps the search may still take: a tree with a cycle must not search forever
};

class KoIResource : public KoLnkNode<KoIResource>
{
  public:
    virtual ~KoIResource();

    // The operations in the interface's order.
    virtual void Clear() = 0;
    virtual int IsReady() = 0;
    virtual int OpenIRD(const char *path, int mode) = 0;
    virtual int CloseIRD() = 0;
    virtual int SetCurFolder(const char *path) = 0;
    virtual KoCIRDFile *OpenFile(const char *path) = 0;
    // An entry of another back end is handed to that back end; an entry of this one is destroyed.
    virtual void CloseFile(KoCIRDFile *entry);
    virtual KoIRDFINDINFO *FindFirstFile(KoIRDFILEINFO *out, const char *text, int recursive) = 0;
    virtual int FindNextFile(KoIRDFINDINFO *state, KoIRDFILEINFO *out) = 0;
    virtual void FindClose(KoIRDFINDINFO *state) = 0;
    virtual void Separate(int flag) = 0;
    virtual const char *GetIRDFileName();
    virtual const char *GetIRDPathName();
    virtual int GetTotalFileNum() = 0;
    virtual KoCriSec *GetLock();

    int GetOpenFileNum() const
    {
        return m_OpenFiles.m_nCount;
    }

    // Gives up a back end that its handle no longer holds. Without open entries it is destroyed at
    // once; otherwise its files stay open until the last entry is closed, which destroys it, so
    // no caller is left holding an entry of a freed archive.
    static void Release(KoIResource *resource);

    // The process-wide list of back ends.
    static KoLnkList<KoIResource> &ResourceList();

  protected:
    KoIResource();
    // A back end joins the list when it is fully built and leaves it first thing in its destructor,
    // so the list never hands out a half-built or half-destroyed back end.
    void Register();
    void Unregister();

    // Adds an entry to the open list; returns it.
    KoCIRDFile *AddOpenFile(KoCIRDFile *entry);
    // Logs "<who>::CloseIRD() : some files ..." and one line per open entry when entries are open;
    // returns 1 when none is open.
    int CheckNoOpenFiles(const char *who);

    // The path an entry path stands for outside the archive: a leading ".." per folder taken off
    // the archive's folder, then the rest, in lower case. Null after logging when the folder runs
    // out of components. out holds MAX_PATH characters.
    const char *ResolveOutsidePath(const char *path, char *out);
    // Tries the other back ends of the process for an entry path (the cross-archive ".."); null
    // when none has the folder the path names.
    KoCIRDFile *OpenFromOtherResources(const char *path, const char *resolved);

    KoLnkList<KoCIRDFile> m_OpenFiles;
    char m_szName[MAX_PATH];   // the archive's base name
    char m_szFolder[MAX_PATH]; // the archive's folder, ending in "\"
    KoCriSec m_Lock;

  private:
    int m_bReleased; // the handle gave this back end up; the last CloseFile destroys it
};
