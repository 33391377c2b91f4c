// KoCIRDFile: one open archive entry, read like a stdio file. For the IRD archive the bytes lie in
// the archive's data file, shared by every entry of it; each entry keeps its own read position,
// and every read seeks and reads under the back end's lock.
#pragma once

#include "KoIRDFormat.h"
#include "KoLnkList.h"

#include <cstdio>

class KoIResource;

class KoCIRDFile : public KoLnkNode<KoCIRDFile>
{
  public:
    KoCIRDFile(KoIResource *resource, FILE *fp, KoIRDFILEINFO *info);
    virtual ~KoCIRDFile();
    KoCIRDFile(const KoCIRDFile &) = delete;
    KoCIRDFile &operator=(const KoCIRDFile &) = delete;

    // Copies the entry's 368-byte information; 0 when the entry has no file.
    virtual int GetFileInfo(KoIRDFILEINFO *out);
    virtual KoIResource *GetResource();
    // Reads at most the bytes left in the entry; returns the count read.
    virtual unsigned fRead(void *buffer, unsigned size);
    // The next byte, or -1 at the end of the entry.
    virtual int fGetC();
    // Origins 0, 1 and 2 as stdio's; the new position must lie in 0 to length - 1. 1 on success,
    // 0 (position unchanged) otherwise.
    virtual int fSeek(LONG offset, int origin);
    virtual LONG fTell();
    virtual int fError();
    virtual int fEOF();
    // The stdio file holding the bytes (the archive's data file); readers of their own seek to the
    // information's offset first.
#ifdef KOPATCH
    virtual FILE *GetFIlePointer();
#else
    virtual FILE *GetFilePointer();
#endif

    KoIResource *m_pResource;
    KoIRDFILEINFO *m_pInfo;
    int32_t m_nPos; // relative to the start of the entry (read as unsigned)
    FILE *m_fp;
};
