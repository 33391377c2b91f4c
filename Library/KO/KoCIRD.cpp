/*
 * Forwards calls to one back end picked by Active: the IRD one when there is one, otherwise the
 * raw one. Calls that make, change or check archives skip that choice and go to the IRD back end
 * alone. OpenIRD and NewIRD drop the current back ends before they try the new archive, so a
 * failure does not bring the former one back.
 */
#include "KoCIRD.h"

KoCIRD::KoCIRD() : m_pRawResource(nullptr), m_pIRDResource(nullptr)
{
}

KoCIRD::~KoCIRD()
{
    CloseIRD();
}

int KoCIRD::OpenIRD(const char *path, int mode)
{
    CloseIRD();
    m_pIRDResource = new KoCIRDResource;
    if (m_pIRDResource->OpenIRD(path, mode))
        return 1;
    // The pointer is cleared after the release, or the next CloseIRD would release the same back
    // end again.
    KoIResource::Release(m_pIRDResource);
    m_pIRDResource = nullptr;
    return 0;
}

int KoCIRD::CloseIRD()
{
    KoIResource::Release(m_pRawResource);
    KoIResource::Release(m_pIRDResource);
    m_pRawResource = nullptr;
    m_pIRDResource = nullptr;
    return 1;
}

int KoCIRD::IsReady()
{
    KoIResource *resource = Active();
    return resource ? resource->IsReady() : 0;
}

void KoCIRD::Clear()
{
    if (KoIResource *resource = Active())
        resource->Clear();
}

int KoCIRD::SetCurFolder(const char *path)
{
    KoIResource *resource = Active();
    return resource ? resource->SetCurFolder(path) : KOIRD_NONE;
}

KoCIRDFile *KoCIRD::OpenFile(const char *path)
{
    KoIResource *resource = Active();
    return resource ? resource->OpenFile(path) : nullptr;
}

void KoCIRD::CloseFile(KoCIRDFile *entry)
{
    // The entry's own back end closes it, not the active one: after a reopen, an entry of the
    // former archive still goes back to where it was opened.
    if (entry && entry->GetResource())
        entry->GetResource()->CloseFile(entry);
}

KoIRDFINDINFO *KoCIRD::FindFirstFileA(KoIRDFILEINFO *out, const char *text, int recursive)
{
    KoIResource *resource = Active();
    return resource ? resource->FindFirstFile(out, text, recursive) : nullptr;
}

int KoCIRD::FindNextFileA(KoIRDFINDINFO *state, KoIRDFILEINFO *out)
{
    KoIResource *resource = Active();
    return resource ? resource->FindNextFile(state, out) : 0;
}

void KoCIRD::FindClose(KoIRDFINDINFO *state)
{
    if (KoIResource *resource = Active())
        resource->FindClose(state);
}

const char *KoCIRD::GetIRDFileName()
{
    KoIResource *resource = Active();
    return resource ? resource->GetIRDFileName() : nullptr;
}

const char *KoCIRD::GetIRDPathName()
{
    KoIResource *resource = Active();
    return resource ? resource->GetIRDPathName() : nullptr;
}

int KoCIRD::GetTotalFileNum()
{
    // -1 tells a missing IRD back end from an empty archive, which answers 0.
    return m_pIRDResource ? m_pIRDResource->GetTotalFileNum() : -1;
}

int KoCIRD::NewIRD(const char *path)
{
    CloseIRD();
    m_pIRDResource = new KoCIRDResource;
    if (m_pIRDResource->NewIRD(path))
        return 1;
    KoIResource::Release(m_pIRDResource);
    m_pIRDResource = nullptr;
    return 0;
}

int KoCIRD::AppendFiles(const char *base, const char **names, int count, const char *target)
{
    return m_pIRDResource ? m_pIRDResource->AppendFiles(base, names, count, target) : 0;
}

int KoCIRD::MakeIRD(const char *path, const char *base, const char **names, int count)
{
    if (!NewIRD(path))
        return 0;
    // AppendFiles gets no target folder below, so the current folder is put at the root first.
    m_pIRDResource->SetCurFolder(nullptr);
    if (!m_pIRDResource->AppendFiles(base, names, count, nullptr))
        return 0;
    CloseIRD();
    return 1;
}

int KoCIRD::SetMakeIRDHandler(KoCIRDResource::ProgressProc proc, uintptr_t user)
{
    // From here on Active picks this back end, although it has no archive open yet.
    if (!m_pIRDResource)
        m_pIRDResource = new KoCIRDResource;
    m_pIRDResource->SetMakeIRDHandler(proc, user);
    return 1;
}

int KoCIRD::Optimize(float ratio)
{
    return m_pIRDResource ? m_pIRDResource->Optimize(ratio) : -1;
}

int KoCIRD::PatchFile(const char *path, const char *data, unsigned size, const char *digest,
                      const WIN32_FILE_ATTRIBUTE_DATA &attributes)
{
    return m_pIRDResource ? m_pIRDResource->PatchFile(path, data, size, digest, attributes) : 0;
}

int KoCIRD::Separate(int flag)
{
    if (!m_pIRDResource)
        return 0;
    // Separate gives no result, so the 1 says just that there was a back end to run it.
    m_pIRDResource->Separate(flag);
    return 1;
}

int KoCIRD::CheckListIntegrity()
{
    return m_pIRDResource ? m_pIRDResource->CheckListIntegrity() : 0;
}

int KoCIRD::CheckFileIntegrity()
{
    return m_pIRDResource ? m_pIRDResource->CheckFileIntegrity() : 0;
}
