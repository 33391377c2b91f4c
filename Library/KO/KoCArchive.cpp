/*
 * Opens a binary file to read for load, otherwise to write.
 */
#include "KoCArchive.h"

KoCArchive::KoCArchive(const char *path, int32_t mode) : m_nMode(mode)
{
    Open(path, mode == load ? "rb" : "wb");
}

KoCArchive::~KoCArchive()
{
}
