// KoCRawResource: serves the archive interface from an archive unpacked to loose files, the
// folder "X.IRD\" beside the archive's folder "X\". Every entry has a stdio file of its own.
#pragma once

#include "KoIResource.h"

class KoCRawResource : public KoIResource
{
  public:
    KoCRawResource();
    ~KoCRawResource() override;

    void Clear() override;
    int IsReady() override;
    // Opens nothing: takes the name and the unpacked folder from the path; always succeeds.
    int OpenIRD(const char *path, int mode) override;
    int CloseIRD() override;
    // The folder below the unpacked folder that relative entry paths start from; null for none.
    int SetCurFolder(const char *path) override;
    KoCIRDFile *OpenFile(const char *path) override;
    KoIRDFINDINFO *FindFirstFile(KoIRDFILEINFO *out, const char *text, int recursive) override;
    int FindNextFile(KoIRDFINDINFO *state, KoIRDFILEINFO *out) override;
    void FindClose(KoIRDFINDINFO *state) override;
    void Separate(int flag) override;
    int GetTotalFileNum() override;

  private:
    char m_szCurFolder[MAX_PATH]; // empty or ending in "\"
};
