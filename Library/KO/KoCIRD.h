// KoCIRD: the handle through which the system reads game data. It forwards every operation to
// its IRD back end when it has one and to the unpacked-folder back end otherwise. Opening makes a
// new IRD back end; the unpacked-folder back end is only reached by code that installs one.
#pragma once

#include "KoCIRDFile.h"
#include "KoCIRDResource.h"

class KoCIRD
{
  public:
    KoCIRD();
    virtual ~KoCIRD();
    KoCIRD(const KoCIRD &) = delete;
    KoCIRD &operator=(const KoCIRD &) = delete;

    // Mode 0 opens for editing, any other mode read-only. 0 leaves the handle empty.
    int OpenIRD(const char *path, int mode);
    // Gives up both back ends; returns 1. A back end with entries still open logs them and lives
    // on until the last of them is closed, so those entries stay valid.
    int CloseIRD();
    int IsReady();
    void Clear();
    int SetCurFolder(const char *path);
    KoCIRDFile *OpenFile(const char *path);
    // Closes an entry of whichever back end opened it.
    void CloseFile(KoCIRDFile *entry);
    KoIRDFINDINFO *FindFirstFileA(KoIRDFILEINFO *out, const char *text, int recursive);
    int FindNextFileA(KoIRDFINDINFO *state, KoIRDFILEINFO *out);
    void FindClose(KoIRDFINDINFO *state);
    const char *GetIRDFileName();
    const char *GetIRDPathName();
    int GetTotalFileNum();

    // Making and changing archives, through the IRD back end (0 without one, Optimize -1).
    // NewIRD gives up the back ends and makes an empty archive; a callback set before is gone.
    int NewIRD(const char *path);
    int AppendFiles(const char *base, const char **names, int count, const char *target);
    // NewIRD, AppendFiles into the root, close. On success the back end is given up; on failure
    // it is kept.
    int MakeIRD(const char *path, const char *base, const char **names, int count);
    // Sets (or, with null, clears) the progress callback; makes an unopened IRD back end when the
    // handle has none. Opening replaces the back end, so set it after opening.
    int SetMakeIRDHandler(KoCIRDResource::ProgressProc proc, uintptr_t user);
    int Optimize(float ratio);
    int PatchFile(const char *path, const char *data, unsigned size, const char *digest,
                  const WIN32_FILE_ATTRIBUTE_DATA &attributes);
    // Unpacks the archive into its folder, or with a nonzero flag into the folder "X.IRD" beside it.
    int Separate(int flag);
    int CheckListIntegrity();
    int CheckFileIntegrity();

    KoIResource *m_pRawResource;    // owned, may be null
    KoCIRDResource *m_pIRDResource; // owned, may be null

  private:
    KoIResource *Active() const
    {
        return m_pIRDResource ? static_cast<KoIResource *>(m_pIRDResource) : m_pRawResource;
    }
};
