#include "ArCArchive.h"

#include "KoCIRD.h"
#include "KoLogger3.h"

ArCArchive::ArCArchive() : m_pArchive(nullptr), m_pEntry(nullptr), m_nLength(0), m_nMode(0)
{
}

ArCArchive::ArCArchive(const char *path, char mode, KoCIRD *archive) : ArCArchive()
{
    Open(path, mode, archive);
}

ArCArchive::~ArCArchive()
{
    Close();
}

bool ArCArchive::Open(const char *path, char mode, KoCIRD *archive)
{
    Close();
    m_Path = path ? path : "";
    m_nMode = mode;
    if (!path || !archive)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("ArCArchive::Open: %s: no archive to open it in\n", m_Path.c_str());
        return false;
    }
    if (mode != MODE_READ_IRD)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("ArCArchive::Open: %s: mode %d is not served\n", m_Path.c_str(), mode);
        return false;
    }
    KoCIRDFile *entry = archive->OpenFile(path);
    if (!entry)
        return false; // a missing entry is the callers' answer to give (IsOK false)
    KoIRDFILEINFO info;
    if (!entry->GetFileInfo(&info))
    {
        archive->CloseFile(entry);
        return false;
    }
    m_pArchive = archive;
    m_pEntry = entry;
    m_nLength = info.dwLength;
    return true;
}

void ArCArchive::Close()
{
    if (m_pEntry)
        m_pArchive->CloseFile(m_pEntry);
    m_pEntry = nullptr;
    m_pArchive = nullptr;
    m_nLength = 0;
}

bool ArCArchive::IsOK() const
{
    return m_pEntry != nullptr;
}

bool ArCArchive::IsStoring() const
{
    return false;
}

unsigned ArCArchive::Read(void *buffer, unsigned size)
{
    if (!m_pEntry || !buffer)
        return 0;
    return m_pEntry->fRead(buffer, size);
}

uint32_t ArCArchive::GetLength() const
{
    return m_nLength;
}

const char *ArCArchive::GetPath() const
{
    return m_Path.c_str();
}
