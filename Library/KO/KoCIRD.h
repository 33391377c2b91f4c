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

    KoIResource *m_pRawResource;    // owned, may be null
    KoCIRDResource *m_pIRDResource; // owned, may be null

  private:
    KoIResource *Active() const
    {
        return m_pIRDResource ? static_cast<KoIResource *>(m_pIRDResource) : m_pRawResource;
    }
};
