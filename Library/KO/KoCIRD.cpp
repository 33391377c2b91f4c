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
    return m_pIRDResource ? m_pIRDResource->GetTotalFileNum() : -1;
}
